// The settings file that holds the passwords and codes: made at the first
// start for the user alone, told when other users can read it.

#include "ShellWindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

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
enum class Before {
    OpenToOthers, UsersAlone, RandomBytes, Folder, DanglingLink,
    // The user's own file, edited by hand, the user's alone.
    Commented, Latin1Comment, ByteOrderMark, UnreadableKey, Crlf, Latin1Value,
};

// The file's bytes and mode as they were made; empty bytes for a folder.
struct Made {
    QByteArray bytes;
    QFileDevice::Permissions mode;
};

// The user's file as a hand edit leaves it: comments and blank lines, a
// section of codes with the user's own, and one more section.
QByteArray HandEdited(Before before)
{
    const QByteArray comment = before == Before::Latin1Comment ? "; my codes, edited at the caf\xE9\n"
                                                                : "; my codes\n";
    QByteArray bytes = comment + "\n[script]\n# the lab's\ndefaultPassword=0011223344556677  ; not the delivered one\n"
                                 "\n; the reader\n[reader]\nport=usb\n";
    if (before == Before::ByteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    if (before == Before::UnreadableKey)
        bytes += "k\\=1\n";
    if (before == Before::Crlf)
        bytes.replace("\n", "\r\n");
    if (before == Before::Latin1Value)
        bytes = "; my code\n[AccessCodes]\nISO14443BPrime=caf\xE9\n[script]\ndefaultPassword=0011223344556677\n";
    return bytes;
}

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
    if (before == Before::DanglingLink) {
        EXPECT_TRUE(QFile::link(path + ".gone", path));
        return {{}, {}};
    }
    QByteArray bytes = "[script]\ndefaultPassword=0011223344556677\n";
    if (before == Before::RandomBytes) {
        std::mt19937 random(4096);
        bytes = QByteArray(4096, 0);
        for (char& b : bytes)
            b = char(random());
    }
    if (before >= Before::Commented)
        bytes = HandEdited(before);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    const QFileDevice::Permissions mode = before == Before::OpenToOthers ? readable : kUserOnly;
    EXPECT_TRUE(QFile::setPermissions(path, mode));
    return {bytes, mode};
}

// The file's lines, each with its line break.
QList<QByteArray> LinesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        lines << bytes.mid(from, end - from);
        from = end;
    }
    return lines;
}

// Every line of before stands in after, in its order, and after begins as
// before does (a byte-order mark stays first).
bool KeepsEveryLine(const QByteArray& before, const QByteArray& after)
{
    const QList<QByteArray> was = LinesOf(before);
    const QList<QByteArray> is = LinesOf(after);
    qsizetype at = 0;
    for (const QByteArray& line : was) {
        while (at < is.size() && is[at] != line)
            ++at;
        if (at == is.size())
            return false;
        ++at;
    }
    return was.isEmpty() || after.startsWith(was.front());
}

} // namespace

// Nothing secret goes into a settings file others can read, at the start or
// when a window later reads a delivered code: the code is used from the
// program and the file keeps its bytes and the mode the user gave it, so the
// warning stays true. Once the file is the user's alone the codes go in, and
// the warning goes. A file with a line that is not a setting, a folder or a
// link to nothing at its place, is said and kept as it was, its mode too. A
// file edited by hand keeps every line through the codes' going in (each line
// added to its section), and the program takes the user's values from it.
TEST_F(SettingsFile, NoCodeGoesIntoAFileOthersCanReadAndAFileThatIsNotSettingsIsKeptAsItWas)
{
    // Start: the file as made at the start; WindowRead: the same, then a
    // window reads the code; EditedThenRead: the file is made during the run
    // (the start's file gone), then a window reads the code.
    enum class Then { Start, WindowRead, MadeUsersAloneThenRead, EditedThenRead };
    const QString lines = " is kept as it was: line %1 is not a setting";
    struct Row {
        const char* what;
        Before before;
        Then then;
        bool kept;              // bytes and mode as they were made
        bool codeInFile;        // the B-prime access code is in the file after
        int warned;             // the warning that others can read it; -1: not looked at
        QString said;           // the one box, after the file's path; empty: none
    } rows[] = {
        {"0644, the start", Before::OpenToOthers, Then::Start, true, false, 1, {}},
        {"0644, a window reads a code", Before::OpenToOthers, Then::WindowRead, true, false, 1, {}},
        {"0644 made 0600 before a window reads a code", Before::OpenToOthers, Then::MadeUsersAloneThenRead, false,
         true, 0, {}},
        {"0600, the start", Before::UsersAlone, Then::Start, false, true, 0, {}},
        {"0600, a window reads a code", Before::UsersAlone, Then::WindowRead, false, true, 0, {}},
        {"random bytes, the start", Before::RandomBytes, Then::Start, true, false, 0, lines.arg(1)},
        {"random bytes, a window reads a code", Before::RandomBytes, Then::WindowRead, true, false, 0, lines.arg(1)},
        {"a folder, the start", Before::Folder, Then::Start, true, false, 0,
         " cannot be read: it is a folder, not a file; it is kept as it was"},
        {"a folder, a window reads a code", Before::Folder, Then::WindowRead, true, false, 0,
         " cannot be read: it is a folder, not a file; it is kept as it was"},
        {"a link to a missing file, the start", Before::DanglingLink, Then::Start, true, false, 0,
         " cannot be read: it is a link to a missing file, %1.gone; it is kept as it was"},
        {"a link to a missing file, a window reads a code", Before::DanglingLink, Then::WindowRead, true, false, 0,
         " cannot be read: it is a link to a missing file, %1.gone; it is kept as it was"},
        {"comments, the start", Before::Commented, Then::Start, false, true, 0, {}},
        {"comments, a window reads a code", Before::Commented, Then::EditedThenRead, false, true, 0, {}},
        {"a Latin-1 comment, the start", Before::Latin1Comment, Then::Start, false, true, 0, {}},
        {"a Latin-1 comment, a window reads a code", Before::Latin1Comment, Then::EditedThenRead, false, true, 0, {}},
        {"a byte-order mark, the start", Before::ByteOrderMark, Then::Start, false, true, 0, {}},
        {"a byte-order mark, a window reads a code", Before::ByteOrderMark, Then::EditedThenRead, false, true, 0, {}},
        {"a key Qt cannot read, the start", Before::UnreadableKey, Then::Start, true, false, 0, lines.arg(10)},
        {"a key Qt cannot read, a window reads a code", Before::UnreadableKey, Then::EditedThenRead, true, false, 0,
         lines.arg(10)},
        {"CRLF, the start", Before::Crlf, Then::Start, false, true, 0, {}},
        {"CRLF, a window reads a code", Before::Crlf, Then::EditedThenRead, false, true, 0, {}},
        {"a Latin-1 code, a window reads it", Before::Latin1Value, Then::EditedThenRead, true, false, 0,
         ", line 3: the value of AccessCodes/ISO14443BPrime is not UTF-8 text; the delivered value is used in its "
         "place, and the line is kept as it was."},
    };
    const QString path = tw::Settings::filePath();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        QFile::remove(path);
        dialogs.clear();
        tw::Settings::resetNotSavedReport();
        Made made = r.then == Then::EditedThenRead ? Made{} : MakeSettingsPlace(path, r.before);

        StandInsForAll();
        Start();
        if (r.then == Then::MadeUsersAloneThenRead) {
            ASSERT_TRUE(QFile::setPermissions(path, kUserOnly));
        }
        if (r.then == Then::EditedThenRead) {
            QFile::remove(path);
            made = MakeSettingsPlace(path, r.before);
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
        if (r.before == Before::DanglingLink) {
            // Nothing is made behind the link.
            EXPECT_TRUE(after.isSymLink());
            EXPECT_FALSE(QFileInfo::exists(path + ".gone"));
        } else if (r.kept) {
            EXPECT_EQ(after.isDir(), r.before == Before::Folder);
            if (r.before != Before::Folder) {
                EXPECT_EQ(FileBytes(path), made.bytes);
            }
            EXPECT_EQ(mode, made.mode);
        } else {
            EXPECT_EQ(mode, kUserOnly);
            // What the user set there stays, every line of it, and the program takes it.
            EXPECT_TRUE(KeepsEveryLine(made.bytes, FileBytes(path))) << FileBytes(path).toStdString();
            EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("script/defaultPassword").toString(),
                      "0011223344556677");
        }
        if (r.before == Before::Crlf) {
            EXPECT_EQ(FileBytes(path).count("\r\n"), FileBytes(path).count('\n'));  // the lines added end as the user's
        }
        if (r.before >= Before::Commented) {
            EXPECT_EQ(tw::Settings::value("script/defaultPassword").toString(), "0011223344556677");
            EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("reader/port").toString(),
                      r.before == Before::Latin1Value ? "" : "usb");
        }
        if (r.before != Before::Folder && r.before != Before::DanglingLink) {
            EXPECT_EQ(FileBytes(path).contains(tw::kAccessCodeDefault.toLatin1()), r.codeInFile);
            if (r.codeInFile) {
                EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(tw::kAccessCodeSetting).toString(),
                          tw::kAccessCodeDefault);
            }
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
        if (r.before == Before::Latin1Value)
            said << QDir::toNativeSeparators(path) + r.said;
        else if (!r.said.isEmpty())
            said << "Settings are not saved: " + QDir::toNativeSeparators(path) +
                        (r.said.contains("%1") ? r.said.arg(path) : r.said);
        EXPECT_EQ(dialogs.messages(), said);

        main.reset();
        tw::Windows().clear();
    }
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    QFile::remove(path);
    tw::Settings::resetNotSavedReport();
}

// The warning follows the file's mode while the program runs: a chmod made
// during the run shows at the next read of a code (and the codes go in once
// the file is the user's alone), and a file others may write is said so.
TEST_F(SettingsFile, TheWarningFollowsTheFilesModeWhileTheProgramRuns)
{
    const QFileDevice::Permissions read = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions write = QFileDevice::WriteOther;
    const QString readable = "can be read by other users; make it readable by you only (chmod 600).";
    const QString writable = "can be written by other users; make it writable by you only (chmod 600).";
    const QString both = "can be read and written by other users; make it readable and writable by you only "
                         "(chmod 600).";
    struct Row {
        const char* what;
        QFileDevice::Permissions atStart, during;
        QString toldAtStart, toldAfter;  // after "holds passwords and codes and "; empty: no warning
    } rows[] = {
        {"0644 made 0600", read, {}, readable, {}},
        {"0602 made 0600", write, {}, writable, {}},
        {"0646 made 0602", read | write, write, both, writable},
        {"0600 made 0644", {}, read, {}, readable},
    };
    const QString path = tw::Settings::filePath();
    const QString lead = "Warning: " + QDir::toNativeSeparators(path) + " holds passwords and codes and ";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QFile::remove(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray bytes = "; mine\n[AccessCodes]\nISO14443BPrime=4321\n";
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        ASSERT_TRUE(QFile::setPermissions(path, kUserOnly | r.atStart));
        Start();
        QLabel* warning = SettingsWarning(*main);
        EXPECT_EQ(warning->isVisibleTo(main.get()), !r.toldAtStart.isEmpty());
        if (!r.toldAtStart.isEmpty()) {
            EXPECT_EQ(warning->text(), lead + r.toldAtStart);
        }

        ASSERT_TRUE(QFile::setPermissions(path, kUserOnly | r.during));
        // A window reads a code the file lacks.
        EXPECT_EQ(tw::Settings::value("Type4/TagPassword").toString(), "5D2B8F47A1C9E36B4F7A2D95C18E6B3A");
        EXPECT_EQ(warning->isVisibleTo(main.get()), !r.toldAfter.isEmpty());
        if (!r.toldAfter.isEmpty()) {
            EXPECT_EQ(warning->text(), lead + r.toldAfter);
        }
        const bool usersAlone = r.during == QFileDevice::Permissions();
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).contains("Type4/TagPassword"), usersAlone || r.atStart == QFileDevice::Permissions());
        if (!usersAlone && r.atStart != QFileDevice::Permissions()) {
            EXPECT_EQ(FileBytes(path), bytes);
        }
        EXPECT_TRUE(FileBytes(path).startsWith(bytes));
        EXPECT_EQ(tw::Settings::value(tw::kAccessCodeSetting).toString(), "4321");
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
        main.reset();
        tw::Windows().clear();
    }
}

// Qt's reader meets a byte-order mark or a '#' line as a format fault: a
// save into such a file is no failure, and nothing is said.
TEST_F(SettingsFile, ASaveIntoAFileQtReadsWithAFormatFaultIsSavedWithoutAWord)
{
    const QString path = tw::Settings::filePath();
    for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF[script]\ndefaultPassword=0011223344556677\n"),
                                    QByteArray("# mine\n[script]\ndefaultPassword=0011223344556677\n")}) {
        SCOPED_TRACE(bytes.toStdString());
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        ASSERT_TRUE(QFile::setPermissions(path, kUserOnly));
        EXPECT_TRUE(tw::Settings::setValue("log/diskLimitMB", 10));
        EXPECT_EQ(tw::Settings::value("log/diskLimitMB").toString(), "10");
        EXPECT_EQ(tw::Settings::value("script/defaultPassword").toString(), "0011223344556677");
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    }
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
        {"; my codes, edited at the caf\xE9\n[a]\nb=1\n", true},  // a comment holds any bytes
        {"# caf\xE9\n[a]\nb=1\n", true},
        {"[a]\nk\\=1\n", false},  // the backslash takes the '=' with it: Qt reads no key
    };
    for (const auto& r : rows)
        EXPECT_EQ(tw::Settings::readsAsSettings(r.text), r.settings) << r.text.toStdString();
}

// A line is a setting as Qt's reader of the format takes it: each row holds
// the keys QSettings itself reads from the text, and the first line that is
// none of blank, comment, [section] and key=value.
TEST(SettingsText, ALineIsASettingAsQtReadsIt)
{
    const struct {
        const char* what;
        QByteArray text;
        QStringList keys;  // as QSettings reads them
        int notSetting;    // the first line that is not a setting; 0: none
    } rows[] = {
        {"a Latin-1 comment", "; caf\xE9\n[a]\nb=1\n", {"a/b"}, 0},
        {"a comment after a value", "[a]\nb=1 ; the first\nc=\"x;y\"\n", {"a/b", "a/c"}, 0},
        {"a '#' comment, which Qt reads as a key when it holds '='", "# x=y\n# words\n[a]\nb=1\n", {"# x", "a/b"}, 0},
        {"escapes in a key", "[a]\nk%41=1\nk%U00e9=2\nk%zz=3\n", {"a/kA", "a/k\u00e9", "a/k%zz"}, 0},
        {"a key whose '=' a backslash takes", "[a]\nk\\=1\nb=2\n", {"a/b"}, 2},
        {"a ';' before the '='", "[a]\nb;c=1\nd=2\n", {"a/d"}, 2},
        {"words", "[a]\r\nb=1\r\n\r\njust words\r\n", {"a/b"}, 4},
        {"a section without its ']'", "[a\nb=1\n", {"a/b"}, 1},
        {"junk after a section", "[a] junk\nb=1\n", {"a/b"}, 0},
        {"a value in quotes over two lines", "[a]\nv=\"one\ntwo\"\nw=3\n", {"a/v", "a/w"}, 0},
        {"a value going on after a backslash", "[a]\nv=one\\\nwords\nw=3\n", {"a/v", "a/w"}, 0},
        {"a quote in a key, which takes the next line", "[a]\nc\"=2\nd=3\n", {}, 2},
        {"a quote never closed", "[a]\nv=\"open\nw=3\n", {"a/v"}, 2},
        {"a quote open at the end, in a section", "[a]\nb=1\n[c\"d]", {"a/b"}, 3},
        {"a section whose quote takes the next lines", "[a\"]\nb=1\n\"\nc=2\n", {"a\"/c"}, 1},
        {"a byte-order mark", "\xEF\xBB\xBF[a]\nb=1\nwords\n", {"a/b"}, 3},
        {"keys before any section and in General", "x=1\n[General]\ny=2\n[%General]\nz=3\n", {"x", "y", "General/z"}, 0},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(WriteFileBytes(path, r.text));
        QStringList keys = QSettings(path, QSettings::IniFormat).allKeys();
        QStringList expected = r.keys;
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected);
        const QString said = tw::Settings::notSettingLine(r.text);
        EXPECT_EQ(said, r.notSetting ? QStringLiteral("line %1 is not a setting").arg(r.notSetting) : QString());
        EXPECT_EQ(tw::Settings::readsAsSettings(r.text), r.notSetting == 0);
    }
}
