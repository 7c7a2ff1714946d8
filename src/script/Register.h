#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the script tool and its help window.
void registerScriptWindows(tw::WindowRegistry& registry);
