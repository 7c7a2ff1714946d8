/*
 * Checks that a process-wide switch keeps Qt's painting, and work given to its global pool, on the
 * calling thread. One test counts the threads of the process around the drawing of a tall scroll
 * bar, then compares the image with one drawn with the switch off. The others give the pool a
 * small job and look at which thread ran it. The fixture puts the switch back after each test,
 * since it outlives them.
 */
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>

#include "shell/OnePaintThread.h"

namespace {

// The threads the process has now.
int Threads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// A list's scroll bar, taller than the lines Qt paints in one piece, as the
// program's style draws it.
QImage PaintTallScrollBar()
{
    // Declared before the bar so that it is destroyed after it: setStyle does not take ownership.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(style.get());
    bar.setRange(0, 400);
    bar.setPageStep(40);
    bar.setValue(120);
    bar.resize(16, 320);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bar.render(&painter);
    painter.end();
    return image;
}

class OnePaintThreadTest : public ::testing::Test {
protected:
    void TearDown() override { tw::PaintOnOneThread(wasOn_); }

private:
    const bool wasOn_ = tw::PaintsOnOneThread();
};

TEST_F(OnePaintThreadTest, TheProgramsPaintingStartsNoThreadAndDrawsWhatQtsThreadsDraw)
{
    ASSERT_TRUE(tw::PaintsOnOneThread()) << "every test executable paints as the program does";
    const int before = Threads();
    const QImage oneThread = PaintTallScrollBar();
    EXPECT_EQ(Threads(), before) << "Qt's painting handed its pieces to a thread pool";

    tw::PaintOnOneThread(false);
    const QImage qtsThreads = PaintTallScrollBar();
    EXPECT_TRUE(oneThread == qtsThreads);
}

TEST_F(OnePaintThreadTest, WorkGivenToQtsPoolRunsAtOnceOnTheGivingThread)
{
    QThread* ranOn = nullptr;
    QThreadPool::globalInstance()->start([&ranOn] { ranOn = QThread::currentThread(); });
    // Read without waiting, which is correct only because start has already run the job.
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST_F(OnePaintThreadTest, SwitchedOffTheWorkGoesToQtsPoolAgain)
{
    tw::PaintOnOneThread(false);
    QThread* ranOn = nullptr;
    QThreadPool::globalInstance()->start([&ranOn] { ranOn = QThread::currentThread(); });
    // The job writes to a local variable from another thread, so it must have ended before that
    // variable is read.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    ASSERT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, QThread::currentThread());
}

} // namespace
