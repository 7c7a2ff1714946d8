#pragma once

// The field diagram of a parameter byte, drawn between its bit boxes and the
// lists that set them: each bit box has a connector to its right. A one-bit
// field gets a long connector that reaches its list or "RFU" label; the bits
// of a field of several bits get short connectors joined by a vertical
// bracket, with a stub from the middle of the bracket to the field's list or
// label. So the user sees which bits each list sets.

#include <QWidget>

#include <array>
#include <utility>
#include <vector>

class QLineEdit;

namespace tw::console {

class FieldDiagram : public QWidget {
public:
    // The bit boxes, index = bit number, children of the same parent as the diagram.
    FieldDiagram(const std::array<QLineEdit*, 8>& bits, QWidget* parent);

    // The fields to draw, each (high bit, low bit).
    void setFields(std::vector<std::pair<int, int>> fields);
    const std::vector<std::pair<int, int>>& fields() const { return fields_; }

    // What is drawn, in the diagram's own coordinates.
    struct Line {
        QPoint from, to;
    };
    std::vector<Line> lines() const;
    // The height, in the diagram's coordinates, at which a field's connector
    // or stub meets its list or label.
    int fieldMeetY(const std::pair<int, int>& field) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int bitY(int bit) const;

    std::array<QLineEdit*, 8> bits_;
    std::vector<std::pair<int, int>> fields_;
};

} // namespace tw::console
