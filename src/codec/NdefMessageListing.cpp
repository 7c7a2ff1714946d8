#include "codec/NdefMessageListing.h"

#include "codec/UriIdentifierCodes.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"

#include <optional>

namespace ndef {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMaxEntries = 20;
constexpr int kTerminator = 0xFE;

// A byte needed past the end of the data, or one that is not two hex digits.
struct WalkFailed {};

// Two hex digits' value, or -1.
int ByteValue(const QString& two)
{
    const int hi = tw::HexDigitValue(two[0]), lo = tw::HexDigitValue(two[1]);
    return hi < 0 || lo < 0 ? -1 : hi << 4 | lo;
}

// The message as two-character bytes with a cursor over them.
class Bytes {
public:
    explicit Bytes(const QString& hex) : hex_(hex), count_(hex.size() / 2) {}

    qsizetype remaining() const { return count_ - next_; }
    qsizetype position() const { return next_; }
    qsizetype size() const { return count_; }

    // The two characters of byte i as they stand in the input.
    QString text(qsizetype i) const
    {
        if (i < 0 || i >= count_)
            throw WalkFailed{};
        return hex_.mid(2 * i, 2);
    }
    int value(qsizetype i) const
    {
        const int v = ByteValue(text(i));
        if (v < 0)
            throw WalkFailed{};
        return v;
    }
    std::optional<int> peekValue() const
    {
        if (remaining() < 1)
            return std::nullopt;
        const int v = ByteValue(text(next_));
        return v < 0 ? std::nullopt : std::optional<int>(v);
    }

    int take() { return value(next_++); }
    QString takeText() { return text(next_++); }
    QString takeChars(qsizetype n)
    {
        QString s;
        for (qsizetype i = 0; i < n; ++i)
            s += QChar(take());  // one character per byte, as the code page shows it
        return s;
    }
    QString takeHex(qsizetype n)
    {
        QString s;
        for (qsizetype i = 0; i < n; ++i)
            s += takeText();
        return s;
    }
    void skip(qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            take();
    }
    void seek(qsizetype position) { next_ = position; }

private:
    const QString& hex_;
    qsizetype count_;
    qsizetype next_ = 0;
};

// Type length, payload length (one byte with SR, else four, most significant
// first).
struct Lengths {
    int type = 0;
    qint64 payload = 0;
};

Lengths TakeLengths(Bytes& b, bool shortRecord)
{
    Lengths l;
    l.type = b.take();
    if (shortRecord) {
        l.payload = b.take();
    } else {
        for (int i = 0; i < 4; ++i)
            l.payload = l.payload << 8 | b.take();
    }
    return l;
}

struct VcardLabel {
    const char* key;
    const char* label;
};

const VcardLabel kVcardLabels[] = {
    {"N", "NAME : "},       {"FN", "FORMATED NAME : "}, {"ORG", "ORGANISTION : "},
    {"TITLE", "TITLE : "},  {"TEL", "TEL : "},          {"ADR", "ADDRESS : "},
    {"LABEL", "LABEL : "},  {"URL", "URL : "},          {"EMAIL", "EMAIL : "},
};

bool StartsWithKey(const QString& line, const QString& key)
{
    return line.startsWith(key) && line.size() > key.size() &&
           (line[key.size()] == ':' || line[key.size()] == ';');
}

QString VcardLine(QString line)
{
    const VcardLabel* found = nullptr;
    for (const auto& row : kVcardLabels)
        if (StartsWithKey(line, QString::fromLatin1(row.key))) {
            found = &row;
            break;
        }
    if (!StartsWithKey(line, QStringLiteral("ORG")))
        line.replace(';', ' ');
    if (!found)
        return {};
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        throw WalkFailed{};  // a labelled line without a value
    QString label = QString::fromLatin1(found->label);
    if (QString::fromLatin1(found->key) == "TEL" && line.contains("FAX", Qt::CaseInsensitive))
        label = QStringLiteral("FAX : ");
    QString value = line.mid(colon + 1);
    if (value.contains("=0D=0A", Qt::CaseInsensitive))
        value.replace(QStringLiteral("=0D=0A=\n"), QStringLiteral("\n\t"));
    return kCrLf + label + value;
}

// The vCard lines after "BEGIN:VCARD": CR LF ends a line, a quoted-printable
// soft break "=0D=0A=" before a CR keeps the line going.
QString VcardLines(const Bytes& b, qsizetype position)
{
    QString out, line;
    while (position + 1 < b.size() && b.value(position) != kTerminator) {
        const int here = b.value(position);
        const int next = b.value(position + 1);
        if (here != 0x0D && next != 0x0A) {
            line += QChar(here);
            ++position;
            continue;
        }
        if (position >= 7) {
            QString before;
            for (qsizetype i = position - 7; i < position; ++i)
                before += QChar(b.value(i));
            if (before == "=0D=0A=") {
                ++position;
                continue;
            }
        }
        if (!line.isEmpty()) {
            out += VcardLine(line);
            line.clear();
        }
        position += 2;
    }
    return out;
}

// Bluetooth secure simple pairing OOB data: length, device address, then
// elements of length, type and data.
QString BluetoothPart(Bytes& b, qint64 payloadLength)
{
    const int first = b.take();
    const qint64 oobLength = first + 256 * b.take();
    qint64 taken = oobLength == payloadLength ? 10 : 8;
    QStringList address;
    for (int i = 0; i < 6; ++i)
        address.prepend(b.takeText());
    QString out = "Bluetooth Device Address : " + kCrLf + "\t" + address.join(" : ") + kCrLf;
    while (taken < oobLength) {
        const int length = b.take();
        const QString type = b.takeText();
        taken += 2;
        QString text;
        if (type == "09") {
            text = "Local Name : " + kCrLf + "\t" + b.takeChars(length - 1);
            taken += length - 1;
        } else if (type == "0D") {
            const QString b1 = b.takeText(), b2 = b.takeText(), b3 = b.takeText();
            text = "Class of Device : " + kCrLf + "\t0x" + b3 + " : Service Device Class" + kCrLf + "\t0x" + b2 +
                   " : Major Device Class" + kCrLf + "\t0x" + b1 + " : Minor Device Class";
            taken += 3;
        } else if (type == "03" || type == "02") {
            text = "16bit Service Class UUID list : " + kCrLf;
            for (int i = 0; i < (length - 1) / 2; ++i) {
                const QString lo = b.takeText(), hi = b.takeText();
                text += "\t0x" + hi + lo;
                taken += 2;
            }
        } else {
            b.skip(length - 1);
            taken += length - 1;
        }
        out += text + kCrLf;
    }
    return out;
}

// One record from its header on; sets stop when the record ends the walk.
QString Record(Bytes& b, bool& stop)
{
    const int header = b.take();
    const int tnf = header & 0x07;
    const bool shortRecord = header & 0x10;
    switch (tnf) {
    case 1:
    case 3: {
        const Lengths l = TakeLengths(b, shortRecord);
        const QString type = b.takeHex(l.type);
        if (type == "54") {
            const int languageLength = b.take() & 0x3F;
            b.skip(languageLength);
            return b.takeChars(l.payload - 1 - languageLength);
        }
        if (type == "55") {
            const int code = b.take();
            return " " + UriPrefixOfCode(code) + b.takeChars(l.payload - 1) + kCrLf;
        }
        if (type == "5370")
            return "SMART POSTER record : " + kCrLf;  // its records follow as entries
        if (type == "616374") {
            QString entry = "ACTION : " + kCrLf + "type : 'act'" + kCrLf;
            switch (b.take()) {
            case 0x00: entry += "- do the action" + kCrLf; break;
            case 0x01: entry += "- save the action for later" + kCrLf; break;
            case 0x02: entry += "- open the action" + kCrLf; break;
            default: break;
            }
            return entry;
        }
        return {};  // other types: the payload is read as the next header
    }
    case 2: {
        const Lengths l = TakeLengths(b, shortRecord);
        const QString type = b.takeChars(l.type).toLower();
        const QString mime = "type:MIME:" + type + kCrLf + kCrLf;
        if (type.startsWith("text/x-vcard")) {
            if (b.takeChars(11) != "BEGIN:VCARD")
                return {};  // the walk goes on inside the payload
            stop = true;
            return mime + VcardLines(b, b.position());
        }
        stop = true;
        if (type.startsWith("application/vnd.bluetooth.ep.oob")) {
            QString entry = mime + type + kCrLf + kCrLf;
            if (l.payload > 2)
                entry += BluetoothPart(b, l.payload);
            return entry;
        }
        return mime + type + kCrLf + b.takeChars(l.payload);
    }
    case 4: {
        const Lengths l = TakeLengths(b, shortRecord);
        const QString type = b.takeChars(l.type);
        return "TNF EXTERNAL TYPE" + kCrLf + kCrLf + "record type : " + type + kCrLf + kCrLf + b.takeChars(l.payload);
    }
    default:
        return {};  // nothing more: the next header follows
    }
}

}  // namespace

NdefListing ListNdefMessage(const QString& hex)
{
    NdefListing out;
    Bytes b(hex);
    bool stop = false;
    try {
        while (b.remaining() > 0 && out.entries.size() < kMaxEntries && !stop) {
            const QString entry = Record(b, stop);
            out.listing += entry + kCrLf + kCrLf;
            out.entries << entry;
            if (b.peekValue() == kTerminator)
                stop = true;
        }
    } catch (const WalkFailed&) {
        // the record being walked adds nothing; what was listed stays
    }
    return out;
}

QString NDEFMessageListing(QString& message, tw::ExchangeLog& log)
{
    message.remove(' ');
    const NdefListing result = ListNdefMessage(message);
    for (const QString& entry : result.entries)
        log.Append(kCrLf + tw::LogTimeStamp() + "\tNDEF message : \"" + entry + "\"");
    return result.listing;
}

}  // namespace ndef
