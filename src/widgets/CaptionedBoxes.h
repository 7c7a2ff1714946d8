#pragma once

// The small boxes of the ISO14443-B windows' frame rows, and the row that
// shows them side by side, each above its caption (LSB/MSB, b8 to b1, cmd, AFI).

#include <QString>

#include <utility>
#include <vector>

#include "shell/WidgetsForward.h"

class QWidget;

namespace iso14443b {

// A box holding `text`, of at most `maxLength` characters and `width` pixels
// (0: no limit, and the width the layout gives), its text centred or not.
QLineEdit* Box(const QString& text, int maxLength, int width, QWidget* parent, bool centred = false);

// The boxes side by side under the title (none when it is empty), each above
// its caption (none when it is empty).
QWidget* Captioned(QWidget* parent, const QString& title, const std::vector<std::pair<QWidget*, QString>>& boxes);

} // namespace iso14443b
