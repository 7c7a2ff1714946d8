#include "codec/NdefBytes.h"

#include <QStringDecoder>

#include "shell/HexText.h"

namespace ndef {

QByteArray TextBytes(const QString& text) { return text.toUtf8(); }

QString BytesAsText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString SingleByteText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QByteArray SingleByteTextBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() <= 0xFF) {
            out.append(char(c.unicode()));
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(text.mid(i, 2).toUtf8());
            ++i;
        } else {
            out.append(QString(c).toUtf8());
        }
    }
    return out;
}

QString HexOf(const QByteArray& bytes) { return tw::BytesToHex(bytes); }

QByteArray BytesOfHex(const QString& hex, bool* ok)
{
    *ok = hex.size() % 2 == 0;
    if (!*ok)
        return {};
    QByteArray bytes = tw::HexPairsToBytes(hex, ok);
    return *ok ? bytes : QByteArray();
}

} // namespace ndef
