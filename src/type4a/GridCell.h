#pragma once

#include <QString>
#include <QTableWidget>

namespace type4a {

// Writes a grid cell, creating its item on first use; true when the cell
// shows a new text.
inline bool SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column)) {
        if (item->text() == text)
            return false;
        item->setText(text);
    } else {
        grid->setItem(row, column, new QTableWidgetItem(text));
    }
    return true;
}

}  // namespace type4a
