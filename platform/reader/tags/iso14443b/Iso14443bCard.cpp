/*
 * Plays the card's side of a type B session, turning each frame into an answer or silence. onFrame
 * sorts frames by length and first byte: requests, slot markers, ATTRIB and HLTB work on state_
 * and slot_, and the rest reaches the block protocol only in ACTIVE. A request sets READY, which
 * ATTRIB needs before it starts the blocks. HLTB and DESELECT lead to HALT, field off to IDLE, and
 * each clears the slot, the blocks and the application's session.
 */
#include "Iso14443bCard.h"

#include "sim/JsonInput.h"
#include "sim/Names.h"
#include "tags/iso14443a/Iso14443aCard.h"

#include <algorithm>
#include <numeric>

namespace sim::iso14443b {

using iso14443a::EntryHex;
using iso14443a::Refuse;

constexpr Named<State> kStateNames[] = {
    {State::Idle, "Idle"}, {State::Ready, "Ready"}, {State::Active, "Active"}, {State::Halt, "Halt"},
};

std::string StateName(State s) { return NameIn(kStateNames, s, "Idle"); }

std::optional<State> StateFromName(const std::string& name) { return ValueNamed(kStateNames, name); }

bool AfiMatches(uint8_t requested, uint8_t card)
{
    // Must precede the family test, which would let 00 reach only cards whose low nibble is 0. A
    // card of AFI 21 is reached by 20, 01 and 21, but not by 02 or 31.
    if (requested == 0x00)
        return true;
    const uint8_t family = requested >> 4;
    const uint8_t sub = requested & 0x0F;
    if (family == 0)
        return sub == (card & 0x0F);
    if (sub == 0)
        return family == card >> 4;
    return requested == card;
}

bool HearsRates(uint8_t capability, uint8_t parameter)
{
    const int toCard = (parameter >> 6) & 0x03;
    const int fromCard = (parameter >> 4) & 0x03;
    if ((capability & 0x80) && toCard != fromCard)
        return false;  // the card takes the same rate both ways only
    // Rate code 0 needs no capability bit; codes 1 to 3 look up bits 0 to 2 towards the card and
    // bits 4 to 6 from it. Parameter 50 (code 1 both ways) needs bits 0 and 4, as in capability
    // 11.
    const bool toOk = toCard == 0 || (capability & (1u << (toCard - 1)));
    const bool fromOk = fromCard == 0 || (capability & (1u << (fromCard + 3)));
    return toOk && fromOk;
}

Iso14443bCard::Iso14443bCard() = default;

void Iso14443bCard::endSession()
{
    slot_ = 0;
    blocks_.reset();
    resetApplication();
}

void Iso14443bCard::powerOff()
{
    state_ = State::Idle;
    endSession();
}

Bytes Iso14443bCard::atqb() const
{
    Bytes out{kAtqb};
    out.insert(out.end(), pupi_.begin(), pupi_.end());
    out.insert(out.end(), applicationData_.begin(), applicationData_.end());
    out.insert(out.end(), protocolInfo_.begin(), protocolInfo_.end());
    // Makes the ATQB 13 bytes instead of 12, if the last accepted request asked for it. An sfgi_
    // of 5 gives 50.
    if (extendedAsked_ && extendedAtqb_)
        out.push_back(static_cast<uint8_t>(sfgi_ << 4));
    return out;
}

std::optional<Bytes> Iso14443bCard::onFrame(const Frame& in)
{
    if (in.bPrime || !in.crcOk || in.bytes.empty())
        return std::nullopt;
    const uint8_t parameter = in.selectParams.empty() ? 0 : in.selectParams[0];
    if (!HearsRates(protocolInfo_[0], parameter))
        return std::nullopt;  // another bit rate than the card's: it hears nothing
    const Bytes& b = in.bytes;
    if (b.size() == 3 && b[0] == kApf)
        return request(b);
    // The high nibble is the slot number less one: 15 calls slot 2, F5 slot 16. 05 is left out, as
    // slot 1 answers the request itself.
    if (b.size() == 1 && (b[0] & 0x0F) == kApf && b[0] != kApf)
        return slotMarker(static_cast<uint8_t>((b[0] >> 4) + 1));
    if (b.size() >= 9 && b[0] == kAttrib)
        return attrib(b);
    if (b.size() == 5 && b[0] == kHltb)
        return haltB(b);
    if (state_ != State::Active)
        return std::nullopt;
    auto answer = blocks_.onBlock(b, *this);
    // The answer block already exists here, so it still goes out after the session is cleared.
    if (answer.deselected) {
        state_ = State::Halt;  // DESELECT: the card waits in HALT for a WUPB
        endSession();
    }
    return answer.block;
}

// REQB (b4 clear) wakes the cards in IDLE and READY, WUPB those in HALT too.
// Each draws a slot of 1 to N (N = 2^n, n the three low bits); only slot 1
// answers at once, the others wait for their Slot-MARKER.
std::optional<Bytes> Iso14443bCard::request(const Bytes& b)
{
    const bool wakeUp = (b[2] & kParamWupb) != 0;
    const bool awake = state_ == State::Idle || state_ == State::Ready || (wakeUp && state_ == State::Halt);
    if (!awake || !AfiMatches(b[1], afi_))
        return std::nullopt;
    // Set for a card that stays silent too, so that slotMarker can answer for it later.
    state_ = State::Ready;
    extendedAsked_ = (b[2] & kParamExtendedAtqb) != 0;
    const int n = std::min(b[2] & 0x07, 4);
    const uint32_t slots = 1u << n;
    // The PUPI's byte sum lets the sequences of different cards part, and the upper half is used
    // because the low bits of such a generator repeat quickly. From 0 with the default PUPI (sum
    // 163) the value is 12508, its upper half 0, hence slot 1.
    draw_ = draw_ * 1103515245u + 12345u + std::accumulate(pupi_.begin(), pupi_.end(), 0u);
    slot_ = 1 + static_cast<int>((draw_ >> 16) % slots);
    return slot_ == 1 ? std::optional<Bytes>(atqb()) : std::nullopt;
}

std::optional<Bytes> Iso14443bCard::slotMarker(uint8_t slot)
{
    if (state_ != State::Ready || slot_ != slot)
        return std::nullopt;
    return atqb();
}

// ATTRIB: 1D, PUPI, Param 1 to 4, higher-layer INF. Param 2 gives the FSD in
// its low nibble, Param 4 the CID; the answer is MBLI and CID in one byte, then
// the higher-layer response.
std::optional<Bytes> Iso14443bCard::attrib(const Bytes& b)
{
    if (state_ != State::Ready || !std::equal(pupi_.begin(), pupi_.end(), b.begin() + 1))
        return std::nullopt;
    const uint8_t param2 = b[6];
    const int cid = b[8] & 0x0F;
    if (cid == 0x0F)
        return std::nullopt;  // RFU
    // Without CID support the card works under CID 0 and answers so, whatever was asked. MBLI 2
    // with CID 3 gives the answer byte 23.
    const int used = supportsCid() ? cid : 0;
    state_ = State::Active;
    slot_ = 0;
    blocks_.start(used, isodep::FrameSizeOfIndex(param2 & 0x0F));
    Bytes answer{static_cast<uint8_t>(mbli_ << 4 | used)};
    answer.insert(answer.end(), higherLayerResponse_.begin(), higherLayerResponse_.end());
    return answer;
}

std::optional<Bytes> Iso14443bCard::haltB(const Bytes& b)
{
    // Taken in READY too, so a card can be halted without an ATTRIB; it then ignores REQB and
    // wakes on WUPB.
    if ((state_ != State::Ready && state_ != State::Active) || !std::equal(pupi_.begin(), pupi_.end(), b.begin() + 1))
        return std::nullopt;
    state_ = State::Halt;
    endSession();
    return Bytes{0x00};
}

// ---- field file ---------------------------------------------------------------

void Iso14443bCard::loadCard(const nlohmann::json& entry, const std::string& family)
{
    // A missing key leaves the member as it was. The exact size matters, since HearsRates and
    // supportsCid get their bytes of protocolInfo_ without a check.
    auto sized = [&](const char* key, size_t n, Bytes& into) {
        if (!entry.contains(key))
            return;
        Bytes v = EntryHex(entry[key], family, key);
        if (v.size() != n)
            Refuse(family, key, "must be " + ByteCount(n));
        into = std::move(v);
    };
    auto flag = [&](const char* key, bool& into) {
        if (!entry.contains(key))
            return;
        if (!entry[key].is_boolean())
            Refuse(family, key, "must be true or false");
        into = entry[key].get<bool>();
    };
    auto nibble = [&](const char* key, uint8_t& into) {
        if (!entry.contains(key))
            return;
        const auto& v = entry[key];
        // Both values are shifted into a high nibble, so anything above 15 would lose bits.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 15)
            Refuse(family, key, "must be 0 to 15");
        into = static_cast<uint8_t>(v.get<int>());
    };
    sized("pupi", 4, pupi_);
    Bytes afi{afi_};
    sized("afi", 1, afi);
    afi_ = afi[0];
    sized("applicationData", 4, applicationData_);
    sized("protocolInfo", 3, protocolInfo_);
    flag("extendedAtqb", extendedAtqb_);
    nibble("sfgi", sfgi_);
    nibble("mbli", mbli_);
    if (entry.contains("higherLayerResponse"))
        higherLayerResponse_ = EntryHex(entry["higherLayerResponse"], family, "higherLayerResponse");
    // Starts from the faults in force, so a missing key keeps its setting when the whole set is
    // put back.
    isodep::Faults faults = blocks_.faults();
    flag("endlessChaining", faults.endlessChaining);
    flag("endlessWtx", faults.endlessWtx);
    blocks_.setFaults(faults);
    if (entry.contains("state")) {
        const auto s = entry["state"].is_string() ? StateFromName(entry["state"].get<std::string>()) : std::nullopt;
        if (!s)
            Refuse(family, "state", "must be Idle, Ready, Active or Halt");
        state_ = *s;
    }
}

void Iso14443bCard::saveCard(nlohmann::json& out) const
{
    out["type"] = type();
    out["pupi"] = ToHex(pupi_);
    out["afi"] = HexByte(afi_);
    out["applicationData"] = ToHex(applicationData_);
    out["protocolInfo"] = ToHex(protocolInfo_);
    out["extendedAtqb"] = extendedAtqb_;
    out["sfgi"] = sfgi_;
    out["mbli"] = mbli_;
    // Written only when not empty, as the two faults are only when set.
    if (!higherLayerResponse_.empty())
        out["higherLayerResponse"] = ToHex(higherLayerResponse_);
    if (blocks_.faults().endlessChaining)
        out["endlessChaining"] = true;
    if (blocks_.faults().endlessWtx)
        out["endlessWtx"] = true;
    out["state"] = StateName(state_);
}

}  // namespace sim::iso14443b
