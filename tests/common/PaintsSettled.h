#pragma once

// For the windows of the ISO15693 family, whose commands hold their paints back until a
// frame of the screen after their start: events processed for a few frames, so that the
// paints of one click are done before the next click is watched.

#include "shell/Busy.h"

#include <QCoreApplication>
#include <QElapsedTimer>

inline void PaintsSettled()
{
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 60)
        QCoreApplication::processEvents();
    // A paint a late timer posted on the last turn is taken too, however long
    // the machine kept the test from running meanwhile.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// For the life of the object every command stays in its first frame of the screen until
// it ends, however slow the machine: a test of what a command that ends within that frame
// shows (no STOP, no wait pointer, its paints and log entries once, at its end) holds on a
// loaded machine as on an idle one.
class CommandsInTheirFirstFrame {
public:
    CommandsInTheirFirstFrame() : scale_(tw::CommandTimeScale()) { tw::SetCommandTimeScale(0.0); }
    ~CommandsInTheirFirstFrame() { tw::SetCommandTimeScale(scale_); }
    CommandsInTheirFirstFrame(const CommandsInTheirFirstFrame&) = delete;
    CommandsInTheirFirstFrame& operator=(const CommandsInTheirFirstFrame&) = delete;

private:
    double scale_;
};
