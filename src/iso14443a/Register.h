#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the ISO14443-A console under its name, so the product dispatch
// opens it for "ISO14443-A Cards commands" and "TOPAZ".
void registerIso14443aWindows(tw::WindowRegistry& registry);
