#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QStringList>
#include <QWidget>

// Counts, among a window's widgets, the ones a layout moved or resized, and
// the window's own paints that covered all of it: what a click that changes a
// few values must not cause.
class LayoutWatch : public QObject {
public:
    explicit LayoutWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~LayoutWatch() override { qApp->removeEventFilter(this); }
    QStringList moved;
    int wholePaints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType() || (o != window_ && !window_->isAncestorOf(static_cast<QWidget*>(o))))
            return false;
        // A scroll area showing its scroll bars for longer content is no layout of the window.
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && !InsideScrollArea(static_cast<QWidget*>(o)))
            moved << QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
        if (o == window_ && e->type() == QEvent::Paint
            && static_cast<QPaintEvent*>(e)->rect().contains(window_->rect().adjusted(8, 8, -8, -8)))
            ++wholePaints;
        return false;
    }

private:
    bool InsideScrollArea(const QWidget* w) const
    {
        for (const QWidget* p = w->parentWidget(); p && p != window_; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p))
                return true;
        return false;
    }
    QWidget* window_;
};
