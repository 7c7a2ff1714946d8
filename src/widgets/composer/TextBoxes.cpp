/*
 * Fills, colours and hides text boxes for the widgets, and lets a ShownListing recognise a
 * repeated listing so that its box needs no new layout.
 */
#include "widgets/composer/TextBoxes.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace ndef {

void ShowText(QTextEdit* box, const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setPlainText(shown);
    box->moveCursor(QTextCursor::End);
}

void SetRedText(QPlainTextEdit* box, bool red)
{
    QPalette p = box->palette();
    // The normal colour comes from the application's palette, since the box's own may still be red
    // from an earlier call.
    p.setColor(QPalette::Text, red ? QColor(255, 0, 0) : QApplication::palette(box).color(QPalette::Text));
    box->setPalette(p);
}

QLineEdit* HiddenExchangeBox(QWidget* parent, const QString& text)
{
    auto* box = new QLineEdit(text, parent);
    // What a box shows is what it lays out: with nothing echoed, nothing.
    box->setEchoMode(QLineEdit::NoEcho);
    box->setVisible(false);
    return box;
}

bool ShownListing::ShowsAgain(QAbstractScrollArea* box, const QString& boxText, const QString& listing) const
{
    // Both must match: the box may have been changed since Took, though the listing is the same.
    if (listing != listing_ || boxText != text_)
        return false;
    box->verticalScrollBar()->setValue(0);
    box->horizontalScrollBar()->setValue(0);
    return true;
}

} // namespace ndef
