#include "air/iso15693/BlockRange.h"

#include "shell/AppState.h"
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
        if (app.gStopRequested)
            return true;
    }
    return false;
}

} // namespace iso15693
