/*
 * Checks that a wait given in microseconds keeps the event loop running, shrinks with the shared
 * scale and ends early on request; the zero timers fire only if events are processed.
 */
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "shell/Wait.h"

TEST(Wait, KeepsProcessingEventsWhileWaiting)
{
    tw::SetWaitScale(1.0);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    tw::WaitYields(20000); // 20 ms
    EXPECT_TRUE(fired);
    // One millisecond of slack allows for rounding in the whole-millisecond clock.
    EXPECT_GE(t.elapsed(), 19);
    tw::SetWaitScale(0.0);
}

TEST(Wait, ScaledToZeroStillYieldsOnce)
{
    tw::SetWaitScale(0.0);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    tw::WaitYields(10'000'000);
    EXPECT_TRUE(fired);
    EXPECT_LT(t.elapsed(), 1000);
}

TEST(Wait, EndsEarlyWhenItsStopCheckReportsAStop)
{
    tw::SetWaitScale(1.0);
    bool stop = false;
    // The flag is set by a timer, so the wait must process events to see it.
    QTimer::singleShot(30, [&] { stop = true; });
    QElapsedTimer t;
    t.start();
    tw::WaitYields(5'000'000, [&] { return stop; });  // 5 s
    EXPECT_GE(t.elapsed(), 29);
    EXPECT_LT(t.elapsed(), 1000);
    tw::SetWaitScale(0.0);
}
