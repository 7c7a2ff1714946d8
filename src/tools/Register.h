#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the tool windows built here: the CRC calculator, the tool box and
// the type-4A tag emulation demo.
void registerToolWindows(tw::WindowRegistry& registry);
