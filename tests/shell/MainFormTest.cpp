// The main window: start-up state, background colour and usage file, console
// and tool items, windows not available yet, shut-down.

#include "TestFiles.h"
#include "ShellWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <sys/stat.h>

#include "shell/UsageFiles.h"

using MainWindow = ShellWindowTest;

namespace {
// Decodes with the local 8-bit codec, the counterpart of toLocal8Bit in WriteUsageFile, so a
// folder name with letters outside ASCII compares correctly.
QString UsageFileText()
{
    return QString::fromLocal8Bit(FileBytes(tw::UsageSettingsPath()));
}

// ASSERT_TRUE returns from this helper alone, which is why it must be void: after a failed write
// the test is marked as failed but the calling test still runs on.
void WriteUsageFile(const QString& text)
{
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // the helper can be called repeatedly, as the colour loop does.
    QDir().mkpath(tw::UsageConfigFolder());
    ASSERT_TRUE(WriteFileBytes(tw::UsageSettingsPath(), text.toLocal8Bit()));
}
} // namespace

TEST_F(MainWindow, StartsWithOnlyHelpInSightAndTheStartValues)
{
    Start();
    EXPECT_EQ(main->windowTitle(), "  QA70NX development software - 2.3.1 ");
    // Visible and enabled are checked apart: the help menu is in sight but still disabled, the
    // others are hidden and disabled.
    for (QMenu* m : main->topMenus()) {
        EXPECT_EQ(m->menuAction()->isVisible(), m == main->mnuHelp) << m->title().toStdString();
        EXPECT_FALSE(m->menuAction()->isEnabled()) << m->title().toStdString();
    }
    const tw::AppState& app = tw::App();
    EXPECT_EQ(app.gIso14443aModGain, "D3");
    EXPECT_EQ(app.gIso14443aTimerW, "58");
    EXPECT_EQ(app.gMcuRevision, "000");
    EXPECT_EQ(app.gDllKwSelect, "QA70NXDLL_SELECT");
    EXPECT_EQ(app.gLogLabelRfOff, "QA70NX RF OFF");
    EXPECT_EQ(app.gLastFolder, tw::ProgramFolder());
    EXPECT_EQ(main->StatusBarPanel1->text(), "");
    EXPECT_EQ(main->StatusBarPanel2->text(), "version 2.3.1");
    EXPECT_EQ(main->StatusBarPanel3->text(), "Corvanta  ");
    // No usage file: white, and the file is not written by the start-up.
    EXPECT_EQ(main->backColor(), MainForm::kDesignBackColor);
    // The start value is hexadecimal text, whereas a chosen colour is saved in decimal, so reading
    // the usage file has to cope with both forms.
    EXPECT_EQ(app.gBackColorText, "&h00FFFFFF");
    EXPECT_FALSE(QFile::exists(tw::UsageSettingsPath()));
    EXPECT_NE(detection(), nullptr);
}

TEST_F(MainWindow, ColourChangeIsSavedInDecimalAndReadBackInEitherForm)
{
    Start();
    dialogs.answerColor(QColor(0x11, 0x22, 0x33));
    main->mnubackgroundcolor_Click();
    // Colour numbers hold red in the lowest byte and blue in the third: red 0x11, green 0x22 and
    // blue 0x33 give 0x332211, which is 3351057 in decimal.
    const quint32 bgr = 0x332211;
    EXPECT_EQ(main->backColor(), bgr);
    EXPECT_EQ(main->mdiArea->background().color(), QColor(0x11, 0x22, 0x33));
    // The file is a single line of two quoted fields, the last folder and the colour, ended by CR
    // LF. Here the second field reads 3351057.
    EXPECT_EQ(UsageFileText(), QString("\"%1\",\"%2\"\r\n").arg(tw::ProgramFolder()).arg(bgr));

    for (const QString& colour : {QString::number(bgr), QString("&h00332211")}) {
        WriteUsageFile(QString("\"/tmp/\",\"%1\"\r\n").arg(colour));
        // A second SetUp within the test gives a new start of the program. The file is written
        // before it, so the checks below hold only while SetUp leaves the usage file in place.
        SetUp();
        Start();
        EXPECT_EQ(main->backColor(), bgr) << colour.toStdString();
        EXPECT_EQ(tw::App().gLastFolder, "/tmp/");
    }

    // Cancelled: the previous colour stays and is saved again.
    dialogs.clear();
    main->mnubackgroundcolor_Click();
    EXPECT_EQ(main->backColor(), bgr);
    // Only the colour field is compared, since the folder is no longer the program folder. The
    // last round read the colour as hexadecimal text, so this also shows that saving turns it back
    // into decimal.
    EXPECT_TRUE(UsageFileText().endsWith(QString(",\"%1\"\r\n").arg(bgr)));
}

TEST_F(MainWindow, TheUsageFileAColourChangeMakesIsTheUsersAlone)
{
    // With this mask a file created with mode 0666 would end up as 0644, so the owner-only result
    // expected below cannot come from the mask. The mask belongs to the whole process and is put
    // back before the first ASSERT that could leave the test.
    const mode_t mask = ::umask(022);
    Start();
    dialogs.answerColor(QColor(0x11, 0x22, 0x33));
    main->mnubackgroundcolor_Click();
    ::umask(mask);
    ASSERT_TRUE(QFile::exists(tw::UsageSettingsPath()));
    using P = QFileDevice;
    // QFileInfo also reports the rights of the current user in separate flags. Masking with these
    // nine leaves owner, group and others; without it the exact comparison below would fail.
    const P::Permissions anyone = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup |
                                  P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
    EXPECT_EQ(QFileInfo(tw::UsageSettingsPath()).permissions() & anyone, P::ReadOwner | P::WriteOwner);
}

TEST_F(MainWindow, ColourTextThatIsNoNumberGivesWhite)
{
    // The line is well formed, with two quoted fields, so the colour text alone decides the
    // outcome.
    WriteUsageFile("\"/tmp/\",\"blue\"\r\n");
    Start();
    EXPECT_EQ(main->backColor(), MainForm::kDesignBackColor);
}

TEST_F(MainWindow, WindowNotAvailableYetSaysSo)
{
    Start();
    main->mnuShowQA70NX_DemoKitTools->trigger();
    // Stops the test here if no message came, because the next line dereferences the result.
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text, "The window 'Tool box' is not available yet.");
    // The item as the menu shows it: "&&" is one ampersand.
    main->mnuType4ATagEmulation->trigger();
    EXPECT_EQ(dialogs.last()->text,
              "The window 'NFC Type 4A Tag Emulation demo for QC70NX & QB70NX' is not available yet.");
    EXPECT_EQ(tw::Windows().find(tw::win::DemoKitTools), nullptr);
    // Every name the shell opens or closes is registered.
    for (const QString& name : tw::WindowsBuiltElsewhere())
        EXPECT_TRUE(tw::Windows().isRegistered(name)) << name.toStdString();
}

TEST_F(MainWindow, ConsoleItemsKeepExactlyOneConsoleOpen)
{
    StandInsForAll();
    Start();
    main->mnuShowQA70NXcommands->trigger();
    EXPECT_NE(tw::Windows().find(tw::win::ConsoleQA70NX), nullptr);
    main->mnuShowQB70NXcommands->trigger();
    EXPECT_EQ(tw::Windows().find(tw::win::ConsoleQA70NX), nullptr);
    EXPECT_NE(tw::Windows().find(tw::win::ConsoleQB70NX), nullptr);
    const tw::AppState& app = tw::App();
    // The three flags are checked together, as exactly one may be set and it must agree with the
    // console that is open.
    EXPECT_FALSE(app.gConsoleIsQA70NX);
    EXPECT_TRUE(app.gConsoleIsQB70NX);
    EXPECT_FALSE(app.gConsoleIsQC70NX);
}

TEST_F(MainWindow, ToolItemsCloseTheirListThenOpenTheirTool)
{
    StandInsForAll();
    Start();
    // These windows belong to no tool item's list, so they must survive each of the three cases.
    const QStringList others = {tw::win::VX40GR, tw::win::PicoPass, tw::win::ZT52B_Password,
                                tw::win::ISO14443B_BPRIME, tw::win::DemoKitTools};
    // Runs before each case, because the item triggered in the previous one has closed part of
    // these windows.
    auto openAll = [&] {
        for (const QString& name : MainForm::TagSet() + others +
                                       QStringList{tw::win::NdefCreator, tw::win::Script,
                                                   tw::win::TagDetection, tw::win::AutoDetect})
            tw::Windows().open(name);
    };

    struct Case {
        QAction* item;
        QString shows;
        QStringList closed;   // besides the tag set
        QStringList kept;
    };
    // The window an item shows stands in neither of its lists: it is closed and opened again,
    // which the pointer comparison below checks.
    const Case cases[] = {
        {main->mnuShowScriptTool, tw::win::Script, {tw::win::NdefCreator},
         {tw::win::TagDetection, tw::win::AutoDetect}},
        {main->mnuShowTagDetectionTool, tw::win::TagDetection, {tw::win::AutoDetect},
         {tw::win::NdefCreator, tw::win::Script}},
        {main->mnuShowAutoDetectTool, tw::win::AutoDetect, {tw::win::NdefCreator, tw::win::TagDetection},
         {tw::win::Script}},
    };
    for (const Case& c : cases) {
        openAll();
        QWidget* before = tw::Windows().find(c.shows);
        // Shown and enabled by hand, so that the trigger does not depend on the state Start left
        // the item in; a disabled action may ignore it.
        c.item->setVisible(true);
        c.item->setEnabled(true);
        c.item->trigger();
        for (const QString& name : MainForm::TagSet() + c.closed)
            EXPECT_EQ(tw::Windows().find(name), nullptr) << c.shows.toStdString() << " " << name.toStdString();
        for (const QString& name : others + c.kept)
            EXPECT_NE(tw::Windows().find(name), nullptr) << c.shows.toStdString() << " " << name.toStdString();
        QWidget* after = tw::Windows().find(c.shows);
        EXPECT_NE(after, nullptr);
        // Compares addresses only. The old window may be gone by now, so before must not be
        // dereferenced.
        EXPECT_NE(after, before) << "opened afresh: " << c.shows.toStdString();
    }

    // "CRC calculation" and "About ..." close nothing and keep an open window.
    main->mnuCRCcalculation->trigger();
    QWidget* crc = tw::Windows().find(tw::win::CrcCalculation);
    ASSERT_NE(crc, nullptr);
    main->mnuCRCcalculation->trigger();
    // The same pointer after a second trigger shows that the open window was kept rather than
    // replaced.
    EXPECT_EQ(tw::Windows().find(tw::win::CrcCalculation), crc);
    main->mnuabout->trigger();
    QWidget* about = tw::Windows().find(tw::win::About);
    ASSERT_NE(about, nullptr);
    main->mnuabout->trigger();
    EXPECT_EQ(tw::Windows().find(tw::win::About), about);
}

TEST_F(MainWindow, ShutDownResetsTheReaderLinkStopsLoopsAndEnds)
{
    StandInsForAll();
    Start();
    tw::Windows().open(tw::win::About);
    tw::Windows().open(tw::win::ConsoleQA70NX);
    tw::App().gScriptLoop = tw::App().gFelicaLoop = tw::App().gIso14443BLoop = true;
    // Drops the calls made during start-up, so that the list below holds just those made by
    // closing, in their order.
    sim.ClearTrace();
    main->close();
    EXPECT_EQ(Calls(), (QStringList{"ResetSPI", "Echo"}));
    EXPECT_FALSE(tw::App().gScriptLoop || tw::App().gFelicaLoop || tw::App().gIso14443BLoop);
    EXPECT_TRUE(tw::App().gStopRequested);
    EXPECT_TRUE(tw::App().gEmulationStop);
    EXPECT_EQ(tw::Windows().find(tw::win::About), nullptr);
    EXPECT_EQ(tw::Windows().find(tw::win::ConsoleQA70NX), nullptr);
    // A count rather than a flag: ending twice on the way out would show as 2.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(main->terminated());
}
