#include "type4a/ResultIndicator.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace type4a {

namespace {
const QColor kFailure(255, 192, 192);
const QColor kSuccess(192, 255, 192);
constexpr const char* kState = "result";
}  // namespace

void ShowResult(QFrame* shape, QLabel* label, Result result, const QString& caption)
{
    QColor colour = QApplication::palette().color(QPalette::Button);
    if (result == Result::Failure)
        colour = kFailure;
    else if (result == Result::Success)
        colour = kSuccess;
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, colour);
    shape->setPalette(p);
    shape->setAutoFillBackground(true);
    shape->setProperty(kState, static_cast<int>(result));
    label->setText(caption);
}

void ShowResult(QFrame* shape, QLabel* label, Result result)
{
    ShowResult(shape, label, result, QStringLiteral("RESULT"));
}

Result ShownResult(const QFrame* shape) { return static_cast<Result>(shape->property(kState).toInt()); }

}  // namespace type4a
