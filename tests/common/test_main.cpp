#include <QApplication>
#include <gtest/gtest.h>

#include "shell/OnePaintThread.h"
#include "shell/ProgramStyle.h"
#include "shell/ScrollBars.h"
#include "shell/TextShaping.h"
#include "shell/Wait.h"

// Every test executable runs with an offscreen QApplication, so window tests
// drive real widgets without a display, their scroll bars laid out, their
// text shaped and their painting done as the program does it. Waits are scaled to zero.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tw::UseProgramStyle();
    tw::SpareScrollBarRepaints();
    tw::SpareTextShapingInBoxesListsAndLogs();
    tw::PaintOnOneThread();
    tw::SetWaitScale(0.0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
