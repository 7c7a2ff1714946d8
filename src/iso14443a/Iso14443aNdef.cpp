#include "iso14443a/Iso14443aNdef.h"

#include <algorithm>

#include <QByteArray>

#include "codec/NdefBytes.h"
#include "codec/UriIdentifierCodes.h"
#include "shell/HexText.h"

namespace iso14443a {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kMaxRecords = 20;

// Where the NDEF message TLV's value starts and how long it is; false when the
// area holds no NDEF message TLV where the walk looks for it.
bool FindMessage(const QByteArray& a, int* start, int* length)
{
    if (a.size() < 6 || static_cast<quint8>(a[0]) != 0xE1)
        return false;
    int at = 4;
    if (static_cast<quint8>(a[at]) == 0x01) {  // lock control TLV, skipped once
        at += 2 + static_cast<quint8>(a[at + 1]);
        if (at + 1 >= a.size())
            return false;
    }
    if (static_cast<quint8>(a[at]) != 0x03)
        return false;
    // The TLV length is one byte; FF announces two more, most significant first.
    int m = static_cast<quint8>(a[at + 1]);
    at += 2;
    if (m == 0xFF) {
        if (at + 1 >= a.size())
            return false;
        m = static_cast<quint8>(a[at]) << 8 | static_cast<quint8>(a[at + 1]);
        at += 2;
    }
    *start = at;
    *length = m;
    return true;
}

// A cursor over the message bytes that never reads past them.
class Cursor {
public:
    Cursor(const QByteArray& bytes, int start, int length)
        : bytes_(bytes), at_(start), end_(std::min<int>(start + length, static_cast<int>(bytes.size())))
    {
    }
    bool atEnd() const { return at_ >= end_; }
    int remaining() const { return end_ - at_; }
    int take()
    {
        if (atEnd())
            return -1;
        return static_cast<quint8>(bytes_[at_++]);
    }
    QByteArray take(int n)
    {
        n = std::max(0, std::min(n, remaining()));
        QByteArray out = bytes_.mid(at_, n);
        at_ += n;
        return out;
    }
    int peek() const { return atEnd() ? -1 : static_cast<quint8>(bytes_[at_]); }

private:
    const QByteArray& bytes_;
    int at_;
    int end_;
};

// The payload length: one byte in a short record, else four, most significant first.
int PayloadLength(Cursor& c, bool shortRecord)
{
    if (shortRecord)
        return c.take();
    qint64 n = 0;
    for (int i = 0; i < 4; ++i)
        n = n << 8 | std::max(0, c.take());
    return static_cast<int>(std::min<qint64>(n, 0x7FFFFFFF));
}

QString UriPrefix(int code)
{
    if (code == 0x0F)
        return QStringLiteral("news://");
    return ndef::UriPrefixOfCode(code);
}

QString VcardLabel(const QString& line)
{
    if (line.startsWith(u'N'))
        return QStringLiteral("NAME : ");
    if (line.startsWith(u"FN"))
        return QStringLiteral("FORMATED NAME : ");
    if (line.startsWith(u"ORG"))
        return QStringLiteral("ORGANISTION : ");
    if (line.startsWith(u"TITLE"))
        return QStringLiteral("TITLE : ");
    if (line.startsWith(u"TEL"))
        return line.contains(QLatin1String("FAX"), Qt::CaseInsensitive) ? QStringLiteral("FAX : ")
                                                                           : QStringLiteral("TEL : ");
    if (line.startsWith(u"ADR"))
        return QStringLiteral("ADDRESS : ");
    if (line.startsWith(u"LABEL"))
        return QStringLiteral("LABEL : ");
    if (line.startsWith(u"URL"))
        return QStringLiteral("URL : ");
    if (line.startsWith(u"EMAIL"))
        return QStringLiteral("EMAIL : ");
    return {};
}

// The vCard after "BEGIN:VCARD": one labelled line per known property, up to
// FE or the message's end. A quoted-printable soft line break ("=0D=0A=" at a
// line end) continues the line.
void DecodeVcard(Cursor& c, NdefAreaText& out)
{
    QString line;
    auto finish = [&] {
        const QString label = VcardLabel(line);
        const int colon = static_cast<int>(line.indexOf(u':'));
        if (!label.isEmpty() && colon >= 0) {
            QString shown = line;
            if (!line.startsWith(u"ORG"))
                shown.replace(u';', u' ');
            QString value = shown.mid(colon + 1);
            if (value.contains(QLatin1String("=0D=0A")))
                value.replace(QStringLiteral("=0D=0A=\n"), QStringLiteral("\n\t"));
            out.text += QString::fromLatin1(kCrLf) + label + value;
            if (label == u"URL : ") {
                out.link = value;
                out.hasLink = true;
            }
        }
        line.clear();
    };
    while (!c.atEnd() && c.peek() != 0xFE) {
        const int b = c.take();
        if (b == '\r' || b == '\n') {
            if (b == '\r' && c.peek() == '\n' && line.endsWith(QLatin1String("=0D=0A="))) {
                line += u'\n';
                c.take();
                continue;
            }
            if (b == '\r' && c.peek() == '\n')
                c.take();
            if (!line.isEmpty())
                finish();
            continue;
        }
        line += QChar(b);
    }
    if (!line.isEmpty())
        finish();
}

}  // namespace

int NdefAreaBytesNeeded(const QString& areaHex)
{
    bool ok = false;
    const QByteArray a = tw::HexToBytes(areaHex, &ok);
    int start = 0, length = 0;
    if (!ok || !FindMessage(a, &start, &length))
        return 0;
    return start + length;
}

NdefAreaText ISO14443A_DecodeNdefArea(const QString& areaHex)
{
    NdefAreaText out;
    bool ok = false;
    const QByteArray area = tw::HexToBytes(tw::RemoveBlanks(areaHex), &ok);
    int start = 0, length = 0;
    if (!ok || !FindMessage(area, &start, &length))
        return out;
    Cursor c(area, start, length);
    const QString crlf = QString::fromLatin1(kCrLf);
    for (int records = 0; records < kMaxRecords && !c.atEnd(); ++records) {
        const int header = c.take();
        const bool shortRecord = header & 0x10;
        const int kind = header & 0x03;
        bool mime = false;
        if (kind == 1 || kind == 3) {
            const int typeLength = c.take();
            const int payloadLength = PayloadLength(c, shortRecord);
            const QString type = tw::BytesToHex(c.take(std::max(0, typeLength)));
            if (type == u"54") {  // Text: status byte, language code, text
                const int status = c.take();
                const int languageLength = std::max(0, status) & 0x3F;
                c.take(languageLength);
                out.text += ndef::BytesAsText(c.take(payloadLength - 1 - languageLength));
            } else if (type == u"55") {  // URI: identifier code, the rest of the URI
                const QString prefix = UriPrefix(c.take());
                const QString link = prefix + ndef::BytesAsText(c.take(payloadLength - 1));
                out.text += QStringLiteral(" ") + link + crlf;
                out.link = link;
                out.hasLink = true;
            } else if (type == u"5370") {  // smart poster: its records follow as records
                out.text += QStringLiteral("SMART POSTER record : ") + crlf;
            } else if (type == u"616374") {  // action
                out.text += QStringLiteral("ACTION : ") + crlf + QStringLiteral("type : 'act'") + crlf;
                static const char* actions[] = {"- do the action", "- save the action for later",
                                                "- open the action"};
                const int action = c.take();
                if (action >= 0 && action <= 2)
                    out.text += QString::fromLatin1(actions[action]) + crlf;
            } else if (type == u"6163" || type == u"4863" || type == u"4872" || type == u"4873") {
                // handover records: their records follow as records
            } else {
                c.take(payloadLength);  // a type with no text: its payload is passed over
            }
        } else if (kind == 2) {
            mime = true;
            const int typeLength = c.take();
            const int payloadLength = PayloadLength(c, shortRecord);
            const QString type = ndef::SingleByteText(c.take(std::max(0, typeLength))).toLower();
            if (type.startsWith(u"text/x-vcard")) {
                if (ndef::SingleByteText(c.take(11)) == u"BEGIN:VCARD") {
                    out.text += QStringLiteral("type:MIME:") + type + crlf + crlf;
                    DecodeVcard(c, out);
                }
            } else {
                out.text += QStringLiteral("type:MIME:") + type + crlf + crlf + type + crlf +
                            ndef::BytesAsText(c.take(payloadLength));
            }
        }
        if (mime || c.atEnd() || c.peek() == 0xFE)
            break;
    }
    return out;
}

qint32 Type2LastDataPage(const QString& fromPage3, qint32 otherwise)
{
    bool ok = false;
    const int size = fromPage3.mid(4, 2).toInt(&ok, 16);
    if (fromPage3.left(2).compare(QLatin1String("E1"), Qt::CaseInsensitive) != 0 || !ok || size == 0)
        return otherwise;
    return std::min(3 + 2 * size, 0xFF);
}

}  // namespace iso14443a
