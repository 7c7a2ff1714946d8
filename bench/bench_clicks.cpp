// What every click of the program costs the host next to what it costs on air.
// The program is walked as the fault sweep walks it (every window of every
// chip from its menu, every button, tab page and list choice), on the default
// field and on each field file of data/, against the simulated board without
// air time; the clicks that wait on the board (a frame of air time or more)
// are then walked again with the desks' air time, a timer watching how long
// the event loop is held (at most 50 ms); unlike the sweep, it makes a tab or list choice only as a user can,
// from a chooser that is on (the window opened again from its menu when a
// click left it off). Each click is timed from the click until the program is idle again,
// in processor time of the program's thread with the time spent inside the
// reader library taken out; its air time is how far the board's clock moved
// (each exchange moves it by its frames' time on air, whether or not the board
// waits for it).
//
// The environment variable TAGWERK_CLICK_ROUNDS (default 3) walks the program
// that many times and keeps each click's best time. To look at a few clicks
// under a profiler, TAGWERK_CLICK_ONLY names part of their description (as the
// tables print it: "frmQA70NX_ISO14443A_UI \"Read\"") and TAGWERK_CLICK_REPEAT
// how often each of them is clicked in a row; the other windows are not opened.
// Under `perf record -D -1 --control fifo:CTL,ACK`, TAGWERK_PERF_CONTROL=CTL,ACK
// has the profiler sample those clicks only; with TAGWERK_PERF_CLICKS naming a
// file of clicks, one a line as "field | window click", the whole program is
// walked and the profiler samples the clicks the file names. TAGWERK_CLICK_LIST names a file
// that receives every click with its figures, one tab-separated line each, and
// what its goal allows. Each profiled click prints the widgets it painted;
// TAGWERK_CLICK_REGIONS=1 prints every paint's region in the window's
// coordinates as well (neither under the profiler, which would sample the
// tally with the click), with the text of each label and box painted.
// TAGWERK_CLICK_SAME=1 prints, for each click, the paints that left every
// pixel of their region as it was, and for each field how many of the pixels
// painted were left as they were. TAGWERK_CLICK_FOCUS=1
// gives each button the keyboard focus before it is clicked, as a mouse's
// press does (the walk's clicks otherwise leave the focus where it was).

#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include "common/ResidentMemory.h"
#include "shell/OnePaintThread.h"
#include "shell/ReaderLibrary.h"
#include "shell/ScrollBars.h"
#include "shell/TextShaping.h"
#include "sweep/ProgramWalk.h"

#include <QDir>
#include <QBackingStore>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

using namespace sweep;

constexpr qint64 kClickLimitMs = 20000;

// A painted widget as the tallies name it: its class, its name and the start
// of its text (a label's, a box's or a button's).
std::string Named(const QObject* o)
{
    return std::string(o->metaObject()->className()) + " " + o->objectName().toStdString() + " [" +
           o->property("text").toString().left(30).toStdString() + "]";
}

// The widgets painted while it is installed, by class and name, with how
// often each was painted, and how many widgets a new layout moved or resized
// (what a profiled click repaints, and whether a layout made it).
class PaintTally : public QObject {
public:
    PaintTally() { qApp->installEventFilter(this); }
    ~PaintTally() override
    {
        std::vector<std::pair<int, std::string>> rows;
        for (const auto& [what, n] : painted_)
            rows.push_back({n, what});
        std::sort(rows.rbegin(), rows.rend());
        for (const auto& [n, what] : rows)
            std::printf("    painted %3d x %s\n", n, what.c_str());
        if (moved_ > 0)
            std::printf("    %d widgets moved or resized\n", moved_);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            const auto* w = static_cast<QWidget*>(o);
            const QRect r = static_cast<QPaintEvent*>(e)->rect();
            ++painted_[std::string(o->metaObject()->className()) + " " + o->objectName().toStdString() + " (" +
                       std::to_string(r.width()) + "x" + std::to_string(r.height()) + " of " +
                       std::to_string(w->width()) + "x" + std::to_string(w->height()) + ")"];
        }
        if (e->type() == QEvent::Paint && o->isWidgetType() && qEnvironmentVariableIsSet("TAGWERK_CLICK_REGIONS")) {
            const auto* w = static_cast<QWidget*>(o);
            std::string rects;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) {
                const QPoint at = w->mapTo(w->window(), r.topLeft());
                rects += " " + std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(at.x()) +
                         "+" + std::to_string(at.y());
            }
            std::printf("    region %s:%s\n", Named(o).c_str(), rects.c_str());
        }
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && o->isWidgetType())
            ++moved_;
        if (e->type() == QEvent::Resize && qEnvironmentVariableIsSet("TAGWERK_CLICK_RESIZES")) {
            const auto* r = static_cast<QResizeEvent*>(e);
            std::printf("    resized %s %s %dx%d -> %dx%d\n", o->metaObject()->className(),
                        o->objectName().toStdString().c_str(), r->oldSize().width(), r->oldSize().height(),
                        r->size().width(), r->size().height());
        }
        return false;
    }

private:
    std::map<std::string, int> painted_;
    int moved_ = 0;
};

// The profiler's control and acknowledgement fifos (TAGWERK_PERF_CONTROL),
// none when a profiler does not sample the profiled clicks.
const QStringList& ProfilerFifos()
{
    static const QStringList fifos = [] {
        const QStringList named = qEnvironmentVariable("TAGWERK_PERF_CONTROL").split(u',', Qt::SkipEmptyParts);
        return named.size() == 2 ? named : QStringList();
    }();
    return fifos;
}

// Switches the profiler's sampling on or off through its fifos, when the
// environment names them.
void Profiling(bool on)
{
    const QStringList& fifos = ProfilerFifos();
    if (fifos.isEmpty())
        return;
    QFile control(fifos[0]), ack(fifos[1]);
    if (!control.open(QIODevice::WriteOnly) || !ack.open(QIODevice::ReadOnly))
        return;
    control.write(on ? "enable\n" : "disable\n");
    control.flush();
    ack.readLine();
}

struct ClickCost {
    std::string where;       // field, window, what was clicked
    double hostMs = 0;       // ours, the board's own time taken out
    double boardMs = 0;      // inside the reader library
    double airMs = 0;        // the board's clock
    quint64 calls = 0;
    quint64 exchanges = 0;   // calls that put frames on air, by whatever function
    bool untilStop = false;  // ran until STOP was pressed: not a click's cost
    double stallMs = -1;     // the event loop's longest hold in the pass with air time; -1: not in it
};

// The longest the event loop went without its turn while a click ran: a
// timer due every few milliseconds, and how much later than due it came.
class LoopStall {
public:
    LoopStall()
    {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(kEveryMs);
        QObject::connect(&tick_, &QTimer::timeout, [this] { turn(); });
        since_.start();
        tick_.start();
    }
    double stopMs()
    {
        turn();
        tick_.stop();
        return std::max(0.0, worstMs_ - kEveryMs);
    }

private:
    static constexpr int kEveryMs = 5;
    void turn() { worstMs_ = std::max(worstMs_, double(since_.nsecsElapsed()) / 1e6); since_.restart(); }
    QTimer tick_;
    QElapsedTimer since_;
    double worstMs_ = 0;
};

// The program runs on for a frame of the screen: a repaint held back to the
// screen's rate is the click's too. Waiting sleeps, so only the work counts.
void ToIdle()
{
    QEventLoop loop;
    QTimer::singleShot(tw::ScreenFrameMs(nullptr) + 2, &loop, &QEventLoop::quit);
    loop.exec();
    Settle();
}

// The same run's measure of what Qt itself costs: a plain window of the
// program's kinds of widgets (a frame of 40 buttons, four answer boxes, a
// sixteen-line list, a log pane) in a sub-window of the main window's area.
// Best of `rounds`: a click as a one-frame read does it (two answer boxes set,
// two log lines appended, the list filled again), and the whole window
// repainted.
struct BareQt {
    double readMs = 0;
    double wholeMs = 0;
};

BareQt TimeBareQt(QMdiArea* area, int rounds)
{
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("bare Qt"));
    auto* grid = new QGridLayout;
    auto* buttons = new QGroupBox(QStringLiteral("commands"));
    auto* buttonGrid = new QGridLayout(buttons);
    for (int i = 0; i < 40; ++i)
        buttonGrid->addWidget(new QPushButton(QStringLiteral("Command %1").arg(i)), i / 4, i % 4);
    grid->addWidget(buttons, 0, 0, 1, 2);
    std::vector<QLineEdit*> boxes;
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(new QLineEdit);
        grid->addWidget(boxes.back(), 1 + i / 2, i % 2);
    }
    auto* list = new QListWidget;
    grid->addWidget(list, 3, 0);
    auto* log = new QPlainTextEdit;
    log->setReadOnly(true);
    grid->addWidget(log, 3, 1);
    window->setLayout(grid);
    // Qt alone: none of the program's ways with scroll bars, text and painting.
    tw::LeaveScrollBarsToQt(list);
    tw::LeaveScrollBarsToQt(log);
    tw::LeaveTextShapingToQt(window);
    const bool oneThread = tw::PaintsOnOneThread();
    tw::PaintOnOneThread(false);
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->resize(900, 700);
    sub->show();
    ToIdle();

    BareQt best{1e300, 1e300};
    for (int r = 0; r < rounds; ++r) {
        const QString n = QString::number(r, 16).toUpper().rightJustified(2, u'0');
        bench::CpuTimer read;
        boxes[0]->setText(QStringLiteral("0220") + n);
        boxes[1]->setText(QStringLiteral("80070011223344") + n);
        log->appendPlainText(QStringLiteral("READ SINGLE BLOCK\t>>> QA70NXDll_SENDRECEIVE, 0220") + n);
        log->appendPlainText(QStringLiteral("\t\t\t<<< 80070011223344") + n);
        list->clear();
        QStringList lines;
        for (int i = 0; i < 16; ++i)
            lines << QStringLiteral("%1 : 00 11 22 %2").arg(i, 2, 16, QLatin1Char('0')).arg(n);
        list->addItems(lines);
        ToIdle();
        best.readMs = std::min(best.readMs, read.ns() / 1e6);
        bench::CpuTimer whole;
        window->update();
        for (QWidget* w : window->findChildren<QWidget*>())
            w->update();
        ToIdle();
        best.wholeMs = std::min(best.wholeMs, whole.ns() / 1e6);
    }
    delete sub;
    Settle();
    tw::PaintOnOneThread(oneThread);
    return best;
}

// With TAGWERK_CLICK_SAME=1, what a click painted without changing a pixel:
// the main window's picture is kept before the click and compared, in each
// region a widget painted, with the picture once the click is over. Such a
// paint is work the click could have left undone.
class UnchangedPaints : public QObject {
public:
    explicit UnchangedPaints(QWidget* top) : top_(top)
    {
        if (auto* image = Picture())
            before_ = image->copy();
        qApp->installEventFilter(this);
    }

    // The paints that changed nothing, one line each, and the pixels painted
    // and left as they were.
    struct Found {
        std::vector<std::string> lines;
        qint64 painted = 0, unchanged = 0;
    };
    Found Compare()
    {
        qApp->removeEventFilter(this);
        Found found;
        const QImage* after = Picture();
        if (!after || before_.isNull() || after->size() != before_.size())
            return found;
        for (const Paint& p : paints_) {
            qint64 area = 0, same = 0;
            for (const QRect& r : p.region) {
                const QRect in = r & before_.rect();
                for (int y = in.top(); y <= in.bottom(); ++y) {
                    const auto* a = reinterpret_cast<const QRgb*>(before_.constScanLine(y));
                    const auto* b = reinterpret_cast<const QRgb*>(after->constScanLine(y));
                    for (int x = in.left(); x <= in.right(); ++x)
                        same += a[x] == b[x];
                }
                area += qint64(in.width()) * in.height();
            }
            found.painted += area;
            if (area > 0 && same == area) {
                found.unchanged += area;
                const QRect box = p.region.boundingRect();
                found.lines.push_back(p.what + " " + std::to_string(box.width()) + "x" + std::to_string(box.height()) +
                                      "+" + std::to_string(box.x()) + "+" + std::to_string(box.y()));
            }
        }
        return found;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->window() == top_) {
                QRegion region;
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    region += QRect(w->mapTo(top_, r.topLeft()), r.size());
                paints_.push_back({Named(o), region});
            }
        }
        return false;
    }

private:
    const QImage* Picture() const
    {
        QBackingStore* store = top_ ? top_->backingStore() : nullptr;
        return store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    }

    struct Paint {
        std::string what;
        QRegion region;
    };
    QPointer<QWidget> top_;
    QImage before_;
    std::vector<Paint> paints_;
};

class ClickWalk : public ProgramWalk {
public:
    void TestBody() override {}

    // Every click of the program on the field of the file (the default field
    // when the path is empty).
    void Walk(const std::string& fieldName, const QString& path)
    {
        field_ = fieldName;
        // The delivered desks ask for the air time; the walk times the host
        // beside the air time the board counts, so the board does not wait it.
        // The pass that watches the event loop keeps it.
        loadField = [this, path] {
            return (path.isEmpty() ? sim.LoadDefaultField() : sim.LoadFieldFile(path)) && (airTime_ || sim.SetAirTime(false));
        };
        SetUp();
        const Walked walked = WalkEveryWindow(
            [this](const QString& name, const QString&, const std::function<void()>& reopen) { Visit(name, reopen); });
        if (!walked.started)
            std::printf("%s: the field was refused: %s\n", fieldName.c_str(), sim.LastError().c_str());
        TearDown();
    }

    // The walk over the clicks named, on the desk with its air time (each
    // click then waits what it puts on air), the event loop watched meanwhile.
    void WalkWithAirTime(const std::string& fieldName, const QString& path, std::set<std::string> clicks)
    {
        airTime_ = true;
        wanted_ = std::move(clicks);
        Walk(fieldName, path);
    }

    std::vector<ClickCost> costs;
    int chosenAfterReopening = 0;  // choices whose chooser a click had left off

private:
    struct Visited {
        QString name;
        std::function<void()> reopen;
        std::function<void()> choice = [] {};
        std::string choiceName;
        std::set<QString> done;
    };

    // The window, opened again when a click closed it. A window just opened
    // is let go idle first: its first paint belongs to the opening, not to
    // the click that follows.
    QWidget* Ensure(Visited& v)
    {
        const bool open = tw::Windows().find(v.name) != nullptr;
        QWidget* w = Reopened(v.name, v.reopen, v.choice);
        if (!open)
            ToIdle();
        return w;
    }

    // The board's clock and the calls that went on air so far.
    std::pair<double, quint64> AirSoFar() const
    {
        const auto state = sim.BoardState();
        return {state.value("clockMicros", 0.0), state.value("airExchanges", quint64(0))};
    }

    // Times what `act` does, from its start until the program is idle again.
    template <typename Act>
    ClickCost Timed(const std::string& what, Act&& act)
    {
        tw::ReaderCallTally& tally = tw::ReaderCalls();
        sim.ClearFaults();
        dialogs.clear();
        const auto [clockBefore, onAirBefore] = AirSoFar();
        tally = {};
        tally.counting = true;
        const bool profiled = only_.empty() ? profiledClicks_.count(what) > 0 : Wanted(what);
        std::optional<PaintTally> painted;
        if (profiled) {
            std::printf("  %s:\n", what.c_str());
            // Under the profiler the tally stays out: its filter sees every
            // event of the click and would be sampled with it.
            if (ProfilerFifos().isEmpty())
                painted.emplace();
            Profiling(true);
        }
        std::optional<UnchangedPaints> same;
        if (sameOn_)
            same.emplace(main.get());
        const bench::CpuTimer t;
        ClickCost c;
        std::optional<LoopStall> stall;
        if (airTime_)
            stall.emplace();
        c.untilStop = act();
        if (stall)
            c.stallMs = stall->stopMs();
        ToIdle();
        const double ns = t.ns();
        // The field window's "Load" brings back a delivered desk, which takes
        // the air time: the walk goes on as it started.
        sim.SetAirTime(airTime_);
        if (same) {
            const UnchangedPaints::Found found = same->Compare();
            unchangedPx_ += found.unchanged;
            paintedPx_ += found.painted;
            if (!found.lines.empty()) {
                std::printf("  unchanged after %s (%lld of %lld px):\n", what.c_str(), static_cast<long long>(found.unchanged),
                            static_cast<long long>(found.painted));
                for (const std::string& line : found.lines)
                    std::printf("    %s\n", line.c_str());
            }
        }
        if (profiled) {
            Profiling(false);
            painted.reset();
        }
        tally.counting = false;
        c.where = what;
        c.boardMs = double(tally.libraryNanos) / 1e6;
        c.hostMs = std::max(0.0, ns / 1e6 - c.boardMs);
        c.calls = tally.calls;
        const auto [clockAfter, onAirAfter] = AirSoFar();
        // A click that loads a field starts the board again, clock and count
        // with it: what it put on air is then unknown, and counted as nothing.
        const bool restarted = onAirAfter < onAirBefore || clockAfter < clockBefore;
        c.exchanges = restarted ? 0 : onAirAfter - onAirBefore;
        c.airMs = restarted ? 0 : (clockAfter - clockBefore) / 1000.0;
        return c;
    }

    std::string Where(const Visited& v, const QString& what) const
    {
        std::string s = field_ + " | " + v.name.toStdString();
        if (!v.choiceName.empty())
            s += " [" + v.choiceName + "]";
        return s + " " + what.toStdString();
    }

    // A mouse's press gives a button the keyboard focus before its release
    // clicks it, and a key clicks the button that has the focus: with
    // TAGWERK_CLICK_FOCUS=1 a click starts with the focus on its button, the
    // move there painted before the click is timed.
    static void PressFocus(QPushButton* button)
    {
        if (!(button->focusPolicy() & Qt::ClickFocus) || button->hasFocus())
            return;
        button->setFocus(Qt::MouseFocusReason);
        ToIdle();
    }

    void ClickButtons(Visited& v)
    {
        EachNewButton([&] { return Ensure(v); }, v.done, [&](QPointer<QWidget> window, const QString& key, QPushButton*) {
            const std::string where = Where(v, key);
            if (!Wanted(where))
                return;
            for (int i = 0; i < (only_.empty() ? 1 : repeat_); ++i) {
                const auto buttons = KeyedButtons(window);
                const auto b = buttons.find(key);
                if (!window || b == buttons.end() || !b->second->isEnabled())
                    break;
                QPushButton* button = b->second;
                if (pressFocus_)
                    PressFocus(button);
                costs.push_back(Timed(where, [&] { return Click(button, window, kClickLimitMs) == ClickEnd::ByStop; }));
            }
        });
    }

    template <typename Chooser>
    void Choices(Visited& v, void (*choose)(Chooser*, int), const char* kind)
    {
        int n = 0;
        ChoicesOf<Chooser>(v.name, choose, [&](const std::function<void()>& choice, const std::function<Chooser*()>& chooser) {
            if (!Ensure(v))
                return false;
            // A user chooses only from a chooser that is on. One that a click
            // left off (an open write panel switches a window's tab strip off
            // until it is closed) is chosen from as the window comes again
            // from its menu.
            if (Chooser* c = chooser(); c && !c->isEnabled()) {
                tw::Windows().close(v.name);
                Settle();
                if (!Ensure(v))
                    return false;
                ++chosenAfterReopening;
            }
            v.choice = choice;
            v.choiceName = std::string(kind) + " " + std::to_string(n++);
            const ClickCost chosen = Timed(Where(v, QStringLiteral("chosen")), [&] {
                choice();
                Settle();
                return false;
            });
            if (Wanted(chosen.where))
                costs.push_back(chosen);
            ClickButtons(v);
            return true;
        });
        v.choice = [] {};
        v.choiceName.clear();
    }

    bool Wanted(const std::string& where) const
    {
        if (!wanted_.empty())
            return wanted_.count(where) > 0;
        return only_.empty() || where.find(only_) != std::string::npos;
    }

    // A window with a click the walk wants.
    bool WantsWindow(const std::string& window) const
    {
        const std::string start = field_ + " | " + window;
        const auto at = wanted_.lower_bound(start);
        return at != wanted_.end() && at->compare(0, start.size(), start) == 0 && at->size() > start.size() &&
               ((*at)[start.size()] == ' ');
    }

    void Visit(const QString& name, const std::function<void()>& reopen)
    {
        const std::string window = name.toStdString();
        if (!wanted_.empty() && !WantsWindow(window))
            return;
        if (!only_.empty() && only_.find(window) == std::string::npos && window.find(only_) == std::string::npos)
            return;
        Visited v;
        v.name = name;
        v.reopen = reopen;
        ToIdle();
        ClickButtons(v);
        Choices<QTabBar>(v, ChooseTab, "tab");
        Choices<QComboBox>(v, ChooseListItem, "list");
    }

    std::string field_;
    bool airTime_ = false;
    std::set<std::string> wanted_;

public:
    // What Qt alone costs, measured in this walk's main window.
    BareQt bareQt;
    void MeasureBareQt(int rounds)
    {
        SetUp();
        if (StartOnChip(1))
            bareQt = TimeBareQt(main->mdiArea, rounds);
        TearDown();
    }

private:
    const std::string only_ = qEnvironmentVariable("TAGWERK_CLICK_ONLY").toStdString();
    const bool pressFocus_ = qEnvironmentVariableIntValue("TAGWERK_CLICK_FOCUS") == 1;
    const bool sameOn_ = qEnvironmentVariableIntValue("TAGWERK_CLICK_SAME") == 1;
    qint64 unchangedPx_ = 0, paintedPx_ = 0;

public:
    std::pair<qint64, qint64> UnchangedOfPainted() const { return {unchangedPx_, paintedPx_}; }

private:
    const int repeat_ = std::max(1, qEnvironmentVariableIntValue("TAGWERK_CLICK_REPEAT"));
    const std::set<std::string> profiledClicks_ = [] {
        std::set<std::string> clicks;
        QFile file(qEnvironmentVariable("TAGWERK_PERF_CLICKS"));
        if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            return clicks;
        while (!file.atEnd())
            if (const QByteArray line = file.readLine().trimmed(); !line.isEmpty())
                clicks.insert(line.toStdString());
        return clicks;
    }();
};

// The tag emulation run as a user makes it: the window opened, its log
// switched on, the emulation activated with a phone in front of the chip that
// reads the message again and again, STOP pressed after `runMs`, the window
// closed. Measured: the time from the STOP click until the window is ready
// again (its log file shown), the board calls of the run, and the resident
// memory before opening the window and after closing it.
class EmulationRun : public ProgramWalk {
public:
    void TestBody() override {}

    struct Result {
        bool ran = false;
        double stopToReadyMs = 0;  // wall time: what the user waits
        double stopToReadyCpuMs = 0;
        quint64 calls = 0;
        int logLines = 0;
        double mbBefore = 0, mbOpen = 0, mbAfter = 0;
    };

    Result Run(qint64 runMs)
    {
        Result r;
        loadField = [this] {
            return sim.LoadField(R"({"chip":"QB70NX","tags":[],"outsideReader":{"script":"ndefRead","repeat":true,"pauseMs":0}})");
        };
        SetUp();
        if (!StartOnChip(1)) {
            TearDown();
            return r;
        }
        ToIdle();
        r.mbBefore = ResidentMb();
        if (tw::Windows().open(tw::win::TagEmulationDemo)) {
            Settle();
            QWidget* window = tw::Windows().find(tw::win::TagEmulationDemo);
            auto button = [window](const QString& caption) -> QPushButton* {
                for (QPushButton* b : window->findChildren<QPushButton*>())
                    if (b->text() == caption)
                        return b;
                return nullptr;
            };
            QPushButton* logOn = button(QStringLiteral("Click to activate Log"));
            QPushButton* activate = button(QStringLiteral("ACTIVATE TAG TYPE 4A EMULATION"));
            QPushButton* stop = button(QStringLiteral("TAG EMULATION CLICK TO STOP"));
            if (logOn && activate && stop) {
                logOn->click();
                tw::ReaderCallTally& tally = tw::ReaderCalls();
                tally = {};
                tally.counting = true;
                QElapsedTimer running, sinceStop;
                std::optional<bench::CpuTimer> cpuSinceStop;
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, [&] {
                    if (running.elapsed() < runMs)
                        return;
                    watch.stop();
                    sinceStop.start();
                    cpuSinceStop.emplace();
                    stop->click();
                });
                running.start();
                watch.start(10);
                activate->click();
                ToIdle();
                if (cpuSinceStop) {
                    r.ran = true;
                    r.stopToReadyMs = double(sinceStop.nsecsElapsed()) / 1e6;
                    r.stopToReadyCpuMs = cpuSinceStop->ns() / 1e6;
                }
                tally.counting = false;
                r.calls = tally.calls;
                if (auto* pane = window->findChild<QTextEdit*>(QStringLiteral("RichTextBoxLog")))
                    r.logLines = pane->document()->blockCount();
            }
            r.mbOpen = ResidentMb();
            tw::Windows().close(tw::win::TagEmulationDemo);
            ToIdle();
        }
        r.mbAfter = ResidentMb();
        TearDown();
        return r;
    }
};

void BM_EmulationRun(benchmark::State& state)
{
    EmulationRun::Result r;
    for (auto _ : state) {
        EmulationRun run;
        r = run.Run(3000);
    }
    if (!r.ran) {
        state.SkipWithError("the emulation did not run");
        return;
    }
    std::printf("\ntag emulation, 3 s with its log on: %llu board calls, %d lines in the pane; STOP to ready %.1f ms "
                "(%.1f ms of processor time); resident memory %.1f MB before opening, %.1f MB at the stop, %.1f MB "
                "after closing\n",
                static_cast<unsigned long long>(r.calls), r.logLines, r.stopToReadyMs, r.stopToReadyCpuMs, r.mbBefore,
                r.mbOpen, r.mbAfter);
    std::fflush(stdout);
    bench::ReportRatio(state, {"tag emulation: STOP to window ready against 100 ms", r.stopToReadyMs, 100.0, 1.0, "ms"});
    bench::ReportRatio(state, {"tag emulation: memory after closing, above before opening, against 5 MB",
                               std::max(0.0, r.mbAfter - r.mbBefore), 5.0, 1.0, "MB"});
}
BENCHMARK(BM_EmulationRun)->Iterations(1)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void PrintWorst(const char* title, std::vector<const ClickCost*> rows, const std::function<double(const ClickCost&)>& key)
{
    std::sort(rows.begin(), rows.end(), [&](auto* a, auto* b) { return key(*a) > key(*b); });
    std::printf("\nten worst by %s:\n", title);
    std::printf("  %9s %9s %9s %7s %6s %9s  %s\n", "host ms", "air ms", "ratio", "calls", "frames", "stall ms", "click");
    for (size_t i = 0; i < rows.size() && i < 10; ++i) {
        const ClickCost& c = *rows[i];
        char stall[16] = "-";
        if (c.stallMs >= 0)
            std::snprintf(stall, sizeof stall, "%.1f", c.stallMs);
        std::printf("  %9.3f %9.3f %8.1f%% %7llu %6llu %9s  %s\n", c.hostMs, c.airMs, c.airMs > 0 ? 100 * c.hostMs / c.airMs : 0.0,
                    static_cast<unsigned long long>(c.calls), static_cast<unsigned long long>(c.exchanges), stall, c.where.c_str());
    }
}

// What a click's goal allows of host time, in ms: a click that sends nothing
// one screen frame; a click that sends frames 1% of its air time + 3 ms, and
// 8 ms at most when it sends one or two. Board calls without air time and runs
// until STOP have no goal (negative).
double AllowedMs(const ClickCost& c)
{
    if (c.untilStop)
        return -1;
    if (c.calls == 0)
        return 16.0;
    if (c.airMs <= 0)
        return -1;
    const double allowed = 0.01 * c.airMs + 3.0;
    return c.exchanges >= 1 && c.exchanges <= 2 ? std::min(allowed, 8.0) : allowed;
}

// Every click with its figures, into the file TAGWERK_CLICK_LIST names: field,
// window (with its tab or list choice), click, board calls, frames on air,
// air ms, host ms, allowed ms ("-" without a goal), host against allowed,
// "OVER" where the goal is missed, and the event loop's longest hold in the
// pass with the air time ("-" for a click that does not wait).
void WriteClickList(const std::vector<const ClickCost*>& clicks)
{
    const QString path = qEnvironmentVariable("TAGWERK_CLICK_LIST");
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::printf("the click list cannot be written to %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return;
    }
    file.write("field\twindow\tclick\tcalls\tframes\tair ms\thost ms\tallowed ms\thost/allowed\tgoal\tstall ms\n");
    for (const ClickCost* c : clicks) {
        // "field | window[ [choice]] click"
        const size_t bar = c->where.find(" | ");
        const std::string field = c->where.substr(0, bar);
        const std::string rest = c->where.substr(bar + 3);
        size_t cut = rest.find(' ');
        if (rest.compare(cut, 2, " [") == 0)
            cut = rest.find("] ", cut) + 1;
        const std::string window = rest.substr(0, cut), click = rest.substr(std::min(rest.size(), cut + 1));
        const double allowed = AllowedMs(*c);
        const std::string line =
            field + '\t' + window + '\t' + click + '\t' + std::to_string(c->calls) + '\t' + std::to_string(c->exchanges) +
            '\t' + QString::number(c->airMs, 'f', 3).toStdString() + '\t' + QString::number(c->hostMs, 'f', 3).toStdString() +
            '\t' + (allowed < 0 ? std::string("-") : QString::number(allowed, 'f', 3).toStdString()) + '\t' +
            (allowed < 0 ? std::string("-") : QString::number(c->hostMs / allowed, 'f', 2).toStdString()) + '\t' +
            (c->untilStop ? "until STOP" : allowed < 0 ? "none" : c->hostMs > allowed ? "OVER" : "met") + '\t' +
            (c->stallMs < 0 ? std::string("-") : QString::number(c->stallMs, 'f', 1).toStdString()) + '\n';
        file.write(line.data(), qint64(line.size()));
    }
    if (!file.commit())
        std::printf("the click list cannot be written to %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
}

// The fields the walk runs on: the default field, then each field file of data/.
std::vector<std::pair<std::string, QString>> Fields()
{
    std::vector<std::pair<std::string, QString>> out{{"default field", QString()}};
    const QDir data(QStringLiteral(TAGWERK_DATA_DIR));
    for (const QString& f : data.entryList({QStringLiteral("field-*.json")}, QDir::Files, QDir::Name))
        out.push_back({f.toStdString(), data.filePath(f)});
    return out;
}

void BM_EveryClick(benchmark::State& state)
{
    const int rounds = qEnvironmentVariableIsSet("TAGWERK_CLICK_ROUNDS") ? std::max(1, qEnvironmentVariableIntValue("TAGWERK_CLICK_ROUNDS")) : 3;
    std::map<std::string, ClickCost> best;  // each click's best round
    std::vector<std::string> order;
    const double startMb = ResidentMb();
    std::vector<std::pair<std::string, double>> memory;
    int reopenedForChoice = 0;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r)
            for (const auto& [name, path] : Fields()) {
                ClickWalk walk;
                walk.Walk(name, path);
                Settle();
                if (const auto [unchanged, painted] = walk.UnchangedOfPainted(); painted > 0)
                    std::printf("%s: %lld of %lld painted pixels left as they were\n", name.c_str(),
                                static_cast<long long>(unchanged), static_cast<long long>(painted));
                if (r == 0) {
                    memory.push_back({name, ResidentMb()});
                    reopenedForChoice += walk.chosenAfterReopening;
                }
                for (ClickCost& c : walk.costs) {
                    // a repeated caption within a window counts once, at its best
                    auto [it, fresh] = best.try_emplace(c.where, c);
                    if (fresh)
                        order.push_back(c.where);
                    else if (c.hostMs < it->second.hostMs)
                        it->second = c;
                }
            }
    }

    // The clicks that wait on the board (a frame of air time or more, and the
    // runs until STOP), walked again on each desk with its air time, as a new
    // user meets them: how long the event loop was held meanwhile.
    const auto stallStart = std::chrono::steady_clock::now();
    for (const auto& [name, path] : Fields()) {
        std::set<std::string> waiting;
        for (const auto& [where, c] : best)
            if (where.rfind(name + " | ", 0) == 0 && (c.untilStop || c.airMs >= 16.0))
                waiting.insert(where);
        if (waiting.empty())
            continue;
        ClickWalk walk;
        walk.WalkWithAirTime(name, path, waiting);
        Settle();
        for (const ClickCost& c : walk.costs)
            if (auto it = best.find(c.where); it != best.end())
                it->second.stallMs = std::max(it->second.stallMs, c.stallMs);
    }
    const double stallPassS = std::chrono::duration<double>(std::chrono::steady_clock::now() - stallStart).count();

    BareQt bare;
    {
        ClickWalk walk;
        walk.MeasureBareQt(20);
        bare = walk.bareQt;
    }

    std::vector<const ClickCost*> all;
    for (const std::string& w : order)
        all.push_back(&best[w]);
    int within1 = 0, within10 = 0, above10 = 0, callsOnly = 0, nothing = 0, untilStop = 0;
    double host = 0, board = 0;
    std::vector<double> fewFrames, silent;
    double worstFewFrames = 0, worstSilent = 0, worstAgainstAir = 0;
    std::vector<const ClickCost*> withAir, timed;
    for (const ClickCost* c : all) {
        host += c->hostMs;
        board += c->boardMs;
        if (c->untilStop) {
            ++untilStop;
            continue;
        }
        timed.push_back(c);
        if (c->calls == 0) {
            ++nothing;
            silent.push_back(c->hostMs);
            worstSilent = std::max(worstSilent, c->hostMs);
        } else if (c->airMs <= 0) {
            ++callsOnly;
        } else {
            withAir.push_back(c);
            const double ratio = c->hostMs / c->airMs;
            (ratio <= 0.01 ? within1 : ratio <= 0.10 ? within10 : above10)++;
            worstAgainstAir = std::max(worstAgainstAir, c->hostMs / (0.01 * c->airMs + 3.0));
        }
        if (c->exchanges >= 1 && c->exchanges <= 2) {
            fewFrames.push_back(c->hostMs);
            worstFewFrames = std::max(worstFewFrames, c->hostMs);
        }
    }

    std::printf("\n%zu clicks (best of %d rounds), %.0f ms of host time, %.0f ms inside the reader library\n", all.size(),
                rounds, host, board);
    std::printf("  host time <= 1%% of air time     %5d\n", within1);
    std::printf("  host time 1-10%% of air time     %5d\n", within10);
    std::printf("  host time > 10%% of air time     %5d\n", above10);
    std::printf("  board calls only (no air time)  %5d\n", callsOnly);
    std::printf("  sends nothing                   %5d\n", nothing);
    std::printf("  runs until STOP (not counted)   %5d\n", untilStop);
    std::printf("  (%d tab or list choices made in the window opened again: a click had left their chooser off)\n",
                reopenedForChoice);
    // Where the time goes: the windows whose clicks cost most altogether.
    std::map<std::string, std::pair<double, int>> byWindow;
    for (const ClickCost* c : timed) {
        const std::string w = c->where.substr(c->where.find(" | ") + 3, c->where.find_first_of(" [", c->where.find(" | ") + 3) - c->where.find(" | ") - 3);
        byWindow[w].first += c->hostMs;
        ++byWindow[w].second;
    }
    std::vector<std::pair<std::string, std::pair<double, int>>> windows(byWindow.begin(), byWindow.end());
    std::sort(windows.begin(), windows.end(), [](auto& a, auto& b) { return a.second.first > b.second.first; });
    std::printf("\nthe ten windows whose clicks cost most host time:\n");
    for (size_t i = 0; i < windows.size() && i < 10; ++i)
        std::printf("  %9.1f ms over %4d clicks (%.2f ms each)  %s\n", windows[i].second.first, windows[i].second.second,
                    windows[i].second.first / windows[i].second.second, windows[i].first.c_str());
    std::printf("\nresident memory: %.0f MB before the walk", startMb);
    for (const auto& [name, mb] : memory)
        std::printf(", %.0f MB after %s", mb, name.c_str());
    std::printf("\n");
    std::printf("\nQt alone in the same run (a plain window of 40 buttons, 4 boxes, a list and a log pane):\n"
                "  %.3f ms for a one-frame read's repaint (two boxes, two log lines, sixteen list lines)\n"
                "  %.3f ms for a repaint of the whole window\n",
                bare.readMs, bare.wholeMs);
    WriteClickList(all);
    PrintWorst("host time against air time", withAir, [](const ClickCost& c) { return c.hostMs / c.airMs; });
    PrintWorst("host time", timed, [](const ClickCost& c) { return c.hostMs; });
    std::vector<const ClickCost*> watched;
    double worstStall = 0;
    for (const ClickCost* c : all)
        if (c->stallMs >= 0) {
            watched.push_back(c);
            worstStall = std::max(worstStall, c->stallMs);
        }
    std::printf("\n%zu clicks that wait on the board walked again with the desks' air time (%.0f s):\n", watched.size(),
                stallPassS);
    PrintWorst("the event loop's longest hold with the air time (stall ms, beside the host time)", watched,
               [](const ClickCost& c) { return c.stallMs; });
    std::fflush(stdout);

    bench::ReportRatio(state, {"clicks sending one or two frames: median host time against 3 ms", Median(fewFrames), 3.0, 1.0, "ms"});
    bench::ReportRatio(state, {"clicks sending one or two frames: worst host time against 8 ms", worstFewFrames, 8.0, 1.0, "ms"});
    bench::ReportRatio(state, {"clicks sending frames: worst host time against 1% of air time + 3 ms", worstAgainstAir, 1.0, 1.0, "x"});
    bench::ReportRatio(state, {"clicks sending one or two frames: median host time against a bare Qt window's (shown only)",
                               Median(fewFrames), bare.readMs, 0.0, "ms"});
    bench::ReportRatio(state, {"clicks sending nothing: median host time against 1 ms", Median(silent), 1.0, 1.0, "ms"});
    bench::ReportRatio(state, {"clicks sending nothing: worst host time against one frame (16 ms)", worstSilent, 16.0, 1.0, "ms"});
    bench::ReportRatio(state, {"clicks that wait, on the desks with their air time: worst hold of the event loop against 50 ms",
                               worstStall, 50.0, 1.0, "ms"});
}
BENCHMARK(BM_EveryClick)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
