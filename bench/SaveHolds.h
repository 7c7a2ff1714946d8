#pragma once

// The event loop's longest holds around a Save Log of a long log, seen by a
// timer due every 10 ms: at the save's start over a file that is there
// already, at a Cancel halfway, and at its window's close halfway (each
// against the 50 ms a window may go without its turn). The two halfway ends
// give the new file up, which with a long file is the slow part of a
// cancelled save when the program waits for it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string>

#include "BenchMain.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"

namespace bench {

struct SaveHolds {
    bool saved = false;         // the whole save wrote the file
    qint64 savedBytes = 0;
    double seconds = 0;         // of the whole save
    double worstMs = 0;         // the whole save's longest hold
    double startMs = 0;         // from the press to the first turn, over the file there
    double cancelMs = -1;       // from the Cancel halfway to the save's end; -1: not reached
    double closeMs = -1;        // from the window's close halfway to its end
    bool oldFileKept = true;    // after each halfway end, the file there as it was
};

namespace detail {

// Save Log into `path`; `halfway` runs once the progress is past
// `halfwayAt`, in a timer's turn. The longest gap between two turns of a
// timer of 10 ms from then on (from the press when `halfwayAt` is 0; from the
// gap in which the progress passed it when `fromThePassing`: a Cancel comes
// inside the save's own turn), the first gap, and whether the log was saved.
struct OneSave {
    bool saved = false;
    double firstMs = 0;
    double worstMs = 0;
    double seconds = 0;
};

template <typename Halfway>
OneSave Save(tw::ExchangeLog& log, QWidget* window, tw::DialogDouble& dialogs, const QString& path, qint64 halfwayAt,
             bool fromThePassing, Halfway halfway)
{
    OneSave r;
    const std::size_t progressBefore = dialogs.progressReached().size();
    bool past = halfwayAt <= 0;
    bool first = true;
    QElapsedTimer since;
    const auto turn = [&] {
        const double gap = double(since.nsecsElapsed()) / 1e6;
        since.start();
        if (first)
            r.firstMs = gap;
        first = false;
        const auto& reached = dialogs.progressReached();
        const bool passing = !past && reached.size() > progressBefore && reached.back() >= halfwayAt;
        if (past || (passing && fromThePassing))
            r.worstMs = std::max(r.worstMs, gap);
        if (passing) {
            past = true;
            halfway();
        }
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, turn);
    dialogs.answerText(path);
    QElapsedTimer wall;
    wall.start();
    since.start();
    tick.start();
    r.saved = log.SaveLog(window);
    // What the end leaves to the event loop (a window closed after the
    // save gave it up) is counted too.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    turn();
    tick.stop();
    r.seconds = double(wall.nsecsElapsed()) / 1e9;
    return r;
}

} // namespace detail

// A whole save over a file there already, then a save cancelled halfway,
// then one given up halfway by `closeWindow` (which closes the log's window,
// `window`; nothing after it uses the window). The file is removed after.
template <typename CloseWindow>
SaveHolds MeasureSaveHolds(tw::ExchangeLog& log, QWidget* window, tw::DialogDouble& dialogs, const QString& path,
                           CloseWindow closeWindow)
{
    SaveHolds h;
    const QByteArray before = "a file there before the save\r\n";
    const auto writeOld = [&] {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(before) == before.size();
    };
    const auto oldKept = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll() == before;
    };
    if (!writeOld())
        return h;
    const detail::OneSave whole = detail::Save(log, window, dialogs, path, 0, false, [] {});
    h.saved = whole.saved;
    h.savedBytes = whole.saved ? QFileInfo(path).size() : 0;
    h.seconds = whole.seconds;
    h.worstMs = whole.worstMs;
    h.startMs = whole.firstMs;
    if (!h.saved || !writeOld()) {
        QFile::remove(path);
        return h;
    }
    dialogs.cancelProgressAt(h.savedBytes / 2);
    const detail::OneSave cancelled = detail::Save(log, window, dialogs, path, h.savedBytes / 2, true, [] {});
    h.cancelMs = cancelled.saved ? -1 : cancelled.worstMs;
    h.oldFileKept = oldKept();
    const detail::OneSave closed = detail::Save(log, window, dialogs, path, h.savedBytes / 2, false, closeWindow);
    h.closeMs = closed.saved ? -1 : closed.worstMs;
    h.oldFileKept = h.oldFileKept && oldKept();
    QFile::remove(path);
    return h;
}

// The three holds, each against 50 ms, as rows of the benchmark's report.
inline void ReportSaveHolds(benchmark::State& state, const std::string& what, const SaveHolds& h)
{
    std::printf("%s: the event loop held at most %.1f ms at the start over the file there, %.1f ms at a Cancel "
                "halfway, %.1f ms at the window's close halfway%s\n",
                what.c_str(), h.startMs, h.cancelMs, h.closeMs, h.oldFileKept ? "" : "; THE OLD FILE WAS NOT KEPT");
    std::fflush(stdout);
    ReportRatio(state, {what + ": the start over a file there, longest hold against 50 ms", h.startMs, 50, 1.0, "ms"});
    ReportRatio(state, {what + ": a Cancel halfway, longest hold against 50 ms", h.cancelMs, 50, 1.0, "ms"});
    ReportRatio(state, {what + ": the window's close halfway, longest hold against 50 ms", h.closeMs, 50, 1.0, "ms"});
    if (!h.oldFileKept)
        state.SkipWithError("a save given up halfway did not leave the old file as it was");
}

} // namespace bench
