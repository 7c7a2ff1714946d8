/*
 * Keeps a box's digit parity in its text colour: both colouring calls go through SetColour, and
 * AnyFrameIsRed reads the result back from the palette, so no separate flag exists.
 */
#include "widgets/BoxKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/HexText.h"

namespace iso14443b {

namespace {

const QColor kRed(0xFF, 0, 0);

void SetColour(QLineEdit* box, bool red)
{
    const QColor wanted = red ? kRed : QApplication::palette().color(QPalette::Text);
    if (box->palette().color(QPalette::Text) == wanted)
        return;
    QPalette p = box->palette();
    p.setColor(QPalette::Text, red ? kRed : QApplication::palette().color(QPalette::Text));
    box->setPalette(p);
}

} // namespace

void SetRedText(QLineEdit* box, bool red) { SetColour(box, red); }

void ColourAnyFrameBeforeKey(QLineEdit* box)
{
    // The typed character is not in the text yet: 2 digits now become 3, hence red.
    SetColour(box, box->text().size() % 2 == 0);
}

void ColourAnyFrameOnLeave(QLineEdit* box)
{
    SetColour(box, box->text().isEmpty() || box->text().size() % 2 == 1);
}

bool AnyFrameIsRed(const QLineEdit* box)
{
    return box->palette().color(QPalette::Text) == kRed;
}

} // namespace iso14443b
