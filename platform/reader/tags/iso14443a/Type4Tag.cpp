#include "Type4Tag.h"

#include <algorithm>

namespace sim::iso14443a {

namespace {

const Bytes kNdefApplication{0xD2, 0x76, 0x00, 0x00, 0x85, 0x01, 0x01};
constexpr uint16_t kCcFile = 0xE103;
constexpr uint16_t kNdefFileId = 0x0001;
constexpr size_t kDefaultNdefFileSize = 1024;
constexpr uint16_t kMaxResponseData = 0x00F6;  // MLe: one frame of 256 bytes
constexpr uint16_t kMaxCommandData = 0x00F6;   // MLc

Bytes Sw(uint16_t sw) { return {static_cast<uint8_t>(sw >> 8), static_cast<uint8_t>(sw)}; }

Bytes WithSw(Bytes data, uint16_t sw)
{
    data.push_back(static_cast<uint8_t>(sw >> 8));
    data.push_back(static_cast<uint8_t>(sw));
    return data;
}

// Command data of a case 3/4 APDU (CLA INS P1 P2 Lc data [Le]); nothing when Lc
// does not match what follows.
std::optional<Bytes> CommandData(const Bytes& c)
{
    if (c.size() < 5)
        return std::nullopt;
    const size_t lc = c[4];
    if (c.size() != 5 + lc && c.size() != 6 + lc)
        return std::nullopt;
    return Bytes(c.begin() + 5, c.begin() + 5 + static_cast<long>(lc));
}

}  // namespace

Type4Tag::Type4Tag() : IsoDepCard({0x02, 0x84, 0x00, 0x11, 0x22, 0x33, 0x44}, kSakIsoDepBit)
{
    ndefFile_.assign(kDefaultNdefFileSize, 0);
}

Bytes Type4Tag::capabilityContainer() const
{
    const size_t size = ndefFile_.size();
    return {0x00, 0x0F, 0x20,
            static_cast<uint8_t>(kMaxResponseData >> 8), static_cast<uint8_t>(kMaxResponseData),
            static_cast<uint8_t>(kMaxCommandData >> 8), static_cast<uint8_t>(kMaxCommandData),
            0x04, 0x06,  // NDEF file control TLV
            static_cast<uint8_t>(kNdefFileId >> 8), static_cast<uint8_t>(kNdefFileId),
            static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size),
            0x00, static_cast<uint8_t>(readOnly_ ? 0xFF : 0x00)};
}

Bytes Type4Tag::onApdu(const Bytes& c)
{
    if (c.size() < 4)
        return Sw(0x6700);
    if (c[0] != 0x00)
        return Sw(0x6E00);
    switch (c[1]) {
    case 0xA4: return select(c);
    case 0xB0: return readBinary(c);
    case 0xD6: return updateBinary(c);
    case 0x84: {  // GET CHALLENGE
        const size_t n = c.size() >= 5 && c[4] ? c[4] : 8;
        Bytes out;
        for (size_t i = 0; i < n; ++i) {
            challenge_ = challenge_ * 1103515245u + 12345u;
            out.push_back(static_cast<uint8_t>(challenge_ >> 16));
        }
        return WithSw(out, 0x9000);
    }
    default: return Sw(0x6D00);
    }
}

Bytes Type4Tag::select(const Bytes& c)
{
    const auto data = CommandData(c);
    if (!data)
        return Sw(0x6700);
    if (c[2] == 0x04) {  // by name
        if (*data != kNdefApplication)
            return Sw(0x6A82);
        applicationSelected_ = true;
        file_ = File::None;
        return Sw(0x9000);
    }
    if (c[2] == 0x00 && (c[3] == 0x0C || c[3] == 0x00)) {  // by file identifier
        if (data->size() != 2)
            return Sw(0x6700);
        const uint16_t id = static_cast<uint16_t>((*data)[0] << 8 | (*data)[1]);
        if (std::find(files_.begin(), files_.end(), id) != files_.end()) {
            file_ = File::None;   // found; the model keeps no content for it
            return Sw(0x9000);
        }
        if (!applicationSelected_ || (id != kCcFile && id != kNdefFileId))
            return Sw(0x6A82);
        file_ = id == kCcFile ? File::Cc : File::Ndef;
        return Sw(0x9000);
    }
    return Sw(0x6A86);
}

Bytes Type4Tag::readBinary(const Bytes& c)
{
    if (file_ == File::None)
        return Sw(0x6A82);
    if (c.size() > 5)
        return Sw(0x6700);
    const size_t offset = static_cast<size_t>((c[2] & 0x7F) << 8 | c[3]);
    if (c[2] & 0x80)
        return Sw(0x6B00);
    const Bytes file = file_ == File::Cc ? capabilityContainer() : ndefFile_;
    if (offset > file.size())
        return Sw(0x6B00);
    size_t le = c.size() == 5 ? c[4] : 0;
    if (le == 0)
        le = 256;
    if (le > kMaxResponseData)
        return Sw(0x6A80);
    const size_t n = std::min(le, file.size() - offset);
    Bytes out(file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + n));
    return WithSw(out, n < le ? 0x6282 : 0x9000);
}

Bytes Type4Tag::updateBinary(const Bytes& c)
{
    if (file_ == File::None)
        return Sw(0x6A82);
    if (file_ == File::Cc || readOnly_)
        return Sw(0x6982);
    const auto data = CommandData(c);
    if (!data || c.size() != 5 + data->size())
        return Sw(0x6700);
    if (data->size() > kMaxCommandData)
        return Sw(0x6A80);
    const size_t offset = static_cast<size_t>((c[2] & 0x7F) << 8 | c[3]);
    if (offset + data->size() > ndefFile_.size())
        return Sw(0x6A84);
    std::copy(data->begin(), data->end(), ndefFile_.begin() + static_cast<long>(offset));
    return Sw(0x9000);
}

void Type4Tag::apply(const nlohmann::json& entry)
{
    const std::string family = type();
    RefuseUnknownKeys(entry, family, {"ats", "ndef", "ndefFile", "ndefFileSize", "readOnly", "files"});
    loadCard(entry, family);
    loadIsoDep(entry, family);
    if (entry.contains("ndefFileSize")) {
        const auto& v = entry["ndefFileSize"];
        if (!v.is_number_integer() || v.get<int>() < 3 || v.get<int>() > 0x7FFF)
            Refuse(family, "ndefFileSize", "must be a file size from 3 to 32767 bytes");
        ndefFile_.resize(static_cast<size_t>(v.get<int>()), 0);
    }
    if (entry.contains("ndefFile")) {
        Bytes file = EntryHex(entry["ndefFile"], family, "ndefFile");
        if (file.size() > ndefFile_.size())
            Refuse(family, "ndefFile", "is longer than the NDEF file");
        std::fill(ndefFile_.begin(), ndefFile_.end(), 0);
        std::copy(file.begin(), file.end(), ndefFile_.begin());
    }
    if (entry.contains("ndef")) {  // the message alone: NLEN goes in front
        const Bytes message = EntryHex(entry["ndef"], family, "ndef");
        if (message.size() + 2 > ndefFile_.size())
            Refuse(family, "ndef", "does not fit the NDEF file");
        std::fill(ndefFile_.begin(), ndefFile_.end(), 0);
        ndefFile_[0] = static_cast<uint8_t>(message.size() >> 8);
        ndefFile_[1] = static_cast<uint8_t>(message.size());
        std::copy(message.begin(), message.end(), ndefFile_.begin() + 2);
    }
    if (entry.contains("files")) {
        const auto& list = entry["files"];
        if (!list.is_array())
            Refuse(family, "files", "must be a list of file identifiers");
        files_.clear();
        for (const auto& f : list) {
            const Bytes id = EntryHex(f, family, "files");
            if (id.size() != 2)
                Refuse(family, "files", "must hold file identifiers of two bytes");
            files_.push_back(static_cast<uint16_t>(id[0] << 8 | id[1]));
        }
    }
    if (entry.contains("readOnly")) {
        if (!entry["readOnly"].is_boolean())
            Refuse(family, "readOnly", "must be true or false");
        readOnly_ = entry["readOnly"].get<bool>();
    }
}

void Type4Tag::load(const nlohmann::json& entry)
{
    Type4Tag next = *this;  // the whole entry is checked before anything changes
    next.apply(entry);
    *this = std::move(next);
}

nlohmann::json Type4Tag::save() const
{
    nlohmann::json out;
    saveCard(out);
    saveIsoDep(out);
    out["ndefFileSize"] = ndefFile_.size();
    out["ndefFile"] = ToHex(ndefFile_);
    out["readOnly"] = readOnly_;
    if (!files_.empty()) {
        nlohmann::json files = nlohmann::json::array();
        for (uint16_t id : files_)
            files.push_back(ToHex(Bytes{static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)}));
        out["files"] = files;
    }
    return out;
}

}  // namespace sim::iso14443a

SIM_REGISTER_TAG_FAMILY("Type4A", sim::iso14443a::Type4Tag);
