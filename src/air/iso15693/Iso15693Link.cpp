/*
 * Sends the requests of an ISO15693 window to the reader library and reports each exchange in the
 * window's boxes and its log. SendReceive and Run first check that a tag is picked where the
 * request names one and that the request is whole hex bytes. The call then goes through
 * withRepair, which after a lost link selects the protocol again for the stored DataRateCode.
 * ISO15693_SET_DATARATE is that repair step as well as the window's own select, so it must not go
 * through withRepair itself. The hooks and the log may be null and are tested before use.
 */
#include "air/iso15693/Iso15693Link.h"

#include "shell/AnswerJudgement.h"

#include <QCoreApplication>

#include "shell/AppState.h"
#include "shell/HexText.h"

namespace iso15693 {

namespace {

// Register write that turns the RF output stage on in revision-3 reader chips.
const QString kXmv3Write = QStringLiteral("010903610005");
const QString kXmv3Label = QStringLiteral("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE");
const QString kCvCmdKeyword = QStringLiteral("QA70NXDLL_CVCMD");
// Board command A8: the board carries send/receive frames over 256 bytes.
const QString kLongFrames = QStringLiteral("02A8");

} // namespace

void Yield()
{
    QCoreApplication::processEvents();
}

Iso15693Link::Iso15693Link(tw::LinkWindow window, tw::ExchangeLog* log)
    : link_(window, log), log_(log)
{
}

void Iso15693Link::LogEntry(const QString& title, const QString& keyword, const QString& request,
                            const QString& answer, const QVector<tw::MaskRange>& mask)
{
    if (!log_)
        return;
    // The mask belongs to the entry that follows, so it is handed over first. Without a log the
    // method has already returned, and callers need no test of their own.
    if (!mask.isEmpty())
        log_->MaskNext(mask);
    log_->ExchangeLogEntry(title, keyword, request, answer);
}

int Iso15693Link::DEMO_QA70NX_A_reconnect_iso15693(bool boolSpeed,
                                                   const QString& strProtocolSelectParameters)
{
    return link_.DEMO_QA70NX_A_reconnect_iso15693(boolSpeed, strProtocolSelectParameters);
}

int Iso15693Link::ISO15693_SET_DATARATE(int iDataRate)
{
    tw::AppState& app = tw::App();
    // Stored before anything is sent, and also for a code outside the table, because withRepair
    // passes this value back here after a lost link.
    DataRateCode = iDataRate;
    if (const auto select = DataRateSelectFor(iDataRate)) {
        // The library is called directly, with the plain reconnect as its repair. Select() would
        // go through withRepair, whose repair is this very method, and a link that stays lost
        // would lead back here again and again.
        const tw::ReaderResult r =
            tw::WithReconnect([&] { return tw::Reader().QA70NXDll_Select(select->request); },
                              [&] { return DEMO_QA70NX_A_reconnect_iso15693(false, select->request); });
        if (showRequest)
            showRequest(QString());
        if (showAnswer)
            showAnswer(r.answer);
        LogEntry((DataRateLogPrefix.isEmpty() ? app.gLogLabelConfiguration : DataRateLogPrefix) + select->label,
                 app.gDllKwSelect, select->request, r.answer);
    }
    // Stands outside the block above, so the adjustments are sent even when the code has no select
    // of its own. The write uses the library directly, as CVCmd would start a repair inside a
    // repair.
    if (app.gReaderIdn.endsWith(QLatin1Char('3'))) {
        const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(kXmv3Write);
        Yield();
        LogEntry(kXmv3Label, kCvCmdKeyword, kXmv3Write, r.answer);
    }
    // Both the window's switch and the reader's revisions must agree. Unlike in WindowStartUp, the
    // answer is dropped and no entry is written.
    if (LongFrameStep && IsLongFrameReader(app.gReaderIdn, app.gDllRevision, app.gMcuRevision, LongFrameLeastDllRevision)) {
        tw::Reader().QA70NXDll_CVCmd(kLongFrames);
        Yield();
    }
    return 0;
}

tw::ReaderResult Iso15693Link::withRepair(const std::function<tw::ReaderResult()>& call)
{
    // DataRateCode is read when the repair runs, not when the call is prepared, so the protocol
    // comes back at the rate last set.
    return tw::WithReconnect(call, [this] { return ISO15693_SET_DATARATE(DataRateCode); });
}

bool Iso15693Link::Refuses(const QString& request)
{
    // Half a byte or a character that is no hex digit would reach the tag as some other
    // command, or as none the user asked for: such a request never leaves the window.
    return !tw::CheckWholeHexData(request);
}

QString Iso15693Link::AddressRefusal(const QString& request)
{
    // The selection is read anew for each request, so a UID box emptied in the middle of a run
    // stops the next request that names its tag.
    const QString why = tw::MissingAddressReason(NamesItsTag(request), tw::App().gSelectedUidLsbFirst);
    // Every later request of the run would miss its tag alike: the run ends here, as at a
    // STOP (the window's commands clear the request when they come back).
    if (!why.isEmpty())
        tw::App().gStopRequested = true;
    return why;
}

// Meant for the time before a command starts: it shows the reason itself but, unlike
// AddressRefusal, leaves gStopRequested alone.
bool Iso15693Link::RefusesMissingAddress(bool namesItsTag, const QString& title)
{
    const QString why = tw::MissingAddressReason(namesItsTag, tw::App().gSelectedUidLsbFirst);
    if (why.isEmpty())
        return false;
    tw::ShowFrameRefusal(why, title, refusalView(), false);
    return true;
}

tw::ReaderResult Iso15693Link::SendReceive(const QString& request)
{
    // The address is checked first and the test ends there, so a request refused for its missing
    // tag does not bring up the hex data warning too.
    if (!AddressRefusal(request).isEmpty() || Refuses(request))
        return RefusedRequest();
    return withRepair([&] { return tw::Reader().QA70NXDll_SendReceive(request); });
}

tw::ReaderResult Iso15693Link::CVCmd(const QString& request)
{
    // Only the hex form is checked here; the picked tag plays no part in a board command.
    if (Refuses(request))
        return RefusedRequest();
    return withRepair([&] { return tw::Reader().QA70NXDll_CVCmd(request); });
}

tw::ReaderResult Iso15693Link::Select(const QString& request)
{
    // No hex check is made, unlike in SendReceive and CVCmd, so the caller answers for the bytes.
    // FieldPowerOnReset passes fixed strings.
    return withRepair([&] { return tw::Reader().QA70NXDll_Select(request); });
}

void Iso15693Link::RfOff()
{
    link_.DEMO_QA70NX_RF_OFF();
}

void Iso15693Link::FieldPowerOnReset()
{
    const tw::AppState& app = tw::App();
    const auto request = [this](const QString& t) { if (showRequest) showRequest(t); };
    const auto answer = [this](const QString& t) { if (showAnswer) showAnswer(t); };
    const QString off = QStringLiteral("0000");
    request(off);
    answer(QString());
    // If the link is lost here, the repair selects the window's protocol and then this same
    // request is repeated, so the field is still asked to go off before the select below.
    const tw::ReaderResult r = Select(off);
    answer(r.answer);
    LogEntry(app.gLogLabelRfOff, app.gDllKwSelect, off, r.answer);
    Yield();

    const QString on = QStringLiteral("0109");
    // DataRateCode is not changed, so a later repair returns to the window's own rate and not to
    // this one. "0109" differs from the "010D" of WindowStartUp in one bit, 04: the 100% or 10%
    // modulation that the two log labels name.
    const tw::ReaderResult s = Select(on);
    request(QString());
    answer(s.answer);
    LogEntry(app.gLogLabelConfiguration + QStringLiteral(" : ISO15693 100% High Datarate One Subcarrier"),
             app.gDllKwSelect, on, s.answer);
    request(QString());
    answer(QString());
    if (app.gReaderIdn.endsWith(u'3'))
        tw::Reader().QA70NXDll_CVCmd(kXmv3Write);
    Yield();
}

tw::ReaderResult Iso15693Link::Echo()
{
    return withRepair([] { return tw::Reader().QA70NXDll_Echo(); });
}

void Iso15693Link::WindowStartUp(bool longFrames)
{
    const tw::AppState& app = tw::App();
    const auto request = [this](const QString& t) { if (showRequest) showRequest(t); };
    const auto answer = [this](const QString& t) { if (showAnswer) showAnswer(t); };
    const auto echo = [&] {
        const tw::ReaderResult r = Echo();
        answer(r.answer);
        if (log_)
            log_->UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), r.answer);
        return r;
    };
    const tw::ReaderResult r = echo();
    // Three outcomes: a failed call yields before the second echo, an answer that begins with
    // "5500" needs no second one, and another answer is echoed again at once. The result of the
    // second echo is not examined; the start goes on to the select either way.
    if (r.status != 0) {
        Yield();
        echo();
    } else if (r.answer.startsWith(QStringLiteral("5500"))) {
        Yield();
    } else {
        echo();
        Yield();
    }

    const QString select = QStringLiteral("010D");
    const tw::ReaderResult s = tw::Reader().QA70NXDll_Select(select);
    // The repair runs as a separate select at DataRateCode. The boxes and the log entry below
    // still show the answer of the first call.
    if (s.status == 5)
        ISO15693_SET_DATARATE(DataRateCode);
    request(QString());
    answer(s.answer);
    LogEntry(app.gLogLabelConfiguration + QStringLiteral(" : ISO15693 10% High Datarate One Subcarrier"),
             app.gDllKwSelect, select, s.answer);
    request(QString());
    answer(QString());

    if (app.gReaderIdn.endsWith(u'3')) {
        const tw::ReaderResult w = tw::Reader().QA70NXDll_CVCmd(kXmv3Write);
        Yield();
        LogEntry(kXmv3Label, kCvCmdKeyword, kXmv3Write, w.answer);
    }
    // The caller decides about long frames; the reader's revisions are not compared here as they
    // are in ISO15693_SET_DATARATE.
    if (longFrames) {
        const tw::ReaderResult w = tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A8"));
        Yield();
        LogEntry(QStringLiteral("QA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES"),
                 kCvCmdKeyword, QStringLiteral("02 A8"), w.answer);
    }
}

tw::RefusalView Iso15693Link::refusalView() const
{
    // Returned by value, so Run can blank hooks or the log in its own view without touching the
    // window's.
    return {showRequest, showAnswer, log_};
}

tw::ReaderResult Iso15693Link::SendFrame(const QString& frame, const QString& title)
{
    const auto request = [this](const QString& t) { if (showRequest) showRequest(t); };
    const auto answer = [this](const QString& t) { if (showAnswer) showAnswer(t); };
    if (tw::RefusesFrame(frame, title, refusalView()))
        return RefusedRequest();
    // The boxes are filled only once the call has come back, repair included, so request and
    // answer appear together.
    const tw::ReaderResult r = withRepair([&] { return tw::Reader().QA70NXDll_SendReceive(frame); });
    request(frame);
    answer(r.answer);
    LogEntry(title, tw::App().gDllKwSendReceive, frame, r.answer);
    return r;
}

Exchange Iso15693Link::Run(const CommandExchange& cmd)
{
    Exchange x;
    // A UID that is not eight bytes makes the request itself broken: it is named as the
    // missing tag it is, before the check of the bytes the user typed.
    const QString address = AddressRefusal(cmd.request);
    const QString typed = address.isEmpty() ? tw::FrameRefusalReason(cmd.request) : QString();
    const QString why = address.isEmpty() ? typed : address;
    if (!why.isEmpty()) {
        // Nothing went out, and the command sees no answer: the boxes (when the command
        // shows them) and the log (when it logs) say why, and no entry reads as sent.
        tw::RefusalView view = refusalView();
        if (!cmd.showBoxes)
            view.showRequest = view.showAnswer = nullptr;
        if (!cmd.log)
            view.log = nullptr;
        // The last argument asks for the data warning. It is true only when the typed bytes are at
        // fault, since `typed` stays empty after an address refusal.
        tw::ShowFrameRefusal(why, cmd.title, view, !typed.isEmpty());
        x.result = RefusedRequest();
        // The refused result passes through the same check as a real one, so callers can read
        // x.answer without asking whether anything was sent.
        x.answer = CheckAnswer(x.result.status, x.result.answer, cmd.acceptLong);
        return x;
    }
    x.result = withRepair([&] { return tw::Reader().QA70NXDll_SendReceive(cmd.request); });
    if (cmd.showBoxes) {
        // The box receives text that is already masked, while LogEntry below receives the full
        // request together with the mask. Both paths need cmd.mask, or a password would show in
        // one of them.
        if (showRequest)
            showRequest(tw::MaskHexBytes(cmd.request, cmd.mask));
        if (showAnswer)
            showAnswer(x.result.answer);
    }
    if (cmd.log) {
        const QString keyword =
            cmd.keyword.isEmpty() ? tw::App().gDllKwSendReceive : cmd.keyword;
        LogEntry(cmd.title, keyword, cmd.request, x.result.answer, cmd.mask);
    }
    x.answer = CheckAnswer(x.result.status, x.result.answer, cmd.acceptLong);
    // Appended after LogEntry so that the note stands below the exchange it concerns.
    if (cmd.log && log_ && !x.answer.crcNote.isEmpty())
        log_->Append(x.answer.crcNote);
    if (x.answer.collision && cmd.log && log_)
        log_->Note(cmd.title, QLatin1String(tw::kCollisionLine));
    // Called with an empty string too, which removes the collision line of an earlier exchange. It
    // does not depend on cmd.log or cmd.showBoxes.
    if (showCollision)
        showCollision(x.answer.collision ? QLatin1String(tw::kCollisionLine) : QString());
    return x;
}

} // namespace iso15693
