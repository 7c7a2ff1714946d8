// The script's reader-library commands, answer checks, parameters and
// ISO15693 commands against the simulated board.

#include "script/ScriptFixture.h"
#include "shell/LogView.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tw::script;

namespace {

// A VLO2K in the field, block 01 holding 11 22 33 44.
const char* kOneVicinityTag = R"({"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001",
    "blocks":["00000000","11223344","55667788"]}]})";

} // namespace

TEST_F(ScriptTest, CommandsSendTheirArgumentAsWrittenWithoutBlanks)
{
    sim.LoadField(kOneVicinityTag);
    // Blanks are removed before sending, so "01 0d" goes out as 010D. Both spellings of the pulse
    // command reach the same library function, which is why two calls are expected below.
    const QString log = Run(QStringLiteral("qa70nx_select, 01 0d\nQA70NXDLL_CVCMD, 010100\n"
                                           "VX40GN5526_SENDRECEIVE, 022001\nQA70NXDLL_SENDNSSPULSE\nQA70NX_NSS_PULSE"));
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList{QStringLiteral("010D")});
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd"), QStringList{QStringLiteral("010100")});
    EXPECT_EQ(SendReceives(), QStringList{QStringLiteral("022001")});
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendNSSPulse").size(), 2);
    EXPECT_TRUE(log.startsWith(Entry(QStringLiteral(">>> QA70NX_SELECT, 010D")) + AnswerLine(QStringLiteral("0000"))))
        << log.toStdString();
    // The log sets the first byte of a transparent command apart with a blank. This is for display
    // alone: the request checked above is unbroken.
    EXPECT_TRUE(log.contains(Entry(QStringLiteral(">>> QA70NXDLL_CVCMD, 01 0100")))) << log.toStdString();
    EXPECT_TRUE(log.contains(Entry(QStringLiteral(">>> VX40GN5526_SENDRECEIVE, 022001")) +
                             AnswerLine(QStringLiteral("80080011223344"))))
        << log.toStdString();
}

TEST_F(ScriptTest, ASelectOnARevisionThreeChipWritesTheRfEnableUnlogged)
{
    // The revision is taken from the identification text of the reader, so setting that text is
    // enough to switch the extra CVCmd on.
    tw::App().gReaderIdn = QStringLiteral("IDN = QA70NX REV 3");
    const QString log = Run(QStringLiteral("QA70NX_SELECT,010D"));
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd"), QStringList{QStringLiteral("010903610005")});
    // Comparing the whole log, and not a part of it, is what proves that the extra command leaves
    // no trace there.
    EXPECT_EQ(log, Entry(QStringLiteral(">>> QA70NX_SELECT, 010D")) + AnswerLine(QStringLiteral("0000")));
}

TEST_F(ScriptTest, UsbCommandsReportTheirStatus)
{
    // A failed handle check is a report, not an error: it adds a hint on how to reconnect, and the
    // run goes on to the next line.
    sim.SetHandleCheckResults({6});
    EXPECT_EQ(Run(QStringLiteral("QA70NX_USB_HANDLE_CHECK\nVX40GN5520B_USB_CONNECT")),
              Entry(QStringLiteral(">>> QA70NX_USB_HANDLE_CHECK")) +
                  AnswerLine(QStringLiteral("return 6 value : DEMO BOARD not connected to USB port")) +
                  QStringLiteral("\r\n\t\t\tuse the 'QA70NXDLL_USBconnect' function to reconnect your DEMO BOARD") +
                  Entry(QStringLiteral(">>> VX40GN5520B_USB_CONNECT")) +
                  AnswerLine(QStringLiteral("return 0 value : DEMO BOARD reconnection OK")));
}

// A lost USB link: the repeat-once commands reconnect and send once more (and
// no third time); the others reconnect, do not repeat and end the run.
TEST_F(ScriptTest, ALostLinkRepeatsOnceOrEndsTheRunByCommand)
{
    sim.LoadField(kOneVicinityTag);
    // Whether a command repeats depends on the command and not on the library function behind it:
    // QA70NXDll_SendReceive appears in rows of both kinds. A new command therefore needs its own
    // row.
    const struct {
        const char* line;
        const char* function;
        bool repeats;
    } cases[] = {
        {"QA70NX_ECHO", "QA70NXDll_Echo", true},
        {"QA70NX_CVCMD,010100", "QA70NXDll_CVCmd", true},
        {"QA70NX_CVCMD_WITH_VERIFY,010100,00", "QA70NXDll_CVCmd", true},
        {"QA70NX_ISO15693_EOF", "QA70NXDll_CVCmd", true},
        {"QA70NX_ISO15693_EOF_WITH_VERIFY,8700", "QA70NXDll_CVCmd", true},
        {"QA70NX_GETMCUREV", "QA70NXDLL_getMCUrev", true},
        {"QA70NX_ISO14443-A_SEND_APDU,00A4", "QA70NXDll_SendReceive", true},
        {"QA70NX_BRNXX_INITIATE", "QA70NXDll_SendReceive", true},
        {"QA70NX_SENDRECV,022001", "QA70NXDll_SendReceive", false},
        {"QA70NX_SENDRECV_WITH_VERIFY,022001,00", "QA70NXDll_SendReceive", false},
        {"QA70NX_SENDRECV_POLLING_UNTIL_ANSWER,022001,8700", "QA70NXDll_SendReceive", false},
        {"QA70NX_POLLING_MB_DYN_CFG,XXXXXXXX", "QA70NXDll_SendReceive", false},
        {"QA70NX_ISO15693_INVENTORY_1SLOT", "QA70NXDll_SendReceive", false},
        {"QA70NX_ISO14443-A_SEND_APDU_TEST,00A4,9000", "QA70NXDll_SendReceive", false},
        {"QA70NX_SENDRECV_FELICA,0600FFFF0000", "QA70NXDll_SendReceive", false},
    };
    // With one fault the repeated call succeeds, with two it fails as well. Both must give two
    // calls and one reconnect, so a second failure neither starts a third attempt nor ends the
    // run.
    for (int times : {1, 2}) {
        for (const auto& c : cases) {
            sim.ClearTrace();
            for (int i = 0; i < times; ++i)
                sim.OverrideNext(c.function, 5, "");
            const QString log = Run(QString::fromLatin1(c.line) + QStringLiteral("\nREM, next"));
            // A command that does not repeat uses up one of the two queued faults. The other would
            // strike the next row if it were not dropped here.
            sim.ClearFaults();
            const auto calls = sim.RequestsOf(c.function).size();
            EXPECT_EQ(sim.RequestsOf("QA70NXDLL_USBconnect").size(), 1) << c.line << " " << times;
            if (c.repeats) {
                EXPECT_EQ(calls, 2) << c.line << " " << times;
                EXPECT_TRUE(log.endsWith(Entry(QStringLiteral("REM,  next")))) << c.line << log.toStdString();
            } else {
                EXPECT_EQ(calls, 1) << c.line << " " << times;
                // The script goes on with a REM line, so a log that ends with the error also
                // proves that this line was not reached.
                EXPECT_TRUE(log.endsWith(Error(NormaliseLine(QString::fromLatin1(c.line)), msg::kLostLink)))
                    << c.line << log.toStdString();
                // A poll that ends through the lost link must hide its button just like one that
                // ends normally.
                EXPECT_FALSE(window->cmdStopPolling->isVisibleTo(window)) << c.line;
            }
        }
    }
}

TEST_F(ScriptTest, TheLibraryRevisionIsNotRepeatedOnALostLink)
{
    // The same status 5 that counts as a lost link elsewhere is passed over here: the answer is
    // logged as it came and no reconnect is tried.
    sim.OverrideNext("QA70NXDll_GetDLLrev", 5, "0105");
    EXPECT_EQ(Run(QStringLiteral("QA70NX_GETDLLREV")), Entry(QStringLiteral(">>> QA70NX_GETDLLREV")) + AnswerLine(QStringLiteral("0105")));
    EXPECT_TRUE(sim.RequestsOf("QA70NXDLL_USBconnect").isEmpty());
}

TEST_F(ScriptTest, VerifyWritesItsVerdictAndTheRunGoesOn)
{
    sim.LoadField(kOneVicinityTag);
    const QString ok = QString(23, u' ') + QString(13, u'<') + QStringLiteral(" OK ");
    const QString log = Run(QStringLiteral("QA70NX_SELECT,010D\n"
                                           "QA70NX_SENDRECV_WITH_VERIFY, 022001, 0011223344\n"
                                           "QA70NX_SENDRECV_WITH_VERIFY, 022002, 0011223344\n"
                                           "QA70NX_CVCMD_WITH_VERIFY, 010100, 00\n"
                                           "QA70NX_ISO15693_EOF_WITH_VERIFY, 8700\nREM, end"));
    EXPECT_TRUE(log.contains(Entry(QStringLiteral(">>> QA70NX_SENDRECV_WITH_VERIFY, 022001, 0011223344")) +
                             AnswerLine(QStringLiteral("80080011223344")))) << log.toStdString();
    // The verdict stands on the same log line as the answer, directly below the line of the
    // command, so the log is cut into lines and each one is found through its predecessor.
    const QStringList lines = log.split(QStringLiteral("\r\n"));
    // If the command line is missing, or is the last one, this gives an empty string, so the check
    // fails with a message and does not read past the list.
    auto lineAfter = [&](const QString& head) {
        const qsizetype i = lines.indexOf(head);
        return i >= 0 && i + 1 < lines.size() ? lines[i + 1] : QString();
    };
    EXPECT_TRUE(lineAfter(QStringLiteral("T\t>>> QA70NX_SENDRECV_WITH_VERIFY, 022001, 0011223344")).endsWith(ok));
    // Block 02 holds 55667788, so the expected 11223344 differs while the frame itself is good. A
    // verdict other than OK does not end the run, as the last check shows.
    EXPECT_TRUE(lineAfter(QStringLiteral("T\t>>> QA70NX_SENDRECV_WITH_VERIFY, 022002, 0011223344"))
                    .endsWith(VerdictText(Verdict::Different)));
    // The reader's acknowledgement 00... of a transparent command is no frame.
    EXPECT_TRUE(lineAfter(QStringLiteral("T\t>>> QA70NX_CVCMD_WITH_VERIFY, 01 0100"))
                    .endsWith(VerdictText(Verdict::ErrorCode)));
    EXPECT_TRUE(lineAfter(QStringLiteral("T\t>>> QA70NX_ISO15693_EOF_WITH_VERIFY, 8700")).endsWith(ok))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral("REM,  end"))));
}

TEST_F(ScriptTest, ATransparentCommandThatMatchesWritesNoVerdict)
{
    // The length 05 covers the data 0102, two CRC bytes and the status byte, so the data equals
    // the expected answer. Comparing the whole log shows that no OK follows, unlike for a send and
    // receive command.
    sim.OverrideNext("QA70NXDll_CVCmd", 0, "80050102CCCC00");
    EXPECT_EQ(Run(QStringLiteral("QA70NX_CVCMD_WITH_VERIFY,0104022001,0102")),
              Entry(QStringLiteral(">>> QA70NX_CVCMD_WITH_VERIFY, 01 04022001")) +
                  AnswerLine(QStringLiteral("80050102CCCC00")));
}

TEST_F(ScriptTest, ParametersAreSetShownAndUsedInRequests)
{
    sim.LoadField(kOneVicinityTag);
    // The order of the lines matters: the inventory comes after _UID_ was set by hand and
    // overwrites it, and the last request then has to carry the UID that was found. _BADUID_ is
    // set to one byte to show that its length is not fixed.
    const QString log = Run(QStringLiteral("QA70NX_DISPLAY_PARAMETER,_uid_\n"
                                           "QA70NX_SET_PARAMETER,_UID_,E0 02 11 22 33 44 55 66\n"
                                           "QA70NX_SET_PARAMETER,_BADUID_,01\n"
                                           "QA70NX_SELECT,010D\n"
                                           "QA70NX_SENDRECV,2220_BADUID_00\n"
                                           "QA70NX_ISO15693_INVENTORY_1SLOT\n"
                                           "QA70NX_SENDRECV,2220_UID_01"));
    EXPECT_TRUE(log.startsWith(Entry(QStringLiteral(">>> QA70NX_DISPLAY_PARAMETER, _UID_")) +
                               AnswerLine(QStringLiteral("_UID_ = AB896745230102E0"))));
    EXPECT_TRUE(log.contains(AnswerLine(QStringLiteral("_UID_ = E002112233445566"))));
    // The tag's UID E00241C2E3A40001 is stored in the order in which it is transmitted, lowest
    // byte first: 01 00 A4 E3 C2 41 02 E0.
    EXPECT_TRUE(log.contains(QStringLiteral("    ->   UID = 0100A4E3C24102E0"))) << log.toStdString();
    EXPECT_EQ(tw::App().gScriptUid, QStringLiteral("0100A4E3C24102E0"));
    EXPECT_EQ(tw::App().gScriptBadUid, QStringLiteral("01"));
    const QStringList sent = SendReceives();
    // The entries are read by index below, so the test must stop here if there are fewer.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0], QStringLiteral("22200100"));
    EXPECT_EQ(sent[1], QStringLiteral("260100"));
    EXPECT_EQ(sent[2], QStringLiteral("22200100A4E3C24102E001"));
}

TEST_F(ScriptTest, AnInventoryWithoutOneCleanAnswerKeepsTheUid)
{
    const QString noUid = QStringLiteral("    ->   ERROR : NO UID STORED            !!!!!!!!!!!!!!!!!!");
    const struct {
        const char* answer;
    } cases[] = {{"8700"}, {"800D000001000000A4C2E3C241CCCC01"}, {"800A0000010000"}, {""}};
    // The answers stand for no tag, a status byte of 01 at the end, a length of 0A with just five
    // bytes behind it, and nothing at all. In each case the run goes on and the stored UID stays,
    // so later requests still have a value for _UID_.
    for (const auto& c : cases) {
        sim.OverrideNext("QA70NXDll_SendReceive", 0, c.answer);
        EXPECT_EQ(Run(QStringLiteral("QA70NX_ISO15693_INVENTORY_1SLOT\nREM, x")),
                  Entry(QStringLiteral(">>> QA70NX_ISO15693_INVENTORY_1SLOT")) +
                      AnswerLine(QString::fromLatin1(c.answer)) + noUid + Entry(QStringLiteral("REM,  x")))
            << c.answer;
        EXPECT_EQ(tw::App().gScriptUid, kDefaultUid) << c.answer;
    }
}

// Passwords reach the tag as they are and never the log, on screen or saved.
TEST_F(ScriptTest, PasswordsAreSentButNeverLogged)
{
    const QString pwd = DefaultPasswordValue();
    // The simulated tag below spells this value out in the request it knows, so the test stops at
    // once if the default and that text drift apart.
    ASSERT_EQ(pwd, QStringLiteral("7C3A95E1B4D2F6A8"));
    sim.LoadField(R"({"tags":[{"type":"Scripted","protocol":"ISO15693","id":"P",
        "replies":[{"request":"02B302017C3A95E1B4D2F6A8","reply":"00"},
                   {"request":"02B302020102030405060708","reply":"00"}]}]})");
    // Each line is another way for a password to reach the log: by name in a request or an
    // expected answer, typed as a value, or displayed. The last value has 19 digits and is refused
    // as odd, so the error entry must mask it too. It has to come last because it ends the run.
    const QString log = Run(QStringLiteral("QA70NX_SELECT,010D\n"
                                           "QA70NX_SENDRECV_WITH_VERIFY,02B30201_PWD1_,00\n"
                                           "QA70NX_SET_PARAMETER,_PWD2_,0102030405060708\n"
                                           "QA70NX_SENDRECV,02B30202_PWD2_\n"
                                           "QA70NX_CVCMD,0104_PWD2_\n"
                                           "QA70NX_DISPLAY_PARAMETER,_PWD1_\n"
                                           "QA70NX_ISO15693_EOF_WITH_VERIFY,_PWD3_\n"
                                           "QA70NX_SET_PARAMETER,_PWD4_,0102030405060708090"));
    EXPECT_TRUE(SendReceives().contains(QStringLiteral("02B302017C3A95E1B4D2F6A8")));
    EXPECT_TRUE(SendReceives().contains(QStringLiteral("02B302020102030405060708")));
    EXPECT_EQ(tw::App().gScriptPwd2, QStringLiteral("0102030405060708"));
    EXPECT_TRUE(log.contains(QStringLiteral("02B30201****************, 00"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("<<< _PWD2_ = ****************")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("run.log"));
    // The file name is handed to the dialog double before the click, since saving asks for it
    // while the click is being handled.
    dialogs.answerText(file);
    window->cmdSaveScriptLog->click();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString savedText = QString::fromUtf8(saved.readAll());
    // The log text, the pane on screen and the saved file are searched separately, so that masking
    // applied to one of them alone is not enough.
    for (const QString& text : {LogText(), window->scriptLog().pane()->toPlainText(), savedText}) {
        EXPECT_FALSE(text.contains(pwd)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("0102030405060708"))) << text.toStdString();
    }
}

TEST_F(ScriptTest, PollingUntilAnAnswerWritesADotPerFurtherPollAndTheTime)
{
    sim.LoadField(kOneVicinityTag);
    tw::App().gDecimalSeparator = QStringLiteral(".");
    // No tag answers at once: 8700 ends it on the first poll.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700");
    QString log = Run(QStringLiteral("QA70NX_SENDRECV_POLLING_UNTIL_ANSWER,022001,8700"));
    // The time differs from run to run, so a pattern is used, with the decimal point set above.
    // Between the command and the answer there is no room for a dot: a single poll writes none.
    static const QRegularExpression first(QStringLiteral(
        "^\\r\\nT\\t>>> QA70NX_SENDRECV_POLLING_UNTIL_ANSWER, 022001, 8700 \\r\\n\\t\\t\\t<<< 8700 \\(\\d+(\\.\\d)? ms\\)$"));
    EXPECT_TRUE(first.match(log).hasMatch()) << log.toStdString();

    // Three polls: two dots, a line break, the answer of the third.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700");
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8E00");
    log = Run(QStringLiteral("QA70NX_SELECT,010D\nVX40GN5526_SENDRECV_POLLING_UNTIL_ANSWER, 022001, 0011223344"));
    EXPECT_TRUE(log.contains(QStringLiteral("0011223344 \r\n..\r\n\t\t\t<<< 80080011223344"))) << log.toStdString();
    EXPECT_FALSE(window->cmdStopPolling->isVisibleTo(window));

    // While: polls as long as the tag answers its block, ends at silence.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700");
    log = Run(QStringLiteral("QA70NX_SENDRECV_POLLING_WHILE_ANSWER,022001,0011223344"));
    EXPECT_TRUE(log.contains(QStringLiteral("0011223344 \r\n\t\t\t<<< 8700 ("))) << log.toStdString();
}

// "Stop polling" ends the polling and the run goes on; STOP ends the
// polling and then the run.
TEST_F(ScriptTest, EitherStopEndsAPollThatNeverMatches)
{
    const struct {
        QPushButton* frmQA70NX_Script::*button;
        bool runGoesOn;
    } cases[] = {{&frmQA70NX_Script::cmdStopPolling, true}, {&frmQA70NX_Script::cmdLaunchScriptSTOP, false}};
    for (const auto& c : cases) {
        // The callback counts the polls in the trace, so those of the previous row would let it
        // press the button too early.
        sim.ClearTrace();
        // The button is pressed once the Stop polling button is visible and three polls are out,
        // so the stop surely falls into a running poll. Until then the callback queues itself
        // again, as the poll has no end of its own without a tag.
        std::function<void()> press = [&] {
            if (window->cmdStopPolling->isVisibleTo(window) && SendReceives().size() >= 3)
                (window->*c.button)->click();
            else
                Soon(press);
        };
        Soon(press);
        const QString log = Run(QStringLiteral("QA70NX_SENDRECV_POLLING_UNTIL_ANSWER,022001,0011223344\nREM, after"));
        EXPECT_TRUE(log.contains(QStringLiteral("\r\n\r\n\t\t\t<<< POLLING STOPPED BY USER ("))) << log.toStdString();
        // Both endings are checked against the same flag: either the comment after the poll is the
        // last entry or the stop message is, and never both.
        EXPECT_EQ(log.endsWith(Entry(QStringLiteral("REM,  after"))), c.runGoesOn) << log.toStdString();
        EXPECT_EQ(log.endsWith(Entry(QStringLiteral(">>> ") + msg::kStopped)), !c.runGoesOn) << log.toStdString();
        EXPECT_FALSE(window->cmdStopPolling->isVisibleTo(window));
    }
}

// Which argument takes which parameters: the requests of the send/receive,
// transparent and check commands all six, the polls and every expected
// answer the two UIDs only (the end of frame's expected answer all six).
TEST_F(ScriptTest, EachArgumentTakesItsSetOfParameters)
{
    const QString uid = kDefaultUid, bad = kDefaultBadUid, pwd = DefaultPasswordValue();
    // The expected answers are not sent, so the trace cannot show their replacement. They are
    // covered by the search for "Error" below, as a name left standing would fail the hex check.
    // The end of frame sends a fixed 010400 whatever its argument says.
    const struct {
        const char* line;
        const char* function;
        QString sent;
    } cases[] = {
        {"QA70NX_SENDRECV,02_UID__PWD1_", "QA70NXDll_SendReceive", "02" + uid + pwd},
        {"QA70NX_CVCMD,0104_BADUID__PWD4_", "QA70NXDll_CVCmd", "0104" + bad + pwd},
        {"QA70NX_SENDRECV_WITH_VERIFY,02_PWD2_,_UID_", "QA70NXDll_SendReceive", "02" + pwd},
        {"QA70NX_CVCMD_WITH_VERIFY,0104_PWD3_,_BADUID_", "QA70NXDll_CVCmd", "0104" + pwd},
        {"QA70NX_SENDRECV_POLLING_UNTIL_ANSWER,02_UID_,8700", "QA70NXDll_SendReceive", "02" + uid},
        {"QA70NX_SENDRECV_POLLING_WHILE_ANSWER,02_BADUID_,_UID_", "QA70NXDll_SendReceive", "02" + bad},
        {"QA70NX_ISO15693_EOF_WITH_VERIFY,_PWD1_", "QA70NXDll_CVCmd", "010400"},
    };
    for (const auto& c : cases) {
        Run(QStringLiteral("QA70NX_SELECT,010D"));   // no tag: every poll ends at its first 8700
        // The trace is cleared after the select, so that the comparison below sees the requests of
        // the tested line and nothing else.
        sim.ClearTrace();
        const QString log = Run(QString::fromLatin1(c.line));
        EXPECT_FALSE(log.contains(QStringLiteral("Error"))) << c.line << log.toStdString();
        // The list has one entry, so this also proves that the polling rows stopped after a single
        // poll: 8700 is the answer one of them waits for, and for the other it differs from the
        // UID.
        EXPECT_EQ(sim.RequestsOf(c.function), QStringList{c.sent}) << c.line;
        EXPECT_FALSE(log.contains(pwd)) << c.line;
    }
}
