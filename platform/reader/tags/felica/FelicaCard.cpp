#include "FelicaCard.h"

#include "sim/JsonInput.h"

#include <stdexcept>

namespace sim::felica {

namespace {

constexpr uint8_t kPolling = 0x00;
// Request codes of the polling: 01 asks for the system code, 02 for the
// card's communication performance.
constexpr uint8_t kAskSystemCode = 0x01;
constexpr uint8_t kAskPerformance = 0x02;
// Communication performance: 212 and 424 kbit/s, automatic rate detection.
constexpr uint8_t kPerformance = 0x83;

const FelicaCard::Command kCommands[] = {
    {kPolling, &FelicaCard::polling},
};

template <size_t N>
void Read8(const nlohmann::json& e, const char* key, std::array<uint8_t, N>& out)
{
    if (!e.contains(key))
        return;
    auto b = ParseHex(e[key].get<std::string>());
    if (!b || b->size() != N)
        throw std::runtime_error(std::string("FeliCa card: \"") + key + "\" must be " + std::to_string(N) +
                                 " bytes of hex");
    std::copy(b->begin(), b->end(), out.begin());
}

}  // namespace

FelicaCard::FelicaCard()
{
    // An IDm whose first two bytes name the maker, then the card number; a
    // PMm of a plain card.
    idm_ = {0x01, 0x2E, 0x4C, 0x2A, 0x11, 0x22, 0x33, 0x44};
    pmm_ = {0x03, 0x01, 0x4B, 0x02, 0x4F, 0x49, 0x93, 0xFF};
}

std::string FelicaCard::id() const { return ToHex(idm_.data(), idm_.size()); }

std::optional<Bytes> FelicaCard::onFrame(const Frame& in)
{
    // The host may send the frame with its length byte in front.
    Bytes b = in.bytes;
    if (!b.empty() && b[0] == b.size() && b.size() >= 2)
        b.erase(b.begin());
    if (b.empty())
        return std::nullopt;
    for (const Command& c : kCommands)
        if (c.code == b[0])
            return (this->*c.handler)(Bytes(b.begin() + 1, b.end()));
    return std::nullopt;
}

// Polling: system code (FF is a wildcard for its byte), request code, time
// slots. The card answers 01, IDm, PMm, and what the request code asks for.
std::optional<Bytes> FelicaCard::polling(const Bytes& p)
{
    if (p.size() != 4)
        return std::nullopt;
    const uint8_t hi = static_cast<uint8_t>(systemCode_ >> 8), lo = static_cast<uint8_t>(systemCode_);
    if ((p[0] != 0xFF && p[0] != hi) || (p[1] != 0xFF && p[1] != lo))
        return std::nullopt;
    Bytes out{static_cast<uint8_t>(kPolling + 1)};
    out.insert(out.end(), idm_.begin(), idm_.end());
    out.insert(out.end(), pmm_.begin(), pmm_.end());
    if (p[2] == kAskSystemCode) {
        out.push_back(hi);
        out.push_back(lo);
    } else if (p[2] == kAskPerformance) {
        out.push_back(0x00);
        out.push_back(kPerformance);
    }
    return out;
}

void FelicaCard::load(const nlohmann::json& e)
{
    FelicaCard next = *this;  // the whole entry is checked before anything changes
    Read8(e, "idm", next.idm_);
    Read8(e, "pmm", next.pmm_);
    if (e.contains("systemCode")) {
        auto b = ParseHex(e["systemCode"].get<std::string>());
        if (!b || b->size() != 2)
            throw std::runtime_error("FeliCa card: \"systemCode\" must be 2 bytes of hex");
        next.systemCode_ = static_cast<uint16_t>(((*b)[0] << 8) | (*b)[1]);
    }
    *this = next;
}

nlohmann::json FelicaCard::save() const
{
    const Bytes sc{static_cast<uint8_t>(systemCode_ >> 8), static_cast<uint8_t>(systemCode_)};
    return {{"type", type()},
            {"idm", ToHex(idm_.data(), idm_.size())},
            {"pmm", ToHex(pmm_.data(), pmm_.size())},
            {"systemCode", ToHex(sc)}};
}

}  // namespace sim::felica

SIM_REGISTER_TAG_FAMILY("FeliCa", sim::felica::FelicaCard);
