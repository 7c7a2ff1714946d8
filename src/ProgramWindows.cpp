#include "ProgramWindows.h"

#include "console/Register.h"
#include "iso15693/Register.h"
#include "ndef/Register.h"
#include "shell/WindowRegistry.h"

void registerProgramWindows(tw::WindowRegistry& windows)
{
    registerConsoleWindows(windows);
    registerIso15693Windows(windows);
    registerNdefWindows(windows);
}
