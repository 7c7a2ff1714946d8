/*
 * Emulates the memory and commands of a type 2 tag over one flat byte array, memory_, in which
 * page n starts at byte 4 * n. onSelected() takes the frames sent to the selected tag, checks
 * their CRC and answers with data or a 4-bit ACK or NAK; both kinds of write end in writePage(),
 * which applies the lock rules. COMPATIBILITY WRITE spans two frames, with pendingWrite_ carrying
 * the page from one to the next. apply() and save() move the same memory from and to JSON, except
 * that the UID pages are rebuilt from uid().
 */
#include "Type2Tag.h"

namespace sim::iso14443a {

namespace {
constexpr int kMinPages = 16;
constexpr int kMaxPages = 256;  // READ and WRITE address pages with one byte
}  // namespace

bool PageLocked(uint8_t lock0, uint8_t lock1, int page)
{
    if (page < 3)
        return true;  // UID and lock page: not written as data
    if (page == 3)
        return lock0 & 0x08;
    // Bit n of the first byte stands for page n, so lock0 20 locks page 5; the second byte starts
    // again at page 8, so lock1 10 locks page 12.
    if (page <= 7)
        return lock0 & (1u << page);
    if (page <= 15)
        return lock1 & (1u << (page - 8));
    return false;  // beyond the static lock bits
}

std::array<uint8_t, 2> LockBytesAfterWrite(uint8_t lock0, uint8_t lock1, uint8_t want0, uint8_t want1)
{
    // The frozen masks come from the current block-lock bits, not the wanted ones, so one write
    // can set a block-lock bit together with the bits it will freeze. With lock0 02, lock1 00 and
    // FF FF asked for, the result is 0F FC.
    uint8_t frozen0 = 0, frozen1 = 0;
    if (lock0 & 0x01)
        frozen0 |= 0x08;
    if (lock0 & 0x02) {
        frozen0 |= 0xF0;
        frozen1 |= 0x03;
    }
    if (lock0 & 0x04)
        frozen1 |= 0xFC;
    return {static_cast<uint8_t>(lock0 | (want0 & ~frozen0)), static_cast<uint8_t>(lock1 | (want1 & ~frozen1))};
}

Type2Tag::Type2Tag() : Iso14443aCard({0x02, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}, 0x00), memory_(kMinPages * 4, 0)
{
    writeUidPages();
    const uint8_t cc[4] = {0xE1, 0x10, static_cast<uint8_t>((kMinPages - 4) * 4 / 8), 0x00};
    std::copy(cc, cc + 4, memory_.begin() + 12);
}

// Pages 0 to 2 begin with UID0-2 and BCC0 (cascade tag included), UID3-6 and BCC1.
void Type2Tag::writeUidPages()
{
    // Byte 9 and the lock bytes 10 and 11 are left alone, so a new UID does not disturb the locks.
    Bytes u = uid();
    u.resize(7, 0);
    const uint8_t p0[4] = {u[0], u[1], u[2], static_cast<uint8_t>(kCascadeTag ^ u[0] ^ u[1] ^ u[2])};
    std::copy(p0, p0 + 4, memory_.begin());
    std::copy(u.begin() + 3, u.begin() + 7, memory_.begin() + 4);
    memory_[8] = Bcc(u.data() + 3, 4);
}

std::optional<Bytes> Type2Tag::nak(uint8_t code)
{
    dropSelection();  // after a NAK the tag waits to be woken again
    answerBits(4);
    return Bytes{code};
}

bool Type2Tag::writePage(int page, const uint8_t* data)
{
    uint8_t* p = memory_.data() + 4 * page;
    // Page 2 has to come before the PageLocked() test, which reports pages 0 to 2 as locked. The
    // lock bytes follow their own rule, and the first two bytes sent are ignored.
    if (page == 2) {
        const auto locks = LockBytesAfterWrite(p[2], p[3], data[2], data[3]);
        p[2] = locks[0];
        p[3] = locks[1];
        return true;
    }
    if (PageLocked(memory_[10], memory_[11], page))
        return false;
    if (page == 3) {  // one-time programmable: bits are only set
        for (int i = 0; i < 4; ++i)
            p[i] |= data[i];
        return true;
    }
    std::copy(data, data + 4, p);
    return true;
}

std::optional<Bytes> Type2Tag::onSelected(const Frame& in)
{
    if (in.topaz)
        return std::nullopt;
    if (!in.crcSent || !in.crcOk)
        return nak(kNakCrc);
    const Bytes& b = in.bytes;
    if (pendingWrite_ >= 0) {
        // Second frame of COMPATIBILITY WRITE: 16 bytes, the first four written.
        const int page = pendingWrite_;
        // Cleared before the checks, so that after a refused data frame the next command is not
        // taken for data.
        pendingWrite_ = -1;
        if (b.size() != 16 || !writePage(page, b.data()))
            return nak(kNakInvalid);
        answerBits(4);
        return Bytes{kAck};
    }
    if (b.empty())
        return nak(kNakInvalid);
    const int pages = pageCount();
    switch (b[0]) {
    case 0x30: {  // READ: four pages from the address, wrapping to page 0
        if (b.size() != 2 || b[1] >= pages)
            return nak(kNakInvalid);
        Bytes out;
        // With 16 pages, a READ of page 14 returns pages 14, 15, 0 and 1.
        for (int i = 0; i < 16; ++i)
            out.push_back(memory_[(b[1] * 4 + i) % memory_.size()]);
        return out;
    }
    case 0xA2:  // WRITE: one page
        if (b.size() != 6 || b[1] < 2 || b[1] >= pages || !writePage(b[1], b.data() + 2))
            return nak(kNakInvalid);
        answerBits(4);
        return Bytes{kAck};
    case 0xA0:  // COMPATIBILITY WRITE: the address now, the data in the next frame
        if (b.size() != 2 || b[1] < 2 || b[1] >= pages || (b[1] != 2 && PageLocked(memory_[10], memory_[11], b[1])))
            return nak(kNakInvalid);
        pendingWrite_ = b[1];
        answerBits(4);
        return Bytes{kAck};
    default:
        return nak(kNakInvalid);
    }
}

void Type2Tag::apply(const nlohmann::json& entry)
{
    const std::string family = type();
    loadCard(entry, family);
    if (uid().size() != 7)
        Refuse(family, "uid", "must hold 7 bytes");
    if (entry.contains("pageCount")) {
        const auto& v = entry["pageCount"];
        if (!v.is_number_integer() || v.get<int64_t>() < kMinPages || v.get<int64_t>() > kMaxPages)
            Refuse(family, "pageCount", "must be a number of pages from 16 to 256");
        const int n = v.get<int>();
        if (n != pageCount()) {
            // Resizing keeps the pages that remain and fills new ones with zeros. The size byte of
            // the CC counts the bytes from page 4 on in units of 8: 64 pages give 60 * 4 / 8 = 30.
            // An explicit cc overrides it further down.
            memory_.resize(static_cast<size_t>(n) * 4, 0);
            if (!entry.contains("cc"))
                memory_[14] = static_cast<uint8_t>(std::min((n - 4) * 4 / 8, 255));
        }
    }
    // Has to follow loadCard(), so that pages 0 to 2 show the UID just loaded.
    writeUidPages();
    if (entry.contains("cc")) {
        const Bytes cc = EntryHex(entry["cc"], family, "cc");
        if (cc.size() != 4)
            Refuse(family, "cc", "must hold 4 bytes");
        std::copy(cc.begin(), cc.end(), memory_.begin() + 12);
    }
    if (entry.contains("lock")) {
        const Bytes lock = EntryHex(entry["lock"], family, "lock");
        if (lock.size() != 2)
            Refuse(family, "lock", "must hold 2 bytes");
        memory_[10] = lock[0];
        memory_[11] = lock[1];
    }
    if (entry.contains("pages")) {
        const auto& v = entry["pages"];
        if (!v.is_array() || v.size() > static_cast<size_t>(pageCount() - 4))
            Refuse(family, "pages", "must be a list of at most pageCount - 4 pages from page 4");
        size_t at = 16;
        for (const auto& page : v) {
            const Bytes p = EntryHex(page, family, "pages");
            if (p.size() != 4)
                Refuse(family, "pages", "must hold 4 bytes per page");
            std::copy(p.begin(), p.end(), memory_.begin() + static_cast<long>(at));
            at += 4;
        }
    }
}

void Type2Tag::load(const nlohmann::json& entry)
{
    LoadWhole(*this, [&](Type2Tag& next) { next.apply(entry); });
}

std::span<const KeyRow> Type2Tag::keys() const
{
    // Static storage, because the returned span only points at these rows.
    static constexpr KeyRow kKeys[] = {kCardKeys, kSakAtLevelKeys, {"", "pageCount cc lock pages"}};
    return kKeys;
}

nlohmann::json Type2Tag::save() const
{
    nlohmann::json out;
    saveCard(out);
    out["pageCount"] = pageCount();
    out["cc"] = ToHex(memory_.data() + 12, 4);
    out["lock"] = ToHex(memory_.data() + 10, 2);
    nlohmann::json pages = nlohmann::json::array();
    for (int p = 4; p < pageCount(); ++p)
        pages.push_back(ToHex(memory_.data() + 4 * p, 4));
    out["pages"] = pages;
    return out;
}

}  // namespace sim::iso14443a

SIM_REGISTER_TAG_FAMILY("Type2", sim::iso14443a::Type2Tag);
