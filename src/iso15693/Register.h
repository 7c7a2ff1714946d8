#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the ISO15693 tag window under its name, so the product dispatch
// opens it for the VLO, VLOQ and ZT52A products.
void registerIso15693Windows(tw::WindowRegistry& registry);
