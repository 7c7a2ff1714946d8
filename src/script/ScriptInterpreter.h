#pragma once

// The script interpreter: runs the lines of a script against the reader board
// through tw::Reader(), pass after pass while LOOP ON SCRIPT is ticked, and
// writes a timed entry per line into the script window's log.
//
//     ScriptInterpreter run{host, session, link};
//     run.Run(editorText);      // returns when the run has ended
//
// The window it runs for is a ScriptHost: the log, the "Stop polling" button
// and the loop controls. ScriptSession is the window's state that outlives a
// run (the next I-block's PCB, the polling stop request); the six parameters
// and the short-range chip ID live in AppState.
//
// A script line names what it does and nothing else: its fields are hex
// frames, parameter names, labels and numbers, never a path or a command of
// the host; the keywords are the rows of one table.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "script/ScriptLanguage.h"
#include "shell/ReaderLibrary.h"

namespace tw {
class ExchangeLog;
class ReaderLink;
} // namespace tw

namespace tw::script {

class ScriptHost {
public:
    virtual ExchangeLog& scriptLog() = 0;
    virtual void showStopPolling(bool shown) = 0;
    // LOOP ON SCRIPT: the count box, the pass counter, the end of looping
    // (untick the box, hide the count box and its hint, count box "0").
    virtual QString loopCountText() const = 0;
    virtual void setLoopCountText(const QString& text) = 0;
    virtual void setPassCount(const QString& text) = 0;
    virtual void showPassCount(bool shown) = 0;
    virtual void endLooping() = 0;

protected:
    ~ScriptHost() = default;
};

struct ScriptSession {
    QString strIBlockPcb = QStringLiteral("02");   // PCB of the next I-block
    bool bStopPolling = false;                      // "Stop polling" pressed
};

class ScriptInterpreter {
public:
    ScriptInterpreter(ScriptHost& host, ScriptSession& session, ReaderLink& link);

    void Run(const QString& editorText);

    // What a lost USB link (status 5) leads to, by command.
    enum class OnLost { Repeat, Repeat14443A, Repeat14443B, EndRun, Ignore };

    struct Line;
    struct CommandRow;
    enum class Outcome { Next, End };
    using Handler = Outcome (ScriptInterpreter::*)(const Line&, const CommandRow&);

    // One command of the language: its keyword, its aliases (they run the same
    // steps; the log shows the keyword as the line wrote it), its handler, and
    // for the reader-library calls the function and the lost-link rule.
    struct CommandRow {
        const char* keyword;
        std::vector<const char*> aliases;
        Handler handler;
        ReaderResult (ReaderLibrary::*call)() = nullptr;
        OnLost onLost = OnLost::Repeat;
    };

    struct Line {
        QString text;         // normalised, before any replacement
        QStringList fields;   // field 0 the keyword
        int args() const { return int(fields.size()) - 1; }
        const QString& keyword() const { return fields.front(); }
        const QString& arg(int i) const { return fields.at(i); }
    };

    // The language's keywords (aliases included), each once.
    static QStringList Keywords();

private:
    static const std::vector<CommandRow>& Commands();
    static const CommandRow* Find(const QString& keyword);

    bool runLine(QString& line);
    bool endOfLine();
    // True when the board was found gone in this run: the run ends, saying so.
    bool endOnLostBoard();
    bool endOfPass();
    Outcome dispatch(const Line& line);

    // Log helpers.
    static QString Head();
    void append(const QString& text);
    Outcome fail(const Line& line, const QString& message);
    // A reader call with the row's lost-link rule; nullopt when the run ended.
    std::optional<ReaderResult> exchange(const Line& line, OnLost onLost,
                                         const std::function<ReaderResult()>& call);
    int reconnect(OnLost onLost);
    void waitTempo();
    // "Stop polling", or STOP (which also ends the run after the line).
    bool pollingStopped() const;
    ReaderResult sendReceive(const QString& request);
    // The two arguments of a check or a poll, replaced and checked; nullopt
    // when the run ended on a fault.
    struct RequestAndExpected {
        Replaced request, expected;
    };
    std::optional<RequestAndExpected> requestAndExpected(const Line& line, ParameterSet requestSet);

    // Flow commands.
    Outcome Rem(const Line&, const CommandRow&);
    Outcome Break(const Line&, const CommandRow&);
    Outcome Wait(const Line&, const CommandRow&);
    Outcome ClearLog(const Line&, const CommandRow&);
    Outcome JumpToLabel(const Line&, const CommandRow&);
    Outcome Label(const Line&, const CommandRow&);
    Outcome SetTempo(const Line&, const CommandRow&);
    // Reader-library commands.
    Outcome NoArgumentCall(const Line&, const CommandRow&);
    Outcome UsbConnect(const Line&, const CommandRow&);
    Outcome UsbHandleCheck(const Line&, const CommandRow&);
    Outcome Select(const Line&, const CommandRow&);
    Outcome SendRecv(const Line&, const CommandRow&);
    Outcome CvCmd(const Line&, const CommandRow&);
    // Answer checks and polling.
    Outcome SendRecvWithVerify(const Line&, const CommandRow&);
    Outcome CvCmdWithVerify(const Line&, const CommandRow&);
    Outcome PollingUntil(const Line&, const CommandRow&);
    Outcome PollingWhile(const Line&, const CommandRow&);
    Outcome Polling(const Line&, bool untilAnswer);
    Outcome PollingMailbox(const Line&, const CommandRow&);
    // Parameters and ISO15693.
    Outcome SetParameter(const Line&, const CommandRow&);
    Outcome DisplayParameter(const Line&, const CommandRow&);
    Outcome Inventory1Slot(const Line&, const CommandRow&);
    Outcome Iso15693Eof(const Line&, const CommandRow&);
    Outcome Iso15693EofWithVerify(const Line&, const CommandRow&);
    // ISO14443-A.
    Outcome AnticolSelect(const Line&, const CommandRow&);
    void ISO14443A_AnticolSelect123();
    Outcome SendApdu(const Line&, const CommandRow&);
    Outcome SendApduTest(const Line&, const CommandRow&);
    Outcome MasterFileScan(const Line&, const CommandRow&);
    void TogglePcb();
    // Short-range ISO14443-B and FeliCa.
    Outcome BrnInitiate(const Line&, const CommandRow&);
    Outcome BrnSelect(const Line&, const CommandRow&);
    Outcome SendRecvFelica(const Line&, const CommandRow&);
    Outcome RemResFelica(const Line&, const CommandRow&);

    ScriptHost& host_;
    ScriptSession& session_;
    ReaderLink& link_;
    ExchangeLog& log_;

    // State of one run.
    bool bJumpPending = false;
    QString strJumpLabel;
    qint32 lngPollingTempoMs = 100;
    QString strLastFelicaAnswer;
    qint64 passesDone_ = 0;
};

} // namespace tw::script
