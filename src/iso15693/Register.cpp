/*
 * Hands the registry a factory that makes a new ISO15693 window when called.
 */
#include "iso15693/Register.h"

#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerIso15693Windows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::ISO15693, [] { return new frmQA70NX_ISO15693_UI; });
}
