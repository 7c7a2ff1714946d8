#pragma once

#include <QtGlobal>

class QWidget;

// The screen's frame rate as the limit of how often the program paints: more
// paints than frames are work nobody sees.
namespace tw {

// Milliseconds of one frame of the screen the widget is on (the primary
// screen without one; 60 Hz when the screen does not say).
qint64 ScreenFrameMs(const QWidget* widget);

// From now on every top-level window repaints at most once per frame of its
// screen: changes that come faster (a request box rewritten for each block of
// a long read) are painted together, as they stand, at the next frame. The
// program calls it once at start.
void PaceRepaintsToScreenRate();

// With the pace on, the widget's window paints nothing before a frame from
// now is over: a run that starts now and ends within the frame (a read of a
// few blocks) is painted once, as it ended, instead of once at its first
// yield and again at its end. Without the pace it does nothing.
void HoldRepaintsForAFrame(QWidget* widget);

} // namespace tw
