/*
 * Gives the registry one factory for each of the three card windows; a factory builds a new
 * window, without passing a parent, when it is run.
 */
#include "cards/Register.h"

#include "cards/frmQA70NX_ISO18092_UI.h"
#include "cards/frmQA70NX_NDEFmessage_Type3.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerCardWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::PicoPass, [] { return new frmQA70NX_PicoPass_UI; });
    registry.registerWindow(tw::win::ISO18092, [] { return new frmQA70NX_ISO18092_UI; });
    registry.registerWindow(tw::win::NdefType3, [] { return new frmQA70NX_NDEFmessage_Type3; });
}
