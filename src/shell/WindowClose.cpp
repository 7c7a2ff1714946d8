#include "shell/WindowClose.h"

#include "shell/Busy.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tw {
namespace {

const char* const kPendingName = "tw_closeAfterRun";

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
    if (!Running(row)) {
        if (auto* pending = window->findChild<QTimer*>(QLatin1String(kPendingName), Qt::FindDirectChildrenOnly)) {
            pending->stop();
            pending->setObjectName(QString());
            pending->deleteLater();
        }
        if (row.unload)
            row.unload();
        event->accept();
        return true;
    }
    if (row.busy)
        row.busy->RequestStop();
    if (row.stopRun)
        row.stopRun();
    event->ignore();
    if (ClosePending(window))
        return false;
    // The run's handler is several calls down the stack, yielding to the event
    // loop: the check comes from the loop, and the close once the run has returned.
    auto* pending = new QTimer(window);
    pending->setObjectName(QLatin1String(kPendingName));
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, window,
                     [w = QPointer<QWidget>(window), pending, row] {
                         if (!w || Running(row))
                             return;
                         pending->stop();
                         w->close();
                     });
    pending->start();
    return false;
}

} // namespace tw
