/*
 * Builds and sizes the small controls that the window's pages share, and keeps no state of its own
 * between calls. Widths come from the font a widget has at the moment of the call, so a font must
 * be set before anything is measured with it. The two inventory frames make their hex boxes
 * through HexBox and hand them back through the caller's pointers, while the Qt parent owns them.
 */
#include "vx40gm/Vx40gmWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace vx40gm::widgets {

QWidget* NewPage(QGridLayout** layout)
{
    // The page has no parent yet; the caller has to give it one, which then owns it.
    auto* page = new QWidget;
    *layout = new QGridLayout(page);
    (*layout)->setContentsMargins(0, 4, 0, 0);
    return page;
}

namespace {
const QColor kRed(0xFF, 0, 0);
} // namespace

int TextWidth(const QWidget* w, const QString& text)
{
    return w->fontMetrics().horizontalAdvance(text) + 16;
}

QLineEdit* HexBox(const QString& text, int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setMaxLength(maxLength);
    box->setAlignment(Qt::AlignCenter);
    // A one-character box still gets the room of two W, and the equal minimum and maximum fix the
    // width whatever the layout offers.
    const int width = box->fontMetrics().horizontalAdvance(QString(qMax(2, maxLength), u'W')) + 14;
    box->setMinimumWidth(width);
    box->setMaximumWidth(width);
    return box;
}

QLineEdit* AddressBox(QWidget* parent, const QString& tip)
{
    QLineEdit* box = HexBox(QStringLiteral("00"), 2, parent);
    box->setToolTip(tip);
    return box;
}

void KeepPlace(QWidget* w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

void WidenForCaption(QPushButton* button, const QString& otherCaption)
{
    button->setMinimumWidth(qMax(TextWidth(button, button->text()), TextWidth(button, otherCaption)) + 8);
}

int ListWidthFor(QListWidget* list, int tabs, int chars)
{
    const QFontMetrics fm(list->font());
    const int tabStop = 80;  // the item views' default tab distance
    return tabs * tabStop + fm.horizontalAdvance(QString(chars, u'0')) + 2 * list->frameWidth()
           + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
}

void SetRed(QLineEdit* box, bool red)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, red ? kRed : QApplication::palette().color(QPalette::Text));
    box->setPalette(p);
}

bool IsRed(const QLineEdit* box)
{
    // The colour itself is the stored mark: SetRed writes it and this compares it, so both must
    // use the same kRed.
    return box->palette().color(QPalette::Text) == kRed;
}

void InventoryOptionsFrame(QGroupBox* frame, QCheckBox** afiOption, QLineEdit** afi,
                           std::array<QRadioButton*, 2>& slotOptions)
{
    auto* l = new QGridLayout(frame);
    *afiOption = new QCheckBox(QStringLiteral(" AFI option flag"), frame);
    *afi = HexBox(QStringLiteral("00"), 2, frame);
    slotOptions[0] = new QRadioButton(QStringLiteral("1 slot"), frame);
    slotOptions[1] = new QRadioButton(QStringLiteral("16 slots"), frame);
    slotOptions[0]->setChecked(true);
    l->addWidget(*afiOption, 0, 0);
    l->addWidget(*afi, 0, 1);
    l->addWidget(slotOptions[0], 1, 0);
    l->addWidget(slotOptions[1], 1, 1);
}

void InventoryParametersFrame(QGroupBox* frame, QLineEdit** maskLength, std::array<QLineEdit*, 8>& masks,
                              bool oneRow)
{
    auto* l = new QGridLayout(frame);
    *maskLength = HexBox(QStringLiteral("00"), 2, frame);
    l->addWidget(new QLabel(QStringLiteral("Mask Lenght : "), frame), 0, 0);
    l->addWidget(*maskLength, 0, 1, Qt::AlignLeft);
    auto* row = new QGridLayout;
    row->setSpacing(2);
    row->setColumnStretch(0, 1);
    const int perRow = oneRow ? 8 : 4;
    // Counting down creates the boxes from left to right, which is also Qt's default tab order.
    // With four per row, box 7 lands in row 0, column 1 and box 0 in row 1, column 4; column 0
    // takes the spare width.
    for (int i = 7; i >= 0; --i) {
        masks[i] = HexBox(QStringLiteral("00"), 2, frame);
        KeepPlace(masks[i]);
        row->addWidget(masks[i], (7 - i) / perRow, 1 + (7 - i) % perRow);
    }
    l->addWidget(new QLabel(QStringLiteral("Mask Value"), frame), 0, 2);
    if (oneRow)
        l->addLayout(row, 0, 3);
    else
        l->addLayout(row, 1, 0, 1, 3);
}

} // namespace vx40gm::widgets
