#include <QApplication>

#include "shell/MainForm.h"
#include "shell/WindowRegistry.h"

#if __has_include("console/Register.h")
#include "console/Register.h"
#define TW_HAS_CONSOLE 1
#endif
#if __has_include("iso15693/Register.h")
#include "iso15693/Register.h"
#define TW_HAS_ISO15693 1
#endif
#if __has_include("ndef/Register.h")
#include "ndef/Register.h"
#define TW_HAS_NDEF 1
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tagwerk");

    // The folders' windows first; the main window registers its own and keeps
    // every other name as "not available yet".
    tw::WindowRegistry& windows = tw::Windows();
#ifdef TW_HAS_CONSOLE
    registerConsoleWindows(windows);
#endif
#ifdef TW_HAS_ISO15693
    registerIso15693Windows(windows);
#endif
#ifdef TW_HAS_NDEF
    registerNdefWindows(windows);
#endif

    MainForm window;
    window.MDIForm_Load();
    window.show();
    return app.exec();
}
