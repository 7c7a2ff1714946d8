#pragma once

// The result indicator beside each command button of the password and GPO
// windows: a shape whose colour shows the state and a label whose idle caption
// is "RESULT".

class QFrame;
class QLabel;
class QString;

namespace type4a {

enum class Result { Neutral, Failure, Success };

// The shape's colour for the state (button face, light red, light green) and
// the label's caption.
void ShowResult(QFrame* shape, QLabel* label, Result result, const QString& caption);
void ShowResult(QFrame* shape, QLabel* label, Result result);

// The state the shape shows now.
Result ShownResult(const QFrame* shape);

}  // namespace type4a
