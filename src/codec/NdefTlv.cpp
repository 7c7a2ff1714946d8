#include "codec/NdefTlv.h"

#include "shell/HexText.h"

namespace ndef {

QString NdefTlvLengthField(int length)
{
    if (length < 0xFF)
        return tw::HexFormatN(length, 2);
    return QStringLiteral("FF") + tw::HexFormatN(length & 0xFFFF, 4);
}

int NdefTlvBytes(int messageBytes)
{
    return 1 + (messageBytes < 0xFF ? 1 : 3) + messageBytes + 1;
}

QString NdefTlvImage(const QString& messageHex, bool provisional, QChar padDigit)
{
    const int n = int(messageHex.size() / 2);
    QString length = NdefTlvLengthField(n);
    if (provisional)
        length.fill(u'0');
    QString image = QStringLiteral("03") + length + messageHex.left(2 * n) + QStringLiteral("FE");
    const int blockDigits = 8;
    if (image.size() % blockDigits != 0)
        image += QString(blockDigits - image.size() % blockDigits, padDigit);
    return image;
}

TlvWalk WalkToNdefTlv(const QByteArray& area)
{
    TlvWalk walk;
    int at = 0;
    auto byteAt = [&](int i) { return quint8(area.at(i)); };
    if (at >= area.size())
        return walk;
    if (byteAt(at) == kTlvLockControl)
        at += 5;
    if (at >= area.size())
        return walk;
    walk.type = byteAt(at);
    if (walk.type == kTlvTerminator) {
        walk.outcome = TlvWalk::Outcome::Terminator;
        return walk;
    }
    if (walk.type != kTlvNdefMessage) {
        walk.outcome = TlvWalk::Outcome::Unsupported;
        return walk;
    }
    if (at + 1 >= area.size())
        return walk;
    int length = byteAt(at + 1);
    int header = 2;
    if (length == 0xFF) {
        if (at + 3 >= area.size())
            return walk;
        length = (byteAt(at + 2) << 8) | byteAt(at + 3);
        header = 4;
    }
    walk.outcome = length == 0 ? TlvWalk::Outcome::EmptyMessage : TlvWalk::Outcome::NdefMessage;
    walk.valueOffset = at + header;
    walk.length = length;
    return walk;
}

Type5Cc ParseType5Cc(const QByteArray& block0, const QByteArray& block1)
{
    Type5Cc cc;
    auto at = [](const QByteArray& b, int i) { return i < b.size() ? quint8(b.at(i)) : quint8(0); };
    cc.magic = at(block0, 0);
    cc.access = at(block0, 1);
    cc.mlen = at(block0, 2);
    cc.features = at(block0, 3);
    cc.mlen16 = quint16((at(block1, 2) << 8) | at(block1, 3));
    return cc;
}

} // namespace ndef
