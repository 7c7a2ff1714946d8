#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "shell/Busy.h"
#include "shell/Wait.h"
#include "shell/WindowRegistry.h"

namespace {

// A window whose command waits in the event loop and touches its controls
// after the wait, as every reader window does between two exchanges.
class WaitingWindow : public QWidget {
public:
    WaitingWindow() : label(new QLabel(this)) { new QVBoxLayout(this); }

    void RunCommand(const std::function<void()>& duringWait)
    {
        tw::BusyGuard run(busy);
        if (!run)
            return;
        QTimer::singleShot(0, duringWait);
        tw::WaitYields(1000);
        label->setText("done");   // the window must still be there
        finished = true;
    }

    tw::BusyState busy;
    QLabel* label;
    bool finished = false;
};

void DeliverDeletes()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Case {
    const char* name;
    bool inMdi;
};

class CloseWhileRunning : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(CloseWhileRunning, WindowClosedDuringACommandIsDeletedOnlyAfterIt)
{
    QMdiArea area;
    tw::WindowRegistry reg;
    if (GetParam().inMdi)
        reg.setMdiArea(&area);
    reg.registerWindow("frmWaiting", [] { return new WaitingWindow; });

    auto* w = static_cast<WaitingWindow*>(reg.open("frmWaiting"));
    ASSERT_NE(w, nullptr);
    QPointer<WaitingWindow> alive(w);

    w->RunCommand([&] { reg.close("frmWaiting"); });

    EXPECT_TRUE(alive && alive->finished);
    EXPECT_EQ(reg.find("frmWaiting"), nullptr);   // closed for the registry at once
    DeliverDeletes();
    EXPECT_TRUE(alive.isNull());                  // and gone once the command ended
    EXPECT_EQ(tw::RunningCommands(), 0);
}

TEST(CloseWhileRunningFrame, WindowWhoseFrameIsClosedDuringACommandIsDeletedOnlyAfterIt)
{
    QMdiArea area;
    tw::WindowRegistry reg;
    reg.setMdiArea(&area);
    reg.registerWindow("frmWaiting", [] { return new WaitingWindow; });
    auto* w = static_cast<WaitingWindow*>(reg.open("frmWaiting"));
    ASSERT_NE(w, nullptr);
    QPointer<WaitingWindow> alive(w);
    {
        // A command that yields twice; the frame's close button is pressed at the first.
        tw::BusyGuard run(w->busy);
        QTimer::singleShot(0, [&] { area.subWindowList().at(0)->close(); });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(alive.isNull());
    }
    EXPECT_EQ(reg.find("frmWaiting"), nullptr);
    DeliverDeletes();
    EXPECT_TRUE(alive.isNull());
}

TEST_P(CloseWhileRunning, WindowClosedWhileIdleIsDeletedAsBefore)
{
    QMdiArea area;
    tw::WindowRegistry reg;
    if (GetParam().inMdi)
        reg.setMdiArea(&area);
    reg.registerWindow("frmWaiting", [] { return new WaitingWindow; });
    QPointer<QWidget> alive(reg.open("frmWaiting"));
    EXPECT_TRUE(reg.close("frmWaiting"));
    DeliverDeletes();
    EXPECT_TRUE(alive.isNull());
}

INSTANTIATE_TEST_SUITE_P(Frames, CloseWhileRunning,
                         ::testing::Values(Case{"InMdiArea", true}, Case{"TopLevel", false}),
                         [](const auto& info) { return std::string(info.param.name); });
