#pragma once

// The reader chip's low-power tag detector as the Tag Detection window drives
// it: the idle command (reader command 07) that puts the chip to sleep until
// its detector sees the antenna's level leave [DacDataL, DacDataH] or a
// time-out ends the sleep, the read of its wake-up event register, and the
// calibration that searches the thresholds around the empty antenna's level.

#include <QString>

#include <functional>
#include <optional>

namespace tw::tools {

// The idle parameters the window's boxes give, as bytes.
struct IdleParameters {
    quint8 wuPeriod = 0x20;
    quint8 oscStart = 0x60;
    quint8 dacStart = 0x60;
    quint8 swingsCnt = 0x3F;
    quint8 maxSleep = 0x01;
};

// Both idle requests as the window shows them: "01 " and the reader frame
// 07 0E, wake-up sources, enter, wake-up and leave controls (low byte first),
// WUPeriod, OscStart, DacStart, DacDataL, DacDataH, SwingsCnt, MaxSleep.
// Calibration: sources 03 (time-out, tag detector), DacDataL 00 and DacDataH
// 4 x index. Detection: sources 0B (with the end of a wake-up cycle) or 0A.
QString CalibrationIdleRequest(const IdleParameters& p, quint8 dacDataHIndex);
QString DetectionIdleRequest(const IdleParameters& p, bool wuCycleEnd, quint8 dacDataL, quint8 dacDataH);
// Read Register 62, the wake-up event register.
inline const QString kReadWakeUpEventRequest = QStringLiteral("01 0803620100");

// The wake-up flags of an idle or register-read answer: its first data byte
// ("01" time-out, "02" tag detector); empty when the answer is too short.
QString WakeUpFlags(const QString& answer);
inline const QString kWokeByTimeout = QStringLiteral("01");
inline const QString kWokeByDetector = QStringLiteral("02");

// A parameter box's byte: an empty box counts 00, a longer value only its low
// byte (its last two hex digits).
quint8 BoxByte(const QString& text);
// The "+" and "-" steps of a threshold box: 4 up while the value is at most
// FB, 4 down while it is at least 04; otherwise nothing changes.
std::optional<QString> ThresholdPlus(const QString& text);
std::optional<QString> ThresholdMinus(const QString& text);

struct Thresholds {
    quint8 dacDataL = 0;
    quint8 dacDataH = 0;
};

// The calibration's search over DacDataH = 4 x index, once the chip is known
// to detect at index 0 and not at 63 (FC): six halvings from position 64,
// each step moving down after a time-out and up after a detection.
class CalibrationSearch {
public:
    static constexpr int kSteps = 6;
    // The index the next step probes.
    int nextIndex();
    // What the chip did at that index.
    void take(bool detected);
    bool done() const { return steps_ == kSteps; }
    // The thresholds once done: b is the last index that detected (one below
    // the last index probed when that timed out); DacDataL 4(b-2) when b-2 is
    // at least 2, else 00; DacDataH 4(b+2), at most FC.
    Thresholds result() const;

private:
    int position_ = 64;
    int step_ = 64;
    int steps_ = 0;
    int index_ = 0;
    bool detected_ = false;  // step 2 (FC) did not detect
};

Thresholds CalibrationThresholds(int b);

// The whole search over a chip that detects at a given DacDataH (for tests
// and for reasoning): nothing when index 0 does not detect or 63 does.
std::optional<Thresholds> Calibrate(const std::function<bool(quint8 dacDataH)>& detects);

} // namespace tw::tools
