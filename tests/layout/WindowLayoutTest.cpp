// Every window of the program, opened through its menu item on a laptop's
// screen (1366x768) under a title bar, in each state the window walk shows:
// the frame shows the whole window or scrolls, no two controls lie over one
// another, no caption is wider than its control; without scrolling, its
// buttons, its request and answer boxes and eight lines of its log are in
// view, within the size the window loads at; choosing an option button or
// starting a run moves none of its controls.

#include <gtest/gtest.h>

#include <QSet>

#include "WindowWalk.h"
#include "shell/WindowNames.h"

TEST(WindowLayout, EveryWindowAndStateShowsItsControlsWholeOnALaptopScreen)
{
    walk::WindowWalk windows;
    QStringList faults;
    QSet<QString> reached;
    windows.run([&](const walk::Step& step) {
        reached.insert(step.windowName);
        for (const QString& f : walk::LayoutFaults(step.window, step.frame))
            faults << step.label() + QStringLiteral(": ") + f;
        for (const QString& f : walk::ScreenFaults(step.window, step.frame))
            faults << step.label() + QStringLiteral(": ") + f;
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(windows.problems().isEmpty()) << windows.problems().join(u'\n').toStdString();
    // A click lands where the user aims it: choosing an option or starting a run moves no control.
    EXPECT_TRUE(windows.moves().isEmpty()) << windows.moves().join(u'\n').toStdString();
    // The walk reaches the windows through their menus (a broken walk checks nothing).
    using namespace tw::win;
    for (const QString& name : {Detection, ConsoleQA70NX, ConsoleQB70NX, ConsoleQC70NX, ISO15693, NdefCreator,
                                MementoFile, About, Password, ISO14443B_BPRIME, ISO14443B_NFC})
        EXPECT_TRUE(reached.contains(name)) << name.toStdString();
}
