// The fault sweep. Every window the program registers is opened from its menu
// (for each reader chip, so menus that only one chip enables are reached too),
// and every push button it shows enabled is clicked once without a fault and
// once under each fault the simulated board can inject. After each click the
// program is still running, no command is left running (the window is not
// busy) and the buttons that a clean click leaves enabled are enabled again.
// Windows registered later are swept by themselves; what was covered is listed.

#include "shell/ShellWindowFixture.h"

#include "ProgramWindows.h"
#include "shell/Busy.h"
#include "shell/ReaderLibrary.h"

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <iostream>
#include <map>
#include <set>

namespace {

struct Fault {
    const char* name;
    std::function<void(SimControl&)> inject;
};

const Fault kFaults[] = {
    {"status 5 on the next call", [](SimControl& s) { s.FailNextCalls(1, 5); }},
    {"status 5 on the next two calls", [](SimControl& s) { s.FailNextCalls(2, 5); }},
    {"bad CRC", [](SimControl& s) { s.BadCrcNext(); }},
    {"status byte", [](SimControl& s) { s.StatusByteNext(0x01); }},
    {"silence", [](SimControl& s) { s.SilenceNext(1); }},
    {"truncated answer", [](SimControl& s) { s.TruncateNext(3); }},
};

// A click still running after kStopAfterMs gets the window's STOP buttons
// pressed (a run that goes on until the user stops it); one still running
// after kClickLimitMs is a fault. A window's whole sweep at most kWindowBudgetMs.
constexpr qint64 kStopAfterMs = 500;
constexpr qint64 kClickLimitMs = 10000;
constexpr qint64 kWindowBudgetMs = 120000;

QString Describe(const QPushButton* b)
{
    const QString text = b->text().simplified().remove(u'&');
    return b->objectName().isEmpty() ? u'"' + text + u'"' : b->objectName() + QStringLiteral(" \"") + text + u'"';
}

// The buttons a user can press now, in a stable order.
QList<QPushButton*> ShownButtons(QWidget* window)
{
    QList<QPushButton*> out;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window))
            out << b;
    return out;
}

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Leaf items of a menu tree.
void Leaves(QMenu* menu, QList<QAction*>& out)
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

class FaultSweep : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        registerProgramWindows(tw::Windows());
    }

    void StartOnChip(int chip)
    {
        main.reset();
        tw::Windows().clear();
        tw::App().Reset();
        tw::Connection().Reset();
        registerProgramWindows(tw::Windows());
        sim.Reset();
        ASSERT_TRUE(sim.LoadDefaultField()) << sim.LastError();
        Start();
        main->show();
        main->runPasswordDialog = [](auto&) { return 0; };  // the access-code dialog is cancelled
        Detect();
        Choose(chip);
        Settle();
    }

    QStringList OpenNames() const
    {
        QStringList open;
        for (const QString& n : tw::Windows().registeredNames())
            if (tw::Windows().isOpen(n))
                open << n;
        return open;
    }

    enum class ClickEnd { ByItself, ByStop, TooLate };

    // Clicks the button; while the click runs, modal dialogs are cancelled and
    // after kStopAfterMs the window's STOP buttons are pressed.
    ClickEnd Click(QPushButton* button, QPointer<QWidget> window)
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
        button->click();
        guard.stop();
        Settle();
        if (clock.elapsed() > kClickLimitMs)
            return ClickEnd::TooLate;
        return stopped ? ClickEnd::ByStop : ClickEnd::ByItself;
    }

    struct Covered {
        QString window;
        QString how;
        QStringList buttons;
    };

    // The shown buttons of the window by a key that survives reopening it:
    // the object name, else the caption, numbered when it repeats.
    static std::map<QString, QPushButton*> KeyedButtons(QWidget* window)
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

    struct Sweep {
        QString name;
        std::function<void()> reopen;   // the window's menu item again
        std::function<void()> prepare;  // the choice that showed the buttons
        QElapsedTimer budget;
        Covered covered;
        std::set<QString> done;
        bool overBudget = false;
    };

    QWidget* Ensure(Sweep& s)
    {
        QWidget* w = tw::Windows().find(s.name);
        if (!w) {
            s.reopen();
            s.prepare();
            Settle();
            w = tw::Windows().find(s.name);
        }
        return w;
    }

    // Every shown, enabled button not swept yet: one clean click, then one
    // click under each fault.
    void SweepButtons(Sweep& s)
    {
        QWidget* first = Ensure(s);
        if (!first)
            return;
        QStringList keys;
        for (const auto& [key, b] : KeyedButtons(first))
            if (b->isEnabled() && !s.done.count(key))
                keys << key;
        for (const QString& key : keys) {
            if (s.budget.elapsed() > kWindowBudgetMs) {
                if (!s.overBudget)
                    ADD_FAILURE() << s.name.toStdString() << ": sweep stopped at " << key.toStdString() << ", beyond its "
                                  << kWindowBudgetMs / 1000 << " s";
                s.overBudget = true;
                return;
            }
            s.done.insert(key);
            std::set<QString> cleanAfter;
            bool untilStop = false;
            // A click that changes which buttons are enabled (a page turned)
            // is judged from the state its clean click started from.
            bool changesState = false;
            for (int round = -1; round < static_cast<int>(std::size(kFaults)); ++round) {
                if (changesState) {
                    tw::Windows().close(s.name);
                    Settle();
                }
                QPointer<QWidget> window = Ensure(s);
                if (!window) {
                    ADD_FAILURE() << s.name.toStdString() << " cannot be opened again";
                    return;
                }
                auto buttons = KeyedButtons(window);
                auto it = buttons.find(key);
                if (it == buttons.end() || !it->second->isEnabled())
                    break;  // gone or off in the state the last click left
                std::set<QString> before;
                for (const auto& [k, b] : buttons)
                    if (b->isEnabled())
                        before.insert(k);
                const char* fault = round < 0 ? "no fault" : kFaults[round].name;
                const std::string where = s.name.toStdString() + " " + key.toStdString() + " under " + fault;
                sim.ClearFaults();
                if (round >= 0)
                    kFaults[round].inject(sim);
                dialogs.clear();
                const ClickEnd end = Click(it->second, window);
                EXPECT_NE(end, ClickEnd::TooLate) << where << ": the click ran beyond " << kClickLimitMs / 1000
                                                  << " s, STOP pressed or not";
                if (end == ClickEnd::ByStop)
                    untilStop = true;
                sim.ClearFaults();
                EXPECT_EQ(tw::RunningCommands(), 0) << where << ": a command is left running";
                if (!window)
                    continue;  // the click closed its window
                std::set<QString> after;
                for (const auto& [k, b] : KeyedButtons(window))
                    if (b->isEnabled())
                        after.insert(k);
                if (round < 0) {
                    cleanAfter = after;
                    changesState = after != before;
                    continue;
                }
                for (const QString& k : before)
                    if (cleanAfter.count(k) && !after.count(k))
                        ADD_FAILURE() << where << ": " << k.toStdString() << " is left disabled";
            }
            s.covered.buttons << (untilStop ? key + QStringLiteral(" (runs until STOP)") : key);
        }
    }

    // Sweeps the open window `name`, then each page of its tab bars and
    // each choice of its lists (a list often shows the panel of the command
    // chosen). `reopen` opens it again when a click closed it.
    void SweepWindow(const QString& name, const QString& how, const std::function<void()>& reopen)
    {
        Sweep s;
        s.name = name;
        s.reopen = reopen;
        s.prepare = [] {};
        s.budget.start();
        s.covered = {name, how, {}};
        SweepButtons(s);
        ChoicesOf<QTabBar>(s, [](QTabBar* t, int i) { t->setCurrentIndex(i); });
        // As a user's choice: the index changes, then the list reports it chosen.
        ChoicesOf<QComboBox>(s, [](QComboBox* c, int i) {
            c->setCurrentIndex(i);
            emit c->activated(i);
        });
        covered_.push_back(s.covered);
    }

    // For each shown, enabled chooser of the kind, each of its choices in turn,
    // sweeping the buttons that choice shows.
    template <typename Chooser>
    void ChoicesOf(Sweep& s, std::function<void(Chooser*, int)> choose)
    {
        const QString name = s.name;
        QWidget* window = tw::Windows().find(name);
        const int choosers = window ? static_cast<int>(window->findChildren<Chooser*>().size()) : 0;
        for (int l = 0; l < choosers && !s.overBudget; ++l) {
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
            for (int i = 0; i < choices && !s.overBudget; ++i) {
                s.prepare = [chooserAt, choose, i] {
                    if (Chooser* x = chooserAt())
                        choose(x, i);
                };
                if (!Ensure(s))
                    return;
                s.prepare();
                Settle();
                SweepButtons(s);
            }
        }
        s.prepare = [] {};
    }

    std::vector<Covered> covered_;
};

TEST_F(FaultSweep, EveryWindowSurvivesEveryFaultOnEveryButton)
{
    std::set<QString> done;
    QStringList endingItems;
    const char* chips[] = {"QA70NX", "QB70NX", "QC70NX"};
    auto menuItems = [this] {
        QList<QAction*> items;
        for (QMenu* m : main->topMenus())
            if (m->menuAction()->isEnabled())
                Leaves(m, items);
        return items;
    };
    for (int chip = 0; chip < 3; ++chip) {
        StartOnChip(chip);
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
                const QString how = QStringLiteral("%1 menu \"%2\"").arg(chips[chip], caption);
                SweepWindow(name, how, [&] {
                    if (item)
                        item->trigger();
                    Settle();
                });
            }
            if (main->terminated()) {
                // The item (or a click in its window) ended the program in
                // order: the next items start from a new run.
                endingItems << QStringLiteral("%1 \"%2\"").arg(chips[chip], caption);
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

    // Windows no menu opened: opened by name, listed as such.
    StartOnChip(1);
    QStringList unavailable;
    for (const QString& name : tw::Windows().registeredNames()) {
        if (done.count(name))
            continue;
        if (!tw::Windows().isAvailable(name)) {
            unavailable << name;
            continue;
        }
        done.insert(name);
        if (!tw::Windows().open(name))
            continue;
        Settle();
        SweepWindow(name, QStringLiteral("the registry (no menu opened it)"), [&] { tw::Windows().open(name); });
        tw::Windows().close(name);
        Settle();
    }

    int buttons = 0;
    std::cout << "Fault sweep (" << std::size(kFaults) << " faults and a clean click per button):\n";
    for (const Covered& c : covered_) {
        std::cout << "  " << c.window.toStdString() << " from " << c.how.toStdString() << ": "
                  << c.buttons.size() << " buttons: " << c.buttons.join(", ").toStdString() << "\n";
        buttons += c.buttons.size();
    }
    std::cout << "  " << covered_.size() << " windows, " << buttons << " buttons, "
              << buttons * (1 + std::size(kFaults)) << " clicks\n";
    std::cout << "  menu items that end the program: " << endingItems.join(", ").toStdString() << "\n";
    std::cout << "  not available yet (nothing to sweep): " << unavailable.join(", ").toStdString() << "\n";
    EXPECT_FALSE(covered_.empty());
}

// A window with the two faults the sweep looks for: "Read" leaves itself and
// "Write" disabled when the reader fails, "Poll" leaves its command running.
class SweepProbe : public QWidget {
public:
    SweepProbe()
    {
        auto* read = new QPushButton("Read", this);
        auto* write = new QPushButton("Write", this);
        auto* poll = new QPushButton("Poll", this);
        poll->move(0, 60);
        write->move(0, 30);
        QObject::connect(read, &QPushButton::clicked, [read, write] {
            read->setEnabled(false);
            write->setEnabled(false);
            if (tw::Reader().QA70NXDll_Echo().status != 0)
                return;
            read->setEnabled(true);
            write->setEnabled(true);
        });
        QObject::connect(poll, &QPushButton::clicked, [this] {
            if (tw::Reader().QA70NXDll_Echo().status != 0 && !leftRunning)
                leftRunning = new tw::BusyGuard(busy);
        });
    }
    ~SweepProbe() override { delete leftRunning; }

    tw::BusyState busy;
    tw::BusyGuard* leftRunning = nullptr;
};

TEST_F(FaultSweep, FindsButtonsLeftDisabledAndCommandsLeftRunning)
{
    StartOnChip(1);
    tw::Windows().registerWindow("frmSweepProbe", [] { return new SweepProbe; });
    ASSERT_TRUE(tw::Windows().open("frmSweepProbe"));
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        SweepWindow("frmSweepProbe", "the probe", [] { tw::Windows().open("frmSweepProbe"); });
    }
    QStringList said;
    for (int i = 0; i < failures.size(); ++i)
        said << QString::fromStdString(failures.GetTestPartResult(i).message());
    const QString all = said.join("\n");
    EXPECT_TRUE(all.contains("\"Read\" under status 5 on the next call: \"Write\" is left disabled")) << all.toStdString();
    EXPECT_TRUE(all.contains("\"Poll\" under status 5 on the next call: a command is left running")) << all.toStdString();
    // a fault that no call of "Read" meets leaves its buttons alone
    EXPECT_FALSE(all.contains("\"Read\" under bad CRC: \"Write\" is left disabled")) << all.toStdString();
    if (auto* probe = static_cast<SweepProbe*>(tw::Windows().find("frmSweepProbe"))) {
        delete probe->leftRunning;
        probe->leftRunning = nullptr;
    }
    tw::Windows().close("frmSweepProbe");
}

}  // namespace
