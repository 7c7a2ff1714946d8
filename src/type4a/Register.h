#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the type-4A tag windows under their names, so the product dispatch
// opens them.
void registerType4aWindows(tw::WindowRegistry& registry);
