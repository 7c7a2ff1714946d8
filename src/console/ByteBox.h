#pragma once

// A console box for one byte (or one bit): typed keys pass the box's key
// filter, and leaving the box runs its rewrite handler.

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>

#include "console/ConsoleFrames.h"

namespace tw::console {

class ByteBox : public QLineEdit {
public:
    enum class Filter { Hex, Bit, None };

    ByteBox(Filter filter, int maxLength, QWidget* parent = nullptr)
        : QLineEdit(parent), filter_(filter)
    {
        if (maxLength > 0)
            setMaxLength(maxLength);
    }

    std::function<void()> onLeave;   // the box's LostFocus handler

    // The text the box held when the user entered it: what a refused rewrite gives back.
    QString entered() const { return entered_; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        if (filter_ != Filter::None && !text.isEmpty()) {
            const int key = text.at(0).unicode();
            const int passed = filter_ == Filter::Hex ? FilterHexKey(key) : FilterBitKey(key);
            if (passed == 0) {
                QApplication::beep();
                event->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }

    // The box is left when the focus goes elsewhere; its context menu (the
    // paste menu) taking the focus while it is open is no leaving.
    static bool StaysInBox(const QFocusEvent* event) { return event->reason() == Qt::PopupFocusReason; }

    void focusInEvent(QFocusEvent* event) override
    {
        if (!StaysInBox(event))
            entered_ = text();
        QLineEdit::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (onLeave && !StaysInBox(event))
            onLeave();
    }

private:
    Filter filter_;
    QString entered_;
};

} // namespace tw::console
