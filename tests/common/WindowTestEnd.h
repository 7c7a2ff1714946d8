#pragma once

#include <memory>

#include "SimControl.h"
#include "shell/AppState.h"
#include "shell/WindowRegistry.h"

// After a window test: the window closed, the registry emptied, the program's state and
// the board back to their defaults.
template <typename Window>
void EndWindowTest(std::unique_ptr<Window>& window, SimControl& sim)
{
    window.reset();
    tw::Windows().clear();
    tw::App().Reset();
    sim.Reset();
}
