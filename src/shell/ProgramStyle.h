#pragma once

#include <QtGlobal>

class QStyle;

namespace tw {

// In the Fusion style (Qt's own, which the program has where the desktop
// names no other), the program's style is Fusion with two things it no longer
// works out again for every paint of a group box: where the box's title goes
// (measured from its text each time) is kept once known, and the box's frame
// (a picture Fusion loads by its file name and stretches over the whole box in
// nine pieces) is drawn from the picture loaded once, around its middle, which
// is filled with the one colour it has. A group box repaints behind every box, check box and label in it that
// changes, so this was most of what painting a group box cost. A caption of
// one line (a label's, a button's, a title) is laid out once for its text,
// font and place, not shaped again for every paint, and a list item of one
// line of text is measured once for its text and font. What is drawn is the
// same, pixel for pixel. Any other style is left as it is. The program
// calls it once at start, before its windows are made.
void UseProgramStyle();

// How many kinds of group box frame the program's style knows the middle of:
// one for each line height of their titles, checkable or untitled, whatever
// their sizes.
qsizetype KnownGroupBoxFrames();

// How many captions the program's style keeps laid out, for their text, font
// and rectangle.
qsizetype KeptCaptions();
// Lets go of every caption and list item the program's style keeps: they are
// laid out and measured again as they are drawn.
void ForgetKeptCaptions();

// Whether the style is Fusion, looked for through the program's style.
bool IsFusion(const QStyle* style);

} // namespace tw
