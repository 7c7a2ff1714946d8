#pragma once

class QWidget;

namespace tw {

// The text of the program's boxes, lists, tables and log panes is Latin
// script (hex digits, answers, log lines), which reads the same without
// OpenType shaping (kerning pairs and ligatures). With this, those widgets
// leave shaping out wherever the script does not need it, so that each line
// is no longer shaped again for every layout and paint (most of the text a
// click lays out and paints; shaping was a fifth of what a click cost). Text
// in a script that needs shaping (Arabic, Indic, ...) is shaped as before.
// Captions, labels and titles keep their shaping: the windows' layouts are
// made for their widths. The boxes follow the program's font when it changes
// (the desktop's font changed while the program runs). The program calls it
// once at start, before its windows are made.
void SpareTextShapingInBoxesListsAndLogs();

// Keeps Qt's own shaping for the widget and its children, though the program
// spares it (a measure of what Qt alone costs).
void LeaveTextShapingToQt(QWidget* widget);

} // namespace tw
