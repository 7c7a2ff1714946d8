#pragma once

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

} // namespace tw
