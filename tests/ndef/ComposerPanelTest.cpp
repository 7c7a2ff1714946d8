/*
 * Exercises the record composer panel through its own widgets, as it sits in a tag window whose
 * writer is a test double. The usual path is to choose a record type by caption, fill the boxes,
 * click the write button and compare the hex text that arrived in the double's written list. The
 * double also notes when buttons were switched and can run a callback in the middle of a write.
 * Dialog answers are queued in the fixture before the click that opens the dialog, so that order
 * must be kept. Later tests cover vCard import from temporary files and the saving of the log.
 */
#include "TestFiles.h"
#include "NdefWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include "codec/NdefBytes.h"
#include "codec/NdefEncoders.h"
#include "widgets/composer/HexEntry.h"
#include "widgets/composer/MultiRecordMessage.h"
#include "shell/LogView.h"

using ndef::NDEFMessageFormating_TEXT;

namespace {

NdefPanelOptions Tag(bool ja = false)
{
    return {NdefPanelVariant::SingleRecordTag, ja, QStringLiteral("rtfZT52bNDEFLogEdit")};
}

// Types are looked up by caption because the index of a type depends on the window variant. A
// caption that no option carries gives -1, which Choose turns into a failure.
int Option(const NdefComposerPanel& p, const QString& caption)
{
    for (int i = 0; i < p.optNDEFformat.size(); ++i)
        if (p.optNDEFformat[i]->text() == caption)
            return i;
    return -1;
}

void Choose(NdefComposerPanel& p, const QString& caption)
{
    // The assertion leaves Choose alone, not the test that called it. With a misspelt caption the
    // test is marked as failed but runs on with whatever type was chosen before, so later failures
    // in the same test may be mere consequences. The option is clicked rather than set checked, so
    // that handlers tied to a user's click run too.
    const int i = Option(p, caption);
    ASSERT_GE(i, 0) << caption.toStdString();
    p.optNDEFformat[i]->click();
}

using ComposerPanel = NdefWindowTest;

TEST_F(ComposerPanel, ListsHoldTheirEntriesInOrder)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    // An assertion rather than an expectation, since a shorter list would make item(35) null and
    // the lines below would dereference it. The rows follow the identifier codes of the NDEF URI
    // record: row 19 is code 13h, "urn:", and row 35 is code 23h, "urn:nfc:". A row inserted or
    // moved would therefore pair a prefix with the wrong code.
    ASSERT_EQ(p.lstListOfUriPrefix->count(), 36);
    EXPECT_EQ(p.lstListOfUriPrefix->item(0)->text(), " ");
    EXPECT_EQ(p.lstListOfUriPrefix->item(1)->text(), "http://www.");
    EXPECT_EQ(p.lstListOfUriPrefix->item(15)->text(), "news:");
    EXPECT_EQ(p.lstListOfUriPrefix->item(19)->text(), "urn:");
    EXPECT_EQ(p.lstListOfUriPrefix->item(35)->text(), "urn:nfc:");
    EXPECT_EQ(p.cboMIMEtype->count(), 94);
    EXPECT_EQ(p.cboMIMEtype->currentIndex(), -1);
    EXPECT_EQ(p.cboVcardTitle->count(), 7);
    EXPECT_EQ(p.cboVcardTitle->currentText(), " ");
    EXPECT_EQ(p.cboUUDIexamples->count(), 10);
    EXPECT_EQ(p.cboUUDIexamples->currentText(), "Example of existing UUID");
}

// The window is shown first because isVisible() is false for every child of a hidden window;
// without show() the checks for hidden frames would pass without proving anything. A type of -1
// means that none is chosen, which is why the hint stands in place of the write button.
TEST_F(ComposerPanel, TagWindowOpensWithNoTypeAndTheHint)
{
    WriterDouble w(Tag());
    w.show();
    NdefComposerPanel& p = *w.panel;
    EXPECT_EQ(p.chosenRecordType(), -1);
    EXPECT_FALSE(p.cmd_Write_NDEF_message->isVisible());
    EXPECT_TRUE(p.lblSelectMsgWrite->isVisible());
    EXPECT_FALSE(p.FraNDEF_Text_Uri_SP->isVisible());
    // Option 0 takes the vCard from a file, so the import button is on and the typed fields are
    // off. The vCard source test below checks the opposite state.
    EXPECT_TRUE(p.optVcardConfig[0]->isChecked());
    EXPECT_TRUE(p.cmdImport_vCardFile->isEnabled());
    EXPECT_FALSE(p.txtVcardName->isEnabled());
    EXPECT_EQ(p.txtBTdeviceAddress[3]->text(), "00");
    EXPECT_EQ(p.txtBTClassDevice[1]->text(), "00");
    // The UUID boxes may stay empty, while address and class boxes start with "00".
    EXPECT_TRUE(p.txtBTUUID[0]->text().isEmpty());
    EXPECT_TRUE(p.chkOptLocalName->isChecked());
    EXPECT_FALSE(p.FraImportedVcardFile->isVisible());
}

// The choices are made in a row on one panel, so each step also checks that the former one is
// undone. Going from proprietary data to MIME must bring the general caption back, and going from
// Uri to SmartPoster must show the text box again beside the Uri box.
TEST_F(ComposerPanel, RecordTypeChoiceShowsItsFrameAndCaptionsTheWriteButton)
{
    WriterDouble w(Tag());
    w.show();
    NdefComposerPanel& p = *w.panel;
    Choose(p, "Uri");
    EXPECT_TRUE(p.cmd_Write_NDEF_message->isVisible());
    EXPECT_FALSE(p.lblSelectMsgWrite->isVisible());
    EXPECT_TRUE(p.txtNdefMessageUri->isVisible());
    EXPECT_TRUE(p.lstListOfUriPrefix->isVisible());
    EXPECT_FALSE(p.txtNdefMessageText->isVisible());
    EXPECT_FALSE(p.lblTextUriSp->isVisible());  // tag windows hide the Uri title
    Choose(p, "Proprietary data");
    EXPECT_TRUE(p.FraBINARYmessage->isVisible());
    EXPECT_FALSE(p.FraNDEF_Text_Uri_SP->isVisible());
    EXPECT_EQ(p.cmd_Write_NDEF_message->text(), "WRITE PROPRIETARY MESSAGE");
    Choose(p, "MIME");
    EXPECT_TRUE(p.FraNDEFMIME->isVisible());
    EXPECT_EQ(p.cmd_Write_NDEF_message->text(), "WRITE NDEF MESSAGE");
    Choose(p, "SmartPoster");
    EXPECT_TRUE(p.txtNdefMessageText->isVisible());
    EXPECT_TRUE(p.txtNdefMessageUri->isVisible());
    EXPECT_EQ(p.lblTextUriSp->text(), "Smart Poster message");
}

TEST_F(ComposerPanel, PrefixPickReplacesTheWholeUri)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "Uri");
    p.txtNdefMessageUri->setPlainText("example.com");
    p.lstListOfUriPrefix->setCurrentRow(1);
    // Setting the current row by code does not emit itemClicked, so the signal is sent by hand.
    // The row is set first so that the current row and the clicked item agree, as they do after a
    // real click.
    emit p.lstListOfUriPrefix->itemClicked(p.lstListOfUriPrefix->item(1));
    EXPECT_EQ(p.txtNdefMessageUri->toPlainText(), "http://www.");
    p.lstListOfUriPrefix->setCurrentRow(0);
    emit p.lstListOfUriPrefix->itemClicked(p.lstListOfUriPrefix->item(0));
    // Row 0 stands for no prefix, but its text is one blank. That blank replaces the Uri like any
    // other entry, so the box ends up holding " " and not an empty text.
    EXPECT_EQ(p.txtNdefMessageUri->toPlainText(), " ");
}

// Values are changed, another type is chosen and Bluetooth is chosen again. The name, the class of
// device and both UUID boxes go back to the defaults, which also empties the second UUID, but the
// address typed by the user survives.
TEST_F(ComposerPanel, BluetoothTypeRefillsTheDemoDefaultsButKeepsTheAddress)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "MIME Bluetooth Pairing");
    EXPECT_EQ(p.txtBTLocalName->text(), NdefComposerPanel::kDemoDeviceName);
    EXPECT_LE(p.txtBTLocalName->text().size(), 20);
    p.txtBTLocalName->setText("Mine");
    p.txtBTdeviceAddress[0]->setText("AB");
    p.txtBTUUID[1]->setText("1101");
    Choose(p, "Text");
    Choose(p, "MIME Bluetooth Pairing");
    EXPECT_EQ(p.txtBTLocalName->text(), NdefComposerPanel::kDemoDeviceName);
    EXPECT_EQ(p.txtBTClassDevice[0]->text(), "24");
    EXPECT_EQ(p.txtBTClassDevice[1]->text(), "24");
    EXPECT_EQ(p.txtBTClassDevice[2]->text(), "14");
    EXPECT_EQ(p.txtBTUUID[0]->text(), "110B");
    EXPECT_TRUE(p.txtBTUUID[1]->text().isEmpty());
    EXPECT_EQ(p.txtBTdeviceAddress[0]->text(), "AB");
}

TEST_F(ComposerPanel, VcardSourceSwitchKeepsTypedFieldsAndEnablesTheWriteButton)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "MIME vcard");
    // The button is switched off by hand so that the check further down proves the source option
    // switches it on; otherwise it would already be on.
    p.cmd_Write_NDEF_message->setEnabled(false);
    p.optVcardConfig[1]->click();
    EXPECT_TRUE(p.txtVcardName->isEnabled());
    EXPECT_TRUE(p.cboVcardTitle->isEnabled());
    EXPECT_FALSE(p.cmdImport_vCardFile->isEnabled());
    EXPECT_TRUE(p.cmd_Write_NDEF_message->isEnabled());
    p.txtVcardName->setText("Lee");
    p.optVcardConfig[0]->click();
    EXPECT_FALSE(p.txtVcardName->isEnabled());
    EXPECT_EQ(p.txtVcardName->text(), "Lee");
}

// One key and whether the filter lets it through. Backspace and 16h, the control character of
// Ctrl+V, must pass although they are no digits, or the box could be neither corrected nor pasted
// into.
struct KeyCase {
    QChar typed;
    bool passes;
};

TEST_F(ComposerPanel, HexBoxesDropWhatIsNoHexDigitWithABeep)
{
    for (const KeyCase& c : {KeyCase{'g', false}, KeyCase{' ', false}, KeyCase{'f', true}, KeyCase{'7', true},
                             KeyCase{'\b', true}, KeyCase{QChar(0x16), true}}) {
        EXPECT_EQ(ndef::HexKeyPasses(c.typed), c.passes) << int(c.typed.unicode());
    }
    WriterDouble w(Tag());
    QLineEdit* box = w.panel->txtBTUUID[0];
    box->clear();
    // Of the four keys "1", "g", blank and "f" two are dropped, which leaves "1f". The filter
    // keeps the case as typed; upper case comes when the box loses the focus.
    for (QChar c : QString("1g f"))
        TypeKey(box, c);
    EXPECT_EQ(box->text(), "1f");
    TypeKey(box, '\b');
    EXPECT_EQ(box->text(), "1");
}

TEST_F(ComposerPanel, BluetoothBoxesAreRewrittenOnFocusLoss)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    // Each row sets a box by code, which goes round the key filter as a paste does, and then takes
    // the focus away. Address and class boxes are filled up to two digits and UUID boxes to four,
    // so "5" becomes "0005". An empty address or class box becomes "00", but an empty UUID box
    // stays empty. Several rows use the same box, and each overwrites what the row before left
    // there.
    const std::vector<std::tuple<QLineEdit*, QString, QString>> cases{
        {p.txtBTdeviceAddress[2], "a", "0A"},
        {p.txtBTdeviceAddress[2], "", "00"},
        {p.txtBTClassDevice[0], "", "00"},
        {p.txtBTClassDevice[0], "f", "0F"},
        {p.txtBTUUID[0], "", ""},
        {p.txtBTUUID[0], "5", "0005"},
        {p.txtBTUUID[1], "110b", "110B"},
        {p.txtBTUUID[1], "zz", "zz"},  // pasted text stays; the build refuses it
    };
    for (const auto& [box, typed, shown] : cases) {
        box->setText(typed);
        LoseFocus(box);
        EXPECT_EQ(box->text(), shown) << typed.toStdString();
    }
}

TEST_F(ComposerPanel, WriteHandsTheBuiltRecordToTheWriterWithButtonsOff)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "Text");
    p.txtNdefMessageText->setPlainText("Hi");
    p.cmd_Write_NDEF_message->click();
    ASSERT_EQ(w.written.size(), 1u);
    // The payload is a status byte, the two letters "en" and the two of "Hi", five bytes in all,
    // hence the 05 in the third byte.
    EXPECT_EQ(w.written[0], "D101055402656E4869");
    EXPECT_FALSE(w.buttonsEnabledDuringWrite[0]);
    EXPECT_TRUE(p.fraNDEFtype->isEnabled());
    EXPECT_TRUE(p.cmd_Write_NDEF_message->isEnabled());
    // Exactly one switch off and one switch on per write. An extra call would show up here even if
    // the buttons ended in the right state.
    EXPECT_EQ(w.enabledCalls, (std::vector<bool>{false, true}));
    // Two presses, two line breaks before the writer's entries.
    w.onWrite = [&] { p.log().EventLine("WRITER"); };
    p.cmd_Write_NDEF_message->click();
    EXPECT_TRUE(p.log().LogText().startsWith("\r\n\r\n"));
    EXPECT_TRUE(p.log().LogText().contains("\tWRITER"));
}

TEST_F(ComposerPanel, ClickDuringAWriteIsIgnored)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "Uri");
    p.txtNdefMessageUri->setPlainText("tel:1");
    // The handler is called directly because click() does nothing on a disabled button and so
    // would not reach the guard inside the handler. The size test lets only the first write call
    // it again; if the guard were lost, the test would fail with two writes instead of recursing
    // without end.
    w.onWrite = [&] {
        if (w.written.size() == 1)
            p.cmd_Write_NDEF_message_Click();  // as a queued click would
    };
    p.cmd_Write_NDEF_message->click();
    EXPECT_EQ(w.written.size(), 1u);
}

// One input for the proprietary box. The name becomes part of the test's name, so it must be
// unique and hold just letters, digits and underscores.
struct ProprietaryCase {
    const char* name;
    QString typed;
    bool handedOver;
    QString message;  // handed over, or the log text of the check
};

class ProprietaryData : public NdefWindowTest, public ::testing::WithParamInterface<ProprietaryCase> {};

TEST_P(ProprietaryData, CheckDecidesWhatReachesTheWriter)
{
    WriterDouble w(Tag());
    // A refusal is logged under this frame name, followed by the note on a line of its own. The
    // comparison looks at the end of the log, as other text may stand before the tab.
    w.frameName = "READ CC";
    NdefComposerPanel& p = *w.panel;
    Choose(p, "Proprietary data");
    p.txtBINARYmessage->setPlainText(GetParam().typed);
    p.cmd_Write_NDEF_message->click();
    if (GetParam().handedOver) {
        ASSERT_EQ(w.written.size(), 1u);
        EXPECT_EQ(w.written[0], GetParam().message);
        // A press that hands data over leaves one line break in the log and nothing else; further
        // entries are up to the writer.
        EXPECT_EQ(p.log().LogText(), "\r\n");
    } else {
        EXPECT_TRUE(w.written.empty());
        EXPECT_TRUE(p.log().LogText().endsWith("\tREAD CC\r\n\t\t\tNote: " + GetParam().message))
            << p.log().LogText().toStdString();
    }
    EXPECT_TRUE(p.cmd_Write_NDEF_message->isEnabled());
    // The clean-up works on a copy: "0a 1b" is handed over as "0A1B", while the box keeps what was
    // typed, after a refusal as well.
    EXPECT_EQ(p.txtBINARYmessage->toPlainText(), GetParam().typed);
}

// Blanks are removed before the digits are counted, so a box of blanks counts as empty, and empty
// data is handed over. Line breaks are not removed: "0A\n1B\n" has six characters, an even number,
// and therefore fails as no hex and not as an uncompleted byte.
INSTANTIATE_TEST_SUITE_P(Cases, ProprietaryData, ::testing::Values(
    ProprietaryCase{"blanks_removed_upper_case", "0a 1b", true, "0A1B"},
    ProprietaryCase{"empty_handed_over", "", true, ""},
    ProprietaryCase{"blanks_only", "   ", true, ""},
    ProprietaryCase{"odd_digits", "0A1", false, "ERRROR : BINARY data format error (Byte uncompleted)"},
    ProprietaryCase{"line_break_is_no_hex", "0A\n1B\n", false, "ERRROR : BINARY data hexadecimal format error"},
    ProprietaryCase{"letter_g", "0G", false, "ERRROR : BINARY data hexadecimal format error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComposerPanel, ProprietaryBoxTurnsRedWhileItsDigitsAreOdd)
{
    WriterDouble w(Tag());
    QPlainTextEdit* box = w.panel->txtBINARYmessage;
    // The normal colour is taken from the application's palette for this kind of widget, not
    // written as a fixed value, so the test holds under any colour scheme.
    const QColor normal = QApplication::palette(box).color(QPalette::Text);
    box->setPlainText("0A1");
    LoseFocus(box);
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 0, 0));
    box->setPlainText("0A1B");
    LoseFocus(box);
    EXPECT_EQ(box->palette().color(QPalette::Text), normal);
    // A Backspace with an even count leaves an odd one: red.
    TypeKey(box, '\b');
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 0, 0));
}

// The text record names the language "ja" and stands before the Uri record. With the trailing
// record the poster's payload is 9 + 7 + 7 = 23 bytes, 17h; without it 9 + 7 = 16, 10h. The header
// of the Uri record changes as well, from 11 to 51, because the message-end flag has to sit on
// whichever record comes last.
TEST_F(ComposerPanel, TypeThreeSmartPosterCarriesTheActionRecord)
{
    WriterDouble w(Tag(true));
    NdefComposerPanel& p = *w.panel;
    Choose(p, "SmartPoster");
    p.txtNdefMessageText->setPlainText("Hi");
    p.txtNdefMessageUri->setPlainText("tel:12");
    w.trailing = "51030161637400";
    p.cmd_Write_NDEF_message->click();
    w.trailing.clear();
    p.cmd_Write_NDEF_message->click();
    ASSERT_EQ(w.written.size(), 2u);
    EXPECT_EQ(w.written[0], "D10217537091010554026A6148691101035505313251030161637400");
    EXPECT_EQ(w.written[1], "D102105370" "91010554026A614869" "51010355053132");
}

// ---- vCard import and the imported-text limit ----

class VcardImport : public NdefWindowTest {
protected:
    // Each call writes a new numbered file, so a test can import several without one overwriting
    // another. The check is an expectation because a fatal assertion cannot be used in a function
    // that returns a value.
    QString File(const QByteArray& bytes)
    {
        const QString name = dir.path() + QStringLiteral("/card%1.vcf").arg(++files);
        EXPECT_TRUE(WriteFileBytes(name, bytes));
        return name;
    }
    void Import(NdefComposerPanel& p, const QString& answer)
    {
        // The answer must be queued before the click, since the dialog is opened and answered
        // while the click is being handled. An empty answer stands for a cancelled dialog.
        dialogs.answerText(answer);
        p.cmdImport_vCardFile->click();
    }
    // Removed with its files when the fixture is destroyed, which happens after each test.
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(VcardImport, FileOfTheLimitIsLoadedWholeAndBuilt)
{
    tw::App().gLastFolder = dir.path() + "/";
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "MIME vcard");
    QByteArray bytes(8192, 'v');
    // Eleven bytes replace eleven, so the file stays at 8192 bytes, the largest size accepted.
    bytes.replace(0, 11, "BEGIN:VCARD");
    // The blanks around the path check that the answer is trimmed before the file is opened.
    Import(p, "  " + File(bytes) + "  ");
    const auto* asked = dialogs.last(tw::DialogDouble::Kind::OpenFile);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->folder, dir.path() + "/");
    EXPECT_EQ(asked->filter, "vCard Files (*.vcf)");
    EXPECT_EQ(p.importedVcardText().size(), 8192);
    p.cmd_Write_NDEF_message->click();
    ASSERT_EQ(w.written.size(), 1u);
    // With more than 255 bytes the record needs the four-byte length, here 00002000h = 8192.
    EXPECT_TRUE(w.written[0].startsWith("C20C00002000746578742F782D7643617264424547494E3A5643415244"));
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

// A good file is imported first so that there is something to lose. The refusal must leave that
// text in place, not cut the new file to the limit or empty the panel.
TEST_F(VcardImport, FileOverTheLimitIsRefusedWithTheLimitNamed)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Import(p, File("BEGIN:VCARD\r\n"));
    Import(p, File(QByteArray(8193, 'v')));
    const auto* box = dialogs.last(tw::DialogDouble::Kind::MsgBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Bin File must have 8192 bytes.");
    EXPECT_EQ(box->title, "Bin File Integrity report");
    EXPECT_EQ(box->style, tw::vbOKOnly | tw::vbInformation);
    EXPECT_EQ(p.importedVcardText(), "BEGIN:VCARD\r\n");
}

// Three ways to get no data: a file of zero bytes, a cancelled dialog and a path that does not
// exist. In each case the earlier import stays and no message box appears.
TEST_F(VcardImport, EmptyFileAndCancelChangeNothing)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Import(p, File("BEGIN:VCARD\r\nN:x\r\n"));
    Import(p, File(""));
    Import(p, "");                     // cancelled
    Import(p, dir.path() + "/none.vcf");  // gone meanwhile
    EXPECT_EQ(p.importedVcardText(), "BEGIN:VCARD\r\nN:x\r\n");
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

// All 256 byte values go through the import, zero and those above 7Fh included. The expected
// record is made from the raw bytes and not from the panel's text, so a conversion on the way
// would show. The line end is checked apart, because a text edit gives back a bare "\n" where
// "\r\n" went in.
TEST_F(VcardImport, EveryByteComesBackUnchanged)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "MIME vcard");
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    bytes.append("\r\n");
    Import(p, File(bytes));
    EXPECT_TRUE(p.importedVcardText().endsWith("\r\n"));
    p.cmd_Write_NDEF_message->click();
    ASSERT_EQ(w.written.size(), 1u);
    EXPECT_EQ(w.written[0], ndef::NDEFMessageFormating_VCARDfile(QString(bytes.toHex().toUpper())).hex);
}

TEST_F(VcardImport, ImportedTextOverTheLimitBuildsNothing)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "MIME vcard");
    // Setting the text directly goes round the size check of the file import. The limit thus has
    // to hold again when the record is built, with the same message, and the write button must
    // come back on.
    p.setImportedVcardText(QString(8193, u'v'));
    p.cmd_Write_NDEF_message->click();
    EXPECT_TRUE(w.written.empty());
    EXPECT_EQ(dialogs.messages(), QStringList{"Bin File must have 8192 bytes."});
    EXPECT_TRUE(p.cmd_Write_NDEF_message->isEnabled());
}

// Two panels live at the same time, so an import or a log kept in a shared place would show up in
// the wrong one. Clearing the second log must leave the entry in the first.
TEST_F(VcardImport, EachPanelKeepsItsOwnImport)
{
    WriterDouble first(Tag());
    WriterDouble second(Tag());
    Import(*first.panel, File("BEGIN:VCARD\r\nN:one\r\n"));
    EXPECT_TRUE(second.panel->importedVcardText().isEmpty());
    EXPECT_TRUE(second.panel->rtfVCARDTextEdit->toPlainText().isEmpty());
    first.panel->log().EventLine("ONE");
    second.panel->cmdClearLog->click();
    EXPECT_TRUE(first.panel->log().LogText().contains("ONE"));
}

TEST_F(ComposerPanel, FieldsThatAreNoHexAreRefusedWithAMessage)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "MIME Bluetooth Pairing");
    p.txtBTdeviceAddress[4]->setText("Z1");  // pasted past the key filter
    p.cmd_Write_NDEF_message->click();
    EXPECT_TRUE(w.written.empty());
    EXPECT_EQ(dialogs.messages(), QStringList{"Invalid Data: check for Hexadecimal format or # of data"});
}

// The type length of a record is a single byte, so 255 is the most it can state and 256 characters
// must stop the build. The build is called directly to see its outcome, which the write button
// would not show.
TEST_F(ComposerPanel, MimeTypeOverItsLengthByteIsRefused)
{
    WriterDouble w({NdefPanelVariant::MultiRecordTag, false, "rtfZT52bNDEFLogEdit"});
    NdefComposerPanel& p = *w.panel;
    Choose(p, "MIME various");
    p.txtMIMEvarioustype->setPlainText(QString(256, u't'));
    EXPECT_EQ(p.BuildNDEFMessageFromPanel().outcome, NdefPanelBuild::Outcome::Stopped);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("255 bytes"));
}

TEST_F(ComposerPanel, VcardFromTheFieldsLeavesTheGroupDivisionOut)
{
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    Choose(p, "MIME vcard");
    p.optVcardConfig[1]->click();
    p.txtVcardFirstName->setText("Ann");
    p.txtVcardGroupDivision->setText("SecretDivision");
    p.cmd_Write_NDEF_message->click();
    ASSERT_EQ(w.written.size(), 1u);
    bool ok = false;
    const QByteArray bytes = ndef::BytesOfHex(w.written[0], &ok);
    // The family name is empty, so the N line starts with the separator. The blanks around the
    // name in the FN line belong to the format and stay when title and family name are missing.
    EXPECT_TRUE(bytes.contains("N;LANGUAGE=en-us:;Ann\r\nFN:  Ann  \r\n"));
    EXPECT_FALSE(bytes.contains("SecretDivision"));
}

// The steps build on each other: an empty log opens no dialog, a save stores its folder with a
// closing slash, and the next dialog starts there. That second dialog is cancelled, yet the
// buttons must be on again afterwards. Clearing has to empty both the kept log text and the box
// that shows it.
TEST_F(ComposerPanel, SaveLogRemembersItsFolderForTheNextSave)
{
    QTemporaryDir out;
    WriterDouble w(Tag());
    NdefComposerPanel& p = *w.panel;
    p.cmdSaveLog->click();  // empty log: no dialog
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::SaveFile), 0);
    p.log().EventLine("ENTRY");
    dialogs.answerText(out.path() + "/a.log");
    p.cmdSaveLog->click();
    EXPECT_EQ(tw::App().gLastLogFolder, out.path() + "/");
    dialogs.answerText("");
    p.cmdSaveLog->click();
    EXPECT_EQ(dialogs.last(tw::DialogDouble::Kind::SaveFile)->folder, out.path() + "/");
    EXPECT_EQ(dialogs.last(tw::DialogDouble::Kind::SaveFile)->filter, "log File (*.log)");
    EXPECT_TRUE(QFile::exists(out.path() + "/a.log"));
    EXPECT_EQ(w.enabledCalls.back(), true);
    p.cmdClearLog->click();
    EXPECT_TRUE(p.log().LogText().isEmpty());
    EXPECT_TRUE(p.rtfLogEdit->toPlainText().isEmpty());
    EXPECT_EQ(p.rtfLogEdit->FirstLineInView(), 0);
}

} // namespace
