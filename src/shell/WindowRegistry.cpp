#include "shell/WindowRegistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tw {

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
    QWidget* w = it->factory();
    if (!w)
        return nullptr;
    // The factory may have registered further windows: look the entry up again.
    Entry& e = entries_[name];
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    e.window = w;
    if (mdi_) {
        QMdiSubWindow* sub = mdi_->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        e.sub = sub;
        // The frame goes with its window when the window closes itself.
        QObject::connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
    }
    return w;
}

QWidget* WindowRegistry::open(const QString& name)
{
    QWidget* w = load(name);
    if (!w)
        return nullptr;
    const Entry& e = entries_[name];
    if (e.sub) {
        e.sub->show();
        e.sub->raise();
        if (mdi_)
            mdi_->setActiveSubWindow(e.sub);
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
    w->show();
    return w;
}

QWidget* WindowRegistry::find(const QString& name) const
{
    const auto it = entries_.constFind(name);
    return it == entries_.constEnd() ? nullptr : it->window.data();
}

bool WindowRegistry::close(const QString& name)
{
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->window)
        return true;
    QPointer<QWidget> w = it->window;
    QPointer<QMdiSubWindow> sub = it->sub;
    // The window's own close runs its unload; it may refuse.
    if (!w->close())
        return false;
    it = entries_.find(name);
    if (it != entries_.end()) {
        it->window = nullptr;
        it->sub = nullptr;
    }
    if (sub)
        sub->close();
    return true;
}

void WindowRegistry::closeList(const QStringList& names)
{
    for (const QString& n : names)
        close(n);
}

QStringList WindowRegistry::registeredNames() const { return entries_.keys(); }

void WindowRegistry::clear()
{
    for (auto& e : entries_) {
        if (e.window)
            e.window->close();
        if (e.sub)
            e.sub->close();
    }
    entries_.clear();
}

WindowRegistry& Windows()
{
    static WindowRegistry registry;
    return registry;
}

} // namespace tw
