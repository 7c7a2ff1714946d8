#include "console/FieldDiagram.h"

#include <QLineEdit>
#include <QPainter>

namespace tw::console {

namespace {
// The diagram's width; short connectors end and brackets stand half way.
constexpr int kWidth = 40;
constexpr int kBracketX = kWidth / 2;
} // namespace

FieldDiagram::FieldDiagram(const std::array<QLineEdit*, 8>& bits, QWidget* parent) : QWidget(parent), bits_(bits)
{
    setObjectName("FieldDiagramByte0");
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FieldDiagram::setFields(std::vector<std::pair<int, int>> fields)
{
    fields_ = std::move(fields);
    update();
}

QSize FieldDiagram::sizeHint() const { return {kWidth, 0}; }

int FieldDiagram::bitY(int bit) const
{
    const QLineEdit* box = bits_[size_t(bit)];
    if (!box)
        return 0;
    return box->geometry().center().y() - geometry().top();
}

int FieldDiagram::fieldMeetY(const std::pair<int, int>& field) const
{
    return (bitY(field.first) + bitY(field.second)) / 2;
}

std::vector<FieldDiagram::Line> FieldDiagram::lines() const
{
    std::vector<Line> out;
    for (const auto& field : fields_) {
        const auto [high, low] = field;
        if (high == low) {
            out.push_back({{0, bitY(high)}, {kWidth, bitY(high)}});
            continue;
        }
        for (int bit = high; bit >= low; --bit)
            out.push_back({{0, bitY(bit)}, {kBracketX, bitY(bit)}});
        out.push_back({{kBracketX, bitY(high)}, {kBracketX, bitY(low)}});
        out.push_back({{kBracketX, fieldMeetY(field)}, {kWidth, fieldMeetY(field)}});
    }
    return out;
}

void FieldDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const Line& line : lines())
        painter.drawLine(line.from, line.to);
}

} // namespace tw::console
