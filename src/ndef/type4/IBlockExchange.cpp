#include "ndef/type4/IBlockExchange.h"

#include <QLineEdit>

#include <optional>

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

struct StatusText {
    const char* sw;
    const char* text;
};

// ISO/IEC 7816-4 status words as the NFC Forum type 4 tags answer them, with
// the maker's password and file-size words.
constexpr StatusText kStatusWords[] = {
    {"6200", "6200 : Error status"},
    {"6282", "6282 : Offset+Le > LEN EF"},
    {"6300", "6300 : Password is required"},
    {"63C0", "63C0 : No retry available (Password)"},
    {"63C1", "63C1 : Password incorrect (remains 1 trial)"},
    {"63C2", "63C2 : Password incorrect (remains 2 trials)"},
    {"63C3", "63C3 : Password incorrect (remains 3 trials)"},
    {"6581", "6581 : Write fail"},
    {"6700", "6700 : Wrong length"},
    {"6800", "6800 : CLA incorrect"},
    {"6981", "6981 : Cmd incompatible with file structure (Lc error)"},
    {"6982", "6982 : Security status not satisfied"},
    {"6984", "6984 : Reference data not usable"},
    {"6A80", "6A80 : Incorrect param in cmd data field (Le>Mle or Lc>MLc)"},
    {"6A82", "6A82 : Appli/File not found"},
    {"6A84", "6A84 : Offset+Lc > Max file size"},
    {"6A86", "6A86 : incorrect P1/P2"},
    {"6B00", "6B00 : Wrong P1 P2 parameters"},
    {"6D00", "6D00 : INS not supported"},
    {"6E00", "6E00 : Class incorrect <> (00, A2)"},
    {"6F00", "6F00 : Not precise diagnostics"},
};

const QString kNoAnswerText = QStringLiteral("No answer");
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
    if (statusWord.isEmpty())
        return kNoAnswerText;
    for (const StatusText& s : kStatusWords)
        if (statusWord == QLatin1String(s.sw))
            return QString::fromLatin1(s.text);
    return QStringLiteral("Error not listed (contact developper)");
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
