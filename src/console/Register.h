#pragma once

namespace tw {
class WindowRegistry;
}

// Registers the three reader-chip consoles (frmQA70NX_UserInterface,
// frmQB70NX_UserInterface, frmQC70NX_UserInterface) with the window registry.
void registerConsoleWindows(tw::WindowRegistry& registry);
