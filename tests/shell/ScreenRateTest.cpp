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

} // namespace

TEST(ScreenRate, ChangesFasterThanTheScreenArePaintedTogetherAndTheLastOneShows)
{
    tw::PaceRepaintsToScreenRate();
    QWidget window;
    auto* label = new QLabel(QStringLiteral("start"), &window);
    (new QVBoxLayout(&window))->addWidget(label);
    window.resize(200, 80);
    window.show();
    RunEventsFor(3 * int(tw::ScreenFrameMs(&window)));
    PaintWatch watch;
    watch.label = label;
    label->installEventFilter(&watch);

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
