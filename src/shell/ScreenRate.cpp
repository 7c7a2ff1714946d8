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

    // The window counts as painted now, unless a frame since its last paint
    // is not over yet (then that frame's end holds as it is).
    void startFrame(QWidget* window)
    {
        const qint64 now = elapsed();
        const qint64 frame = ScreenFrameMs(window);
        qint64& last = lastPaintOf(window, now - frame);
        if (now - last >= frame)
            last = now;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || !object->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(object);
        const qint64 now = elapsed();
        const qint64 frame = ScreenFrameMs(window);
        qint64& last = lastPaintOf(window, now - frame);
        const qint64 since = now - last;
        const qint64 wait = FrameWaitMs(since, frame);
        if (wait == 0) {
            last = now;
            return false;
        }
        if (since >= frame)  // held for a command's first frame: so are the next requests
            last = now - (frame - wait);
        QTimer::singleShot(int(wait), window, [window] {
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        });
        return true;
    }

private:
    qint64 elapsed() { return PaceClockMs(); }

    // The time of the window's last paint; `unknown` for a window not seen before.
    qint64& lastPaintOf(QWidget* window, qint64 unknown)
    {
        auto last = lastPaint_.find(window);
        if (last == lastPaint_.end()) {
            connect(window, &QObject::destroyed, this, [this, window] { lastPaint_.remove(window); });
            last = lastPaint_.insert(window, unknown);
        }
        return last.value();
    }

    QHash<const QWidget*, qint64> lastPaint_;
};

std::function<qint64()>& TestClock()
{
    static std::function<qint64()> clock;
    return clock;
}

QPointer<RepaintPacer>& Pacer()
{
    static QPointer<RepaintPacer> pacer;
    return pacer;
}

} // namespace

void SetPaceClock(std::function<qint64()> clock) { TestClock() = std::move(clock); }

qint64 PaceClockMs()
{
    if (TestClock())
        return TestClock()();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void PaceRepaintsToScreenRate()
{
    if (!Pacer())
        qApp->installEventFilter(Pacer() = new RepaintPacer(qApp));
}

void PaintNoSoonerThanAFrameFromNow(QWidget* widget)
{
    if (Pacer() && widget)
        Pacer()->startFrame(widget->window());
}

} // namespace tw
