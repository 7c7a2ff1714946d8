#include "dyntag/DynTagDemoEngine.h"

#include "dyntag/DynTagDemos.h"
#include "codec/MemoryFiles.h"
#include "air/iso15693/Iso15693Frames.h"
#include "shell/HexText.h"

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
    fastRate_.reset();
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
    // tag that has gone or a board that is unplugged ends the demo.
    for (int resends = 0;; ++resends) {
        const tw::ReaderResult r = io_.sendReceive(request);
        show(shown, r);
        if (linkStillLost(r))
            break;
        const bool retry = RetryNeeded(answer_, check);
        if (retry && resends >= demo::kResendBudget) {
            giveUp(QStringLiteral("!!! NO CLEAN ANSWER FROM THE TAG AFTER ") + QString::number(resends) +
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
    // The link layer has reconnected and sent once more: a link lost again is the board gone.
    if (r.status != 5)
        return false;
    giveUp(QStringLiteral("!!! USB LINK LOST AFTER RECONNECTION : DEMO ENDED !!!"));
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
    Exchange(QStringLiteral("AA"), CodeFor("AA", "CA"), tw::HexFormatN(qint32(data.size() / 2 - 1), 2) + data, title,
             Check::Write, {}, true);
}

void DynTagDemoEngine::WriteFirmwarePassword(const QString& message, const QString& title)
{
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
        if (linkStillLost(r))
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

} // namespace dyntag
