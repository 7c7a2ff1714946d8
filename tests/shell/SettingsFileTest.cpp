// The settings file that holds the passwords and codes: made at the first
// start for the user alone, told when other users can read it.

#include "ShellWindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>

#include <sys/stat.h>

#include <random>
#include <utility>

#include "common/TestFiles.h"

#include <QLineEdit>
#include <QPushButton>

#include "shell/AccessCodeDialog.h"
#include "shell/Settings.h"
#include "shell/UsageFiles.h"

namespace {

constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QLabel* SettingsWarning(MainForm& main) { return main.findChild<QLabel*>("StatusBarSettingsWarning"); }

} // namespace

using SettingsFile = ShellWindowTest;

TEST_F(SettingsFile, TheFirstStartMakesItForTheUserAloneAndTheDefaultsGoIntoIt)
{
    const QString path = tw::Settings::filePath();
    ASSERT_FALSE(QFileInfo::exists(path));
    Start();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).permissions() & (kUserOnly | kOthers), kUserOnly);
    EXPECT_TRUE(SettingsWarning(*main)->isHidden());

    // A built-in code is in the file from the first start with its delivered
    // value, which then stands before any default a caller gives.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(tw::kAccessCodeSetting).toString(), "harbor4861");
    EXPECT_EQ(tw::Settings::value(tw::kAccessCodeSetting, "1234").toString(), "harbor4861");
    EXPECT_EQ(QFileInfo(path).permissions() & (kUserOnly | kOthers), kUserOnly);
    // A value the user put there is kept.
    ASSERT_TRUE(tw::Settings::setValue(tw::kAccessCodeSetting, "9876"));
    EXPECT_EQ(tw::Settings::value(tw::kAccessCodeSetting, "1234").toString(), "9876");
}


TEST_F(SettingsFile, EveryDeliveredPasswordAndCodeIsInTheFileFromTheFirstStart)
{
    Start();
    QSettings file(tw::Settings::filePath(), QSettings::IniFormat);
    for (const tw::DeliveredSetting& d : tw::kDeliveredSettings) {
        EXPECT_TRUE(file.contains(d.key)) << d.key;
        EXPECT_EQ(file.value(d.key).toString(), d.value) << d.key;
    }
    // What the program was delivered with, as the user finds it in the file.
    const std::pair<const char*, const char*> delivered[] = {
        {"dyntag/defaultTagPassword", "7C3A95E1B4D2F6A8"}, {"dyntag/firmwareUpgradePassword", "00000000"},
        {"vx40gm/presetPassword03", "00000000"},           {"script/defaultPassword", "7C3A95E1B4D2F6A8"},
        {"Type4/TagPassword", "5D2B8F47A1C9E36B4F7A2D95C18E6B3A"},
    };
    for (const auto& [key, value] : delivered)
        EXPECT_EQ(file.value(key).toString(), value) << key;
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

TEST_F(SettingsFile, AFileOfAnEarlierStartKeepsWhatTheUserSetAndGetsWhatItLacks)
{
    const QString path = tw::Settings::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[script]\ndefaultPassword=0011223344556677\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path, kUserOnly));
    Start();
    QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value("script/defaultPassword").toString(), "0011223344556677");
    EXPECT_EQ(file.value("dyntag/defaultTagPassword").toString(), "7C3A95E1B4D2F6A8");
    EXPECT_EQ(file.value("Type4/TagPassword").toString(), "5D2B8F47A1C9E36B4F7A2D95C18E6B3A");
    EXPECT_EQ(QFileInfo(path).permissions() & (kUserOnly | kOthers), kUserOnly);
}

TEST_F(SettingsFile, AFileOthersCanReadIsToldInTheStatusBar)
{
    struct Case {
        QFileDevice::Permissions extra;
        bool told;
    } cases[] = {{QFileDevice::ReadOther, true}, {QFileDevice::ReadGroup, true}, {QFileDevice::WriteOther, true},
                 {QFileDevice::Permissions(), false}};
    for (const Case& c : cases) {
        const QString path = tw::Settings::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[AccessCodes]\nISO14443BPrime=4321\n");
        }
        ASSERT_TRUE(QFile::setPermissions(path, kUserOnly | c.extra));
        Start();
        QLabel* warning = SettingsWarning(*main);
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->isVisibleTo(main.get()), c.told) << int(c.extra);
        if (c.told) {
            EXPECT_TRUE(warning->text().contains(QDir::toNativeSeparators(path))) << warning->text().toStdString();
            EXPECT_TRUE(warning->text().contains("other users"));
        }
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
        // No password goes into a file others can read: the user is told first.
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).contains("Type4/TagPassword"), !c.told) << int(c.extra);
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(tw::kAccessCodeSetting).toString(), "4321");
        main.reset();
        tw::Windows().clear();
    }
}

namespace {

// What stands at the settings file's place before the program starts.
enum class Before { OpenToOthers, UsersAlone, RandomBytes, Folder };

// The file's bytes and mode as they were made; empty bytes for a folder.
struct Made {
    QByteArray bytes;
    QFileDevice::Permissions mode;
};

Made MakeSettingsPlace(const QString& path, Before before)
{
    const QFileDevice::Permissions readable = kUserOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (before == Before::Folder) {
        const QFileDevice::Permissions mode = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                              QFileDevice::ExeOther;
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(QFile::setPermissions(path, mode));
        return {{}, mode};
    }
    QByteArray bytes = "[script]\ndefaultPassword=0011223344556677\n";
    if (before == Before::RandomBytes) {
        std::mt19937 random(4096);
        bytes = QByteArray(4096, 0);
        for (char& b : bytes)
            b = char(random());
    }
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    const QFileDevice::Permissions mode = before == Before::OpenToOthers ? readable : kUserOnly;
    EXPECT_TRUE(QFile::setPermissions(path, mode));
    return {bytes, mode};
}

} // namespace

// Nothing secret goes into a settings file others can read, at the start or
// when a window later reads a delivered code: the code is used from the
// program and the file keeps its bytes and the mode the user gave it, so the
// warning stays true. Once the file is the user's alone the codes go in. A
// file that is not settings, or a folder at its place, is said and kept as it
// was, its mode too.
TEST_F(SettingsFile, NoCodeGoesIntoAFileOthersCanReadAndAFileThatIsNotSettingsIsKeptAsItWas)
{
    enum class Then { Start, WindowRead, MadeUsersAloneThenRead };
    struct Row {
        const char* what;
        Before before;
        Then then;
        bool kept;              // bytes and mode as they were made
        bool codeInFile;        // the B-prime access code is in the file after
        int warned;             // the start's warning that others can read it; -1: not looked at
        const char* said;       // the one box, after the file's path; null: none
    } rows[] = {
        {"0644, the start", Before::OpenToOthers, Then::Start, true, false, 1, nullptr},
        {"0644, a window reads a code", Before::OpenToOthers, Then::WindowRead, true, false, 1, nullptr},
        {"0644 made 0600 before a window reads a code", Before::OpenToOthers, Then::MadeUsersAloneThenRead, false,
         true, -1, nullptr},
        {"0600, the start", Before::UsersAlone, Then::Start, false, true, 0, nullptr},
        {"0600, a window reads a code", Before::UsersAlone, Then::WindowRead, false, true, 0, nullptr},
        {"random bytes, the start", Before::RandomBytes, Then::Start, true, false, 0,
         " cannot be read: its lines are not settings; it is kept as it was"},
        {"random bytes, a window reads a code", Before::RandomBytes, Then::WindowRead, true, false, 0,
         " cannot be read: its lines are not settings; it is kept as it was"},
        {"a folder, the start", Before::Folder, Then::Start, true, false, 0,
         " cannot be read: it is a folder, not a file; it is kept as it was"},
        {"a folder, a window reads a code", Before::Folder, Then::WindowRead, true, false, 0,
         " cannot be read: it is a folder, not a file; it is kept as it was"},
    };
    const QString path = tw::Settings::filePath();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        QFile::remove(path);
        dialogs.clear();
        tw::Settings::resetNotSavedReport();
        const Made made = MakeSettingsPlace(path, r.before);

        StandInsForAll();
        Start();
        if (r.then == Then::MadeUsersAloneThenRead) {
            ASSERT_TRUE(QFile::setPermissions(path, kUserOnly));
        }
        if (r.then != Then::Start) {
            // The B-prime menu item reads the access code; the delivered one opens the window.
            main->runPasswordDialog = [](frm_Password& d) {
                d.txtPassword->setText(tw::kAccessCodeDefault);
                d.cmdOK->click();
                return d.result();
            };
            main->mnuISO14443BPRIMEproduct_Click();
            EXPECT_NE(tw::Windows().find(tw::win::ISO14443B_BPRIME), nullptr);
        }

        const QFileInfo after(path);
        const QFileDevice::Permissions mode = after.permissions() & (kUserOnly | QFileDevice::ExeOwner | kOthers);
        if (r.kept) {
            EXPECT_EQ(after.isDir(), r.before == Before::Folder);
            if (r.before != Before::Folder) {
                EXPECT_EQ(FileBytes(path), made.bytes);
            }
            EXPECT_EQ(mode, made.mode);
        } else {
            EXPECT_EQ(mode, kUserOnly);
            // What the user set there stays.
            EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("script/defaultPassword").toString(),
                      "0011223344556677");
        }
        if (r.before != Before::Folder) {
            EXPECT_EQ(FileBytes(path).contains(tw::kAccessCodeDefault.toLatin1()), r.codeInFile);
        }

        QLabel* warning = SettingsWarning(*main);
        if (r.warned >= 0) {
            EXPECT_EQ(warning->isVisibleTo(main.get()), r.warned == 1);
        }
        if (r.warned == 1) {
            EXPECT_EQ(warning->text(), "Warning: " + QDir::toNativeSeparators(path) +
                                           " holds passwords and codes and can be read by other users; "
                                           "make it readable by you only (chmod 600).");
        }
        QStringList said;
        if (r.said)
            said << "Settings are not saved: " + QDir::toNativeSeparators(path) + r.said;
        EXPECT_EQ(dialogs.messages(), said);

        main.reset();
        tw::Windows().clear();
    }
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    tw::Settings::resetNotSavedReport();
}

// The folder of the settings and usage files is the user's alone when the
// program makes it, as the cache folder of the logs, whichever file is
// written first.
TEST_F(SettingsFile, TheConfigFolderIsMadeForTheUserAlone)
{
    const mode_t mask = ::umask(022);  // what a usual desktop gives new folders
    struct Row {
        const char* what;
        bool (*make)();
    } rows[] = {
        {"the first start", [] { return tw::Settings::prepareAtStart().isEmpty(); }},
        {"the usage settings saved", [] { return tw::SaveUsageSettings("/home/u/tags/", "255"); }},
        {"the log folder saved", [] { return tw::SaveLogFolder("/home/u/logs/"); }},
        {"a setting saved", [] { return tw::Settings::setValue("log/diskLimitMB", 10); }},
    };
    const QString folder = tw::Settings::folder();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(r.make());
        EXPECT_EQ(QFileInfo(folder).permissions() & (kUserOnly | QFileDevice::ExeOwner | kOthers),
                  kUserOnly | QFileDevice::ExeOwner);
    }
    ::umask(mask);
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

// The settings format as the file holds it; anything else is not settings.
TEST(SettingsText, OnlyCommentsSectionsAndKeyValueLinesInUtf8AreSettings)
{
    const struct {
        QByteArray text;
        bool settings;
    } rows[] = {
        {"", true},
        {"[General]\nkey=value\n", true},
        {"; a comment\r\n# another\r\n\r\n[a]\r\nb = c\r\n", true},
        {"[a]\nlong=one\\\n  two\n", true},  // a value going on in the next line
        {"\xEF\xBB\xBF[a]\nb=1\n", true},
        {"[a]\nname=caf\xC3\xA9\n", true},
        {"[a]\njust words\n", false},
        {"[a\nb=1\n", false},
        {"[a]\nb=\x01\n", false},
        {QByteArrayLiteral("[a]\nb=1\0\n"), false},
        {"[a]\nname=caf\xE9\n", false},  // Latin-1, not UTF-8
    };
    for (const auto& r : rows)
        EXPECT_EQ(tw::Settings::readsAsSettings(r.text), r.settings) << r.text.toStdString();
}
