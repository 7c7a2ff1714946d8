#pragma once

// Walking the program as a user reaches it: started on each reader chip, every
// menu item that opens a window, every window the registry knows but no menu
// opens, and in each window its buttons, the pages of its tab bars and the
// choices of its lists. The fault sweep clicks what it finds under every fault;
// the click benchmark times each click.

#include "shell/ShellWindowFixture.h"

#include "ProgramWindows.h"
#include "simfield/FollowRule.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <map>
#include <set>

namespace sweep {

// A click still running after kStopAfterMs gets the window's STOP buttons
// pressed (a run that goes on until the user stops it).
constexpr qint64 kStopAfterMs = 500;

inline QString Describe(const QPushButton* b)
{
    const QString text = b->text().simplified().remove(u'&');
    return b->objectName().isEmpty() ? u'"' + text + u'"' : b->objectName() + QStringLiteral(" \"") + text + u'"';
}

// The buttons a user can press now, in a stable order.
inline QList<QPushButton*> ShownButtons(QWidget* window)
{
    QList<QPushButton*> out;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window))
            out << b;
    return out;
}

inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Leaf items of a menu tree.
inline void Leaves(QMenu* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;  // a hidden item is no way in for a user
        if (a->menu())
            Leaves(a->menu(), out);
        else
            out << a;
    }
}

// The shown buttons of the window by a key that survives reopening it:
// the object name, else the caption, numbered when it repeats.
inline std::map<QString, QPushButton*> KeyedButtons(QWidget* window)
{
    std::map<QString, QPushButton*> out;
    std::map<QString, int> seen;
    for (QPushButton* b : ShownButtons(window)) {
        const QString base = Describe(b);
        const int n = seen[base]++;
        out[n ? base + QStringLiteral(" #%1").arg(n + 1) : base] = b;
    }
    return out;
}

// Each button the window shows enabled that is not in `done` yet, in turn:
// found again by its key in the window `ensure` gives (opened again when a
// click closed it), then given to `visit` with the window and its key.
template <typename Visit>
void EachNewButton(const std::function<QWidget*()>& ensure, std::set<QString>& done, Visit visit)
{
    QWidget* first = ensure();
    if (!first)
        return;
    QStringList keys;
    for (const auto& [key, b] : KeyedButtons(first))
        if (b->isEnabled() && !done.count(key))
            keys << key;
    for (const QString& key : keys) {
        done.insert(key);
        QPointer<QWidget> window = ensure();
        if (!window)
            return;
        const auto buttons = KeyedButtons(window);
        const auto it = buttons.find(key);
        if (it == buttons.end() || !it->second->isEnabled())
            continue;
        visit(window, key, it->second);
    }
}

enum class ClickEnd { ByItself, ByStop, TooLate };

// Runs the user's action (a click, a key); while it runs, modal dialogs are
// cancelled and after kStopAfterMs the window's STOP buttons are pressed.
// TooLate: the action ran beyond limitMs.
inline ClickEnd Guarded(const std::function<void()>& action, QPointer<QWidget> window, qint64 limitMs)
{
    QElapsedTimer clock;
    clock.start();
    bool stopped = false;
    QTimer guard;
    guard.setInterval(50);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (clock.elapsed() > kStopAfterMs && window) {
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->isVisibleTo(window) && b->isEnabled() && b->text().contains("stop", Qt::CaseInsensitive)) {
                    stopped = true;
                    b->click();
                }
        }
    });
    guard.start();
    action();
    guard.stop();
    Settle();
    if (clock.elapsed() > limitMs)
        return ClickEnd::TooLate;
    return stopped ? ClickEnd::ByStop : ClickEnd::ByItself;
}

// Clicks the button, guarded as above.
inline ClickEnd Click(QPushButton* button, QPointer<QWidget> window, qint64 limitMs)
{
    return Guarded([button] { button->click(); }, window, limitMs);
}

// The choosers a window's sweep goes through: its tab bars' pages, then its
// lists' choices, each as a user's choice (a list's index changes, then the
// list reports it chosen).
inline void ChooseTab(QTabBar* t, int i) { t->setCurrentIndex(i); }
inline void ChooseListItem(QComboBox* c, int i)
{
    c->setCurrentIndex(i);
    emit c->activated(i);
}

class ProgramWalk : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        registerProgramWindows(tw::Windows());
    }

    // The field each start loads (the default field unless changed).
    std::function<bool()> loadField = [this] { return sim.LoadDefaultField(); };

    // Each start on the delivered desk as a new user starts with it, its air
    // time on; opening a window from its menu lays that window's tags on.
    void StartOnTheDeliveredDesk()
    {
        loadField = [this] {
            if (!sim.LoadDefaultField())
                return false;
            simfield::FollowRule::Instance().adoptDesk();
            return true;
        };
    }

    // A new run of the program on the chip, the access-code dialog cancelled.
    bool StartOnChip(int chip)
    {
        main.reset();
        tw::Windows().clear();
        tw::App().Reset();
        tw::Connection().Reset();
        registerProgramWindows(tw::Windows());
        sim.Reset();
        if (!loadField())
            return false;
        Start();
        main->show();
        main->runPasswordDialog = [](auto&) { return 0; };
        Detect();
        Choose(chip);
        Settle();
        return true;
    }

    // The shown menu item with this caption ('&' left out); null when none.
    QAction* MenuItem(const char* caption)
    {
        QList<QAction*> items;
        for (QMenu* m : main->topMenus())
            Leaves(m, items);
        for (QAction* a : items)
            if (a->text().remove(u'&') == QString::fromLatin1(caption).remove(u'&'))
                return a;
        return nullptr;
    }

    QStringList OpenNames() const
    {
        QStringList open;
        for (const QString& n : tw::Windows().registeredNames())
            if (tw::Windows().isOpen(n))
                open << n;
        return open;
    }

    // How the walk went beside the windows it visited.
    struct Walked {
        QStringList endingItems;  // menu items that end the program
        QStringList unavailable;  // registered windows not available yet
        bool started = true;      // false: the field was refused
    };

    using VisitWindow = std::function<void(const QString& name, const QString& how, const std::function<void()>& reopen)>;

    // Every window once, the first time a menu item opens it (for each chip in
    // turn, so menus only one chip enables are reached), then those no menu
    // opens, by name. visit gets the open window's name, how it was opened and
    // how to open it again when a click closed it.
    Walked WalkEveryWindow(const VisitWindow& visit)
    {
        Walked walked;
        std::set<QString> done;
        static const char* const chips[] = {"QA70NX", "QB70NX", "QC70NX"};
        auto menuItems = [this] {
            QList<QAction*> items;
            for (QMenu* m : main->topMenus())
                if (m->menuAction()->isEnabled())
                    Leaves(m, items);
            return items;
        };
        for (int chip = 0; chip < 3; ++chip) {
            if (!StartOnChip(chip)) {
                walked.started = false;
                return walked;
            }
            QList<QAction*> items = menuItems();
            for (int k = 0; k < items.size(); ++k) {
                QPointer<QAction> item = items[k];
                if (!item || !item->isEnabled())
                    continue;
                const QString caption = item->text().remove(u'&');
                const QStringList before = OpenNames();
                dialogs.clear();
                item->trigger();
                Settle();
                for (const QString& name : OpenNames()) {
                    if (before.contains(name) || done.count(name))
                        continue;
                    done.insert(name);
                    visit(name, QStringLiteral("%1 menu \"%2\"").arg(chips[chip], caption), [&] {
                        if (item)
                            item->trigger();
                        Settle();
                    });
                }
                if (main->terminated()) {
                    // The item (or a click in its window) ended the program in
                    // order: the next items start from a new run.
                    walked.endingItems << QStringLiteral("%1 \"%2\"").arg(chips[chip], caption);
                    StartOnChip(chip);
                    items = menuItems();
                    continue;
                }
                // Each menu item starts from the main window alone.
                for (const QString& name : OpenNames())
                    if (!before.contains(name))
                        tw::Windows().close(name);
                Settle();
            }
        }

        StartOnChip(1);
        for (const QString& name : tw::Windows().registeredNames()) {
            if (done.count(name))
                continue;
            if (!tw::Windows().isAvailable(name)) {
                walked.unavailable << name;
                continue;
            }
            done.insert(name);
            if (!tw::Windows().open(name))
                continue;
            Settle();
            visit(name, QStringLiteral("the registry (no menu opened it)"), [&] { tw::Windows().open(name); });
            tw::Windows().close(name);
            Settle();
        }
        return walked;
    }

    // The window `name`; opened again, and the choice that showed what is
    // being walked made again, when a click closed it.
    static QWidget* Reopened(const QString& name, const std::function<void()>& reopen, const std::function<void()>& choice)
    {
        QWidget* w = tw::Windows().find(name);
        if (!w) {
            reopen();
            choice();
            Settle();
            w = tw::Windows().find(name);
        }
        return w;
    }

    // For each shown, enabled chooser of the kind in the window `name`, each of
    // its choices in turn: visit gets the choice (to make again after the
    // window is reopened) and returns false to end the walk of choices.
    template <typename Chooser>
    static void ChoicesOf(const QString& name, void (*choose)(Chooser*, int),
                          const std::function<bool(const std::function<void()>& choice)>& visit)
    {
        ChoicesOf<Chooser>(name, choose,
                           [&](const std::function<void()>& choice, const std::function<Chooser*()>&) {
                               return visit(choice);
                           });
    }

    // The same, visit getting the chooser as well (as it is in the window
    // open now, or null).
    template <typename Chooser>
    static void ChoicesOf(
        const QString& name, void (*choose)(Chooser*, int),
        const std::function<bool(const std::function<void()>& choice, const std::function<Chooser*()>& chooser)>& visit)
    {
        QWidget* window = tw::Windows().find(name);
        const int choosers = window ? static_cast<int>(window->findChildren<Chooser*>().size()) : 0;
        for (int l = 0; l < choosers; ++l) {
            auto chooserAt = [name, l]() -> Chooser* {
                QWidget* w = tw::Windows().find(name);
                const auto all = w ? w->findChildren<Chooser*>() : QList<Chooser*>();
                return l < all.size() ? all[l] : nullptr;
            };
            window = tw::Windows().find(name);
            Chooser* c = chooserAt();
            if (!window || !c || !c->isVisibleTo(window) || !c->isEnabled())
                continue;
            const int choices = c->count();
            for (int i = 0; i < choices; ++i)
                if (!visit(
                        [chooserAt, choose, i] {
                            if (Chooser* x = chooserAt())
                                choose(x, i);
                        },
                        chooserAt))
                    return;
        }
    }
};

}  // namespace sweep
