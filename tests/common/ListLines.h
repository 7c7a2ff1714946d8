#pragma once

// The lines a list box shows, top to bottom.

#include <QListWidget>
#include <QStringList>

inline QStringList ItemTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
