/*
 * Converts between PWM settings as typed and the four bytes of a control block, in both
 * directions, without tag access or stored state. Build checks the typed texts in a fixed order,
 * stops at the first failure, then chains PeriodOf, PulseWidthOf and ControlBlock. Decode goes
 * back from a block's hex text to a frequency and a duty cycle. RangeText writes the limits found
 * by RangeOf and Build reads them back through ParseRangeText, so those two must keep the same
 * text format.
 */
#include "dyntag/PwmSettings.h"

#include <QStringList>
#include <cmath>

#include "shell/HexText.h"

namespace dyntag::pwm {
namespace {

constexpr qint32 kLargestPeriod = 0x7FFF;  // 15 bits
constexpr double kNanosecondsPerSecond = 1e9;

// A whole number typed in a box: the text's value rounded half to even.
std::optional<qint32> ToWhole(const QString& text, const QString& separator)
{
    const std::optional<double> v = ToNumber(text, separator);
    if (!v)
        return std::nullopt;
    bool ok = false;
    const qint32 whole = tw::CLngRound(*v, &ok);
    return ok ? std::optional<qint32>(whole) : std::nullopt;
}

BuilderWarning Warn(const QString& line, const char* closing, const char* title)
{
    return {line + QStringLiteral("\r\n") + QString::fromLatin1(closing), QString::fromLatin1(title)};
}

} // namespace

std::optional<double> ToNumber(const QString& text, const QString& separator)
{
    QString t = text.trimmed();
    // With any separator but a point, a comma is read as the decimal point. With a point, a comma
    // stays in the text and the conversion fails. A typed point is accepted in both cases.
    if (separator == QLatin1String(","))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (separator != QLatin1String("."))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

qint32 PeriodOf(qint32 frequency, double resolution)
{
    // At 62.5 ns, 1000 Hz gives 62500, and 10^9 / 62500 is a period of 16000. A product that
    // rounds to 0 would divide by zero, so it gives 0, which Build takes as nothing computed.
    const double steps = tw::RoundHalfEven(double(frequency) * resolution);
    if (steps <= 0)
        return 0;
    return qint32(std::floor(kNanosecondsPerSecond / steps));
}

// The 64-bit product cannot overflow, and the division drops the fraction: 50% of 33 gives 16.
qint32 PulseWidthOf(qint32 duty, qint32 period) { return qint32((qint64(duty) * period) / 100); }

std::optional<FrequencyRange> RangeOf(double resolution)
{
    // A resolution of 0.5 rounds to 0 and has no range, although it is positive.
    if (tw::RoundHalfEven(resolution) == 0 || resolution <= 0)
        return std::nullopt;
    FrequencyRange range;
    range.highest = qint32(tw::RoundHalfEven(kNanosecondsPerSecond / (resolution * 512)));
    // 10^9 / (r x 32768) rounded may still give a PERIOD of 32768 or a little more: the
    // lowest frequency offered is the first whose PERIOD fits in its 15 bits.
    qint32 f = std::max<qint32>(1, qint32(tw::RoundHalfEven(kNanosecondsPerSecond / (resolution * 32768))));
    // At 62.5 ns the start is 488, whose period of 32786 is too long; 489 gives 32720 and ends the
    // loop.
    while (f < range.highest && PeriodOf(f, resolution) > kLargestPeriod)
        ++f;
    range.lowest = f;
    return range;
}

QString RangeText(const std::optional<FrequencyRange>& range)
{
    if (!range)
        return QStringLiteral("[X:X]");
    return u'[' + QString::number(range->lowest) + u'-' + QString::number(range->highest) + u']';
}

std::optional<FrequencyRange> ParseRangeText(const QString& text)
{
    QString t = text;
    for (const char* drop : {" ", "Hz", "[", "]"})
        t.remove(QString::fromLatin1(drop));
    // A minus sign counts as a separator too, so a negative limit makes three parts and is
    // refused.
    const QStringList parts = t.split(u'-');
    if (parts.size() != 2)
        return std::nullopt;
    bool okLow = false, okHigh = false;
    const FrequencyRange r{parts[0].toInt(&okLow), parts[1].toInt(&okHigh)};
    if (!okLow || !okHigh)
        return std::nullopt;
    return r;
}

std::array<quint8, 4> ControlBlock(qint32 period, qint32 pulseWidth, bool enabled)
{
    // A period of 16000 (3E80) and a pulse of 8000 (1F40) give 80 3E 40 9F when enabled, and 1F as
    // the last byte when not. The masks silently drop bit 15, so both counts must fit in 15 bits.
    return {quint8(period & 0xFF), quint8((period >> 8) & 0x7F), quint8(pulseWidth & 0xFF),
            quint8(((pulseWidth >> 8) & 0x7F) | (enabled ? 0x80 : 0x00))};
}

BuilderResult Build(const BuilderInput& in, const QString& separator)
{
    BuilderResult out;
    const QString& res = in.resolution;
    if (res.isEmpty()) {
        out.warning = Warn(QStringLiteral("Resolution value cannot be empty"), "Please change it.", "Resolution value");
        return out;
    }
    // The rounded value serves the zero test alone; the period is computed from the unrounded
    // number. Text that is no number ends here without a warning.
    const std::optional<qint32> wholeResolution = ToWhole(res, separator);
    if (!wholeResolution)
        return out;
    if (*wholeResolution == 0) {
        out.warning =
            Warn(QStringLiteral("Resolution value cannot be equal to 0"), "Please change it.", "Resolution value");
        return out;
    }
    // front() and back() need a character, which the empty check above ensures. A text such as
    // ".9" gets this far because it rounds to 1.
    const auto isMark = [](QChar c) { return c == u'.' || c == u','; };
    if (isMark(res.front())) {
        out.warning = Warn(QStringLiteral("Resolution format issue"), "Please change it.", "Resolution value");
        return out;
    }
    if (isMark(res.back())) {
        out.warning = Warn(QStringLiteral("Resolution value format issue"), "Please change it.", "Resolution value");
        return out;
    }
    // "[X:X]" has its X at index 1. It must be caught before the parse below, which would end
    // without a warning.
    if (in.rangeText.mid(1, 1) == QLatin1String("X")) {
        out.warning = Warn(QStringLiteral("Freq range errors"), "Please check it.", "Freq value");
        return out;
    }
    // The limits are those shown in the range box, not recomputed from the resolution.
    const std::optional<FrequencyRange> range = ParseRangeText(in.rangeText);
    if (!range)
        return out;
    if (in.frequency.isEmpty()) {
        out.warning = Warn(QStringLiteral("Freq value cannot be empty"), "Please change it.", "Freq value");
        return out;
    }
    const std::optional<qint32> frequency = ToWhole(in.frequency, separator);
    if (!frequency)
        return out;
    if (*frequency < range->lowest) {
        out.warning = Warn(QStringLiteral("Freq value cannot be < ") + QString::number(range->lowest),
                           "Please change it.", "Freq value");
        return out;
    }
    if (*frequency > range->highest) {
        out.warning = Warn(QStringLiteral("Freq value cannot be > ") + QString::number(range->highest),
                           "Please change it.", "Freq value");
        return out;
    }
    if (in.duty.isEmpty()) {
        out.warning = Warn(QStringLiteral("Duty Cycle value cannot be empty"), "Please change it.", "Duty Cycle value");
        return out;
    }
    const std::optional<qint32> duty = ToWhole(in.duty, separator);
    if (!duty)
        return out;
    if (*duty < 0 || *duty > 100) {
        out.warning = Warn(*duty < 0 ? QStringLiteral("Duty Cycle value cannot be < 0")
                                     : QStringLiteral("Duty Cycle value cannot be > 100"),
                           "Please change it.", "Duty Cycle value");
        return out;
    }
    const std::optional<double> resolution = ToNumber(res, separator);
    // Dereferencing is sound because ToWhole has already read the same text as a number.
    out.period = PeriodOf(*frequency, *resolution);
    // The period is already stored when this test fails, so callers must look at computed before
    // using it.
    if (out.period <= 0 || out.period > kLargestPeriod)
        return out;
    out.pulseWidth = PulseWidthOf(*duty, out.period);
    out.block = ControlBlock(out.period, out.pulseWidth, in.enabled);
    out.computed = true;
    return out;
}

std::optional<Decoded> Decode(const QString& blockText, double resolution)
{
    const QString hex = tw::RemoveBlanks(blockText).left(8);
    bool ok = hex.size() == 8;
    const QByteArray b = ok ? tw::HexToBytes(hex, &ok) : QByteArray();
    if (!ok || b.size() != 4 || resolution <= 0)
        return std::nullopt;
    const auto at = [&](int i) { return qint32(quint8(b[i])); };
    // "80 3E 40 9F" gives a period of 16000 and a pulse of 8000; at 62.5 ns that is 1000 Hz and
    // 50%, enabled.
    const qint32 period = (at(1) & 0x7F) * 256 + at(0);
    const qint32 pulse = (at(3) & 0x7F) * 256 + at(2);
    if (period == 0)
        return std::nullopt;
    Decoded d;
    d.enabled = (at(3) & 0x80) != 0;
    d.frequency = qint32(tw::RoundHalfEven(kNanosecondsPerSecond * (1.0 / (resolution * period))));
    d.duty = qint32(tw::RoundHalfEven(double(pulse) * 100 / period));
    return d;
}

} // namespace dyntag::pwm
