#include "widgets/BitGrid.h"

#include <QHeaderView>

#include "shell/GridColumns.h"

namespace dyntag {

BitGrid::BitGrid(const std::array<const char*, 8>& names, const std::array<int, 3>& widths, QWidget* parent)
    : QTableWidget(8, 3, parent)
{
    setHorizontalHeaderLabels({QString(), QStringLiteral("NAME"), QString()});
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    for (int c = 0; c < 3; ++c)
        setColumnWidth(c, widths[size_t(c)]);
    for (int bit = 0; bit < 8; ++bit) {
        setItem(bit, 0, new QTableWidgetItem(QStringLiteral("b%1").arg(bit)));
        setItem(bit, 1, new QTableWidgetItem);
        setItem(bit, 2, new QTableWidgetItem);
        // Room for the value a read writes.
        item(bit, 2)->setText(QStringLiteral("0"));
    }
    SetNames(names);
    fitColumns();
    ShowValue(std::nullopt);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void BitGrid::fitColumns()
{
    tw::SizeColumns(this, {});
    // Two pixels beside the cells, as the grid was always drawn.
    const QSize size = tw::CellsSize(this) + QSize(2, 2);
    if (size.width() > minimumWidth() || size.height() > minimumHeight())
        setFixedSize(size.expandedTo(minimumSize()));
}

void BitGrid::SetHeader(const QString& caption, const QString& valueCaption)
{
    setHorizontalHeaderLabels({QString(), caption, valueCaption});
    fitColumns();
}

void BitGrid::ShowBitColumn(bool shown)
{
    for (int bit = 0; bit < 8; ++bit) {
        const QString text = shown ? QStringLiteral("b%1").arg(bit) : QString();
        if (item(bit, 0)->text() != text)
            item(bit, 0)->setText(text);
    }
}

void BitGrid::SetNames(const std::array<const char*, 8>& names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    SetNames(list);
}

void BitGrid::SetNames(const QStringList& names)
{
    // The names change only with the register shown: the cells keep theirs otherwise, so
    // that reading the same register again repaints nothing here.
    bool changed = false;
    for (int bit = 0; bit < 8; ++bit) {
        QTableWidgetItem* name = item(bit, 1);
        if (name->text() == names.value(bit))
            continue;
        name->setText(names.value(bit));
        name->setToolTip(name->text());
        changed = true;
    }
    // A longer name than the grid was built for widens it.
    if (changed)
        fitColumns();
}

void BitGrid::ShowValue(std::optional<quint8> value)
{
    for (int bit = 0; bit < 8; ++bit) {
        const QString text = value ? QString::number((*value >> bit) & 1) : QString();
        if (item(bit, 2)->text() != text)
            item(bit, 2)->setText(text);
    }
}

QString BitGrid::Value(int bit) const
{
    return item(bit, 2)->text();
}

} // namespace dyntag
