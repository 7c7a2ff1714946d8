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

// The same for every scroll area of the program, each as it is first shown.
// The program calls it once at start.
void LayOutScrollBarsOnlyWhenOneComesOrGoes();

} // namespace tw
