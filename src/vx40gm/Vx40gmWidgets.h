#pragma once

#include <QString>
#include <array>

#include "shell/WidgetsForward.h"

// Small builders of the VX40GM window's controls, sized from the font so that no caption
// is cut.
namespace vx40gm::widgets {

// A page of the tab strip laid out on a grid, a little below the tabs.
QWidget* NewPage(QGridLayout** layout);
// Pixels the text takes in the widget's font.
int TextWidth(const QWidget* w, const QString& text);
// A hex box of `maxLength` characters, its text centred.
QLineEdit* HexBox(const QString& text, int maxLength, QWidget* parent);
// A block-address box: two hex digits at most, "00".
QLineEdit* AddressBox(QWidget* parent, const QString& tip);
// A control that is shown and hidden keeps its room, so nothing else moves.
void KeepPlace(QWidget* w);
// The button keeps room for its other caption.
void WidenForCaption(QPushButton* button, const QString& otherCaption);
// The width a list needs for `tabs` tab stops and then `chars` digits, frame and scroll bar included.
int ListWidthFor(QListWidget* list, int tabs, int chars);
// Red text for "not a whole value", else the window-text colour.
void SetRed(QLineEdit* box, bool red);
bool IsRed(const QLineEdit* box);

// The " Inventory Options" frame: the AFI option and its box, "1 slot" and "16 slotOptions".
void InventoryOptionsFrame(QGroupBox* frame, QCheckBox** afiOption, QLineEdit** afi,
                           std::array<QRadioButton*, 2>& slotOptions);
// The " Inventory Parameters" frame: the mask length and the eight mask value boxes, box 0
// rightmost (it goes first on air), box 7 leftmost; in one row, or the boxes under the label in two rows of four (7 to 4 over
// 3 to 0), for a narrow page.
void InventoryParametersFrame(QGroupBox* frame, QLineEdit** maskLength, std::array<QLineEdit*, 8>& masks,
                              bool oneRow);

} // namespace vx40gm::widgets
