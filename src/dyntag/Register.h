#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the dynamic-tag window under its name, so the product dispatch opens it for
// the VX40GR04K, VX40GR16K, VX40GR64K, VX40GM16K and VX40GM64K products.
void registerDynTagWindows(tw::WindowRegistry& registry);
