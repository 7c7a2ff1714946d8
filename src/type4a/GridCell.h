#pragma once

#include <QString>
#include <QTableWidget>

namespace type4a {

// Writes a grid cell, creating its item on first use.
inline void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

}  // namespace type4a
