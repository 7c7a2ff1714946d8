#include "shell/GridColumns.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The widest line of the text, laid out with OpenType shaping and without it: the
// program's boxes and tables leave shaping out (kerning pairs narrow a text), and a grid
// sized before its font took that from the program's still shows its texts whole after.
// A last letter that reaches past its advance (a "T") counts whole: a grid that wraps
// its cells' words wraps a line it cannot hold with it, and elides it.
int Advance(const QFont& font, const QString& text)
{
    QFont other = font;
    other.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() ^ QFont::PreferNoShaping));
    qreal widest = 0;
    for (const QFontMetricsF& fm : {QFontMetricsF(font), QFontMetricsF(other)})
        for (const QString& line : text.split(u'\n'))
            if (!line.isEmpty())
                widest = std::max(widest, fm.horizontalAdvance(line) + std::max(0.0, -fm.rightBearing(line.back())));
    return int(std::ceil(widest));
}

// A heading stands within the header's margin on each side of its section, in the
// header's font; the header's own measure counts too where it asks for more.
int HeadingWidth(const QTableWidget* grid, int column)
{
    const QHeaderView* header = grid->horizontalHeader();
    const QString text = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.trimmed().isEmpty())
        return 0;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return std::max(Advance(header->font(), text) + 2 * margin, header->sectionSizeHint(column));
}

} // namespace

int CellWidth(const QTableWidget* grid, const QFont& font, const QString& text)
{
    // As the item views draw a text: a margin of the focus frame's and one pixel on each side.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return Advance(font, text) + 2 * margin + (grid->showGrid() ? 1 : 0);
}

int CellWidth(const QTableWidget* grid, const QString& text) { return CellWidth(grid, grid->font(), text); }

int ColumnTextWidth(const QTableWidget* grid, int column)
{
    int width = grid->horizontalHeader()->isHidden() ? 0 : HeadingWidth(grid, column);
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->item(row, column);
        // A cell spanning several columns is held by them together, not by its first.
        if (!item || item->text().isEmpty() || grid->columnSpan(row, column) > 1)
            continue;
        const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : grid->font();
        width = std::max(width, CellWidth(grid, font, item->text()));
    }
    return width;
}

void SizeColumns(QTableWidget* grid, const QList<int>& widths, const QList<QStringList>& later)
{
    for (int column = 0; column < grid->columnCount(); ++column) {
        int width = std::max(widths.value(column, grid->columnWidth(column)), ColumnTextWidth(grid, column));
        for (const QString& text : later.value(column))
            width = std::max(width, CellWidth(grid, text));
        grid->setColumnWidth(column, width);
    }
}

QSize CellsSize(const QTableWidget* grid)
{
    int width = 2 * grid->frameWidth();
    for (int column = 0; column < grid->columnCount(); ++column)
        width += grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
    int height = 2 * grid->frameWidth();
    for (int row = 0; row < grid->rowCount(); ++row)
        height += grid->isRowHidden(row) ? 0 : grid->rowHeight(row);
    if (!grid->horizontalHeader()->isHidden())
        height += grid->horizontalHeader()->sizeHint().height();
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->sizeHint().width();
    return {width, height};
}

} // namespace tw
