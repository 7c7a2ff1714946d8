#include "widgets/BlockRangeBoxes.h"

#include <QLineEdit>

#include "shell/HexText.h"

namespace iso15693 {

std::optional<BlockRange> ReadBlockRange(QLineEdit* from, QLineEdit* to)
{
    const std::optional<BlockRange> r = ReadBlockRange(from->text(), to->text());
    if (r) {
        const int width = from->maxLength();
        from->setText(tw::HexFormatN(r->first, width));
        to->setText(tw::HexFormatN(r->last, width));
    }
    return r;
}

} // namespace iso15693
