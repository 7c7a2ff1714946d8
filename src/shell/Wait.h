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

} // namespace tw
