#pragma once

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace tw {

// A window that shows its whole state again after each command sets most of
// its boxes to what they already hold. Qt repaints a line box and lays a text
// box out again whatever the text, and polishes a control again for every
// style sheet it is given, the same or not; these leave a control alone when
// nothing would change, so only what changed repaints. (Labels, buttons and
// table cells already do so themselves.)
void SetTextIfChanged(QLineEdit* box, const QString& text);
void SetTextIfChanged(QTextEdit* box, const QString& plainText);
void SetTextIfChanged(QPlainTextEdit* box, const QString& plainText);
void SetStyleSheetIfChanged(QWidget* widget, const QString& styleSheet);
// Empties the label or box unless it is empty already: QLabel::clear asks the layout for
// room again and repaints, and QLineEdit::clear (a masked box's too) lays its text out,
// repaints and records an edit, even when there is nothing to take away.
void Blank(QLabel* label);
void Blank(QLineEdit* box);

// A label whose text changes with each answer asks its layout for room again
// at every new width. Given the room of the widest of the texts it can show
// (and of the one it shows) from the start, a new text repaints the label and
// moves nothing around it.
void HoldWidestText(QLabel* label, const QStringList& texts);

// A control shown for some choices only keeps its room while hidden: choosing moves
// nothing around it, so a click lands where the user aims it.
void KeepRoomWhenHidden(QWidget* widget);

// A read-only box too narrow for its value shows the value's start (a frame's result
// code and length), not its end where setText leaves the cursor.
void ShowStartOfValue(QLineEdit* box);

}  // namespace tw
