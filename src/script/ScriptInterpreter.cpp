#include "script/ScriptInterpreter.h"

#include <QHash>

#include <algorithm>

#include "script/ScriptLanguage.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "shell/Wait.h"

namespace tw::script {

namespace {

// A WAIT of n yields is a wait of n + 1 microseconds (the one wait helper),
// which STOP ends at once.
void WaitStoppable(long long yields)
{
    WaitYields(yields, [] { return App().gStopRequested || BoardLostInRun(); });
}
} // namespace

using R = ReaderLibrary;
using I = ScriptInterpreter;

// clang-format off
const std::vector<I::CommandRow>& ScriptInterpreter::Commands()
{
    static const std::vector<CommandRow> rows = {
        {"REM", {}, &I::Rem},
        {"BREAK", {}, &I::Break},
        {"WAIT", {}, &I::Wait},
        {"CLEAR_LOG", {}, &I::ClearLog},
        {"JUMP_TO_LABEL", {}, &I::JumpToLabel},
        {"LABEL", {}, &I::Label},
        {"SET_TEMPO_FOR_POLLING", {}, &I::SetTempo},
        {"QA70NX_USB_CONNECT", {"QA70NXDLL_USBCONNECT", "VX40GN5520B_USB_CONNECT", "VX40GN5520B_USBCONNECT",
                                "VX40GN5526_USB_CONNECT", "VX40GN5526_USBCONNECT"}, &I::UsbConnect},
        {"QA70NX_USB_HANDLE_CHECK", {"QA70NXDLL_USBHANDLECHECK", "VX40GN5520B_USBHANDLECHECK",
                                     "VX40GN5526_USBHANDLECHECK"}, &I::UsbHandleCheck},
        {"QA70NX_ECHO", {"QA70NXDLL_ECHO"}, &I::NoArgumentCall, &R::QA70NXDll_Echo},
        {"QA70NX_IDN", {"QA70NXDLL_IDN"}, &I::NoArgumentCall, &R::QA70NXDll_Idn},
        {"QA70NX_SELECT", {"QA70NXDLL_SELECT", "VX40GN5520B_PROTOCOL_SELECT", "VX40GN5526_PROTOCOL_SELECT"},
         &I::Select},
        {"QA70NX_SENDRECV", {"QA70NXDLL_SENDRECV", "QA70NXDLL_SENDRECEIVE", "VX40GN5520B_SENDRECEIVE",
                             "VX40GN5526_SENDRECEIVE"}, &I::SendRecv, nullptr, OnLost::EndRun},
        {"QA70NX_CVCMD", {"QA70NXDLL_CVCMD", "VX40GN5520B_CVCMD", "VX40GN5526_CVCMD"}, &I::CvCmd},
        {"QA70NX_FIELDOFF", {"QA70NXDLL_FIELDOFF"}, &I::NoArgumentCall, &R::QA70NXDll_FieldOff},
        {"QA70NX_GETDLLREV", {"QA70NXDLL_GETDLLREV", "VX40GN5520B_GETDLLREV", "VX40GN5526_GETDLLREV"},
         &I::NoArgumentCall, &R::QA70NXDll_GetDLLrev, OnLost::Ignore},
        {"QA70NX_GETMCUREV", {"QA70NXDLL_GETMCUREV", "VX40GN5520B_GETMCUREV", "VX40GN5526_GETMCUREV"},
         &I::NoArgumentCall, &R::QA70NXDLL_getMCUrev},
        {"QA70NX_GETHARDWAREVERSION", {"QA70NXDLL_GETHARDWAREVERSION", "VX40GN5520B_GETHARDWAREVERSION",
                                       "VX40GN5526_GETHARDWAREVERSION"},
         &I::NoArgumentCall, &R::QA70NXDLL_getHardwareVersion},
        {"QA70NX_PULSE_IRQ_IN", {"QA70NXDLL_SENDIRQPULSE"}, &I::NoArgumentCall, &R::QA70NXDll_SendIRQPulse},
        {"QA70NX_NSS_PULSE", {"QA70NXDLL_SENDNSSPULSE"}, &I::NoArgumentCall, &R::QA70NXDll_SendNSSPulse},
        {"QA70NX_POLLING_READING", {"QA70NXDLL_POLLING_READING"}, &I::NoArgumentCall,
         &R::QA70NXDll_Polling_Reading},
        {"QA70NX_RESET_SPI", {"QA70NXDLL_RESETSPI"}, &I::NoArgumentCall, &R::QA70NXDll_ResetSPI},
        {"QA70NX_GET_INTERFACE_PIN_STATE", {"QA70NXDLL_GETINTERFACEPINSTATE"}, &I::NoArgumentCall,
         &R::QA70NXDLL_getInterfacePinState},
        {"QA70NX_SENDRECV_WITH_VERIFY", {"VX40GN5520B_SENDRECV_WITH_VERIFY", "VX40GN5526_SENDRECV_WITH_VERIFY"},
         &I::SendRecvWithVerify, nullptr, OnLost::EndRun},
        {"QA70NX_CVCMD_WITH_VERIFY", {"VX40GN5520B_CVCMD_WITH_VERIFY", "VX40GN5526_CVCMD_WITH_VERIFY"},
         &I::CvCmdWithVerify},
        {"QA70NX_SENDRECV_POLLING_UNTIL_ANSWER", {"VX40GN5520B_SENDRECV_POLLING_UNTIL_ANSWER",
                                                  "VX40GN5526_SENDRECV_POLLING_UNTIL_ANSWER"},
         &I::PollingUntil, nullptr, OnLost::EndRun},
        {"QA70NX_SENDRECV_POLLING_WHILE_ANSWER", {"VX40GN5520B_SENDRECV_POLLING_WHILE_ANSWER",
                                                  "VX40GN5526_SENDRECV_POLLING_WHILE_ANSWER"},
         &I::PollingWhile, nullptr, OnLost::EndRun},
        {"QA70NX_POLLING_MB_DYN_CFG", {"VX40GN5520B_POLLING_MB_DYN_CFG", "VX40GN5526_POLLING_MB_DYN_CFG"},
         &I::PollingMailbox, nullptr, OnLost::EndRun},
        {"QA70NX_SET_PARAMETER", {"VX40GN5520B_SET_PARAMETER", "VX40GN5526_SET_PARAMETER"}, &I::SetParameter},
        {"QA70NX_DISPLAY_PARAMETER", {"VX40GN5520B_DISPLAY_PARAMETER", "VX40GN5526_DISPLAY_PARAMETER"},
         &I::DisplayParameter},
        {"QA70NX_ISO15693_INVENTORY_1SLOT", {"VX40GN5520B_ISO15693_INVENTORY_1SLOT",
                                             "VX40GN5526_ISO15693_INVENTORY_1SLOT"},
         &I::Inventory1Slot, nullptr, OnLost::EndRun},
        {"QA70NX_ISO15693_EOF", {"VX40GN5520B_ISO15693_EOF", "VX40GN5526_ISO15693_EOF"}, &I::Iso15693Eof},
        {"QA70NX_ISO15693_EOF_WITH_VERIFY", {"VX40GN5520B_ISO15693_EOF_WITH_VERIFY",
                                             "VX40GN5526_ISO15693_EOF_WITH_VERIFY"},
         &I::Iso15693EofWithVerify},
        {"QA70NX_ISO14443-A_ANTICOLSELECT123", {"VX40GN5520B_ISO14443-A_ANTICOLSELECT123",
                                                "VX40GN5526_ISO14443-A_ANTICOLSELECT123"},
         &I::AnticolSelect, nullptr, OnLost::Repeat14443A},
        {"QA70NX_ISO14443-A_SEND_APDU", {"VX40GN5520B_ISO14443-A_SEND_APDU", "VX40GN5526_ISO14443-A_SEND_APDU"},
         &I::SendApdu},
        {"QA70NX_ISO14443-A_SEND_APDU_TEST", {"VX40GN5520B_ISO14443-A_SEND_APDU_TEST",
                                              "VX40GN5526_ISO14443-A_SEND_APDU_TEST"},
         &I::SendApduTest, nullptr, OnLost::EndRun},
        {"QA70NX_ISO14443-A_SEND_APDU_TEST_MASTERFILE", {"VX40GN5520B_ISO14443-A_SEND_APDU_TEST_MASTERFILE",
                                                         "VX40GN5526_ISO14443-A_SEND_APDU_TEST_MASTERFILE"},
         &I::MasterFileScan, nullptr, OnLost::Repeat14443A},
        {"QA70NX_BRNXX_INITIATE", {"VX40GN5520B_BRNXX_INITIATE", "VX40GN5526_BRNXX_INITIATE"}, &I::BrnInitiate,
         nullptr, OnLost::Repeat14443B},
        {"QA70NX_BRNXX_SELECT", {"VX40GN5520B_BRNXX_SELECT", "VX40GN5526_BRNXX_SELECT"}, &I::BrnSelect,
         nullptr, OnLost::Repeat14443B},
        {"QA70NX_SENDRECV_FELICA", {"VX40GN5520B_SENDRECV_FELICA", "VX40GN5526_SENDRECV_FELICA"},
         &I::SendRecvFelica, nullptr, OnLost::EndRun},
        {"REM_RES_FELICA", {}, &I::RemResFelica},
    };
    return rows;
}
// clang-format on

const I::CommandRow* ScriptInterpreter::Find(const QString& keyword)
{
    static const QHash<QString, const CommandRow*> byName = [] {
        QHash<QString, const CommandRow*> h;
        for (const CommandRow& row : Commands()) {
            h.insert(QString::fromLatin1(row.keyword), &row);
            for (const char* alias : row.aliases)
                h.insert(QString::fromLatin1(alias), &row);
        }
        return h;
    }();
    return byName.value(keyword, nullptr);
}

QStringList ScriptInterpreter::Keywords()
{
    QStringList out;
    for (const CommandRow& row : Commands()) {
        out << QString::fromLatin1(row.keyword);
        for (const char* alias : row.aliases)
            out << QString::fromLatin1(alias);
    }
    return out;
}

ScriptInterpreter::ScriptInterpreter(ScriptHost& host, ScriptSession& session, ReaderLink& link)
    : host_(host), session_(session), link_(link), log_(host.scriptLog())
{
}

// ---- the run -------------------------------------------------------------------

void ScriptInterpreter::Run(const QString& editorText)
{
    AppState& app = App();
    // A stop left by another window, or pressed as the last run ended, is not
    // this run's.
    app.gStopRequested = false;
    bJumpPending = false;
    strJumpLabel.clear();
    lngPollingTempoMs = 100;
    strLastFelicaAnswer.clear();
    passesDone_ = 0;
    host_.setPassCount(QStringLiteral("0"));
    if (editorText.isEmpty())
        return;
    QStringList lines = ScriptLines(editorText);
    host_.showPassCount(app.gScriptLoop);
    for (;;) {
        for (QString& line : lines)
            if (!runLine(line))
                return;
        if (!endOfPass())
            return;
    }
}

bool ScriptInterpreter::runLine(QString& line)
{
    const QString raw = line;
    line = NormaliseLine(raw);
    Line l{line, SplitFields(line)};
    if (bJumpPending) {
        const bool sought = l.fields.size() == 2 && l.fields[0] == QLatin1String("LABEL") &&
                            l.fields[1] == strJumpLabel;
        if (!sought) {
            append(QStringLiteral("."));
            return endOfLine();
        }
    } else if (l.fields.isEmpty()) {
        // An empty line of the editor shows as an empty log line.
        if (raw == QLatin1String("\n") || raw == kCrLf)
            append(kCrLf);
        return endOfLine();
    }
    if (dispatch(l) == Outcome::End) {
        // A line whose reconnect found no board ends with its error report and says why.
        endOnLostBoard();
        return false;
    }
    return endOfLine();
}

bool ScriptInterpreter::endOfLine()
{
    YieldOnce();
    if (endOnLostBoard())
        return false;
    AppState& app = App();
    if (!app.gStopRequested)
        return true;
    app.gStopRequested = false;
    append(Head() + QStringLiteral(">>> ") + msg::kStopped);
    return false;
}

bool ScriptInterpreter::endOnLostBoard()
{
    if (!BoardLostInRun())
        return false;
    // Every later line would meet the lost link at once: the run ends as at STOP.
    AppState& app = App();
    app.gStopRequested = false;
    if (app.gScriptLoop)
        host_.endLooping();
    append(Head() + QStringLiteral(">>> ") + msg::kStoppedBoardLost);
    return true;
}

bool ScriptInterpreter::endOfPass()
{
    AppState& app = App();
    if (app.gScriptLoop) {
        const QString text = host_.loopCountText();
        if (text == QLatin1String("1")) {
            host_.endLooping();   // that was the last pass
        } else {
            bool whole = false;
            const qint64 count = text.toLongLong(&whole);
            if (!whole || count < INT_MIN + 1 || count > INT_MAX) {
                append(Head() + QStringLiteral(">>> ") + msg::kLoopCount + QStringLiteral(" ('") + text +
                       QStringLiteral("')"));
                return false;
            }
            host_.setPassCount(QString::number(++passesDone_));
            // "0" loops for ever; any other count counts down to the last pass.
            if (count != 0)
                host_.setLoopCountText(QString::number(count - 1));
        }
    }
    YieldOnce();
    if (app.gScriptLoop)
        return true;
    if (bJumpPending)
        append(Head() + QStringLiteral(">>> ") + msg::kLabelNotFound);
    return false;
}

I::Outcome ScriptInterpreter::dispatch(const Line& line)
{
    const CommandRow* row = Find(line.keyword());
    if (!row) {
        YieldOnce();
        return fail(line, msg::kNotRecognized);
    }
    return (this->*(row->handler))(line, *row);
}

// ---- log and reader helpers ----------------------------------------------------

QString ScriptInterpreter::Head() { return kCrLf + LogTimeStamp() + u'\t'; }

void ScriptInterpreter::append(const QString& text) { log_.Append(text); }

I::Outcome ScriptInterpreter::fail(const Line& line, const QString& message)
{
    // The script line as it stands; the value of a password set on it is masked.
    QString shown = line.text;
    const CommandRow* row = Find(line.keyword());
    if (line.args() == 2 && row && row->handler == &I::SetParameter) {
        if (auto p = ParameterOfName(line.arg(1)); p && IsPassword(*p)) {
            QStringList f = line.fields;
            f[2] = ShownValue(*p, f[2]);
            shown = f.join(u',');
        }
    }
    append(Head() + QStringLiteral(">>> ") + shown + kAnswerIndent + message);
    return Outcome::End;
}

int ScriptInterpreter::reconnect(OnLost onLost)
{
    switch (onLost) {
    case OnLost::Repeat14443A: return link_.DEMO_QA70NX_A_reconnect_script_iso14443A();
    case OnLost::Repeat14443B: return link_.DEMO_QA70NX_A_reconnect_script_iso14443B();
    case OnLost::Ignore: return kLinkAbsent;
    default: return link_.DEMO_QA70NX_A_reconnect_script();
    }
}

std::optional<ReaderResult> ScriptInterpreter::exchange(const Line& line, OnLost onLost,
                                                        const std::function<ReaderResult()>& call)
{
    if (onLost == OnLost::Ignore)
        return call();
    if (onLost != OnLost::EndRun)
        return WithReconnect(call, [this, onLost] { return reconnect(onLost); });
    const ReaderResult r = call();
    if (r.status != kLinkAbsent)
        return r;
    reconnect(onLost);
    fail(line, msg::kLostLink);
    return std::nullopt;
}

ReaderResult ScriptInterpreter::sendReceive(const QString& request)
{
    return Reader().QA70NXDll_SendReceive(request);
}

void ScriptInterpreter::waitTempo()
{
    // The least time between two polls, events processed meanwhile; at least
    // one yield, also with a tempo of 0. "Stop polling" or STOP ends it at once.
    WaitYields(qint64(lngPollingTempoMs) * 1000, [this] { return pollingStopped(); });
}

// ---- flow commands ---------------------------------------------------------------

I::Outcome ScriptInterpreter::Rem(const Line& line, const CommandRow&)
{
    append(Head() + line.fields.join(QStringLiteral(", ")));
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::Break(const Line& line, const CommandRow&)
{
    const bool info = line.args() >= 1;
    append(Head() + QStringLiteral("BREAK") + (info ? QStringLiteral(", ") + line.arg(1) : QString()));
    const QString prompt = info ? line.arg(1) + QStringLiteral(" = Click OK to continue the script sequence ... ")
                                : QStringLiteral(" Click OK to continue the script sequence ... ");
    Dialogs::MsgBox(prompt, vbOKOnly, QStringLiteral(" BREAK ON SCRIPT "));
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::Wait(const Line& line, const CommandRow&)
{
    if (line.args() != 1)
        return fail(line, msg::kNoData);
    if (QString f = WaitValueFault(line.arg(1)); !f.isEmpty())
        return fail(line, f);
    append(Head() + line.keyword() + QStringLiteral(", ") + line.arg(1));
    WaitStoppable(line.arg(1).toLongLong() + 1);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::ClearLog(const Line&, const CommandRow&)
{
    log_.ClearLog();
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::JumpToLabel(const Line& line, const CommandRow&)
{
    if (line.args() != 1 || line.arg(1).isEmpty())
        return fail(line, msg::kNoData);
    strJumpLabel = line.arg(1);
    bJumpPending = true;
    append(Head() + QStringLiteral(">>> ") + line.keyword() + QStringLiteral(", ") + strJumpLabel + kAnswerIndent +
           QStringLiteral("<<< Looking for LABEL = ") + strJumpLabel + u' ');
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::Label(const Line& line, const CommandRow&)
{
    if (line.args() != 1 || line.arg(1).isEmpty())
        return fail(line, msg::kNoData);
    const QString& name = line.arg(1);
    QString result = bJumpPending ? QStringLiteral("<<< JUMP TO LABEL ") + name + QStringLiteral(" OK")
                                  : QStringLiteral("<<< LABEL ") + name +
                                        QStringLiteral(" FOUND BUT NOT TAKEN INTO ACCOUNT");
    bJumpPending = false;
    append(Head() + QStringLiteral(">>> ") + line.keyword() + QStringLiteral(", ") + name + kAnswerIndent + result);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::SetTempo(const Line& line, const CommandRow&)
{
    if (line.args() != 1)
        return fail(line, msg::kNoData);
    if (QString f = TempoValueFault(line.arg(1)); !f.isEmpty())
        return fail(line, f);
    lngPollingTempoMs = qint32(line.arg(1).toLongLong());
    append(Head() + QStringLiteral(">>> ") + line.keyword() + QStringLiteral(", ") + line.arg(1) + kAnswerIndent +
           QStringLiteral("<<< TEMPO DURING POLLING = ") + QString::number(lngPollingTempoMs) +
           QStringLiteral(" ms"));
    return Outcome::Next;
}

} // namespace tw::script
