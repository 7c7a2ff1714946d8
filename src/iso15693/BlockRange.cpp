#include "iso15693/BlockRange.h"

#include <QLineEdit>

#include "shell/AppState.h"
#include "shell/HexText.h"

namespace iso15693 {

std::optional<BlockRange> ReadBlockRange(QLineEdit* from, QLineEdit* to)
{
    const tw::AppState& app = tw::App();
    if (!tw::CheckHexAddress(from->text()) || !tw::CheckHexAddress(to->text()))
        return std::nullopt;
    BlockRange r;
    r.first = tw::HexValue(from->text()) & app.gLastPageIndex;
    r.last = tw::HexValue(to->text()) & app.gLastPageIndex;
    const int width = from->maxLength();
    from->setText(tw::HexFormatN(r.first, width));
    to->setText(tw::HexFormatN(r.last, width));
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
