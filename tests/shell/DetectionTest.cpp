// Start-up detection of the reader board and the chip choice, against the
// simulated board's identity profiles.

#include "ScreenPicture.h"
#include "ShellWindowFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using Detection = ShellWindowTest;

namespace {
// Compared whole with the status bar panel, leading blank included, so a change of wording or
// spacing in the program fails both tests that use it.
const QString kWarning = " WARNING : QA70NX demonstration board NOT CONNECTED, PLEASE CHECK IT";

// A user's click at the middle of the button, delivered to whatever lies
// there on the screen; true when the button was there to take it.
bool ClickWhereItStands(QPushButton* button)
{
    // widgetAt() searches by screen position, so the button's middle is first turned into global
    // coordinates. A hidden button still yields a point, and the click then goes to whatever
    // covers that point.
    const QPoint global = button->mapToGlobal(button->rect().center());
    QWidget* there = QApplication::widgetAt(global);
    // No widget of this program lies at the point, for example because its window is not shown:
    // nothing is sent and the click counts as missed.
    if (!there)
        return false;
    // The receiver may be another widget than the button, so the event's local position has to be
    // worked out in the receiver's own coordinates.
    const QPoint local = there->mapFromGlobal(global);
    // The held buttons differ between the two events: left is down during the press and nothing is
    // down at the release. sendEvent() delivers at once, so the handlers of the click have run
    // before this function returns.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(there, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(there, &release);
    // Only the pointers are compared, so nothing is read from a widget that the click may have
    // closed. A child widget lying over the button's middle would count as a miss.
    return there == button;
}
} // namespace

TEST_F(Detection, DefaultBoardIsDetectedAndTheChoiceFollowsWithoutNotice)
{
    Start();
    frmQA70NX_Detection* d = detection();
    ASSERT_NE(d, nullptr);
    // The flag is set before the first tick and must be cleared by the end of it, whatever the
    // result; the later tests check it for failed sequences too.
    EXPECT_TRUE(tw::App().gDetectionPending);
    EXPECT_EQ(d->timerInterval(), 2000);

    // The timer's handler is called by hand instead of waiting 2000 ms. The first call runs the
    // whole detection, the second one further down brings up the choice.
    d->tmrSplash_Timer();
    EXPECT_EQ(d->lblDetectionStatus->text(), frmQA70NX_Detection::kDetectionOk);
    EXPECT_EQ(main->StatusBarPanel1->text(), "EVAL-QB70NX (QD2072) CONNECTED");
    // The revision is held as a whole number, while the profiles below give theirs as text with a
    // point, such as "1.5".
    EXPECT_EQ(tw::App().gDllRevision, 15);
    EXPECT_EQ(tw::App().gMcuRevision, "3.7.1");
    EXPECT_EQ(tw::App().gHardwareVersion, "QD2072");
    EXPECT_TRUE(tw::App().gReaderIdn.startsWith("IDN = NFC "));
    EXPECT_TRUE(tw::App().gReaderIdn.endsWith(u'4'));
    EXPECT_EQ(d->lblIDn->text(), tw::App().gReaderIdn);
    EXPECT_EQ(d->progressbarReaderDetect->value(), 140);
    EXPECT_FALSE(tw::App().gDetectionPending);
    EXPECT_FALSE(tw::App().gBoardMissing);
    EXPECT_EQ(d->timerInterval(), 2000);
    // The list is compared in full, so an added, dropped or reordered library call fails here. The
    // identity is asked for twice even when the first answer is good.
    EXPECT_EQ(Calls(), (QStringList{"GetDLLrev", "USBconnect", "getMCUrev", "getHardwareVersion", "Echo",
                                    "Idn", "Idn"}));

    d->tmrSplash_Timer();
    // isVisibleTo(d) tells whether the frame would show if the form did, so these checks do not
    // need the form to be on the screen.
    EXPECT_TRUE(d->FraChoise->isVisibleTo(d));
    EXPECT_FALSE(d->Frame1->isVisibleTo(d));
    EXPECT_FALSE(d->FraQA70NXXMV2->isVisibleTo(d));
    EXPECT_FALSE(d->FraQA70NXupdateNeeded->isVisibleTo(d));
    // The division gives 266 pixels, the height of the form without a notice; with a notice the
    // tests below expect 6960 / 15 = 464.
    EXPECT_EQ(d->height(), 3990 / 15);
    // The menus are not shown before a chip is chosen; Help is enabled now.
    EXPECT_FALSE(main->mnuISO15693cmd->menuAction()->isVisible());
    EXPECT_TRUE(main->mnuHelp->menuAction()->isEnabled());
    // No chip yet: the next tick offers the choice again.
    d->tmrSplash_Timer();
    EXPECT_EQ(detection(), d);
}

TEST_F(Detection, FailuresReportTheWarningAndStillOfferTheChoice)
{
    // Each arrange function puts one fault into the simulated board; what names the case in the
    // message of a failed check.
    struct Case {
        const char* what;
        std::function<void(SimControl&)> arrange;
        QString dllLabel;   // empty: not checked
    };
    // Four different causes, from a wrong library revision to a lost link, must all end in the
    // same state: the warning, the missing-board flag and an empty identity.
    const Case cases[] = {
        {"library revision 0.2", [](SimControl& s) { s.SetProfile({{"dllRevision", "0.2"}}); },
         "DLL REV = 0.2 -> WRONG DLL REVISION"},
        {"library refuses", [](SimControl& s) { s.SetProfile({{"dllStatus", 3}}); }, ""},
        {"USB link lost", [](SimControl& s) { s.SetUsbPresent(false); }, ""},
        {"first call fails", [](SimControl& s) { s.FailNextCalls(1, 7); }, ""},
    };
    for (const Case& c : cases) {
        // The test framework has already called SetUp() once before the body and calls TearDown()
        // once more after it, so both have to bear being repeated. Each case thus starts from a
        // fresh fixture.
        SetUp();
        // The fault has to be in place before Start(), so that the program meets it from its first
        // library call on.
        c.arrange(sim);
        Start();
        frmQA70NX_Detection* d = detection();
        d->tmrSplash_Timer();
        EXPECT_EQ(d->lblDetectionStatus->text(), frmQA70NX_Detection::kDetectionFailed) << c.what;
        EXPECT_EQ(main->StatusBarPanel1->text(), kWarning) << c.what;
        EXPECT_TRUE(tw::App().gBoardMissing) << c.what;
        EXPECT_TRUE(tw::App().gReaderIdn.isEmpty()) << c.what;
        if (!c.dllLabel.isEmpty()) {
            EXPECT_EQ(d->lblDllRev->text(), c.dllLabel);
        }
        // A failed detection does not stop the sequence: the next tick offers the choice just as
        // after a good one.
        d->tmrSplash_Timer();
        EXPECT_TRUE(d->FraChoise->isVisibleTo(d)) << c.what;
        // Without an identity the old-chip notice goes with the choice.
        EXPECT_TRUE(d->FraQA70NXXMV2->isVisibleTo(d)) << c.what;
        EXPECT_EQ(d->height(), 6960 / 15) << c.what;
        // Choosing a chip closes the detection window and brings up the menus even though no board
        // has answered.
        Choose(0);
        EXPECT_EQ(detection(), nullptr) << c.what;
        EXPECT_TRUE(main->mnuISO15693cmd->menuAction()->isVisible()) << c.what;
        TearDown();
    }
}

TEST_F(Detection, OldLibrariesSkipTheUsbConnectAndTheHardwareText)
{
    struct Case { const char* rev; bool usbConnect; bool hardware; const char* status; };
    // The rows bracket two limits: 0.4 makes neither call, 0.8 connects but does not ask for the
    // hardware text, and 0.9 does both. Leaving out a call is not a failure, so the status is OK
    // in all three.
    const Case cases[] = {
        {"0.4", false, false, " CONNECTED"},
        {"0.8", true, false, " CONNECTED"},
        {"0.9", true, true, "EVAL-QB70NX (QD2072) CONNECTED"},
    };
    for (const Case& c : cases) {
        SetUp();
        sim.SetProfile({{"dllRevision", c.rev}});
        Start();
        // Cleared after Start(), so that Calls() holds only what the detection tick itself asks of
        // the library.
        sim.ClearTrace();
        detection()->tmrSplash_Timer();
        EXPECT_EQ(detection()->lblDetectionStatus->text(), frmQA70NX_Detection::kDetectionOk) << c.rev;
        // Comparing contains() with the expected flag checks both ways: the call must be there for
        // a newer library and must be absent for an older one.
        EXPECT_EQ(Calls().contains("USBconnect"), c.usbConnect) << c.rev;
        EXPECT_EQ(Calls().contains("getHardwareVersion"), c.hardware) << c.rev;
        if (!c.hardware) {
            EXPECT_EQ(detection()->lblHardwareRev->text(), "HARDWARE REV = N.A.");
        }
        // The panel shows the board name followed by " CONNECTED". Without a hardware text the
        // name is empty, which is why the shorter status begins with a blank.
        EXPECT_EQ(main->StatusBarPanel1->text(), c.status) << c.rev;
        TearDown();
    }
}

TEST_F(Detection, BoardNamesByHardwareCode)
{
    struct Case { const char* hardware; const char* board; };
    // A code may carry more text after the known part: "QD2041-B" gives the same board as
    // "QD2041". One character too few, as in "QD204", falls back to the general name, as does a
    // foreign code.
    const Case cases[] = {
        {"QD2041", "QA70NX demonstration board (QD2041)"},
        {"QD2041-B", "QA70NX demonstration board (QD2041)"},
        {"QD2063", "EVAL-QC70NX (QD2063)"},
        {"QD204", "DEMO BOARD"},
        {"XY1234", "DEMO BOARD"},
    };
    for (const Case& c : cases) {
        SetUp();
        sim.SetProfile({{"hardwareVersion", c.hardware}});
        Start();
        detection()->tmrSplash_Timer();
        EXPECT_EQ(tw::App().gBoardName, c.board) << c.hardware;
        EXPECT_EQ(main->StatusBarPanel1->text(), QString(c.board) + " CONNECTED");
        TearDown();
    }
}

TEST_F(Detection, NoticesByChipRevisionAndFirmware)
{
    // xmv2 and update tell which of the two notices must show; height is the form's height before
    // the division by 15.
    struct Case { const char* idn; const char* mcu; const char* dll; bool xmv2; bool update; int height; };
    // The first row sits on the limit: firmware 3.7.1 with library 1.2 needs no update, while
    // 3.7.0 or 1.1 alone brings the update notice. An identity ending in 3 or 2 brings the other
    // notice, even with firmware 3.8.0, and either notice makes the form higher.
    const Case cases[] = {
        {"NFC KQ7VLMR4", "3.7.1", "1.2", false, false, 3990},
        {"NFC KQ7VLMR4", "3.7.0", "1.5", false, true, 6960},
        {"NFC KQ7VLMR4", "3.7.1", "1.1", false, true, 6960},
        {"NFC KQ7VLMR3", "3.7.1", "1.5", true, false, 6960},
        {"NFC KQ7VLMR2", "3.8.0", "1.5", true, false, 6960},
    };
    for (const Case& c : cases) {
        SetUp();
        sim.SetProfile({{"idn", c.idn}, {"mcuRevision", c.mcu}, {"dllRevision", c.dll}});
        Start();
        Detect();
        frmQA70NX_Detection* d = detection();
        EXPECT_EQ(d->FraQA70NXXMV2->isVisibleTo(d), c.xmv2) << c.idn << " " << c.mcu;
        EXPECT_EQ(d->FraQA70NXupdateNeeded->isVisibleTo(d), c.update) << c.idn << " " << c.mcu;
        EXPECT_EQ(d->height(), c.height / 15) << c.idn << " " << c.mcu;
        TearDown();
    }
}

TEST_F(Detection, TwoChipButtonsBeforeTheTickKeepBothSuffixesAndTheLastChoice)
{
    Start();
    Detect();
    // Both clicks come before the next tick. A click changes the title and the flags at once but
    // leaves the window open, so a second button can still be pressed.
    detection()->cmdRFtransponderChoise[0]->click();
    detection()->cmdRFtransponderChoise[2]->click();
    // The title keeps a suffix for each click in the order of the clicks, while the chip flags and
    // the highlight follow the last one only.
    EXPECT_EQ(main->windowTitle(), QString(MainForm::kCaption) + "   -   QA70NX   -   QC70NX");
    EXPECT_FALSE(tw::App().gChipIsQA70NX);
    EXPECT_TRUE(tw::App().gChipIsQC70NX);
    EXPECT_EQ(detection()->highlightedChip(), 2);
    // The tick after a choice closes the window and sets up the menus, here for the last chip
    // chosen: the ISO15693 menu stays hidden and the QC70NX commands appear.
    detection()->tmrSplash_Timer();
    EXPECT_EQ(detection(), nullptr);
    EXPECT_FALSE(main->mnuISO15693cmd->menuAction()->isVisible());
    EXPECT_TRUE(main->mnuShowQC70NXcommands->isVisible());
}

TEST_F(Detection, AChipButtonInSightTakesTheClickWheneverItComes)
{
    // The moments are listed in the order they come: before the first tick, inside it, between the
    // two ticks and after the second.
    enum Moment { AtLoad, DuringTheSequence, AfterTheSequence, WithTheChoiceOffered };
    for (const Moment moment : {AtLoad, DuringTheSequence, AfterTheSequence, WithTheChoiceOffered}) {
        SetUp();
        Start();
        // The click is aimed by screen position, so the window needs a real size and has to be
        // shown, and its pending events handled, before a position means anything.
        main->resize(1366, 740);
        main->show();
        QCoreApplication::processEvents();
        frmQA70NX_Detection* d = detection();
        bool clicked = false;
        bool inSight = false;
        bool hit = false;
        // Visibility is read just before the click, because the click itself may change what is
        // shown. clicked records that the lambda ran at all, which for the timer case depends on
        // the event loop turning within the tick.
        const auto click = [&] {
            clicked = true;
            inSight = d->cmdRFtransponderChoise[2]->isVisible();
            hit = ClickWhereItStands(d->cmdRFtransponderChoise[2]);
        };
        if (moment == AtLoad)
            click();
        if (moment == DuringTheSequence)
            QTimer::singleShot(0, click);   // the sequence yields to the event loop
        d->tmrSplash_Timer();
        if (moment == AfterTheSequence)
            click();
        d->tmrSplash_Timer();
        if (moment == WithTheChoiceOffered)
            click();
        // The test does not lay down at which moments the button is visible. It demands that the
        // hit, the title and the chosen flag all agree with what was in sight.
        ASSERT_TRUE(clicked) << moment;
        // Whatever the user sees as a button is one: a click on it is never lost.
        EXPECT_EQ(hit, inSight) << moment;
        EXPECT_EQ(main->windowTitle().endsWith("   -   QC70NX"), inSight) << moment;
        EXPECT_EQ(tw::App().gChipChosen, inSight) << moment;
        // The choice is offered by now; a user who clicked too soon to hit a
        // button clicks again.
        if (!inSight) {
            ASSERT_EQ(detection(), d) << moment;
            EXPECT_TRUE(ClickWhereItStands(d->cmdRFtransponderChoise[2])) << moment;
        }
        // A tick takes up the choice and closes the window. The loop asks for the window anew each
        // time, since it is gone after that tick, and gives up after two.
        for (int tick = 0; tick < 2 && detection(); ++tick)
            detection()->tmrSplash_Timer();
        EXPECT_EQ(detection(), nullptr) << moment;
        EXPECT_TRUE(main->mnuShowQC70NXcommands->isVisible()) << moment;
        EXPECT_TRUE(main->windowTitle().endsWith("   -   QC70NX")) << moment;
        TearDown();
    }
}

TEST_F(Detection, MenusOfEachChip)
{
    // The table holds functions rather than action pointers, since every pass of the loop looks
    // the action up in its own main window. visible is indexed by chip: 0 for QA70NX, 1 for
    // QB70NX, 2 for QC70NX.
    struct Item { const char* what; std::function<QAction*(MainForm&)> action; std::array<bool, 3> visible; };
    const Item items[] = {
        {"User Commands", [](MainForm& m) { return m.mnuQA70NXcommands->menuAction(); }, {true, true, true}},
        {"QA70NX commands", [](MainForm& m) { return m.mnuShowQA70NXcommands; }, {true, false, false}},
        {"QB70NX commands", [](MainForm& m) { return m.mnuShowQB70NXcommands; }, {false, true, false}},
        {"QC70NX commands", [](MainForm& m) { return m.mnuShowQC70NXcommands; }, {false, false, true}},
        {"ISO14443-A", [](MainForm& m) { return m.mnuISO14443Acmd->menuAction(); }, {true, true, false}},
        {"ISO14443-B", [](MainForm& m) { return m.mnuISO14443Bcmd->menuAction(); }, {true, true, false}},
        {"ISO14443-B PRIME", [](MainForm& m) { return m.mnuISO14443BPRIMEcmd->menuAction(); }, {false, false, false}},
        {"ISO15693", [](MainForm& m) { return m.mnuISO15693cmd->menuAction(); }, {true, true, false}},
        {"VX40GM512", [](MainForm& m) { return m.mnuISO15693TagsProduct[6]; }, {true, true, false}},
        {"VX40GM64K (not in the table)", [](MainForm& m) { return m.mnuISO15693TagsProduct[9]; }, {true, true, true}},
        {"VX40GR02K-W2", [](MainForm& m) { return m.mnuISO15693DynamicTagsProduct[11]; }, {true, true, false}},
        {"VX40GR64K_cut1.1", [](MainForm& m) { return m.mnuISO15693DynamicTagsProduct[7]; }, {false, false, false}},
        {"ISO18092", [](MainForm& m) { return m.mnuISO18092cmd->menuAction(); }, {true, true, false}},
        {"Tools", [](MainForm& m) { return m.mnuTool->menuAction(); }, {true, true, true}},
        {"Tool box", [](MainForm& m) { return m.mnuShowQA70NX_DemoKitTools; }, {true, true, true}},
        {"Script tool", [](MainForm& m) { return m.mnuShowScriptTool; }, {true, true, true}},
        {"Tag Detection tool", [](MainForm& m) { return m.mnuShowTagDetectionTool; }, {true, true, false}},
        {"Auto Detect tool", [](MainForm& m) { return m.mnuShowAutoDetectTool; }, {true, true, false}},
        {"Tag Emulation", [](MainForm& m) { return m.mnuTagEmulationcmd->menuAction(); }, {false, true, true}},
        // Never offered, whatever the chip.
        {"Memento File", [](MainForm& m) { return m.mnuShowMementoFile; }, {false, false, false}},
        {"NDEF Message Creator tool", [](MainForm& m) { return m.mnuShowNDEFmessageCreatorTool; }, {false, false, false}},
        {"VLOQ16KE", [](MainForm& m) { return m.mnuISO15693TagsProduct[3]; }, {false, false, false}},
        {"PLIX16K", [](MainForm& m) { return m.mnuISO14443Aproduct[10]; }, {false, false, false}},
        {"PLIX2KL-D", [](MainForm& m) { return m.mnuISO14443Aproduct[18]; }, {false, false, false}},
        {"GPO management", [](MainForm& m) { return m.mnuISO14443Aproduct[29]; }, {false, false, false}},
        {"Help", [](MainForm& m) { return m.mnuHelp->menuAction(); }, {true, true, true}},
    };
    for (int chip = 0; chip < 3; ++chip) {
        SetUp();
        Start();
        Detect();
        Choose(chip);
        for (const Item& item : items) {
            // isVisible() is the entry's own flag and says nothing of the menu above it. That is
            // why VX40GM64K is expected visible for chip 2 although the ISO15693 menu that holds
            // it is hidden.
            QAction* a = item.action(*main);
            EXPECT_EQ(a->isVisible(), item.visible[chip]) << item.what << " chip " << chip;
            // Only visible entries that open a submenu have to be enabled; for plain entries and
            // hidden ones the table makes no such demand.
            if (a->isVisible() && a->menu()) {
                EXPECT_TRUE(a->isEnabled()) << item.what << " chip " << chip;
            }
        }
        EXPECT_TRUE(main->mnuHelp->menuAction()->isEnabled());
        // Separators are greyed.
        EXPECT_FALSE(main->mnuISO14443Aproduct[1]->isEnabled());
        // The dashes are the entry's own text, 40 in this menu and 35 in the next, so their number
        // is part of what is checked.
        EXPECT_EQ(main->mnuISO14443Aproduct[1]->text(), QString(40, u'-'));
        EXPECT_EQ(main->mnuISO14443Bproduct[2]->text(), QString(35, u'-'));
        TearDown();
    }
}

TEST_F(Detection, ScreenshotOfTheMainWindowAfterDetection)
{
    Start();
    main->resize(1280, 800);
    main->show();
    Detect();
    detection()->setTimerDriven(false);
    EXPECT_TRUE(SavePicture(*main, "mainform_after_detection"));
    Choose(1);
    SavePicture(*main, "mainform_menus_QB70NX");
}

TEST_F(Detection, EachStageOfTheSequenceOnAnswersThatFailOrCannotBeRead)
{
    // Ok and Failed both write a status; Failed also marks the board as missing. Unreadable means
    // an answer came but could not be parsed: both texts stay empty and the board is not marked as
    // missing.
    enum class End { Ok, Failed, Unreadable };
    // One prepared reply for one library function. The status and the answer are separate, so a
    // call can be refused by its status or succeed with an answer that is bad in itself.
    struct Override { const char* fn; int status; const char* answer; };
    // Two overrides of the same function serve its first and second call in turn, as with the two
    // identities. callsInclude names calls that must occur; others may occur besides.
    struct Case {
        const char* what;
        std::vector<Override> overrides;
        End end;
        QStringList callsInclude;
    };
    // A firmware answer is 00, a length, then that many bytes: "0003030701" promises three and
    // brings 03 07 01, while "000303" promises three and brings one, so it is unreadable. The
    // hardware call is milder: a bad status fails the detection, but an answer other than 00 only
    // leaves the board unnamed.
    const Case cases[] = {
        {"library text not a number", {{"QA70NXDll_GetDLLrev", 0, "x.y"}}, End::Unreadable, {}},
        {"library status 6 counts as done", {{"QA70NXDll_GetDLLrev", 6, "1.5"}}, End::Ok, {}},
        {"USB connect refused", {{"QA70NXDLL_USBconnect", 1, ""}}, End::Failed, {}},
        {"firmware refused", {{"QA70NXDLL_getMCUrev", 3, "0003030701"}}, End::Failed, {}},
        {"firmware answer not 00", {{"QA70NXDLL_getMCUrev", 0, "8200"}}, End::Failed, {}},
        {"firmware shorter than its length", {{"QA70NXDLL_getMCUrev", 0, "000303"}}, End::Unreadable, {}},
        {"hardware refused", {{"QA70NXDLL_getHardwareVersion", 2, ""}}, End::Failed, {}},
        {"hardware answer not 00", {{"QA70NXDLL_getHardwareVersion", 0, "8000"}}, End::Ok, {}},
        {"echo silent: SPI reset, then on", {{"QA70NXDll_Echo", 0, "0000"}}, End::Ok, {"ResetSPI"}},
        {"first identity FD: SPI reset, then on", {{"QA70NXDll_Idn", 0, "FD00"}}, End::Ok, {"ResetSPI"}},
        {"both identities refused", {{"QA70NXDll_Idn", 0, "FD00"}, {"QA70NXDll_Idn", 0, "8200"}}, End::Failed,
         {"ResetSPI"}},
        {"second identity empty, reset fails too",
         {{"QA70NXDll_Idn", 0, "0000"}, {"QA70NXDll_Idn", 0, ""}, {"QA70NXDll_ResetSPI", 4, ""}}, End::Failed,
         {"ResetSPI"}},
    };
    for (const Case& c : cases) {
        SetUp();
        // If an override is not accepted the case would test nothing, so the test ends there
        // instead of going on.
        for (const Override& o : c.overrides)
            ASSERT_TRUE(sim.OverrideNext(o.fn, o.status, o.answer)) << o.fn;
        Start();
        // With the trace cleared here, a ResetSPI found later can only come from the detection
        // tick or what follows it.
        sim.ClearTrace();
        frmQA70NX_Detection* d = detection();
        d->tmrSplash_Timer();
        switch (c.end) {
        case End::Ok:
            EXPECT_EQ(d->lblDetectionStatus->text(), frmQA70NX_Detection::kDetectionOk) << c.what;
            // Only the end is compared, because the case with an unusable hardware answer has no
            // board name in front.
            EXPECT_TRUE(main->StatusBarPanel1->text().endsWith(" CONNECTED")) << c.what;
            break;
        case End::Failed:
            EXPECT_EQ(d->lblDetectionStatus->text(), frmQA70NX_Detection::kDetectionFailed) << c.what;
            EXPECT_EQ(main->StatusBarPanel1->text(), kWarning) << c.what;
            EXPECT_TRUE(tw::App().gBoardMissing) << c.what;
            break;
        case End::Unreadable:
            EXPECT_TRUE(d->lblDetectionStatus->text().isEmpty()) << c.what;
            EXPECT_TRUE(main->StatusBarPanel1->text().isEmpty()) << c.what;
            EXPECT_FALSE(tw::App().gBoardMissing) << c.what;
            break;
        }
        // All three endings must clear the flag, or the program would go on as if the detection
        // were still to come.
        EXPECT_FALSE(tw::App().gDetectionPending) << c.what;
        for (const QString& call : c.callsInclude)
            EXPECT_TRUE(Calls().contains(call)) << c.what << " " << call.toStdString();
        // Whatever happened, the choice and the menus follow.
        d->tmrSplash_Timer();
        Choose(1);
        EXPECT_EQ(detection(), nullptr) << c.what;
        EXPECT_TRUE(main->mnuTool->menuAction()->isVisible()) << c.what;
        TearDown();
    }
    // The hardware text that is not "00" leaves the board name empty.
    SetUp();
    // The table checks only the end of the panel's text, so this pass repeats the hardware case
    // and compares the whole of it. The framework's own TearDown() closes this last SetUp().
    sim.OverrideNext("QA70NXDLL_getHardwareVersion", 0, "8000");
    Start();
    detection()->tmrSplash_Timer();
    EXPECT_EQ(detection()->lblHardwareRev->text(), "HARDWARE REV = N.A.");
    EXPECT_EQ(main->StatusBarPanel1->text(), " CONNECTED");
}

TEST_F(Detection, ClosingTheWindowWhileTheSequenceRunsWaitsForItsEnd)
{
    Start();
    frmQA70NX_Detection* d = detection();
    // The frame's close box pressed while the detection yields to the event loop.
    bool closedNow = true;
    // The timer is queued before the tick and fires when the sequence turns the event loop.
    // closedNow starts as true, so the check below also fails if the lambda never runs.
    QTimer::singleShot(0, [&] { closedNow = tw::Windows().close(tw::win::Detection); });
    d->tmrSplash_Timer();
    // The request is refused rather than put off: the same window is still open afterwards, and
    // the sequence has run to its normal end.
    EXPECT_FALSE(closedNow);
    ASSERT_EQ(detection(), d);
    EXPECT_EQ(d->lblDetectionStatus->text(), frmQA70NX_Detection::kDetectionOk);
    // Once the sequence is over the window closes as any other.
    EXPECT_TRUE(tw::Windows().close(tw::win::Detection));
    EXPECT_EQ(detection(), nullptr);
}
