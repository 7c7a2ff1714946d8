#pragma once

// The "from" and "to" address boxes of an ISO15693 block range.

#include <optional>

#include "air/iso15693/BlockRange.h"

class QLineEdit;

namespace iso15693 {

// The range of both boxes (air/iso15693/BlockRange: nullopt when one is refused), its
// addresses written back into the boxes at their width.
std::optional<BlockRange> ReadBlockRange(QLineEdit* from, QLineEdit* to);

} // namespace iso15693
