#include "dyntag/DynTagDemoEngine.h"

#include "dyntag/DynTagDemos.h"
#include "codec/MemoryFiles.h"
#include "air/iso15693/Iso15693Frames.h"
#include "shell/Crc32Library.h"
#include "shell/Busy.h"
#include "shell/HexText.h"
#include "shell/NoTagVerdict.h"

namespace dyntag {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTabs = QStringLiteral("\t\t\t");

// A field of a read answer by its text position (from 1) and digits; none when the
// answer is too short or the field is not hex.
std::optional<qint64> AnswerField(const QString& answer, int position, int digits)
{
    const QString text = tw::Mid(answer, position, digits);
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 16);
    if (text.size() != digits || !ok)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<HostFrame> ParseHostFrame(const QString& answer)
{
    const std::optional<qint64> count = AnswerField(answer, 23, 4), number = AnswerField(answer, 27, 4),
                                length = AnswerField(answer, 31, 2);
    if (!count || !number || !length || !AnswerField(answer, 7, 2))
        return std::nullopt;
    // The frame's data come from the message only, which ends before the tag's CRC and
    // the reader's status byte: a length past its end is an error.
    const qsizetype messageEnd = answer.size() - 6;
    if (32 + 2 * *length > messageEnd)
        return std::nullopt;
    const QString data = tw::Mid(answer, 33, int(2 * *length));
    if (!memfile::HexBytes(data.toLatin1()))
        return std::nullopt;
    return HostFrame{*count, *number, data};
}

std::optional<HostVerdict> ParseHostVerdict(const QString& answer)
{
    const std::optional<qint64> function = AnswerField(answer, 7, 2), type = AnswerField(answer, 9, 2),
                                status = AnswerField(answer, 11, 2);
    if (!function || !type || !status)
        return std::nullopt;
    return HostVerdict{*function, *type, *status};
}

QString MissingFrames(qint64 first, qint64 next)
{
    if (next <= first)
        return QStringLiteral("FRAME ") + QString::number(next) + QStringLiteral(" OUT OF ORDER, FRAME ") +
               QString::number(first);
    if (next - 1 == first)
        return QStringLiteral("FRAME ") + QString::number(first);
    return QStringLiteral("FRAMES ") + QString::number(first) + QStringLiteral(" TO ") + QString::number(next - 1);
}

QString DemoLogLine(const QString& text) { return kCrLf + tw::LogTimeStamp() + u'\t' + text; }

DynTagDemoEngine::DynTagDemoEngine(const DynTagRevision& revision, Io io) : rev_(revision), io_(std::move(io)) {}

void DynTagDemoEngine::BeginRun()
{
    gaveUp_ = false;
    runningStep_ = -1;
    // "Fast data rate" has put the reader in the fast mode already: a reader that listens
    // fast hears no answer to a normal request, so the run starts from what it listens to.
    windowFast_ = iso15693::IsFastDataRateCode(io_.dataRateCode());
    fastRate_ = windowFast_;
}

void DynTagDemoEngine::EndRun()
{
    if (windowFast_ && fastRate_)
        SetFastRate(*windowFast_);
    fastRate_.reset();
    windowFast_.reset();
}

DynTagDemoEngine::RunView DynTagDemoEngine::trackSteps(const RunView& view)
{
    RunView tracked = view;
    tracked.step = [this, step = view.step](int s, StepState state) {
        if (state == StepState::Running)
            runningStep_ = s;
        else if (s == runningStep_)
            runningStep_ = -1;
        step(s, state);
    };
    return tracked;
}

void DynTagDemoEngine::failStep(const RunView& view, int step, const QString& message)
{
    // A step left running would still look busy while another shows the failure.
    view.step(runningStep_ >= 0 ? runningStep_ : step, StepState::Failed);
    view.report(DemoLogLine(message));
}

QString DynTagDemoEngine::RequestHead(const QString& code) const
{
    return io_.requestFlags() + code + QLatin1String(iso15693::kMakerCode) + io_.addressedUid();
}

int DynTagDemoEngine::PasswordFirstByte() const { return 3 + int(io_.addressedUid().size() / 2) + 1; }

bool DynTagDemoEngine::RetryNeeded(const QString& answer, Check check)
{
    if (check == Check::Write)
        return answer.startsWith(QStringLiteral("8700")) || !answer.endsWith(QStringLiteral("00"));
    // A busy mailbox answers its error 0F; long reads start A0.
    return (answer.startsWith(QStringLiteral("80")) && tw::Mid(answer, 5, 4) == u"010F") ||
           !(answer.startsWith(QStringLiteral("80")) || answer.startsWith(QStringLiteral("A0")));
}

QString DynTagDemoEngine::CodeFor(const char* code, const char* fastForm) const
{
    return QString::fromLatin1(rev_.fastRegisterForms ? fastForm : code);
}

void DynTagDemoEngine::show(const QString& request, const tw::ReaderResult& r)
{
    answer_ = r.answer;
    io_.show(request, answer_);
}

void DynTagDemoEngine::Exchange(const QString& code, const QString& fastCode, const QString& parameters,
                                const QString& title, Check check, const QVector<tw::MaskRange>& mask, bool blankLine)
{
    const QString request = RequestHead(FastCodes() ? fastCode : code) + parameters;
    const QString shown = tw::MaskHexBytes(request, mask);
    // Resent at the poll period, not as fast as the reader answers, and not for ever: a
    // tag that has gone or a board that is unplugged ends the demo. `tagAnswered`: every
    // try so far answered by the tag itself (its busy mailbox, or a message that is not
    // the host's awaited frame).
    bool tagAnswered = true;
    for (int resends = 0;; ++resends) {
        const tw::ReaderResult r = io_.sendReceive(request);
        show(shown, r);
        if (linkStillLost(r))
            break;
        if (collided())
            break;
        // Waiting for the host's frame, a mailbox that holds none yet is read again.
        const bool notYet = check == Check::Read && awaitedFrame_ > 0 && NotYetTheHostsFrame(answer_);
        const bool retry = RetryNeeded(answer_, check) || notYet;
        if (retry && !notYet && !demo::MailboxBusy(answer_))
            tagAnswered = false;
        if (retry && resends >= demo::kResendBudget) {
            // The tag answered every read: it is the host that sent nothing.
            giveUp(awaitedFrame_ > 0 && tagAnswered
                       ? QStringLiteral("!!! THE TAG ANSWERED BUT NO HOST FRAME CAME AFTER ") +
                             QString::number(resends) + QStringLiteral(" RESENDS : DEMO ENDED !!!")
                       : QStringLiteral("!!! NO CLEAN ANSWER FROM THE TAG AFTER ") + QString::number(resends) +
                             QStringLiteral(" RESENDS : DEMO ENDED !!!"));
            break;
        }
        if (retry) {
            io_.countRetry();
            io_.pause(demo::kResendPeriodMs);
        }
        io_.yield();
        if (io_.stopped() || !retry)
            break;
    }
    io_.log((blankLine ? kCrLf : QString()) + DemoLogLine(title) + kCrLf + kTabs + QStringLiteral(">>> ") +
            io_.keyword() + QStringLiteral(", ") + shown + kCrLf + kTabs + QStringLiteral("<<< ") + answer_);
}

bool DynTagDemoEngine::linkStillLost(const tw::ReaderResult& r)
{
    // The link layer has reconnected and sent once more: a link lost again is the board
    // gone. A reconnect that found the board gone ends the demo too (every request would
    // come back empty at once); its failure line says why.
    const bool boardGone = tw::BoardLostInRun();
    if (r.status != 5 && !boardGone)
        return false;
    if (r.status == 5)
        giveUp(QStringLiteral("!!! USB LINK LOST AFTER RECONNECTION : DEMO ENDED !!!"));
    if (boardGone)
        giveUp(QStringLiteral("!!! ") + QString::fromLatin1(tw::kBoardLostReason).toUpper() +
               (r.status == 5 ? QStringLiteral(" !!!") : QStringLiteral(" : DEMO ENDED !!!")));
    return true;
}

bool DynTagDemoEngine::collided()
{
    // Two tags answered together: while both lie on the antenna no resend gives one tag's
    // answer, and a collided frame is neither a busy mailbox nor a message. The demo reads
    // the reader's status as the answer's last byte; the frame's length must say so too.
    bool ok = false;
    const int status = answer_.right(2).toInt(&ok, 16);
    if (!ok || !(status & 0x02) || !tw::AnswerShowsCollision(answer_, tw::StatusTrailer::OneByte))
        return false;
    giveUp(QStringLiteral("!!! ") + QString::fromLatin1(tw::kCollisionLine).toUpper() +
           QStringLiteral(" : DEMO ENDED !!!"));
    return true;
}

void DynTagDemoEngine::giveUp(const QString& why)
{
    io_.failure(DemoLogLine(why));
    gaveUp_ = true;
    io_.stop();
}

void DynTagDemoEngine::closingEntry(const QString& subject, const QString& message)
{
    io_.log(DemoLogLine(QStringLiteral(">>> ") + subject) + kCrLf + kTabs + message);
    io_.stop();
}

bool DynTagDemoEngine::OwnMessage(const QString& answer) const
{
    return !lastWritten_.isEmpty() && demo::MessageOf(answer) == lastWritten_;
}

bool DynTagDemoEngine::NotYetTheHostsFrame(const QString& answer) const
{
    if (!demo::MessageRead(answer))
        return false;
    // A message stays readable once read: until the host puts its next one, a read
    // answers the last message again, whoever wrote it.
    if (OwnMessage(answer) || (!lastFrameRead_.isEmpty() && demo::MessageOf(answer) == lastFrameRead_))
        return true;
    return awaitedFrame_ == 1 && !demo::HostToReaderFrame(answer);
}

void DynTagDemoEngine::PresentPassword(const QString& password, const QString& number, const QString& title)
{
    // The password's eight bytes follow flags, code, maker code, the UID and the number.
    Exchange(QStringLiteral("B3"), QStringLiteral("B3"), number + password, title, Check::Write,
             {tw::MaskRange{PasswordFirstByte(), 8}});
}

void DynTagDemoEngine::WriteStaticRegister(const QString& address, const QString& value, const QString& title)
{
    Exchange(QStringLiteral("A1"), QStringLiteral("A1"), address + value, title, Check::Write);
}

void DynTagDemoEngine::ReadDynamicRegister(const QString& address, const QString& title)
{
    Exchange(QString::fromLatin1(rev_.readDynamicCode), CodeFor(rev_.readDynamicCode, "CD"), address, title,
             Check::Write);
}

void DynTagDemoEngine::WriteDynamicRegister(const QString& address, const QString& value, const QString& title)
{
    Exchange(QString::fromLatin1(rev_.writeDynamicCode), CodeFor(rev_.writeDynamicCode, "CE"), address + value, title,
             Check::Write);
}

void DynTagDemoEngine::WriteMailbox(const QString& data, const QString& title)
{
    lastWritten_ = data.toUpper();
    Exchange(QStringLiteral("AA"), CodeFor("AA", "CA"), tw::HexFormatN(qint32(data.size() / 2 - 1), 2) + data, title,
             Check::Write, {}, true);
}

void DynTagDemoEngine::WriteFirmwarePassword(const QString& message, const QString& title)
{
    lastWritten_ = message.toUpper();
    // The password's four bytes are message bytes 5 to 8, after the length byte.
    Exchange(QStringLiteral("AA"), CodeFor("AA", "CA"), QStringLiteral("08") + message, title, Check::Write,
             {tw::MaskRange{PasswordFirstByte() + 5, 4}}, true);
}

void DynTagDemoEngine::ReadMailbox(const QString& index, const QString& count, const QString& title)
{
    Exchange(QStringLiteral("AC"), CodeFor("AC", "CC"), index + count, title, Check::Read);
}

void DynTagDemoEngine::FastReadMailbox(const QString& index, const QString& count, const QString& title)
{
    const QString code = QString::fromLatin1(rev_.fastReadMessageCode);
    Exchange(code, code, index + count, title, Check::Read);
}

int DynTagDemoEngine::PollDynamicRegisterPattern(const QString& pattern, qint32 maxPolls, qint32 waitMs,
                                                 const QString& label)
{
    demo::RegisterPattern wanted;
    const int check = demo::ParsePattern(pattern, wanted);
    if (check == 240) {
        closingEntry(pattern, QStringLiteral("!!! Script Error : No Data found for this dll command !!! "));
        return 240;
    }
    if (check == 241) {
        closingEntry(pattern, QStringLiteral("!!! Script Error : Data format must be 0 1 or X !!! "));
        return 241;
    }
    io_.pollStarting();
    // The fast form only while the reader listens at the fast rate.
    const QString request =
        RequestHead(FastCodes() ? CodeFor(rev_.readDynamicCode, "CD") : QString::fromLatin1(rev_.readDynamicCode)) +
        QStringLiteral("0D");
    // One entry for the whole wait: each read adds its token to the answer line.
    io_.log(DemoLogLine(label) + kCrLf + kTabs + QStringLiteral(">>> ") + io_.keyword() + QStringLiteral(", ") +
            request + kCrLf + kTabs + QStringLiteral("<<< "));
    qint32 n = 0;
    bool matched = false;
    bool anyClean = false;
    lastPollMatched_ = false;
    // Every read, clean or not, is one of the wait's reads at its period: a tag that
    // never answers cleanly uses the wait up and ends the demo.
    do {
        io_.pause(waitMs);
        const tw::ReaderResult r = io_.sendReceive(request);
        show(request, r);
        if (linkStillLost(r) || collided())
            return 244;
        const bool clean = !answer_.startsWith(QStringLiteral("8700")) && answer_.endsWith(QStringLiteral("00")) &&
                           tw::Mid(answer_, 5, 2) == u"00";
        if (clean)
            anyClean = true;
        else
            io_.countRetry();
        io_.yield();
        if (const std::optional<quint8> v = demo::RegisterValue(answer_); v && wanted.matches(*v))
            matched = true;
        const QString token = demo::PollToken(answer_);
        if (!token.isEmpty())
            io_.log(token);
        if (io_.stopped()) {
            closingEntry(pattern, QStringLiteral("POLLING STOPPED BY USER"));
            return 243;
        }
        io_.yield();
        ++n;
    } while (n < maxPolls && !matched);
    if (!anyClean) {
        giveUp(QStringLiteral("!!! NO CLEAN ANSWER FROM THE TAG DURING ") + QString::number(n) +
               QStringLiteral(" POLLS : DEMO ENDED !!!"));
        return 244;
    }
    lastPollMatched_ = matched;
    return n > maxPolls ? 1 : 0;
}

int DynTagDemoEngine::PollUntilHostReadMessage(qint32 maxPolls, qint32 waitMs)
{
    io_.pollStarting();
    qint32 n = 0;
    bool matched = false;
    do {
        io_.pause(waitMs);
        ReadDynamicRegister(QStringLiteral("0D"), QStringLiteral("POLLING ON DYN REG UNTIL HOST READ MSG "));
        if (gaveUp_)
            return 98;
        // The host has read the message: mailbox on, the reader's message gone.
        if (const std::optional<quint8> v = demo::RegisterValue(answer_); v && (*v & 0x05) == 0x01)
            matched = true;
        const QString token = demo::PollToken(answer_);
        if (!token.isEmpty())
            io_.log(token);
        if (io_.stopped()) {
            closingEntry(QStringLiteral("1"), QStringLiteral("POLLING STOPPED BY USER"));
            return 99;
        }
        io_.yield();
        ++n;
    } while (n <= maxPolls && !matched);
    return 0;
}

void DynTagDemoEngine::SetFastRate(bool fast)
{
    if (fastRate_ == fast)
        return;
    const bool hundred = (io_.dataRateCode() & 16) != 0;
    io_.selectDataRate(fast ? (hundred ? 20 : 4) : (hundred ? 17 : 1));
    fastRate_ = fast;
}

void DynTagDemoEngine::LeaveFastRate()
{
    if (fastRate_ == true)
        SetFastRate(false);
}

bool DynTagDemoEngine::FastCodes() const
{
    // Where the demo has not chosen the rate, the window's option decides.
    return io_.fastOption() && fastRate_.value_or(true);
}

void DynTagDemoEngine::RunReaderToHost(const ReaderToHost& run, const RunView& shown)
{
    const RunView view = trackSteps(shown);
    view.step(1, StepState::Running);
    io_.log(DemoLogLine(QStringLiteral("-> DEMO SETTING : ")) + kCrLf);
    // A run given up (a collision's answer may carry clean flags) goes no step further.
    const auto tagOk = [this] { return !gaveUp_ && tw::Mid(answer_, 5, 2) == u"00"; };
    const auto fail = [&](int step, const QString& message) { failStep(view, step, message); };
    // A message write the tag refused with its error 01 (no mailbox to put it in): the
    // mailbox may hold the host's message, not yet read (a file the host was asked to
    // send), and no message of the reader goes in before it is read. The register says so.
    const auto hostMessageWaits = [&] {
        if (gaveUp_ || io_.stopped() || tw::Mid(answer_, 5, 4) != u"0101")
            return false;
        ReadDynamicRegister(QStringLiteral("0D"), QStringLiteral("READ DYN REGISTER MB_CTRL_Dyn"));
        const std::optional<quint8> v = demo::RegisterValue(answer_);
        return v && (*v & demo::kHostPutMsg) != 0;
    };
    const auto failWrite = [&](int step, bool hostHolds) {
        fail(step, QStringLiteral("!!! ERROR DETECTED DURING WRITE MSG!!!"));
        if (hostHolds)
            view.report(DemoLogLine(
                QStringLiteral("!!! THE MAILBOX HOLDS THE HOST'S MESSAGE, NOT YET READ : THE READER'S CANNOT BE PUT !!!")));
    };
    const qint64 total = run.data.size() / 2;
    const qint64 frameCount = demo::FrameCount(total, run.frameSize);
    // The fast forms of the mailbox and register writes run at the fast rate; the other
    // requests, and all of a revision without those forms, at the normal rate, which a
    // reader left in the fast mode by "Fast data rate" would not hear.
    const bool fastWrites = io_.fastOption() && rev_.fastRegisterForms;
    if (io_.fastOption())
        SetFastRate(false);
    struct Setting {
        const char* address;
        const char* value;
        const char* title;
        const char* failure;
    };
    PresentPassword(run.configurationPassword, QStringLiteral("00"), QStringLiteral("PRESENT PASSWORD CONFIG"));
    if (!tagOk())
        return fail(1, QStringLiteral("!!! ERROR DETECTED DURING PRESENT PASSWORD!!!"));
    static constexpr Setting kStatic[] = {
        {"00", "B0", "WRITE CONFIG GPO = B0", "!!! ERROR DETECTED DURING WRITE CONFIG GPO!!!"},
        {"0D", "01", "WRITE CONFIG MB_EN = 01", "!!! ERROR DETECTED DURING WRITE CONFIG MB_EN!!!"},
        {"0E", "00", "WRITE CONFIG MB_WDG = 00", "!!! ERROR DETECTED DURING WRITE CONFIG MB_WDG!!!"},
    };
    for (const Setting& s : kStatic) {
        if (!rev_.demoWritesGpo && QLatin1String(s.address) == u"00")
            continue;
        WriteStaticRegister(QLatin1String(s.address), QLatin1String(s.value), QLatin1String(s.title));
        if (!tagOk())
            return fail(1, QLatin1String(s.failure));
    }
    if (fastWrites)
        SetFastRate(true);
    static constexpr Setting kDynamic[] = {
        {"0D", "00", "WRITE DYN REGISTER @00", "!!! ERROR DETECTED DURING WRITE DYN REGSITER @00!!!"},
        {"0D", "01", "WRITE DYN REGISTER @01", "!!! ERROR DETECTED DURING WRITE DYN REGSITER @01!!!"},
    };
    for (const Setting& s : kDynamic) {
        WriteDynamicRegister(QLatin1String(s.address), QLatin1String(s.value), QLatin1String(s.title));
        if (!tagOk())
            return fail(1, QLatin1String(s.failure));
    }
    view.step(1, StepState::Done);
    io_.log(kCrLf + DemoLogLine(QStringLiteral("-> STARTING DOWNLOADING FIRMWARE ")));

    if (run.firmware) {
        view.step(2, StepState::Running);
        WriteFirmwarePassword(demo::PasswordMessage(run.firmwarePassword()), QStringLiteral("PRESENT PASSWORD FOR FWU"));
        // The password's answer is not judged, but a password that could not be put
        // behind the host's message would be answered by that message.
        if (!tagOk() && hostMessageWaits())
            return failWrite(2, true);
        if (PollDynamicRegisterPattern(QStringLiteral("XXXXXX11"), 1000, 10,
                                       QStringLiteral("POLLING ON DYN REG UNTIL HOST WRITE ACK MSG ")) > 0)
            return fail(4, QStringLiteral("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
        ReadMailbox(QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("READ ACKNOWLEDGE MSG"));
        // Frames follow only a clean acknowledge that accepts the password.
        if (!demo::CleanRead(answer_) || demo::MessageBytes(answer_, 0, 5) != QLatin1String(demo::kPasswordAccepted) ||
            tw::Mid(answer_, 5, 2) != u"00")
            return fail(2, QStringLiteral("!!! ERROR DETECTED : FWU DEMO PASSWORD ERROR!!!"));
        view.step(2, StepState::Done);
    }

    view.step(3, StepState::Running);
    qint64 k = 1;
    qint64 position = 0;
    qint64 remaining = total;
    qint64 remainingShown = run.shownSize;
    while (remaining > 0) {
        const qint64 n = std::min<qint64>(run.frameSize, remaining);
        WriteMailbox(demo::DataFrame(run.code, total, frameCount, k, run.data.mid(position, 2 * n)),
                     QStringLiteral("SEND FRAME (NUMBER : ") + QString::number(k) + u')');
        if (!tagOk())
            return failWrite(3, hostMessageWaits());
        int poll = 0;
        // The host takes the first frames at its own pace; later ones are sent at once
        // unless the register is watched, and the last waits for the host's CRC.
        if (k <= 3) {
            poll = PollUntilHostReadMessage(1000, view.pollPeriod());
        } else if (k < frameCount) {
            if (view.withPolling() || rev_.demoPollsWithoutAsking)
                poll = PollUntilHostReadMessage(10, view.pollPeriod());
        } else {
            poll = PollDynamicRegisterPattern(QStringLiteral("XXXXXX11"), 100, 10,
                                              QStringLiteral("POLLING ON DYN REG UNTIL HOST WRITE MSG WITH CRC"));
            if (poll > 240)
                return fail(4, QStringLiteral("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
        }
        position += 2 * n;
        remaining -= n;
        ++k;
        view.progress(k, frameCount + 1);
        if (poll != 0)
            return fail(3, QStringLiteral("!!! ERROR DETECTED DURING POLLING DURING TRANSFER!!!"));
        if (io_.stopped())
            return fail(3, QStringLiteral("!!! DEMO STOP REQUESTED !!!"));
        remainingShown -= n;
        view.remaining(remainingShown);
    }
    view.step(3, StepState::Done);
    view.step(4, StepState::Running);
    ReadMailbox(QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("READ MESSAGE & CRC : "));
    if (gaveUp_)
        return fail(4, QStringLiteral("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
    const QString hostCrc = demo::HostCrc(answer_).value_or(QString());
    view.windowLog(kCrLf + DemoLogLine(QStringLiteral("---> CRC SENT BY HOST= ") + hostCrc));
    // The host reports the CRC-32 most significant byte first.
    const bool equal = hostCrc == (rev_.demoCrcPairsReversed ? demo::ReversedPairs(run.shownCrc) : run.shownCrc);
    if (equal) {
        view.step(4, StepState::Done);
        view.report(kCrLf + kTabs + QStringLiteral("---> CRC COMPARISON OK ") + kCrLf + kTabs +
                    QStringLiteral("---> TRANSFER DONE SUCCESSFULLY "));
    } else {
        view.step(4, StepState::Failed);
        view.report(kCrLf + kTabs + QStringLiteral("---> CRC COMPAISON HS ") + kCrLf + kTabs +
                    QStringLiteral("---> DATA CORRUPTION DURING DATA TRANSFER") +
                    (view.logAtEnd ? QStringLiteral(" ") : QString()));
    }
    view.tick(4);
    view.step(5, StepState::Running);
    WriteMailbox(demo::TransferAcknowledge(run.code, equal), QStringLiteral("SEND ACKNOWLEDGE : "));
    view.step(5, StepState::Done);
}

void DynTagDemoEngine::RunHostToReader(const QString& code, const RunView& shown,
                                       const std::function<bool(const HostDelivery&)>& delivered)
{
    const RunView view = trackSteps(shown);
    io_.log(DemoLogLine(QStringLiteral("-> DEMO SETTING : ")) + kCrLf);
    const auto fail = [&](int step, const QString& message) { failStep(view, step, message); };
    const bool fast = io_.fastOption();
    const QString pollLabel = QStringLiteral("POLLING ON DYN REG UNTIL HOST WRITE MSG WITH CRC");
    // One revision stays at the fast rate for the whole transfer, the other switches to it
    // for each fast read only and back to the high rate after it. The waits for the host
    // always read the register at the high rate, which the tag answers there.
    const bool switchPerRead = fast && rev_.demoRateSwitchPerFastRead;
    // False: the run ends in the error trap (a message the demo cannot take, a CRC or a
    // picture it cannot make).
    lastFrameRead_.clear();
    const bool trapped = ![&] {
        if (fast && !switchPerRead)
            SetFastRate(true);
        view.step(3, StepState::Running);
        QString received;
        qint64 frameCount = 0, frameNumber = 0;
        do {
            if (view.withPolling() || rev_.demoPollsWithoutAsking) {
                LeaveFastRate();
                if (PollDynamicRegisterPattern(QStringLiteral("XXXXXX11"), 100000, 10, pollLabel) > 240) {
                    fail(4, QStringLiteral("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
                    return true;
                }
            }
            if (fast)
                SetFastRate(true);
            awaitedFrame_ = frameNumber + 1;
            if (fast)
                FastReadMailbox(QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("READ MESSAGE & CRC : "));
            else
                ReadMailbox(QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("READ MESSAGE & CRC : "));
            awaitedFrame_ = 0;
            if (gaveUp_) {
                fail(3, QStringLiteral("!!! ERROR DETECTED DURING READ MSG!!!"));
                return true;
            }
            // A message the demo cannot take (the run ends in its error trap) still leaves
            // the reader at the high rate.
            const std::optional<HostFrame> frame = ParseHostFrame(answer_);
            if (!frame) {
                if (switchPerRead)
                    SetFastRate(false);
                return false;
            }
            // The frames come one by one, numbered from 1: a number that skips means the
            // mailbox lost messages (its watchdog), and the data would be joined with a gap.
            if (frame->number != frameNumber + 1) {
                if (switchPerRead)
                    SetFastRate(false);
                fail(3, QStringLiteral("!!! FRAMES LOST IN THE MAILBOX : ") +
                            MissingFrames(frameNumber + 1, frame->number) + QStringLiteral(" NOT RECEIVED !!!"));
                return true;
            }
            received += frame->data;
            lastFrameRead_ = demo::MessageOf(answer_);
            frameCount = frame->count;
            frameNumber = frame->number;
            view.progress(frameNumber, frameCount + 1);
            // Back to the high rate once the message is taken from the answer, which the
            // select overwrites.
            if (switchPerRead)
                SetFastRate(false);
            io_.yield();
        } while (frameNumber < frameCount);
        view.step(3, StepState::Done);
        view.step(4, StepState::Running);
        // The data go in whole 4-byte words, the last one filled with 00.
        while ((received.size() / 2) % 4 != 0)
            received += QStringLiteral("00");
        const QByteArray bytes = QByteArray::fromHex(received.toLatin1());
        const QString crc = tw::DLLCompute_CRC32_Text(bytes);
        if (crc.isEmpty())
            return false;
        WriteMailbox(code + QStringLiteral("000000") + tw::HexFormatN(qint32(crc.size() / 2), 2) + crc,
                     QStringLiteral("SEND FRAME CRC"));
        if (tw::Mid(answer_, 5, 2) != u"00") {
            fail(3, QStringLiteral("!!! ERROR DETECTED DURING WRITE MSG!!!"));
            return true;
        }
        // The earlier revision's host first takes the CRC message; either host's verdict is
        // read once it is there (a read before it would return the reader's own message).
        LeaveFastRate();
        if (rev_.demoFinalH2RAcknowledge)
            PollUntilHostReadMessage(10, view.pollPeriod());
        if (PollDynamicRegisterPattern(QStringLiteral("XXXXXX11"), 100, 10, pollLabel) > 240 || !lastPollMatched_) {
            fail(4, QStringLiteral("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
            return true;
        }
        ReadMailbox(QStringLiteral("00"), QStringLiteral("00"),
                    rev_.demoFinalH2RAcknowledge ? QStringLiteral("READ MESSAGE & CRC : ")
                                                 : QStringLiteral("READ ACKNOWLEDGE FOR CRC CHECK : "));
        const std::optional<HostVerdict> verdict = ParseHostVerdict(answer_);
        if (!verdict)
            return false;
        // Only the host's message is its verdict: the reader's own CRC message, still in
        // the mailbox, says nothing of the host's check.
        if (tw::HexFormatN(qint32(verdict->type), 2) != QLatin1String(demo::kHostMessageType)) {
            fail(4, QStringLiteral("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
            return true;
        }
        view.progress(frameNumber, frameCount + 1);
        if (verdict->status != 0) {
            view.step(4, StepState::Failed);
            view.report(kCrLf + kTabs + QStringLiteral("---> CRC COMPAISON HS ") + kCrLf + kTabs +
                        QStringLiteral("---> DATA CORRUPTION DURING DATA TRANSFER") +
                        (view.logAtEnd ? QStringLiteral(" ") : QString()));
        } else {
            view.step(4, StepState::Done);
            view.report(kCrLf + kTabs + QStringLiteral("---> CRC COMPARISON OK ") + kCrLf + kTabs +
                        QStringLiteral("---> TRANSFER DONE SUCCESSFULLY "));
            if (!delivered(HostDelivery{verdict->function, bytes, crc, received}))
                return false;
        }
        view.tick(4);
        view.step(5, StepState::Running);
        if (rev_.demoFinalH2RAcknowledge)
            WriteMailbox(demo::TransferAcknowledge(code, verdict->status == 0), QStringLiteral("SEND ACKNOWLEDGE : "));
        view.step(5, StepState::Done);
        return true;
    }();
    // A run that ended in its trap or on a stop did not finish the step it was running.
    if (runningStep_ >= 0)
        view.step(runningStep_, StepState::Failed);
    if (trapped)
        view.report(DemoLogLine(QStringLiteral("!!! SOFTWARE ENDED DUE TO ERROR CODE DETECTED !!!")));
}

} // namespace dyntag
