// Boxes and style sheets set to what they already hold repaint nothing; set to
// something new, they take it and repaint.

#include "common/EventCount.h"
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

#include "shell/ScreenRate.h"
#include "shell/SetIfChanged.h"

namespace {

// Runs the event loop past two frames of the screen: repaints may be paced to
// the screen's rate.
void Settle()
{
    // Timed by the clock because processEvents returns as soon as nothing is pending, which may be
    // before a paced repaint is due. With a 16 ms frame the loop lasts at least 37 ms.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2 * tw::ScreenFrameMs(nullptr) + 5)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(SetIfChanged, OnlyAChangeRepaints)
{
    QWidget window;
    auto* v = new QVBoxLayout(&window);
    auto* line = new QLineEdit(QStringLiteral("0220"), &window);
    auto* text = new QTextEdit(&window);
    text->setPlainText(QStringLiteral("D1 01 08 54"));
    auto* plain = new QPlainTextEdit(&window);
    plain->setPlainText(QStringLiteral("NDEF message"));
    auto* check = new QCheckBox(QStringLiteral("7 bits UID"), &window);
    check->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    // The list's type is spelled out because the four pointers have different types and none could
    // be deduced from the braces.
    for (QWidget* w : std::initializer_list<QWidget*>{line, text, plain, check})
        v->addWidget(w);
    window.show();
    // The first paints of the shown window must be over before any counting, or they would be
    // taken for repaints caused by a set.
    Settle();

    // The set and read functions hide each widget's own calls, so one loop serves all four kinds.
    struct Case {
        const char* what;
        QWidget* widget;
        std::function<void(const QString&)> set;
        std::function<QString()> read;
        QString held;
        QString other;
    };
    // Each held value must equal what its widget was given above, or the first set would be a real
    // change. The style sheet's other value is empty, so removing a sheet counts as a change too.
    const Case cases[] = {
        {"a line box", line, [&](const QString& s) { tw::SetTextIfChanged(line, s); }, [&] { return line->text(); },
         QStringLiteral("0220"), QStringLiteral("0221")},
        {"a text box", text, [&](const QString& s) { tw::SetTextIfChanged(text, s); },
         [&] { return text->toPlainText(); }, QStringLiteral("D1 01 08 54"), QStringLiteral("D1 01 08 55")},
        {"a plain text box", plain, [&](const QString& s) { tw::SetTextIfChanged(plain, s); },
         [&] { return plain->toPlainText(); }, QStringLiteral("NDEF message"), QStringLiteral("no NDEF message")},
        {"a style sheet", check, [&](const QString& s) { tw::SetStyleSheetIfChanged(check, s); },
         [&] { return check->styleSheet(); }, QStringLiteral("color: rgb(255, 0, 0)"), QString()},
    };
    for (const Case& c : cases) {
        EventCount paints(c.widget, QEvent::Paint, true);
        c.set(c.held);
        // Qt delivers repaints later through the event loop, so a count read straight after the
        // set would be 0 even if one had been asked for.
        Settle();
        EXPECT_EQ(paints.count, 0) << c.what;
        EXPECT_EQ(c.read(), c.held) << c.what;

        c.set(c.other);
        Settle();
        // The counter is not reset between the halves; it stood at 0 after the held value, so a
        // count above 0 comes from the new one.
        EXPECT_GT(paints.count, 0) << c.what;
        EXPECT_EQ(c.read(), c.other) << c.what;
    }
}

}  // namespace
