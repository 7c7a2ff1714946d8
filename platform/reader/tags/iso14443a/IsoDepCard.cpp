#include "IsoDepCard.h"

namespace sim::iso14443a {

namespace {

constexpr uint8_t kRats = 0xE0;

bool IsPps(uint8_t pcb) { return (pcb & 0xF0) == 0xD0; }

}  // namespace

void IsoDepCard::resetSession()
{
    ppsAllowed_ = false;
    blocks_.reset();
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
    blocks_.start(param & 0x0F, FrameSizeOfIndex(param >> 4));
    ppsAllowed_ = true;
    enterProtocolState();
    return ats_;
}

std::optional<Bytes> IsoDepCard::block(const Frame& in)
{
    const Bytes& b = in.bytes;
    const uint8_t pcb = b[0];
    if (IsPps(pcb)) {
        // PPSS (D0 + CID), PPS0, PPS1: once, right after the ATS. The card
        // keeps its rates on the reader's side of the simulation.
        const bool ok = ppsAllowed_ && (pcb & 0x0F) == blocks_.cid() && (b.size() == 2 || b.size() == 3);
        ppsAllowed_ = false;
        if (!ok)
            return std::nullopt;
        return Bytes{pcb};
    }
    ppsAllowed_ = false;
    // A block longer than the card's frame size (FSCI of the ATS), CRC
    // included, is a protocol error: the card keeps quiet.
    if (b.size() + 2 > frameSize())
        return std::nullopt;
    auto answer = blocks_.onBlock(b, *this);
    if (answer.deselected)
        halt();  // DESELECT: the card waits in HALT
    return answer.block;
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

size_t IsoDepCard::frameSize() const
{
    return ats_.size() >= 2 ? FrameSizeOfIndex(ats_[1] & 0x0F) : FrameSizeOfIndex(2);
}

void IsoDepCard::saveIsoDep(nlohmann::json& out) const { out["ats"] = ToHex(ats_); }

}  // namespace sim::iso14443a
