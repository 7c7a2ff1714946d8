#pragma once

class QAbstractScrollArea;

namespace tw {

// A scroll area lays its bars out again after every change of a bar's range
// (a log pane's with each entry), and doing so puts its two bars on top of
// each other in turn, which repaints both bars and everything behind them,
// their range changed or not. With this, the area is laid out again only when
// a bar is to come or go; a bar whose range changes repaints itself as before.
// (Lists and tables also lay their bars out themselves with each fill; that
// stays as Qt does it.)
void LayOutBarsOnlyWhenOneComesOrGoes(QAbstractScrollArea* area);

// A bar of the Fusion style paints every pixel of its own and fills its frame
// in the area; marked as such, a bar's repaint (a log entry changes its range,
// a list's fill lays it out) paints the bar alone, no longer the area's frame,
// the group box and the window behind it. Other styles keep Qt's way.
void PaintBarsAlone(QAbstractScrollArea* area);

// Both of the above for every scroll area of the program, each as it is first
// shown. The program calls it once at start.
void SpareScrollBarRepaints();

// Keeps Qt's own way for the area, though the program spares its repaints
// (a measure of what Qt alone costs).
void LeaveScrollBarsToQt(QAbstractScrollArea* area);

} // namespace tw
