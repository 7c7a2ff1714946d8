#include "ndef/Register.h"

#include "ndef/creator/frmQA70NX_NDEFmessageCreator.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerNdefWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::NdefCreator, [] { return new frmQA70NX_NDEFmessageCreator; });
}
