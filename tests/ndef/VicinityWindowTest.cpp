/*
 * Checks the vicinity tag window against a simulated tag, with most weight on what a failed or
 * refused operation leaves in memory. A write runs through inventory, container read and system
 * information, then sends the data blocks with length zero and writes the true length last. Tests
 * break this sequence at different points with locked blocks, a lost link or an oversized message,
 * and then read back either the old message or an empty one. The trace and the log grow with each
 * operation, so tests empty the trace before the step they measure. Initialisation, which writes a
 * fresh container and an empty message, is tested for asking first and for reporting honestly.
 */
#include "Type5Fixture.h"

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "ndef/Register.h"
#include "codec/NdefTlv.h"
#include "ndef/type5/Type5Tag.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5VicinityTags.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

namespace {

using Window = frmQA70NX_NDEFmessage_Type5VicinityTags;

class VicinityWindow : public Type5WindowTest<Window> {
protected:
    // A VLO2K holding a message of `bytes` bytes, the trace emptied: the message.
    QString OpenVloHolding(int bytes)
    {
        OpenVlo();
        const QString message = TextMessageOfBytes(bytes);
        EXPECT_EQ(Write(message), "0");
        sim.ClearTrace();
        return message;
    }
};

// The reader identification is set before the window opens, because the opening sequence depends
// on it: the register write is expected for the text that ends in 3 and must be absent for the
// other.
TEST_F(VicinityWindow, OpensWithEchoAndHighRateSelectAndTheRevision3RegisterWrite)
{
    for (const char* idn : {"IDN = QB70NX REV 3", "IDN = QB70NX REV 4"}) {
        tw::App().gReaderIdn = QString::fromLatin1(idn);
        OpenVlo();
        const QString log = Log();
        EXPECT_TRUE(log.contains("\tQA70NX ECHO\r\n\t\t\t>>> QA70NXDLL_ECHO, \r\n")) << idn;
        EXPECT_TRUE(log.contains("\tQA70NX CONFIGURATION : ISO15693 10% High Datarate One Subcarrier\r\n"
                                 "\t\t\t>>> QA70NXDLL_SELECT, 010D\r\n"));
        EXPECT_EQ(log.contains("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"), QString(idn).endsWith('3')) << idn;
        EXPECT_EQ(window->rtfNdefMessageEdit->toPlainText(), "");
    }
}

class VicinityRoundTrip : public VicinityWindow, public ::testing::WithParamInterface<RoundTrip> {};

// The filler digit is F here, so the bytes behind the terminator differ from those of the other
// Type 5 window while the message reads back the same.
TEST_P(VicinityRoundTrip, WrittenMessageReadsBack)
{
    ExpectRoundTrip(GetParam(), u'F');
    EXPECT_TRUE(Log().contains("\tRead NDEF msg : Length <> 0 (OK)"));
}

// 254 is the longest message with a one-byte length, since FF in that place announces the
// three-byte form; 300 becomes FF012C. Both full cases use up the data area: 2 + 245 + 1 = 248 =
// 0x1F * 8, and 4 + 507 + 1 = 512 = 0x40 * 8.
INSTANTIATE_TEST_SUITE_P(Cases, VicinityRoundTrip, ::testing::Values(
    RoundTrip{"ten_bytes", "VLO2K", kOneByteUid, {"E1401F00"}, 10, 1, "0A"},
    RoundTrip{"longest_short_length", "VLOQ16KE", kTwoByteUid, {"E1400000", "00000100"}, 254, 2, "FE"},
    RoundTrip{"three_byte_length", "VLOQ16KE", kTwoByteUid, {"E1400000", "00000100"}, 300, 2, "FF012C"},
    RoundTrip{"exactly_full_four_byte_cc", "VLO2K", kOneByteUid, {"E1401F00"}, 245, 1, "F5"},
    RoundTrip{"exactly_full_eight_byte_cc", "VLOQ16KE", kTwoByteUid, {"E1400000", "00000040"}, 507, 2, "FF01FB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VicinityWindow, MessageOneByteTooLargeIsRefusedAndTheOldOneStays)
{
    const QString old = OpenVloHolding(20);
    const QString before = Memory(0, 64);
    EXPECT_EQ(Write(TextMessageOfBytes(246)), "");
    EXPECT_TRUE(LogHasNote("!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE (249 bytes, CC FILE data area 248 bytes)"));
    EXPECT_EQ(Memory(0, 64), before);
    // A request starts with a flags byte, so the command code is the third and fourth digit, and
    // 21 is the block write. Looking at the requests catches a write that happens to leave the
    // memory unchanged.
    for (const QString& r : Requests())
        EXPECT_FALSE(r.mid(2, 2) == "21") << r.toStdString();
    EXPECT_EQ(ReadBack(), Decoded(old));
}

// A container that announces more than the tag holds: the memory behind the container
// (Get System Information) bounds the message before any write, so the old one stays.
TEST_F(VicinityWindow, AMessageBeyondTheTagsMemoryIsRefusedWhateverTheContainerAnnounces)
{
    struct Case {
        const char* product;
        const char* uid;
        std::vector<std::string> cc;
        int fits;  // the largest message the memory behind the container takes
        int memoryBehind;
    } cases[] = {
        {"VLO2K", kOneByteUid, {"E1402000"}, 249, 252},                  // MLEN 256, 252 bytes behind
        {"VLOQ16KE", kTwoByteUid, {"E1400000", "00000100"}, 2035, 2040},  // MLEN 2048, 2040 behind
    };
    for (const Case& c : cases) {
        std::vector<std::string> blocks = c.cc;
        blocks.push_back("FE000000");
        Open(Type5TagEntry(c.product, c.uid, blocks));
        const QString old = TextMessageOfBytes(20);
        ASSERT_EQ(Write(old), "0") << c.product;
        // Data blocks plus container blocks give the whole tag: 252 / 4 + 1 = 64, and 2040 / 4 + 2
        // = 512. The snapshot thus covers every block a wrong write could reach.
        const int blocksOfTag = c.memoryBehind / 4 + int(c.cc.size());
        const QString before = Memory(0, blocksOfTag);
        sim.ClearTrace();
        EXPECT_EQ(Write(TextMessageOfBytes(c.fits + 1)), "") << c.product;
        EXPECT_TRUE(LogHasNote("!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE (" + QString::number(c.memoryBehind + 1) +
                               " bytes, tag memory behind the CC FILE " + QString::number(c.memoryBehind) + " bytes)"))
            << c.product;
        EXPECT_EQ(Memory(0, blocksOfTag), before) << c.product;
        for (const QString& r : Requests())
            EXPECT_NE(r.mid(2, 2), "21") << c.product << " " << r.toStdString();
        EXPECT_EQ(ReadBack(), Decoded(old)) << c.product;
        // The message that fills the memory to its last byte goes on.
        const QString full = TextMessageOfBytes(c.fits);
        EXPECT_EQ(Write(full), "0") << c.product;
        EXPECT_EQ(ReadBack(), Decoded(full)) << c.product;
    }
}

// The second byte says which fields follow the 8-byte UID, so the place of the memory size moves
// with it. Block count and block size are both sent less one: 3F and 03 mean 64 * 4 = 256 bytes. A
// two-byte count comes low byte first, so FF01 is 511, or 512 blocks, giving 2048 bytes. An answer
// that gives no usable size yields nullopt, not zero.
TEST(Type5SystemInfo, TheMemorySizeComesFromTheFieldsTheInfoFlagsAnnounce)
{
    struct Case {
        const char* frame;
        bool twoByteCount;
        std::optional<int> bytes;
    } cases[] = {
        {"000F0100A4E3C24102E0" "00" "00" "3F" "03" "41", false, 256},   // DSFID, AFI, 64 blocks of 4
        {"000F0100A4E3C24102E0" "00" "00" "FF01" "03" "4E", true, 2048}, // two-byte count
        {"000C0100A4E3C24102E0" "07" "1F" "2C", false, 32 * 8},          // no DSFID/AFI, 8-byte blocks
        {"00040100A4E3C24102E0" "FF07" "03", true, 8192},                 // the extended answer
        {"000B0100A4E3C24102E0" "00" "00" "4E", false, std::nullopt},      // no size announced
        {"000F0100A4E3C24102E0" "00" "00" "3F", false, std::nullopt},      // cut short
        {"010F", false, std::nullopt},                                     // an error answer
    };
    for (const Case& c : cases)
        EXPECT_EQ(type5::SystemInfoMemoryBytes(QString::fromLatin1(c.frame), c.twoByteCount), c.bytes) << c.frame;
}

// The 10-byte message makes 13 bytes with header and terminator, padded to 16, so blocks 1 to 4
// are written. The image carries length 00; the closing request repeats block 1 with 0A and the
// same first two message bytes.
TEST_F(VicinityWindow, WriteSendsBlocksWithZeroLengthThenTheLength)
{
    OpenVlo();
    const QString message = TextMessageOfBytes(10);
    Write(message);
    const QString p = ndef::NdefTlvImage(message, true, u'F');
    EXPECT_EQ(Requests(), QStringList({"260100", "022000", "022B", "02210" "1" + p.mid(0, 8), "022102" + p.mid(8, 8),
                                       "022103" + p.mid(16, 8), "022104" + p.mid(24, 8), "022101030A" + message.left(4)}));
    EXPECT_TRUE(Log().contains("\tWRITE Blocs 1 with DATA : 030A" + message.left(4) + "\r\n"));
}

TEST_F(VicinityWindow, SpecialFrameWritesCarryTheOptionFlagAndEndOfFrameTheLengthToo)
{
    OpenVlo("E1401F10");
    const QString message = TextMessageOfBytes(10);
    EXPECT_EQ(Write(message), "0");
    const QStringList r = Requests();
    // Three requests come before the writes: inventory, container and system information. Four
    // data blocks and the final length make five writes, each followed by the 00 that fetches its
    // answer, 13 in all. The assertion also keeps r[i + 1] inside the list.
    ASSERT_EQ(r.size(), 3 + 2 * 5);
    EXPECT_EQ(r[2], "022B");
    // The option flag turns the flags byte 02 into 42. Because the step is two, the last pass
    // covers the length write as well.
    for (int i = 3; i < r.size(); i += 2) {
        EXPECT_TRUE(r[i].startsWith("4221")) << r[i].toStdString();
        EXPECT_EQ(r[i + 1], "00");
    }
    EXPECT_EQ(ReadBack(), Decoded(message));
    // The log shows the write with the answer to the end of frame.
    EXPECT_TRUE(Log().contains("\t\t\t>>> QA70NXDLL_SENDRECEIVE, 4221010300"));
}

// This window takes E1 alone as magic number, while the other Type 5 window also accepts E2. In
// the second row the 41 in place of 40 changes the access conditions. Each refusal falls right
// after block 0 is read, before system information is requested.
TEST_F(VicinityWindow, ContainerRefusalsWriteNothing)
{
    struct Case { const char* cc; const char* note; };
    const Case cases[] = {
        {"E2401F00", "!!! TAG NOT CONFIGURED (MAGIC NUMBER NOT FOUND IN CC FILE)"},
        {"E1411F00", "!!! READ & WRITE ACCESS CONDITIONS NOT SATISFIED (CC FILE)"},
        {"00000000", "!!! TAG NOT CONFIGURED (MAGIC NUMBER NOT FOUND IN CC FILE)"},
    };
    for (const Case& c : cases) {
        OpenVlo(c.cc);
        EXPECT_EQ(Write(TextMessageOfBytes(10)), "") << c.cc;
        EXPECT_TRUE(LogHasNote(c.note)) << c.cc;
        EXPECT_EQ(Requests(), QStringList({"260100", "022000"})) << c.cc;
    }
}

TEST_F(VicinityWindow, NoTagEndsAfterTheInventory)
{
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}}));
    // The window is built by hand because the field holds no tag to open. The trace is emptied
    // afterwards, so that the single request left is the inventory of the write.
    window = std::make_unique<Window>();
    sim.ClearTrace();
    EXPECT_EQ(Write(TextMessageOfBytes(10)), "");
    EXPECT_TRUE(LogHasNote("!!! INVENTORY FAIL : No tag detected in RF field"));
    EXPECT_EQ(Requests(), QStringList{"260100"});
}

// Blocks 1 and 2 are already written when block 3 is refused. Since the length would have come
// last, block 1 still says 0300, and the reader finds an empty message rather than a broken one.
TEST_F(VicinityWindow, TagErrorMidWriteLeavesAnEmptyMessage)
{
    // Block 3 is locked: the third data write is refused.
    OpenVlo("E1401F00", {{"lockedBlocks", {3}}});
    EXPECT_EQ(Write(TextMessageOfBytes(10)), "");
    EXPECT_TRUE(LogHasNote("!!! WRITE FAIL"));
    EXPECT_TRUE(Memory(1, 1).startsWith("0300"));
    EXPECT_EQ(ReadBack(), "\n");
    EXPECT_TRUE(LogHasNote("!!! EMPTY NDEF MESSAGE FOUND"));
}

// One failed call is repaired within the write, which still reports 0.
TEST_F(VicinityWindow, LinkLostMidWriteIsRepairedAtTheOpeningRate)
{
    OpenVlo();
    AtAnswer(4, [this] { sim.FailNextCalls(1); });
    const QString message = TextMessageOfBytes(10);
    EXPECT_EQ(Write(message), "0");
    // The repair logs its select in capitals, while the opening sequence writes High Datarate. The
    // search respects case, so this line cannot be satisfied by the entry made when the window
    // opened; both select 010D.
    EXPECT_TRUE(Log().contains("\tQA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER\r\n"
                               "\t\t\t>>> QA70NXDLL_SELECT, 010D\r\n"));
    EXPECT_FALSE(Log().contains("LOW DATARATE"));
    EXPECT_FALSE(Requests("QA70NXDll_CVCmd").contains("02A8"));
    EXPECT_EQ(ReadBack(), Decoded(message));
}

TEST_F(VicinityWindow, LinkThatStaysLostEndsTheWriteWithTheLengthStillZero)
{
    OpenVlo();
    // Kept before AtAnswer sets its hook and put back before the read, so that the hook cannot
    // unplug the reader a second time.
    auto show = window->tag().link().showAnswer;
    AtAnswer(4, [this] { sim.SetUsbPresent(false); });
    EXPECT_EQ(Write(TextMessageOfBytes(10)), "");
    EXPECT_TRUE(LogHasNote("!!! NO ANSWER RECEIVED"));
    sim.SetUsbPresent(true);
    window->tag().link().showAnswer = show;
    EXPECT_EQ(ReadBack(), "\n");
    EXPECT_TRUE(LogHasNote("!!! EMPTY NDEF MESSAGE FOUND"));
}

// The third container byte is not 00, so even this large tag has a four-byte container and its
// data starts at block 1. Block numbers are nevertheless two bytes wide, low byte first, which
// makes block 1 0100.
TEST_F(VicinityWindow, TwoByteBlockNumbersFollowTheInventoriedTag)
{
    Open(Type5TagEntry("VLOQ16KE", kTwoByteUid, {"E1404000", "FE000000"}));
    const QString message = TextMessageOfBytes(10);
    EXPECT_EQ(Write(message), "0");
    EXPECT_EQ(Requests().at(1), "0A200000");
    EXPECT_EQ(Requests().at(2), "0A2B");
    EXPECT_TRUE(Requests().at(3).startsWith("0A210100"));
    EXPECT_EQ(ReadBack(), Decoded(message));
}

struct ReadCase {
    const char* name;
    std::vector<std::string> blocks;
    const char* note;  // empty: no note
};

class VicinityReadNotes : public VicinityWindow, public ::testing::WithParamInterface<ReadCase> {};

// Every case ends with the same empty listing, so the note is what tells them apart. A case with
// an empty note demands that the log holds no warning at all.
TEST_P(VicinityReadNotes, ReadEndsWithItsNote)
{
    const ReadCase& c = GetParam();
    Open(Type5TagEntry("VLO2K", kOneByteUid, c.blocks));
    EXPECT_EQ(ReadBack(), "\n");
    if (*c.note)
        EXPECT_TRUE(LogHasNote(c.note)) << Log().toStdString();
    else
        EXPECT_FALSE(Log().contains("!!! "));
}

// A terminator in first place is a proper end and passes without a note, while a leading 00 byte
// is reported as an unsupported field. A message of length zero has its own note.
INSTANTIATE_TEST_SUITE_P(Cases, VicinityReadNotes, ::testing::Values(
    ReadCase{"magic_not_e1", {"E2401F00", "030AD101"}, "!!! TAG NOT CONFIGURED (MAGIC NUMBER OT FOUND)"},
    ReadCase{"terminator_first", {"E1401F00", "FE000000"}, ""},
    ReadCase{"null_tlv", {"E1401F00", "0003D101"}, "!!! NOT SUPPORTED T FIELD IN NDEF MESSAGE"},
    ReadCase{"empty_message", {"E1401F00", "03000000"}, "!!! EMPTY NDEF MESSAGE FOUND"},
    // A length running past the tag's 64 blocks: the tag's error ends the read.
    ReadCase{"length_past_memory", {"E1401F00", "03FFFFFF"},
             "!!! ERROR CODE RECEIVED FROM TAG : (10) Block address not available"}),
    [](const auto& info) { return std::string(info.param.name); });

// The lock control TLV is 01, length 03 and three value bytes, so the message TLV starts at the
// sixth byte of the area, in the middle of a block.
TEST_F(VicinityWindow, ReaderStepsOverOneLockControlTlv)
{
    const QString message = TextMessageOfBytes(10);
    const QString area = "0103A0100A" "030A" + message + "FE";
    std::vector<std::string> blocks{"E1401F00"};
    // The area is 5 + 2 + 10 + 1 = 18 bytes, so the fifth block gets just 2 of its 4;
    // leftJustified fills it up with zeros.
    for (int i = 0; i < area.size(); i += 8)
        blocks.push_back(area.mid(i, 8).leftJustified(8, u'0').toStdString());
    Open(Type5TagEntry("VLO2K", kOneByteUid, blocks));
    EXPECT_EQ(ReadBack(), Decoded(message));
}

// The tag starts without a container or message, so no question stands in the way. The two check
// boxes together give 05 in the last container byte, and block 1 becomes an empty message.
TEST_F(VicinityWindow, InitialisationWritesTheContainerAndAnEmptyMessage)
{
    OpenVlo("00000000");
    window->txtDataAreaSize->setText("1F");
    window->chkExceed2040bytesSupportLockBlock->setChecked(true);
    window->chkSupportReadMultiple->setChecked(true);
    window->cmdInitializeYourType5Tag->click();
    EXPECT_EQ(Memory(0, 2), "E1401F0503000000");
    EXPECT_TRUE(Log().contains("\tWRITE Blocs 0 with DATA : E1401F05\r\n"));
    EXPECT_TRUE(Log().contains("\tWRITE Blocs 1 with DATA : 03000000\r\n"));
    // The prepared tag takes a message.
    const QString message = TextMessageOfBytes(30);
    EXPECT_EQ(Write(message), "0");
    EXPECT_EQ(ReadBack(), Decoded(message));
}

// The initialisation replaces a message only once the user said so, reads the
// tag back, says what it holds, and leaves no listing of an earlier read.
TEST_F(VicinityWindow, InitialisationAsksBeforeReplacingAMessageAndReportsWhatTheTagHolds)
{
    const struct {
        const char* name;
        int messageBytes;   // a message written first; 0: a tag with an empty message
        int answer;         // to the question; 0: none asked
        const char* line;
        bool kept;
    } cases[] = {
        {"no message", 0, 0, "TAG INITIALIZED SUCCESSFULLY : CC E1401F00", false},
        {"message, kept", 20, tw::vbNo, "INITIALIZATION CANCELLED : NDEF MESSAGE KEPT", true},
        {"message, replaced", 20, tw::vbYes, "TAG INITIALIZED SUCCESSFULLY : CC E1401F00", false},
    };
    // Every row reads the tag before the click, which fills the listing where there is a message;
    // the last check then shows that an old listing does not outlive the initialisation, even a
    // cancelled one. Dialogs are cleared after that read so that only questions of the
    // initialisation are counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = c.messageBytes ? OpenVloHolding(c.messageBytes) : (OpenVlo(), QString());
        const QString before = Memory(0, 8);
        ReadBack();
        dialogs.clear();
        if (c.answer)
            dialogs.answerMsgBox(c.answer);
        window->txtDataAreaSize->setText("1F");
        window->cmdInitializeYourType5Tag->click();
        EXPECT_EQ(dialogs.messages().size(), c.answer ? 1 : 0);
        EXPECT_TRUE(Log().contains(c.line)) << Log().right(600).toStdString();
        EXPECT_EQ(Log().contains("TAG INITIALIZED SUCCESSFULLY"), QString(c.line).startsWith("TAG INITIALIZED"));
        // Where the message is not kept, the memory has to change, so the tag must not start out
        // with the very image the initialisation writes.
        EXPECT_EQ(Memory(0, 8) == before, c.kept);
        if (!c.kept) {
            EXPECT_EQ(Memory(0, 2), "E1401F0003000000");
        }
        EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().trimmed().isEmpty()) << "no stale listing";
    }
}

// A tag that does not take the container says so and claims no success.
TEST_F(VicinityWindow, InitialisationOfALockedContainerClaimsNoSuccess)
{
    OpenVlo();
    const QString before = Memory(0, 2);
    ASSERT_TRUE(sim.SetTagState(0, {{"lockedBlocks", {0}}})) << sim.LastError();
    window->txtDataAreaSize->setText("1F");
    window->cmdInitializeYourType5Tag->click();
    EXPECT_EQ(Memory(0, 2), before);
    EXPECT_FALSE(Log().contains("TAG INITIALIZED SUCCESSFULLY")) << Log().right(600).toStdString();
}

// MLEN 00 announces an eight-byte container this initialisation does not write.
TEST_F(VicinityWindow, InitialisationRefusesADataAreaSizeOf00)
{
    const QString message = OpenVloHolding(20);
    const QString before = Memory(0, 64);
    // An empty box and a single 0 count as 00 too. The click moves no focus, so the text is not
    // padded first and the handler sees it just as typed here.
    for (const char* text : {"00", "0", ""}) {
        dialogs.clear();
        window->txtDataAreaSize->setText(QString::fromLatin1(text));
        window->cmdInitializeYourType5Tag->click();
        ASSERT_EQ(dialogs.messages().size(), 1) << text;
        EXPECT_TRUE(dialogs.messages().first().contains("cannot be 00")) << text;
    }
    // OpenVloHolding emptied the trace, so this shows the refusal comes before any contact with
    // the tag. It has to stand ahead of ReadBack, which sends requests itself.
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(Memory(0, 64), before);
    EXPECT_EQ(ReadBack(), Decoded(message));
}

TEST_F(VicinityWindow, DataAreaSizeBoxHoldsOneHexByte)
{
    OpenVlo();
    QLineEdit* box = window->txtDataAreaSize;
    box->clear();
    // G is not a hex digit and is dropped; after 1 and 2 the box is full, so F and 3 are dropped
    // as well.
    for (QChar c : QStringLiteral("1G2F3"))
        TypeKey(box, c);
    EXPECT_EQ(box->text(), "12");
    box->setText("5");
    LoseFocus(box);
    EXPECT_EQ(box->text(), "05");
    box->clear();
    LoseFocus(box);
    EXPECT_EQ(box->text(), "00");
}

// ---- every record type of the composer, written and read back --------------------

TEST_F(VicinityWindow, EveryRecordTypeOfTheComposerReadsBack)
{
    OpenVlo();
    NdefComposerPanel* p = window->panel;
    // One tag serves all types, so each message overwrites that of the type before, whether longer
    // or shorter.
    for (int type = 0; type < p->recordTypeCount(); ++type) {
        p->optNDEFformat[type]->setChecked(true);
        FillRecordFields(p, p->kindOfRecordType(type));
        // Built separately from the same panel fields before the click, so the expected bytes do
        // not depend on the write itself.
        const NdefPanelBuild build = p->BuildNDEFMessageFromPanel();
        ASSERT_EQ(int(build.outcome), int(NdefPanelBuild::Outcome::Message)) << type;
        p->cmd_Write_NDEF_message->click();
        EXPECT_TRUE(window->cmdReadNDEFmessage->isEnabled());
        EXPECT_EQ(ReadBack(), Decoded(build.message)) << type;
        // The first block on the tag must carry the true length, which shows that the closing
        // length write took place for this type.
        EXPECT_TRUE(ndef::NdefTlvImage(build.message, false, u'F')
                        .startsWith(Memory(1, 1)))
            << type;
    }
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

TEST_F(VicinityWindow, ReadIsIgnoredWhileTheWriteRuns)
{
    OpenVlo();
    window->panel->optNDEFformat[0]->setChecked(true);
    window->panel->txtNdefMessageText->setPlainText("written");
    bool tried = false;
    // The hook runs in the middle of the write. Both handlers are called directly because click()
    // does nothing on a disabled button and would leave their own check untested. An unchanged
    // trace size shows that neither sent anything.
    AtAnswer(4, [this, &tried] {
        const int before = int(sim.Trace().size());
        window->cmdReadNDEFmessage_Click();
        window->cmdInitializeYourType5Tag_Click();
        EXPECT_EQ(int(sim.Trace().size()), before);
        tried = true;
    });
    window->panel->cmd_Write_NDEF_message->click();
    // Without this the test would also pass if the hook had not run.
    EXPECT_TRUE(tried);
}

TEST_F(VicinityWindow, MenuItemOpensTheWindowWithItsCaption)
{
    OpenVlo();
    ExpectMenuOpens("Vicinity Tags - NDEF Message user interface", tw::win::NdefType5Vicinity, "Vicinity");
}

} // namespace
