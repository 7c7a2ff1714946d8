// Libraries beside the program: found only in its folder, by absolute path.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "shell/ProgramLibrary.h"

TEST(ProgramLibrary, PathIsTheFileInTheProgramsFolder)
{
    const QString path = tw::ProgramLibrary::PathBesideProgram(QStringLiteral("libDLL_CRC32.so"));
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QCoreApplication::applicationDirPath());
}

TEST(ProgramLibrary, OpensTheLibraryBesideTheProgramAndFindsItsFunctions)
{
    tw::ProgramLibrary lib(QStringLiteral("The CRC-32 library"));
    ASSERT_TRUE(lib.Open(tw::ProgramLibrary::PathBesideProgram(QStringLiteral("libDLL_CRC32.so"))))
        << lib.ErrorText().toStdString();
    EXPECT_NE(lib.Resolve("DLLCompute_CRC32"), nullptr);
    EXPECT_EQ(lib.Resolve("NoSuchFunction"), nullptr);
    EXPECT_TRUE(lib.ErrorText().contains("has no function NoSuchFunction"));
    lib.Close();
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_EQ(lib.Resolve("DLLCompute_CRC32"), nullptr);
}

TEST(ProgramLibrary, RelativeOrMissingPathsAreRefused)
{
    // Even with the program's folder as the current folder, a relative name is
    // never handed to the loader (which would also search the search path).
    const QString before = QDir::currentPath();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    tw::ProgramLibrary lib(QStringLiteral("The CRC-32 library"));
    EXPECT_FALSE(lib.Open(QStringLiteral("libDLL_CRC32.so")));
    EXPECT_TRUE(lib.ErrorText().startsWith("The CRC-32 library path is not absolute"));
    EXPECT_FALSE(lib.Open(QString()));
    QDir::setCurrent(before);

    EXPECT_FALSE(lib.Open(QDir(QCoreApplication::applicationDirPath()).filePath("no-such-dir/libX.so")));
    EXPECT_TRUE(lib.ErrorText().contains("cannot be loaded"));
    EXPECT_FALSE(lib.IsOpen());
}
