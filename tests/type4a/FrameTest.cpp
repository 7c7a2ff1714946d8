// Frames on air: the transmission flag, the reader's answer taken apart, the
// SENS_RES labels, the single commands and the CRC calculator.
#include "Type4aFixture.h"
#include "RepaintWatch.h"

namespace {

struct RawFrame {
    const char* box;      // the raw-frame box
    const char* request;  // what reaches the reader
};

}  // namespace

TEST_F(Zt52bTest, RawFramesGoOutWithTheFlagTheirTextCalls)
{
    Open({});
    for (const RawFrame& s : {RawFrame{"26", "2607"}, RawFrame{" 26", "2608"}, RawFrame{"2600", "260008"},
                              RawFrame{"52", "5207"}, RawFrame{"c2e0b4", "c2e0b408"}}) {
        sim.ClearTrace();
        window->txtSendRequestFrame->setText(s.box);
        window->cmd_ISO14443A_SendFrame->click();
        EXPECT_EQ(Sent(), QStringList({s.request})) << s.box;
        EXPECT_EQ(window->txtSendRequestFrame->text(), s.box);
    }
    EXPECT_TRUE(window->LogText().contains("ISO14443A SEND FRAME\r\n\t\t\t>>> QA70NXDLL_SENDRECEIVE,  26 08"));
}

TEST_F(Zt52bTest, ReaderAnswersWithoutATagFrameCountAsNoAnswer)
{
    Open({});
    for (const char* answer : {"8700", "8000", "8003280000", "8002AB", "8500"}) {
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, answer));
        window->txtSendRequestFrame->setText("26");
        window->cmd_ISO14443A_SendFrame->click();
        EXPECT_EQ(window->txtAnswerFrame()->text(), "") << answer;
        EXPECT_EQ(window->lblSensRepFrame[1]->text(), "XXXX") << answer;
        EXPECT_EQ(window->lblSensRepUID[1]->text(), "xx") << answer;
        EXPECT_EQ(window->lblSensRepAnticolBits[1]->text(), "xxxxx") << answer;
        EXPECT_TRUE(window->LogText().endsWith(QString("<<< ") + answer)) << answer;
    }
}

TEST_F(Zt52bTest, ASensResIsShownFieldByField)
{
    Open({});
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "80050400280000"));
    window->cmd_ISO14443A_REQA->click();
    EXPECT_EQ(window->txtAnswerFrame()->text(), "0400");
    EXPECT_EQ(window->txtRequestFrame()->text(), "26");
    EXPECT_EQ(window->lblSensRepFrame[1]->text(), "0400");
    EXPECT_EQ(window->lblSensRepUID[1]->text(), "00 (UID size : single)");
    EXPECT_EQ(window->lblSensRepRFUbit[1]->text(), "0");
    EXPECT_EQ(window->lblSensRepAnticolBits[1]->text(), "00100");
    EXPECT_EQ(window->lblSensRepRFUbits[1]->text(), "00000000");
    EXPECT_TRUE(window->LogText().contains("ISO14443-A REQ-A\r\n\t\t\t>>> QA70NXDLL_SENDRECEIVE, 26 07\r\n\t\t\t<<< 80050400280000"));
}

TEST_F(Zt52bTest, AOneByteAnswerToARawFrameIsNotValidAndTheWindowStaysUsable)
{
    Open({});
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "800404280000"));
    window->txtSendRequestFrame->setText("26");
    window->cmd_ISO14443A_SendFrame->click();
    EXPECT_EQ(window->txtAnswerFrame()->text(), "ERROR : RF FRAME NOT VALID");
    EXPECT_TRUE(window->cmd_ISO14443A_SendFrame->isEnabled());
    // REQA and WUPA end quietly on the same answer.
    for (QPushButton* b : {window->cmd_ISO14443A_REQA, window->cmd_ISO14443A_WUPA}) {
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "800404280000"));
        b->click();
        EXPECT_TRUE(b->isEnabled());
        EXPECT_FALSE(window->isBusy());
    }
}

TEST_F(Zt52bTest, ANewSensResRepaintsItsValuesAndLaysNothingOutAgain)
{
    Open({});
    window->show();
    // The first answers may settle what the window shows for the first time.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "80050400280000"));
        window->cmd_ISO14443A_WUPA->click();
        QCoreApplication::processEvents();
    }
    struct Row {
        const char* answer;
        const char* uidSize;
    };
    const Row rows[] = {{"80054400280000", "01 (UID size : double)"},
                        {"80058400280000", "10 (UID size : triple)"},
                        {"8005C4FF280000", "11 (RFU)"},
                        {"80050400280000", "00 (UID size : single)"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, r.answer));
        UntilLaidOut(window.get());
        RepaintWatch watch(window.get());
        window->cmd_ISO14443A_WUPA->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->lblSensRepUID[1]->text(), r.uidSize);
        EXPECT_TRUE(watch.Painted(window->lblSensRepUID[1]));
        EXPECT_EQ(watch.layoutRequests, QStringList{});
        EXPECT_EQ(watch.moved, QStringList{});
    }
    // The values stand in one column right after the captions' text.
    const QLabel* longest = window->lblSensRepAnticolBits[0];
    const int captionsEnd = longest->x() + longest->fontMetrics().horizontalAdvance(longest->text());
    for (QLabel* value : {window->lblSensRepFrame[1], window->lblSensRepUID[1], window->lblSensRepRFUbit[1],
                          window->lblSensRepAnticolBits[1], window->lblSensRepRFUbits[1]}) {
        EXPECT_GT(value->x(), captionsEnd);
        EXPECT_LT(value->x(), captionsEnd + 20);
    }
}

// Both raw-frame buttons judge the tag's answer the same way: a whole SENS_RES
// is shown field by field, anything shorter is no valid RF frame.
TEST_F(Zt52bTest, BothRawFrameButtonsShowTheSensResOrSayTheFrameIsNotValid)
{
    struct Row {
        bool withoutCrc;
        const char* answer;
        const char* pinned;  // answer box | request box | SENS_RES frame label | log's last line
    };
    const Row rows[] = {
        {false, "80050400280000", "0400|26|0400|<<< 80050400280000"},
        {false, "800404280000", "ERROR : RF FRAME NOT VALID|26|XX XX|<<< 800404280000"},
        {false, "8700", "|26|XXXX|<<< 8700"},
        {true, "80050400280000", "0400|26 07|0400|<<< 80050400280000"},
        {true, "800404280000", "ERROR : RF FRAME NOT VALID|26 07|XX XX|<<< 800404280000"},
        {true, "8700", "|26 07|XXXX|<<< 8700"},
    };
    for (const Row& row : rows) {
        Open({});
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, row.answer));
        window->txtSendRequestFrame->setText("26");
        (row.withoutCrc ? window->cmd_ISO14443A_SendFrame_NoCrc : window->cmd_ISO14443A_SendFrame)->click();
        const QString log = window->LogText();
        const QString shown = window->txtAnswerFrame()->text() + u'|' + window->txtRequestFrame()->text() + u'|'
            + window->lblSensRepFrame[1]->text() + u'|' + log.mid(log.lastIndexOf(u'\t') + 1);
        EXPECT_EQ(shown.toStdString(), row.pinned) << row.withoutCrc << ' ' << row.answer;
        EXPECT_FALSE(window->isBusy());
    }
}

TEST_F(Zt52bTest, TheCascadeButtonsWalkADoubleUidTagToSelected)
{
    Open({Tag(kUid7)});
    window->cmd_ISO14443A_REQA->click();
    EXPECT_EQ(window->lblSensRepUID[1]->text(), "01 (UID size : double)");
    window->cmd_ISO14443A_Anticol[0]->click();
    EXPECT_EQ(window->txtUIDforSelect123->text(), "8804A1B29F");
    window->cmd_ISO14443A_Select[0]->click();
    window->cmd_ISO14443A_Anticol[1]->click();
    EXPECT_EQ(window->txtUIDforSelect123->text(), "C3D4E5F604");
    window->cmd_ISO14443A_Select[1]->click();
    const QStringList sent = Sent();
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[1], "932008");
    EXPECT_TRUE(sent[2].startsWith("93708804A1B29F")) << sent[2].toStdString();
    EXPECT_EQ(sent[3], "952008");
    EXPECT_EQ(window->txtAnswerFrame()->text().left(2), "20");
    EXPECT_EQ(TagStateName(0), "Active");
    window->cmd_ISO14443A_HLTA->click();
    EXPECT_EQ(Sent().last(), "500057CD08");
    EXPECT_EQ(TagStateName(0), "Halt");
}

TEST_F(Zt52bTest, SelectWithAnEmptyBoxSendsTheSelCodeAndItsCrcAndAnOddBoxSendsNothing)
{
    Open({});
    window->txtUIDforSelect123->setText("");
    window->cmd_ISO14443A_Select[0]->click();
    EXPECT_EQ(Sent(), QStringList({QString("9370") + tw::CRC_A_OfHexString("9370") + "08"}));
    sim.ClearTrace();
    window->txtUIDforSelect123->setText("8804A1B");
    window->cmd_ISO14443A_Select[0]->click();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(window->txtUIDforSelect123->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(window->cmd_ISO14443A_Select[0]->isEnabled());
}

TEST_F(Zt52bTest, DeselectAndTheLevelFramesCarryTheirNames)
{
    Open({});
    window->cmd_ISO14443A_DESELECT->click();
    window->cmd_ISO14443A_Anticol[2]->click();
    EXPECT_EQ(Sent(), QStringList({"C2E0B408", "972008"}));
    const QStringList titles = Titles(window->LogText());
    EXPECT_EQ(titles.mid(titles.size() - 2), QStringList({"ISO14443-A DESELECT", "ISO14443-A ANTICOL 3"}));
}

TEST_F(Zt52bTest, TheWupaBoxesMoveTogether)
{
    Open({});
    window->chkREQAorWUPA[1]->click();
    for (QCheckBox* b : window->chkREQAorWUPA)
        EXPECT_TRUE(b->isChecked());
    window->chkREQAorWUPA[2]->click();
    for (QCheckBox* b : window->chkREQAorWUPA)
        EXPECT_FALSE(b->isChecked());
}

TEST_F(Zt52bTest, TheCrcCalculatorShowsCrcAOrNothingOrError)
{
    Open({});
    struct Case {
        const char* data;
        const char* shown;
    } cases[] = {{"C2", "E0B4"}, {"5000", "57CD"}, {"5", ""}, {"", ""}, {"ZZ", "ERROR"}};
    for (const Case& c : cases) {
        window->txtDataCRC->setText(c.data);
        window->calculCRC_Click();
        EXPECT_EQ(window->txtTimeForAnswer->text(), c.shown) << c.data;
    }
    window->txtDataCRC->setText("C");
    Leave(window->txtDataCRC);
    EXPECT_FALSE(window->calculCRC->isEnabled());
}

TEST_F(Zt52bTest, ALostLinkIsReconnectedOnceAndTheFrameSentAgain)
{
    Open({Tag(kUid7)});
    ASSERT_TRUE(sim.FailNextCalls(1));
    window->cmd_ISO14443A_REQA->click();
    EXPECT_EQ(Sent(), QStringList({"2607", "2607"}));
    EXPECT_EQ(window->lblSensRepFrame[1]->text(), "4400");
    // The reconnect's select is logged; it writes no registers.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"02000280"}));
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_CVCmd").isEmpty());
}

// The board pulled out and plugged back between two REQA: the unplug took the
// field down, so the tag the first REQA left READY comes back freshly powered,
// and the request the reconnect sends again is answered at once.
TEST_F(Zt52bTest, AfterAnUnplugTheReconnectedRequestIsAnsweredTheFirstTime)
{
    Open({Tag(kUid7)});
    window->cmd_ISO14443A_REQA->click();
    ASSERT_EQ(window->lblSensRepFrame[1]->text(), "4400");
    ASSERT_TRUE(sim.SetUsbPresent(false));
    ASSERT_TRUE(sim.SetUsbPresent(true));
    sim.ClearTrace();
    window->cmd_ISO14443A_REQA->click();
    EXPECT_EQ(Sent(), QStringList({"2607", "2607"})) << "the link found lost, then sent once more";
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"02000280"})) << "the reconnect's select";
    EXPECT_EQ(window->lblSensRepFrame[1]->text(), "4400");
    EXPECT_EQ(window->txt_ISO14443A_answer->text(), "4400");
}

TEST_F(Zt52bTest, ALostLinkOnARawFrameIsReconnectedOnceAndTheFrameSentAgain)
{
    struct Case {
        const char* name;
        QPushButton* frmQA70NX_ZT52B_UI::*button;
        const char* request;
    };
    const Case cases[] = {
        {"with CRC", &frmQA70NX_ZT52B_UI::cmd_ISO14443A_SendFrame, "2607"},
        {"without CRC", &frmQA70NX_ZT52B_UI::cmd_ISO14443A_SendFrame_NoCrc, "2607"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({Tag(kUid7)});
        window->txtSendRequestFrame->setText("26");
        sim.ClearTrace();
        ASSERT_TRUE(sim.FailNextCalls(1));
        (window.get()->*c.button)->click();
        EXPECT_EQ(Sent(), QStringList({c.request, c.request}));
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"02000280"})) << "the reconnect's select";
        EXPECT_EQ(window->txt_ISO14443A_answer->text(), "4400") << "the second answer counts";
    }
}

TEST_F(Zt52bTest, AnUnpluggedBoardLeavesNoAnswerAndTheWindowUsable)
{
    Open({Tag(kUid7)});
    ASSERT_TRUE(sim.SetUsbPresent(false));
    window->cmd_ISO14443A_REQA->click();
    window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
    window->cmdIso14443ACompleteProcedure->click();
    EXPECT_EQ(window->lblSensRepFrame[1]->text(), "XXXX");
    EXPECT_FALSE(window->boolTagSelected);
    EXPECT_TRUE(window->cmd_ISO14443A_REQA->isEnabled());
    EXPECT_FALSE(window->isBusy());
}
