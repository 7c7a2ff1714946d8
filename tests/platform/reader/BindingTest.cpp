// The program's binding: the library from the program's folder, each of the
// sixteen functions, the whole answer buffer, and a missing library.

#include "SimControl.h"
#include "shell/Dialogs.h"
#include "shell/ReaderLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Binding : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok());
        ASSERT_TRUE(sim.Reset());
    }
    void TearDown() override { sim.Reset(); }
    SimControl sim;
};

TEST_F(Binding, LoadsTheLibraryFromTheProgramFolderAndSharesTheTestsBoard)
{
    tw::ReaderLibrary& lib = tw::Reader();
    EXPECT_TRUE(lib.isLoaded()) << lib.errorText().toStdString();
    EXPECT_EQ(lib.libraryPath(),
              QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("libQA70NX.so"));
    EXPECT_TRUE(lib.errorText().isEmpty());
    // a profile set through the control API is what the program reads
    sim.SetProfile({{"dllRevision", "1.3"}});
    EXPECT_EQ(lib.QA70NXDll_GetDLLrev().answer, QStringLiteral("1.3"));
}

TEST_F(Binding, EveryFunctionReachesTheBoard)
{
    tw::ReaderLibrary& lib = tw::Reader();
    EXPECT_EQ(lib.QA70NXDLL_USBconnect().status, 0);
    EXPECT_EQ(lib.QA70NXDLL_USBhandlecheck().status, 0);
    EXPECT_EQ(lib.QA70NXDll_GetDLLrev().answer, QStringLiteral("1.5"));
    EXPECT_EQ(lib.QA70NXDLL_getMCUrev().answer, QStringLiteral("0003030701"));
    EXPECT_EQ(lib.QA70NXDLL_getHardwareVersion().answer, QStringLiteral("0006514432303732"));
    EXPECT_EQ(lib.QA70NXDll_Echo().answer, QStringLiteral("5500"));
    EXPECT_TRUE(lib.QA70NXDll_Idn().answer.startsWith(QStringLiteral("000F")));
    EXPECT_EQ(lib.QA70NXDll_ResetSPI().status, 0);
    EXPECT_EQ(lib.QA70NXDll_Select(QStringLiteral("010D")).answer, QStringLiteral("0000"));
    EXPECT_EQ(lib.QA70NXDll_SendReceive(QStringLiteral("260100")).answer, QStringLiteral("8700"));
    EXPECT_EQ(lib.QA70NXDll_CVCmd(QStringLiteral("0155")).answer, QStringLiteral("5500"));
    EXPECT_EQ(lib.QA70NXDll_FieldOff().answer, QStringLiteral("0000"));
    EXPECT_EQ(lib.QA70NXDll_SendIRQPulse().status, 0);
    EXPECT_EQ(lib.QA70NXDll_SendNSSPulse().status, 0);
    EXPECT_EQ(lib.QA70NXDll_Polling_Reading().answer, QString());
    EXPECT_EQ(lib.QA70NXDLL_getInterfacePinState().answer, QStringLiteral("000101"));

    const nlohmann::json trace = sim.Trace();
    ASSERT_EQ(trace.size(), 16u);
    EXPECT_EQ(trace[9]["fn"], "QA70NXDll_SendReceive");
    EXPECT_EQ(trace[9]["request"], "260100");
}

TEST_F(Binding, StatusAndWholeAnswerComeBack)
{
    tw::ReaderLibrary& lib = tw::Reader();
    sim.FailNextCalls(1, 5);
    const tw::ReaderResult lost = lib.QA70NXDll_SendReceive(QStringLiteral("260100"));
    EXPECT_EQ(lost.status, 5);
    EXPECT_TRUE(lost.answer.isEmpty());
    // an answer of the buffer's full length arrives whole, a longer one is cut
    sim.OverrideNext("QA70NXDll_CVCmd", 0, std::string(4096, 'C'));
    EXPECT_EQ(lib.QA70NXDll_CVCmd(QStringLiteral("0155")).answer.size(), 4096);
    sim.OverrideNext("QA70NXDll_CVCmd", 0, std::string(5000, 'C'));
    EXPECT_EQ(lib.QA70NXDll_CVCmd(QStringLiteral("0155")).answer.size(), 4096);
    // a request the library cannot read
    const tw::ReaderResult bad = lib.QA70NXDll_CVCmd(QStringLiteral("01 55 zz"));
    EXPECT_NE(bad.status, 0);
    EXPECT_EQ(lib.QA70NXDll_CVCmd(QStringLiteral("01 55")).answer, QStringLiteral("5500"));
}

TEST_F(Binding, MissingLibraryGivesAFailedCallAndAnErrorText)
{
    tw::ReaderLibrary lib(QStringLiteral("/nonexistent/libQA70NX.so"));
    const auto r = lib.QA70NXDll_SendReceive(QStringLiteral("260100"));
    EXPECT_EQ(r.status, tw::kReaderNotLoaded);
    EXPECT_TRUE(r.answer.isEmpty());
    EXPECT_EQ(lib.QA70NXDLL_USBconnect().status, tw::kReaderNotLoaded);
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_TRUE(lib.errorText().contains(QStringLiteral("/nonexistent/libQA70NX.so")));
}

TEST_F(Binding, RelativePathIsNeverSearched)
{
    tw::ReaderLibrary lib(QStringLiteral("libQA70NX.so"));
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_EQ(lib.QA70NXDll_Echo().status, tw::kReaderNotLoaded);
    EXPECT_FALSE(lib.errorText().isEmpty());
}

TEST_F(Binding, LibraryWithoutTheFunctionsIsRefused)
{
    // The CRC-32 library sits in the same folder and has none of the reader's functions.
    const QString other = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("libDLL_CRC32.so");
    if (!QFile::exists(other))
        GTEST_SKIP() << "no other library in the program's folder";
    tw::ReaderLibrary lib(other);
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_TRUE(lib.errorText().contains(QStringLiteral("QA70NXDLL_USBconnect")));
    EXPECT_EQ(lib.QA70NXDll_Echo().status, tw::kReaderNotLoaded);
}

}  // namespace

#include <QProcess>
#include <QRegularExpression>

namespace {

// The library shows the world its sixteen functions and the control API, nothing else.
TEST_F(Binding, LibraryExportsOnlyItsFunctionsAndTheControlApi)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), sim.libraryPath()});
    if (!nm.waitForStarted(5000))
        GTEST_SKIP() << "nm is not available";
    ASSERT_TRUE(nm.waitForFinished(10000));
    const QStringList lines = QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QRegularExpression allowed(QStringLiteral("^(QA70NXDLL_|QA70NXDll_|QA70NXSim_)"));
    int functions = 0;
    for (const QString& line : lines) {
        const QString name = line.section(' ', -1);
        EXPECT_TRUE(allowed.match(name).hasMatch()) << name.toStdString();
        if (!name.startsWith(QStringLiteral("QA70NXSim_")))
            ++functions;
    }
    EXPECT_EQ(functions, 16);
}

}  // namespace

namespace {

// A field file the library refuses as it loads is told to the user with its
// name and the reason, once, and the board runs with an empty field. A copy of
// the library in a folder of its own is a second board that loads afresh.
TEST(StartNotice, RefusedFieldFileIsToldAtTheFirstCall)
{
    QTemporaryDir dir;
    const QString copy = dir.path() + "/libQA70NX.so";
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("libQA70NX.so"), copy));
    const QString field = dir.path() + "/broken.json";
    {
        QFile f(field);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"tags":[{"type":"ISO15693","product":"VLO2K","lockedBlocks":[4294967296]}]})");
    }
    qputenv("QA70NX_FIELD", QFile::encodeName(field));
    tw::DialogDouble dialogs;
    {
        tw::ReaderLibrary lib(copy);
        EXPECT_EQ(lib.QA70NXDLL_USBconnect().status, 0);
        qunsetenv("QA70NX_FIELD");
        ASSERT_EQ(dialogs.messages().size(), 1);
        const QString said = dialogs.messages()[0];
        EXPECT_TRUE(said.contains(field)) << said.toStdString();
        EXPECT_TRUE(said.contains("lockedBlocks")) << said.toStdString();
        EXPECT_TRUE(said.contains("empty field")) << said.toStdString();
        // no tag answers an inventory
        EXPECT_EQ(lib.QA70NXDll_Select("010D").answer, "0000");
        EXPECT_EQ(lib.QA70NXDll_SendReceive("260100").answer, "8700");
        lib.QA70NXDll_Echo();
        EXPECT_EQ(dialogs.messages().size(), 1);
    }
    qunsetenv("QA70NX_FIELD");
}

}  // namespace
