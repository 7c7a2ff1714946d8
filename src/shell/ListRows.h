#pragma once

#include <QStringList>

class QListWidget;

namespace tw {

// The height of one line of the list as its view draws it (one text row of
// its font with the item's margins), whether or not it lists anything yet.
int ListRowHeight(const QListWidget* list);
// The height the list needs to show that many lines whole, with its frame
// and its horizontal scroll bar.
int ListHeightForRows(const QListWidget* list, int rows);
// A list placed by a layout keeps that height at least.
void KeepListRows(QListWidget* list, int rows);

// The list shows `lines` from the top, as a list emptied and filled again does, in one
// step: lines it shows already are left alone, only the others are set, added or taken
// away, so a list that gets the lines it shows repaints nothing. No line stays chosen. A
// list with a line of its own kind (not to be chosen, another colour) or scrolled away
// from its top is emptied and filled again, which ends those as before.
void ShowLines(QListWidget* list, const QStringList& lines);

} // namespace tw
