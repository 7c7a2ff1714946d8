// The settings file that holds the passwords and codes: made at the first
// start for the user alone, told when other users can read it.

#include "ShellWindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>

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

    // A built-in code used once is in the file with its delivered value.
    EXPECT_EQ(tw::Settings::value(tw::kAccessCodeSetting, "1234").toString(), "1234");
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(tw::kAccessCodeSetting).toString(), "1234");
    EXPECT_EQ(QFileInfo(path).permissions() & (kUserOnly | kOthers), kUserOnly);
    // A value the user put there is kept.
    ASSERT_TRUE(tw::Settings::setValue(tw::kAccessCodeSetting, "9876"));
    EXPECT_EQ(tw::Settings::value(tw::kAccessCodeSetting, "1234").toString(), "9876");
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
        main.reset();
        tw::Windows().clear();
    }
}
