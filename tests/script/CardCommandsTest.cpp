// The script's commands for ISO14443-A cards, short-range ISO14443-B tags,
// FeliCa cards and the dynamic tag's mailbox, against the simulated board.

#include <QRegularExpression>

#include "LogTranscript.h"
#include "script/ScriptFixture.h"

using namespace tw::script;

namespace {
// Runs scripts through the window and checks the log text, the frames that reached the reader
// library and the session values left behind. A test loads a field or queues replies first, then
// Run gives back the log and SendReceives the frames sent. The I-block PCB and the chip ID are
// kept between script lines and between runs, so the order of commands decides what goes out next.
QString CardField(const char* uid)
{
    return QStringLiteral(R"({"tags":[{"type":"ISO14443A","uid":"%1"}]})").arg(QLatin1String(uid));
}
} // namespace

TEST_F(ScriptTest, TheCascadeSelectsCardsOfEveryUidSize)
{
    // A level carries four bytes, and each level before the last spends one of them on the cascade
    // tag 88. That gives 4 bytes in one level, 3 + 4 = 7 in two and 3 + 3 + 4 = 10 in three.
    const struct {
        const char* uid;
        int levels;
    } cases[] = {{"08123456", 1}, {"04A1B2C3D4E5F6", 2}, {"04A1B2C3D4E5F6071819", 3}};
    for (const auto& c : cases) {
        sim.LoadField(CardField(c.uid).toStdString());
        const QString log = Run(QStringLiteral("QA70NX_SELECT,02000280\nQA70NX_ISO14443-A_AnticolSelect123"));
        EXPECT_EQ(log.count(QStringLiteral("\tISO14443-A REQA\r\n")), 1) << c.uid;
        // Goes through all three levels for every card, so that a level too many fails as well as
        // a missing one.
        for (int level = 1; level <= 3; ++level) {
            const bool shown = level <= c.levels;
            EXPECT_EQ(log.contains(QStringLiteral("ISO14443-A ANTICOL %1").arg(level)), shown) << c.uid << level;
            EXPECT_EQ(log.contains(QStringLiteral("ISO14443-A SELECT %1").arg(level)), shown) << c.uid << level;
        }
        EXPECT_TRUE(log.contains(QStringLiteral("\r\n\r\n\t\t\t--> UID = %1\r\n\t\t\t--> TAG selected").arg(QLatin1String(c.uid))))
            << log.toStdString();
        EXPECT_TRUE(log.endsWith(QStringLiteral("\t------ ISO14443-A END OF ANTICOLISION ALGORITHM ------\r\n\t\t\t ")));
        EXPECT_TRUE(log.contains(QStringLiteral("\t\t\t>>> QA70NXDLL_SENDRECEIVE, 932008")));
        // The PCB is toggled before a single APDU is sent, so 03 here makes the first block after
        // the cascade go out as 02.
        EXPECT_EQ(window->session().strIBlockPcb, QStringLiteral("03"));
    }
}

TEST_F(ScriptTest, TheCascadeLogsEachStepUnderItsTitle)
{
    sim.LoadField(CardField("04A1B2C3D4E5F6").toStdString());
    const QString log = Run(QStringLiteral("QA70NX_SELECT,02000280\nQA70NX_ISO14443-A_AnticolSelect123"));
    // Level 1 answers 88 04A1B2 and the check byte 9F, the XOR of those four. SAK 04 says that the
    // UID is not complete, so level 2 follows with C3D4E5F6 and check byte 04. SAK 08 ends the
    // cascade, and the UID is joined without the 88.
    EXPECT_EQ(LogTranscript(log),
              "\\r\\n"
              "T\\t>>> QA70NX_SELECT, 02000280\\r\\n"
              "\\t\\t\\t<<< 0000\\r\\n"
              "\\r\\n"
              "T\\t>>> QA70NXDLL_ANTICOLSELECT123\\r\\n"
              "\\r\\n"
              "\\t------ ISO14443-A STARTING ANTICOLISION ALGORITHM ------\\r\\n"
              "\\r\\n"
              "T\\tISO14443-A REQA\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2607\\r\\n"
              "\\t\\t\\t<<< 80054400280000\\r\\n"
              "T\\tISO14443-A ANTICOL 1\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 932008\\r\\n"
              "\\t\\t\\t<<< 80088804A1B29F280000\\r\\n"
              "T\\tISO14443-A SELECT 1\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 93708804A1B29F28\\r\\n"
              "\\t\\t\\t<<< 800604DA17080000\\r\\n"
              "T\\tISO14443-A ANTICOL 2\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 952008\\r\\n"
              "\\t\\t\\t<<< 8008C3D4E5F604280000\\r\\n"
              "T\\tISO14443-A SELECT 2\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 9570C3D4E5F60428\\r\\n"
              "\\t\\t\\t<<< 800608B6DD080000\\r\\n"
              "\\r\\n"
              "\\t\\t\\t--> UID = 04A1B2C3D4E5F6\\r\\n"
              "\\t\\t\\t--> TAG selected\\r\\n"
              "\\r\\n"
              "\\t------ ISO14443-A END OF ANTICOLISION ALGORITHM ------\\r\\n"
              "\\t\\t\\t ");
}

// A step of the cascade that finds the USB link lost reconnects the ISO14443-A protocol
// and is sent once more; the cascade goes on to the selected tag.
TEST_F(ScriptTest, TheCascadeSendsAStepOnceMoreAfterALostLink)
{
    // One step from the start, the middle and the end of the cascade: the wake-up, the first
    // anticollision and the second select.
    for (const char* lostOn : {"2607", "932008", "9570"}) {
        SCOPED_TRACE(lostOn);
        sim.LoadField(CardField("04A1B2C3D4E5F6").toStdString());
        // Without this the requests of the earlier rounds would be counted again below.
        sim.ClearTrace();
        sim.FailNextRequest(lostOn);
        const QString log = Run(QStringLiteral("QA70NX_SELECT,02000280\nQA70NX_ISO14443-A_AnticolSelect123"));
        // The pattern is tied to the start of the request, so the same digits further inside
        // another frame do not count. Two matches are the failed send and its repeat.
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive").filter(QRegularExpression(QStringLiteral("^") + lostOn)).size(), 2);
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"02000280", "02000280"})) << "the script's and the reconnect's";
        EXPECT_TRUE(log.contains(QStringLiteral("\t\t\t--> UID = 04A1B2C3D4E5F6\r\n\t\t\t--> TAG selected"))) << log.toStdString();
    }
}

TEST_F(ScriptTest, TheCascadeStopsAtACollisionWithoutSelecting)
{
    // At level 1 both cards answer 88 04 and then part, A1 against 51, so the collision falls in
    // the first anticollision answer.
    sim.LoadField(R"({"tags":[{"type":"ISO14443A","uid":"04A1B2C3D4E5F6"},{"type":"ISO14443A","uid":"0451A2B3C4D5E6"}]})");
    const QString log = Run(QStringLiteral("QA70NX_SELECT,02000280\nQA70NX_ISO14443-A_AnticolSelect123"));
    EXPECT_FALSE(log.contains(QStringLiteral("ISO14443-A SELECT 1"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("--> UID =")));
    EXPECT_TRUE(log.contains(QStringLiteral("\r\n\r\n\t\t\t--> collision: more than one tag answered")));
    // A collision still closes the log with the end line, unlike a card that falls silent partway.
    EXPECT_TRUE(log.endsWith(QStringLiteral("\t------ ISO14443-A END OF ANTICOLISION ALGORITHM ------\r\n\t\t\t ")));
}

TEST_F(ScriptTest, TheCascadeWithoutACardTriesTheWakeUpTwice)
{
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("QA70NX_ISO14443-A_SEND_APDU,00"));
    window->cmdLaunchScript->click();   // the PCB is 03 now
    // The command is in capitals here and in mixed case in the tests above; both spellings start
    // the cascade.
    const QString log = Run(QStringLiteral("QA70NX_SELECT,02000280\nQA70NX_ISO14443-A_ANTICOLSELECT123\nREM, on"));
    // The wake-up is repeated once, and after a second silence no anticollision is sent.
    EXPECT_EQ(log.count(QStringLiteral("\tISO14443-A REQA\r\n")), 2);
    EXPECT_FALSE(log.contains(QStringLiteral("ANTICOL 1")));
    EXPECT_FALSE(log.contains(QStringLiteral("--> UID")));
    EXPECT_TRUE(log.contains(QStringLiteral("END OF ANTICOLISION ALGORITHM")));
    // Finding no card does not stop the script: the line after the cascade still runs.
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral("REM,  on"))));
    EXPECT_EQ(window->session().strIBlockPcb, QStringLiteral("03"));
}

TEST_F(ScriptTest, APdusGoOutInIBlocksOfAlternatingPcb)
{
    sim.LoadField(R"({"tags":[{"type":"Type4A","uid":"02840011223344"}]})");
    sim.ClearTrace();
    // E050 is the request for the answer to select, which takes the card into the block protocol;
    // the APDUs that follow rely on it.
    const QString log = Run(QStringLiteral("QA70NX_SELECT,02000280\nQA70NX_ISO14443-A_ANTICOLSELECT123\n"
                                           "QA70NX_SENDRECV,E05028\n"
                                           "QA70NX_ISO14443-A_SEND_APDU,00A4040007D2760000850101\n"
                                           "QA70NX_ISO14443-A_SEND_APDU_TEST,00A4000C02E103,9000\n"
                                           "QA70NX_ISO14443-A_SEND_APDU_TEST,00A4000C020002,9000"));
    // Counted from the end, since the frames of the cascade and of E05028 come first. The cascade
    // leaves the PCB at 03 and each APDU toggles it before sending, so the three go out as 02, 03,
    // 02.
    const QStringList sent = SendReceives();
    ASSERT_GE(sent.size(), 3);
    EXPECT_EQ(sent[sent.size() - 3], QStringLiteral("0200A4040007D276000085010128"));
    EXPECT_EQ(sent[sent.size() - 2], QStringLiteral("0300A4000C02E10328"));
    EXPECT_EQ(sent[sent.size() - 1], QStringLiteral("0200A4000C02000228"));
    EXPECT_TRUE(log.contains(Entry(QStringLiteral(">>> QA70NX_ISO14443-A_SEND_APDU, 00A4040007D2760000850101")) +
                             QStringLiteral("\r\n\t\t\t>>> QA70NX_ISO14443-A_SEND_APDU, 0200A4040007D276000085010128")))
        << log.toStdString();
    const QString marker = QStringLiteral("    ") + QString(54, u'!') + QStringLiteral(" <--- ERROR DETECTED ");
    EXPECT_TRUE(log.contains(QStringLiteral("\r\n\t\t\t\t - DATA : \t\t\t9000\r\n"))) << log.toStdString();
    // The last select names file 0002, which the card does not have. It answers 6A82, not the
    // expected 9000, and so gets the marker.
    EXPECT_TRUE(log.contains(QStringLiteral(" - DATA : \t\t\t6A82") + marker)) << log.toStdString();
    // Two and not three: the plain SEND_APDU line adds no analysis, only the two TEST lines do.
    EXPECT_EQ(log.count(QStringLiteral(" - PROTOCOL BYTES : \t")), 2);
    // The session keeps the PCB of the block sent last.
    EXPECT_EQ(window->session().strIBlockPcb, QStringLiteral("02"));
}

// The scan selects 3F01 to 3FFF, 255 identifiers, and compares each status with the one given in
// the script line. Only the three files listed for the card answer 9000.
TEST_F(ScriptTest, TheMasterFileScanCountsEveryIdentifier)
{
    sim.LoadField(R"({"tags":[{"type":"Type4A","uid":"02840011223344","otherFiles":["3F01","3F20","3FFF"]}]})");
    const QString log = Run(QStringLiteral("QA70NX_SELECT,02000280\nQA70NX_ISO14443-A_ANTICOLSELECT123\n"
                                           "QA70NX_SENDRECV,E05028\n"
                                           "QA70NX_ISO14443-A_SEND_APDU_TEST_MASTERFILE,9000"));
    const QStringList sent = SendReceives();
    ASSERT_GE(sent.size(), 255);
    // The scan opens under 03, where a single APDU after the same cascade goes out under 02.
    EXPECT_EQ(sent[sent.size() - 255], QStringLiteral("0300A4000C023F0128"));
    EXPECT_EQ(sent.back(), QStringLiteral("0300A4000C023FFF28"));   // 254 toggles since the first
    EXPECT_EQ(log.count(QStringLiteral("<--- GOOD ")), 3);
    EXPECT_TRUE(log.contains(Entry(QStringLiteral(">>> 03 00A4000C02 3F01 28, 9000")))) << log.left(2000).toStdString();
    // The two counts add up to the whole scan: 3 + 252 = 255.
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral(">>> Good = 3")) + AnswerLine(QStringLiteral("Fail = 252"))));
}

TEST_F(ScriptTest, TheScanMarksExchangesWithoutAnswer)
{
    const QString log = Run(QStringLiteral("QA70NX_SELECT,02000280\nQA70NX_ISO14443-A_SEND_APDU_TEST_MASTERFILE,9000"));
    EXPECT_EQ(log.count(QStringLiteral("    !!!!!!!!!!!! COMMUNICATION ERROR ")), 255);
    // An exchange without an answer counts neither as good nor as failed, so both totals stay 0
    // after 255 errors.
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral(">>> Good = 0")) + AnswerLine(QStringLiteral("Fail = 0"))));
    EXPECT_EQ(window->session().strIBlockPcb, QStringLiteral("03"));
}

TEST_F(ScriptTest, TheShortRangeChipIdCarriesFromInitiateToSelect)
{
    // The tag answers the initiate with its chip ID 4C, and a select only when that ID follows 0E.
    sim.LoadField(R"({"tags":[{"type":"Scripted","protocol":"ISO14443B","id":"B",
        "replies":[{"request":"0600","reply":"4C"},{"request":"0E4C","reply":"4C"}]}]})");
    // Before any initiate the chip ID is the window's 00.
    QString log = Run(QStringLiteral("QA70NX_SELECT,03010180\nQA70NX_BRNXX_SELECT"));
    EXPECT_TRUE(log.contains(Entry(QStringLiteral(">>> QA70NX_BRNXX_SELECT (Chip_ID = 00)"))));
    // Commands are taken in lower case, and the select also under the VX40GN5526 prefix. The
    // protocol chosen in the first run still holds, so this script does not select it again.
    log = Run(QStringLiteral("qa70nx_brnxx_initiate\nVX40GN5526_BRNXX_SELECT"));
    EXPECT_TRUE(log.contains(QStringLiteral(" (Chip_ID = 4C)"))) << log.toStdString();
    EXPECT_EQ(tw::App().gBRNQChipId, QStringLiteral("4C"));
    // The list still holds the select of the first run, which mid(1) leaves out.
    EXPECT_EQ(SendReceives().mid(1), (QStringList{QStringLiteral("0600"), QStringLiteral("0E4C")}));

    sim.LoadField(R"({"tags":[]})");
    log = Run(QStringLiteral("QA70NX_SELECT,03010180\nQA70NX_BRNXX_INITIATE\nQA70NX_BRNXX_SELECT"));
    // An initiate without an answer clears the stored ID and does not keep the old 4C, so the
    // select that follows is a bare 0E.
    EXPECT_TRUE(log.contains(AnswerLine(QStringLiteral("8700")) + QStringLiteral(" (Chip_ID = )")));
    EXPECT_EQ(SendReceives().back(), QStringLiteral("0E"));
}

TEST_F(ScriptTest, AFelicaAnswerIsCheckedByALaterLine)
{
    sim.LoadField(R"({"tags":[{"type":"Scripted","protocol":"ISO18092","id":"F",
        "replies":[{"request":"0600FFFF0100","reply":"0A0B0C0D","crc":false}]}]})");
    // Each check line compares its last field with the latest FeliCa answer, even with a REM in
    // between. Two checks may follow one exchange.
    const QString log = Run(QStringLiteral("QA70NX_SELECT,0451100500\n"
                                           "QA70NX_SENDRECV_FELICA,0600FFFF0100\n"
                                           "REM, between\n"
                                           "REM_RES_FELICA, first, Second, 0102 05 0A0B0C0D\n"
                                           "REM_RES_FELICA, first, Second, 0102050A0B0C0E\n"
                                           "QA70NX_SENDRECV_FELICA,0600FFFF0000\n"
                                           "REM_RES_FELICA,a,b,0102050A0B0C0D"));
    // The blanks inside the expected answer are dropped before it is compared and logged.
    EXPECT_TRUE(log.contains(Entry(QStringLiteral("REM_RES_FELICA,  first,  Second, 0102050A0B0C0D  <<<<< OK : EXPECTED ANSWER"))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("0102050A0B0C0E  <<<<< HS : ANSWER DIFFERENT")));
    // The second request has no scripted reply. The value that matched before now differs, which
    // shows that the first answer is not kept past a later exchange.
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral("REM_RES_FELICA, a, b, 0102050A0B0C0D  <<<<< HS : ANSWER DIFFERENT"))))
        << log.toStdString();
}

// The pattern is read as eight bits with bit 7 on the left, and an X accepts either value. Polling
// goes on until the register fits it.
TEST_F(ScriptTest, MailboxPollingEndsWhenTheHostPutsAMessage)
{
    // The host puts a two-byte message once the tag has heard two RF frames:
    // HOST_PUT_MSG (bit 1) and HOST_CURRENT_MSG (bit 6) come on.
    sim.LoadField(R"({"tags":[{"type":"VX40GR","product":"VX40GR64K","uid":"E002270000A1B2C3","vcc":true,
        "dynamicRegisters":{"MB_CTRL_Dyn":"01"}}],
        "wired":[{"tag":0,"afterFrames":2,"request":"3001AABB"}]})");
    const QString log = Run(QStringLiteral("QA70NX_SELECT,010D\nQA70NX_POLLING_MB_DYN_CFG,xxxxxx1x\nREM, done"));
    // XXXXXX1X asks for bit 1. The value 01 has it clear, so two polls go by; 43 is 0100 0011 and
    // ends the wait. The pattern is logged in capitals.
    EXPECT_TRUE(log.contains(QStringLiteral(">>> QA70NX_POLLING_MB_DYN_CFG, XXXXXX1X \r\n 01 01 43\r\n\t\t\t<<< 80050043")))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral("REM,  done"))));

    // Met at the first poll: the value and the answer on one line.
    const QString once = Run(QStringLiteral("QA70NX_POLLING_MB_DYN_CFG,XXXXXXXX"));
    // Eight X fit whatever value comes, so the first poll ends it.
    EXPECT_TRUE(once.contains(QStringLiteral("XXXXXXXX \r\n 43\t\t\t<<< 80050043"))) << once.toStdString();
}

TEST_F(ScriptTest, MailboxPollingMarksWhatItCannotRead)
{
    // Queued in the order the polls will use them: no answer, an error from the tag, and a value
    // with a CRC error. They are logged as X, BUSY and CRC. Both 0F and 09 have bit 3 set, yet
    // neither may end the polling, because an error code or a damaged value is not a register
    // reading.
    for (const char* a : {"8700", "8005010F000000", "80050009000001"})
        sim.OverrideNext("QA70NXDll_SendReceive", 0, a);
    // 08 is 0000 1000, so bit 3 fits XXXX1XXX and this fourth poll is the last.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "80050008CCCC00");
    const QString log = Run(QStringLiteral("QA70NX_POLLING_MB_DYN_CFG,XXXX1XXX"));
    EXPECT_TRUE(log.contains(QStringLiteral("XXXX1XXX \r\n X BUSY CRC 08\r\n\t\t\t<<< 80050008CCCC00"))) << log.toStdString();
}

// A card that stops answering inside the cascade ends it there, without the
// selected lines and without the end line; an APDU test without answer adds
// no analysis. The run goes on in both cases.
TEST_F(ScriptTest, ACardThatStopsAnsweringEndsTheCascadeThere)
{
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8005440000000000");   // REQA answered
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700");               // anticollision not
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700");               // the APDU test's block
    // No protocol select is needed here, since the three exchanges take their answers from the
    // queue.
    const QString log = Run(QStringLiteral("QA70NX_ISO14443-A_ANTICOLSELECT123\n"
                                           "QA70NX_ISO14443-A_SEND_APDU_TEST,00A4000C02E103,9000\nREM, on"));
    EXPECT_TRUE(log.contains(QStringLiteral("\tISO14443-A ANTICOL 1\r\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("SELECT 1")));
    EXPECT_FALSE(log.contains(QStringLiteral("TAG selected")));
    // Here the end line is missing, while a field with no card at all, or a collision, still gets
    // it.
    EXPECT_FALSE(log.contains(QStringLiteral("END OF ANTICOLISION")));
    // The 8700 is followed directly by the next line's entry, with no protocol or data lines in
    // between.
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral(">>> QA70NX_ISO14443-A_SEND_APDU_TEST, 00A4000C02E103, 9000")) +
                             AnswerLine(QStringLiteral("8700")) + Entry(QStringLiteral("REM,  on"))))
        << log.toStdString();
}
