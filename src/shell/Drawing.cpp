/*
 * Chains five setup calls, one per drawing concern, so that executables sharing this function draw
 * their windows alike.
 */
#include "shell/Drawing.h"

#include "shell/Fonts.h"
#include "shell/OnePaintThread.h"
#include "shell/ProgramStyle.h"
#include "shell/ScrollBars.h"
#include "shell/TextShaping.h"

namespace tw {

void DrawAsTheProgramDoes()
{
    KeepWindowLineSpacing();
    UseProgramStyle();
    SpareScrollBarRepaints();
    SpareTextShapingInBoxesListsAndLogs();
    PaintOnOneThread();
}

} // namespace tw
