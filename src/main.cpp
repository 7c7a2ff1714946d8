#include "shell/Application.h"

#include "ProgramWindows.h"
#include "shell/Drawing.h"
#include "shell/MainForm.h"
#include "shell/ScreenRate.h"
#include "shell/WindowRegistry.h"

int main(int argc, char* argv[])
{
    tw::Application app(argc, argv);
    QApplication::setApplicationName("Tagwerk");
    // The program ends through its main window's shut-down, which waits for
    // the runs it stopped to return before it resets the reader and ends the
    // event loop; the main window's close alone would end the loop as soon as
    // the run under it returned, before that reset.
    QApplication::setQuitOnLastWindowClosed(false);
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
