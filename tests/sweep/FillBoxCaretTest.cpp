// The "Fill with" boxes of the write panels take a byte typed after a click
// anywhere in the box: the caret goes to the box's start when the box gets
// the focus. Every window that has such a box, opened from its product.

#include "ProductWindowTest.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

struct FillBoxWindow {
    const char* product;   // the caption the dispatch opens the window for
    QString window;
};

const FillBoxWindow kFillBoxWindows[] = {
    {"PICOPASS", tw::win::PicoPass},
    {"VLO2K", tw::win::ISO15693},
    {"VX40GM02K", tw::win::VX40GM},
    {"VX40GR04K", tw::win::VX40GR},
    {"VX40GR64K_cut1.1", tw::win::VX40GR_REVA},
    {"VX40GR02K-W1", tw::win::VX40GR_PWM},
    {"BRN512", tw::win::ISO14443B},
    {"VX40GQ-PRIME", tw::win::ISO14443B_BPRIME},
    {"ISO14443-A Cards commands", tw::win::ISO14443A},
};

bool IsFillMask(const QString& mask) { return mask == u">NN;_" || mask == u">HH;_"; }

class FillBoxCaret : public ProductWindowTest {
protected:
    // A click near the box's right end gives it the focus, then the byte is typed.
    static void ClickAndType(QLineEdit* box, const QString& text)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(box, &in);
        const QPointF at(box->width() - 3, box->height() / 2.0);
        const QPointF global = box->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        Type(box, text);
    }
};

} // namespace

TEST_F(FillBoxCaret, AByteTypedAfterAClickInTheBoxIsTakenWhole)
{
    for (const FillBoxWindow& row : kFillBoxWindows) {
        const std::string name = row.window.toStdString();
        tw::OpenProductWindow(QString::fromLatin1(row.product));
        QWidget* w = tw::Windows().find(row.window);
        ASSERT_NE(w, nullptr) << name;
        QList<QLineEdit*> boxes;
        for (QLineEdit* box : w->findChildren<QLineEdit*>())
            if (IsFillMask(box->inputMask()))
                boxes << box;
        ASSERT_FALSE(boxes.isEmpty()) << name << ": no fill box";
        for (QLineEdit* box : boxes) {
            // The write panel as its command opens it.
            for (QWidget* p = box; p && p != w; p = p->parentWidget())
                p->show();
            QCoreApplication::processEvents();
            box->setText(QString());
            ClickAndType(box, QStringLiteral("5a"));
            EXPECT_EQ(box->text(), "5A") << name;
            // Clicked again once it has the focus, the caret stays where the click put it.
            box->setCursorPosition(1);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), box->mapToGlobal(QPointF(1, 1)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), box->mapToGlobal(QPointF(1, 1)),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            box->setCursorPosition(1);
            QApplication::sendEvent(box, &release);
            EXPECT_EQ(box->cursorPosition(), 1) << name;
        }
        tw::Windows().close(row.window);
    }
}
