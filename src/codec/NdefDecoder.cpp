#include "codec/NdefDecoder.h"

#include <array>

#include <QByteArray>
#include <QByteArrayView>

#include "codec/NdefBytes.h"
#include "codec/NdefRecord.h"
#include "codec/UriIdentifierCodes.h"
#include "shell/HexText.h"

namespace ndef {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");
constexpr int kTerminatorTlv = 0xFE;
constexpr const char* kSoftLineBreak = "=0D=0A=";

// The decoder's one error trap: any step that cannot be carried out raises
// this and the walk ends with the listing built so far.
struct Trap {
    DecodeStop reason;
};

// The message's bytes, read front to back. The hex text is turned into
// bytes in one pass up front; a pair that is no hex ends the readable part,
// and reading it raises the trap, as reading past the end does.
class ByteWalk {
public:
    explicit ByteWalk(const QString& hex)
        : hex_(hex), count_(hex.size() / 2), bytes_(count_, Qt::Uninitialized)
    {
        valid_ = tw::HexPairsInto(hex, reinterpret_cast<quint8*>(bytes_.data()));
    }

    bool atEnd() const { return pos_ >= count_; }
    qsizetype position() const { return pos_; }

    int read()
    {
        need(1);
        return quint8(bytes_[pos_++]);
    }

    // The byte as the two characters it was given in (for bytes the listing
    // shows as hex), checked to be hex.
    QString readPair()
    {
        need(1);
        return hex_.mid(2 * pos_++, 2);
    }

    bool nextIsTerminator() const { return nextIs(kTerminatorTlv); }

    // Whether the next byte (not read) holds the value; false at the end and
    // for a pair that is no hex.
    bool nextIs(int value) const { return pos_ < valid_ && quint8(bytes_[pos_]) == value; }

    // Exactly n bytes, or the trap.
    QByteArray readAll(qint64 n)
    {
        if (n <= 0)
            return QByteArray();
        need(n);
        const QByteArray bytes = bytes_.mid(pos_, n);
        pos_ += n;
        return bytes;
    }

    // Passes over n bytes; a count that runs past the end reads up to the end
    // and then raises the trap (a pair that is no hex on the way raises its own).
    void skip(qint64 n)
    {
        const qint64 left = count_ - pos_;
        readAll(qMin(n, left));
        if (n > left)
            throw Trap{DecodeStop::Truncated};
    }

    // Up to n bytes; stops at the first byte that cannot be read and says why.
    QByteArray readUpTo(qint64 n, bool* failed, DecodeStop* reason)
    {
        const qint64 readable = qMax<qint64>(0, qMin<qint64>(n, valid_ - pos_));
        QByteArray bytes = bytes_.mid(pos_, readable);
        pos_ += readable;
        *failed = readable < n;
        if (*failed)
            *reason = pos_ < count_ ? DecodeStop::NotHex : DecodeStop::Truncated;
        return bytes;
    }

    // The run of readable bytes from here, up to n of them, before the next
    // carriage return, line feed or terminator; the walk moves past it.
    QByteArrayView takeLineRun(qint64 n)
    {
        const qsizetype limit = qMin<qint64>(valid_, pos_ + qMax<qint64>(0, n));
        const auto* b = reinterpret_cast<const quint8*>(bytes_.constData());
        qsizetype end = pos_;
        while (end < limit && b[end] != '\r' && b[end] != '\n' && b[end] != kTerminatorTlv)
            ++end;
        const QByteArrayView run(bytes_.constData() + pos_, end - pos_);
        pos_ = end;
        return run;
    }

private:
    // n more bytes must be there and be hex; the first missing one says why
    // not, and the walk stops in front of it.
    void need(qint64 n)
    {
        if (pos_ + n <= valid_)
            return;
        pos_ = valid_;
        throw Trap{valid_ < count_ ? DecodeStop::NotHex : DecodeStop::Truncated};
    }

    const QString& hex_;
    qsizetype count_;
    qsizetype valid_ = 0;   // bytes before the first pair that is no hex
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

struct RecordHead {
    qint64 payloadLength = 0;  // a four-byte length of 80000000h or more reads negative
    QByteArray type;
};

struct VcardProperty {
    const char* name;
    const char* label;
};

// Properties a vCard listing names, tested in this order at a line's start.
constexpr std::array<VcardProperty, 9> kVcardProperties{{
    {"N", "NAME : "},
    {"FN", "FORMATED NAME : "},
    {"ORG", "ORGANISTION : "},
    {"TITLE", "TITLE : "},
    {"TEL", "TEL : "},
    {"ADR", "ADDRESS : "},
    {"LABEL", "LABEL : "},
    {"URL", "URL : "},
    {"EMAIL", "EMAIL : "},
}};

class Decoder {
public:
    Decoder(const QString& hex, ListingForm form) : walk_(hex), compact_(form == ListingForm::Compact) {}

    DecodeResult run()
    {
        try {
            walkRecords();
        } catch (const Trap& trap) {
            result_.stop = trap.reason;
        }
        result_.bytesRead = walk_.position();
        return result_;
    }

private:
    void walkRecords()
    {
        for (;;) {
            const qsizetype recordStart = out().size();
            try {
                walkRecord();
            } catch (const Trap&) {
                if (compact_)
                    out().truncate(recordStart);
                throw;
            }
            ++result_.records;
            if (compact_) {
                result_.lastRecord = out().mid(recordStart);
                out() += kCrLf + kCrLf;
            }
            if (walk_.atEnd()) {
                result_.stop = DecodeStop::EndOfData;
                return;
            }
            if (walk_.nextIsTerminator()) {
                result_.stop = DecodeStop::Terminator;
                return;
            }
            if (mediaListed_) {
                result_.stop = DecodeStop::MediaRecord;
                return;
            }
            if (result_.records >= kMaxListedRecords) {
                result_.stop = DecodeStop::RecordLimit;
                return;
            }
        }
    }

    void walkRecord()
    {
        {
            if (!compact_)
                out() += kCrLf + QStringLiteral("NDEF RECORD  ") + kCrLf;
            const int header = walk_.read();
            const bool shortRecord = header & kFlagSR;
            const bool idPresent = header & kFlagIL;
            switch (Tnf(header & kTnfMask)) {
            case Tnf::WellKnown:
            case Tnf::AbsoluteUri:
                wellKnown(readHead(shortRecord, idPresent));
                break;
            case Tnf::Media:
                media(readHead(shortRecord, idPresent));
                break;
            case Tnf::External:
                external(readHead(shortRecord, idPresent));
                break;
            default:
                // Empty, unknown, unchanged (chunk) and reserved records list
                // nothing, but they are framed like every other record: the
                // next header follows their payload.
                skipRecord(readHead(shortRecord, idPresent));
                break;
            }
        }
    }

    // The label of a media-type record: once in the standard form, twice
    // (label line, then the type alone) in the compact one.
    void mediaLabel(const QString& type, bool typeAgain)
    {
        mediaListed_ = true;
        out() += QStringLiteral("type:MIME:") + type + kCrLf + kCrLf;
        if (typeAgain)
            out() += type;
    }

    QString& out() { return result_.listing; }

    // Type length, payload length (one byte in a short record, else four,
    // most significant first), ID length when IL is set, the type, and the ID,
    // which the listing does not show.
    RecordHead readHead(bool shortRecord, bool idPresent)
    {
        RecordHead head;
        const int typeLength = walk_.read();
        if (shortRecord) {
            head.payloadLength = walk_.read();
        } else {
            quint32 length = 0;
            for (int i = 0; i < 4; ++i)
                length = (length << 8) | quint32(walk_.read());
            head.payloadLength = qint32(length);
        }
        const int idLength = idPresent ? walk_.read() : 0;
        head.type = walk_.readAll(typeLength);
        walk_.readAll(idLength);
        return head;
    }

    void skipRecord(const RecordHead& head)
    {
        // A four-byte length read negative is one of 2 GiB or more.
        walk_.skip(head.payloadLength < 0 ? head.payloadLength + (qint64(1) << 32) : head.payloadLength);
    }

    // Payload bytes shown as characters; a record cut short shows what there
    // was of it before the walk ends.
    void appendChars(qint64 n)
    {
        bool failed = false;
        DecodeStop reason = DecodeStop::Truncated;
        const QByteArray bytes = walk_.readUpTo(n, &failed, &reason);
        out() += BytesAsText(bytes);
        if (failed)
            throw Trap{reason};
    }

    void wellKnown(const RecordHead& head)
    {
        const QString type = HexOf(head.type);
        if (type == QLatin1String("54")) {
            // Status byte: bits 5-0 the language code length; the code is skipped.
            const int status = walk_.read();
            const int languageLength = status & 0x3F;
            walk_.readAll(languageLength);
            if (!compact_)
                out() += QStringLiteral("record type : TEXT") + kCrLf;
            appendChars(head.payloadLength - 1 - languageLength);
        } else if (type == QLatin1String("55")) {
            const int code = walk_.read();
            if (!compact_)
                out() += QStringLiteral("record type : RTD_URI ") + kCrLf;
            out() += u' ' + UriPrefixOfCode(code);
            appendChars(head.payloadLength - 1);
            out() += kCrLf;
        } else if (type == QLatin1String("5370")) {
            // The poster's payload is walked as the records it nests.
            out() += QStringLiteral("SMART POSTER record : ") + kCrLf;
        } else if (type == QLatin1String("616374")) {
            out() += compact_ ? QStringLiteral("ACTION : ") + kCrLf + QStringLiteral("type : 'act'") + kCrLf
                              : QStringLiteral("record type : ACT") + kCrLf;
            switch (walk_.read()) {
            case 0: out() += QStringLiteral("- do the action") + kCrLf; break;
            case 1: out() += QStringLiteral("- save the action for later") + kCrLf; break;
            case 2: out() += QStringLiteral("- open the action") + kCrLf; break;
            default: break;
            }
        }
        // Handover and other types: the walk goes on inside their payload.
    }

    void media(const RecordHead& head)
    {
        const QString type = BytesAsText(head.type).toLower();
        if (type.startsWith(QLatin1String("text/x-vcard"))) {
            vcard(head, type);
            return;
        }
        if (type == QLatin1String(kBluetoothOobMediaType)) {
            bluetooth(head, type);
            return;
        }
        static const std::array<const char*, 5> kTopLevel{"application/", "text/", "image/", "audio/", "video/"};
        bool known = false;
        for (const char* top : kTopLevel)
            known = known || type.startsWith(QLatin1String(top));
        if (compact_) {
            mediaLabel(type, true);
            out() += kCrLf;
            appendChars(head.payloadLength);
            return;
        }
        if (known)
            out() += QStringLiteral("record type : MIME : ") + type + kCrLf;
        else
            out() += QStringLiteral("record type : MIME : ") + kCrLf + type + kCrLf;
        appendChars(head.payloadLength);
        out() += kCrLf;
    }

    void external(const RecordHead& head)
    {
        const QString lineEnd = compact_ ? kCrLf + kCrLf : kCrLf;
        out() += QStringLiteral("TNF EXTERNAL TYPE") + lineEnd + QStringLiteral("record type : ")
            + BytesAsText(head.type) + lineEnd;
        appendChars(head.payloadLength);
        if (!compact_)
            out() += kCrLf;
    }

    void vcard(const RecordHead& head, const QString& type)
    {
        const QByteArray begin = walk_.readAll(11);
        qint64 payloadLeft = head.payloadLength - 11;
        if (begin != "BEGIN:VCARD")
            return;
        if (compact_)
            mediaLabel(type, false);
        else
            out() += QStringLiteral("record type : MIME : ") + type + kCrLf + kCrLf;
        QByteArray line;
        int last = 'D';
        // A line ends at CR LF, at a line feed alone, or at the end of the
        // payload. After a quoted-printable soft line break ("=0D=0A=") the
        // value goes on: the carriage return is dropped and the line feed
        // becomes part of it.
        const auto endLine = [&] {
            if (!line.isEmpty())
                listVcardLine(line);
            line.resize(0);   // keeps its room for the next line
        };
        while (last != kTerminatorTlv && !walk_.atEnd() && payloadLeft > 0) {
            // The bytes up to the next line end (or terminator) in one piece.
            const QByteArrayView run = walk_.takeLineRun(payloadLeft);
            if (!run.isEmpty()) {
                line.append(run);
                payloadLeft -= run.size();
                last = quint8(run.back());
                if (walk_.atEnd() || payloadLeft <= 0)
                    break;
            }
            const int c = walk_.read();
            --payloadLeft;
            last = c;
            if (c == '\n') {
                if (line.endsWith(kSoftLineBreak))
                    line.append(char(c));
                else
                    endLine();
                continue;
            }
            if (c != '\r') {
                line.append(char(c));
                continue;
            }
            if (line.endsWith(kSoftLineBreak))
                continue;
            endLine();
            // The line feed of a CR LF belongs to the line end; a carriage
            // return alone, or the payload's last byte, leaves the next byte
            // to the next line or the next record.
            if (payloadLeft > 0 && walk_.nextIs('\n')) {
                last = walk_.read();
                --payloadLeft;
            }
        }
        if (last != kTerminatorTlv && !line.isEmpty()) {
            // The message ended inside the line: it is cut short, not listed.
            if (payloadLeft > 0)
                throw Trap{DecodeStop::Truncated};
            endLine();
        }
        if (!compact_)
            out() += kCrLf;
    }

    // Lines of the properties the listing names; the others are passed over
    // without being turned into text.
    void listVcardLine(const QByteArray& bytes)
    {
        for (const VcardProperty& property : kVcardProperties) {
            const QByteArrayView name(property.name);
            if (bytes.size() <= name.size() || !bytes.startsWith(name)
                || (bytes[name.size()] != ':' && bytes[name.size()] != ';'))
                continue;
            QString line = BytesAsText(bytes);
            QString label = QLatin1String(property.label);
            if (name == "TEL" && line.contains(QLatin1String("FAX"), Qt::CaseInsensitive))
                label = QStringLiteral("FAX : ");
            out() += kCrLf + label;
            if (name != "ORG")
                line.replace(u';', u' ');
            const qsizetype colon = line.indexOf(u':');
            if (colon < 0)
                throw Trap{DecodeStop::VcardLineWithoutColon};
            QString value = line.mid(colon + 1);
            if (value.contains(QLatin1String("=0D=0A"), Qt::CaseInsensitive))
                value.replace(QStringLiteral("=0D=0A=\n"), QStringLiteral("\n\t"), Qt::CaseInsensitive);
            out() += value;
            return;
        }
    }

    void bluetooth(const RecordHead& head, const QString& type)
    {
        if (compact_) {
            mediaLabel(type, true);
            out() += kCrLf + kCrLf;
        } else {
            out() += QStringLiteral("record type : MIME : ") + type + kCrLf;
        }
        if (head.payloadLength <= 2) {
            if (!compact_)
                out() += kCrLf;
            return;
        }
        const int lo = walk_.read();
        const int hi = walk_.read();
        const qint64 oobLength = lo | (hi << 8);
        // The OOB data length counts itself and the address: the items take
        // what follows, up to that length and never past the payload.
        qint64 counted = 8;
        const qint64 itemsEnd = qMin(oobLength, head.payloadLength);
        // An item that the payload does not hold whole is cut short.
        const auto holds = [&](qint64 bytes) {
            if (counted + bytes > head.payloadLength)
                throw Trap{DecodeStop::Truncated};
        };
        std::array<QString, 6> address;
        for (QString& byte : address)
            byte = walk_.readPair();
        out() += QStringLiteral("Bluetooth Device Address : ") + kCrLf + kTab;
        for (int i = 5; i >= 0; --i)
            out() += address[size_t(i)] + (i > 0 ? QStringLiteral(" : ") : kCrLf);
        while (counted < itemsEnd) {
            holds(2);
            const int length = walk_.read();
            const QString itemType = walk_.readPair();
            counted += 2;
            QString label;
            QString value;
            if (itemType == QLatin1String("09")) {
                label = QStringLiteral("Local Name : ") + kCrLf + kTab;
                holds(qMax(0, length - 1));
                value = BytesAsText(walk_.readAll(length - 1));
                counted += qMax(0, length - 1);
            } else if (itemType == QLatin1String("0D")) {
                label = QStringLiteral("Class of Device : ") + kCrLf;
                holds(3);
                const QString b1 = walk_.readPair();
                const QString b2 = walk_.readPair();
                const QString b3 = walk_.readPair();
                counted += 3;
                value = kTab + QStringLiteral("0x") + b3 + QStringLiteral(" : Service Device Class") + kCrLf + kTab
                    + QStringLiteral("0x") + b2 + QStringLiteral(" : Major Device Class") + kCrLf + kTab
                    + QStringLiteral("0x") + b1 + QStringLiteral(" : Minor Device Class");
            } else if (itemType == QLatin1String("03") || itemType == QLatin1String("02")) {
                label = QStringLiteral("16bit Service Class UUID list : ") + kCrLf;
                holds(2 * qMax(0, (length - 1) / 2));
                for (int i = 0; i < (length - 1) / 2; ++i) {
                    const QString first = walk_.readPair();
                    const QString second = walk_.readPair();
                    counted += 2;
                    value += kTab + QStringLiteral("0x") + second + first;
                }
            }
            out() += label + value + kCrLf;
        }
        if (!compact_)
            out() += kCrLf;
    }

    ByteWalk walk_;
    DecodeResult result_;
    bool compact_ = false;
    bool mediaListed_ = false;
};

} // namespace

DecodeResult DecodeNdefMessage(const QString& hex, ListingForm form)
{
    return Decoder(hex, form).run();
}

QString NDEFMessageDecoding(QString& message)
{
    message.remove(u' ');
    return DecodeNdefMessage(message).listing;
}

} // namespace ndef
