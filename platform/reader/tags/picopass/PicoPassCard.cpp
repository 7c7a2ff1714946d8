// A PicoPass card over ISO15693 framing with the reader's CRC off: the card
// checks and adds its own CRC (initial E012, reflected polynomial 8408, low
// byte first). It keeps an 8-byte serial and one or more book pages of 256
// blocks of 8 bytes, block 0 the serial and block 1 the page's configuration.
// Each command has one opcode per subcarrier mode; the rules chosen are in
// README.md beside this file.

#include "sim/Hex.h"
#include "sim/JsonInput.h"
#include "sim/TagModel.h"

#include <array>
#include <stdexcept>

namespace {

using sim::Bytes;

constexpr int kBlocksPerPage = 256;
constexpr int kBlockBytes = 8;
constexpr int kMostPages = 8;

using Page = std::array<uint8_t, kBlocksPerPage * kBlockBytes>;

enum class State { Ready, Active, Identified, Selected, Halted };

constexpr std::array<const char*, 5> kStateNames = {"ready", "active", "identified", "selected", "halted"};

// The one-subcarrier opcodes; the two-subcarrier opcode of each is the same
// low nibble with the high nibble 0 turned into A and 8 into 2.
enum Op : uint8_t {
    kHalt = 0x00,
    kCheck = 0x05,
    kRead4 = 0x06,
    kActAll = 0x0A,
    kIdentifyOrRead = 0x0C,
    kDetect = 0x0F,
    kSelect = 0x81,
    kPageSel = 0x84,
    kUpdate = 0x87,
    kReadCheck = 0x88,
    kAct = 0x8E,
};

// The one-subcarrier opcode a frame's first byte stands for in the card's
// mode; nothing for an opcode of the other mode.
std::optional<uint8_t> OneSubcarrierOpcode(uint8_t code, bool twoSubcarriers)
{
    const uint8_t high = code >> 4;
    if (!twoSubcarriers)
        return high == 0x0 || high == 0x8 ? std::optional<uint8_t>(code) : std::nullopt;
    if (high == 0xA)
        return static_cast<uint8_t>(code & 0x0F);
    if (high == 0x2)
        return static_cast<uint8_t>(0x80 | (code & 0x0F));
    return std::nullopt;
}

uint16_t Crc(const uint8_t* data, size_t n) { return sim::CrcPicoPass(data, n); }

// The bytes from `from` to the end but the last two hold the CRC of those
// bytes, low byte first.
bool CrcCloses(const Bytes& frame, size_t from)
{
    if (frame.size() < from + 2)
        return false;
    const size_t n = frame.size() - 2 - from;
    const uint16_t c = Crc(frame.data() + from, n);
    return frame[frame.size() - 2] == (c & 0xFF) && frame.back() == (c >> 8);
}

Bytes WithCrc(Bytes answer)
{
    const uint16_t c = Crc(answer.data(), answer.size());
    answer.push_back(static_cast<uint8_t>(c & 0xFF));
    answer.push_back(static_cast<uint8_t>(c >> 8));
    return answer;
}

Bytes HexBytes(const nlohmann::json& v, const std::string& key, size_t size)
{
    auto b = v.is_string() ? sim::ParseHex(v.get<std::string>()) : std::nullopt;
    if (!b || b->size() != size)
        throw std::runtime_error("PicoPass card: \"" + key + "\" must be " + sim::ByteCount(size) + " of hex");
    return *b;
}

Page BlankPage()
{
    Page p;
    p.fill(0xFF);
    // A configuration block of a 2 KB page: the last block FF, application
    // limit 1F, keys and lock bits unset.
    const uint8_t config[kBlockBytes] = {0x12, 0xFF, 0xFF, 0xFF, 0x7F, 0x1F, 0xFF, 0x3C};
    std::copy(std::begin(config), std::end(config), p.begin() + kBlockBytes);
    return p;
}

class PicoPassCard : public sim::TagModel {
public:
    PicoPassCard() : pages_{BlankPage()} {}

    std::string type() const override { return "PicoPass"; }
    sim::Protocol protocol() const override { return sim::Protocol::ISO15693; }
    std::string id() const override { return sim::ToHex(serial_.data(), serial_.size()); }
    bool framesOwnCrc() const override { return true; }

    void powerOff() override
    {
        state_ = State::Ready;
        page_ = 0;
    }

    std::optional<Bytes> onFrame(const sim::Frame& in) override
    {
        const Bytes& f = in.sent;
        if (f.empty())
            return std::nullopt;
        const bool two = !in.selectParams.empty() && (in.selectParams[0] & 0x02);
        const auto op = OneSubcarrierOpcode(f[0], two);
        if (!op)
            return std::nullopt;
        const bool selected = state_ == State::Selected;
        switch (*op) {
        case kActAll:
            if (f.size() != 1 || (state_ != State::Ready && state_ != State::Active))
                return std::nullopt;
            state_ = State::Active;
            return Bytes{};
        case kAct:
            if (f.size() != 1 || (state_ != State::Halted && state_ != State::Active))
                return std::nullopt;
            state_ = State::Active;
            return Bytes{};
        case kIdentifyOrRead:
            if (f.size() == 1) {
                if (state_ != State::Active && state_ != State::Identified)
                    return std::nullopt;
                state_ = State::Identified;
                return WithCrc(anticollisionSerial());
            }
            if (f.size() != 4 || !selected || !CrcCloses(f, 1))
                return std::nullopt;
            return WithCrc(blocks(f[1], 1));
        case kRead4:
            if (f.size() != 4 || !selected || !CrcCloses(f, 1))
                return std::nullopt;
            return WithCrc(blocks(f[1], 4));
        case kSelect: {
            if (f.size() != 9 || state_ == State::Ready)
                return std::nullopt;
            if (!std::equal(f.begin() + 1, f.end(), anticollisionSerial().begin())) {
                if (selected)
                    state_ = State::Active;  // another card is chosen
                return std::nullopt;
            }
            state_ = State::Selected;
            return WithCrc(Bytes(serial_.begin(), serial_.end()));
        }
        case kDetect:
            if (f.size() != 1 || state_ == State::Ready || state_ == State::Halted)
                return std::nullopt;
            return WithCrc(Bytes(serial_.begin(), serial_.end()));
        case kHalt:
            if (f.size() != 1 || !selected)
                return std::nullopt;
            state_ = State::Halted;
            return Bytes{};
        case kPageSel:
            if (f.size() != 4 || !selected || !CrcCloses(f, 1))
                return std::nullopt;
            page_ = f[1] % static_cast<int>(pages_.size());
            return WithCrc(blocks(1, 1));
        case kCheck: {
            if (f.size() != 9 || !selected)
                return std::nullopt;
            // A stand-in for the card's cipher: the challenge XOR the first
            // four bytes of the debit key (block 3).
            const Bytes key = blocks(3, 1);
            Bytes mac(4);
            for (int i = 0; i < 4; ++i)
                mac[i] = static_cast<uint8_t>(f[1 + i] ^ key[i]);
            return WithCrc(mac);
        }
        case kReadCheck:
            if (f.size() != 2 || !selected)
                return std::nullopt;
            return WithCrc(blocks(f[1], 1));
        case kUpdate: {
            // UPDATE: address, 8 bytes, CRC over 87, address and data (87 in
            // either mode). UPDATE SECURE: address, 8 bytes, 4 signature bytes.
            if (!selected || f.size() < 2 || f[1] == 0)
                return std::nullopt;
            if (f.size() == 12) {
                Bytes crcInput = f;
                crcInput[0] = kUpdate;
                if (!CrcCloses(crcInput, 0))
                    return std::nullopt;
            } else if (f.size() != 14) {
                return std::nullopt;
            }
            std::copy(f.begin() + 2, f.begin() + 2 + kBlockBytes, pages_[page_].begin() + f[1] * kBlockBytes);
            return WithCrc(blocks(f[1], 1));
        }
        default:
            return std::nullopt;
        }
    }

    void load(const nlohmann::json& e) override
    {
        PicoPassCard next = *this;  // the whole entry is checked before anything changes
        if (e.contains("serial")) {
            const Bytes s = HexBytes(e["serial"], "serial", kBlockBytes);
            std::copy(s.begin(), s.end(), next.serial_.begin());
        }
        if (e.contains("pages")) {
            const auto& pages = e["pages"];
            if (!pages.is_array() || pages.empty() || pages.size() > kMostPages)
                throw std::runtime_error("PicoPass card: \"pages\" must list 1 to 8 pages");
            next.pages_.assign(pages.size(), BlankPage());
            for (size_t p = 0; p < pages.size(); ++p) {
                if (!pages[p].is_object())
                    throw std::runtime_error("PicoPass card: a page is an object of blocks");
                for (const auto& [address, data] : pages[p].items()) {
                    const Bytes a = HexBytes(address, "pages", 1);
                    if (a[0] == 0)
                        throw std::runtime_error("PicoPass card: block 00 is the serial");
                    const Bytes d = HexBytes(data, "pages", kBlockBytes);
                    std::copy(d.begin(), d.end(), next.pages_[p].begin() + a[0] * kBlockBytes);
                }
            }
        }
        if (e.contains("state")) {
            const auto it = e["state"].is_string()
                                ? std::find(kStateNames.begin(), kStateNames.end(), e["state"].get<std::string>())
                                : kStateNames.end();
            if (it == kStateNames.end())
                throw std::runtime_error("PicoPass card: unknown \"state\"");
            next.state_ = static_cast<State>(it - kStateNames.begin());
        }
        if (e.contains("page"))
            next.page_ = static_cast<int>(sim::WholeNumber(e["page"], "page", 0, static_cast<int>(next.pages_.size()) - 1));
        *this = next;
    }

    // A page maps block numbers to their data; load reads each number.
    std::span<const sim::KeyRow> keys() const override
    {
        static constexpr sim::KeyRow kKeys[] = {{"", "type serial pages state page"}, {"pages[]", "*"}};
        return kKeys;
    }

    nlohmann::json save() const override
    {
        nlohmann::json pages = nlohmann::json::array();
        const Page blank = BlankPage();
        for (const Page& p : pages_) {
            nlohmann::json blocks = nlohmann::json::object();
            for (int b = 1; b < kBlocksPerPage; ++b) {
                const auto at = p.begin() + b * kBlockBytes;
                if (b == 1 || !std::equal(at, at + kBlockBytes, blank.begin() + b * kBlockBytes))
                    blocks[sim::HexByte(static_cast<uint8_t>(b))] = sim::ToHex(&*at, kBlockBytes);
            }
            pages.push_back(blocks);
        }
        return {{"type", type()},
                {"serial", id()},
                {"pages", pages},
                {"state", kStateNames[static_cast<size_t>(state_)]},
                {"page", page_}};
    }

private:
    // The serial as the anticollision gives it: its bytes in reverse order.
    Bytes anticollisionSerial() const { return Bytes(serial_.rbegin(), serial_.rend()); }

    // `count` blocks of the current page from `first` on, wrapping after FF;
    // block 0 reads as the serial.
    Bytes blocks(int first, int count) const
    {
        Bytes out;
        for (int i = 0; i < count; ++i) {
            const int b = (first + i) % kBlocksPerPage;
            if (b == 0)
                out.insert(out.end(), serial_.begin(), serial_.end());
            else
                out.insert(out.end(), pages_[page_].begin() + b * kBlockBytes,
                           pages_[page_].begin() + (b + 1) * kBlockBytes);
        }
        return out;
    }

    std::array<uint8_t, kBlockBytes> serial_ = {0x30, 0x5A, 0x1C, 0x00, 0xF7, 0xFF, 0x12, 0xE0};
    std::vector<Page> pages_;
    State state_ = State::Ready;
    int page_ = 0;
};

}  // namespace

SIM_REGISTER_TAG_FAMILY("PicoPass", PicoPassCard);
