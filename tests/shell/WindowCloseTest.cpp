// The one close of a window during its run, on a window of its own: the run is
// told to stop, the close is held while the run goes on, made once it ended, and
// the unload runs once, after the run, however often the user closed meanwhile.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "shell/Busy.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

namespace {

class LoopWindow : public QWidget {
public:
    // A loop that yields between its passes and stops when told to.
    void Run(const std::function<void(int pass)>& eachPass)
    {
        tw::BusyGuard run(busy);
        if (!run)
            return;
        for (int pass = 0; loop && !busy.StopRequested(); ++pass) {
            eachPass(pass);
            ++passes;
            events.push_back(QStringLiteral("pass"));
            tw::WaitYields(10);
        }
        events.push_back(QStringLiteral("end"));
    }

    tw::BusyState busy;
    bool loop = true;
    int passes = 0;
    QStringList events;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        tw::CloseStoppingRun(this, event,
                             {&busy, [this] { loop = false; }, [this] { events.push_back(QStringLiteral("unload")); }});
    }
};

TEST(WindowClose, ACloseDuringTheRunStopsItAndClosesAfterItWithOneUnload)
{
    struct Case {
        const char* name;
        int closes;   // how often the user closes during the run
    };
    for (const Case& c : {Case{"closed once", 1}, Case{"closed three times", 3}}) {
        SCOPED_TRACE(c.name);
        LoopWindow w;
        w.show();
        QList<bool> taken;
        w.Run([&](int pass) {
            if (pass == 2)
                for (int i = 0; i < c.closes; ++i)
                    taken << w.close();
        });
        EXPECT_EQ(taken, QList<bool>(c.closes, false)) << "held while the run goes on";
        EXPECT_TRUE(w.isVisible()) << "the window stays until its run ended";
        EXPECT_TRUE(tw::ClosePending(&w));
        EXPECT_EQ(w.passes, 3) << "the run ends at its next stop check";
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(w.isVisible()) << "closed once the run ended";
        EXPECT_FALSE(tw::ClosePending(&w));
        EXPECT_EQ(w.events.mid(w.events.size() - 2), QStringList({"end", "unload"}));
        EXPECT_EQ(w.events.count("unload"), 1);
    }
}

// The close waits for the window's own run, not for a command of another window.
TEST(WindowClose, TheWindowClosesWhenItsRunEndedWhileAnotherWindowsCommandRuns)
{
    LoopWindow a, other;
    a.show();
    other.show();
    bool closedWhileOtherRuns = false;
    other.Run([&](int pass) {
        if (pass == 0)
            a.Run([&](int aPass) {
                if (aPass == 1)
                    a.close();
            });
        QElapsedTimer clock;
        clock.start();
        while (a.isVisible() && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        closedWhileOtherRuns = !a.isVisible();
        other.loop = false;
    });
    EXPECT_TRUE(closedWhileOtherRuns);
    EXPECT_EQ(a.events.mid(a.events.size() - 2), QStringList({"end", "unload"}));
    EXPECT_TRUE(other.isVisible());
}

TEST(WindowClose, ACloseWithNoRunUnloadsAndCloses)
{
    LoopWindow w;
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.events, QStringList{"unload"});
}

} // namespace
