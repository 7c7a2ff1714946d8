// "NDEF messages management" of the NFC-B window opens the type 4B NDEF
// window, which copies the window's NDEF-file options once and leaves the
// protocol select to it.
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>

#include "iso14443b/Register.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "ndef/Register.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "NfcBMenuFixture.h"

namespace {

using NfcToType4B = NfcBMenus;

TEST_F(NfcToType4B, TheNdefWindowTakesTheNfcWindowsFileOptionsAndSelectsNothing)
{
    if (QAction* a = MenuItem(main->mnuISO14443Bproduct, "ISO14443-B NFC commands"))
        a->trigger();
    auto* nfc = qobject_cast<frmQA70NX_ISO14443B_NFC_UI*>(tw::Windows().find(tw::win::ISO14443B_NFC));
    ASSERT_NE(nfc, nullptr);
    // As after a capability container naming three NDEF files.
    for (size_t i = 0; i < 8; ++i)
        nfc->optNDEFfileNumber[i]->setEnabled(i < 3);
    nfc->cmdShowNDEF->click();
    QCoreApplication::processEvents();
    auto* ndef = qobject_cast<frmQA70NX_NDEFmessage_Type4B*>(tw::Windows().find(tw::win::NdefType4B));
    ASSERT_NE(ndef, nullptr);
    EXPECT_NE(tw::Windows().find(tw::win::ISO14443B_NFC), nullptr) << "the NFC-B window stays open";
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(ndef->optfileNbForNdefUI[i]->isEnabled(), i < 3) << i;
    EXPECT_TRUE(ndef->LogText().isEmpty());
}

}  // namespace
