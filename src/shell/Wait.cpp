#include "shell/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace tw {
namespace {
double gScale = 1.0;

// How often a sleeping wait looks at its stop check: a STOP ends it within
// this time, at a cost of a few wake-ups per second.
constexpr int kStopCheckMs = 10;
// Below this a timer cannot be trusted to wake in time; such a short wait
// keeps yielding until it is over.
constexpr long long kShortestTimedMicros = 1000;
} // namespace

void SetWaitScale(double scale) { gScale = scale < 0 ? 0 : scale; }
double WaitScale() { return gScale; }

void EventLoopTurn(long long micros, TurnInput input)
{
    const QEventLoop::ProcessEventsFlags flags =
        input == TurnInput::Held ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
    if (micros <= 0) {
        QCoreApplication::processEvents(flags);
        return;
    }
    // The dispatcher sleeps until the next event; the timer only wakes it at
    // the end, in whole milliseconds rounded up: a turn is never shorter than asked.
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    end.start(static_cast<int>(std::min<long long>((micros + 999) / 1000, 1'000'000'000)));
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
}

void WaitYields(long long yields, const std::function<bool()>& stopped)
{
    const long long micros = static_cast<long long>(static_cast<double>(yields) * gScale);
    QElapsedTimer timer;
    timer.start();
    // At least one pass of the event loop, whatever the length.
    EventLoopTurn(0);
    if (micros < kShortestTimedMicros) {
        while (timer.nsecsElapsed() / 1000 < micros && !(stopped && stopped()))
            EventLoopTurn(0);
        return;
    }

    QTimer check;  // wakes the wait to look at the stop check
    if (stopped)
        check.start(kStopCheckMs);
    for (;;) {
        if (stopped && stopped())
            return;
        const long long left = micros - timer.nsecsElapsed() / 1000;
        if (left <= 0)
            return;
        EventLoopTurn(left);
    }
}

} // namespace tw
