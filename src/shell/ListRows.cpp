#include "shell/ListRows.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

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

} // namespace tw
