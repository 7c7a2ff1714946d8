#pragma once

#include <QtGlobal>

class QWidget;

// The screen's frame rate as the limit of how often the program paints: more
// paints than frames are work nobody sees.
namespace tw {

// Milliseconds of one frame of the screen the widget is on (the primary
// screen without one; 60 Hz when the screen does not say).
qint64 ScreenFrameMs(const QWidget* widget);

// How long a change must wait before it is shown, `sinceShownMs` after the
// last showing of what it changes: the rest of that frame; else, while a
// command runs in its first frame, the rest of that one (most commands end
// within it, and what they change is then shown once, at its end); else 0,
// shown at once.
qint64 FrameWaitMs(qint64 sinceShownMs, qint64 frameMs);

// From now on every top-level window repaints at most once per frame of its
// screen: changes that come faster (a request box rewritten for each block of
// a long read) are painted together, as they stand, at the next frame. The
// program calls it once at start.
void PaceRepaintsToScreenRate();

// A command that starts now, with repaints paced, shows its window's changes at
// the earliest a frame from now: one that ends within the frame (most single
// exchanges) paints its end state once, not also the state it was in when it
// yielded on the way. A frame already under way keeps its end.
void PaintNoSoonerThanAFrameFromNow(QWidget* widget);

} // namespace tw
