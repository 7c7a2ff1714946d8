#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>

#include "ScreenPicture.h"
#include "shell/LogView.h"

using tw::LogView;

namespace {

// A pane shown at a size of its own, its lines in place.
struct ShownView {
    // The size is set before showing, and the events run so that the viewport has its final size
    // before a test measures it.
    explicit ShownView(int width = 400, int height = 160)
    {
        view.resize(width, height);
        view.show();
        QCoreApplication::processEvents();
    }
    // A point just inside the character after `before` on the line (tabs
    // stop every 80 pixels).
    QPoint At(int line, const QString& before) const
    {
        const QFontMetricsF metrics(view.font());
        qreal advance = 0;
        const QStringList pieces = before.split(u'\t');
        // Each tab moves on to the next multiple of 80, even from a stop: a piece ending at 95
        // continues at 160, and one ending at exactly 80 also continues at 160. Three leading tabs
        // give 240.
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            advance += metrics.horizontalAdvance(pieces[i]);
            if (i + 1 < pieces.size())
                advance = (std::floor(advance / 80) + 1) * 80;
        }
        const int x = LogView::kMargin + int(advance) - view.horizontalScrollBar()->value();
        const int spacing = QFontMetrics(view.font()).lineSpacing();
        // Lines count from 0 over the whole log, so the first line in view is subtracted; half a
        // line's spacing puts the point in the middle of the row. A line scrolled out of view
        // gives a point outside the text shown.
        const int y = LogView::kMargin + (line - view.FirstLineInView()) * spacing + spacing / 2;
        return {x + 1, y};
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt reports the buttons held after the event, so a release carries none, while a move
        // must carry the button to count as a drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, held, modifiers);
        // The mouse goes to the viewport, where a scroll area receives it; keys go to the view
        // itself.
        QApplication::sendEvent(view.viewport(), &event);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&view, &event);
    }
    LogView view;
};

} // namespace

TEST(LogView, EveryKindOfLineEndEndsALineAndTextAppendedGoesOnTheLastLine)
{
    // CR LF within one insertion is a single line end, so two in a row leave one empty line
    // between the texts. A part without a line end goes on the last line, and empty text still
    // counts as one line.
    struct Case {
        QStringList parts;
        QString shown;
        qsizetype lines;
    } cases[] = {
        {{"a\r\nb"}, "a\nb", 2},
        {{"a\rb\nc"}, "a\nb\nc", 3},
        {{"a\r\n\r\nb"}, "a\n\nb", 3},
        {{QString("a") + QChar::LineSeparator + "b" + QChar::ParagraphSeparator + "c"}, "a\nb\nc", 3},
        // An entry's CR LF split over two insertions is two line ends, as it
        // was two insertions into a text box.
        {{"\r\n12:00\tREAD", "  01 -> CRC OK", "\r\n", "x"}, "\n12:00\tREAD  01 -> CRC OK\nx", 3},
        {{"a" + QString(QChar::Nbsp) + "b"}, "a b", 1},
        {{""}, "", 1},
    };
    for (const Case& c : cases) {
        LogView view;
        for (const QString& part : c.parts)
            view.AppendText(part);
        EXPECT_EQ(view.toPlainText(), c.shown) << c.parts.join('|').toStdString();
        EXPECT_EQ(view.LineCount(), c.lines) << c.parts.join('|').toStdString();
    }
}

TEST(LogView, TheWidestLineSetsHowFarThePaneScrollsSidewaysAndAFontChangeMeasuresItAgain)
{
    ShownView shown;
    LogView& view = shown.view;
    view.AppendText("\r\nshort");
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    const QString wide = "\t\t\t<<< 80" + QString(300, 'A');
    view.AppendText("\r\n" + wide + "\r\nshort again");
    QCoreApplication::processEvents();
    const QFontMetrics metrics(view.font());
    // Three tabs stop at 240 pixels; the text then runs on.
    const int need = 240 + metrics.horizontalAdvance(wide.mid(3)) + 2 * LogView::kMargin;
    // The scroll range is the widest line with both margins, less the viewport's width; 3 pixels
    // are allowed for rounded advances.
    EXPECT_NEAR(view.horizontalScrollBar()->maximum(), need - view.viewport()->width(), 3);
    // The wide line extends the range but must not move the view sideways.
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);

    // Letters beyond ASCII count with their own advances.
    const QString accented = QString(u'\t') + QString::fromUtf8("Grüße, café, naïve ").repeated(20);
    view.AppendText("\r\n" + accented);
    QCoreApplication::processEvents();
    const int accentedNeed = 80 + metrics.horizontalAdvance(accented.mid(1)) + 2 * LogView::kMargin;
    EXPECT_NEAR(view.horizontalScrollBar()->maximum(), std::max(need, accentedNeed) - view.viewport()->width(), 3);

    QFont bigger = view.font();
    // The letters double in size but the tab stops stay 80 pixels apart, so the 240 and 80 in the
    // expected width do not change.
    bigger.setPointSize(bigger.pointSize() * 2);
    view.setFont(bigger);
    QCoreApplication::processEvents();
    const QFontMetrics big(bigger);
    EXPECT_NEAR(view.horizontalScrollBar()->maximum(),
                std::max(240 + big.horizontalAdvance(wide.mid(3)), 80 + big.horizontalAdvance(accented.mid(1))) +
                    2 * LogView::kMargin - view.viewport()->width(),
                3);
}

TEST(LogView, TheLastLineShowsAndTheUserScrollsWithTheKeys)
{
    ShownView shown;
    LogView& view = shown.view;
    for (int i = 0; i < 50; ++i)
        view.AppendText("\r\nline " + QString::number(i));
    const int lines = view.LinesInView();
    ASSERT_GT(lines, 2);
    // Appending keeps the end in view. There are 51 lines, the empty first one included: with 10
    // in view the first is 41, Page Up goes a full view to 31, and Up goes on to 30.
    EXPECT_EQ(view.FirstLineInView(), view.LineCount() - lines);
    shown.Key(Qt::Key_PageUp);
    EXPECT_EQ(view.FirstLineInView(), view.LineCount() - 2 * lines);
    shown.Key(Qt::Key_Up);
    EXPECT_EQ(view.FirstLineInView(), view.LineCount() - 2 * lines - 1);
    shown.Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.FirstLineInView(), 0);
    shown.Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.FirstLineInView(), view.LineCount() - lines);
    // The pane leaves other keys to its window (Enter, Escape, letters).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    // Qt passes a key event that is not accepted on to the parent widget. This view has no parent,
    // so the flag is its own answer.
    EXPECT_FALSE(enter.isAccepted());
}

TEST(LogView, TheUserSelectsWithTheMouseAndCopies)
{
    ShownView shown;
    LogView& view = shown.view;
    view.AppendText("\r\n12-28-2026 01:00:00\tREAD\r\n\t\t\t>>> K, 022000\r\n\t\t\t<<< 8008001122");
    QCoreApplication::processEvents();
    // The clipboard is shared by the whole program; emptied here, it can hold the expected text
    // only through the copy below.
    QApplication::clipboard()->clear();

    // A drag from the start of "READ" to the middle of the next line's keyword.
    shown.Mouse(QEvent::MouseButtonPress, shown.At(1, "12-28-2026 01:00:00\t"));
    EXPECT_FALSE(view.HasSelection());
    // The point lies just inside the comma after K, so the selection ends between the two and
    // leaves the comma out.
    shown.Mouse(QEvent::MouseMove, shown.At(2, "\t\t\t>>> K"));
    shown.Mouse(QEvent::MouseButtonRelease, shown.At(2, "\t\t\t>>> K"));
    EXPECT_EQ(view.SelectedText(), "READ\n\t\t\t>>> K");
    shown.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "READ\n\t\t\t>>> K");

    // A double click takes the hex word under the pointer.
    const QPoint inAnswer = shown.At(3, "\t\t\t<<< 8008");
    // A double click arrives from Qt as press, release and double click, and the pane is given the
    // same order.
    shown.Mouse(QEvent::MouseButtonPress, inAnswer);
    shown.Mouse(QEvent::MouseButtonRelease, inAnswer);
    shown.Mouse(QEvent::MouseButtonDblClick, inAnswer);
    EXPECT_EQ(view.SelectedText(), "8008001122");

    shown.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedText(), view.toPlainText());
    // A click without a drag selects nothing.
    shown.Mouse(QEvent::MouseButtonPress, shown.At(1, "12"));
    shown.Mouse(QEvent::MouseButtonRelease, shown.At(1, "12"));
    EXPECT_FALSE(view.HasSelection());
}

TEST(LogView, TheContextMenuCopiesOnlyWithASelection)
{
    ShownView shown;
    LogView& view = shown.view;
    view.AppendText("\r\nRF OFF");
    // The menu must still exist when sendEvent returns, so that it can be found among the view's
    // children. It is deleted before the lambda returns; otherwise the next call could find the
    // old menu, with its old enabled states.
    auto menuActions = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view.viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view.viewport(), &event);
        QMenu* menu = view.findChild<QMenu*>();
        EXPECT_NE(menu, nullptr);
        QStringList out;
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (!a->isSeparator())
                out << a->text().section(u'\t', 0, 0) + (a->isEnabled() ? "" : " (off)");
        if (menu) {
            menu->close();
            delete menu;
        }
        return out;
    };
    EXPECT_EQ(menuActions(), QStringList({"&Copy (off)", "Select All"}));
    // Position 0 is the leading line end, so 1 to 3 selects "RF".
    view.Select(1, 3);
    EXPECT_EQ(menuActions(), QStringList({"&Copy", "Select All"}));
}

TEST(LogView, ThePaneDrawsItsLinesInViewAndTheSelectionInTheHighlight)
{
    ShownView shown(300, 120);
    LogView& view = shown.view;
    for (int i = 0; i < 30; ++i)
        view.AppendText("\r\nMMMMMMMMMM " + QString::number(i));
    QCoreApplication::processEvents();
    const int first = view.FirstLineInView();
    const qsizetype last = view.LineCount() - 1;
    // The last line selected whole.
    view.Select(view.toPlainText().lastIndexOf(u'\n') + 1, view.toPlainText().size());
    const QImage picture = view.viewport()->grab().toImage();
    const QColor base = view.palette().color(QPalette::Base);
    const QColor highlight = view.palette().color(QPalette::Highlight);
    const QFontMetrics metrics(view.font());
    // With exactly set, looks for a pixel of the given colour; without it, for a pixel of another
    // colour. Only the width of four M is searched, where every line has text, and the picture's
    // height bounds the rows because a line may be cut off at the bottom.
    auto rowHas = [&](qsizetype line, const QColor& color, bool exactly) {
        const int top = LogView::kMargin + int(line - first) * metrics.lineSpacing();
        for (int y = top; y < top + metrics.lineSpacing() && y < picture.height(); ++y)
            for (int x = LogView::kMargin; x < LogView::kMargin + metrics.horizontalAdvance("MMMM"); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (exactly ? pixel == color : pixel != color)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(rowHas(first, base, false)) << "the first line in view is drawn";
    EXPECT_FALSE(rowHas(first, highlight, true));
    EXPECT_TRUE(rowHas(last, highlight, true)) << "the selected last line is highlighted";
    // Of the 31 lines, only those in view and at most one more may be laid out, so a long log
    // costs no more to draw.
    EXPECT_LE(view.LaidOutLines(), view.LinesInView() + 1);
}

TEST(LogView, ClearEmptiesThePaneAndForgetsTheSelection)
{
    ShownView shown;
    LogView& view = shown.view;
    for (int i = 0; i < 40; ++i)
        view.AppendText("\r\n" + QString(200, 'B'));
    // Before clearing there are a selection and lines enough to scroll both ways, so each check
    // below sees a value that had to be reset.
    view.SelectAll();
    view.Clear();
    EXPECT_TRUE(view.toPlainText().isEmpty());
    // An empty pane still has one line, which is why the text appended afterwards starts with a
    // line end.
    EXPECT_EQ(view.LineCount(), 1);
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(view.FirstLineInView(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    view.AppendText("\r\nAFTER");
    EXPECT_EQ(view.toPlainText(), "\nAFTER");
}

TEST(LogView, WhatTheScreenShowsAfterEachEntryIsWhatTheWholePaneDrawsAfresh)
{
    // Entries scroll the lines in view up and draw only what comes in; the
    // screen must then show what a whole repaint draws.
    ShownView shown(300, 130);
    LogView& view = shown.view;
    const auto same = [&](int step) {
        // Several turns of the event loop let updates queued by earlier ones reach the screen
        // before the comparison. The step only names the failing place.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(ScreenShowsWhatItDrawsAfresh(view)) << step;
    };
    for (int i = 0; i < 24; ++i) {
        // One line, three lines, and a CRC note going on the last line.
        view.AppendText(i % 3 == 0 ? QStringLiteral("\r\nline %1 gjpqy").arg(i)
                                   : QStringLiteral("\r\n%1\r\n\t\t\t>>> K\r\n\t\t\t<<< 8000").arg(i));
        same(i);
        // The note has no line end, so the last line changes where it stands and nothing scrolls.
        // Its steps count from 50 to stay apart from those of the entries, 0 to 23.
        if (i % 4 == 1) {
            view.AppendText(QStringLiteral("  01 -> CRC OK"));
            same(50 + i);
        }
    }
    // A long jump back, then a single step, where most of the lines shown stay in view.
    view.verticalScrollBar()->setValue(3);
    same(100);
    view.verticalScrollBar()->setValue(4);
    same(101);
}

TEST(LogView, AScreenReaderReadsTheLogAsReadOnlyText)
{
    LogView view;
    view.AppendText("\r\nRF OFF\r\n\t\t\t>>> K");
    // Qt keeps the interface and owns it, so the test does not delete it.
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(told, nullptr);
    // The role is the one for text fields; the read-only state beside it tells the reader that the
    // log cannot be typed into.
    EXPECT_EQ(told->role(), QAccessible::EditableText);
    EXPECT_TRUE(told->state().readOnly);
    EXPECT_EQ(told->text(QAccessible::Value), "\nRF OFF\n\t\t\t>>> K");
}
