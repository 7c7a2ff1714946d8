#pragma once

namespace tw {

// Qt's raster painting splits a fill of more than about a hundred lines (a
// scroll bar's groove and edges, a group box's sides) into pieces for Qt's
// global thread pool and waits for them. Waking the pool's threads costs far
// more than the fill: a list's scroll bar paints in 150-220 us that way and in
// 30 us on one thread, and a click that repaints a few of them loses a
// millisecond to the hand-offs. With this on, work given to that pool runs at
// once on the thread that gives it, so the program paints on its one thread,
// as the rest of it runs. The program switches it on once at start.
void PaintOnOneThread(bool on = true);

// Whether work given to Qt's global thread pool runs on the giving thread.
bool PaintsOnOneThread();

} // namespace tw
