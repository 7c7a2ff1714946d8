// A MIFARE DESFire EV1 card, as far as an NFC Forum type 4 formatting needs
// it: native commands wrapped in ISO/IEC 7816-4 APDUs (CLA 90, status 91xx):
// GetVersion in three frames, SelectApplication, CreateApplication with ISO
// file identifier and DF name, CreateStdDataFile and WriteData, without
// authentication. Once formatted it answers the ISO commands a type 4 reader
// sends: SELECT by DF name and by file identifier, READ BINARY and UPDATE
// BINARY, within the access rights of each file. Rules chosen: README.md.

#include "Apdu.h"
#include "IsoDepCard.h"

#include "sim/JsonInput.h"

#include <algorithm>
#include <map>

namespace sim::iso14443a {

namespace {

constexpr uint8_t kNativeCla = 0x90;
// Native status codes (SW1 91).
constexpr uint16_t kOk = 0x9100;
// The room check in createStdDataFile and the application limit in createApplication both answer
// with this code.
constexpr uint16_t kOutOfRoom = 0x910E;
constexpr uint16_t kIllegalCommand = 0x911C;
constexpr uint16_t kLengthError = 0x917E;
constexpr uint16_t kPermissionDenied = 0x919D;
constexpr uint16_t kParameterError = 0x919E;
constexpr uint16_t kNoSuchApplication = 0x91A0;
// Sent with the first two GetVersion frames; the host fetches the next one with INS AF.
constexpr uint16_t kMoreFrames = 0x91AF;
constexpr uint16_t kBoundaryError = 0x91BE;
constexpr uint16_t kDuplicate = 0x91DE;
constexpr uint16_t kNoSuchFile = 0x91F0;
// Access-right nibble that grants the access to anyone.
constexpr uint8_t kFreeAccess = 0x0E;
// Room every card has beyond its storage size, so that a CC file fits beside
// an NDEF file of the whole storage size.
constexpr size_t kExtraRoom = 256;
// A 15-byte file therefore uses up 32 bytes of the card's room, though its content stays 15 bytes
// long.
constexpr size_t kBlockSize = 32;  // files take whole blocks of memory
constexpr size_t kMaxApplications = 28;
constexpr size_t kMaxDfName = 16;

// One standard data file. The length of content is the file's size: it is fixed when the file is
// created or loaded, and the write commands refuse to go past it instead of growing it.
struct DataFile {
    std::optional<uint16_t> isoId;
    uint8_t comm = 0x00;
    // The two bytes arrive low byte first in CreateStdDataFile, but "access" in a field entry is
    // written high byte first. 0F EF on air and "EF0F" in the entry are the same rights.
    uint16_t access = 0xEEEE;  // read | write | read-write | change, a nibble each from the top
    Bytes content;

    uint8_t nibble(int shift) const { return static_cast<uint8_t>((access >> shift) & 0x0F); }
    // Either the read nibble or the read-write nibble opens the file. With EF0F the read nibble is
    // E and the write and read-write nibbles are F and 0, so the file can be read but not written.
    // Any value other than E counts as refused here, since no key is ever authenticated.
    bool readable() const { return nibble(12) == kFreeAccess || nibble(4) == kFreeAccess; }
    bool writable() const { return nibble(8) == kFreeAccess || nibble(4) == kFreeAccess; }
};

// An application and its files, keyed by file number. The low nibble of keys is the number of
// keys, and bit 0x20 says that CreateStdDataFile carries an ISO file identifier: 0x21 means one
// key and identifiers in use.
struct DesfireApplication {
    uint32_t aid = 0;
    uint8_t keySettings = 0x0F;
    uint8_t keys = 0x01;
    std::optional<uint16_t> isoId;
    Bytes dfName;
    std::map<uint8_t, DataFile> files;
};

// Native commands send numbers low byte first: 56 34 12 is 0x123456. The ISO commands and the
// field entry use the opposite order, so these helpers must not be used for them.
uint32_t Le24(const uint8_t* b) { return b[0] | (b[1] << 8) | (b[2] << 16); }
uint16_t Le16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
// Rounds up to whole blocks: 33 bytes give (33 + 31) / 32 * 32 = 64, and 0 stays 0.
size_t Blocks(size_t bytes) { return (bytes + kBlockSize - 1) / kBlockSize * kBlockSize; }

std::string Hex24(uint32_t v) { return ToHex(Bytes{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
std::string Hex16(uint16_t v) { return ToHex(Bytes{uint8_t(v >> 8), uint8_t(v)}); }
// Reads a hex entry value of an exact length, high byte first, so "123456" becomes 0x123456. The
// result holds 32 bits, so bytes may be at most 4. Callers narrow the result to the width they
// asked for, which loses nothing because the length has been checked.
uint32_t FromHex(const nlohmann::json& v, size_t bytes, const std::string& family, const std::string& key)
{
    const Bytes b = EntryHex(v, family, key);
    if (b.size() != bytes)
        Refuse(family, key, "must hold " + ByteCount(bytes));
    uint32_t out = 0;
    for (uint8_t x : b)
        out = out << 8 | x;
    return out;
}

// The card keeps two kinds of state. Applications, files and the wait settings are its contents;
// selected_, versionFrame_ and isoFile_ belong to a running session. Native and ISO commands share
// both, so an application chosen through one side is also the current one for the other.
class DesfireCard : public IsoDepCard {
public:
    // 7-byte UID, SAK 20; ATS 06 75 77 81 02 80: FSCI 5 (64 bytes), FWI 8.
    DesfireCard() : IsoDepCard({0x04, 0x51, 0x62, 0x73, 0x84, 0x95, 0xA6}, kSakIsoDepBit)
    {
        // Goes through the same loader as a field entry, so the built-in ATS is handled like a
        // configured one. Calling type() here is sound because a virtual call in a constructor
        // resolves to this class's own version.
        loadIsoDep(nlohmann::json{{"ats", "067577810280"}}, type());
    }
    std::string type() const override { return "DESFireEV1"; }

    void load(const nlohmann::json& entry) override
    {
        // The entry is applied to next and never directly to this object, because apply assigns
        // members one after another and may refuse a later key.
        LoadWhole(*this, [&](DesfireCard& next) { next.apply(entry); });
    }
    nlohmann::json save() const override;
    std::span<const KeyRow> keys() const override
    {
        // A key that apply learns to read or save to write needs its place in these rows too.
        static constexpr KeyRow kKeys[] = {
            kCardKeys,
            kSakAtLevelKeys,
            {"", "ats storage applications waitBefore wtxm endlessWtx"},
            {"applications[]", "aid keySettings keys isoFileId dfName files"},
            {"applications[].files[]", "no isoFileId access content size"},
        };
        return kKeys;
    }

protected:
    Bytes onApdu(const Bytes& c) override;
    std::optional<uint8_t> waitingTimeBefore(const Bytes& c) const override
    {
        // Compares only the beginning of the command: an entry of 90 3D covers every native
        // WriteData, whatever its data. The length test must come first, since std::equal would
        // otherwise read past the end of a command shorter than the entry.
        const bool asked = std::any_of(waitBefore_.begin(), waitBefore_.end(), [&c](const Bytes& start) {
            return c.size() >= start.size() && std::equal(start.begin(), start.end(), c.begin());
        });
        return asked ? std::optional<uint8_t>(wtxm_) : std::nullopt;
    }
    bool waitsForEver() const override { return endlessWtx_; }
    // Ends the session only: the card is back at the PICC level with no file chosen and no
    // GetVersion under way. Applications and file contents stay.
    void resetApplication() override
    {
        selected_ = 0;
        versionFrame_ = 0;
        isoFile_.reset();
    }

private:
    void apply(const nlohmann::json& entry);
    Bytes native(const Bytes& c);
    Bytes iso(const Bytes& c);
    // storage_ holds n, and the shift halves it: 0x1A is 26, so 2^13 + 256 = 8448 bytes. An odd n
    // counts as the even number below it.
    size_t capacity() const { return (size_t{1} << (storage_ >> 1)) + kExtraRoom; }
    size_t used() const;
    DesfireApplication* selected();

    Bytes getVersion(uint8_t ins);
    Bytes selectApplication(const Bytes& d);
    Bytes createApplication(const Bytes& d);
    Bytes createStdDataFile(const Bytes& d);
    Bytes writeData(const Bytes& d);

    uint8_t storage_ = 0x1A;
    std::vector<DesfireApplication> applications_;
    uint32_t selected_ = 0;  // 000000: the PICC level
    int versionFrame_ = 0;   // GetVersion frames sent so far
    // Kept as a number and not as a pointer, since applications_ may move its elements when it
    // grows. A number means something only within one application, so each place that changes
    // selected_ also clears this.
    std::optional<uint8_t> isoFile_;  // file number chosen by an ISO SELECT
    std::vector<Bytes> waitBefore_;  // command APDUs beginning so are answered after an S(WTX)
    uint8_t wtxm_ = 0x01;
    bool endlessWtx_ = false;  // every S(WTX) response gets another S(WTX)
};

// Looks the application up afresh for each command. CreateApplication refuses AID 0, so at the
// PICC level none of the applications it made is found and the result is null; callers must test
// for that. The pointer is good only until applications_ changes.
DesfireApplication* DesfireCard::selected()
{
    for (auto& a : applications_)
        if (a.aid == selected_)
            return &a;
    return nullptr;
}

// Counts whole blocks per file, as the room check does for the new one. Applications themselves
// take no room in this count.
size_t DesfireCard::used() const
{
    size_t n = 0;
    for (const auto& a : applications_)
        for (const auto& [no, f] : a.files)
            n += Blocks(f.content.size());
    return n;
}

// The class byte decides the command set and with it the form of the status: 91xx from native(),
// plain ISO status words from iso(). The length test here lets both read the four header bytes
// without checking again.
Bytes DesfireCard::onApdu(const Bytes& c)
{
    if (c.size() < 4)
        return Sw(0x6700);
    if (c[0] == kNativeCla)
        return native(c);
    if (c[0] == 0x00)
        return iso(c);
    return Sw(0x6E00);
}

Bytes DesfireCard::native(const Bytes& c)
{
    // CommandData needs at least five bytes, so even a command without data must carry its last
    // byte: 90 60 00 00 00 is accepted, while 90 60 00 00 gets a length error.
    const auto data = CommandData(c);
    if (!data || c[2] != 0x00 || c[3] != 0x00)
        return Sw(kLengthError);
    const uint8_t ins = c[1];
    // Any other native command breaks off a GetVersion in progress, so a later AF is not taken for
    // its continuation.
    if (ins != 0xAF)
        versionFrame_ = 0;
    switch (ins) {
    case 0x60:
    case 0xAF: return data->empty() ? getVersion(ins) : Sw(kLengthError);
    case 0x5A: return selectApplication(*data);
    case 0xCA: return createApplication(*data);
    case 0xCD: return createStdDataFile(*data);
    case 0x3D: return writeData(*data);
    default: return Sw(kIllegalCommand);
    }
}

// Hardware, software and production data: vendor 04, type 01 (DESFire),
// version 1.x, the storage size byte (2^(n/2) bytes), protocol 05 (ISO/IEC
// 14443-2 and -3); then the UID, batch number and production week and year.
Bytes DesfireCard::getVersion(uint8_t ins)
{
    // INS 60 starts from the first frame even in the middle of a sequence. AF continues only a
    // started one: 60, AF, AF return frames 1, 2 and 3, and a further AF finds the count at 0 and
    // is an illegal command.
    if (ins == 0x60)
        versionFrame_ = 0;
    else if (versionFrame_ == 0)
        return Sw(kIllegalCommand);
    ++versionFrame_;
    switch (versionFrame_) {
    case 1: return WithSw({0x04, 0x01, 0x01, 0x01, 0x00, storage_, 0x05}, kMoreFrames);
    case 2: return WithSw({0x04, 0x01, 0x01, 0x01, 0x04, storage_, 0x05}, kMoreFrames);
    default: {
        versionFrame_ = 0;
        // The 7-byte UID and the 7 bytes added here make a 14-byte frame, which is one reason
        // apply insists on a UID of that length.
        Bytes production = uid();
        for (uint8_t b : {0xBA, 0x34, 0x49, 0x44, 0x70, 0x12, 0x19})
            production.push_back(b);
        return WithSw(production, kOk);
    }
    }
}

Bytes DesfireCard::selectApplication(const Bytes& d)
{
    if (d.size() != 3)
        return Sw(kLengthError);
    const uint32_t aid = Le24(d.data());
    // AID 0 needs no entry in the list, as it leads back to the PICC level. An unknown AID leaves
    // the earlier selection as it was.
    if (aid != 0 && std::none_of(applications_.begin(), applications_.end(),
                                 [aid](const DesfireApplication& a) { return a.aid == aid; }))
        return Sw(kNoSuchApplication);
    selected_ = aid;
    isoFile_.reset();
    return Sw(kOk);
}

// AID (3), key settings, number of keys (bit 5: ISO file identifiers in use),
// the application's ISO file identifier (2) and DF name (1 to 16) when asked.
Bytes DesfireCard::createApplication(const Bytes& d)
{
    // Applications can be created at the PICC level only; after selecting one, the host must
    // select 000000 again.
    if (selected_ != 0)
        return Sw(kPermissionDenied);
    if (d.size() < 5)
        return Sw(kLengthError);
    // Built aside and added only after the last check, so a refused command leaves no trace. The
    // new application is not selected by this: SelectApplication must follow before files can be
    // created in it.
    DesfireApplication a;
    a.aid = Le24(d.data());
    a.keySettings = d[3];
    a.keys = d[4];
    const bool withIso = a.keys & 0x20;
    if (withIso) {
        // The DF name has no length field of its own but is whatever follows the first 7 bytes: 14
        // bytes of data give a name of 7. Exactly 7 bytes give an empty name, which SELECT by DF
        // name never matches.
        if (d.size() < 7 || d.size() > 7 + kMaxDfName)
            return Sw(kLengthError);
        a.isoId = Le16(d.data() + 5);
        a.dfName.assign(d.begin() + 7, d.end());
    } else if (d.size() != 5) {
        return Sw(kLengthError);
    }
    if (a.aid == 0 || (a.keys & 0x0F) == 0 || (a.keys & 0x0F) > 14)
        return Sw(kParameterError);
    // Empty names are left out of the comparison, or the second application without a name would
    // count as a duplicate of the first.
    for (const auto& other : applications_)
        if (other.aid == a.aid || (withIso && !a.dfName.empty() && other.dfName == a.dfName))
            return Sw(kDuplicate);
    if (applications_.size() >= kMaxApplications)
        return Sw(kOutOfRoom);
    applications_.push_back(std::move(a));
    return Sw(kOk);
}

// File number, ISO file identifier (2, in an application that uses them),
// communication setting, access rights (2), size (3).
Bytes DesfireCard::createStdDataFile(const Bytes& d)
{
    DesfireApplication* app = selected();
    if (!app)
        return Sw(kPermissionDenied);
    const bool withIso = app->keys & 0x20;
    // Number 1, communication setting 1, access rights 2 and size 3 make 7 bytes; the ISO
    // identifier adds 2.
    const size_t expected = withIso ? 9 : 7;
    if (d.size() != expected)
        return Sw(kLengthError);
    const uint8_t no = d[0];
    const uint8_t* p = d.data() + 1;
    DataFile f;
    if (withIso) {
        f.isoId = Le16(p);
        p += 2;
    }
    f.comm = p[0];
    f.access = Le16(p + 1);
    const size_t size = Le24(p + 3);
    if (no > 0x1F || f.comm > 0x03)
        return Sw(kParameterError);
    // The test of f.isoId matters because two empty optionals compare equal, and files without
    // identifiers would then clash.
    for (const auto& [other, file] : app->files)
        if (other == no || (f.isoId && file.isoId == f.isoId))
            return Sw(kDuplicate);
    // Must come before the content is allocated, since the 3-byte size can ask for almost 16 MB.
    // With storage 1A, a file of 8192 bytes leaves 256, enough for 8 more blocks.
    if (used() + Blocks(size) > capacity())
        return Sw(kOutOfRoom);
    f.content.assign(size, 0x00);
    app->files[no] = std::move(f);
    return Sw(kOk);
}

// File number, offset (3), length (3), the data.
Bytes DesfireCard::writeData(const Bytes& d)
{
    DesfireApplication* app = selected();
    if (!app)
        return Sw(kPermissionDenied);
    if (d.size() < 7)
        return Sw(kLengthError);
    const auto it = app->files.find(d[0]);
    if (it == app->files.end())
        return Sw(kNoSuchFile);
    const size_t offset = Le24(d.data() + 1);
    const size_t length = Le24(d.data() + 4);
    // The length field must agree exactly with the data sent. As Lc is one byte, a command holds
    // at most 255 - 7 = 248 bytes of file data, and longer content takes several commands with
    // rising offsets.
    if (d.size() != 7 + length)
        return Sw(kLengthError);
    DataFile& f = it->second;
    if (!f.writable())
        return Sw(kPermissionDenied);
    // Neither number exceeds 24 bits, so the sum cannot overflow. A write that would cross the end
    // is refused as a whole, not cut short.
    if (offset + length > f.content.size())
        return Sw(kBoundaryError);
    std::copy(d.begin() + 7, d.end(), f.content.begin() + static_cast<long>(offset));
    return Sw(kOk);
}

// The ISO/IEC 7816-4 side a type 4 reader uses.
Bytes DesfireCard::iso(const Bytes& c)
{
    const uint8_t ins = c[1];
    if (ins == 0xA4) {
        const auto d = CommandData(c);
        if (!d)
            return Sw(0x6700);
        // P1 04 selects by name and works from any level. The name must match in full; a mere
        // beginning of it finds nothing, and a failed SELECT keeps the current application and
        // file.
        if (c[2] == 0x04) {
            for (const auto& a : applications_)
                if (!a.dfName.empty() && a.dfName == *d) {
                    selected_ = a.aid;
                    isoFile_.reset();
                    return Sw(0x9000);
                }
            return Sw(0x6A82);
        }
        DesfireApplication* app = selected();
        if (c[2] != 0x00 || d->size() != 2 || !app)
            return Sw(0x6A82);
        // Here the identifier comes high byte first: E1 03 selects the file that CreateStdDataFile
        // was given as 03 E1. A file without an identifier never equals id.
        const uint16_t id = static_cast<uint16_t>((*d)[0] << 8 | (*d)[1]);
        for (const auto& [no, f] : app->files)
            if (f.isoId == id) {
                isoFile_ = no;
                return Sw(0x9000);
            }
        return Sw(0x6A82);
    }
    if (ins != 0xB0 && ins != 0xD6)
        return Sw(0x6D00);
    DesfireApplication* app = selected();
    // The count test also protects the lookup below, because operator[] on a map would create an
    // empty file for a missing number.
    if (!app || !isoFile_ || !app->files.count(*isoFile_))
        return Sw(0x6986);  // no file selected
    DataFile& f = app->files[*isoFile_];
    // P1 and P2 together form a plain 16-bit offset; the top bit of P1 has no special meaning
    // here.
    const size_t offset = static_cast<size_t>(c[2] << 8 | c[3]);
    // Keeps the subtraction in the read below from wrapping. An offset equal to the size passes: a
    // read there returns no data and 9000.
    if (offset > f.content.size())
        return Sw(0x6B00);
    if (ins == 0xB0) {
        if (c.size() != 5)
            return Sw(0x6700);
        if (!f.readable())
            return Sw(0x6982);
        // Le 00 asks for 256 bytes. A read past the end is shortened and not refused: 30 bytes
        // into a 32-byte file, it returns the last 2 with 9000.
        const size_t want = c[4] == 0 ? 256 : c[4];
        const size_t n = std::min(want, f.content.size() - offset);
        return WithSw(Bytes(f.content.begin() + static_cast<long>(offset),
                            f.content.begin() + static_cast<long>(offset + n)),
                      0x9000);
    }
    const auto d = CommandData(c);
    if (!d)
        return Sw(0x6700);
    if (!f.writable())
        return Sw(0x6982);
    // Unlike a read, an update reaching past the end is refused and writes nothing.
    if (offset + d->size() > f.content.size())
        return Sw(0x6B00);
    std::copy(d->begin(), d->end(), f.content.begin() + static_cast<long>(offset));
    return Sw(0x9000);
}

// Takes over the keys the entry holds and leaves the settings of absent ones as they are. Lists
// are the exception to merging: a given "waitBefore" or "applications" replaces the whole earlier
// list, and an empty one clears it.
void DesfireCard::apply(const nlohmann::json& entry)
{
    const std::string family = type();
    loadCard(entry, family);
    if (uid().size() != 7)
        Refuse(family, "uid", "must hold 7 bytes");
    loadIsoDep(entry, family);
    if (entry.contains("storage"))
        storage_ = static_cast<uint8_t>(FromHex(entry["storage"], 1, family, "storage"));
    if (storage_ > 0x30)
        Refuse(family, "storage", "gives 2^(n/2) bytes: at most 30");
    if (entry.contains("waitBefore")) {
        const auto& list = entry["waitBefore"];
        if (!list.is_array())
            Refuse(family, "waitBefore", "must list the beginnings of command APDUs");
        std::vector<Bytes> starts;
        for (const auto& v : list) {
            Bytes start = EntryHex(v, family, "waitBefore");
            // An empty beginning would match every command APDU in waitingTimeBefore.
            if (start.empty())
                Refuse(family, "waitBefore", "holds an empty beginning");
            starts.push_back(std::move(start));
        }
        waitBefore_ = std::move(starts);
    }
    if (entry.contains("endlessWtx")) {
        if (!entry["endlessWtx"].is_boolean())
            Refuse(family, "endlessWtx", "must be true or false");
        endlessWtx_ = entry["endlessWtx"].get<bool>();
    }
    if (entry.contains("wtxm")) {
        // The value is hex text while the limits are decimal, so "3B" is the largest accepted.
        const uint32_t m = FromHex(entry["wtxm"], 1, family, "wtxm");
        if (m < 1 || m > 59)
            Refuse(family, "wtxm", "must be 1 to 59 (ISO/IEC 14443-4)");
        wtxm_ = static_cast<uint8_t>(m);
    }
    if (!entry.contains("applications"))
        return;
    const auto& list = entry["applications"];
    if (!list.is_array())
        Refuse(family, "applications", "must be a list");
    std::vector<DesfireApplication> apps;
    for (const auto& e : list) {
        // Needed before value() below, which throws the JSON library's own type error when called
        // on anything but an object.
        if (!e.is_object())
            Refuse(family, "applications", "entries must be objects");
        DesfireApplication a;
        a.aid = FromHex(e.value("aid", nlohmann::json()), 3, family, "applications.aid");
        if (e.contains("keySettings"))
            a.keySettings = static_cast<uint8_t>(FromHex(e["keySettings"], 1, family, "applications.keySettings"));
        if (e.contains("keys"))
            a.keys = static_cast<uint8_t>(FromHex(e["keys"], 1, family, "applications.keys"));
        if (e.contains("isoFileId"))
            a.isoId = static_cast<uint16_t>(FromHex(e["isoFileId"], 2, family, "applications.isoFileId"));
        if (e.contains("dfName"))
            a.dfName = EntryHex(e["dfName"], family, "applications.dfName");
        const nlohmann::json files = e.contains("files") ? e["files"] : nlohmann::json::array();
        if (!files.is_array())
            Refuse(family, "applications.files", "must be a list");
        for (const auto& fe : files) {
            DataFile f;
            // contains() is false for a value that is not an object, so a malformed file entry is
            // caught here as well.
            if (!fe.contains("no"))
                Refuse(family, "applications.files.no", "must be 0 to 31");
            const int no = static_cast<int>(sim::WholeNumber(fe["no"], "applications.files.no", 0, 0x1F));
            if (fe.contains("isoFileId"))
                f.isoId = static_cast<uint16_t>(FromHex(fe["isoFileId"], 2, family, "applications.files.isoFileId"));
            if (fe.contains("access"))
                f.access = static_cast<uint16_t>(FromHex(fe["access"], 2, family, "applications.files.access"));
            // Without "size", the content sets the file's length; with neither, the file has no
            // bytes.
            f.content = fe.contains("content") ? EntryHex(fe["content"], family, "applications.files.content") : Bytes();
            // No file is larger than the card's largest storage (2^15 bytes).
            const int size = fe.contains("size") ? static_cast<int>(sim::WholeNumber(
                                                       fe["size"], "applications.files.size", 0, 1 << 15))
                                                 : static_cast<int>(f.content.size());
            if (size < static_cast<int>(f.content.size()))
                Refuse(family, "applications.files.size", "is smaller than the content");
            // Fills up with zeros, as CreateStdDataFile does: 3 bytes of content and a size of 32
            // leave 29 zero bytes.
            f.content.resize(static_cast<size_t>(size), 0x00);
            // If a number occurs twice in the list, the later file replaces the earlier one.
            a.files[static_cast<uint8_t>(no)] = std::move(f);
        }
        apps.push_back(std::move(a));
    }
    applications_ = std::move(apps);
}

// Writes the contents and settings but none of the session state. The three wait keys appear only
// when they differ from their defaults.
nlohmann::json DesfireCard::save() const
{
    nlohmann::json out;
    saveCard(out);
    saveIsoDep(out);
    out["storage"] = HexByte(storage_);
    if (!waitBefore_.empty()) {
        out["waitBefore"] = nlohmann::json::array();
        for (const Bytes& start : waitBefore_)
            out["waitBefore"].push_back(ToHex(start));
    }
    if (endlessWtx_)
        out["endlessWtx"] = true;
    if (wtxm_ != 0x01)
        out["wtxm"] = HexByte(wtxm_);
    nlohmann::json apps = nlohmann::json::array();
    for (const auto& a : applications_) {
        nlohmann::json e = {{"aid", Hex24(a.aid)}, {"keySettings", HexByte(a.keySettings)}, {"keys", HexByte(a.keys)}};
        if (a.isoId)
            e["isoFileId"] = Hex16(*a.isoId);
        if (!a.dfName.empty())
            e["dfName"] = ToHex(a.dfName);
        nlohmann::json files = nlohmann::json::array();
        for (const auto& [no, f] : a.files) {
            // The content is written at full length with its zero padding, so "size" always agrees
            // with it when the entry is loaded again.
            nlohmann::json fe = {{"no", no}, {"access", Hex16(f.access)}, {"size", f.content.size()},
                                 {"content", ToHex(f.content)}};
            if (f.isoId)
                fe["isoFileId"] = Hex16(*f.isoId);
            files.push_back(fe);
        }
        e["files"] = files;
        apps.push_back(e);
    }
    out["applications"] = apps;
    return out;
}

}  // namespace

}  // namespace sim::iso14443a

SIM_REGISTER_TAG_FAMILY("DESFireEV1", sim::iso14443a::DesfireCard);
