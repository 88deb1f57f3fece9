/*
 * Checks the timers on a virtual clock that moves only when told to, and finally on the real Qt
 * event loop. A timer service runs callbacks once at their deadline and lets them be cancelled by
 * id; Timer builds repeating, restartable and single-shot behaviour on top of it.
 */
#include "TimerService.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvex;

TEST(VirtualTimerService, RunsCallbacksInDeadlineThenSchedulingOrder)
{
    VirtualTimerService clock;
    std::string order;
    clock.schedule(300, [&] { order += 'c'; });
    clock.schedule(100, [&] { order += 'a'; });
    clock.schedule(100, [&] { order += 'b'; });
    // One millisecond short of the deadline nothing may run; the next one releases both callbacks
    // due at 100, in the order they were scheduled.
    clock.advanceBy(99);
    EXPECT_EQ(order, "");
    clock.advanceBy(1);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(clock.nowMs(), 100);
    clock.advanceBy(1000);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(clock.nowMs(), 1100);
}

TEST(VirtualTimerService, CallbackSeesItsOwnDeadlineAndMaySchedule)
{
    VirtualTimerService clock;
    std::vector<std::int64_t> seen;
    std::function<void()> tick = [&] {
        // Inside a callback the clock reads the callback's deadline and not the end of the running
        // advance, so each new delay counts from there: 250, 500, 750.
        seen.push_back(clock.nowMs());
        if (seen.size() < 3)
            clock.schedule(250, tick);
    };
    clock.schedule(250, tick);
    clock.advanceBy(10000);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{250, 500, 750}));
}

TEST(VirtualTimerService, CancelledAndUnknownIdsAreHarmless)
{
    VirtualTimerService clock;
    int fired = 0;
    const TimerId a = clock.schedule(10, [&] { ++fired; });
    // A callback cancelling a later one that is due at the same moment must win.
    TimerId b = 0;
    // The callback captures b by reference because the id is not known until the next line
    // schedules it.
    clock.schedule(20, [&] { clock.cancel(b); });
    b = clock.schedule(20, [&] { ++fired; });
    clock.cancel(a);
    clock.cancel(a);
    clock.cancel(987654);
    // The one callback that ran is the cancelling one.
    EXPECT_EQ(clock.runUntilIdle(), 1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(VirtualTimerService, WallClockFollowsVirtualTime)
{
    const QDateTime start(QDate(2026, 12, 31), QTime(23, 59, 59));
    VirtualTimerService clock(start);
    clock.advanceBy(1500);
    EXPECT_EQ(clock.currentDateTime(), QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 500)));
}

TEST(Timer, RepeatsUntilStoppedAndStopsFromItsOwnHandler)
{
    VirtualTimerService clock;
    int ticks = 0;
    // The handler is created before the timer it has to stop, so it reaches it through a pointer
    // set before start().
    Timer* self = nullptr;
    Timer timer(clock, 1000, [&] {
        if (++ticks == 3)
            self->stop();
    });
    self = &timer;
    EXPECT_FALSE(timer.isActive());
    timer.start();
    // There is time for 99 ticks, so a count of 3 shows that stopping inside the handler holds.
    clock.advanceBy(99 * 1000);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(Timer, RestartAndIntervalChangeBeginAFreshInterval)
{
    VirtualTimerService clock;
    std::vector<std::int64_t> at;
    Timer timer(clock, 1500, [&] { at.push_back(clock.nowMs()); });
    timer.start();
    clock.advanceBy(1000);
    timer.start(); // an answer arrived: the response time-out starts over
    clock.advanceBy(1499);
    EXPECT_TRUE(at.empty());
    clock.advanceBy(1);
    timer.setInterval(4500);
    clock.advanceBy(4500);
    // The restart at 1000 plus 1500 gives 2500; the new interval set at that moment adds 4500 and
    // gives 7000.
    EXPECT_EQ(at, (std::vector<std::int64_t>{2500, 7000}));
}

TEST(Timer, SingleShotFiresOnceAndDestructionCancels)
{
    VirtualTimerService clock;
    int fired = 0;
    {
        Timer once(clock, 300, [&] { ++fired; });
        once.setSingleShot(true);
        once.start();
        clock.advanceBy(1000);
        EXPECT_FALSE(once.isActive());
        // Started again but left pending when the scope ends. The destructor has to cancel it, or
        // the callback would run on a destroyed Timer.
        once.start();
    }
    clock.advanceBy(1000);
    EXPECT_EQ(fired, 1);
}

TEST(EventLoopTimerService, FiresInOrderOnTheEventLoopAndHonoursCancel)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    EventLoopTimerService clock;
    std::string order;
    QEventLoop loop;
    clock.schedule(30, [&] { order += 'b'; });
    clock.schedule(0, [&] { order += 'a'; });
    const TimerId dropped = clock.schedule(10, [&] { order += 'x'; });
    // Quits the loop, without which exec() would not return. At 60 ms it comes after the cancelled
    // callback's 10 ms, so an "x" would have had time to appear.
    clock.schedule(60, [&] {
        order += 'c';
        loop.quit();
    });
    clock.cancel(dropped);
    loop.exec();
    EXPECT_EQ(order, "abc");
}
