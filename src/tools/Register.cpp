/*
 * Hands the window registry one factory per tool window, keyed by window name. The lambdas capture
 * nothing and build a fresh window whenever they are called, so no widget is created by the
 * registration code itself.
 */
#include "tools/Register.h"

#include "shell/BoardWait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "tools/CrcCalculation.h"
#include "tools/DemoKitTools.h"
#include "tools/frmQA70NX_AutoDetectTool_UI.h"
#include "tools/frmQA70NX_TagDetection_UI.h"
#include "tools/frm_Type4A_TagEmulation_demo.h"

void registerToolWindows(tw::WindowRegistry& registry)
{
    // A CRC is worked out here, never on the board.
    registry.registerWindow(tw::win::CrcCalculation, [] {
        auto* crc = new frmQA70NX_CRC_calculation_tool;
        // Marked before it is returned, so the caller never holds an unmarked calculator.
        tw::WorksWhileBoardWaits(crc);
        return crc;
    });
    registry.registerWindow(tw::win::DemoKitTools, [] { return new frmQA70NX_DemoKit_tools; });
    registry.registerWindow(tw::win::TagEmulationDemo, [] { return new frm_Type4A_TagEmulation_demo; });
    registry.registerWindow(tw::win::AutoDetect, [] { return new frmQA70NX_AutoDetectTool_UI; });
    registry.registerWindow(tw::win::TagDetection, [] { return new frmQA70NX_TagDetection_UI; });
}
