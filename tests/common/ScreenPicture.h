#pragma once

// What the screen shows of a window after its repaints, piece by piece,
// against what the window draws afresh, whole: a repaint that leaves stale
// pixels shows as a difference.

#include <QImage>
#include <QScreen>
#include <QWidget>

inline bool ScreenShowsWhatItDrawsAfresh(QWidget& window)
{
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage afresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return screen.size() == afresh.size() && screen == afresh;
}
