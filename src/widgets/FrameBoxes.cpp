#include "widgets/FrameBoxes.h"

#include <QLineEdit>

#include "air/iso15693/Iso15693Frames.h"
#include "shell/AppState.h"
#include "shell/BoxKeys.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"

namespace iso15693 {

void WatchHexBox(QLineEdit* box, std::function<void()> onLeave)
{
    new tw::BoxKeys(box, tw::KeyRule::Hex, std::move(onLeave));
}

void ByteBox_LostFocus(QLineEdit* box, int mask)
{
    bool ok = false;
    const qint32 value = tw::HexValue(box->text(), &ok);
    if (ok)
        box->setText(tw::HexFormatN(value & mask, 2));
}

void MaskLength_LostFocus(QLineEdit* length, const MaskValueBoxes& values)
{
    // An empty box is left, and the mask boxes with it, until a length is typed.
    if (length->text().isEmpty())
        return;
    bool ok = false;
    const qint32 value = tw::HexValue(length->text(), &ok);
    if (ok) {
        const qint32 bits = value & 0x7F;
        // A mask holds at most the 64 bits of a UID.
        length->setText(bits > 0x40 ? QStringLiteral("00") : tw::HexFormatN(bits, 2));
    }
    ShowMaskBoxes(length, values);
}

void ShowMaskBoxes(const QLineEdit* length, const MaskValueBoxes& values)
{
    bool ok = false;
    const qint32 bits = tw::HexValue(length->text(), &ok);
    const int shown = ok ? MaskByteCount(bits) : 0;
    for (int i = 0; i < 8; ++i)
        values[size_t(i)]->setVisible(i < shown);
}

void WatchInventoryBoxes(QLineEdit* afi, QLineEdit* length, const MaskValueBoxes& values)
{
    WatchHexBox(afi, [afi] { ByteBox_LostFocus(afi); });
    WatchHexBox(length, [length, values] { MaskLength_LostFocus(length, values); });
    for (QLineEdit* box : values)
        WatchHexBox(box, [box] { ByteBox_LostFocus(box); });
}

bool CheckInventoryBoxes(bool afiOption, const QLineEdit* afi, const QLineEdit* length, const MaskValueBoxes& values,
                         const QString& title, const tw::RefusalView& view)
{
    // Each box is bytes of its own: two odd boxes would make an even request whose
    // bytes straddle the fields. An empty AFI box sends no AFI byte (the request as
    // the windows have always built it).
    if (afiOption && tw::RefusesParts({afi->text()}, title, view))
        return false;
    if (tw::RefusesFrame(length->text(), title, view))
        return false;
    const qint32 bits = tw::HexValue(length->text());
    if (bits > 0x40)
        return tw::CheckWholeHexData(QString());
    for (int i = 0; i < MaskByteCount(bits); ++i)
        if (tw::RefusesFrame(values[size_t(i)]->text(), title, view))
            return false;
    return true;
}

qint32 LastAddressFor(const QLineEdit* box)
{
    const qint32 last = tw::App().gProduct.Density * 1024 / 8 / 4 - 1;
    return box->maxLength() <= 2 ? (last & 0xFF) : last;
}

void AddressBox_LostFocus(QLineEdit* box)
{
    const int width = std::min(box->maxLength(), 8);
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        box->setText(tw::HexFormatN(0, width));
        return;
    }
    bool ok = false;
    const qint32 value = tw::HexValue(text, &ok);
    if (!ok)
        return;
    const qint32 last = LastAddressFor(box);
    box->setText(tw::HexFormatN(value > last || value < 0 ? last : value, width));
}

void MaskedAddressBox_LostFocus(QLineEdit* box, qint32 mask)
{
    const QString text = box->text().trimmed();
    bool ok = true;
    const qint32 value = text.isEmpty() ? 0 : tw::HexValue(text, &ok);
    if (ok)
        box->setText(tw::HexFormatN(value & mask, std::min(box->maxLength(), 8)));
}

void WatchAddressBox(QLineEdit* box)
{
    WatchHexBox(box, [box] { AddressBox_LostFocus(box); });
}

bool CheckAddressFits(const QString& text, int widthDigits)
{
    // The number is written again at the field's width, so "5" is block 05; but it must fit
    // the field: one-byte mode never cuts "123" to block 23.
    bool ok = tw::IsHexText(text);
    if (ok) {
        const qint32 value = tw::HexValue(text, &ok);
        ok = ok && value >= 0 && value < (qint32(1) << (4 * widthDigits));
    }
    return ok || tw::CheckHexAddress(QString());
}

} // namespace iso15693
