// The ISO15693 request layer as pure functions: frames built from the window's
// boxes, answers judged by result code, length, status byte, CRC and flags.
#include <gtest/gtest.h>

#include "air/iso15693/Iso15693Frames.h"
#include "dyntag/DynTagCommands.h"
#include "shell/Crc.h"

using namespace iso15693;

namespace {

// A reader answer "80" + length + frame + CRC + status byte for a tag frame.
QString Answer(const QString& frame, const QString& status = "00", const QString& crc = {})
{
    // An empty crc asks for the right one, computed over the frame alone; a test that needs a
    // wrong CRC passes its own four digits.
    const QString c = crc.isEmpty() ? tw::CRC16_HexString(frame) : crc;
    // The length counts the frame's bytes plus two of CRC and one of status: "0011223344" is five
    // bytes, so n is 8 and the answer starts "8008". Neither the "80" nor the length byte itself
    // is counted.
    const int n = frame.size() / 2 + 3;
    // The length is padded to two hex digits, which holds up to 255. A larger n would give a third
    // digit and shift the frame, so the long answers further down are put together by hand.
    return "80" + QString("%1").arg(n, 2, 16, QChar('0')).toUpper() + frame + c + status;
}

} // namespace

struct FlagCase {
    const char* name;
    FlagRule rule;
    quint8 expected;
};

TEST(Iso15693Flags, FlagsByteFollowsTheBoxesAndTheDataRate)
{
    // The expected bytes are sums of single bits: 0x02 high data rate, 0x01 two subcarriers, 0x20
    // address, 0x10 select, 0x08 two address bytes, 0x40 block locking status. The fourth row is
    // thus 0x40 + 0x20 + 0x08 + 0x02 = 0x6A. The base is 0 here, so each bit in the result comes
    // from the rule.
    const FlagCase cases[] = {
        {"address, high, one address byte", {false, true, false, false, kRateHigh}, 0x22},
        {"select too", {true, true, false, false, kRateHigh}, 0x32},
        {"two address bytes", {false, true, false, true, kRateHigh}, 0x2A},
        {"block locking status too", {false, true, true, true, kRateHigh}, 0x6A},
        {"low clears both rate bits", {false, false, false, false, kRateLow}, 0x00},
        {"low two subcarriers", {false, false, false, false, kRateLowTwoSc}, 0x01},
        {"high two subcarriers", {false, false, false, false, kRateHighTwoSc}, 0x03},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestFlags(0, c.rule), c.expected) << c.name;
}

TEST(Iso15693Flags, BitsACommandDoesNotTouchKeepTheBaseValue)
{
    FlagRule rule;
    rule.select = true;
    rule.address = false;
    // With select and the high rate the rule adds 0x10 and 0x02: the base 0x48 becomes 0x5A and
    // the base 0x00 becomes 0x12.
    rule.dataRateOption = kRateHigh;
    // Option and protocol extension stay as the base has them.
    EXPECT_EQ(RequestFlags(0x48, rule), 0x5A);
    EXPECT_EQ(RequestFlags(0x00, rule), 0x12);
}

TEST(Iso15693Flags, InventoryFlags)
{
    // Inventory requests carry 0x04, and under it two bits change meaning: 0x10 says that an AFI
    // follows and 0x20 asks for one slot, where other requests use them for select and address. So
    // 0x26 is 0x20 + 0x04 + 0x02, and 0x14 is 0x10 + 0x04.
    EXPECT_EQ(InventoryFlags(0, false, true, kRateHigh), 0x26);
    EXPECT_EQ(InventoryFlags(0, true, false, kRateLow), 0x14);
    EXPECT_EQ(InventoryFlags(0, false, true, kRateLow), 0x24);
}

TEST(Iso15693Requests, BlockNumbersAreOneByteOrTwoBytesLowFirst)
{
    EXPECT_EQ(BlockNumberText(0x05, 1), "05");
    // The width comes from the second argument and not from the value, so 0x0F still fills two
    // bytes as "0F00" below.
    EXPECT_EQ(BlockNumberText(0x0123, 2), "2301");
    EXPECT_EQ(BlockNumberText(0x0105, 2), "0501");
    EXPECT_EQ(BlockNumberText(0x0F, 2), "0F00");
}

TEST(Iso15693Requests, RequestsAsTheWindowSendsThem)
{
    struct Case {
        const char* name;
        QString built;
        const char* expected;
    };
    // The UID stands in sending order, lowest byte first with E0 at the end, and BuildRequest puts
    // it between command and parameters without turning it round.
    const QString uid = "11223344556677E0";
    // The bool after the command inserts the byte 02 behind the command code, as in "02C00205". In
    // the masked inventory 0C means 12 bits, which take two bytes, so the boxes "34" and "12" are
    // sent and the third is dropped. The AFI goes in just when its own bool is set, which is why
    // the last row may leave its text empty.
    const Case cases[] = {
        {"read single block", BuildRequest(0x02, "20", false, {}, "05"), "022005"},
        {"addressed read", BuildRequest(0x22, "20", false, uid, "05"), "222011223344556677E005"},
        {"fast read single block", BuildRequest(0x02, "C0", true, {}, "05"), "02C00205"},
        {"write single block, blanks removed", BuildRequest(0x02, "21", false, {}, "05" "11 22 33 44 "),
         "02210511223344"},
        {"write AFI", BuildRequest(0x02, "27", false, {}, "3A "), "02273A"},
        {"inventory defaults", BuildInventoryRequest(0x26, "01", false, false, "00", "00", {}), "260100"},
        {"inventory 16 slots, AFI, 12-bit mask",
         BuildInventoryRequest(0x14, "01", false, true, "07", "0C", {"34", "12", "00"}), "1401070C3412"},
        {"inventory initiated", BuildInventoryRequest(0x24, "D1", true, false, "00", "00", {}), "24D10200"},
        {"64-bit mask sends all eight boxes",
         BuildInventoryRequest(0x26, "01", false, false, "", "40",
                               {"01", "02", "03", "04", "05", "06", "07", "08"}),
         "2601400102030405060708"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

// The requests that must carry a UID behind their command: the address flag outside the
// inventories and Initiate, and Select whatever its flags.
TEST(Iso15693Requests, RequestsThatNameTheirTag)
{
    // Flags alone can't settle this: "22A002" and "22D202" share the flags 22 and differ in the
    // command code, and "260100" has 0x20 set but with 0x04 beside it, where the bit is no address
    // flag. The empty request must come out false without a byte being read from it.
    const struct {
        const char* request;
        bool names;
    } cases[] = {
        {"2A2B", true},            // Get System Info, addressed
        {"222005", true},          // Read Single Block, addressed
        {"22A002", true},          // a custom command, addressed
        {"022B", false},           // not addressed
        {"0225", true},            // Select names its tag whatever the flags say
        {"260100", false},         // Inventory: 0x20 asks for one slot
        {"24D10200", false},       // Inventory Initiated
        {"22D202", false},         // Initiate: every tag answers, no UID
        {"22C202", false},         // Fast Initiate
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesItsTag(QString::fromLatin1(c.request)), c.names) << c.request;
}

TEST(Iso15693Requests, MaskBytesPerMaskLength)
{
    // The count is the mask length in bits rounded up to whole bytes: 1 bit already takes one
    // byte, and 12 bits take two.
    EXPECT_EQ(MaskByteCount(0), 0);
    EXPECT_EQ(MaskByteCount(1), 1);
    EXPECT_EQ(MaskByteCount(8), 1);
    EXPECT_EQ(MaskByteCount(12), 2);
    EXPECT_EQ(MaskByteCount(64), 8);
}

TEST(Iso15693Answers, CleanAnswerGivesTheTagFrame)
{
    // The answer is "8008", the five frame bytes, their CRC and status 00. What is kept in frame
    // has lost the header, the CRC and the status, and its first byte is what ResponseFlags gives
    // back.
    const TagAnswer a = CheckAnswer(0, Answer("0011223344"));
    EXPECT_TRUE(a.hasFrame);
    EXPECT_EQ(a.frame, "0011223344");
    EXPECT_EQ(a.ResponseFlags(), "00");
    EXPECT_TRUE(a.crcNote.isEmpty());
}

TEST(Iso15693Answers, StatusZeroSkipsTheCrcCheck)
{
    // The reader vouches for the frame: a wrong CRC goes unnoticed.
    const TagAnswer a = CheckAnswer(0, Answer("0011223344", "00", "FFFF"));
    EXPECT_TRUE(a.hasFrame);
    EXPECT_TRUE(a.crcNote.isEmpty());
}

TEST(Iso15693Answers, NonZeroStatusChecksTheCrc)
{
    // A CRC that holds still leaves a note, so a filled crcNote doesn't mean that the frame was
    // refused; hasFrame is the field that tells.
    const TagAnswer good = CheckAnswer(0, Answer("0011223344", "08"));
    EXPECT_TRUE(good.hasFrame);
    EXPECT_EQ(good.crcNote, "  08 -> CRC OK");

    const TagAnswer bad = CheckAnswer(0, Answer("0011223344", "08", "1234"));
    EXPECT_FALSE(bad.hasFrame);
    // The note names the CRC recomputed from the frame, not the 1234 that came with it.
    EXPECT_EQ(bad.crcNote, "  08 -> CRC HS (expected=" + tw::CRC16_HexString("0011223344") + ")");
}

// The one answer check: the status byte (the last byte the length counts), the CRC
// recomputed under any status but 00, and an answer cut short of its length byte.
TEST(Iso15693Answers, StatusCrcAndACutAnswerDecideFrameNoteAndCollision)
{
    const QString frame = "00A1A2A3A6";  // a block read: flags 00, the block A1 A2 A3 A6
    const QString crc = tw::CRC16_HexString(frame);
    // "0000" serves as the wrong CRC below, so the test would prove nothing if the frame's real
    // CRC happened to be that value.
    ASSERT_NE(crc, "0000");
    for (const char* status : {"00", "01", "02", "03"}) {
        for (const bool holds : {true, false}) {
            for (const bool cut : {false, true}) {
                const QString s = QString::fromLatin1(status);
                // Cut: the length byte announces one byte more than came, so the byte that
                // stands last is no status byte.
                const QString answer = (cut ? "8009" : "8008") + frame + (holds ? crc : "0000") + s;
                SCOPED_TRACE(answer.toStdString());
                const TagAnswer a = CheckAnswer(0, answer);
                // A cut answer is judged on nothing else: even with a matching CRC and a last byte
                // of 02 it gives no frame, no collision and no note.
                if (cut) {
                    EXPECT_FALSE(a.hasFrame);
                    EXPECT_FALSE(a.collision);
                    EXPECT_EQ(a.crcNote, "");
                    continue;
                }
                const bool checked = s != "00";
                EXPECT_EQ(a.hasFrame, !checked || holds);
                // A refused frame is left empty, so its bytes can't be taken for data by a caller
                // that forgets to look at hasFrame.
                EXPECT_EQ(a.frame, a.hasFrame ? frame : QString());
                EXPECT_EQ(a.statusByte, s);
                // Collision depends on the status byte alone. Status 02 with a failing CRC reports
                // a collision although there is no frame, and 01 reports none even though its CRC
                // is checked.
                EXPECT_EQ(a.collision, s == "02" || s == "03");
                EXPECT_EQ(a.crcNote, !checked ? QString()
                                     : holds  ? "  " + s + " -> CRC OK"
                                              : "  " + s + " -> CRC HS (expected=" + crc + ")");
            }
        }
    }
    // One tag's answer cut after its data: its last data byte is no collision bit.
    const TagAnswer a = CheckAnswer(0, "800800A1A2A3A6");
    // Eight bytes are announced and five came. A6 has bit 0x02 set, so reading it as the status
    // byte would report a collision that the reader did not announce.
    EXPECT_FALSE(a.hasFrame);
    EXPECT_FALSE(a.collision);
    EXPECT_EQ(a.crcNote, "");
}

TEST(Iso15693Answers, AnswersWithoutAFrame)
{
    struct Case {
        const char* name;
        int status;
        QString answer;
    };
    // A library status other than 0 outweighs an answer that is good in itself. A length of two
    // can't hold the CRC and the status byte. The long answer has the 260 bytes that A0 04
    // announces, but CheckAnswer takes such answers just when its third argument is true.
    const Case cases[] = {
        {"no tag", 0, "8700"},
        {"empty answer", 0, "8000"},
        {"length below three", 0, "800200AA"},
        {"library failure", 3, Answer("0011223344")},
        {"lost link", 5, Answer("0011223344")},
        {"not hex length", 0, "80ZZ00"},
        {"nothing", 0, ""},
        {"long answer not accepted here", 0, "A004" + QString(520, '0')},
    };
    for (const auto& c : cases) {
        const TagAnswer a = CheckAnswer(c.status, c.answer);
        EXPECT_FALSE(a.hasFrame) << c.name;
        EXPECT_TRUE(a.crcNote.isEmpty()) << c.name;
    }
}

TEST(Iso15693Answers, TruncatedAnswerIsNoFrameNotACrash)
{
    const QString full = Answer("0011223344");
    // The full answer has 20 characters; taking off six removes the CRC and the status byte and
    // leaves the header with all five frame bytes. The length byte still says 08, which is how the
    // cut shows.
    const TagAnswer a = CheckAnswer(0, full.left(full.size() - 6));
    EXPECT_FALSE(a.hasFrame);
    // No status byte came: nothing to check a CRC under.
    EXPECT_TRUE(a.crcNote.isEmpty());
}

TEST(Iso15693Answers, LongAnswersAddToTheLength)
{
    // "A0" with length byte 04: 260 bytes; status byte at characters 523-524.
    QString frame = "00" + QString(514 - 2, 'A');
    // A0 adds 256 to the length byte, so 04 means 260: 257 frame bytes (514 characters), two of
    // CRC and one of status. With the four header characters that makes 524.
    QString answer = "A004" + frame + tw::CRC16_HexString(frame) + "00";
    ASSERT_EQ(answer.size(), 524);
    TagAnswer a = CheckAnswer(0, answer, true);
    EXPECT_TRUE(a.hasFrame);
    EXPECT_EQ(a.frame.size(), 514);

    // A 767-byte "C0" answer with a bad status byte: the CRC of 764 bytes is checked.
    frame = "00" + QString(2 * 763, '1');
    // C0 adds 512, so FF means 512 + 255 = 767, the 764 frame bytes plus three. Status 02 forces
    // the CRC check here, where the answer above skipped it with status 00.
    answer = "C0FF" + frame + tw::CRC16_HexString(frame) + "02";
    a = CheckAnswer(0, answer, true);
    EXPECT_TRUE(a.hasFrame);
    EXPECT_EQ(a.crcNote, "  02 -> CRC OK");
    EXPECT_TRUE(a.collision);
}

TEST(Iso15693Answers, ErrorCodeTexts)
{
    // The dynamic tags' texts are the standard's but for the code of their mailbox.
    struct Case {
        const char* code;
        const char* text;
        const char* dynTagText = nullptr;  // nullptr: the same text
    };
    // The lookup is exact about case: "0F" has a text, but "0f" falls through to the unknown one,
    // which repeats the code as it was given. Code 01 is unknown to the standard table and known
    // to the dynamic tags' table.
    const Case cases[] = {
        {"00", "No Error"},
        {"01", "(01) Unknown error code", "(01) MailBox not available"},
        {"02", "(02) Command is not recognized"},
        {"03", "(03) Option is not supported"},
        {"0F", "(0F) Error with no information given"},
        {"10", "(10) Block address not available"},
        {"11", "(11) Block is already locked"},
        {"12", "(12) Block is locked, content cannot be changed"},
        {"13", "(13) Block was not successfully programmed"},
        {"14", "(14) Block was not successfully locked"},
        {"15", "(15) Block is read-protected"},
        {"2A", "(2A) Unknown error code"},
        {"A3", "(A3) Unknown error code"},
        {"0f", "(0f) Unknown error code"},
    };
    for (const auto& c : cases) {
        // The two functions share a name and differ by namespace, so the second must be called
        // with dyntag:: in front to reach the mailbox text.
        EXPECT_EQ(ISO15693_ErrorCodeText(c.code), c.text) << c.code;
        EXPECT_EQ(dyntag::ISO15693_ErrorCodeText(c.code), c.dynTagText ? c.dynTagText : c.text) << c.code;
    }
}

TEST(Iso15693Answers, ResultLabelOfWriteAndStateCommands)
{
    EXPECT_EQ(CommandResultLabel(CheckAnswer(0, Answer("00"))).value(), "OK");
    // Known codes show their text; others keep the code.
    EXPECT_EQ(CommandResultLabel(CheckAnswer(0, Answer("0112"))).value(),
              "(12) Block is locked, content cannot be changed");
    EXPECT_EQ(CommandResultLabel(CheckAnswer(0, Answer("01A7"))).value(), "A7 : unknown error code");
    // Flags 02 are neither 00 for success nor 01 for an error with a code behind it, so there is
    // no label, just as with no frame at all. Callers must test the optional before they take its
    // value.
    EXPECT_FALSE(CommandResultLabel(CheckAnswer(0, Answer("02"))).has_value());
    EXPECT_FALSE(CommandResultLabel(CheckAnswer(0, "8700")).has_value());
    EXPECT_FALSE(CommandResultLabel(CheckAnswer(0, "8000")).has_value());
}

TEST(Iso15693Answers, SingleBlockItems)
{
    struct Case {
        const char* name;
        QString answer;
        bool lockBits;
        const char* item;
    };
    // With lockBits set the first byte after the flags is the block's security status, set off
    // from the data by three blanks. Flags other than 00 and 01 give the format problem text with
    // the flags in brackets. Without a frame the item is the raw answer, which is why the function
    // takes the answer text as well.
    const Case cases[] = {
        {"data", Answer("0011223344"), false, "11 22 33 44 "},
        {"with security status", Answer("000111223344"), true, "01   11 22 33 44 "},
        {"tag error", Answer("0110"), false, "(10) Block address not available"},
        {"unknown error", Answer("012A"), false, "(2A) Unknown error code"},
        {"format problem", Answer("03"), false, "(03) Answer format problem"},
        {"no tag", "8700", false, "8700"},
        {"empty", "8000", false, "8000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadSingleBlockItem(CheckAnswer(0, c.answer), c.answer, 4, c.lockBits), c.item)
            << c.name;
}

TEST(Iso15693Answers, MultipleBlockItems)
{
    // After the flags byte each block takes four bytes, or five when a security status byte leads
    // it, as in the next check.
    EXPECT_EQ(ReadMultipleBlockItems(CheckAnswer(0, Answer("001122334455667788")), 2, 4, false),
              QStringList({"11 22 33 44 ", "55 66 77 88 "}));
    EXPECT_EQ(ReadMultipleBlockItems(CheckAnswer(0, Answer("00AA11223344BB55667788")), 2, 4, true),
              QStringList({"AA   11 22 33 44 ", "BB   55 66 77 88 "}));
    // One error answers for the whole request, so its text is repeated for each block asked and
    // the list keeps the length the caller counts on.
    EXPECT_EQ(ReadMultipleBlockItems(CheckAnswer(0, Answer("0110")), 4, 4, false),
              QStringList(4, "(10) Block address not available"));
    // This text means that no frame came; flags that fit neither data nor an error, such as 05
    // below, give "no Tag answer" instead.
    EXPECT_EQ(ReadMultipleBlockItems(CheckAnswer(0, "8700"), 3, 4, false),
              QStringList(3, "no detected answer"));
    EXPECT_EQ(ReadMultipleBlockItems(CheckAnswer(0, Answer("05")), 2, 4, false),
              QStringList(2, "no Tag answer"));
    // Fewer records than asked still give one item per block, with what the answer holds.
    EXPECT_EQ(ReadMultipleBlockItems(CheckAnswer(0, Answer("0011223344")), 2, 4, false).size(), 2);
    // A missing byte becomes empty text but keeps the blank behind it: the second block has 55 and
    // three missing bytes, so "55" is followed by four blanks.
    EXPECT_EQ(ReadMultipleBlockItems(CheckAnswer(0, Answer("001122334455")), 2, 4, false),
              QStringList({"11 22 33 44 ", "55    "}));
    // The first block lacks its last byte and ends in two blanks. The second has nothing, not even
    // its status, so the three separating blanks and four byte blanks remain.
    EXPECT_EQ(ReadMultipleBlockItems(CheckAnswer(0, Answer("00AA112233")), 2, 4, true),
              QStringList({"AA   11 22 33  ", "   "  "    "}));
}

TEST(Iso15693Answers, ReverseBytesTurnsPairsRound)
{
    // Pairs are counted from the right end, so an odd digit stays alone at the front of the input
    // and lands at the end: "123" is "1" and "23", and gives "231".
    const std::pair<QString, QString> cases[] = {
        {"", ""}, {"1", "1"}, {"12", "12"}, {"123", "231"}, {"E0040102", "020104E0"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ReverseBytes(in), out) << in.toStdString();
}

TEST(Iso15693Answers, SecurityStatusItems)
{
    // Past the flags byte there is one status byte per block, so five bytes answer for four
    // blocks.
    EXPECT_EQ(SecurityStatusItems(CheckAnswer(0, Answer("0001000001")), 4),
              QStringList({"01", "00", "00", "01"}));
    EXPECT_EQ(SecurityStatusItems(CheckAnswer(0, Answer("010F")), 2),
              QStringList(2, "(0F) Error with no information given"));
    EXPECT_EQ(SecurityStatusItems(CheckAnswer(0, "8700"), 2), QStringList(2, "no detected answer"));
    EXPECT_EQ(SecurityStatusItems(CheckAnswer(0, Answer("07")), 1), QStringList(1, "no Tag answer"));
}

TEST(Iso15693Inventory, InventoryAnswerGivesDsfidAndUidMostSignificantFirst)
{
    // The frame is flags 00, DSFID 00, then eight UID bytes lowest first, which are turned round
    // to put E0 in front.
    const auto tag = ParseInventoryFrame(CheckAnswer(0, Answer("00001122334455667" "7E0")));
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->dsfid, "00");
    EXPECT_EQ(tag->uidMsbFirst, "E077665544332211");
    EXPECT_FALSE(ParseInventoryFrame(CheckAnswer(0, Answer("0110"))).has_value());
    EXPECT_FALSE(ParseInventoryFrame(CheckAnswer(0, "8700")).has_value());
}

TEST(Iso15693Inventory, BoardAnticollisionAnswer)
{
    // The length 13 hex is 19 bytes: the count 02 and two records of nine, each a DSFID and a UID
    // lowest byte first. This answer carries neither CRC nor status byte, so it doesn't go through
    // CheckAnswer.
    const auto tags = ParseBoardAnticollision(0, "801302" "00" "11223344556677E0" "01" "A1A2A3A4A5A607E0");
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].dsfid, "00");
    EXPECT_EQ(tags[0].uidMsbFirst, "E077665544332211");
    EXPECT_EQ(tags[1].dsfid, "01");
    EXPECT_EQ(tags[1].uidMsbFirst, "E007A6A5A4A3A2A1");

    EXPECT_TRUE(ParseBoardAnticollision(0, "800100").isEmpty());
    EXPECT_TRUE(ParseBoardAnticollision(5, "801302").isEmpty());
    EXPECT_TRUE(ParseBoardAnticollision(0, "8700").isEmpty());
    // A count beyond the records lists only the complete ones.
    EXPECT_EQ(ParseBoardAnticollision(0, "801303" "00" "11223344556677E0" "01" "A1A2").size(), 1);
}

TEST(Iso15693Inventory, BoardAnticollisionLongAnswerAndOverflow)
{
    // 30 tags: 271 bytes, announced as A0 0F after long-frame mode.
    QString records;
    // Adding 0x100 before taking the last two digits pads small numbers: k = 1 gives "101" and so
    // "01", and k = 30 gives "11E" and so "1E". Each tag thus gets its own lowest UID byte and a
    // record of nine bytes.
    for (int k = 1; k <= 30; ++k)
        records += QStringLiteral("00") + QString::number(k + 0x100, 16).right(2).toUpper() + QStringLiteral("000000000002E0");
    // The count byte and 30 records of nine make 271 = 256 + 15 bytes, hence A0 0F; 1E is the
    // count of 30.
    const auto tags = ParseBoardAnticollision(0, "A00F1E" + records);
    ASSERT_EQ(tags.size(), 30);
    EXPECT_EQ(tags[29].uidMsbFirst, "E00200000000001E");
    // C0 00 announces 512 bytes where 271 came, and the 30 records are still listed: a length
    // beyond what came must not empty the list.
    EXPECT_EQ(ParseBoardAnticollision(0, "C0001E" + records).size(), 30);

    EXPECT_TRUE(BoardAnticollisionOverflowed(0, "8900"));
    EXPECT_FALSE(BoardAnticollisionOverflowed(5, "8900"));
    EXPECT_FALSE(BoardAnticollisionOverflowed(0, "800100"));
    // An overflow gives the same empty list as no tag does, so the two can be told apart just by
    // asking BoardAnticollisionOverflowed.
    EXPECT_TRUE(ParseBoardAnticollision(0, "8900").isEmpty());
}

TEST(Iso15693SystemInfo, LayoutsAndErrors)
{
    const QString tab = "\t";
    // After the flags 00 comes the information byte 0F, then UID, DSFID, AFI, block number, block
    // size and IC reference. The last argument of SystemInfoLines is the width of the block number
    // in bytes.
    const QStringList layout0F = SystemInfoLines(
        CheckAnswer(0, Answer("000F" "01020304050607E0" "00" "00" "1F03" "21")), 1);
    EXPECT_EQ(layout0F, QStringList({" UID : " + tab + tab + "E007060504030201",
                                     " DSFID : " + tab + tab + "00h", " AFI : " + tab + tab + "00h",
                                     " Block number : " + tab + "1Fh", " Block size : " + tab + "03h",
                                     " IC reference : " + tab + "21h"}));

    // With two bytes FF07 reads lowest first as 07FF, and block size and IC reference move back by
    // one byte. A width of 1 would show 07 as the block size.
    const QStringList twoBytes = SystemInfoLines(
        CheckAnswer(0, Answer("000F" "01020304050607E0" "AA" "BB" "FF0703" "26")), 2);
    EXPECT_EQ(twoBytes[3], " Block number : " + tab + "07FFh");
    EXPECT_EQ(twoBytes[4], " Block size : " + tab + "03h");
    EXPECT_EQ(twoBytes[5], " IC reference : " + tab + "26h");

    const QStringList layout0B =
        SystemInfoLines(CheckAnswer(0, Answer("000B" "01020304050607E0" "00" "00" "21")), 1);
    // 0B is 0F without bit 0x04, so the answer has no memory size and the IC reference follows the
    // AFI directly. The lines keep their places in the list, with N.A. for the block number.
    EXPECT_EQ(layout0B[3], " Block number : " + tab + "N.A.");
    EXPECT_EQ(layout0B[5], " IC reference : " + tab + "21h");

    // A short answer reads its missing bytes as blanks.
    const QStringList shortOne =
        SystemInfoLines(CheckAnswer(0, Answer("000F" "01020304050607E0" "00" "00" "1F03")), 1);
    EXPECT_EQ(shortOne[5], " IC reference : " + tab + "  h");

    struct Case {
        const char* frame;
        const char* line;
    };
    // The second byte is looked up as an error code even under flags 00 when it is not a known
    // layout, as with 07 and 03. A frame of flags alone leaves the code empty, which gives the
    // text that begins with a blank.
    const Case errors[] = {
        {"010F", "error code 0F : other error"},
        {"0101", "01 : unknown error code"},
        {"0007", "07 : unknown error code"},
        {"0003", "error code 03 : cmd option not supported"},
        {"0000", "No Error"},
        {"00", " : unknown error code"},
        {"0102", "(02) Command is not recognized"},
        {"0115", "(15) Block is read-protected"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(SystemInfoLines(CheckAnswer(0, Answer(e.frame)), 1), QStringList(e.line)) << e.frame;
    EXPECT_TRUE(SystemInfoLines(CheckAnswer(0, "8700"), 1).isEmpty());
}

TEST(Iso15693Select, DataRateCodesAndTheirProtocolSelect)
{
    struct Case {
        int option;
        bool hundred;
        bool fast;
        int code;
        const char* request;
    };
    // A 100% modulation adds 16 to the code and clears 0x04 in the protocol byte, as from 0D to
    // 09. In that byte 0x20 marks the low rate, 0x02 two subcarriers and 0x10 the fast mode, so
    // fast at 100% high rate is code 4 + 16 = 20 and request 0119.
    const Case cases[] = {
        {kRateLow, false, false, 0, "012D"},     {kRateLow, true, false, 16, "0129"},
        {kRateHigh, false, false, 1, "010D"},    {kRateHigh, true, false, 17, "0109"},
        {kRateLowTwoSc, false, false, 2, "012F"}, {kRateLowTwoSc, true, false, 18, "012B"},
        {kRateHighTwoSc, false, false, 3, "010F"}, {kRateHighTwoSc, true, false, 19, "010B"},
        {kRateHigh, false, true, 4, "011D"},     {kRateHigh, true, true, 20, "0119"},
    };
    for (const auto& c : cases) {
        const int code = DataRateCodeFromOptions(c.option, c.hundred, c.fast);
        EXPECT_EQ(code, c.code);
        ASSERT_TRUE(DataRateSelectFor(code).has_value());
        EXPECT_EQ(DataRateSelectFor(code)->request, c.request) << code;
    }
    EXPECT_EQ(DataRateSelectFor(1)->label, " : ISO15693 10% HIGH DATARATE ONE SUBCARRIER");
    EXPECT_EQ(DataRateSelectFor(20)->label, " : ISO15693 100% HIGH DATARATE ONE SUBCARRIER / FAST MODE");
    EXPECT_FALSE(DataRateSelectFor(7).has_value());
}

TEST(Iso15693Select, LongFrameReader)
{
    EXPECT_TRUE(IsLongFrameReader("IDN 4", 12, "3.6.5"));
    EXPECT_TRUE(IsLongFrameReader("IDN 4", 34, "3.7.1"));
    EXPECT_FALSE(IsLongFrameReader("IDN 4", 12, "3.6.4"));
    // The reader name is a condition of its own: neither a newer library nor a newer revision
    // makes up for it.
    EXPECT_FALSE(IsLongFrameReader("IDN 3", 15, "3.7.1"));
    // Library 1.1 is older than 1.2, although 11 is more than 1.2.
    EXPECT_FALSE(IsLongFrameReader("IDN 4", 11, "3.7.1"));
    EXPECT_EQ(McuRevisionNumber("1.4.1"), 141);
    EXPECT_EQ(McuRevisionNumber(""), 0);
}

TEST(Iso15693Ranges, CountsWrapPastTheLastBlock)
{
    // From 05 to 3F there are 59 blocks and from 00 to 02 three more, 62 in all. A last block
    // below the first means wrapping, not an empty range.
    EXPECT_EQ(RangeCount(0x05, 0x02, 0x3F), 62);
    EXPECT_EQ(RangeCount(0x05, 0x05, 0x3F), 1);
    EXPECT_EQ(RangeCount(0x1E, 0x01, 0x1F), 4);
    EXPECT_EQ(RangeCount(0x00, 0x7FF, 0x7FF), 2048);
}

TEST(Iso15693Ranges, ReadMultipleChunksAreAligned)
{
    // Chunks are reduced to pairs of first block and count so that whole lists can be compared at
    // once.
    auto pairs = [](const QList<Chunk>& chunks) {
        QList<QPair<int, int>> out;
        for (const auto& c : chunks)
            out << qMakePair(c.first, c.count);
        return out;
    };
    using P = QList<QPair<int, int>>;
    // Aligned chunks end at multiples of the limit: the first stops after 07 with three blocks,
    // and the remaining five start at 08.
    EXPECT_EQ(pairs(SplitRange(0x05, 8, 8, 0x3F, true)), P({{0x05, 3}, {0x08, 5}}));
    EXPECT_EQ(pairs(SplitRange(0x00, 64, 32, 0x3F, true)), P({{0x00, 32}, {0x20, 32}}));
    EXPECT_EQ(pairs(SplitRange(0x3C, 8, 8, 0x3F, true)), P({{0x3C, 4}, {0x00, 4}}));
    // Security status: not aligned, at most the limit, never past the last block.
    EXPECT_EQ(pairs(SplitRange(0x05, 40, 32, 0x3F, false)), P({{0x05, 32}, {0x25, 8}}));
    EXPECT_EQ(pairs(SplitRange(0x30, 32, 32, 0x3F, false)), P({{0x30, 16}, {0x00, 16}}));
    // The limit of 763 fits the long answer tested above: 763 status bytes and the flags byte make
    // its frame of 764 bytes. Two full chunks reach 1526, which leaves 522 of the 2048.
    EXPECT_EQ(pairs(SplitRange(0, 2048, 763, 0x7FF, false)), P({{0, 763}, {763, 763}, {1526, 522}}));
    EXPECT_TRUE(SplitRange(0, 0, 8, 0x3F, true).isEmpty());
}

TEST(Iso15693Ranges, AddressBoxDigits)
{
    // The digits are those of the highest block number, not of the count: 256 blocks end at FF and
    // need two, while 512 end at 1FF and need three. A count of 0 still gives one digit.
    EXPECT_EQ(AddressBoxDigits(128), 2);
    EXPECT_EQ(AddressBoxDigits(256), 2);
    EXPECT_EQ(AddressBoxDigits(512), 3);
    EXPECT_EQ(AddressBoxDigits(2048), 3);
    EXPECT_EQ(AddressBoxDigits(8192), 4);
    EXPECT_EQ(AddressBoxDigits(0), 1);
}
