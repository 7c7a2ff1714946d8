#include "ProgramWindows.h"

#include "console/Register.h"
#include "iso15693/Register.h"
#include "ndef/Register.h"

void RegisterProgramWindows(tw::WindowRegistry& registry)
{
    registerConsoleWindows(registry);
    registerIso15693Windows(registry);
    registerNdefWindows(registry);
}
