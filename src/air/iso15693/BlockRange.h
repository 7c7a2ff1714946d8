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

// One multiple-block write of `count` blocks from `first` (its bytes `data`, hex, blanks
// allowed), cut at the last block index as the reads are: what would pass it goes on at
// block 0 in a request of its own, with its own bytes. In one-byte addressing that index is
// FF whatever the memory, and a tag of more than 256 blocks carries a write from FE on past
// FF into 0100, while the list, and the field of the next request, name block 00.
struct WriteChunk {
    Chunk blocks;
    QString data;  // hex without blanks
};
QList<WriteChunk> SplitWrite(qint32 first, qint32 count, const QString& data, qint32 blockBytes);

} // namespace iso15693
