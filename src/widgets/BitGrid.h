#pragma once

#include <QTableWidget>
#include <array>
#include <optional>

namespace dyntag {

// The help grid of one register byte: a line per bit, b0 (least significant) first, with
// the bit's name and, after a read, its value "0" or "1".
class BitGrid : public QTableWidget {
public:
    // `widths` of the three columns in pixels: bit, name, value.
    BitGrid(const std::array<const char*, 8>& names, const std::array<int, 3>& widths, QWidget* parent);

    void SetNames(const std::array<const char*, 8>& names);
    void SetNames(const QStringList& names);
    // The captions of the name column and of the value column (none unless given).
    void SetHeader(const QString& caption, const QString& valueCaption = QString());
    // The "b0" to "b7" labels of the first column, or that column left empty.
    void ShowBitColumn(bool shown);
    // The value column: the bits of `value`, or empty.
    void ShowValue(std::optional<quint8> value);
    QString Value(int bit) const;

private:
    // Each column as wide as its heading and its texts at least, and the grid as wide as
    // its columns: it never narrows, so that the names of another register move nothing.
    void fitColumns();
};

} // namespace dyntag
