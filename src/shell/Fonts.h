#pragma once

#include <QFont>

namespace tw {

// The windows' rows are as high as a line of the faces they were laid out
// with: DejaVu, Liberation, Arial and Courier New space their lines about
// 1.15 em apart. Some faces a desktop gives for the same names space them far
// wider (Noto Sans 1.36 em, Nimbus Mono PS 1.33 em: room for stacked
// accents), and every button, box and list line grows with them until a
// window no longer fits a laptop's screen. Such a face is taken at the
// largest size whose line is no higher than one of the laid-out faces at the
// size asked for (where the font names none, the size of `around`, by default
// the application's); any other font is returned as it is.
QFont WithWindowLineSpacing(const QFont& asked);
QFont WithWindowLineSpacing(const QFont& asked, const QFont& around);

// A fixed-pitch font at the windows' line spacing. Where the face given for
// it spaces its lines too wide (Nimbus Mono PS for "Courier New", whose thin
// strokes would be unreadable taken smaller), the system's fixed-pitch font
// at the same size takes its place, itself taken smaller only if it needs to.
QFont FixedPitchWithWindowLineSpacing(const QFont& asked, const QFont& around);

// "Courier New" as FixedPitchWithWindowLineSpacing gives it: the fixed-pitch
// font of the memory lists and data boxes. Without a font to take the size
// of, it follows the size of the widget it is set on.
QFont CourierNew();
QFont CourierNew(const QFont& sizeOf);

// The application's font at the windows' line spacing. DrawAsTheProgramDoes
// calls it, before any window is made.
void KeepWindowLineSpacing();

} // namespace tw
