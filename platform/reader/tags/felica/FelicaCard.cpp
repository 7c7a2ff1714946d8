#include "FelicaCard.h"

#include "sim/JsonInput.h"

#include <algorithm>
#include <stdexcept>

namespace sim::felica {

namespace {

constexpr uint8_t kPolling = 0x00;
constexpr uint8_t kRead = 0x06;
constexpr uint8_t kWrite = 0x08;
// Status flag 2 of an error (status flag 1 is then 01).
constexpr uint8_t kBadServiceCount = 0xA1;
constexpr uint8_t kBadBlockCount = 0xA2;
constexpr uint8_t kBadService = 0xA6;
constexpr uint8_t kBadBlockNumber = 0xA8;
// Blocks one request may name.
constexpr int kMostBlocks = 15;
constexpr int kMostServices = 16;
constexpr int kMostCardBlocks = 65536;
// Service codes: attribute bits 1:0 both set make a read-only service (000B).
bool ReadOnly(uint16_t service) { return (service & 0x0003) == 0x0003; }
// Request codes of the polling: 01 asks for the system code, 02 for the
// card's communication performance.
constexpr uint8_t kAskSystemCode = 0x01;
constexpr uint8_t kAskPerformance = 0x02;
// Communication performance: 212 and 424 kbit/s, automatic rate detection.
constexpr uint8_t kPerformance = 0x83;

const FelicaCard::Command kCommands[] = {
    {kPolling, &FelicaCard::polling},
    {kRead, &FelicaCard::readWithoutEncryption},
    {kWrite, &FelicaCard::writeWithoutEncryption},
};

template <size_t N>
void Read8(const nlohmann::json& e, const char* key, std::array<uint8_t, N>& out)
{
    if (!e.contains(key))
        return;
    auto b = e[key].is_string() ? ParseHex(e[key].get<std::string>()) : std::nullopt;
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

Bytes FelicaCard::answerHead(uint8_t response, uint8_t sf1, uint8_t sf2) const
{
    // Response code, IDm, status flags 1 and 2: made at its size, filled in place.
    Bytes out(1 + idm_.size() + 2);
    out[0] = response;
    std::copy(idm_.begin(), idm_.end(), out.begin() + 1);
    out[1 + idm_.size()] = sf1;
    out[2 + idm_.size()] = sf2;
    return out;
}

// IDm, number of services m, m service codes (low byte first), number of
// blocks n, n block list elements: two bytes (1000 xxxx with the service's
// index in the low nibble, block number) or three (0000 xxxx, block number
// low byte first).
std::optional<FelicaCard::BlockAccess> FelicaCard::parseBlockAccess(const Bytes& p, bool write) const
{
    if (p.size() < 9 || !std::equal(idm_.begin(), idm_.end(), p.begin()))
        return std::nullopt;
    BlockAccess a;
    auto fail = [&a](uint8_t code) {
        a.sf1 = 0x01;
        a.sf2 = code;
        return a;
    };
    const int m = p[8];
    size_t at = 9;
    if (m < 1 || m > kMostServices)
        return fail(kBadServiceCount);
    if (p.size() < at + 2 * m + 1)
        return std::nullopt;
    std::vector<uint16_t> services;
    for (int i = 0; i < m; ++i, at += 2)
        services.push_back(static_cast<uint16_t>(p[at] | (p[at + 1] << 8)));
    const int n = p[at++];
    if (n < 1 || n > kMostBlocks)
        return fail(kBadBlockCount);
    for (int i = 0; i < n; ++i) {
        if (at + 2 > p.size())
            return std::nullopt;
        const uint8_t head = p[at];
        int block = 0;
        if (head & 0x80) {
            block = p[at + 1];
            at += 2;
        } else {
            if (at + 3 > p.size())
                return std::nullopt;
            block = p[at + 1] | (p[at + 2] << 8);
            at += 3;
        }
        const size_t index = head & 0x0F;
        if (index >= services.size())
            return fail(kBadService);
        const uint16_t service = services[index];
        if (std::find(services_.begin(), services_.end(), service) == services_.end() ||
            (write && ReadOnly(service)))
            return fail(kBadService);
        if (block >= blockCount_)
            return fail(kBadBlockNumber);
        a.blocks.push_back(block);
    }
    a.end = at;
    return a;
}

// Read Without Encryption: 07, IDm, status flags, then on success the number
// of blocks and their data; an error carries no block count and no data.
std::optional<Bytes> FelicaCard::readWithoutEncryption(const Bytes& p)
{
    const auto a = parseBlockAccess(p, false);
    if (!a)
        return std::nullopt;
    Bytes out = answerHead(kRead + 1, a->sf1, a->sf2);
    if (a->sf1 != 0)
        return out;
    out.push_back(static_cast<uint8_t>(a->blocks.size()));
    for (int b : a->blocks) {
        const auto it = blocks_.find(b);
        if (it == blocks_.end())
            out.insert(out.end(), kBlockBytes, 0x00);
        else
            out.insert(out.end(), it->second.begin(), it->second.end());
    }
    return out;
}

// Write Without Encryption: the block list, then 16 bytes per block; the
// answer is 09, IDm and the status flags.
std::optional<Bytes> FelicaCard::writeWithoutEncryption(const Bytes& p)
{
    const auto a = parseBlockAccess(p, true);
    if (!a)
        return std::nullopt;
    if (a->sf1 != 0)
        return answerHead(kWrite + 1, a->sf1, a->sf2);
    if (p.size() != a->end + kBlockBytes * a->blocks.size())
        return answerHead(kWrite + 1, 0x01, kBadBlockCount);
    for (size_t i = 0; i < a->blocks.size(); ++i) {
        std::array<uint8_t, kBlockBytes> data{};
        std::copy_n(p.begin() + static_cast<long>(a->end + i * kBlockBytes), kBlockBytes, data.begin());
        if (std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0; }))
            blocks_.erase(a->blocks[i]);
        else
            blocks_[a->blocks[i]] = data;
    }
    return answerHead(kWrite + 1, 0x00, 0x00);
}

void FelicaCard::load(const nlohmann::json& e)
{
    FelicaCard next = *this;  // the whole entry is checked before anything changes
    Read8(e, "idm", next.idm_);
    Read8(e, "pmm", next.pmm_);
    if (e.contains("systemCode")) {
        auto b = e["systemCode"].is_string() ? ParseHex(e["systemCode"].get<std::string>()) : std::nullopt;
        if (!b || b->size() != 2)
            throw std::runtime_error("FeliCa card: \"systemCode\" must be 2 bytes of hex");
        next.systemCode_ = static_cast<uint16_t>(((*b)[0] << 8) | (*b)[1]);
    }
    if (e.contains("services")) {
        const auto& list = e["services"];
        if (!list.is_array() || list.size() > kMostServices)
            throw std::runtime_error("FeliCa card: \"services\" must list up to 16 service codes");
        next.services_.clear();
        for (const auto& code : list) {
            auto b = code.is_string() ? ParseHex(code.get<std::string>()) : std::nullopt;
            if (!b || b->size() != 2)
                throw std::runtime_error("FeliCa card: a service code is 4 hex digits");
            next.services_.push_back(static_cast<uint16_t>(((*b)[0] << 8) | (*b)[1]));
        }
    }
    if (e.contains("blockCount"))
        next.blockCount_ = static_cast<int>(WholeNumber(e["blockCount"], "blockCount", 1, kMostCardBlocks));
    if (e.contains("blocks")) {
        const auto& blocks = e["blocks"];
        if (!blocks.is_object())
            throw std::runtime_error("FeliCa card: \"blocks\" maps block numbers (hex) to 32 hex digits");
        next.blocks_.clear();
        for (const auto& [number, data] : blocks.items()) {
            auto n = ParseHex(number.size() % 2 ? "0" + number : number);
            auto d = data.is_string() ? ParseHex(data.get<std::string>()) : std::nullopt;
            if (!n || n->empty() || n->size() > 2 || !d || d->size() != kBlockBytes)
                throw std::runtime_error("FeliCa card: block " + KeyText(number) + " must be a block number and 16 bytes");
            const int block = n->size() == 1 ? (*n)[0] : ((*n)[0] << 8 | (*n)[1]);
            if (block >= next.blockCount_)
                throw std::runtime_error("FeliCa card: block " + KeyText(number, false) + " is past \"blockCount\"");
            std::array<uint8_t, kBlockBytes> bytes{};
            std::copy(d->begin(), d->end(), bytes.begin());
            next.blocks_[block] = bytes;
        }
    }
    *this = next;
}

// "blocks" maps block numbers to their data; load reads each number.
std::span<const KeyRow> FelicaCard::keys() const
{
    static constexpr KeyRow kKeys[] = {{"", "type idm pmm systemCode services blockCount blocks"}, {"blocks", "*"}};
    return kKeys;
}

nlohmann::json FelicaCard::save() const
{
    auto code = [](uint16_t c) { return ToHex(Bytes{static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)}); };
    nlohmann::json services = nlohmann::json::array();
    for (uint16_t s : services_)
        services.push_back(code(s));
    nlohmann::json blocks = nlohmann::json::object();
    for (const auto& [n, data] : blocks_)
        blocks[n > 0xFF ? code(static_cast<uint16_t>(n)) : HexByte(static_cast<uint8_t>(n))] =
            ToHex(data.data(), data.size());
    return {{"type", type()},
            {"idm", ToHex(idm_.data(), idm_.size())},
            {"pmm", ToHex(pmm_.data(), pmm_.size())},
            {"systemCode", code(systemCode_)},
            {"services", services},
            {"blockCount", blockCount_},
            {"blocks", blocks}};
}

}  // namespace sim::felica

SIM_REGISTER_TAG_FAMILY("FeliCa", sim::felica::FelicaCard);
