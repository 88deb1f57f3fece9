/*
 * Runs callbacks at their due time on either a virtual clock or Qt's event loop, and builds a
 * restartable interval timer on top. The virtual service sorts its callbacks by due time and id
 * and runs them only while a caller moves the clock; the event loop service gives each callback
 * its own single-shot QTimer. Both forget an entry before running it, so a callback that cancels
 * its own id does nothing. Timer keeps at most one callback pending and schedules the next one at
 * each firing.
 */
#include "TimerService.h"

#include <QElapsedTimer>
#include <QTimer>

#include <unordered_map>

namespace tolvex {

VirtualTimerService::VirtualTimerService(QDateTime start) : start_(std::move(start)) {}

TimerId VirtualTimerService::schedule(std::int64_t delayMs, std::function<void()> fn)
{
    const TimerId id = nextId_++;
    const std::int64_t due = now_ + std::max<std::int64_t>(0, delayMs);
    queue_.emplace(Key{due, id}, std::move(fn));
    dueOf_.emplace(id, due);
    return id;
}

void VirtualTimerService::cancel(TimerId id)
{
    auto it = dueOf_.find(id);
    if (it == dueOf_.end())
        return;
    queue_.erase(Key{it->second, id});
    dueOf_.erase(it);
}

bool VirtualTimerService::runOneDueAtOrBefore(std::int64_t limit)
{
    if (queue_.empty() || queue_.begin()->first.due > limit)
        return false;
    auto node = queue_.extract(queue_.begin());
    dueOf_.erase(node.key().id);
    now_ = std::max(now_, node.key().due);
    node.mapped()();
    return true;
}

void VirtualTimerService::advanceBy(std::int64_t ms)
{
    // The target is fixed first, and callbacks scheduled along the way still run if they fall due
    // by then: a Timer of 30 ms started at 0 fires at 30, 60 and 90 during advanceBy(100), and the
    // clock ends at 100.
    const std::int64_t target = now_ + std::max<std::int64_t>(0, ms);
    while (runOneDueAtOrBefore(target)) {
    }
    now_ = target;
}

bool VirtualTimerService::runNext()
{
    if (queue_.empty())
        return false;
    const std::int64_t due = queue_.begin()->first.due;
    while (runOneDueAtOrBefore(due)) {
    }
    return true;
}

int VirtualTimerService::runUntilIdle(int maxSteps)
{
    int steps = 0;
    // The step limit is what ends the loop when a repeating Timer keeps the queue from emptying.
    while (steps < maxSteps && runNext())
        ++steps;
    return steps;
}

struct EventLoopTimerService::Impl
{
    QElapsedTimer elapsed;
    TimerId nextId = 1;
    std::unordered_map<TimerId, QTimer*> timers;
};

EventLoopTimerService::EventLoopTimerService() : d_(std::make_unique<Impl>())
{
    d_->elapsed.start();
}

EventLoopTimerService::~EventLoopTimerService()
{
    for (auto& [id, timer] : d_->timers)
        delete timer;
}

std::int64_t EventLoopTimerService::nowMs() const
{
    return d_->elapsed.elapsed();
}

TimerId EventLoopTimerService::schedule(std::int64_t delayMs, std::function<void()> fn)
{
    const TimerId id = d_->nextId++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, fn = std::move(fn)]() {
        auto it = d_->timers.find(id);
        if (it == d_->timers.end())
            return;
        // The timer is still emitting its signal and owns the lambda that holds fn, so it may only
        // be deleted once control is back in the event loop.
        it->second->deleteLater();
        d_->timers.erase(it);
        fn();
    });
    d_->timers.emplace(id, timer);
    timer->start(static_cast<int>(std::clamp<std::int64_t>(delayMs, 0, INT32_MAX)));
    return id;
}

void EventLoopTimerService::cancel(TimerId id)
{
    auto it = d_->timers.find(id);
    if (it == d_->timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    d_->timers.erase(it);
}

Timer::Timer(TimerService& service, std::int64_t intervalMs, std::function<void()> onTimeout)
    : service_(service), interval_(intervalMs), onTimeout_(std::move(onTimeout))
{
}

Timer::~Timer()
{
    // The scheduled callback captures this and must not outlive the object.
    stop();
}

void Timer::start()
{
    stop();
    arm();
}

void Timer::stop()
{
    if (pending_ != 0) {
        service_.cancel(pending_);
        pending_ = 0;
    }
}

void Timer::setInterval(std::int64_t ms)
{
    interval_ = ms;
    // Like a window timer: a changed interval restarts a running timer.
    if (isActive())
        start();
}

void Timer::arm()
{
    pending_ = service_.schedule(interval_, [this] { fire(); });
}

void Timer::fire()
{
    // Cleared before the handler runs, so a single-shot timer already reads as inactive there and
    // a setInterval call does not restart it.
    pending_ = 0;
    if (!singleShot_)
        arm();
    // The handler may stop or restart the timer; the re-arm above happens first so that a
    // stop() inside the handler really stops it.
    onTimeout_();
}

} // namespace tolvex
