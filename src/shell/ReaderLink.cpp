/*
 * Plays each reader window's protocol set-up as a sequence of board calls read from one table, and
 * repairs a lost USB link around those calls. The ReaderLink methods pack their parameters into
 * RunArgs and name a procedure; a short-lived ReaderLinkRunner finds the row for that window and
 * procedure and runs its steps in order. A step marked for retry goes through WithReconnect: on
 * kLinkAbsent a reconnect procedure, itself a row of the table, runs first and then the call is
 * sent once more. Variables shared by the whole program hold what the latest reconnect found and
 * whose log it had, so LinkStayedLost speaks for the latest reconnect only and has to be asked
 * before another one runs.
 */
#include "shell/ReaderLink.h"

#include <QPointer>
#include <QVector>

#include <initializer_list>

#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/ConnectionStatus.h"
#include "shell/Detection.h"
#include "shell/ExchangeLog.h"
#include "shell/FirmwareRevision.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"

namespace tw {

namespace {

// Counts the reconnects that found the link: a loss after one of them is news.
int gLinkFound = 0;
// The last reconnect found the USB link absent (or the link was found closed
// after the repeat that followed it).
bool gLastReconnectFoundLinkAbsent = false;
// The log of the window whose reconnect ran last: the repeat after it is that window's.
QPointer<ExchangeLog> gLastReconnectLog;
// Dynamic property on the log object itself, so the record of what was last said lives and dies
// with that log and needs no table here.
const char* const kSaidProperty = "tw_boardNotConnectedSaid";

// The two handle checks of a reconnect: the link is there when the first
// answers 0 or the second 6.
bool HandleChecksFindTheLink()
{
    // The two answers are taken in separate statements because a call written inside the || below
    // would be skipped whenever the first check answered 0.
    ReaderLibrary& reader = Reader();
    // Both always run.
    const qint32 first = reader.QA70NXDLL_USBhandlecheck().status;
    const qint32 second = reader.QA70NXDLL_USBhandlecheck().status;
    // The two checks have different good answers: a first status of 6 alone proves nothing, and
    // neither does a second status of 0. First 5 and second 6 counts as found; first 5 and second
    // 0 counts as lost.
    return first == 0 || second == 6;
}

// The board found gone: the status bar, the window's log and the run say so.
void BoardFoundGone(ExchangeLog* log)
{
    // Set before anything is said, since LinkStayedLost reads this flag once the failed call has
    // returned to its caller.
    gLastReconnectFoundLinkAbsent = true;
    Connection().UpdateConnectionStatus(false);
    SayBoardNotConnected(log);
    NoteBoardLost();
}

} // namespace

// The call may run twice and the reconnect at most once, so whatever is passed as the call has to
// bear repeating. Only kLinkAbsent starts the repair; any other status, good or bad, goes back to
// the caller untouched.
ReaderResult WithReconnect(const std::function<ReaderResult()>& call, const std::function<int()>& reconnect)
{
    const ReaderResult r = call();
    return r.status == kLinkAbsent ? RepeatAfterReconnect(call, reconnect) : r;
}

// For a caller that already holds a kLinkAbsent result: it starts with the reconnect and not with
// the call. The result returned is the repeat's; the one that led here is not kept.
ReaderResult RepeatAfterReconnect(const std::function<ReaderResult()>& call, const std::function<int()>& reconnect)
{
    // What this reconnect finds, not what an earlier one found (a window's repair may
    // select again without reconnecting when the select goes through).
    gLastReconnectFoundLinkAbsent = false;
    // Cleared so that a reconnect function that never reaches ReaderLinkRunner::reconnect leaves
    // no log behind. BoardFoundGone then gets null and updates the status bar without writing into
    // the log of some earlier window.
    gLastReconnectLog = nullptr;
    // The reconnect's return value is not used: the call is repeated even when the board was found
    // absent, and the flag set meanwhile tells the two outcomes apart afterwards.
    reconnect();
    const ReaderResult r = call();
    // The reconnect found the board, and the repeat still finds the link lost: the
    // cable may have gone while the repeat was under way (a long exchange, an Idle),
    // or since the reconnect looked. Only the handle checks tell that from a call
    // that merely failed: the board gone is said as by a reconnect that finds it
    // absent, and a board still there leaves the window its own no-answer words.
    if (r.status == kLinkAbsent && !gLastReconnectFoundLinkAbsent && !HandleChecksFindTheLink())
        BoardFoundGone(gLastReconnectLog);
    // A repeat that failed again comes back with its own status, so the caller can pass it to
    // LinkStayedLost to choose its words.
    return r;
}

// True only when the call ended in kLinkAbsent and the board was also found gone. A result with
// kLinkAbsent while the handle checks still find the board gives false, and the window then
// reports a call without answer instead of a missing board.
bool LinkStayedLost(const ReaderResult& result)
{
    return result.status == kLinkAbsent && gLastReconnectFoundLinkAbsent;
}

// Says the line at most once per log for one command run and one state of the link. With run 7 and
// two links found so far the key is "7/2": a second loss in that run builds "7/2" again and is
// silent, while a reconnect that finds the board makes it "7/3", so a later loss is said anew.
void SayBoardNotConnected(ExchangeLog* log)
{
    if (!log)
        return;
    // The log keeps when it last said it: the command run and the reconnects
    // that had found the link by then. A log gone with its window takes it along.
    const QString when = QString::number(CommandRunSerial()) + u'/' + QString::number(gLinkFound);
    // A log that has said nothing yet has no such property and reads as an empty string, which
    // can't equal a key since each key holds a slash.
    if (log->property(kSaidProperty).toString() == when)
        return;
    // Stored when the line is requested and not when it is written, so further losses met before
    // the run ends do not queue the same line again.
    log->setProperty(kSaidProperty, when);
    // The line closes the run: the exchange that met the lost board logs its entry when
    // it returns, after its reconnect, and a line said in their midst would read as if
    // the run had gone on after it.
    WhenCommandsEnd(log, [log] { log->EventLine(QString::fromLatin1(kBoardNotConnected)); });
}

// Judges the link by the connect call's own status, without the handle checks that a window's
// reconnect uses. On failure it only returns the result: the status bar, the count of found links
// and the board-lost state stay as they were, and telling the user is left to the caller.
ReaderResult UsbConnectAsked()
{
    const ReaderResult r = Reader().QA70NXDLL_USBconnect();
    if (r.status == 0) {
        // Opens a new key for SayBoardNotConnected, so a loss after this connect is reported even
        // within the same command run.
        ++gLinkFound;
        NoteBoardFound();
        Connection().UpdateConnectionStatus(true);
    }
    return r;
}

namespace {

using W = LinkWindow;

// The procedures a window may carry.
enum class Proc {
    // Values are only compared, never ordered or used as an index, so new ones may go anywhere. A
    // procedure does something in a window only if kTable has a row for the pair.
    Reconnect, Reconnect15693, Reconnect14443A, ReconnectTopaz, Reconnect14443B,
    Reconnect14443BNfc, ReconnectBPrime, ReconnectFelica, Reconnect18092, ReconnectPicoPass,
    SelectA, SelectNFC, SelectB, SelectBNFC, Select18092, RfOff, Por,
    SelectPicoPassOne, SelectPicoPassTwo, SelectPicoPassLoad,   // the PicoPass window's logged selects
    SelectTopaz, PorTopaz,   // the ISO14443-A console in its Topaz mode
    SelectComplete,          // the type-4A tag window's full reader configuration
};

// Select, CVCmd, ResetSPI and Echo pass through send() and can be retried, shown and logged. The
// other kinds are carried out directly in run(), which then moves to the next step, so a label,
// retry or yield set on them has no effect.
enum class Call {
    Select, CVCmd, ResetSPI, Echo,
    McuRevision,     // refresh gMcuRevision from the board firmware revision
    SelectProcA,     // the window's own logged selects, called by its reconnect
    SelectProcB,
    SelectProcBNFC,
    Yield, Settle, PorHalfWait, PorEndWait,
    ClearBoxes,      // request and answer boxes emptied
    ConnectionUp,    // status bar back to " CONNECTED"
    RfOffHook, RfOnHook,
};

// Where a request comes from.
enum class Req {
    // The default, so a step that gives only a text needs no req. With any other value the step's
    // text is ignored and request() builds the request when the step's turn comes.
    Fixed,            // the step's text
    Iso14443A,        // "02" + P + "0280" from the call's data rates
    Iso14443B,        // "03" + P' + "0180"
    TimerW,           // "01" "09043A00" + gIso14443aTimerW + "04"
    Gain,             // "01" "0904680101" + gIso14443aModGain
    Iso15693Speed,    // "011D" fast, "010D" normal
    ProtocolParams,   // the caller's ProtocolSelectParams text
    Iso18092Option,   // by the window's "datarate 212k" option
    Iso18092Rate,     // by the request data rate (16: 212k)
    PicoPassSelect,   // by the one-subcarrier button's caption
    PicoPassFrame,    // the adjustment frame that goes with it
};

// Tested when the step's turn comes and not when the procedure starts, so a firmware revision
// refreshed by an earlier step already counts. LongFrame and LongFrameType4A put different bounds
// on the library revision and are not interchangeable.
enum class When { Always, Xmv3, LongFrame, LongFrameType4A, ChipRev4 };
// Read only by the SelectProc steps: keep the rates of the running call, ask the window for its
// present ones, or take the default DataRates.
enum class Rates { Call, Window, Fixed106 };
// Matters only for a step with a label. WhenDisplay follows RunArgs::display, which the detection
// tools' power-on reset takes from its caller.
enum class Log { Always, Never, WhenDisplay };
// What happens to the window's request box after a labelled call: untouched, filled with the
// request sent, or emptied.
enum class ReqBox { Leave, Show, Clear };

// One entry of a procedure. The table fills it with designated initializers, which C++ accepts
// only in the order of declaration, so moving a field here means reordering each entry that names
// it. Defaults describe a silent call of a fixed text without retry, which is why the shared
// reconnect steps are so short.
struct Step {
    Call call;
    Req req = Req::Fixed;
    const char* text = "";
    When when = When::Always;
    const char* label = nullptr;      // no label: not logged, not shown
    // Printed in the log entry beside the label, so a step that has a label and is logged needs
    // one too.
    const char* keyword = nullptr;
    // Changes the log text only: a step with the text "02A8" and logged "02 A8" sends the former
    // and writes the latter.
    const char* logged = nullptr;     // request as the log writes it, when it differs
    // Honoured for calls sent to the board, with or without a label, once the boxes and the log
    // have been brought up to date.
    bool yield = false;               // one yield after the call
    Log log = Log::Always;
    ReqBox requestBox = ReqBox::Leave;
    bool showAnswer = true;           // for logged steps
    // Names the reconnect to run and is read only when retryOn5 is set. It should select the same
    // protocol as the step, because the steps that follow count on the registers it leaves.
    Proc retry = Proc::Reconnect;     // reconnect run on status 5 ...
    bool retryOn5 = false;            // ... when set, then the call once more
    Rates rates = Rates::Call;
};

// Ties one procedure to the windows that share its steps. FindRow takes the first match, so a
// window listed twice for the same procedure would never reach the second row. An initializer_list
// does not own its elements; rows are therefore used in place, through a pointer into kTable.
struct Row {
    std::initializer_list<W> windows;
    Proc proc;
    std::initializer_list<Step> steps;
};

// The keywords go into the log exactly as spelled here. kCVCMD and kCVCmd differ only in case, and
// rows for otherwise similar steps use one or the other, so merging them would change the log text
// of some windows.
constexpr const char* kSelect = "QA70NXDLL_SELECT";
constexpr const char* kCVCMD = "QA70NXDLL_CVCMD";
constexpr const char* kCVCmd = "QA70NXDLL_CVCmd";
constexpr const char* kXmv3Label = "QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE";
// Every step that sends this carries When::Xmv3, so it goes out only when the reader's
// identification ends in 3.
constexpr const char* kXmv3 = "010903610005";
constexpr const char* kBGain = "01090468010130";
constexpr const char* kFelicaIndexMod = "01090468010150";
constexpr const char* kFelicaAutoFDet = "0109040A0102A1";
// Adjacent literals join into one request. This frame and the two-subcarrier one agree up to their
// last three bytes, C00EF6 here against 8011F6 there, so a change to the common part belongs in
// both.
constexpr const char* kPicoPassOneSubFrame =
    "01" "10270003F39310033B90D600930000F247E2F7F6E3E2E0E1930000F3D500F20AE993CEE9F393C00EF6";
constexpr const char* kPicoPassTwoSubFrame =
    "0110270003F39310033B90D600930000F247E2F7F6E3E2E0E1930000F3D500F20AE993CEE9F3938011F6";

// Silent shared steps of the reconnects.
const Step kXmv3Write{.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .yield = true};
// This write and the gain write name only where their request comes from. The values are read from
// the application state at each send, so a changed setting takes effect at the next reconnect
// without touching the table.
const Step kTimerWWrite{.call = Call::CVCmd, .req = Req::TimerW};
const Step kGainWrite{.call = Call::CVCmd, .req = Req::Gain};

// The ISO14443-A console's logged selects of its two modes, and its RF off.
const Step kConsoleASelect{.call = Call::Select, .text = "02000280",
                           .label = "QA70NX CONFIGURATION : ISO14443-A protocol", .keyword = kSelect,
                           .requestBox = ReqBox::Clear, .retry = Proc::Reconnect14443A, .retryOn5 = true};
// Used by both the Topaz select and the Topaz power-on reset. On a lost link ReconnectTopaz
// selects 02000300 and writes the timer and gain registers, then this select is sent again; the
// reset row has no register steps of its own, so there those writes come only from the reconnect.
const Step kConsoleTopazSelect{.call = Call::Select, .text = "02000300",
                               .label = "QA70NX CONFIGURATION : TOPAZ (ISO14443-A) protocol", .keyword = kSelect,
                               .requestBox = ReqBox::Clear, .retry = Proc::ReconnectTopaz, .retryOn5 = true};
// Has no retry: if the link is lost here, the entry is logged with whatever answer came and the
// row goes on to its select, which does reconnect.
const Step kConsoleRfOff{.call = Call::Select, .text = "0000", .label = "QA70NX RF OFF", .keyword = kSelect};

// The PicoPass window's logged selects.
const Step kPicoPassSelectOne{.call = Call::Select, .text = "010C",
                              .label = "QA70NX CONFIGURATION : PicoPass 10% High Datarate One Subcarrier",
                              .keyword = kSelect, .requestBox = ReqBox::Clear, .retry = Proc::ReconnectPicoPass,
                              .retryOn5 = true};
// The reconnect behind the retry picks its mode from the button's caption and not from this step.
// If the caption still names one subcarrier, the reconnect sends 010C and the repeat then sends
// 010E, so the mode asked for is the last one selected.
const Step kPicoPassSelectTwo{.call = Call::Select, .text = "010E",
                              .label = "QA70NX CONFIGURATION : PicoPass 10% High Datarate Two Subcarrier",
                              .keyword = kSelect, .requestBox = ReqBox::Clear, .retry = Proc::ReconnectPicoPass,
                              .retryOn5 = true};
// Follows a ClearBoxes step in its rows; showing the answer would fill the box that was just
// emptied.
const Step kPicoPassXmv3{.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label,
                         .keyword = kCVCMD, .yield = true, .showAnswer = false};

// clang-format off
const std::initializer_list<Row> kTable = {
    // ---- reconnects: what each window selects again once the link is back
    {{W::frmQA70NX_AutoDetectTool_UI, W::frmQA70NX_TagDetection_UI, W::frmQA70NX_Script,
      W::frmQA70NX_UserInterface, W::frmQB70NX_UserInterface, W::frmQC70NX_UserInterface,
      W::frmQA70NX_DemoKit_tools, W::frm_Type4A_TagEmulation_demo},
     Proc::Reconnect, {}},
    // The window's ISO15693_SET_DATARATE selects again after the reconnect.
    {{W::frmQA70NX_ISO15693_UI, W::frmQA70NX_VX40GR_UI, W::frmQA70NX_VX40GR_REVA_UI,
      W::frmQA70NX_VX40GR_PWM_UI, W::frmQA70NX_VX40GM_UI},
     Proc::Reconnect15693, {{.call = Call::Yield}}},
    {{W::frmQA70NX_AutoDetectTool_UI, W::frmQA70NX_TagDetection_UI},
     Proc::Reconnect15693, {{.call = Call::Select, .req = Req::Iso15693Speed}, kXmv3Write}},
    {{W::frmQA70NX_NDEFmessage_Type5, W::frmQA70NX_NDEFmessage_Type5VicinityTags},
     Proc::Reconnect15693,
     {{.call = Call::Select, .req = Req::ProtocolParams}, kXmv3Write,
      {.call = Call::CVCmd, .text = "02A8", .when = When::LongFrame, .yield = true}}},
    {{W::frmQA70NX_AutoDetectTool_UI, W::frmQA70NX_TagDetection_UI, W::frmQA70NX_ISO14443A_UI,
      W::frmQA70NX_Script},
     Proc::Reconnect14443A,
     {{.call = Call::Select, .text = "02000280"}, kTimerWWrite, kGainWrite, kXmv3Write}},
    {{W::frmQA70NX_ZT52B, W::frmQA70NX_NDEFmessage_Type2A, W::frmQA70NX_NDEFmessage_Type4A},
     Proc::Reconnect14443A, {{.call = Call::SelectProcA, .rates = Rates::Window}, {.call = Call::Settle}}},
    {{W::frmQA70NX_ZT52B_GpoManagement, W::frmQA70NX_ZT52B_PasswordManagement},
     Proc::Reconnect14443A, {{.call = Call::SelectProcA, .rates = Rates::Fixed106}, {.call = Call::Settle}}},
    {{W::frmQA70NX_AutoDetectTool_UI, W::frmQA70NX_TagDetection_UI, W::frmQA70NX_ISO14443A_UI},
     Proc::ReconnectTopaz,
     {{.call = Call::Select, .text = "02000300"}, kTimerWWrite, kGainWrite, kXmv3Write}},
    {{W::frmQA70NX_AutoDetectTool_UI, W::frmQA70NX_TagDetection_UI, W::frmQA70NX_ISO14443B_UI,
      W::frmQA70NX_Script},
     Proc::Reconnect14443B,
     {{.call = Call::Select, .text = "03010180"}, {.call = Call::CVCmd, .text = kBGain}, kXmv3Write}},
    {{W::frmQA70NX_NDEFmessage_Type4B},
     Proc::Reconnect14443B, {{.call = Call::SelectProcB, .rates = Rates::Fixed106}, {.call = Call::Settle}}},
    {{W::frmQA70NX_ISO14443B_NFC_UI},
     Proc::Reconnect14443BNfc, {{.call = Call::SelectProcBNFC, .rates = Rates::Window}}},
    {{W::frmQA70NX_ISO14443B_BPRIME_UI},
     Proc::ReconnectBPrime,
     {{.call = Call::ResetSPI}, {.call = Call::Echo}, {.call = Call::McuRevision},
      {.call = Call::Select, .text = "03010180"}, {.call = Call::CVCmd, .text = kBGain},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3},
      {.call = Call::CVCmd, .text = "02A5"}}},
    {{W::frmQA70NX_AutoDetectTool_UI, W::frmQA70NX_TagDetection_UI},
     Proc::ReconnectFelica,
     {{.call = Call::Select, .text = "0451100500"}, {.call = Call::CVCmd, .text = kFelicaIndexMod},
      {.call = Call::CVCmd, .text = kFelicaAutoFDet}, kXmv3Write}},
    {{W::frmQA70NX_ISO18092_UI, W::frmQA70NX_NDEFmessage_Type3},
     Proc::Reconnect18092,
     {{.call = Call::Select, .req = Req::Iso18092Option}, {.call = Call::CVCmd, .text = kFelicaIndexMod},
      {.call = Call::CVCmd, .text = kFelicaAutoFDet}, kXmv3Write}},
    {{W::frmQA70NX_PicoPass_UI},
     Proc::ReconnectPicoPass,
     {{.call = Call::Select, .req = Req::PicoPassSelect}, kXmv3Write,
      {.call = Call::CVCmd, .req = Req::PicoPassFrame, .when = When::ChipRev4, .yield = true}}},

    // ---- logged protocol selects
    {{W::frmQA70NX_ZT52B}, Proc::SelectA,
     {{.call = Call::Select, .req = Req::Iso14443A, .label = "QA70NX CONFIGURATION : ISO14443-A protocol",
       .keyword = kSelect}}},
    {{W::frmQA70NX_ZT52B}, Proc::SelectComplete,
     {{.call = Call::Select, .req = Req::Iso14443A, .label = "QA70NX CONFIGURATION : ISO14443-A protocol",
       .keyword = kSelect},
      {.call = Call::CVCmd, .req = Req::TimerW, .label = "ISO14443-A : CONFIG", .keyword = kCVCmd},
      {.call = Call::CVCmd, .req = Req::Gain, .label = "ISO14443-A : INCREASE DEMOD GAIN", .keyword = kCVCmd},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCMD,
       .yield = true, .showAnswer = false},
      {.call = Call::CVCmd, .text = "02A8", .when = When::LongFrameType4A,
       .label = "QA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES",
       .keyword = kCVCMD, .logged = "02 A8", .yield = true, .showAnswer = false}}},
    {{W::frmQA70NX_ZT52B}, Proc::SelectNFC,
     {{.call = Call::Select, .req = Req::Iso14443A, .label = "QA70NX CONFIGURATION : ISO14443-A protocol",
       .keyword = kSelect}}},
    {{W::frmQA70NX_NDEFmessage_Type2A}, Proc::SelectA,
     {{.call = Call::Select, .req = Req::Iso14443A, .label = "QA70NX CONFIGURATION : ISO14443-A protocol",
       .keyword = kSelect},
      {.call = Call::CVCmd, .req = Req::TimerW, .label = "ISO14443-A : CONFIG", .keyword = kCVCmd},
      {.call = Call::CVCmd, .req = Req::Gain, .label = "ISO14443-A : INCREASE DEMOD GAIN", .keyword = kCVCmd},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCmd,
       .yield = true}}},
    {{W::frmQA70NX_NDEFmessage_Type4A}, Proc::SelectA,
     {{.call = Call::Select, .req = Req::Iso14443A, .label = "QA70NX CONFIGURATION : ISO14443-A protocol",
       .keyword = kSelect},
      {.call = Call::CVCmd, .req = Req::TimerW, .label = "ISO14443-A : CONFIG", .keyword = kCVCMD},
      {.call = Call::CVCmd, .req = Req::Gain, .label = "ISO14443-A : INCREASE DEMOD GAIN", .keyword = kCVCMD},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCmd,
       .yield = true},
      {.call = Call::CVCmd, .text = "02A8", .when = When::LongFrameType4A,
       .label = "QA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES",
       .keyword = kCVCMD, .logged = "02 A8", .yield = true}}},
    {{W::frmQA70NX_ISO14443A_UI}, Proc::SelectA,
     {kConsoleASelect,
      {.call = Call::CVCmd, .req = Req::TimerW, .label = "ISO14443-A : CONFIG", .keyword = kCVCmd},
      {.call = Call::CVCmd, .req = Req::Gain, .label = "ISO14443-A : INCREASE DEMOD GAIN", .keyword = kCVCmd},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCMD,
       .yield = true}}},
    {{W::frmQA70NX_ISO14443A_UI}, Proc::SelectTopaz,
     {kConsoleTopazSelect,
      {.call = Call::CVCmd, .req = Req::TimerW, .label = "ISO14443-A TOPAZ : CONFIG", .keyword = kCVCmd},
      {.call = Call::CVCmd, .req = Req::Gain, .label = "ISO14443-A TOPAZ : INCREASE DEMOD GAIN",
       .keyword = kCVCmd},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCMD,
       .yield = true}}},
    {{W::frmQA70NX_ZT52B_GpoManagement, W::frmQA70NX_ZT52B_PasswordManagement}, Proc::SelectA,
     {{.call = Call::Select, .text = "02000280", .label = "QA70NX CONFIGURATION : ISO14443-A protocol",
       .keyword = kSelect},
      {.call = Call::CVCmd, .text = "0109043A005A04", .label = "ISO14443-A : CONFIG", .keyword = kCVCmd},
      {.call = Call::CVCmd, .text = "010904680101DF", .label = "ISO14443-A : INCREASE DEMOD GAIN",
       .keyword = kCVCmd}}},
    {{W::frmQA70NX_NDEFmessage_Type4B}, Proc::SelectB,
     {{.call = Call::Select, .req = Req::Iso14443B, .label = "QA70NX CONFIGURATION : ISO14443-B protocol",
       .keyword = kSelect},
      {.call = Call::CVCmd, .text = kBGain, .label = "ISO14443-B : INCREASE DEMOD GAIN", .keyword = kCVCMD},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCMD,
       .yield = true}}},
    {{W::frmQA70NX_ISO14443B_NFC_UI}, Proc::SelectBNFC,
     {{.call = Call::Select, .req = Req::Iso14443B, .label = "QA70NX CONFIGURATION : ISO14443-B protocol",
       .keyword = kSelect, .requestBox = ReqBox::Show},
      {.call = Call::CVCmd, .text = kBGain, .label = "ISO14443-B : INCREASE DEMOD GAIN", .keyword = kCVCmd,
       .requestBox = ReqBox::Show},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCMD,
       .yield = true, .requestBox = ReqBox::Show},
      {.call = Call::ClearBoxes}}},
    {{W::frmQA70NX_ISO14443B_NFC_UI}, Proc::SelectNFC,
     {{.call = Call::Select, .req = Req::Iso14443B}, {.call = Call::CVCmd, .text = kBGain}, kXmv3Write}},
    // The ISO18092 window's select at load and on a data-rate choice.
    {{W::frmQA70NX_ISO18092_UI}, Proc::Select18092,
     {{.call = Call::Select, .req = Req::Iso18092Option, .label = "QA70NX CONFIGURATION : ISO18092 protocol",
       .keyword = kSelect, .requestBox = ReqBox::Clear, .retry = Proc::Reconnect18092, .retryOn5 = true},
      {.call = Call::CVCmd, .text = kFelicaIndexMod,
       .label = "QA70NX CONFIGURATION : Index modulation & Gain adjust", .keyword = kCVCMD,
       .logged = "01 090468010150", .requestBox = ReqBox::Clear},
      {.call = Call::CVCmd, .text = kFelicaAutoFDet, .label = "QA70NX CONFIGURATION : Auto FDet",
       .keyword = kCVCMD, .logged = "01 09040A0102A1", .requestBox = ReqBox::Clear},
      {.call = Call::ClearBoxes},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCMD,
       .yield = true, .showAnswer = false}}},
    // The type 3 window's select before each read and write: a lost link runs
    // the reconnect, which sets the status bar from what it finds.
    {{W::frmQA70NX_NDEFmessage_Type3}, Proc::Select18092,
     {{.call = Call::Select, .req = Req::Iso18092Rate, .label = "QA70NX CONFIGURATION : ISO18092 protocol",
       .keyword = kSelect, .retry = Proc::Reconnect18092, .retryOn5 = true},
      {.call = Call::CVCmd, .text = kFelicaIndexMod, .label = "QA70NX CONFIGURATION : ISO18092 Index Modulation",
       .keyword = kCVCMD},
      {.call = Call::CVCmd, .text = kFelicaAutoFDet, .label = "QA70NX CONFIGURATION : ISO18092 Auto FDet",
       .keyword = kCVCMD},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = "QA70NX CONFIGURATION : XMV3 REGISTER UPDATE",
       .keyword = kCVCMD}}},
    // The PicoPass window's selects of its two subcarrier modes (from the
    // selection buttons, and at load), each followed by the reader's set-up.
    {{W::frmQA70NX_PicoPass_UI}, Proc::SelectPicoPassOne,
     {kPicoPassSelectOne, {.call = Call::ClearBoxes}, kPicoPassXmv3,
      {.call = Call::CVCmd, .text = kPicoPassOneSubFrame, .when = When::ChipRev4,
       .label = "QA70NX ADJUSTMENT : PICOPASS USED ON XMV4 (for One Subcarrier)", .keyword = kCVCMD,
       .yield = true, .showAnswer = false}}},
    {{W::frmQA70NX_PicoPass_UI}, Proc::SelectPicoPassTwo,
     {kPicoPassSelectTwo, {.call = Call::ClearBoxes}, kPicoPassXmv3,
      {.call = Call::CVCmd, .text = kPicoPassTwoSubFrame, .when = When::ChipRev4,
       .label = "QA70NX ADJUSTMENT : PICOPASS USED ON XMV4 (for Two Subcarrier)", .keyword = kCVCMD,
       .yield = true, .showAnswer = false}}},
    {{W::frmQA70NX_PicoPass_UI}, Proc::SelectPicoPassLoad,
     {kPicoPassSelectTwo, {.call = Call::ClearBoxes}, kPicoPassXmv3,
      {.call = Call::CVCmd, .text = kPicoPassTwoSubFrame, .when = When::ChipRev4,
       .label = "QA70NX ADJUSTMENT : PICOPASS USED ON XMV4", .keyword = kCVCMD, .yield = true,
       .showAnswer = false}}},

    // ---- RF off
    {{W::frmQA70NX_ISO14443B_NFC_UI, W::frmQA70NX_NDEFmessage_Type3, W::frmQA70NX_NDEFmessage_Type4B,
      W::frmQA70NX_ZT52B_GpoManagement, W::frmQA70NX_ZT52B_PasswordManagement},
     Proc::RfOff, {{.call = Call::Select, .text = "0000", .label = "QA70NX RF OFF", .keyword = kSelect}}},
    {{W::frmQA70NX_NDEFmessage_Type2A}, Proc::RfOff,
     {{.call = Call::Select, .text = "0000", .label = "QA70NX RF OFF", .keyword = kSelect,
       .retry = Proc::Reconnect14443A, .retryOn5 = true}}},
    // The type-4A windows and the earlier dynamic-tag revision's window drop the field by
    // resetting the reader's SPI link.
    {{W::frmQA70NX_ZT52B, W::frmQA70NX_NDEFmessage_Type4A, W::frmQA70NX_VX40GR_REVA_UI}, Proc::RfOff,
     {{.call = Call::ResetSPI, .label = "RESET SPI", .keyword = "QA70NXDll_RESETSPI"},
      {.call = Call::Echo, .label = "ECHO", .keyword = "QA70NXDll_ECHO"}}},

    // ---- RF power-on reset, register form: the analog front end is reset and set again
    {{W::frmQA70NX_AutoDetectTool_UI, W::frmQA70NX_TagDetection_UI}, Proc::Por,
     {{.call = Call::CVCmd, .text = "01090468010710", .label = "POR Reset HF2RF", .keyword = kCVCMD,
       .log = Log::WhenDisplay, .requestBox = ReqBox::Show, .retry = Proc::Reconnect14443B, .retryOn5 = true},
      {.call = Call::PorHalfWait},
      {.call = Call::CVCmd, .text = "01090468010700", .label = "POR Set HF2RF", .keyword = kCVCMD,
       .log = Log::WhenDisplay, .requestBox = ReqBox::Show, .retry = Proc::Reconnect14443B, .retryOn5 = true},
      {.call = Call::PorEndWait}}},
    {{W::frmQA70NX_PicoPass_UI}, Proc::Por,
     {{.call = Call::CVCmd, .text = "01090468010710", .label = "POR Reset HF2RF", .keyword = kCVCMD,
       .requestBox = ReqBox::Show, .retry = Proc::ReconnectPicoPass, .retryOn5 = true},
      {.call = Call::PorHalfWait},
      {.call = Call::CVCmd, .text = "01090468010700", .label = "POR Reset HF2RF", .keyword = kCVCMD,
       .requestBox = ReqBox::Show, .retry = Proc::ReconnectPicoPass, .retryOn5 = true},
      {.call = Call::PorEndWait}}},
    // Field form: field off, wait, the window's protocol and registers again.
    {{W::frmQA70NX_ISO14443B_UI}, Proc::Por,
     {{.call = Call::Select, .text = "0000", .label = "QA70NX RF OFF", .keyword = kSelect,
       .requestBox = ReqBox::Show, .retry = Proc::Reconnect14443B, .retryOn5 = true},
      {.call = Call::PorHalfWait},
      {.call = Call::Select, .text = "03010180", .label = "QA70NX CONFIGURATION : ISO14443-B protocol",
       .keyword = kSelect, .requestBox = ReqBox::Clear, .retry = Proc::Reconnect14443B, .retryOn5 = true},
      {.call = Call::CVCmd, .text = kBGain, .label = "QA70NX CONFIGURATION : INCREASE DEMOD GAIN",
       .keyword = kCVCMD, .logged = "01 090468010130", .showAnswer = false},
      {.call = Call::ClearBoxes},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCMD,
       .yield = true, .showAnswer = false},
      {.call = Call::PorEndWait}}},
    {{W::frmQA70NX_ISO18092_UI}, Proc::Por,
     {{.call = Call::Select, .text = "0000", .label = "QA70NX RF OFF", .keyword = kSelect,
       .requestBox = ReqBox::Show},
      {.call = Call::PorHalfWait},
      {.call = Call::Select, .req = Req::Iso18092Option, .label = "QA70NX CONFIGURATION : ISO18092 protocol",
       .keyword = kSelect, .requestBox = ReqBox::Clear, .retry = Proc::Reconnect18092, .retryOn5 = true},
      {.call = Call::CVCmd, .text = kFelicaIndexMod,
       .label = "QA70NX CONFIGURATION : Index modulation & Gain adjust", .keyword = kCVCMD,
       .logged = "01 090468010150", .showAnswer = false},
      {.call = Call::CVCmd, .text = kFelicaAutoFDet, .label = "QA70NX CONFIGURATION : Auto FDet",
       .keyword = kCVCMD, .logged = "01 09040A0102A1", .showAnswer = false},
      {.call = Call::ClearBoxes},
      {.call = Call::CVCmd, .text = kXmv3, .when = When::Xmv3, .label = kXmv3Label, .keyword = kCVCMD,
       .yield = true, .showAnswer = false},
      {.call = Call::PorEndWait}}},
    // The ISO14443-A console: field off, wait, its protocol again; no register write.
    {{W::frmQA70NX_ISO14443A_UI}, Proc::Por,
     {kConsoleRfOff, {.call = Call::PorHalfWait}, kConsoleASelect}},
    {{W::frmQA70NX_ISO14443A_UI}, Proc::PorTopaz,
     {kConsoleRfOff, {.call = Call::PorHalfWait}, kConsoleTopazSelect}},
    {{W::frmQA70NX_ISO14443B_BPRIME_UI}, Proc::Por,
     {{.call = Call::RfOffHook}, {.call = Call::PorHalfWait}, {.call = Call::RfOnHook}}},
};
// clang-format on

const Row* FindRow(LinkWindow window, Proc proc)
{
    // A linear search in table order, run once per procedure.
    for (const Row& row : kTable) {
        if (row.proc != proc)
            continue;
        for (W w : row.windows)
            if (w == window)
                return &row;
    }
    // No row is an ordinary outcome: run() then sends nothing, and a reconnect still checks the
    // link and updates the status bar.
    return nullptr;
}

bool ChipRevisionIs(QChar digit)
{
    // The chip revision is the last character of the stored identification. While none has been
    // read the answer is false for any digit, which also keeps back() off an empty string; the
    // steps for revisions 3 and 4 are then all skipped.
    const QString& idn = App().gReaderIdn;
    return !idn.isEmpty() && idn.back() == digit;
}

// Long frames need board firmware above 3.6.4 (compared by its parts; an
// unknown revision is the oldest).
bool FirmwareTakesLongFrames() { return CompareFirmwareRevisions(App().gMcuRevision, QStringLiteral("3.6.4")) > 0; }

// Long frames need chip revision 4, library 1.2 and board firmware above 3.6.4.
bool LongFramesAllowed()
{
    const AppState& app = App();
    // The library revision is compared as a whole number: 12 stands for 1.2 and passes, 11 does
    // not. All three conditions must hold.
    return ChipRevisionIs(u'4') && app.gDllRevision >= 12 && FirmwareTakesLongFrames();
}

bool Applies(When when)
{
    // Without a default label, a compiler that checks enum switches can point out a newly added
    // condition that has no case here.
    switch (when) {
    case When::Always: return true;
    case When::Xmv3: return ChipRevisionIs(u'3');
    case When::LongFrame: return LongFramesAllowed();
    case When::LongFrameType4A: return Type4ALongFrames();
    case When::ChipRev4: return ChipRevisionIs(u'4');
    }
    return true;
}

// The firmware revision as the board gives it, when it answers.
void RefreshMcuRevision()
{
    const ReaderResult r = Reader().QA70NXDLL_getMCUrev();
    QString revision;
    // The revision is decoded into a local first, so an error status, an answer that does not
    // begin with 00 or one that cannot be decoded leaves the earlier revision in force for the
    // long-frame tests.
    if (r.status == 0 && r.answer.startsWith(QLatin1String("00")) && DecodeFirmwareRevision(r.answer, &revision))
        App().gMcuRevision = revision;
}

} // namespace

// ---- pure helpers -------------------------------------------------------------

// The library revision is held as a whole number (15 for 1.5), so the
// comparison with 1.2 lets every revision from 2 up pass.
bool Type4ALongFrames()
{
    return ChipRevisionIs(u'4') && App().gDllRevision >= 1.2 && FirmwareTakesLongFrames();
}

// Packs both rates into one byte: the request rate in bits 7 and 6, the answer rate in bits 5 and
// 4, the low four bits zero. A 212k request with a 424k answer gives 1 << 6 | 2 << 4, which is
// 0x60; 848k both ways gives 0xF0. An unknown code counts as 106k and is not reported.
int DataRateParameterByte(int requestCode, int answerCode)
{
    auto bits = [](int code) {
        switch (code) {
        case kRate106: return 0;
        case kRate212: return 1;
        case kRate424: return 2;
        case kRate848: return 3;
        default: return 0;
        }
    };
    return (bits(requestCode) << 6) | (bits(answerCode) << 4);
}

// At 106k both ways the rate byte is 00 and the request is 02000280, the same text that the
// fixed-rate rows of the table carry. A 212k request with a 424k answer gives 02600280.
QString Iso14443ASelectRequest(int requestCode, int answerCode)
{
    return QStringLiteral("02") + HexFormatN(DataRateParameterByte(requestCode, answerCode), 2) +
           QStringLiteral("0280");
}

// The type B byte also needs its lowest bit set, which the rate bits never touch. At 106k both
// ways that makes 01 and the request 03010180, the fixed text of the other type B rows.
QString Iso14443BSelectRequest(int requestCode, int answerCode)
{
    return QStringLiteral("03") + HexFormatN(DataRateParameterByte(requestCode, answerCode) | 1, 2) +
           QStringLiteral("0180");
}

// Also run as the Settle step that closes those reconnects which replay a window's own type A or
// type B select.
void SettleWait()
{
    WaitYields(kSettleWaitYields);
}

// ---- the procedures ---------------------------------------------------------------

namespace {

// Travels unchanged from the public method down to request(), and into the reconnect of a retried
// step as well, so the repair works with the same parameters as the call it repairs. Procedures
// that need none pass an empty one.
struct RunArgs {
    DataRates rates;                 // of the select procedure's call
    bool speed = false;              // ISO15693 fast data rate
    QString protocolParams;          // ProtocolSelectParams of the caller
    // Read only for steps logged with WhenDisplay; it silences the log entry, while the request
    // and answer boxes are still updated.
    bool display = true;             // power-on reset of the detection tools
};

} // namespace

// Interprets the table for one ReaderLink. It holds nothing but a reference to the link and is
// made afresh for each public call, so nested runs, such as a retry's reconnect that replays a
// select, share no progress or state beyond the link's hooks.
class ReaderLinkRunner {
public:
    ReaderLinkRunner(ReaderLink& link) : link_(link) {}

    void run(Proc proc, const RunArgs& args);
    int reconnect(Proc proc, const RunArgs& args);

private:
    QString request(const Step& s, const RunArgs& args) const;
    ReaderResult call(const Step& s, const QString& request, const RunArgs& args);
    ReaderResult send(Call call, const QString& request);
    void selectProc(Proc proc, const Step& s, const RunArgs& args);
    DataRates windowRates() const;

    ReaderLink& link_;
};

DataRates ReaderLinkRunner::windowRates() const
{
    // The hook is optional; a window that sets none gets the default rates.
    return link_.dataRates ? link_.dataRates() : DataRates{};
}

QString ReaderLinkRunner::request(const Step& s, const RunArgs& a) const
{
    // Builds the text at the moment of sending from the step, the call's parameters, the
    // application settings and the window's hooks.
    const AppState& app = App();
    switch (s.req) {
    case Req::Fixed: return QString::fromLatin1(s.text);
    case Req::Iso14443A: return Iso14443ASelectRequest(a.rates.request, a.rates.answer);
    case Req::Iso14443B: return Iso14443BSelectRequest(a.rates.request, a.rates.answer);
    // With a stored value of 5A this gives 0109043A005A04, the text that the GPO and password
    // windows send as a fixed request.
    case Req::TimerW: return QStringLiteral("01") + QStringLiteral("09043A00") + app.gIso14443aTimerW + QStringLiteral("04");
    // With a stored value of DF this gives 010904680101DF, again the fixed text of the GPO and
    // password windows.
    case Req::Gain: return QStringLiteral("01") + QStringLiteral("0904680101") + app.gIso14443aModGain;
    case Req::Iso15693Speed: return a.speed ? QStringLiteral("011D") : QStringLiteral("010D");
    // Passed on as the caller gave it. It is empty unless the reconnect was called with
    // parameters, so the type 5 windows depend on their caller to supply the whole select request.
    case Req::ProtocolParams: return a.protocolParams;
    case Req::Iso18092Option: {
        // A window without this hook is taken to run at 212k.
        const bool rate212 = link_.iso18092Rate212 ? link_.iso18092Rate212() : true;
        return rate212 ? QStringLiteral("0451100500") : QStringLiteral("04A1100500");
    }
    case Req::Iso18092Rate:
        return a.rates.request == kRate106 ? QStringLiteral("0451100500") : QStringLiteral("04A1100500");
    case Req::PicoPassSelect:
    case Req::PicoPassFrame: {
        // Matched against the button's exact caption, so rewording the button without changing the
        // constant would turn one subcarrier into two. A missing hook also means two.
        const bool one = link_.oneSubCarrierCaption &&
                         link_.oneSubCarrierCaption() == QLatin1String(kPicoPassOneSubCarrierCaption);
        // The select and its adjustment frame depend on the same test, which keeps them paired:
        // 010C with the one-subcarrier frame, 010E with the other. The caption is read anew for
        // each of the two steps.
        if (s.req == Req::PicoPassSelect)
            return one ? QStringLiteral("010C") : QStringLiteral("010E");
        return QString::fromLatin1(one ? kPicoPassOneSubFrame : kPicoPassTwoSubFrame);
    }
    }
    return {};
}

// The request is ignored by ResetSPI and Echo, which take none. A call kind that is not sent to
// the board would come back as a default result, status -1 with an empty answer; run() deals with
// those kinds before it gets here.
ReaderResult ReaderLinkRunner::send(Call c, const QString& req)
{
    ReaderLibrary& reader = Reader();
    switch (c) {
    case Call::Select: return reader.QA70NXDll_Select(req);
    case Call::CVCmd: return reader.QA70NXDll_CVCmd(req);
    case Call::ResetSPI: return reader.QA70NXDll_ResetSPI();
    case Call::Echo: return reader.QA70NXDll_Echo();
    default: return {};
    }
}

ReaderResult ReaderLinkRunner::call(const Step& s, const QString& req, const RunArgs& args)
{
    // Captures by reference hold here because WithReconnect uses both lambdas before it returns
    // and keeps neither.
    auto once = [&] { return send(s.call, req); };
    if (!s.retryOn5)
        return once();
    // This can nest: the reconnect calls run(), which may come back here for its own steps. It
    // ends because no step reached from a reconnect row has retryOn5 set, including the selects
    // replayed through selectProc. Setting it on one of those could loop for as long as the handle
    // checks pass and the call still answers kLinkAbsent.
    return WithReconnect(once, [&] { return reconnect(s.retry, args); });
}

void ReaderLinkRunner::selectProc(Proc proc, const Step& s, const RunArgs& args)
{
    // Works on a copy, so the rates chosen for the nested select do not leak into the remaining
    // steps of the reconnect.
    RunArgs a = args;
    if (s.rates == Rates::Window)
        a.rates = windowRates();
    else if (s.rates == Rates::Fixed106)
        a.rates = DataRates{};
    run(proc, a);
}

void ReaderLinkRunner::run(Proc proc, const RunArgs& args)
{
    // The window decides the steps: the same procedure can be a single select in one window and a
    // full register set-up in another.
    const Row* row = FindRow(link_.window(), proc);
    if (!row)
        return;
    // A failed step does not stop the procedure. Statuses are looked at only for the retry, so
    // later steps are still sent after an error, and the caller learns of it from the log and the
    // boxes alone.
    for (const Step& s : row->steps) {
        if (!Applies(s.when))
            continue;
        // The continue statements go on with the loop over the steps, not with the code after the
        // switch, so these steps skip the request, the log and the trailing yield.
        switch (s.call) {
        case Call::Yield: WaitYields(1); continue;
        case Call::Settle: SettleWait(); continue;
        case Call::PorHalfWait: WaitYields(kPorHalfWaitYields); continue;
        case Call::PorEndWait: WaitYields(kPorEndWaitYields); continue;
        case Call::McuRevision: RefreshMcuRevision(); continue;
        case Call::ConnectionUp: Connection().UpdateConnectionStatus(true); continue;
        case Call::SelectProcA: selectProc(Proc::SelectA, s, args); continue;
        case Call::SelectProcB: selectProc(Proc::SelectB, s, args); continue;
        case Call::SelectProcBNFC: selectProc(Proc::SelectBNFC, s, args); continue;
        // The continue stands outside the if, so a window without the hook passes over the step.
        // The B' window's power-on reset consists of these two hooks with a wait between them.
        case Call::RfOffHook: if (link_.rfOff) link_.rfOff(); continue;
        case Call::RfOnHook: if (link_.rfOn) link_.rfOn(); continue;
        case Call::ClearBoxes:
            if (link_.showRequest) link_.showRequest(QString());
            if (link_.showAnswer) link_.showAnswer(QString());
            continue;
        default: break;
        }
        // Built once, ahead of the call: a repeat after a reconnect sends the very same text, even
        // if the settings or a window option changed in between.
        const QString req = request(s, args);
        const bool noRequest = s.call == Call::ResetSPI || s.call == Call::Echo;
        const ReaderResult r = call(s, req, args);
        if (s.label) {
            // The boxes are filled after the call has returned. When a reconnect ran inside it and
            // replayed a select that shows its own texts, this step's request and answer therefore
            // still end up on top.
            if (s.requestBox == ReqBox::Show && link_.showRequest)
                link_.showRequest(req);
            else if (s.requestBox == ReqBox::Clear && link_.showRequest)
                link_.showRequest(QString());
            // After a retry this is the repeat's answer; the first one is not shown or logged.
            if (s.showAnswer && link_.showAnswer)
                link_.showAnswer(r.answer);
            ExchangeLog* log = link_.log();
            // An entry that is suppressed here has already been sent and shown; only the log line
            // is left out.
            const bool logIt = s.log == Log::Always || (s.log == Log::WhenDisplay && args.display);
            if (log && logIt) {
                const QString label = QString::fromLatin1(s.label);
                const QString keyword = QString::fromLatin1(s.keyword);
                // ResetSPI and Echo have no request to print and use the entry form without one.
                if (noRequest)
                    log->ExchangeLogEntryNoRequest(label, keyword, r.answer);
                else
                    log->ExchangeLogEntry(label, keyword, s.logged ? QString::fromLatin1(s.logged) : req,
                                          r.answer);
            }
        }
        // Comes last so that the boxes and the log already hold this step's outcome when the wait
        // begins.
        if (s.yield)
            WaitYields(1);
    }
}

// Brings the link back and then sets the board up again for the window. kLinkPresent means that
// the handle checks found the board; it does not say that the steps after them went through.
int ReaderLinkRunner::reconnect(Proc proc, const RunArgs& args)
{
    // The connect call's own status is dropped because the handle checks decide whether the board
    // is there.
    Reader().QA70NXDLL_USBconnect();
    // Recorded before the checks, so RepeatAfterReconnect can write to this window's log if the
    // link is lost again during the repeat.
    gLastReconnectLog = link_.log();
    gLastReconnectFoundLinkAbsent = false;
    if (!HandleChecksFindTheLink()) {
        BoardFoundGone(link_.log());
        // Leaves before any select is sent, since the steps would all meet the same absent board.
        return kLinkAbsent;
    }
    // Counted before the steps run, so a loss during them already belongs to a new link and can be
    // reported again.
    ++gLinkFound;
    NoteBoardFound();
    run(proc, args);
    // Set last and whatever the steps answered: the status bar tells of the link, not of the
    // protocol set-up.
    Connection().UpdateConnectionStatus(true);
    return kLinkPresent;
}

ReaderLink::ReaderLink(LinkWindow window, ExchangeLog* log) : window_(window), log_(log) {}

// Windows on this procedure have an empty row, so only the link is restored. They have to select
// their protocol again themselves if they need one.
int ReaderLink::DEMO_QA70NX_A_reconnect()
{
    return ReaderLinkRunner(*this).reconnect(Proc::Reconnect, {});
}

// Which parameter counts depends on the window: the detection tools use only the speed, the type 5
// windows only the select text. The ISO15693 and dynamic-tag consoles use neither, as their row is
// a single yield.
int ReaderLink::DEMO_QA70NX_A_reconnect_iso15693(bool boolSpeed, const QString& strProtocolSelectParameters)
{
    RunArgs a;
    a.speed = boolSpeed;
    a.protocolParams = strProtocolSelectParameters;
    return ReaderLinkRunner(*this).reconnect(Proc::Reconnect15693, a);
}

// The detection tools, the script window and the console get silent writes at 106k. The tag
// windows replay their own logged select and then settle, so in those a reconnect adds entries to
// the log.
int ReaderLink::DEMO_QA70NX_A_reconnect_iso14443A()
{
    return ReaderLinkRunner(*this).reconnect(Proc::Reconnect14443A, {});
}

int ReaderLink::DEMO_QA70NX_A_reconnect_iso14443A_TOPAZ()
{
    return ReaderLinkRunner(*this).reconnect(Proc::ReconnectTopaz, {});
}

int ReaderLink::DEMO_QA70NX_A_reconnect_iso14443B()
{
    return ReaderLinkRunner(*this).reconnect(Proc::Reconnect14443B, {});
}

// Replays the window's logged select at the rates the window holds at that moment, and so also
// empties its boxes at the end.
int ReaderLink::DEMO_QA70NX_A_reconnect_iso14443B_NFC()
{
    return ReaderLinkRunner(*this).reconnect(Proc::Reconnect14443BNfc, {});
}

// The only reconnect that resets the SPI link and reads the board's firmware revision again before
// it selects.
int ReaderLink::DEMO_QA70NX_A_reconnect_iso14443Bprime()
{
    return ReaderLinkRunner(*this).reconnect(Proc::ReconnectBPrime, {});
}

int ReaderLink::DEMO_QA70NX_A_reconnect_Felica()
{
    return ReaderLinkRunner(*this).reconnect(Proc::ReconnectFelica, {});
}

// Takes the rate from the window's option and not from the rates of the select being repaired; the
// repeated select then sets its own rate again.
int ReaderLink::DEMO_QA70NX_A_reconnect_iso18092()
{
    return ReaderLinkRunner(*this).reconnect(Proc::Reconnect18092, {});
}

// The argument is ignored. The subcarrier mode comes from the button's caption, as the table's row
// asks for it.
int ReaderLink::DEMO_QA70NX_A_reconnect_PicoPass(bool)
{
    return ReaderLinkRunner(*this).reconnect(Proc::ReconnectPicoPass, {});
}

// The rates reach the request only in the windows whose row builds it from them. The ISO14443-A
// console and the GPO and password windows select a fixed 106k whatever is passed.
void ReaderLink::DEMO_QA70NX_A_select_iso14443A(int iDataRateRequest, int iDataRateAnswer)
{
    RunArgs a;
    a.rates = {iDataRateRequest, iDataRateAnswer};
    ReaderLinkRunner(*this).run(Proc::SelectA, a);
}

// Has a row for one window only and does nothing in others. There, the plain select sends just the
// protocol, while this one adds the timer, the gain and the writes that depend on the chip.
void ReaderLink::DEMO_QA70NX_A_select_iso14443A_COMPLET(int iDataRateRequest, int iDataRateAnswer)
{
    RunArgs a;
    a.rates = {iDataRateRequest, iDataRateAnswer};
    ReaderLinkRunner(*this).run(Proc::SelectComplete, a);
}

// The protocol depends on the window: the dynamic-tag window selects type A and logs it, the type
// B NFC window selects type B without a log entry.
void ReaderLink::DEMO_QA70NX_A_select_NFC(int iDataRateRequest, int iDataRateAnswer)
{
    RunArgs a;
    a.rates = {iDataRateRequest, iDataRateAnswer};
    ReaderLinkRunner(*this).run(Proc::SelectNFC, a);
}

void ReaderLink::DEMO_QA70NX_A_select_iso14443B(int iDataRateRequest, int iDataRateAnswer)
{
    RunArgs a;
    a.rates = {iDataRateRequest, iDataRateAnswer};
    ReaderLinkRunner(*this).run(Proc::SelectB, a);
}

// Each step shows its request in the box, but the row ends by emptying both boxes, so nothing
// remains there afterwards.
void ReaderLink::DEMO_QA70NX_A_select_iso14443BNFC(int iDataRateRequest, int iDataRateAnswer)
{
    RunArgs a;
    a.rates = {iDataRateRequest, iDataRateAnswer};
    ReaderLinkRunner(*this).run(Proc::SelectBNFC, a);
}

// The rates count only in the type 3 window. The ISO18092 console selects by its own data-rate
// option and ignores them.
void ReaderLink::DEMO_QA70NX_A_select_iso18092(int iDataRateRequest, int iDataRateAnswer)
{
    RunArgs a;
    a.rates = {iDataRateRequest, iDataRateAnswer};
    ReaderLinkRunner(*this).run(Proc::Select18092, a);
}

// atLoad matters only for two subcarriers; with one subcarrier the same row runs at load and on a
// click. The load row sends exactly what the two-subcarrier row sends and differs only in the
// label of its last log entry.
void ReaderLink::DEMO_QA70NX_A_select_PicoPass(bool oneSubCarrier, bool atLoad)
{
    ReaderLinkRunner(*this).run(oneSubCarrier ? Proc::SelectPicoPassOne
                                : atLoad      ? Proc::SelectPicoPassLoad
                                              : Proc::SelectPicoPassTwo,
                                {});
}

// Depending on the window this is a select of 0000 or an SPI reset followed by an echo. Only the
// type 2 window repairs a lost link here: its reconnect selects the protocol again, and the
// repeated 0000 then comes last, so the field still ends off.
void ReaderLink::DEMO_QA70NX_RF_OFF()
{
    ReaderLinkRunner(*this).run(Proc::RfOff, {});
}

void ReaderLink::DEMO_QA70NX_A_select_iso14443A_TOPAZ()
{
    ReaderLinkRunner(*this).run(Proc::SelectTopaz, {});
}

// The topazMode hook is optional, and without it the ordinary row is used. Only the ISO14443-A
// console has a Topaz row, so another window whose hook answered true would get no reset at all.
// The display argument affects the detection tools' log entries alone.
void ReaderLink::POR_ResetSet_HF2RF(bool boolDisplay)
{
    RunArgs a;
    a.display = boolDisplay;
    ReaderLinkRunner(*this).run(topazMode && topazMode() ? Proc::PorTopaz : Proc::Por, a);
}

} // namespace tw
