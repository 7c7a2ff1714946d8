#include <QApplication>

#include "console/Register.h"
#include "iso15693/Register.h"
#include "ndef/Register.h"
#include "shell/MainForm.h"
#include "shell/WindowRegistry.h"
#include "tools/Register.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tagwerk");

    // The folders' windows first; the main window registers its own and keeps
    // every other name as "not available yet".
    tw::WindowRegistry& windows = tw::Windows();
    registerConsoleWindows(windows);
    registerIso15693Windows(windows);
    registerNdefWindows(windows);
    registerToolWindows(windows);

    MainForm window;
    window.MDIForm_Load();
    window.show();
    return app.exec();
}
