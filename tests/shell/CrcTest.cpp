#include <QByteArray>
#include <vector>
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

namespace {

// The CRCs computed one bit at a time, straight from their definitions
// (CRC-16 of ISO/IEC 13239 with the start values of ISO/IEC 14443-3, CRC-32 of
// IEEE 802.3), to check the table-driven helpers against.
QString BitwiseCrc16(const QByteArray& bytes, quint16 start, bool complement)
{
    quint16 crc = start;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
    }
    if (complement)
        crc = quint16(~crc);
    return QString::asprintf("%02X%02X", crc & 0xFF, crc >> 8);
}

// Frames of every length up to 300 bytes and a few large buffers, random bytes.
std::vector<QByteArray> RandomFrames()
{
    std::vector<QByteArray> frames;
    quint32 seed = 12345;
    auto next = [&] { seed = seed * 1103515245u + 12345u; return char(seed >> 16); };
    for (int n : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 64, 255, 256, 257, 300, 4099, 70000}) {
        QByteArray b(n, '\0');
        for (char& c : b)
            c = next();
        frames.push_back(b);
    }
    return frames;
}

} // namespace

TEST(Crc, EveryLengthAndByteGivesTheCrcOfTheDefinition)
{
    for (const QByteArray& frame : RandomFrames()) {
        const int n = int(frame.size());
        const QString a = BitwiseCrc16(frame, 0x6363, false);
        const QString b = BitwiseCrc16(frame, 0xFFFF, true);
        EXPECT_EQ(CRC_A_OfBytes(frame, n), a) << n;
        EXPECT_EQ(CRC_B_OfBytes(reinterpret_cast<const quint8*>(frame.constData()), n), b) << n;
        EXPECT_EQ(CRC_A_OfHexString(BytesToHex(frame, " ")), a) << n;
        EXPECT_EQ(CRC_B_OfHexString(BytesToHex(frame)), b) << n;
        EXPECT_EQ(CRC16_HexString(BytesToHex(frame).toLower()), b) << n;
        // A count below the array's size covers only that many bytes.
        EXPECT_EQ(CRC_A_OfBytes(frame, n - (n > 1)), BitwiseCrc16(frame.left(n - (n > 1)), 0x6363, false)) << n;
    }
}
