#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace tolvex {

using TimerId = std::uint64_t;

// The one clock of the core. Every timer, delay and time-out of the link, the model and the
// shell goes through it, so a whole connection can run in virtual time in tests: production
// drives it from Qt's event loop (EventLoopTimerService), tests from VirtualTimerService, which
// jumps to the next deadline.
class TimerService
{
public:
    virtual ~TimerService() = default;

    // Monotonic milliseconds since the service started; also the "millisecond tick counter"
    // whose low byte seeds the modem frame scrambler.
    virtual std::int64_t nowMs() const = 0;
    // Wall-clock date and time (local), for clock texts and event dates.
    virtual QDateTime currentDateTime() const = 0;

    // Runs fn once, delayMs from now (0: at the next turn, after the current callback returns).
    // Callbacks due at the same moment run in the order they were scheduled.
    virtual TimerId schedule(std::int64_t delayMs, std::function<void()> fn) = 0;
    // Cancelling an unknown, fired or already cancelled id does nothing.
    virtual void cancel(TimerId id) = 0;
};

// Virtual time for tests: nothing runs until the test advances the clock.
class VirtualTimerService final : public TimerService
{
public:
    explicit VirtualTimerService(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 5, 0)));

    std::int64_t nowMs() const override { return now_; }
    QDateTime currentDateTime() const override { return start_.addMSecs(now_); }
    TimerId schedule(std::int64_t delayMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Moves time forward by ms, running every callback that falls due, each at its own moment.
    void advanceBy(std::int64_t ms);
    // Jumps to the next deadline and runs the callbacks due then. False when nothing is pending.
    bool runNext();
    // Runs until nothing is pending or maxSteps deadlines have passed; returns the steps taken.
    int runUntilIdle(int maxSteps = 100000);
    std::size_t pendingCount() const { return queue_.size(); }

private:
    struct Key
    {
        std::int64_t due;
        TimerId id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    bool runOneDueAtOrBefore(std::int64_t limit);

    QDateTime start_;
    std::int64_t now_ = 0;
    TimerId nextId_ = 1;
    std::map<Key, std::function<void()>> queue_;
    std::map<TimerId, std::int64_t> dueOf_;
};

// Real time, driven by Qt's event loop of the thread that owns the service.
class EventLoopTimerService final : public TimerService
{
public:
    EventLoopTimerService();
    ~EventLoopTimerService() override;

    std::int64_t nowMs() const override;
    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }
    TimerId schedule(std::int64_t delayMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A window-style timer on top of the service: an interval, enabled or not, firing onTimeout
// every interval while enabled. Restarting (start() while running) begins a fresh interval.
class Timer
{
public:
    Timer(TimerService& service, std::int64_t intervalMs, std::function<void()> onTimeout);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();
    void stop();
    bool isActive() const { return pending_ != 0; }
    void setInterval(std::int64_t ms);
    std::int64_t interval() const { return interval_; }
    void setSingleShot(bool single) { singleShot_ = single; }

private:
    void arm();
    void fire();

    TimerService& service_;
    std::int64_t interval_;
    std::function<void()> onTimeout_;
    TimerId pending_ = 0;
    bool singleShot_ = false;
};

} // namespace tolvex
