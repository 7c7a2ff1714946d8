#pragma once

#include <QtGlobal>

#include <functional>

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

// The clock the pacing reads, in milliseconds: by default one of its own that
// runs with the time. A test that asserts what one frame holds gives it a
// clock it moves itself (and an empty one to go back), so the frame lasts
// until the test says, however slow the machine.
void SetPaceClock(std::function<qint64()> clock);
// What the pacing's clock says now.
qint64 PaceClockMs();

} // namespace tw
