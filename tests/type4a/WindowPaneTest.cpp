// The NFC type 4A page inside the type-4A window: after the complete
// activation, the sequences read the files of the tag through the window's
// reader link and log.

#include "Type4aFixture.h"

#include "ndef/Register.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "shell/WindowNames.h"
#include "type4a/IsoDepPane.h"

namespace {

using namespace type4a;

TEST_F(Zt52bTest, AfterTheActivationTheSequencesReadTheCcTheNdefAndTheSystemFiles)
{
    Open({Tag(kUid7, {{"ndef", "D101055402656E4869"}, {"systemFile", {{"productCode", "5A"}}}})});
    window->cmdIso14443ACompleteProcedure->click();
    ASSERT_EQ(TagStateName(0), "Protocol");
    auto* pane = dynamic_cast<IsoDepPane*>(window->nfcPane());
    ASSERT_NE(pane, nullptr);
    pane->chkAutoFollowBlockNumber->click();
    pane->cmdSelectAppliSequence->click();
    EXPECT_EQ(pane->iBlockAnswer[3]->text(), "90");

    pane->optRequestCommand[kCcFile]->click();
    pane->cmdReadAllSequence->click();
    EXPECT_EQ(pane->fgCCfileData->item(0, 2)->text(), " 000F");

    pane->optRequestCommand[kNdefFile]->click();
    pane->cmdReadAllSequence->click();
    EXPECT_EQ(pane->rtfNDEFreadResult->toPlainText(), "D101055402656E4869");

    pane->optRequestCommand[kSystemFile]->click();
    pane->cmdReadAllSequence->click();
    EXPECT_EQ(pane->fgSystemFile->item(8, 1)->text(), " " + QString(kUid7));
    EXPECT_EQ(pane->fgSystemFile->item(10, 1)->text(), " 5A");

    EXPECT_TRUE(window->LogText().contains("NFC SEND I-Block"));
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(pane->cmdReadAllSequence->isEnabled()) << "the buttons come back after each sequence";
}

// "stop" is in view only while a block command runs: the user can ask a
// long chain to end.
TEST_F(Zt52bTest, StopShowsWhileABlockCommandRuns)
{
    Open({Tag(kUid7, {{"ndef", "D101055402656E4869"}})});
    window->cmdIso14443ACompleteProcedure->click();
    auto* pane = dynamic_cast<IsoDepPane*>(window->nfcPane());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(window->cmdStop->isHidden());
    for (QPushButton* button : {pane->cmdSendReceive_Iblock, pane->cmdSendReceive_Rblock,
                                pane->cmdSendReceive_S_DSLT_REQ, pane->cmdSendReceive_S_WTX_RES}) {
        bool shownDuringRun = false;
        QTimer::singleShot(0, pane, [&] { shownDuringRun = window->cmdStop->isVisibleTo(window.get()); });
        button->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shownDuringRun) << button->text().toStdString();
        EXPECT_TRUE(window->cmdStop->isHidden()) << button->text().toStdString() << ": hidden again after the run";
    }
}

TEST_F(Zt52bTest, PresetsAndOptionsWaitWhileASequenceRuns)
{
    Open({Tag(kUid7, {{"ndef", "D101055402656E4869"}})});
    window->cmdIso14443ACompleteProcedure->click();
    auto* pane = dynamic_cast<IsoDepPane*>(window->nfcPane());
    ASSERT_NE(pane, nullptr);
    pane->chkAutoFollowBlockNumber->click();
    pane->cmdSelectAppliSequence->click();
    pane->optRequestCommand[kCcFile]->click();
    ASSERT_TRUE(pane->optRequestCommand[kAppSelect]->isEnabled());

    // A click on a preset while "select && read sequence" runs.
    QStringList enabledDuringRun;
    QTimer::singleShot(0, pane, [&] {
        const std::pair<const char*, QWidget*> controls[] = {
            {"preset", pane->optRequestCommand[kAppSelect]}, {"operation", pane->OptSelectReadUpdate[0]},
            {"password", pane->optPassword[0]},              {"access", pane->optReadWriteAccess[0]},
            {"file", pane->optNDEFfileNumber[0]},            {"block number", pane->cmd_Request_PCB_BlockNumber},
            {"auto follow", pane->chkAutoFollowBlockNumber}, {"ack/nack", pane->chkAckNack},
        };
        for (const auto& [name, w] : controls)
            if (w->isEnabled())
                enabledDuringRun << name;
        pane->optRequestCommand[kAppSelect]->click();
    });
    pane->cmdReadAllSequence->click();
    EXPECT_TRUE(enabledDuringRun.isEmpty()) << enabledDuringRun.join(", ").toStdString();
    EXPECT_EQ(pane->fgCCfileData->item(0, 2)->text(), " 000F") << "the sequence read the CC file to its end";
    EXPECT_TRUE(pane->optRequestCommand[kCcFile]->isChecked());
    EXPECT_TRUE(pane->optRequestCommand[kAppSelect]->isEnabled()) << "back after the run";
}

}  // namespace

namespace {

using namespace type4a;

// "NDEF messages management" opens the Type 4A NDEF window beside the tag
// window, which keeps the NDEF window's file options in step with its own.
TEST_F(Zt52bTest, NdefWindowOpensInStepWithTheFileOptions)
{
    registerNdefWindows(tw::Windows());
    nlohmann::json files = nlohmann::json::array(
        {{{"id", "0001"}, {"size", 256}, {"ndef", "D1010454026869"}}, {{"id", "0002"}, {"size", 256}, {"ndef", "D101055402656E4869"}}});
    Open({Tag(kUid7, {{"files", files}})});
    auto* pane = dynamic_cast<IsoDepPane*>(window->nfcPane());
    ASSERT_NE(pane, nullptr);
    sim.ClearTrace();
    pane->cmdShowNDEF->click();
    auto* ndefWindow = qobject_cast<frmQA70NX_NDEFmessage_Type4A*>(tw::Windows().find(tw::win::NdefType4A));
    ASSERT_NE(ndefWindow, nullptr);
    EXPECT_TRUE(tw::App().gWinOpenType4A);
    // Before a capability container is read only file 1 is offered; the load
    // sends nothing to the reader.
    EXPECT_TRUE(ndefWindow->optfileNbForNdefUI[0]->isEnabled());
    for (size_t i = 1; i < 8; ++i)
        EXPECT_FALSE(ndefWindow->optfileNbForNdefUI[i]->isEnabled()) << i;
    EXPECT_TRUE(sim.Trace().empty());
    EXPECT_TRUE(ndefWindow->LogText().isEmpty());

    window->cmdIso14443ACompleteProcedure->click();
    pane->chkAutoFollowBlockNumber->click();
    pane->cmdSelectAppliSequence->click();
    pane->optRequestCommand[kCcFile]->click();
    pane->cmdReadAllSequence->click();
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(ndefWindow->optfileNbForNdefUI[i]->isEnabled(), i < 2) << i;

    // The NDEF window works on the tag the tag window activated.
    ndefWindow->optfileNbForNdefUI[1]->setChecked(true);
    ndefWindow->cmdReadNDEFmessage->click();
    EXPECT_TRUE(ndefWindow->rtfNdefMessageEdit->toPlainText().contains("Hi")) << ndefWindow->LogText().right(1500).toStdString();

    // Closing the tag window closes the NDEF window.
    window->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tw::App().gWinOpenType4A);
    EXPECT_EQ(tw::Windows().find(tw::win::NdefType4A), nullptr);
}

}  // namespace
