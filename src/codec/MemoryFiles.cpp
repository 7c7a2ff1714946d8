#include "codec/MemoryFiles.h"

#include <algorithm>

namespace dyntag::memfile {

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr char kDigits[] = "0123456789ABCDEF";

void AppendHexByte(QByteArray& out, quint8 value)
{
    out.append(kDigits[value >> 4]);
    out.append(kDigits[value & 0x0F]);
}

void AppendHexValue(QByteArray& out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        AppendHexByte(out, quint8(value >> (8 * i)));
}

} // namespace

Lines SplitLines(QByteArrayView bytes)
{
    QByteArray text;
    text.reserve(bytes.size());
    for (char c : bytes)
        if (c != ' ' && c != '\r')
            text.append(c);
    Lines lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<Recognition> Recognise(const Lines& lines, const QString& fileName)
{
    if (lines.isEmpty())
        return std::nullopt;
    const QByteArray& first = lines.first();
    if (first.startsWith('S')) {
        // The record type of the second line tells the address width of the data records;
        // a first line longer than a data record of that width is not one. A header record
        // may carry any text its one-byte count allows (tools put their name or a file
        // name there): 255 bytes after "S0" and the count.
        struct Width {
            char digit;
            int addressBytes;
            int longestFirstLine;
        };
        static constexpr Width kWidths[] = {{'0', 1, 16}, {'1', 2, 42}, {'2', 3, 44}, {'3', 4, 46}};
        constexpr int kLongestHeader = 4 + 2 * 255;
        if (lines.size() < 2)
            return std::nullopt;
        const QByteArray& second = lines[1];
        const char digit = second.size() >= 2 ? second[1] : '\0';
        const bool header = first.startsWith("S0");
        for (const Width& w : kWidths)
            if (w.digit == digit) {
                if (first.size() > (header ? kLongestHeader : w.longestFirstLine))
                    return Recognition{};
                return Recognition{Kind::SRecord, w.addressBytes};
            }
        return Recognition{};
    }
    if (first.startsWith(':')) {
        const QByteArray type = first.mid(7, 2);
        if (type == "00")
            return Recognition{first.size() <= 521 ? Kind::IntelHex : Kind::Unknown, 0};
        if (type == "02" || type == "04")
            return Recognition{first.size() == 15 && first.mid(1, 2) == "02" ? Kind::IntelHex : Kind::Unknown, 0};
        return Recognition{};
    }
    const QString end = fileName.right(4).toUpper();
    if (end == u".RAM")
        return Recognition{Kind::RamImage, 0};
    if (end == u".BIN" || end == u".BED")
        return Recognition{Kind::Binary, 0};
    return Recognition{};
}

std::optional<quint32> HexField(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (char c : digits) {
        const int d = DigitValue(c);
        if (d < 0)
            return std::nullopt;
        value = value << 4 | quint32(d);
    }
    return value;
}

std::optional<QByteArray> HexBytes(QByteArrayView digits)
{
    if (digits.size() % 2 != 0)
        return std::nullopt;
    QByteArray out(digits.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = DigitValue(digits[2 * i]);
        const int lo = DigitValue(digits[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = char(hi << 4 | lo);
    }
    return out;
}

std::optional<HexRecord> ParseHexRecord(QByteArrayView line)
{
    if (line.size() < 9)
        return std::nullopt;
    const std::optional<quint32> count = HexField(line.sliced(1, 2));
    const std::optional<quint32> address = HexField(line.sliced(3, 4));
    const std::optional<quint32> type = HexField(line.sliced(7, 2));
    if (!count || !address || !type || line.size() < 9 + 2 * qsizetype(*count))
        return std::nullopt;
    const std::optional<QByteArray> data = HexBytes(line.sliced(9, 2 * qsizetype(*count)));
    if (!data)
        return std::nullopt;
    return HexRecord{int(*count), *address, int(*type), *data};
}

std::optional<SRecord> ParseSRecord(QByteArrayView line, int addressBytes)
{
    const qsizetype addressDigits = 2 * addressBytes;
    if (line.size() < 4 + addressDigits)
        return std::nullopt;
    const std::optional<quint32> count = HexField(line.sliced(2, 2));
    const std::optional<quint32> address = HexField(line.sliced(4, addressDigits));
    if (!count || !address)
        return std::nullopt;
    const qsizetype dataBytes = qsizetype(*count) - addressBytes - 1;
    if (dataBytes < 0 || line.size() < 4 + addressDigits + 2 * dataBytes)
        return std::nullopt;
    const std::optional<QByteArray> data = HexBytes(line.sliced(4 + addressDigits, 2 * dataBytes));
    if (!data)
        return std::nullopt;
    return SRecord{*address, *data};
}

QByteArray SRecordDataType(int addressBytes)
{
    return QByteArray("S") + char('0' + addressBytes - 1);
}

SRecordSpan FindSRecordData(const Lines& lines, int addressBytes)
{
    const QByteArray type = SRecordDataType(addressBytes);
    const qsizetype n = lines.size();
    SRecordSpan span;
    if (n >= 1 && lines[0].startsWith(type))
        span.first = 0;
    else if (n >= 2 && lines[1].startsWith(type))
        span.first = 1;
    else
        return SRecordSpan{0, -1, -1};
    if (lines[n - 1].startsWith(type))
        span.last = int(n - 1);
    else if (n >= 3 && lines[n - 2].startsWith("S5"))
        span.last = int(n - 3);
    else if (n >= 2 && lines[n - 2].startsWith(type))
        span.last = int(n - 2);
    else
        return SRecordSpan{0, -1, -2};
    return span;
}

std::optional<QByteArray> ImageFromText(const Lines& lines, const Recognition& kind, qsizetype size)
{
    QByteArray image(size, '\0');
    const auto put = [&](quint64 address, const QByteArray& data) {
        if (address + quint64(data.size()) > quint64(size))
            return false;
        std::copy(data.begin(), data.end(), image.begin() + qsizetype(address));
        return true;
    };
    if (kind.kind == Kind::IntelHex) {
        quint64 base = 0;
        for (const QByteArray& line : lines) {
            const std::optional<HexRecord> rec = ParseHexRecord(line);
            if (!rec)
                return std::nullopt;
            if (rec->type == kHexEnd)
                break;
            if (rec->type == kHexData && !put(base + rec->address, rec->data))
                return std::nullopt;
            if ((rec->type == kHexSegment || rec->type == kHexLinear) && rec->byteCount == 2) {
                const quint64 value = quint64(quint8(rec->data[0])) << 8 | quint8(rec->data[1]);
                base = rec->type == kHexSegment ? value << 4 : value << 16;
            }
        }
        return image;
    }
    if (kind.kind == Kind::SRecord) {
        const SRecordSpan span = FindSRecordData(lines, kind.addressBytes);
        if (span.error != 0)
            return std::nullopt;
        for (int i = span.first; i <= span.last; ++i) {
            const std::optional<SRecord> rec = ParseSRecord(lines[i], kind.addressBytes);
            if (!rec || !put(rec->address, rec->data))
                return std::nullopt;
        }
        return image;
    }
    return std::nullopt;
}

QByteArray WriteIntelHex(QByteArrayView image, int recordBytes)
{
    QByteArray out;
    out.reserve(image.size() / recordBytes * (12 + 2 * recordBytes) + 64);
    quint32 upper = 0;
    for (qsizetype offset = 0; offset < image.size(); offset += recordBytes) {
        const quint32 address = quint32(offset);
        if (address >> 16 != upper) {
            upper = address >> 16;
            const quint8 sum = quint8(2 + kHexLinear + (upper >> 8) + (upper & 0xFF));
            out.append(":02000004");
            AppendHexValue(out, upper, 2);
            AppendHexByte(out, quint8(-sum));
            out.append('\n');
        }
        const int n = int(std::min<qsizetype>(recordBytes, image.size() - offset));
        quint8 sum = quint8(n + (address >> 8) + address);
        out.append(':');
        AppendHexByte(out, quint8(n));
        AppendHexValue(out, address & 0xFFFF, 2);
        out.append("00");
        for (int i = 0; i < n; ++i) {
            const quint8 b = quint8(image[offset + i]);
            sum = quint8(sum + b);
            AppendHexByte(out, b);
        }
        AppendHexByte(out, quint8(-sum));
        out.append('\n');
    }
    out.append(kHexEndRecord);
    out.append('\n');
    return out;
}

QByteArray WriteSRecords(QByteArrayView image, int addressBytes, int recordBytes)
{
    QByteArray out;
    out.reserve(image.size() / recordBytes * (8 + 2 * addressBytes + 2 * recordBytes) + 64);
    out.append("S0030000FC\n");
    const QByteArray type = SRecordDataType(addressBytes);
    qint64 records = 0;
    for (qsizetype offset = 0; offset < image.size(); offset += recordBytes) {
        const int n = int(std::min<qsizetype>(recordBytes, image.size() - offset));
        const quint32 address = quint32(offset);
        const int count = addressBytes + n + 1;
        quint8 sum = quint8(count);
        for (int i = 0; i < addressBytes; ++i)
            sum = quint8(sum + (address >> (8 * i)));
        out.append(type);
        AppendHexByte(out, quint8(count));
        AppendHexValue(out, address, addressBytes);
        for (int i = 0; i < n; ++i) {
            const quint8 b = quint8(image[offset + i]);
            sum = quint8(sum + b);
            AppendHexByte(out, b);
        }
        AppendHexByte(out, quint8(~sum));
        out.append('\n');
        ++records;
    }
    // The record count: S5 with two bytes, S6 with three. No terminator follows, as no
    // start address is known.
    const int countBytes = records <= 0xFFFF ? 2 : 3;
    quint8 sum = quint8(countBytes + 1);
    for (int i = 0; i < countBytes; ++i)
        sum = quint8(sum + (records >> (8 * i)));
    out.append(countBytes == 2 ? "S5" : "S6");
    AppendHexByte(out, quint8(countBytes + 1));
    AppendHexValue(out, quint32(records), countBytes);
    AppendHexByte(out, quint8(~sum));
    out.append('\n');
    return out;
}

QString MismatchLine(const QString& address, const QString& memoryHex, const QString& fileHex)
{
    return QStringLiteral("MEMORY(0x") + address + QStringLiteral(") = ") + memoryHex + QStringLiteral(" <--> FILE(0x") +
           address + QStringLiteral(") = ") + fileHex;
}

} // namespace dyntag::memfile
