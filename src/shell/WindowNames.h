#pragma once

#include <QString>
#include <QStringList>

namespace tw {

class WindowRegistry;
}
class QWidget;
namespace tw {

// Names of the windows the main window, the product dispatch and the tool
// menus open or close. Windows built by other folders register a factory
// under the same name; until then the name is registered without one, and
// opening it says the window is not available yet.
namespace win {
inline const QString Detection = QStringLiteral("frmQA70NX_Detection");
inline const QString About = QStringLiteral("frmAbout");
inline const QString MementoFile = QStringLiteral("frmMementoFile");
inline const QString Password = QStringLiteral("frm_Password");
inline const QString ScriptHelp = QStringLiteral("frmScriptHelp");

inline const QString ConsoleQA70NX = QStringLiteral("frmQA70NX_UserInterface");
inline const QString ConsoleQB70NX = QStringLiteral("frmQB70NX_UserInterface");
inline const QString ConsoleQC70NX = QStringLiteral("frmQC70NX_UserInterface");

inline const QString ISO15693 = QStringLiteral("frmQA70NX_ISO15693_UI");
inline const QString VX40GR = QStringLiteral("frmQA70NX_VX40GR_UI");
inline const QString VX40GR_REVA = QStringLiteral("frmQA70NX_VX40GR_REVA_UI");
inline const QString VX40GR_PWM = QStringLiteral("frmQA70NX_VX40GR_PWM_UI");
inline const QString VX40GM = QStringLiteral("frmQA70NX_VX40GM_UI");
inline const QString PicoPass = QStringLiteral("frmQA70NX_PicoPass_UI");
inline const QString ISO14443A = QStringLiteral("frmQA70NX_ISO14443A_UI");
inline const QString ZT52B = QStringLiteral("frmQA70NX_ZT52B");
inline const QString ZT52B_RATS = QStringLiteral("frmQA70NX_ZT52B_RATS");
inline const QString ZT52B_Password = QStringLiteral("frmQA70NX_ZT52B_PasswordManagement");
inline const QString ZT52B_Gpo = QStringLiteral("frmQA70NX_ZT52B_GpoManagement");
inline const QString ISO14443B = QStringLiteral("frmQA70NX_ISO14443B_UI");
inline const QString ISO14443B_NFC = QStringLiteral("frmQA70NX_ISO14443B_NFC_UI");
inline const QString ISO14443B_BPRIME = QStringLiteral("frmQA70NX_ISO14443B_BPRIME_UI");
inline const QString ISO18092 = QStringLiteral("frmQA70NX_ISO18092_UI");
inline const QString NdefCreator = QStringLiteral("frmQA70NX_NDEFmessageCreator");
inline const QString NdefType2A = QStringLiteral("frmQA70NX_NDEFmessage_Type2A");
inline const QString NdefType3 = QStringLiteral("frmQA70NX_NDEFmessage_Type3");
inline const QString NdefType4A = QStringLiteral("frmQA70NX_NDEFmessage_Type4A");
inline const QString NdefType4B = QStringLiteral("frmQA70NX_NDEFmessage_Type4B");
inline const QString NdefType5 = QStringLiteral("frmQA70NX_NDEFmessage_Type5");
inline const QString NdefType5Vicinity = QStringLiteral("frmQA70NX_NDEFmessage_Type5VicinityTags");

inline const QString Script = QStringLiteral("frmQA70NX_Script");
inline const QString TagDetection = QStringLiteral("frmQA70NX_TagDetection_UI");
inline const QString AutoDetect = QStringLiteral("frmQA70NX_AutoDetectTool_UI");
inline const QString DemoKitTools = QStringLiteral("frmQA70NX_DemoKit_tools");
inline const QString CrcCalculation = QStringLiteral("frmQA70NX_CRC_calculation_tool");
inline const QString TagEmulationDemo = QStringLiteral("frm_Type4A_TagEmulation_demo");

// The simulated board's own window (the hand that places tags on its antenna),
// opened from the main window's status bar when the library is the simulated one.
inline const QString SimulatedField = QStringLiteral("frmSimulatedField");

// The windows of the two other reader boards (nothing opens them).
inline const QString DetectionVX40GN5526 = QStringLiteral("frmVX40GN5526_Detection");
inline const QString DetectionVX40GN5520B = QStringLiteral("frmVX40GN5520B_Detection");
inline const QString AboutVX40GN5526 = QStringLiteral("frmAbout_VX40GN5526");
inline const QString AboutVX40GN5520B = QStringLiteral("frmAbout_VX40GN5520B");
inline const QString ScriptHelpVX40GN5526 = QStringLiteral("frmScriptHelp_VX40GN5526");
inline const QString ScriptHelpVX40GN5520B = QStringLiteral("frmScriptHelp_VX40GN5520B");
} // namespace win

// Every window name other folders build (the placeholders), in one list.
QStringList WindowsBuiltElsewhere();

// Registers every window name: the shell's own windows with their factories,
// the others without one (not available yet). Folders that build a window
// register it afterwards under the same name, which replaces the placeholder.
void RegisterShellWindows(WindowRegistry& registry);

// A caption as a menu or button shows it: a single "&" marks the key and is
// not shown, "&&" shows one "&".
QString ShownCaption(const QString& caption);

// The message shown for a window that is not available yet; it names the
// menu item the user chose, as the menu shows it ("&&" is one "&").
QString NotAvailableText(const QString& menuCaption);

// Opens (loads and shows) a registered window, or says that the window of
// the menu item `caption` is not available yet and returns nullptr.
QWidget* ShowWindow(const QString& name, const QString& caption);

} // namespace tw
