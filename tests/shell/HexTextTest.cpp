/*
 * Checks the conversions between numbers, bits, bytes and their text, together with what each
 * gives for input it cannot convert. Most tests run a table of cases through one function, or
 * through several that must agree, and name the failing input in the message. CheckHexAddress and
 * CheckHexData report bad input in a message box, so their tests set up a DialogDouble before the
 * call and read the recorded box from it.
 */
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

#include "shell/Dialogs.h"
#include "shell/HexText.h"

using namespace tw;

TEST(HexText, HexFormatPadsButNeverCuts)
{
    // The width is a minimum: 256 at width 2 stays 100. Negative values are written as their
    // 32-bit pattern, so -1 gives eight digits even at width 4. At width 9 HexFormatN does not pad
    // at all, while HexFormat8 below pads zero to nine digits.
    struct Case { qint32 value; int width; const char* text; } cases[] = {
        {0, 2, "00"}, {255, 2, "FF"}, {256, 2, "100"}, {26, 4, "001A"}, {5, 0, "5"},
        {5, 1, "5"}, {-1, 4, "FFFFFFFF"}, {-2, 2, "FFFFFFFE"}, {0x12345, 8, "00012345"},
        {0x7FFFFFFF, 8, "7FFFFFFF"}, {1, 8, "00000001"}, {0, 9, "0"}, {10, 3, "00A"},
        {0xABCDEF, 6, "ABCDEF"}, {0xABCDEF, 2, "ABCDEF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexFormatN(c.value, c.width), QString(c.text)) << c.value << " width " << c.width;
    EXPECT_EQ(HexFormat4(26), "001A");
    EXPECT_EQ(HexFormat8(16777215, 8), "00FFFFFF");
    EXPECT_EQ(HexFormat8(0, 9), "000000000"); // one more zero accepted
    EXPECT_EQ(VbHex(0), "0");
    EXPECT_EQ(VbHex(-1), "FFFFFFFF");
    EXPECT_EQ(VbHex(0x1F), "1F");
}

TEST(HexText, IsBitSetAndByteBinaryText)
{
    EXPECT_EQ(IsBitSet(128, 7), 1);
    EXPECT_EQ(IsBitSet(128, 6), 0);
    EXPECT_EQ(ByteToBinString(165), "10100101");
    EXPECT_EQ(ByteToBinString(0), "00000000");
    EXPECT_EQ(convert_ByteToBin(1), "00000001");

    // Places are filled from the first character and what is absent counts as 0, so "1" is 128
    // read from the high bit and 1 read from the low bit. Characters after the eighth are ignored,
    // and one that is not 1 leaves its bit clear: "1x1" is 128 + 32 = 160, or 1 + 4 = 5.
    struct Case { const char* text; int msbFirst; int lsbFirst; } cases[] = {
        {"10000000", 128, 1}, {"1", 128, 1}, {"", 0, 0}, {"00000001", 1, 128},
        {"11111111", 255, 255}, {"101001011111", 165, 165}, {"1x1", 160, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BinStringToByte(c.text), c.msbFirst) << c.text;
        EXPECT_EQ(convert_BinToByte(c.text), c.msbFirst) << c.text;
        EXPECT_EQ(convert_BinToByteWithParity(c.text), c.lsbFirst) << c.text;
    }
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(BinStringToByte(ByteToBinString(static_cast<quint8>(b))), b);
}

TEST(HexText, HexByteToBinStringGivesEmptyTextForNoByte)
{
    // One or two digits of either case give eight binary digits; a third digit or a trailing blank
    // gives empty text.
    struct Case { const char* in; const char* out; } cases[] = {
        {"A5", "10100101"}, {"5", "00000101"}, {"ff", "11111111"},
        {"100", ""}, {"G1", ""}, {"", ""}, {"1 ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexByteToBinString(c.in), QString(c.out)) << c.in;
}

TEST(HexText, HexByteToBinStringLetsPendingEventsRun)
{
    bool ran = false;
    // A zero timer fires only when events are processed. The test runs no event loop itself, so
    // the flag can be set only from within the call.
    QTimer::singleShot(0, [&] { ran = true; });
    HexByteToBinString("A5");
    EXPECT_TRUE(ran);
}

TEST(HexText, CheckHexAddressShowsTheAddressBoxOnFailure)
{
    struct Case { const char* text; bool ok; } cases[] = {
        {"0A", true}, {"a", true}, {"123", true}, {"FFFFFFFFFF", true},
        {"", false}, {"0G", false}, {"G0", false}, {"12 3", false}, {"12G", false},
    };
    for (const auto& c : cases) {
        DialogDouble dialogs;
        EXPECT_EQ(CheckHexAddress(c.text), c.ok) << c.text;
        // Asserted rather than expected, because the lines below dereference the recorded box.
        ASSERT_EQ(dialogs.count(DialogDouble::Kind::MsgBox), c.ok ? 0 : 1) << c.text;
        if (!c.ok) {
            const auto* q = dialogs.last();
            EXPECT_EQ(q->text, "Invalid Address: check for Hexadecimal format or Adress value");
            EXPECT_EQ(q->title, "Hexadecimal Data Required");
            EXPECT_EQ(q->style, vbExclamation);
        }
    }
}

TEST(HexText, CheckHexDataPlainAndSpaced)
{
    // Plain text may have an odd number of digits but no blank. Spaced text is taken in groups of
    // three, two digits and a separator that need not be a blank; a group short of three
    // characters is passed over, so "A" is accepted. Empty text fails both ways.
    struct Case { const char* text; bool spaced; bool ok; } cases[] = {
        {"AABB", false, true}, {"AAB", false, true}, {"A B", false, false}, {"", false, false},
        {"AA BB ", true, true}, {"AA-BB_", true, true},
        {"AA BZ", true, true},   // the incomplete second group is not examined
        {"AA G1 ", true, false}, {"", true, false}, {"A", true, true},
    };
    for (const auto& c : cases) {
        DialogDouble dialogs;
        EXPECT_EQ(CheckHexData(c.text, c.spaced), c.ok) << c.text << " spaced " << c.spaced;
        ASSERT_EQ(dialogs.count(DialogDouble::Kind::MsgBox), c.ok ? 0 : 1) << c.text;
        if (!c.ok) {
            EXPECT_EQ(dialogs.last()->text, "Invalid Data: check for Hexadecimal format or # of data");
            EXPECT_EQ(dialogs.last()->title, "Hexadecimal data required ");
        }
    }
}

TEST(HexText, MidIsOneBased)
{
    EXPECT_EQ(Mid("ABCDEF", 1, 2), "AB");
    EXPECT_EQ(Mid("ABCDEF", 3), "CDEF");
    // A length that runs past the end gives what is there, and a start past the end gives empty
    // text.
    EXPECT_EQ(Mid("ABCDEF", 6, 5), "F");
    EXPECT_EQ(Mid("ABCDEF", 7, 1), "");
    EXPECT_EQ(Mid("ABCDEF", 2, 0), "");
    EXPECT_EQ(Left("ABC", 5), "ABC");
    EXPECT_EQ(Right("ABC", 2), "BC");
}

TEST(HexText, HalvesRoundToEven)
{
    // Only exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, but 2.5001 gives 3.
    // Negative and positive zero compare equal, so the sign of a zero result is not tested.
    struct Case { double in; double out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, -0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(CLngRound(4.5), 4);
    EXPECT_EQ(CLngRound(1e12), 2147483647);
}

TEST(HexText, CLngOfWhatNoLongHoldsIsTheOverflowError)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The range is checked after rounding: 2147483647.5 rounds to the even 2147483648, which does
    // not fit. A value out of range gives the nearest limit and not a number gives 0, each with
    // the flag false.
    struct Case { double in; bool ok; qint32 out; } cases[] = {
        {2147483647.0, true, 2147483647}, {2147483647.5, false, 2147483647},
        {-2147483648.0, true, -2147483647 - 1}, {-2147483648.6, false, -2147483647 - 1},
        {1e300, false, 2147483647}, {-1e300, false, -2147483647 - 1},
        {inf, false, 2147483647}, {-inf, false, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), false, 0}, {-2.5, true, -2},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails
        // the test.
        bool ok = !c.ok;
        EXPECT_EQ(CLngRound(c.in, &ok), c.out) << c.in;
        EXPECT_EQ(ok, c.ok) << c.in;
    }
}

TEST(HexText, NumbersWrittenAsBasicWritesThem)
{
    // Hex digits after &h fill a 32-bit pattern, so eight F are -1, while nine digits are too many
    // and give 0 with the flag false.
    struct Case { const char* text; bool ok; qint32 value; } cases[] = {
        {"&h00C0C0C0", true, 0xC0C0C0}, {"&HFFFFFFFF", true, -1}, {"12632256", true, 12632256},
        {"-5", true, -5}, {"&h", false, 0}, {"blue", false, 0}, {"", false, 0},
        {"&h1FFFFFFFF", false, 0}, {"&hGG", false, 0},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(VbTextToLong(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(HexText, HexTextToBytesAndBack)
{
    bool ok = false;
    EXPECT_EQ(HexToBytes("01 a2 FF", &ok), QByteArray("\x01\xA2\xFF", 3));
    EXPECT_TRUE(ok);
    EXPECT_EQ(HexToBytes("313", &ok), QByteArray("1"));  // lone last digit ignored
    EXPECT_TRUE(HexToBytes("3G", &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(BytesToHex(QByteArray("\x01\xA2\xFF", 3)), "01A2FF");
    EXPECT_EQ(BytesToHex(QByteArray("\x01\xA2", 2), " "), "01 A2");
    EXPECT_EQ(RemoveBlanks(" 0 1 "), "01");
    EXPECT_TRUE(IsHexText("aF09"));
    EXPECT_FALSE(IsHexText(""));
    EXPECT_FALSE(IsHexText("0x1"));
}

TEST(HexText, EveryByteAndEveryNonDigitAtEveryPlaceOfLongTexts)
{
    // All 256 bytes, upper and lower case, round trip through the text.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    bool ok = false;
    EXPECT_EQ(HexPairsToBytes(BytesToHex(all), &ok), all);
    EXPECT_TRUE(ok);
    EXPECT_EQ(HexToBytes(BytesToHex(all, " ").toLower(), &ok), all);
    EXPECT_TRUE(ok);
    // The count takes only the first three of the 256 bytes, and the separator stands between
    // bytes, not after the last.
    EXPECT_EQ(BytesToHex(reinterpret_cast<const quint8*>(all.constData()), 3, u"-"), "00-01-02");

    // The characters just beside the digit ranges, a wide character whose low
    // byte is a digit, and a blank where HexPairsToBytes allows none.
    const QString text = BytesToHex(all.left(40));
    for (const QChar bad : {QChar(u'/'), QChar(u':'), QChar(u'@'), QChar(u'G'), QChar(u'`'), QChar(u'g'),
                            QChar(0x0130), QChar(0x4141), QChar(u' ')}) {
        for (int at = 0; at < text.size(); ++at) {
            QString t = text;
            t[at] = bad;
            quint8 out[40];
            // The result is the number of whole pairs before the bad character: at place 4 or 5
            // two pairs were converted. The text has 80 digits, so the 40 bytes of the buffer are
            // enough for all its pairs.
            EXPECT_EQ(HexPairsInto(t, out), at / 2) << at;
            EXPECT_TRUE(HexPairsToBytes(t, &ok).isEmpty());
            EXPECT_FALSE(ok) << at;
            // HexToBytes accepts blanks between digits, so a blank is no error there.
            if (bad != u' ') {
                EXPECT_TRUE(HexToBytes(t, &ok).isEmpty());
                EXPECT_FALSE(ok) << at;
            }
        }
    }
}
