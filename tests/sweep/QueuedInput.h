#pragma once

// A user's click as the window system brings it: queued behind what the
// program has to do, and handed to the program's windows by the next turn of
// the event loop that takes input (a turn that holds the input leaves it
// queued). QTest's clicks are delivered at once, inside whatever runs then.
// Without Qt's platform headers (qt6-base-private-dev) there is no way to
// queue one, and QueuedInputAvailable() says so.

#include <QPoint>
#include <QWidget>

#if defined(TAGWERK_QUEUED_INPUT)
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#endif

namespace sweep {

inline bool QueuedInputAvailable()
{
#if defined(TAGWERK_QUEUED_INPUT)
    return true;
#else
    return false;
#endif
}

// A left click (press and release) at `at` in `w`, queued; false when it
// cannot be (no platform headers, or `w` is not shown in a window).
inline bool QueueClick(QWidget* w, QPoint at)
{
#if defined(TAGWERK_QUEUED_INPUT)
    QWidget* top = w ? w->window() : nullptr;
    QWindow* window = top ? top->windowHandle() : nullptr;
    if (!window || !w->isVisible())
        return false;
    const QPointF local = w->mapTo(top, at);
    const QPointF global = w->mapToGlobal(at);
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                     QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                     QEvent::MouseButtonRelease);
    return true;
#else
    (void)w;
    (void)at;
    return false;
#endif
}

inline bool QueueClick(QWidget* w) { return w && QueueClick(w, w->rect().center()); }

}  // namespace sweep
