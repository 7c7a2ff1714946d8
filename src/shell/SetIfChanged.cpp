#include "shell/SetIfChanged.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tw {

void SetTextIfChanged(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

namespace {
template <typename TextBox>
void SetPlainTextIfChanged(TextBox* box, const QString& plainText)
{
    if (box->toPlainText() != plainText)
        box->setPlainText(plainText);
}
}  // namespace

void SetTextIfChanged(QTextEdit* box, const QString& plainText) { SetPlainTextIfChanged(box, plainText); }
void SetTextIfChanged(QPlainTextEdit* box, const QString& plainText) { SetPlainTextIfChanged(box, plainText); }

void SetStyleSheetIfChanged(QWidget* widget, const QString& styleSheet)
{
    if (widget->styleSheet() != styleSheet)
        widget->setStyleSheet(styleSheet);
}

}  // namespace tw
