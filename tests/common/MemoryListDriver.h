#pragma once

// Drives a sixteen-line memory list as a user does: the paging keys, the mouse
// wheel over its lines, and its scroll bar (a click in the trough or on an arrow,
// a drag of the slider), and reads where its lines stand.

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "KeyPresses.h"

namespace testing_memory {

inline void Key(QListWidget* list, int key) { PressKey(list, key); }

// `notches` turns of the wheel away from the user (negative: towards the user) over `w`.
inline void WheelOver(QWidget* w, int notches)
{
    const QPointF at(w->width() / 2, w->height() / 2);
    QWheelEvent turn(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &turn);
}

// The same over the list's lines (negative: down the memory).
inline void Wheel(QListWidget* list, int notches)
{
    WheelOver(list->viewport(), notches);
}

// The scroll bar over the whole buffer that the user sees at the lines' right (not the
// list's own bar, which moves only the lines the list holds), or null.
inline QScrollBar* BarOf(QListWidget* list)
{
    for (QScrollBar* bar : list->findChildren<QScrollBar*>()) {
        if (bar != list->verticalScrollBar() && bar->orientation() == Qt::Vertical && bar->isVisibleTo(list)
            && bar->width() > 0 && bar->height() > 0)
            return bar;
    }
    return nullptr;
}

inline QRect Part(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A click on one part of the bar: the trough above or below the slider (SC_ScrollBarSubPage,
// SC_ScrollBarAddPage) or an arrow (SC_ScrollBarSubLine, SC_ScrollBarAddLine).
inline void Click(QScrollBar* bar, QStyle::SubControl part)
{
    const QPoint at = Part(bar, part).center();
    Mouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Drags the slider by `pixels` (down when positive) and lets it go.
inline void Drag(QScrollBar* bar, int pixels)
{
    const QPoint from = Part(bar, QStyle::SC_ScrollBarSlider).center();
    const QPoint to = from + QPoint(0, pixels);
    Mouse(bar, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(bar, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(bar, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The address of the first line shown.
inline QString FirstShown(QListWidget* list)
{
    return list->count() ? list->item(0)->text().section(QStringLiteral("   "), 0, 0) : QString();
}

} // namespace testing_memory
