#include "tools/Register.h"

#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "tools/CrcCalculation.h"

void registerToolWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::CrcCalculation, [] { return new frmQA70NX_CRC_calculation_tool; });
}
