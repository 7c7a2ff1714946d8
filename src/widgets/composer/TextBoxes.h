#pragma once

#include <QString>

class QPlainTextEdit;
class QTextEdit;

namespace ndef {

// Shows a listing (CR LF line ends) whole in a read-only text box, the caret
// at its end.
void ShowText(QTextEdit* box, const QString& text);

// Red text (255, 0, 0) or the window-text colour: how the hex boxes show an
// odd number of digits.
void SetRedText(QPlainTextEdit* box, bool red);

} // namespace ndef
