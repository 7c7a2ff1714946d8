#pragma once

// The program's turn while the reader board waits. A library call that waits
// long (an Idle that sleeps seconds, a long frame at a slow rate) would hold
// the windows still: the simulated board sleeps such a wait in slices and, in
// between, calls the hook registered here, which runs the event loop as the
// one wait helper does, so the windows repaint and take their input, the
// simulated field window lays tags on and pulls the cable, STOP is taken.
//
// The board is inside that call meanwhile and answers one call at a time, so
// a command started meanwhile is refused as a busy window refuses a click
// (BusyGuard asks BoardWaiting), and so is a menu's item. At the program's end the wait is cut short,
// as pulling the cable ends a transfer: the call then returns status 5.

namespace tw {

class ReaderLibrary;

// Gives the board the hook, when the loaded library is the simulated board's
// (the real board's library has no such function and blocks as it does).
void RegisterBoardWait(ReaderLibrary& reader);

// True while the board waits inside a library call and the event loop runs.
bool BoardWaiting();

// The program ends: a wait under way, and every one after, ends at once.
void EndBoardWaits();
// For tests: the program goes on again.
void ResumeBoardWaits();

} // namespace tw
