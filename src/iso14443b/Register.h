#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the short-range ISO14443-B window and the B-prime window under
// their names, so the product dispatch opens them.
void registerIso14443bWindows(tw::WindowRegistry& registry);
