#include "console/Register.h"

#include "console/ConsoleWindow.h"
#include "shell/WindowRegistry.h"

void registerConsoleWindows(tw::WindowRegistry& registry)
{
    using tw::console::Chip;
    registry.registerWindow(tw::console::Variant(Chip::QA70NX).windowName,
                            [] { return new frmQA70NX_UserInterface; });
    registry.registerWindow(tw::console::Variant(Chip::QB70NX).windowName,
                            [] { return new frmQB70NX_UserInterface; });
    registry.registerWindow(tw::console::Variant(Chip::QC70NX).windowName,
                            [] { return new frmQC70NX_UserInterface; });
}
