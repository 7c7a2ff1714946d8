// The NFC type 4A page inside the type-4A window: after the complete
// activation, the sequences read the files of the tag through the window's
// reader link and log.

#include "Type4aFixture.h"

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

}  // namespace
