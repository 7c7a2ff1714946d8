#include "shell/SetIfChanged.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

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

void HoldWidestText(QLabel* label, const QStringList& texts)
{
    int width = label->fontMetrics().horizontalAdvance(label->text());
    for (const QString& text : texts)
        width = std::max(width, label->fontMetrics().horizontalAdvance(text));
    label->setFixedSize(width + 2, label->sizeHint().height());
}

void KeepRoomWhenHidden(QWidget* widget)
{
    QSizePolicy keep = widget->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(keep);
}

void ShowStartOfValue(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (box->isReadOnly())
            box->setCursorPosition(0);
    });
}

void Blank(QLabel* label)
{
    if (!label->text().isEmpty())
        label->clear();
}

void Blank(QLineEdit* box)
{
    if (!box->text().isEmpty())
        box->clear();
}

}  // namespace tw
