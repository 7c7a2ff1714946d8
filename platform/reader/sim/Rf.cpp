// The air interface: the field, send/receive in the selected protocol with the
// chip's framing of the answer, the board's own ISO15693 anticollision, and
// the optional air time.

#include "sim/Board.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace sim {

namespace {

bool IsReaderProtocol(uint8_t code) { return code >= 0x01 && code <= 0x04; }

Protocol ProtocolOfCode(uint8_t code)
{
    switch (code) {
    case 0x01: return Protocol::ISO15693;
    case 0x02: return Protocol::ISO14443A;
    case 0x03: return Protocol::ISO14443B;
    case 0x04: return Protocol::ISO18092;
    case 0x12: return Protocol::CardEmulation14443A;
    default: return Protocol::None;
    }
}

CrcKind CrcOf(Protocol p)
{
    switch (p) {
    case Protocol::ISO14443A: return CrcKind::A;
    case Protocol::ISO18092: return CrcKind::Felica;
    default: return CrcKind::Iso13239;
    }
}

// One tag's answer as it goes on air.
struct Reply {
    Bytes bytes;  // CRC included when the tag sends one
    ReplyShape shape;
};

// The answers of every tag of the protocol that heard the frame.
std::vector<Reply> Hear(Field& field, const Frame& f)
{
    std::vector<Reply> replies;
    for (size_t i = 0; i < field.size(); ++i) {
        TagModel& t = field.tag(i);
        if (t.protocol() != f.protocol)
            continue;
        auto out = t.onFrame(f);
        if (!out)
            continue;
        Reply r{*out, t.lastReplyShape()};
        // Only ISO14443-A frames come in bits; a FeliCa card may answer
        // without the CRC (the reader then checks none).
        if (f.protocol != Protocol::ISO14443A)
            r.shape = ReplyShape{.crc = f.protocol != Protocol::ISO18092 || r.shape.crc};
        if (r.shape.crc)
            AppendCrc(r.bytes, CrcOf(f.protocol));
        replies.push_back(std::move(r));
    }
    return replies;
}

struct Merged {
    Bytes bytes;
    bool collision = false;
    int collisionByte = 0;
    int collisionBit = 0;
    ReplyShape shape;
};

// What the reader receives when several tags answer at once: where their bits
// differ the reader sees a collision, and the bits it reads are the OR of the
// modulations.
Merged Merge(const std::vector<Reply>& replies)
{
    Merged m;
    m.shape = replies.front().shape;
    m.bytes = replies.front().bytes;
    for (size_t r = 1; r < replies.size(); ++r) {
        const Bytes& b = replies[r].bytes;
        const size_t n = std::max(m.bytes.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const uint8_t x = i < m.bytes.size() ? m.bytes[i] : 0;
            const uint8_t y = i < b.size() ? b[i] : 0;
            const bool beyond = i >= m.bytes.size() || i >= b.size();
            if (!m.collision && (x != y || beyond)) {
                m.collision = true;
                m.collisionByte = static_cast<int>(i);
                const uint8_t diff = beyond ? 0x01 : static_cast<uint8_t>(x ^ y);
                int bit = 0;
                while (bit < 7 && !(diff & (1u << bit)))
                    ++bit;
                m.collisionBit = bit;
            }
        }
        if (b.size() > m.bytes.size())
            m.bytes.resize(b.size(), 0);
        for (size_t i = 0; i < b.size(); ++i)
            m.bytes[i] |= b[i];
    }
    return m;
}

// FeliCa polling (00, system code, request code, time slots; the host may
// put the length byte in front): each card answers in a time slot of its own
// choosing, here fixed by its answer's bytes. The chip searches every slot for
// the reply when the select's byte 1 says so (bit 4), else listens to as many
// slots as its slot counter gives (one without byte 1), and keeps the first
// slot that holds an answer.
std::vector<Reply> FirstPollingSlot(const Bytes& request, const Bytes& selectParams, std::vector<Reply> replies)
{
    const size_t at = request.size() == 6 && request[0] == 6 ? 1 : 0;
    if (request.size() != at + 5 || request[at] != 0x00)
        return replies;
    const int cardSlots = request[at + 4] + 1;
    const int listened = selectParams.size() < 2      ? 1
                         : (selectParams[1] & 0x10) ? cardSlots
                                                    : (selectParams[1] & 0x0F) + 1;
    auto slotOf = [cardSlots](const Reply& r) {
        unsigned sum = 0;
        const size_t n = r.shape.crc && r.bytes.size() >= 2 ? r.bytes.size() - 2 : r.bytes.size();
        for (size_t i = 0; i < n; ++i)
            sum += r.bytes[i];
        return static_cast<int>(sum % static_cast<unsigned>(cardSlots));
    };
    for (int slot = 0; slot < cardSlots && slot < listened; ++slot) {
        std::vector<Reply> inSlot;
        for (const auto& r : replies)
            if (slotOf(r) == slot)
                inSlot.push_back(r);
        if (!inSlot.empty())
            return inSlot;
    }
    return {};
}

void BusyWait(double seconds)
{
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < end) {
    }
}

}  // namespace

void Board::updateField()
{
    const bool on = IsReaderProtocol(protocol_) && !(regs_.analog[0x07] & 0x10);
    if (on == fieldOn_)
        return;
    fieldOn_ = on;
    if (on)
        field_.powerOn();
    else
        field_.powerOff();
}

std::string Board::lengthCoded(uint8_t code, const Bytes& payload) const
{
    const size_t n = payload.size();
    if (n <= 255)
        return HexByte(code) + HexByte(static_cast<uint8_t>(n)) + ToHex(payload);
    // Long answers carry the length's ninth and tenth bit in the result code.
    if (code != 0x80 || !longFrames_ || n > 767)
        return "8900";
    const uint8_t longCode = n < 512 ? 0xA0 : 0xC0;
    return HexByte(longCode) + HexByte(static_cast<uint8_t>(n & 0xFF)) + ToHex(payload);
}

std::string Board::sendReceive(const Bytes& data)
{
    const Protocol protocol = ProtocolOfCode(protocol_);
    if (protocol == Protocol::None || protocol == Protocol::CardEmulation14443A)
        return "8300";

    Frame f;
    f.protocol = protocol;
    f.selectParams = selectParams_;
    f.bPrime = bPrime_ && protocol == Protocol::ISO14443B;
    const uint8_t b0 = selectParams_.empty() ? 0 : selectParams_[0];
    const CrcKind crcKind = CrcOf(protocol);
    size_t airRequest = data.size();

    if (protocol == Protocol::ISO14443A) {
        // frame + transmission flag
        if (data.size() < 2)
            return "8200";
        const uint8_t flag = data.back();
        f.bytes.assign(data.begin(), data.end() - 1);
        f.lastByteBits = (flag & 0x0F) == 0 || (flag & 0x0F) > 8 ? 8 : (flag & 0x0F);
        f.crcSent = (flag & 0x20) != 0;
        f.topaz = (flag & 0x80) != 0;
        if (!f.crcSent && f.lastByteBits == 8 && EndsWithCrc(f.bytes, CrcKind::A, 3)) {
            f.bytes.resize(f.bytes.size() - 2);  // the caller added the CRC itself
            f.crcSent = true;
        }
        airRequest = f.bytes.size() + (f.crcSent ? 2 : 0);
    } else if (data.empty()) {
        if (protocol != Protocol::ISO15693)
            return "8200";
        f.eofOnly = true;  // an empty frame goes out as a lone end-of-frame
    } else if (b0 & 0x01) {
        f.bytes = data;  // the chip appends the CRC
        airRequest = data.size() + 2;
    } else if (EndsWithCrc(data, crcKind, 3)) {
        f.bytes.assign(data.begin(), data.end() - 2);
    } else {
        f.bytes = data;
        f.crcSent = false;
        f.crcOk = false;
    }

    if (silenceNext_ > 0) {
        --silenceNext_;
        spendAirTime(airRequest, 0);
        return "8700";
    }
    std::vector<Reply> replies;
    // Tags drop frames whose CRC is missing or wrong (only ISO14443-A has
    // frames without CRC).
    if (fieldOn_ && (protocol == Protocol::ISO14443A || f.crcOk))
        replies = Hear(field_, f);
    if (replies.empty()) {
        spendAirTime(airRequest, 0);
        return "8700";
    }
    if (protocol == Protocol::ISO18092 && replies.size() > 1)
        replies = FirstPollingSlot(f.bytes, selectParams_, std::move(replies));
    if (replies.empty()) {
        spendAirTime(airRequest, 0);
        return "8700";
    }
    Merged m = Merge(replies);
    spendAirTime(airRequest, m.bytes.size());

    const bool hasCrcBytes = m.shape.crc && m.bytes.size() >= 2;
    if (badCrcNext_) {
        badCrcNext_ = false;
        if (hasCrcBytes)
            m.bytes.back() ^= 0xFF;
        else if (!m.bytes.empty())
            m.bytes.back() ^= 0x01;
    }
    const bool crcError = (protocol != Protocol::ISO18092 || m.shape.crc) && !EndsWithCrc(m.bytes, crcKind, 3);

    if (protocol == Protocol::ISO14443A) {
        // A short answer of a few bits (ACK/NAK) comes with its bit count.
        if (!m.collision && m.bytes.size() == 1 && !m.shape.crc && m.shape.lastByteBits < 8)
            return "90" + HexByte(static_cast<uint8_t>(m.shape.lastByteBits)) + HexByte(m.bytes[0] & 0x0F);
        const int bits = m.shape.firstByteBits < 8 ? m.shape.firstByteBits : m.shape.lastByteBits;
        uint8_t status = static_cast<uint8_t>((m.collision ? 0x80 : 0) | (crcError ? 0x20 : 0) | (bits & 0x0F));
        if (hasStatusByteNext_) {
            hasStatusByteNext_ = false;
            status = statusByteNext_;
        }
        Bytes payload = m.bytes;
        payload.push_back(status);
        payload.push_back(static_cast<uint8_t>(m.collision ? m.collisionByte : 0));
        payload.push_back(static_cast<uint8_t>(m.collision ? m.collisionBit : 0));
        return lengthCoded(0x80, payload);
    }

    uint8_t status = static_cast<uint8_t>((m.collision ? 0x02 : 0) | (crcError ? 0x01 : 0));
    if (hasStatusByteNext_) {
        hasStatusByteNext_ = false;
        status = statusByteNext_;
    }
    Bytes payload = m.bytes;
    payload.push_back(status);
    return lengthCoded(0x80, payload);
}

std::string Board::boardCommand(const Bytes& cmd)
{
    if (cmd.empty())
        return "FD00";
    switch (cmd[0]) {
    case 0xA8:
        // Frames over 256 bytes need the firmware that carries them.
        if (!longFramesAllowed())
            return "FD00";
        longFrames_ = true;
        return "0000";
    case 0xA5:
        bPrime_ = true;  // ISO14443-B prime framing on the board
        return "0000";
    case 0xA0:
        if (cmd.size() < 2 || cmd[1] != cmd.size() - 2 || cmd[1] != 1)
            return "8200";
        return boardInventory15693(cmd[2]);
    case 0xA2:
    case 0xA3:
    case 0xA4:
    case 0xC4:
        return tagDetectorCommand(cmd);
    default:
        return "FD00";
    }
}

bool Board::longFramesAllowed() const
{
    // The firmware revision reads as the decimal parts written one after the
    // other ("3.6.5" is 365): frames over 256 bytes came after 364. The digits
    // are compared as text, so a revision of many parts cannot overflow.
    std::string digits;
    for (uint8_t b : profile_.mcuRevision)
        digits += std::to_string(b);
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return false;
    digits.erase(0, first);
    return digits.size() > 3 || std::stoi(digits) > 364;
}

std::string Board::boardInventory15693(uint8_t flags)
{
    if (protocol_ != 0x01)
        return "8300";
    struct Mask {
        int length;
        uint64_t value;
        bool oneSlot;
    };
    std::vector<std::pair<uint8_t, Bytes>> found;  // DSFID, UID least significant byte first
    std::set<Bytes> seen;
    std::vector<Mask> pending{{0, 0, (flags & 0x20) != 0}};
    int rounds = 0;
    while (!pending.empty() && fieldOn_ && rounds++ < 4096) {
        const Mask m = pending.back();
        pending.pop_back();
        Frame f;
        f.protocol = Protocol::ISO15693;
        f.selectParams = selectParams_;
        uint8_t reqFlags = static_cast<uint8_t>((flags | 0x04) & ~0x20);
        if (m.oneSlot)
            reqFlags |= 0x20;
        f.bytes = {reqFlags, 0x01};
        if (reqFlags & 0x10)
            f.bytes.push_back(0x00);  // the board sends no AFI of its own: every family
        f.bytes.push_back(static_cast<uint8_t>(m.length));
        for (int i = 0; i < (m.length + 7) / 8; ++i)
            f.bytes.push_back(static_cast<uint8_t>(m.value >> (8 * i)));
        const int slots = m.oneSlot ? 1 : 16;
        for (int s = 0; s < slots; ++s) {
            if (s > 0) {
                f.bytes.clear();
                f.eofOnly = true;
            }
            std::vector<Reply> replies = Hear(field_, f);
            spendAirTime(s == 0 ? f.bytes.size() + 2 : 0, replies.empty() ? 0 : 12);
            // A slot holds a tag when exactly one well-formed answer came.
            std::set<Bytes> distinct;
            for (const auto& r : replies)
                distinct.insert(r.bytes);
            if (distinct.size() == 1) {
                const Bytes& r = *distinct.begin();
                if (r.size() == 12 && r[0] == 0x00 && EndsWithCrc(r, CrcKind::Iso13239)) {
                    Bytes uid(r.begin() + 2, r.begin() + 10);
                    if (seen.insert(uid).second)
                        found.emplace_back(r[1], uid);
                }
            } else if (distinct.size() > 1 && m.length < 64) {
                if (m.oneSlot)
                    pending.push_back({m.length, m.value, false});
                else
                    pending.push_back({m.length + 4, m.value | (static_cast<uint64_t>(s) << m.length), false});
            }
        }
    }
    Bytes payload{static_cast<uint8_t>(found.size())};
    for (const auto& [dsfid, uid] : found) {
        payload.push_back(dsfid);
        payload.insert(payload.end(), uid.begin(), uid.end());
    }
    // More than 28 tags fill more than the short length byte counts: without long
    // frames (or past their 767 bytes) the board reports a receive buffer overflow
    // rather than leave tags out.
    return lengthCoded(0x80, payload);
}

void Board::spendSeconds(double seconds) const
{
    if (airTime_)
        BusyWait(seconds);
}

void Board::spendAirTime(size_t requestBytes, size_t answerBytes) const
{
    if (!airTime_)
        return;
    const uint8_t b0 = selectParams_.empty() ? 0 : selectParams_[0];
    double seconds = 0;
    switch (protocol_) {
    case 0x01: {
        // The reader speaks 1-out-of-4 pulse position coding (26.48 kbit/s); the tag answers
        // at the rate of the select: high, the maker's doubled fast rate or low, with two
        // subcarriers (0x02) slightly faster.
        static const double oneSubcarrier[] = {26480.0, 52970.0, 6620.0, 26480.0};
        static const double twoSubcarriers[] = {26690.0, 52970.0, 6670.0, 26690.0};
        const double req = 26480.0;
        const double ans = ((b0 & 0x02) ? twoSubcarriers : oneSubcarrier)[(b0 >> 4) & 0x03];
        // SOF and EOF of each frame and the tag's response delay
        seconds = (requestBytes * 8.0 + 8.0) / req + (answerBytes * 8.0 + 16.0) / ans + 320e-6;
        break;
    }
    case 0x02:
    case 0x03: {
        const double req = 105940.0 * (1 << ((b0 >> 6) & 0x03));
        const double ans = 105940.0 * (1 << ((b0 >> 4) & 0x03));
        const double bitsPerByte = protocol_ == 0x02 ? 9.0 : 10.0;  // parity / start and stop bits
        seconds = (requestBytes * bitsPerByte + 2) / req + (answerBytes * bitsPerByte + 2) / ans + 86e-6;
        break;
    }
    case 0x04: {
        const double rate = ((b0 >> 6) & 0x03) == 0x02 ? 423750.0 : 211880.0;
        seconds = ((requestBytes + 8) * 8.0) / rate + ((answerBytes + 8) * 8.0) / rate + 2.4e-3;
        break;
    }
    default:
        return;
    }
    BusyWait(seconds);
}

}  // namespace sim
