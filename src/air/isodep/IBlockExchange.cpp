/*
 * Sends one ISO-DEP I-block and reduces the reader's answer to a single string for the NDEF
 * procedures. NFC_SendIblock empties the boxes, lets isodep::SendIBlock send the block and report
 * it to the log, then has JudgeIBlockAnswer split the answer into a result and a text for the
 * answer box. The object keeps only a pointer to its air interface row, so that row must outlive
 * it.
 */
#include "air/isodep/IBlockExchange.h"

#include <optional>

#include "air/isodep/IsoDepIBlock.h"
#include "air/isodep/StatusWords.h"
#include "shell/AppState.h"
#include "shell/Wait.h"

namespace ndef4 {

namespace {

const QString kErrorPrefix = QStringLiteral("error : ");

}  // namespace

QString NdefStatusWordText(const QString& statusWord)
{
    return isodep::StatusWordText(statusWord, isodep::kNdefStatusWords);
}

IBlockJudgement JudgeIBlockAnswer(const QString& readerAnswer, const IsoDepAir& air)
{
    const std::optional<QString> frame = isodep::TagFrameOfAnswer(readerAnswer.toUpper(), air.readerCrcBlocks);
    if (!frame)
        return {};
    const QString data = *frame;
    // The status word is the last four digits: "029000" gives "9000" and is accepted, "026A82"
    // gives "6A82" and is refused. "F201" is itself the last four digits, so its first two are the
    // F2 tested below.
    const QString sw = data.right(4);
    const QString sw1 = sw.left(2);
    const bool accepted = sw == QLatin1String("9000")
        || (air.ndefAcceptsSw1Of90Or91 && (sw1 == QLatin1String("90") || sw1 == QLatin1String("91")));
    // F2 + WTXM: the tag asks for more time; the caller echoes it.
    if (accepted || (data.size() >= 4 && sw1 == QLatin1String("F2")))
        return {data, {}};
    // An empty frame is looked up as an empty status word, which yields the "No answer" text; only
    // the box text then differs in form from a refusal.
    const QString text = NdefStatusWordText(data.isEmpty() ? QString() : sw);
    return {kErrorPrefix + text,
            data.isEmpty() ? QStringLiteral("  ") + text : QStringLiteral("  ->  ") + kErrorPrefix + text};
}

IBlockExchange::IBlockExchange(const IsoDepAir& air, ExchangeBoxes boxes, tw::ExchangeLog* log, Reconnect reconnect)
    : air_(&air), boxes_(boxes), log_(log), reconnect_(std::move(reconnect))
{
}

QString IBlockExchange::NFC_SendIblock(const QString& frame, const QVector<tw::MaskRange>& masked)
{
    boxes_.clearFrames();
    // The answer as the answer box would hold it (its length cap), without
    // laying it out there: the box is emptied again before anything paints.
    const isodep::IBlockSent sent = isodep::SendIBlock(
        frame, air_->readerCrcBlocks, reconnect_,
        [this, &masked](const QString& request, const QString& answer) {
            if (!log_)
                return;
            // Set inside the callback, directly before the entry, so the mask meets the entry of
            // this block.
            log_->MaskNext(masked);
            log_->ExchangeLogEntry(boxes_.frameName(), tw::App().gDllKwSendReceive, request, answer);
        },
        boxes_.answerCapacity());
    const IBlockJudgement judged = JudgeIBlockAnswer(sent.answer, *air_);
    // One yield while the boxes are still empty, before the judged text is shown.
    tw::WaitYields(1);
    boxes_.showAnswer(judged.answerBox);
    return judged.result;
}

}  // namespace ndef4
