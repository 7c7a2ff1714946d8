/*
 * Builds the idle requests for calibration and detection, steps the threshold boxes and searches
 * the thresholds. Both requests share one formatter and differ in sources, controls and DAC bytes.
 * In the search, nextIndex() and take() must alternate until done(), and only then does result()
 * hold; Calibrate() runs that order.
 */
#include "tools/TagDetector.h"

#include <QtGlobal>

#include "shell/HexText.h"

namespace tw::tools {

namespace {

QString Byte(int v) { return HexFormatN(v & 0xFF, 2); }

QString IdleRequest(quint8 sources, const char* controls, const IdleParameters& p, quint8 dacL, quint8 dacH)
{
    return QStringLiteral("01 070E") + Byte(sources) + QLatin1String(controls) + Byte(p.wuPeriod) +
           Byte(p.oscStart) + Byte(p.dacStart) + Byte(dacL) + Byte(dacH) + Byte(p.swingsCnt) + Byte(p.maxSleep);
}

} // namespace

QString CalibrationIdleRequest(const IdleParameters& p, quint8 dacDataHIndex)
{
    // enter A1 00, wake-up F8 01, leave 18 00
    return IdleRequest(0x03, "A100F8011800", p, 0x00, quint8(4 * dacDataHIndex));
}

QString DetectionIdleRequest(const IdleParameters& p, bool wuCycleEnd, quint8 dacDataL, quint8 dacDataH)
{
    // enter 21 00, wake-up 79 01, leave 18 00
    return IdleRequest(wuCycleEnd ? 0x0B : 0x0A, "210079011800", p, dacDataL, dacDataH);
}

QString WakeUpFlags(const QString& answer) { return Mid(answer, 5, 2); }

quint8 BoxByte(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (IsHexDigit(c))
            digits += c;
    // Other characters are dropped first: "1 2A" becomes "12A" and gives 2A.
    return quint8(HexValue(digits.right(2).isEmpty() ? QStringLiteral("0") : digits.right(2)));
}

std::optional<QString> ThresholdPlus(const QString& text)
{
    const int v = BoxByte(text);
    if (v > 0xFB)
        return std::nullopt;
    return Byte(v + 4);
}

std::optional<QString> ThresholdMinus(const QString& text)
{
    const int v = BoxByte(text);
    if (v < 4)
        return std::nullopt;
    return Byte(v - 4);
}

int CalibrationSearch::nextIndex()
{
    // The step runs 32, 16, 8, 4, 2, 1. The first index is 31; a detection there leads to 47, a
    // time-out to 15. The index stays within 0 to 62.
    step_ /= 2;
    position_ += detected_ ? step_ : -step_;
    index_ = position_ - 1;
    return index_;
}

void CalibrationSearch::take(bool detected)
{
    detected_ = detected;
    ++steps_;
}

Thresholds CalibrationSearch::result() const { return CalibrationThresholds(detected_ ? index_ : index_ - 1); }

Thresholds CalibrationThresholds(int b)
{
    Thresholds t;
    // With b = 30 the thresholds are 70 and 80; with b = 3 the lower one is 00.
    t.dacDataL = b - 2 >= 2 ? quint8(4 * (b - 2)) : 0;
    t.dacDataH = quint8(qMin(4 * (b + 2), 0xFC));
    return t;
}

std::optional<Thresholds> Calibrate(const std::function<bool(quint8 dacDataH)>& detects)
{
    // Without a change between the two ends there is no edge to search for.
    if (!detects(0x00) || detects(0xFC))
        return std::nullopt;
    CalibrationSearch search;
    while (!search.done()) {
        const int k = search.nextIndex();
        search.take(detects(quint8(4 * k)));
    }
    return search.result();
}

} // namespace tw::tools
