#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVector>

#include "shell/MaskedHex.h"

class QFont;
class QTextEdit;
class QWidget;

namespace tw {

class LogView;
class PartWork;

// What begins a note's line in the log, where an entry's ">>> " begins what was sent.
inline constexpr const char* kNoteMark = "Note: ";

// A window's exchange log: its text LogText and its read-only pane. Entries are
// only appended (to the text and at the pane's end), so an entry costs the same
// in a log of ten entries as in one of 100,000. An entry is in LogText at once
// and, after a pause, in the pane at once too; during a run the pane takes the
// entries that came meanwhile in one insertion per frame of the screen, so
// thousands of exchanges cost the pane a few dozen repaints a second, not one
// each. Over a long run the text the pane has taken is the pane's alone: its
// older lines on disk, once (LogView), from where "Save Log" writes them (a
// short log keeps its text here too, as LogText()); where lines of a long
// run are left out (the log's disk limit reached, a full disk), one line at
// their place says how many and why, with a note beside it, in the pane and
// in the saved file.
class ExchangeLog : public QObject {
    Q_OBJECT
public:
    explicit ExchangeLog(QObject* parent = nullptr);
    ~ExchangeLog() override;

    // The pane the window places in its layout (created here, read-only for the
    // life of the window; owned by the window once placed). Entries still held
    // back for the next frame are shown first, so the pane read through here
    // always holds every entry.
    LogView* pane() const;
    // The whole text, what is on disk too (with the line that says what is
    // left out, if lines are): while none of it is on disk, the log's own text
    // (which grows with the log); after, a copy made at the call.
    const QString& LogText() const;
    bool isEmpty() const;
    // How much of the text the log holds itself: what its pane has not taken
    // yet, and while the pane has every line in memory, those too.
    qsizetype HeldCharacters() const { return logText_.size(); }
    // The most it holds that the pane has not taken: with that much come,
    // the pane takes it at once.
    static constexpr qsizetype kHeldCharactersBound = qsizetype(1) << 18;

    // Standard entry: CR LF, date, blank, time, TAB, title; CR LF, 3 TABs,
    // ">>> ", keyword, ", ", request; CR LF, 3 TABs, "<<< ", answer.
    void ExchangeLogEntry(const QString& title, const QString& functionKeyword,
                          const QString& request, const QString& answer);
    // Call without request: ">>> " + keyword, no ", " and no request.
    void ExchangeLogEntryNoRequest(const QString& title, const QString& functionKeyword,
                                   const QString& answer);
    // Untitled call (the consoles): ">>> " + keyword right after the stamp's TAB,
    // then the answer line.
    void UntitledEntry(const QString& functionKeyword, const QString& answer);
    // Untitled call with a request on the date line: ">>> " + keyword + ", " + request.
    void UntitledEntry(const QString& functionKeyword, const QString& request,
                       const QString& answer);
    // Event line: the stamp and the title only.
    void EventLine(const QString& title);
    // Note: stamp and title, then CR LF, 3 TABs, kNoteMark + message; no answer line.
    void Note(const QString& title, const QString& message);

    // Raw text appended as it is (for windows whose entries have a form of their own).
    void Append(const QString& text);

    // Masks for the next entry only: byte ranges of its request and its answer.
    void MaskNext(const QVector<MaskRange>& request, const QVector<MaskRange>& answer = {});

    // While off, entries still go to LogText but the pane is not updated; turning
    // it on again shows what was held back.
    void SetPaneUpdates(bool on);
    bool paneUpdates() const { return paneUpdates_; }

    // "Clear Log": empties text and pane.
    void ClearLog();
    // "Save Log": nothing on an empty log; else a save dialog ("log File (*.log)"),
    // the text written whole with CR LF line ends, the folder to the log-folder
    // usage file; a save that fails says why. Returns true when a file was
    // written. The file holds the log as it was when the name was chosen. A
    // long log is written a part at a time, the event loop turning between the
    // parts, with its progress and a way to cancel (which leaves the file as it
    // was); pressed during a run, the save goes on in the run's turns and this
    // returns before it ends. A log has one save at a time.
    bool SaveLog(QWidget* parent);
    // A log no longer than this is saved at once.
    static constexpr qint64 kSaveInOneGo = qint64(4) << 20;
    // The NDEF windows' Save Log remembers the folder it saved to for the rest
    // of the run (gLastLogFolder); the other windows' keeps starting where it did.
    void SetRemembersLogFolder(bool on) { remembersLogFolder_ = on; }

private:
    void appendEntry(const QString& text);
    void schedulePaneUpdate();
    void showPendingEntries();
    void paneUpdateDue();   // the pane timer: shows the entries, or waits on for a first frame

    QPointer<LogView> pane_;
    QTimer paneTimer_;             // the next frame's pane update
    QElapsedTimer sinceShown_;     // since the pane last took entries
    QString logText_;             // the text the pane has not taken yet; all of it while the pane holds every line
    qsizetype shownLength_ = 0;   // how much of logText_ the pane holds
    mutable QString whole_;       // LogText()
    QPointer<PartWork> save_;     // a save under way
    bool paneUpdates_ = true;
    bool remembersLogFolder_ = false;
    QVector<MaskRange> maskRequest_;
    QVector<MaskRange> maskAnswer_;
};

// The fewest lines a window's log pane shows: enough to follow a command's
// exchanges without scrolling.
inline constexpr int kLogLinesInView = 8;
// The height a log pane needs to show that many lines whole, with its frame
// and its horizontal scroll bar (its lines do not wrap).
int LogPaneHeight(const LogView* pane, int lines = kLogLinesInView);
// A pane placed by a layout keeps that height at least.
void KeepLogLines(LogView* pane, int lines = kLogLinesInView);
// The width a log pane needs to show a block read's request and answer whole,
// each indented under the title of its entry, with its frame and its vertical
// scroll bar; a pane placed by a layout keeps that width at least.
int LogPaneWidth(const LogView* pane);
void KeepLogWidth(LogView* pane);

// A log a window keeps in a read-only text box of its own (its entries as the
// window writes them to its log file): its lines do not wrap and its tabs stop
// every `tabStop` pixels. The box is marked as a log (IsLogBox), so that what
// measures a window's logs measures it as it measures a log pane.
void MakeLogBox(QTextEdit* box, qreal tabStop);
bool IsLogBox(const QWidget* w);
// As for a log pane, with the box's own font, tab stop and margin: the height
// that shows that many lines whole and the width that shows a block read's
// request and answer whole; a box placed by a layout keeps them at least.
int LogBoxHeight(const QTextEdit* box, int lines = kLogLinesInView);
int LogBoxWidth(const QTextEdit* box);
void KeepLogLines(QTextEdit* box, int lines = kLogLinesInView);
void KeepLogWidth(QTextEdit* box);

} // namespace tw
