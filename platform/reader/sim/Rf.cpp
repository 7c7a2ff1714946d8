// The air interface: the field, send/receive in the selected protocol with the
// chip's framing of the answer, the board's own ISO15693 anticollision, and
// the optional air time.

#include "sim/Board.h"
#include "sim/FrameNames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <thread>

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
    size_t tag = 0;  // index in the field
};

// The answers of every tag of the protocol that heard the frame.
std::vector<Reply> Hear(Field& field, const Frame& f)
{
    std::vector<Reply> replies;
    for (size_t i = 0; i < field.size(); ++i) {
        TagModel& t = field.tag(i);
        if (t.protocol() != f.protocol || !field.onAntenna(i))
            continue;
        const bool own = t.framesOwnCrc();
        // Frames whose CRC is missing or wrong reach only the tags that check
        // their own; the board's frames (nothing sent) never reach those.
        if (own ? f.sent.empty() : (f.protocol != Protocol::ISO14443A && !f.crcOk))
            continue;
        auto out = t.onFrame(f);
        if (!out)
            continue;
        Reply r{*out, t.lastReplyShape(), i};
        if (own) {
            replies.push_back({std::move(r.bytes), ReplyShape{.crc = false}, i});
            continue;
        }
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
// differ the reader sees a collision (the first bit, in the order they go on
// air, where not every answer agrees), and the bits it reads are the OR of
// the modulations.
Merged Merge(const std::vector<Reply>& replies)
{
    Merged m;
    m.shape = replies.front().shape;
    m.bytes = replies.front().bytes;
    const Bytes& first = replies.front().bytes;
    int earliest = -1;  // byte * 8 + bit
    for (size_t r = 1; r < replies.size(); ++r) {
        const Bytes& b = replies[r].bytes;
        const size_t n = std::max(first.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const bool beyond = i >= first.size() || i >= b.size();
            const uint8_t diff = beyond ? 0x01 : static_cast<uint8_t>(first[i] ^ b[i]);
            if (!diff)
                continue;
            int bit = 0;
            while (bit < 7 && !(diff & (1u << bit)))
                ++bit;
            const int at = static_cast<int>(i) * 8 + bit;
            if (earliest < 0 || at < earliest)
                earliest = at;
            break;
        }
        if (b.size() > m.bytes.size())
            m.bytes.resize(b.size(), 0);
        for (size_t i = 0; i < b.size(); ++i)
            m.bytes[i] |= b[i];
    }
    if (earliest >= 0) {
        m.collision = true;
        m.collisionByte = earliest / 8;
        m.collisionBit = earliest % 8;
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

// The host waits while the frames are on air as a real board's library blocks on
// its USB transfer: the thread sleeps, it does not keep a processor busy.
void WaitOnAir(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A wait up to the program's frame (given with its wait hook) is made at
// once, as a short transfer blocks the host: the exchanges of a click stay as
// quick as the air lets them. A longer one gives the program its turn every so
// often, so its window repaints and takes its input; the program's wait hook
// takes at most the longest turn at a time (the board then looks at its link
// and what may wake the chip), and what is left below the shortest turn is slept.
constexpr double kLongestTurnSeconds = 0.02;
constexpr double kShortestTurnSeconds = 0.001;

}  // namespace

void Board::setWaitHook(WaitHook hook, int32_t frameMicros)
{
    if (hook && frameMicros <= 0)
        throw std::runtime_error("the program's frame must be above 0 microseconds");
    waitHook_ = hook;
    frameSeconds_ = hook ? frameMicros / 1e6 : 0;
}

void Board::setTagOnAntenna(size_t tag, bool on)
{
    if (tag >= field_.size())
        throw std::runtime_error("no tag at index " + std::to_string(tag));
    field_.setOnAntenna(tag, on, fieldOn_);
}

void Board::updateField()
{
    const bool on = IsReaderProtocol(protocol_) && !(regs_.analog[0x07] & 0x10);
    if (on == fieldOn_)
        return;
    fieldOn_ = on;
    isoDepSession_ = false;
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
    } else if (data.empty() || (protocol == Protocol::ISO15693 && data == Bytes{0x00})) {
        if (protocol != Protocol::ISO15693)
            return "8200";
        // An empty frame, or the lone byte 00 (flags without a command code,
        // no request of ISO/IEC 15693-3), goes out as a lone end-of-frame: the
        // NDEF windows send it after a write that carries the option flag.
        f.eofOnly = true;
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

    runDueWiredActions();
    ++rfFrames_;
    lastHeard_ = {RequestName(f, isoDepSession_), {}};
    // A wake-up, a halt, a deselect or a new activation ends the session whose
    // blocks the field window names.
    for (const char* ends : {"REQA", "WUPA", "HLTA", "REQB", "WUPB", "an S(DESELECT)", "RATS", "ATTRIB"})
        if (lastHeard_.request == ends)
            isoDepSession_ = false;
    if (silenceNext_ > 0) {
        --silenceNext_;
        spendAirTime(airRequest, 0);
        return "8700";
    }
    f.sent = data;
    std::vector<Reply> replies;
    // Tags drop frames whose CRC is missing or wrong (only ISO14443-A has
    // frames without CRC), unless they check a CRC of their own.
    if (fieldOn_)
        replies = Hear(field_, f);
    for (const auto& r : replies)
        lastHeard_.tags.push_back(r.tag);
    if ((lastHeard_.request == "RATS" || lastHeard_.request == "ATTRIB") && !replies.empty())
        isoDepSession_ = true;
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
    // The reader checks the CRC it knows; answers without one (a FeliCa
    // card's, a PicoPass card's own) are not judged.
    const bool crcError = (protocol == Protocol::ISO14443A || m.shape.crc) && !EndsWithCrc(m.bytes, crcKind, 3);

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
    case 0xD0:
    case 0xD1:
        return cmd.size() == 1 ? boardAnticollision14443A(cmd[0] == 0xD1) : "8200";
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

namespace {

// One ISO14443-A frame from the board to every card of the field, and what the
// reader hears back (nothing: no answer).
std::optional<Merged> Exchange14443A(Field& field, const Bytes& bytes, int lastByteBits, bool crc)
{
    Frame f;
    f.protocol = Protocol::ISO14443A;
    f.bytes = bytes;
    f.lastByteBits = lastByteBits;
    f.crcSent = crc;
    const std::vector<Reply> replies = Hear(field, f);
    if (replies.empty())
        return std::nullopt;
    return Merge(replies);
}

// The UID of one card, found by the bit-oriented anticollision of ISO/IEC
// 14443-3 from the woken cards: at each collision the board follows the cards
// whose bit is 1, level after level, then halts the card it selected.
std::optional<Bytes> NextCardUid(Field& field)
{
    Bytes uid;
    for (int level = 0; level < 3; ++level) {
        const uint8_t sel = static_cast<uint8_t>(0x93 + 2 * level);
        Bytes known;  // UID CLn bits agreed so far
        int bits = 0;
        Bytes part;
        for (int round = 0; round < 40 && part.empty(); ++round) {
            Bytes frame{sel, static_cast<uint8_t>(((2 + bits / 8) << 4) | (bits % 8))};
            frame.insert(frame.end(), known.begin(), known.end());
            const auto heard = Exchange14443A(field, frame, bits % 8 ? bits % 8 : 8, false);
            if (!heard)
                return std::nullopt;
            // The answer continues UID CLn and BCC where the known bits end.
            Bytes whole(known.begin(), known.begin() + bits / 8);
            for (size_t i = 0; i < heard->bytes.size(); ++i)
                whole.push_back(i == 0 && bits % 8 ? static_cast<uint8_t>(heard->bytes[0] | (known.back() & ((1u << (bits % 8)) - 1)))
                                                   : heard->bytes[i]);
            if (!heard->collision) {
                if (whole.size() < 5)
                    return std::nullopt;
                part.assign(whole.begin(), whole.begin() + 5);
                break;
            }
            const int at = (bits / 8 + heard->collisionByte) * 8 + heard->collisionBit;
            if (at >= 32 || static_cast<size_t>(at / 8) >= whole.size())
                return std::nullopt;
            bits = at + 1;
            known.assign(whole.begin(), whole.begin() + (bits + 7) / 8);
            known.back() = static_cast<uint8_t>(known.back() | (1u << (at % 8)));
            if (bits % 8)
                known.back() = static_cast<uint8_t>(known.back() & ((1u << (bits % 8)) - 1));
        }
        if (part.empty())
            return std::nullopt;
        Bytes select{sel, 0x70};
        select.insert(select.end(), part.begin(), part.end());
        const auto sak = Exchange14443A(field, select, 8, true);
        if (!sak || sak->collision || sak->bytes.empty())
            return std::nullopt;
        const bool cascade = sak->bytes[0] & 0x04;
        uid.insert(uid.end(), part.begin() + (cascade ? 1 : 0), part.begin() + 4);
        if (!cascade) {
            Exchange14443A(field, {0x50, 0x00}, 8, true);  // HLTA: listed cards end in HALT
            return uid;
        }
    }
    return std::nullopt;
}

}  // namespace

// Board commands D0 and D1: D0 wakes the ISO14443-A cards (REQA), resolves
// them one by one and answers their count and the first five entries (UID
// length, UID padded to 10 bytes); D1 answers the entries D0 kept back.
std::string Board::boardAnticollision14443A(bool next)
{
    if (protocol_ != 0x02)
        return "8300";
    constexpr size_t kFirst = 5;
    constexpr size_t kMostCards = 64;
    auto entries = [](const std::vector<Bytes>& uids, size_t from, size_t n) {
        Bytes out;
        for (size_t i = from; i < from + n; ++i) {
            out.push_back(static_cast<uint8_t>(uids[i].size()));
            Bytes padded = uids[i];
            padded.resize(10, 0x00);
            out.insert(out.end(), padded.begin(), padded.end());
        }
        return out;
    };
    if (next) {
        const std::vector<Bytes> rest = std::move(listedLater14443A_);
        listedLater14443A_.clear();
        Bytes payload{static_cast<uint8_t>(rest.size())};
        const Bytes e = entries(rest, 0, rest.size());
        payload.insert(payload.end(), e.begin(), e.end());
        return lengthCoded(0x80, payload);
    }
    std::vector<Bytes> found;
    // REQA wakes the cards still in IDLE; each card listed is halted, so the
    // next REQA finds the others (cards already in HALT are not listed).
    while (fieldOn_ && found.size() < kMostCards) {
        if (!Exchange14443A(field_, {0x26}, 7, false))
            break;
        auto uid = NextCardUid(field_);
        if (!uid)
            break;
        found.push_back(*uid);
    }
    const size_t first = std::min(found.size(), kFirst);
    Bytes payload{static_cast<uint8_t>(found.size())};
    const Bytes e = entries(found, 0, first);
    payload.insert(payload.end(), e.begin(), e.end());
    listedLater14443A_.assign(found.begin() + static_cast<long>(first), found.end());
    return lengthCoded(0x80, payload);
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

void Board::spendSeconds(double seconds)
{
    waitOnBoard(seconds, {});
}

double Board::waitOnBoard(double seconds, const std::function<bool()>& woken)
{
    if (seconds <= 0)
        return 0;
    const auto micros = static_cast<uint64_t>(seconds * 1e6 + 0.5);
    if (!airTime_ || !waitHook_ || seconds < frameSeconds_) {
        advanceClock(micros);
        if (airTime_) {
            waited_ = true;
            WaitOnAir(seconds);
            turnIfAFrameWent();
        }
        return seconds;
    }
    waited_ = true;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    uint64_t moved = 0;  // of the tags' clock, so far
    for (;;) {
        const double passed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto due = std::min(micros, static_cast<uint64_t>(passed * 1e6 + 0.5));
        if (due > moved) {
            advanceClock(due - moved);
            moved = due;
        }
        const double left = seconds - passed;
        if (left <= 0)
            break;
        if (!airTime_) {
            // The desk's air time went off meanwhile: the rest passes at once.
            advanceClock(micros - moved);
            moved = micros;
            break;
        }
        if (left < kShortestTurnSeconds) {
            WaitOnAir(left);
            continue;
        }
        const int32_t turn = static_cast<int32_t>(std::min(left, kLongestTurnSeconds) * 1e6);
        const bool ending = waitHook_(turn) != 0;
        lastTurn_ = Clock::now();
        if (cutByProgram(ending) || !usbPresent_ || !usbOpen_) {
            linkCut_ = true;
            break;
        }
        if (woken && woken())
            break;
    }
    return static_cast<double>(moved) / 1e6;
}

// The program ends the wait (its hook said so): a sleep of the chip ends, as
// the host's pulse would end it; an exchange on air runs on to its answer,
// because the frames of a write in steps must all reach the tag for it to be
// left whole (an NDEF length erased is written back only by a later frame).
bool Board::cutByProgram(bool ending) const
{
    return ending && asleep_;
}

void Board::turnIfAFrameWent()
{
    const auto now = std::chrono::steady_clock::now();
    if (!waitHook_ || now - lastTurn_ < std::chrono::duration<double>(frameSeconds_))
        return;
    // What came meanwhile is taken, with no wait: the exchanges go on at the
    // air's pace.
    const bool ending = waitHook_(0) != 0;
    lastTurn_ = std::chrono::steady_clock::now();
    if (cutByProgram(ending) || !usbPresent_ || !usbOpen_)
        linkCut_ = true;
}

void Board::spendAirTime(size_t requestBytes, size_t answerBytes)
{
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
    onAir_ = true;
    spendSeconds(seconds);
}

}  // namespace sim
