#pragma once

#include <memory>

#include "SimControl.h"
#include "shell/AppState.h"
#include "shell/WindowRegistry.h"

// After a window test: the window closed, the registry emptied, the program's state and
// the board back to their defaults. The test's pointer to the window is a window it owns,
// or one the registry owns and closes as it empties.
template <typename WindowPointer>
void EndWindowTest(WindowPointer& window, SimControl& sim)
{
    window = nullptr;
    tw::Windows().clear();
    tw::App().Reset();
    sim.Reset();
}
