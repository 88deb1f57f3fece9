#pragma once

// A keypad port whose far end is a SimulatedPanel in the same process, so whole connections run
// in virtual time. Bytes cross in both directions on the next turn of the clock, never inside
// the call that produced them, as on a real line; the session is told how many bytes wait.

#include "QueuedLinkPort.h"
#include "SimulatedPanel.h"
#include "TimerService.h"

#include <random>

namespace tolvex::test {

// Line faults for a seeded run: each byte from the panel may be corrupted or lost, and what
// the panel sends arrives in pieces of random size. The same seed gives the same run.
struct LineFaults
{
    unsigned seed = 0;
    int corruptPerMille = 0;
    int dropPerMille = 0;
    int maxPiece = 0; // 0: whole bursts
};

class SimulatedPanelPort : public QueuedLinkPort
{
public:
    void setFaults(const LineFaults& faults)
    {
        faults_ = faults;
        rng_.seed(faults.seed);
    }

    SimulatedPanelPort(TimerService& timers, SimulatedPanel& panel) : timers_(timers), panel_(panel)
    {
        QObject::connect(&panel_, &SimulatedPanel::bytesOut, this, [this](const QByteArray& bytes) {
            if (!open_)
                return; // nobody listens on the line
            const QByteArray damaged = applyFaults(bytes);
            int offset = 0;
            while (offset < damaged.size()) {
                const int piece = faults_.maxPiece > 0
                                      ? std::uniform_int_distribution<int>(1, faults_.maxPiece)(rng_)
                                      : static_cast<int>(damaged.size());
                const QByteArray part = damaged.mid(offset, piece);
                offset += piece;
                timers_.schedule(0, [this, part] { queueReceived(part); });
            }
        });
    }

    int write(const std::uint8_t* bytes, int count) override
    {
        if (!open_ || count < 0)
            return -1;
        QByteArray copy(reinterpret_cast<const char*>(bytes), count);
        timers_.schedule(0, [this, copy] {
            panel_.receive(std::span(reinterpret_cast<const std::uint8_t*>(copy.constData()),
                                     static_cast<std::size_t>(copy.size())));
        });
        return count;
    }

private:
    QByteArray applyFaults(const QByteArray& bytes)
    {
        if (faults_.corruptPerMille == 0 && faults_.dropPerMille == 0)
            return bytes;
        std::uniform_int_distribution<int> perMille(0, 999);
        std::uniform_int_distribution<int> anyByte(0, 255);
        QByteArray out;
        out.reserve(bytes.size());
        for (const char b : bytes) {
            if (perMille(rng_) < faults_.dropPerMille)
                continue;
            out.append(perMille(rng_) < faults_.corruptPerMille ? static_cast<char>(anyByte(rng_)) : b);
        }
        return out;
    }

    LineFaults faults_;
    std::mt19937 rng_;
    TimerService& timers_;
    SimulatedPanel& panel_;
};

} // namespace tolvex::test
