#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "air/iso15693/Iso15693Frames.h"
#include "air/iso15693/Iso15693Link.h"

// The tag list of the ISO15693 windows (what inventories and anticollisions found) and the
// UID box beside it, through which a tag is chosen for addressed requests: the lines and
// rules as values; widgets/TagListView puts them into the list and the box.
namespace iso15693 {

// A list line: its number (or blanks), the DSFID and the UID, most significant byte first,
// separated by tabs. The UID is always the last 16 characters.
QString TagLine(const QString& number, const InventoryTag& tag);
// The line of the tag numbered `number` in hex: " 01", " 0A", ...
QString NumberedTagLine(int number, const InventoryTag& tag);

// The first lines of an emptied list: its header (" Nb" for numbered lines) and one empty line.
QStringList TagListHeader(bool numbered);
// The list of a pass that found no tag: its header line, then the verdict where the tags
// would stand.
QStringList TagListVerdict(bool numbered, const QString& verdict);
// The list once the reader board is found gone: the verdict is `prefix` and the
// lost-board reason.
QStringList TagListBoardLost(bool numbered, const QString& prefix);
// The inventory's verdict on a board found gone.
QString InventoryBoardLost();
// The verdict on a call answered "link lost" again after a reconnect that found the
// board there: `prefix` and "No detected answer"; the board is not said to be gone.
QString NoAnswerVerdict(const QString& prefix);
// That verdict of the inventory.
QString InventoryNoAnswer();
// Some line of the list ends with the UID.
bool TagListHolds(const QStringList& lines, const QString& uidMsbFirst);
// The line that tells, once at the end of the list, that the board could not report every
// tag; nothing when the list's last line already tells it. The line names no UID, so the
// list shows it as one that cannot be chosen.
std::optional<QString> TagListOverflow(const QString& lastLine);

// The Inventory request of an inventory pane's boxes (AFI option and value, one or 16
// slots, mask length and the eight mask bytes) at the window's data rate.
QString InventoryRequestOf(bool afi, const QString& afiValue, bool oneSlot, int dataRateOption,
                           const QString& maskLength, const QStringList& masks);

// What one answered inventory pass puts in the list: the header anew and the tag that
// answered; when no tag could be listed, the outcome text instead of the tag. After a
// collision the list's last line names it, under the tag a frame whose CRC held still gave.
struct InventoryListing {
    QStringList lines;
    std::optional<QString> failure;
};

// One inventory pass answered: the exchange logged (with its CRC note) under "INVENTORY",
// and the list it leaves. The failure text: "No detected answer", or the format problem
// of the response flags; for a board that stayed lost, the list and the failure say so;
// for a "link lost" answered again with the board found there, the list's verdict is
// InventoryNoAnswer and the failure "No detected answer".
InventoryListing ListInventoryAnswer(Iso15693Link& link, const QString& request, const tw::ReaderResult& result);

// What the UID box shows after its rule: its text and whether it is red.
struct UidBoxState {
    QString text;
    bool red = false;
};

// The UID box has lost the focus: upper case; 16 hex digits become gSelectedUidLsbFirst
// (bytes reversed); the initial text "TRANSPONDER UID" leaves the selection as it is;
// anything else turns the box red and empties the selection.
UidBoxState UidBox_LostFocus(const QString& text);
// A click beside the box applies the typed UID while the caret stays in it: only a whole
// UID of 16 hex digits is taken, else the selection stays empty and the box turns red.
// The text stays as typed; the answer is whether the box is red.
bool UidBox_Apply(const QString& text);

} // namespace iso15693
