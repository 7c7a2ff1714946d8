#pragma once

// What a click wrote again into a list or a line box, whatever the screen's
// pace: a list's rows removed, inserted or changed, and a line box's text set
// (which puts its cursor at the end) or its read-only state switched. Held
// paints and held enabled changes depend on how long a run takes; these do not.

#include <QAbstractItemModel>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>

#include <vector>

class RewriteWatch : public QObject {
public:
    // `list` may be null: boxes only.
    RewriteWatch(QListWidget* list, std::vector<QLineEdit*> boxes) : boxes_(std::move(boxes))
    {
        if (list) {
            QAbstractItemModel* model = list->model();
            const auto count = [this] { ++listChanges; };
            connect(model, &QAbstractItemModel::rowsInserted, this, count);
            connect(model, &QAbstractItemModel::rowsRemoved, this, count);
            connect(model, &QAbstractItemModel::modelReset, this, count);
            connect(model, &QAbstractItemModel::dataChanged, this, count);
        }
        for (QLineEdit* box : boxes_) {
            box->setCursorPosition(0);
            box->installEventFilter(this);
        }
    }
    int listChanges = 0;
    int readOnlyChanges = 0;
    // The boxes whose text was set again.
    QStringList Rewritten() const
    {
        QStringList out;
        for (QLineEdit* box : boxes_)
            if (box->cursorPosition() != 0)
                out << box->text();
        return out;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ReadOnlyChange)
            ++readOnlyChanges;
        return false;
    }

private:
    std::vector<QLineEdit*> boxes_;
};
