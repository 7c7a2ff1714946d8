/*
 * Tests the creator window, which builds a message and shows its hex text instead of writing it to
 * a tag, and decodes hex text that is typed in. The window is opened by name through the window
 * registry, as the program would, and the fixture keeps pointers to it and to its composer panel.
 * Create and Decode press the matching button and return what the result box then shows. The three
 * mode options switch between creating, decoding and help. Several tests feed a created message
 * back into the decoder, so both halves are checked against each other.
 */
#include "NdefWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>

#include "ndef/Register.h"
#include "codec/NdefDecoder.h"
#include "codec/NdefEncoders.h"
#include "ndef/creator/frmQA70NX_NDEFmessageCreator.h"
#include "shell/LogView.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

using namespace ndef;

namespace {

class CreatorWindow : public NdefWindowTest {
protected:
    // The registry outlives a single test, so it is emptied before the windows are registered and
    // again in TearDown. Open comes last because it needs the registration; if it fails fatally
    // here, the test body is not run.
    void SetUp() override
    {
        NdefWindowTest::SetUp();
        tw::Windows().clear();
        registerNdefWindows(tw::Windows());
        Open();
    }
    void TearDown() override { tw::Windows().clear(); }

    void Open()
    {
        // The cast gives null for a missing window as well as for one of another class. The
        // assertion leaves Open alone, so after a failed Reopen the test goes on with a null
        // window.
        w = qobject_cast<frmQA70NX_NDEFmessageCreator*>(tw::Windows().open(tw::win::NdefCreator));
        ASSERT_NE(w, nullptr);
        p = w->panel;
    }
    void Reopen()
    {
        tw::Windows().close(tw::win::NdefCreator);
        // A deferred delete normally waits for the event loop, which does not run inside a test.
        // Sending the event by hand destroys the closed window before the next one opens. From
        // here until Open has run, the old window and panel pointers must not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Open();
    }
    // Returns the content of the result box, which is empty when the build was stopped.
    QString Create()
    {
        w->cmdCreateBinaryNDEFmessage->click();
        return w->txtNDEFmessageBINARY->toPlainText();
    }
    // Works in any mode, because click() needs the button to be enabled but not visible. The text
    // comes from a text edit, so its lines end in "\n", whereas the decoder itself lists with
    // "\r\n".
    QString Decode(const QString& typed)
    {
        w->txtBinaryNDEFmessage->setPlainText(typed);
        w->cmdDecodeBinaryNDEFmessage->click();
        return w->rtfNdefMessageEdit->toPlainText();
    }

    frmQA70NX_NDEFmessageCreator* w = nullptr;
    NdefComposerPanel* p = nullptr;
};

TEST_F(CreatorWindow, OpensInCreateModeWithText)
{
    EXPECT_EQ(w->windowTitle(), "   NDEF Message Creator user interface  ");
    EXPECT_EQ(w->objectName(), tw::win::NdefCreator);
    EXPECT_TRUE(w->optCreateReadNDEFmessage[0]->isChecked());
    EXPECT_TRUE(w->FraCreateNDEFmessage->isVisible());
    EXPECT_FALSE(w->FraDecodeNDEFmessage->isVisible());
    EXPECT_FALSE(w->FraHelp->isVisible());
    // Unlike a tag window, which starts with no type at all, the creator starts with the first
    // one.
    EXPECT_EQ(p->chosenRecordType(), 0);
    EXPECT_TRUE(p->txtNdefMessageText->isVisible());
    EXPECT_EQ(p->lblTextUriSp->text(), "Text message");
    EXPECT_TRUE(w->lblNDEFmessageBINARYLength->text().isEmpty());
    EXPECT_TRUE(w->lblBinaryNDEFmessageLength->text().isEmpty());
    EXPECT_EQ(p->fraNDEFtype->title(), " Select NDEF type ");
    EXPECT_EQ(p->rtfLogEdit->objectName(), "rtfZT52bNDEFLogEdit");
    EXPECT_TRUE(p->rtfLogEdit->isReadOnly());
    EXPECT_TRUE(w->rtfNdefMessageEdit->isReadOnly());
    EXPECT_EQ(w->txtHelpBinaryNDEFmessage->toPlainText(), "D10108550530313233343536\n");
    QStringList captions;
    for (QRadioButton* o : p->optNDEFformat)
        captions << o->text();
    // The creator has its own caption for Bluetooth pairing and offers no proprietary data, so
    // captions cannot be carried over from the tag window tests.
    EXPECT_EQ(captions, (QStringList{"Text", "Uri", "SmartPoster", "MIME BT Pairing", "MIME vcard", "MIME", "MIME various"}));
}

TEST_F(CreatorWindow, CreatesATextMessageWithItsLength)
{
    p->txtNdefMessageText->setPlainText("Hi");
    EXPECT_EQ(Create(), "D101055402656E4869");
    EXPECT_EQ(w->lblNDEFmessageBINARYLength->text(), "NDEF message length = 0x0009");
    EXPECT_TRUE(w->cmdCreateBinaryNDEFmessage->isEnabled());
    EXPECT_TRUE(p->fraNDEFtype->isEnabled());
}

// The payload of 293 bytes no longer fits a one-byte length, so the header grows to 7 bytes:
// flags, type length, four length bytes and the type. 7 + 293 = 300 = 012Ch.
TEST_F(CreatorWindow, ThreeHundredByteMessageCaption)
{
    p->txtNdefMessageText->setPlainText(QString(290, u'x'));  // 7 header + 3 + 290 bytes
    Create();
    EXPECT_EQ(w->lblNDEFmessageBINARYLength->text(), "NDEF message length = 0x012C");
}

// Each record type of the creator, filled as a user would, and the listing
// its message decodes to.
TEST_F(CreatorWindow, ComposesEveryRecordTypeAndDecodesWhatItBuilds)
{
    struct Row {
        const char* caption;
        std::function<void()> fill;
        QString listingPart;
    };
    // The rows run in one window, so values of earlier rows stay in the boxes and each fill must
    // set what its type reads. The smart poster lists its Uri before its text, the reverse of the
    // order in the "ja" form. The two special letters differ on purpose: the first exists in
    // Latin-1 and the second does not, so a codec that handles just one of them fails.
    const std::vector<Row> rows{
        {"Text", [&] { p->txtNdefMessageText->setPlainText("Hello"); }, "record type : TEXT\nHello"},
        {"Uri", [&] { p->txtNdefMessageUri->setPlainText("https://www.example.com"); },
         "record type : RTD_URI \n https://www.example.com"},
        {"SmartPoster", [&] { p->txtNdefMessageText->setPlainText("Call"); p->txtNdefMessageUri->setPlainText("tel:1"); },
         "SMART POSTER record : \n\nNDEF RECORD  \nrecord type : RTD_URI \n tel:1\n\nNDEF RECORD  \nrecord type : TEXT\nCall"},
        {"MIME BT Pairing", [&] { for (QLineEdit* b : p->txtBTdeviceAddress) b->setText("A1"); },
         "Bluetooth Device Address : \n\tA1 : A1 : A1 : A1 : A1 : A1\nLocal Name : \n\tDemo Speaker\n"
         "Class of Device : \n\t0x24 : Service Device Class\n\t0x24 : Major Device Class\n\t0x14 : Minor Device Class\n"
         "16bit Service Class UUID list : \n\t0x110B"},
        // Typed text comes back as typed, whatever its characters.
        {"MIME vcard", [&] { p->optVcardConfig[1]->click(); p->txtVcardName->setText(QStringLiteral("L\u00FC\u20AC")); p->txtVcardEmail->setText("l@e.e"); },
         QStringLiteral("record type : MIME : text/x-vcard\n\n\nNAME : L\u00FC\u20AC \nFORMATED NAME :    L\u00FC\u20AC \nEMAIL : l@e.e\n")},
        {"MIME", [&] { p->cboMIMEtype->setCurrentText("text/plain"); p->txtMIMEmessage->setPlainText(QStringLiteral("plain \u00FC\u20AC")); },
         QStringLiteral("record type : MIME : text/plain\nplain \u00FC\u20AC")},
        {"MIME various", [&] { p->txtMIMEvarioustype->setPlainText("acme.com:x"); p->optNDEFtype[1]->click();
                               p->txtMIMEvariousMessage->setPlainText("ext"); },
         "TNF EXTERNAL TYPE\nrecord type : acme.com:x\next"},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < p->optNDEFformat.size(); ++i)
            if (p->optNDEFformat[i]->text() == row.caption)
                p->optNDEFformat[i]->click();
        row.fill();
        const QString hex = Create();
        ASSERT_FALSE(hex.isEmpty()) << row.caption;
        // The caption is computed from the number of hex digits, not of bytes.
        EXPECT_EQ(w->lblNDEFmessageBINARYLength->text(), NdefMessageLengthCaption(hex.size()));
        // Decoding is done in its own mode, and the window goes back to creating before the next
        // row, as a user would have to.
        w->optCreateReadNDEFmessage[1]->click();
        const QString listing = Decode(hex);
        EXPECT_TRUE(listing.contains(row.listingPart)) << row.caption << "\n" << listing.toStdString();
        w->optCreateReadNDEFmessage[0]->click();
    }
    EXPECT_EQ(dialogs.questions().size(), 0u);
}

// The choice changes the type name format in the first byte, D2 for a MIME type and D4 for an
// external one. The 03 after it is the length of "a/b" and stays the same.
TEST_F(CreatorWindow, MimeVariousPassesTheExternalChoice)
{
    p->optNDEFformat[6]->click();
    EXPECT_TRUE(p->FraNDEFMIMEvarious->isVisible());
    EXPECT_TRUE(p->optNDEFtype[0]->isChecked());
    p->txtMIMEvarioustype->setPlainText("a/b");
    EXPECT_TRUE(Create().startsWith("D203"));
    p->optNDEFtype[1]->click();
    EXPECT_TRUE(Create().startsWith("D403"));
}

TEST_F(CreatorWindow, UriTitleShowsInTheCreator)
{
    p->optNDEFformat[1]->click();
    EXPECT_TRUE(p->lblTextUriSp->isVisible());
    EXPECT_EQ(p->lblTextUriSp->text(), "Uri message");
}

struct DecodeInput {
    QString typed;
    QString label;
    QString listing;
};

// Blanks are dropped before decoding, while the box keeps the text as typed. Empty input still
// lists one record heading and states a length of zero. Of 25 digits the last has no partner, so
// 12 bytes are counted.
TEST_F(CreatorWindow, DecodesTypedHex)
{
    const QString r = "\nNDEF RECORD  \n";
    for (const DecodeInput& c : {
             DecodeInput{"d1 01 08 55 05 30 31 32 33 34 35 36", "NDEF message length = 0x000C",
                         r + "record type : RTD_URI \n tel:0123456\n"},
             DecodeInput{"", "NDEF message length = 0x0000", r},
             // Twelve zero bytes: two empty records in the long form (six bytes each).
             DecodeInput{QString(25, u'0'), "NDEF message length = 0x000C", r.repeated(2)},
         }) {
        const QString listing = Decode(c.typed);
        EXPECT_EQ(w->lblBinaryNDEFmessageLength->text(), c.label) << c.typed.toStdString();
        EXPECT_EQ(listing, c.listing) << c.typed.toStdString();
        EXPECT_EQ(w->txtBinaryNDEFmessage->toPlainText(), c.typed);
    }
}

TEST_F(CreatorWindow, DecodeBoxShowsItsLengthOnFocusLoss)
{
    QPlainTextEdit* box = w->txtBinaryNDEFmessage;
    box->setPlainText("D1010855");
    LoseFocus(box);
    EXPECT_EQ(w->lblBinaryNDEFmessageLength->text(), "NDEF message length = 0x0004");
    box->setPlainText("D10");
    LoseFocus(box);
    // Leaving the box with an odd number of digits, or with none, gives the caption without a
    // number. This differs from the decode button, which reports 0x0000 for an empty box.
    EXPECT_EQ(w->lblBinaryNDEFmessageLength->text(), "NDEF message length = ");
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 0, 0));
    box->clear();
    LoseFocus(box);
    EXPECT_EQ(w->lblBinaryNDEFmessageLength->text(), "NDEF message length = ");
    for (QChar c : QString("zD1 "))
        TypeKey(box, c);
    EXPECT_EQ(box->toPlainText(), "D1");
}

// Changing the mode hides and shows frames but must not rebuild them: the result and the chosen
// type are still there after a look at the help.
TEST_F(CreatorWindow, HelpAndBackKeepsTheComposedResult)
{
    p->optNDEFformat[1]->click();
    p->txtNdefMessageUri->setPlainText("tel:1");
    const QString hex = Create();
    w->optCreateReadNDEFmessage[2]->click();
    EXPECT_TRUE(w->FraHelp->isVisible());
    EXPECT_FALSE(w->FraCreateNDEFmessage->isVisible());
    w->optCreateReadNDEFmessage[0]->click();
    EXPECT_EQ(w->txtNDEFmessageBINARY->toPlainText(), hex);
    EXPECT_EQ(p->chosenRecordType(), 1);
}

// Every part is given some content first, so the empty boxes afterwards prove a new start. The
// loop flag lives in the application object and not in the window, so opening the window has to
// reset it.
TEST_F(CreatorWindow, ReopeningStartsAfresh)
{
    p->txtNdefMessageText->setPlainText("Hi");
    Create();
    Decode("D1010155 00");
    tw::App().gAutoLoop = true;
    p->optNDEFformat[2]->click();
    Reopen();
    EXPECT_FALSE(tw::App().gAutoLoop);
    EXPECT_TRUE(w->txtNDEFmessageBINARY->toPlainText().isEmpty());
    EXPECT_TRUE(w->rtfNdefMessageEdit->toPlainText().isEmpty());
    EXPECT_TRUE(p->log().LogText().isEmpty());
    EXPECT_EQ(p->chosenRecordType(), 0);
}

TEST_F(CreatorWindow, CreateAndDecodeEachLogOneLineBreak)
{
    Create();
    Decode("D101015500");
    EXPECT_EQ(p->log().LogText(), "\r\n\r\n");
    QTemporaryDir out;
    dialogs.answerText(out.path() + "/creator.log");
    p->cmdSaveLog->click();
    QFile saved(out.path() + "/creator.log");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is read without text translation, so the comparison covers the exact bytes: one
    // "\r\n" for the create and one for the decode.
    EXPECT_EQ(saved.readAll(), "\r\n\r\n");
    EXPECT_TRUE(w->cmdCreateBinaryNDEFmessage->isEnabled());
}

// At 8192 characters the message is built; one more stops the build. The earlier result and its
// length caption must then go, or the user would take the old message for the new one.
TEST_F(CreatorWindow, VcardLimitEmptiesTheResult)
{
    p->txtNdefMessageText->setPlainText("Hi");
    Create();
    p->optNDEFformat[4]->click();
    p->setImportedVcardText(QString(8192, u'v'));
    EXPECT_TRUE(Create().startsWith("C20C00002000"));
    p->setImportedVcardText(QString(8193, u'v'));
    EXPECT_TRUE(Create().isEmpty());
    EXPECT_TRUE(w->lblNDEFmessageBINARYLength->text().isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList{"Bin File must have 8192 bytes."});
    EXPECT_TRUE(w->cmdCreateBinaryNDEFmessage->isEnabled());
}

// The switch is called directly because a build runs to its end within the click and leaves no
// moment to look at the buttons.
TEST_F(CreatorWindow, ButtonsAreOffWhileTheBuildRuns)
{
    // The button set of the creator: its two buttons, the log buttons and the
    // record frames, but not the free-type MIME frame nor the mode options.
    w->EnableButtons(false);
    EXPECT_FALSE(w->cmdCreateBinaryNDEFmessage->isEnabled());
    EXPECT_FALSE(w->cmdDecodeBinaryNDEFmessage->isEnabled());
    EXPECT_FALSE(p->cmdSaveLog->isEnabled());
    EXPECT_FALSE(p->FraNDEFbluetooth->isEnabled());
    EXPECT_TRUE(p->FraNDEFMIMEvarious->isEnabled());
    EXPECT_TRUE(w->optCreateReadNDEFmessage[1]->isEnabled());
    w->EnableButtons(true);
    EXPECT_TRUE(p->cmdSaveLog->isEnabled());
}

// Both windows give their log box the same object name, so a log found by name could be the wrong
// one. One write here and two creates there must give one and two line breaks, and clearing one
// log leaves the other alone.
TEST_F(CreatorWindow, CreatorAndATagWindowKeepTheirOwnBoxes)
{
    WriterDouble tag({NdefPanelVariant::SingleRecordTag, false, "rtfZT52bNDEFLogEdit"});
    tag.panel->optNDEFformat[0]->click();
    tag.panel->cmd_Write_NDEF_message->click();
    Create();
    Create();
    EXPECT_EQ(tag.panel->log().LogText(), "\r\n");
    EXPECT_EQ(p->log().LogText(), "\r\n\r\n");
    p->cmdClearLog->click();
    EXPECT_EQ(tag.panel->log().LogText(), "\r\n");
}

} // namespace
