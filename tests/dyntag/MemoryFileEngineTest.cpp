// The file transfer's requests and answer judges alone: the block write and read forms,
// fields that do not fit, and what each answer tells the transfer.

#include <gtest/gtest.h>

#include "dyntag/MemoryFileEngine.h"

namespace {

namespace mf = dyntag::memfile;

const mf::RequestContext kPlain{0x02, QString()};
const mf::RequestContext kAddressed{0x22, QStringLiteral("0807060504030201")};

// The request and its log title; nullptr: nothing may be sent.
void ExpectRequest(const std::optional<mf::BlockRequest>& r, const char* request, const char* title)
{
    if (!request) {
        EXPECT_FALSE(r.has_value());
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->request, QLatin1String(request));
    EXPECT_EQ(r->title, QLatin1String(title));
}

struct WriteCase {
    const char* name;
    mf::RequestContext context;
    qint32 block;
    QByteArray data;
    bool extended, multiple;
    const char* request;  // nullptr: not sent
    const char* title;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class MemoryFileWriteRequest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(MemoryFileWriteRequest, CarriesTheBlocksInTheirForm)
{
    const WriteCase& c = GetParam();
    ExpectRequest(mf::WriteBlocksRequest(c.context, c.block, c.data, c.extended, c.multiple), c.request, c.title);
}

const QByteArray kOne = QByteArray::fromHex("11223344");
const QByteArray kTwo = QByteArray::fromHex("1122334455667788");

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
    struct Case {
        const char* answer;
        mf::WriteVerdict::Outcome outcome;
        qint32 length;
        const char* code;
    };
    const Case cases[] = {
        {"800400AAAA00", mf::WriteVerdict::Outcome::Written, 2, ""},
        {"80050110AAAA00", mf::WriteVerdict::Outcome::Refused, 4, "10"},
        {"80050210AAAA00", mf::WriteVerdict::Outcome::BadFormat, 4, ""},
        {"8700", mf::WriteVerdict::Outcome::NoFrame, 0, ""},
    };
    for (const Case& c : cases) {
        const mf::WriteVerdict v = mf::JudgeWrite(iso15693::CheckAnswer(0, QLatin1String(c.answer)));
        EXPECT_EQ(v.outcome, c.outcome) << c.answer;
        EXPECT_EQ(v.replyLength, c.length) << c.answer;
        EXPECT_EQ(v.errorCode, QLatin1String(c.code)) << c.answer;
    }
}

TEST(MemoryFileAnswers, AFrameWithNoRoomForItsCrcIsCutShort)
{
    EXPECT_TRUE(mf::TooShortFrame(0, "8002AA"));
    EXPECT_TRUE(mf::TooShortFrame(0, "80ZZ"));
    EXPECT_FALSE(mf::TooShortFrame(0, "800400AAAA00"));
    EXPECT_FALSE(mf::TooShortFrame(0, "8700"));
    EXPECT_FALSE(mf::TooShortFrame(5, "8002AA"));  // a lost link is not the tag's answer
}

TEST(MemoryFileAnswers, AReadGivesItsBytesOnlyWhenTheTagSentThemAll)
{
    const iso15693::TagAnswer whole = iso15693::CheckAnswer(0, "80080011223344AAAA00");
    EXPECT_EQ(mf::ReadBlocksData(whole, 4), QByteArray::fromHex("11223344"));
    EXPECT_FALSE(mf::ReadBlocksData(whole, 8).has_value());
    EXPECT_FALSE(mf::ReadBlocksData(iso15693::CheckAnswer(0, "80050110AAAA00"), 1).has_value());
    EXPECT_FALSE(mf::ReadBlocksData(iso15693::CheckAnswer(0, "800800ZZ223344AAAA00"), 4).has_value());
}

TEST(MemoryFileAnswers, TheCompareReadsOneBlockAsSpacedBytesOrTheTagsError)
{
    EXPECT_EQ(mf::SingleBlockRequest(kAddressed, 0x12, false), "2220080706050403020112");
    EXPECT_EQ(mf::SingleBlockRequest(kPlain, 0x1234, true), "02303412");
    EXPECT_FALSE(mf::SingleBlockRequest(kPlain, 0x100, false).has_value());
    const QString none = QStringLiteral("no Tag answer");
    EXPECT_EQ(mf::SingleBlockText(0, "80080011223344AAAA00", 4, none), "11 22 33 44 ");
    EXPECT_EQ(mf::SingleBlockText(0, "80050110BBBB00", 4, none), "error:0110BBBB");
    EXPECT_EQ(mf::SingleBlockText(0, "8700", 4, none), none);
    EXPECT_EQ(mf::SingleBlockText(5, "", 4, none), none);
    EXPECT_EQ(mf::SingleBlockText(0, "80060011AAAA00", 4, none), none);  // fewer bytes than asked
    // Data that are not hex are no answer, not bytes made up from them.
    EXPECT_EQ(mf::SingleBlockText(0, "800800ZZ223344AAAA00", 4, none), none);
}

} // namespace
