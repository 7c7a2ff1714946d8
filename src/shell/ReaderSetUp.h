#pragma once

// What the ISO14443-B windows do alike with the reader: the reader check by
// echo (which the PicoPass and ISO18092 windows' loads make too) and the
// ISO14443-B select with its register writes, logged as the windows' loads
// log them. A lost link is retried by tw::WithReconnect.

#include <functional>

#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"

class QLineEdit;

namespace tw {
class ExchangeLog;
}

namespace iso14443b {

using Reconnect = std::function<int()>;

// A live reader chip answers the echo with "5500"; a failed or wrong echo is
// tried once more, and the load goes on whatever came back.
void CheckReaderByEcho(tw::ExchangeLog& log, QLineEdit* answerBox, const Reconnect& reconnect);

// ISO14443-B select "03010180" (reconnect and once more on a lost link), the
// demodulator gain, and on revision-3 chips the XMV3 RF enable, each logged.
void SelectIso14443B(tw::ExchangeLog& log, QLineEdit* requestBox, QLineEdit* answerBox, const Reconnect& reconnect);

// Tells every run of both windows to stop: STOP, the range runs, the automatic
// and the ISO14443-B loops.
void StopRuns();

} // namespace iso14443b
