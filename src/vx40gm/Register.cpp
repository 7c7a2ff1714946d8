/*
 * Registers the VX40GM window as a factory that builds a new one per call.
 */
#include "vx40gm/Register.h"

#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

void registerVx40gmWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::VX40GM, [] { return new frmQA70NX_VX40GM_UI; });
}
