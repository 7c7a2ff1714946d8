#pragma once

// The reader-link procedures every reader window carries: the reconnect that
// reopens a lost USB link and brings the reader chip back into the window's
// protocol, the logged protocol selects, RF off and the RF power-on reset.
//
// They are one design. What differs from window to window (which protocol is
// selected again, which registers are written after it, which label and keyword
// the log shows) is a row of the table in ReaderLink.cpp, chosen by the window
// the link is made for. A window makes one ReaderLink, gives it its log and the
// hooks to its boxes and options, and calls the procedures by their names.
//
//     tw::ReaderLink link{tw::LinkWindow::frmQA70NX_NDEFmessage_Type2A, &log};
//     link.showAnswer = [this](const QString& a) { txtAnswerFrame->setText(a); };
//     link.dataRates  = [this] { return tw::DataRates{gIso14443A_request_dataRate,
//                                                     gIso14443A_answer_dataRate}; };
//     ...
//     auto r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(frame); },
//                                [&] { return link.DEMO_QA70NX_A_reconnect_iso14443A(); });
//
// Statuses and answers of the calls inside a reconnect, a select or RF off are
// not judged: a refused select shows only in the answer box and the log.

#include <QString>

#include <functional>

#include "shell/ReaderLibrary.h"

namespace tw {

class ExchangeLog;

// The windows that carry the procedures. Each has its own row in the table.
enum class LinkWindow {
    frmQA70NX_AutoDetectTool_UI,
    frmQA70NX_TagDetection_UI,
    frmQA70NX_Script,
    frmQA70NX_UserInterface,   // the three consoles behave alike
    frmQB70NX_UserInterface,
    frmQC70NX_UserInterface,
    frmQA70NX_DemoKit_tools,
    frmQA70NX_ISO15693_UI,
    frmQA70NX_VX40GR_UI,
    frmQA70NX_VX40GR_REVA_UI,
    frmQA70NX_VX40GR_PWM_UI,
    frmQA70NX_VX40GM_UI,
    frmQA70NX_NDEFmessage_Type5,
    frmQA70NX_NDEFmessage_Type5VicinityTags,
    frmQA70NX_ISO14443A_UI,
    frmQA70NX_ZT52B,
    frmQA70NX_NDEFmessage_Type2A,
    frmQA70NX_NDEFmessage_Type4A,
    frmQA70NX_ZT52B_GpoManagement,
    frmQA70NX_ZT52B_PasswordManagement,
    frmQA70NX_ISO14443B_UI,
    frmQA70NX_NDEFmessage_Type4B,
    frmQA70NX_ISO14443B_NFC_UI,
    frmQA70NX_ISO14443B_BPRIME_UI,
    frmQA70NX_ISO18092_UI,
    frmQA70NX_NDEFmessage_Type3,
    frmQA70NX_PicoPass_UI,
    frm_Type4A_TagEmulation_demo,   // looks for the board only, selects nothing again
};

// Reconnect results.
constexpr int kLinkPresent = 0;
constexpr int kLinkAbsent = 5;

// The lost-link retry every reader window makes: the call; when it finds the
// USB link lost (status 5), the window's reconnect and the call once more,
// whose result counts. A repeat answered "link lost" after a reconnect that
// found the board has the handle checks look again: the cable pulled since
// (during a long repeat, an Idle) is then said as by a reconnect that finds
// the link absent: the status bar NOT CONNECTED, the window's log, the run.
ReaderResult WithReconnect(const std::function<ReaderResult()>& call, const std::function<int()>& reconnect);
// Its second half, for a window whose own rule decides when to repeat (the tool box
// repeats a few calls on status 1 too): the reconnect, the call once more, and the
// look at the link when that repeat finds it lost.
ReaderResult RepeatAfterReconnect(const std::function<ReaderResult()>& call, const std::function<int()>& reconnect);

// A call answered "link lost" (status 5) after its reconnect and repeat: the board is
// gone only when that reconnect found the USB link absent, or the handle checks after
// the repeat did. Found there, the board is plugged in and only the call failed: its
// window says what it says of a call that brought no answer, never that the board is
// not connected.
bool LinkStayedLost(const ReaderResult& result);

// What a window's log says when a reconnect finds the board still missing.
inline constexpr const char* kBoardNotConnected =
    "The reader board is not connected: no command is answered until it is plugged in again.";

// Said by every reconnect that finds the link absent, in the log it was given:
// once in a command's run (a loop's passes included), and once more only
// after a reconnect has found the link back meanwhile. Without it a command
// that meets an unplugged board logs an empty answer and nothing else, and a
// loop one empty answer per pass. The line is the last of the run: it is
// written as the run ends (at once outside a run).
void SayBoardNotConnected(ExchangeLog* log);

// A USB connect the user asks for (the tool box's button, a script line):
// when it reopens the link the status bar says so, as after a reconnect that
// found the link. Else the bar would go on saying NOT CONNECTED while every
// window's commands are answered, none of them reconnecting to change it.
ReaderResult UsbConnectAsked();

// Data-rate codes of the ISO14443 windows: 106, 212, 424, 848 kbit/s.
constexpr int kRate106 = 16;
constexpr int kRate212 = 8;
constexpr int kRate424 = 4;
constexpr int kRate848 = 2;

struct DataRates {
    int request = kRate106;
    int answer = kRate106;
};

// Parameter byte of a protocol select from the two data-rate codes: the
// request rate in bits 7:6, the answer rate in bits 5:4 (00, 01, 10, 11 for
// 106, 212, 424, 848 kbit/s). A code that names no rate leaves its bits 0.
int DataRateParameterByte(int requestCode, int answerCode);

// The ISO14443-A select request "02" + P + "0280" and the ISO14443-B one
// "03" + P' + "0180" (P with bit 0 set).
QString Iso14443ASelectRequest(int requestCode, int answerCode);
QString Iso14443BSelectRequest(int requestCode, int answerCode);

// Caption of the PicoPass window's one-subcarrier button once it is chosen;
// the PicoPass reconnect compares the button's caption with it exactly.
inline constexpr const char* kPicoPassOneSubCarrierCaption =
    "ISO15693 protocol with One SubCarrier selected";

// Waits, in event-loop yields (tw::WaitYields).
constexpr long long kSettleWaitYields = 500LL * 500 + 1;     // after a re-select
constexpr long long kPorHalfWaitYields = 4LL * 10001;        // between field off and on
constexpr long long kPorEndWaitYields = 10001;               // after a power-on reset
void SettleWait();

// Long frames as the type-4A tag window tests them: chip revision 4, the
// library revision (a whole number) compared with 1.2, board firmware above
// 3.6.4.
bool Type4ALongFrames();

class ReaderLink {
public:
    explicit ReaderLink(LinkWindow window, ExchangeLog* log = nullptr);

    LinkWindow window() const { return window_; }
    ExchangeLog* log() const { return log_; }
    void setLog(ExchangeLog* log) { log_ = log; }

    // Hooks to the carrying window. Unset hooks do nothing (a window without
    // a request box leaves showRequest empty).
    std::function<void(const QString&)> showRequest;   // the window's request box
    std::function<void(const QString&)> showAnswer;    // the window's answer box
    std::function<DataRates()> dataRates;              // its data-rate option buttons
    std::function<QString()> oneSubCarrierCaption;     // PicoPass: cmdISO15693_OneSubCarrier
    std::function<bool()> iso18092Rate212;             // option 0 "datarate 212k" is set
    std::function<void()> rfOff;                       // B prime: its cmdRFoff_Click
    std::function<void()> rfOn;                        // B prime: its cmdRFon_Click
    std::function<bool()> topazMode;                   // ISO14443-A console: Topaz mode

    // Reconnect: USB connect, two handle checks (present when the first
    // returns 0 or the second 6), status-bar text switched, then the window's
    // re-select steps. Returns kLinkPresent or kLinkAbsent.
    int DEMO_QA70NX_A_reconnect();
    int DEMO_QA70NX_A_reconnect_script() { return DEMO_QA70NX_A_reconnect(); }
    int DEMO_QA70NX_A_reconnect_UserInterface() { return DEMO_QA70NX_A_reconnect(); }
    int DEMO_QA70NX_A_reconnect_Demokit_tools() { return DEMO_QA70NX_A_reconnect(); }
    int DEMO_QA70NX_A_reconnect_iso15693(bool boolSpeed = false,
                                         const QString& strProtocolSelectParameters = {});
    int DEMO_QA70NX_A_reconnect_iso14443A();
    int DEMO_QA70NX_A_reconnect_script_iso14443A() { return DEMO_QA70NX_A_reconnect_iso14443A(); }
    int DEMO_QA70NX_A_reconnect_iso14443A_TOPAZ();
    int DEMO_QA70NX_A_reconnect_iso14443B();
    int DEMO_QA70NX_A_reconnect_script_iso14443B() { return DEMO_QA70NX_A_reconnect_iso14443B(); }
    int DEMO_QA70NX_A_reconnect_iso14443B_NFC();
    int DEMO_QA70NX_A_reconnect_iso14443Bprime();
    int DEMO_QA70NX_A_reconnect_Felica();
    int DEMO_QA70NX_A_reconnect_iso18092();
    int DEMO_QA70NX_A_reconnect_PicoPass(bool boolSpeed = false);

    // Logged protocol selects: each call's answer goes to the answer box and
    // one log entry. The password and GPO windows' copies ignore the rates.
    void DEMO_QA70NX_A_select_iso14443A(int iDataRateRequest = kRate106,
                                        int iDataRateAnswer = kRate106);
    void DEMO_QA70NX_A_select_NFC(int iDataRateRequest = kRate106,
                                  int iDataRateAnswer = kRate106);
    void DEMO_QA70NX_A_select_iso14443B(int iDataRateRequest = kRate106,
                                        int iDataRateAnswer = kRate106);
    void DEMO_QA70NX_A_select_iso14443BNFC(int iDataRateRequest = kRate106,
                                           int iDataRateAnswer = kRate106);
    // The ISO14443-A console's select of its Topaz mode (its ISO14443-A mode
    // runs DEMO_QA70NX_A_select_iso14443A), register writes included.
    void DEMO_QA70NX_A_select_iso14443A_TOPAZ();
    // A request code of 16 selects 212 kbit/s, any other 424 kbit/s.
    void DEMO_QA70NX_A_select_iso18092(int iDataRateRequest = kRate106,
                                       int iDataRateAnswer = kRate106);

    // The PicoPass window's logged select of a subcarrier mode with the
    // reader set-up that goes with it; the load's adjustment has a label of its own.
    void DEMO_QA70NX_A_select_PicoPass(bool oneSubCarrier, bool atLoad = false);

    // The type-4A tag window's full reader configuration: the logged select,
    // the timer-window and demodulation-gain writes, the XMV3 write on chip
    // revision 3 and, with long frames, the board command A8.
    void DEMO_QA70NX_A_select_iso14443A_COMPLET(int iDataRateRequest = kRate106,
                                                int iDataRateAnswer = kRate106);

    // RF field off (or, in the type-4A windows, SPI reset and echo), logged.
    void DEMO_QA70NX_RF_OFF();

    // RF power-on reset: field off, wait, field on with the window's settings.
    // boolDisplay matters only in the two detection tools (log or not).
    void POR_ResetSet_HF2RF(bool boolDisplay = true);

private:
    LinkWindow window_;
    ExchangeLog* log_ = nullptr;
};

} // namespace tw
