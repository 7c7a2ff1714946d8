/*
 * Translates reader answers, held as hex text, into the values the tool box shows, and decides
 * whether a request may be sent. The decoders pick single bytes through Byte and ByteValue, test
 * the result code first and give a neutral value when it does not fit. Nothing is stored between
 * calls, so they can be used in any order.
 */
#include "tools/DemoKitDecoders.h"

#include "shell/HexText.h"

namespace tw::tools {

namespace {

QString Byte(const QString& answer, int n) { return Mid(answer, 2 * n - 1, 2); }

// Gives 0 to 255, or -1 for a pair that is not hex, which the loops below take as their end.
int ByteValue(const QString& answer, int n)
{
    bool ok = false;
    const int v = HexValue(Byte(answer, n), &ok);
    return ok ? v : -1;
}

bool IsReaderAnswer(const QString& answer)
{
    const QString code = Byte(answer, 1);
    return code == QLatin1String("00") || code == QLatin1String("80");
}

} // namespace

std::optional<QString> IdnText(const QString& answer)
{
    if (!IsReaderAnswer(answer))
        return std::nullopt;
    QString text;
    // Leaves out the two CRC bytes: an answer of 16 digits has 8 bytes, so the text ends at byte 6
    // at the latest.
    const int last = int(answer.size()) / 2 - 2;
    for (int n = 3; n <= last; ++n) {
        const int v = ByteValue(answer, n);
        if (v <= 0)
            break;  // the NUL before the CRC ends the text
        text += QChar(char16_t(v));
    }
    return text;
}

int InterfacePin(const QString& answer)
{
    if (!IsReaderAnswer(answer))
        return -1;
    // Position 6 is the second digit of byte 3; the first digit is not looked at.
    const QString digit = Mid(answer, 6, 1);
    if (digit == QLatin1String("0"))
        return 0;
    if (digit == QLatin1String("1"))
        return 1;
    if (digit == QLatin1String("2"))
        return 2;
    return -1;
}

std::optional<McuRevisionText> McuRevision(const QString& answer)
{
    if (!IsReaderAnswer(answer))
        return std::nullopt;
    McuRevisionText out;
    const int count = ByteValue(answer, 2);
    // A length byte that is not hex gives a count of -1: the loop is skipped and both texts stay
    // empty.
    for (int i = 0; i < count; ++i) {
        const int v = ByteValue(answer, 3 + i);
        if (v < 0)
            break;
        // Bytes 03 06 05 give "3.6.5" to show and "365" to store.
        out.shown += QString::number(v);
        if (i + 1 < count)
            out.shown += u'.';
        out.stored += QString::number(v);
    }
    return out;
}

QString HardwareVersion(const QString& answer)
{
    if (Byte(answer, 1) != QLatin1String("00"))
        return QStringLiteral("N.A.");
    QString text;
    const int count = ByteValue(answer, 2);
    for (int i = 0; i < count; ++i) {
        const int v = ByteValue(answer, 3 + i);
        if (v < 0)
            break;
        text += QChar(char16_t(v));
        // Clears the dots gathered so far while another byte is to come, so only a dot in the last
        // place survives.
        if (i + 1 < count)
            text.remove(u'.');
    }
    return text;
}

AnyRequest AnyCVCmdRequest(const QString& text)
{
    if (text.isEmpty())
        return {QString(), QStringLiteral("Command not sent = no request found")};
    if (text.size() % 2 != 0)
        return {QString(), QStringLiteral("Command not sent = request format problem")};
    return {QStringLiteral("01") + RemoveBlanks(text), QString()};
}

bool ExtendTransferAllowed(const QString& readerIdn, int dllRevision, const QString& mcuRevision)
{
    bool ok = false;
    // Takes "3.6.5" and "365" alike as 365; an empty revision fails to convert and refuses the
    // transfer.
    const int firmware = QString(mcuRevision).remove(u'.').toInt(&ok);
    return readerIdn.endsWith(u'4') && dllRevision >= 2 && ok && firmware >= 365;
}

DacValues CalibrationDacValues(const QString& answer)
{
    if (Byte(answer, 1) == QLatin1String("80") && Byte(answer, 2) == QLatin1String("02"))
        return {Byte(answer, 3), Byte(answer, 4)};
    return {QStringLiteral("XX"), QStringLiteral("XX")};
}

IrqOut WakeUpIrqOut(const QString& answer)
{
    if (Byte(answer, 1) != QLatin1String("80") || Byte(answer, 2) != QLatin1String("01"))
        return IrqOut::None;
    return Byte(answer, 3) == QLatin1String("00") ? IrqOut::Low : IrqOut::High;
}

} // namespace tw::tools
