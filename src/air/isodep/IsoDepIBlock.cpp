#include "air/isodep/IsoDepIBlock.h"

#include "shell/Crc.h"
#include "shell/HexText.h"
#include "shell/ReaderLink.h"

namespace isodep {

namespace {

// The reader's trailer behind the frame: ISO14443-A three status bytes,
// ISO14443-B the two CRC_B bytes and one status byte.
constexpr int kTrailerBytes = 3;
constexpr int kCrcDigits = 4;

}  // namespace

ReaderFrame CutReaderFrame(const QString& answer, bool cutShortIsBroken)
{
    if (!answer.startsWith(QLatin1String("80")))
        return {};
    const QString lengthDigits = tw::Mid(answer, 3, 2);
    bool ok = false;
    const int length = lengthDigits.toInt(&ok, 16);
    if (!ok || lengthDigits.size() != 2 || length < kTrailerBytes
        || (cutShortIsBroken && answer.size() < 4 + 2 * length))
        return {ReaderFrame::Kind::Broken, {}};
    return {ReaderFrame::Kind::Frame, tw::Mid(answer, 5, 2 * (length - kTrailerBytes))};
}

std::optional<QString> TagFrameOfAnswer(const QString& answer, const IBlockRow& row)
{
    // The CRC-error flag with no bytes behind it carries no frame, not an empty one.
    if (answer.startsWith(QLatin1String("80032800")))
        return std::nullopt;
    const ReaderFrame cut = CutReaderFrame(answer, row.cutShortIsNoFrame);
    if (cut.kind != ReaderFrame::Kind::Frame)
        return std::nullopt;
    const QString& data = cut.data;
    if (!row.crcInData || data.size() < 2 * kCrcDigits)
        return data;
    const QString body = data.left(data.size() - kCrcDigits);
    if (tw::CRC_A_OfHexString(body).compare(data.right(kCrcDigits), Qt::CaseInsensitive) == 0)
        return body;
    // A frame whose CRC_A fails is damaged: its last bytes are no status word.
    if (row.damagedFrameKept)
        return data;
    return std::nullopt;
}

IBlockSent SendIBlock(const QString& block, const IBlockRow& row, const std::function<int()>& reconnect,
                      const IBlockLogEntry& logEntry, int answerCap)
{
    IBlockSent sent;
    sent.request = block + QLatin1String(row.transmissionFlag);
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(sent.request); },
                                                 [&] { return reconnect ? reconnect() : tw::kLinkAbsent; });
    sent.answer = answerCap > 0 ? r.answer.left(answerCap) : r.answer;
    if (logEntry)
        logEntry(sent.request, sent.answer);
    sent.frame = TagFrameOfAnswer(sent.answer, row);
    return sent;
}

}  // namespace isodep
