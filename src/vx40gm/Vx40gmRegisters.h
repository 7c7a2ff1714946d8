#pragma once

#include <QList>
#include <QString>

// The configuration registers of a VX40GM tag as the register grid shows them: which grid
// rows hold each register's bit fields, and what a read of it writes there. Pure text.
namespace vx40gm {

struct GridCell {
    int row;  // 1 to 16
    QString text;
};

// The cells of register `pointer` (0 to 7; none for any other): each a blank, or, when
// `entry` holds a read entry ("XX XX ..." from its first byte on), the blank followed by
// the field's bits (most significant first) or, for the counter and the KID, its hex
// digits and "h".
QList<GridCell> RegisterCells(int pointer, const QString& entry);

} // namespace vx40gm
