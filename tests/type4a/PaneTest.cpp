// The NFC type 4A page driven as a user drives it: presets and options
// clicked, blocks sent with the buttons, the boxes, grids and the log read,
// the tag's state read back.

#include "ScreenPicture.h"
#include "PaneHost.h"
#include "Type4Fixture.h"

#include "TempConfig.h"
#include "shell/Busy.h"
#include "shell/Crc.h"
#include "shell/ReaderLink.h"
#include "type4a/IsoDepPane.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using namespace type4a;

QString WithCrcOf(const QString& hex) { return hex + tw::CRC_A_OfHexString(hex); }

// Members are destroyed in reverse order: the pane goes before the host it was built on, and the
// configuration outlives both.
class Pane : public Type4Field {
protected:
    IsoDepPane& Open(const QString& reference = "ZT52B64")
    {
        paneHost = std::make_unique<PaneHost>(reference);
        pane = std::make_unique<IsoDepPane>(*paneHost, nullptr);
        pane->resize(1200, 700);
        pane->Load();
        // Qt reports a child widget as visible only when its parents are shown, so without this
        // call the isVisible checks would fail.
        pane->show();
        return *pane;
    }
    QString LogText() const { return paneHost->log().LogText(); }

    TempConfig config;
    std::unique_ptr<PaneHost> paneHost;
    std::unique_ptr<IsoDepPane> pane;
};

// The joined text shows the order of the ten I-block boxes: PCB, DID, the four header bytes, Lc,
// data, Le, CRC. The double space after 02 is the empty DID box at index 1. The tests below rely
// on these indexes: 5 is P2, 7 the data, 8 Le and 9 the CRC.
TEST_F(Pane, LoadShowsTheApplicationSelectWithItsCrc)
{
    IsoDepPane& p = Open();
    QStringList texts;
    for (auto* b : p.iBlockRequest)
        texts << b->text();
    EXPECT_EQ(texts.join(' '), "02  00 A4 04 00 07 D2760000850101 00 35C0");
    EXPECT_EQ(p.rBlockRequest[2]->text(), "E6D7");
    EXPECT_EQ(p.sReqRequest[2]->text(), "E0B4");
    EXPECT_EQ(p.sResRequest[3]->text(), "1851");
    EXPECT_TRUE(p.optRequestCommand[kAppSelect]->isChecked());
    EXPECT_TRUE(p.cmdSelectAppliSequence->isVisible());
    EXPECT_FALSE(p.cmdReadAllSequence->isVisible());
    EXPECT_FALSE(p.optRequestCommand[kSignatureFile]->isVisible()) << "only on the VX40GP512B";
    EXPECT_EQ(p.fgSystemFile->item(7, 0)->text(), "NDEF File Nb");
}

// The order follows the tag: the application is selected first, then the CC file is read, whose
// file control names the NDEF file 0001 and enables its option. The second file option stays
// disabled because this tag lists one NDEF file.
TEST_F(Pane, TheSequencesReadTheFilesThroughTheButtons)
{
    Load(Tag({{"ndef", "D101055402656E4869"}, {"systemFile", {{"productCode", "5A"}}}}));
    IsoDepPane& p = Open();
    p.chkAutoFollowBlockNumber->click();
    p.cmdSelectAppliSequence->click();
    EXPECT_EQ(paneHost->answerFrame.text(), WithCrcOf("029000"));
    EXPECT_EQ(p.iBlockAnswer[3]->text(), "90");

    // The read button appears only once a file is chosen; after the application select it is
    // hidden.
    p.optRequestCommand[kCcFile]->click();
    ASSERT_TRUE(p.cmdReadAllSequence->isVisible());
    p.cmdReadAllSequence->click();
    EXPECT_EQ(p.fgCCfileData->item(0, 2)->text(), " 000F");
    EXPECT_EQ(p.fgNdefFileControl->item(2, 2)->text(), " 0001");
    EXPECT_TRUE(p.optNDEFfileNumber[0]->isEnabled());
    EXPECT_FALSE(p.optNDEFfileNumber[1]->isEnabled());

    // The record D1 01 05 54 02 656E 4869 has a type of one byte and a payload of five: type T, a
    // language code of two letters, "en", and the text "Hi", which the decoded box must contain.
    p.optRequestCommand[kNdefFile]->click();
    p.cmdReadAllSequence->click();
    EXPECT_EQ(p.rtfNDEFreadResult->toPlainText(), "D101055402656E4869");
    EXPECT_TRUE(p.rtfNDEFreadResultNDEFdecoded->toPlainText().contains("Hi"));
    EXPECT_EQ(p.FraNDEFfileAnalysis->title(), "  NDEF File ");

    p.optRequestCommand[kSystemFile]->click();
    p.cmdReadAllSequence->click();
    EXPECT_TRUE(p.chkUIDsize[0]->isChecked());
    EXPECT_EQ(p.fgSystemFile->item(10, 1)->text(), " 5A");
    EXPECT_EQ(p.fgSystemFile->item(8, 1)->text(), " 02840011223344");
    // The host records each EnableButtons call. Four sequences ran, so at least a disable and an
    // enable for each make 8, and the last must be true or the window would stay locked.
    EXPECT_TRUE(paneHost->enabledCalls.size() >= 8 && paneHost->enabledCalls.last());
}

// The I-block goes first so that the tag has a last block to repeat for the R-block; the trace is
// cleared after it and then holds exactly the two blocks under test.
TEST_F(Pane, TheRAndSBlockButtonsSendTheirRows)
{
    Load(Tag());
    IsoDepPane& p = Open();
    p.cmdSendReceive_Iblock->click();
    sim.ClearTrace();
    p.cmdSendReceive_Rblock->click();
    p.cmdSendReceive_S_DSLT_REQ->click();
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), (QStringList{"A2E6D708", "C2E0B408"}));
    EXPECT_EQ(p.sResAnswer[0]->text(), "C2");
    EXPECT_TRUE(LogText().contains("NFC SEND S-REQ Block"));
    EXPECT_EQ(sim.TagState(0).value("state", ""), "Halt");

    p.cmd_Request_PCB_BlockNumber->click();
    EXPECT_EQ(p.iBlockRequest[0]->text(), "03");
    EXPECT_EQ(p.rBlockRequest[2]->text(), "6FC6");
    p.chkAckNack->click();
    EXPECT_EQ(p.rBlockRequest[0]->text(), "B3");
    EXPECT_EQ(p.cmd_RBlock_Chaining->text(), "1: NAck");
}

// The pane sends its CRC_A boxes as they stand: a CRC typed over the computed
// one goes on air with its block.
TEST_F(Pane, ACrcTypedIntoARowGoesOutWithItsBlock)
{
    Load(Tag());
    IsoDepPane& p = Open();
    p.cmdSendReceive_Iblock->click();
    // Each row pairs a CRC box with the button that sends it. The expected request has 1234 where
    // the CRC stands, with the flag 08 behind it.
    const struct {
        QLineEdit* box;
        QPushButton* send;
        const char* request;
    } rows[] = {
        {p.rBlockRequest[2], p.cmdSendReceive_Rblock, "A2123408"},
        {p.sReqRequest[2], p.cmdSendReceive_S_DSLT_REQ, "C2123408"},
        {p.iBlockRequest[9], p.cmdSendReceive_Iblock, "0200A4040007D276000085010100123408"},
    };
    for (const auto& row : rows) {
        sim.ClearTrace();
        // setText emits no editingFinished, the signal on which the pane recomputes a CRC, so the
        // typed value is still in the box when the block is sent.
        row.box->setText("1234");
        row.send->click();
        // The comparison is with a list of one entry: a block sent with a wrong CRC must not be
        // followed by a second request.
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), QStringList{row.request}) << row.request;
    }
}

// The password is hidden in every place that shows it, but the frame sent must contain it whole.
// Choosing the second password option also writes 02 into P2, so the number and the password sent
// belong together.
TEST_F(Pane, APasswordIsMaskedInTheDataBoxTheRequestBoxAndTheLog)
{
    Load(Tag());
    IsoDepPane& p = Open();
    p.cmdSendReceive_Iblock->click();
    p.optRequestCommand[kVerify]->click();
    EXPECT_EQ(p.iBlockRequest[7]->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p.txtTemporaryPasswordStore->echoMode(), QLineEdit::Password);
    p.optPassword[1]->click();
    EXPECT_EQ(p.iBlockRequest[5]->text(), "02");
    p.cmdSendReceive_Iblock->click();
    const QString pwd = "5D5C533DDAD767DB5B9EDB24B9CAD8E5";
    EXPECT_FALSE(paneHost->requestFrame.text().contains(pwd));
    EXPECT_FALSE(LogText().contains(pwd));
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").last().contains(pwd));
    EXPECT_EQ(p.iBlockAnswer[3]->text(), "90");

    // The same data box serves every command, so leaving VERIFY must make it readable again.
    p.optRequestCommand[kAppSelect]->click();
    EXPECT_EQ(p.iBlockRequest[7]->echoMode(), QLineEdit::Normal);
}

// The option clicks alone would send the default password, as the test before shows. The text is
// therefore typed after them, and the box must win over the stored default.
TEST_F(Pane, APasswordTypedIntoTheMaskedDataBoxIsThePasswordSent)
{
    Load(Tag());
    IsoDepPane& p = Open();
    p.cmdSendReceive_Iblock->click();
    p.optRequestCommand[kVerify]->click();
    p.optPassword[1]->click();
    ASSERT_EQ(p.iBlockRequest[7]->echoMode(), QLineEdit::Password);
    const QString typed = "00112233445566778899AABBCCDDEEFF";
    p.iBlockRequest[7]->setText(typed);
    sim.ClearTrace();
    p.cmdSendReceive_Iblock->click();
    const QStringList sent = sim.RequestsOf("QA70NXDll_SendReceive");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().contains(typed)) << sent.last().toStdString();
    EXPECT_FALSE(sent.last().contains("5D5C533DDAD767DB5B9EDB24B9CAD8E5")) << "not the default password";
    EXPECT_FALSE(LogText().contains(typed));
}

// On the PLIX2KL an update leaves only the options 1, 2 and 7 to 10 enabled, while a read offers
// all eleven; on the ZT52B64 an update disables option 4 alone.
TEST_F(Pane, UpdateBinaryOfAPlixSystemFileLeavesOnlyItsWritableFieldsToChoose)
{
    const struct {
        const char* reference;
        int operation;
        std::array<bool, 11> enabled;
    } cases[] = {
        {"PLIX2KL", kUpdateBinary, {false, true, true, false, false, false, false, true, true, true, true}},
        {"PLIX2KL", kReadBinary, {true, true, true, true, true, true, true, true, true, true, true}},
        {"ZT52B64", kUpdateBinary, {true, true, true, true, false, true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " operation " + std::to_string(c.operation));
        IsoDepPane& p = Open(c.reference);
        p.optRequestCommand[kSystemFile]->click();
        // Update is clicked first in every case, so the read case also shows that switching back
        // enables the options the update had disabled.
        p.OptSelectReadUpdate[kUpdateBinary]->click();
        p.OptSelectReadUpdate[c.operation]->click();
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(p.optReadSystemArea[i]->isEnabled(), c.enabled[size_t(i)]) << "field option " << i;
    }
}

TEST_F(Pane, EditingABoxRecomputesItsRowsCrc)
{
    IsoDepPane& p = Open();
    p.iBlockRequest[8]->setText("");
    // The signal is sent by hand because setText does not emit it. With Le empty the CRC covers
    // the thirteen bytes up to the data and no longer the 00.
    emit p.iBlockRequest[8]->editingFinished();
    EXPECT_EQ(p.iBlockRequest[9]->text(), tw::CRC_A_OfHexString("0200A4040007D2760000850101"));
    p.rBlockRequest[0]->setText("");
    emit p.rBlockRequest[0]->editingFinished();
    EXPECT_EQ(p.rBlockRequest[2]->text(), "E6D7") << "a row without a byte keeps its CRC";
}

// A DID coming from the window fills the DID boxes, sets bit 08 in the PCBs (C2 to CA, A2 to AA)
// and recomputes the CRCs in one step. SetBlockNumberZero must also bring the button text back to
// 0, or the button and the PCBs would disagree.
TEST_F(Pane, DidFromTheWindowTicksTheDidBit)
{
    IsoDepPane& p = Open();
    p.DidChanged("01");
    EXPECT_EQ(p.sReqRequest[0]->text() + p.sReqRequest[1]->text() + p.sReqRequest[2]->text(), "CA01F338");
    EXPECT_EQ(p.rBlockRequest[0]->text() + p.rBlockRequest[1]->text() + p.rBlockRequest[2]->text(), "AA01A65D");
    p.cmd_Request_PCB_BlockNumber->click();
    EXPECT_TRUE(p.BlockNumberIsOne());
    p.SetBlockNumberZero();
    EXPECT_FALSE(p.BlockNumberIsOne());
    EXPECT_EQ(p.cmd_Request_PCB_BlockNumber->text(), "0");
}

// The picture is taken after the system file has been read, so that it shows a filled grid; the
// row checks then cover the layout that belongs to this reference.
TEST_F(Pane, APicture)
{
    Load(Tag({{"ndef", "D101055402656E4869"}}));
    IsoDepPane& p = Open("PLIX2KL");
    p.chkAutoFollowBlockNumber->click();
    p.cmdSelectAppliSequence->click();
    p.optRequestCommand[kSystemFile]->click();
    p.cmdReadAllSequence->click();
    SavePicture(p, "IsoDepPane_PLIX2KL");
    EXPECT_EQ(p.fgSystemFile->item(1, 1)->text(), " 0012");
    EXPECT_FALSE(p.fgSystemFile->isRowHidden(8));
    EXPECT_TRUE(p.fgSystemFile->isRowHidden(9)) << "the PLIX2KL grid has eight rows";
}

}  // namespace
