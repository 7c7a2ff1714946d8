#pragma once

namespace tw {
class WindowRegistry;
}

// The simulated board's field window, and its follow rule as the registry's
// opening hook.
void registerSimFieldWindows(tw::WindowRegistry& registry);
