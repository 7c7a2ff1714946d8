#pragma once

namespace tw {
class WindowRegistry;
}

// The VX40GM tag window.
void registerVx40gmWindows(tw::WindowRegistry& registry);
