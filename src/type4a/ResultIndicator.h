#pragma once

// The result indicator beside each command button of the password and GPO
// windows: a shape whose colour shows the state and a label whose idle caption
// is "RESULT".

class QFrame;
class QLabel;
class QString;
class QWidget;

namespace type4a {

class SequenceLink;

enum class Result { Neutral, Failure, Success };

// The shape's colour for the state (button face, light red, light green) and
// the label's caption.
void ShowResult(QFrame* shape, QLabel* label, Result result, const QString& caption);
void ShowResult(QFrame* shape, QLabel* label, Result result);

// A sequence stopped: the note under the current step's title and the shape
// light red; "Error during process" is shown in the label instead, unlogged.
void StopSequence(SequenceLink& sequence, QFrame* shape, QLabel* label, const QString& note);

// The window's bold, centred title label.
QLabel* TitleLabel(const QString& text, QWidget* parent);

// The state the shape shows now.
Result ShownResult(const QFrame* shape);

}  // namespace type4a
