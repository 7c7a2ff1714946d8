#include "ndef/type4/IBlockExchange.h"

#include <QLineEdit>

#include <optional>

#include "iso14443a/StatusWords.h"
#include "shell/AppState.h"
#include "shell/Crc.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"

namespace ndef4 {

namespace {

constexpr int kLostLink = 5;
// The reader's trailer behind the frame: ISO14443-A three status bytes,
// ISO14443-B the two CRC_B bytes and one status byte.
constexpr int kTrailerBytes = 3;

const QString kErrorPrefix = QStringLiteral("error : ");

// The tag's frame in a reader answer "80" LL data trailer: nothing when the
// reader reports no usable frame (empty answer, CRC-error flag with no
// bytes, time-out or any result code but 80, a length that is not hex or
// shorter than the trailer).
std::optional<QString> FrameOfAnswer(const QString& answer)
{
    if (answer.startsWith(QLatin1String("80032800")) || answer.startsWith(QLatin1String("8000"))
        || !answer.startsWith(QLatin1String("80")))
        return std::nullopt;
    bool ok = false;
    const int length = tw::Mid(answer, 3, 2).toInt(&ok, 16);
    if (!ok || tw::Mid(answer, 3, 2).size() != 2 || length < kTrailerBytes)
        return std::nullopt;
    return tw::Mid(answer, 5, 2 * (length - kTrailerBytes));
}

}  // namespace

QString NdefStatusWordText(const QString& statusWord)
{
    return isodep::StatusWordText(statusWord, isodep::kNdefStatusWords);
}

IBlockJudgement JudgeIBlockAnswer(const QString& readerAnswer, const IsoDepAir& air)
{
    std::optional<QString> frame = FrameOfAnswer(readerAnswer.toUpper());
    if (!frame)
        return {};
    QString data = *frame;
    if (air.crcInData && data.size() >= 8) {
        // A frame whose CRC_A fails is damaged: its last bytes are no status
        // word, so nothing of it is usable.
        const QString body = data.left(data.size() - 4);
        if (data.right(4) != tw::CRC_A_OfHexString(body))
            return {};
        data = body;
    }
    const QString sw = data.right(4);
    const QString sw1 = sw.left(2);
    const bool accepted = sw == QLatin1String("9000")
        || (air.acceptSw1_90_91 && (sw1 == QLatin1String("90") || sw1 == QLatin1String("91")));
    // F2 + WTXM: the tag asks for more time; the caller echoes it.
    if (accepted || (data.size() >= 4 && sw1 == QLatin1String("F2")))
        return {data, {}};
    const QString text = NdefStatusWordText(data.isEmpty() ? QString() : sw);
    return {kErrorPrefix + text,
            data.isEmpty() ? QStringLiteral("  ") + text : QStringLiteral("  ->  ") + kErrorPrefix + text};
}

IBlockExchange::IBlockExchange(const IsoDepAir& air, ExchangeBoxes boxes, tw::ExchangeLog* log, Reconnect reconnect)
    : air_(air), boxes_(boxes), log_(log), reconnect_(std::move(reconnect))
{
}

QString IBlockExchange::NFC_SendIblock(const QString& frame, const QVector<tw::MaskRange>& masked)
{
    boxes_.answerFrame->clear();
    if (boxes_.requestFrame)
        boxes_.requestFrame->clear();
    const QString request = frame + QLatin1String(air_.transmissionFlag);
    tw::ReaderResult r = tw::Reader().QA70NXDll_SendReceive(request);
    if (r.status == kLostLink) {
        if (reconnect_)
            reconnect_();
        r = tw::Reader().QA70NXDll_SendReceive(request);
    }
    // The answer as the answer box would hold it (its length cap), without
    // laying it out there: the box is emptied again before anything paints.
    const QString answer = r.answer.left(boxes_.answerFrame->maxLength());
    if (log_) {
        log_->MaskNext(masked);
        log_->ExchangeLogEntry(boxes_.frameName->text(), tw::App().gDllKwSendReceive, request, answer);
    }
    const IBlockJudgement judged = JudgeIBlockAnswer(answer, air_);
    tw::WaitYields(1);
    // Most blocks leave the box empty: no new layout for the same text.
    if (boxes_.answerFrame->text() != judged.answerBox)
        boxes_.answerFrame->setText(judged.answerBox);
    return judged.result;
}

}  // namespace ndef4
