#pragma once

#include <functional>

// The one wait of the program. Waits are counted in event-loop
// yields; here a wait of N yields is a timed wait of N microseconds during which
// events keep being processed, so the window stays alive. The wait sleeps until
// the next event or its timer (it costs no processor time) and ends early when
// the stop check given to it reports a stop. Tests scale it down (to zero: a
// single pass of the event loop).
namespace tw {

void WaitYields(long long yields, const std::function<bool()>& stopped = {});

// Factor applied to every wait; 1.0 by default, 0.0 in tests.
void SetWaitScale(double scale);
double WaitScale();

// Whether a turn of the event loop takes the user's input. Held: clicks and
// keys stay queued, in order, for the next turn that takes them; repaints and
// timers run.
enum class TurnInput { Taken, Held };

// The one primitive that sleeps the event loop, for the program's own waits
// (above) and for the board's turns inside its long calls: the events that
// come within `micros` are processed, the dispatcher sleeping until one comes
// or the time is over, and the turn returns once it has processed some. Not
// scaled; 0: what is pending, with no sleep.
void EventLoopTurn(long long micros, TurnInput input = TurnInput::Taken);

} // namespace tw
