#pragma once

// For the windows of the ISO15693 family, whose commands hold their paints back until a
// frame of the screen after their start: events processed for a few frames, so that the
// paints of one click are done before the next click is watched.

#include <QCoreApplication>
#include <QElapsedTimer>

inline void PaintsSettled()
{
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 60)
        QCoreApplication::processEvents();
}
