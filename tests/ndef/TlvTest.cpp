/*
 * Checks the building and finding of an NDEF TLV, the reading of a type 5 capability container,
 * and the block requests of type 5 tags. It works on hex strings alone, with no tag or window.
 * Most tests are tables: a struct describes a row, a parameterised test runs it, and the row's
 * name becomes part of the test name, so it must be unique and made of letters, digits and
 * underscores. The image and walk tables mirror each other, as one writes the type, length and
 * value that the other looks for.
 */
#include <gtest/gtest.h>

#include "codec/NdefTlv.h"
#include "ndef/type5/Type5Tag.h"
#include "shell/HexText.h"

using namespace ndef;

namespace {

// n counts bytes, so fill has to be the two hex digits of one byte.
QString Bytes(int n, const char* fill = "AB")
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += QLatin1String(fill);
    return out;
}

// provisional is the image with its length field zero, final the one with the real length. Both
// have the same size, so the message does not move between them.
struct ImageCase {
    const char* name;
    QString message;
    QChar pad;
    QString provisional;
    QString final;
};

class TlvImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(TlvImage, ZeroLengthFirstThenRealLengthFilledToWholeBlocks)
{
    const ImageCase& c = GetParam();
    EXPECT_EQ(NdefTlvImage(c.message, true, c.pad), c.provisional);
    EXPECT_EQ(NdefTlvImage(c.message, false, c.pad), c.final);
}

const QString kTen = "D1010654" "02656E" "416263";  // a 10-byte text record

// Type, length, message and terminator FE are filled up to blocks of 4 bytes. Ten bytes make 2 +
// 10 + 1 = 13 and need 3 fill bytes; five make 8 and need none. From 255 bytes on the length is FF
// and two bytes, and its provisional form is three zero bytes: 4 + 255 + 1 = 260.
INSTANTIATE_TEST_SUITE_P(Cases, TlvImage, ::testing::Values(
    ImageCase{"ten_bytes_ff_fill", kTen, u'F', "0300" + kTen + "FEFFFFFF", "030A" + kTen + "FEFFFFFF"},
    ImageCase{"empty_message_one_block", "", u'F', "0300FEFF", "0300FEFF"},
    ImageCase{"empty_record_zero_fill", "D00000", u'0', "0300D00000FE0000", "0303D00000FE0000"},
    ImageCase{"four_bytes_one_fill_byte", "01020304", u'0', "03000102030" "4FE00", "03040102030" "4FE00"},
    ImageCase{"whole_blocks_no_fill", Bytes(5), u'0', "0300" + Bytes(5) + "FE", "0305" + Bytes(5) + "FE"},
    ImageCase{"254_short_length", Bytes(254), u'0', "0300" + Bytes(254) + "FE000000", "03FE" + Bytes(254) + "FE000000"},
    ImageCase{"255_three_byte_length", Bytes(255), u'0', "03000000" + Bytes(255) + "FE",
              "03FF00FF" + Bytes(255) + "FE"},
    ImageCase{"odd_digit_dropped", "ABC", u'F', "0300ABFE", "0301ABFE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TlvSize, CountsTypeLengthValueAndTerminator)
{
    EXPECT_EQ(NdefTlvBytes(0), 3);
    EXPECT_EQ(NdefTlvBytes(254), 257);
    EXPECT_EQ(NdefTlvBytes(255), 260);
}

// valueOffset and length are compared only for an NdefMessage outcome; in the other rows they are
// just filled with 0.
struct WalkCase {
    const char* name;
    QString area;
    TlvWalk::Outcome outcome;
    int valueOffset;
    int length;
};

class TlvWalkTable : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TlvWalkTable, FindsTheNdefTlvOrSaysWhyNot)
{
    const WalkCase& c = GetParam();
    const TlvWalk walk = WalkToNdefTlv(tw::HexToBytes(c.area));
    EXPECT_EQ(int(walk.outcome), int(c.outcome));
    if (c.outcome == TlvWalk::Outcome::NdefMessage) {
        EXPECT_EQ(walk.valueOffset, c.valueOffset);
        EXPECT_EQ(walk.length, c.length);
    }
}

using O = TlvWalk::Outcome;
// A lock control TLV takes 5 bytes, so the NDEF TLV after it starts at 5 and its value at 7. FF 01
// 2C is 1 * 256 + 44 = 300. The walk needs the length but not the whole value: the first row
// announces 10 bytes and holds 6.
INSTANTIATE_TEST_SUITE_P(Cases, TlvWalkTable, ::testing::Values(
    WalkCase{"short_length", "030AD10106540265", O::NdefMessage, 2, 10},
    WalkCase{"three_byte_length", "03FF0100D1010654", O::NdefMessage, 4, 256},
    WalkCase{"three_byte_300", "03FF012CD1", O::NdefMessage, 4, 300},
    WalkCase{"lock_control_stepped_over", "0103A0100A030AD1", O::NdefMessage, 7, 10},
    WalkCase{"second_lock_control_refused", "0103A0100A0103A0", O::Unsupported, 0, 0},
    WalkCase{"null_tlv_refused", "0003D10106", O::Unsupported, 0, 0},
    WalkCase{"memory_control_refused", "0203000000", O::Unsupported, 0, 0},
    WalkCase{"proprietary_refused", "FD0100", O::Unsupported, 0, 0},
    WalkCase{"terminator_first", "FE000000", O::Terminator, 0, 0},
    WalkCase{"empty_message", "03000000", O::EmptyMessage, 0, 0},
    WalkCase{"length_cut_off", "03", O::Incomplete, 0, 0},
    WalkCase{"long_length_cut_off", "03FF01", O::Incomplete, 0, 0},
    WalkCase{"lock_past_the_end", "0103A0", O::Incomplete, 0, 0},
    WalkCase{"nothing_read", "", O::Incomplete, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct CcCase {
    const char* name;
    QString block0;
    QString block1;
    int firstBlock;
    int areaBytes;
    bool open;
    bool special;
};

class CcTable : public ::testing::TestWithParam<CcCase> {};

TEST_P(CcTable, DataAreaAccessAndFrameFormat)
{
    const CcCase& c = GetParam();
    const Type5Cc cc = ParseType5Cc(tw::HexToBytes(c.block0), tw::HexToBytes(c.block1));
    EXPECT_EQ(cc.firstDataBlock(), c.firstBlock);
    EXPECT_EQ(cc.dataAreaBytes(), c.areaBytes);
    EXPECT_EQ(cc.accessOpen(), c.open);
    EXPECT_EQ(cc.specialFrame(), c.special);
}

// The third byte counts units of 8 bytes: 40h is 64 * 8 = 512. When it is 00 the count is in the
// last two bytes of block 1, 0100h * 8 = 2048, and the data starts at block 2; without that block
// the size is 0. A non-zero low digit in the second byte closes access. In the fourth byte, 10h
// asks for the special frame and 01h does not.
INSTANTIATE_TEST_SUITE_P(Cases, CcTable, ::testing::Values(
    CcCase{"four_kbit", "E1404000", "", 1, 512, true, false},
    CcCase{"eight_byte_16_kbit", "E1400000", "00000100", 2, 2048, true, false},
    CcCase{"eight_byte_without_block1", "E1400000", "", 2, 0, true, false},
    CcCase{"special_frame", "E1401F10", "", 1, 248, true, true},
    CcCase{"write_access_set", "E1411F00", "", 1, 248, false, false},
    CcCase{"read_access_set", "E2441F01", "", 1, 248, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- block requests and the two-byte choice --------------------------------------

TEST(Type5Requests, BlockNumbersByAddressingMode)
{
    struct Case { int block; bool twoByte; const char* read; const char* write; const char* writeOption; };
    // Two-byte numbers go out low byte first: 261 is 0105h and is sent as 05 01. With twoByte the
    // flags are 0A and the commands stay 20 and 21; without it, numbers above 255 switch to
    // commands 30 and 31. The option adds 40h to the flags, so 02 becomes 42 and 0A becomes 4A.
    const Case cases[] = {
        {3, false, "022003", "02210311223344", "42210311223344"},
        {1, true, "0A200100", "0A21010011223344", "4A21010011223344"},
        {261, true, "0A200501", "0A21050111223344", "4A21050111223344"},
        {255, false, "0220FF", "0221FF11223344", "4221FF11223344"},
        {256, false, "02300001", "0231000111223344", "4231000111223344"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(type5::ReadBlockRequest(c.block, c.twoByte), c.read) << c.block;
        EXPECT_EQ(type5::WriteBlockRequest(c.block, "11223344", c.twoByte, false), c.write) << c.block;
        EXPECT_EQ(type5::WriteBlockRequest(c.block, "11223344", c.twoByte, true), c.writeOption) << c.block;
    }
}

TEST(Type5Requests, TwoByteBlockNumbersForTheListedReferencesOfMaker02)
{
    for (const char* reference : {"2C", "2D", "2E", "2F", "44", "47", "4C", "4F", "54", "57", "5C", "5F", "64",
                                  "67", "6C", "6F"})
        EXPECT_TRUE(type5::TakesTwoByteBlockNumbers(QStringLiteral("E002") + reference + "5544332211")) << reference;
    // 2B, 30 and 70 lie just outside the listed references, 24 and 48 are not listed, and E0042C
    // has a listed reference under another maker code.
    for (const char* uid : {"E002405544332211", "E002485544332211", "E0042C5544332211", "E002305544332211",
                            "E002705544332211", "E0022B5544332211"})
        EXPECT_FALSE(type5::TakesTwoByteBlockNumbers(uid)) << uid;
}

} // namespace
