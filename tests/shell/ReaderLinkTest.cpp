// The reader-link procedures against the simulated board: what each window's
// reconnect selects again, what the logged selects write, RF off and the
// power-on reset.

#include <gtest/gtest.h>

#include <QStringList>

#include "common/ProgramStartTest.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/ConnectionStatus.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"

using tw::LinkWindow;

namespace {

// "Select 02000280", "USBconnect", ... from the board's trace.
QStringList Calls(const SimControl& sim)
{
    // Turns each trace entry into one string, the part of the function name after its last
    // underscore and then the request. A name without an underscore stays whole, as lastIndexOf
    // gives -1 and mid then starts at 0.
    QStringList out;
    for (const auto& e : sim.Trace()) {
        QString fn = QString::fromStdString(e.value("fn", std::string()));
        fn = fn.mid(fn.lastIndexOf(u'_') + 1);
        // An entry without a request reads as an empty string and leaves the bare name, as in
        // "USBconnect".
        const QString req = QString::fromStdString(e.value("request", std::string()));
        out << (req.isEmpty() ? fn : fn + u' ' + req);
    }
    return out;
}

// The calls a reconnect starts with. Both handle checks are made even when the first already
// decides the result.
const QStringList kLinkTest = {"USBconnect", "USBhandlecheck", "USBhandlecheck"};

// Brings the shared application state and the connection status to known values before each test,
// as the tests change them and they outlive the fixture. The simulated board comes from the base
// fixture.
class ReaderLinkTest : public ProgramStartTest {
protected:
    void SetUp() override
    {
        ProgramStartTest::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so it has to be
        // looked for here before going on.
        if (HasFatalFailure())
            return;
        tw::App().SetLogLabels();
        // These two values come back inside the expected register writes: D3 ends 010904680101D3,
        // and 58 is the last byte but one of 0109043A005804.
        tw::App().gIso14443aModGain = "D3";
        tw::App().gIso14443aTimerW = "58";
        tw::App().gReaderIdn = "IDN = NFC KQ7VLMR3";   // chip revision 3: XMV3 writes follow
        tw::App().gMcuRevision = "3.7.1";
        tw::Connection().DetectionSucceeded("DEMO BOARD");
        // Two zero results let the link test succeed. The trace is cleared last, so that it starts
        // with the test's own calls.
        sim.SetHandleCheckResults({0, 0});
        sim.ClearTrace();
    }
};

} // namespace

// The request code sets the top two bits and the answer code the next two: 8 gives 0x40 and 4
// gives 0x20, together 0x60. The code 5 names no rate, so 5/2 leaves just the answer's 0x30.
TEST(DataRateCode, ParameterBytesOfRequestAndAnswerCodes)
{
    struct Case { int request, answer, byte; };
    const Case cases[] = {
        {16, 16, 0x00}, {8, 16, 0x40}, {4, 16, 0x80}, {2, 16, 0xC0},
        {16, 8, 0x10},  {16, 4, 0x20}, {16, 2, 0x30}, {2, 2, 0xF0},
        {8, 4, 0x60},   {5, 2, 0x30},  {8, 0, 0x40},  // a code naming no rate leaves its bits 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(tw::DataRateParameterByte(c.request, c.answer), c.byte) << c.request << "/" << c.answer;
    // The rate byte is the second of the request, here 0x60 for 8/4. In the type B requests its
    // lowest bit is set as well, so 0x00 becomes 01 and 0xF0 becomes F1.
    EXPECT_EQ(tw::Iso14443ASelectRequest(8, 4), "02600280");
    EXPECT_EQ(tw::Iso14443BSelectRequest(16, 16), "03010180");
    EXPECT_EQ(tw::Iso14443BSelectRequest(2, 2), "03F10180");
}

// The checks are not alike: zero counts only as the first result and six only as the second. So 3
// then 0 is absent, and so is 6 then 5.
TEST_F(ReaderLinkTest, LinkPresentWhenFirstCheckIsZeroOrSecondIsSix)
{
    struct Case { int first, second; int result; const char* status; };
    const Case cases[] = {
        {0, 0, tw::kLinkPresent, "DEMO BOARD CONNECTED"},
        {0, 9, tw::kLinkPresent, "DEMO BOARD CONNECTED"},
        {3, 6, tw::kLinkPresent, "DEMO BOARD CONNECTED"},
        {3, 0, tw::kLinkAbsent, "DEMO BOARD NOT CONNECTED"},
        {6, 5, tw::kLinkAbsent, "DEMO BOARD NOT CONNECTED"},
    };
    for (const Case& c : cases) {
        // The status is brought back to connected for each case, so a "NOT CONNECTED" text can
        // only come from that case's own reconnect.
        tw::Connection().Reset();
        tw::Connection().DetectionSucceeded("DEMO BOARD");
        sim.SetHandleCheckResults({c.first, c.second});
        sim.ClearTrace();
        tw::ReaderLink link(LinkWindow::frmQA70NX_ISO14443A_UI);
        EXPECT_EQ(link.DEMO_QA70NX_A_reconnect_iso14443A(), c.result) << c.first << "/" << c.second;
        EXPECT_EQ(tw::Connection().text(), c.status);
        const QStringList calls = Calls(sim);
        EXPECT_EQ(calls.mid(0, 3), kLinkTest);
        // An absent link selects nothing.
        if (c.result == tw::kLinkAbsent)
            EXPECT_EQ(calls, kLinkTest);
        else
            EXPECT_EQ(calls.value(3), "Select 02000280");
    }
}

// Runs each window's reconnect on a working link and compares the whole trace: the link test, then
// what is selected and written again. The window given to the constructor matters as much as the
// method called, since the same method sends different calls for different windows.
TEST_F(ReaderLinkTest, ReconnectSelectsEachWindowsProtocolAgain)
{
    // An empty reselect list means that the window only tests the link and selects nothing.
    struct Case {
        LinkWindow window;
        const char* what;
        std::function<int(tw::ReaderLink&)> reconnect;
        QStringList reselect;
    };
    // Expected because SetUp gives an identity of chip revision 3. Rows without it, such as the
    // type-4A and password windows, hold that those windows leave this write out.
    const QString xmv3 = "CVCmd 010903610005";
    const Case cases[] = {
        {LinkWindow::frmQA70NX_UserInterface, "console",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_UserInterface(); }, {}},
        {LinkWindow::frmQA70NX_ISO15693_UI, "ISO15693 window",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso15693(true); }, {}},
        {LinkWindow::frmQA70NX_TagDetection_UI, "tools, ISO15693 fast",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso15693(true); }, {"Select 011D", xmv3}},
        {LinkWindow::frmQA70NX_AutoDetectTool_UI, "tools, ISO15693 normal",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso15693(false); }, {"Select 010D", xmv3}},
        {LinkWindow::frmQA70NX_NDEFmessage_Type5, "type 5 with its parameters",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso15693(false, "01050D"); },
         {"Select 01050D", xmv3}},
        {LinkWindow::frmQA70NX_ISO14443A_UI, "ISO14443-A console",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso14443A(); },
         {"Select 02000280", "CVCmd 0109043A005804", "CVCmd 010904680101D3", xmv3}},
        {LinkWindow::frmQA70NX_ISO14443A_UI, "Topaz",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso14443A_TOPAZ(); },
         {"Select 02000300", "CVCmd 0109043A005804", "CVCmd 010904680101D3", xmv3}},
        {LinkWindow::frmQA70NX_ZT52B, "type-4A window at its data rates",
         [](tw::ReaderLink& l) {
             // The link asks this callback for the rates, so it is set before the reconnect. Codes
             // 8 and 4 give 0x40 + 0x20 = 0x60, the second byte of 02600280.
             l.dataRates = [] { return tw::DataRates{8, 4}; };
             return l.DEMO_QA70NX_A_reconnect_iso14443A();
         },
         {"Select 02600280"}},
        {LinkWindow::frmQA70NX_NDEFmessage_Type2A, "type 2A with its registers",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso14443A(); },
         {"Select 02000280", "CVCmd 0109043A005804", "CVCmd 010904680101D3", xmv3}},
        {LinkWindow::frmQA70NX_ZT52B_PasswordManagement, "password window's fixed values",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso14443A(); },
         {"Select 02000280", "CVCmd 0109043A005A04", "CVCmd 010904680101DF"}},
        {LinkWindow::frmQA70NX_ISO14443B_UI, "ISO14443-B short range",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso14443B(); },
         {"Select 03010180", "CVCmd 01090468010130", xmv3}},
        {LinkWindow::frmQA70NX_NDEFmessage_Type4B, "type 4B at 106k",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso14443B(); },
         {"Select 03010180", "CVCmd 01090468010130", xmv3}},
        {LinkWindow::frmQA70NX_ISO14443B_NFC_UI, "NFC-B window at its data rates",
         [](tw::ReaderLink& l) {
             // Code 2 both ways gives 0xC0 + 0x30 = 0xF0, and with the lowest bit set F1.
             l.dataRates = [] { return tw::DataRates{2, 2}; };
             return l.DEMO_QA70NX_A_reconnect_iso14443B_NFC();
         },
         {"Select 03F10180", "CVCmd 01090468010130", xmv3}},
        {LinkWindow::frmQA70NX_ISO14443B_BPRIME_UI, "B prime",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_iso14443Bprime(); },
         {"ResetSPI", "Echo", "getMCUrev", "Select 03010180", "CVCmd 01090468010130", xmv3, "CVCmd 02A5"}},
        {LinkWindow::frmQA70NX_TagDetection_UI, "FeliCa",
         [](tw::ReaderLink& l) { return l.DEMO_QA70NX_A_reconnect_Felica(); },
         {"Select 0451100500", "CVCmd 01090468010150", "CVCmd 0109040A0102A1", xmv3}},
        {LinkWindow::frmQA70NX_ISO18092_UI, "ISO18092 at 424k",
         [](tw::ReaderLink& l) {
             // Answering false picks the select with A1 as its second byte; the FeliCa row above
             // has 51 in that place.
             l.iso18092Rate212 = [] { return false; };
             return l.DEMO_QA70NX_A_reconnect_iso18092();
         },
         {"Select 04A1100500", "CVCmd 01090468010150", "CVCmd 0109040A0102A1", xmv3}},
        {LinkWindow::frmQA70NX_PicoPass_UI, "PicoPass one subcarrier",
         [](tw::ReaderLink& l) {
             l.oneSubCarrierCaption = [] { return QString(tw::kPicoPassOneSubCarrierCaption); };
             return l.DEMO_QA70NX_A_reconnect_PicoPass();
         },
         {"Select 010C", xmv3}},
        {LinkWindow::frmQA70NX_PicoPass_UI, "PicoPass, caption in other case",
         [](tw::ReaderLink& l) {
             // The caption is compared with regard to case: the same words in small letters do not
             // count as one subcarrier, and 010E is sent instead of 010C.
             l.oneSubCarrierCaption = [] { return QString("iso15693 protocol with one subcarrier selected"); };
             return l.DEMO_QA70NX_A_reconnect_PicoPass();
         },
         {"Select 010E", xmv3}},
    };
    for (const Case& c : cases) {
        // Fresh check results and an empty trace for each row, so that one row's calls cannot show
        // up in the next.
        sim.SetHandleCheckResults({0, 0});
        sim.ClearTrace();
        tw::ReaderLink link(c.window);
        EXPECT_EQ(c.reconnect(link), tw::kLinkPresent) << c.what;
        // The lists must be equal as a whole, so an extra call fails as surely as a missing one or
        // a changed order.
        EXPECT_EQ(Calls(sim), kLinkTest + c.reselect) << c.what;
    }
}

TEST_F(ReaderLinkTest, ChipRevisionDecidesXmv3LongFramesAndPicoPassFrame)
{
    // Revision 4 brings no 010903610005 write. Together with library 12 and firmware 3.6.5 it
    // brings the long-frame request 02A8 instead.
    tw::App().gReaderIdn = "IDN = NFC KQ7VLMR4";
    tw::App().gDllRevision = 12;
    tw::App().gMcuRevision = "3.6.5";
    tw::ReaderLink type5(LinkWindow::frmQA70NX_NDEFmessage_Type5);
    type5.DEMO_QA70NX_A_reconnect_iso15693(false, "01050D");
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(Calls(sim), (kLinkTest + QStringList{"Select 01050D", "CVCmd 02A8"}));

    // Library 1.1 or firmware 3.6.4 (or 3.5.10, compared by its parts): no long frames.
    for (auto [dll, mcu] : {std::pair{11, "3.7.1"}, std::pair{12, "3.6.4"}, std::pair{12, "3.5.10"}}) {
        // Each pair misses one condition: 11 with 3.7.1 fails on the library, the other two on the
        // firmware. Read without its dots 3.5.10 would be 3510 and pass as newer than 365, though
        // it is older than 3.6.5.
        tw::App().gDllRevision = dll;
        tw::App().gMcuRevision = mcu;
        sim.SetHandleCheckResults({0, 0});
        sim.ClearTrace();
        type5.DEMO_QA70NX_A_reconnect_iso15693(false, "01050D");
        EXPECT_EQ(Calls(sim), kLinkTest + QStringList{"Select 01050D"}) << dll << " " << mcu;
    }

    sim.SetHandleCheckResults({0, 0});
    sim.ClearTrace();
    // No caption callback is set on this link, and the select is 010E, as for a caption that does
    // not match.
    tw::ReaderLink pico(LinkWindow::frmQA70NX_PicoPass_UI);
    pico.DEMO_QA70NX_A_reconnect_PicoPass();
    const QStringList calls = Calls(sim);
    // Three link-test calls, the select and the frame write make five. The assertion is fatal
    // because the lines below index into the list.
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[3], "Select 010E");
    EXPECT_EQ(calls[4], "CVCmd 0110270003F39310033B90D600930000F247E2F7F6E3E2E0E1930000F3D500F20AE993CEE9F3938011F6");

    // No identity (failed detection): no register writes at all.
    tw::App().gReaderIdn.clear();
    sim.SetHandleCheckResults({0, 0});
    sim.ClearTrace();
    tw::ReaderLink b(LinkWindow::frmQA70NX_ISO14443B_UI);
    b.DEMO_QA70NX_A_reconnect_iso14443B();
    // The select and its 01090468010130 write still go out without an identity; what depends on
    // the chip revision, such as 010903610005, does not.
    EXPECT_EQ(Calls(sim), (kLinkTest + QStringList{"Select 03010180", "CVCmd 01090468010130"}));
}

// Follows one logged select through its three outlets: the calls on the board, the log's text and
// the answer box.
TEST_F(ReaderLinkTest, LoggedSelectWritesOneEntryPerCallWithTheWindowsKeywords)
{
    tw::ExchangeLog log;
    QString answerBox;
    // The link gets the log's address. The log is declared first and so destroyed last, which
    // keeps the pointer valid for the link's whole life.
    tw::ReaderLink link(LinkWindow::frmQA70NX_NDEFmessage_Type4A, &log);
    link.showAnswer = [&](const QString& a) { answerBox = a; };
    tw::App().gReaderIdn = "IDN = NFC KQ7VLMR4";
    tw::App().gDllRevision = 15;
    // The same rate both ways gives 0x40 + 0x10 = 0x50, the second byte of 02500280.
    link.DEMO_QA70NX_A_select_iso14443A(tw::kRate212, tw::kRate212);

    // Library 15 and the firmware 3.7.1 from SetUp meet the long-frame conditions on a revision 4
    // chip, so 02A8 comes last.
    EXPECT_EQ(Calls(sim), (QStringList{"Select 02500280", "CVCmd 0109043A005804", "CVCmd 010904680101D3",
                                       "CVCmd 02A8"}));
    const QString text = log.LogText();
    EXPECT_TRUE(text.contains("\tQA70NX CONFIGURATION : ISO14443-A protocol\r\n\t\t\t>>> QA70NXDLL_SELECT, 02500280\r\n\t\t\t<<< "));
    EXPECT_TRUE(text.contains("\tISO14443-A : CONFIG\r\n\t\t\t>>> QA70NXDLL_CVCMD, 0109043A005804\r\n"));
    EXPECT_TRUE(text.contains("\tISO14443-A : INCREASE DEMOD GAIN\r\n\t\t\t>>> QA70NXDLL_CVCMD, 010904680101D3\r\n"));
    // The long-frame request is logged with a blank the sent request does not have.
    EXPECT_TRUE(text.contains("MORE THAN 256 BYTES\r\n\t\t\t>>> QA70NXDLL_CVCMD, 02 A8\r\n"));
    // One answer line for each of the four calls.
    EXPECT_EQ(text.count("\r\n\t\t\t<<< "), 4);
    const auto trace = sim.Trace();
    // Each answer replaces the one before it in the box, so the last call's answer is what
    // remains.
    EXPECT_EQ(answerBox, QString::fromStdString(trace.back().value("answer", std::string())));
}

TEST_F(ReaderLinkTest, Iso18092SelectPicks212kOnlyForCode16AndLeavesTheStatusBarToTheLink)
{
    // The status starts as not connected, against what SetUp left, so that a select touching it
    // would be noticed.
    tw::Connection().UpdateConnectionStatus(false);
    tw::ExchangeLog log;
    tw::ReaderLink link(LinkWindow::frmQA70NX_NDEFmessage_Type3, &log);
    link.DEMO_QA70NX_A_select_iso18092(16, 16);
    EXPECT_EQ(Calls(sim).value(0), "Select 0451100500");
    EXPECT_EQ(tw::Connection().text(), "DEMO BOARD NOT CONNECTED") << "a select that went through says nothing of the link";
    sim.ClearTrace();
    // Only the next call fails, which is the select itself. The reconnect then finds the link and
    // sends its own select, and the first one is repeated, three in all.
    sim.FailNextCalls(1);
    link.DEMO_QA70NX_A_select_iso18092(16, 16);
    EXPECT_EQ(Calls(sim).count("Select 0451100500"), 3) << "the select, the reconnect's own, the repeat";
    EXPECT_EQ(tw::Connection().text(), "DEMO BOARD CONNECTED") << "the reconnect found the link";
    EXPECT_TRUE(log.LogText().contains("\tQA70NX CONFIGURATION : XMV3 REGISTER UPDATE\r\n\t\t\t>>> QA70NXDLL_CVCMD, 010903610005"));
    // The other codes share one select, and so does 3, which is not one of the rate codes 16, 8, 4
    // and 2.
    for (int code : {8, 4, 2, 3}) {
        sim.ClearTrace();
        link.DEMO_QA70NX_A_select_iso18092(code, code);
        EXPECT_EQ(Calls(sim).value(0), "Select 04A1100500") << code;
    }
}

// The callbacks collect each text in order, so the lists show the sequence and not just the final
// state of the boxes.
TEST_F(ReaderLinkTest, NfcBSelectShowsEachRequestAndEmptiesBothBoxesAtTheEnd)
{
    tw::ExchangeLog log;
    QStringList requests, answers;
    tw::ReaderLink link(LinkWindow::frmQA70NX_ISO14443B_NFC_UI, &log);
    link.showRequest = [&](const QString& r) { requests << r; };
    link.showAnswer = [&](const QString& a) { answers << a; };
    link.DEMO_QA70NX_A_select_iso14443BNFC(16, 16);
    EXPECT_EQ(requests, (QStringList{"03010180", "01090468010130", "010903610005", ""}));
    // Three answers and the empty text that clears the box at the end.
    EXPECT_EQ(answers.size(), 4);
    EXPECT_TRUE(answers.back().isEmpty());
    EXPECT_EQ(log.LogText().count("\r\n\t\t\t<<< "), 3);

    // Its silent sibling sends the same and shows and logs nothing.
    requests.clear();
    log.ClearLog();
    sim.ClearTrace();
    link.DEMO_QA70NX_A_select_NFC(16, 16);
    EXPECT_EQ(Calls(sim), (QStringList{"Select 03010180", "CVCmd 01090468010130", "CVCmd 010903610005"}));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(log.LogText().isEmpty());
}

// The window given at construction decides what switching RF off means, so each half of the test
// needs a link of its own.
TEST_F(ReaderLinkTest, RfOffByWindow)
{
    tw::ExchangeLog log;
    tw::ReaderLink nfc(LinkWindow::frmQA70NX_NDEFmessage_Type4B, &log);
    nfc.DEMO_QA70NX_RF_OFF();
    EXPECT_EQ(Calls(sim), QStringList{"Select 0000"});
    EXPECT_TRUE(log.LogText().contains("\tQA70NX RF OFF\r\n\t\t\t>>> QA70NXDLL_SELECT, 0000\r\n\t\t\t<<< "));

    // The type-4A windows reset the SPI link and echo; their entries carry no request.
    log.ClearLog();
    sim.ClearTrace();
    tw::ReaderLink zt(LinkWindow::frmQA70NX_ZT52B, &log);
    zt.DEMO_QA70NX_RF_OFF();
    EXPECT_EQ(Calls(sim), (QStringList{"ResetSPI", "Echo"}));
    EXPECT_TRUE(log.LogText().contains("\tRESET SPI\r\n\t\t\t>>> QA70NXDll_RESETSPI\r\n\t\t\t<<< "));
    EXPECT_TRUE(log.LogText().contains("\tECHO\r\n\t\t\t>>> QA70NXDll_ECHO\r\n\t\t\t<<< "));
}

// The failed call is first in the trace, the reconnect starts right behind it at index 1, and the
// repeated call is the last.
TEST_F(ReaderLinkTest, Type2ARfOffAfterLostLinkReconnectsAndRepeatsOnce)
{
    tw::ExchangeLog log;
    tw::ReaderLink link(LinkWindow::frmQA70NX_NDEFmessage_Type2A, &log);
    sim.FailNextCalls(1);
    link.DEMO_QA70NX_RF_OFF();
    const QStringList calls = Calls(sim);
    EXPECT_EQ(calls.count("Select 0000"), 2);
    EXPECT_EQ(calls.value(1), "USBconnect");
    EXPECT_TRUE(calls.contains("Select 02000280"));   // the reconnect's own logged select
    EXPECT_EQ(calls.back(), "Select 0000");
    // The call went out twice, but the log holds a single entry for it.
    EXPECT_EQ(log.LogText().count("\tQA70NX RF OFF\r\n"), 1);
}

// Both writes go to the same register and differ in the last byte, 10 for the reset and then 00
// for the set. The request box shows them in either mode; the flag changes only the log.
TEST_F(ReaderLinkTest, PowerOnResetOfTheDetectionToolsLogsOnlyWhenAsked)
{
    tw::ExchangeLog log;
    QStringList requests;
    tw::ReaderLink link(LinkWindow::frmQA70NX_AutoDetectTool_UI, &log);
    link.showRequest = [&](const QString& r) { requests << r; };
    link.POR_ResetSet_HF2RF(false);
    EXPECT_EQ(Calls(sim), (QStringList{"CVCmd 01090468010710", "CVCmd 01090468010700"}));
    EXPECT_EQ(requests, (QStringList{"01090468010710", "01090468010700"}));
    EXPECT_TRUE(log.LogText().isEmpty());

    // The log was still empty after the silent run, so the entries found below come from this
    // call.
    link.POR_ResetSet_HF2RF(true);
    EXPECT_TRUE(log.LogText().contains("\tPOR Reset HF2RF\r\n\t\t\t>>> QA70NXDLL_CVCMD, 01090468010710"));
    EXPECT_TRUE(log.LogText().contains("\tPOR Set HF2RF\r\n\t\t\t>>> QA70NXDLL_CVCMD, 01090468010700"));
}

TEST_F(ReaderLinkTest, PowerOnResetFieldFormSelectsAgainAndLogsRegisterWritesWithABlank)
{
    tw::ExchangeLog log;
    tw::ReaderLink link(LinkWindow::frmQA70NX_ISO14443B_UI, &log);
    // The boxes start with a text, so that being empty at the end proves they were cleared and not
    // merely left alone.
    QString requestBox = "x", answerBox = "x";
    link.showRequest = [&](const QString& r) { requestBox = r; };
    link.showAnswer = [&](const QString& a) { answerBox = a; };
    sim.FailNextCalls(1);
    link.POR_ResetSet_HF2RF();
    const QStringList calls = Calls(sim);
    EXPECT_EQ(calls.count("Select 0000"), 2);   // lost link: reconnect, then once more
    // The last three calls are the protocol being selected again after the field was switched off.
    EXPECT_EQ(calls.mid(calls.size() - 3),
              (QStringList{"Select 03010180", "CVCmd 01090468010130", "CVCmd 010903610005"}));
    // The log writes this request with a blank after its first byte, while the trace above has it
    // without one.
    EXPECT_TRUE(log.LogText().contains(">>> QA70NXDLL_CVCMD, 01 090468010130"));
    EXPECT_TRUE(log.LogText().contains("\tQA70NX WRITE REGISTER : FOR XMV3 RF ENABLE\r\n\t\t\t>>> QA70NXDLL_CVCMD, 010903610005"));
    EXPECT_TRUE(requestBox.isEmpty());
    EXPECT_TRUE(answerBox.isEmpty());
}

// For this window the reset works through the two callbacks, off before on. The other order would
// leave the field off.
TEST_F(ReaderLinkTest, BPrimePowerOnResetCyclesTheWindowsOwnButtons)
{
    QStringList order;
    tw::ReaderLink link(LinkWindow::frmQA70NX_ISO14443B_BPRIME_UI);
    link.rfOff = [&] { order << "off"; };
    link.rfOn = [&] { order << "on"; };
    link.POR_ResetSet_HF2RF();
    EXPECT_EQ(order, (QStringList{"off", "on"}));
}

TEST_F(ReaderLinkTest, BPrimeReconnectRefreshesTheFirmwareRevision)
{
    // A value the board does not report, so the expected 3.7.1 can only come from the getMCUrev
    // call in this window's reconnect.
    tw::App().gMcuRevision = "000";
    tw::ReaderLink link(LinkWindow::frmQA70NX_ISO14443B_BPRIME_UI);
    link.DEMO_QA70NX_A_reconnect_iso14443Bprime();
    EXPECT_EQ(tw::App().gMcuRevision, "3.7.1");
}

// The board missing: the log says so at the first reconnect of a command's
// run, not at the later ones of the same run (a loop's passes); a new run says
// it again, and so does a loss that follows a reconnect that found the board.
TEST_F(ReaderLinkTest, AMissingBoardIsSaidOncePerRunAndAgainAfterItCameBack)
{
    tw::ExchangeLog log;
    tw::ReaderLink link{LinkWindow::frmQA70NX_ISO14443A_UI, &log};
    // A run lasts as long as a BusyGuard on this state, and the notice is held back within one
    // run.
    tw::BusyState busy;
    const QString notice = QString::fromLatin1(tw::kBoardNotConnected);
    // The empty list takes away the fixed zero results from SetUp, which would report a link even
    // with the board unplugged.
    sim.SetHandleCheckResults({});   // the checks as the board answers them
    sim.SetUsbPresent(false);
    // Plays one command: the guard is taken before the passes and released when the lambda
    // returns, which ends the run.
    auto run = [&](const std::function<void()>& passes) {
        tw::BusyGuard guard(busy);
        passes();
    };
    run([&] {
        for (int pass = 0; pass < 5; ++pass)
            EXPECT_EQ(link.DEMO_QA70NX_A_reconnect_iso14443A(), tw::kLinkAbsent);
    });
    EXPECT_EQ(log.LogText().count(notice), 1);
    run([&] { link.DEMO_QA70NX_A_reconnect_iso14443A(); });
    EXPECT_EQ(log.LogText().count(notice), 2) << "a new command says it again";
    // The successful reconnect makes the next loss new within the same run. Two failures follow
    // it, but only the first adds a notice, so the count goes from 2 to 3.
    run([&] {
        sim.SetUsbPresent(true);
        EXPECT_EQ(link.DEMO_QA70NX_A_reconnect_iso14443A(), tw::kLinkPresent);
        sim.SetUsbPresent(false);
        link.DEMO_QA70NX_A_reconnect_iso14443A();
        link.DEMO_QA70NX_A_reconnect_iso14443A();
    });
    EXPECT_EQ(log.LogText().count(notice), 3) << "lost again after it came back";
    sim.SetUsbPresent(true);
}
