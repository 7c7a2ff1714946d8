#pragma once

// Pictures of windows: what the screen shows against what a window draws
// afresh, and the pictures the suite writes for a person to look at.

#include <QImage>
#include <QScreen>
#include <QString>
#include <QWidget>

// What the screen shows of a window after its repaints, piece by piece,
// against what the window draws afresh, whole: a repaint that leaves stale
// pixels shows as a difference.
inline bool ScreenShowsWhatItDrawsAfresh(QWidget& window)
{
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage afresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return screen.size() == afresh.size() && screen == afresh;
}

// The one folder of the suite's pictures: the one TAGWERK_SHOTS names, else
// the build's test-output folder, never beside the programs and libraries.
QString PictureFolder();
// The picture of the widget as it draws itself, written as <name>.png into
// that folder (made when missing). False when it could not be written.
bool SavePicture(QWidget& widget, const QString& name);
// Pictures beyond the one a test takes as it goes (every tab of a window, one
// per state): written only when TAGWERK_SHOTS asks for them.
bool MorePicturesAsked();
