#pragma once

namespace tw {
class WindowRegistry;
}

// Registers every window the folders build, as the program runs them. The
// program and the fault sweep of the tests both call it, so a window
// registered here is swept by itself: a folder that builds windows adds its
// register call here, not in main().
void registerProgramWindows(tw::WindowRegistry& windows);
