#pragma once

namespace tw {
class WindowRegistry;
}

// Registers every window the folders build, under their names. The main
// window registers its own afterwards and keeps every other name as "not
// available yet". The program and the window walk of the tests both start
// from here, so a window registered here is walked too.
void RegisterProgramWindows(tw::WindowRegistry& registry);
