#pragma once

// The frame-name, request and answer boxes of a window that sends type 4
// I-blocks, as the exchange's side of the window: the label is the frame-name
// box's text, both frames are emptied before the block goes out, the answer
// box's length cap bounds the answer, and the judgement lands in the answer box.

#include "air/isodep/IBlockExchange.h"

class QLineEdit;

namespace ndef4 {

// `request` may be null (a window without a request box).
ExchangeBoxes LineEditBoxes(QLineEdit* frameName, QLineEdit* request, QLineEdit* answer);

}  // namespace ndef4
