#pragma once

// The tag list and the UID box of the ISO15693-family windows on screen: the lines and
// rules of air/iso15693/TagList put into the list widget and the box.

#include <array>
#include <optional>

#include "air/iso15693/TagList.h"

class QLineEdit;
class QListWidget;

namespace iso15693 {

// Red text for a box that does not hold a whole value; the palette's text colour otherwise.
void SetTextColour(QLineEdit* box, bool red);

// Empties the list and adds its header (" Nb" for numbered lines) and one empty line.
void TagListHeader(QListWidget* list, bool numbered);
// The list of a pass that found no tag, its verdict under the header (iso15693::TagListVerdict).
void TagListVerdict(QListWidget* list, bool numbered, const QString& verdict);
// The list once the reader board is found gone (see iso15693::TagListBoardLost).
void TagListBoardLost(QListWidget* list, bool numbered, const QString& prefix);
// Some line of the list ends with the UID.
bool TagListHolds(const QListWidget* list, const QString& uidMsbFirst);
// Tells, once at the end of the list, that the board could not report every tag, in a
// line that cannot be chosen.
void TagListOverflow(QListWidget* list);

// The Inventory request of the inventory pane's boxes, the eight mask bytes read from theirs.
QString InventoryRequestOf(bool afi, const QString& afiValue, bool oneSlot, int dataRateOption,
                           const QString& maskLength, const std::array<QLineEdit*, 8>& maskBoxes);

// One inventory pass answered and logged, its list shown; the outcome text when no tag
// could be listed.
std::optional<QString> ListInventoryAnswer(Iso15693Link& link, const QString& request,
                                           const tw::ReaderResult& result, QListWidget* list);

// The UID box's rules (air/iso15693/TagList) applied to the box: its text and colour.
void UidBox_LostFocus(QLineEdit* box);
void UidBox_Apply(QLineEdit* box);

} // namespace iso15693
