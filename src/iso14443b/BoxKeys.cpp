/*
 * Filters what is typed into a line edit by a hex or bit rule, and paints its text red or in the
 * application's text colour. The event filter stops an untaken character before the box sees it,
 * and calls back before a taken one lands and when the focus leaves. The colour in the box's
 * palette is itself the stored state: AnyFrameIsRed reads back what the colouring functions set.
 */
#include "iso14443b/BoxKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/HexText.h"

namespace iso14443b {

namespace {

bool Takes(KeyRule rule, QChar c)
{
    return rule == KeyRule::Hex ? tw::IsHexDigit(c) : (c == u'0' || c == u'1');
}

const QColor kRed(0xFF, 0, 0);

void SetColour(QLineEdit* box, bool red)
{
    const QColor wanted = red ? kRed : QApplication::palette().color(QPalette::Text);
    if (box->palette().color(QPalette::Text) == wanted)
        return;
    QPalette p = box->palette();
    p.setColor(QPalette::Text, red ? kRed : QApplication::palette().color(QPalette::Text));
    box->setPalette(p);
}

} // namespace

void SetRedText(QLineEdit* box, bool red) { SetColour(box, red); }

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
                // True ends the event here, so the character never reaches the box.
                return true;
            }
            if (beforeKey_)
                beforeKey_();
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The box's own context menu (paste) taking the focus is no leaving.
        if (onLeave_ && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            onLeave_();
    }
    return QObject::eventFilter(watched, event);
}

void ColourAnyFrameBeforeKey(QLineEdit* box)
{
    // The key has not landed yet: with two digits in the box the coming one makes three, so an
    // even length now means red.
    SetColour(box, box->text().size() % 2 == 0);
}

void ColourAnyFrameOnLeave(QLineEdit* box)
{
    SetColour(box, box->text().isEmpty() || box->text().size() % 2 == 1);
}

bool AnyFrameIsRed(const QLineEdit* box)
{
    return box->palette().color(QPalette::Text) == kRed;
}

} // namespace iso14443b
