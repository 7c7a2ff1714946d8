// The file transfer's requests and answer judges alone: the block write and read forms,
// fields that do not fit, and what each answer tells the transfer.

#include <gtest/gtest.h>

#include <QSet>

#include "dyntag/MemoryFileEngine.h"

namespace {

namespace mf = dyntag::memfile;

// A context is the flags byte and the UID text that opens a request. 22 is 02 with the address bit
// 20 added, and the UID goes in as it stands, right after the command code.
const mf::RequestContext kPlain{0x02, QString()};
const mf::RequestContext kAddressed{0x22, QStringLiteral("0807060504030201")};

// The request and its log title; nullptr: nothing may be sent.
void ExpectRequest(const std::optional<mf::BlockRequest>& r, const char* request, const char* title)
{
    // Without an expected request the title is not looked at, so such a case may pass nullptr for
    // both.
    if (!request) {
        EXPECT_FALSE(r.has_value());
        return;
    }
    // A failed assertion returns from this helper, which keeps the lines below from reading an
    // empty optional. The calling test goes on.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->request, QLatin1String(request));
    EXPECT_EQ(r->title, QLatin1String(title));
}

// The number of blocks is not given: it follows from the size of data, four bytes a block. block
// is signed so that a case can hand over a negative number. extended widens the number fields to
// two bytes, and multiple adds the count field.
struct WriteCase {
    const char* name;
    mf::RequestContext context;
    qint32 block;
    QByteArray data;
    bool extended, multiple;
    const char* request;  // nullptr: not sent
    const char* title;
};

// GoogleTest finds this by the argument's type and prints the name when a case fails; without it
// the struct would be shown as raw bytes. It has to stay in the namespace of the type.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class MemoryFileWriteRequest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(MemoryFileWriteRequest, CarriesTheBlocksInTheirForm)
{
    const WriteCase& c = GetParam();
    ExpectRequest(mf::WriteBlocksRequest(c.context, c.block, c.data, c.extended, c.multiple), c.request, c.title);
}

// kOne is one block and kTwo is two, so a multiple write of kTwo carries the count 01, or 0100 in
// the extended form.
const QByteArray kOne = QByteArray::fromHex("11223344");
const QByteArray kTwo = QByteArray::fromHex("1122334455667788");

// Extended fields go out low byte first. Block 100 hex with two blocks gives 02 34, then 0001 for
// the block, 0100 for the count less one, then the data. A block that does not fit its field gives
// no request at all, because a cut number would name another block and overwrite it.
INSTANTIATE_TEST_SUITE_P(
    Forms, MemoryFileWriteRequest,
    ::testing::Values(
        WriteCase{"single", kPlain, 5, kOne, false, false, "02210511223344", "WRITE SINGLE BLOCK"},
        WriteCase{"extended single, number low byte first", kPlain, 0x0102, kOne, true, false, "0231020111223344",
                  "EXTENDED WRITE SINGLE BLOCK"},
        WriteCase{"multiple: the count less one", kPlain, 4, kTwo, false, true, "022404011122334455667788",
                  "WRITE MULTIPLE BLOCK"},
        WriteCase{"extended multiple", kPlain, 0x100, kTwo, true, true, "0234000101001122334455667788",
                  "EXTENDED WRITE MULTIPLE BLOCK"},
        WriteCase{"addressed: the UID after the code", kAddressed, 1, kOne, false, false,
                  "222108070605040302010111223344", "WRITE SINGLE BLOCK"},
        WriteCase{"block past a one-byte field", kPlain, 0x100, kOne, false, false, nullptr, nullptr},
        WriteCase{"block past a two-byte field", kPlain, 0x10000, kOne, true, false, nullptr, nullptr},
        WriteCase{"negative block", kPlain, -1, kOne, false, false, nullptr, nullptr}));

// count is the true number of blocks. The request carries it less one and only in the multiple
// forms, so a single read leaves it out.
struct ReadCase {
    const char* name;
    qint32 block, count;
    bool multiple, extended, fast;
    const char* request;
    const char* title;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class MemoryFileReadRequest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MemoryFileReadRequest, UsesTheFormOfItsOptions)
{
    const ReadCase& c = GetParam();
    ExpectRequest(mf::ReadBlocksRequest(kPlain, c.block, c.count, c.multiple, c.extended, c.fast), c.request,
                  c.title);
}

// A fast form has its own command code followed by the maker code 02: 20 becomes C0, 23 becomes
// C3, 30 becomes C4 and 33 becomes C5. 257 blocks would need the count 256, which is past a
// one-byte field, so nothing is sent.
INSTANTIATE_TEST_SUITE_P(
    Forms, MemoryFileReadRequest,
    ::testing::Values(ReadCase{"single", 3, 1, false, false, false, "022003", "READ SINGLE BLOCK"},
                      ReadCase{"extended single", 3, 1, false, true, false, "02300300", "EXTENDED READ SINGLE BLOCK"},
                      ReadCase{"multiple", 8, 4, true, false, false, "02230803", "READ MULTIPLE BLOCK"},
                      ReadCase{"extended multiple", 8, 4, true, true, false, "023308000300",
                               "EXTENDED READ MULTIPLE BLOCK"},
                      ReadCase{"fast single: the maker code", 3, 1, false, false, true, "02C00203",
                               "FAST READ SINGLE BLOCK"},
                      ReadCase{"fast extended single", 3, 1, false, true, true, "02C4020300",
                               "FAST EXTENDED READ SINGLE BLOCK"},
                      ReadCase{"fast multiple", 8, 4, true, false, true, "02C3020803", "FAST READ MULTIPLE BLOCK"},
                      ReadCase{"fast extended multiple", 8, 4, true, true, true, "02C50208000300",
                               "FAST EXTENDED READ MULTIPLE BLOCK"},
                      ReadCase{"a count past its field", 0, 257, true, false, false, nullptr, nullptr}));

TEST(MemoryFileAnswers, AWriteAnswerIsWrittenRefusedMalformedOrMissing)
{
    // length is the reply counted in hex digits, flags and data without the CRC. code stays empty
    // for anything but a refusal.
    struct Case {
        const char* answer;
        mf::WriteVerdict::Outcome outcome;
        qint32 length;
        const char* code;
    };
    // After 80 and the length byte comes the reply. 00 is a plain acknowledgement of two digits.
    // 01 10 is an error flag with its code, four digits. 02 in the flags place with a code behind
    // it fits neither shape and is a format fault, so no code is reported. 8700 holds no frame.
    const Case cases[] = {
        {"800400AAAA00", mf::WriteVerdict::Outcome::Written, 2, ""},
        {"80050110AAAA00", mf::WriteVerdict::Outcome::Refused, 4, "10"},
        {"80050210AAAA00", mf::WriteVerdict::Outcome::BadFormat, 4, ""},
        {"8700", mf::WriteVerdict::Outcome::NoFrame, 0, ""},
    };
    for (const Case& c : cases) {
        // The first argument is the result of the link and 0 means it worked, so the verdict
        // depends on the answer text alone.
        const mf::WriteVerdict v = mf::JudgeWrite(iso15693::CheckAnswer(0, QLatin1String(c.answer)));
        EXPECT_EQ(v.outcome, c.outcome) << c.answer;
        EXPECT_EQ(v.replyLength, c.length) << c.answer;
        EXPECT_EQ(v.errorCode, QLatin1String(c.code)) << c.answer;
    }
}

TEST(MemoryFileAnswers, AFrameWithNoRoomForItsCrcIsCutShort)
{
    EXPECT_TRUE(mf::TooShortFrame(0, "8002AA"));
    // A length byte that is not hex counts as cut short too, while 8700 below is no frame in the
    // first place and is left to the no-answer verdict.
    EXPECT_TRUE(mf::TooShortFrame(0, "80ZZ"));
    EXPECT_FALSE(mf::TooShortFrame(0, "800400AAAA00"));
    EXPECT_FALSE(mf::TooShortFrame(0, "8700"));
    EXPECT_FALSE(mf::TooShortFrame(5, "8002AA"));  // a lost link is not the tag's answer
}

TEST(MemoryFileAnswers, AReadGivesItsBytesOnlyWhenTheTagSentThemAll)
{
    const iso15693::TagAnswer whole = iso15693::CheckAnswer(0, "80080011223344AAAA00");
    EXPECT_EQ(mf::ReadBlocksData(whole, 4), QByteArray::fromHex("11223344"));
    // The tag sent four bytes where eight were asked for. The caller gets nothing and not the
    // four, so a partial read cannot pass for a full one.
    EXPECT_FALSE(mf::ReadBlocksData(whole, 8).has_value());
    // An error answer gives no data, even though its error code would be the one byte asked for.
    EXPECT_FALSE(mf::ReadBlocksData(iso15693::CheckAnswer(0, "80050110AAAA00"), 1).has_value());
    EXPECT_FALSE(mf::ReadBlocksData(iso15693::CheckAnswer(0, "800800ZZ223344AAAA00"), 4).has_value());
}

TEST(MemoryFileAnswers, TheCompareReadsOneBlockAsSpacedBytesOrTheTagsError)
{
    EXPECT_EQ(mf::SingleBlockRequest(kAddressed, 0x12, false), "2220080706050403020112");
    // The two-byte block number goes low byte first: 1234 becomes 3412.
    EXPECT_EQ(mf::SingleBlockRequest(kPlain, 0x1234, true), "02303412");
    EXPECT_FALSE(mf::SingleBlockRequest(kPlain, 0x100, false).has_value());
    const QString none = QStringLiteral("no Tag answer");
    // A space follows every byte, the last one included. Texts are compared in this form, so the
    // closing space belongs to the result.
    EXPECT_EQ(mf::SingleBlockText(0, "80080011223344AAAA00", 4, none), "11 22 33 44 ");
    // The error text keeps the flags, the code and the CRC, 01 10 BBBB, and drops the closing 00.
    EXPECT_EQ(mf::SingleBlockText(0, "80050110BBBB00", 4, none), "error:0110BBBB");
    EXPECT_EQ(mf::SingleBlockText(0, "8700", 4, none), none);
    EXPECT_EQ(mf::SingleBlockText(5, "", 4, none), none);
    EXPECT_EQ(mf::SingleBlockText(0, "80060011AAAA00", 4, none), none);  // fewer bytes than asked
    // Data that are not hex are no answer, not bytes made up from them.
    EXPECT_EQ(mf::SingleBlockText(0, "800800ZZ223344AAAA00", 4, none), none);
}

// Builds the list of lines that a planner takes, without line ends, as if the file had already
// been split.
mf::Lines LinesOf(std::initializer_list<const char*> lines)
{
    mf::Lines out;
    for (const char* l : lines)
        out << QByteArray(l);
    return out;
}

// A plan ends in one of three ways: unreadable, refused, or ready with its records. A nullptr
// refusal means none, whereas an empty string is a refusal that has a result but no message.
// result is compared only for a refusal, and records is 0 unless the plan is ready.
struct PlanCase {
    const char* name;
    mf::Lines lines;
    bool unreadable;
    const char* refusal;  // nullptr: none
    qint32 result;
    int records;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

// A template, because the plans differ in what a record holds: the Intel HEX load keeps a line
// number with its record, the compare an address with its bytes.
template <typename Plan>
void ExpectPlan(const Plan& plan, const PlanCase& c)
{
    EXPECT_EQ(plan.unreadable, c.unreadable);
    // Both sides must agree on whether there is a refusal before its text is read; otherwise
    // c.refusal could be a null pointer below.
    ASSERT_EQ(plan.refusal.has_value(), c.refusal != nullptr);
    if (plan.refusal) {
        EXPECT_EQ(plan.refusal->text, QLatin1String(c.refusal));
        EXPECT_EQ(plan.refusal->result, c.result);
    }
    // Checked for refused and unreadable files as well: a plan that does not go ahead must hand
    // over no records, so nothing can be written from it by mistake.
    EXPECT_EQ(plan.records.size(), c.records);
    EXPECT_EQ(plan.go(), !c.unreadable && !c.refusal);
}

class HexLoadPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(HexLoadPlan, JudgesTheWholeFileBeforeTheFirstWrite)
{
    // The planner sees the lines and no tag, so these cases show that a file can be refused with
    // nothing yet written.
    ExpectPlan(mf::PlanHexLoad(GetParam().lines), GetParam());
}

// An Intel HEX record is a count, a two-byte address, a type, the data and a checksum: 04 0000 00
// 11223344 FF. Results tell the causes apart: -1 for a missing end record, a wrong size or a
// crooked address, -4 and -5 for the segment and linear address records, and -6 for other types.
// Address 0002 with four bytes would cover 2 to 5, which lies in two blocks. A record of no bytes
// is skipped and does not break the rule of four.
INSTANTIATE_TEST_SUITE_P(
    Files, HexLoadPlan,
    ::testing::Values(
        PlanCase{"two data records, an empty one skipped",
                 LinesOf({":0400000011223344FF", ":00000400FC", ":0400040055667788FF", ":00000001FF"}), false, nullptr,
                 0, 2},
        PlanCase{"no end record", LinesOf({":0400000011223344FF"}), false, "End-of-File Record not found", -1, 0},
        PlanCase{"no lines", mf::Lines{}, false, "End-of-File Record not found", -1, 0},
        PlanCase{"a line that is no record", LinesOf({":0400000011223344FF", ":04ZZ", ":00000001FF"}), true, nullptr,
                 0, 0},
        PlanCase{"segment address record",
                 LinesOf({":020000021000EC", ":00000001FF"}), false,
                 "Transfer interrupt : Extended Segment Address Record (not supported) found inside the Hex file", -4,
                 0},
        PlanCase{"linear address record", LinesOf({":020000040001F9", ":00000001FF"}), false,
                 "Transfer interrupt : Extended Linear Address Record (not supported) found inside the Hex file", -5, 0},
        PlanCase{"another record type", LinesOf({":0400000512345678E3", ":00000001FF"}), false,
                 "Transfer interrupt : Record Type not supported found inside the Hex file", -6, 0},
        PlanCase{"a record of two bytes", LinesOf({":020000001122CB", ":00000001FF"}), false,
                 "Transfer interrupt : Data Size Record has to be equal to 4", -1, 0},
        PlanCase{"a record across two blocks", LinesOf({":0400020011223344FF", ":00000001FF"}), false,
                 "Transfer interrupt : Data Record address has to be a multiple of 4", -1, 0}));

TEST(HexLoadPlanLines, EachRecordKeepsItsLineNumber)
{
    const auto plan = mf::PlanHexLoad(LinesOf({":00000400FC", ":0400080011223344FF", ":00000001FF"}));
    ASSERT_EQ(plan.records.size(), 1);
    EXPECT_EQ(plan.records[0].first, 2);
    EXPECT_EQ(plan.records[0].second.address, 8u);
}

class SRecordLoadPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SRecordLoadPlan, TakesOnlyRecordsInsideOneBlockAndTheMemory)
{
    // 1F is the last byte address the plan accepts, that of a memory of eight blocks.
    ExpectPlan(mf::PlanSRecordLoad(GetParam().lines, 2, 0x1F), GetParam());
}

// The count of an S1 record covers the address, the data and the checksum: 07 is 2 + 4 + 1, and 05
// leaves two data bytes. Short records are allowed here, unlike in an Intel HEX load. A record
// that crosses a block or starts at 0020, one past the memory, makes the file unreadable, while a
// second header is a refusal with a message.
INSTANTIATE_TEST_SUITE_P(
    Files, SRecordLoadPlan,
    ::testing::Values(
        PlanCase{"two records, one short", LinesOf({"S0030000FC", "S1070000112233449E", "S1050004AABB00", "S9030000FC"}),
                 false, nullptr, 0, 2},
        PlanCase{"two headers", LinesOf({"S0030000FC", "S0030000FC", "S1070000112233449E"}), false,
                 "Error : not a standard S-Record File", -1, 0},
        PlanCase{"a record across two blocks", LinesOf({"S1070002112233449E"}), true, nullptr, 0, 0},
        PlanCase{"a record past the memory", LinesOf({"S1070020112233449E"}), true, nullptr, 0, 0},
        PlanCase{"a line that is no record", LinesOf({"S10Z0000"}), true, nullptr, 0, 0}));

class SRecordComparePlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SRecordComparePlan, TakesEachRecordInsideOneBlock)
{
    // No memory size is handed over, so a record at 1000 is planned although it lies far outside
    // the small memory of the load cases.
    ExpectPlan(mf::PlanSRecordCompare(GetParam().lines, 2), GetParam());
}

// The same fault can end differently from a load: a record across two blocks is here a refusal
// with result -1 and an empty text, not an unreadable file. A second terminator gives -2.
INSTANTIATE_TEST_SUITE_P(
    Files, SRecordComparePlan,
    ::testing::Values(
        PlanCase{"records anywhere in the address space", LinesOf({"S1070000112233449E", "S1071000112233449E"}), false,
                 nullptr, 0, 2},
        PlanCase{"two terminators", LinesOf({"S1070000112233449E", "S9030000FC", "S9030000FC"}), false,
                 "Error : not a standard S-Record File", -2, 0},
        PlanCase{"a record across two blocks: refused without a message", LinesOf({"S1070002112233449E"}), false, "",
                 -1, 0},
        PlanCase{"a line that is no record", LinesOf({"S10Z0000"}), true, nullptr, 0, 0}));

class HexComparePlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(HexComparePlan, FollowsTheAddressRecordsInsideTheMemory)
{
    // 1FFFF is the last valid byte address, so one linear address record of 0001 still leads
    // inside the memory.
    ExpectPlan(mf::PlanHexCompare(GetParam().lines, 0x1FFFF), GetParam());
}

// Address records are followed here, while the load refuses them. The linear record 0001 adds
// 10000, so the data at 0010 is compared at 10010. An address record must carry two bytes and
// stand at address 0; otherwise it is refused with -4 or -5. The faults with an empty text differ
// by their result alone.
INSTANTIATE_TEST_SUITE_P(
    Files, HexComparePlan,
    ::testing::Values(
        PlanCase{"data after a linear address record",
                 LinesOf({":020000040001F9", ":0400100011223344FF", ":00000001FF"}), false, nullptr, 0, 1},
        PlanCase{"no end record", LinesOf({":0400000011223344FF"}), false, "End-of-File Record not found", -1, 0},
        PlanCase{"a record of two bytes", LinesOf({":020000001122CB", ":00000001FF"}), false,
                 "Data Size Record has to be equal to 4", -1, 0},
        PlanCase{"a record across two blocks: refused without a message",
                 LinesOf({":0400020011223344FF", ":00000001FF"}), false, "", -1, 0},
        PlanCase{"a segment record of another size", LinesOf({":03000002100000EB", ":00000001FF"}), false, "", -4, 0},
        PlanCase{"a linear record not at 0", LinesOf({":020010040001E9", ":00000001FF"}), false, "", -5, 0},
        PlanCase{"another record type", LinesOf({":0400000512345678E3", ":00000001FF"}), false, "", -6, 0},
        PlanCase{"a line that is no record", LinesOf({":04ZZ", ":00000001FF"}), true, nullptr, 0, 0}));

TEST(HexComparePlanAddresses, ASegmentMovesTheRecordsAndPastTheMemoryIsRefused)
{
    // A segment counts in steps of 16 bytes: 1000 hex times 16 is 10000, and with the record's own
    // 0008 the address is 10008.
    const auto plan = mf::PlanHexCompare(LinesOf({":020000021000EC", ":0400080011223344FF", ":00000001FF"}), 0x1FFFF);
    ASSERT_EQ(plan.records.size(), 1);
    EXPECT_EQ(plan.records[0].first, 0x10008u);
    EXPECT_EQ(plan.records[0].second, QByteArray::fromHex("11223344"));
    // The linear value 0002 is the upper half of the address and gives 20000, one past 1FFFF. The
    // plan reports that address apart from the result, so that the message can name it, and keeps
    // no record.
    const auto outside = mf::PlanHexCompare(LinesOf({":020000040002F8", ":0400000011223344FF", ":00000001FF"}), 0x1FFFF);
    ASSERT_TRUE(outside.refusal.has_value());
    EXPECT_EQ(outside.refusal->result, -2);
    EXPECT_EQ(outside.refusal->outsideAddress, std::optional<quint32>(0x20000u));
    EXPECT_TRUE(outside.records.isEmpty());
}

TEST(MemoryFileCompare, EachDifferingBlockIsOneReportLine)
{
    const QByteArray file = QByteArray::fromHex("00112233445566778899AABB");
    QByteArray memory = file;
    // Byte 5 lies in block 1 (bytes 4 to 7) and byte 11 in block 2 (bytes 8 to 11), so two blocks
    // differ by one byte each.
    memory[5] = char(0xFF);
    memory[11] = char(0x00);
    const QStringList lines = mf::BinaryMismatchLines(memory, file, 4);
    ASSERT_EQ(lines.size(), 2);
    // The line names the block, then what the memory holds, then what the file holds. The order
    // matters, since both sides are plain hex and a swap would still look right.
    EXPECT_EQ(lines[0], mf::MismatchLine("0001", "44FF6677", "44556677"));
    EXPECT_EQ(lines[1], mf::MismatchLine("0002", "8899AA00", "8899AABB"));
    EXPECT_TRUE(mf::BinaryMismatchLines(file, file, 4).isEmpty());
}

// A tag of eight blocks behind the transfer: it holds its memory, refuses or leaves
// unanswered the blocks it is told to, and the user answers every question as told.
struct TransferTag {
    // Eight blocks of four bytes. EE does not occur in kImage, so any block still holding it was
    // not written.
    QByteArray memory = QByteArray(32, char(0xEE));
    QSet<qint32> refused, silent;
    // -1 switches the stop off. The count takes in refused and unanswered writes too, since each
    // call adds to it.
    int stopAfterWrites = -1;  // STOP pressed after this many writes
    bool userGoesOn = true;
    int writes = 0;
    QStringList notices;  // the titles, in order
    QString shownReport;
    QList<qint32> writtenBlocks;

    // The callbacks hold a pointer to this tag, so it must outlive the transfer and must not be
    // moved. They read the fields at each call, which lets a test silence a block after the
    // transfer was built.
    mf::MemoryTransfer::Io io()
    {
        mf::MemoryTransfer::Io io;
        // At most two blocks go into one multiple read, so a pass over the memory asks at blocks
        // 0, 2, 4 and 6.
        io.shape = [] {
            mf::MemoryShape m;
            m.memoryBytes = 32;
            m.lastByteAddress = 31;
            m.imageBytes = 32;
            m.addressDigits = 4;
            m.readMultipleMaxBlocks = 2;
            return m;
        };
        // The first value is the length of the reply, 0 when the tag stays silent; the second
        // tells of a refusal. Neither case touches the memory. The block that is replaced has the
        // same size as the data, so the memory keeps its 32 bytes.
        io.writeBlocks = [this](qint32 block, const QByteArray& data) {
            ++writes;
            writtenBlocks << block;
            if (silent.contains(block))
                return mf::MemoryTransfer::WriteResult{0, false};
            if (refused.contains(block))
                return mf::MemoryTransfer::WriteResult{8, true};
            memory.replace(block * mf::kBlockBytes, data.size(), data);
            return mf::MemoryTransfer::WriteResult{8, false};
        };
        // Only the first block of a read is looked up among the silent ones. Block 2 silences the
        // read of 2 and 3, but block 3 alone would silence nothing here. The buffer is filled with
        // FF although the read failed, so a caller that ignored the 0 would get wrong bytes.
        io.readBlocks = [this](QByteArray& buffer, qint32 block, qint32 count, bool) {
            if (silent.contains(block)) {
                buffer.fill(char(0xFF));
                return 0;
            }
            // A read that runs past the memory is filled up with zeros, so the buffer keeps the
            // size the caller gave it.
            buffer = memory.mid(block * mf::kBlockBytes, count * mf::kBlockBytes).leftJustified(buffer.size(), '\0');
            return qint32(4 + 2 * buffer.size());
        };
        // Gives the spaced form of SingleBlockText, such as 11 22 33 44 with a closing space, or
        // the transfer's own no-answer text, so that both ends compare the same wording.
        io.readPage = [this](qint32 block, qint32 bytes) {
            if (silent.contains(block))
                return mf::MemoryTransfer::NoTagAnswer();
            QString text;
            for (char c : memory.mid(block * mf::kBlockBytes, bytes))
                text += QString::fromLatin1(QByteArray(1, c).toHex().toUpper()) + u' ';
            return text;
        };
        // One answer serves for every question, and only the title is kept, so the tests compare
        // which notices came up and in what order but not their wording.
        io.notice = [this](const QString&, const QString& title, mf::MemoryTransfer::Notice) {
            notices << title;
            return userGoesOn;
        };
        io.progressShown = [](bool) {};
        io.progressRange = [](int) {};
        io.progress = [](int) {};
        io.stopShown = [] {};
        io.stopRequested = [this] { return stopAfterWrites >= 0 && writes >= stopAfterWrites; };
        io.showReport = [this](const QString& text, bool) { shownReport = text; };
        io.yield = [] {};
        // Returns the index of the first differing byte, or the size of the file when there is
        // none. The loop is bounded by the file alone, so the image must be at least as long.
        io.compareMemory = [](const QByteArray& file, const QByteArray& image) {
            quint32 n = 0;
            while (n < quint32(file.size()) && file[n] == image[n])
                ++n;
            return std::optional<quint32>(n);
        };
        io.compareLibraryError = [] { return QString(); };
        return io;
    }
};

// Byte i holds i over the whole 32 bytes, so a misplaced block shows its origin by its content.
const QByteArray kImage = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F");

// run is a function because the loaders take different arguments. setUp may be empty, in which
// case the tag answers everything and the user agrees to everything. refused counts blocks, and
// stoppedAt is the text naming the block at which the tag fell silent.
struct LoadCase {
    const char* name;
    std::function<qint32(mf::MemoryTransfer&)> run;
    std::function<void(TransferTag&)> setUp;
    qint32 result;
    QByteArray memoryAfter;  // empty: untouched
    int refused;
    const char* stoppedAt;
    std::vector<const char*> notices;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class MemoryTransferLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(MemoryTransferLoad, WritesTheFileAndEndsWithItsResult)
{
    const LoadCase& c = GetParam();
    TransferTag tag;
    if (c.setUp)
        c.setUp(tag);
    // Taken after setUp, so an untouched memory means unchanged since the load began, whatever the
    // case prepared.
    const QByteArray before = tag.memory;
    mf::MemoryTransfer transfer(tag.io());
    transfer.BeginLoad();
    EXPECT_EQ(c.run(transfer), c.result);
    // Compared as hex so that a failure prints readable digits and not raw bytes.
    EXPECT_EQ(tag.memory.toHex(), (c.memoryAfter.isEmpty() ? before : c.memoryAfter).toHex());
    EXPECT_EQ(transfer.RefusedBlocks(), c.refused);
    EXPECT_EQ(transfer.StoppedAt(), QLatin1String(c.stoppedAt));
    QStringList notices;
    for (const char* n : c.notices)
        notices << QLatin1String(n);
    EXPECT_EQ(tag.notices, notices);
}

// The bytes are taken by value, so the constants stay as they are and calls can be nested to
// change several places. Exactly as many bytes are replaced as are put in, which keeps the length.
QByteArray With(QByteArray bytes, int at, const char* hex)
{
    const QByteArray part = QByteArray::fromHex(hex);
    return bytes.replace(at, part.size(), part);
}

// Equal to the memory a TransferTag starts with, so With(kBlank, ...) names just the bytes a load
// is expected to write.
const QByteArray kBlank(32, char(0xEE));

// A binary file shorter than the memory is put to the user; one that ends inside a block (-2) or
// is longer than the memory (-3) is not. Silence at block 2 gives 2 * 4 + 1 = 9, and the two
// blocks before it stay written. A refused block 1 keeps its EE at bytes 4 to 7 while the rest is
// loaded. A stop after two writes leaves eight bytes, so this load writes one block at a time.
INSTANTIATE_TEST_SUITE_P(
    Files, MemoryTransferLoad,
    ::testing::Values(
        LoadCase{"a binary file of the whole memory", [](mf::MemoryTransfer& t) { return t.LoadBinary(kImage); },
                 nullptr, 0, kImage, 0, "", {}},
        LoadCase{"a shorter binary file the user goes on with",
                 [](mf::MemoryTransfer& t) { return t.LoadBinary(kImage.left(8)); }, nullptr, 0,
                 With(kBlank, 0, "0001020304050607"), 0, "", {"Bin File format"}},
        LoadCase{"a shorter binary file the user cancels",
                 [](mf::MemoryTransfer& t) { return t.LoadBinary(kImage.left(8)); },
                 [](TransferTag& tag) { tag.userGoesOn = false; }, -1, {}, 0, "", {"Bin File format"}},
        LoadCase{"a binary file of part of a block", [](mf::MemoryTransfer& t) { return t.LoadBinary(kImage.left(6)); },
                 nullptr, -2, {}, 0, "", {"Bin File Integrity report"}},
        LoadCase{"a binary file longer than the memory",
                 [](mf::MemoryTransfer& t) { return t.LoadBinary(kImage + kImage.left(4)); }, nullptr, -3, {}, 0, "", {}},
        // The result is the file offset where the load stopped, from 1.
        LoadCase{"the tag stops answering at block 2", [](mf::MemoryTransfer& t) { return t.LoadBinary(kImage); },
                 [](TransferTag& tag) { tag.silent << 2; }, 9, With(kBlank, 0, "0001020304050607"), 0,
                 "No tag answer at block 0x02.", {"Transfer interrupt"}},
        LoadCase{"a block the tag refuses is counted and the load goes on",
                 [](mf::MemoryTransfer& t) { return t.LoadBinary(kImage); },
                 [](TransferTag& tag) { tag.refused << 1; }, 0, With(kImage, 4, "EEEEEEEE"), 1, "", {}},
        LoadCase{"STOP after the second write", [](mf::MemoryTransfer& t) { return t.LoadBinary(kImage); },
                 [](TransferTag& tag) { tag.stopAfterWrites = 2; }, -8, With(kBlank, 0, "0001020304050607"), 0, "", {}},
        LoadCase{"Intel HEX records at their blocks",
                 [](mf::MemoryTransfer& t) {
                     // Addresses 0004 and 0010 are bytes, so the data lands at offsets 4 and 16,
                     // in blocks 1 and 4; the blocks between keep their EE.
                     return t.LoadHex(LinesOf({":0400040011223344FF", ":0400100055667788FF", ":00000001FF"}));
                 },
                 nullptr, 0, With(With(kBlank, 4, "11223344"), 16, "55667788"), 0, "", {}},
        LoadCase{"an Intel HEX record past the memory the user refuses: nothing written",
                 [](mf::MemoryTransfer& t) {
                     // 0040 is byte 64 and the memory ends at 31. The first record would fit, yet
                     // it is not written either: the question comes before the first write, and a
                     // refusal ends the load with -2.
                     return t.LoadHex(LinesOf({":0400040011223344FF", ":0400400055667788FF", ":00000001FF"}));
                 },
                 [](TransferTag& tag) { tag.userGoesOn = false; }, -2, {}, 0, "", {"Error in S-Record File"}},
        LoadCase{"an Intel HEX file refused before the first write",
                 [](mf::MemoryTransfer& t) { return t.LoadHex(LinesOf({":0400040011223344FF"})); }, nullptr, -1, {}, 0,
                 "", {"Hex File Integrity report"}},
        // A short record keeps the bytes of its block that it leaves out.
        LoadCase{"S-records, one short",
                 [](mf::MemoryTransfer& t) {
                     // The third line brings only AA BB for block 1. A write always sends a whole
                     // block, so the last two bytes, EE EE, have to come from the tag.
                     return t.LoadSRecord(
                         LinesOf({"S0030000FC", "S1070000112233449E", "S1050004AABB00", "S9030000FC"}), 2);
                 },
                 nullptr, 0, With(kBlank, 0, "11223344AABBEEEE"), 0, "", {}},
        LoadCase{"a short S-record whose block the tag does not answer",
                 [](mf::MemoryTransfer& t) {
                     // Block 1 must be known before it can be completed, so its silence ends the
                     // load with nothing changed. The result 2 is not the byte address plus one,
                     // which would be 5 here.
                     return t.LoadSRecord(LinesOf({"S0030000FC", "S1050004AABB00", "S9030000FC"}), 2);
                 },
                 [](TransferTag& tag) { tag.silent << 1; }, 2, {}, 0, "No tag answer at block 0x01.",
                 {"Transfer interrupt"}}));

TEST(MemoryTransferLoadFile, ALineThatIsNoRecordIsTheFilesFaultBeforeAnyWrite)
{
    TransferTag tag;
    mf::MemoryTransfer transfer(tag.io());
    // The first line is a valid record, and still nothing is written: the whole file is read
    // before the transfer turns to the tag. An unreadable file is thrown as an exception and not
    // given as a result, so a caller has to catch it.
    EXPECT_THROW(transfer.LoadHex(LinesOf({":0400000011223344FF", ":04ZZ", ":00000001FF"})), mf::UnreadableFile);
    EXPECT_THROW(transfer.CompareHex(LinesOf({":04ZZ", ":00000001FF"})), mf::UnreadableFile);
    EXPECT_EQ(tag.writes, 0);
}

// A result above 0 counts the differences, 0 means equal, and a negative one tells where the
// comparison broke off. reportEnd is matched against the end of the report only, so earlier lines
// may change without failing a case.
struct CompareCase {
    const char* name;
    std::function<qint32(mf::MemoryTransfer&)> run;
    std::function<void(TransferTag&)> setUp;
    qint32 result;
    QString reportEnd;
    std::vector<const char*> notices;
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class MemoryTransferCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(MemoryTransferCompare, ReportsEachDifference)
{
    const CompareCase& c = GetParam();
    TransferTag tag;
    // The memory starts equal to kImage, so a binary case gets its differences from the file it
    // passes. setUp runs afterwards and may replace the memory altogether.
    tag.memory = kImage;
    if (c.setUp)
        c.setUp(tag);
    mf::MemoryTransfer transfer(tag.io());
    EXPECT_EQ(c.run(transfer), c.result);
    // A comparison must never change the tag, whatever it finds.
    EXPECT_EQ(tag.writes, 0);
    EXPECT_TRUE(tag.shownReport.endsWith(c.reportEnd)) << tag.shownReport.toStdString();
    QStringList notices;
    for (const char* n : c.notices)
        notices << QLatin1String(n);
    EXPECT_EQ(tag.notices, notices);
}

// Bytes 5 and 30 lie in blocks 1 and 7, so the binary file with both changed gives 2, and its
// report ends with block 0007. A binary mismatch is named by its block, but an S-record one by its
// byte address: 0004 is block 1. Silence at block 2 gives -9, the negative of the offset 8 counted
// from 1. Of the results without a break, only the equal binary file brings up a notice.
INSTANTIATE_TEST_SUITE_P(
    Files, MemoryTransferCompare,
    ::testing::Values(
        CompareCase{"a binary file equal to the memory", [](mf::MemoryTransfer& t) { return t.CompareBinary(kImage); },
                    nullptr, 0, " comparing MEMORY content to the FILE.\n", {"Verify Result    "}},
        CompareCase{"a binary file with two differing blocks",
                    [](mf::MemoryTransfer& t) { return t.CompareBinary(With(With(kImage, 5, "FF"), 30, "00")); },
                    nullptr, 2,
                    u' ' + mf::MismatchLine("0007", "1C1D1E1F", "1C1D001F") + u'\n', {}},
        CompareCase{"a binary file whose second read gets no answer",
                    [](mf::MemoryTransfer& t) { return t.CompareBinary(kImage); },
                    [](TransferTag& tag) { tag.silent << 2; }, -9, " Comparaison interrupt : no Tag answer\n",
                    {"Comparaison process interrupt"}},
        CompareCase{"S-records equal to the memory",
                    [](mf::MemoryTransfer& t) { return t.CompareSRecord(LinesOf({"S107000400010203F4"}), 2); },
                    [](TransferTag& tag) { tag.memory = With(kImage, 4, "00010203"); }, 0, " RESULT : 0 errors.\n\n", {}},
        CompareCase{"an S-record that differs by a byte",
                    [](mf::MemoryTransfer& t) { return t.CompareSRecord(LinesOf({"S1070004AA0506079E"}), 2); },
                    nullptr, 1, u' ' + mf::MismatchLine("0004", "04050607", "AA050607") + u'\n',
                    {}},
        CompareCase{"Intel HEX records, the tag silent at the second",
                    [](mf::MemoryTransfer& t) {
                        // The second record stands at byte 8, which is block 2, the silent one.
                        // The first compares equal, and the break is reported as -9, as in the
                        // binary case.
                        return t.CompareHex(LinesOf({":0400000000010203F6", ":0400080008090A0BFF", ":00000001FF"}));
                    },
                    [](TransferTag& tag) { tag.silent << 2; }, -9, " Comparaison interrupt : no Tag Answer\n",
                    {"Comparaison process interrupt"}}));

TEST(MemoryTransferSave, ReadsTheWholeMemoryOrNothing)
{
    TransferTag tag;
    tag.memory = kImage;
    mf::MemoryTransfer transfer(tag.io());
    EXPECT_EQ(transfer.ReadImage(), std::optional<QByteArray>(kImage));
    // Block 4 opens the third read of two blocks, so the reads at 0 and 2 still succeed. The image
    // is dropped as a whole, since a file saved from half a memory could later be loaded as if it
    // were complete.
    tag.silent << 4;
    EXPECT_EQ(transfer.ReadImage(), std::nullopt);
    EXPECT_TRUE(transfer.Report().endsWith(" Save EEPROM in File interrupt : no Tag answer\n"));
    EXPECT_EQ(tag.notices, QStringList{"Saving process interrupt"});
}

} // namespace
