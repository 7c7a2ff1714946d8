#pragma once

#include <QGroupBox>
#include <QStringList>
#include <array>

#include "shell/WidgetsForward.h"

namespace dyntag {

// A "Data in Page" panel: up to sixteen masked boxes of hex bytes (two digits and a blank
// per byte, a fixed number of bytes per box, the last box holding the rest), a "Fill with"
// byte for all of them, and its Write and Cancel buttons. The dynamic-tag window has two:
// one of 4-byte boxes for blocks, registers and passwords, one of 16-byte boxes for mailbox
// messages. The window connects the buttons; the panel only lays out and reads its boxes.
class DataInPagePanel : public QGroupBox {
public:
    // Where a single column of boxes has Write and Cancel: side by side under the boxes,
    // or Cancel under Write (a panel as narrow as its widest Write caption allows).
    enum class Buttons { SideBySide, OneUnderTheOther };
    // The boxes stand in `columns` columns, box 0 first down the first column; each is wide
    // enough for `widestBox` bytes (a password's eight in a panel of 4-byte boxes).
    DataInPagePanel(int bytesPerBox, int widestBox, int columns, QWidget* parent,
                    Buttons buttons = Buttons::SideBySide);

    std::array<QLineEdit*, 16> PWData {};
    QLineEdit* mskFillPage;
    QLabel* lblAutoFill;
    QPushButton* cmdWriteUser;
    QPushButton* cmdCancelWriteUser;

    // Boxes for `byteCount` bytes, each byte "00 ". Every box enabled.
    void SetupBoxes(int byteCount);
    // One box holding `password` (8 hex digits per 32 bits), shown masked but while it
    // is edited.
    void SetupPassword(const QString& password);
    // The boxes holding `byteCount` bytes, joined, as shown (unfilled digits as "_").
    QString Data(int byteCount) const;
    // "Fill with": the fill byte into the boxes of `byteCount` bytes. Nothing for an empty
    // fill box; false (after the data warning) for a fill that is not one hex byte.
    bool Fill(int byteCount);
    void ClearFill();
    // Write and every box enabled or not.
    void SetBoxesEnabled(bool enabled);
    // The Write button keeps the room of the widest of `captions` (the panel's width
    // then stays the same whichever of them it shows).
    void HoldWidestWriteCaption(const QStringList& captions);
    bool passwordMode() const { return password_; }
    int bytesPerBox() const { return bytesPerBox_; }

private:
    int bytesPerBox_;
    bool password_ = false;
    int passwordBytes_ = 8;
};

} // namespace dyntag
