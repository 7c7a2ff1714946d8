#include "iso14443a/Register.h"

#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerIso14443aWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::ISO14443A, [] { return new frmQA70NX_ISO14443A_UI; });
}
