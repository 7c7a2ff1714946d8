/*
 * Builds Inventory requests from a pane's boxes, turns the answers into list lines and keeps the
 * UID box in step with the selected tag. The caller sends the text from InventoryRequestOf and
 * hands the result to ListInventoryAnswer, which logs it, checks it and fills the list.
 * TagListHolds relies on TagLine putting the UID last. The selection is gSelectedUidLsbFirst in
 * the shared application state, in the reverse byte order of the text on screen.
 */
#include "iso15693/TagList.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include "shell/AppState.h"
#include "shell/HexText.h"

namespace iso15693 {

namespace {
const QString kTab = QStringLiteral("\t");
}

void SetTextColour(QLineEdit* box, bool red)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, red ? QColor(0xFF, 0, 0) : QApplication::palette().color(QPalette::Text));
    box->setPalette(p);
}

QString InventoryRequestOf(bool afi, const QString& afiValue, bool oneSlot, int dataRateOption,
                           const QString& maskLength, const std::array<QLineEdit*, 8>& maskBoxes)
{
    const quint8 flags = InventoryFlags(tw::App().gRequestFlagsBase, afi, oneSlot, dataRateOption);
    QStringList masks;
    // Element 0 goes first, whatever the order of the boxes on screen.
    for (QLineEdit* box : maskBoxes)
        masks << box->text();
    return BuildInventoryRequest(flags, QStringLiteral("01"), false, afi, afiValue, maskLength, masks);
}

std::optional<QString> ListInventoryAnswer(Iso15693Link& link, const QString& request,
                                           const tw::ReaderResult& result, QListWidget* list)
{
    // Logged before the check, so a pass without a valid frame leaves its trace too.
    link.LogEntry(QStringLiteral("INVENTORY"), tw::App().gDllKwSendReceive, request, result.answer);
    const TagAnswer answer = CheckAnswer(result.status, result.answer);
    if (!answer.crcNote.isEmpty() && link.log())
        link.log()->Append(answer.crcNote);
    TagListHeader(list, false);
    if (!answer.hasFrame)
        return QStringLiteral("No detected answer");
    if (const std::optional<InventoryTag> tag = ParseInventoryFrame(answer)) {
        list->addItem(TagLine(QStringLiteral("   "), *tag));
        return std::nullopt;
    }
    return u'(' + answer.ResponseFlags() + QStringLiteral(") Answer format problem");
}

QString TagLine(const QString& number, const InventoryTag& tag)
{
    return number + kTab + tag.dsfid + kTab + tag.uidMsbFirst;
}

QString NumberedTagLine(int number, const InventoryTag& tag)
{
    return TagLine(u' ' + tw::HexFormatN(number, 2), tag);
}

void TagListHeader(QListWidget* list, bool numbered)
{
    list->clear();
    list->addItem((numbered ? QStringLiteral(" Nb") : QStringLiteral("   ")) + kTab + QStringLiteral("DSFID") + kTab
                  + QStringLiteral("UID"));
    list->addItem(QString());
}

bool TagListHolds(const QListWidget* list, const QString& uidMsbFirst)
{
    // The header has 13 characters, so right(16) returns it whole and it matches no 16-digit UID.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().right(16) == uidMsbFirst)
            return true;
    return false;
}

void TagListOverflow(QListWidget* list)
{
    const QString text = QString::fromLatin1(kBoardAnticollisionOverflowText);
    const int n = list->count();
    // Just the last line is compared, so the text can appear again once a tag line has followed
    // it.
    if (n > 0 && list->item(n - 1)->text() == text)
        return;
    auto* item = new QListWidgetItem(text, list);
    // Without flags the item is drawn as disabled; the explicit foreground keeps its text in the
    // normal colour.
    item->setFlags(Qt::NoItemFlags);
    item->setForeground(list->palette().color(QPalette::Active, QPalette::Text));
}

void UidBox_LostFocus(QLineEdit* box)
{
    tw::AppState& app = tw::App();
    const QString t = box->text().toUpper();
    if (t.isEmpty()) {
        SetTextColour(box, true);
        app.gSelectedUidLsbFirst.clear();
    } else if (t.size() == 16 && tw::IsHexText(t)) {
        SetTextColour(box, false);
        // "E002000000000001" is stored as "01000000000002E0".
        app.gSelectedUidLsbFirst = ReverseBytes(t);
    } else if (t == QLatin1String("TRANSPONDER UID")) {
        SetTextColour(box, false);
    } else {
        SetTextColour(box, true);
        app.gSelectedUidLsbFirst.clear();
    }
    box->setText(t);
}

void UidBox_Apply(QLineEdit* box)
{
    tw::AppState& app = tw::App();
    // Emptied first, so a refused text, the initial one included, leaves no tag selected. The
    // box's text is not written back, as setText would move the caret.
    app.gSelectedUidLsbFirst.clear();
    const QString t = box->text();
    const bool whole = t.size() == 16 && tw::IsHexText(t);
    if (whole)
        app.gSelectedUidLsbFirst = ReverseBytes(t.toUpper());
    SetTextColour(box, !whole);
}

} // namespace iso15693
