#pragma once

// ISO/IEC 14443-4 on top of the type A card: RATS and its ATS, PPS, and the
// half-duplex block protocol (I-blocks with chaining both ways, R(ACK) and
// R(NAK), S(DESELECT)), with the CID the RATS gave. A family derives from
// IsoDepCard and answers each command APDU with its response APDU.

#include "Iso14443aCard.h"
#include "tags/isodep/IsoDepBlocks.h"

namespace sim::iso14443a {

using isodep::FrameSizeOfIndex;

class IsoDepCard : public Iso14443aCard, private isodep::Application {
protected:
    IsoDepCard(Bytes uid, uint8_t sak) : Iso14443aCard(std::move(uid), sak) {}

    // A whole command APDU (chained blocks joined) in, its response out.
    Bytes onApdu(const Bytes& command) override = 0;
    // The application's volatile state back to power-on.
    virtual void resetApplication() {}
    // A WTXM when the card asks for more time (S(WTX)) before it answers
    // this command.
    std::optional<uint8_t> waitingTimeBefore(const Bytes& /*command*/) const override { return std::nullopt; }
    // Once it asked for more time, the card asks again at every S(WTX) response.
    bool waitsForEver() const override { return false; }

    std::optional<Bytes> onSelected(const Frame& in) override;
    void resetSession() override;

    // "ats" (TL included) of the entry; defaults to 05 78 80 70 02: FSCI 8,
    // 106 kbit/s only (the same divisor both ways), FWI 7, SFGI 0, CID supported.
    void loadIsoDep(const nlohmann::json& entry, const std::string& family);
    void saveIsoDep(nlohmann::json& out) const;

    // FSC: the largest frame the card takes, from the FSCI of its ATS.
    size_t frameSize() const;

private:
    std::optional<Bytes> rats(const Frame& in);
    std::optional<Bytes> block(const Frame& in);

    Bytes ats_{0x05, 0x78, 0x80, 0x70, 0x02};
    bool ppsAllowed_ = false;
    isodep::BlockProtocol blocks_;
};

}  // namespace sim::iso14443a
