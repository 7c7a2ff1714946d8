// The grids' columns sized from their texts: a text a column was sized for is
// drawn whole in it, as its font draws it then.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include "shell/GridColumns.h"

namespace {

// A grid of one row: the text in its first column, a wide empty one after it.
struct OneCell {
    QTableWidget grid{1, 2};
    explicit OneCell(const QString& text, const QFont& font)
    {
        grid.setFont(font);
        grid.horizontalHeader()->hide();
        grid.verticalHeader()->hide();
        grid.setItem(0, 0, new QTableWidgetItem(text));
        grid.setColumnWidth(1, 400);
    }
    // The first cell as drawn when its column is `width` wide, less the grid line.
    QImage drawn(int width)
    {
        grid.setColumnWidth(0, width);
        grid.resize(width + 440, 60);
        grid.show();
        QCoreApplication::processEvents();
        return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, width - 3,
                                                                                            grid.rowHeight(0) - 1);
    }
};

QFont WithShaping(QFont font, bool shaped)
{
    const auto strategy = font.styleStrategy();
    font.setStyleStrategy(
        QFont::StyleStrategy(shaped ? strategy & ~QFont::PreferNoShaping : strategy | QFont::PreferNoShaping));
    return font;
}

} // namespace

// Kerning pairs narrow a text shaped; the program's grids leave shaping out, some only
// once they stand in their window: a column sized either way holds the text drawn the
// other way whole (no "..." at its end).
TEST(GridColumns, AColumnHoldsItsTextWholeWhicheverWayItsFontShapesIt)
{
    const QString texts[] = {QStringLiteral("AREA PWM SECURITY ATTRIBUTE"), QStringLiteral("ASS ZONE 1 ACCESS RIGHTS"),
                             QStringLiteral("AWAY To VAT"), QStringLiteral(" 0000000")};
    for (const QString& text : texts) {
        for (const bool sizedShaped : {true, false}) {
            OneCell cell(text, WithShaping(QFont(), sizedShaped));
            tw::SizeColumns(&cell.grid, {10, 400});
            const int width = cell.grid.columnWidth(0);
            cell.grid.setFont(WithShaping(QFont(), !sizedShaped));
            EXPECT_EQ(cell.drawn(width), cell.drawn(width + 100).copy(0, 0, width - 3, cell.grid.rowHeight(0) - 1))
                << text.toStdString() << (sizedShaped ? ", sized shaped" : ", sized unshaped");
        }
    }
}

// A column keeps its design width where its texts need less; a text a command writes
// later widens it as its own texts do; a cell that spans the row is held by the columns
// together and widens none.
TEST(GridColumns, AColumnIsItsDesignWidthWidenedByItsTextsAndThoseToCome)
{
    QTableWidget grid(2, 4);
    grid.horizontalHeader()->hide();
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("0x0F")));
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("MB_CTRL_Dyn")));
    grid.setItem(0, 3, new QTableWidgetItem(QStringLiteral("RFU")));
    grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("collision: more than one tag answered")));
    grid.setSpan(1, 0, 1, 4);
    tw::SizeColumns(&grid, {10, 10, 10, 300}, {{}, {}, {QStringLiteral(" 1111111")}});
    EXPECT_EQ(grid.columnWidth(0), tw::CellWidth(&grid, QStringLiteral("0x0F")));
    EXPECT_EQ(grid.columnWidth(1), tw::CellWidth(&grid, QStringLiteral("MB_CTRL_Dyn")));
    EXPECT_EQ(grid.columnWidth(2), tw::CellWidth(&grid, QStringLiteral(" 1111111")));
    EXPECT_EQ(grid.columnWidth(3), 300);

    // The same cell in its own column widens it.
    grid.setSpan(1, 0, 1, 1);
    tw::SizeColumns(&grid, {10, 10, 10, 300});
    EXPECT_EQ(grid.columnWidth(0), tw::CellWidth(&grid, QStringLiteral("collision: more than one tag answered")));
}
