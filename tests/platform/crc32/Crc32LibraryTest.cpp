/*
 * Checks that the CRC-32 library sits beside the program and loads, then compares its results with
 * the published check value and with a slow bitwise calculation.
 */
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "shell/Crc32Library.h"

TEST(Crc32Library, LoadsFromTheProgramsFolder)
{
    ASSERT_TRUE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/libDLL_CRC32.so"));
    EXPECT_TRUE(tw::Crc32LibraryAvailable());
}

TEST(Crc32Library, GivesTheIeeeCheckValue)
{
    bool ok = false;
    EXPECT_EQ(tw::DLLCompute_CRC32(QByteArrayLiteral("123456789"), &ok), 0xCBF43926u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(tw::DLLCompute_CRC32_Text(QByteArrayLiteral("123456789")), "CBF43926");
    // Over no bytes the all-ones register is only complemented, giving zero, and the text form
    // keeps all eight digits.
    EXPECT_EQ(tw::DLLCompute_CRC32_Text(QByteArray()), "00000000");
}

namespace {

// CRC-32 of IEEE 802.3 one bit at a time, straight from its definition (reflected
// polynomial EDB88320, register started at all ones, result complemented).
quint32 BitwiseCrc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast keeps bytes above 7F from being sign-extended into the upper 24 bits.
        crc ^= quint8(c);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

} // namespace

TEST(Crc32Library, AgreesWithTheBitwiseDefinition)
{
    QByteArray data;
    // Adding i / 251 shifts the pattern as it goes, so the data does not simply repeat every 256
    // bytes.
    for (int i = 0; i < 70000; ++i)
        data.append(static_cast<char>((i * 7 + i / 251) & 0xFF));
    for (qsizetype len : {qsizetype(1), qsizetype(255), qsizetype(4096), data.size()}) {
        const QByteArray part = data.left(len);
        EXPECT_EQ(tw::DLLCompute_CRC32(part), BitwiseCrc32(part)) << len;
    }
}
