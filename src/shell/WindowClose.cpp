#include "shell/WindowClose.h"

#include "shell/AppState.h"
#include "shell/BoardWait.h"
#include "shell/Busy.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tw {
namespace {

const char* const kPendingName = "tw_closeAfterRun";
constexpr int kRunEndCheckMs = 5;
// Set while the program's end asks each window to stop its run.
bool gOnlyStopRuns = false;

bool Running(const CloseRow& row)
{
    return (row.busy && row.busy->busy()) || (row.running && row.running());
}

} // namespace

bool ClosePending(const QWidget* window)
{
    return window && window->findChild<QTimer*>(QLatin1String(kPendingName), Qt::FindDirectChildrenOnly);
}

bool CloseStoppingRun(QWidget* window, QCloseEvent* event, const CloseRow& row)
{
    if (!Running(row) && gOnlyStopRuns) {
        event->ignore();
        return false;
    }
    if (!Running(row)) {
        if (auto* pending = window->findChild<QTimer*>(QLatin1String(kPendingName), Qt::FindDirectChildrenOnly)) {
            pending->stop();
            pending->setObjectName(QString());
            pending->deleteLater();
        }
        if (row.unload) {
            // While the board waits inside another window's call, the unload (an
            // RF off, a reset) would go into that call: the window closes now and
            // unloads once the call has returned (it is deleted after that).
            if (BoardCallUnderWay())
                WhenNoCommandRuns([w = QPointer<QWidget>(window), unload = row.unload] {
                    if (w)
                        unload();
                });
            else
                row.unload();
        }
        event->accept();
        return true;
    }
    if (row.busy) {
        row.busy->RequestStop();
        // A run whose chip sleeps (a long Idle) would hold the close for the
        // whole sleep: the sleep ends now, as at the program's end, and the
        // run with it. An exchange goes on to its answer.
        EndBoardWaitOf(*row.busy);
    }
    if (row.stopRun)
        row.stopRun();
    event->ignore();
    if (ClosePending(window))
        return false;
    // The run's handler is several calls down the stack, yielding to the event
    // loop: the close is made from the loop once the run has returned. The last
    // command of the program to end brings that at once; a timer finds the end of
    // this window's run while another window's command still runs.
    auto* pending = new QTimer(window);
    pending->setObjectName(QLatin1String(kPendingName));
    pending->setInterval(kRunEndCheckMs);
    const auto closeIfEnded = [w = QPointer<QWidget>(window), row] {
        if (w && ClosePending(w) && !Running(row))
            w->close();
    };
    QObject::connect(pending, &QTimer::timeout, window, closeIfEnded);
    pending->start();
    WhenNoCommandRuns(closeIfEnded);
    return false;
}

bool StoppingRunsAtProgramEnd() { return gOnlyStopRuns; }

void SayWhereTheCloseStoppedTheRun(const QWidget* window, const QString& run, const QString& lastDone,
                                   const QString& first, const QString& last)
{
    if (!window || !ClosePending(window))
        return;
    auto* main = qobject_cast<QMainWindow*>(window->window());
    QLabel* label = main ? main->findChild<QLabel*>(QLatin1String(kRunStoppedLabelName)) : nullptr;
    if (!label)
        return;
    const QString where = lastDone.isEmpty() ? QStringLiteral("before block %1").arg(first)
                                             : QStringLiteral("after block %1").arg(lastDone);
    label->setText(QStringLiteral("%1: the %2 stopped %3 of %4-%5 at its window's close")
                       .arg(App().gProduct.Reference, run, where, first, last));
    label->show();
}

void StopRunsAtProgramEnd(const QList<QWidget*>& windows)
{
    for (const QPointer<QWidget> w : windows) {
        if (!w)
            continue;
        QCloseEvent close;
        gOnlyStopRuns = true;
        QCoreApplication::sendEvent(w, &close);
        gOnlyStopRuns = false;
    }
}

} // namespace tw
