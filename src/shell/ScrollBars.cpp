#include "shell/ScrollBars.h"

#include "shell/ProgramStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

namespace tw {
namespace {

// Qt's own handler of a bar's range change: it lays the area's bars and
// viewport out.
const char* const kLayOutSignal = SIGNAL(rangeChanged(int, int));
const char* const kLayOutSlot = SLOT(_q_showOrHideScrollBars());
const char* const kLayOutMethod = "_q_showOrHideScrollBars";
// Marks of an area that has either, or is left to Qt.
const char* const kLaidOutOnChange = "tw_barsLaidOutOnChange";
const char* const kPaintAlone = "tw_barsPaintAlone";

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
            if (auto* area = qobject_cast<QAbstractScrollArea*>(object)) {
                LayOutBarsOnlyWhenOneComesOrGoes(area);
                PaintBarsAlone(area);
            }
        return false;
    }
};

// Whether the bar's style paints all of the bar: Fusion's does, in every
// state; a style sheet may leave parts of it to what lies behind.
bool PaintsAllOfItself(const QScrollBar* bar)
{
    const QStyle* style = bar->style();
    return style && !style->inherits("QStyleSheetStyle") && IsFusion(style);
}

// Keeps a bar's frame marked opaque while the bar covers all of it.
class BarFrameWatch : public QObject {
public:
    explicit BarFrameWatch(QScrollBar* bar) : QObject(bar), bar_(bar)
    {
        bar->installEventFilter(this);
        if (QWidget* frame = bar->parentWidget())
            frame->installEventFilter(this);
        Mark();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::StyleChange)
            Mark();
        return false;
    }

private:
    void Mark()
    {
        const bool alone = PaintsAllOfItself(bar_);
        bar_->setAttribute(Qt::WA_OpaquePaintEvent, alone);
        if (QWidget* frame = bar_->parentWidget())
            frame->setAttribute(Qt::WA_OpaquePaintEvent, alone && bar_->geometry() == frame->rect());
    }

    QScrollBar* bar_;
};

} // namespace

void LayOutBarsOnlyWhenOneComesOrGoes(QAbstractScrollArea* area)
{
    if (!area || area->property(kLaidOutOnChange).toBool())
        return;
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // Bars that come and go by themselves (a style's transient bars) keep Qt's way.
        if (!bar || area->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
            return;
    }
    area->setProperty(kLaidOutOnChange, true);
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

void PaintBarsAlone(QAbstractScrollArea* area)
{
    if (!area || area->property(kPaintAlone).toBool())
        return;
    area->setProperty(kPaintAlone, true);
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        if (bar)
            new BarFrameWatch(bar);
}

void LeaveScrollBarsToQt(QAbstractScrollArea* area)
{
    if (!area)
        return;
    area->setProperty(kLaidOutOnChange, true);
    area->setProperty(kPaintAlone, true);
}

void SpareScrollBarRepaints()
{
    static QPointer<ScrollAreaWatch> watch;  // goes with the application
    if (watch || !qApp)
        return;
    watch = new ScrollAreaWatch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace tw
