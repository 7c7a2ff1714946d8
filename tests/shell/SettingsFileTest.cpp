// The settings file that holds the passwords and codes: made at the first
// start for the user alone, told when other users can read it.

#include "ShellWindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>

#include <utility>

#include "shell/AccessCodeDialog.h"
#include "shell/Settings.h"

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
