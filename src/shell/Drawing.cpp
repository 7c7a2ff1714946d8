#include "shell/Drawing.h"

#include "shell/OnePaintThread.h"
#include "shell/ProgramStyle.h"
#include "shell/ScrollBars.h"
#include "shell/TextShaping.h"

namespace tw {

void DrawAsTheProgramDoes()
{
    UseProgramStyle();
    SpareScrollBarRepaints();
    SpareTextShapingInBoxesListsAndLogs();
    PaintOnOneThread();
}

} // namespace tw
