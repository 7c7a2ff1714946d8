#include "vx40gm/Vx40gmRegisters.h"

#include "shell/HexText.h"

namespace vx40gm {

namespace {

// One bit field of a register: its grid row and its characters of the register's first
// byte as binary text (1-based, most significant bit first), or, with `hexDigits`, that
// many hex digits of the entry.
struct Field {
    int pointer;
    int row;
    int firstChar;
    int chars;
    int hexDigits;
};
constexpr Field kFields[] = {
    {0, 1, 7, 2, 0}, {0, 2, 6, 1, 0}, {0, 3, 1, 5, 0},                   // area 1 rights, area set-up, RFU
    {1, 4, 7, 2, 0}, {1, 5, 1, 6, 0},                                    // area 2 rights, RFU
    {2, 6, 8, 1, 0}, {2, 7, 1, 7, 0},                                    // EAS write protection, RFU
    {3, 8, 8, 1, 0}, {3, 9, 7, 1, 0}, {3, 10, 1, 6, 0},                  // counter enable, cleared, RFU
    {4, 11, 0, 0, 4},                                                    // counter value, as received
    {5, 12, 8, 1, 0}, {5, 13, 1, 7, 0},                                  // tamper state, RFU
    {6, 14, 8, 1, 0}, {6, 15, 1, 7, 0},                                  // lock status, RFU
    {7, 16, 0, 0, 2},                                                    // KID
};

} // namespace

QList<GridCell> RegisterCells(int pointer, const QString& entry)
{
    QList<GridCell> cells;
    const QString digits = QString(entry).remove(u' ');
    const QString bits = entry.isEmpty() ? QString() : tw::HexByteToBinString(entry.left(2));
    for (const Field& f : kFields) {
        if (f.pointer != pointer)
            continue;
        QString text = QStringLiteral(" ");
        if (!entry.isEmpty())
            text += f.hexDigits ? digits.left(f.hexDigits) + u'h' : tw::Mid(bits, f.firstChar, f.chars);
        cells.append({f.row, text});
    }
    return cells;
}

} // namespace vx40gm
