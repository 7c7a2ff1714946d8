/*
 * Fills the window registry with names and opens windows from it by name. Startup registration
 * stores a factory for the windows built here and an empty one for the rest, so a name can be
 * known before anything can build it. ShowWindow later asks the registry about that factory and
 * either opens the window or shows a message built from the menu caption.
 */
#include "shell/BoardWait.h"
#include "shell/WindowNames.h"

#include "shell/AboutBox.h"
#include "shell/Dialogs.h"
#include "shell/NotesWindow.h"
#include "shell/OtherBoardWindows.h"
#include "shell/WindowRegistry.h"

namespace tw {

QStringList WindowsBuiltElsewhere()
{
    return {
        win::ScriptHelp,    win::ConsoleQA70NX,   win::ConsoleQB70NX,    win::ConsoleQC70NX,
        win::ISO15693,      win::VX40GR,          win::VX40GR_REVA,      win::VX40GR_PWM,
        win::VX40GM,        win::PicoPass,        win::ISO14443A,        win::ZT52B,
        win::ZT52B_RATS,    win::ZT52B_Password,  win::ZT52B_Gpo,        win::ISO14443B,
        win::ISO14443B_NFC, win::ISO14443B_BPRIME, win::ISO18092,        win::NdefCreator,
        win::NdefType2A,    win::NdefType3,       win::NdefType4A,       win::NdefType4B,
        win::NdefType5,     win::NdefType5Vicinity, win::Script,         win::TagDetection,
        win::AutoDetect,    win::DemoKitTools,    win::CrcCalculation,   win::TagEmulationDemo,
        // the other boards' script help pages follow the script help window's texts
        win::ScriptHelpVX40GN5526, win::ScriptHelpVX40GN5520B,
    };
}

void RegisterShellWindows(WindowRegistry& registry)
{
    // The About windows are Help's: they never need the board.
    const auto helpWindow = [](QWidget* w) {
        WorksWhileBoardWaits(w);
        return w;
    };
    // Nothing is built here: the registry runs the factory when the window is loaded, and again
    // after it was closed.
    registry.registerWindow(win::About, [helpWindow] { return helpWindow(new frmAbout()); });
    registry.registerWindow(win::MementoFile, [] { return new frmMementoFile(); });
    registry.registerWindow(win::AboutVX40GN5526, [helpWindow] { return helpWindow(new frmAbout_VX40GN5526()); });
    registry.registerWindow(win::AboutVX40GN5520B, [helpWindow] { return helpWindow(new frmAbout_VX40GN5520B()); });
    // A folder that registered its window first keeps it.
    for (const QString& name : WindowsBuiltElsewhere()) {
        // registerWindow overwrites the stored factory, so without this check the null one would
        // make an already registered window unavailable.
        if (!registry.isRegistered(name))
            registry.registerWindow(name, nullptr);
    }
}

QString ShownCaption(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The increment steps past the marker, so the character after it is copied unexamined:
        // "R&&D &Tools" becomes "R&D Tools". A lone "&" at the end is dropped.
        if (caption[i] == u'&' && ++i >= caption.size())
            break;
        shown += caption[i];
    }
    return shown;
}

QString NotAvailableText(const QString& menuCaption)
{
    return QStringLiteral("The window '%1' is not available yet.").arg(ShownCaption(menuCaption).trimmed());
}

QWidget* ShowWindow(const QString& name, const QString& caption)
{
    WindowRegistry& registry = Windows();
    // False for an unknown name as well as for one registered without a factory, so both end in
    // the message.
    if (!registry.isAvailable(name)) {
        Dialogs::MsgBox(NotAvailableText(caption), vbInformation,
                        QStringLiteral("QA70NX_Development_Software"));
        return nullptr;
    }
    // A window already open is raised, not built again. The result is still null if the factory
    // returns null.
    return registry.open(name, caption);
}

} // namespace tw
