/*
 * Hands the caller's window registry to one register function per window folder, in alphabetical
 * order of the folders. It keeps no state and reads nothing back from the calls. A new folder
 * needs both its include and its call here.
 */
#include "ProgramWindows.h"

#include "cards/Register.h"
#include "console/Register.h"
#include "dyntag/Register.h"
#include "iso14443a/Register.h"
#include "iso14443b/Register.h"
#include "iso15693/Register.h"
#include "ndef/Register.h"
#include "script/Register.h"
#include "shell/WindowRegistry.h"
#include "simfield/Register.h"
#include "tools/Register.h"
#include "type4a/Register.h"
#include "vx40gm/Register.h"

void registerProgramWindows(tw::WindowRegistry& windows)
{
    registerCardWindows(windows);
    registerConsoleWindows(windows);
    registerDynTagWindows(windows);
    registerIso14443aWindows(windows);
    registerIso14443bWindows(windows);
    registerIso15693Windows(windows);
    registerNdefWindows(windows);
    registerScriptWindows(windows);
    registerSimFieldWindows(windows);
    registerToolWindows(windows);
    registerType4aWindows(windows);
    registerVx40gmWindows(windows);
}
