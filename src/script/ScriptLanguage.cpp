#include "script/ScriptLanguage.h"

#include <cctype>

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/Settings.h"

namespace tw::script {

void YieldOnce() { QCoreApplication::processEvents(); }

namespace {

bool IsUpperHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

const std::array<const char*, kParameterCount> kNames{"_UID_",  "_BADUID_", "_PWD1_",
                                                      "_PWD2_", "_PWD3_",   "_PWD4_"};

const QString kDefaultPasswordSetting = QStringLiteral("script/defaultPassword");

} // namespace

// ---- lines -------------------------------------------------------------------

QString NormaliseLine(const QString& raw)
{
    QString line = raw;
    line.remove(kCrLf);
    line.remove(u'\n');
    line.remove(u'\r');
    line.remove(u'\t');
    // Comments and breakpoints keep what the user wrote; the test is on the
    // line's own letters, so "rem, x" is no comment and becomes REM,X.
    if (line.startsWith(QLatin1String("REM")) || line.startsWith(QLatin1String("BREAK")))
        return line;
    line.remove(u' ');
    return line.toUpper();
}

QStringList SplitFields(const QString& line)
{
    if (line.isEmpty())
        return {};
    return line.split(u',');
}

QStringList ScriptLines(const QString& editorText)
{
    QString text = editorText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', kCrLf);
    return text.split(u'\r');
}

// ---- parameters ----------------------------------------------------------------

QString ParameterName(Parameter p) { return QString::fromLatin1(kNames[size_t(p)]); }

std::optional<Parameter> ParameterOfName(const QString& name)
{
    for (int i = 0; i < kParameterCount; ++i)
        if (name == QLatin1String(kNames[size_t(i)]))
            return Parameter(i);
    return std::nullopt;
}

bool IsPassword(Parameter p) { return p >= Parameter::Pwd1; }

QString ShownValue(Parameter p, const QString& value)
{
    if (!IsPassword(p))
        return value;
    return MaskHexBytes(value, {{0, int((value.size() + 1) / 2)}});
}

QString DefaultPasswordValue()
{
    return Settings::value(kDefaultPasswordSetting).toString();
}

QString& ParameterValue(Parameter p)
{
    AppState& app = App();
    switch (p) {
    case Parameter::Uid: return app.gScriptUid;
    case Parameter::BadUid: return app.gScriptBadUid;
    case Parameter::Pwd1: return app.gScriptPwd1;
    case Parameter::Pwd2: return app.gScriptPwd2;
    case Parameter::Pwd3: return app.gScriptPwd3;
    case Parameter::Pwd4: break;
    }
    return app.gScriptPwd4;
}

void ResetParameters()
{
    ParameterValue(Parameter::Uid) = kDefaultUid;
    ParameterValue(Parameter::BadUid) = kDefaultBadUid;
    const QString password = DefaultPasswordValue();
    for (Parameter p : {Parameter::Pwd1, Parameter::Pwd2, Parameter::Pwd3, Parameter::Pwd4})
        ParameterValue(p) = password;
}

Replaced ReplaceParameters(const QString& argument, ParameterSet set)
{
    Replaced out{argument, argument};
    const int count = set == ParameterSet::Full ? kParameterCount : 2;
    // Values are hex digits (and the masks stars): a replacement never makes a
    // new name, so the order of the set is the only order there is.
    for (int i = 0; i < count; ++i) {
        const auto p = Parameter(i);
        const QString name = ParameterName(p);
        if (!out.sent.contains(name))
            continue;
        const QString& value = ParameterValue(p);
        if (value.isEmpty() && out.empty.isEmpty())
            out.empty = name;
        out.sent.replace(name, value);
        out.shown.replace(name, ShownValue(p, value));
    }
    return out;
}

// ---- argument checks ---------------------------------------------------------

QString ArgumentFault(const Replaced& argument)
{
    // Only the inventory leaves a value empty, and only `_UID_`.
    if (!argument.empty.isEmpty())
        return msg::kNoUidStored;
    return HexFieldFault(argument.sent);
}

QString HexFieldFault(const QString& text)
{
    if (text.isEmpty())
        return msg::kNoData;
    for (QChar c : text) {
        if (!IsUpperHexDigit(c))
            return msg::kNotHex;
        YieldOnce();
    }
    if (text.size() % 2 != 0)
        return msg::kOdd;
    return {};
}

namespace {
// Digits only; the message of the first other character.
QString DigitsFault(const QString& text, const QString& notDigit)
{
    if (text.isEmpty())
        return msg::kNoData;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return notDigit;
        YieldOnce();
    }
    return {};
}
} // namespace

QString WaitValueFault(const QString& text)
{
    if (QString f = DigitsFault(text, msg::kNotHex); !f.isEmpty())
        return f;
    return text.size() > 7 ? msg::kWaitTooLong : QString();
}

QString TempoValueFault(const QString& text)
{
    if (QString f = DigitsFault(text, msg::kNotInteger); !f.isEmpty())
        return f;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok && v <= 0x7FFFFFFF ? QString() : msg::kTempoTooLong;
}

QString PatternFault(const QString& text)
{
    if (text.size() != 8)
        return msg::kNoData;
    for (QChar c : text) {
        if (c != u'0' && c != u'1' && c != u'X')
            return msg::kPattern;
        YieldOnce();
    }
    return {};
}

BitPattern PatternBits(const QString& pattern)
{
    QString mask = pattern;
    mask.replace(u'0', u'1').replace(u'X', u'0');
    QString value = pattern;
    value.replace(u'X', u'0');
    return {BinStringToByte(mask), BinStringToByte(value)};
}

// ---- answers -------------------------------------------------------------------

QString Cut(const QString& text, int start, int length)
{
    if (start < 1 || length < 1)
        return {};
    return Mid(text, start, length);
}

int AnswerLength(const QString& answer, bool longCodes)
{
    if (answer.size() < 4)
        return 0;
    // Two hex digits: toInt would also take a sign or a blank ("-3", " 3").
    const QString digits = answer.mid(2, 2);
    for (QChar c : digits)
        if (!isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return 0;
    int length = digits.toInt(nullptr, 16);
    if (longCodes && answer.startsWith(QLatin1String("A0")))
        length += 256;
    else if (longCodes && answer.startsWith(QLatin1String("C0")))
        length += 512;
    return length;
}

QString DataPart(const QString& answer, bool longCodes)
{
    return Cut(answer, 5, 2 * (AnswerLength(answer, longCodes) - 3));
}

namespace {
bool IsReceivedFrame(const QString& answer, bool longCodes)
{
    return answer.startsWith(QLatin1String("80")) ||
           (longCodes && (answer.startsWith(QLatin1String("A0")) || answer.startsWith(QLatin1String("C0"))));
}
} // namespace

Verdict JudgeAnswer(const QString& answer, const QString& expected, bool longCodes)
{
    if (answer.startsWith(QLatin1String("8700")))
        return expected == QLatin1String("8700") ? Verdict::Match : Verdict::NoAnswer;
    if (IsReceivedFrame(answer, longCodes)) {
        if (!answer.endsWith(QLatin1String("00")))
            return Verdict::ProtocolByte;
        return DataPart(answer, longCodes) == expected ? Verdict::Match : Verdict::Different;
    }
    return Verdict::ErrorCode;
}

QString VerdictText(Verdict v)
{
    static const QString lead = QString(23, u' ') + QString(13, u'<');
    switch (v) {
    case Verdict::Match: return lead + QStringLiteral(" OK ");
    case Verdict::NoAnswer: return lead + QStringLiteral(" HS : NO ANSWMER ");
    case Verdict::Different: return lead + QStringLiteral(" HS : DIFFERENT WITH EXPECTED ANSWER ");
    case Verdict::ProtocolByte: return lead + QStringLiteral(" HS : QA70NX PROTOCOL BYTE ERROR ");
    case Verdict::ErrorCode: break;
    }
    return lead + QStringLiteral(" HS : QA70NX ERROR CODE ");
}

bool PollingDone(const QString& answer, const QString& expected, bool untilAnswer)
{
    const bool expectsSilence = expected == QLatin1String("8700");
    if (answer.startsWith(QLatin1String("8700")))
        return untilAnswer ? expectsSilence : !expectsSilence;
    if (IsReceivedFrame(answer, true) && answer.endsWith(QLatin1String("00"))) {
        const bool equal = DataPart(answer, true) == expected;
        return untilAnswer ? equal : !equal;
    }
    return false;
}

MailboxMark JudgeMailbox(const QString& answer, const BitPattern& pattern)
{
    if (!answer.startsWith(QLatin1String("80")))
        return {QStringLiteral(" X"), false};
    if (!answer.endsWith(QLatin1String("00")))
        return {QStringLiteral(" CRC"), false};
    const QString flags = Mid(answer, 5, 2);
    const QString value = Mid(answer, 7, 2);
    if (flags != QLatin1String("00")) {
        const bool busy = flags == QLatin1String("01") && value == QLatin1String("0F");
        return {busy ? QStringLiteral(" BUSY") : QStringLiteral(" ?"), false};
    }
    bool ok = false;
    const int v = value.toInt(&ok, 16);
    return {u' ' + value, ok && value.size() == 2 && (v & pattern.mask) == pattern.value};
}

IBlockFields SplitIBlockAnswer(const QString& answer)
{
    // PCB, the response APDU, CRC_A and the three status bytes: an answer
    // whose length cannot hold them all gives only what its text holds.
    const int l = AnswerLength(answer, false);
    IBlockFields f;
    f.bn = Cut(answer, 5, 2);
    f.data = Cut(answer, 7, 2 * l - 12);
    if (l >= 6) {
        f.crc = Cut(answer, 2 * l - 5, 4);
        f.protocol = Cut(answer, 2 * l - 1, 6);
    }
    return f;
}

QString FelicaFrame(const QString& answer) { return Cut(answer, 5, 2 * (AnswerLength(answer, false) - 1)); }

QString PollingTimeText(qint64 elapsedNanos)
{
    const double micros = std::round(double(elapsedNanos) / 1000.0);
    const double ms = std::round(micros / 100.0) / 10.0;
    QString text = QString::number(ms, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    QString separator = App().gDecimalSeparator;
    if (separator.isEmpty())
        separator = QLocale().decimalPoint();
    text.replace(u'.', separator);
    return text + QStringLiteral(" ms");
}

} // namespace tw::script
