#include "shell/BoardWait.h"

#include "shell/ReaderLibrary.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace tw {
namespace {

int gWaiting = 0;
bool gEnding = false;

qint64 ThreadNanos()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// While the board waits, the menus take no choice: an item opens a window,
// whose load talks to the board, which answers one call at a time. The item
// is refused as a busy window refuses a click (the menu stays open); the
// window system's close of the main window still ends the program.
class MenusRefused : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return qobject_cast<QMenu*>(object) != nullptr;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return qobject_cast<QMenu*>(object) &&
                   (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
        }
        case QEvent::Shortcut:
            if (auto* action = qobject_cast<QAction*>(object))
                for (QObject* shown : action->associatedObjects())
                    if (qobject_cast<QMenu*>(shown))
                        return true;
            return false;
        default:
            return false;
        }
    }
};

// One turn of the program inside the board's wait: the events that come
// within `micros` are processed (the dispatcher sleeps until one comes or the
// turn is over), then the board looks at what woke it. The processor time of
// the turn is the program's, not the library's, in the call tally.
int32_t BoardWaitTurn(int32_t micros)
{
    if (gEnding)
        return 1;
    const bool counting = ReaderCalls().counting;
    const qint64 start = counting ? ThreadNanos() : 0;
    static MenusRefused menus;
    if (gWaiting++ == 0 && qApp)
        qApp->installEventFilter(&menus);
    if (micros <= 0) {
        QCoreApplication::processEvents();  // what is pending, no wait
    } else {
        QTimer end;
        end.setSingleShot(true);
        end.setTimerType(Qt::PreciseTimer);
        end.start(std::max<int32_t>(1, (micros + 999) / 1000));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (--gWaiting == 0 && qApp)
        qApp->removeEventFilter(&menus);
    if (counting && ReaderCalls().counting)
        ReaderCalls().libraryNanos -= ThreadNanos() - start;
    return gEnding ? 1 : 0;
}

using SetWaitHookFn = int32_t (*)(int32_t (*)(int32_t));


} // namespace

void RegisterBoardWait(ReaderLibrary& reader)
{
    if (auto set = reinterpret_cast<SetWaitHookFn>(reader.OptionalFunction("QA70NXSim_SetWaitHook")))
        set(&BoardWaitTurn);
}

bool BoardWaiting() { return gWaiting > 0; }

void EndBoardWaits() { gEnding = true; }
void ResumeBoardWaits() { gEnding = false; }

} // namespace tw
