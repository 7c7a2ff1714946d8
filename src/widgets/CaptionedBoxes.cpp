/*
 * Builds the small line edits and lays them out in a grid with one column per box: an optional
 * title across the top, then the boxes, then their captions. The group widget owns what it shows.
 */
#include "widgets/CaptionedBoxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace iso14443b {

QLineEdit* Box(const QString& text, int maxLength, int width, QWidget* parent, bool centred)
{
    auto* box = new QLineEdit(text, parent);
    // At 0 the call is skipped, since a maximum length of 0 would let the box hold nothing.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (width > 0)
        box->setFixedWidth(width);
    if (centred)
        box->setAlignment(Qt::AlignHCenter);
    return box;
}

QWidget* Captioned(QWidget* parent, const QString& title, const std::vector<std::pair<QWidget*, QString>>& boxes)
{
    auto* group = new QWidget(parent);
    auto* l = new QGridLayout(group);
    l->setContentsMargins(0, 0, 0, 0);
    l->setVerticalSpacing(1);
    // Without a title the rows move up: boxes in 0, captions in 1.
    const int boxRow = title.isEmpty() ? 0 : 1;
    if (!title.isEmpty())
        l->addWidget(new QLabel(title, group), 0, 0, 1, static_cast<int>(boxes.size()), Qt::AlignHCenter);
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i].first->setParent(group);
        l->addWidget(boxes[i].first, boxRow, static_cast<int>(i), Qt::AlignHCenter);
        if (!boxes[i].second.isEmpty())
            l->addWidget(new QLabel(boxes[i].second, group), boxRow + 1, static_cast<int>(i), Qt::AlignHCenter);
    }
    return group;
}

} // namespace iso14443b
