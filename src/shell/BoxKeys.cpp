#include "shell/BoxKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/HexText.h"

namespace tw {

namespace {

bool Takes(KeyRule rule, QChar c)
{
    switch (rule) {
    case KeyRule::Hex:
        return IsHexDigit(c);
    case KeyRule::Bit:
        return c == u'0' || c == u'1';
    case KeyRule::Decimal:
        return c >= u'0' && c <= u'9';
    }
    return false;
}

} // namespace

BoxKeys::BoxKeys(QLineEdit* box, KeyRule rule, std::function<void()> onLeave, std::function<void()> beforeKey)
    : QObject(box), rule_(rule), onLeave_(std::move(onLeave)), beforeKey_(std::move(beforeKey))
{
    box->installEventFilter(this);
}

bool BoxKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).unicode() >= 32) {
            if (!Takes(rule_, text.at(0))) {
                QApplication::beep();
                return true;
            }
            if (beforeKey_)
                beforeKey_();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The box's own context menu (paste) taking the focus is no leaving;
        // nor is the focus taken because the box's window is going away (hidden,
        // closed or taken apart): the window's handlers may no longer stand.
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        const bool windowGoing = window->testAttribute(Qt::WA_WState_Hidden)
                                 && (reason == Qt::ActiveWindowFocusReason || reason == Qt::OtherFocusReason);
        if (onLeave_ && reason != Qt::PopupFocusReason && !windowGoing)
            onLeave_();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tw
