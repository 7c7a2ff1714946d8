#include "console/ConsoleFrames.h"

#include "shell/HexText.h"

namespace tw::console {

namespace {

bool ReadHex(const QString& text, unsigned* value)
{
    if (text.isEmpty() || !IsHexDigits(text))
        return false;
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 16);
    if (!ok)
        return false;
    *value = unsigned(v & 0xFF);
    return true;
}

Request Refuse(const QString& why)
{
    return Request{QString(), why};
}

} // namespace

QString WireRequest(const QString& requestText)
{
    return tw::RemoveBlanks(requestText);
}

Request AssembleCounted(const QStringList& boxes)
{
    const int parameterBoxes = int(boxes.size()) - 2;
    unsigned length = 0;
    if (boxes.size() < 2 || boxes[1].isEmpty())
        return Refuse("Invalid length of data : the length box is empty");
    if (!ReadHex(boxes[1], &length))
        return Refuse("Invalid length of data : check for Hexadecimal format");
    if (int(length) > parameterBoxes)
        return Refuse(QString("Invalid length of data : %1 announces %2 bytes, the frame has %3 parameter boxes")
                          .arg(boxes[1]).arg(length).arg(parameterBoxes));
    QString text = kRequestPrefix + boxes[0] + boxes[1];
    for (unsigned k = 0; k < length; ++k)
        text += boxes[2 + int(k)];
    return Request{text, {}};
}

Request AssembleIdle(const QStringList& boxes)
{
    return Request{kRequestPrefix + boxes.join(QString()), {}};
}

Request AssembleGeneric(const GenericFrame& f)
{
    const auto& b = f.boxes;
    const QString& code = b[0];
    QString frame;
    bool withData = false;
    if (code == "01" || code == "05") {
        frame = b[0] + b[1];
    } else if (code == "03") {
        frame = b[0] + b[1];
        for (int k = 0; k < f.pollFieldOption && k < 3; ++k)
            frame += b[2 + k];
    } else if (code == "04" || code == "06") {
        frame = b[0] + b[1];
        withData = true;
        if (!DataLengthByte(f.data))
            return Refuse(DataTooLongMessage(f.data));
    } else if (code == "08") {
        frame = b[0] + b[1] + b[2] + b[3] + b[4];
    } else if (code == "09") {
        frame = b[0] + b[1] + b[2] + b[3] + b[4];
        withData = f.presetCarriesValue;
    } else if (code == "0A") {
        frame = b[0] + b[1] + b[2];
    } else if (code == "55") {
        frame = b[0];
    }
    if (withData && code == "09") {
        const auto value = WriteValueByte(f.data);
        if (!value)
            return Refuse(WriteValueMessage());
        return Request{kRequestPrefix + frame + *value, {}};
    }
    if (withData) {
        if (!IsHexDigits(f.data) || f.data.size() % 2 != 0)
            return Refuse("Invalid Data: check for Hexadecimal format or # of data");
        frame += f.data;
    }
    return Request{kRequestPrefix + frame, {}};
}

QString RewriteByteBox(const QString& text, bool emptyIsZero, const QString& previous)
{
    if (text.isEmpty())
        return emptyIsZero ? QStringLiteral("00") : QString();
    unsigned value = 0;
    if (!ReadHex(text, &value))
        return previous;
    return ByteText(value);
}

QString RewriteBitBox(const QString& text, const QString& previous)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    unsigned value = 0;
    if (!ReadHex(text, &value))
        return previous;
    return QString::number(value & 1);
}

std::optional<QString> WriteValueByte(const QString& text)
{
    if (text.isEmpty() || text.size() > kWriteValueDigits || !IsHexDigits(text))
        return std::nullopt;
    return text.size() == 1 ? QStringLiteral("0") + text : text;
}

QString WriteValueMessage()
{
    return QStringLiteral("Invalid Data: the register value is one byte, one or two hexadecimal digits");
}

QString PadDataBox(const QString& text, bool padAtEnd)
{
    if (text.size() % 2 == 0)
        return text;
    return padAtEnd ? text + '0' : '0' + text;
}

bool IsHexDigits(const QString& text)
{
    return text.isEmpty() || tw::IsHexText(text);
}

std::optional<QString> DataLengthByte(const QString& data)
{
    const int bytes = int(data.size() / 2);
    if (bytes > kMaxDataBytes)
        return std::nullopt;
    return ByteText(unsigned(bytes));
}

QString DataTooLongMessage(const QString& data)
{
    return QString("Data too long : the data box holds %1 bytes, the length of data can count %2 at most")
        .arg(data.size() / 2).arg(kMaxDataBytes);
}

int FilterHexKey(int keyAscii)
{
    if (keyAscii < 32)
        return keyAscii;
    const QChar c{char16_t(keyAscii)};
    return tw::IsHexText(QString(c)) ? keyAscii : 0;
}

int FilterBitKey(int keyAscii)
{
    if (keyAscii < 32 || keyAscii == '0' || keyAscii == '1')
        return keyAscii;
    return 0;
}

quint8 FoldBits(const std::array<QString, 8>& bits)
{
    unsigned value = 0;
    for (int k = 7; k >= 0; --k)
        value = value * 2 + (bits[size_t(k)] == "1" ? 1 : 0);
    return quint8(value);
}

QString ByteText(unsigned value)
{
    return tw::HexFormatN(qint32(value & 0xFF), 2);
}

void ApplyListCode(const QString& item, int highBit, int lowBit, std::array<QString, 8>& bits)
{
    const int width = highBit - lowBit + 1;
    const QString trimmed = item.mid(1);
    if (width == 4) {
        bool ok = false;
        const unsigned v = trimmed.left(1).toUInt(&ok, 16);
        if (!ok)
            return;
        for (int k = 0; k < 4; ++k)
            bits[size_t(lowBit + k)] = QString::number((v >> k) & 1);
        return;
    }
    // One digit per bit, the first for the highest.
    if (trimmed.size() < width)
        return;
    for (int k = 0; k < width; ++k) {
        const QChar digit = trimmed.at(k);
        if (digit == '0' || digit == '1')
            bits[size_t(highBit - k)] = QString(digit);
    }
}

} // namespace tw::console
