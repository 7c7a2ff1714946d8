#include "shell/ListRows.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace tw {

int ListRowHeight(const QListWidget* list)
{
    if (list->count() > 0)
        return list->sizeHintForRow(0);
    // The same font and delegate measure a line the list does not hold yet.
    QListWidget probe;
    probe.setFont(list->font());
    probe.setStyle(list->style());
    probe.addItem(QStringLiteral("0"));
    return probe.sizeHintForRow(0);
}

int ListHeightForRows(const QListWidget* list, int rows)
{
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return rows * ListRowHeight(list) + 2 * list->frameWidth() + bar;
}

void KeepListRows(QListWidget* list, int rows)
{
    list->setMinimumHeight(ListHeightForRows(list, rows));
}

void ShowLines(QListWidget* list, const QStringList& lines)
{
    const bool atTop = list->verticalScrollBar()->value() == list->verticalScrollBar()->minimum()
                       && list->horizontalScrollBar()->value() == list->horizontalScrollBar()->minimum();
    // A line of its own kind (one that cannot be chosen, or of another colour) is not
    // given another text either.
    const Qt::ItemFlags plainFlags = QListWidgetItem().flags();
    bool plain = true;
    for (int i = 0; i < list->count() && plain; ++i)
        plain = list->item(i)->flags() == plainFlags && !list->item(i)->data(Qt::ForegroundRole).isValid();
    if (!plain || !atTop) {
        list->clear();
        list->addItems(lines);
        return;
    }
    // No line stays chosen, as after the list was emptied.
    if (list->selectionModel()->hasSelection() || list->currentIndex().isValid())
        list->selectionModel()->clear();
    const int kept = std::min<int>(list->count(), lines.size());
    for (int i = 0; i < kept; ++i)
        if (list->item(i)->text() != lines[i])
            list->item(i)->setText(lines[i]);
    while (list->count() > lines.size())
        delete list->takeItem(list->count() - 1);
    if (lines.size() > kept)
        list->addItems(lines.mid(kept));
}

} // namespace tw
