// Every window of the program, opened through its menu item on a laptop's
// screen (1366x768), in each state the window walk shows: the frame shows the
// whole window or scrolls, no two controls lie over one another, no caption is
// wider than its control.

#include <gtest/gtest.h>

#include "WindowWalk.h"

TEST(WindowLayout, EveryWindowAndStateShowsItsControlsWholeOnALaptopScreen)
{
    walk::WindowWalk windows;
    QStringList faults;
    windows.run([&](const walk::Step& step) {
        for (const QString& f : walk::LayoutFaults(step.window, step.frame))
            faults << step.label() + QStringLiteral(": ") + f;
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
