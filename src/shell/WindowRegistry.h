#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tw {

// A window that refuses to close while one of its commands runs says so
// before anyone tries, so that a caller can leave everything as it is.
class HoldsCloseWhileRunning {
public:
    virtual bool commandRunning() const = 0;

protected:
    ~HoldsCloseWhileRunning() = default;
};

// Creates windows by name on first use, finds the open one, closes lists of
// them. A window is deleted when it closes, so the next open creates it anew.
//
// Inside the MDI area a window opens at its load size, the size its
// constructor gives with resize() (and at the place it gives with move()),
// its frame around it. Where the area is smaller the frame takes the area's
// size and scroll bars reach the rest: the window itself never shrinks below
// its load size. A window that resizes itself later takes its frame along.
// The size a framed window asked for when it was loaded (or gave itself
// since); an invalid size for a frame that holds no registered window.
QSize FramedLoadSize(const QMdiSubWindow* frame);

class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;

    WindowRegistry();
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // A null factory registers a window that is not available yet.
    void registerWindow(const QString& name, Factory factory);
    bool isRegistered(const QString& name) const;
    bool isAvailable(const QString& name) const;   // registered with a factory

    // When set, windows open inside it (as sub-windows); else top-level.
    void setMdiArea(QMdiArea* area);
    QMdiArea* mdiArea() const { return mdi_; }

    // Creates the window when it is not open (without showing it) and returns it;
    // nullptr when the name is not available. `caption` is the menu item or
    // button the user chose it by, as they see it (empty when code opens it).
    QWidget* load(const QString& name, const QString& caption = QString());
    // load() and show (raised and activated). nullptr when not available.
    QWidget* open(const QString& name, const QString& caption = QString());
    // The open window, or nullptr.
    QWidget* find(const QString& name) const;
    // Whether the window is one of the open windows.
    bool holds(const QWidget* window) const;
    bool isOpen(const QString& name) const { return find(name) != nullptr; }

    // The MDI frame an open window stands in (nullptr when top-level or closed).
    QMdiSubWindow* frame(const QString& name) const;

    // Closes (and deletes) the window when open; true when it is closed now.
    bool close(const QString& name);
    void closeList(const QStringList& names);
    // The open windows among names that would refuse to close now, because a
    // command of theirs runs.
    QStringList runningAmong(const QStringList& names) const;
    QStringList registeredNames() const;

    // Called with a window's name and the caption it was chosen by just before
    // the registry makes it, so that what the window meets as it loads is in
    // place first (the simulated board's antenna follows the window opened).
    // One hook; null removes it.
    using OpeningHook = std::function<void(const QString& name, const QString& caption)>;
    void setOpeningHook(OpeningHook hook) { openingHook_ = std::move(hook); }

    // Forgets every open window, factory and the opening hook (tests).
    void clear();

private:
    friend class CloseWatcher;
    void windowClosed(QObject* window);
    // The close key heard wherever it is typed (once the program has its application).
    void watchCloseKey();

    struct Entry {
        Factory factory;
        QPointer<QWidget> window;
        QPointer<QMdiSubWindow> sub;
    };
    QHash<QString, Entry> entries_;
    QPointer<QMdiArea> mdi_;
    QObject* watcher_ = nullptr;   // sees every registered window's close
    QObject* closeKey_ = nullptr;  // Ctrl+F4 wherever the focus stands
    bool closeKeyWatched_ = false;
    OpeningHook openingHook_;
};

WindowRegistry& Windows();

} // namespace tw
