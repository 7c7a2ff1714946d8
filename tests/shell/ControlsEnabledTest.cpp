// A command's controls switched off and on again: no repaint for a short run,
// what the command leaves changed shown as soon as it ends, the true state
// shown to a dialog's user and, once, during a long run; STOP likewise comes
// only for a run that lasts beyond a frame. The focus stays on the button that
// started a command that switches its controls off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "EventCount.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/WindowRegistry.h"

using namespace tw;

namespace {

// Counts the enabled-state changes a widget goes through.
class EnabledChanges : public QObject {
public:
    explicit EnabledChanges(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            ++count;
        return false;
    }
};

class ControlsEnabled : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        read = new QPushButton("Read", &window);
        write = new QPushButton("Write", &window);
        window.show();
    }

    // The event loop runs on for ms milliseconds.
    static void RunFor(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QWidget window;
    QPushButton* read = nullptr;
    QPushButton* write = nullptr;
    BusyState busy;
};

TEST_F(ControlsEnabled, ACommandEndingWithinAFrameRepaintsNoControlItSwitchedBack)
{
    EnabledChanges changes(read);
    {
        BusyGuard run(busy);
        read->setEnabled(false);
        write->setEnabled(false);
        EXPECT_FALSE(read->isEnabled());  // the state itself is the window's at once
        QCoreApplication::processEvents();
        read->setEnabled(true);
        write->setEnabled(true);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(read->isEnabled());
    EXPECT_TRUE(write->isEnabled());
}

TEST_F(ControlsEnabled, WhatACommandLeavesChangedIsShownWhenItEnds)
{
    EnabledChanges readChanges(read);
    EnabledChanges writeChanges(write);
    {
        BusyGuard run(busy);
        read->setEnabled(false);
        write->setEnabled(false);
        read->setEnabled(true);
    }
    EXPECT_EQ(readChanges.count, 0);
    EXPECT_EQ(writeChanges.count, 1);
    EXPECT_FALSE(write->isEnabled());
    write->setEnabled(true);  // no command runs: shown at once
    EXPECT_EQ(writeChanges.count, 2);
}

TEST_F(ControlsEnabled, ALongRunShowsItsControlsOffOnceAfterAFrame)
{
    EnabledChanges changes(read);
    BusyGuard run(busy);
    window.setEnabled(false);  // a container: its children change with it
    RunFor(60);
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(read->isEnabled());
    window.setEnabled(true);
    RunFor(60);
    EXPECT_EQ(changes.count, 2);
    EXPECT_TRUE(read->isEnabled());
}

TEST_F(ControlsEnabled, ADialogSeesTheWindowAsItStands)
{
    DialogDouble dialogs;
    EnabledChanges changes(read);
    BusyGuard run(busy);
    read->setEnabled(false);
    Dialogs::MsgBox("Tag not found", vbExclamation, "");
    EXPECT_EQ(changes.count, 1);
}

TEST_F(ControlsEnabled, AControlDeletedWhileHeldIsForgotten)
{
    auto* gone = new QPushButton("Gone", &window);
    EnabledChanges changes(read);
    {
        BusyGuard run(busy);
        gone->setEnabled(false);
        read->setEnabled(false);
        delete gone;
    }
    EXPECT_EQ(changes.count, 1);
    RunFor(40);
}

TEST_F(ControlsEnabled, StopComesOnlyForARunLongerThanAFrameAndGoesAtItsEnd)
{
    auto* stop = new QPushButton("STOP", &window);
    stop->hide();
    EventCount shown(stop, QEvent::Show);
    struct Case {
        const char* what;
        int runMs;
        int shownDuringRun;
    } cases[] = {{"a run within its frame", 0, 0}, {"a run of several frames", 80, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.count = 0;
        bool visibleDuringRun = false;
        {
            BusyGuard run(busy);
            ShowStopOnceAFrameHasRun(stop);
            QCoreApplication::processEvents();
            RunFor(c.runMs);
            visibleDuringRun = stop->isVisible();
            HideStop(stop);
        }
        RunFor(40);
        EXPECT_EQ(shown.count, c.shownDuringRun);
        EXPECT_EQ(visibleDuringRun, c.shownDuringRun == 1);
        EXPECT_TRUE(stop->isHidden());
    }
}

TEST_F(ControlsEnabled, StopShowsToADialogAndAtOnceForARunPastItsFirstFrame)
{
    auto* stop = new QPushButton("STOP", &window);
    stop->hide();
    DialogDouble dialogs;
    BusyGuard run(busy);
    ShowStopOnceAFrameHasRun(stop);
    EXPECT_TRUE(stop->isHidden());
    Dialogs::MsgBox("Tag not found", vbExclamation, "");
    EXPECT_TRUE(stop->isVisible());
    HideStop(stop);
    RunFor(40);
    ShowStopOnceAFrameHasRun(stop);  // the run is past its first frame now
    EXPECT_TRUE(stop->isVisible());
    HideStop(stop);
}

TEST_F(ControlsEnabled, TheWaitPointerComesOnlyForARunLongerThanAFrame)
{
    struct Case {
        const char* what;
        int runMs;
        bool shownDuringRun;
    } cases[] = {{"a run within its frame", 0, false}, {"a run of several frames", 80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool shownAtStart = true, shownDuringRun = false;
        {
            BusyGuard run(busy);
            BusyPointer pointer;
            pointer.set(true);
            shownAtStart = QApplication::overrideCursor() != nullptr;
            {
                BusyCursor inner;  // nested: still one pointer
                QCoreApplication::processEvents();
                RunFor(c.runMs);
                shownDuringRun = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            }
            EXPECT_EQ(QApplication::overrideCursor() != nullptr, c.shownDuringRun);
            pointer.set(false);
        }
        RunFor(40);
        EXPECT_FALSE(shownAtStart);
        EXPECT_EQ(shownDuringRun, c.shownDuringRun);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Past its first frame, a command's pointer comes at once.
    BusyGuard run(busy);
    RunFor(40);
    BusyCursor pointer;
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
}

// A window of the program's window area whose button has the focus, as a
// mouse's press or the Tab key leaves it, with a box and another button after
// it in the focus order.
class KeptFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        area.resize(500, 300);
        registry.setMdiArea(&area);
        registry.registerWindow("frmKept", [this] {
            auto* w = new QWidget;
            w->resize(300, 100);
            read = new QPushButton("Read", w);
            box = new QLineEdit("0A", w);
            box->move(0, 30);
            write = new QPushButton("Write", w);
            write->move(0, 60);
            return w;
        });
        area.show();
        area.activateWindow();
        window = registry.open("frmKept");
        ASSERT_NE(window, nullptr);
        read->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), read);
    }
    void TearDown() override
    {
        registry.clear();
        registry.setMdiArea(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

public:
    void SwitchOff(bool off)
    {
        for (QWidget* w : {static_cast<QWidget*>(read), static_cast<QWidget*>(box), static_cast<QWidget*>(write)})
            w->setEnabled(!off);
    }

    QMdiArea area;
    tw::WindowRegistry registry;
    QWidget* window = nullptr;
    QPushButton* read = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* write = nullptr;
    BusyState busy;
};

TEST_F(KeptFocus, ACommandSwitchingItsControlsOffAndOnLeavesTheFocusOnItsButton)
{
    // The focus passing through the box would run its leaving rule and
    // paint it, and end on none of them; the focus changes nowhere.
    EventCount boxGained(box, QEvent::FocusIn);
    EventCount boxLeft(box, QEvent::FocusOut);
    EventCount writeGained(write, QEvent::FocusIn);
    EventCount readLeft(read, QEvent::FocusOut);   // nor does the button lose it meanwhile
    {
        BusyGuard run(busy);
        SwitchOff(true);
        QCoreApplication::processEvents();
        SwitchOff(false);
    }
    EXPECT_EQ(QApplication::focusWidget(), read);
    EXPECT_EQ(readLeft.count, 0);
    EXPECT_EQ(boxGained.count, 0);
    EXPECT_EQ(boxLeft.count, 0);
    EXPECT_EQ(writeGained.count, 0);
}

TEST_F(KeptFocus, AButtonLeftOffOrHiddenPassesTheFocusToTheNextControl)
{
    struct Case {
        const char* what;
        std::function<void(KeptFocus&)> leave;
    } cases[] = {
        {"left off", [](KeptFocus& f) { f.read->setEnabled(false); }},
        {"hidden", [](KeptFocus& f) { f.read->hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        read->show();
        read->setEnabled(true);
        read->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), read);
        {
            BusyGuard run(busy);
            SwitchOff(true);
            SwitchOff(false);
            c.leave(*this);
        }
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
}

TEST_F(KeptFocus, ADialogDuringTheCommandLeavesTheFocusToComeBackToItsButton)
{
    // The window, active again after the dialog, would give the focus to its
    // first control that takes it, the box, were there none.
    EventCount boxGained(box, QEvent::FocusIn);
    {
        BusyGuard run(busy);
        read->setEnabled(false);
        write->setEnabled(false);
        QDialog ask(window);
        QTimer::singleShot(20, &ask, &QDialog::accept);
        ask.exec();
        area.activateWindow();   // as the window system does when the dialog goes
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        read->setEnabled(true);
        write->setEnabled(true);
    }
    EXPECT_EQ(QApplication::focusWidget(), read);
    EXPECT_EQ(boxGained.count, 0);
}

TEST_F(KeptFocus, AnotherWindowChosenDuringTheCommandKeepsTheFocusUntilThisOneIsChosenAgain)
{
    QWidget other;
    auto* otherBox = new QLineEdit(&other);
    other.show();
    {
        BusyGuard run(busy);
        SwitchOff(true);
        other.activateWindow();
        otherBox->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        SwitchOff(false);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), otherBox);

    area.activateWindow();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), read);
}

TEST_F(KeptFocus, TheFocusACommandOrItsUserPutsSomewhereStaysThere)
{
    {
        BusyGuard run(busy);
        SwitchOff(true);
        SwitchOff(false);
        box->setFocus(Qt::OtherFocusReason);   // as a command that opens its write panel does
    }
    EXPECT_EQ(QApplication::focusWidget(), box);

    // A command started while the user is in a box (from a timer, say) leaves
    // the box alone: no leaving rule runs for it.
    EventCount boxLeft(box, QEvent::FocusOut);
    {
        BusyGuard run(busy);
        read->setEnabled(false);
        read->setEnabled(true);
    }
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(boxLeft.count, 0);
}

}  // namespace
