#pragma once

#include <QString>

#include <array>
#include <optional>

#include "air/iso15693/Iso15693Frames.h"
#include "air/iso15693/Iso15693Link.h"

class QLineEdit;
class QListWidget;

// The tag list of the ISO15693 windows (what inventories and anticollisions found) and the
// UID box beside it, through which a tag is chosen for addressed requests.
namespace iso15693 {

// Red text for a box that does not hold a whole value; the palette's text colour otherwise.
void SetTextColour(QLineEdit* box, bool red);

// A list line: its number (or blanks), the DSFID and the UID, most significant byte first,
// separated by tabs. The UID is always the last 16 characters.
QString TagLine(const QString& number, const InventoryTag& tag);
// The line of the tag numbered `number` in hex: " 01", " 0A", ...
QString NumberedTagLine(int number, const InventoryTag& tag);

// Empties the list and adds its header (" Nb" for numbered lines) and one empty line.
void TagListHeader(QListWidget* list, bool numbered);
// Some line of the list ends with the UID.
bool TagListHolds(const QListWidget* list, const QString& uidMsbFirst);
// Tells, once at the end of the list, that the board could not report every tag. The line
// names no UID, so it cannot be chosen.
void TagListOverflow(QListWidget* list);

// The Inventory request of an inventory pane's boxes (AFI option and value, one or 16
// slots, mask length and the eight mask bytes) at the window's data rate.
QString InventoryRequestOf(bool afi, const QString& afiValue, bool oneSlot, int dataRateOption,
                           const QString& maskLength, const std::array<QLineEdit*, 8>& maskBoxes);

// One inventory pass answered: the exchange logged (with its CRC note) under "INVENTORY",
// the list headed anew and the tag that answered listed. When no tag could be listed the
// outcome text: "No detected answer", or the format problem of the response flags.
std::optional<QString> ListInventoryAnswer(Iso15693Link& link, const QString& request,
                                           const tw::ReaderResult& result, QListWidget* list);

// The UID box has lost the focus: upper case; 16 hex digits become gSelectedUidLsbFirst
// (bytes reversed); the initial text "TRANSPONDER UID" leaves the selection as it is;
// anything else turns the box red and empties the selection.
void UidBox_LostFocus(QLineEdit* box);
// A click beside the box applies the typed UID while the caret stays in it: only a whole
// UID of 16 hex digits is taken, else the selection stays empty and the box turns red.
void UidBox_Apply(QLineEdit* box);

} // namespace iso15693
