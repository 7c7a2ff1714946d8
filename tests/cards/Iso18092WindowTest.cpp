// The ISO18092 window against a simulated FeliCa card.
#include "CardsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "cards/FelicaStatus.h"
#include "shell/AnswerJudgement.h"
#include "cards/frmQA70NX_ISO18092_UI.h"

namespace {

constexpr const char* kIdm = "012E4C2A11223344";
const QString kBlock1 = "11111111111111111111111111111111";

// Block 01 is filled with 11 and block 00 counts upwards, so a read shows at once which block
// landed in which answer box.
nlohmann::json Card()
{
    return {{"type", "FeliCa"},
            {"idm", kIdm},
            {"blocks", {{"00", "000102030405060708090A0B0C0D0E0F"}, {"01", kBlock1.toStdString()}}}};
}

// Tests must call Open before they touch w, which is null until then. As a member of the derived
// fixture the window is destroyed before the base's config, the settings folder it was opened
// with.
class Iso18092Window : public CardsWindowTest {
protected:
    // The product and the cards are set before the window is built because its constructor already
    // talks to the reader. The trace is cleared afterwards, so Requests() and RequestsOf() count
    // only what the test itself causes; the log keeps the entries of the load.
    void Open(const std::vector<nlohmann::json>& tags = {Card()})
    {
        Product(QStringLiteral("ISO18092"));
        LoadTags(tags);
        w = std::make_unique<frmQA70NX_ISO18092_UI>();
        sim.ClearTrace();
    }
    // Clicking box 1 of the polling answer copies the IDm shown there into the Manufacture ID
    // boxes of READ and WRITE. Both commands refuse to send while those boxes are empty.
    void UseCard()
    {
        w->cmd_ISO18092_Polling->click();
        w->txtPollingAnswer_Click(1);
    }
    std::unique_ptr<frmQA70NX_ISO18092_UI> w;
};

} // namespace

TEST_F(Iso18092Window, LoadChecksTheReaderAndSelects212kWithTheRegisterWrites)
{
    // The identification must be set before Open, since the constructor picks its register writes
    // by it: REV 3 goes with the XMV3 entry expected in the log below.
    tw::App().gReaderIdn = QStringLiteral("IDN = QB70NX REV 3");
    Open();
    EXPECT_EQ(w->size(), QSize(912, 704));
    EXPECT_EQ(Titles(w->LogText()),
              (QStringList{">>> QA70NXDLL_ECHO", "QA70NX CONFIGURATION : ISO18092 protocol",
                           "QA70NX CONFIGURATION : Index modulation & Gain adjust", "QA70NX CONFIGURATION : Auto FDet",
                           "QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"}));
    EXPECT_TRUE(w->LogText().contains(">>> QA70NXDLL_SELECT, 0451100500"));
    EXPECT_TRUE(w->LogText().contains(">>> QA70NXDLL_CVCMD, 01 090468010150"));
    EXPECT_TRUE(w->txt_ISO18092_request->text().isEmpty());
    EXPECT_TRUE(w->txt_ISO18092_answer->text().isEmpty());
    EXPECT_TRUE(w->FraIso18092DataRateSetting->isVisibleTo(w.get()));

    w->optIso18092datarate[1]->setChecked(true);
    // Open cleared the trace, so the 0451100500 of the load is gone and this is the select made by
    // the option button alone.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList{"04A1100500"});
    sim.ClearTrace();
    w->cmdResetSetH2RF->click();
    // The reset selects 0000 first and then repeats the rate chosen above, not the 212k the window
    // loaded with.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), (QStringList{"0000", "04A1100500"}));
}

TEST_F(Iso18092Window, PollingSendsItsBoxesAndFillsTheAnswer)
{
    Open();
    w->cmd_ISO18092_Polling->click();
    // The polling frame is command 00, system code FFFF, request code 00 and time slot 00.
    EXPECT_EQ(Requests(), QStringList{"00FFFF0000"});
    EXPECT_EQ(w->txtPollingAnswer[0]->text(), "01");
    EXPECT_EQ(w->txtPollingAnswer[1]->text(), kIdm);
    EXPECT_EQ(w->txtPollingAnswer[2]->text(), "03014B024F4993FF");
    // Request code 00 asks for nothing beyond the IDm and the PMm, so the box for the extra data
    // stays hidden.
    EXPECT_TRUE(w->txtPollingAnswer[3]->isHidden());

    sim.ClearTrace();
    w->cboISO18092_RequestCode->setCurrentIndex(1);
    // The index is not the value sent: the slot values run 00, 01, 03, 07, 0F, so index 4 puts 0F
    // at the end of the frame.
    w->cboISO18092_TimeSlot->setCurrentIndex(4);
    w->cmd_ISO18092_Polling->click();
    EXPECT_EQ(Requests(), QStringList{"00FFFF010F"});
    EXPECT_FALSE(w->txtPollingAnswer[3]->isHidden());
    EXPECT_EQ(w->txtPollingAnswer[3]->text(), "12FC");
    EXPECT_EQ(w->txtPollingAnswer[3]->toolTip(), "System code");
}

TEST_F(Iso18092Window, ReadOfTwoBlocksAddressesTheCardChosenByItsManufactureId)
{
    Open();
    UseCard();
    EXPECT_EQ(w->txtWriteRequest[1]->text(), kIdm);
    w->txtReadRequest[4]->setText("02");
    // setText moves no focus, so the handler is called directly. A count of 02 brings up the box
    // of the second block, number 6.
    w->txtReadRequest4_LostFocus();
    EXPECT_FALSE(w->txtReadRequest[6]->isHidden());
    sim.ClearTrace();
    w->cmd_ISO18092_Read->click();
    // The frame is command 06, the IDm, one service, its code 0009 with the low byte first, the
    // block count, then two bytes for each block: 80 and the block number.
    EXPECT_EQ(Requests(), QStringList{QString("06") + kIdm + "01" "0900" "02" "8000" "8001"});
    EXPECT_EQ(w->txtReadAnswer[0]->text(), "07");
    EXPECT_EQ(w->txtReadAnswer[2]->text(), "0000");
    EXPECT_EQ(w->txtReadAnswer[3]->text(), "02");
    EXPECT_EQ(w->txtReadAnswer[4]->text(), "000102030405060708090A0B0C0D0E0F");
    EXPECT_EQ(w->txtReadAnswer[5]->text(), kBlock1);
}

TEST_F(Iso18092Window, AnErrorAnswerShowsItsStatusAsTheErrorItIs)
{
    Open();
    UseCard();
    // The element is 80 followed by the block number, so this asks for block FF.
    w->txtReadRequest[5]->setText("80FF");   // past the card's last block
    w->cmd_ISO18092_Read->click();
    EXPECT_EQ(w->txtReadAnswer[2]->text(), "01A8");
    EXPECT_TRUE(w->txtReadAnswer[3]->text().isEmpty()) << "the reader's status byte is no block count";
    EXPECT_TRUE(w->txtReadAnswer[4]->text().isEmpty());
    EXPECT_TRUE(w->LogText().contains("\t!!! READ REFUSED BY THE CARD : status flags 01 A8 : illegal block number"))
        << w->LogText().right(300).toStdString();

    // The first read left 01A8 in the status box; the silent card shows that a command without
    // answer empties it instead of keeping the old refusal.
    sim.SilenceNext(1);  // the card has left the field
    w->cmd_ISO18092_Read->click();
    EXPECT_EQ(w->txt_ISO18092_answer->text(), "8700");
    EXPECT_TRUE(w->txtReadAnswer[2]->text().isEmpty()) << "no card: the boxes stay empty";
}

TEST_F(Iso18092Window, WriteWritesTheBlockThroughTheWritableService)
{
    Open();
    UseCard();
    w->txtWriteRequest[5]->setText("8003");
    w->txtWriteRequest[6]->setText("ABABABABABABABABABABABABABABABAB");
    w->cmd_ISO18092_Write->click();
    EXPECT_EQ(w->txtWriteAnswer[2]->text(), "0000");
    // The card's own state is compared as well, because an answer of 0000 alone would not show
    // that the data reached block 03.
    EXPECT_EQ(sim.TagState(0)["blocks"]["03"], "ABABABABABABABABABABABABABABABAB");
    // The log grows over both writes, so this has to be checked before the refused one adds its
    // marker.
    EXPECT_FALSE(w->LogText().contains("!!!"));
    // Service 000B, low byte first: the read-only counterpart of the writable service 0009.
    w->txtWriteRequest[3]->setText("0B00");
    w->cmd_ISO18092_Write->click();
    EXPECT_EQ(w->txtWriteAnswer[2]->text(), "01A6") << "the read-only service refuses";
    EXPECT_TRUE(w->LogText().contains("\t!!! WRITE REFUSED BY THE CARD : status flags 01 A6 : illegal service code list"));
}

TEST(FelicaStatus, FlagsOfAnAnswerAndTheirMeaning)
{
    const QString idm = "012E4C2A11223344";
    struct Case {
        QString answer;
        bool refused;
        QString text;
    };
    // The flags follow 80, the length, the response code and the eight bytes of the IDm, so they
    // are bytes 11 and 12 counted from 0. A first flag of 01 or FF counts as refused. B2 has no
    // text of its own and shows only its number, and 8700 carries no flags, which leaves just the
    // two blanks.
    const std::vector<Case> cases = {
        {"801D07" + idm + "0000" "01" + QString(32, u'0') + "00", false, "status flags 00 00"},
        {"800D07" + idm + "01A8" "00", true, "status flags 01 A8 : illegal block number"},
        {"800D09" + idm + "FFA1" "00", true, "status flags FF A1 : illegal number of services"},
        {"800D07" + idm + "01B2" "00", true, "status flags 01 B2"},
        {"8700", false, "status flags  "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cards::FelicaRefused(c.answer), c.refused) << c.answer.toStdString();
        EXPECT_EQ(cards::FelicaStatusText(cards::FelicaStatusFlags(c.answer)), c.text) << c.answer.toStdString();
    }
}

TEST_F(Iso18092Window, BlockCountBoxTakesOnlyOneToThree)
{
    Open();
    // The cases run in this order on one window: "2" comes after "03", so it also shows that
    // falling back to 01 hides the third block's box again. A single digit is not padded here but
    // replaced by 01.
    const std::vector<std::pair<QString, QString>> cases = {{"01", "01"}, {"02", "02"}, {"03", "03"},
                                                            {"2", "01"},  {"04", "01"}, {"", "01"}};
    for (const auto& [typed, shown] : cases) {
        w->txtReadRequest[4]->setText(typed);
        Leave(w->txtReadRequest[4]);
        EXPECT_EQ(w->txtReadRequest[4]->text(), shown) << typed.toStdString();
        // Answer boxes 4, 5 and 6 hold the blocks, so box 6 is needed only for a count of 03.
        EXPECT_EQ(w->txtReadAnswer[6]->isHidden(), shown != "03") << typed.toStdString();
    }
    w->txtReadRequest[3]->setText("b");
    Leave(w->txtReadRequest[3]);
    // The service code is padded to four digits and put in upper case when its box is left, unlike
    // the Manufacture ID below.
    EXPECT_EQ(w->txtReadRequest[3]->text(), "000B");
    w->txtReadRequest[1]->setText("abc");
    Leave(w->txtReadRequest[1]);
    EXPECT_EQ(w->txtReadRequest[1]->text(), "abc") << "the Manufacture ID stays as typed";
}

TEST_F(Iso18092Window, LoopRepeatsUntilUntickedAndIgnoresClicksMeanwhile)
{
    Open();
    w->chkReqCLoop->setChecked(true);
    // The action is arranged before the click, because click() returns only when the loop has
    // ended; unticking the box from inside the loop is what ends it.
    OnceWhen([this] { return Requests().size() >= 3; },
             [this] {
                 w->cmd_ISO18092_Read->click();   // ignored: the polling loop runs
                 w->chkReqCLoop->setChecked(false);
             });
    w->cmd_ISO18092_Polling->click();
    const QStringList sent = Requests();
    EXPECT_GE(sent.size(), 3);
    // Counting the polling frames against the total proves that the READ clicked during the loop
    // sent nothing.
    EXPECT_EQ(sent.count("00FFFF0000"), sent.size());
    EXPECT_FALSE(tw::App().gFelicaLoop);
    EXPECT_FALSE(w->busy());
}

TEST_F(Iso18092Window, ALostLinkReconnectsAtTheChosenRateAndSendsOnceMore)
{
    Open();
    w->optIso18092datarate[1]->setChecked(true);
    // Choosing the rate has just sent a select of its own. Clearing it here makes the one found
    // below the select of the reconnection.
    sim.ClearTrace();
    sim.FailNextCalls(1);
    w->cmd_ISO18092_Polling->click();
    // The failed call is in the trace too, so one lost link gives the same frame twice.
    EXPECT_EQ(Requests(), (QStringList{"00FFFF0000", "00FFFF0000"}));
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList{"04A1100500"});
    EXPECT_EQ(w->txtPollingAnswer[1]->text(), kIdm);
}

TEST_F(Iso18092Window, AnyFrameGoesOutAsTyped)
{
    Open();
    w->cmd_ISO18092_SendFrame->click();
    EXPECT_TRUE(Requests().isEmpty());
    w->txt_ISO18092_AnyFrame->setText("00ffff0000");
    w->cmd_ISO18092_SendFrame->click();
    // The lower-case digits go out unchanged; the frame is not normalised on its way.
    EXPECT_EQ(Requests(), QStringList{"00ffff0000"});
    EXPECT_TRUE(w->LogText().contains("\tSEND FRAME\r\n"));
}

TEST_F(Iso18092Window, ClosingTheWindowEndsARunningLoop)
{
    Open();
    w->chkReqCLoop->setChecked(true);
    // close() does not destroy the window, which w still owns, so its state can be read after the
    // loop.
    OnceWhen([this] { return Requests().size() >= 2; }, [this] { w->close(); });
    w->cmd_ISO18092_Polling->click();
    EXPECT_FALSE(tw::App().gFelicaLoop);
    EXPECT_FALSE(w->busy());
    // The close comes once two frames are seen; one more may go out before the loop notices.
    EXPECT_LE(Requests().size(), 3);
}

// A command that gets no answer after one that did leaves none of its answer boxes
// showing the answer before: the card silent for one frame or lifted off the antenna.
TEST_F(Iso18092Window, ACommandWithoutAnswerShowsNoneOfTheAnswerBefore)
{
    // The answer boxes of the three commands are separate members, so a function turns them into
    // one list type. The lambdas capture nothing and thus convert to plain function pointers.
    struct Command {
        const char* name;
        QPushButton* frmQA70NX_ISO18092_UI::*button;
        QList<QLineEdit*> (*boxes)(frmQA70NX_ISO18092_UI*);
    };
    const Command commands[] = {
        {"polling with the system code", &frmQA70NX_ISO18092_UI::cmd_ISO18092_Polling,
         [](frmQA70NX_ISO18092_UI* w) { return QList<QLineEdit*>(w->txtPollingAnswer.begin(), w->txtPollingAnswer.end()); }},
        {"read", &frmQA70NX_ISO18092_UI::cmd_ISO18092_Read,
         [](frmQA70NX_ISO18092_UI* w) { return QList<QLineEdit*>(w->txtReadAnswer.begin(), w->txtReadAnswer.end()); }},
        {"write", &frmQA70NX_ISO18092_UI::cmd_ISO18092_Write,
         [](frmQA70NX_ISO18092_UI* w) { return QList<QLineEdit*>(w->txtWriteAnswer.begin(), w->txtWriteAnswer.end()); }},
    };
    for (const Command& c : commands) {
        for (const bool lifted : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (lifted ? ", card lifted" : ", card silent"));
            // A fresh field and window for each round, so a card lifted in one round is back on
            // the antenna for the next.
            Open();
            UseCard();
            // With request code 01 the polling answer also fills the system code box; otherwise
            // that box would be empty from the start and prove nothing.
            w->cboISO18092_RequestCode->setCurrentIndex(1);
            (w.get()->*c.button)->click();
            // Without a first answer the boxes would be empty anyway and the check at the end
            // would pass for no reason.
            ASSERT_FALSE(c.boxes(w.get())[0]->text().isEmpty()) << "the first command is answered";
            if (lifted)
                ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
            else
                ASSERT_TRUE(sim.SilenceNext(1));
            (w.get()->*c.button)->click();
            EXPECT_EQ(w->txt_ISO18092_answer->text(), "8700");
            for (QLineEdit* box : c.boxes(w.get()))
                EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
        }
    }
}

// Two cards answering the one-slot POLLING merge their IDms: the note under the
// answer names the collision, and neither the merged IDm nor the Manufacture ID
// copied from an earlier POLLING is left for READ and WRITE, which say why they
// are not sent. A POLLING one card answers again brings the note back.
TEST_F(Iso18092Window, APollingTwoCardsAnswerLeavesNoManufactureIdAndSaysSo)
{
    nlohmann::json second = Card();
    second["idm"] = "012E4C2A11223388";
    // The second card starts off the antenna so that UseCard finds one card and copies its IDm,
    // the copy the collision must later remove.
    second["onAntenna"] = false;
    Open({Card(), second});
    UseCard();
    // This fills the read answer boxes, which the collision is then expected to empty.
    w->cmd_ISO18092_Read->click();
    ASSERT_EQ(w->txtReadAnswer[1]->text(), kIdm);
    const QString note = w->lblPollingNote->text();

    ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
    w->cmd_ISO18092_Polling->click();
    EXPECT_EQ(w->lblPollingNote->text(), QLatin1String(tw::kCollisionLine));
    EXPECT_TRUE(w->LogText().endsWith("\tPOLLING COMMAND\r\n\t\t\tNote: collision: more than one tag answered"))
        << w->LogText().right(300).toStdString();
    for (QLineEdit* box : {w->txtPollingAnswer[1], w->txtReadRequest[1], w->txtWriteRequest[1]})
        EXPECT_EQ(box->text(), "");
    for (QLineEdit* box : w->txtReadAnswer)
        EXPECT_EQ(box->text(), "");

    sim.ClearTrace();
    w->cmd_ISO18092_Read->click();
    w->cmd_ISO18092_Write->click();
    EXPECT_TRUE(Requests().isEmpty()) << Requests().join(' ').toStdString();
    const QString why = "NOT SENT : no Manufacture ID, a POLLING must find one card first";
    // Both commands put their reason in the same answer box, so this is the one WRITE left after
    // READ.
    EXPECT_EQ(w->txt_ISO18092_answer->text(), why);
    EXPECT_TRUE(w->LogText().contains("\tREAD : " + why + "\r\n"));
    EXPECT_TRUE(w->LogText().endsWith("\tWRITE : " + why)) << w->LogText().right(200).toStdString();

    ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
    // Polling alone would not be enough here: the collision emptied the Manufacture ID boxes, and
    // they are filled by the click on the answer.
    UseCard();
    EXPECT_EQ(w->lblPollingNote->text(), note);
    w->cmd_ISO18092_Read->click();
    EXPECT_EQ(w->txtReadAnswer[1]->text(), kIdm);
}
