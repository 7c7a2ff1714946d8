// Every shown control of every window (its buttons, options and boxes, its
// lists, its tab pages), triggered as a user triggers it while the console's
// Idle sleeps: none reaches the board from inside the Idle's call, none logs
// during it, the window's captions, ticks and choices stay as the board has
// them while it sleeps; once the Idle has answered, the input held meanwhile
// is carried out (none logs an empty answer) and the same control works again.
// The walk goes through each window's tab pages; the windows are shared out
// among a few test cases, which run side by side.

#include "ProgramWalk.h"

#include "console/ConsoleWindow.h"
#include "shell/BoardWait.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>

#include <iostream>
#include <memory>

namespace {

using namespace sweep;

// Time-out only, after 8 periods of 32 ms: the controls are triggered once
// the chip sleeps, all within one turn of the program, whatever the Idle's length.
constexpr const char* kShortIdle = "07 0E 01 21 00 79 01 18 00 03 60 60 00 00 3F 07";
constexpr int kParts = 6;
// How long a control's click after the Idle may run, its window's STOP pressed.
constexpr qint64 kAfterLimitMs = 10000;

// One control as the walk triggers it: how, and how often its own signals
// said it was taken since the walk began to watch it.
struct Control {
    QPointer<QWidget> widget;
    QString key;
    std::function<void(QWidget*)> trigger;
    int taken = 0;
    std::vector<QMetaObject::Connection> watched;
    ~Control()
    {
        for (const auto& c : watched)
            QObject::disconnect(c);
    }
};

QString Named(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text().simplified().remove(u'&');
    const QString kind = QString::fromLatin1(w->metaObject()->className());
    const QString name = w->objectName().isEmpty() ? kind : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + u'"';
}

// The point a user clicks: a box's or an option's mark, a button's middle.
QPoint ClickPoint(QAbstractButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    if (qobject_cast<QCheckBox*>(b))
        return b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, b).center();
    if (qobject_cast<QRadioButton*>(b))
        return b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, b).center();
    return b->rect().center();
}

template <typename Sender, typename Signal>
void Watch(Control& c, Sender* sender, Signal signal)
{
    c.watched.push_back(QObject::connect(sender, signal, sender, [&c] { ++c.taken; }));
}

// What the walk triggers in the window: each control a user can reach there
// that does not work beside the board's call by design (a run's STOP or loop
// box, the chip's pins, the console's log: those act during a wait). Lists and
// tab bars come last: choosing in them may show other controls.
std::vector<std::unique_ptr<Control>> Reachable(QWidget* window)
{
    std::vector<std::unique_ptr<Control>> buttons, choosers;
    std::map<QString, int> seen;
    const auto add = [&](std::vector<std::unique_ptr<Control>>& to, QWidget* w) -> Control& {
        auto c = std::make_unique<Control>();
        c->widget = w;
        const QString base = Named(w);
        const int n = seen[base]++;
        c->key = n ? base + QStringLiteral(" #%1").arg(n + 1) : base;
        to.push_back(std::move(c));
        return *to.back();
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->testAttribute(Qt::WA_TransparentForMouseEvents)
            || tw::TakesInputWhileBoardWaits(w) || qobject_cast<QTabBar*>(w->parentWidget()))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->isCheckable() && b->isChecked() && b->autoExclusive())
                continue;  // the option chosen: a click changes nothing
            Control& c = add(buttons, b);
            c.trigger = [](QWidget* x) {
                auto* button = static_cast<QAbstractButton*>(x);
                QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(button));
            };
            // Pressed, as a click begins (the click that sends the Idle is
            // pressed before the Idle sleeps, clicked only once it returns).
            Watch(c, b, &QAbstractButton::pressed);
        } else if (auto* box = qobject_cast<QComboBox*>(w); box && box->count() > 1) {
            Control& c = add(choosers, box);
            c.trigger = [](QWidget* x) {
                auto* list = static_cast<QComboBox*>(x);
                QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
            };
            Watch(c, box, &QComboBox::currentIndexChanged);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w); tabs && tabs->count() > 1) {
            Control& c = add(choosers, tabs);
            c.trigger = [](QWidget* x) {
                auto* bar = static_cast<QTabBar*>(x);
                const int other = (bar->currentIndex() + 1) % bar->count();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(other).center());
            };
            Watch(c, tabs, &QTabBar::tabBarClicked);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()
                   && view->model()->rowCount(view->rootIndex()) > 0) {
            const QRect first = view->visualRect(view->model()->index(0, 0, view->rootIndex()));
            if (!first.isValid() || !view->viewport()->rect().contains(first.center()))
                continue;
            Control& c = add(choosers, view);
            c.trigger = [first](QWidget* x) {
                QTest::mouseClick(static_cast<QAbstractItemView*>(x)->viewport(), Qt::LeftButton, {}, first.center());
            };
            Watch(c, view, &QAbstractItemView::pressed);
        }
    }
    for (auto& c : choosers)
        buttons.push_back(std::move(c));
    return buttons;
}

// What a user reads off the window's controls: captions, ticks and choices.
QStringList Face(QWidget* window)
{
    QStringList face;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            face << Named(b) + (b->isChecked() ? QStringLiteral(" on") : QString());
        else if (auto* box = qobject_cast<QComboBox*>(w))
            face << Named(box) + QStringLiteral(" = ") + box->currentText();
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            face << Named(tabs) + QStringLiteral(" page %1").arg(tabs->currentIndex());
    }
    return face;
}

// Every log line the open windows show, by window.
std::map<QString, QStringList> LogLines()
{
    std::map<QString, QStringList> lines;
    for (const QString& name : tw::Windows().registeredNames()) {
        QWidget* w = tw::Windows().find(name);
        if (!w)
            continue;
        QStringList& out = lines[name];
        for (tw::LogView* pane : w->findChildren<tw::LogView*>())
            for (qsizetype i = 0; i < pane->LineCount(); ++i)
                out << pane->LineText(i);
        for (QTextEdit* box : w->findChildren<QTextEdit*>())
            if (tw::IsLogBox(box))
                out << box->toPlainText().split(u'\n');
    }
    return lines;
}

void SettleShown()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 40)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Settle();
}

class BoardWaitWalk : public ProgramWalk, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        StartOnTheDeliveredDesk();
    }

    // The console the Idle is sent from: the window walked when it is one,
    // else the running chip's, opened beside it.
    ReaderChipConsole* IdleConsole(const QString& walked)
    {
        if (auto* own = dynamic_cast<ReaderChipConsole*>(tw::Windows().find(walked)))
            return own;
        for (const char* item : {"QA70NX commands", "QB70NX commands", "QC70NX commands"}) {
            QAction* a = MenuItem(item);
            if (!a || !a->isEnabled())
                continue;
            a->trigger();
            Settle();
            for (const QString& name : {tw::win::ConsoleQA70NX, tw::win::ConsoleQB70NX, tw::win::ConsoleQC70NX})
                if (auto* c = dynamic_cast<ReaderChipConsole*>(tw::Windows().find(name)))
                    return c;
        }
        return nullptr;
    }

    // The click after the Idle, as the fault sweep makes it: dialogs cancelled,
    // a run that goes on stopped.
    static bool TriggerAfter(Control& c)
    {
        QPointer<QWidget> w = c.widget;
        return Guarded([&c] { c.trigger(c.widget); }, w ? w->window() : nullptr, kAfterLimitMs) != ClickEnd::TooLate;
    }

    struct Tally {
        int views = 0;
        int controls = 0;
    };

    // The window's controls as they show now, triggered during the Idle, then after it.
    void WalkView(const QString& name, const QString& view, Tally& walked)
    {
        const std::string where = name.toStdString() + " (" + view.toStdString() + ")";
        QPointer<QWidget> window = tw::Windows().find(name);
        if (!window || tw::TakesInputWhileBoardWaits(window.data()))
            return;
        ReaderChipConsole* console = IdleConsole(name);
        ASSERT_NE(console, nullptr) << where << ": no console to send the Idle from";
        ASSERT_TRUE(tw::Windows().find(name)) << where << ": the console closed it";
        ASSERT_TRUE(console->chooseCommand(QStringLiteral(" 07 : Idle ")));
        const QStringList bytes = QString::fromLatin1(kShortIdle).split(u' ');
        for (int i = 0; i < 16; ++i)
            console->txtCode07Frame[size_t(i)]->setText(bytes[i]);
        Settle();
        std::vector<std::unique_ptr<Control>> controls = Reachable(window);
        ++walked.views;
        walked.controls += int(controls.size());
        const QStringList face = Face(window);
        const auto logs = LogLines();

        bool slept = false, notSent = false;
        QStringList faceDuring;
        std::map<QString, QStringList> logsDuring;
        std::vector<int> takenDuring;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!tw::BoardWaiting() || slept)
                return;
            slept = true;
            poll.stop();
            for (auto& c : controls)
                c->taken = 0;  // the Idle's own send was a click too
            for (auto& c : controls)
                if (c->widget)
                    c->trigger(c->widget);
            notSent = tw::LastCallNotSent();
            // Held input runs only once the call has returned: what shows
            // now is what the sleep took.
            for (const auto& c : controls)
                takenDuring.push_back(c->taken);
            logsDuring = LogLines();
            if (window)
                faceDuring = Face(window);
        });
        poll.start();
        sim.ClearTrace();
        // The held input is carried out once the Idle has answered, as the
        // user's clicks: dialogs it opens are cancelled, a run it starts stopped.
        Guarded(
            [&] {
                console->cmdSendCommandCode07->click();
                poll.stop();
                QElapsedTimer carrying;
                carrying.start();
                while (tw::HeldInputWaiting() && carrying.elapsed() < kAfterLimitMs)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                SettleShown();
            },
            window.data(), kAfterLimitMs);
        poll.stop();
        ASSERT_TRUE(slept) << where << ": the Idle never slept";

        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(takenDuring[i], 0) << where << ": " << controls[i]->key.toStdString()
                                         << " was taken during the Idle";
        EXPECT_FALSE(notSent) << where << ": a handler called the library from inside the Idle's call";
        for (const auto& e : sim.Trace()) {
            const std::string fn = e["fn"].get<std::string>();
            if (fn == "QA70NXDll_CVCmd")
                break;  // the Idle's own entry, written as its call returns
            ADD_FAILURE() << where << ": " << fn << " " << e["request"].get<std::string>()
                          << " reached the board inside the Idle's call";
        }
        EXPECT_EQ(faceDuring, face) << where << ": the captions, ticks or choices changed during the Idle";
        for (const auto& [logName, lines] : logsDuring) {
            const auto before = logs.find(logName);
            const qsizetype from = before == logs.end() ? 0 : before->second.size();
            for (qsizetype i = from; i < lines.size(); ++i)
                EXPECT_TRUE(logName == tw::win::ConsoleQA70NX || logName == tw::win::ConsoleQB70NX
                            || logName == tw::win::ConsoleQC70NX)
                    << where << ": " << logName.toStdString() << " logged \"" << lines[i].toStdString()
                    << "\" during the Idle";
        }
        // Once the Idle has answered, what was held is carried out, in the order
        // made (a control an earlier one closed, hid or switched off meanwhile
        // drops its own), and no button stays down.
        int carried = 0;
        for (const auto& c : controls)
            carried += c->taken > 0 ? 1 : 0;
        EXPECT_TRUE(controls.empty() || carried > 0) << where << ": nothing held during the Idle was carried out after it";
        for (const auto& c : controls) {
            if (auto* b = qobject_cast<QAbstractButton*>(c->widget.data())) {
                EXPECT_FALSE(b->isDown()) << where << ": " << c->key.toStdString() << " stays down";
            }
        }
        // An empty answer is a call that went unanswered, except a polling read's:
        // a chip with nothing to hand over answers it with nothing.
        for (const auto& [logName, lines] : LogLines()) {
            const auto before = logs.find(logName);
            const qsizetype from = before == logs.end() ? 0 : before->second.size();
            for (qsizetype i = from; i < lines.size(); ++i)
                EXPECT_FALSE(lines[i].trimmed() == QStringLiteral("<<<")
                             && !(i > 0 && lines[i - 1].contains(QStringLiteral("POLLING_READING"))))
                    << where << ": " << logName.toStdString() << " logged an empty answer after \""
                    << (i > 0 ? lines[i - 1].trimmed().toStdString() : std::string()) << "\"";
        }

        // Once the Idle has answered, the same input is taken.
        sim.SetAirTime(false);
        for (auto& c : controls) {
            if (!c->widget || !c->widget->isVisible() || !c->widget->isEnabled())
                continue;  // an earlier click turned the page or closed the window
            const int before = c->taken;
            EXPECT_TRUE(TriggerAfter(*c)) << where << ": " << c->key.toStdString() << " ran beyond "
                                          << kAfterLimitMs / 1000 << " s after the Idle";
            EXPECT_GT(c->taken, before) << where << ": " << c->key.toStdString() << " does not work after the Idle";
        }
        sim.SetAirTime(true);
    }

    void WalkWindow(const QString& name, const std::function<void()>& reopen, Tally& walked)
    {
        WalkView(name, QStringLiteral("as it opens"), walked);
        ChoicesOf<QTabBar>(name, ChooseTab, [&](const std::function<void()>& choice) {
            if (!Reopened(name, reopen, choice))
                return false;
            choice();
            Settle();
            WalkView(name, QStringLiteral("a page of its tabs"), walked);
            return !HasFatalFailure();
        });
    }
};

TEST_P(BoardWaitWalk, NoControlReachesTheBoardInsideTheConsolesIdle)
{
    // Each window is walked by one part, the first time the program walk opens
    // it: the program's windows in the order of their names, the program
    // window's own (registered as it starts) by their name's characters.
    QStringList names = tw::Windows().registeredNames();
    names.sort();
    const auto part = [&names](const QString& name) {
        if (const qsizetype at = names.indexOf(name); at >= 0)
            return int(at % kParts);
        int sum = 0;
        for (QChar ch : name)
            sum += ch.unicode();
        return sum % kParts;
    };
    Tally walked;
    QStringList windows;
    const Walked how = WalkEveryWindow([&](const QString& name, const QString&, const std::function<void()>& reopen) {
        if (part(name) != GetParam() || HasFatalFailure())
            return;
        windows << name;
        WalkWindow(name, reopen, walked);
    });
    ASSERT_TRUE(how.started) << sim.LastError();
    std::cout << "Part " << GetParam() + 1 << " of " << kParts << ": " << windows.size() << " windows, "
              << walked.views << " views, " << walked.controls << " controls: "
              << windows.join(u", ").toStdString() << "\n";
    EXPECT_FALSE(windows.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Parts, BoardWaitWalk, ::testing::Range(0, kParts));

}  // namespace
