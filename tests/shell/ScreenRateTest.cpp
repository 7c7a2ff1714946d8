#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "shell/Busy.h"
#include "shell/ScreenRate.h"

#include "PaintsSettled.h"

namespace {

// Counts the paints of one widget and remembers the text it last painted.
struct PaintWatch : QObject {
    QLabel* label = nullptr;
    int paints = 0;
    QString painted;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == label && e->type() == QEvent::Paint) {
            ++paints;
            painted = label->text();
        }
        return false;
    }
};

void RunEventsFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Runs events until the watched label has been painted `paints` times (a few
// seconds at most, however late the machine runs the pacing's timers).
void RunEventsUntilPainted(const PaintWatch& watch, int paints)
{
    QElapsedTimer t;
    t.start();
    while (watch.paints < paints && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// For its life the pacing reads a clock that moves only when the test moves it.
struct StoppedPaceClock {
    StoppedPaceClock() : now(tw::PaceClockMs()) { tw::SetPaceClock([this] { return now; }); }
    ~StoppedPaceClock() { tw::SetPaceClock({}); }
    qint64 now;
};

// A shown window of one label, its paints watched from a pause on, with
// repaints paced to the screen's rate.
struct PacedLabel {
    PacedLabel()
    {
        tw::PaceRepaintsToScreenRate();
        label = new QLabel(QStringLiteral("start"), &window);
        (new QVBoxLayout(&window))->addWidget(label);
        window.resize(200, 80);
        window.show();
        RunEventsFor(3 * int(tw::ScreenFrameMs(&window)));
        watch.label = label;
        label->installEventFilter(&watch);
    }
    QWidget window;
    QLabel* label;
    PaintWatch watch;
};

} // namespace

TEST(ScreenRate, ChangesFasterThanTheScreenArePaintedTogetherAndTheLastOneShows)
{
    PacedLabel paced;
    QWidget& window = paced.window;
    QLabel* label = paced.label;
    PaintWatch& watch = paced.watch;

    // A command loop: a change, a yield, 300 times within a few frames.
    QElapsedTimer run;
    run.start();
    for (int i = 0; i < 300; ++i) {
        label->setText(QString::number(i));
        QCoreApplication::processEvents();
    }
    const qint64 frames = run.elapsed() / tw::ScreenFrameMs(&window) + 2;
    EXPECT_LE(watch.paints, frames);
    // The last change comes at the next frame, however late the machine runs its timer.
    QElapsedTimer late;
    late.start();
    while (watch.painted != QStringLiteral("299") && late.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    EXPECT_EQ(watch.painted, QStringLiteral("299"));
}

TEST(ScreenRate, ACommandWithinItsFirstFrameShowsOnlyItsEnd)
{
    PacedLabel paced;
    QWidget& window = paced.window;
    QLabel* label = paced.label;
    const int frame = int(tw::ScreenFrameMs(&window));
    struct Case {
        const char* what;
        bool held;
        int paints;
    };
    // Without the hold, the yield on the way paints the state the command was in.
    const Case cases[] = {{"not held", false, 2}, {"held", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunEventsFor(3 * frame);
        StoppedPaceClock clock;
        PaintWatch watch;
        watch.label = label;
        label->installEventFilter(&watch);
        if (c.held)
            tw::PaintNoSoonerThanAFrameFromNow(label);
        label->setText(QStringLiteral("on the way"));
        QCoreApplication::processEvents();
        label->setText(QStringLiteral("end"));
        QCoreApplication::processEvents();
        // However long that took, the frame lasts until the clock is moved.
        RunEventsFor(3 * frame);
        if (c.held) {
            EXPECT_EQ(watch.paints, 0) << "painted before the held frame was over";
        }
        clock.now += frame;
        RunEventsUntilPainted(watch, c.paints);
        RunEventsFor(3 * frame);
        EXPECT_EQ(watch.paints, c.paints);
        EXPECT_EQ(watch.painted, QStringLiteral("end"));
        label->removeEventFilter(&watch);
        label->setText(QStringLiteral("start"));
    }
}

TEST(ScreenRate, ACommandThatEndsWithinItsFirstFrameIsPaintedOnce)
{
    PacedLabel paced;
    QWidget& window = paced.window;
    QLabel* label = paced.label;
    PaintWatch& watch = paced.watch;

    // A command of two exchanges, each shown and followed by a yield, that ends within
    // its first frame however slow the machine.
    {
        CommandsInTheirFirstFrame quick;
        tw::BusyState state;
        tw::BusyGuard run(state);
        label->setText(QStringLiteral("request"));
        QCoreApplication::processEvents();
        label->setText(QStringLiteral("answer"));
        QCoreApplication::processEvents();
        RunEventsFor(3 * int(tw::ScreenFrameMs(&window)));
        EXPECT_EQ(watch.paints, 0) << "painted while the command ran";
    }
    RunEventsUntilPainted(watch, 1);
    RunEventsFor(3 * int(tw::ScreenFrameMs(&window)));
    EXPECT_EQ(watch.paints, 1);
    EXPECT_EQ(watch.painted, QStringLiteral("answer"));

    // Outside a command a change after a pause is painted at once.
    label->setText(QStringLiteral("idle"));
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.paints, 2);
    EXPECT_EQ(watch.painted, QStringLiteral("idle"));
}
