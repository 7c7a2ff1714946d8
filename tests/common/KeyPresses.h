#pragma once

// A user's keyboard on a window's box: the box entered, characters typed one key
// press each, a key pressed, the box left (as by the tab key).

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void EnterBox(QWidget* w)
{
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(w, &in);
}

inline void TypeKeys(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

inline void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

inline void LeaveBox(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}
