/*
 * Plays the card's side of the ISO/IEC 14443-4 block protocol between the reader's blocks and an
 * Application that sees whole commands. onBlock() gathers I-blocks in chainIn_; a complete command
 * is answered at once or held in waiting_ during a waiting time extension. The response then
 * leaves chainOut_ piece by piece, each further piece fetched by an R(ACK). The block number and
 * lastBlock_ carry over between calls, so start() must run before the first block.
 */
#include "IsoDepBlocks.h"

namespace sim::isodep {

namespace {

constexpr uint8_t kCidFollows = 0x08;
constexpr uint8_t kNadFollows = 0x04;
constexpr uint8_t kChaining = 0x10;
constexpr uint8_t kRNak = 0x10;

// The mask ignores the chaining, CID, NAD and number bits: 12 & E2 = 02, a chained I-block.
bool IsIBlock(uint8_t pcb) { return (pcb & 0xE2) == 0x02; }
bool IsRBlock(uint8_t pcb) { return (pcb & 0xE6) == 0xA2; }
bool IsSBlock(uint8_t pcb) { return (pcb & 0xC7) == 0xC2; }
bool IsWtx(uint8_t pcb) { return IsSBlock(pcb) && (pcb & 0x30) == 0x30; }
bool IsDeselect(uint8_t pcb) { return IsSBlock(pcb) && (pcb & 0x30) == 0x00; }

}  // namespace

size_t FrameSizeOfIndex(int index)
{
    static const size_t sizes[] = {16, 24, 32, 40, 48, 64, 96, 128, 256};
    return index >= 0 && index <= 8 ? sizes[index] : 256;
}

void BlockProtocol::start(int cid, size_t fsd)
{
    cid_ = cid;
    fsd_ = fsd;
    // The first I-block toggles this to 0, the number with which a reader begins.
    blockNumber_ = 1;
    cidInBlocks_ = false;
    chainIn_.clear();
    chainOut_.clear();
    response_.clear();
    waiting_.reset();
    lastBlock_.clear();
}

Bytes BlockProtocol::withHeader(uint8_t pcb, const Bytes& inf) const
{
    Bytes out{static_cast<uint8_t>(cidInBlocks_ ? pcb | kCidFollows : pcb)};
    if (cidInBlocks_)
        out.push_back(static_cast<uint8_t>(cid_));
    out.insert(out.end(), inf.begin(), inf.end());
    return out;
}

// The next piece of the response APDU: as much as the reader's frame size
// takes (PCB, CID and the two CRC bytes counted), chained when more follows.
Bytes BlockProtocol::nextChainedBlock()
{
    // With a frame size of 64 and no CID, 61 bytes fit, so a 100-byte response goes out as 61 and
    // 39.
    const size_t room = fsd_ - 3 - (cidInBlocks_ ? 1 : 0);
    // Refilling keeps more than one block's worth queued, so the chaining bit never clears. An
    // empty response is left out because adding it would never end the loop.
    while (faults_.endlessChaining && !response_.empty() && chainOut_.size() <= room)
        chainOut_.insert(chainOut_.end(), response_.begin(), response_.end());
    const bool more = chainOut_.size() > room;
    const size_t n = more ? room : chainOut_.size();
    Bytes inf(chainOut_.begin(), chainOut_.begin() + static_cast<long>(n));
    chainOut_.erase(chainOut_.begin(), chainOut_.begin() + static_cast<long>(n));
    lastBlock_ = withHeader(static_cast<uint8_t>(0x02 | (more ? kChaining : 0) | blockNumber_), inf);
    return lastBlock_;
}

BlockProtocol::Answer BlockProtocol::onBlock(const Bytes& b, Application& application)
{
    if (b.empty())
        return {};
    const uint8_t pcb = b[0];
    size_t at = 1;
    const bool cidSent = (pcb & kCidFollows) != 0;
    if (cidSent) {
        if (b.size() < 2 || (b[1] & 0x0F) != cid_)
            return {};  // for another card
        at = 2;
    } else if (cid_ != 0) {
        return {};
    }
    // Set before any answer is built, since both the header and the room for data depend on it.
    cidInBlocks_ = cidSent;

    auto respond = [&](const Bytes& command) {
        response_ = application.onApdu(command);
        chainOut_ = response_;
        return Answer{nextChainedBlock()};
    };

    if (IsIBlock(pcb)) {
        if (pcb & kNadFollows)
            ++at;
        if (b.size() < at)
            return {};
        // Toggled before answering, so the R(ACK) or response carries the number just received.
        blockNumber_ ^= 1;  // toggled on every I-block received
        chainIn_.insert(chainIn_.end(), b.begin() + static_cast<long>(at), b.end());
        if (pcb & kChaining) {
            lastBlock_ = withHeader(static_cast<uint8_t>(0xA2 | blockNumber_), {});
            return {lastBlock_};
        }
        Bytes command = std::move(chainIn_);
        chainIn_.clear();
        auto wtxm = application.waitingTimeBefore(command);
        if (!wtxm && faults_.endlessWtx)
            wtxm = 0x01;
        if (wtxm) {
            waiting_ = std::move(command);
            wtxm_ = *wtxm;
            lastBlock_ = withHeader(0xF2, {wtxm_});
            return {lastBlock_};
        }
        return respond(command);
    }
    if (IsRBlock(pcb)) {
        // ISO/IEC 14443-4 rules 11 to 13: the card's own number asks for its
        // last block again; an R(NAK) of the other number is acknowledged; an
        // R(ACK) of the other number asks for the next chained block.
        const uint8_t number = pcb & 0x01;
        // A repeat leaves the number and both chains untouched, so it can be asked for any number
        // of times.
        if (number == blockNumber_) {
            if (lastBlock_.empty())
                return {};
            return {lastBlock_};
        }
        if (pcb & kRNak)
            return {withHeader(static_cast<uint8_t>(0xA2 | blockNumber_), {})};
        if (chainOut_.empty())
            return {};
        blockNumber_ ^= 1;
        return {nextChainedBlock()};
    }
    if (IsWtx(pcb)) {
        // S(WTX) response: the held command is answered now.
        if (!waiting_ || b.size() != at + 1)
            return {};
        if (faults_.endlessWtx || application.waitsForEver()) {
            lastBlock_ = withHeader(0xF2, {wtxm_});
            return {lastBlock_};
        }
        const Bytes command = std::move(*waiting_);
        // Once released, the command cannot run twice; another S(WTX) finds nothing waiting and
        // gets no answer.
        waiting_.reset();
        return respond(command);
    }
    if (IsDeselect(pcb))
        return {withHeader(0xC2, {}), true};
    return {};
}

}  // namespace sim::isodep
