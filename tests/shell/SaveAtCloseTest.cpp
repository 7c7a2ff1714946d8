// A window closed while its Save Log or a long copy of its log goes in parts,
// through its frame in the program's window (the frame deleted after, as the
// registry deletes it), by Ctrl+F4, by the registry, or with the program's
// window: the program lives, the save is given up and the old file stays as
// it was (the copy leaves the clipboard as it was), the handler that pressed
// Save Log returns to a window that is still there, and the window goes once
// the save has let go of it.

#include "ShellWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

#include "EnvironmentVariable.h"
#include "FullDisk.h"
#include "TestFiles.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/WindowClose.h"

namespace {

const QString kLogWindow = QStringLiteral("Log window");

// A window with a log, built as the program's windows are: its close goes
// through CloseStoppingRun, its Save Log and Copy are its handlers.
class LogWindow : public QWidget {
public:
    LogWindow() : log(new tw::ExchangeLog(this))
    {
        setWindowTitle(QStringLiteral("   %1  ").arg(kLogWindow));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(log->pane());
        resize(500, 300);
    }

    // What the handler sees when the call returns: its window still there.
    void cmdSaveLog_Click()
    {
        const QPointer<QWidget> self(this);
        saved = log->SaveLog(this);
        returnedToTheWindow = !self.isNull();
        if (self)
            setWindowTitle(windowTitle());
    }
    void mnuCopy_Click()
    {
        const QPointer<QWidget> self(this);
        log->pane()->SelectAll();
        log->pane()->Copy();
        returnedToTheWindow = !self.isNull();
        if (self)
            setWindowTitle(windowTitle());
    }

    void closeEvent(QCloseEvent* event) override
    {
        tw::CloseStoppingRun(this, event, {&busy, {}, [this] { ++unloads; }});
    }

    tw::ExchangeLog* log;
    tw::BusyState busy;
    bool saved = false;
    bool returnedToTheWindow = false;
    int unloads = 0;
};

class SaveAtClose : public ShellWindowTest {
protected:
    LogWindow* OpenLogWindow()
    {
        tw::Windows().registerWindow(kLogWindow, [] { return new LogWindow; });
        auto* w = static_cast<LogWindow*>(tw::Windows().open(kLogWindow));
        // A log of some 16 MB, most of it on disk: saved and copied in many parts.
        QString entry;
        for (int n = 0; n < 400000; ++n) {
            char line[48];
            std::snprintf(line, sizeof line, "\r\n%07d >>> 0220%02X <<< 8008", n, n % 256);
            entry += QLatin1String(line);
            if (entry.size() > 40000) {
                w->log->Append(entry);
                w->log->pane();
                entry.clear();
            }
        }
        return w;
    }

    QTemporaryDir cache;
    EnvironmentVariable cacheHome{"XDG_CACHE_HOME", cache.path()};
    QTemporaryDir out;
};

enum class Work { Save, Copy };
enum class Close { FrameBox, CtrlF4, Registry, DeferredDelete, ProgramWindow };

TEST_F(SaveAtClose, AWindowClosedHalfwayThroughItsSaveOrCopyGoesOnceTheWorkHasLetGo)
{
    struct Case {
        const char* what;
        Work work;
        Close close;
    } cases[] = {
        {"Save Log, the frame's close box", Work::Save, Close::FrameBox},
        {"Save Log, Ctrl+F4", Work::Save, Close::CtrlF4},
        {"Save Log, the registry's close", Work::Save, Close::Registry},
        {"Save Log, the frame deleted", Work::Save, Close::DeferredDelete},
        {"Save Log, the program's window", Work::Save, Close::ProgramWindow},
        {"Copy, the frame's close box", Work::Copy, Close::FrameBox},
        {"Copy, Ctrl+F4", Work::Copy, Close::CtrlF4},
        {"Copy, the program's window", Work::Copy, Close::ProgramWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        main->resize(1000, 700);
        main->show();
        LogWindow* w = OpenLogWindow();
        ASSERT_NE(w, nullptr);
        const QPointer<LogWindow> window(w);
        const QPointer<QMdiSubWindow> frame = tw::Windows().frame(kLogWindow);
        ASSERT_FALSE(frame.isNull());
        ASSERT_GT(w->log->pane()->BytesOnDisk(), 0);

        const QString path = out.filePath(QStringLiteral("run.log"));
        ASSERT_TRUE(WriteFileBytes(path, kContentBeforeTheSave));
        QApplication::clipboard()->setText(QStringLiteral("what the clipboard held"));
        const std::size_t progressBefore = dialogs.progressReached().size();

        // Halfway through the work's progress, the close.
        bool closed = false;
        QTimer halfway;
        halfway.setInterval(0);
        QObject::connect(&halfway, &QTimer::timeout, [&] {
            const auto& reached = dialogs.progressReached();
            if (closed || reached.size() <= progressBefore)
                return;
            const qint64 total = dialogs.questions().back().total;
            if (reached.back() < total / 2)
                return;
            closed = true;
            switch (c.close) {
            case Close::FrameBox: frame->close(); break;
            case Close::CtrlF4: {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
                QApplication::sendEvent(window->log->pane(), &key);
                break;
            }
            case Close::Registry: tw::Windows().close(kLogWindow); break;
            case Close::DeferredDelete: frame->deleteLater(); break;
            case Close::ProgramWindow: main->close(); break;
            }
        });
        halfway.start();
        if (c.work == Work::Save) {
            dialogs.answerText(path);
            w->cmdSaveLog_Click();
        } else {
            w->mnuCopy_Click();
        }
        halfway.stop();
        EXPECT_TRUE(closed) << "the work went in parts";
        if (!closed) {
            main.reset();
            tw::Windows().clear();
            continue;
        }
        EXPECT_TRUE(w->returnedToTheWindow) << "the window stays while the handler under the work runs";
        EXPECT_FALSE(w->saved);
        EXPECT_EQ(FileBytes(path), kContentBeforeTheSave) << "the save was given up: the old file stays";
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("run.log")});
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("what the clipboard held"));

        // Back in the event loop: the window goes, unloaded once; at the
        // program's end it stays, and the program ends.
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        if (c.close == Close::ProgramWindow) {
            EXPECT_EQ(ended, 1) << "the program ends";
        } else {
            EXPECT_TRUE(window.isNull()) << "the window went after the work";
            EXPECT_TRUE(frame.isNull());
            EXPECT_FALSE(tw::Windows().isOpen(kLogWindow));
        }
        main.reset();
        tw::Windows().clear();
    }
}

// The progress of a work in parts blocks no window (the close boxes stay for
// the user to take), and goes with its window when the window goes first.
TEST(SaveProgress, TheProgressBlocksNoWindowAndGoesWithItsWindow)
{
    auto window = std::make_unique<QWidget>();
    std::unique_ptr<tw::ProgressBox> progress =
        tw::Dialogs::Progress(window.get(), QStringLiteral("Saving..."), QStringLiteral("Save Log"), 100);
    auto* dialog = window->findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    progress->setDone(50);
    window.reset();
    EXPECT_TRUE(progress->canceled()) << "its window gone, the work is over";
    progress.reset();
}

} // namespace
