#pragma once

#include <QList>
#include <QSize>
#include <QStringList>

class QFont;
class QTableWidget;

namespace tw {

// The width a column of the grid needs to show `text` whole in a cell, on one line: the
// text laid out at fractions of a pixel in the grid's font (or in `font`, an item's own),
// for a fraction past the cell's edge elides it; the margins the grid's items are drawn
// with on each side; and the grid's line.
int CellWidth(const QTableWidget* grid, const QString& text);
int CellWidth(const QTableWidget* grid, const QFont& font, const QString& text);

// The width the column needs to show its own texts whole: each cell's, in its item's
// font (but a cell's spanning several columns), and its heading's when the grid shows
// its header.
int ColumnTextWidth(const QTableWidget* grid, int column);

// Gives each column its width in `widths` (pixels), or more where its texts need it: its
// own, and `later[c]`, what column c is to hold once a command writes it. A column past
// the list keeps its width as it stands, or more: SizeColumns(grid, {}) only widens.
void SizeColumns(QTableWidget* grid, const QList<int>& widths, const QList<QStringList>& later = {});

// What the grid takes to show every cell without scrolling: the width of its columns and
// the height of its rows, with its frame and the header it shows.
QSize CellsSize(const QTableWidget* grid);

} // namespace tw
