#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "RepaintWatch.h"
#include "ScreenPicture.h"
#include "shell/LogView.h"
#include "shell/ScreenRate.h"
#include "shell/ScrollBars.h"

namespace {

// Repaints held to the screen's rate, as the program holds them: two frames
// pass, then what they left is done.
void Idle()
{
    tw::PaceRepaintsToScreenRate();
    QEventLoop frames;
    QTimer::singleShot(2 * tw::ScreenFrameMs(nullptr) + 2, &frames, &QEventLoop::quit);
    frames.exec();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

bool Shown(const QScrollBar* bar) { return !bar->parentWidget()->isHidden(); }

// A log pane as the windows have it: a text pane that does not wrap, in a
// group box of a window, its entries added at the end.
struct LogWindow {
    explicit LogWindow(bool leftToQt = false)
    {
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QGroupBox(QStringLiteral("Log"));
        layout->addWidget(box);
        (new QVBoxLayout(box))->addWidget(pane);
        if (leftToQt)
            tw::LeaveScrollBarsToQt(pane);
        tw::LayOutBarsOnlyWhenOneComesOrGoes(pane);
        tw::PaintBarsAlone(pane);
        window.resize(400, 300);
        window.show();
        Idle();
    }
    // A line wider than the pane and more lines than it shows: both bars come.
    void AddPastBothBars()
    {
        Add(QStringLiteral("a line wider than the pane ") + QString(80, u'x'));
        for (int i = 0; i < 30; ++i)
            Add(QStringLiteral("\nline %1").arg(i));
        Idle();
    }
    void Add(const QString& text) { pane->AppendText(text); }
    QWidget window;
    tw::LogView* pane = new tw::LogView;
};

} // namespace

// Both bars shown: an entry that changes only the vertical range repaints the
// vertical bar and leaves the horizontal one (and what lies behind it) alone.
TEST(ScrollBars, ARangeChangeRepaintsOnlyTheBarItChanges)
{
    LogWindow w;
    w.AddPastBothBars();
    ASSERT_TRUE(Shown(w.pane->horizontalScrollBar()));
    ASSERT_TRUE(Shown(w.pane->verticalScrollBar()));
    const int range = w.pane->verticalScrollBar()->maximum();
    RepaintWatch watch(&w.window);
    w.Add(QStringLiteral("\nshort"));
    Idle();
    EXPECT_EQ(w.pane->verticalScrollBar()->maximum(), range + 1);
    EXPECT_TRUE(watch.Painted(w.pane->verticalScrollBar()));
    EXPECT_FALSE(watch.Painted(w.pane->horizontalScrollBar()));
    EXPECT_FALSE(watch.Moved(&w.window));
}

// The bars still come and go as their ranges ask, and the viewport takes the
// room they leave.
TEST(ScrollBars, BarsComeAndGoAsTheirRangesAsk)
{
    LogWindow w;
    QScrollBar* h = w.pane->horizontalScrollBar();
    QScrollBar* v = w.pane->verticalScrollBar();
    const auto manyLines = [&] {
        for (int i = 0; i < 40; ++i)
            w.Add(QStringLiteral("\nline %1").arg(i));
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool h, v;
    } steps[] = {
        {"empty", [] {}, false, false},
        {"one short line", [&] { w.Add(QStringLiteral("short")); }, false, false},
        {"a wide line", [&] { w.Add(QStringLiteral("\nwide ") + QString(80, u'x')); }, true, false},
        {"many lines", manyLines, true, true},
        {"cleared", [&] { w.pane->Clear(); }, false, false},
        {"many short lines", manyLines, false, true},
        {"cleared again", [&] { w.pane->Clear(); }, false, false},
        {"vertical bar always on", [&] { w.pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); }, false, true},
        {"a narrower window",
         [&] {
             w.window.resize(200, 150);
             w.Add(QStringLiteral("a line wider than the narrower pane"));
         },
         true, true},
    };
    for (const Step& s : steps) {
        s.act();
        Idle();
        EXPECT_EQ(Shown(h), s.h) << s.what;
        EXPECT_EQ(Shown(v), s.v) << s.what;
        const QRect room = w.pane->contentsRect();
        const QRect view = w.pane->viewport()->geometry();
        EXPECT_EQ(view.width() + (s.v ? v->parentWidget()->width() : 0), room.width()) << s.what;
        EXPECT_EQ(view.height() + (s.h ? h->parentWidget()->height() : 0), room.height()) << s.what;
    }
}

// Every pixel of a bar is the bar's own, at either end and in between, on or
// off: what lay behind it would never show through.
TEST(ScrollBars, ABarPaintsAllOfItselfInEveryState)
{
    LogWindow w;
    w.AddPastBothBars();
    for (QScrollBar* bar : {w.pane->horizontalScrollBar(), w.pane->verticalScrollBar()}) {
        ASSERT_TRUE(Shown(bar));
        EXPECT_EQ(bar->geometry(), bar->parentWidget()->rect());
        EXPECT_TRUE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_TRUE(bar->parentWidget()->testAttribute(Qt::WA_OpaquePaintEvent));
        for (const int value : {bar->minimum(), (bar->minimum() + bar->maximum()) / 2, bar->maximum()})
            for (const bool enabled : {true, false}) {
                bar->setValue(value);
                bar->setEnabled(enabled);
                QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                int seeThrough = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        seeThrough += qAlpha(image.pixel(x, y)) < 255;
                EXPECT_EQ(seeThrough, 0) << bar->orientation() << ' ' << value << ' ' << enabled;
            }
        bar->setEnabled(true);
    }
}

// A log entry repaints the vertical bar alone: neither the pane's frame nor the
// group box and window behind it.
TEST(ScrollBars, ABarRepaintsAloneWithNothingBehindIt)
{
    LogWindow w;
    for (int i = 0; i < 30; ++i)
        w.Add(QStringLiteral("\nline %1").arg(i));
    Idle();
    ASSERT_TRUE(Shown(w.pane->verticalScrollBar()));
    RepaintWatch watch(&w.window);
    w.Add(QStringLiteral("\nmore"));
    Idle();
    EXPECT_TRUE(watch.painted.contains(w.pane->verticalScrollBar()));
    auto* box = qobject_cast<QWidget*>(w.pane->parent());
    for (const QWidget* behind : {static_cast<const QWidget*>(&w.window), static_cast<const QWidget*>(box),
                                  static_cast<const QWidget*>(w.pane)})
        EXPECT_FALSE(watch.painted.contains(behind)) << behind->metaObject()->className();
}

// What the screen shows after entries that change a bar's range, come with a
// bar or scroll the pane, is the window as painted whole afresh.
TEST(ScrollBars, TheScreenShowsWhatTheWholeWindowPaintedAfreshShows)
{
    LogWindow w;
    const auto same = [&](const char* step) {
        Idle();
        EXPECT_TRUE(ScreenShowsWhatItDrawsAfresh(w.window)) << step;
    };
    same("empty");
    for (int i = 0; i < 30; ++i)
        w.Add(QStringLiteral("\nline %1").arg(i));
    same("the vertical bar came");
    w.Add(QStringLiteral("\na line wider than the pane ") + QString(80, u'x'));
    same("the horizontal bar came");
    w.pane->verticalScrollBar()->setValue(w.pane->verticalScrollBar()->maximum());
    for (int i = 0; i < 5; ++i) {
        w.Add(QStringLiteral("\nmore %1").arg(i));
        w.pane->verticalScrollBar()->setValue(w.pane->verticalScrollBar()->maximum());
    }
    same("entries scrolled into view");
    w.pane->horizontalScrollBar()->setValue(40);
    same("scrolled sideways");
    w.pane->Clear();
    same("cleared");
}

// An area left to Qt (the benchmarks' measure of Qt alone) keeps Qt's way: a
// change of the vertical range repaints the horizontal bar too, and what lies
// behind both.
TEST(ScrollBars, AnAreaLeftToQtKeepsQtsWay)
{
    LogWindow w(true);
    w.AddPastBothBars();
    EXPECT_FALSE(w.pane->verticalScrollBar()->testAttribute(Qt::WA_OpaquePaintEvent));
    RepaintWatch watch(&w.window);
    w.Add(QStringLiteral("\nshort"));
    Idle();
    EXPECT_TRUE(watch.Painted(w.pane->horizontalScrollBar()));
    EXPECT_TRUE(watch.painted.contains(w.pane));
}

// For the program (the tests run as it does), every scroll area shown has it.
TEST(ScrollBars, EveryScrollAreaOfTheProgramHasIt)
{
    tw::SpareScrollBarRepaints();
    QWidget window;
    auto* pane = new QPlainTextEdit;
    (new QVBoxLayout(&window))->addWidget(pane);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane->setPlainText(QStringLiteral("a line wider than the pane ") + QString(80, u'x')
                       + QStringLiteral("\nline").repeated(30));
    window.resize(300, 200);
    window.show();
    Idle();
    ASSERT_TRUE(Shown(pane->horizontalScrollBar()));
    ASSERT_TRUE(Shown(pane->verticalScrollBar()));
    RepaintWatch watch(&window);
    pane->appendPlainText(QStringLiteral("one more"));
    Idle();
    EXPECT_TRUE(watch.Painted(pane->verticalScrollBar()));
    EXPECT_FALSE(watch.Painted(pane->horizontalScrollBar()));
}
