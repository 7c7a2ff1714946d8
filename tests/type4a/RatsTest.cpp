// RATS and PPS by hand, the DID box, the RATS-answer window, and the two
// complete activations.
#include "Type4aFixture.h"
#include "air/isodep/IsoDepRequest.h"

#include <QStackedWidget>

namespace {

// Gives null when no such window is registered, which the tests use both ways: to prove that a
// RATS opened none and, with an ASSERT, to guard the labels they read afterwards.
frmQA70NX_ZT52B_RATS_UI* RatsWindow()
{
    return qobject_cast<frmQA70NX_ZT52B_RATS_UI*>(tw::Windows().find(tw::win::ZT52B_RATS));
}

}  // namespace

TEST_F(Zt52bTest, RatsAndPpsFramesFollowTheirBoxes)
{
    // Set before the window is opened. With this reader text the RATS parameter is 40, where the
    // other tests send 80.
    tw::App().gReaderIdn = QStringLiteral("IDN = QA70NX REV 3");   // no long frames: FSDI 4
    Open({Tag(kUid7)});
    window->cmd_ISO14443A_RATS->click();
    window->cmd_ISO14443A_PPS->click();
    // Takes the PPS1 byte out of the frame: PPS0 falls from 11 to 01, and the second PPS is D001
    // instead of D01100.
    window->chkPPS1isTransmit->click();
    EXPECT_EQ(window->txtPPS0parameter->text(), "01");
    EXPECT_FALSE(window->txtPPS1parameter[0]->isEnabled());
    window->cmd_ISO14443A_PPS->click();
    // The checksums are computed rather than written out, so the expected frames show only the
    // bytes that the boxes control.
    const QString rats = QString("E040") + tw::CRC_A_OfHexString("E040");
    const QString pps = QString("D01100") + tw::CRC_A_OfHexString("D01100");
    const QString pps0 = QString("D001") + tw::CRC_A_OfHexString("D001");
    // No anticollision ran before, so the test does not depend on what the tag answers. It
    // compares the three requests and their order.
    EXPECT_EQ(Sent(), QStringList({rats + "08", pps + "08", pps0 + "08"}));
    // After a command the PPS1 boxes are enabled again with the other controls.
    EXPECT_TRUE(window->txtPPS1parameter[0]->isEnabled());
}

TEST_F(Zt52bTest, TheDidBoxFeedsTheCidAndThePpsStartByte)
{
    Open({});
    // The rows build on one another, since the window stays open through the loop: the two refused
    // values expect 03 because the row before them set it.
    struct Case {
        const char* typed;
        const char* did, *cid, *pps;
        bool refused;
    } cases[] = {{"1e", "0E", "E", "DE", false},
                 {"", "00", "0", "D0", false},
                 {"3", "03", "3", "D3", false},
                 // CID 15 is reserved: the DID in use stays.
                 {"1f", "03", "3", "D3", true},
                 {"0F", "03", "3", "D3", true}};
    for (const Case& c : cases) {
        // The number of messages before the entry; the difference afterwards tells whether this
        // row raised a warning, whatever earlier rows did.
        const int asked = int(dialogs.messages().size());
        window->txtDIDvalue[0]->setText(c.typed);
        // The box is evaluated when it is left, not while typing. For 1e the high digit is
        // dropped, giving DID 0E, CID digit E and the PPS start byte DE, which is D0 with the CID
        // in its low half.
        Leave(window->txtDIDvalue[0]);
        EXPECT_EQ(window->txtDIDvalue[0]->text(), c.did) << c.typed;
        EXPECT_EQ(window->txtDIDvalue[1]->text(), c.did) << c.typed;
        EXPECT_EQ(window->DidValue(), c.did) << c.typed;
        EXPECT_EQ(window->txtRATSparameter[1]->text(), c.cid) << c.typed;
        EXPECT_EQ(window->txtPPScommand->text(), c.pps) << c.typed;
        EXPECT_EQ(int(dialogs.messages().size()) - asked, c.refused ? 1 : 0) << c.typed;
        if (c.refused) {
            EXPECT_EQ(dialogs.last()->text, type4a::kReservedDidWarning);
        }
    }
}

TEST_F(Zt52bTest, FsdiDriAndDsiOptionsSetTheirDigits)
{
    Open({});
    window->optRatsFSDI_Click(9);
    EXPECT_EQ(window->txtRATSparameter[0]->text(), "9");
    // The option's index is not always its digit: index 9 gives 9, but index 10 gives F.
    window->optRatsFSDI_Click(10);
    EXPECT_EQ(window->txtRATSparameter[0]->text(), "F");
    window->optDRI_Click(2);
    EXPECT_EQ(window->txtPPS1parameter[1]->text(), "2");
    EXPECT_EQ(window->gIso14443A_request_dataRate, tw::kRate424);
    EXPECT_TRUE(window->optIso14443AdataRateRecv[2]->font().bold());
    // Both rates share one digit, DSI in its upper two bits and DRI in its lower two. With DRI 2
    // still set, DSI 3 gives 3 * 4 + 2 = 14, shown as E.
    window->optDSI_Click(3);
    EXPECT_EQ(window->txtPPS1parameter[1]->text(), "E");
    EXPECT_EQ(window->gIso14443A_answer_dataRate, tw::kRate848);
    // Nothing is sent while the ISO14443-A pane is shown.
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_Select").isEmpty());
}

TEST_F(Zt52bTest, ARatsBeforeTheAnswerWindowWasOpenedIsNotAnalysed)
{
    Open({Tag(kUid7)});
    window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
    window->cmd_ISO14443A_RATS->click();
    // The tag did answer, but the ATS is neither kept nor analysed until the answer window has
    // been opened once.
    EXPECT_TRUE(tw::App().gLastAts.isEmpty());
    EXPECT_EQ(RatsWindow(), nullptr);
    window->cmdShowRATSinterpretation_Click();
    ASSERT_NE(RatsWindow(), nullptr);
    // XX is what the labels hold when the window opens with no ATS to show; the first grid already
    // has its headings and an empty value row.
    EXPECT_EQ(RatsWindow()->lblRATSanswer[1]->text(), "XX");
    EXPECT_EQ(Cell(RatsWindow()->fgRATSanswer_T0, 1, 2), "TC transmit");
    EXPECT_EQ(Cell(RatsWindow()->fgRATSanswer_T0, 2, 1), "");
    EXPECT_TRUE(tw::App().gWinOpenRats);
}

TEST_F(Zt52bTest, TheAnswerWindowShowsTheAtsFieldByField)
{
    // The first byte of an ATS is its own length, itself included: 05 covers 05 78 80 70 02, and
    // 07 adds the two history bytes 11 22. With 04 the TC byte is absent and the window shows the
    // length alone.
    struct Case {
        const char* ats;
        const char* tl;
        bool analysed;       // TL of 5 or more
        const char* history;
    } cases[] = {{"0578807002", "05", true, ""},
                 {"07788070021122", "07", true, "1122"},
                 {"04788070", "04", false, ""}};
    for (const Case& c : cases) {
        Open({Tag(kUid7, {{"ats", c.ats}})});
        // Opened before the RATS, because an ATS that arrives earlier is not analysed.
        window->cmdShowRATSinterpretation_Click();
        window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
        window->cmd_ISO14443A_RATS->click();
        const QString answer = QString(c.ats) + tw::CRC_A_OfHexString(c.ats);
        frmQA70NX_ZT52B_RATS_UI* rats = RatsWindow();
        ASSERT_NE(rats, nullptr);
        EXPECT_EQ(rats->lblRATSanswer[1]->text(), answer) << c.ats;
        EXPECT_EQ(rats->lblRATSanswerTL[1]->text(), c.tl) << c.ats;
        EXPECT_EQ(tw::App().gLastAts, c.analysed ? answer : QString()) << c.ats;
        if (c.analysed) {
            // T0 78 is 0111 1000 in binary: a leading 0, then a 1 each for TC, TB and TA, then
            // 1000. The cells of row 2 hold these parts from left to right.
            EXPECT_EQ(rats->lblRATSanswerT0[1]->text(), "78");
            EXPECT_EQ(Cell(rats->fgRATSanswer_T0, 2, 1), "0");
            EXPECT_EQ(Cell(rats->fgRATSanswer_T0, 2, 2), "1");
            EXPECT_EQ(Cell(rats->fgRATSanswer_T0, 2, 5), "1000");
            EXPECT_EQ(Cell(rats->fgRATSanswer_TA, 2, 1), "1");
            // TB is 70, whose upper half is 0111. TC is 02, or 0000 0010: six zeros for the first
            // cell, then the 1 for the second.
            EXPECT_EQ(Cell(rats->fgRATSanswer_TB, 2, 1), "0111");
            EXPECT_EQ(Cell(rats->fgRATSanswer_TC, 2, 1), "000000");
            EXPECT_EQ(Cell(rats->fgRATSanswer_TC, 2, 2), "1");
            EXPECT_EQ(rats->lblRATSanswerCRC[1]->text(), answer.right(4));
            EXPECT_EQ(rats->lblRATSanswerHistBytes[1]->text(), c.history);
            // The caption of the history bytes is hidden with them, so an ATS without any leaves
            // no empty heading.
            EXPECT_EQ(rats->lblRATSanswerHistBytes[0]->isHidden(), QString(c.history).isEmpty());
        } else {
            EXPECT_EQ(rats->lblRATSanswerT0[1]->text(), "");
        }
        window.reset();
        // The answer window outlives the main one, so it is closed separately; otherwise the next
        // case would start with this one's fields.
        tw::Windows().close(tw::win::ZT52B_RATS);
    }
}

// A RATS without answer after one answered leaves no ATS to show: neither in the open
// answer window nor in the window opened again after it.
TEST_F(Zt52bTest, ARatsWithoutAnswerLeavesNoAtsOfTheRatsBefore)
{
    for (const bool lifted : {false, true}) {
        SCOPED_TRACE(lifted ? "tag lifted" : "tag silent");
        Open({Tag(kUid7)});
        window->cmdShowRATSinterpretation_Click();
        window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
        window->cmd_ISO14443A_RATS->click();
        // Makes sure that an ATS was really shown before the failing RATS, so that the empty label
        // afterwards means it was removed.
        ASSERT_EQ(RatsWindow()->lblRATSanswerTL[1]->text(), "05");
        if (lifted)
            ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
        else
            ASSERT_TRUE(sim.SilenceNext(1));
        // This RATS gets no answer, either because the tag is gone or because it stays silent
        // once. The open window must lose its length field, and the stored ATS must go too, or
        // reopening would bring it back.
        window->cmd_ISO14443A_RATS->click();
        EXPECT_EQ(RatsWindow()->lblRATSanswerTL[1]->text(), "");
        EXPECT_TRUE(tw::App().gLastAts.isEmpty());
        tw::Windows().close(tw::win::ZT52B_RATS);
        window->cmdShowRATSinterpretation_Click();
        ASSERT_NE(RatsWindow(), nullptr);
        // The window as it opens with no ATS to show.
        EXPECT_EQ(RatsWindow()->lblRATSanswerTL[1]->text(), "XX");
        window.reset();
        tw::Windows().close(tw::win::ZT52B_RATS);
    }
}

TEST_F(Zt52bTest, AClosedAnswerWindowIsRefreshedHiddenByTheNextRats)
{
    Open({Tag(kUid7)});
    window->cmdShowRATSinterpretation_Click();
    tw::Windows().close(tw::win::ZT52B_RATS);
    // The flag outlives the closed window, and that is why the next RATS is still analysed.
    EXPECT_TRUE(tw::App().gWinOpenRats);
    window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
    window->cmd_ISO14443A_RATS->click();
    ASSERT_NE(RatsWindow(), nullptr);
    // The RATS brings the window's fields up to date without putting it back on the screen: it
    // exists, it is hidden, and it already shows length 05.
    EXPECT_FALSE(RatsWindow()->isVisible());
    EXPECT_EQ(RatsWindow()->lblRATSanswerTL[1]->text(), "05");
}

// ---- complete activations

namespace {
// One setting of the two check boxes of the plain activation: whether the field is dropped first,
// and whether a PPS follows the RATS.
struct Complete {
    bool rfOffOn, pps;
    int lastRow;   // 9 with PPS, else 8
};
}  // namespace

TEST_F(Zt52bTest, TheCompleteActivationEndsWithTheTagInItsProtocolStateAndTheNfcPane)
{
    for (const Complete& c : {Complete{true, true, 9}, Complete{false, true, 9}, Complete{true, false, 8},
                              Complete{false, false, 8}}) {
        Open({Tag(kUid7)});
        window->chkWithPorOffOn[0]->setChecked(c.rfOffOn);
        window->chkWithPPS[0]->setChecked(c.pps);
        window->cmdIso14443ACompleteProcedure->click();
        EXPECT_EQ(TagStateName(0), "Protocol") << c.rfOffOn << c.pps;
        EXPECT_EQ(window->Framode->currentIndex(), 1);
        // RATS and PPS have fixed rows. The 7-byte tag uses rows 1 to 5 for its selection, yet
        // RATS still stands in row 8 and PPS in row 9.
        EXPECT_EQ(StepCell(8, 0), "  RATS");
        EXPECT_EQ(StepCell(9, 0), c.pps ? "  PPS" : "");
        EXPECT_EQ(Calls().contains("QA70NXDll_ResetSPI"), false);   // the button read "RF field OFF": one press
        EXPECT_EQ(window->cmdDetectGO2->text(), c.rfOffOn ? "RF field ON" : "RF field OFF");
        EXPECT_TRUE(window->cmd_ISO14443A_RATS->isEnabled());
        EXPECT_FALSE(window->isBusy());
        window.reset();
    }
}

TEST_F(Zt52bTest, WithTheFieldOnTheActivationDropsItFirst)
{
    Open({Tag(kUid7)});
    window->cmdDetectGO2->click();   // "RF field ON"
    // Forgets the calls of switching the field on, so that the first three calls below are the
    // start of the activation.
    sim.ClearTrace();
    window->cmdIso14443ACompleteProcedure->click();
    // The reset must come before the protocol is selected again; a Select in first place would
    // mean that the field was never dropped.
    EXPECT_EQ(Calls().mid(0, 3), QStringList({"QA70NXDll_ResetSPI", "QA70NXDll_Echo", "QA70NXDll_Select"}));
    EXPECT_EQ(window->cmdDetectGO2->text(), "RF field ON");
    EXPECT_EQ(TagStateName(0), "Protocol");
}

TEST_F(Zt52bTest, AShortAtsStopsTheActivationAfterTheRatsRow)
{
    // Two bytes: the length 02 and a T0 of 78, which announces TA, TB and TC although none
    // follows. The activation must stop there, with no PPS row, the first pane still shown and the
    // button usable.
    Open({Tag(kUid7, {{"ats", "0278"}})});
    window->cmdIso14443ACompleteProcedure->click();
    EXPECT_EQ(StepCell(8, 0), "  RATS");
    EXPECT_TRUE(StepCell(9, 0).isEmpty());
    EXPECT_EQ(window->Framode->currentIndex(), 0);
    EXPECT_TRUE(window->cmdIso14443ACompleteProcedure->isEnabled());
}

TEST_F(Zt52bTest, WithCidOneBothActivationsAcceptThePpsEcho)
{
    for (int pair = 0; pair < 2; ++pair) {
        Open({Tag(kUid7)});
        window->txtDIDvalue[0]->setText("01");
        Leave(window->txtDIDvalue[0]);
        // Needed for the second pass alone, which selects by the typed UID; the first pass finds
        // the UID itself.
        window->txtUIDtoSelectTag->setText(kUid7);
        (pair == 0 ? window->cmdIso14443ACompleteProcedure : window->cmdIso14443ACompleteProcedure_on_SelectedUID)
            ->click();
        // The low half of the RATS parameter carries the CID, so 80 becomes 81. The tag's PPS echo
        // then begins with D1 instead of D0, and both runs must accept that as success.
        EXPECT_TRUE(Sent().join(",").contains(QString("E081") + tw::CRC_A_OfHexString("E081"))) << pair;
        EXPECT_EQ(StepCell(9, 2).trimmed().left(2), "D1") << pair;
        EXPECT_EQ(window->Framode->currentIndex(), 1) << pair;
        EXPECT_EQ(TagStateName(0), "Protocol") << pair;
        window.reset();
    }
}

TEST_F(Zt52bTest, TheActivationKeepsTheWindowBusyForItsWholeRun)
{
    Open({Tag(kUid7)});
    // Both flags start at the value that fails the test, so a timer that never sees the RATS
    // cannot let it pass.
    bool busyAtRats = false;
    bool ratsEnabled = true;
    // Owns the timer. Declared after the two flags, it is destroyed before them, so the lambda
    // cannot run on references that are gone.
    QObject probe;
    auto* timer = new QTimer(&probe);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (Sent().join(",").contains("E080")) {
            busyAtRats = window->isBusy();
            ratsEnabled = window->cmd_ISO14443A_RATS->isEnabled();
            timer->stop();
        }
    });
    // With an interval of 0 the timer fires whenever the event loop turns. The click below returns
    // after the whole run, so the readings can only come from events handled during it.
    timer->start(0);
    window->cmdIso14443ACompleteProcedure->click();
    EXPECT_TRUE(busyAtRats);
    EXPECT_FALSE(ratsEnabled);
    EXPECT_TRUE(window->cmd_ISO14443A_RATS->isEnabled());
}

TEST_F(Zt52bTest, TheCheckBoxesRebuildTheStepCaptions)
{
    Open({});
    // Unticking PPS for the selected-UID run removes the PPS line from that button's caption;
    // ticking it again must bring the line back in its place, between RATS and the last line.
    window->chkWithPPS[1]->click();
    EXPECT_EQ(window->cmdIso14443ACompleteProcedure_on_SelectedUID->text(),
              "RF OFF RF ON\r\nANTICOLLISION\r\nRATS\r\nON SELECTED UID");
    window->chkWithPPS[1]->click();
    EXPECT_EQ(window->cmdIso14443ACompleteProcedure_on_SelectedUID->text(),
              "RF OFF RF ON\r\nANTICOLLISION\r\nRATS\r\nPPS\r\nON SELECTED UID");
}
