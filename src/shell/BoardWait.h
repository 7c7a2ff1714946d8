#pragma once

// The program's turn while the reader board waits. A library call that waits
// long (an Idle that sleeps seconds, a long frame at a slow rate) would hold
// the windows still: the simulated board sleeps such a wait in slices and, in
// between, calls the hook registered here, which sleeps the event loop for the
// slice through the one primitive the program's own waits use (shell/Wait), so
// the windows repaint, the simulated field window lays tags on and pulls the
// cable, STOP is taken. A run of short exchanges gets a turn once a frame of
// the screen has gone by: that turn repaints and runs the timers but leaves the
// user's clicks and keys queued, so they reach their handlers at the run's
// next yield, as they would without the turn.
//
// The board is inside that call meanwhile and answers one call at a time. What
// would reach it from inside the call is kept out, decided here:
// - during the sleep the user's input that would reach the board is held,
//   not refused, and carried out once the call has returned, at the program's
//   next turn outside any call (the run's next yield, or once the call's
//   handler has returned), in the order it was made, as the user's own clicks
//   and keys, each command with its own call and log entry; what never needs
//   the board is taken at once (shell/HeldInput says which is which);
// - a library call made from inside the call (a timer's, a handler's that no
//   input started) is not sent (the binding asks BoardCallUnderWay) and the
//   window's log names the refusal; BusyGuard refuses a command then too;
// - a window closed meanwhile closes at once, its unload (an RF off, a reset)
//   made once the call has returned (WhenNoCommandRuns waits for it too).
// At the program's end a sleep of the chip (an Idle, the tag detector's
// sleep, a wait for an outside field) is cut short, as the host's pulse ends
// it, and so is the sleep of a window that closes; an exchange under way and
// the run's later exchanges are not cut: the run stops at its next stop point
// as STOP stops it, so a write in steps ends with the tag whole (an NDEF
// length erased is written back) before its window goes or the program ends.

#include "shell/HeldInput.h"

#include <QtGlobal>

namespace tw {

class BusyState;
class ReaderLibrary;

// Gives the board the hook and the frame of the screen it turns at, when the
// loaded library is the simulated board's (the real board's library has no
// such function and blocks as it does).
void RegisterBoardWait(ReaderLibrary& reader);

// True while the board waits inside a library call and the event loop runs.
bool BoardWaiting();

// The program ends: a sleep of the chip under way, and those of the runs
// still under way, end at once (their calls return kWaitCut); their exchanges
// go on to their answers. Once no command runs, calls wait as usual again: the
// program's own last calls (the reset and echo) go out.
void EndBoardWaits();
// The window of `run` closes: the chip's sleep inside a call of that run, and
// every one after until the run has ended, ends as at the program's end (the
// call returns kWaitCut, so nothing repeats it); the run's exchanges are
// answered, and the run ends at its next stop point.
void EndBoardWaitOf(BusyState& run);

// True while a library call is under way (the board may be waiting inside it).
bool BoardCallUnderWay();

// The binding holds one for each library call it sends: the call is under way
// for its life, made by the run innermost when it began.
class BoardCall {
public:
    BoardCall();
    ~BoardCall();
    BoardCall(const BoardCall&) = delete;
    BoardCall& operator=(const BoardCall&) = delete;
    // The program ends the call's sleep, should the chip sleep in it (its
    // window closes, the program ends).
    bool cut() const;
};

} // namespace tw
