/*
 * Drives the Type 5 message window against a simulated tag and checks widgets, log text and the
 * hex requests that reached the tag. A test loads a tag with Open or OpenVlo, works the window
 * through clicks or Write, then compares Requests, Memory and ReadBack. ReadBack puts requests of
 * its own into the trace, so the requests of a write are copied or compared before it. Message
 * data starts behind the capability container, which takes block 0 alone or blocks 0 and 1 when
 * its third byte is 00. The later tests cover the container editor, whose boxes, check boxes and
 * options have to stay in step with the tag.
 */
#include "Type5Fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>

#include "ndef/Register.h"
#include "codec/NdefTlv.h"
#include "widgets/composer/NdefMessageTabs.h"
#include "widgets/composer/NdefMultiRecordList.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5VicinityTags.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

namespace {

using Window = frmQA70NX_NDEFmessage_Type5;

class Type5Window : public Type5WindowTest<Window> {
protected:
    // Fills the container boxes from the left, one byte of two hex digits each. A shorter list
    // leaves the remaining boxes as they are, and a list must not be longer than the box array.
    // setText moves no focus, so the padding done when a box loses focus does not run here.
    void SetCc(const QStringList& bytes)
    {
        for (int i = 0; i < bytes.size(); ++i)
            window->txtCCFileBytes[size_t(i)]->setText(bytes[i]);
    }
    // Joins the boxes in byte order, whether or not they are visible, so the whole container
    // compares as one string. The first 8 digits are block 0 and the last 8 are block 1.
    QString CcShown() const
    {
        QString out;
        for (QLineEdit* box : window->txtCCFileBytes)
            out += box->text();
        return out;
    }
};

// isVisibleTo tells whether a widget would appear once the window is shown, so the pages can be
// checked without showing it. The selected tab reads 2 for the page that sits at index 1 of the
// tab bar: this number counts from one, the tab bar from zero.
TEST_F(Type5Window, OpensOnTheReadPageWithAnEmptyRecordList)
{
    OpenVlo();
    EXPECT_TRUE(window->FraReadNDEFmessage->isVisibleTo(window.get()));
    EXPECT_FALSE(window->FraPrepareNDEFmessage->isVisibleTo(window.get()));
    EXPECT_FALSE(window->records->isVisibleTo(window.get()));
    EXPECT_FALSE(window->FraCCFileInitialization->isVisibleTo(window.get()));
    EXPECT_EQ(window->tabs->bytSelectedTab, 2);
    EXPECT_EQ(window->records->rtfMultiNdefRecords->toPlainText(), "EMPTY NDEF MESSAGE");
    EXPECT_EQ(window->records->iNbNdefRecords, 0);
    EXPECT_TRUE(window->panel->optNDEFformat[0]->isChecked());
    EXPECT_EQ(CcShown(), "E140000000000000");
    EXPECT_TRUE(Log().contains("QA70NX CONFIGURATION : ISO15693 10% High Datarate One Subcarrier"));
    // The password boxes, which no command sends, are hidden; their text is
    // the tag-password setting, never shown in clear.
    EXPECT_FALSE(window->txtPasswordRead16Bytes->isVisibleTo(window.get()));
    EXPECT_EQ(window->txtPasswordRead16Bytes->text(), Window::kTagPasswordDefault);
    EXPECT_EQ(window->txtPasswordRead16Bytes->echoMode(), QLineEdit::Password);
}

TEST_F(Type5Window, TabsShowTheirPages)
{
    OpenVlo();
    const std::array<QWidget*, 4> pages{window->FraCCFileInitialization, window->FraReadNDEFmessage,
                                        window->FraPrepareNDEFmessage, window->records};
    // The window opens at index 1, and QTabBar signals a change only when the index differs.
    // Visiting 1 last makes every step a real change, and the inner loop checks that the other
    // three pages are gone.
    for (int tab : {0, 2, 3, 1}) {
        window->tabBar->setCurrentIndex(tab);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(pages[size_t(p)]->isVisibleTo(window.get()), p == tab) << tab << " " << p;
    }
}

class Type5RoundTrip : public Type5Window, public ::testing::WithParamInterface<RoundTrip> {};

// The digit is the filler behind the terminator in the last block: this window pads with 0, the
// vicinity window with F.
TEST_P(Type5RoundTrip, WrittenMessageReadsBack) { ExpectRoundTrip(GetParam(), u'0'); }

// The numbers are the message size, the first block behind the container, and the length field
// expected on the tag. 245 bytes fill 0x1F * 8 = 248 exactly: 2 header bytes, 245 message bytes, 1
// terminator. From 255 bytes on, the length takes three bytes, so 600 becomes FF0258. The last
// argument names the cases, and GoogleTest accepts only unique names of letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Cases, Type5RoundTrip, ::testing::Values(
    RoundTrip{"ten_bytes", "VLO2K", kOneByteUid, {"E1401F00"}, 10, 1, "0A"},
    RoundTrip{"e2_magic", "VLO2K", kOneByteUid, {"E2401F00"}, 60, 1, "3C"},
    RoundTrip{"exactly_full", "VLO2K", kOneByteUid, {"E1401F00"}, 245, 1, "F5"},
    RoundTrip{"three_byte_length_two_byte_blocks", "VLOQ16KE", kTwoByteUid, {"E1400000", "00000100"}, 600, 2,
              "FF0258"},
    // One-byte block numbers beyond block 255: extended write and read.
    RoundTrip{"past_block_255", "VX40GM16K", "E092CF5AE88F4A55", {"E2400000", "00000100"}, 1200, 2,
              "FF04B0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The container says E1, not E2, so the switch to extended commands has to come from the block
// number. 4 header bytes, 1100 message bytes and the terminator make 1105 bytes, or 277 blocks,
// which occupy blocks 2 to 278 and so cross 255.
TEST_F(Type5Window, BlocksAbove255UseTheExtendedCommandsByNumberAlone)
{
    Open(Type5TagEntry("VX40GM16K", "E092CF5AE88F4A55", {"E1400000", "00000100", "FE000000"}));
    const QString message = TextMessageOfBytes(1100);
    EXPECT_EQ(Write(message), "0");
    const QStringList writes = Requests();
    // The image starts at block 2 and a block is 8 hex digits, so block 255 is found at 8 * 253
    // and block 256 at 8 * 254. Block 256 is the first that no longer fits one byte; its number
    // travels low byte first, as 0001.
    EXPECT_TRUE(writes.contains(QStringLiteral("0221FF") + ndef::NdefTlvImage(message, true, u'0').mid(8 * 253, 8)));
    EXPECT_TRUE(writes.contains(QStringLiteral("02310001") + ndef::NdefTlvImage(message, true, u'0').mid(8 * 254, 8)));
    EXPECT_TRUE(Log().contains("\tEXTENDED WRITE SINGLE BLOCK : Block 0x0100 with DATA : "));
    sim.ClearTrace();
    EXPECT_EQ(ReadBack(), Decoded(message));
    EXPECT_TRUE(Requests().contains("02300001"));
    EXPECT_FALSE(Log().contains("!!! MAGIC NUMBER E2"));
}

// A block write answered under a status that flags a collision: the frame's CRC holds, so
// the write counts, and the log names the collision after it.
TEST_F(Type5Window, ABlockWriteUnderACollisionBitCountsAndTheLogNamesTheCollision)
{
    OpenVlo();
    ASSERT_TRUE(sim.StatusByteNext(0x02));
    // Calls the tag object directly, so the outcome is that of this single block and not of a
    // whole message write.
    const type5::BlockWrite w = window->tag().WriteBlock(1, "01020304", false, "WRITE BLOCK 1");
    EXPECT_EQ(w.outcome, type5::BlockWrite::Outcome::Ok);
    EXPECT_EQ(sim.TagState(0)["blocks"][1], "01020304");
    EXPECT_TRUE(Log().endsWith("\tWRITE BLOCK 1\r\n\t\t\tNote: collision: more than one tag answered"))
        << Log().right(200).toStdString();
}

// With nothing in the list the window still writes a message: the three-byte empty record D00000.
// Block 1 goes out first with length 00 and is written again with length 03 once block 2 is in
// place, so an interrupted write leaves an empty message, not a half-written one.
TEST_F(Type5Window, EmptyRecordListWritesTheEmptyRecord)
{
    OpenVlo();
    window->records->cmdWriteMultiNdefRecords->click();
    EXPECT_EQ(Requests(), QStringList({"260100", "022000", "022B", "0221010300D000", "02210200FE0000", "0221010303D000"}));
    EXPECT_EQ(Memory(1, 2), "0303D00000FE0000");
}

// The limit counts header and terminator too. With a one-byte length, 246 + 2 + 1 = 249 against
// 0x1F * 8 = 248; with a three-byte length, 508 + 4 + 1 = 513 against 0x40 * 8 = 512.
TEST_F(Type5Window, MessageOneByteTooLargeIsRefusedBeforeAnyWrite)
{
    struct Case {
        nlohmann::json tag;
        int tooLarge;  // message bytes whose TLV is one byte more than the data area
        const char* note;
        QStringList requests;
    };
    const Case cases[] = {
        {Type5TagEntry("VLO2K", kOneByteUid, {"E1401F00"}), 246,
         "!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE (249 bytes, CC FILE data area 248 bytes)",
         {"260100", "022000"}},
        {Type5TagEntry("VLOQ16KE", kTwoByteUid, {"E1400000", "00000040"}), 508,
         "!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE (513 bytes, CC FILE data area 512 bytes)",
         {"260100", "0A200000", "0A200100"}},
    };
    for (const Case& c : cases) {
        Open(c.tag);
        const QString old = TextMessageOfBytes(40);
        ASSERT_EQ(Write(old), "0");
        // Drops the requests of the first write. What remains must be the inventory and the
        // container reads alone, one block or two depending on the container.
        sim.ClearTrace();
        EXPECT_EQ(Write(TextMessageOfBytes(c.tooLarge)), "");
        EXPECT_TRUE(LogHasNote(c.note)) << c.note;
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(ReadBack(), Decoded(old));
    }
}

// The last container byte, 10, asks for the special frame. Writes then carry the option flag,
// turning 0A into 4A, and each is followed by a separate 00 request that fetches the tag's answer.
// Block 1 is sent as 0100, low byte first.
TEST_F(Type5Window, SpecialFrameAndTwoByteBlocks)
{
    Open(Type5TagEntry("VLOQ16KE", kTwoByteUid, {"E1404010", "FE000000"}));
    const QString message = TextMessageOfBytes(10);
    EXPECT_EQ(Write(message), "0");
    const QStringList r = Requests();
    EXPECT_EQ(r.at(1), "0A200000");
    EXPECT_EQ(r.at(2), "0A2B");
    EXPECT_TRUE(r.at(3).startsWith("4A210100"));
    EXPECT_EQ(r.at(4), "00");
    EXPECT_TRUE(r.last() == "00" && r.at(r.size() - 2).startsWith("4A210100030A"));
    EXPECT_EQ(ReadBack(), Decoded(message));
}

TEST_F(Type5Window, ReadOfATagErrorIsNeverTakenAsData)
{
    // A length past the tag's 64 blocks: the tag's error answer ends the read.
    Open(Type5TagEntry("VLO2K", kOneByteUid, {"E1401F00", "03FFFFFF"}));
    // The length FFFF leads the reader on from block to block until it asks for 0x40 = 64, one
    // past the last block, 63. The data read up to there is dropped and the listing stays empty.
    EXPECT_EQ(ReadBack(), "\n");
    EXPECT_TRUE(Log().contains("!!! ERROR CODE RECEIVED FROM TAG : (10) Block address not available"));
    EXPECT_EQ(Requests().last(), "022040");
}

TEST_F(Type5Window, ReaderLogsTheContainerAndStartsBehindAnEightByteOne)
{
    const QString message = TextMessageOfBytes(12);
    const QString tlv = ndef::NdefTlvImage(message, false, u'0');
    std::vector<std::string> blocks{"E1400000", "00000100"};
    // Cuts the image into blocks of 4 bytes, which is 8 hex digits, and places them behind the two
    // container blocks. The tag thus holds a message this window did not write.
    for (int i = 0; i < tlv.size(); i += 8)
        blocks.push_back(tlv.mid(i, 8).toStdString());
    Open(Type5TagEntry("VLOQ16KE", kTwoByteUid, blocks));
    EXPECT_EQ(ReadBack(), Decoded(message));
    EXPECT_TRUE(Log().contains("\r\n\t\t\t\tCC FILE block 0 : E1 40 00 00"));
    EXPECT_TRUE(Log().contains("\r\n\t\t\t\tEXTENDED CC FILE block 1 : 00 00 01 00"));
    EXPECT_TRUE(Log().contains("\tREAD EXTENDED CC FILE : Block 1\r\n\t\t\t>>> QA70NXDLL_SENDRECEIVE, 0A200100"));
    // Blocks 2-4, then the one more the 2 header and 12 message bytes need.
    EXPECT_EQ(Requests().mid(3), QStringList({"0A200200", "0A200300", "0A200400", "0A200500"}));
}

// ---- records composed, added and written as one message ---------------------------

TEST_F(Type5Window, RecordsAddedFromEveryTypeAreWrittenAsOneMessage)
{
    Open(Type5TagEntry("VLOQ16KE", kTwoByteUid, {"E1400000", "00000100", "FE000000"}));
    NdefComposerPanel* p = window->panel;
    // Composes one record of each type in turn. The count asserted after the loop shows that no
    // type was turned away, since a missing record would otherwise just make a shorter message
    // that still reads back.
    for (int type = 0; type < p->recordTypeCount(); ++type) {
        p->optNDEFformat[type]->setChecked(true);
        FillRecordFields(p, p->kindOfRecordType(type));
        p->cmdAddRecordMEssage->click();
    }
    ASSERT_EQ(window->records->iNbNdefRecords, p->recordTypeCount());
    const QString joined = window->records->JoinedMessage();
    window->records->cmdWriteMultiNdefRecords->click();
    EXPECT_EQ(ReadBack(), Decoded(joined));
    EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().contains("Hello from a type 5 tag"));
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

// ---- the capability container editor ----------------------------------------------

TEST_F(Type5Window, ContainerBoxesNormaliseAndFollowTheBitBoxes)
{
    OpenVlo();
    QLineEdit* b2 = window->txtCCFileBytes[2];
    QLineEdit* b3 = window->txtCCFileBytes[3];
    // Losing focus pads a box to two digits and turns an empty one into 00.
    b2->setText("4");
    LoseFocus(b2);
    EXPECT_EQ(b2->text(), "04");
    b2->clear();
    LoseFocus(b2);
    EXPECT_EQ(b2->text(), "00");
    // The three check boxes stand for the bits 01, 08 and 10 of this byte. 13 has 10 and 01 set
    // but not 08, so the first and third box are checked; the bit 02 has no box here.
    b3->setText("13");
    LoseFocus(b3);
    EXPECT_TRUE(window->chkCCFileByte3[0]->isChecked());
    EXPECT_FALSE(window->chkCCFileByte3[1]->isChecked());
    EXPECT_TRUE(window->chkCCFileByte3[2]->isChecked());
    b3->setText("11");
    // A click works the other way, from the box to the byte: 11 plus 08 gives 19, and taking 10
    // away leaves 09.
    window->chkCCFileByte3[1]->click();
    EXPECT_EQ(b3->text(), "19");
    window->chkCCFileByte3[2]->click();
    EXPECT_EQ(b3->text(), "09");
    // Non-hex text never reaches a box.
    b3->clear();
    for (QChar c : QStringLiteral("G1Z"))
        TypeKey(b3, c);
    EXPECT_EQ(b3->text(), "1");
    b3->insert("XY");  // as a paste
    EXPECT_EQ(b3->text(), "1");
}

TEST_F(Type5Window, EightByteOptionAndMagicNumber)
{
    OpenVlo();
    window->chkUse8BytesCCFile->click();
    EXPECT_EQ(CcShown(), "E140000000000100");
    // isHidden looks at the group's own flag, so the answer does not depend on which tab is
    // selected or whether the window is shown.
    EXPECT_TRUE(!window->FraCCFileBytes4567->isHidden());
    window->optUseExtendedCommands[1]->click();
    EXPECT_EQ(CcShown(), "E240000000000100");
    // Going back to four bytes also resets the magic number to E1 and puts 40, a data area of 64 *
    // 8 = 512 bytes, in the third byte, since 00 there would announce the longer container.
    window->chkUse8BytesCCFile->click();
    EXPECT_EQ(CcShown().left(8), "E1404000");
    EXPECT_FALSE(!window->FraCCFileBytes4567->isHidden());
    EXPECT_TRUE(window->optUseExtendedCommands[0]->isChecked());
}

TEST_F(Type5Window, ContainerWrittenThenReadBackInTheEditor)
{
    OpenVlo("00000000");
    window->chkUse8BytesCCFile->click();
    window->optUseExtendedCommands[1]->click();
    window->chkCCFileByte3[0]->click();
    window->cmdWriteCCfileInYourType5Tag->click();
    EXPECT_EQ(Memory(0, 2), "E240000100000100");
    EXPECT_TRUE(Log().contains("\tWRITE Block 0 with DATA : E2400001\r\n"));
    EXPECT_TRUE(Log().contains("\tWRITE Block 1 with DATA : 00000100\r\n"));
    // Back to the design values, then read from the tag.
    window->chkUse8BytesCCFile->click();
    // Clears whatever the write left in the editor, so the values checked after the read can only
    // have come from the tag.
    SetCc({"00", "00", "00", "00", "00", "00", "00", "00"});
    window->chkCCFileByte3[0]->setChecked(false);
    window->cmdReadCCfileInYourType5Tag->click();
    EXPECT_EQ(CcShown(), "E240000100000100");
    EXPECT_TRUE(window->optUseExtendedCommands[1]->isChecked());
    EXPECT_TRUE(window->chkUse8BytesCCFile->isChecked());
    EXPECT_TRUE(window->chkCCFileByte3[0]->isChecked());
    EXPECT_TRUE(!window->FraCCFileBytes4567->isHidden());
    EXPECT_TRUE(Log().contains("\t\t\t\tCC FILE block 0 : E2 40 00 01\r\n\t\t\t\tCC FILE block 1 : 00 00 01 00"));
    // A message then goes behind the 8-byte container.
    const QString message = TextMessageOfBytes(20);
    EXPECT_EQ(Write(message), "0");
    EXPECT_EQ(ReadBack(), Decoded(message));
    // 0x14 is the 20 message bytes, and the TLV starts at block 2 because the container now fills
    // blocks 0 and 1.
    EXPECT_TRUE(Memory(2, 1).startsWith("0314"));
}

// The start values announce an eight-byte container: over a tag's message they are
// written only when the user agrees.
TEST_F(Type5Window, WriteCcFileAsksFirstWhenTheTagHoldsAMessage)
{
    OpenVlo();
    const QString message = TextMessageOfBytes(20);
    ASSERT_EQ(Write(message), "0");
    const QString before = Memory(0, 2);
    struct Case {
        int answer;
        bool written;
    } cases[] = {{tw::vbNo, false}, {-1, false}, {tw::vbYes, true}};
    // The -1 row queues no answer, and a question left unanswered must count as a refusal. The row
    // that agrees comes last because it replaces the container the other rows read through.
    for (const Case& c : cases) {
        dialogs.clear();
        if (c.answer >= 0)
            dialogs.answerMsgBox(c.answer);
        window->cmdWriteCCfileInYourType5Tag->click();
        ASSERT_EQ(dialogs.messages().size(), 1) << c.answer;
        EXPECT_TRUE(dialogs.messages().first().startsWith("Your tag holds an NDEF message")) << c.answer;
        if (!c.written) {
            EXPECT_EQ(Memory(0, 2), before) << c.answer;
            EXPECT_EQ(ReadBack(), Decoded(message));
        } else {
            EXPECT_EQ(Memory(0, 1), "E1400000");
        }
    }
    // A tag without a message is written at once.
    OpenVlo("00000000");
    dialogs.clear();
    window->cmdWriteCCfileInYourType5Tag->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(Memory(0, 1), "E1400000");
}

// The tag is inspected for a message first, hence the two reads, then block 0 is refused because
// it is locked. Under the old four-byte container block 1 is message data, so writing it after the
// refusal would damage the message.
TEST_F(Type5Window, RefusedBlock0WriteSkipsBlock1)
{
    OpenVlo("E1401F00", {{"lockedBlocks", {0}}});
    window->chkUse8BytesCCFile->click();
    window->cmdWriteCCfileInYourType5Tag->click();
    EXPECT_EQ(Requests(), QStringList({"260100", "022000", "022001", "022100E1400000"}));
    EXPECT_EQ(Memory(0, 1), "E1401F00");
}

// The editor is set to eight bytes beforehand, so the read has to switch it back. An unknown magic
// number is still shown in the boxes, but neither command option may stay checked.
TEST_F(Type5Window, ReadingAFourByteContainerAfterAnEightByteOneHidesBlock1)
{
    OpenVlo("E1401F01");
    window->chkUse8BytesCCFile->click();
    window->cmdReadCCfileInYourType5Tag->click();
    EXPECT_EQ(CcShown().left(8), "E1401F01");
    EXPECT_FALSE(window->chkUse8BytesCCFile->isChecked());
    EXPECT_FALSE(!window->FraCCFileBytes4567->isHidden());
    EXPECT_TRUE(window->chkCCFileByte3[0]->isChecked());
    OpenVlo("AA401F00");
    window->cmdReadCCfileInYourType5Tag->click();
    EXPECT_TRUE(LogHasNote("!!! TAG NOT CONFIGURED (MAGIC NUMBER OT FOUND)"));
    EXPECT_FALSE(window->optUseExtendedCommands[0]->isChecked());
    EXPECT_FALSE(window->optUseExtendedCommands[1]->isChecked());
    EXPECT_EQ(CcShown().left(8), "AA401F00");
}

TEST_F(Type5Window, MenuItemOpensTheWindowWithItsCaption)
{
    OpenVlo();
    ExpectMenuOpens("NFC Type 5 - NDEF Message user interface", tw::win::NdefType5, "Type_5");
}

} // namespace

namespace {

// Loads the field file that lies beside the test program, found from its own path so that the
// working directory does not matter. The first window is destroyed before the second opens, so the
// two do not exist together, and both must produce the same listing.
TEST_F(Type5Window, TheShippedType5FieldReadsInBothWindows)
{
    const QString path = QCoreApplication::applicationDirPath() + "/data/field-type5.json";
    ASSERT_TRUE(sim.LoadFieldFile(path)) << sim.LastError();
    window = std::make_unique<Window>();
    window->cmdReadNDEFmessage->click();
    const QString listing = window->rtfNdefMessageEdit->toPlainText();
    EXPECT_TRUE(listing.contains("tagwerk.example/type5")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("Tagwerk NFC type 5 demo tag"));
    window.reset();
    frmQA70NX_NDEFmessage_Type5VicinityTags vicinity;
    vicinity.cmdReadNDEFmessage->click();
    EXPECT_EQ(vicinity.rtfNdefMessageEdit->toPlainText(), listing);
}

} // namespace
