#include <QCoreApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "RepaintWatch.h"
#include "shell/ScrollBars.h"

namespace {

void Idle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

bool Shown(const QScrollBar* bar) { return !bar->parentWidget()->isHidden(); }

// A log pane as the windows have it: a text pane that does not wrap, in a
// group box of a window, its entries added at the end.
struct LogWindow {
    LogWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QGroupBox(QStringLiteral("Log"));
        layout->addWidget(box);
        (new QVBoxLayout(box))->addWidget(pane);
        pane->setReadOnly(true);
        pane->setLineWrapMode(QPlainTextEdit::NoWrap);
        tw::LayOutBarsOnlyWhenOneComesOrGoes(pane);
        window.resize(400, 300);
        window.show();
        Idle();
    }
    void Add(const QString& text)
    {
        QTextCursor c(pane->document());
        c.movePosition(QTextCursor::End);
        c.insertText(text);
    }
    QWidget window;
    QPlainTextEdit* pane = new QPlainTextEdit;
};

} // namespace

// Both bars shown: an entry that changes only the vertical range repaints the
// vertical bar and leaves the horizontal one (and what lies behind it) alone.
TEST(ScrollBars, ARangeChangeRepaintsOnlyTheBarItChanges)
{
    LogWindow w;
    w.Add(QStringLiteral("a line wider than the pane ") + QString(80, u'x'));
    for (int i = 0; i < 30; ++i)
        w.Add(QStringLiteral("\nline %1").arg(i));
    Idle();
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
        {"cleared", [&] { w.pane->clear(); }, false, false},
        {"many short lines", manyLines, false, true},
        {"cleared again", [&] { w.pane->clear(); }, false, false},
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

// For the program (the tests run as it does), every scroll area shown has it.
TEST(ScrollBars, EveryScrollAreaOfTheProgramHasIt)
{
    tw::LayOutScrollBarsOnlyWhenOneComesOrGoes();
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
