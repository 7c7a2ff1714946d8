#include <QByteArray>
#include <gtest/gtest.h>

#include "shell/Crc.h"
#include "shell/HexText.h"

using namespace tw;

namespace {
const QString k123456789 = "313233343536373839";
}

// Public reference values: CRC-16/IBM-SDLC (ISO/IEC 13239) check 906E, sent
// 6E 90; CRC-16/ISO-IEC-14443-3-A check BF05, sent 05 BF; ISO/IEC 14443-3
// Annex B worked examples.
TEST(Crc, PublicReferenceValues)
{
    struct Case { const char* name; QString (*fn)(const QString&); const char* in; const char* out; } cases[] = {
        {"CRC16 check", CRC16_HexString, "313233343536373839", "6E90"},
        {"CRC_B check", CRC_B_OfHexString, "313233343536373839", "6E90"},
        {"CRC_A check", CRC_A_OfHexString, "313233343536373839", "05BF"},
        {"CRC_A 00 00", CRC_A_OfHexString, "0000", "A01E"},
        {"CRC_A 12 34", CRC_A_OfHexString, "1234", "26CF"},
        {"CRC_B 00 00 00", CRC_B_OfHexString, "000000", "CCC6"},
        {"CRC_B 0F AA FF", CRC_B_OfHexString, "0FAAFF", "FCD1"},
        {"CRC16 00 00 00", CRC16_HexString, "000000", "CCC6"},
        {"CRC16 0F AA FF", CRC16_HexString, "0FAAFF", "FCD1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.in), QString(c.out)) << c.name;
}

TEST(Crc, ByteArrayEntryPointsMatchTheTextOnes)
{
    const QByteArray digits("123456789");
    EXPECT_EQ(CRC_A_OfBytes(digits, 9), "05BF");
    EXPECT_EQ(CRC_B_OfBytes(digits, 9), "6E90");
    EXPECT_EQ(CRC_A_OfBytes(reinterpret_cast<const quint8*>(digits.constData()), 2), CRC_A_OfHexString("3132"));
    EXPECT_EQ(CRC_A_OfBytes(digits, 2), CRC_A_OfHexString("3132")); // count limits the bytes
    // Counts outside the array are refused with the empty text.
    EXPECT_EQ(CRC_A_OfBytes(digits, 0), "");
    EXPECT_EQ(CRC_B_OfBytes(digits, 10), "");
}

TEST(Crc, TextEdgeCases)
{
    EXPECT_EQ(CRC16_HexString(""), "0000");
    EXPECT_EQ(CRC_A_OfHexString(""), "6363");
    EXPECT_EQ(CRC_B_OfHexString(""), "0000");
    EXPECT_EQ(CRC_A_OfHexString("31 32 33 34 35 36 37 38 39 "), "05BF");
    EXPECT_EQ(CRC_B_OfHexString("31 32 33 34 35 36 37 38 39 "), "6E90");
    EXPECT_EQ(CRC_A_OfHexString("3G"), "");
    EXPECT_EQ(CRC_B_OfHexString("3G"), "");
    EXPECT_EQ(CRC16_HexString("3G"), "");
    // 313: the 14443 helpers use one byte (31), the 15693 helper two (31, 03).
    EXPECT_EQ(CRC_A_OfHexString("313"), CRC_A_OfHexString("31"));
    EXPECT_EQ(CRC16_HexString("313"), CRC16_HexString("3103"));
    // Half lengths round to even: 5 digits are two bytes, 1 digit none.
    EXPECT_EQ(CRC16_HexString("31323"), CRC16_HexString("3132"));
    EXPECT_EQ(CRC16_HexString("3"), "0000");
    EXPECT_EQ(CRC16_HexString("6e90"), CRC16_HexString("6E90"));
}

TEST(Crc, Crc16HasNoInputLimit)
{
    // 770 bytes (a long answer) and more: the result must be the plain CRC.
    for (int n : {513, 770, 5000}) {
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes.append(static_cast<char>(i & 0xFF));
        EXPECT_EQ(CRC16_HexString(BytesToHex(bytes)), CRC_B_OfBytes(bytes, n)) << n;
    }
}

TEST(Crc, Steps)
{
    EXPECT_EQ(ReverseByteBits(1), 128);
    EXPECT_EQ(ReverseByteBits(0xA0), 0x05);
    EXPECT_EQ(ShiftLeft5Bits(255), 224);
    EXPECT_EQ(ShiftRight3Bits(255), 31);
    EXPECT_EQ(ShiftRight4Bits(255), 15);
    EXPECT_EQ(ShiftLeft4Bits(255), 0xF0);
}

TEST(Crc, Crc32Class)
{
    CRC32 crc;
    EXPECT_EQ(crc.Check(), "CBF43926");
    EXPECT_EQ(crc.Poly(), "EDB88320");
    EXPECT_EQ(crc.CheckSum(), 0);
    EXPECT_EQ(static_cast<quint32>(crc.CRC(QByteArray("123456789"))), 0xCBF43926u);
    EXPECT_EQ(static_cast<quint32>(crc.CheckSum()), 0xCBF43926u);
    EXPECT_EQ(crc.CRC(QByteArray()), 0);
}
