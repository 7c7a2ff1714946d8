// The script commands that call the reader library by name, the answer checks,
// the polling commands, the parameters and the ISO15693 commands.

#include <QElapsedTimer>

#include "script/ScriptInterpreter.h"
#include "script/ScriptLanguage.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLink.h"
#include "shell/Wait.h"

namespace tw::script {

namespace {

// "01" + rest as the log writes a transparent command: "01 rest".
QString SpacedCommand(const QString& request) { return request.left(2) + u' ' + request.mid(2); }

bool IsCommandKind(const QString& request)
{
    return request.startsWith(QLatin1String("01")) || request.startsWith(QLatin1String("02"));
}
} // namespace

using I = ScriptInterpreter;

// ---- reader-library calls --------------------------------------------------------

I::Outcome ScriptInterpreter::NoArgumentCall(const Line& line, const CommandRow& row)
{
    if (line.args() > 0)
        return fail(line, msg::kTooMuchData);
    const auto r = exchange(line, row.onLost, [&row] { return (Reader().*(row.call))(); });
    append(Head() + kArrow + line.keyword() + kAnswerIndent + kAnswerMark + r->answer);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::UsbConnect(const Line& line, const CommandRow&)
{
    if (line.args() > 0)
        return fail(line, msg::kTooMuchData);
    const qint32 status = UsbConnectAsked().status;
    const QString text = status == 0 ? QStringLiteral("return 0 value : DEMO BOARD reconnection OK")
                                     : QStringLiteral("return %1 value : DEMO BOARD reconnection FAILED").arg(status) +
                                           kAnswerIndent + QStringLiteral("verify DEMO BOARD USB connection");
    append(Head() + kArrow + line.keyword() + kAnswerIndent + kAnswerMark + text);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::UsbHandleCheck(const Line& line, const CommandRow&)
{
    if (line.args() > 0)
        return fail(line, msg::kTooMuchData);
    const qint32 status = Reader().QA70NXDLL_USBhandlecheck().status;
    const QString text =
        status == 0 ? QStringLiteral("return 0 value : DEMO BOARD always connected to USB port")
                    : QStringLiteral("return %1 value : DEMO BOARD not connected to USB port").arg(status) +
                          kAnswerIndent +
                          QStringLiteral("use the 'QA70NXDLL_USBconnect' function to reconnect your DEMO BOARD");
    append(Head() + kArrow + line.keyword() + kAnswerIndent + kAnswerMark + text);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::Select(const Line& line, const CommandRow&)
{
    if (line.args() != 1)
        return fail(line, msg::kNoData);
    const QString& params = line.arg(1);
    if (QString f = HexFieldFault(params); !f.isEmpty())
        return fail(line, f);
    ReaderResult r = Reader().QA70NXDll_Select(params);
    qint32 status = r.status;
    // A revision-3 chip needs its RF enable written after every select.
    if (App().gReaderIdn.endsWith(u'3')) {
        status = Reader().QA70NXDll_CVCmd(QStringLiteral("010903610005")).status;
        YieldOnce();
    }
    if (status == 5)
        r = RepeatAfterReconnect([&params] { return Reader().QA70NXDll_Select(params); },
                                 [this] { return link_.DEMO_QA70NX_A_reconnect_script(); });
    append(Head() + kArrow + line.keyword() + kSep + params + kAnswerIndent + kAnswerMark + r.answer);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::SendRecv(const Line& line, const CommandRow& row)
{
    if (line.args() != 1)
        return fail(line, msg::kNoData);
    const Replaced request = ReplaceParameters(line.arg(1), ParameterSet::Full);
    if (QString f = ArgumentFault(request); !f.isEmpty())
        return fail(line, f);
    const auto r = exchange(line, row.onLost, [this, &sent = request.sent] { return sendReceive(sent); });
    if (!r)
        return Outcome::End;
    append(Head() + kArrow + line.keyword() + kSep + request.shown + kAnswerIndent + kAnswerMark + r->answer);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::CvCmd(const Line& line, const CommandRow& row)
{
    if (line.args() != 1)
        return fail(line, msg::kNoData);
    const Replaced request = ReplaceParameters(line.arg(1), ParameterSet::Full);
    if (QString f = ArgumentFault(request); !f.isEmpty())
        return fail(line, f);
    if (!IsCommandKind(request.sent))
        return fail(line, msg::kFirstByte);
    const auto r = exchange(line, row.onLost, [&sent = request.sent] { return Reader().QA70NXDll_CVCmd(sent); });
    append(Head() + kArrow + line.keyword() + kSep + SpacedCommand(request.shown) + kAnswerIndent + kAnswerMark +
           r->answer);
    return Outcome::Next;
}

// ---- answer checks -------------------------------------------------------------------

std::optional<I::RequestAndExpected> ScriptInterpreter::requestAndExpected(const Line& line, ParameterSet requestSet)
{
    if (line.args() != 2) {
        fail(line, msg::kNoData);
        return std::nullopt;
    }
    // The expected answer takes the UIDs only: a password has nothing to be
    // compared with.
    RequestAndExpected out{ReplaceParameters(line.arg(1), requestSet),
                           ReplaceParameters(line.arg(2), ParameterSet::Uid)};
    for (const Replaced* r : {&out.request, &out.expected}) {
        if (QString f = ArgumentFault(*r); !f.isEmpty()) {
            fail(line, f);
            return std::nullopt;
        }
    }
    return out;
}

I::Outcome ScriptInterpreter::SendRecvWithVerify(const Line& line, const CommandRow& row)
{
    const auto args = requestAndExpected(line, ParameterSet::Full);
    if (!args)
        return Outcome::End;
    const auto& [request, expected] = *args;
    const auto r = exchange(line, row.onLost, [this, &sent = request.sent] { return sendReceive(sent); });
    if (!r)
        return Outcome::End;
    const Verdict v = JudgeAnswer(r->answer, expected.sent, true);
    append(Head() + kArrow + line.keyword() + kSep + request.shown + kSep + expected.shown + kAnswerIndent +
           kAnswerMark + r->answer + VerdictText(v));
    if (v == Verdict::Match)
        YieldOnce();
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::CvCmdWithVerify(const Line& line, const CommandRow& row)
{
    const auto args = requestAndExpected(line, ParameterSet::Full);
    if (!args)
        return Outcome::End;
    const auto& [request, expected] = *args;
    if (!IsCommandKind(request.sent))
        return fail(line, msg::kFirstByte);
    const auto r = exchange(line, row.onLost, [&sent = request.sent] { return Reader().QA70NXDll_CVCmd(sent); });
    const Verdict v = JudgeAnswer(r->answer, expected.sent, true);
    // A match writes no verdict here.
    append(Head() + kArrow + line.keyword() + kSep + SpacedCommand(request.shown) + kAnswerIndent + kAnswerMark +
           r->answer + (v == Verdict::Match ? QString() : VerdictText(v)));
    if (v == Verdict::Match)
        YieldOnce();
    return Outcome::Next;
}

// ---- polling -------------------------------------------------------------------------------

bool ScriptInterpreter::pollingStopped() const { return session_.bStopPolling || App().gStopRequested || BoardLostInRun(); }

I::Outcome ScriptInterpreter::PollingUntil(const Line& line, const CommandRow&) { return Polling(line, true); }
I::Outcome ScriptInterpreter::PollingWhile(const Line& line, const CommandRow&) { return Polling(line, false); }

I::Outcome ScriptInterpreter::Polling(const Line& line, bool untilAnswer)
{
    const auto args = requestAndExpected(line, ParameterSet::Uid);
    if (!args)
        return Outcome::End;
    const auto& [request, expected] = *args;

    session_.bStopPolling = false;
    host_.showStopPolling(true);
    append(Head() + kArrow + line.keyword() + kSep + request.sent + kSep + expected.sent + u' ' + kCrLf);
    QElapsedTimer clock;
    clock.start();
    int polls = 0;
    QString answer;
    for (bool done = false; !done;) {
        // A lost link reconnects and ends the run.
        const auto r = exchange(line, OnLost::EndRun, [&, &sent = request.sent] { return sendReceive(sent); });
        if (!r) {
            host_.showStopPolling(false);
            return Outcome::End;
        }
        answer = r->answer;
        done = PollingDone(answer, expected.sent, untilAnswer) || pollingStopped();
        if (polls > 0) {
            append(QStringLiteral("."));
            waitTempo();
        }
        YieldOnce();
        ++polls;
    }
    const QString time = QStringLiteral(" (") + PollingTimeText(clock.nsecsElapsed()) + u')';
    if (polls > 1)
        append(kCrLf);
    if (pollingStopped())
        append(kAnswerIndent + kAnswerMark + QStringLiteral("POLLING STOPPED BY USER") + time);
    else
        append(QStringLiteral("\t\t\t") + kAnswerMark + answer + time);
    host_.showStopPolling(false);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::PollingMailbox(const Line& line, const CommandRow&)
{
    if (line.args() != 1)
        return fail(line, msg::kNoData);
    const QString& pattern = line.arg(1);
    if (QString f = PatternFault(pattern); !f.isEmpty())
        return fail(line, f);
    const BitPattern bits = PatternBits(pattern);

    session_.bStopPolling = false;
    host_.showStopPolling(true);
    append(Head() + kArrow + line.keyword() + kSep + pattern + u' ' + kCrLf);
    // Read Dynamic Configuration (custom AD, maker code 02) of the mailbox
    // control register 0D, high data rate, not addressed.
    const QString request = QStringLiteral("02AD020D");
    int polls = 0;
    QString answer;
    for (bool done = false; !done;) {
        // A lost link reconnects and ends the run.
        const auto r = exchange(line, OnLost::EndRun, [&] { return sendReceive(request); });
        if (!r) {
            host_.showStopPolling(false);
            return Outcome::End;
        }
        answer = r->answer;
        const MailboxMark mark = JudgeMailbox(answer, bits);
        append(mark.mark);
        done = mark.done || pollingStopped();
        if (polls > 0)
            waitTempo();
        YieldOnce();
        ++polls;
    }
    if (polls > 1)
        append(kCrLf);
    if (pollingStopped())
        append(kAnswerIndent + kAnswerMark + QStringLiteral("POLLING STOPPED BY USER"));
    else
        append(QStringLiteral("\t\t\t") + kAnswerMark + answer);
    host_.showStopPolling(false);
    return Outcome::Next;
}

// ---- parameters and ISO15693 ------------------------------------------------------------

I::Outcome ScriptInterpreter::SetParameter(const Line& line, const CommandRow&)
{
    if (line.args() != 2 || line.arg(1).isEmpty())
        return fail(line, msg::kNoData);
    const auto p = ParameterOfName(line.arg(1));
    if (!p)
        return fail(line, msg::kParameterName);
    const QString& value = line.arg(2);
    if (QString f = HexFieldFault(value); !f.isEmpty())
        return fail(line, f);
    ParameterValue(*p) = value;
    const QString shown = ShownValue(*p, value);
    append(Head() + kArrow + line.keyword() + kSep + line.arg(1) + kSep + shown + kAnswerIndent + kAnswerMark +
           line.arg(1) + QStringLiteral(" = ") + shown);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::DisplayParameter(const Line& line, const CommandRow&)
{
    if (line.args() != 1 || line.arg(1).isEmpty())
        return fail(line, msg::kNoData);
    const auto p = ParameterOfName(line.arg(1));
    if (!p)
        return fail(line, msg::kParameterName);
    append(Head() + kArrow + line.keyword() + kSep + line.arg(1) + kAnswerIndent + kAnswerMark + line.arg(1) +
           QStringLiteral(" = ") + ShownValue(*p, ParameterValue(*p)));
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::Inventory1Slot(const Line& line, const CommandRow& row)
{
    if (line.args() > 0)
        return fail(line, msg::kTooMuchData);
    // Inventory, one slot, high data rate, no mask.
    const auto r = exchange(line, row.onLost, [this] { return sendReceive(QStringLiteral("260100")); });
    if (!r)
        return Outcome::End;
    const QString& a = r->answer;
    // Only a whole clean answer carries a UID: 80, length 0D, flags, DSFID,
    // the UID (least significant byte first), CRC, status byte 00.
    const bool clean = a.size() == 30 && a.startsWith(QLatin1String("800D")) && a.endsWith(QLatin1String("00"));
    QString result;
    if (clean) {
        ParameterValue(Parameter::Uid) = Mid(a, 9, 16);
        result = QStringLiteral("    ->   UID = ") + ParameterValue(Parameter::Uid);
    } else {
        result = QStringLiteral("    ->   ERROR : NO UID STORED            !!!!!!!!!!!!!!!!!!");
        // Tags that answered the one slot together are no missing tag: say so. The UID an
        // earlier inventory stored is no longer the one tag in the field, so it goes:
        // an addressed line then stops rather than read an earlier tag.
        if (AnswerShowsCollision(a, StatusTrailer::OneByte)) {
            result += QStringLiteral("    ->   ") + QLatin1String(kCollisionLine);
            ParameterValue(Parameter::Uid).clear();
        }
    }
    append(Head() + kArrow + line.keyword() + kAnswerIndent + kAnswerMark + a + result);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::Iso15693Eof(const Line& line, const CommandRow& row)
{
    if (line.args() > 0)
        return fail(line, msg::kTooMuchData);
    // Reader command 04 with no data: an end of frame alone.
    const auto r = exchange(line, row.onLost, [] { return Reader().QA70NXDll_CVCmd(QStringLiteral("010400")); });
    append(Head() + kArrow + line.keyword() + kAnswerIndent + kAnswerMark + r->answer);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::Iso15693EofWithVerify(const Line& line, const CommandRow& row)
{
    if (line.args() < 1)
        return fail(line, msg::kNoData);
    if (line.args() > 1)
        return fail(line, msg::kTooMuchData);
    const Replaced expected = ReplaceParameters(line.arg(1), ParameterSet::Full);
    if (QString f = ArgumentFault(expected); !f.isEmpty())
        return fail(line, f);
    const auto r = exchange(line, row.onLost, [] { return Reader().QA70NXDll_CVCmd(QStringLiteral("010400")); });
    const Verdict v = JudgeAnswer(r->answer, expected.sent, false);
    append(Head() + kArrow + line.keyword() + kSep + expected.shown + kAnswerIndent + kAnswerMark + r->answer +
           VerdictText(v));
    if (v == Verdict::Match)
        YieldOnce();
    return Outcome::Next;
}

} // namespace tw::script
