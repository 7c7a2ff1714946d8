// The NFC-B window opened from its two menu items, whole on a 1366 x 768
// screen, in its cards and its NFC variant.
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "iso14443b/Register.h"
#include "ndef/Register.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "NfcBMenuFixture.h"
#include "shell/LogView.h"

namespace {

// In the cards variant the two panel buttons are hidden, and the window keeps its load size.
TEST_F(NfcBMenus, TheCardsItemOffersOnlyTheLogButtonAndKeepsTheFileFramesOut)
{
    frmQA70NX_ISO14443B_NFC_UI* w = Open("ISO14443-B Cards commands");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "   ISO14443-B   user interface  ");
    EXPECT_EQ(w->lbl_title_ISO14443B->text(), "ISO14443-B  user interface");
    // Asking for visibility relative to the window gives the widget's own state, whether or not
    // the window itself is on the screen.
    EXPECT_FALSE(w->cmdShowWindows[0]->isVisibleTo(w));
    EXPECT_FALSE(w->cmdShowWindows[1]->isVisibleTo(w));
    EXPECT_TRUE(w->cmdShowWindows[2]->isVisibleTo(w));
    EXPECT_FALSE(w->FraCCfileAnalysis->isVisibleTo(w));
    EXPECT_EQ(w->size(), QSize(frmQA70NX_ISO14443B_NFC_UI::kLoadWidth, frmQA70NX_ISO14443B_NFC_UI::kLoadHeight));
    ExpectWhole(w, "frmQA70NX_ISO14443B_NFC_UI_cards");
}

TEST_F(NfcBMenus, TheNfcItemSwitchesPanelsAndSelectsAgainOnEachSwitch)
{
    frmQA70NX_ISO14443B_NFC_UI* w = Open("ISO14443-B NFC commands");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "   ISO14443-B  NFC  user interface  ");
    EXPECT_FALSE(w->cmdShowWindows[0]->isEnabled());
    EXPECT_TRUE(w->cmdShowWindows[1]->isEnabled());
    // The log as it stands after opening is kept as the baseline for the two panel switches below.
    const QString loaded = w->LogText();
    EXPECT_TRUE(loaded.contains("QA70NX CONFIGURATION : ISO14443-B protocol")) << loaded.toStdString();
    EXPECT_TRUE(loaded.contains("ISO14443-B : INCREASE DEMOD GAIN"));
    EXPECT_FALSE(w->rtfISO14443BNFCLogEdit->isVisibleTo(w));
    ExpectWhole(w, "frmQA70NX_ISO14443B_NFC_UI");

    // Switching to the NFC panel changes the width and leaves the log as it was, so the text can
    // be compared whole with the baseline.
    w->cmdShowWindows[1]->click();
    EXPECT_EQ(w->LogText(), loaded) << "the NFC panel's select is not logged";
    EXPECT_TRUE(w->Framode[1]->isVisibleTo(w));
    EXPECT_TRUE(w->FraCCfileAnalysis->isVisibleTo(w));
    EXPECT_EQ(w->width(), frmQA70NX_ISO14443B_NFC_UI::kNfcWidth);
    w->cmdShowWindows[2]->click();
    ExpectWhole(w, "frmQA70NX_ISO14443B_NFC_UI_nfc");
    w->cmdShowWindows[0]->click();
    // Going back to the first panel does log its protocol select, so the count of that line has to
    // grow past the baseline; comparing counts is needed because opening has already logged it.
    EXPECT_GT(w->LogText().count("ISO14443-B protocol"), loaded.count("ISO14443-B protocol"));
    EXPECT_EQ(w->width(), frmQA70NX_ISO14443B_NFC_UI::kLoadWidth);
}

TEST_F(NfcBMenus, TheDefaultFieldsCardIsActivatedAndItsMessageRead)
{
    // The field is loaded before the window opens, and the steps below follow the card's own
    // order: REQB, ATTRIB, application select, capability container, NDEF file. Each relies on the
    // one before it.
    ASSERT_TRUE(sim.LoadDefaultField());
    frmQA70NX_ISO14443B_NFC_UI* w = Open("ISO14443-B NFC commands");
    ASSERT_NE(w, nullptr);
    w->cmd_ISO14443B_ReqBWupB->click();
    EXPECT_EQ(w->txtAttriBrequest_Pupi->text(), "4B340123");
    w->cmd_ISO14443B_Attrib->click();
    ExpectWhole(w, "frmQA70NX_ISO14443B_NFC_UI_activated");
    w->cmdShowWindows[1]->click();
    // This sends the application select that the I-block boxes hold from the start. Option 1 then
    // reads the capability container, and option 2 the NDEF file.
    w->cmdSendReceive_Iblock->click();
    w->optRequestCommand[1]->setChecked(true);
    w->cmdReadAllSequence->click();
    w->optRequestCommand[2]->setChecked(true);
    w->cmdReadAllSequence->click();
    EXPECT_EQ(w->rtfNDEFreadResultNDEFdecoded->toPlainText(), "Hello Type 4B\n\n");
    ExpectWhole(w, "frmQA70NX_ISO14443B_NFC_UI_read");

    w->cmdShowNDEF->click();
    auto* ndefWindow = qobject_cast<frmQA70NX_NDEFmessage_Type4B*>(tw::Windows().find(tw::win::NdefType4B));
    ASSERT_NE(ndefWindow, nullptr);
    // The NDEF window has to offer the same files as the NFC window, so the two sets of options
    // are compared one by one.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(ndefWindow->optfileNbForNdefUI[i]->isEnabled(), w->optNDEFfileNumber[i]->isEnabled()) << i;
    EXPECT_NE(tw::Windows().find(tw::win::ISO14443B_NFC), nullptr) << "the NFC-B window stays open beside it";
}

} // namespace
