#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "shell/ScreenRate.h"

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

// A shown window of one label, with the pace on and the window's first
// paints over; the label's paints are counted from then on.
class ScreenRate : public ::testing::Test {
protected:
    void SetUp() override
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
    QLabel* label = nullptr;
    PaintWatch watch;
};

} // namespace

TEST_F(ScreenRate, ChangesFasterThanTheScreenArePaintedTogetherAndTheLastOneShows)
{
    // A command loop: a change, a yield, 300 times within a few frames.
    QElapsedTimer run;
    run.start();
    for (int i = 0; i < 300; ++i) {
        label->setText(QString::number(i));
        QCoreApplication::processEvents();
    }
    const qint64 frames = run.elapsed() / tw::ScreenFrameMs(&window) + 2;
    EXPECT_LE(watch.paints, frames);
    RunEventsFor(3 * int(tw::ScreenFrameMs(&window)));
    EXPECT_EQ(watch.painted, QStringLiteral("299"));
}

TEST_F(ScreenRate, ARunThatEndsWithinTheHeldFrameIsPaintedOnceAsItEnded)
{
    const int frame = int(tw::ScreenFrameMs(&window));

    // The run starts long after the last paint: without the hold its first
    // yield would paint its first change at once.
    tw::HoldRepaintsForAFrame(label);
    label->setText(QStringLiteral("first"));
    QCoreApplication::processEvents();
    label->setText(QStringLiteral("last"));
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.paints, 0);
    RunEventsFor(3 * frame);
    EXPECT_EQ(watch.paints, 1);
    EXPECT_EQ(watch.painted, QStringLiteral("last"));
}
