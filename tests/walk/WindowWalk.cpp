#include "WindowWalk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTableWidget>
#include <QRegularExpression>
#include <QtMath>

#include <optional>

#include "ProgramWindows.h"
#include "SimControl.h"
#include "TempConfig.h"
#include "ConsoleAnticollision.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "dyntag/DataInPagePanel.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "widgets/BitGrid.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"
#include "tools/DemoKitTools.h"
#include "tools/frmQA70NX_TagDetection_UI.h"
#include "tools/frm_Type4A_TagEmulation_demo.h"
#include "type4a/IsoDepPane.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"
#include "shell/AccessCodeDialog.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/ConnectionStatus.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"
#include "shell/Detection.h"
#include "shell/Dialogs.h"
#include "shell/LogView.h"
#include "shell/MainForm.h"
#include "shell/ProductDispatch.h"
#include "shell/Wait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "simfield/FollowRule.h"

namespace walk {

namespace {

// Items that open no window of the program.
const QSet<QString> kNoWindow = {QStringLiteral("mnuHexorelExe"), QStringLiteral("mnubackgroundcolor")};

// States a window shows only after a few clicks, as a user reaches them.
struct NamedState {
    QString window;
    QString state;
    std::function<void(QWidget*)> reach;
    // The tags the state needs in the field (field-file text), or nullptr for
    // the walk's own field: the window is opened anew from its menu item with
    // them on the antenna, and the walk's field comes back afterwards.
    const char* field = nullptr;
    // The reader chip the state is seen on, as the detection window offers
    // them (0 QA70NX, 1 QB70NX, 2 QC70NX), or -1 for the walk's own chip:
    // what the window shows and the size it loads at may follow the chip.
    int chip = -1;
    // Whether the window shows what the state is for (the answers it was
    // reached to show): a state that shows nothing checks nothing.
    std::function<bool(QWidget*)> reached {};
    // Whether the window, as its menu item opened it, has the state at all
    // (nullptr: it has): a state reached by a button the user cannot see
    // there is none of its states.
    std::function<bool(QWidget*)> applies {};
    // Whether the state's option buttons are chosen in turn too (a pane the
    // window's own buttons show).
    bool options = false;
};

// The chip the walk chooses at detection.
constexpr int kWalkChip = 1;
const char* const kChipNames[3] = {"QA70NX", "QB70NX", "QC70NX"};

// Fields the states below read their answers from.
const char* const kShortRangeField =
    R"({"tags":[{"type":"ShortRange14443B","product":"BRN4K","uid":"D00233A1B2C3D4E5","seed":7}]})";
const char* const kType4BField =
    R"({"tags":[{"type":"Type4B","pupi":"4B340123","ndef":"D101055402656E4869"}]})";
const char* const kVx40gmField =
    R"({"tags":[{"type":"VX40GM","product":"VX40GM512","uid":"E002A1B2C3D40010","lockedBlocks":[2]}]})";
const char* const kIso15693Field = R"({"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"}]})";
// One dynamic tag of each silicon revision, alone on the antenna.
const char* const kVx40grField =
    R"({"tags":[{"type":"VX40GR","product":"VX40GR64K","uid":"E002270011223344"}]})";
const char* const kVx40grEarlierField =
    R"({"tags":[{"type":"VX40GR","product":"VX40GR64K_cut1.1","uid":"E002270011223344"}]})";
const char* const kType2Field =
    R"({"tags":[{"type":"Type2","uid":"04A1B2C3D4E5F6","pageCount":45,"cc":"E1101200",)"
    R"("pages":["0313D101","0F540265","6E48656C","6C6F2054","79706520","32FE0000"]}]})";

// A PWM tag with two outputs, alone on the antenna.
const char* const kPwmField = R"({"tags":[{"type":"VX40GR-PWM","product":"VX40GR02K-W2","uid":"E00262A1B2C30001"}]})";
// A type 2 tag whose NDEF message is one URI record, "http://www.example.com".
const char* const kType2UriField =
    R"({"tags":[{"type":"Type2","uid":"04A1B2C3D4E5F6","pageCount":45,"cc":"E1101200",)"
    R"("pages":["0310D101","0C550165","78616D70","6C652E63","6F6DFE00"]}]})";
// A type 4A tag whose NDEF message is a text longer than a box of the window
// shows: one read of its NDEF file fills the I-block answer's DATA box.
const char* const kType4ALongNdefField =
    R"({"tags":[{"type":"Type4A","uid":"02840011223344","ndef":")"
    "D101545402656E54686520747970652034412074616727732074657874206D6573736167652C206C"
    "6F6E676572207468616E20746865206F6E6520626F78206F66207468652077696E646F772073686F"
    "77732077686F6C65"
    R"("}]})";

// The type-4A window's NFC TYPE 4A TAG pane, its tag activated, the NDEF
// application selected and the NDEF file read.
void ReadType4ANdefFile(QWidget* window)
{
    auto* w = static_cast<frmQA70NX_ZT52B_UI*>(window);
    w->cmdIso14443ACompleteProcedure->click();
    w->cmdShowWindows[1]->click();
    auto* pane = dynamic_cast<type4a::IsoDepPane*>(w->nfcPane());
    if (!pane)
        return;
    pane->chkAutoFollowBlockNumber->setChecked(true);
    pane->cmdSelectAppliSequence->click();
    pane->optRequestCommand[type4a::kNdefFile]->click();
    pane->cmdReadAllSequence->click();
}

bool Type4ANdefFileRead(QWidget* window)
{
    auto* pane = dynamic_cast<type4a::IsoDepPane*>(static_cast<frmQA70NX_ZT52B_UI*>(window)->nfcPane());
    return pane && pane->isVisibleTo(window) && pane->iBlockAnswer[2]->text().size() > 150;
}

// The default desk's type 2 tag alone: a smart poster of the link
// "https://www.tagwerk.example/iso14443a" and a text.
const char* const kType2LinkField =
    R"({"tags":[{"type":"Type2","uid":"02A1B2C3D4E5F6","pageCount":45,"cc":"E1101200",)"
    R"("pages":["03489101","1A550274","61677765","726B2E65","78616D70","6C652F69","736F3134","34343361",)"
    R"("51012654","02656E48","656C6C6F","2066726F","6D207468","65207369","6D756C61","74656420",)"
    R"("74797065","20322074","6167FE00"]}]})";

void ReadBlocks(frmQA70NX_ISO15693_UI* w)
{
    w->tabStripchoice->setCurrentIndex(1);
    w->txtUserAddress[0]->setText(QStringLiteral("00"));
    w->txtUserAddress[1]->setText(QStringLiteral("0F"));
    w->cmdReadMultipleBlocks->click();
}

// The tag's sixteen blocks, each with its data.
bool BlocksListed(QWidget* window)
{
    const QListWidget* list = static_cast<frmQA70NX_ISO15693_UI*>(window)->lstReadView;
    return list->isVisibleTo(window) && list->count() == 16 && list->item(15)->text().startsWith(QLatin1String("000F   "))
           && !list->item(15)->text().contains(QLatin1String("answer"));
}

// The dynamic-tag window's first 32 blocks read one by one: the memory list
// shows the last sixteen and pages over the others.
void ReadDynTagBlocks(QWidget* window)
{
    auto* w = static_cast<frmQA70NX_VX40GR_UI*>(window);
    w->tabStripchoice->setCurrentIndex(2);
    w->txtUserSingleAddress[0]->setText(QStringLiteral("00"));
    w->txtUserSingleAddress[1]->setText(QStringLiteral("1F"));
    w->cmdReadSingleBlock->click();
}

// The dynamic-tag window's first 32 blocks read in one request: its answer box
// holds a value longer than it shows, and shows the value's start.
void ReadDynTagMultipleBlocks(QWidget* window)
{
    auto* w = static_cast<frmQA70NX_VX40GR_UI*>(window);
    w->tabStripchoice->setCurrentIndex(2);
    w->txtUserReadMultipleAddress[0]->setText(QStringLiteral("00"));
    w->txtUserReadMultipleAddress[1]->setText(QStringLiteral("1F"));
    w->cboReadMultipleBlocksNumber->setCurrentIndex(w->cboReadMultipleBlocksNumber->findText(QStringLiteral("32")));
    w->cmdReadMultipleBlocks->click();
}

bool DynTagBlocksListed(QWidget* window)
{
    const QListWidget* list = static_cast<frmQA70NX_VX40GR_UI*>(window)->lstReadView;
    return list->isVisibleTo(window) && list->count() == 16 && list->item(15)->text().startsWith(QLatin1String("1F   "));
}

// A few blocks written through the window's own "Data in Page" panel, as a user
// writes them: the range in its boxes, the panel opened, the block's data typed
// into its first box, Write.
void WriteBlocks(QTabBar* tabs, int tab, const std::array<QLineEdit*, 2>& range, const char* first, const char* last,
                 QPushButton* show, QLineEdit* data, QPushButton* write)
{
    tabs->setCurrentIndex(tab);
    range[0]->setText(QString::fromLatin1(first));
    range[1]->setText(QString::fromLatin1(last));
    show->click();
    data->setText(QStringLiteral("A5 5A C3 3C "));
    write->click();
}

// The memory list holds one result line per block written, the first for the
// block numbered `first` (as the list writes its number), every one a success.
bool WritesListed(const QListWidget* list, const char* first, int count)
{
    if (!list->isVisible() || list->count() != count
        || !list->item(0)->text().startsWith(QString::fromLatin1(first) + QLatin1String("   ")))
        return false;
    for (int i = 0; i < count; ++i)
        if (!list->item(i)->text().endsWith(QLatin1String("(00) No error during Prog sequence")))
            return false;
    return true;
}

// The dynamic-tag window's blocks 04 to 07 written.
void WriteDynTagBlocks(QWidget* window)
{
    auto* w = static_cast<frmQA70NX_VX40GR_UI*>(window);
    WriteBlocks(w->tabStripchoice, 2, w->txtUserSingleAddress, "04", "07", w->cmdShowWriteSingleBlockData,
                w->fraPageWrite->PWData[0], w->fraPageWrite->cmdWriteUser);
}

bool DynTagWritesListed(QWidget* window)
{
    return WritesListed(static_cast<frmQA70NX_VX40GR_UI*>(window)->lstReadView, "04", 4);
}

// The ISO14443-A console's type 2 tag selected and its pages from 4 on read.
void ReadType2Pages(QWidget* window)
{
    auto* w = static_cast<frmQA70NX_ISO14443A_UI*>(window);
    w->cmd_ISO14443A_Anticol_Process_NEW->click();
    w->txtUserAddress[0]->setText(QStringLiteral("04"));
    w->cmd_ISO14443A_Read->click();
}

// Four pages listed from page 4 on. (The Topaz console, opened from its own
// item, finds no Topaz tag in that field: its list stays empty.)
bool Type2PagesListed(QWidget* window)
{
    if (frmQA70NX_ISO14443A_UI::TopazMode())
        return true;
    const QListWidget* list = static_cast<frmQA70NX_ISO14443A_UI*>(window)->lstReadView;
    return list->count() == 4 && list->item(0)->text().startsWith(QLatin1String("0004   03 13 D1 01"));
}

// Two type 4A cards whose UIDs differ in bit 0 of UID0.
const char* const kTwoType4AField =
    R"({"tags":[{"type":"Type4A","uid":"0451A2B3C4D5E6"},{"type":"Type4A","uid":"0551A2B3C4D5E6"}]})";

// The console's SendRecv of the ANTICOLLISION two ISO14443-A cards answer: the
// decoded answer, its trailer and the collision named.
bool AnticollisionDecoded(QWidget* window)
{
    return static_cast<ReaderChipConsole*>(window)->txtCommandCodeXXAnswerExplain[0]->text().endsWith(
        QLatin1String(tw::kCollisionLine));
}

// Two Topaz tags, which answer RID together.
const char* const kTwoTopazField =
    R"({"tags":[{"type":"Topaz","uid":"02102030405060"},{"type":"Topaz","uid":"02012203405060"}]})";

// The tool box with the reader's answers in its boxes, and the calibration's.
void CallTheLibrary(QWidget* window)
{
    auto* w = static_cast<frmQA70NX_DemoKit_tools*>(window);
    using T = frmQA70NX_DemoKit_tools;
    for (int call : {T::Echo, T::IDN, T::InterfacePinState, T::DLLrevision, T::MCUrevision, T::HardwareVersion})
        if (w->call(call).button->isEnabled())
            w->call(call).button->click();
    w->cmdCalibrateTagDetection->click();
}

// The configuration registers read all at once from the window's fourth tab:
// their values stand in the register grid.
template <class Window>
void ReadAllRegisters(QWidget* window, QPushButton* Window::*button)
{
    auto* w = static_cast<Window*>(window);
    w->tabStripchoice->setCurrentIndex(3);
    (w->*button)->click();
}

// The grid's column holds at least `count` values.
bool ValuesShown(const QTableWidget* grid, int column, int count)
{
    int shown = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (const QTableWidgetItem* item = grid->item(r, column); item && !item->text().trimmed().isEmpty())
            ++shown;
    return shown >= count;
}

int TextRoom(const QLineEdit* box);
// The "Detected Tag" box of a window of the ISO15693 family.
bool IsDetectedTagBox(const QLineEdit* box, const QWidget* window);

// Whether a box shows its whole text, without scrolling it.
bool TextFits(const QLineEdit* box)
{
    return box->fontMetrics().horizontalAdvance(box->displayText()) <= TextRoom(box);
}

// An inventory of the window's tag, its line then picked in the tag list: the "Detected
// Tag" box holds the tag's whole UID.
void PickTheTag(QWidget* window)
{
    auto* w = static_cast<Iso15693FamilyWindow*>(window);
    w->tabStripchoice->setCurrentIndex(0);
    w->cmdInventory->click();
    for (int i = 0; i < w->lstTransponderUID->count(); ++i) {
        QListWidgetItem* line = w->lstTransponderUID->item(i);
        if (line->text().trimmed().size() >= 16 && tw::IsHexText(line->text().right(16))) {
            w->lstTransponderUID->setCurrentItem(line);
            w->lstTransponderUID_Click();
            return;
        }
    }
}

bool TagPicked(QWidget* window)
{
    const QString uid = static_cast<Iso15693FamilyWindow*>(window)->txtTransponderUID->text();
    return uid.size() == 16 && tw::IsHexText(uid);
}

const NamedState kNamedStates[] = {
    // Each window of the ISO15693 family, from each of its products, with a tag picked.
    {tw::win::ISO15693, QStringLiteral("tag picked"), PickTheTag, kIso15693Field, -1, TagPicked},
    {tw::win::VX40GR, QStringLiteral("tag picked"), PickTheTag, kVx40grField, -1, TagPicked},
    {tw::win::VX40GR_REVA, QStringLiteral("tag picked"), PickTheTag, kVx40grEarlierField, -1, TagPicked},
    {tw::win::VX40GR_PWM, QStringLiteral("tag picked"), PickTheTag, kPwmField, -1, TagPicked},
    {tw::win::VX40GM, QStringLiteral("tag picked"), PickTheTag, kVx40gmField, -1, TagPicked},
    {tw::win::ISO15693, QStringLiteral("system info"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO15693_UI*>(window);
         w->tabStripchoice->setCurrentIndex(0);
         w->cmdInventory->click();
         w->cmdGetSystemInfo->click();
     }},
    // One tag alone on the antenna, its blocks in the memory list: on the default desk
    // the tags all answer a read that names none, and every line is the collision's.
    {tw::win::ISO15693, QStringLiteral("memory list"),
     [](QWidget* window) { ReadBlocks(static_cast<frmQA70NX_ISO15693_UI*>(window)); }, kIso15693Field, -1,
     BlocksListed},
    {tw::win::ISO15693, QStringLiteral("memory list and write panel"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO15693_UI*>(window);
         ReadBlocks(w);
         w->cmdShowWriteSingleBlockData->click();
     },
     kIso15693Field, -1, BlocksListed},
    {tw::win::ISO14443B_NFC, QStringLiteral("NFC TYPE 4B TAG panel"),
     [](QWidget* window) { static_cast<frmQA70NX_ISO14443B_NFC_UI*>(window)->cmdShowWindows[1]->click(); }},
    // The ISO14443-A console with the default field's type 2 tag.
    {tw::win::ISO14443A, QStringLiteral("NDEF read"),
     [](QWidget* window) { static_cast<frmQA70NX_ISO14443A_UI*>(window)->cmdReadNdefIso1443A->click(); }},
    // The NDEF message of a URI: the link shows under it.
    {tw::win::ISO14443A, QStringLiteral("NDEF read of a URI"),
     [](QWidget* window) { static_cast<frmQA70NX_ISO14443A_UI*>(window)->cmdReadNdefIso1443A->click(); },
     kType2UriField, -1,
     [](QWidget* window) {
         return frmQA70NX_ISO14443A_UI::TopazMode()
                || static_cast<frmQA70NX_ISO14443A_UI*>(window)->lblInternetLink->isVisibleTo(window);
     }},
    {tw::win::ISO14443A, QStringLiteral("NDEF read of the default desk's link"),
     [](QWidget* window) { static_cast<frmQA70NX_ISO14443A_UI*>(window)->cmdReadNdefIso1443A->click(); },
     kType2LinkField, -1,
     [](QWidget* window) {
         return frmQA70NX_ISO14443A_UI::TopazMode()
                || static_cast<frmQA70NX_ISO14443A_UI*>(window)->lblInternetLink->text()
                       == QLatin1String("https://www.tagwerk.example/iso14443a");
     }},
    {tw::win::ZT52B, QStringLiteral("NFC TYPE 4A TAG pane, NDEF file read"), ReadType4ANdefFile,
     kType4ALongNdefField, -1, Type4ANdefFileRead,
     // One product of the window: they share the pane.
     [](QWidget*) { return tw::App().gProduct.Reference == QLatin1String("ZT52B64"); }, true},
    // A type 2 tag alone in the field: its pages fill the memory list.
    {tw::win::ISO14443A, QStringLiteral("memory list"), ReadType2Pages, kType2Field, -1, Type2PagesListed},
    {tw::win::ISO14443A, QStringLiteral("memory list and compatibility write panel"),
     [](QWidget* window) {
         ReadType2Pages(window);
         static_cast<frmQA70NX_ISO14443A_UI*>(window)->cmd_ISO14443A_Write_compatibility->click();
     },
     kType2Field, -1, Type2PagesListed,
     // The Topaz console has no compatibility write.
     [](QWidget*) { return !frmQA70NX_ISO14443A_UI::TopazMode(); }},
    // The Topaz console names the collision of a RID two tags answered under its UID box.
    {tw::win::ISO14443A, QStringLiteral("RID of two tags"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO14443A_UI*>(window);
         w->cmd_ISO14443A_TOPAZ_REQA->click();
         w->cmd_ISO14443A_TOPAZ_RID->click();
     },
     kTwoTopazField, -1,
     [](QWidget* window) { return static_cast<frmQA70NX_ISO14443A_UI*>(window)->lblUIDcollision_TOPAZ->isVisible(); },
     [](QWidget*) { return frmQA70NX_ISO14443A_UI::TopazMode(); }},
    {tw::win::ConsoleQB70NX, QStringLiteral("SendRecv of an ANTICOLLISION two cards answer"),
     [](QWidget* window) { SendRecvAnticollision(*static_cast<ReaderChipConsole*>(window)); }, kTwoType4AField, -1,
     AnticollisionDecoded},
    {tw::win::DemoKitTools, QStringLiteral("library calls answered"), CallTheLibrary},
    // The QC70NX's tool box has no ISO14443-A register panel and loads lower.
    {tw::win::DemoKitTools, QStringLiteral("QC70NX, library calls answered"), CallTheLibrary, nullptr, 2,
     [](QWidget* window) { return tw::FramedLoadSize(tw::Windows().frame(tw::win::DemoKitTools)).height() == 8805 / 15; }},
    // An emulation run with its log on, stopped at its first pass: the log
    // file's lines in the pane.
    {tw::win::TagEmulationDemo, QStringLiteral("run with its log, stopped"),
     [](QWidget* window) {
         auto* w = static_cast<frm_Type4A_TagEmulation_demo*>(window);
         w->cmdLogDisplayOnOff->click();
         QTimer::singleShot(0, w->cmdStopEmergency, &QPushButton::click);
         w->cmd_Activate_TagEmulation->click();
     },
     nullptr, -1,
     [](QWidget* window) {
         return static_cast<frm_Type4A_TagEmulation_demo*>(window)->RichTextBoxLog->toPlainText().contains(
             QLatin1String(">>> QA70NXDll_RESETSPI"));
     }},
    // One ISO15693 tag found by the inventory probe: its box holds the UID.
    {tw::win::TagDetection, QStringLiteral("ISO15693 tag found"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_TagDetection_UI*>(window);
         w->panel().chkTagDetSelectProtocols[tw::tools::kIso15693]->setChecked(true);
         // Thresholds a calibration gives on the simulated board.
         w->txt_TagDetection_DacDataL_value->setText(QStringLiteral("98"));
         w->txt_TagDetection_DacDataH_value->setText(QStringLiteral("A8"));
         w->cmd_TagDetection_Detection->click();
     },
     kIso15693Field, -1,
     [](QWidget* window) {
         const QLineEdit* box = static_cast<frmQA70NX_TagDetection_UI*>(window)->panel().txtISO15693DetectTags;
         return box->text() == QLatin1String(" E00241C2E3A40001") && TextFits(box);
     }},
    // A short-range chip woken, selected, read and asked for its UID: the
    // request and answer boxes hold the longest exchange of the window.
    {tw::win::ISO14443B, QStringLiteral("chip read"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO14443B_UI*>(window);
         w->cmd_ISO14443B_Initiate->click();
         w->cmd_ISO14443B_Select->click();
         w->memory->txtUserAddress[0]->setText(QStringLiteral("00"));
         w->memory->txtUserAddress[1]->setText(QStringLiteral("0F"));
         w->cmd_ISO14443B_Read->click();
         w->cmd_ISO14443B_GetUID->click();
     },
     kShortRangeField, -1,
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO14443B_UI*>(window);
         return !w->txt_ISO14443B_UID->text().isEmpty() && w->txt_ISO14443B_answer->text().startsWith(u"80");
     }},
    // A short-range chip found by the 16-slot anticollision: its slot's cell
    // names its chip identifier.
    {tw::win::ISO14443B, QStringLiteral("slots anticollision"),
     [](QWidget* window) { static_cast<frmQA70NX_ISO14443B_UI*>(window)->cmd_ISO14443B_Anticollision->click(); },
     kShortRangeField, -1,
     [](QWidget* window) {
         const QTableWidget* grid = static_cast<frmQA70NX_ISO14443B_UI*>(window)->fgISO14443Banticol;
         for (int slot = 0; slot < 16; ++slot)
             if (grid->item(slot % 3, slot / 3)->text().contains(QLatin1String("ChipID = ")))
                 return true;
         return false;
     }},
    // A type 4B card activated and its capability container read: the I-block
    // answer's DATA box holds the container's fifteen bytes.
    {tw::win::ISO14443B_NFC, QStringLiteral("NFC TYPE 4B TAG panel, CC file read"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO14443B_NFC_UI*>(window);
         w->cmd_ISO14443B_ReqBWupB->click();
         w->cmd_ISO14443B_Attrib->click();
         w->cmdShowWindows[1]->click();
         w->cmdSendReceive_Iblock->click();
         w->optRequestCommand[1]->setChecked(true);
         w->cmdReadAllSequence->click();
     },
     kType4BField, -1,
     [](QWidget* window) { return static_cast<frmQA70NX_ISO14443B_NFC_UI*>(window)->iBlockAnswer[2]->text().size() == 30; }},
    {tw::win::VX40GR, QStringLiteral("tab EEPROM, blocks read"), ReadDynTagBlocks, kVx40grField, -1,
     DynTagBlocksListed},
    {tw::win::VX40GR_REVA, QStringLiteral("tab EEPROM, blocks read"), ReadDynTagBlocks, kVx40grEarlierField, -1,
     DynTagBlocksListed},
    {tw::win::VX40GR, QStringLiteral("tab EEPROM, multiple blocks read"), ReadDynTagMultipleBlocks, kVx40grField, -1,
     [](QWidget* window) { return static_cast<frmQA70NX_VX40GR_UI*>(window)->txt_VX40GR_answer->text().size() > 200; }},
    // Sixteen blocks read into the memory list.
    {tw::win::VX40GM, QStringLiteral("tab USER AREA, blocks read"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_VX40GM_UI*>(window);
         w->tabStripchoice->setCurrentIndex(2);
         w->txtUserSingleAddress[0]->setText(QStringLiteral("0"));
         w->txtUserSingleAddress[1]->setText(QStringLiteral("F"));
         w->cmdReadSingleBlock->click();
     },
     kVx40gmField, -1,
     [](QWidget* window) { return static_cast<frmQA70NX_VX40GM_UI*>(window)->lstReadView->count() == 16; }},
    // Blocks 4 to 7 written: each block's result line in the memory list.
    {tw::win::VX40GM, QStringLiteral("tab USER AREA, blocks written"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_VX40GM_UI*>(window);
         WriteBlocks(w->tabStripchoice, 2, w->txtUserSingleAddress, "4", "7", w->cmdShowWriteSingleBlockData,
                     w->PWData[0], w->cmdWriteUser);
     },
     kVx40gmField, -1,
     [](QWidget* window) { return WritesListed(static_cast<frmQA70NX_VX40GM_UI*>(window)->lstReadView, "04", 4); }},
    {tw::win::ISO15693, QStringLiteral("blocks written"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO15693_UI*>(window);
         WriteBlocks(w->tabStripchoice, 1, w->txtUserAddress, "04", "07", w->cmdShowWriteSingleBlockData,
                     w->PWData[0], w->cmdWriteUser);
     },
     kIso15693Field, -1,
     [](QWidget* window) { return WritesListed(static_cast<frmQA70NX_ISO15693_UI*>(window)->lstReadView, "0004", 4); }},
    {tw::win::VX40GR, QStringLiteral("tab EEPROM, blocks written"), WriteDynTagBlocks, kVx40grField, -1,
     DynTagWritesListed},
    {tw::win::VX40GR_REVA, QStringLiteral("tab EEPROM, blocks written"), WriteDynTagBlocks, kVx40grEarlierField, -1,
     DynTagWritesListed},
    // Every configuration register read: each register's value in its rows.
    {tw::win::VX40GM, QStringLiteral("tab CONFIGURATION, all registers read"),
     [](QWidget* window) { ReadAllRegisters(window, &frmQA70NX_VX40GM_UI::cmdReadALLConfig); }, kVx40gmField, -1,
     [](QWidget* window) { return ValuesShown(static_cast<frmQA70NX_VX40GM_UI*>(window)->fgCFG, 3, 17); }},
    {tw::win::VX40GR_PWM, QStringLiteral("tab CONFIGURATION, all registers read"),
     [](QWidget* window) { ReadAllRegisters(window, &frmQA70NX_VX40GR_PWM_UI::cmdReadALLConfig); }, kPwmField, -1,
     [](QWidget* window) { return ValuesShown(static_cast<frmQA70NX_VX40GR_PWM_UI*>(window)->fgCFG, 3, 14); }},
    // Every static register read: its value in the register grid, the last
    // one's bits in the help grid beside it.
    {tw::win::VX40GR, QStringLiteral("tab CONFIGURATION REGISTERS, all registers read"),
     [](QWidget* window) { ReadAllRegisters(window, &frmQA70NX_VX40GR_UI::cmdReadAllCFG); }, kVx40grField, -1,
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_VX40GR_UI*>(window);
         return ValuesShown(w->fgCFG, 2, w->fgCFG->rowCount()) && w->fgCFGHelp->isVisible();
     }},
    // The earlier revision has no help grid.
    {tw::win::VX40GR_REVA, QStringLiteral("tab CONFIG, all registers read"),
     [](QWidget* window) { ReadAllRegisters(window, &frmQA70NX_VX40GR_UI::cmdReadAllCFG); }, kVx40grEarlierField,
     -1,
     [](QWidget* window) {
         const QTableWidget* grid = static_cast<frmQA70NX_VX40GR_UI*>(window)->fgCFG;
         return ValuesShown(grid, 2, grid->rowCount());
     }},
    {tw::win::VX40GR_PWM, QStringLiteral("tab USER AREA, blocks written"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_VX40GR_PWM_UI*>(window);
         WriteBlocks(w->tabStripchoice, 2, w->txtUserSingleAddress, "04", "07", w->cmdShowWriteSingleBlockData,
                     w->fraPageWrite->PWData[0], w->fraPageWrite->cmdWriteUser);
     },
     kPwmField, -1,
     [](QWidget* window) { return WritesListed(static_cast<frmQA70NX_VX40GR_PWM_UI*>(window)->lstReadView, "04", 4); }},
};

// The chip as the detection window records the user's choice.
void ChooseChip(int chip)
{
    tw::AppState& app = tw::App();
    app.gChipIsQA70NX = chip == 0;
    app.gChipIsQB70NX = chip == 1;
    app.gChipIsQC70NX = chip == 2;
}

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString ShownText(const QString& caption) { return tw::ShownCaption(caption); }

QString FileSafe(QString text)
{
    text = ShownText(text).trimmed();
    for (QChar& c : text)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'.')
            c = u'_';
    while (text.contains(QLatin1String("__")))
        text.replace(QLatin1String("__"), QLatin1String("_"));
    return text;
}

void CollectItems(QMenu* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->menu())
            CollectItems(a->menu(), out);
        else if (!a->isSeparator() && !a->text().startsWith(QLatin1String("---")))
            out << a;
    }
}

// The widgets shown in the window, as a set, to tell whether a click changed
// what a person sees.
QSet<const QWidget*> ShownSet(const QWidget* window)
{
    QSet<const QWidget*> out;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window))
            out.insert(w);
    return out;
}

// The option checked now among those the option excludes.
QRadioButton* CheckedPartner(QRadioButton* option)
{
    if (QButtonGroup* group = option->group())
        return qobject_cast<QRadioButton*>(group->checkedButton());
    for (QRadioButton* other : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other->isChecked())
            return other;
    return nullptr;
}

bool IsControl(const QWidget* w);

// Where each control a user clicks stands in the window, as it shows now.
QHash<const QWidget*, QRect> ClickPlaces(const QWidget* window)
{
    QHash<const QWidget*, QRect> out;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window) && IsControl(w) && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QGroupBox*>(w))
            out.insert(w, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    return out;
}

QString NameOf(const QWidget* w);

// Options whose choice still moves controls, left as they are for now: the dynamic
// tags' demo choice lays the demo panel out anew for the firmware and picture demos, and
// the NDEF composer's smart poster grows its frame by the URI part under the text.
struct MovingOption {
    QString window;
    const char* option;
};
const MovingOption kMovingOptions[] = {
    {tw::win::VX40GR, "R2H Firmware Upgrade"},     {tw::win::VX40GR, "R2H Image Transfer"},
    {tw::win::VX40GR_REVA, "R2H Firmware Upgrade"}, {tw::win::VX40GR_REVA, "R2H Image Transfer"},
    {tw::win::NdefType2A, "SmartPoster"},          {tw::win::NdefType3, "SmartPoster"},
    {tw::win::TagEmulationDemo, "SmartPoster"},
};

bool MovesLeftAlone(const QString& window, const QString& option)
{
    for (const MovingOption& m : kMovingOptions)
        if (m.window == window && option == QLatin1String(m.option))
            return true;
    return false;
}

// The place in the window of each widget it shows.
QHash<const QWidget*, QRect> ShownPlaces(const QWidget* window)
{
    QHash<const QWidget*, QRect> out;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window))
            out.insert(w, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    return out;
}

// Whether a widget a click showed stands where one it hid stood: a panel shown in
// place of another.
bool ShowsInPlaceOfAnother(const QHash<const QWidget*, QRect>& before, const QHash<const QWidget*, QRect>& after)
{
    for (auto shown = after.cbegin(); shown != after.cend(); ++shown) {
        if (before.contains(shown.key()))
            continue;
        for (auto gone = before.cbegin(); gone != before.cend(); ++gone)
            if (!after.contains(gone.key()) && shown->intersects(*gone))
                return true;
    }
    return false;
}

// The controls shown before and after a click that stand elsewhere after it.
QStringList Moved(const QHash<const QWidget*, QRect>& before, const QHash<const QWidget*, QRect>& after)
{
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now == after.cend() || now->topLeft() == it->topLeft())
            continue;
        out << QStringLiteral("%1 from %2,%3 %4x%5 to %6,%7 %8x%9")
                   .arg(NameOf(it.key()))
                   .arg(it->x()).arg(it->y()).arg(it->width()).arg(it->height())
                   .arg(now->x()).arg(now->y()).arg(now->width()).arg(now->height());
    }
    out.sort();
    return out;
}

// Buttons that start a run the user stops from the window: while it runs, every
// control stays where it stood, so the stop (or any other click) lands where the user
// aims. The walk looks once the run has had `kRunYields` turns of the event loop.
struct RunStart {
    QString window;
    QString how;
    std::function<QPushButton*(QWidget*)> start;
    std::function<QPushButton*(QWidget*)> stop;
    // Clicked before the start and again after the run (nullptr: none).
    std::function<QPushButton*(QWidget*)> option {};
};
constexpr int kRunYields = 20;

QPushButton* EmulationStart(QWidget* w) { return static_cast<frm_Type4A_TagEmulation_demo*>(w)->cmd_Activate_TagEmulation; }
QPushButton* EmulationStop(QWidget* w) { return static_cast<frm_Type4A_TagEmulation_demo*>(w)->cmdStopEmergency; }

const RunStart kRunStarts[] = {
    {tw::win::TagEmulationDemo, QStringLiteral("its log off"), EmulationStart, EmulationStop},
    {tw::win::TagEmulationDemo, QStringLiteral("its log on"), EmulationStart, EmulationStop,
     [](QWidget* w) { return static_cast<frm_Type4A_TagEmulation_demo*>(w)->cmdLogDisplayOnOff; }},
};

} // namespace

QString Step::label() const
{
    QStringList parts;
    parts << (item.isEmpty() ? QStringLiteral("start") : item) << windowName;
    if (!state.isEmpty())
        parts << state;
    return FileSafe(parts.join(u'-'));
}

struct WindowWalk::Impl {
    TempConfig config;
    tw::DialogDouble dialogs;
    SimControl sim;
    std::unique_ptr<MainForm> main;
    std::function<void(const Step&)> visit;
    QString item;
    QPointer<QAction> action;   // the menu item that opened the window walked now
    QStringList problems;
    QStringList moves;

    QHash<QString, QWidget*> openWindows() const
    {
        QHash<QString, QWidget*> out;
        for (const QString& name : tw::Windows().registeredNames())
            if (QWidget* w = tw::Windows().find(name))
                out.insert(name, w);
        return out;
    }

    void show(const QString& name, QWidget* w, const QString& state)
    {
        Settle();
        visit(Step{item, name, state, w, tw::Windows().frame(name)});
    }

    // The window as it opened, then its tabs, its command list and the
    // option buttons that change what it shows, the write panels its
    // buttons open, then its named states.
    void visitStates(const QString& name, QWidget* w)
    {
        QPointer<QWidget> alive = w;
        show(name, w, QString());
        optionStates(name, w, QString());
        panelStates(name, w, QString());
        logStates(name, w);
        runStates(name, w);

        auto* tabs = w->findChild<QTabBar*>();
        if (tabs && tabs->isVisibleTo(w)) {
            for (int i = 0; i < tabs->count() && alive; ++i) {
                tabs->setCurrentIndex(i);
                const QString state = QStringLiteral("tab %1").arg(ShownText(tabs->tabText(i)).trimmed());
                show(name, w, state);
                optionStates(name, w, state);
                panelStates(name, w, state);
            }
        }

        for (QComboBox* list : w->findChildren<QComboBox*>()) {
            if (!alive || !list->objectName().contains(QLatin1String("CommandList")) || !list->isVisibleTo(w))
                continue;
            for (int i = 1; i < list->count() && alive; ++i) {
                // Chosen as a user chooses it.
                list->setCurrentIndex(i);
                emit list->activated(i);
                const QString state = QStringLiteral("command %1").arg(list->itemText(i).simplified().left(32));
                show(name, w, state);
                optionStates(name, w, state);
            }
        }

        for (const NamedState& s : kNamedStates) {
            if (!alive || s.window != name || (s.applies && !s.applies(w)))
                continue;
            const bool ownBoard = s.field || s.chip >= 0;
            if (ownBoard) {
                w = reopen(name, [&] {
                    if (s.field && !sim.LoadField(s.field))
                        problems << QStringLiteral("%1 \"%2\": the field was refused: %3")
                                        .arg(name, s.state, QString::fromStdString(sim.LastError()));
                    if (s.chip >= 0) {
                        ChooseChip(s.chip);
                        sim.SetChip(kChipNames[s.chip]);
                    }
                });
                alive = w;
                if (!w) {
                    problems << QStringLiteral("%1 \"%2\": the window did not open again").arg(name, s.state);
                    restoreBoard();
                    return;
                }
            }
            s.reach(w);
            if (alive && s.reached && !s.reached(w))
                problems << QStringLiteral("%1 from \"%2\", \"%3\": the window does not show what the state is for")
                                .arg(name, item, s.state);
            if (alive)
                show(name, w, s.state);
            if (alive && s.options)
                optionStates(name, w, s.state);
            if (ownBoard) {
                // Back to the walk's board for the states after it.
                w = reopen(name, [this] { restoreBoard(); });
                alive = w;
            }
        }
    }

    // Each run the window starts: its controls while it runs against before it.
    void runStates(const QString& name, QWidget* w)
    {
        for (const RunStart& r : kRunStarts) {
            QPushButton* start = r.window == name ? r.start(w) : nullptr;
            if (!start || !start->isVisibleTo(w) || !start->isEnabled())
                continue;
            QPointer<QPushButton> option = r.option ? r.option(w) : nullptr;
            if (option) {
                option->click();
                Settle();
            }
            const auto before = ClickPlaces(w);
            QPointer<QWidget> alive = w;
            int turns = 0;
            bool looked = false;
            QTimer look;
            look.setInterval(0);
            QObject::connect(&look, &QTimer::timeout, &look, [&] {
                if (++turns < kRunYields || looked)
                    return;
                looked = true;
                look.stop();
                if (!alive)
                    return;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                for (const QString& m : Moved(before, ClickPlaces(w)))
                    moves << QStringLiteral("%1 from \"%2\": starting \"%3\", %4, moved %5")
                                 .arg(name, item, ShownText(start->text()).trimmed(), r.how, m);
                if (QPushButton* stop = r.stop(w); stop && stop->isVisible())
                    stop->click();
            });
            look.start();
            start->click();
            look.stop();
            Settle();
            if (!looked)
                problems << QStringLiteral("%1: \"%2\" ended before the walk looked at its run")
                                .arg(name, ShownText(start->text()).trimmed());
            if (!alive)
                return;
            if (option) {
                option->click();
                Settle();
            }
        }
    }

    // The window closed and opened again from its menu item, after change.
    QWidget* reopen(const QString& name, const std::function<void()>& change)
    {
        tw::Windows().close(name);
        Settle();
        change();
        if (!action)
            return nullptr;
        action->trigger();
        Settle();
        return tw::Windows().find(name);
    }

    void restoreBoard()
    {
        sim.LoadDefaultField();
        simfield::FollowRule::Instance().adoptDesk();
        ChooseChip(kWalkChip);
    }

    // Each "Write…" button that opens a panel of data to write is one more
    // state; the panel's Cancel closes it again.
    void panelStates(const QString& name, QWidget* w, const QString& base)
    {
        QPointer<QWidget> alive = w;
        const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        for (const QPointer<QPushButton> button : buttons) {
            if (!alive || !button || !button->isVisibleTo(w) || !button->isEnabled()
                || !ShownText(button->text()).trimmed().startsWith(QLatin1String("Write"), Qt::CaseInsensitive))
                continue;
            const auto before = ShownSet(w);
            button->click();
            Settle();
            if (!alive)
                return;
            const auto after = ShownSet(w);
            if (after == before || !button)
                continue;
            const QString state = (base.isEmpty() ? QString() : base + QStringLiteral(", "))
                                  + QStringLiteral("panel %1").arg(ShownText(button->text()).trimmed());
            show(name, w, state);
            for (QPushButton* cancel : w->findChildren<QPushButton*>()) {
                if (alive && !before.contains(cancel) && cancel->isVisibleTo(w)
                    && ShownText(cancel->text()).trimmed().compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
                    cancel->click();
                    Settle();
                    break;
                }
            }
        }
    }

    // A log the window shows only on demand ("show Log") is one more state:
    // its pane is measured as any other; the button hides it again.
    void logStates(const QString& name, QWidget* w)
    {
        QPointer<QWidget> alive = w;
        const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        for (const QPointer<QPushButton> button : buttons) {
            if (!alive || !button || !button->isVisibleTo(w) || !button->isEnabled()
                || ShownText(button->text()).trimmed().compare(QLatin1String("show Log"), Qt::CaseInsensitive) != 0)
                continue;
            const auto before = ShownSet(w);
            button->click();
            Settle();
            if (!alive || !button)
                return;
            if (ShownSet(w) == before) {
                problems << QStringLiteral("%1: \"show Log\" shows nothing").arg(name);
                continue;
            }
            show(name, w, QStringLiteral("log shown"));
            if (alive && button) {
                button->click();
                Settle();
            }
        }
    }

    // Each option button that changes what the window shows is one more state.
    void optionStates(const QString& name, QWidget* w, const QString& base)
    {
        QPointer<QWidget> alive = w;
        const QList<QRadioButton*> options = w->findChildren<QRadioButton*>();
        for (const QPointer<QRadioButton> option : options) {
            if (!alive || !option || !option->isVisibleTo(w) || !option->isEnabled() || option->isChecked())
                continue;
            const auto before = ShownSet(w);
            const auto placesBefore = ClickPlaces(w);
            const auto shownBefore = ShownPlaces(w);
            const QPointer<QRadioButton> previous = CheckedPartner(option);
            option->click();
            Settle();
            if (!alive || !option)
                return;
            // An option moves no control, unless it shows a panel in place of
            // another, which may lay the window out anew.
            if (!ShowsInPlaceOfAnother(shownBefore, ShownPlaces(w))
                && !MovesLeftAlone(name, ShownText(option->text()).trimmed()))
                for (const QString& m : Moved(placesBefore, ClickPlaces(w)))
                    moves << QStringLiteral("%1 from \"%2\": choosing \"%3\" moved %4")
                                 .arg(name, item, ShownText(option->text()).trimmed(), m);
            if (ShownSet(w) != before) {
                const QString state = (base.isEmpty() ? QString() : base + QStringLiteral(", "))
                                      + QStringLiteral("option %1").arg(ShownText(option->text()).trimmed());
                show(name, w, state);
                // Back to the choice before, so the next options show from it.
                if (alive && previous && previous->isVisibleTo(w) && previous->isEnabled()) {
                    previous->click();
                    Settle();
                }
            }
        }
    }

    void closeAll()
    {
        for (const QString& name : tw::Windows().registeredNames())
            tw::Windows().close(name);
        Settle();
    }
};

WindowWalk::WindowWalk(QSize screen) : impl_(std::make_unique<Impl>())
{
    tw::SetWaitScale(0.0);
    impl_->sim.Reset();
    impl_->sim.LoadDefaultField();
    // The desk the program starts with: each window opened from its menu finds
    // its tags on the antenna, as a user of the simulated board sees it.
    simfield::FollowRule::Instance().adoptDesk();
    tw::App().Reset();
    tw::Connection().Reset();
    tw::Windows().clear();
    tw::SetProductsFile(QString());
    registerProgramWindows(tw::Windows());

    impl_->main = std::make_unique<MainForm>();
    MainForm& m = *impl_->main;
    m.endProgram = [] {};
    m.runPasswordDialog = [this](frm_Password& dialog) {
        dialog.show();
        Settle();
        impl_->visit(Step{impl_->item, tw::win::Password, QString(), &dialog, nullptr});
        // The right code, as a user types it: the window behind it is walked too.
        dialog.txtPassword->setText(tw::App().gPasswordText);
        dialog.cmdOK->click();
        dialog.hide();
        return int(dialog.result());
    };
    m.MDIForm_Load();
    // The frame takes the whole screen but its title bar, as maximised on a
    // laptop under a window manager.
    m.setWindowState(Qt::WindowNoState);
    m.setGeometry(QRect(QPoint(0, 0), screen - QSize(0, kTitleBarHeight)));
    m.show();
    Settle();
}

WindowWalk::~WindowWalk()
{
    impl_->closeAll();
    impl_->main.reset();
    tw::Windows().clear();
    Settle();
}

MainForm& WindowWalk::main() { return *impl_->main; }

void WindowWalk::run(const std::function<void(const Step&)>& visit)
{
    Impl& d = *impl_;
    d.visit = visit;
    unavailable_.clear();
    d.problems.clear();

    // The detection window as the program starts, then offering the chips.
    auto* detection = qobject_cast<frmQA70NX_Detection*>(tw::Windows().find(tw::win::Detection));
    if (detection) {
        detection->setTimerDriven(false);
        d.show(tw::win::Detection, detection, QString());
        detection->tmrSplash_Timer();
        detection->tmrSplash_Timer();
        d.show(tw::win::Detection, detection, QStringLiteral("chip choice"));
        detection->cmdRFtransponderChoise_Click(kWalkChip);
        detection->tmrSplash_Timer();
        Settle();
    }

    QList<QAction*> items;
    for (QAction* top : d.main->menuBar()->actions())
        if (top->menu())
            CollectItems(top->menu(), items);

    for (QAction* item : items) {
        if (kNoWindow.contains(item->objectName()))
            continue;
        d.closeAll();
        d.item = ShownText(item->text()).trimmed();
        d.action = item;
        const auto before = d.openWindows();
        d.dialogs.clear();
        item->setEnabled(true);   // every chip's items, whichever chip was chosen
        item->trigger();
        Settle();
        if (d.dialogs.messages().contains(tw::NotAvailableText(item->text())))
            unavailable_ << d.item;
        const auto after = d.openWindows();
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) == it.value())
                continue;
            QMdiSubWindow* frame = tw::Windows().frame(it.key());
            if (frame && !frame->isVisible())
                continue;
            d.visitStates(it.key(), it.value());
        }
    }
    d.closeAll();
    d.item.clear();
    d.action = nullptr;
    problems_ = d.problems;
    moves_ = d.moves;
    moves_.removeDuplicates();
}

// ---- layout faults -------------------------------------------------------------

namespace {

// Controls whose inner widgets (viewports, scroll bars, editors) are their own.
bool IsLeaf(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
           || qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w);
}

bool IsControl(const QWidget* w) { return IsLeaf(w) || qobject_cast<const QGroupBox*>(w); }

QString NameOf(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(w->metaObject()->className());
        QString text;
        if (auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            text = b->text();
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            text = g->title();
        if (!text.isEmpty())
            name += QStringLiteral(" \"%1\"").arg(ShownText(text).trimmed().left(40));
        else
            name += QStringLiteral(" at %1,%2").arg(w->x()).arg(w->y());
    }
    return name;
}

void CollectShown(const QWidget* window, const QWidget* parent, QList<const QWidget*>& out)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(window))
            continue;
        out << w;
        if (!IsLeaf(w))
            CollectShown(window, w, out);
    }
}

bool LayoutHolds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && LayoutHolds(item->layout(), w)))
            return true;
    }
    return false;
}

// A widget whose size its parent's layout gives.
bool InLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && LayoutHolds(parent->layout(), w);
}

int WidestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// The width the caption needs beyond the control's own, or 0 when it fits.
QString CaptionFault(const QWidget* w)
{
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap()) {
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > room.width())
                    return QStringLiteral("the word \"%1\" is wider than its label").arg(word);
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("\"%1\" needs %2 px height, has %3").arg(text.left(40))
                    .arg(label->heightForWidth(label->width())).arg(label->height());
            return {};
        }
        const QString shown = label->buddy() || text.contains(QLatin1String("&&")) ? ShownText(text) : text;
        const int need = WidestLine(fm, shown);
        if (need > room.width())
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(shown.left(40)).arg(need).arg(room.width());
        return {};
    }
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        const QString shown = ShownText(button->text());
        const int need = WidestLine(fm, shown) + 6;
        if (!shown.isEmpty() && need > button->width())
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(shown.left(40)).arg(need).arg(button->width());
        return {};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return {};
        const int need = button->sizeHint().width();
        if (need > button->width())
            return QStringLiteral("\"%1\" needs %2 px, has %3")
                .arg(ShownText(button->text()).left(40)).arg(need).arg(button->width());
        return {};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        const QString title = ShownText(box->title());
        const int need = fm.horizontalAdvance(title) + 16;
        if (!title.isEmpty() && need > box->width())
            return QStringLiteral("title \"%1\" needs %2 px, has %3").arg(title.left(40)).arg(need).arg(box->width());
        return {};
    }
    return {};
}

// The room a line edit gives its text: its width less its frame and the
// edit's own margins on both sides.
bool IsDetectedTagBox(const QLineEdit* box, const QWidget* window)
{
    auto* family = qobject_cast<const Iso15693FamilyWindow*>(window);
    return family && box == family->txtTransponderUID;
}

int TextRoom(const QLineEdit* box)
{
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins margins = box->textMargins();
    return box->width() - 2 * frame - 4 - margins.left() - margins.right();
}

// How much of its text's start a box scrolls out of view. A box scrolls its text to keep
// its cursor in view (as it paints), so the text starts where the cursor stands less the
// text before the cursor; unscrolled, it starts where the cursor stands at the start of
// the same text in a like box.
int CursorX(const QLineEdit* box)
{
    const_cast<QLineEdit*>(box)->grab();
    return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

int HiddenAtStart(const QLineEdit* box)
{
    const int start = CursorX(box) - box->fontMetrics().horizontalAdvance(box->displayText().left(box->cursorPosition()));
    QLineEdit unscrolled(box->text());
    unscrolled.setFont(box->font());
    unscrolled.setStyle(box->style());
    unscrolled.setFrame(box->hasFrame());
    unscrolled.setTextMargins(box->textMargins());
    unscrolled.setEchoMode(box->echoMode());
    unscrolled.setAlignment(box->alignment());
    unscrolled.resize(box->size());
    unscrolled.setCursorPosition(0);
    return CursorX(&unscrolled) - start;
}

// Controls a user must reach without scrolling: command buttons and the
// request and answer boxes.
bool MustBeInView(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const tw::LogView*>(w);
}

// A list of what was read shows its lines whole, and a memory list (its tool
// tip tells the user it pages through memory) its sixteen lines in view.
void ListFaults(const QListWidget* list, const QRect& inView, QStringList& faults)
{
    const QFontMetrics fm(list->font());
    const int room = list->viewport()->width() - 2 * list->spacing() - 4;
    for (int i = 0; i < list->count(); ++i) {
        const QString line = list->item(i)->text();
        if (fm.horizontalAdvance(line) > room) {
            faults << QStringLiteral("%1: the line \"%2\" is cut (needs %3 px, has %4)")
                          .arg(NameOf(list), line.left(40)).arg(fm.horizontalAdvance(line)).arg(room);
            break;
        }
    }
    if (!list->toolTip().contains(QLatin1String("navigate in memory")))
        return;
    // A line is a row of the list: the row's height where a line is listed.
    const int row = tw::ListRowHeight(list);
    const int chrome = list->height() - list->viewport()->height();
    const int lines = qMax(0, inView.height() - chrome) / qMax(1, row);
    if (lines < kMemoryListLines)
        faults << QStringLiteral("the memory list %1 shows %2 lines in view (at least %3)")
                      .arg(NameOf(list)).arg(lines).arg(kMemoryListLines);
    // The list's own bar would move its lines under the keys' page, beside the bar
    // over the whole buffer.
    if (list->verticalScrollBar()->isVisible())
        faults << QStringLiteral("the memory list %1 scrolls its %2 lines by a bar of its own")
                      .arg(NameOf(list)).arg(list->count());
}

// The tables whose every cell the walk holds in view without scrolling: the
// ISO14443-A console's grid of an anticollision process's steps. Any other
// table may bring a cell into view by its own scroll bars.
const QSet<QString> kUnscrolledTables = {QStringLiteral("fgAnticolProcess")};

// What an item's check box and icon take of its cell's width before its text,
// as the item views lay them out: each within a margin on either side.
int BesideText(const QTableWidget* table, const QTableWidgetItem* item, int margin)
{
    int taken = 0;
    if (item->data(Qt::CheckStateRole).isValid())
        taken += table->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, table) + margin;
    if (!item->icon().isNull()) {
        const int icon = table->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, table);
        taken += (table->iconSize().isValid() ? table->iconSize().width() : icon) + margin;
    }
    return taken;
}

// The part of [from, to] that lies within [low, high].
int Overlap(int from, int to, int low, int high) { return qMax(0, qMin(to, high) - qMax(from, low) + 1); }

// Whether a text `need` wide, placed in [from, to] as `alignment` says, fits
// there and lies within [low, high].
bool TextInView(int from, int to, int need, Qt::Alignment alignment, int low, int high)
{
    if (need > to - from + 1)
        return false;
    const int start = alignment & Qt::AlignRight     ? to - need + 1
                      : alignment & Qt::AlignHCenter ? from + (to - from + 1 - need) / 2
                                                     : from;
    return start >= low && start + need - 1 <= high;
}

// How far a cell or a heading can be seen along one axis: within the part of
// the table's viewport in view, or, when the table's own bar of that axis is
// shown, as much of it as that part holds once the bar brings it there.
int Reach(int from, int to, int low, int high, bool scrolls)
{
    return scrolls ? qMin(to - from + 1, high - low + 1) : Overlap(from, to, low, high);
}

// The widest line of a text and its number of lines, in a font. Where the
// lines wrap at words (`wraps`), a last letter that reaches past its advance
// (a "T") must fit too: a line it does not is wrapped and elided.
QSize TextExtent(const QFont& font, const QString& text, bool wraps = false)
{
    const QFontMetricsF fm(font);
    qreal widest = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const qreal overhang = wraps && !line.isEmpty() ? qMax(0.0, -fm.rightBearing(line.back())) : 0.0;
        widest = qMax(widest, fm.horizontalAdvance(line) + overhang);
    }
    // Laid out at fractions of a pixel: a fraction past the cell's edge elides the text.
    return {qCeil(widest), int(lines.size()) * QFontMetrics(font).height()};
}

// A table shows each cell's text whole: on one line within its cell's width,
// with the margins its items are drawn with beside a check box or icon, not
// elided; within the part of the table's viewport in view across (a span
// taken whole), and down within it or reached there by the table's own scroll
// bar. A heading shown above or beside the cells holds its text alike.
void TableFaults(const QTableWidget* table, const QWidget* window, const QRect& view, QStringList& faults)
{
    const bool unscrolled = kUnscrolledTables.contains(table->objectName());
    const bool downBar = !unscrolled && table->verticalScrollBar()->isVisibleTo(window);
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    const QPoint origin = table->viewport()->mapTo(window, QPoint(0, 0));
    const QRect room = QRect(origin, table->viewport()->size()).intersected(view);

    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->isRowHidden(r))
            continue;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            if (!item || item->text().isEmpty() || table->isColumnHidden(c))
                continue;
            const QRect cell = table->visualRect(table->model()->index(r, c)).translated(origin);
            // An item drawn in the table's font unless it has one of its own.
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : table->font();
            const QSize extent = TextExtent(font, item->text(), table->wordWrap());
            const int need = extent.width() + margin;
            const int textLeft = cell.left() + BesideText(table, item, margin);
            const Qt::Alignment alignment = Qt::Alignment(item->textAlignment());
            const int down = Reach(cell.top(), cell.bottom(), room.top(), room.bottom(), downBar);
            const QString shown = item->text().trimmed().left(40);
            if (!TextInView(textLeft, cell.right(), need, alignment, room.left(), room.right())) {
                faults << QStringLiteral("%1: the cell \"%2\" is cut (needs %3 px, has %4)")
                              .arg(NameOf(table), shown).arg(need)
                              .arg(Overlap(textLeft, cell.right(), room.left(), room.right()));
                return;
            }
            if (down < cell.height() || extent.height() > cell.height()) {
                faults << QStringLiteral("%1: the cell \"%2\" of row %3 is out of view (needs %4 px high, has %5)")
                              .arg(NameOf(table), shown).arg(r).arg(qMax(extent.height(), cell.height()))
                              .arg(qMin(down, cell.height()));
                return;
            }
        }
    }

    // The headings, drawn within a margin on each side of their section: a
    // column's heading within its section's width, a row's within the
    // header's width, each in view as its cells are.
    const auto headingFaults = [&](const QHeaderView* header, Qt::Orientation orientation) {
        if (!header->isVisibleTo(window))
            return;
        const bool across = orientation == Qt::Horizontal;
        const int headingMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QPoint at = header->viewport()->mapTo(window, QPoint(0, 0));
        const QRect headingRoom = QRect(at, header->viewport()->size()).intersected(view);
        for (int s = 0; s < header->count(); ++s) {
            const QString heading = table->model()->headerData(s, orientation, Qt::DisplayRole).toString();
            if (heading.trimmed().isEmpty() || header->isSectionHidden(s))
                continue;
            const int from = header->sectionViewportPosition(s);
            const int to = from + header->sectionSize(s) - 1;
            const QVariant aligned = table->model()->headerData(s, orientation, Qt::TextAlignmentRole);
            const Qt::Alignment alignment =
                aligned.isValid() ? Qt::Alignment(aligned.toInt()) : header->defaultAlignment();
            const QSize extent = TextExtent(header->font(), heading);
            const int need = extent.width() + headingMargin;
            const bool whole =
                across ? TextInView(at.x() + from, at.x() + to, need, alignment, headingRoom.left(), headingRoom.right())
                       : need <= headingRoom.width()
                             && extent.height() <= Reach(at.y() + from, at.y() + to, headingRoom.top(),
                                                         headingRoom.bottom(), downBar);
            if (!whole) {
                const int has = across ? Overlap(at.x() + from, at.x() + to, headingRoom.left(), headingRoom.right())
                                       : headingRoom.width();
                faults << QStringLiteral("%1: the heading \"%2\" is cut (needs %3 px, has %4)")
                              .arg(NameOf(table), heading.trimmed().left(40)).arg(need).arg(has);
                return;
            }
        }
    };
    headingFaults(table->horizontalHeader(), Qt::Horizontal);
    headingFaults(table->verticalHeader(), Qt::Vertical);
}

// A log as the walk measures it, whichever widget keeps it: a log pane, or a
// read-only text box that keeps a log; with the font, tab stop and margin its
// lines are laid out with.
struct LogLines {
    const QAbstractScrollArea* view = nullptr;
    QString kind;   // how a fault names it
    QFont font;
    qreal tabStop = 0;
    int margin = 0;
};

// A read-only text box keeps a log when the log helpers made it one
// (tw::MakeLogBox), or when it shows a log's entries: a line that begins,
// after its tabs, with what was sent (">>> ") or answered ("<<< ").
std::optional<LogLines> LogTextBox(const QWidget* w)
{
    const QTextDocument* doc = nullptr;
    qreal tabStop = 0;
    if (auto* box = qobject_cast<const QTextEdit*>(w); box && box->isReadOnly()) {
        doc = box->document();
        tabStop = box->tabStopDistance();
    } else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w); plain && plain->isReadOnly()) {
        doc = plain->document();
        tabStop = plain->tabStopDistance();
    } else {
        return std::nullopt;
    }
    static const QRegularExpression kEntryLine(QStringLiteral("^\\t+(>>>|<<<) "),
                                               QRegularExpression::MultilineOption);
    if (!tw::IsLogBox(w) && !kEntryLine.match(doc->toPlainText()).hasMatch())
        return std::nullopt;
    return LogLines{static_cast<const QAbstractScrollArea*>(w), QStringLiteral("log box"), w->font(), tabStop,
                    qCeil(doc->documentMargin())};
}

std::optional<LogLines> LogOf(const QWidget* w)
{
    if (auto* pane = qobject_cast<const tw::LogView*>(w))
        return LogLines{pane, QStringLiteral("log pane"), pane->font(), tw::LogView::kTabStop, tw::LogView::kMargin};
    return LogTextBox(w);
}

// The lines a block read writes to a log, under the line of its time stamp
// and title: the request and its answer, indented by three tabs.
const char* const kBlockReadLines[] = {"\t\t\t>>> QA70NXDLL_SENDRECEIVE, 02200F",
                                       "\t\t\t<<< 8008000000000000077CF00"};

// A log pane shows a block read's request and answer whole, without
// scrolling sideways (its lines do not wrap).
QString LogWidthFault(const LogLines& log)
{
    const QFontMetricsF fm(log.font);
    const int room = log.view->viewport()->width() - 2 * log.margin;
    for (const char* line : kBlockReadLines) {
        const QString text = QString::fromLatin1(line);
        const int need = qCeil(fm.size(Qt::TextExpandTabs, text, int(log.tabStop)).width());
        if (need > room)
            return QStringLiteral("the line \"%1\" is cut (needs %2 px, has %3)")
                .arg(text.trimmed()).arg(need).arg(room);
    }
    return {};
}

// A log box whose entries put the request behind the title on one line and the answer
// under it on the next, their columns made with tabs: each answer's "<<< " stands under
// its request's ">>> ", and every request's ">>> " in one column, in the box's own font.
QString LogColumnFault(const LogLines& log)
{
    auto* box = qobject_cast<const QTextEdit*>(log.view);
    if (!box)
        return {};
    static const QRegularExpression kAnswer(QStringLiteral("^\\t+<<< "));
    const QTextDocument* doc = box->document();
    std::optional<qreal> column;
    for (QTextBlock block = doc->begin(); block.isValid() && block.next().isValid(); block = block.next()) {
        const QString request = block.text();
        const QString answer = block.next().text();
        const int sent = request.indexOf(QLatin1String(">>> "));
        if (sent <= 0 || request.at(sent - 1) != u'\t' || !kAnswer.match(answer).hasMatch())
            continue;
        const QTextLayout* above = block.layout();
        const QTextLayout* below = block.next().layout();
        if (!above || !below || above->lineCount() == 0 || below->lineCount() == 0)
            continue;
        const qreal x = above->lineAt(0).cursorToX(sent);
        const qreal under = below->lineAt(0).cursorToX(answer.indexOf(QLatin1String("<<< ")));
        if (qAbs(x - under) > 0.5)
            return QStringLiteral("\"%1\" answers at %2 px, under a request at %3 px")
                .arg(answer.trimmed().left(24)).arg(under).arg(x);
        if (!column)
            column = x;
        else if (qAbs(x - *column) > 1)
            return QStringLiteral("the request of \"%1\" stands at %2 px, the column of the first at %3 px")
                .arg(request.left(sent).trimmed().left(48)).arg(x).arg(*column);
    }
    return {};
}

// A log shows at least its least lines in view, and a block read's lines whole.
void LogFaults(const LogLines& log, const QRect& inView, QStringList& faults)
{
    const QAbstractScrollArea* w = log.view;
    const int height = inView.height() - (w->height() - w->viewport()->height());
    const int lines = qMax(0, height - 2 * log.margin) / QFontMetrics(log.font).lineSpacing();
    if (lines < kLeastLogLines)
        faults << QStringLiteral("the %1 %2 shows %3 lines in view (at least %4)")
                      .arg(log.kind, NameOf(w)).arg(lines).arg(kLeastLogLines);
    if (const QString f = LogWidthFault(log); !f.isEmpty())
        faults << QStringLiteral("the %1 %2: %3").arg(log.kind, NameOf(w), f);
    if (const QString f = LogColumnFault(log); !f.isEmpty())
        faults << QStringLiteral("the %1 %2: %3").arg(log.kind, NameOf(w), f);
}

// A read-only box shows its answer whole, and so does the box of the tag a family
// window's commands address ("Detected Tag"), unless it already spans most of the
// window, or its value is longer than such a box shows: the box cannot grow enough,
// its text scrolls, and it shows the value's start, where a frame's result code and
// length stand.
void BoxFaults(const QLineEdit* box, const QWidget* window, QStringList& faults)
{
    if ((!box->isReadOnly() && !IsDetectedTagBox(box, window)) || box->text().isEmpty())
        return;
    const int need = box->fontMetrics().horizontalAdvance(box->displayText());
    if (box->width() * 4 >= window->width() * 3 || need * 4 >= window->width() * 3) {
        if (const int hidden = HiddenAtStart(box); hidden > 0)
            faults << QStringLiteral("%1: \"%2\" shows from %3 px on, not from its start")
                          .arg(NameOf(box), box->displayText().left(40)).arg(hidden);
    } else if (need > TextRoom(box)) {
        faults << QStringLiteral("%1: \"%2\" is cut (needs %3 px, has %4)")
                      .arg(NameOf(box), box->displayText().left(40)).arg(need).arg(TextRoom(box));
    }
}

// What a framed window shows without scrolling on the screen it stands on.
void ViewFaults(const QWidget* window, const QMdiSubWindow* frame, const QList<const QWidget*>& shown,
                QStringList& faults)
{
    auto* scroller = qobject_cast<const QAbstractScrollArea*>(frame->widget());
    if (!scroller)
        return;
    const QSize load = tw::FramedLoadSize(frame);
    const QSize least = window->layout() ? window->minimumSizeHint().expandedTo(window->minimumSize())
                                         : window->minimumSize();
    if (load.isValid() && (least.width() > load.width() || least.height() > load.height()))
        faults << QStringLiteral("the window needs at least %1x%2, more than its load size %3x%4")
                      .arg(least.width()).arg(least.height()).arg(load.width()).arg(load.height());

    // A laid-out window gives way down to its least size: when that is more
    // than the frame shows, the frame scrolls.
    const QSize room = scroller->size();
    if (window->layout() && (least.width() > room.width() || least.height() > room.height()))
        faults << QStringLiteral("the window needs at least %1x%2, more than its frame shows (%3x%4)")
                      .arg(least.width()).arg(least.height()).arg(room.width()).arg(room.height());

    // Whatever the window's least size, the frame shows it without a scroll bar.
    if (scroller->verticalScrollBar()->isVisible() || scroller->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("the frame scrolls: the window (%1x%2) is larger than its view (%3x%4)")
                      .arg(window->width()).arg(window->height())
                      .arg(scroller->viewport()->width()).arg(scroller->viewport()->height());

    // The part of the window in view when its frame is scrolled to the start.
    const QRect view(QPoint(0, 0), scroller->viewport()->size());
    for (const QWidget* w : shown) {
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        // Every log pane the window shows, whoever owns its log: a log kept
        // as a member of the window has no parent, only its pane has. A log
        // kept in a text box is measured alike, with its own font and tabs.
        if (const std::optional<LogLines> log = LogOf(w)) {
            LogFaults(*log, place.intersected(view), faults);
            if (qobject_cast<const tw::LogView*>(w))
                continue;
        }
        if (MustBeInView(w) && !view.contains(place))
            faults << QStringLiteral("%1 is out of view at %2,%3 (the frame shows %4x%5)")
                          .arg(NameOf(w)).arg(place.x()).arg(place.y()).arg(view.width()).arg(view.height());
        if (auto* list = qobject_cast<const QListWidget*>(w))
            ListFaults(list, place.intersected(view), faults);
        if (auto* table = qobject_cast<const QTableWidget*>(w))
            TableFaults(table, window, view, faults);
        if (auto* box = qobject_cast<const QLineEdit*>(w))
            BoxFaults(box, window, faults);
        // The boxes of a page a scroll area holds.
        if (qobject_cast<const QScrollArea*>(w))
            for (const QLineEdit* box : w->findChildren<QLineEdit*>())
                if (box->isVisibleTo(window))
                    BoxFaults(box, window, faults);
    }
}

} // namespace

QStringList LayoutFaults(const QWidget* window, const QMdiSubWindow* frame)
{
    QStringList faults;

    if (frame) {
        // The frame shows the whole window, or scroll bars reach the rest,
        // and the frame lies inside the area.
        const QWidget* inside = frame->widget();
        auto* scroller = qobject_cast<const QAbstractScrollArea*>(inside);
        const bool wideEnough = inside->width() >= window->width()
                                || (scroller && scroller->horizontalScrollBar()->isVisible());
        const bool highEnough = inside->height() >= window->height()
                                || (scroller && scroller->verticalScrollBar()->isVisible());
        if (!wideEnough || !highEnough)
            faults << QStringLiteral("the frame (%1x%2) shows less than the window (%3x%4) without scroll bars")
                          .arg(inside->width()).arg(inside->height()).arg(window->width()).arg(window->height());
        const QWidget* area = frame->parentWidget();
        if (area && !area->rect().contains(frame->geometry()))
            faults << QStringLiteral("the frame reaches beyond the area");
        if (window->width() < 40 || window->height() < 40)
            faults << QStringLiteral("the window is collapsed (%1x%2)").arg(window->width()).arg(window->height());
    }

    QList<const QWidget*> shown;
    CollectShown(window, window, shown);

    QList<const QWidget*> controls;
    QList<QRect> places;
    for (const QWidget* w : shown) {
        // Every shown widget lies inside its parent.
        const QWidget* parent = w->parentWidget();
        if (parent && !parent->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 lies outside %2").arg(NameOf(w), NameOf(parent));
        if (InLayout(w)) {
            // What the layout gives at least: a minimum set on the widget,
            // else its minimum size hint (unless its policy ignores it).
            const QSize hint = w->minimumSizeHint();
            const QSizePolicy policy = w->sizePolicy();
            const int needWidth = w->minimumWidth() > 0 ? w->minimumWidth()
                                  : policy.horizontalPolicy() == QSizePolicy::Ignored ? 0 : hint.width();
            const int needHeight = w->minimumHeight() > 0 ? w->minimumHeight()
                                   : policy.verticalPolicy() == QSizePolicy::Ignored ? 0 : hint.height();
            const QSize need = QSize(needWidth, needHeight).boundedTo(w->maximumSize());
            if (w->width() < need.width() || w->height() < need.height())
                faults << QStringLiteral("%1 is squeezed to %2x%3 (needs %4x%5)")
                              .arg(NameOf(w)).arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
        }
        if (!IsControl(w))
            continue;
        if (const QString f = CaptionFault(w); !f.isEmpty())
            faults << QStringLiteral("%1: %2").arg(NameOf(w), f);
        controls << w;
        places << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }

    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (places[i].intersects(places[j]))
                faults << QStringLiteral("%1 and %2 overlap").arg(NameOf(a), NameOf(b));
        }
    }
    return faults;
}

QStringList ScreenFaults(const QWidget* window, const QMdiSubWindow* frame)
{
    QStringList faults;
    if (!frame)
        return faults;
    QList<const QWidget*> shown;
    CollectShown(window, window, shown);
    ViewFaults(window, frame, shown, faults);
    return faults;
}

} // namespace walk
