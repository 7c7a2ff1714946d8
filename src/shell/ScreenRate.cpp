#include "shell/ScreenRate.h"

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

namespace {

// Sees every window's update request (the repaint manager posts one per event
// loop turn with changes). A request within a frame of the window's last paint
// is held and posted again when the frame is over; the repaint manager keeps
// collecting the changes meanwhile.
class RepaintPacer : public QObject {
public:
    using QObject::QObject;

    // The window counts as painted now: what changes within the frame is
    // painted together when the frame is over.
    void hold(QWidget* window)
    {
        if (!clock_.isValid())
            clock_.start();
        known(window).value() = clock_.elapsed();
    }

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
        auto last = known(window);
        const qint64 since = now - last.value();
        if (since >= frame) {
            last.value() = now;
            return false;
        }
        QTimer::singleShot(int(frame - since), window, [window] {
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        });
        return true;
    }

private:
    // The window's entry, made as painted a frame ago when it has none.
    QHash<const QWidget*, qint64>::iterator known(QWidget* window)
    {
        auto last = lastPaint_.find(window);
        if (last == lastPaint_.end()) {
            connect(window, &QObject::destroyed, this, [this, window] { lastPaint_.remove(window); });
            last = lastPaint_.insert(window, clock_.elapsed() - ScreenFrameMs(window));
        }
        return last;
    }

    QElapsedTimer clock_;
    QHash<const QWidget*, qint64> lastPaint_;
};

QPointer<RepaintPacer> gPacer;

} // namespace

void PaceRepaintsToScreenRate()
{
    if (!gPacer)
        qApp->installEventFilter(gPacer = new RepaintPacer(qApp));
}

void HoldRepaintsForAFrame(QWidget* widget)
{
    if (gPacer && widget)
        gPacer->hold(widget->window());
}

} // namespace tw
