#include "shell/ScreenRate.h"

#include "shell/Busy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace tw {

qint64 ScreenFrameMs(const QWidget* widget)
{
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() >= 1.0 ? screen->refreshRate() : 60.0;
    return qMax<qint64>(1, qint64(1000.0 / rate));
}

qint64 FrameWaitMs(qint64 sinceShownMs, qint64 frameMs)
{
    if (sinceShownMs < frameMs)
        return frameMs - sinceShownMs;
    const qint64 running = RunningCommandsMs();
    return running >= 0 && running < frameMs ? frameMs - running : 0;
}

namespace {

// Sees every window's update request (the repaint manager posts one per event
// loop turn with changes). A request within a frame of the window's last paint
// is held and posted again when the frame is over; the repaint manager keeps
// collecting the changes meanwhile. So is a request in the first frame of a
// command, until that frame is over.
class RepaintPacer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || !object->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(object);
        if (!clock_.isValid())
            clock_.start();
        const qint64 now = clock_.elapsed();
        const qint64 frame = ScreenFrameMs(window);
        auto last = lastPaint_.find(window);
        if (last == lastPaint_.end()) {
            connect(window, &QObject::destroyed, this, [this, window] { lastPaint_.remove(window); });
            last = lastPaint_.insert(window, now - frame);
        }
        const qint64 since = now - last.value();
        const qint64 wait = FrameWaitMs(since, frame);
        if (wait == 0) {
            last.value() = now;
            return false;
        }
        if (since >= frame)  // held for a command's first frame: so are the next requests
            last.value() = now - (frame - wait);
        QTimer::singleShot(int(wait), window, [window] {
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        });
        return true;
    }

private:
    QElapsedTimer clock_;
    QHash<const QWidget*, qint64> lastPaint_;
};

} // namespace

void PaceRepaintsToScreenRate()
{
    static QPointer<RepaintPacer> pacer;
    if (!pacer)
        qApp->installEventFilter(pacer = new RepaintPacer(qApp));
}

} // namespace tw
