#include "script/Register.h"

#include "script/frmQA70NX_Script.h"
#include "script/frmScriptHelp.h"
#include "shell/BoardWait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerScriptWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::Script, [] { return new frmQA70NX_Script; });
    registry.registerWindow(tw::win::ScriptHelp, [] {
        auto* help = new frmScriptHelp;
        tw::WorksWhileBoardWaits(help);
        return help;
    });
}
