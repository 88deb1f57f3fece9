#pragma once

#include "LinkPort.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>

namespace tolvex::test {

// The receiving side shared by the ports whose far end is simulated in the same process: the
// line settings are accepted, what the far end sends waits in a queue until the session reads
// it, and the session is told how many bytes wait. A port adds what it does with a write and
// with DTR.
class QueuedLinkPort : public LinkPort
{
public:
    void setDeviceName(const QString& n) override { name_ = n; }
    QString deviceName() const override { return name_; }
    void setBaudRate(TBaudRate) override {}
    void setParity(TParity) override {}
    void setStopbits(TStopbits) override {}
    void setDatabits(TDatabits) override {}

    bool open() override { return open_ = true; }
    void close() override
    {
        open_ = false;
        rx_.clear();
    }
    bool isOpen() const override { return open_; }

    int read(std::uint8_t* buffer, int count) override
    {
        if (!open_ || count <= 0 || rx_.empty()) return -1;
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(count), rx_.size());
        std::copy_n(rx_.begin(), n, buffer);
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int>(n);
    }
    int bytesWaiting() const override { return static_cast<int>(rx_.size()); }
    bool setDTR(int) override { return open_; }
    bool setRTS(int) override { return open_; }
    void purgeInput() override { rx_.clear(); }

protected:
    // Bytes from the far end; nobody listens on a closed port.
    template <typename Bytes>
    void queueReceived(const Bytes& bytes)
    {
        if (!open_) return;
        rx_.insert(rx_.end(), bytes.begin(), bytes.end());
        Q_EMIT OnRxCharSignal(static_cast<int>(rx_.size()));
    }

    bool open_ = false;

private:
    QString name_;
    std::deque<std::uint8_t> rx_;
};

} // namespace tolvex::test
