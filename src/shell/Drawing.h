#pragma once

namespace tw {

// Everything the program does to draw its windows as it does: its font's line
// spacing (KeepWindowLineSpacing), its style (UseProgramStyle), its scroll
// bars' repaints (SpareScrollBarRepaints), its boxes' text
// (SpareTextShapingInBoxesListsAndLogs) and its painting on one thread
// (PaintOnOneThread). The program, its benchmarks, its tests and its
// screenshots call it once at start, before any window is made.
void DrawAsTheProgramDoes();

} // namespace tw
