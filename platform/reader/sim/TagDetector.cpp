// The board's own tag detector: the level the reader chip measures on its
// antenna, the board's calibration of the thresholds around it, arming, and
// the IRQ-out line that reports a level outside the thresholds.

#include "sim/Board.h"

#include <algorithm>

namespace sim {

namespace {

// The calibration puts the thresholds this far below and above the level of
// the empty antenna: A2 gives 98 and A8.
constexpr int kBelowLevel = 0x0A;
constexpr int kAboveLevel = 0x06;

uint8_t ClampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0x00, 0xFF)); }

}  // namespace

uint8_t Board::detectorLevel() const
{
    int level = kNoTagLevel;
    for (size_t i = 0; i < field_.size(); ++i)
        if (field_.onAntenna(i))
            level += field_.tag(i).detectorShift();
    return ClampByte(level);
}

std::string Board::tagDetectorCommand(const Bytes& cmd)
{
    const uint8_t code = cmd[0];
    const Bytes params(cmd.begin() + 1, cmd.end());
    auto outside = [this] {
        const uint8_t level = detectorLevel();
        return level < detectorLow_ || level > detectorHigh_;
    };
    switch (code) {
    case 0xA4:  // calibrate: thresholds around the empty antenna's level
        if (params.size() != 1)
            return "8200";
        return "8002" + HexByte(ClampByte(kNoTagLevel - kBelowLevel)) + HexByte(ClampByte(kNoTagLevel + kAboveLevel));
    case 0xA3:  // arm with DacDataL, DacDataH
        if (params.size() != 2)
            return "8200";
        detectorLow_ = params[0];
        detectorHigh_ = params[1];
        detectorArmed_ = true;
        detectorFired_ = outside();
        return "0000";
    case 0xA2:  // IRQ out: 00 (low) once the detector fired since it was armed
        if (params.size() != 1)
            return "8200";
        if (detectorArmed_ && outside())
            detectorFired_ = true;
        return detectorFired_ ? "800100" : "800101";
    case 0xC4:  // active tag tracking
        if (params.size() != 1)
            return "8200";
        return "8000";
    default:
        return "FD00";
    }
}

}  // namespace sim
