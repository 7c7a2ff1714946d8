#include <QApplication>

#include "ProgramWindows.h"
#include "shell/MainForm.h"
#include "shell/OnePaintThread.h"
#include "shell/ProgramStyle.h"
#include "shell/ScreenRate.h"
#include "shell/ScrollBars.h"
#include "shell/TextShaping.h"
#include "shell/WindowRegistry.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tagwerk");
    tw::UseProgramStyle();
    tw::PaceRepaintsToScreenRate();
    tw::SpareScrollBarRepaints();
    tw::SpareTextShapingInBoxesListsAndLogs();
    tw::PaintOnOneThread();

    // The folders' windows first (registerProgramWindows: a folder adds its
    // register call there); the main window registers its own and keeps
    // every other name as "not available yet".
    registerProgramWindows(tw::Windows());

    MainForm window;
    window.MDIForm_Load();
    window.show();
    return app.exec();
}
