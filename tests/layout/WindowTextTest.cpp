// The text of the program's boxes, lists, tables and log panes leaves
// OpenType shaping out wherever its script does not need it: every such
// widget of every window, in every state the window walk shows, draws with a
// font that says so, and so do the documents of its log panes and message
// boxes. A box given a font of its own that drops it (or a style sheet that
// does) would shape its text again for each layout and paint. Captions keep
// their shaping (the windows are laid out for their widths).

#include <gtest/gtest.h>

#include <QApplication>

#include <QAbstractItemView>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "WindowWalk.h"
#include "shell/LogView.h"
#include "shell/TextShaping.h"

namespace {

bool LeavesShapingOut(const QFont& font)
{
    return (font.styleStrategy() & QFont::PreferNoShaping) != 0;
}

QString Name(const QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
}

bool IsBoxListOrLog(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const tw::LogView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The boxes, lists and panes of the window that shape their text, and the
// captions that do not.
QStringList WrongShaping(QWidget* window)
{
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!IsBoxListOrLog(w)) {
            if ((qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QGroupBox*>(w)) &&
                LeavesShapingOut(w->font()))
                out << Name(w) + QStringLiteral(" (a caption without shaping)");
            continue;
        }
        if (!LeavesShapingOut(w->font()))
            out << Name(w);
        const QTextDocument* doc = nullptr;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            doc = plain->document();
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            doc = rich->document();
        if (doc && !LeavesShapingOut(doc->defaultFont()))
            out << Name(w) + QStringLiteral(" (its document)");
    }
    return out;
}

} // namespace

TEST(WindowText, EveryBoxListAndLogOfEveryWindowLeavesShapingOutAndCaptionsKeepIt)
{
    walk::WindowWalk windows;
    int windowsSeen = 0;
    QString last;
    windows.run([&](const walk::Step& step) {
        windowsSeen += step.windowName != last;
        last = step.windowName;
        const QStringList wrong = WrongShaping(step.window);
        EXPECT_TRUE(wrong.isEmpty()) << step.label().toStdString() << ": " << wrong.join(u'\n').toStdString();
    });
    EXPECT_GT(windowsSeen, 20);  // a broken walk checks nothing
}

// A box's font of its own (a family and size, bold, a style sheet's font or
// colour) keeps the program's way; Qt's way can be had back for a widget and
// its children.
TEST(WindowText, ABoxsOwnFontKeepsItAndQtsWayCanBeHadBack)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* family = new QLineEdit(QStringLiteral("00 11 22"));
    family->setFont(QFont(QStringLiteral("Monospace"), 9));
    auto* bold = new QPlainTextEdit(QStringLiteral("log"));
    QFont b = bold->font();
    b.setBold(true);
    bold->setFont(b);
    auto* sheet = new QLineEdit(QStringLiteral("9000"));
    sheet->setStyleSheet(QStringLiteral("QLineEdit { font: bold 11pt; color: red; }"));
    auto* list = new QListWidget;
    list->addItem(QStringLiteral("00 : 11 22 33 44"));
    for (QWidget* w : {static_cast<QWidget*>(family), static_cast<QWidget*>(bold), static_cast<QWidget*>(sheet),
                       static_cast<QWidget*>(list)})
        layout->addWidget(w);
    window.show();
    for (QWidget* w : {static_cast<QWidget*>(family), static_cast<QWidget*>(bold), static_cast<QWidget*>(sheet),
                       static_cast<QWidget*>(list)})
        EXPECT_TRUE(LeavesShapingOut(w->font())) << Name(w).toStdString();
    EXPECT_TRUE(LeavesShapingOut(bold->document()->defaultFont()));

    tw::LeaveTextShapingToQt(&window);
    for (QWidget* w : {static_cast<QWidget*>(family), static_cast<QWidget*>(bold), static_cast<QWidget*>(list)})
        EXPECT_FALSE(LeavesShapingOut(w->font())) << Name(w).toStdString();
    EXPECT_FALSE(LeavesShapingOut(bold->document()->defaultFont()));
}

// When the program's font changes while it runs (the desktop's font), the
// boxes, lists and panes take the new font and still leave shaping out.
TEST(WindowText, BoxesFollowTheProgramsFontWhenItChanges)
{
    const QFont before = QApplication::font();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(QStringLiteral("0323000F"));
    auto* log = new QPlainTextEdit(QStringLiteral("<<< 0000"));
    auto* caption = new QLabel(QStringLiteral("answer ="));
    layout->addWidget(box);
    layout->addWidget(log);
    layout->addWidget(caption);
    window.show();

    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() + 4);
    QApplication::setFont(larger);
    QCoreApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(log)}) {
        EXPECT_EQ(w->font().pointSizeF(), larger.pointSizeF()) << Name(w).toStdString();
        EXPECT_TRUE(LeavesShapingOut(w->font())) << Name(w).toStdString();
    }
    EXPECT_EQ(log->document()->defaultFont().pointSizeF(), larger.pointSizeF());
    EXPECT_EQ(caption->font().pointSizeF(), larger.pointSizeF());
    EXPECT_FALSE(LeavesShapingOut(caption->font()));
    QApplication::setFont(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->font().pointSizeF(), before.pointSizeF());
}
