#pragma once

// ISO/IEC 14443-4 on top of the type A card: RATS and its ATS, PPS, and the
// half-duplex block protocol (I-blocks with chaining both ways, R(ACK) and
// R(NAK), S(DESELECT)), with the CID the RATS gave. A family derives from
// IsoDepCard and answers each command APDU with its response APDU.

#include "Iso14443aCard.h"

namespace sim::iso14443a {

// Frame sizes of FSDI / FSCI 0..8 (ISO/IEC 14443-4, the FSD table).
size_t FrameSizeOfIndex(int index);

class IsoDepCard : public Iso14443aCard {
protected:
    IsoDepCard(Bytes uid, uint8_t sak) : Iso14443aCard(std::move(uid), sak) {}

    // A whole command APDU (chained blocks joined) in, its response out.
    virtual Bytes onApdu(const Bytes& command) = 0;
    // The application's volatile state back to power-on.
    virtual void resetApplication() {}
    // A WTXM when the card asks for more time (S(WTX)) before it answers
    // this command.
    virtual std::optional<uint8_t> waitingTimeBefore(const Bytes& /*command*/) const { return std::nullopt; }

    std::optional<Bytes> onSelected(const Frame& in) override;
    void resetSession() override;

    // "ats" (TL included) of the entry; defaults to 05 78 80 70 02: FSCI 8,
    // 106 kbit/s only (the same divisor both ways), FWI 7, SFGI 0, CID supported.
    void loadIsoDep(const nlohmann::json& entry, const std::string& family);
    void saveIsoDep(nlohmann::json& out) const;

private:
    std::optional<Bytes> rats(const Frame& in);
    std::optional<Bytes> block(const Frame& in);
    Bytes nextChainedBlock();
    Bytes withHeader(uint8_t pcb, const Bytes& inf) const;

    Bytes ats_{0x05, 0x78, 0x80, 0x70, 0x02};
    int cid_ = 0;
    size_t fsd_ = 256;
    bool ppsAllowed_ = false;
    uint8_t blockNumber_ = 1;
    bool cidInBlocks_ = false;  // the reader's last block carried the CID
    Bytes chainIn_;       // command APDU received so far in chained I-blocks
    Bytes chainOut_;      // response APDU still to send
    std::optional<Bytes> waiting_;  // command held until the S(WTX) response
    Bytes lastBlock_;     // for a retransmission
};

}  // namespace sim::iso14443a
