#include "IsoDepCard.h"

namespace sim::iso14443a {

namespace {

constexpr uint8_t kRats = 0xE0;
constexpr uint8_t kCidFollows = 0x08;
constexpr uint8_t kNadFollows = 0x04;
constexpr uint8_t kChaining = 0x10;

bool IsIBlock(uint8_t pcb) { return (pcb & 0xE2) == 0x02; }
bool IsRBlock(uint8_t pcb) { return (pcb & 0xE6) == 0xA2; }
bool IsSBlock(uint8_t pcb) { return (pcb & 0xC7) == 0xC2; }
bool IsPps(uint8_t pcb) { return (pcb & 0xF0) == 0xD0; }

}  // namespace

size_t FrameSizeOfIndex(int index)
{
    static const size_t sizes[] = {16, 24, 32, 40, 48, 64, 96, 128, 256};
    return index >= 0 && index <= 8 ? sizes[index] : 256;  // 9 to F are RFU: taken as 256
}

void IsoDepCard::resetSession()
{
    cid_ = 0;
    fsd_ = 256;
    ppsAllowed_ = false;
    blockNumber_ = 1;
    cidInBlocks_ = false;
    chainIn_.clear();
    chainOut_.clear();
    waiting_.reset();
    lastBlock_.clear();
    resetApplication();
}

std::optional<Bytes> IsoDepCard::onSelected(const Frame& in)
{
    if (in.topaz || !in.crcSent || !in.crcOk || in.bytes.empty())
        return std::nullopt;  // a block with a bad CRC is not taken
    if (state() == State::Active) {
        if (in.bytes.size() == 2 && in.bytes[0] == kRats)
            return rats(in);
        dropSelection();
        return std::nullopt;
    }
    return block(in);
}

// RATS: FSDI in the high nibble of the parameter, CID in the low one (15 is RFU).
std::optional<Bytes> IsoDepCard::rats(const Frame& in)
{
    const uint8_t param = in.bytes[1];
    if ((param & 0x0F) == 0x0F)
        return std::nullopt;
    cid_ = param & 0x0F;
    fsd_ = FrameSizeOfIndex(param >> 4);
    ppsAllowed_ = true;
    blockNumber_ = 1;
    enterProtocolState();
    return ats_;
}

Bytes IsoDepCard::withHeader(uint8_t pcb, const Bytes& inf) const
{
    Bytes out{static_cast<uint8_t>(cidInBlocks_ ? pcb | kCidFollows : pcb)};
    if (cidInBlocks_)
        out.push_back(static_cast<uint8_t>(cid_));
    out.insert(out.end(), inf.begin(), inf.end());
    return out;
}

// The next piece of the response APDU: as much as the reader's frame size
// takes (PCB, CID and CRC_A counted), chained when more follows.
Bytes IsoDepCard::nextChainedBlock()
{
    const size_t room = fsd_ - 3 - (cidInBlocks_ ? 1 : 0);
    const bool more = chainOut_.size() > room;
    const size_t n = more ? room : chainOut_.size();
    Bytes inf(chainOut_.begin(), chainOut_.begin() + static_cast<long>(n));
    chainOut_.erase(chainOut_.begin(), chainOut_.begin() + static_cast<long>(n));
    lastBlock_ = withHeader(static_cast<uint8_t>(0x02 | (more ? kChaining : 0) | blockNumber_), inf);
    return lastBlock_;
}

std::optional<Bytes> IsoDepCard::block(const Frame& in)
{
    const Bytes& b = in.bytes;
    const uint8_t pcb = b[0];
    if (IsPps(pcb)) {
        // PPSS (D0 + CID), PPS0, PPS1: once, right after the ATS. The card
        // keeps its rates on the reader's side of the simulation.
        const bool ok = ppsAllowed_ && (pcb & 0x0F) == cid_ && (b.size() == 2 || b.size() == 3);
        ppsAllowed_ = false;
        if (!ok)
            return std::nullopt;
        return Bytes{pcb};
    }
    ppsAllowed_ = false;
    size_t at = 1;
    const bool cidSent = (pcb & kCidFollows) != 0;
    if (cidSent) {
        if (b.size() < 2 || (b[1] & 0x0F) != cid_)
            return std::nullopt;  // for another card
        at = 2;
    } else if (cid_ != 0) {
        return std::nullopt;
    }
    cidInBlocks_ = cidSent;

    if (IsIBlock(pcb)) {
        if (pcb & kNadFollows)
            ++at;
        if (b.size() < at)
            return std::nullopt;
        blockNumber_ ^= 1;  // toggled on every I-block received
        chainIn_.insert(chainIn_.end(), b.begin() + static_cast<long>(at), b.end());
        if (pcb & kChaining) {
            lastBlock_ = withHeader(static_cast<uint8_t>(0xA2 | blockNumber_), {});
            return lastBlock_;
        }
        Bytes command = std::move(chainIn_);
        chainIn_.clear();
        if (const auto wtxm = waitingTimeBefore(command)) {
            waiting_ = std::move(command);
            lastBlock_ = withHeader(0xF2, {*wtxm});
            return lastBlock_;
        }
        chainOut_ = onApdu(command);
        return nextChainedBlock();
    }
    if (IsRBlock(pcb)) {
        const uint8_t number = pcb & 0x01;
        if (number == blockNumber_) {
            if (lastBlock_.empty())
                return std::nullopt;
            return lastBlock_;  // the reader missed it: sent again
        }
        if (pcb & kChaining)  // R(NAK) of another number: acknowledged
            return withHeader(static_cast<uint8_t>(0xA2 | blockNumber_), {});
        if (chainOut_.empty())
            return std::nullopt;
        blockNumber_ ^= 1;
        return nextChainedBlock();
    }
    if (IsSBlock(pcb) && (pcb & 0x30) == 0x30) {
        // S(WTX) response: the held command is answered now.
        if (!waiting_ || b.size() != at + 1)
            return std::nullopt;
        const Bytes command = std::move(*waiting_);
        waiting_.reset();
        chainOut_ = onApdu(command);
        return nextChainedBlock();
    }
    if (IsSBlock(pcb) && (pcb & 0x30) == 0x00) {
        const Bytes answer = withHeader(0xC2, {});
        halt();  // DESELECT: the card waits in HALT
        return answer;
    }
    return std::nullopt;
}

void IsoDepCard::loadIsoDep(const nlohmann::json& entry, const std::string& family)
{
    if (!entry.contains("ats"))
        return;
    Bytes ats = EntryHex(entry["ats"], family, "ats");
    if (ats.empty() || ats[0] != ats.size())
        Refuse(family, "ats", "must begin with its length byte TL");
    ats_ = std::move(ats);
}

void IsoDepCard::saveIsoDep(nlohmann::json& out) const { out["ats"] = ToHex(ats_); }

}  // namespace sim::iso14443a
