/*
 * Gives the registry one factory for each window name; a window is created without a parent, and
 * only when its factory is called, and no pointer to it is kept here.
 */
#include "iso14443b/Register.h"

#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerIso14443bWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::ISO14443B, [] { return new frmQA70NX_ISO14443B_UI; });
    registry.registerWindow(tw::win::ISO14443B_NFC, [] { return new frmQA70NX_ISO14443B_NFC_UI; });
    registry.registerWindow(tw::win::ISO14443B_BPRIME, [] { return new frmQA70NX_ISO14443B_BPRIME_UI; });
}
