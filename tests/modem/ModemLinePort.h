#pragma once

#include "HayesModem.h"
#include "QueuedLinkPort.h"
#include "TimerService.h"

#include <QByteArray>

namespace tolvex::test {

// The workstation's serial port to a simulated Hayes modem on the same clock: what the program
// writes reaches the modem on the next turn, what the modem sends waits in the port. Dropping
// DTR while a call is up ends it, as "&D2" has a modem do - unless the line carries no DTR, as
// a pseudo-terminal does not.
class ModemLinePort : public QueuedLinkPort
{
public:
    bool carriesDtr = true;

    ModemLinePort(TimerService& timers, HayesModem& modem) : timers_(timers), modem_(modem)
    {
        QObject::connect(&modem_, &HayesModem::bytesOut, this,
                         [this](const QByteArray& bytes) { queueReceived(bytes); });
    }

    std::size_t bytesWritten = 0;
    std::size_t bytesRead = 0;

    int read(std::uint8_t* buffer, int count) override
    {
        const int n = QueuedLinkPort::read(buffer, count);
        if (n > 0) bytesRead += static_cast<std::size_t>(n);
        return n;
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
    bool setDTR(int on) override
    {
        if (open_ && carriesDtr && on != 1 && modem_.connected()) modem_.dropLine();
        return open_;
    }

private:
    TimerService& timers_;
    HayesModem& modem_;
};

} // namespace tolvex::test
