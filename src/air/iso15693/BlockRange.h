#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "air/iso15693/Iso15693Frames.h"

namespace iso15693 {

// A block range of the ISO15693 windows, from the "from" and "to" addresses: a "to"
// below "from" runs past the last block index to block 0.
struct BlockRange {
    qint32 first = 0;
    qint32 last = 0;
    qint32 count = 0;
};

// Both addresses checked as hex (a refused one has shown its warning: nullopt) and masked
// with gLastPageIndex; widgets/BlockRangeBoxes writes them back into the boxes.
std::optional<BlockRange> ReadBlockRange(const QString& from, const QString& to);

// Runs `read` for each request of the range cut into chunks (SplitRange: never past the
// last block, and with `aligned` never across a multiple of the chunk size). True when a
// STOP (gStopRequested) ended the run after a request.
bool RunChunks(const BlockRange& range, qint32 chunkSize, bool aligned, const std::function<void(const Chunk&)>& read);

} // namespace iso15693
