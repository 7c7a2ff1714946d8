#include "widgets/BitGrid.h"

#include <QHeaderView>

namespace dyntag {

BitGrid::BitGrid(const std::array<const char*, 8>& names, const std::array<int, 3>& widths, QWidget* parent)
    : QTableWidget(8, 3, parent)
{
    setHorizontalHeaderLabels({QString(), QStringLiteral("NAME"), QString()});
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The name column is never narrower than its longest name.
    std::array<int, 3> w = widths;
    for (const char* name : names)
        w[1] = std::max(w[1], fontMetrics().horizontalAdvance(QString::fromLatin1(name)) + 14);
    for (int c = 0; c < 3; ++c)
        setColumnWidth(c, w[c]);
    for (int bit = 0; bit < 8; ++bit) {
        setItem(bit, 0, new QTableWidgetItem(QStringLiteral("b%1").arg(bit)));
        setItem(bit, 1, new QTableWidgetItem);
        setItem(bit, 2, new QTableWidgetItem);
    }
    SetNames(names);
    const int width = w[0] + w[1] + w[2] + 2 * frameWidth() + 2;
    const int height = horizontalHeader()->sizeHint().height() + 8 * verticalHeader()->defaultSectionSize()
                       + 2 * frameWidth() + 2;
    setMinimumSize(width, height);
    setMaximumSize(width, height);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void BitGrid::SetHeader(const QString& caption)
{
    setHorizontalHeaderLabels({QString(), caption, QString()});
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
    for (int bit = 0; bit < 8; ++bit) {
        QTableWidgetItem* name = item(bit, 1);
        if (name->text() == names.value(bit))
            continue;
        name->setText(names.value(bit));
        name->setToolTip(name->text());
        // A longer name than the grid was built for widens it.
        const int needed = fontMetrics().horizontalAdvance(name->text()) + 14;
        if (needed > columnWidth(1)) {
            const int grow = needed - columnWidth(1);
            setColumnWidth(1, needed);
            setMinimumWidth(minimumWidth() + grow);
            setMaximumWidth(maximumWidth() + grow);
        }
    }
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
