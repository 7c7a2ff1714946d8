#pragma once

// The entry rules of the boxes whose text goes into an ISO15693 request, one set for
// every window of the family: hex keys only, and on leaving the box its text rewritten
// to what the request takes (whole bytes, the mask length a UID can carry, block
// numbers the product has). Text pasted past the key filter is left as it stands on
// leaving; the commands refuse it with their address or data warning.

#include <QtGlobal>

#include <array>
#include <functional>

#include "shell/FrameRefusal.h"

class QLineEdit;

namespace iso15693 {

using MaskValueBoxes = std::array<QLineEdit*, 8>;

// Hex keys only; leaving the box runs `onLeave`.
void WatchHexBox(QLineEdit* box, std::function<void()> onLeave = {});

// One byte: the value AND `mask` as two digits ("5" -> "05").
void ByteBox_LostFocus(QLineEdit* box, int mask = 0xFF);
// The mask length (bits): the value AND 7F as two digits, and above 40 (the 64 bits of a
// UID) "00"; then only the mask value boxes that length needs are shown. An empty box
// changes nothing.
void MaskLength_LostFocus(QLineEdit* length, const MaskValueBoxes& values);
void ShowMaskBoxes(const QLineEdit* length, const MaskValueBoxes& values);
// The inventory's AFI, mask length and mask value boxes with their rules.
void WatchInventoryBoxes(QLineEdit* afi, QLineEdit* length, const MaskValueBoxes& values);

// The inventory's boxes as the request takes them: the AFI (when its option is ticked and
// the box holds text), the mask length and the mask bytes it needs, each whole hex bytes.
// Else the request is refused under `title` (tw::RefusesFrame: the data warning, the
// request box emptied, the answer box and the log say why), and false.
bool CheckInventoryBoxes(bool afiOption, const QLineEdit* afi, const QLineEdit* length,
                         const MaskValueBoxes& values, const QString& title, const tw::RefusalView& view);

// The last block index of the product in 4-byte blocks (Density kbit x 32 - 1), cut to
// one byte for a two-digit box.
qint32 LastAddressFor(const QLineEdit* box);
// A block address box: empty becomes zeros, a value up to the last block is kept, a
// larger one becomes the last block; at the box's width (its MaxLength).
void AddressBox_LostFocus(QLineEdit* box);
void WatchAddressBox(QLineEdit* box);
// A block address box whose value is ANDed with `mask` on leaving (empty: zeros).
void MaskedAddressBox_LostFocus(QLineEdit* box, qint32 mask);

// A block number or register pointer as typed: hex whose value fits the address field (one
// byte, or two with extended commands). Anything else shows the address warning.
bool CheckAddressFits(const QString& text, int widthDigits);

} // namespace iso15693
