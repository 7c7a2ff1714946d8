// The fault sweep. Every window the program registers is opened from its menu
// (for each reader chip, so menus that only one chip enables are reached too),
// and every push button it shows enabled is clicked once without a fault and
// once under each fault the simulated board can inject. After each click the
// program is still running, no command is left running (the window is not
// busy) and the buttons that a clean click leaves enabled are enabled again.
// Windows registered later are swept by themselves; what was covered is listed.

#include "ProgramWalk.h"

#include "shell/Busy.h"
#include "shell/ReaderLibrary.h"

#include <gtest/gtest-spi.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>

namespace {

using namespace sweep;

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

// A click still running after kClickLimitMs, STOP pressed or not, is a fault.
// A window's whole sweep at most kWindowBudgetMs.
constexpr qint64 kClickLimitMs = 10000;
constexpr qint64 kWindowBudgetMs = 120000;

class FaultSweep : public ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // Every button of every window clicked under every fault on the
        // delivered desk: the sweep checks what each click leaves behind, and
        // at the air's pace its thousands of exchanges would take minutes.
        loadField = [this] { return sim.LoadDefaultFieldWithoutAirTime(); };
    }

    struct Covered {
        QString window;
        QString how;
        QStringList buttons;
    };

    struct Sweep {
        QString name;
        std::function<void()> reopen;   // the window's menu item again
        std::function<void()> prepare;  // the choice that showed the buttons
        QElapsedTimer budget;
        Covered covered;
        std::set<QString> done;
        bool overBudget = false;
    };

    QWidget* Ensure(Sweep& s) { return Reopened(s.name, s.reopen, s.prepare); }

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
                const ClickEnd end = Click(it->second, window, kClickLimitMs);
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
        SweepChoices<QTabBar>(s, ChooseTab);
        SweepChoices<QComboBox>(s, ChooseListItem);
        covered_.push_back(s.covered);
    }

    // Each choice of each chooser of the kind, sweeping the buttons it shows.
    template <typename Chooser>
    void SweepChoices(Sweep& s, void (*choose)(Chooser*, int))
    {
        ChoicesOf<Chooser>(s.name, choose, [&](const std::function<void()>& choice) {
            if (s.overBudget)
                return false;
            s.prepare = choice;
            if (!Ensure(s))
                return false;
            s.prepare();
            Settle();
            SweepButtons(s);
            return !s.overBudget;
        });
        s.prepare = [] {};
    }

    std::vector<Covered> covered_;
};

TEST_F(FaultSweep, EveryWindowSurvivesEveryFaultOnEveryButton)
{
    const Walked walked = WalkEveryWindow(
        [this](const QString& name, const QString& how, const std::function<void()>& reopen) { SweepWindow(name, how, reopen); });
    ASSERT_TRUE(walked.started) << sim.LastError();

    int buttons = 0;
    std::cout << "Fault sweep (" << std::size(kFaults) << " faults and a clean click per button):\n";
    for (const Covered& c : covered_) {
        std::cout << "  " << c.window.toStdString() << " from " << c.how.toStdString() << ": "
                  << c.buttons.size() << " buttons: " << c.buttons.join(", ").toStdString() << "\n";
        buttons += c.buttons.size();
    }
    std::cout << "  " << covered_.size() << " windows, " << buttons << " buttons, "
              << buttons * (1 + std::size(kFaults)) << " clicks\n";
    std::cout << "  menu items that end the program: " << walked.endingItems.join(", ").toStdString() << "\n";
    std::cout << "  not available yet (nothing to sweep): " << walked.unavailable.join(", ").toStdString() << "\n";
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
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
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
