// The board's side of card emulation with an outside reader: what the chip
// hears from it while it listens, with the anticollision filter answering
// the ISO14443-3 part on its own.

#include "sim/Board.h"

namespace sim {

bool Board::outsideFieldPresent() const
{
    return externalField_ || !listenQueue_.empty() || outsideReader_.fieldOn();
}

std::string Board::outsideReaderFrame()
{
    // The filter's answers go straight back to the reader; the first frame an
    // active tag hears goes to the host.
    for (int guard = 0; guard < 64; ++guard) {
        std::optional<OutsideReader::Sent> sent = outsideReader_.next();
        if (!sent) {
            if (outsideReader_.fieldOn() || externalField_)
                return "";
            listening_ = false;
            return "8F00";
        }
        const size_t before = framesSent_;
        if (acFilterOn_ && acFilterTakes(sent->bytes)) {
            if (framesSent_ != before)
                outsideReader_.hear(sentFrames_.back());
            else
                outsideReader_.silence();
            continue;
        }
        listening_ = false;
        Bytes frame = sent->bytes;
        AppendCrc(frame, CrcKind::A);
        if (sent->badCrc)
            frame.back() ^= 0xFF;
        frame.push_back(sent->status);
        return lengthCoded(0x80, frame);
    }
    return "";
}

}  // namespace sim
