#include "console/AnswerDecoding.h"

#include "shell/AnswerJudgement.h"
#include "shell/HexText.h"

#include <vector>

namespace tw::console {

namespace {

// The chip's answer codes as the console names them; a line always starts with
// the code it explains.
struct CodeText {
    const char* rc;
    QStringList commands;
    const char* text;
};

const std::vector<CodeText>& CodeTable()
{
    static const std::vector<CodeText> table = {
        {"00", {"01", "02", "03", "08", "0A"}, " : result code = OK"},
        {"00", {"05"}, " : result code = Confirm that the device now is in Listen mode"},
        {"00", {"06", "09"}, " : result code = Data was successfully sent"},
        {"00", {"07"}, " : result code = Device exits from Idle mode"},
        {"00", {"0D"}, " : result code = Device is successfully Activated / Disactivated"},
        {"55", {"0A"}, " : Pseudo-response of 0x55"},
        {"80", {"04"}, " : result code = OK"},
        {"82", {"05", "06", "07", "08", "09", "0D"}, " : error code = Invalid command length"},
        {"83", {"05"}, " : error code = Invalid protocol or Listen is not supported by protocol"},
        {"83", {"06"}, " : error code = Invalid protocol previously selected by Select Protocol command"},
        {"86", {"04"}, " : error code = Communication error"},
        {"87", {"04"}, " : error code = Frame wait time out or no TAG"},
        {"88", {"04"}, " : error code = Invalid SOF"},
        {"89", {"04"}, " : error code = Receive buffer overflow"},
        {"8A", {"04"}, " : error code = framing error (start bit=0, stop bit=1)"},
        {"8B", {"04"}, " : error code = EGT time out (for Iso14443-B)"},
        {"8C", {"04"}, " : error code = Invalid length. Used in iso18092, when field length < 3"},
        {"8D", {"04"}, " : error code = CRC error (used in iso18092 protocol)"},
        {"8E", {"04"}, " : error code = Reception lost without EOF received"},
        {"8F", {"05"}, " : error code = No field. Command cannot be executed because there are no field"},
        {"90", {"04"}, " : error code = "},
    };
    return table;
}

bool IsHexPair(const QString& s)
{
    return s.size() == 2 && tw::IsHexText(s);
}

// The reader's status byte after a received frame, its set bits named: a
// collision or a CRC error says the frame is no single tag's answer.
QString ProtocolResultBits(const QString& statusByte)
{
    if (!IsHexPair(statusByte))
        return {};
    const QStringList names = tw::StatusBitNames(statusByte.toInt(nullptr, 16), tw::StatusTrailer::OneByte);
    return names.isEmpty() ? QString() : " (" + names.join(", ") + ")";
}

// What a received frame is when the reader's status byte flags it: the collision
// line, or "CRC error"; empty for a clean frame.
QString JudgedResult(const QString& statusByte)
{
    if (!IsHexPair(statusByte))
        return {};
    const tw::AnswerJudgement j = tw::JudgeAnswer("8001" + statusByte, tw::StatusTrailer::OneByte);
    if (j.collision)
        return QLatin1String(tw::kCollisionLine);
    return (j.status & 0x01) ? QStringLiteral("CRC error") : QString();
}

// The ErrorStatus of an ISO14443-A frame carries the significant bits of the
// frame's first byte in its low nibble; its flags are named by tw::StatusBitNames.
constexpr int kFirstByteBits = 0x0F;
const QString kCollisionBit = QStringLiteral("collision");
const QString kCrcBit = QStringLiteral("CRC error");
const QString kParityBit = QStringLiteral("parity error");

// The transmission flag that ends an ISO14443-A request: bit 5 has the reader
// append CRC_A, and a tag answers such a frame with a CRC_A of its own.
bool AsksForCrcA(const QString& data)
{
    constexpr int kAppendCrcA = 0x20;
    const QString flag = tw::RemoveBlanks(data).right(2);
    return IsHexPair(flag) && (flag.toInt(nullptr, 16) & kAppendCrcA);
}

// Two hex digits as a decimal count ("0A" gives "10"); "??" stays.
QString Decimal(const QString& byte)
{
    return IsHexPair(byte) ? QString::number(byte.toInt(nullptr, 16)) : byte;
}

// The ErrorStatus bits by name, the significant bits of the first byte, and
// where a collision began. The CRC bit only says that the frame does not end
// with a CRC_A: for an answer that carries none (to a REQA, an ANTICOLLISION)
// it is no error.
QString Iso14443aTrailerText(const QString& status, const QString& collisionByte, const QString& collisionBit,
                             bool crcAsked)
{
    if (!IsHexPair(status))
        return {};
    const int e = status.toInt(nullptr, 16);
    const QStringList flags = tw::StatusBitNames(e, tw::StatusTrailer::Iso14443a);
    QStringList parts = flags;
    if (!crcAsked)
        parts.replaceInStrings(kCrcBit, QStringLiteral("no CRC"));
    parts << QString::number(e & kFirstByteBits) + " significant bits in the first byte";
    QString text = " (ErrorStatus: " + parts.join(", ");
    if (flags.contains(kCollisionBit))
        text += "; collision at byte " + Decimal(collisionByte) + ", bit " + Decimal(collisionBit);
    return text + ")";
}

QString ErrorLine(const QString& rc)
{
    return rc + " : error code ";
}

std::optional<QString> LengthLine(const AnswerFields& a)
{
    if (!a.hasLength())
        return std::nullopt;
    return a.ll + " : length of data (" + QString::number(a.n) + ")";
}

// Bytes first..last joined, each followed by `after`.
QString ByteRun(const AnswerFields& a, int first, int last, const QString& after)
{
    QString run;
    for (int k = first; k <= last; ++k)
        run += a.byte(k) + after;
    return run;
}

// The characters whose codes are the bytes first..last; the text ends at a NUL byte
// or where the answer stops.
QString ByteChars(const AnswerFields& a, int first, int last)
{
    QString text;
    for (int k = first; k <= last && k < int(a.bytes.size()); ++k) {
        const unsigned code = a.bytes[k].toUInt(nullptr, 16);
        if (code == 0)
            break;
        text += QChar(char16_t(code));
    }
    return text;
}

// Generic commands whose unknown result codes still get the error and length lines.
bool ExplainsUnknownCodes(const QString& command)
{
    static const QStringList commands = {"03", "05", "06", "08", "09", "0A"};
    return commands.contains(command);
}

bool IsGenericCommand(const QString& command)
{
    static const QStringList commands = {"01", "03", "04", "05", "06", "08", "09", "0A"};
    return commands.contains(command);
}

// A received frame, then its two CRC bytes and the reader's status byte
// (ISO15693, ISO14443-B, ISO18092).
void ExplainOneByteFrame(const AnswerFields& a, ExplainLines& lines)
{
    const int n = a.n;
    if (n < 3) {
        lines[2] = ByteRun(a, 0, n - 1, " ") + ": Tag answer";
        return;
    }
    lines[2] = ByteRun(a, 0, n - 4, " ") + ": Tag answer";
    lines[3] = a.byte(n - 3) + " " + a.byte(n - 2) + " : CRC";
    lines[4] = a.byte(n - 1) + " : Protocol result" + ProtocolResultBits(a.byte(n - 1));
    // The reader passed a frame on, but not one tag's answer: the result says so.
    if (const QString judged = JudgedResult(a.byte(n - 1)); !judged.isEmpty())
        lines[0] = a.rc + " : result code = " + judged;
}

// An ISO14443-A frame, its CRC_A where it carries one, then the reader's three
// trailer bytes: ErrorStatus, the byte and the bit where a collision began.
// Bytes read while two tags answered are no tag's answer: the reader gives
// them only as far as the collision.
void ExplainIso14443aFrame(const AnswerFields& a, const QString& answer, const SentFrame& sent, ExplainLines& lines)
{
    const int n = a.n;
    if (n < 3) {
        lines[2] = ByteRun(a, 0, n - 1, " ") + ": Tag answer";
        return;
    }
    const bool crcAsked = AsksForCrcA(sent.data);
    const QString status = a.byte(n - 3);
    const QStringList flags =
        IsHexPair(status) ? tw::StatusBitNames(status.toInt(nullptr, 16), tw::StatusTrailer::Iso14443a) : QStringList();
    const tw::AnswerJudgement j =
        tw::JudgeAnswer(answer, tw::StatusTrailer::Iso14443a, crcAsked ? tw::FrameCrc::CrcA : tw::FrameCrc::None);
    const bool collision = IsHexPair(status) && j.collision;
    // A CRC_A ends the frame when the request asked for one, or where the
    // reader found one (its CRC bit clear).
    const int frameBytes = n - 3;
    const bool withCrc =
        frameBytes >= 2 && (crcAsked || (IsHexPair(status) && !flags.contains(kCrcBit) && frameBytes >= 3));

    const int lastFrameByte = withCrc ? n - 6 : n - 4;
    lines[2] = ByteRun(a, 0, lastFrameByte, " ") +
               (collision ? QStringLiteral(": answers merged, read as far as the collision")
                          : QStringLiteral(": Tag answer"));
    if (withCrc)
        lines[3] = a.byte(n - 5) + " " + a.byte(n - 4) + " : CRC";
    lines[4] = status + " " + a.byte(n - 2) + " " + a.byte(n - 1) + " : Protocol result" +
               Iso14443aTrailerText(status, a.byte(n - 2), a.byte(n - 1), crcAsked);

    QString judged;
    if (collision)
        judged = QLatin1String(tw::kCollisionLine);
    else if (crcAsked && flags.contains(kCrcBit) && j.crcError)
        judged = kCrcBit;
    else if (flags.contains(kParityBit))
        judged = kParityBit;
    if (!judged.isEmpty())
        lines[0] = a.rc + " : result code = " + judged;
}

} // namespace

QString AnswerFields::byte(int k) const
{
    return (k >= 0 && k < int(bytes.size())) ? bytes[k] : QStringLiteral("??");
}

AnswerFields ParseAnswer(const QString& answer)
{
    AnswerFields a;
    a.rc = answer.left(2);
    const QString ll = answer.mid(2, 2);
    if (!IsHexPair(ll))
        return a;
    a.ll = ll;
    a.n = int(ll.toUInt(nullptr, 16));
    for (int k = 0; k < a.n; ++k) {
        const QString b = answer.mid(4 + 2 * k, 2);
        if (!IsHexPair(b))
            break;
        a.bytes << b;
    }
    return a;
}

std::optional<QString> ResultText(const QString& command, const QString& rc)
{
    for (const CodeText& row : CodeTable())
        if (rc == row.rc && row.commands.contains(command))
            return rc + row.text;
    return std::nullopt;
}

ExplainLines ExplainGeneric(const QString& box0, const QString& answer, const SentFrame& sent)
{
    ExplainLines lines;
    if (!IsGenericCommand(box0))
        return lines;
    const AnswerFields a = ParseAnswer(answer);
    const std::optional<QString> result = ResultText(box0, a.rc);
    if (!result) {
        if (ExplainsUnknownCodes(box0)) {
            lines[0] = ErrorLine(a.rc);
            lines[1] = LengthLine(a);
        }
        return lines;
    }
    lines[0] = *result;
    lines[1] = LengthLine(a);
    const int n = a.n;
    if (box0 == "01" && a.rc == "00") {
        lines[2] = ByteChars(a, 0, n - 3);
    } else if (box0 == "03" && a.rc == "00") {
        const QString b0 = a.byte(0);
        lines[2] = b0 + (b0 == "00" ? " : Field is not detected" : b0 == "01" ? " : Field is detected" : " : ?!?");
    } else if (box0 == "04" && a.rc == "80") {
        if (sent.trailer == tw::StatusTrailer::Iso14443a)
            ExplainIso14443aFrame(a, answer, sent, lines);
        else
            ExplainOneByteFrame(a, lines);
    } else if (box0 == "04" && a.rc == "90") {
        if (a.hasLength())
            lines[1] = a.ll + " : Valid bits (" + QString::number(n) + ")";
        const QString b0 = a.byte(0);
        lines[2] = (b0 == "01" || b0 == "04") ? "NAK" : b0 == "0A" ? "ACK" : "????";
    } else if (box0 == "04" && a.rc == "87") {
        if (a.hasLength())
            lines[1] = a.ll + " : length of data = " + QString::number(n);
    } else if (box0 == "08" && a.rc == "00") {
        lines[2] = "Data : " + ByteRun(a, 0, n - 1, " ");
    }
    return lines;
}

ExplainLines ExplainProtocolSelect(const QString& answer)
{
    ExplainLines lines;
    const AnswerFields a = ParseAnswer(answer);
    if (a.rc != "00")
        return lines;
    lines[0] = *ResultText("02", a.rc);
    lines[1] = LengthLine(a);
    lines[2] = ByteChars(a, 0, a.n - 3);
    return lines;
}

ExplainLines ExplainIdle(const QString& answer)
{
    ExplainLines lines;
    const AnswerFields a = ParseAnswer(answer);
    lines[0] = ResultText("07", a.rc).value_or(ErrorLine(a.rc));
    lines[1] = LengthLine(a);
    return lines;
}

ExplainLines ExplainAcFilter(const QString& answer)
{
    ExplainLines lines;
    const AnswerFields a = ParseAnswer(answer);
    if (a.rc != "00" && a.rc != "82")
        return lines;
    lines[0] = *ResultText("0D", a.rc);
    lines[1] = LengthLine(a);
    if (a.rc == "00")
        lines[2] = ByteRun(a, 0, a.n - 1, QString());
    return lines;
}

AnswerVerdict JudgeAnswer(int status, const QString& answer, ErrorStyle style)
{
    if (answer.size() > kMaxAnswerChars)
        return {kNotCorrectData, false};
    if (status != 0) {
        if (style == ErrorStyle::CheckConnections)
            return {QStringLiteral("Transaction error : Check your reader connections"), false};
        return {"Transaction error : " + QString::number(status) + " (" + answer.left(2) + ")", false};
    }
    return {answer, true};
}

} // namespace tw::console
