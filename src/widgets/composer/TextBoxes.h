#pragma once

#include <QString>

class QAbstractScrollArea;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace ndef {

// Shows a listing (CR LF line ends) whole in a read-only text box, the caret
// at its end.
void ShowText(QTextEdit* box, const QString& text);

// Red text (255, 0, 0) or the window-text colour: how the hex boxes show an
// odd number of digits.
void SetRedText(QPlainTextEdit* box, bool red);

// A hidden box of the exchange (frame name, request, answer): the procedures
// write and read its text, the user never sees it. A line box lays out every
// text it is given whether it shows or not; this one lays out none, which
// spares a tag operation the text layout of every frame it sends and takes.
QLineEdit* HiddenExchangeBox(QWidget* parent, const QString& text = QString());

// The listing a read last put in a message box, and the text the box made of it: a read
// that finds the same listing again leaves the box as it is (no layout, no paint), shown
// from its start as a new listing would be.
class ShownListing {
public:
    // True, with the box brought back to its start, when `box` (whose text is `boxText`)
    // still shows `listing`.
    bool ShowsAgain(QAbstractScrollArea* box, const QString& boxText, const QString& listing) const;
    void Took(const QString& listing, const QString& boxText)
    {
        listing_ = listing;
        text_ = boxText;
    }

private:
    QString listing_;
    QString text_;
};

} // namespace ndef
