#pragma once

// How many events of one type reach a widget (and, if asked, its children of the moment)
// while the counter stands.

#include <QEvent>
#include <QWidget>

class EventCount : public QObject {
public:
    EventCount(QWidget* w, QEvent::Type type, bool withChildren = false) : type_(type)
    {
        w->installEventFilter(this);
        if (withChildren)
            for (QWidget* c : w->findChildren<QWidget*>())
                c->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type_)
            ++count;
        return false;
    }

private:
    QEvent::Type type_;
};
