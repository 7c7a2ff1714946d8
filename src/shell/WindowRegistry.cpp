#include "shell/WindowRegistry.h"

#include <algorithm>
#include <utility>

#include "shell/Busy.h"
#include "shell/ProgramStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QKeySequence>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A closed window's log and lists are freed to the heap, which keeps the
// pages; they go back to the system so that the program shrinks again. So do
// the captions the style keeps laid out: the windows still open lay theirs
// out again.
void GiveBackFreedMemory()
{
    tw::ForgetKeptCaptions();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

namespace tw {

namespace {

// Qt's MDI frame follows every focus move in the program: one into it
// activates it, and it repaints its title bar and borders then, also for a
// move between two of its own controls while it is active already, when
// nothing they show has changed (half a millisecond of a click that moves the
// focus). The frame hears of such moves no more; every other move it hears of
// as before, and answers as before. A Qt that connects the frame another way
// is left as it is.
void FrameFollowsOnlyFocusMovesThatActivateIt(QMdiSubWindow* frame)
{
    const char* signal = SIGNAL(focusChanged(QWidget*, QWidget*));
    const char* slot = SLOT(_q_processFocusChanged(QWidget*, QWidget*));
    if (!qApp || !QObject::disconnect(qApp, signal, frame, slot))
        return;
    QObject::connect(qApp, &QApplication::focusChanged, frame, [frame](QWidget* old, QWidget* now) {
        const bool within = now && now != frame && old != frame && frame->isAncestorOf(now);
        const bool active = (frame->windowState() & Qt::WindowActive) && frame->mdiArea() &&
                            frame->mdiArea()->activeSubWindow() == frame;
        if (within && active)
            return;
        QMetaObject::invokeMethod(frame, "_q_processFocusChanged", Qt::DirectConnection, Q_ARG(QWidget*, old),
                                  Q_ARG(QWidget*, now));
    });
}

// What a window asks for before it is framed: the size and place it gave
// itself, else what its layout or its placed controls need.
QSize LoadSizeOf(const QWidget* window)
{
    if (window->testAttribute(Qt::WA_Resized))
        return window->size();
    const QSize hint = window->sizeHint();
    if (hint.isValid() && !hint.isEmpty())
        return hint.expandedTo(window->minimumSizeHint());
    const QRect placed = window->childrenRect();
    return QSize(placed.right() + 1, placed.bottom() + 1).expandedTo(QSize(1, 1));
}

// Stands between a window and its MDI frame. The window keeps at least its
// load size and fills the frame when the frame is larger; scroll bars show
// where the frame is smaller. What the window does to itself reaches the
// frame: its title, a new size it gives itself, its close.
// The height a window of placed controls needs: down to its lowest control,
// with the margin it keeps above its highest, never more than it loads at.
QSize PlacedLeast(const QWidget* window, QSize load)
{
    int top = load.height();
    int bottom = 0;
    for (const QObject* o : window->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        top = std::min(top, w->y());
        bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
    if (bottom == 0)
        return load;
    return {load.width(), std::min(load.height(), bottom + std::max(0, top))};
}

class WindowFrame : public QScrollArea {
public:
    explicit WindowFrame(QWidget* window) : window_(window), load_(LoadSizeOf(window))
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
        setWindowTitle(window->windowTitle());
        setWidget(window);
        window->installEventFilter(this);
    }

    QSize sizeHint() const override { return window_ ? load_.expandedTo(window_->minimumSizeHint()) : load_; }
    QSize loadSize() const { return load_; }

    // Sizes the MDI frame to hold the whole window, bounded by the shown
    // area (never smaller than it is when growOnly). A hidden area sizes and
    // places its frames itself when it shows.
    void fitFrame(bool growOnly = false)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        QWidget* area = sub ? sub->parentWidget() : nullptr;   // the MDI area's viewport
        if (!area || !area->isVisible() || sub->isMaximized() || sub->isMinimized())
            return;
        // A scroll bar that must show takes its room beside the window, where
        // the area has it, so that the other direction needs none.
        QSize size = sub->sizeHint();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const bool tall = size.height() > area->height();
        const bool wide = size.width() > area->width();
        if (tall)
            size.rwidth() += bar;
        if (wide)
            size.rheight() += bar;
        if (growOnly)
            size = size.expandedTo(sub->size());
        size = size.boundedTo(area->size());
        sub->resize(size);
        // A frame placed beyond the area's edge moves back inside it.
        const QPoint p = sub->pos();
        sub->move(qBound(0, p.x(), qMax(0, area->width() - size.width())),
                  qBound(0, p.y(), qMax(0, area->height() - size.height())));
    }

protected:
    // A handler that keeps the focus on its button keeps it there while it
    // switches the button off or hides it; Qt would move it on.
    bool focusNextPrevChild(bool next) override { return tw::KeepsFocus(this) || QScrollArea::focusNextPrevChild(next); }

    void closeEvent(QCloseEvent* event) override
    {
        // The window decides: it may refuse while a command runs.
        if (window_ && !window_->close())
            event->ignore();
        else
            event->accept();
    }

    bool viewportEvent(QEvent* event) override
    {
        const bool handled = QScrollArea::viewportEvent(event);
        if (event->type() == QEvent::Resize)
            fitWindow();
        return handled;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && !fitting_) {
            switch (event->type()) {
            case QEvent::WindowTitleChange:
                setWindowTitle(window_->windowTitle());
                break;
            case QEvent::Resize: {
                // The window gave itself a new size: its frame follows. (A
                // hidden window hears of the fitted size only when it shows.)
                const QSize size = static_cast<QResizeEvent*>(event)->size();
                if (size == load_ || size == fitted_)
                    break;
                load_ = size;
                updateGeometry();
                fitFrame();
                if (isVisible())
                    fitWindow();
                break;
            }
            case QEvent::LayoutRequest: {
                // A panel shown or hidden changed what the window needs: a
                // window that needs more grows, and its frame with it. A
                // label given a new text asks as well, and then the window
                // needs what it needed: the frame is left as it is.
                const std::pair<QSize, QSize> needs{window_->minimumSizeHint(), leastSize()};
                if (needs == needs_)
                    break;
                needs_ = needs;
                updateGeometry();
                fitFrame(true);
                fitWindow();
                break;
            }
            case QEvent::Move:
                // The window placed itself: that place is its frame's.
                if (window_->pos() != scrolledPlace()) {
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
                        sub->move(window_->pos());
                        fitFrame();
                    }
                    const FitGuard guard(fitting_);
                    window_->move(scrolledPlace());
                }
                break;
            default:
                break;
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    struct FitGuard {
        explicit FitGuard(bool& flag) : flag_(flag) { flag_ = true; }
        ~FitGuard() { flag_ = false; }
        bool& flag_;
    };

    QPoint scrolledPlace() const
    {
        return {-horizontalScrollBar()->value(), -verticalScrollBar()->value()};
    }

    // The least size the window gives way to (see fitWindow).
    QSize leastSize() const
    {
        return window_->layout() ? window_->minimumSizeHint().expandedTo(window_->minimumSize())
                                 : PlacedLeast(window_, load_);
    }

    // The window fills the visible part, never narrower than its load width.
    // A window laid out by a layout gives way in height down to what its
    // layout needs, so that under a screen's title bars its log shrinks
    // instead of its buttons going out of view; a window of placed controls
    // gives way down to its lowest control (with the margin it keeps above
    // its highest), and scrolls only where the area is lower still.
    void fitWindow()
    {
        if (!window_ || !isVisible())
            return;
        const QSize least = leastSize();
        const QSize size = QSize(load_.width(), least.height()).expandedTo(least).expandedTo(viewport()->size());
        fitted_ = size;
        if (window_->size() == size)
            return;
        const FitGuard guard(fitting_);
        window_->resize(size);
    }

    QPointer<QWidget> window_;
    QSize load_;
    QSize fitted_;
    std::pair<QSize, QSize> needs_;  // what the window needed at its last layout request
    bool fitting_ = false;
};

} // namespace

// Runs a window's own close handling and, when the window accepted, tells the
// registry at once: the window counts as closed from that moment, even though
// the object is deleted a little later.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(WindowRegistry& registry) : registry_(registry) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        static_cast<QObject*>(watched)->event(event); // the window's closeEvent
        if (event->isAccepted())
            registry_.windowClosed(watched);
        return true;
    }

private:
    WindowRegistry& registry_;
};

// Ctrl+F4 (the close key of the frames' own menu) closes the window a user works in. The
// frame's menu hears it only while the keyboard focus stands inside the frame; a run that
// switched the focused control off with every other one leaves the focus nowhere, and a
// dialog stands outside the frames: the key then reaches the program's window, or the
// dialog, with no one to take it. It closes the dialog then (as the dialog's own close
// does), else the frame the key was typed in, else the frame the MDI area has active, else
// a window of the registry that stands on its own; the program's window itself stays.
class CloseKey : public QObject {
    // Ctrl+F4 itself, whatever the desktop: Qt's close sequence is Ctrl+F4 only in some key
    // schemes (X11's is Ctrl+W), and that one is kept beside it as the desktop's own.
    static bool IsCloseKey(const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
        return (key.key() == Qt::Key_F4 && held == Qt::ControlModifier) || key.matches(QKeySequence::Close);
    }

public:
    explicit CloseKey(WindowRegistry& registry) : registry_(registry) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !IsCloseKey(*static_cast<QKeyEvent*>(event)))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* target = QApplication::activeModalWidget();
        for (QWidget* w = widget; !target && w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(w))
                target = w;
        QMdiArea* area = registry_.mdiArea();
        if (!target && area && widget->window() == area->window())
            target = area->activeSubWindow();
        if (!target && registry_.holds(widget->window()))
            target = widget->window();
        if (!target)
            return false;
        target->close();
        return true;
    }

private:
    WindowRegistry& registry_;
};

WindowRegistry::WindowRegistry() : watcher_(new CloseWatcher(*this)), closeKey_(new CloseKey(*this))
{
    watchCloseKey();
}

void WindowRegistry::watchCloseKey()
{
    if (qApp && !closeKeyWatched_) {
        qApp->installEventFilter(closeKey_);
        closeKeyWatched_ = true;
    }
}

WindowRegistry::~WindowRegistry()
{
    for (auto& e : entries_)
        if (e.window)
            e.window->removeEventFilter(watcher_);
    delete watcher_;
    delete closeKey_;
}

void WindowRegistry::registerWindow(const QString& name, Factory factory)
{
    entries_[name].factory = std::move(factory);
}

bool WindowRegistry::isRegistered(const QString& name) const { return entries_.contains(name); }

bool WindowRegistry::isAvailable(const QString& name) const
{
    const auto it = entries_.constFind(name);
    return it != entries_.constEnd() && static_cast<bool>(it->factory);
}

void WindowRegistry::setMdiArea(QMdiArea* area)
{
    mdi_ = area;
    watchCloseKey();
}

QWidget* WindowRegistry::load(const QString& name, const QString& caption)
{
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->factory)
        return nullptr;
    if (it->window)
        return it->window;
    const Factory factory = it->factory; // the factory may register more windows
    if (openingHook_) {
        const OpeningHook hook = openingHook_;
        hook(name, caption);
    }
    QWidget* w = factory();
    if (!w)
        return nullptr;
    Entry& e = entries_[name];
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    e.window = w;
    if (mdi_) {
        // The frame owns the window and deletes it with itself.
        // Deletion is the registry's (windowClosed), not the close's: a window
        // closed while a command runs must outlive that command's handler.
        const bool placed = w->testAttribute(Qt::WA_Moved);
        const QPoint place = w->pos();
        auto* holder = new WindowFrame(w);
        e.sub = mdi_->addSubWindow(holder);
        FrameFollowsOnlyFocusMovesThatActivateIt(e.sub);
        if (placed)
            e.sub->move(place);
        // The frame's own close (its title bar) must not delete it either:
        // the registry deletes it once no command runs.
        e.sub->setAttribute(Qt::WA_DeleteOnClose, false);
        holder->fitFrame();
    }
    w->installEventFilter(watcher_);
    return w;
}

QWidget* WindowRegistry::open(const QString& name, const QString& caption)
{
    QWidget* w = load(name, caption);
    if (!w)
        return nullptr;
    const Entry& e = entries_[name];
    w->show();
    if (e.sub) {
        e.sub->show();
        e.sub->raise();
        if (mdi_)
            mdi_->setActiveSubWindow(e.sub);
    } else {
        w->raise();
        w->activateWindow();
    }
    return w;
}

bool WindowRegistry::holds(const QWidget* window) const
{
    for (const Entry& e : entries_)
        if (e.window && e.window == window)
            return true;
    return false;
}

QWidget* WindowRegistry::find(const QString& name) const
{
    const auto it = entries_.constFind(name);
    return it == entries_.constEnd() ? nullptr : it->window.data();
}

QSize FramedLoadSize(const QMdiSubWindow* frame)
{
    auto* holder = frame ? dynamic_cast<const WindowFrame*>(frame->widget()) : nullptr;
    return holder ? holder->loadSize() : QSize();
}

QMdiSubWindow* WindowRegistry::frame(const QString& name) const
{
    const auto it = entries_.constFind(name);
    return it == entries_.constEnd() ? nullptr : it->sub.data();
}

void WindowRegistry::windowClosed(QObject* window)
{
    for (auto& e : entries_) {
        if (e.window != window)
            continue;
        window->removeEventFilter(watcher_);
        // The window closed (itself, or through its frame): the frame goes too.
        // A handler that runs a command may be waiting, several calls down, in
        // the event loop that delivered this close: the window is hidden now
        // and deleted once no command runs.
        QPointer<QObject> doomed = e.sub ? static_cast<QObject*>(e.sub.data()) : window;
        if (e.sub)
            e.sub->hide();
        WhenNoCommandRuns([doomed] {
            if (!doomed)
                return;
            QObject::connect(doomed, &QObject::destroyed, qApp, [] { QTimer::singleShot(0, qApp, &GiveBackFreedMemory); });
            doomed->deleteLater();
        });
        e.window = nullptr;
        e.sub = nullptr;
        return;
    }
}

bool WindowRegistry::close(const QString& name)
{
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->window)
        return true;
    // The window's own close runs its unload; it may refuse.
    return it->sub ? it->sub->close() : it->window->close();
}

void WindowRegistry::closeList(const QStringList& names)
{
    for (const QString& n : names)
        close(n);
}

QStringList WindowRegistry::runningAmong(const QStringList& names) const
{
    QStringList running;
    for (const QString& n : names) {
        const auto* w = dynamic_cast<const HoldsCloseWhileRunning*>(find(n));
        if (w && w->commandRunning() && !running.contains(n))
            running << n;
    }
    return running;
}

QStringList WindowRegistry::registeredNames() const { return entries_.keys(); }

void WindowRegistry::clear()
{
    const QStringList names = entries_.keys();
    for (const QString& n : names) {
        auto it = entries_.find(n);
        if (it == entries_.end())
            continue;
        QPointer<QWidget> w = it->window;
        QPointer<QMdiSubWindow> sub = it->sub;
        if (w)
            w->removeEventFilter(watcher_);
        if (sub)
            sub->deleteLater();
        else if (w)
            w->deleteLater();
    }
    entries_.clear();
    openingHook_ = nullptr;
}

WindowRegistry& Windows()
{
    static WindowRegistry registry;
    return registry;
}

} // namespace tw
