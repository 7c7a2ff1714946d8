#pragma once

#include <QtGlobal>

class QStyle;

namespace tw {

// In the Fusion style (Qt's own, which the program has where the desktop
// names no other), the program's style is Fusion with two things it works
// out again for every paint of a group box kept once it has them, since they
// stay the same from paint to paint: where the box's title goes (measured
// from its text each time) and the box's frame at a size (a picture loaded
// by its file name and drawn in nine pieces each time), kept as a picture
// once a box of that size paints a second time. A group box repaints
// behind every box, check box and label in it that changes, so this was most
// of what painting a group box cost. What is drawn is the same, pixel for
// pixel. Any other style is left as it is. The program calls it once at
// start, before its windows are made.
void UseProgramStyle();

// How many group box frames the program's style keeps: one for each size of
// group box there is, with its picture from the second paint of that size on.
qsizetype KeptGroupBoxFrames();

// Whether the style is Fusion, looked for through the program's style.
bool IsFusion(const QStyle* style);

} // namespace tw
