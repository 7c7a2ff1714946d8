#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "shell/Crc.h"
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
    EXPECT_EQ(tw::DLLCompute_CRC32_Text(QByteArray()), "00000000");
}

TEST(Crc32Library, AgreesWithTheTableDrivenClass)
{
    QByteArray data;
    for (int i = 0; i < 70000; ++i)
        data.append(static_cast<char>((i * 7 + i / 251) & 0xFF));
    tw::CRC32 table;
    for (qsizetype len : {qsizetype(1), qsizetype(255), qsizetype(4096), data.size()}) {
        const QByteArray part = data.left(len);
        EXPECT_EQ(static_cast<qint32>(tw::DLLCompute_CRC32(part)), table.CRC(part)) << len;
    }
}
