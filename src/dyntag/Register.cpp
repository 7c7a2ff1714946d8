/*
 * Ties three window names to factories for the dynamic-tag windows, so that a window is
 * constructed only when its factory is called, not at registration.
 */
#include "dyntag/Register.h"

#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerDynTagWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::VX40GR, [] { return new frmQA70NX_VX40GR_UI; });
    registry.registerWindow(tw::win::VX40GR_REVA, [] { return new frmQA70NX_VX40GR_REVA_UI; });
    registry.registerWindow(tw::win::VX40GR_PWM, [] { return new frmQA70NX_VX40GR_PWM_UI; });
}
