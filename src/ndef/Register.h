#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the NDEF windows this folder builds under their names.
void registerNdefWindows(tw::WindowRegistry& registry);
