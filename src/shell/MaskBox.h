#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace tw {

// A box with an input mask ("Fill with", ">NN;_"). A masked box takes each
// typed character at the caret and drops what finds no free place to its
// right, so the caret goes to the box's start whenever the box gets the focus,
// by the mouse too: a click that gave the focus does not place the caret.
QLineEdit* NewMaskBox(const QString& mask, QWidget* parent);

} // namespace tw
