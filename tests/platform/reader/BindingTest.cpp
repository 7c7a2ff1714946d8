#include "SimControl.h"
#include "shell/ReaderLibrary.h"

#include <gtest/gtest.h>

TEST(ReaderBinding, LoadsTheLibraryFromTheProgramFolder)
{
    SimControl sim;
    ASSERT_TRUE(sim.ok());
    tw::ReaderLibrary lib;
    EXPECT_TRUE(lib.isLoaded()) << lib.errorText().toStdString();
    EXPECT_EQ(lib.libraryPath(), sim.libraryPath());
}

TEST(ReaderBinding, MissingLibraryGivesAFailedCallAndAnErrorText)
{
    tw::ReaderLibrary lib(QStringLiteral("/nonexistent/libQA70NX.so"));
    const auto r = lib.QA70NXDll_SendReceive(QStringLiteral("260100"));
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.answer.isEmpty());
    EXPECT_FALSE(lib.errorText().isEmpty());
}
