#pragma once

// What one click of a window made Qt do again: the widgets a layout moved or
// resized, the widgets that were painted and the layouts asked to run again,
// among the window and its children, while the watch stands.

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QStringList>
#include <QWidget>

class RepaintWatch : public QObject {
public:
    explicit RepaintWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~RepaintWatch() override { qApp->removeEventFilter(this); }

    QStringList moved;         // class and name of each widget moved or resized
    QSet<const QWidget*> movedWidgets;
    QSet<const QWidget*> painted;
    QStringList layoutRequests;  // class and name of each widget whose layout was asked to run again

    // Whether the widget or one of its children was painted, or moved or resized.
    bool Painted(const QWidget* widget) const { return Within(painted, widget); }
    bool Moved(const QWidget* widget) const { return Within(movedWidgets, widget); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (w != window_ && !window_->isAncestorOf(w))
            return false;
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
            moved << QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
            movedWidgets.insert(w);
        }
        if (e->type() == QEvent::Paint)
            painted.insert(w);
        if (e->type() == QEvent::LayoutRequest)
            layoutRequests << QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
        return false;
    }

private:
    static bool Within(const QSet<const QWidget*>& widgets, const QWidget* widget)
    {
        for (const QWidget* w : widgets)
            if (w == widget || widget->isAncestorOf(w))
                return true;
        return false;
    }

    QWidget* window_;
};

// Runs the layouts the window and its children asked for, and those they ask for
// in turn, until a round asks for none: a watch begun afterwards sees only what
// its own click asks, however slowly the earlier requests came through.
inline void UntilLaidOut(QWidget* window, int rounds = 50)
{
    for (int round = 0; round < rounds; ++round) {
        RepaintWatch quiet(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        if (quiet.layoutRequests.isEmpty())
            return;
    }
}
