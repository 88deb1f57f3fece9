#pragma once

#include "HayesModem.h"
#include "LinkPort.h"
#include "TimerService.h"

#include <QByteArray>

#include <algorithm>
#include <deque>

namespace tolvex::test {

// The workstation's serial port to a simulated Hayes modem on the same clock: what the program
// writes reaches the modem on the next turn, what the modem sends waits in the port. Dropping
// DTR while a call is up ends it, as "&D2" has a modem do - unless the line carries no DTR, as
// a pseudo-terminal does not.
class ModemLinePort : public LinkPort
{
public:
    bool carriesDtr = true;

    ModemLinePort(TimerService& timers, HayesModem& modem) : timers_(timers), modem_(modem)
    {
        QObject::connect(&modem_, &HayesModem::bytesOut, this, [this](const QByteArray& bytes) {
            if (!open_) return;
            rx_.insert(rx_.end(), bytes.begin(), bytes.end());
            Q_EMIT OnRxCharSignal(static_cast<int>(rx_.size()));
        });
    }

    std::size_t bytesWritten = 0;
    std::size_t bytesRead = 0;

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
        bytesRead += n;
        return static_cast<int>(n);
    }
    int write(const std::uint8_t* bytes, int count) override
    {
        if (!open_) return -1;
        bytesWritten += static_cast<std::size_t>(count);
        const QByteArray copy(reinterpret_cast<const char*>(bytes), count);
        timers_.schedule(0, [this, copy] {
            modem_.receive(
                {reinterpret_cast<const std::uint8_t*>(copy.constData()), std::size_t(copy.size())});
        });
        return count;
    }
    int bytesWaiting() const override { return static_cast<int>(rx_.size()); }
    bool setDTR(int on) override
    {
        if (open_ && carriesDtr && on != 1 && modem_.connected()) modem_.dropLine();
        return open_;
    }
    bool setRTS(int) override { return open_; }
    void purgeInput() override { rx_.clear(); }

private:
    TimerService& timers_;
    HayesModem& modem_;
    QString name_;
    bool open_ = false;
    std::deque<std::uint8_t> rx_;
};

} // namespace tolvex::test
