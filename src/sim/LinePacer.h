#pragma once

#include "TimerService.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace tolvex {

// One direction of a serial line at a given speed: bytes pushed in come out no faster than the
// line carries them (ten bits a byte: start, eight data bits, stop), in chunks of about 20 ms
// of line time. A chunk is handed on when its transmission starts; the next one waits until the
// line time of the previous one has passed.
class LinePacer
{
public:
    static constexpr int kBitsPerByte = 10;
    static constexpr int kChunkMs = 20;

    LinePacer(TimerService& timers, int bitsPerSecond, std::function<void(const QByteArray&)> deliver);
    ~LinePacer();
    LinePacer(const LinePacer&) = delete;
    LinePacer& operator=(const LinePacer&) = delete;

    void push(const QByteArray& bytes);
    // What has not yet gone out is thrown away (the line was hung up).
    void clear() { queue_.clear(); }
    qsizetype pending() const { return queue_.size(); }
    int bitsPerSecond() const { return bitsPerSecond_; }

private:
    void pump();

    TimerService& timers_;
    int bitsPerSecond_;
    qsizetype chunkBytes_;
    std::function<void(const QByteArray&)> deliver_;
    QByteArray queue_;
    TimerId scheduled_ = 0;
    // Line time not yet waited for, in microseconds, so that no speed loses its fraction.
    std::int64_t owedUs_ = 0;
};

} // namespace tolvex
