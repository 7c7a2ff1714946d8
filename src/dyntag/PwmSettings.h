#pragma once

#include <QString>
#include <array>
#include <optional>

// The PWM control block of the PWM tags and the settings it is built from. A block holds
// PERIOD (bytes 0 and 1, bit 15 RFU) and PULSEW (bytes 2 and 3, bit 15 the output's
// enable bit), both 15-bit counts of resolution steps, low byte first: the output's
// frequency is 1 / (PERIOD x resolution), its duty cycle PULSEW / PERIOD.
namespace dyntag::pwm {

// A number typed as text in the user's locale (`separator` is the decimal separator):
// nullopt when it is no number.
std::optional<double> ToNumber(const QString& text, const QString& separator);

// The frequencies a resolution (ns per step) allows: from the lowest whose PERIOD still
// fits in 15 bits to 10^9 / (resolution x 512), rounded. nullopt for a resolution that
// rounds to 0 (or is no number).
struct FrequencyRange {
    qint32 lowest = 0;
    qint32 highest = 0;
};
std::optional<FrequencyRange> RangeOf(double resolution);
// "[lowest-highest]", or "[X:X]" for no range.
QString RangeText(const std::optional<FrequencyRange>& range);
// The range a range box shows ("[489-31250] Hz" or "[489-31250]"); nullopt when it holds
// none ("[X:X]", or text without two numbers).
std::optional<FrequencyRange> ParseRangeText(const QString& text);

// PERIOD and PULSEW of a frequency and duty cycle at a resolution.
qint32 PeriodOf(qint32 frequency, double resolution);
qint32 PulseWidthOf(qint32 duty, qint32 period);

// The four bytes of a control block, in block order.
std::array<quint8, 4> ControlBlock(qint32 period, qint32 pulseWidth, bool enabled);

// The builder's inputs, as typed.
struct BuilderInput {
    QString resolution;
    QString frequency;
    QString duty;
    QString rangeText;  // the builder's range box
    bool enabled = true;
};
// The first check a builder's inputs fail: the warning box's text and title.
struct BuilderWarning {
    QString text;
    QString title;
};
struct BuilderResult {
    std::optional<BuilderWarning> warning;  // a check failed: nothing computed
    bool computed = false;                   // false without a warning: a silent fault
    qint32 period = 0;
    qint32 pulseWidth = 0;
    std::array<quint8, 4> block {};
};
BuilderResult Build(const BuilderInput& in, const QString& separator);

// A control block read back, from its read-view text ("80 3E 40 9F "): nullopt when it is
// no block data or its PERIOD is 0.
struct Decoded {
    bool enabled = false;
    qint32 frequency = 0;
    qint32 duty = 0;
};
std::optional<Decoded> Decode(const QString& blockText, double resolution);

} // namespace dyntag::pwm
