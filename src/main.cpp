#include <QApplication>

#include "ProgramWindows.h"
#include "shell/Drawing.h"
#include "shell/MainForm.h"
#include "shell/ScreenRate.h"
#include "shell/WindowRegistry.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tagwerk");
    tw::DrawAsTheProgramDoes();
    tw::PaceRepaintsToScreenRate();

    // The folders' windows first (registerProgramWindows: a folder adds its
    // register call there); the main window registers its own and keeps
    // every other name as "not available yet".
    registerProgramWindows(tw::Windows());

    MainForm window;
    window.MDIForm_Load();
    window.show();
    return app.exec();
}
