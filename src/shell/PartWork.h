#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tw {

class ProgressBox;

// Work too long for one turn of the event loop (the save or the copy of a
// long log), done a part at a time with the event loop turning between the
// parts: the window repaints, timers run, and a run from whose wait the work
// was started goes on. Once it has run about half a second it shows its
// progress with a Cancel button (Dialogs::Progress). The work serves its
// owner and is given up, unfinished, when the owner goes (or by GiveUp()).
// A close of its window meanwhile (the close box, Ctrl+F4, the program's
// end) gives the work up and is made once the work has let go of the window:
// the window never goes while the work that serves it is on its stack.
class PartWork : public QObject {
    Q_OBJECT
public:
    // More: a part done, the next can follow at once; Waits: the work waits
    // for what goes on beside the event loop (a file being written), and
    // looks again after a short sleep of the event loop.
    enum class Step { More, Waits, Done, Failed };
    enum class End { Done, Failed, Cancelled };
    struct Row {
        QString label;                     // the progress's words, and its title
        QString title;
        qint64 total = 0;                  // of what the work counts (bytes, characters)
        qint64 inOneGo = 0;                // a work no bigger is done at once, with no turn
        std::function<Step()> step;        // does the next part
        std::function<qint64()> done;      // how much of the total is done
        std::function<void(End)> ended;    // once, at the end (not when the owner goes first)
    };

    PartWork(QObject* owner, QWidget* window, Row row);
    ~PartWork() override;

    // Does the work. When no command runs, to its end, the event loop turning
    // meanwhile; the end is returned (nothing when the owner went meanwhile).
    // When a command runs, this was called from one of its waits, which the
    // work would hold: it starts and goes on in the turns of the command's
    // waits, and nothing is returned. The work deletes itself at its end.
    std::optional<End> Run();
    // Gives the work up, unfinished, telling no end: what it holds goes at
    // once (a file half written is removed), the work itself a moment later
    // (its progress may be taking events now).
    void GiveUp();

private:
    void turn();
    void finish(End end);

    QPointer<QWidget> window_;
    Row row_;
    std::unique_ptr<ProgressBox> progress_;
    QTimer turns_;
    bool inTurn_ = false;
    bool givenUp_ = false;
    std::shared_ptr<std::optional<End>> end_ = std::make_shared<std::optional<End>>();
};

} // namespace tw
