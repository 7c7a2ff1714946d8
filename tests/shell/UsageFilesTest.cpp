/*
 * Checks the round trip of the user's last folder and background colour, and of the log folder,
 * through two small files of quoted text, along with the helpers for folders, colours, the decimal
 * separator and starting programs. The fixture gives each of its tests a temporary configuration
 * folder and resets the shared App() fields that loading fills. Saving is judged by the file's
 * exact bytes and its result, loading by what App() holds afterwards. The failure tests also clear
 * the report state kept by Settings, since it outlives a single save.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestFiles.h"
#include "TempConfig.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/Settings.h"
#include "shell/UsageFiles.h"

using namespace tw;

namespace {

// Put in App() before a load, so a test can tell a colour that was left alone from one read out of
// the file.
const QString kDesignColour = "&h8000000F";

class UsageFilesTest : public ::testing::Test {
protected:
    // App() is shared by the tests, so values loaded by an earlier one must not pass for a result
    // here.
    void SetUp() override
    {
        App().gLastFolder.clear();
        App().gBackColorText = kDesignColour;
    }
    // A failed assertion in here ends only this helper, not the test that called it.
    void writeSettingsFile(const QByteArray& content)
    {
        QDir().mkpath(config.configFolder());
        ASSERT_TRUE(WriteFileBytes(UsageSettingsPath(), content));
    }
    TempConfig config;
};

} // namespace

TEST_F(UsageFilesTest, FilesLiveInThePerUserConfigFolder)
{
    EXPECT_TRUE(UsageSettingsPath().startsWith(config.path() + "/"));
    EXPECT_TRUE(UsageSettingsPath().endsWith("/usageQA70NXsoftware.dat"));
    EXPECT_TRUE(UsageLogFolderPath().endsWith("/usageQA70NXsoftwareLog.dat"));
}

TEST_F(UsageFilesTest, UnusableFileGivesTheDefaults)
{
    // For the missing file the content is not used. A lone folder field or an unclosed quote
    // spoils the whole line, while a bad colour after a good folder costs only the colour.
    struct Case { const char* name; const char* content; bool create; } cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"one field", "\"/home/u/x/\"\r\n", true},
        {"colour no number", "\"/home/u/x/\",\"blue\"\r\n", true},
        {"unclosed quote", "\"/home/u/x/,\"&h00FFFFFF\r\n", true},
    };
    for (const auto& c : cases) {
        QFile::remove(UsageSettingsPath());
        if (c.create)
            writeSettingsFile(c.content);
        // A value no case expects: the load has to replace the folder even when the file gives
        // none, falling back to the program's own directory.
        App().gLastFolder = "stale";
        App().gBackColorText = kDesignColour;
        LoadUsageSettings();
        const bool folderKept = QByteArray(c.name) == "colour no number";
        EXPECT_EQ(App().gLastFolder, folderKept ? QString("/home/u/x/") : QCoreApplication::applicationDirPath())
            << c.name;
        EXPECT_EQ(App().gBackColorText, kDesignColour) << c.name;
    }
}

TEST_F(UsageFilesTest, ReadsBothColourForms)
{
    // In the file the folder ends in a backslash right before its closing quote, so a backslash
    // must not be read as escaping that quote.
    writeSettingsFile("\"C:\\Tags\\\",\"&h00C0C0C0\"\r\n");
    LoadUsageSettings();
    EXPECT_EQ(App().gLastFolder, "C:\\Tags\\");
    EXPECT_EQ(App().gBackColorText, "&h00C0C0C0");

    // 12632256 is C0C0C0 in hexadecimal, the same grey as above. The text is kept in the form it
    // was written, not converted.
    writeSettingsFile("\"/data/tags/\",\"12632256\"\r\n");
    LoadUsageSettings();
    EXPECT_EQ(App().gLastFolder, "/data/tags/");
    EXPECT_EQ(App().gBackColorText, "12632256");
}

TEST_F(UsageFilesTest, RoundTripKeepsTheOneLineFormat)
{
    ASSERT_TRUE(SaveUsageSettings("/home/u/tags/", "&h00FFFFFF"));
    EXPECT_EQ(FileBytes(UsageSettingsPath()), "\"/home/u/tags/\",\"&h00FFFFFF\"\r\n");
    // The comma inside the quotes belongs to the folder and must not split the field.
    ASSERT_TRUE(SaveUsageSettings("/home/u/other, folder/", "16777215")); // rewritten, not appended
    EXPECT_EQ(FileBytes(UsageSettingsPath()), "\"/home/u/other, folder/\",\"16777215\"\r\n");
    LoadUsageSettings();
    EXPECT_EQ(App().gLastFolder, "/home/u/other, folder/");
    EXPECT_EQ(App().gBackColorText, "16777215");

    ASSERT_TRUE(SaveLogFolder("/home/u/logs/"));
    EXPECT_EQ(FileBytes(UsageLogFolderPath()), "\"/home/u/logs/\"\r\n");
}

TEST_F(UsageFilesTest, BothFilesAreTheUsersAloneAsTheSettingsFile)
{
    // The mode new files get on a usual desktop: readable by everyone.
    const mode_t mask = ::umask(022);
    constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt also reports flags for the current user, which repeat the owner's. This mask drops them,
    // so the comparison sees only the owner, group and other bits.
    constexpr QFileDevice::Permissions kAnyone = kUserOnly | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                 QFileDevice::ExeOther;
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* what;
        QString (*path)();
        bool (*save)();
        const char* content;
    } cases[] = {
        {"usage settings", UsageSettingsPath, [] { return SaveUsageSettings("/home/u/tags/", "255"); },
         "\"/home/u/tags/\",\"255\"\r\n"},
        {"log folder", UsageLogFolderPath, [] { return SaveLogFolder("/home/u/logs/"); }, "\"/home/u/logs/\"\r\n"},
    };
    for (const Case& c : cases) {
        // Saving must give owner-only access both when it creates the file and when it replaces
        // one that group and others could read.
        for (const bool readableBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (readableBefore ? ", a file others could read" : ", no file"));
            QFile::remove(c.path());
            if (readableBefore) {
                QDir().mkpath(config.configFolder());
                ASSERT_TRUE(WriteFileBytes(c.path(), "\"/old/\"\r\n"));
                ASSERT_TRUE(QFile::setPermissions(c.path(), kUserOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            }
            ASSERT_TRUE(c.save());
            EXPECT_EQ(QFileInfo(c.path()).permissions() & kAnyone, kUserOnly);
            EXPECT_EQ(FileBytes(c.path()), c.content);
        }
    }
    ::umask(mask);
}

TEST_F(UsageFilesTest, AFolderWithADoubleQuoteReadsBackWhole)
{
    // The folder holds the same quote, comma, quote sequence that separates the fields. A reader
    // that split there would cut the folder after hi and take 0 as the colour instead of 255.
    const QString folder = "/home/u/say \"hi\",\"0\"/";
    ASSERT_TRUE(SaveUsageSettings(folder, "255"));
    LoadUsageSettings();
    EXPECT_EQ(App().gLastFolder, folder);
    EXPECT_EQ(App().gBackColorText, "255");
}

// Each file is a single line, so a folder with either kind of break is refused. The refusal must
// leave an existing file untouched and not create a new one.
TEST_F(UsageFilesTest, AFolderWithALineBreakLeavesTheFileAsItWas)
{
    ASSERT_TRUE(SaveUsageSettings("/home/u/tags/", "255"));
    EXPECT_FALSE(SaveUsageSettings("/home/u/two\nlines/", "255"));
    EXPECT_FALSE(SaveLogFolder("/home/u/two\rlines/"));
    EXPECT_EQ(FileBytes(UsageSettingsPath()), "\"/home/u/tags/\",\"255\"\r\n");
    EXPECT_FALSE(QFile::exists(UsageLogFolderPath()));
}

TEST_F(UsageFilesTest, FolderOfFileRemovesOnlyTheTitleAtTheEnd)
{
    // The title also occurs as a directory name; replacing each occurrence would damage the path.
    // The closing slash stays, and a bare file name gives an empty folder.
    EXPECT_EQ(FolderOfFile("/a/log.log/log.log"), "/a/log.log/");
    EXPECT_EQ(FolderOfFile("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(FolderOfFile("c.txt"), "");
}

TEST_F(UsageFilesTest, DecimalSeparatorFollowsTheLocale)
{
    // A default-constructed QLocale takes the current default, which is process-wide and is put
    // back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetDecimalSeparator(), ",");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GetDecimalSeparator(), ".");
    QLocale::setDefault(saved);
}

TEST_F(UsageFilesTest, HexAndDecimalColourTextsGiveTheSameColour)
{
    const QColor colour(0xFF, 0xC0, 0xC0); // red FF, green C0, blue C0
    // Blue is the high byte and red the low one: C0, C0, FF gives 0xC0C0FF, or 12632319 in
    // decimal, which is the text parsed two lines below.
    EXPECT_EQ(VbFromColor(colour), 0xC0C0FF);
    EXPECT_EQ(ColorFromVbText("&h00C0C0FF", Qt::white), colour);
    EXPECT_EQ(ColorFromVbText(QString::number(VbFromColor(colour)), Qt::white), colour);
    // The fallback differs from the expected colour here, so white can only come from the text. On
    // the next line the text is no number and the fallback itself is expected.
    EXPECT_EQ(ColorFromVbText("&h00FFFFFF", Qt::black), QColor(Qt::white));
    EXPECT_EQ(ColorFromVbText("blue", Qt::white), QColor(Qt::white));
}

TEST(ShellOpenFile, StartsTheProgramDirectlyWithLiteralParameters)
{
    QTemporaryDir dir;
    const QString marker = dir.path() + "/args.txt";
    const QString program = dir.path() + "/editor.sh";
    {
        // The block closes the script before it is run; Linux refuses to execute a file still open
        // for writing.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The arguments go to a temporary name that is then renamed, so once args.txt exists it is
        // complete.
        f.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    }
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A result above 32 means started. The parameters split at spaces into three arguments, and
    // the semicolon and $(x) arrive as plain text because no shell interprets them.
    EXPECT_GT(ShellOpenFile(program, "a;touch b $(x)"), 32);
    // Polls for up to 5 seconds, as the script may still be running after the call returns.
    for (int i = 0; i < 500 && !QFile::exists(marker); ++i)
        QThread::msleep(10);
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "a;touch|b|$(x)|");
    EXPECT_FALSE(QFile::exists(dir.path() + "/b"));
}

TEST(ShellOpenFile, AMissingOrRelativeProgramIsSilent)
{
    EXPECT_LE(ShellOpenFile("/no/such/Hexorel/Hexorel", ""), 32);
    // sh would be found through PATH, yet a name without an absolute path is refused.
    EXPECT_LE(ShellOpenFile("sh", "-c true"), 32);
}

TEST_F(UsageFilesTest, AFailedSaveIsToldOnce)
{
    // The configuration folder cannot be made: a file stands where it would go.
    QDir().mkpath(QFileInfo(config.configFolder()).absolutePath());
    QFile blocker(config.configFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DialogDouble dialogs;
    // The told-once state lasts across tests, so it is cleared before counting and again at the
    // end.
    Settings::resetNotSavedReport();
    EXPECT_FALSE(SaveUsageSettings("/tmp/", "&h00FFFFFF"));
    EXPECT_FALSE(SaveLogFolder("/tmp/"));
    EXPECT_FALSE(Settings::setValue("AccessCode", "1234"));
    // Three saves failed, but only the first is reported, so the message names the usage file.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("Settings are not saved: ")) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains("usageQA70NXsoftware.dat")) << dialogs.messages()[0].toStdString();
    Settings::resetNotSavedReport();
}

TEST_F(UsageFilesTest, WithoutHomeNothingIsSavedUnderTheRoot)
{
    EnvironmentVariable home("HOME", nullptr);
    EnvironmentVariable xdg("XDG_CONFIG_HOME", nullptr);
    DialogDouble dialogs;
    Settings::resetNotSavedReport();
    EXPECT_TRUE(UsageConfigFolder().isEmpty()) << UsageConfigFolder().toStdString();
    EXPECT_TRUE(Settings::filePath().isEmpty());
    EXPECT_FALSE(SaveUsageSettings("/tmp/", "&h00FFFFFF"));
    EXPECT_FALSE(Settings::setValue("AccessCode", "1234"));
    EXPECT_EQ(Settings::value("AccessCode", "delivered").toString(), "delivered");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("HOME is not set")) << dialogs.messages()[0].toStdString();
    // With an empty configuration folder, a path built by plain joining would start at the root;
    // these are the places where such files would land.
    const QString underRoot = "/.config/" + QCoreApplication::applicationName();
    EXPECT_FALSE(QFileInfo::exists(underRoot + "/usageQA70NXsoftware.dat"));
    EXPECT_FALSE(QFileInfo::exists(underRoot + "/Tagwerk.ini"));
    // Loading still works: the defaults.
    LoadUsageSettings();
    EXPECT_EQ(App().gLastFolder, ProgramFolder());
    Settings::resetNotSavedReport();
}
