// The pure pieces of the ISO14443-B windows' frames and answers.
#include <gtest/gtest.h>

#include "air/iso14443b/Iso14443bFrames.h"

using namespace iso14443b;

TEST(Iso14443bFrames, DirectFramesFromFirmware363ByItsPartsAndUnknownFirmwareAsTheOldest)
{
    struct Case {
        const char* revision;
        bool direct;
    };
    // The parts compare as numbers: 3.10.0 is newer than 3.6.3, though as text it would sort
    // before it, and 3.5.10 is older because 5 is below 6 whatever follows. A revision that can't
    // be split into numbers gives false.
    for (const Case c : {Case{"3.6.2", false}, Case{"3.6.3", true}, Case{"3.10.0", true}, Case{"3.5.10", false},
                         Case{"000", false}, Case{"", false}, Case{"3.x.1", false}})
        EXPECT_EQ(DirectBPrimeFrames(c.revision), c.direct) << c.revision;
}

TEST(Iso14443bFrames, TransparentFormCountsWholeBytesOfTheFrame)
{
    struct Case {
        const char* frame;
        const char* request;
        const char* logged;
    };
    // The third byte is the frame's digit count halved and rounded down: 003412 has six digits and
    // gives 03, the odd 901 has three and gives 01, and an empty frame gives 00. The logged form
    // spaces the three leading bytes but leaves the frame in one piece.
    for (const Case c : {Case{"FF", "010401FF", "01 04 01 FF"}, Case{"003412", "010403003412", "01 04 03 003412"},
                         Case{"901", "010401901", "01 04 01 901"}, Case{"", "010400", "01 04 00 "}}) {
        EXPECT_EQ(TransparentRequest(c.frame), c.request) << c.frame;
        EXPECT_EQ(TransparentLogged(c.frame), c.logged) << c.frame;
    }
}

TEST(Iso14443bFrames, AnswerJudgesOfBothWindows)
{
    struct Case {
        const char* answer;
        bool shortRange;
        bool bPrime;
    };
    // A good answer begins with 80 and doesn't end in an error byte: 8004A1CCCC00 passes, while
    // the same answer ending in 02 fails. The bare 8000 passes too, so a caller can't take a good
    // answer to mean that data came with it.
    for (const Case c : {Case{"8004A1CCCC00", true, true}, Case{"8000", true, true}, Case{"830212AB00", false, false}, Case{"8300", false, false},
                         Case{"8004A1CCCC02", false, false}, Case{"8700", false, false}, Case{"", false, false}}) {
        EXPECT_EQ(CleanShortRangeAnswer(c.answer), c.shortRange) << c.answer;
        EXPECT_EQ(GoodBPrimeAnswer(c.answer), c.bPrime) << c.answer;
    }
}

TEST(Iso14443bFrames, AnswerPiecesTakeOnlyTheCharactersPresent)
{
    EXPECT_EQ(ChipIdOf("8004A1CCCC00"), "A1");
    EXPECT_EQ(ChipIdOf("8000"), "");
    // The UID arrives low byte first after the two leading bytes: 44 33 22 11 00 EF CD AB is
    // turned round into ABCDEF0011223344.
    EXPECT_EQ(UidOf("800B4433221100EFCDAB7766CC00"), "ABCDEF0011223344");
    EXPECT_EQ(UidOf("8000"), "");
    EXPECT_EQ(ShortRangeBlockItem("800711223344CCCC00", 4), "44 33 22 11 ");
    // Unlike the short-range block above, B-prime bytes keep their order. With no data the two
    // separators remain, so the item is two spaces and not an empty string.
    EXPECT_EQ(BPrimeItem("8005ABCDCCCC00", 0, 2), "AB CD ");
    EXPECT_EQ(BPrimeItem("8000", 0, 2), "  ");
    // The bytes after the first two fill four places in order; 12, AB and 00 are present, and the
    // fourth place stays empty.
    const std::array<QString, 4> bytes = AnswerBytes("830212AB00");
    EXPECT_EQ(bytes, (std::array<QString, 4>{"12", "AB", "00", ""}));
}

TEST(Iso14443bFrames, BPrimeCommandBytesCarryTheAddressInTheirLowBits)
{
    EXPECT_EQ(BPrimeCommandByte(BPrimeReadCommand(0), 5), "C5");
    // Hex 3E is 001 11110 in binary: the low five bits are the address 1E and the upper three
    // belong to the command.
    EXPECT_EQ(BPrimeCommandByte(BPrimeReadCommand(1), 0x1E), "3E");
    EXPECT_EQ(BPrimeCommandByte(BPrimeReadCommand(2), 9), "41");   // three bits: 9 wraps to 1
    EXPECT_EQ(BPrimeCommandByte(BPrimeReadCommand(3), 7), "5F");
    EXPECT_EQ(BPrimeCommandByte(BPrimeWriteCommand(0), 3), "A3");
    EXPECT_EQ(BPrimeCommandByte(BPrimeWriteCommand(1), 0x20), "60");
    // The low three bits of 4F are the address 7; without them the command byte is 48.
    EXPECT_EQ(BPrimeCommandByte(BPrimeWriteCommand(2), 7), "4F");
    EXPECT_EQ(BPrimeCommandByte(BPrimeWriteCommand(3), 3), "53");
}

TEST(Iso14443bFrames, RangesWrapAfterTheirLastIndex)
{
    // A start above the end runs to the last index and goes on from 0: 0E to FF is 242 items and 0
    // to 2 adds 3, which makes 245. With 0F as the last index the same range has 2 + 3 = 5.
    EXPECT_EQ(WrappedCount(0x0E, 0x02, 0xFF), 245);
    EXPECT_EQ(WrappedCount(0x0E, 0x02, 0x0F), 5);
    EXPECT_EQ(WrappedCount(5, 5, 0x1F), 1);
    EXPECT_EQ(WrappedCount(0, 0x0F, 0x0F), 16);
}
