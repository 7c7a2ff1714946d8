#pragma once

// Key and focus handling of the ISO14443-B windows' small boxes: a typed
// character that the box does not take beeps and is dropped (control keys
// pass), and leaving the box runs its rewrite.

#include "shell/BoxKeys.h"

class QLineEdit;

namespace iso14443b {

// The key filter of the small boxes is the program's one (shell/BoxKeys).
using tw::BoxKeys;
using tw::KeyRule;

// A box's text in red, or back in the window-text colour.
void SetRedText(QLineEdit* box, bool red);

// The free-frame box tells by its colour whether its digits make whole bytes:
// red while the text (after the key) holds an odd number of digits or none.
void ColourAnyFrameBeforeKey(QLineEdit* box);
void ColourAnyFrameOnLeave(QLineEdit* box);
bool AnyFrameIsRed(const QLineEdit* box);

} // namespace iso14443b
