// Waits on the board on the delivered desk, which takes its air time: a click
// whose library call sleeps (an Idle of seconds, a long frame at a slow rate)
// keeps the event loop turning, so the windows repaint and the field window
// acts meanwhile; the chip's sleep ends at its first wake-up source; the
// program's end cuts such a wait short.

#include "ProgramWalk.h"
#include "QueuedInput.h"

#include "console/ConsoleWindow.h"
#include "iso15693/Iso15693FamilyWindow.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"
#include "script/frmQA70NX_Script.h"
#include "shell/AppState.h"
#include "shell/BoardWait.h"
#include "shell/Busy.h"
#include "shell/ConnectionStatus.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "simfield/frmSimulatedField.h"
#include "tools/frmQA70NX_AutoDetectTool_UI.h"
#include "tools/frmQA70NX_TagDetection_UI.h"
#include "tools/DetectionPanel.h"
#include "tools/DemoKitTools.h"
#include "air/iso15693/Iso15693Frames.h"

#include <cstring>
#include <optional>
#include <random>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace sweep;

// A gap of the event loop that holds on a loaded machine; a wait that does
// not give the loop its turn holds it for the whole sleep (seconds).
constexpr qint64 kMostGapMs = 250;

// The longest time a 10 ms timer went without its turn, from start() to stop().
class LoopWatch {
public:
    LoopWatch()
    {
        tick_.setInterval(10);
        QObject::connect(&tick_, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        worst_ = 0;
        since_.start();
        tick_.start();
    }
    qint64 stop()
    {
        turn();
        tick_.stop();
        return worst_;
    }

private:
    void turn()
    {
        worst_ = std::max(worst_, since_.restart());
    }
    QTimer tick_;
    QElapsedTimer since_;
    qint64 worst_ = 0;
};

// Save Log's own file dialog filled in as a user fills it in while the board
// waits: the start of a name that completes to an existing file, the
// completion list's Down and Return, Return in the name box, and Yes when the
// dialog asks whether to replace the file. Every file dialog that opens while
// it drives is filled in so; the program shows its file dialogs while it lives.
class SaveDialogFill {
public:
    // `existing` is made, holding "old": the name typed completes to it.
    SaveDialogFill(tw::DialogDouble& dialogs, const QString& existing) : dialogs_(dialogs), existing_(existing)
    {
        QFile old(existing_);
        made_ = old.open(QIODevice::WriteOnly) && old.write("old") == 3;
        const QFileInfo file(existing_);
        typed_ = file.absolutePath() + u'/' + file.fileName().left(3);
        dialogs_.showFileDialogs(true);
        drive_.setInterval(10);
        QObject::connect(&drive_, &QTimer::timeout, [this] { turn(); });
    }
    ~SaveDialogFill() { dialogs_.showFileDialogs(false); }
    SaveDialogFill(const SaveDialogFill&) = delete;
    SaveDialogFill& operator=(const SaveDialogFill&) = delete;

    bool made() const { return made_; }
    void start() { drive_.start(); }
    void stop() { drive_.stop(); }
    // Each dialog filled in had its name typed, and its completion list took
    // its keys, while the board waited.
    bool typedDuring() const { return typedCount_ > 0 && typedWaiting_ == typedCount_; }
    bool completedDuring() const { return completedCount_ > 0 && completedWaiting_ == completedCount_; }
    // What the file holds now.
    QString held() const
    {
        QFile file(existing_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The event loop turned until the file holds `text` (3 s at most): what it holds.
    QString heldOnce(const QString& text) const
    {
        QString saved = held();
        QElapsedTimer t;
        t.start();
        while (!saved.contains(text) && t.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            saved = held();
        }
        return saved;
    }

private:
    enum class Step { Open, Typed, Completed, Saved };
    void turn()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (open_ && sinceOpen_.elapsed() > 8000) {  // the dialog should long be done: it is given up
            ADD_FAILURE() << "the dialog is still open at step " << int(step_) << ": "
                          << (modal ? modal->metaObject()->className() : "none");
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {  // the file exists: replace it
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            return;
        }
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        auto* name = fileDialog ? fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        if (fileDialog != open_) {  // a dialog of its own, from its start
            open_ = fileDialog;
            sinceOpen_.start();
            step_ = Step::Open;
        }
        QWidget* list = name->completer() ? name->completer()->popup() : nullptr;
        switch (step_) {
        case Step::Open:
            QApplication::setActiveWindow(fileDialog);
            name->setFocus();
            QTest::keyClicks(name, typed_);
            ++typedCount_;
            typedWaiting_ += tw::BoardWaiting() ? 1 : 0;
            sinceTyped_.start();
            step_ = Step::Typed;
            break;
        case Step::Typed:
            if (list && list->isVisible()) {
                // The Return that takes the name may go on to save it (and
                // ask whether to replace the file): from a turn of its own,
                // as the question waits in it for this timer's next turn.
                ++completedCount_;
                // The list completes a name as the dialog's folder reaches it:
                // whole, or from the folder the program last saved into.
                QTimer::singleShot(0, name, [this, list, name, fileDialog] {
                    QTest::keyClick(list, Qt::Key_Down);
                    const QString chosen = fileDialog->directory().absoluteFilePath(name->text());
                    completedWaiting_ += tw::BoardWaiting() && chosen == existing_ ? 1 : 0;
                    QTest::keyClick(list, Qt::Key_Return);
                });
                step_ = Step::Completed;
            } else if (sinceTyped_.elapsed() > 3000) {
                fileDialog->reject();  // no completion came
            }
            break;
        case Step::Completed:
        case Step::Saved:
            if (list && list->isVisible()) {
                list->hide();  // shown again for the whole name
                return;
            }
            if (step_ == Step::Completed || sinceTyped_.elapsed() > 500) {
                QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
                sinceTyped_.start();
            }
            step_ = Step::Saved;
            break;
        }
    }

    tw::DialogDouble& dialogs_;
    const QString existing_;
    QString typed_;
    bool made_ = false;
    QTimer drive_;
    QPointer<QFileDialog> open_;
    QElapsedTimer sinceOpen_, sinceTyped_;
    Step step_ = Step::Open;
    int typedCount_ = 0, typedWaiting_ = 0, completedCount_ = 0, completedWaiting_ = 0;
};

ReaderChipConsole* Console(QWidget* w) { return dynamic_cast<ReaderChipConsole*>(w); }

bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The window to the front, moved so that the button shows within the program's
// window, where a queued click at it reaches it.
void BringIntoView(const QString& window, QWidget* button)
{
    QMdiSubWindow* frame = tw::Windows().frame(window);
    if (!frame)
        return;
    frame->raise();
    for (QWidget* p = button->parentWidget(); p && p != frame; p = p->parentWidget())
        if (auto* scrolled = qobject_cast<QScrollArea*>(p))
            scrolled->ensureWidgetVisible(button);
    QWidget* area = frame->parentWidget();
    const QPoint at = button->mapTo(area, button->rect().center());
    if (!area->rect().adjusted(10, 10, -10, -10).contains(at))
        frame->move(frame->pos() - (at - area->rect().center()));
}

// The button brought into view and a click at it queued, as the window system brings one.
bool QueueClickInView(const QString& window, QWidget* button)
{
    BringIntoView(window, button);
    return QueueClick(button);
}

class BoardWait : public ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        StartOnTheDeliveredDesk();
    }

    QWidget* OpenFromMenu(const char* caption, const QString& window)
    {
        QAction* item = MenuItem(caption);
        EXPECT_NE(item, nullptr) << caption;
        if (!item)
            return nullptr;
        item->trigger();
        Settle();
        return tw::Windows().find(window);
    }

    // The QB70NX console, its Idle panel filled with `frame` (blank-separated bytes).
    ReaderChipConsole* ConsoleWithIdle(const char* frame)
    {
        ReaderChipConsole* w = Console(OpenFromMenu("QB70NX commands", tw::win::ConsoleQB70NX));
        EXPECT_NE(w, nullptr);
        if (!w || !w->chooseCommand(QStringLiteral(" 07 : Idle ")))
            return nullptr;
        const QStringList bytes = QString::fromLatin1(frame).split(u' ');
        for (int i = 0; i < 16; ++i)
            w->txtCode07Frame[size_t(i)]->setText(bytes[i]);
        return w;
    }

    // The window's inventory loop from a fresh trace, `watch` ticking through it
    // (it ends the loop), timed from its start by `since`.
    void InventoryLoopWatched(Iso15693FamilyWindow* w, QElapsedTimer& since, QTimer& watch)
    {
        sim.ClearTrace();
        since.start();
        watch.start();
        w->chkLoop->click();
        w->cmdInventory->click();
        watch.stop();
    }

    // The click, timed and watched: how long it took, the worst gap of the loop.
    std::pair<qint64, qint64> Watched(const std::function<void()>& click)
    {
        LoopWatch watch;
        QElapsedTimer took;
        watch.start();
        took.start();
        click();
        const qint64 ms = took.elapsed();
        return {ms, watch.stop()};
    }
};

// Every example of the consoles' Idle panel sleeps the chip, the 7 s time-out
// one for its whole time, and answers that the chip left its Idle mode.
TEST_F(BoardWait, TheConsolesIdleExamplesKeepTheWindowTurningAndAnswer)
{
    struct Chip {
        int index;
        const char* menu;
        QString window;
    };
    const Chip chips[] = {{0, "QA70NX commands", tw::win::ConsoleQA70NX},
                          {1, "QB70NX commands", tw::win::ConsoleQB70NX},
                          {2, "QC70NX commands", tw::win::ConsoleQC70NX}};
    for (const Chip& chip : chips) {
        SCOPED_TRACE(chip.menu);
        ASSERT_TRUE(StartOnChip(chip.index)) << sim.LastError();
        ReaderChipConsole* w = Console(OpenFromMenu(chip.menu, chip.window));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->chooseCommand(QStringLiteral(" 07 : Idle ")));
        for (int example = 0; example < 6; ++example) {
            SCOPED_TRACE(example);
            ReaderChipConsole::choose(w->optIDLEframe[size_t(example)]);
            const auto [took, gap] = Watched([&] { w->cmdSendCommandCode07->click(); });
            EXPECT_LE(gap, kMostGapMs) << "the Idle took " << took << " ms";
            EXPECT_EQ(w->txtCommandCode07AnswerExplain[0]->text(),
                      QStringLiteral("00 : result code = Device exits from Idle mode"));
            if (example == 3) {
                EXPECT_GE(took, 6500) << "the chip sleeps until its time-out";
            }
        }
    }
}

// The tag detection's calibration (eight Idles) and one detection pass, and
// the VX40GR window's security status of 256 blocks at the low rate, one long
// frame: each gives its answers with the loop turning all the while.
TEST_F(BoardWait, TagDetectionAndALongFrameAtTheLowRateKeepTheWindowTurning)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    auto* t = qobject_cast<frmQA70NX_TagDetection_UI*>(OpenFromMenu("Tag Detection tool", tw::win::TagDetection));
    ASSERT_NE(t, nullptr);
    {
        SCOPED_TRACE("calibration");
        const auto [took, gap] = Watched([&] { t->cmd_TagDetection_calibration->click(); });
        EXPECT_LE(gap, kMostGapMs) << "the calibration took " << took << " ms";
        EXPECT_GE(took, 500) << "its Idles that time out sleep";
        EXPECT_TRUE(t->log().LogText().contains(QStringLiteral("Calibration result : DacDataL = 0x"))) << t->log().LogText().right(200).toStdString();
    }
    {
        SCOPED_TRACE("launch");
        t->chkLoop->setChecked(false);
        t->chkLoop_While_detection->setChecked(false);
        const auto [took, gap] = Watched([&] { t->cmd_TagDetection_Detection->click(); });
        EXPECT_LE(gap, kMostGapMs) << "the pass took " << took << " ms";
        EXPECT_EQ(t->txt_TagDetection_WUflags->text().size(), 2);
        EXPECT_FALSE(t->panel().lblTagDetected->text().isEmpty());
    }
    tw::Windows().close(tw::win::TagDetection);
    Settle();

    auto* g = dynamic_cast<Iso15693FamilyWindow*>(OpenFromMenu("VX40GR64K", tw::win::VX40GR));
    ASSERT_NE(g, nullptr);
    g->optDataRate[0]->click();  // "Low"
    Settle();
    sim.ClearTrace();
    const auto [took, gap] = Watched([&] { g->cmdGetMultipleBlockSecurityStatus->click(); });
    EXPECT_LE(gap, kMostGapMs) << "the security status took " << took << " ms";
    const nlohmann::json trace = sim.Trace();
    bool answered = false;
    for (const auto& e : trace)
        if (e["fn"] == "QA70NXDll_SendReceive" && e["status"] == 0 && e["answer"].get<std::string>().size() > 2 * 256)
            answered = true;  // a status byte for each of the 256 blocks, in a long frame
    EXPECT_TRUE(answered) << trace.dump();
}

// The Idle of the QB70NX console with every wake-up source enabled: time-out
// after 64 periods of 32 ms, the tag detector between 98 and A8, the field
// detector, IRQ in. Each source wakes it when it comes, 300 ms into the
// sleep; the unplug ends the call with the lost link. With a detector armed
// and no time-out, the chip sleeps until that detector (or a pulse, or the
// unplug) wakes it, however long: only a sleep on the pins alone ends by
// itself, 0.2 s on.
TEST_F(BoardWait, TheIdleSleepsUntilItsFirstWakeUpSource)
{
    // WFUFlags 0F: time-out, tag detector, field detector, IRQ in.
    static constexpr const char* kEverySource = "07 0E 0F 21 00 79 01 18 00 03 60 60 98 A8 3F 3F";
    // 0A: the tag detector and IRQ in; 0C: the field detector and IRQ in.
    static constexpr const char* kTagDetector = "07 0E 0A 21 00 79 01 18 00 03 60 60 98 A8 3F 3F";
    static constexpr const char* kFieldDetector = "07 0E 0C 21 00 79 01 18 00 03 60 60 98 A8 3F 3F";
    struct Case {
        const char* what;
        std::function<void(frmSimulatedField*)> then;  // none: nothing comes
        const char* answer;                           // the console's answer box
        qint64 leastMs, mostMs;
        const char* frame = kEverySource;
        int thenAtMs = 300;
    };
    const auto layTagOn = [](frmSimulatedField* f) {
        f->lstDesk->item(0, frmSimulatedField::kAntennaColumn)->setCheckState(Qt::Checked);
    };
    const auto unplug = [](frmSimulatedField* f) { f->cmdUsb->click(); };
    const Case cases[] = {
        {"time-out", {}, "000101", 1900, 6000},
        {"a tag laid on from the field window", layTagOn, "000102", 250, 1500},
        {"an outside field", [this](frmSimulatedField*) { sim.SetExternalField(true); }, "000104", 250, 1500},
        {"a pulse on IRQ in", [](frmSimulatedField*) { tw::Reader().QA70NXDll_SendIRQPulse(); }, "000108", 250, 1500},
        {"the USB cable pulled", unplug, nullptr, 250, 1500},
        {"the tag detector without time-out, a tag laid on", layTagOn, "000102", 250, 1500, kTagDetector},
        {"the tag detector without time-out, no tag: it sleeps until the unplug", unplug, nullptr, 1100, 4000,
         kTagDetector, 1200},
        {"the field detector without time-out, an outside field",
         [this](frmSimulatedField*) { sim.SetExternalField(true); }, "000104", 250, 1500, kFieldDetector},
    };
    loadField = [this] {
        return sim.LoadField(
            R"({"chip":"QB70NX","airTime":true,"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001","onAntenna":false}]})");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        ReaderChipConsole* w = Console(OpenFromMenu("QB70NX commands", tw::win::ConsoleQB70NX));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(tw::Windows().open(tw::win::SimulatedField));
        auto* field = qobject_cast<frmSimulatedField*>(tw::Windows().find(tw::win::SimulatedField));
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->lstDesk->rowCount(), 1);
        ASSERT_EQ(field->lstDesk->item(0, frmSimulatedField::kAntennaColumn)->checkState(), Qt::Unchecked);
        ASSERT_TRUE(w->chooseCommand(QStringLiteral(" 07 : Idle ")));
        const QStringList frame = QString::fromLatin1(c.frame).split(u' ');
        for (int i = 0; i < 16; ++i)
            w->txtCode07Frame[size_t(i)]->setText(frame[i]);
        QTimer::singleShot(c.thenAtMs, field, [&] {
            if (c.then)
                c.then(field);
        });
        sim.ClearTrace();
        const auto [took, gap] = Watched([&] { w->cmdSendCommandCode07->click(); });
        EXPECT_GE(took, c.leastMs);
        EXPECT_LE(took, c.mostMs);
        EXPECT_LE(gap, kMostGapMs);
        int idleStatus = -1;
        for (const auto& e : sim.Trace())
            if (e["request"].get<std::string>().rfind("01070E", 0) == 0 && idleStatus < 0)
                idleStatus = e["status"].get<int>();
        if (c.answer) {
            EXPECT_EQ(idleStatus, 0);
            EXPECT_EQ(w->txtCommandCode07Answer->text(), QLatin1String(c.answer));
        } else {
            EXPECT_EQ(idleStatus, 5) << "the call ends with the lost link";
            EXPECT_FALSE(sim.BoardState()["link"].get<bool>());
        }
        tw::Windows().close(tw::win::SimulatedField);
        Settle();
    }
}

// A program that sends short exchanges one after the other, each below a
// frame of air time, gets its turn once a frame has gone by: 40 block reads at
// the low rate (flags 00 ask the tag for it), 13 ms each, keep the timer turning.
TEST_F(BoardWait, ARunOfShortExchangesGivesTheLoopItsTurnOnceAFrame)
{
    ASSERT_TRUE(sim.LoadField(
        R"({"chip":"QB70NX","airTime":true,"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"}]})"))
        << sim.LastError();
    ASSERT_EQ(tw::Reader().QA70NXDll_Select(QStringLiteral("0121")).answer, QStringLiteral("0000"));
    int answered = 0;
    const auto [took, gap] = Watched([&] {
        for (int i = 0; i < 40; ++i)
            answered += tw::Reader().QA70NXDll_SendReceive(QStringLiteral("002000")).answer.startsWith(u"80") ? 1 : 0;
    });
    EXPECT_EQ(answered, 40);
    EXPECT_GE(took, 400) << "each read takes its air time";
    EXPECT_LE(gap, kMostGapMs) << "the reads took " << took << " ms";
}

// Time-out only: after 64 periods of 32 ms (2 s), or 9 periods of 776 ms (7 s).
constexpr const char* kIdle2s = "07 0E 01 21 00 79 01 18 00 03 60 60 00 00 3F 3F";
constexpr const char* kIdle7s = "07 0E 01 21 00 38 00 18 00 60 60 00 00 00 00 08";

// A click made during a run, as the window system brings it (queued), is
// taken at the run's next yield, whenever it comes: the board's once-a-frame
// turn inside a short exchange leaves it queued, and the sleeping turn of a
// long one (an exchange of a frame or more at the low rate, an Idle) holds it
// until the call has returned. Each click is made at a random moment of the
// run (one at a time): a menu's item, which opens its window, another
// window's command, which sends its call once, the loop's own window's RF ON,
// which selects the protocol again between two passes, and Save Log and
// Clear Log, of the loop's own window or of the Toolbox.
TEST_F(BoardWait, AClickDuringARunOfShortExchangesIsTakenAtTheRunsNextYield)
{
    if (!QueuedInputAvailable())
        GTEST_SKIP() << "no queued clicks without Qt's platform headers (qt6-base-private-dev)";
    struct Run {
        const char* name;
        const char* menu;
        QString window;
        std::function<void(QWidget*)> start, stop;
        int clicks = 20;
        qint64 takenWithinMs = 2000;  // from the click to its handler
        const char* ownCall = nullptr;  // a call the run makes itself
    };
    // An ISO15693-family window's inventory loop, ended as its box is unticked.
    const auto inventoryLoopAt = [](int rate) {
        return [rate](QWidget* w) {
            auto* f = dynamic_cast<Iso15693FamilyWindow*>(w);
            f->optDataRate[size_t(rate)]->setChecked(true);
            f->chkLoop->click();
            f->cmdInventory->click();
        };
    };
    const auto inventoryLoop = inventoryLoopAt(iso15693::kRateHigh);
    const auto endLoop = [](QWidget* w) { dynamic_cast<Iso15693FamilyWindow*>(w)->chkLoop->click(); };
    // The console's Idle, sent again as soon as it has answered (each a click of its own).
    bool idleGoesOn = false;
    const auto idleAgain = [&idleGoesOn](QWidget* w) {
        auto* c = Console(w);
        ASSERT_TRUE(c->chooseCommand(QStringLiteral(" 07 : Idle ")));
        const QStringList bytes = QString::fromLatin1(kIdle2s).split(u' ');
        for (int i = 0; i < 16; ++i)
            c->txtCode07Frame[size_t(i)]->setText(bytes[i]);
        idleGoesOn = true;
        while (idleGoesOn) {
            c->cmdSendCommandCode07->click();
            QCoreApplication::processEvents();
        }
    };
    const Run runs[] = {
        {"the VLO2K inventory loop", "VLO2K", tw::win::ISO15693, inventoryLoop, endLoop, 20, 2000, nullptr},
        {"the auto-detection loop", "Auto Detect tool", tw::win::AutoDetect,
         [](QWidget* w) {
             auto* a = static_cast<frmQA70NX_AutoDetectTool_UI*>(w);
             a->optLoopAutoDetectionTool[frmQA70NX_AutoDetectTool_UI::InfiniteLoop]->setChecked(true);
             a->cmd_Auto_Detection_Process->click();
         },
         [](QWidget* w) { static_cast<frmQA70NX_AutoDetectTool_UI*>(w)->cmdStopLoop->click(); }, 20, 2000,
         "QA70NXDll_Echo"},
        {"the VX40GM512 inventory loop", "VX40GM512", tw::win::VX40GM, inventoryLoop, endLoop, 20, 2000, nullptr},
        {"the VX40GM512 inventory loop at \"Low\"", "VX40GM512", tw::win::VX40GM, inventoryLoopAt(iso15693::kRateLow),
         endLoop, 10, 2000, nullptr},
        {"the VLO2K inventory loop at \"Low\"", "VLO2K", tw::win::ISO15693, inventoryLoopAt(iso15693::kRateLow),
         endLoop, 10, 2000, nullptr},
        // A click waits for the Idle's end: up to its 2 s.
        {"the console's 2 s Idle", "QB70NX commands", tw::win::ConsoleQB70NX, idleAgain,
         [&idleGoesOn](QWidget*) { idleGoesOn = false; }, 4, 3000, nullptr},
    };
    struct Click {
        const char* name;
        std::function<bool()> make;   // queues the click
        std::function<bool()> taken;  // its handler ran
        std::function<void()> undo;   // ready for the next one
        const char* sends = nullptr;  // the call it sends once, each time
    };
    QMenu* crcMenu = nullptr;
    QAction* crcItem = nullptr;
    QPushButton* echo = nullptr;
    QPushButton* rfOn = nullptr;
    QPushButton* ownSave = nullptr;
    QPushButton* toolsSave = nullptr;
    QPushButton* toolsClear = nullptr;
    tw::ExchangeLog* toolsLog = nullptr;
    tw::ExchangeLog* ownLog = nullptr;
    int sentBefore = 0;
    int savesBefore = 0;
    const auto answered = [this](const char* fn) {
        int n = 0;
        for (const auto& e : sim.Trace())
            n += e["fn"] == fn && e["status"] == 0 ? 1 : 0;
        return n;
    };
    const auto raise = [](const QString& window, QWidget* button) { BringIntoView(window, button); };
    const Click menuItem{"Tools > CRC calculation",
         [&] {
             crcMenu->popup(QPoint(0, 0));
             return QueueClick(crcMenu, crcMenu->actionGeometry(crcItem).center());
         },
         [] { return tw::Windows().find(tw::win::CrcCalculation) != nullptr; },
         [&] {
             crcMenu->hide();
             tw::Windows().close(tw::win::CrcCalculation);
         }};
    // A button whose click sends `fn`: it is taken once the board has answered one more.
    const auto sends = [&](const char* name, const QString& window, QPushButton*& button, const char* fn) {
        return Click{name,
                     [&, window, fn] {
                         raise(window, button);
                         sentBefore = answered(fn);
                         return QueueClick(button);
                     },
                     [&, fn] { return answered(fn) > sentBefore; }, [] {}, fn};
    };
    // A Save Log: taken once it asks where to save (the test's dialogs cancel it).
    const auto saves = [&](const char* name, const QString& window, QPushButton*& button) {
        return Click{name,
                     [&, window] {
                         raise(window, button);
                         if (toolsLog->isEmpty())
                             toolsLog->Append(QStringLiteral("\r\nsomething to save"));
                         savesBefore = dialogs.count(tw::DialogDouble::Kind::SaveFile);
                         return QueueClick(button);
                     },
                     [&] { return dialogs.count(tw::DialogDouble::Kind::SaveFile) > savesBefore; }, [] {}};
    };
    // The window's own Save Log, its file dialog filled in as the user does: a
    // name typed that completes an existing file, Return: taken once that file
    // holds the log, a line of its own for each click.
    QTemporaryDir saveDir;
    std::optional<SaveDialogFill> fill;
    QString savedLine;
    int saveClicks = 0;
    const Click savedToAFile{"the window's own Save Log, a name typed that completes an existing file",
         [&] {
             if (!fill) {
                 fill.emplace(dialogs, saveDir.filePath(QStringLiteral("existing-name.log")));
                 fill->start();
             }
             raise(tw::win::VX40GM, ownSave);
             savedLine = QStringLiteral("saved by click %1").arg(++saveClicks);
             ownLog->Append(QStringLiteral("\r\n") + savedLine);
             return fill->made() && QueueClick(ownSave);
         },
         [&] { return fill->held().contains(savedLine); }, [] {}};
    const QString marker = QStringLiteral("\r\nto be cleared");
    const Click clicks[] = {
        menuItem,
        sends("the Toolbox's Echo", tw::win::DemoKitTools, echo, "QA70NXDll_Echo"),
        sends("the window's own RF ON", tw::win::VX40GM, rfOn, "QA70NXDll_Select"),
        saves("the window's own Save Log", tw::win::VX40GM, ownSave),
        saves("the Toolbox's Save Log", tw::win::DemoKitTools, toolsSave),
        {"the Toolbox's Clear Log",
         [&] {
             raise(tw::win::DemoKitTools, toolsClear);
             toolsLog->Append(marker);
             return QueueClick(toolsClear);
         },
         [&] { return !toolsLog->LogText().contains(marker); }, [] {}},
        savedToAFile,
    };
    struct Case {
        const Run& run;
        const Click& click;
    };
    const Case cases[] = {{runs[0], clicks[0]}, {runs[0], clicks[1]}, {runs[1], clicks[0]}, {runs[1], clicks[1]},
                          {runs[2], clicks[2]}, {runs[3], clicks[0]}, {runs[3], clicks[1]}, {runs[3], clicks[2]},
                          {runs[3], clicks[3]}, {runs[3], clicks[5]}, {runs[3], clicks[6]}, {runs[4], clicks[0]},
                          {runs[4], clicks[1]}, {runs[4], clicks[4]}, {runs[4], clicks[5]}, {runs[5], clicks[0]},
                          {runs[5], clicks[1]}, {runs[5], clicks[4]}, {runs[5], clicks[5]}};
    std::mt19937 random(74);
    for (const Case& c : cases) {
        const Run& run = c.run;
        const Click& click = c.click;
        SCOPED_TRACE(std::string(click.name) + " during " + run.name);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        QWidget* w = OpenFromMenu(run.menu, run.window);
        ASSERT_NE(w, nullptr);
        QWidget* tools = OpenFromMenu("Tool box", tw::win::DemoKitTools);
        ASSERT_NE(tools, nullptr);
        ASSERT_NE(tw::Windows().find(run.window), nullptr) << "the loop's window stays open";
        echo = tools->findChild<QPushButton*>(QStringLiteral("cmdEcho"));
        toolsSave = tools->findChild<QPushButton*>(QStringLiteral("cmdSaveLog"));
        toolsClear = tools->findChild<QPushButton*>(QStringLiteral("cmdClearLog"));
        ASSERT_TRUE(echo && toolsSave && toolsClear);
        toolsLog = &dynamic_cast<frmQA70NX_DemoKit_tools*>(tools)->log();
        if (auto* family = dynamic_cast<Iso15693FamilyWindow*>(w)) {
            rfOn = family->cmdRF_ON;
            ownSave = family->cmdSaveLog;
            ownLog = &family->log();
        }
        crcItem = MenuItem("CRC calculation");
        ASSERT_NE(crcItem, nullptr);
        for (QObject* shown : crcItem->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(shown))
                crcMenu = m;
        ASSERT_NE(crcMenu, nullptr);

        int made = 0, taken = 0;
        QStringList lost, twice;
        bool pending = false;
        bool ended = false;
        QElapsedTimer since;
        QTimer next;
        next.setSingleShot(true);
        QObject::connect(&next, &QTimer::timeout, [&] {
            if (pending && click.taken()) {
                ++taken;
                if (click.sends && !Same(click.sends, run.ownCall) && answered(click.sends) != sentBefore + 1)
                    twice << QString::number(made);
                pending = false;
                click.undo();
            } else if (pending && since.elapsed() > run.takenWithinMs) {
                lost << QString::number(made);
                pending = false;
                click.undo();
            }
            if (!pending && made < run.clicks) {
                ++made;
                pending = click.make();
                since.start();
                if (!pending)
                    lost << QStringLiteral("%1 (not made)").arg(made);
            } else if (!pending && !ended) {
                ended = true;
                run.stop(w);
                return;
            }
            next.start(std::uniform_int_distribution<int>(20, 90)(random));
        });
        sim.ClearTrace();
        next.start(300);
        QElapsedTimer took;
        took.start();
        run.start(w);
        next.stop();
        Settle();
        fill.reset();
        EXPECT_TRUE(ended) << "the loop ended by itself after " << took.elapsed() << " ms";
        EXPECT_EQ(taken, run.clicks) << "lost: " << lost.join(u", ").toStdString();
        EXPECT_TRUE(twice.isEmpty()) << "sent more than once: " << twice.join(u", ").toStdString();
        if (Same(click.sends, "QA70NXDll_Echo") && !Same(click.sends, run.ownCall)) {
            EXPECT_EQ(answered(click.sends), run.clicks) << "each click's call once, nothing after the run";
        }
    }

    // A click on a control the run has greyed ("Get System Info" during the
    // VLO2K loop at "Low") is dropped as Qt drops it, whenever it comes: never
    // shown pressed, never carried out once the loop has ended.
    {
        SCOPED_TRACE("the greyed \"Get System Info\" during the VLO2K inventory loop at \"Low\"");
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        auto* f = dynamic_cast<Iso15693FamilyWindow*>(OpenFromMenu("VLO2K", tw::win::ISO15693));
        ASSERT_NE(f, nullptr);
        QPushButton* info = f->cmdGetSystemInfo;
        int made = 0;
        bool shownDown = false;
        QElapsedTimer since;
        QTimer next;
        next.setInterval(10);
        QObject::connect(&next, &QTimer::timeout, [&] {
            shownDown = shownDown || info->isDown();
            if (made < 8 && since.elapsed() > 300 + 150 * made && !info->isEnabled()) {
                BringIntoView(tw::win::ISO15693, info);
                made += QueueClick(info) ? 1 : 0;
            }
            if ((made == 8 && since.elapsed() > 300 + 150 * made) || since.elapsed() > 8000)
                if (f->chkLoop->isChecked())
                    f->chkLoop->click();
        });
        f->optDataRate[size_t(iso15693::kRateLow)]->setChecked(true);
        f->chkLoop->click();
        sim.ClearTrace();
        since.start();
        next.start();
        f->cmdInventory->click();
        Settle();
        next.stop();
        EXPECT_EQ(made, 8) << "clicked while the loop had it grey";
        EXPECT_FALSE(shownDown) << "a greyed button never shows a press";
        EXPECT_FALSE(info->isDown());
        for (const QString& r : sim.RequestsOf("QA70NXDll_SendReceive"))
            EXPECT_NE(r.mid(2, 2), QStringLiteral("2B")) << "no system info asked: " << r.toStdString();
    }
}

// The controls a window leaves enabled during its run do their command
// between two steps of the run, clicked as the window system brings a click
// (queued) at a moment of the run: the ISO15693 window's state commands, send
// EOF and Send any frame, and the PWM tag window's send EOF and Send any frame,
// during the window's inventory loop, at either rate (each one's
// entry in the log between two inventories, the loop going on after it); the
// tag detection's wake-up option, its probes and "Launch RF POR" during a loop
// with no tag on the antenna, the chip sleeping in each pass (the option read
// at the next pass, a probe's or the reset's calls between two passes).
TEST_F(BoardWait, AControlARunLeavesEnabledDoesItsCommandBetweenTwoStepsOfTheRun)
{
    if (!QueuedInputAvailable())
        GTEST_SKIP() << "no queued clicks without Qt's platform headers (qt6-base-private-dev)";
    constexpr qint64 kClickAtMs = 300;
    constexpr qint64 kRunMostMs = 8000;
    {
        struct Row {
            const char* title;  // the log entry's title
            std::function<QPushButton*(Iso15693FamilyWindow*)> button;
            const char* name = nullptr;  // the button's, where the title is another's
        };
        const auto vlo2k = [](QPushButton* frmQA70NX_ISO15693_UI::*b) {
            return [b](Iso15693FamilyWindow* w) { return static_cast<frmQA70NX_ISO15693_UI*>(w)->*b; };
        };
        const auto pwm = [](QPushButton* frmQA70NX_VX40GR_PWM_UI::*b) {
            return [b](Iso15693FamilyWindow* w) { return static_cast<frmQA70NX_VX40GR_PWM_UI*>(w)->*b; };
        };
        struct Window {
            const char* menu;
            QString id;
            std::vector<Row> rows;
            std::function<void(Iso15693FamilyWindow*)> anyFrame;  // types the frame Send any frame sends
        };
        const auto vx40gm = [](QPushButton* frmQA70NX_VX40GM_UI::*b) {
            return [b](Iso15693FamilyWindow* w) { return static_cast<frmQA70NX_VX40GM_UI*>(w)->*b; };
        };
        const auto family = [](QPushButton* Iso15693FamilyWindow::*b) {
            return [b](Iso15693FamilyWindow* w) { return w->*b; };
        };
        const Window windows[] = {
            // Every control of the log frame the VX40GM512 window's loop leaves
            // enabled; the power-on reset logs its RF OFF, then the field again.
            {"VX40GM512",
             tw::win::VX40GM,
             {{"QA70NX RF OFF", family(&Iso15693FamilyWindow::cmdRF_OFF)},
              {"QA70NX RF OFF", family(&Iso15693FamilyWindow::cmdRFpor), "Launch RF POR"},
              {"QA70NX CONFIGURATION", family(&Iso15693FamilyWindow::cmdRF_ON)},
              {"SEND EOF", [](Iso15693FamilyWindow* w) { return static_cast<frmQA70NX_VX40GM_UI*>(w)->cmdSendEOF[0]; }},
              {"SEND FRAME", vx40gm(&frmQA70NX_VX40GM_UI::cmd_VX40GM_SendFrame)}},
             [](Iso15693FamilyWindow* w) {
                 static_cast<frmQA70NX_VX40GM_UI*>(w)->txt_VX40GM_AnyFrame->setText(QStringLiteral("022B"));
             }},
            {"VLO2K",
             tw::win::ISO15693,
             {{"SEND EOF", vlo2k(&frmQA70NX_ISO15693_UI::cmdSendEOF)},
              {"STAY QUIET", vlo2k(&frmQA70NX_ISO15693_UI::cmdStayQuiet)},
              {"SELECT", vlo2k(&frmQA70NX_ISO15693_UI::cmdSelect)},
              {"RESET TO READY", vlo2k(&frmQA70NX_ISO15693_UI::cmdResetToReady)},
              {"SEND FRAME", vlo2k(&frmQA70NX_ISO15693_UI::cmd_ISO15693_SendFrame)}},
             [](Iso15693FamilyWindow* w) {
                 static_cast<frmQA70NX_ISO15693_UI*>(w)->txt_ISO15693_AnyFrame->setText(QStringLiteral("022B"));
             }},
            // The PWM tag window leaves its state commands off during its runs.
            {"VX40GR02K-W2",
             tw::win::VX40GR_PWM,
             {{"SEND EOF", pwm(&frmQA70NX_VX40GR_PWM_UI::cmdSendEOF)},
              {"SEND FRAME", pwm(&frmQA70NX_VX40GR_PWM_UI::cmd_VX40GR_PWM_SendFrame)}},
             [](Iso15693FamilyWindow* w) {
                 static_cast<frmQA70NX_VX40GR_PWM_UI*>(w)->txt_VX40GR_PWM_AnyFrame->setText(QStringLiteral("022B"));
             }},
        };
        for (const Window& window : windows)
        for (const int rate : {int(iso15693::kRateHigh), int(iso15693::kRateLow)}) {
            for (const Row& row : window.rows) {
                SCOPED_TRACE(std::string(window.menu) + ": " + (row.name ? row.name : row.title)
                             + (rate == iso15693::kRateLow ? " at \"Low\"" : " at \"High\""));
                ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
                auto* w = dynamic_cast<Iso15693FamilyWindow*>(OpenFromMenu(window.menu, window.id));
                ASSERT_NE(w, nullptr);
                w->optDataRate[size_t(rate)]->setChecked(true);
                w->chk_Select_Address_flag[1]->setChecked(true);
                tw::App().gSelectedUidLsbFirst = QStringLiteral("E00241C2E3A40001");
                window.anyFrame(w);
                Settle();
                QPushButton* button = row.button(w);
                const QString title = QString::fromLatin1(row.title);
                const auto log = [w] { return w->log().LogText(); };
                const qsizetype before = log().count(title);
                bool made = false;
                QElapsedTimer since;
                QTimer watch;
                watch.setInterval(10);
                QObject::connect(&watch, &QTimer::timeout, [&] {
                    if (!made && since.elapsed() >= kClickAtMs) {
                        made = QueueClickInView(window.id, button);
                        ASSERT_TRUE(made) << "the button shows during the loop";
                    }
                    const QString text = log();
                    const qsizetype at = text.lastIndexOf(title);
                    const bool done = made && text.count(title) > before
                                      && text.indexOf(QStringLiteral("INVENTORY"), at) > at;
                    if ((done || since.elapsed() > kRunMostMs) && w->chkLoop->isChecked())
                        w->chkLoop->click();
                });
                InventoryLoopWatched(w, since, watch);
                Settle();
                const QString text = log();
                EXPECT_EQ(text.count(title), before + 1) << "the click's command once";
                const qsizetype at = text.lastIndexOf(title);
                EXPECT_GT(at, text.lastIndexOf(QStringLiteral("INVENTORY"), at)) << "after a pass";
                EXPECT_GT(text.lastIndexOf(QStringLiteral("INVENTORY"), at), -1) << "after a pass";
                EXPECT_GT(text.indexOf(QStringLiteral("INVENTORY"), at), at) << "the loop went on after it";
                EXPECT_LT(since.elapsed(), kRunMostMs) << "the loop was ended once the command had run";
            }
        }
    }
    {
        struct Row {
            const char* what;
            std::function<QAbstractButton*(frmQA70NX_TagDetection_UI*)> control;
        };
        const Row rows[] = {
            {"\"WuCycleEnd = false\"", [](frmQA70NX_TagDetection_UI* t) { return t->pot_TagDetection_AWuCycleEnd[1]; }},
            {"\"ISO14443-A Anti Collision\"", [](frmQA70NX_TagDetection_UI* t) { return t->panel().cmdISO14443A_AntiCollision; }},
            {"\"ISO14443-A Topaz\"", [](frmQA70NX_TagDetection_UI* t) { return t->panel().cmdISO14443A_Topaz_AntiCollision; }},
            {"\"ISO18092 Anti Collision\"", [](frmQA70NX_TagDetection_UI* t) { return t->panel().cmdFelica_AntiCollision; }},
            {"\"Launch RF POR\"", [](frmQA70NX_TagDetection_UI* t) { return t->panel().cmdResetSetH2RF; }},
        };
        loadField = [this] { return sim.LoadField(R"({"chip":"QB70NX","airTime":true,"tags":[]})"); };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + " during a detection loop with no tag");
            ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
            QWidget* tools = OpenFromMenu("Tool box", tw::win::DemoKitTools);
            ASSERT_NE(tools, nullptr);
            QPushButton* pulse = tools->findChild<QPushButton*>(QStringLiteral("cmdSendIRQPulse"));
            ASSERT_NE(pulse, nullptr);
            auto* t = qobject_cast<frmQA70NX_TagDetection_UI*>(OpenFromMenu("Tag Detection tool", tw::win::TagDetection));
            ASSERT_NE(t, nullptr);
            QAbstractButton* control = row.control(t);
            // The pass's calls, split at each detection Idle (its chip command 07).
            const auto passes = [this] {
                std::vector<std::vector<std::string>> out;
                std::vector<std::string> idles;
                for (const auto& e : sim.Trace()) {
                    const std::string fn = e["fn"].get<std::string>();
                    const std::string request = e.contains("request") ? e["request"].get<std::string>() : "";
                    if (fn == "QA70NXDll_CVCmd" && request.rfind("0107", 0) == 0) {
                        out.emplace_back();
                        idles.push_back(request);
                    } else if (!out.empty()) {
                        out.back().push_back(fn);
                    }
                }
                return std::make_pair(out, idles);
            };
            bool made = false;
            QElapsedTimer since;
            QTimer watch;
            watch.setInterval(10);
            std::size_t idlesAtClick = 0;
            bool woken = false;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                const auto [gapsNow, idlesNow] = passes();
                const std::size_t idles = idlesNow.size();
                if (!made && idles >= 1) {
                    BringIntoView(tw::win::TagDetection, control);
                    made = QueueClick(control, control->rect().center());
                    idlesAtClick = idles;
                    ASSERT_TRUE(made);
                }
                // With the other wake-up the chip sleeps until a tag comes: the
                // loop is ended and an IRQ_IN pulse wakes the chip. The trace holds
                // a call once it has answered, so the Idle under way is read from
                // the window's request box: one that asks otherwise than the first.
                const QString underWay = tw::RemoveBlanks(t->panel().request->text()).toUpper();
                if (!woken && control == t->pot_TagDetection_AWuCycleEnd[1] && made && !idlesNow.empty()
                    && tw::BoardWaiting() && underWay.startsWith(QStringLiteral("0107"))
                    && underWay != QString::fromStdString(idlesNow.front()).toUpper()) {
                    woken = true;
                    if (t->chkLoop->isChecked())
                        t->chkLoop->click();
                    QTest::mouseClick(pulse, Qt::LeftButton);
                    return;
                }
                // Two passes after the click: its command has had its turn between them.
                if ((made && idles >= idlesAtClick + 2) || since.elapsed() > 3 * kRunMostMs)
                    if (t->chkLoop->isChecked())
                        t->chkLoop->click();
            });
            t->chkLoop->setChecked(true);
            sim.ClearTrace();
            since.start();
            watch.start();
            t->cmd_TagDetection_Detection->click();
            watch.stop();
            Settle();
            const auto [gaps, idles] = passes();
            if (control == t->pot_TagDetection_AWuCycleEnd[1]) {
                EXPECT_TRUE(control->isChecked());
                EXPECT_GE(idles.size(), idlesAtClick + 1) << "a pass after the click's";
                EXPECT_NE(idles.front(), idles.back()) << "a later pass's Idle asks the other wake-up";
                continue;
            }
            ASSERT_GE(idles.size(), idlesAtClick + 2) << "the loop went on after the click";
            std::size_t shortest = SIZE_MAX, longest = 0;
            bool probed = false;
            for (std::size_t i = 0; i + 1 < gaps.size(); ++i) {  // the last gap is the run's end
                shortest = std::min(shortest, gaps[i].size());
                longest = std::max(longest, gaps[i].size());
                for (const std::string& fn : gaps[i])
                    probed = probed || fn == "QA70NXDll_SendReceive";
            }
            std::string seen;
            for (const auto& gap : gaps) {
                seen += "| ";
                for (const std::string& fn : gap)
                    seen += fn + " ";
            }
            if (control == t->panel().cmdResetSetH2RF)
                EXPECT_GT(longest, shortest) << "one pass holds the reset's calls besides its own: " << seen;
            else
                EXPECT_TRUE(probed) << "the probe's exchange between two passes: " << seen;
        }
    }
}

// A control a window's run leaves enabled whose command does not act between
// two steps of the run: clicked during the run (the click reaches it at the
// run's next yield), it waits, drawn pressed, and its command runs once when
// the run has ended, at either rate: the PWM tag window's RF OFF and RF ON
// during its inventory loop (between two passes), the VLO2K window's own
// Inventory during its loop (once the loop has ended).
TEST_F(BoardWait, AClickARunRefusesWaitsPressedAndIsDoneOnceTheRunHasEnded)
{
    if (!QueuedInputAvailable())
        GTEST_SKIP() << "no queued clicks without Qt's platform headers (qt6-base-private-dev)";
    constexpr qint64 kClickAtMs = 300;
    constexpr qint64 kRunMostMs = 6000;
    struct Row {
        const char* menu;
        QString id;
        const char* name;
        const char* title;  // the command's log entry
        QPushButton* Iso15693FamilyWindow::*button;
        bool waits = false;  // its command never runs inside the run
    };
    const Row rows[] = {
        {"VX40GR02K-W2", tw::win::VX40GR_PWM, "RF OFF", "QA70NX RF OFF", &Iso15693FamilyWindow::cmdRF_OFF},
        {"VX40GR02K-W2", tw::win::VX40GR_PWM, "RF ON", "QA70NX CONFIGURATION", &Iso15693FamilyWindow::cmdRF_ON},
        // The loop's own Inventory: one inventory once the loop has ended.
        {"VLO2K", tw::win::ISO15693, "Inventory", "INVENTORY", &Iso15693FamilyWindow::cmdInventory, true},
    };
    for (const Row& row : rows)
    for (const int rate : {int(iso15693::kRateHigh), int(iso15693::kRateLow)}) {
        SCOPED_TRACE(std::string(row.menu) + ": " + row.name + (rate == iso15693::kRateLow ? " at \"Low\"" : " at \"High\""));
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        auto* w = dynamic_cast<Iso15693FamilyWindow*>(OpenFromMenu(row.menu, row.id));
        ASSERT_NE(w, nullptr);
        w->optDataRate[size_t(rate)]->setChecked(true);
        Settle();
        QPushButton* button = w->*row.button;
        const QString title = QString::fromLatin1(row.title);
        const auto log = [w] { return w->log().LogText(); };
        qsizetype before = log().count(title);
        // What one such command adds to the log, the command made alone.
        qsizetype once = 1;
        if (row.waits) {
            button->click();
            Settle();
            once = log().count(title) - before;
            before += once;
            ASSERT_GT(once, 0);
        }
        bool made = false, shownDown = false, doneInRun = false;
        QElapsedTimer since;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!made && since.elapsed() >= kClickAtMs) {
                made = QueueClickInView(row.id, button);
                ASSERT_TRUE(made) << "the button shows during the loop";
                since.start();
                return;
            }
            if (!made)
                return;
            shownDown = shownDown || button->isDown();
            doneInRun = doneInRun || (!row.waits && log().count(title) > before);
            // A few passes after the click: taken between two of them, or waiting.
            if ((doneInRun || shownDown || since.elapsed() > kRunMostMs) && since.elapsed() > 200
                && w->chkLoop->isChecked())
                w->chkLoop->click();
        });
        InventoryLoopWatched(w, since, watch);
        const qsizetype afterRun = log().count(title);
        Settle();
        EXPECT_TRUE(made);
        EXPECT_TRUE(doneInRun || shownDown) << "the click was taken: done in the run, or waiting drawn pressed";
        if (row.waits) {
            EXPECT_TRUE(shownDown) << "drawn pressed while the run goes on";
            EXPECT_EQ(log().count(title), afterRun + once) << "the click's command once, after the run";
        } else {
            EXPECT_EQ(log().count(title), before + 1) << "the click's command once";
        }
        if (!doneInRun && !row.waits) {
            EXPECT_EQ(afterRun, before) << "not done inside the run";
            const QString text = log();
            EXPECT_GT(text.lastIndexOf(title), text.lastIndexOf(QStringLiteral("INVENTORY"))) << "after the run";
        }
        EXPECT_FALSE(button->isDown()) << "up again once done";
        EXPECT_EQ(tw::HeldInputCount(), 0);
    }
}

// What never needs the board works at once while the chip sleeps in the
// console's Idle: the status bar's "Simulated field" button shows the field
// window, Help > About (chosen with the mouse) its window, the Save Log and
// Clear Log of the windows whose commands take the board (the Toolbox, the
// Script tool, the NDEF composer, the ZT52B and ISO14443-B NFC windows) ask
// where to save and clear their log, the NFC window's "show Log" shows it; and
// the Idle runs on to its time-out.
TEST_F(BoardWait, TheFieldWindowAndHelpOpenAtOnceDuringAnIdle)
{
    struct Case {
        const char* what;
        std::function<QWidget*()> open;           // the window the click goes to, opened before the Idle
        std::function<bool(QWidget*)> takenNow;  // the click during the Idle: whether it was taken at once
        std::function<bool()> after = {};          // once the Idle has answered: what it did then
    };
    const auto menuOf = [](QAction* item) -> QMenu* {
        for (QObject* shown : item ? item->associatedObjects() : QObjectList())
            if (auto* m = qobject_cast<QMenu*>(shown))
                return m;
        return nullptr;
    };
    // An item chosen with the mouse from its menu; the menu closes as it is chosen.
    const auto chooseItem = [this, menuOf](const char* caption) {
        QAction* item = MenuItem(caption);
        QMenu* menu = menuOf(item);
        if (!menu)
            return false;
        menu->popup(QPoint(0, 0));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        const bool closed = !menu->isVisible();
        menu->hide();
        return closed;
    };
    const auto opens = [](const char* what, const QString& window, std::function<void()> click) {
        return Case{what, [] { return static_cast<QWidget*>(nullptr); }, [window, click](QWidget*) {
                        const bool closed = tw::Windows().find(window) == nullptr;
                        click();
                        return closed && tw::Windows().find(window) != nullptr;
                    }};
    };
    const auto button = [](QWidget* w, const char* caption) -> QPushButton* {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text().compare(QLatin1String(caption), Qt::CaseInsensitive) == 0 && b->isVisibleTo(w))
                return b;
        return nullptr;
    };
    const QString marker = QStringLiteral("to be saved or cleared");  // a line of its own
    // A log button of `window`, its log shown first where the window hides it at load.
    const auto logButton = [&, this](const char* what, const QString& window, const char* caption) {
        const bool clears = QLatin1String(caption).compare(QLatin1String("Clear Log"), Qt::CaseInsensitive) == 0;
        return Case{what,
                    [=] {
                        QWidget* w = tw::Windows().open(window);
                        if (!w)
                            return w;
                        if (QPushButton* show = button(w, "show Log"))
                            show->click();
                        Settle();
                        return w;
                    },
                    [=, this](QWidget* w) {
                        QPushButton* b = button(w, caption);
                        auto* pane = w->findChild<tw::LogView*>();
                        if (!b || !pane)
                            return false;
                        const int saves = dialogs.count(tw::DialogDouble::Kind::SaveFile);
                        pane->AppendText(QStringLiteral("\r\n") + marker);
                        const bool had = pane->toPlainText().contains(marker);
                        QTest::mouseClick(b, Qt::LeftButton);
                        return clears ? had && !pane->toPlainText().contains(marker)
                                      : dialogs.count(tw::DialogDouble::Kind::SaveFile) > saves;
                    }};
    };
    const Case cases[] = {
        opens("the status bar's \"Simulated field\"", tw::win::SimulatedField,
              [this] { QTest::mouseClick(main->cmdSimulatedField, Qt::LeftButton); }),
        opens("Tools > CRC calculation from the menu", tw::win::CrcCalculation,
              [&] { chooseItem("CRC calculation"); }),
        // A board window's item: the menu closes at once, the window opens once the Idle has answered.
        {"a board window's item (VLO2K), after the call", [] { return static_cast<QWidget*>(nullptr); },
         [&](QWidget*) { return chooseItem("VLO2K") && !tw::Windows().find(tw::win::ISO15693); },
         [] { return tw::Windows().find(tw::win::ISO15693) != nullptr; }},
        opens("Help > About", tw::win::About,
              [this] {
                  main->mnuHelp->popup(QPoint(0, 0));
                  QTest::mouseClick(main->mnuHelp, Qt::LeftButton, {},
                                    main->mnuHelp->actionGeometry(main->mnuabout).center());
              }),
        logButton("the Toolbox's Save Log", tw::win::DemoKitTools, "Save Log"),
        logButton("the Toolbox's Clear Log", tw::win::DemoKitTools, "Clear Log"),
        logButton("the Script tool's Save Log", tw::win::Script, "Save Log"),
        logButton("the Script tool's Clear Log", tw::win::Script, "Clear Log"),
        logButton("the NDEF composer's save log", tw::win::NdefCreator, "save log"),
        logButton("the NDEF composer's clear log", tw::win::NdefCreator, "clear log"),
        logButton("the ZT52B window's save log", tw::win::ZT52B, "save log"),
        logButton("the ZT52B window's clear log", tw::win::ZT52B, "clear log"),
        logButton("the ISO14443-B NFC window's Save Log", tw::win::ISO14443B_NFC, "Save Log"),
        logButton("the ISO14443-B NFC window's Clear Log", tw::win::ISO14443B_NFC, "Clear Log"),
        {"the ISO14443-B NFC window's \"show Log\"", [] { return tw::Windows().open(tw::win::ISO14443B_NFC); },
         [&](QWidget* w) {
             QPushButton* show = button(w, "show Log");
             if (!show)
                 return false;
             QTest::mouseClick(show, Qt::LeftButton);
             return show->text() == QStringLiteral("hide Log");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        QWidget* target = c.open();
        ReaderChipConsole* w = ConsoleWithIdle(kIdle2s);
        ASSERT_NE(w, nullptr);
        bool during = false, takenDuring = false;
        QTimer::singleShot(300, w, [&] {
            during = tw::BoardWaiting();
            takenDuring = c.takenNow(target);
        });
        w->cmdSendCommandCode07->click();
        EXPECT_TRUE(during) << "clicked while the chip slept";
        EXPECT_TRUE(takenDuring) << "taken at once";
        EXPECT_EQ(w->txtCommandCode07Answer->text(), QStringLiteral("000101")) << "the Idle ran to its time-out";
        main->mnuHelp->hide();
        if (c.after) {
            Settle();
            EXPECT_TRUE(c.after()) << "carried out once the Idle has answered";
        }
    }
}

// The IRQ_IN pulse buttons of the console and of the Toolbox are wires beside
// the USB transfer: pressed 300 ms into the console's 2 s Idle, each wakes the
// chip, which answers at once that IRQ in woke it.
TEST_F(BoardWait, APulseButtonWakesTheChipFromTheConsolesIdle)
{
    struct Case {
        const char* what;
        std::function<QWidget*(ReaderChipConsole*)> button;
        const char* itemBefore = nullptr;  // a menu's item chosen just before the pulse
    };
    const Case cases[] = {
        {"the console's", [](ReaderChipConsole* w) { return w->cmdSendIRQPulse; }},
        {"the console's, a menu's item held before it", [](ReaderChipConsole* w) { return w->cmdSendIRQPulse; },
         "VLO2K"},
        {"the Toolbox's",
         [](ReaderChipConsole*) {
             QWidget* tools = tw::Windows().find(tw::win::DemoKitTools);
             return tools ? tools->findChild<QPushButton*>(QStringLiteral("cmdSendIRQPulse")) : nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        ASSERT_NE(OpenFromMenu("Tool box", tw::win::DemoKitTools), nullptr);
        ReaderChipConsole* w = ConsoleWithIdle(kIdle2s);
        ASSERT_NE(w, nullptr);
        QWidget* pulse = c.button(w);
        ASSERT_NE(pulse, nullptr);
        QElapsedTimer sincePulse;
        bool menuClosed = false;
        QTimer::singleShot(300, w, [&] {
            if (c.itemBefore) {
                QAction* item = MenuItem(c.itemBefore);
                QMenu* menu = nullptr;
                for (QObject* shown : item->associatedObjects())
                    if (auto* m = qobject_cast<QMenu*>(shown))
                        menu = m;
                ASSERT_NE(menu, nullptr);
                menu->popup(QPoint(0, 0));
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                menuClosed = !menu->isVisible();
                // The pulse's click as the window system brings it, which an open menu would take.
                if (QueueClick(pulse)) {
                    sincePulse.start();
                    return;
                }
            }
            sincePulse.start();
            QTest::mouseClick(pulse, Qt::LeftButton);
        });
        sim.ClearTrace();
        w->cmdSendCommandCode07->click();
        ASSERT_TRUE(sincePulse.isValid()) << "the Idle ended before the pulse";
        EXPECT_LE(sincePulse.elapsed(), 100) << "the Idle ends with the pulse";
        EXPECT_EQ(w->txtCommandCode07Answer->text(), QStringLiteral("000108")) << "IRQ in woke the chip";
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendIRQPulse").size(), 1);
        if (c.itemBefore) {
            EXPECT_TRUE(menuClosed) << "the menu closed as its item was chosen";
            Settle();
            EXPECT_NE(tw::Windows().find(tw::win::ISO15693), nullptr) << "the item, once the Idle has answered";
        }
    }
}

// A dialog opened while the chip sleeps its 7 s (the user stays in it from
// 1 s to 9 s) does not stretch the chip's time: the Idle ended at its
// time-out, by the tags' clock, and is answered as soon as the dialog closes.
TEST_F(BoardWait, ADialogOpenDuringTheIdleLeavesTheChipItsOwnTime)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    ReaderChipConsole* w = ConsoleWithIdle(kIdle7s);
    ASSERT_NE(w, nullptr);
    QElapsedTimer sinceClose;
    QTimer::singleShot(1000, w, [&] {
        QDialog dialog(w);
        dialog.setModal(true);
        QTimer::singleShot(8000, &dialog, [&] {
            sinceClose.start();
            dialog.reject();
        });
        dialog.exec();
    });
    const auto clockBefore = sim.BoardState()["clockMicros"].get<uint64_t>();
    QElapsedTimer took;
    took.start();
    w->cmdSendCommandCode07->click();
    ASSERT_TRUE(sinceClose.isValid()) << "the Idle was answered after " << took.elapsed() << " ms, the dialog open";
    EXPECT_LE(sinceClose.elapsed(), 250) << "answered once the dialog closed";
    EXPECT_EQ(w->txtCommandCode07Answer->text(), QStringLiteral("000101")) << "woken by its time-out";
    const double clockSeconds = double(sim.BoardState()["clockMicros"].get<uint64_t>() - clockBefore) / 1e6;
    EXPECT_NEAR(clockSeconds, 9 * 97 * 256 / 32000.0, 0.1) << "the tags' clock moved by the chip's own sleep";

    // Save Log pressed during the Idle opens its file dialog at once, which
    // takes every key, its completion list's too: a name typed that an
    // existing file completes, Return, and that file holds the log.
    SCOPED_TRACE("Save Log's dialog during the Idle");
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    ReaderChipConsole* c = ConsoleWithIdle(kIdle2s);
    ASSERT_NE(c, nullptr);
    const QString marker = QStringLiteral("the log to be saved");
    c->log().Append(QStringLiteral("\r\n") + marker);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SaveDialogFill fill(dialogs, dir.filePath(QStringLiteral("existing-name.log")));
    ASSERT_TRUE(fill.made());
    QTimer::singleShot(300, c, [&] {
        fill.start();
        QTest::mouseClick(c->cmdSaveLog, Qt::LeftButton);
    });
    c->cmdSendCommandCode07->click();
    fill.stop();
    EXPECT_TRUE(fill.typedDuring()) << "the dialog opened while the chip slept";
    EXPECT_TRUE(fill.completedDuring()) << "its completion list took its keys while the chip slept";
    const QString saved = fill.heldOnce(marker);
    EXPECT_TRUE(saved.contains(marker)) << "the file the name completed holds the log: " << saved.toStdString();
}

// Closing the waiting window closes it at once: the console during its 7 s
// Idle (by its frame's close box or Ctrl+F4), the tag detection during its
// calibration's eight Idles. The wait ends as at quitting, and so does every
// wait after it in the run; nothing sends a call again, and nothing says the
// board is lost.
TEST_F(BoardWait, ClosingTheWaitingWindowClosesItAtOnce)
{
    struct Case {
        const char* how;
        QString window;
        std::function<QPushButton*()> prepare;  // the window ready; the button that waits
        std::function<void(QWidget*)> close;
        qsizetype mostCalls;                    // CVCmd calls the run makes up to its end
    };
    const auto closeBox = [](const QString& name) {
        return [name](QWidget*) { tw::Windows().frame(name)->close(); };
    };
    const auto idle7s = [this] {
        ReaderChipConsole* w = ConsoleWithIdle(kIdle7s);
        return w ? w->cmdSendCommandCode07 : nullptr;
    };
    const Case cases[] = {
        {"the console's close box", tw::win::ConsoleQB70NX, idle7s, closeBox(tw::win::ConsoleQB70NX), 1},
        {"the console's Ctrl+F4", tw::win::ConsoleQB70NX, idle7s,
         [](QWidget* w) {
             QWidget* at = w->focusWidget() ? w->focusWidget() : w;
             QTest::keyClick(at, Qt::Key_F4, Qt::ControlModifier);
         },
         1},
        {"the tag detection's close box during its calibration", tw::win::TagDetection,
         [this]() -> QPushButton* {
             auto* t = qobject_cast<frmQA70NX_TagDetection_UI*>(OpenFromMenu("Tag Detection tool", tw::win::TagDetection));
             return t ? t->cmd_TagDetection_calibration : nullptr;
         },
         closeBox(tw::win::TagDetection), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        const QString connected = tw::Connection().text();
        QPushButton* start = c.prepare();
        ASSERT_NE(start, nullptr);
        QWidget* w = tw::Windows().find(c.window);
        QElapsedTimer sinceClose;
        QTimer::singleShot(300, w, [&] {
            sinceClose.start();
            c.close(w);
        });
        sim.ClearTrace();
        start->click();
        while (tw::Windows().find(c.window) && sinceClose.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(tw::Windows().find(c.window), nullptr);
        EXPECT_LE(sinceClose.elapsed(), 250) << "gone within a quarter of a second";
        Settle();
        EXPECT_LE(sim.RequestsOf("QA70NXDll_CVCmd").size(), c.mostCalls) << "no call is sent again";
        EXPECT_TRUE(sim.RequestsOf("QA70NXDLL_USBconnect").isEmpty()) << "no reconnect";
        EXPECT_EQ(tw::Connection().text(), connected) << "the board is not said lost";
        EXPECT_TRUE(sim.BoardState()["link"].get<bool>());
    }
}

// The run of a window that closes has the chip's sleep ended, and every sleep
// after it until the run ends (a run that goes on to its next Idle without
// looking at its stop flag still ends at once); its exchanges are not cut, the
// one on air at the close nor those after it, so a write in steps reaches its
// end; its window's next run sleeps as usual.
TEST_F(BoardWait, EverySleepOfAClosedWindowsRunEndsAndItsExchangesAreAnswered)
{
    ASSERT_TRUE(sim.LoadField(
        R"({"chip":"QB70NX","airTime":true,"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"}]})"))
        << sim.LastError();
    const QString idle7s = QStringLiteral("01") + QString::fromLatin1(kIdle7s).remove(u' ');
    // 32 blocks read at the low rate: about 0.2 s on air, so the
    // program has its turns (and the close comes) inside the exchange.
    const QString longRead = QStringLiteral("0023001F");
    tw::BusyState state;
    QElapsedTimer took;
    qint32 first = 0, second = 0;
    tw::ReaderResult underWay, after;
    {
        tw::BusyGuard run(state);
        ASSERT_TRUE(run);
        ASSERT_EQ(tw::Reader().QA70NXDll_Select(QStringLiteral("0121")).answer, QStringLiteral("0000"));
        bool closedOnAir = false;
        QTimer::singleShot(50, [&] {
            closedOnAir = tw::BoardCallUnderWay();
            tw::EndBoardWaitOf(state);
        });
        underWay = tw::Reader().QA70NXDll_SendReceive(longRead);
        EXPECT_TRUE(closedOnAir) << "the close came during the exchange";
        after = tw::Reader().QA70NXDll_SendReceive(longRead);
        took.start();
        first = tw::Reader().QA70NXDll_CVCmd(idle7s).status;
        second = tw::Reader().QA70NXDll_CVCmd(idle7s).status;
    }
    for (const tw::ReaderResult& r : {underWay, after}) {
        EXPECT_EQ(r.status, 0) << "the exchange is answered";
        EXPECT_TRUE(r.answer.startsWith(u"80") && r.answer.size() > 2 * 32 * 4) << r.answer.toStdString();
    }
    EXPECT_EQ(first, tw::kWaitCut);
    EXPECT_EQ(second, tw::kWaitCut);
    EXPECT_LE(took.elapsed(), 1500) << "neither Idle sleeps its 7 s";
    tw::BusyGuard next(state);
    const tw::ReaderResult r =
        tw::Reader().QA70NXDll_CVCmd(QStringLiteral("01070E0121007901180003606000003F03"));  // 4 periods of 32 ms
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.answer, QStringLiteral("000101"));
}

// STOP of a script loop pressed while the chip sleeps its 7 s Idle goes grey
// at once, taken; the Idle runs to its time-out and the loop makes no other pass.
TEST_F(BoardWait, StopDuringTheIdleIsShownTakenAndTheRunEndsWhenTheExchangeReturns)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    auto* script = qobject_cast<frmQA70NX_Script*>(OpenFromMenu("Script tool", tw::win::Script));
    ASSERT_NE(script, nullptr);
    script->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("QA70NXDLL_CVCMD, 01") + QString::fromLatin1(kIdle7s).remove(u' '));
    script->chkLoopOnScript->setChecked(true);
    bool shownTaken = false;
    QTimer::singleShot(1000, script, [&] {
        ASSERT_TRUE(script->cmdLaunchScriptSTOP->isVisible()) << "the loop runs";
        QTest::mouseClick(script->cmdLaunchScriptSTOP, Qt::LeftButton);
        shownTaken = !script->cmdLaunchScriptSTOP->isEnabled();
    });
    sim.ClearTrace();
    QElapsedTimer took;
    took.start();
    script->cmdLaunchScript->click();
    EXPECT_TRUE(shownTaken) << "STOP goes grey as it is pressed";
    EXPECT_GE(took.elapsed(), 6500) << "the Idle runs to its time-out";
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd").size(), 1) << "no other pass";
    Settle();
    EXPECT_TRUE(script->cmdLaunchScriptSTOP->isEnabled() || !script->cmdLaunchScriptSTOP->isVisible());
}

// A window closed while the console's Idle sleeps closes at once, and its
// unload (the reset and echo that leave the reader idle for the next window)
// goes out once the Idle has answered, not into its call.
TEST_F(BoardWait, AWindowClosedDuringAnothersWaitUnloadsOnceTheCallHasReturned)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    ASSERT_NE(OpenFromMenu("VLO2K", tw::win::ISO15693), nullptr);
    ReaderChipConsole* w = ConsoleWithIdle(kIdle2s);
    ASSERT_NE(w, nullptr);
    bool goneAtOnce = false;
    QTimer::singleShot(300, w, [&] {
        tw::Windows().frame(tw::win::ISO15693)->close();
        goneAtOnce = tw::Windows().find(tw::win::ISO15693) == nullptr;
    });
    sim.ClearTrace();
    w->cmdSendCommandCode07->click();
    Settle();
    EXPECT_TRUE(goneAtOnce);
    QStringList calls;
    for (const auto& e : sim.Trace())
        calls << QString::fromStdString(e["fn"].get<std::string>() + " " + std::to_string(e["status"].get<int>()));
    EXPECT_EQ(calls.join(u", ").toStdString(), "QA70NXDll_CVCmd 0, QA70NXDll_ResetSPI 0, QA70NXDll_Echo 0")
        << "the Idle, then the closed window's unload";
    EXPECT_EQ(w->txtCommandCode07Answer->text(), QStringLiteral("000101"));
}

// While the chip sleeps, the input that commands or chooses is held at its
// control, whatever way it comes (the mouse, a key, a button's letter, the
// wheel): nothing of it runs inside the call, a button pressed shows it down,
// and once the call has returned each is carried out once, in the order it
// was made. The rest is taken at once: text typed into a box or into an
// editable list, a tab, a dialog's buttons, a control that works beside the
// board's call.
TEST_F(BoardWait, TheSleepHoldsTheInputThatCommandsOrChoosesUntilTheCallReturnsAndTakesTheRest)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    struct Probe : QWidget {
        QPushButton* go = new QPushButton(QStringLiteral("&Go"), this);
        QPushButton* go2 = new QPushButton(QStringLiteral("go 2"), this);
        QPushButton* go3 = new QPushButton(QStringLiteral("go 3"), this);
        QListWidget* many = new QListWidget(this);
        QLineEdit* box = new QLineEdit(this);
        QComboBox* list = new QComboBox(this);
        QComboBox* edit = new QComboBox(this);
        QCheckBox* tick = new QCheckBox(QStringLiteral("tick"), this);
        QTabBar* tabs = new QTabBar(this);
        QPushButton* pin = new QPushButton(QStringLiteral("pin"), this);
        QDialog* dialog = new QDialog(this);
        QPushButton* inDialog = new QPushButton(QStringLiteral("ok"), dialog);
        // A dialog whose box completes a name from a list of its own.
        QDialog* naming = new QDialog(this);
        QLineEdit* name = new QLineEdit(naming);
        QCompleter* names = new QCompleter(QStringList{QStringLiteral("alpha.log"), QStringLiteral("beta.log")}, naming);
        Probe()
        {
            auto* column = new QVBoxLayout(this);
            for (QWidget* w : std::initializer_list<QWidget*>{go, go2, go3, box, list, edit, tick, tabs, many, pin})
                column->addWidget(w);
            for (int i = 0; i < 40; ++i)
                many->addItem(QStringLiteral("row %1").arg(i));
            many->setFixedHeight(80);
            name->setCompleter(names);
            naming->setModal(true);
            list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
            list->setCurrentIndex(1);
            edit->setEditable(true);
            edit->addItems({QStringLiteral("1"), QStringLiteral("2")});
            tabs->addTab(QStringLiteral("one"));
            tabs->addTab(QStringLiteral("two"));
            tw::WorksWhileBoardWaits(pin);
        }
    };
    tw::Windows().registerWindow(QStringLiteral("frmGateProbe"), [] { return new Probe; });
    auto* probe = static_cast<Probe*>(tw::Windows().open(QStringLiteral("frmGateProbe")));
    ASSERT_NE(probe, nullptr);
    Settle();
    std::map<std::string, int> heard;
    std::vector<std::string> order;  // what was heard, in turn
    const auto hear = [&heard, &order](const char* what) {
        return [&heard, &order, what] {
            ++heard[what];
            order.emplace_back(what);
        };
    };
    QObject::connect(probe->go, &QPushButton::pressed, hear("go"));
    QObject::connect(probe->box, &QLineEdit::returnPressed, hear("return"));
    QObject::connect(probe->box, &QLineEdit::textEdited, hear("typed"));
    QObject::connect(probe->list, &QComboBox::currentIndexChanged, hear("chosen"));
    QObject::connect(probe->edit, &QComboBox::editTextChanged, hear("edited"));
    QObject::connect(probe->tick, &QCheckBox::toggled, hear("ticked"));
    QObject::connect(probe->tabs, &QTabBar::currentChanged, hear("tab"));
    QObject::connect(probe->pin, &QPushButton::clicked, hear("pin"));
    QObject::connect(probe->inDialog, &QPushButton::clicked, hear("dialog"));
    QObject::connect(probe->many->verticalScrollBar(), &QScrollBar::valueChanged, hear("scrolled"));
    QObject::connect(probe->names, qOverload<const QString&>(&QCompleter::activated), hear("completed"));

    struct Case {
        const char* what;
        const char* heard;  // the signal the input gives when it is taken
        bool atOnce;        // taken during the sleep; else held until the call has returned
        std::function<void(Probe*)> input;
    };
    // What is taken at once comes first: once a window holds input, what
    // follows in it waits behind (below).
    const Case cases[] = {
        {"text typed into a box", "typed", true, [](Probe* p) { QTest::keyClicks(p->box, QStringLiteral("A1")); }},
        {"text typed into an editable list", "edited", true,
         [](Probe* p) { QTest::keyClicks(p->edit->lineEdit(), QStringLiteral("7")); }},
        {"a tab", "tab", true,
         [](Probe* p) {
             QTest::mouseClick(p->tabs, Qt::LeftButton, {}, p->tabs->tabRect(1 - p->tabs->currentIndex()).center());
         }},
        {"a list's scroll bar", "scrolled", true,
         [](Probe* p) {
             QScrollBar* bar = p->many->verticalScrollBar();
             bar->setValue(0);
             QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
         }},
        {"a control that works beside the call", "pin", true, [](Probe* p) { QTest::mouseClick(p->pin, Qt::LeftButton); }},
        {"a dialog's button", "dialog", true,
         [](Probe* p) {
             p->dialog->show();
             QTest::mouseClick(p->inDialog, Qt::LeftButton);
             p->dialog->hide();
         }},
        {"a dialog's completion list (a popup of no window)", "completed", true,
         [](Probe* p) {
             p->naming->show();
             QApplication::setActiveWindow(p->naming);
             p->name->setFocus();  // the box takes what its list completes while it has the focus
             p->name->clear();
             QTest::keyClicks(p->name, QStringLiteral("al"));
             QWidget* popup = p->names->popup();
             if (popup->isVisible()) {
                 QTest::keyClick(popup, Qt::Key_Down);
                 QTest::keyClick(popup, Qt::Key_Return);
             }
             p->naming->hide();
         }},
        {"a button's click", "go", false, [](Probe* p) { QTest::mouseClick(p->go, Qt::LeftButton); }},
        {"a list's Down", "chosen", false, [](Probe* p) { QTest::keyClick(p->list, Qt::Key_Down); }},
        {"a button's Space", "go", false, [](Probe* p) { QTest::keyClick(p->go, Qt::Key_Space); }},
        {"a button's letter", "go", false,
         [](Probe* p) {
             // A letter's shortcut is heard in the active window.
             QApplication::setActiveWindow(p->window());
             QTest::keyClick(p, Qt::Key_G, Qt::AltModifier);
         }},
        {"a box's Return", "return", false, [](Probe* p) { QTest::keyClick(p->box, Qt::Key_Return); }},
        {"a box's tick", "ticked", false, [](Probe* p) { QTest::mouseClick(p->tick, Qt::LeftButton, {}, QPoint(6, p->tick->height() / 2)); }},
    };
    ReaderChipConsole* w = ConsoleWithIdle(kIdle2s);
    ASSERT_NE(w, nullptr);
    std::vector<int> during;
    bool shownDown = false;
    QTimer::singleShot(300, w, [&] {
        for (const Case& c : cases) {
            const int before = heard[c.heard];
            c.input(probe);
            during.push_back(heard[c.heard] - before);
            if (std::string(c.what) == "a button's click")
                shownDown = probe->go->isDown();
        }
    });
    w->cmdSendCommandCode07->click();
    ASSERT_EQ(during.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(during[i] > 0, cases[i].atOnce) << cases[i].what << (cases[i].atOnce ? " is taken at once" : " is held");
    EXPECT_TRUE(shownDown) << "the button held shows its press taken";
    EXPECT_EQ(probe->box->text(), QStringLiteral("A1"));
    EXPECT_EQ(probe->edit->currentText(), QStringLiteral("17"));
    EXPECT_EQ(probe->name->text(), QStringLiteral("alpha.log")) << "the name the completion list chose";
    EXPECT_EQ(w->txtCommandCode07Answer->text(), QStringLiteral("000101")) << "the Idle ran to its time-out";

    // Once the call has returned, the held input is carried out, once each, in the order made.
    const std::vector<std::string> heardDuring = order;
    order.clear();
    Settle();
    std::vector<std::string> held;
    for (const Case& c : cases)
        if (!c.atOnce)
            held.emplace_back(c.heard);
    EXPECT_EQ(order, held) << "each held input once the Idle has answered, in the order made";
    EXPECT_EQ(probe->list->currentIndex(), 2) << "the list's Down chose as the user asked";
    EXPECT_TRUE(probe->tick->isChecked());
    EXPECT_FALSE(probe->go->isDown());

    probe->list->setCurrentIndex(1);
    for (const Case& c : cases) {
        const int before = heard[c.heard];
        c.input(probe);
        EXPECT_GT(heard[c.heard], before) << c.what << " once the Idle has answered";
    }

    // Three buttons of the window clicked while the chip sleeps, the focus
    // moved on after them: each shows its press taken until it is carried
    // out, the status bar says how many wait, and once the Idle has answered
    // they are carried out in the order made, the words gone.
    {
        SCOPED_TRACE("three buttons held");
        auto* words = main->findChild<QLabel*>(QStringLiteral("StatusBarHeldInput"));
        EXPECT_NE(words, nullptr) << "the status bar's words on what waits";
        QObject::connect(probe->go2, &QPushButton::pressed, hear("go2"));
        QObject::connect(probe->go3, &QPushButton::pressed, hear("go3"));
        bool allDown = false;
        QString said;
        QTimer::singleShot(300, w, [&] {
            for (QPushButton* b : {probe->go, probe->go2, probe->go3})
                QTest::mouseClick(b, Qt::LeftButton);
            probe->box->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
            allDown = probe->go->isDown() && probe->go2->isDown() && probe->go3->isDown();
            said = words && words->isVisible() ? words->text() : QString();
        });
        order.clear();
        w->cmdSendCommandCode07->click();
        EXPECT_TRUE(order.empty()) << "nothing carried out during the sleep";
        EXPECT_TRUE(allDown) << "every held button shows its press taken";
        EXPECT_EQ(said.toStdString(), "3 clicks wait for the reader board");
        Settle();
        EXPECT_EQ(order, (std::vector<std::string>{"go", "go2", "go3"}));
        EXPECT_FALSE(words && words->isVisible()) << "the words go once nothing waits";
        for (QPushButton* b : {probe->go, probe->go2, probe->go3})
            EXPECT_FALSE(b->isDown());
    }
    tw::Windows().close(QStringLiteral("frmGateProbe"));

    // The same in the program's windows: a held command meets its window as
    // it was when the user made it, and what is held for a window goes with
    // its close.
    struct Row {
        const char* what;
        std::function<void()> prepare;  // before the console that sends the Idle opens
        std::function<void(ReaderChipConsole*)> during;
        std::function<void()> after;    // once the Idle has answered and what was held is done
    };
    frmQA70NX_ISO15693_UI* vlo = nullptr;
    const auto openVlo = [&, this] {
        vlo = dynamic_cast<frmQA70NX_ISO15693_UI*>(OpenFromMenu("VLO2K", tw::win::ISO15693));
        ASSERT_NE(vlo, nullptr);
    };
    const auto menuOf = [](QAction* item) -> QMenu* {
        for (QObject* shown : item ? item->associatedObjects() : QObjectList())
            if (auto* m = qobject_cast<QMenu*>(shown))
                return m;
        return nullptr;
    };
    bool asMade = false;
    QElapsedTimer sinceClose;
    const Row rows[] = {
        {"a click, then text typed into the box it reads",
         [&] {
             openVlo();
             vlo->txt_ISO15693_AnyFrame->setText(QStringLiteral("260100"));
         },
         [&](ReaderChipConsole*) {
             QTest::mouseClick(vlo->cmd_ISO15693_SendFrame, Qt::LeftButton);
             QTest::keyClicks(vlo->txt_ISO15693_AnyFrame, QStringLiteral("00"));
             asMade = vlo->txt_ISO15693_AnyFrame->text() == QStringLiteral("260100");
         },
         [&] {
             EXPECT_TRUE(asMade) << "the box as it was while the click waits";
             const QStringList sent = sim.RequestsOf("QA70NXDll_SendReceive");
             EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const QString& r) { return r.startsWith(u"260100") && !r.startsWith(u"26010000"); }))
                 << "the frame the box held at the click: " << sent.join(u", ").toStdString();
             EXPECT_FALSE(std::any_of(sent.begin(), sent.end(), [](const QString& r) { return r.startsWith(u"26010000"); }))
                 << sent.join(u", ").toStdString();
             EXPECT_EQ(vlo->txt_ISO15693_AnyFrame->text(), QStringLiteral("26010000")) << "the text typed after it";
         }},
        {"a menu's Return, then an arrow",
         [] {},
         [&](ReaderChipConsole*) {
             QAction* script = MenuItem("Script tool");
             QMenu* tools = menuOf(script);
             ASSERT_NE(tools, nullptr);
             tools->popup(QPoint(0, 0));
             tools->setActiveAction(script);
             QTest::keyClick(tools, Qt::Key_Return);
             asMade = !tools->isVisible() && !tw::Windows().find(tw::win::Script);
             QTest::keyClick(tools, Qt::Key_Up);
             tools->hide();
         },
         [&] {
             EXPECT_TRUE(asMade) << "the menu closed at once, its item waiting";
             EXPECT_NE(tw::Windows().find(tw::win::Script), nullptr) << "the item Return chose";
             EXPECT_EQ(tw::Windows().find(tw::win::AutoDetect), nullptr);
         }},
        {"a click, then another tab of its window",
         [&] {
             openVlo();
             vlo->tabStripchoice->setCurrentIndex(0);
         },
         [&](ReaderChipConsole*) {
             QTest::mouseClick(vlo->cmdInventory, Qt::LeftButton);
             QTest::mouseClick(vlo->tabStripchoice, Qt::LeftButton, {}, vlo->tabStripchoice->tabRect(1).center());
             asMade = vlo->tabStripchoice->currentIndex() == 0;
         },
         [&] {
             EXPECT_TRUE(asMade) << "the tab waits behind the click";
             EXPECT_TRUE(vlo->log().LogText().contains(QStringLiteral("INVENTORY"))) << "the inventory ran";
             EXPECT_EQ(vlo->tabStripchoice->currentIndex(), 1) << "then the tab was chosen";
         }},
        {"the console's Echo and Send frame, then its frame closed",
         [] {},
         [&](ReaderChipConsole* c) {
             QTest::mouseClick(c->cmdEcho, Qt::LeftButton);
             QTest::mouseClick(c->cmdSendCommandCode07, Qt::LeftButton);
             sinceClose.start();
             tw::Windows().frame(tw::win::ConsoleQB70NX)->close();
         },
         [&] {
             EXPECT_EQ(tw::Windows().find(tw::win::ConsoleQB70NX), nullptr);
             EXPECT_LE(sinceClose.elapsed(), 250) << "gone within a quarter of a second";
             EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd").size(), 1) << "no Idle sent again";
             QStringList after;
             bool idle = false;
             for (const auto& e : sim.Trace()) {
                 const std::string fn = e["fn"].get<std::string>();
                 if (idle)
                     after << QString::fromStdString(fn);
                 idle = idle || fn == "QA70NXDll_CVCmd";
             }
             EXPECT_TRUE(after.isEmpty() || after.front() != QStringLiteral("QA70NXDll_Echo"))
                 << "the held Echo went with its window: " << after.join(u", ").toStdString();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        asMade = false;
        row.prepare();
        ReaderChipConsole* console = ConsoleWithIdle(kIdle2s);
        ASSERT_NE(console, nullptr);
        bool madeDuring = false;
        QTimer::singleShot(300, console, [&] {
            madeDuring = tw::BoardWaiting();
            row.during(console);
        });
        sim.ClearTrace();
        QPointer<QPushButton> send = console->cmdSendCommandCode07;
        send->click();
        for (QElapsedTimer t; !t.isValid() || (tw::HeldInputWaiting() && t.elapsed() < 3000);) {
            if (!t.isValid())
                t.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        Settle();
        EXPECT_TRUE(madeDuring) << "made while the chip slept";
        row.after();
    }
}

// While the console's Idle sleeps, another window's command and a menu's item
// are refused as a busy window refuses a click, and a call that reaches the
// library anyway is answered busy: none runs inside the sleeping call. Once
// the Idle has answered, the same clicks run.
TEST_F(BoardWait, ACommandOfAnotherWindowDuringTheSleepIsRefusedNotRunInsideIt)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    auto* tags = dynamic_cast<Iso15693FamilyWindow*>(OpenFromMenu("VLO2K", tw::win::ISO15693));
    ASSERT_NE(tags, nullptr);
    ReaderChipConsole* w = Console(OpenFromMenu("QB70NX commands", tw::win::ConsoleQB70NX));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->chooseCommand(QStringLiteral(" 07 : Idle ")));
    // Time-out only, after 64 periods of 32 ms.
    const QStringList frame = QStringLiteral("07 0E 01 21 00 79 01 18 00 03 60 60 00 00 3F 3F").split(u' ');
    for (int i = 0; i < 16; ++i)
        w->txtCode07Frame[size_t(i)]->setText(frame[i]);
    // A menu item chosen with the mouse, as a user chooses it.
    QAction* item = MenuItem("Tag Detection tool");
    ASSERT_NE(item, nullptr);
    QMenu* menu = nullptr;
    for (QObject* shown : item->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(shown))
            menu = m;
    ASSERT_NE(menu, nullptr);
    const auto choose = [&] {
        menu->popup(QPoint(0, 0));
        Settle();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        Settle();
    };
    int echoStatus = 0;
    int sentDuring = -1;
    bool openedDuring = true;
    tw::ExchangeLog echoLog;
    QTimer::singleShot(300, tags, [&] {
        tags->cmdInventory->click();
        const tw::ReaderResult echo = tw::Reader().QA70NXDll_Echo();
        echoStatus = echo.status;
        echoLog.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), echo.answer);
        sentDuring = sim.RequestsOf("QA70NXDll_SendReceive").size();
        choose();
        openedDuring = tw::Windows().find(tw::win::TagDetection) != nullptr;
        menu->hide();
    });
    sim.ClearTrace();
    w->cmdSendCommandCode07->click();
    EXPECT_EQ(sentDuring, 0) << "the inventory did not run during the sleep";
    EXPECT_EQ(echoStatus, tw::kNotSentBoardBusy) << "a call from inside the sleep is not sent";
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_Echo").isEmpty()) << "the board answers one call at a time";
    EXPECT_TRUE(echoLog.LogText().endsWith(QStringLiteral("<<< ") + QLatin1String(tw::kNotSentWords)))
        << "the log names the refusal, not an empty answer: " << echoLog.LogText().toStdString();
    EXPECT_FALSE(openedDuring) << "the menu's item is refused during the sleep";
    EXPECT_EQ(w->txtCommandCode07Answer->text(), QStringLiteral("000101"));
    tags->cmdInventory->click();
    EXPECT_FALSE(sim.RequestsOf("QA70NXDll_SendReceive").isEmpty()) << "the same click once the Idle has answered";
    choose();
    EXPECT_NE(tw::Windows().find(tw::win::TagDetection), nullptr) << "the same item once the Idle has answered";
}

// Quitting while the chip sleeps its 7 s: the wait ends, the run after it,
// and the program with it, within half a second.
TEST_F(BoardWait, QuittingDuringALongIdleEndsTheProgramAtOnce)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    ReaderChipConsole* w = Console(OpenFromMenu("QB70NX commands", tw::win::ConsoleQB70NX));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->chooseCommand(QStringLiteral(" 07 : Idle ")));
    ReaderChipConsole::choose(w->optIDLEframe[3]);
    QElapsedTimer sinceQuit;
    qint64 endedAfter = -1;
    main->endProgram = [&] { endedAfter = sinceQuit.elapsed(); };
    QTimer::singleShot(300, main.get(), [&] {
        sinceQuit.start();
        main->close();
    });
    QElapsedTimer took;
    took.start();
    w->cmdSendCommandCode07->click();
    EXPECT_LE(took.elapsed(), 300 + 500);
    for (int i = 0; i < 50 && endedAfter < 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_GE(endedAfter, 0) << "the program ended";
    EXPECT_LE(endedAfter, 500);
}

}  // namespace
