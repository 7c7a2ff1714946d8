// Detection windows and about boxes of the VX40GN5526 and VX40GN5520B boards.

#include "ShellWindowFixture.h"

#include <QDir>

#include "shell/OtherBoardWindows.h"
#include "shell/ReaderLibrary.h"

class OtherBoards : public ShellWindowTest {
protected:
    // The board's detection window, driven by the test, with an empty status bar.
    frmOtherBoardDetection* OpenDetection(const QString& name)
    {
        // The cast gives null both when no window was opened and when it is of another class, so
        // callers assert the result before using it.
        auto* d = qobject_cast<frmOtherBoardDetection*>(tw::Windows().open(name));
        if (!d)
            return nullptr;
        // The test calls tmrSplash_Timer itself, so each step of the detection happens at a known
        // point instead of when a timer fires.
        d->setTimerDriven(false);
        // Emptied so that any text found there later was written by the detection and not by the
        // start-up.
        main->StatusBarPanel1->clear();
        return d;
    }
};

TEST(OtherBoardRevisions, ComparedNumberByNumberFromTheLeft)
{
    bool ok = false;
    const QList<int> board = {0, 0, 19, 0};
    EXPECT_FALSE(tw::RevisionAtLeast("0.0.18.9", board, &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(tw::RevisionAtLeast("0.1.0.0", board, &ok));
    EXPECT_TRUE(tw::RevisionAtLeast("0.0.19.0", board, &ok));
    EXPECT_FALSE(tw::RevisionAtLeast("1.1.0", {1, 1, 1}, &ok));
    EXPECT_TRUE(tw::RevisionAtLeast("1.2.0", {1, 1, 1}, &ok));
    // A part that is no number gives false and also clears ok, which is how a caller tells an
    // unreadable revision from one that is too low.
    EXPECT_FALSE(tw::RevisionAtLeast("1.x.0", {1, 1, 1}, &ok));
    EXPECT_FALSE(ok);
}

TEST_F(OtherBoards, DetectionFailuresNameWhatIsMissing)
{
    struct Case {
        nlohmann::json profile;
        const char* boardLabel;
        const char* editorLabel;
        const char* status;
        const char* warning;
    };
    const Case cases[] = {
        {{{"dllStatus", 0}}, "(0) -> WRONG DLL REVISION", "(0) -> WRONG DLL REVISION",
         "VX40GN5526 BOARD is not detected. Please verify USB connection.",
         " WARNING : VX40GN5526 BOARD NOT CONNECTED, PLEASE CHECK IT"},
        {{{"dllStatus", 6}, {"dllRevision", "0.0.18.9-1.1.1"}},
         "VX40GN5526-VOYAG DLL REV = 0.0.18.9 -> HIGHER THAN 0.0.19.0 NEEDED", "VX40 TAG EDITOR DLL REV = ",
         "VX40GN5526 BOARD is not detected. Please verify USB connection.",
         " WARNING : VX40GN5526 BOARD NOT CONNECTED, PLEASE CHECK IT"},
        {{{"dllStatus", 6}, {"dllRevision", "0.1.0.0-1.1.0"}}, "VX40GN5526-VOYAG DLL REV = 0.1.0.0",
         "VX40 TAG EDITOR DLL REV = 1.1.0 -> 1.1.1 NEEDED",
         "VX40GN5526 BOARD is not detected. Please verify USB connection.",
         " WARNING : VX40GN5526 BOARD NOT CONNECTED, PLEASE CHECK IT"},
        // Both libraries good; the USB link is not confirmed with 6.
        {{{"dllStatus", 6}, {"dllRevision", "0.1.0.0-1.2.0"}}, "VX40GN5526-VOYAG DLL REV = 0.1.0.0",
         "VX40 TAG EDITOR DLL REV = 1.2.0", "VX40GN5526 BOARD is not detected. Please verify USB connection.",
         " WARNING : VX40GN5526 BOARD NOT CONNECTED, PLEASE CHECK IT"},
        {{{"dllStatus", 6}, {"dllRevision", "1.5"}}, "VX40GN5526-VOYAG DLL REV = ", "VX40 TAG EDITOR DLL REV = ",
         "VX40GN5526 BOARD is not detected. Please verify DLLs versions.",
         " WARNING : VX40GN5526 BOARD NOT CONNECTED, PLEASE CHECK DLLs"},
    };
    for (const Case& c : cases) {
        // Each case gets its own window and simulator state, paired with the TearDown at the end
        // of the loop. The profile goes in before Start, so the calls that follow meet it.
        SetUp();
        sim.SetProfile(c.profile);
        Start();
        frmOtherBoardDetection* d = OpenDetection(tw::win::DetectionVX40GN5526);
        ASSERT_NE(d, nullptr);
        // One call runs the whole detection; a further call would close the window, as the test of
        // the greyed menus shows.
        d->tmrSplash_Timer();
        EXPECT_EQ(d->lblBoardDllRev->text(), c.boardLabel) << c.profile.dump();
        EXPECT_EQ(d->lblDllRev->text(), c.editorLabel) << c.profile.dump();
        EXPECT_EQ(d->lblDetectionStatus->text(), c.status) << c.profile.dump();
        EXPECT_EQ(main->StatusBarPanel1->text(), c.warning) << c.profile.dump();
        EXPECT_FALSE(d->boardFound());
        TearDown();
    }
}

TEST_F(OtherBoards, AnUncallableLibrarySendsTheUserToTheLibraries)
{
    Start();
    frmOtherBoardDetection* d = OpenDetection(tw::win::DetectionVX40GN5526);
    ASSERT_NE(d, nullptr);
    // The folder does not exist, so loading fails whatever libraries the machine has installed.
    tw::ReaderLibrary missing(QDir(QDir::tempPath()).filePath(QStringLiteral("no-such-folder/libQA70NX.so")));
    // Must come before the timer step, which is where the detection calls the library.
    d->useReader(missing);
    d->tmrSplash_Timer();
    EXPECT_EQ(d->lblDetectionStatus->text(), "VX40GN5526 BOARD is not detected. Please verify DLLs versions.");
    EXPECT_EQ(main->StatusBarPanel1->text(), " WARNING : VX40GN5526 BOARD NOT CONNECTED, PLEASE CHECK DLLs");
    EXPECT_FALSE(d->boardFound());
}

TEST_F(OtherBoards, AHardwareAnswerWithout00IsNotAvailableAndTheDetectionGoesOn)
{
    sim.SetProfile({{"dllStatus", 6}, {"dllRevision", "0.1.0.0-1.2.0"}});
    // The answer 6 confirms the USB link, which the profile alone does not do. Both overrides are
    // queued before Start, so the test relies on the start-up not using them up.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDLL_USBconnect", 6, ""));
    ASSERT_TRUE(sim.OverrideNext("QA70NXDLL_getHardwareVersion", 0, "8000"));
    Start();
    frmOtherBoardDetection* d = OpenDetection(tw::win::DetectionVX40GN5526);
    ASSERT_NE(d, nullptr);
    d->tmrSplash_Timer();
    // The answer "8000" begins with 80 instead of 00, so the name is shown as N.A., yet the board
    // still counts as found.
    EXPECT_EQ(d->lblHardwareRev->text(), "VX40GN5526-VOYAG HW NAME = N.A.");
    EXPECT_EQ(d->lblDetectionStatus->text(), "VX40GN5526 BOARD detection is OK.");
    EXPECT_EQ(main->StatusBarPanel1->text(), " CONNECTED");
    EXPECT_TRUE(d->boardFound());
}

TEST_F(OtherBoards, FailedDetectionLeavesTheAnalysisMenusGreyed)
{
    Start();
    auto* d = qobject_cast<frmOtherBoardDetection*>(tw::Windows().open(tw::win::DetectionVX40GN5520B));
    ASSERT_NE(d, nullptr);
    d->setTimerDriven(false);
    d->tmrSplash_Timer();
    EXPECT_EQ(d->lblDetectionStatus->text(), "VX40GN5520B BOARD is not detected. Please verify USB connection.");
    // The first step reported the failure; this second one closes the window and leaves the menus
    // in the state checked below.
    d->tmrSplash_Timer();
    EXPECT_EQ(tw::Windows().find(tw::win::DetectionVX40GN5520B), nullptr);
    for (QAction* a : {main->mnuISO15693cmd->menuAction(), main->mnuISO14443Acmd->menuAction(),
                       main->mnuTool->menuAction(), main->mnuScriptHelp}) {
        // These menus stay in sight but greyed, unlike the items after the loop, which are hidden
        // altogether.
        EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
    EXPECT_FALSE(main->mnuISO15693DynamicTagsProduct[10]->isVisible());
    EXPECT_FALSE(main->mnuISO14443Aproduct[2]->isVisible());   // TOPAZ
    EXPECT_FALSE(main->mnuQA70NXcommands->menuAction()->isVisible());
    EXPECT_FALSE(main->mnuHexorelExe->isVisible());
}

TEST_F(OtherBoards, AboutBoxesNameTheirBoard)
{
    frmAbout_VX40GN5526 a;
    EXPECT_EQ(a.windowTitle(), "   About VX40 Tag Editor");
    // The line ends and the run of blanks are part of the label's text, so a change of layout
    // there fails this check.
    EXPECT_EQ(a.lblTitle->text(), "SOFTWARE FOR \r\n\r\n              VX40GN5526-VOYAGER");
    EXPECT_EQ(a.lblVersion->text(), "VERSION 2.3.1");
    frmAbout_VX40GN5520B b;
    EXPECT_TRUE(b.lblTitle->text().endsWith("VX40GN5520B-VOYAGER"));
}
