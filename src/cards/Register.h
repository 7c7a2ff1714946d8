#pragma once

namespace tw {
class WindowRegistry;
}

// The PicoPass, ISO18092 and type 3 NDEF windows under their window names.
void registerCardWindows(tw::WindowRegistry& registry);
