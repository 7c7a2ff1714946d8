#include "type4a/Register.h"

#include "shell/WindowRegistry.h"

void registerType4aWindows(tw::WindowRegistry& registry)
{
    // The tag window is registered once it passes the layout walk and the fault sweep.
    (void)registry;
}
