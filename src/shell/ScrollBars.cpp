#include "shell/ScrollBars.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QStyle>

namespace tw {
namespace {

// Qt's own handler of a bar's range change: it lays the area's bars and
// viewport out.
const char* const kLayOutSignal = SIGNAL(rangeChanged(int, int));
const char* const kLayOutSlot = SLOT(_q_showOrHideScrollBars());
const char* const kLayOutMethod = "_q_showOrHideScrollBars";

bool Needed(const QAbstractScrollArea* area, const QScrollBar* bar, int min, int max)
{
    const Qt::ScrollBarPolicy policy = bar->orientation() == Qt::Horizontal ? area->horizontalScrollBarPolicy()
                                                                            : area->verticalScrollBarPolicy();
    return policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && min < max);
}

class ScrollAreaWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* area = qobject_cast<QAbstractScrollArea*>(object))
                LayOutBarsOnlyWhenOneComesOrGoes(area);
        return false;
    }
};

} // namespace

void LayOutBarsOnlyWhenOneComesOrGoes(QAbstractScrollArea* area)
{
    if (!area || area->property("tw_barsLaidOutOnChange").toBool())
        return;
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // Bars that come and go by themselves (a style's transient bars) keep Qt's way.
        if (!bar || area->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
            return;
    }
    area->setProperty("tw_barsLaidOutOnChange", true);
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // A Qt without that handler lays out as it does; ours then only adds a check.
        if (!QObject::disconnect(bar, kLayOutSignal, area, kLayOutSlot))
            continue;
        QObject::connect(bar, &QScrollBar::rangeChanged, area, [area, bar](int min, int max) {
            // The bar's frame is hidden while the bar is out of the area.
            const bool shown = bar->parentWidget() && !bar->parentWidget()->isHidden();
            if (Needed(area, bar, min, max) != shown)
                QMetaObject::invokeMethod(area, kLayOutMethod, Qt::QueuedConnection);
        });
    }
}

void LayOutScrollBarsOnlyWhenOneComesOrGoes()
{
    static ScrollAreaWatch* watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new ScrollAreaWatch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace tw
