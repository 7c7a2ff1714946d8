/*
 * Turns two hex block addresses into a masked range and cuts work on a range into requests that
 * end at the last block. RunChunks issues the reads one by one, and SplitWrite pairs each piece
 * with its own bytes. The last block index comes from the shared app state.
 */
#include "air/iso15693/BlockRange.h"

#include <algorithm>

#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/HexText.h"

namespace iso15693 {

std::optional<BlockRange> ReadBlockRange(const QString& from, const QString& to)
{
    const tw::AppState& app = tw::App();
    if (!tw::CheckHexAddress(from) || !tw::CheckHexAddress(to))
        return std::nullopt;
    BlockRange r;
    r.first = tw::HexValue(from) & app.gLastPageIndex;
    r.last = tw::HexValue(to) & app.gLastPageIndex;
    r.count = RangeCount(r.first, r.last, app.gLastPageIndex);
    return r;
}

bool RunChunks(const BlockRange& range, qint32 chunkSize, bool aligned, const std::function<void(const Chunk&)>& read)
{
    const tw::AppState& app = tw::App();
    for (const Chunk& c : SplitRange(range.first, range.count, chunkSize, app.gLastPageIndex, aligned)) {
        read(c);
        // Tested after the request, so one read runs even if a stop is already pending.
        if (app.gStopRequested || tw::BoardLostInRun())
            return true;
    }
    return false;
}

QList<WriteChunk> SplitWrite(qint32 first, qint32 count, const QString& data, qint32 blockBytes)
{
    const QString hex = tw::RemoveBlanks(data);
    const qint32 digits = 2 * std::max<qint32>(1, blockBytes);
    QList<WriteChunk> chunks;
    qint32 at = 0;
    // With last index FF, 4-byte blocks, first FE and count 4, this gives blocks FE-FF with digits
    // 0-15, then blocks 00-01 with digits 16-31.
    for (const Chunk& c : SplitRange(first, count, std::max<qint32>(1, count), tw::App().gLastPageIndex, false)) {
        chunks << WriteChunk{c, hex.mid(at * digits, c.count * digits)};
        at += c.count;
    }
    return chunks;
}

} // namespace iso15693
