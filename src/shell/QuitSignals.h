#pragma once

#include <functional>

namespace tw {

// The signals that ask a program to end (SIGTERM at a logout or a shutdown,
// SIGINT from the terminal's Ctrl+C, SIGHUP when the terminal goes) end this
// one the way its main window's close does: `quit` runs from the event loop,
// so a write in steps under way ends with the tag whole before the program
// goes. The handler itself only writes a byte into a pipe, which the event
// loop reads; nothing else is safe inside a signal handler. Once a signal has
// been taken, any further one ends the program at once, as it would have with
// no handler: a user (or a session manager) who insists is not kept waiting.
// Null gives the three signals back to the system's handling.
void TakeQuitSignals(std::function<void()> quit);

} // namespace tw
