#pragma once

#include "LinkPort.h"
#include "TimerService.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <vector>

namespace tolvex::test {

// A serial port without a line: open, close and write only change state and record what the
// session did; received bytes are injected by the test, which stands in for the keypad.
class FakeLinkPort final : public LinkPort
{
public:
    struct Write
    {
        std::int64_t atMs;
        std::vector<std::uint8_t> bytes;
    };

    explicit FakeLinkPort(const TimerService& clock) : clock_(clock) {}

    // What the next open does.
    bool openSucceeds = true;

    std::vector<Write> writes;
    QString name;
    TBaudRate baudRate = cbr2400;
    TParity parity = paNone;
    TStopbits stopbits = sb1_0;
    TDatabits databits = da8;
    int dtr = -1;
    int rts = -1;
    int opens = 0;

    void setDeviceName(const QString& n) override { name = n; }
    QString deviceName() const override { return name; }
    void setBaudRate(TBaudRate v) override { baudRate = v; }
    void setParity(TParity v) override { parity = v; }
    void setStopbits(TStopbits v) override { stopbits = v; }
    void setDatabits(TDatabits v) override { databits = v; }

    bool open() override
    {
        open_ = openSucceeds;
        opens += open_ ? 1 : 0;
        return open_;
    }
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
    int write(const std::uint8_t* bytes, int count) override
    {
        if (!open_) return -1;
        writes.push_back({clock_.nowMs(), std::vector<std::uint8_t>(bytes, bytes + count)});
        return count;
    }
    int bytesWaiting() const override { return static_cast<int>(rx_.size()); }
    bool setDTR(int on) override
    {
        dtr = on;
        return open_;
    }
    bool setRTS(int on) override
    {
        rts = on;
        return open_;
    }
    void purgeInput() override { rx_.clear(); }

    // The keypad sends bytes: they wait in the port and the session is told how many.
    void inject(std::span<const std::uint8_t> bytes)
    {
        if (!open_) return;
        rx_.insert(rx_.end(), bytes.begin(), bytes.end());
        Q_EMIT OnRxCharSignal(static_cast<int>(rx_.size()));
    }
    void inject(std::initializer_list<std::uint8_t> bytes) { inject(std::span(bytes.begin(), bytes.size())); }

    // The device disappears under the open port (a USB adapter pulled out).
    void vanish()
    {
        open_ = false;
        rx_.clear();
        Q_EMIT portLost();
    }

private:
    const TimerService& clock_;
    bool open_ = false;
    std::deque<std::uint8_t> rx_;
};

} // namespace tolvex::test
