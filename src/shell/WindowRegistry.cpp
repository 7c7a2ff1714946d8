#include "shell/WindowRegistry.h"

#include "shell/Busy.h"

#include <QCloseEvent>
#include <QEvent>

namespace tw {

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

WindowRegistry::WindowRegistry() : watcher_(new CloseWatcher(*this)) {}

WindowRegistry::~WindowRegistry()
{
    for (auto& e : entries_)
        if (e.window)
            e.window->removeEventFilter(watcher_);
    delete watcher_;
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

void WindowRegistry::setMdiArea(QMdiArea* area) { mdi_ = area; }

QWidget* WindowRegistry::load(const QString& name)
{
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->factory)
        return nullptr;
    if (it->window)
        return it->window;
    const Factory factory = it->factory; // the factory may register more windows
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
        e.sub = mdi_->addSubWindow(w);
        // The frame's own close (its title bar) must not delete it either:
        // the registry deletes it once no command runs.
        e.sub->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    w->installEventFilter(watcher_);
    return w;
}

QWidget* WindowRegistry::open(const QString& name)
{
    QWidget* w = load(name);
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

QWidget* WindowRegistry::find(const QString& name) const
{
    const auto it = entries_.constFind(name);
    return it == entries_.constEnd() ? nullptr : it->window.data();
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
            if (doomed)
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
}

WindowRegistry& Windows()
{
    static WindowRegistry registry;
    return registry;
}

} // namespace tw
