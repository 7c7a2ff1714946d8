// Wake-up, halt, the cascade levels by hand, the two anticollision processes,
// RATS and PPS, driven through the console's buttons.

#include "ActivationTranscripts.h"
#include "LogTranscript.h"
#include "ConsoleFixture.h"

#include <QFocusEvent>
#include <QRegularExpression>

namespace {

// The request is the command 26 followed by the flag byte 07, which the boxes show from bit 7 down
// to bit 0. The analysis splits the answer into status, length, data and three trailing bytes; the
// length 05 counts the two ATQA bytes and those three.
TEST_F(Console, ReqaShowsTheAtqaAndTheReaderTrailer)
{
    Open(Card("ISO14443A", "08123456"));
    window->cmd_ISO14443A_REQA->click();
    EXPECT_EQ(Requests(), QStringList{"2607"});
    EXPECT_EQ(window->txt_ISO14443A_transFlag->text(), "07");
    EXPECT_EQ(FlagBoxes(), "00000111");
    // The ATQA goes without CRC: error status 28 (CRC error bit, 8 bits).
    EXPECT_EQ(Analysis(), (QStringList{"80", "05", "0400", "28", "00", "00"}));
    EXPECT_EQ(RespFlags(), "00101000");
    EXPECT_EQ(LogCount("ISO14443-A REQA"), 1);
}

TEST_F(Console, HltaGoesWithTheReadersCrcAndShowsFlag00)
{
    Open(Card("ISO14443A", "08123456"));
    Activate();
    // Drops the activation's requests, so that the list checked below holds the HLTA alone.
    sim.ClearTrace();
    window->cmd_ISO14443A_HLTA->click();
    // The frame carries flag 28 while the window's flag box is expected to show 00.
    EXPECT_EQ(Requests(), QStringList{"500028"});
    EXPECT_EQ(window->txt_ISO14443A_transFlag->text(), "00");
    EXPECT_EQ(FlagBoxes(), "00000000");
    EXPECT_EQ(window->txt_ISO14443A_answer->text(), "8700");
    // A silent card gives the short answer 8700, which has no parts to split, so the six fields
    // are empty strings.
    EXPECT_EQ(Analysis(), QStringList(6));
    EXPECT_EQ(TagState().value("state", ""), "Halt");
    // A halted card ignores REQA and answers WUPA, so the two clicks together show that the card
    // was halted and not just gone.
    window->cmd_ISO14443A_REQA->click();
    EXPECT_EQ(window->txt_ISO14443A_answer->text(), "8700");
    window->cmd_ISO14443A_WUPA->click();
    EXPECT_EQ(Analysis()[2], "0400");
}

// A seven-byte UID takes two levels. Level 1 answers the cascade tag 88, three UID bytes and their
// XOR: 88 ^ 02 ^ A1 ^ B2 = 99. Level 2 answers the other four and C3 ^ D4 ^ E5 ^ F6 = 04.
TEST_F(Console, CascadeLevelsByHandWithTheTypedUidPart)
{
    Open(Card("ISO14443A", "02A1B2C3D4E5F6", {{"sak", "20"}}));
    window->cmd_ISO14443A_REQA->click();
    window->cmd_ISO14443A_Anticol[0]->click();
    EXPECT_EQ(window->txt_ISO14443A_transFlag->text(), "08");
    EXPECT_EQ(FlagBoxes(), "00001000");
    EXPECT_EQ(Analysis()[2], "8802A1B299");
    window->txtUIDforSelect123->setText("8802A1B299");
    window->cmd_ISO14443A_Select[0]->click();
    EXPECT_EQ(FlagBoxes(), "00101000");
    window->cmd_ISO14443A_Anticol[1]->click();
    // Both select buttons read this one box, so it has to be set again before the second level.
    window->txtUIDforSelect123->setText("C3D4E5F604");
    window->cmd_ISO14443A_Select[1]->click();
    // After the level's code (93 or 95), 20 says that no UID bits follow and 70 that the whole
    // part does. The last byte is the flag, 08 for the anticollision and 28 for the select.
    EXPECT_EQ(Requests(), (QStringList{"2607", "932008", "93708802A1B29928", "952008", "9570C3D4E5F60428"}));
    EXPECT_EQ(Analysis()[2].left(2), "20") << "the SAK, then the card's CRC_A";
    EXPECT_EQ(LogCount("ISO14443-A SELECT 2"), 1);
    EXPECT_EQ(TagState().value("state", ""), "Active");
}

TEST_F(Console, TwoCardsCollideInTheAnticollisionAnswer)
{
    Open(nlohmann::json::array({Card("ISO14443A", "11223344"), Card("ISO14443A", "11223322")}));
    window->cmd_ISO14443A_REQA->click();
    window->cmd_ISO14443A_Anticol[0]->click();
    EXPECT_TRUE(window->chk_respflag[7]->isChecked()) << "collision detected";
    // The position counts from 0: bytes 11, 22 and 33 agree, and the fourth, number 03, differs.
    EXPECT_EQ(Analysis()[4], "03");
    EXPECT_EQ(Analysis()[5], "01");  // 44 and 22 first differ in bit 1
    EXPECT_EQ(Analysis()[2], "1122336666") << "the reader reads the OR of both answers";
    // The select with the merged bytes names neither card.
    window->txtUIDforSelect123->setText(Analysis()[2]);
    // The merged bytes even have a matching check byte, 11 ^ 22 ^ 33 ^ 66 = 66, so the silence
    // comes from the UID and not from a bad checksum.
    window->cmd_ISO14443A_Select[0]->click();
    EXPECT_EQ(window->txt_ISO14443A_answer->text(), "8700");
}

// With nothing typed the frame is still sent: the level 2 code 95, the 70 and the flag 28, with no
// UID bytes between them.
TEST_F(Console, AnEmptySelectBoxSendsSelAndNvbAlone)
{
    Open(Card("ISO14443A", "08123456"));
    window->cmd_ISO14443A_Select[1]->click();
    EXPECT_EQ(Requests(), QStringList{"957028"});
}

// The rows field is the number of steps the grid lists, the wake-up and two for each cascade
// level: 1 + 2 = 3 for four UID bytes, 1 + 4 = 5 for seven and 1 + 6 = 7 for ten. Row 0 of the
// grid is not counted.
struct UidCase {
    const char* uid;
    const char* uidSize;
    int rows;
};

const UidCase kUidCases[] = {
    {"08123456", "00 (UID size : single)", 3},
    {"02A1B2C3D4E5F6", "01 (UID size : double)", 5},
    {"0211223344556677889A", "10 (UID size : triple)", 7},
};

TEST_F(Console, OneTagProcessSelectsEveryUidSize)
{
    for (const auto& c : kUidCases) {
        SCOPED_TRACE(c.uid);
        // Opened anew for each UID, as the log count below expects a single ANTICOL 1 in each
        // pass.
        Open(Card("ISO14443A", c.uid, {{"sak", "20"}}));
        EXPECT_TRUE(window->ISO14443A_AnticollisionProcess());
        EXPECT_EQ(window->txtAnticolisionProcessUID->text(), c.uid);
        EXPECT_EQ(GridRows(), c.rows);
        EXPECT_EQ(window->lblSensRepUID->text(), c.uidSize);
        EXPECT_EQ(Grid(1, 0), "  REQ A");
        // This process lists the command without its flag byte and with a blank after it.
        EXPECT_EQ(Grid(1, 1), "26 ");
        EXPECT_EQ(TagState().value("state", ""), "Active");
        EXPECT_EQ(LogCount("ISO14443A ANTICOL 1"), 1);
    }
}

// The first byte of the SENS_RES, 04, is 00000100: UID size 00, RFU bit 0, anticollision bits
// 00100. The second byte, 00, fills the eight RFU bits.
TEST_F(Console, OneTagProcessDecodesTheSensResAndComputesTheSelectCrc)
{
    Open(Card("ISO14443A", "08123456"));
    Activate();
    EXPECT_EQ(window->lblSensRepFrame->text(), "0400");
    EXPECT_EQ(window->lblSensRepAnticolBits->text(), "00100");
    EXPECT_EQ(window->lblSensRepRFUbit->text(), "0");
    EXPECT_EQ(window->lblSensRepRFUbits->text(), "00000000");
    // SELECT 1 carries the CRC_A the console computed, with flag 08.
    ASSERT_EQ(Requests().size(), 3);
    // The check byte is 08 ^ 12 ^ 34 ^ 56 = 78. The CRC_A stands between it and the flag, which is
    // 08 here where a select by hand sends 28.
    EXPECT_TRUE(Requests()[2].startsWith("93700812345678")) << Requests()[2].toStdString();
    EXPECT_TRUE(Requests()[2].endsWith("08"));
    EXPECT_EQ(Grid(3, 2), "08B6DD ") << "the SAK and its CRC_A, without the trailer";
}

// The checked box turns the wake-up from 26 into 52. Its silence ends the process: one request,
// one grid row, and placeholders in place of the SENS_RES.
TEST_F(Console, OneTagProcessWithoutATagShowsThePlaceholders)
{
    Open(nlohmann::json::array());
    window->chkREQAorWUPA->setChecked(true);
    EXPECT_FALSE(window->ISO14443A_AnticollisionProcess());
    EXPECT_EQ(Requests(), QStringList{"5207"});
    EXPECT_EQ(Grid(1, 0), "  WUP A");
    EXPECT_EQ(Grid(1, 2), " ");
    EXPECT_EQ(window->lblSensRepFrame->text(), "XXXX");
    EXPECT_EQ(window->lblSensRepAnticolBits->text(), "xxxxx");
    EXPECT_EQ(GridRows(), 1);
}

// The cases name the buttons by member pointer, because Open replaces the window in each pass. The
// second click reuses the window and grid of the first, so whatever the collision left there must
// be undone by the run itself.
TEST_F(Console, BothProcessesStopAtACollisionWithoutSelecting)
{
    const struct {
        const char* process;
        QPushButton* frmQA70NX_ISO14443A_UI::*button;
        const char* lastTitle;
    } cases[] = {
        {"one-tag process", &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process_NEW, "ISO14443A ANTICOL 1"},
        {"anticollision process", &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process, "ISO14443-A ANTICOL 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.process);
        Open(nlohmann::json::array({Card("ISO14443A", "11223344"), Card("ISO14443A", "11223322")}));
        ((*window).*c.button)->click();
        // The wake-up and the anticollision, then the line that names the collision: no SELECT
        // with the merged bytes.
        EXPECT_EQ(GridRows(), 3);
        EXPECT_EQ(Grid(3, 0), "collision: more than one tag answered");
        // The request list still holds the wake-up and the anticollision; just the level 1 select,
        // 9370, must be missing.
        EXPECT_TRUE(Requests().filter(QRegularExpression("^9370")).isEmpty()) << Requests().join(' ').toStdString();
        EXPECT_TRUE(window->txtAnticolisionProcessUID->text().isEmpty());
        EXPECT_TRUE(Log().endsWith(QStringLiteral("\t%1\r\n\t\t\tNote: collision: more than one tag answered")
                                       .arg(QLatin1String(c.lastTitle))))
            << Log().toStdString();
        // The second card lifted (and the first laid on again, idle): the SELECT takes the
        // line back, in its three columns.
        ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
        // The first card is left in the middle of the anticollision; lifting it takes it out of
        // the field and back to idle, so that it answers the next wake-up.
        ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
        ASSERT_TRUE(sim.SetTagOnAntenna(0, true));
        ((*window).*c.button)->click();
        EXPECT_EQ(window->txtAnticolisionProcessUID->text(), "11223344");
        EXPECT_EQ(GridRows(), 3);
        EXPECT_NE(Grid(3, 0), "collision: more than one tag answered");
        // The collision note spans columns; were the span kept, it would cover the request and
        // answer of the SELECT row.
        EXPECT_EQ(window->fgAnticolProcess->columnSpan(3, 0), 1);
    }
}

// Five steps, so request 4, counted from 0, is the second level's select. Unlike the one-tag
// process, this grid shows the request with its flag and a blank before it.
TEST_F(Console, AnticollisionProcessFollowsTheCascadeTag)
{
    Open(Card("Type2", kType2Uid));
    window->cmd_ISO14443A_Anticol_Process->click();
    EXPECT_EQ(GridRows(), 5);
    EXPECT_EQ(Grid(2, 0), "ANTICOL 1");
    EXPECT_EQ(Grid(2, 1), " 932008");
    EXPECT_EQ(window->txtAnticolisionProcessUID->text(), kType2Uid);
    EXPECT_EQ(Requests()[4], "9570C3D4E5F60428");
    EXPECT_TRUE(window->cmd_ISO14443A_Read->isEnabled());
}

TEST_F(Console, AnticollisionProcessEndsAtTheFirstSilentStep)
{
    Open(nlohmann::json::array());
    window->cmd_ISO14443A_Anticol_Process->click();
    EXPECT_EQ(GridRows(), 1);
    EXPECT_EQ(LogCount("ISO14443-A REQA"), 1);
    EXPECT_TRUE(window->txtAnticolisionProcessUID->text().isEmpty());
}

TEST_F(Console, OneTagProcessLogsEachStepUnderItsTitle)
{
    Open(Card("ISO14443A", "04A1B2C3D4E5F6"));
    // The log's size before the run is kept, so that the comparison sees just what the run adds.
    const qsizetype from = Log().size();
    Activate();
    EXPECT_EQ(LogTranscript(Log().mid(from)),
              OneTagProcessTranscript("800608B6DD080000"));
}

TEST_F(Console, AnticollisionProcessLogsEachStepUnderItsTitle)
{
    Open(Card("ISO14443A", "04A1B2C3D4E5F6"));
    const qsizetype from = Log().size();
    window->cmd_ISO14443A_Anticol_Process->click();
    // The transcript spells line ends and tabs out as backslash sequences and puts <stamp> for the
    // time. The first SAK, 04, has the cascade bit set, which leads on to level 2; the second, 08,
    // has it clear and ends the process. In 80088804A1B29F280000 the length 08 counts five data
    // bytes and three trailing ones.
    EXPECT_EQ(LogTranscript(Log().mid(from)),
              "\\r\\n"
              "<stamp>\\tISO14443-A REQA\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2607\\r\\n"
              "\\t\\t\\t<<< 80054400280000\\r\\n"
              "<stamp>\\tISO14443-A ANTICOL 1\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 932008\\r\\n"
              "\\t\\t\\t<<< 80088804A1B29F280000\\r\\n"
              "<stamp>\\tISO14443-A SELECT 1\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 93708804A1B29F28\\r\\n"
              "\\t\\t\\t<<< 800604DA17080000\\r\\n"
              "<stamp>\\tISO14443-A ANTICOL 2\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 952008\\r\\n"
              "\\t\\t\\t<<< 8008C3D4E5F604280000\\r\\n"
              "<stamp>\\tISO14443-A SELECT 2\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 9570C3D4E5F60428\\r\\n"
              "\\t\\t\\t<<< 800608B6DD080000");
}

TEST_F(Console, RatsAndPpsActivateTheIsoDepCard)
{
    Open(Card("Type4A", "02840011223344"));
    Activate();
    sim.ClearTrace();
    window->cmd_ISO14443A_RATS->click();
    window->cmd_ISO14443A_PPS->click();
    EXPECT_EQ(Requests(), (QStringList{"E08028", "D0110028"}));
    // The analysis holds the last answer, the PPS's, which repeats its start byte D0. The ATS has
    // been overwritten there and is looked for in the log instead; its first byte, 05, counts
    // itself and the four after it.
    EXPECT_EQ(Analysis()[2].left(2), "D0");
    EXPECT_EQ(LogCount("ISO14443-A RATS"), 1);
    EXPECT_TRUE(Log().contains("0578807002")) << "the ATS";
    EXPECT_EQ(TagState().value("state", ""), "Protocol");
}

// The text is tidied when the box loses the focus, and setText causes no such event, so one is
// sent by hand. Short input is padded on the left, letters become upper case, and an empty box
// becomes 00.
TEST_F(Console, ParameterBoxesKeepTwoDigits)
{
    Open(nlohmann::json::array());
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case{"8", "08"}, Case{"f", "0F"}, Case{"a5", "A5"}, Case{"", "00"}}) {
        window->txtRATS_parameter->setText(c.typed);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(window->txtRATS_parameter, &out);
        EXPECT_EQ(window->txtRATS_parameter->text(), c.shown) << c.typed;
    }
}

TEST_F(Console, ALostLinkIsReconnectedAndTheFrameSentOnce)
{
    Open(Card("ISO14443A", "08123456"));
    // The failed call is in the trace as well, so 2607 appears twice there, while the log has the
    // REQA once.
    sim.FailNextCalls(1);
    window->cmd_ISO14443A_REQA->click();
    EXPECT_EQ(Requests(), (QStringList{"2607", "2607"}));
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"02000280"}) << "the reconnect's re-select";
    EXPECT_EQ(LogCount("ISO14443-A REQA"), 1);
    EXPECT_EQ(Analysis()[2], "0400");
}

// The reconnect after a lost link is the one of the window's mode (its select),
// for the load's echo and for a frame, and the call goes out once more.
TEST_F(Console, ALostLinkIsReconnectedInTheWindowsModeAndTheCallMadeOnceMore)
{
    // One row for each window mode, with the select that its reconnect must send; a select of the
    // other mode would show as the wrong parameter string.
    struct Case {
        const char* product;
        nlohmann::json card;
        QPushButton* frmQA70NX_ISO14443A_UI::*button;
        const char* request;
        const char* answer;     // the SENS_RES shown
        const char* reselect;   // the reconnect's select
    };
    const Case cases[] = {
        {"ISO14443-A", Card("ISO14443A", "08123456"), &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_REQA, "2607", "0400",
         "02000280"},
        {"TOPAZ", Card("Topaz", "02102030405060"), &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_TOPAZ_REQA, "2607",
         "000C280000", "02000300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // A frame finds the link lost.
        Open(c.card, c.product);
        sim.FailNextCalls(1);
        (window.get()->*c.button)->click();
        EXPECT_EQ(Requests(), QStringList({c.request, c.request}));
        // The first select in the trace is the reconnect's; value(0) gives an empty string if
        // there was none, so the test fails without reading past the list.
        EXPECT_EQ(Requests("QA70NXDll_Select").value(0), c.reselect);
        EXPECT_EQ(Analysis()[2], c.answer) << "the second answer counts";
        // The load's echo finds it lost.
        window.reset();
        // Cleared after the old window is gone and before the new one is built, so the trace
        // begins with the new window's first call.
        sim.ClearTrace();
        sim.FailNextCalls(1);
        // The constructor itself makes the echo, so the failure has to be set up before this line.
        window = std::make_unique<frmQA70NX_ISO14443A_UI>();
        EXPECT_EQ(sim.CallNames().mid(0, 2), QStringList({"QA70NXDll_Echo", "QA70NXDLL_USBconnect"}));
        EXPECT_EQ(Requests("QA70NXDll_Select").value(0), c.reselect);
        // One echo is the call that failed and the other its repeat after the reconnect.
        EXPECT_EQ(sim.CallNames().count("QA70NXDll_Echo"), 2) << sim.CallNames().join(" ").toStdString();
    }
}

}  // namespace
