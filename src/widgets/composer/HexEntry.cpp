/*
 * Keeps hexadecimal boxes to hex digits while the user types and gives short boxes a fixed width
 * afterwards. The filter sits in front of the box: a refused key ends there, while an accepted one
 * first runs its callback and then goes on to the box.
 */
#include "widgets/composer/HexEntry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "shell/HexText.h"

namespace ndef {

// Delete and other keys without a printable character are no typed text.
bool HexKeyPasses(QChar typed) { return typed.unicode() < 32 || !typed.isPrint() || tw::IsHexDigit(typed); }

namespace {

QString FormatHexBox(const QString& text, int width)
{
    bool ok = false;
    const qint32 value = tw::HexValue(text, &ok);
    if (!ok)
        return text;
    // With width 4, "1" becomes "0001"; with width 2, "a" becomes "0A".
    return tw::HexFormatN(value, width);
}

} // namespace

QString FormatByteBox(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("00") : FormatHexBox(text, 2);
}

QString FormatUuidBox(const QString& text) { return text.isEmpty() ? text : FormatHexBox(text, 4); }

HexEntryFilter::HexEntryFilter(QWidget* box, std::function<void()> onFocusLost,
                               std::function<void()> onControlKey)
    : QObject(box), onFocusLost_(std::move(onFocusLost)), onControlKey_(std::move(onControlKey))
{
    box->installEventFilter(this);
}

bool HexEntryFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows, skip the test and reach the box. Ctrl+V carries a
        // control character, so pasting passes as well.
        if (!text.isEmpty()) {
            const QChar typed = text.at(0);
            if (!HexKeyPasses(typed)) {
                QApplication::beep();
                // Returning true ends the event here, so the box never sees the character.
                return true;
            }
            if (typed.unicode() < 32 && onControlKey_)
                onControlKey_();
            else if (tw::IsHexDigit(typed) && onHexKey_)
                onHexKey_();
        }
    } else if (event->type() == QEvent::FocusOut && watched == parent()) {
        if (onFocusLost_)
            onFocusLost_();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ndef
