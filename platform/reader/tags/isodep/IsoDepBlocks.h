#pragma once

// The half-duplex block protocol of ISO/IEC 14443-4, the same over type A and
// type B: I-blocks with chaining both ways, R(ACK) and R(NAK) with the block
// number rules, S(WTX) and S(DESELECT), the CID, and the card's frames cut to
// the reader's FSD. The air interface opens a session (RATS on type A, ATTRIB
// on type B) and hands over every block; the card behind it answers whole
// command APDUs.

#include "sim/Hex.h"

#include <cstdint>
#include <optional>

namespace sim::isodep {

// Frame sizes of FSDI / FSCI 0..8 (ISO/IEC 14443-4, the FSD table); 9 to F are
// RFU and taken as 256.
size_t FrameSizeOfIndex(int index);

// The card behind the blocks.
class Application {
public:
    virtual ~Application() = default;
    // A whole command APDU (chained blocks joined) in, its response out.
    virtual Bytes onApdu(const Bytes& command) = 0;
    // A WTXM when the card asks for more time (S(WTX)) before it answers this command.
    virtual std::optional<uint8_t> waitingTimeBefore(const Bytes& command) const
    {
        (void)command;
        return std::nullopt;
    }
    // True when the card answers every S(WTX) response with another S(WTX)
    // instead of the command it holds.
    virtual bool waitsForEver() const { return false; }
};

// Misbehaviour a field file can ask for, so that a reader's loop limits can be
// tried: every response goes on chained for ever, or every S(WTX) response is
// answered with another S(WTX).
struct Faults {
    bool endlessChaining = false;
    bool endlessWtx = false;
};

class BlockProtocol {
public:
    // A session with the CID and the reader's frame size that the activation gave.
    void start(int cid, size_t fsd);
    // Session over: back to CID 0 and FSD 256, nothing pending.
    void reset() { start(0, 256); }
    int cid() const { return cid_; }
    size_t fsd() const { return fsd_; }
    void setFaults(Faults f) { faults_ = f; }
    const Faults& faults() const { return faults_; }

    struct Answer {
        std::optional<Bytes> block;  // nothing: the card stays silent
        bool deselected = false;     // S(DESELECT) answered: the card goes to HALT
    };
    // One block without its CRC.
    Answer onBlock(const Bytes& block, Application& application);

private:
    Bytes nextChainedBlock();
    Bytes withHeader(uint8_t pcb, const Bytes& inf) const;

    int cid_ = 0;
    size_t fsd_ = 256;
    Faults faults_;
    uint8_t blockNumber_ = 1;
    bool cidInBlocks_ = false;      // the reader's last block carried the CID
    Bytes chainIn_;                 // command APDU received so far in chained I-blocks
    Bytes chainOut_;                // response APDU still to send
    Bytes response_;                // the whole last response (endless chaining repeats it)
    std::optional<Bytes> waiting_;  // command held until the S(WTX) response
    uint8_t wtxm_ = 0x01;
    Bytes lastBlock_;               // for a retransmission
};

}  // namespace sim::isodep
