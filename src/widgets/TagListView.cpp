/*
 * Puts the tag list's lines and the UID box's rules on screen. The wrappers read plain text out of
 * the widgets, hand it to the overload of the same name that works on strings, and write the
 * answer back. No state is kept here: what is already listed is read again from the list widget on
 * each call.
 */
#include "widgets/TagListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include "shell/ListRows.h"

namespace iso15693 {

namespace {

QStringList LinesOf(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

void SetTextColour(QLineEdit* box, bool red)
{
    QPalette p = box->palette();
    // The normal colour comes from the application's palette, because the box's own palette may
    // still hold the red of an earlier call.
    p.setColor(QPalette::Text, red ? QColor(0xFF, 0, 0) : QApplication::palette().color(QPalette::Text));
    box->setPalette(p);
}

void TagListHeader(QListWidget* list, bool numbered)
{
    tw::ShowLines(list, TagListHeader(numbered));
}

void TagListVerdict(QListWidget* list, bool numbered, const QString& verdict)
{
    tw::ShowLines(list, TagListVerdict(numbered, verdict));
}

void TagListBoardLost(QListWidget* list, bool numbered, const QString& prefix)
{
    tw::ShowLines(list, TagListBoardLost(numbered, prefix));
}

bool TagListHolds(const QListWidget* list, const QString& uidMsbFirst)
{
    return TagListHolds(LinesOf(list), uidMsbFirst);
}

void TagListOverflow(QListWidget* list)
{
    const int n = list->count();
    // The last line is handed over so that the rule can tell whether its notice already stands
    // there; an empty list counts as an empty line.
    const std::optional<QString> line = TagListOverflow(n > 0 ? list->item(n - 1)->text() : QString());
    if (!line)
        return;
    auto* item = new QListWidgetItem(*line, list);
    item->setFlags(Qt::NoItemFlags);
    // An item without flags is drawn greyed, so the normal text colour is set on it explicitly.
    item->setForeground(list->palette().color(QPalette::Active, QPalette::Text));
}

QString InventoryRequestOf(bool afi, const QString& afiValue, bool oneSlot, int dataRateOption,
                           const QString& maskLength, const std::array<QLineEdit*, 8>& maskBoxes)
{
    QStringList masks;
    for (QLineEdit* box : maskBoxes)
        masks << box->text();
    return InventoryRequestOf(afi, afiValue, oneSlot, dataRateOption, maskLength, masks);
}

std::optional<QString> ListInventoryAnswer(Iso15693Link& link, const QString& request,
                                           const tw::ReaderResult& result, QListWidget* list)
{
    const InventoryListing listing = ListInventoryAnswer(link, request, result);
    // The lines are shown before the outcome is returned, so the list is renewed on a failed pass
    // too.
    tw::ShowLines(list, listing.lines);
    return listing.failure;
}

void UidBox_LostFocus(QLineEdit* box)
{
    const UidBoxState s = UidBox_LostFocus(box->text());
    SetTextColour(box, s.red);
    box->setText(s.text);
}

void UidBox_Apply(QLineEdit* box)
{
    SetTextColour(box, UidBox_Apply(box->text()));
}

} // namespace iso15693
