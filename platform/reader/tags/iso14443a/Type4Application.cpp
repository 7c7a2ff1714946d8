/*
 * Answers ISO 7816-4 style commands for an emulated type 4 tag: apdu() dispatches on class and
 * instruction and returns response data followed by a status word. SELECT sets selected_ and
 * selectedNdef_, on which the read, update and access commands then work. VERIFY records rights in
 * granted_, which gate those commands until endSession() clears them; passwords, retry counters,
 * file contents and the access counter outlive the session. The capability container, system file
 * and signature file are built from fields at each read instead of being stored. load() and save()
 * move the lasting state from and to JSON.
 */
#include "Type4Application.h"

#include "Apdu.h"
#include "Iso14443aCard.h"

#include <algorithm>
#include <cstdint>

namespace sim::iso14443a {

namespace {

// The two names differ in the last byte alone, and select() compares whole names, so a shortened
// name does not match.
const Bytes kNdefApplicationV2{0xD2, 0x76, 0x00, 0x00, 0x85, 0x01, 0x01};
const Bytes kNdefApplicationV1{0xD2, 0x76, 0x00, 0x00, 0x85, 0x01, 0x00};
constexpr uint16_t kCcFile = 0xE103;
constexpr uint16_t kSystemFile = 0xE101;
constexpr uint16_t kSignatureFile = 0xE100;
constexpr size_t kDefaultNdefFileSize = 1024;
constexpr size_t kMaxFiles = 8;
constexpr uint16_t kMaxResponseData = 0x00F6;  // MLe: one frame of 256 bytes
constexpr uint16_t kMaxCommandData = 0x00F6;   // MLc
constexpr size_t kPasswordSize = 16;
constexpr int kRetries = 3;
// The maker's read of the key identifier and the signature inside an NDEF file.
constexpr size_t kKidOffset = 0x00DF;
// The signature window starts right after the one-byte key identifier window at DF. Both are
// answered by readBinary() in place of the file's own bytes.
constexpr size_t kSignatureOffset = 0x00E0;
constexpr size_t kSignatureSize = 32;
constexpr uint32_t kCounterMax = 0xFFFFF;

const Bytes kDefaultPassword = *ParseHex("5D5C533DDAD767DB5B9EDB24B9CAD8E5");

// Appends the low 16 bits of v, high byte first: 1024 becomes 04 00.
void Put16(Bytes& b, size_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// A file of two length bytes, then the body.
Bytes WithLength(const Bytes& body, size_t length)
{
    // The length is written as given and need not match the body: systemFile() counts the two
    // length bytes as well, signatureFile() counts the body alone.
    Bytes file(body.size() + 2);
    file[0] = static_cast<uint8_t>(length >> 8);
    file[1] = static_cast<uint8_t>(length);
    std::copy(body.begin(), body.end(), file.begin() + 2);
    return file;
}

uint8_t EntryByte(const nlohmann::json& v, const std::string& family, const std::string& key)
{
    const Bytes b = EntryHex(v, family, key);
    // The code after Refuse() relies on it not returning: an empty value would otherwise reach
    // b[0]. The checks in load() depend on this too.
    if (b.size() != 1)
        Refuse(family, key, "must be one byte");
    return b[0];
}

bool IsAccessByte(uint8_t b, bool write)
{
    // Each permanent value is accepted on its own side only: FE for read, FF for write. This lets
    // IsPermanent() test for both without knowing which side it was given.
    return b == kAccessFree || b == kAccessPassword || b == (write ? kAccessWriteLocked : kAccessReadLocked);
}

bool IsPermanent(uint8_t b) { return b == kAccessReadLocked || b == kAccessWriteLocked; }

}  // namespace

Type4Application::Type4Application()
{
    // files_ holds at least one file from here on, as load() refuses an empty list. The use of
    // files_[0] in load() and the count minus one in systemFile() depend on that.
    files_.push_back(NdefFile{0x0001, 0x04, Bytes(kDefaultNdefFileSize, 0), kAccessFree, kAccessFree});
    passwords_.fill(kDefaultPassword);
}

// ---- files ------------------------------------------------------------------

Bytes Type4Application::capabilityContainer() const
{
    Bytes cc;
    // Seven header bytes (length, version, MLe, MLc) and one block of 8 bytes per NDEF file: one
    // file gives 15, eight give 71.
    Put16(cc, 7 + 8 * files_.size());
    cc.push_back(0x20);  // mapping version 2.0
    Put16(cc, kMaxResponseData);
    Put16(cc, kMaxCommandData);
    for (const auto& f : files_) {
        cc.push_back(f.type);
        // Length of the rest of the block: two bytes each for identifier and size, one each for
        // read and write access.
        cc.push_back(0x06);
        Put16(cc, f.id);
        Put16(cc, f.content.size());
        cc.push_back(f.read);
        cc.push_back(f.write);
    }
    // A declared length replaces the computed one and may pad the file with zeros, but it does not
    // cut it. For one file, 0017 extends the 15 bytes to 23, while 000A leaves all 15 in place
    // under the smaller number.
    if (ccLength_) {
        cc[0] = static_cast<uint8_t>(*ccLength_ >> 8);
        cc[1] = static_cast<uint8_t>(*ccLength_);
        if (cc.size() < *ccLength_)
            cc.resize(*ccLength_, 0);
    }
    return cc;
}

// ZT52B layout: length, I2C protect, I2C watchdog, GPO, a reserved byte, RF
// enable, NDEF file count − 1, the UID (7 or 10 bytes), memory size, product
// code. PLIX2KL layout: length, GPO, counter control, 20-bit counter,
// version, the 7-byte UID, memory size, product code.
Bytes Type4Application::systemFile() const
{
    Bytes body;
    if (layout_ == SystemLayout::Plix2kl) {
        body = {gpo_, counterControl_, static_cast<uint8_t>(counter_ >> 16), static_cast<uint8_t>(counter_ >> 8),
                static_cast<uint8_t>(counter_), version_};
        // The UID field has a fixed width in this layout, so a shorter UID is filled with zeros
        // and a longer one is cut to 7 bytes.
        Bytes uid7 = uid_;
        uid7.resize(7, 0);
        body.insert(body.end(), uid7.begin(), uid7.end());
    } else {
        // Unless a value was loaded or written, the file number follows the list: three files give
        // 02.
        body = {i2cProtect_, i2cWatchdog_, gpo_, cvReserved_, rfEnable_,
                ndefFileNumber_.value_or(static_cast<uint8_t>(files_.size() - 1))};
        Bytes uid = uid_;
        uid.resize(uid_.size() == 10 ? 10 : 7, 0);
        body.insert(body.end(), uid.begin(), uid.end());
    }
    Put16(body, memorySize_);
    body.push_back(productCode_);
    // The length counts itself. With a 7-byte UID the body has 6 + 7 + 2 + 1 = 16 bytes, so the
    // file starts with 0012.
    if (!systemLength_)
        return WithLength(body, body.size() + 2);
    Bytes file = WithLength(body, *systemLength_);
    // Unlike the CC, the system file is cut as well as padded to its declared length, though the
    // two length bytes stay even for 0000 or 0001. A declared 0008 ends the file after the NDEF
    // file number.
    file.resize(std::max<size_t>(*systemLength_, 2), 0);
    return file;
}

Bytes Type4Application::signatureFile() const
{
    return WithLength(signature_, signature_.size());
}

NdefFile* Type4Application::selectedNdef()
{
    // Null unless an NDEF file is selected. The index is tested again because load() can replace
    // files_ with a shorter list. The pointer leads into files_ and must not be kept across such a
    // replacement.
    return selected_ == Selected::Ndef && selectedNdef_ < files_.size() ? &files_[selectedNdef_] : nullptr;
}

void Type4Application::endSession()
{
    applicationSelected_ = false;
    selected_ = Selected::None;
    // Rights end with the session, but retries_ is left as it is: a new session does not bring
    // back the tries used up by wrong passwords.
    granted_.fill(false);
    countedThisSession_ = false;
}

// ---- commands ---------------------------------------------------------------

bool Type4Application::wantsWaitingTime(const Bytes& c) const
{
    // Looks at the instruction byte whatever the class, so an entry D6 covers both the standard
    // and the A2 command.
    return c.size() >= 2 && std::find(waitBefore_.begin(), waitBefore_.end(), c[1]) != waitBefore_.end();
}

Bytes Type4Application::apdu(const Bytes& c)
{
    // The handlers read c[0] to c[3] without testing the size again, so this check has to stay
    // ahead of the dispatch.
    if (c.size() < 4)
        return Sw(0x6700);
    // Class A2 reuses some standard instruction codes with other meanings: 28 and 26 deal with the
    // permanent states here, with the password requirement under class 00.
    if (c[0] == 0xA2) {
        switch (c[1]) {
        case 0xB0: return readBinary(c, true);
        case 0xD6: return proprietaryUpdate(c);
        case 0x28: return changeAccess(c, AccessChange::Permanent);
        case 0x26: return changeAccess(c, AccessChange::UndoPermanent);
        default: return Sw(0x6D00);
        }
    }
    if (c[0] != 0x00)
        return Sw(0x6E00);
    switch (c[1]) {
    case 0xA4: return select(c);
    case 0xB0: return readBinary(c, false);
    case 0xD6: return updateBinary(c);
    case 0x20: return verify(c);
    case 0x24: return changeReferenceData(c);
    case 0x28: return changeAccess(c, AccessChange::RequirePassword);
    case 0x26: return changeAccess(c, AccessChange::Free);
    case 0x84: {  // GET CHALLENGE
        // A missing or zero Le asks for 8 bytes; otherwise Le gives the count, so 10 yields 16
        // bytes.
        const size_t n = c.size() >= 5 && c[4] ? c[4] : 8;
        Bytes out;
        for (size_t i = 0; i < n; ++i) {
            // A linear congruential step per byte. The state stays in challenge_, so successive
            // commands continue one sequence. The byte is taken from bits 16 to 23, as the low
            // bits of such a generator repeat after short periods.
            challenge_ = challenge_ * 1103515245u + 12345u;
            out.push_back(static_cast<uint8_t>(challenge_ >> 16));
        }
        return WithSw(out, 0x9000);
    }
    default: return Sw(0x6D00);
    }
}

Bytes Type4Application::select(const Bytes& c)
{
    const auto data = CommandData(c);
    if (!data)
        return Sw(0x6700);
    if (c[2] == 0x04) {  // by name: the NDEF application of version 2.0 or 1.0
        if (!ndefApplication_ || (*data != kNdefApplicationV2 && *data != kNdefApplicationV1) ||
            (!onlyApplication_.empty() && *data != onlyApplication_))
            return Sw(0x6A82);
        applicationSelected_ = true;
        // Selecting the application drops the file selection, so a file must be selected again
        // before a read. Rights already in granted_ stay.
        selected_ = Selected::None;
        return Sw(0x9000);
    }
    if (c[2] != 0x00 || (c[3] != 0x0C && c[3] != 0x00))
        return Sw(0x6A86);
    if (data->size() != 2)
        return Sw(0x6700);
    const uint16_t id = static_cast<uint16_t>((*data)[0] << 8 | (*data)[1]);
    // Tested before the application check and before the tag's own files, so an identifier listed
    // here hides a CC, system or NDEF file with the same number.
    if (std::find(otherFiles_.begin(), otherFiles_.end(), id) != otherFiles_.end()) {
        selected_ = Selected::None;  // found, whatever application is selected; nothing to read
        return Sw(0x9000);
    }
    if (!applicationSelected_)
        return Sw(0x6A82);
    // The fixed identifiers come before the NDEF list. E101 and E100 count as present only with a
    // system layout or a signature; without one, they are looked up among the NDEF files like
    // other numbers.
    if (id == kCcFile)
        selected_ = Selected::Cc;
    else if (id == kSystemFile && layout_ != SystemLayout::None)
        selected_ = Selected::System;
    else if (id == kSignatureFile && !signature_.empty())
        selected_ = Selected::Signature;
    else {
        // load() does not refuse duplicate identifiers; the first file in the list wins. An
        // unknown identifier returns 6A82 before selected_ changes, so the earlier selection
        // remains in force.
        const auto it = std::find_if(files_.begin(), files_.end(), [id](const NdefFile& f) { return f.id == id; });
        if (it == files_.end())
            return Sw(0x6A82);
        selected_ = Selected::Ndef;
        selectedNdef_ = static_cast<size_t>(it - files_.begin());
    }
    return Sw(0x9000);
}

// The counter of the PLIX2KL layout: counter control bit 0 lets it count,
// bit 1 chooses what it counts (0: the first READ BINARY of an NDEF file in a
// session, 1: the first UPDATE BINARY); it stops at FFFFF.
void Type4Application::countAccess(bool write)
{
    if (layout_ != SystemLayout::Plix2kl || !(counterControl_ & 0x01) || countedThisSession_)
        return;
    // Bit 1 set means that updates count, so the call goes on only if its kind matches the bit:
    // control 01 counts reads, 03 counts updates.
    if (((counterControl_ & 0x02) != 0) != write)
        return;
    // Set even when the counter is already at its maximum, and cleared in endSession(), so a
    // session adds at most one.
    countedThisSession_ = true;
    if (counter_ < kCounterMax)
        ++counter_;
}

Bytes Type4Application::readBinary(const Bytes& c, bool extended)
{
    if (selected_ == Selected::None)
        return Sw(0x6A82);
    if (c.size() > 5)
        return Sw(0x6700);
    // In the standard command the top bit of P1 announces a short file identifier, which leaves 15
    // bits of offset. The A2 form takes all 16 bits as offset.
    if (!extended && (c[2] & 0x80))
        return Sw(0x6B00);  // a short file identifier is not supported
    const size_t offset = static_cast<size_t>(c[2] << 8 | c[3]);
    // A missing or zero Le stands for 256. That is above the limit of 246, so such a read ends in
    // 6A80; a reader has to name a length from 1 to F6.
    size_t le = c.size() == 5 ? c[4] : 0;
    if (le == 0)
        le = 256;
    if (le > kMaxResponseData)
        return Sw(0x6A80);

    Bytes file;
    switch (selected_) {
    case Selected::Cc: file = capabilityContainer(); break;
    case Selected::System: file = systemFile(); break;
    case Selected::Signature: file = signatureFile(); break;
    case Selected::Ndef: {
        NdefFile& f = *selectedNdef();
        // The permanent lock is tested on its own, so a granted read password does not open a file
        // marked FE.
        if (f.read == kAccessReadLocked || (f.read == kAccessPassword && !granted_[int(Password::Read)]))
            return Sw(0x6982);
        // Both windows answer only to their exact offset and length; a longer read across the same
        // place returns the stored file bytes. They come after the access check and return before
        // countAccess(), so they do not move the counter.
        if (kid_ && offset == kKidOffset && le == 1)
            return WithSw({*kid_}, 0x9000);
        if (!signature_.empty() && offset == kSignatureOffset && le == kSignatureSize)
            return WithSw(signature_, 0x9000);
        countAccess(false);
        file = f.content;
        break;
    }
    case Selected::None: break;
    }
    // An offset equal to the file size passes and yields no data with 6282; one byte further gives
    // 6B00.
    if (offset > file.size())
        return Sw(0x6B00);
    // A read past the end is shortened and marked 6282: asking for 32 bytes from offset 0 of a
    // 15-byte CC returns 15.
    const size_t n = std::min(le, file.size() - offset);
    Bytes out(file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + n));
    return WithSw(out, n < le ? 0x6282 : 0x9000);
}

Bytes Type4Application::updateBinary(const Bytes& c)
{
    if (selected_ == Selected::None)
        return Sw(0x6A82);
    const auto data = CommandData(c);
    // The command must end with its data; a trailing Le makes the size differ and is refused.
    if (!data || c.size() != 5 + data->size())
        return Sw(0x6700);
    if (data->size() > kMaxCommandData)
        return Sw(0x6A80);
    if (c[2] & 0x80)
        return Sw(0x6B00);
    const size_t offset = static_cast<size_t>(c[2] << 8 | c[3]);
    // The system file goes its own way before the NDEF checks, because it depends on the I2C
    // password and not on an access byte.
    if (selected_ == Selected::System)
        return updateSystemFile(offset, *data);
    NdefFile* f = selectedNdef();
    if (!f)
        return Sw(0x6982);  // the CC and the signature are read only
    if (f->write == kAccessWriteLocked || (f->write == kAccessPassword && !granted_[int(Password::Write)]))
        return Sw(0x6982);
    // Writes do not extend a file. In one of 1024 bytes, 5 bytes at offset 1020 would end at 1025,
    // so the command gets 6A84 and nothing is written.
    if (offset + data->size() > f->content.size())
        return Sw(0x6A84);
    std::copy(data->begin(), data->end(), f->content.begin() + static_cast<long>(offset));
    // Counted after the copy, so a refused update neither moves the counter nor uses up the
    // session's one count.
    countAccess(true);
    return Sw(0x9000);
}

// The configuration bytes of the system file take writes after the I2C
// password: ZT52B layout offsets 2 to 7, PLIX2KL layout the GPO and counter
// control bytes while their lock bit (b7) is clear. The rest is read only.
Bytes Type4Application::updateSystemFile(size_t offset, const Bytes& data)
{
    if (!granted_[int(Password::I2c)])
        return Sw(0x6982);
    if (data.empty())
        return Sw(0x6700);
    const size_t end = offset + data.size();
    if (layout_ == SystemLayout::Plix2kl) {
        // Offsets include the two length bytes, so 2 is the GPO byte and 3 the counter control; an
        // end of 4 is the furthest allowed.
        if (offset < 2 || end > 4)
            return Sw(0x6985);
        // All bytes are tested for their lock bit before the first is stored. If the counter
        // control is locked, a two-byte write leaves the GPO unchanged too. Storing a value with
        // b7 set locks that byte against later writes.
        for (size_t i = 0; i < data.size(); ++i) {
            uint8_t& field = offset + i == 2 ? gpo_ : counterControl_;
            if (field & 0x80)
                return Sw(0x6985);
        }
        for (size_t i = 0; i < data.size(); ++i)
            (offset + i == 2 ? gpo_ : counterControl_) = data[i];
        return Sw(0x9000);
    }
    if (offset < 2 || end > 8)
        return Sw(0x6985);
    // The order must follow the file layout, since offset 2 maps to index 0: a byte for offset 4
    // lands in gpo_. Offset 7 has no entry here because its field is optional.
    uint8_t* fields[] = {&i2cProtect_, &i2cWatchdog_, &gpo_, &cvReserved_, &rfEnable_};
    for (size_t i = 0; i < data.size(); ++i) {
        if (offset + i == 7)
            ndefFileNumber_ = data[i];  // kept as written; the CC still lists the files
        else
            *fields[offset + i - 2] = data[i];
    }
    return Sw(0x9000);
}

// VERIFY: P2 01 read, 02 write, 03 I2C password. Without data it tells whether
// the right is needed (6300) or refused for good (6984); with the 16 bytes it
// grants the right for the session or counts down the retries (63C2 .. 63C0).
Bytes Type4Application::verify(const Bytes& c)
{
    if (c[2] != 0x00 || c[3] < 0x01 || c[3] > 0x03)
        return Sw(0x6A86);
    if (!applicationSelected_)
        return Sw(0x6985);
    // P2 01 to 03 becomes index 0 to 2 into granted_, retries_ and passwords_. The names in load()
    // and save() use the same order.
    const int p = c[3] - 1;
    if (c.size() == 4 || (c.size() == 5 && c[4] == 0)) {
        if (granted_[p])
            return Sw(0x9000);
        // The I2C password has no access byte to consult, so without the right the answer is
        // simply that it is needed.
        if (p == int(Password::I2c))
            return Sw(0x6300);
        const NdefFile* f = selectedNdef();
        if (!f)
            return Sw(0x6300);
        // An access byte of 00 reports 9000 although nothing was granted: the file is open without
        // a password.
        const uint8_t access = p == int(Password::Read) ? f->read : f->write;
        if (IsPermanent(access))
            return Sw(0x6984);
        return Sw(access == kAccessFree ? 0x9000 : 0x6300);
    }
    const auto data = CommandData(c);
    if (!data || data->size() != kPasswordSize)
        return Sw(0x6700);
    // With no tries left, even the right password is refused, so the comparison is not reached.
    if (retries_[p] == 0)
        return Sw(0x63C0);
    if (*data != passwords_[p]) {
        // A wrong password costs one try and also withdraws a right granted earlier. With a limit
        // of 3 the answers run 63C2, 63C1, 63C0.
        --retries_[p];
        granted_[p] = false;
        return Sw(static_cast<uint16_t>(0x63C0 | retries_[p]));
    }
    // Success restores the full number of tries, so only wrong passwords in a row add up.
    retries_[p] = retryLimit_;
    granted_[p] = true;
    return Sw(0x9000);
}

// CHANGE REFERENCE DATA: a new read or write password (P2 01, 02), or the I2C
// one (03) after the I2C password; all after the write password.
Bytes Type4Application::changeReferenceData(const Bytes& c)
{
    if (c[2] != 0x00 || c[3] < 0x01 || c[3] > 0x03)
        return Sw(0x6A86);
    const auto data = CommandData(c);
    if (!data || data->size() != kPasswordSize)
        return Sw(0x6700);
    const int p = c[3] - 1;
    // The old value is not part of the command; the rights in granted_ stand in for it. Changing
    // the I2C password takes both the write right and its own.
    if (!granted_[int(Password::Write)] || (p == int(Password::I2c) && !granted_[p]))
        return Sw(0x6982);
    passwords_[p] = *data;
    // New tries come with the new password, so a read password that ran out of tries becomes
    // usable again. Wrong tries on the write or I2C password clear the very right needed here, so
    // those two do not come back this way.
    retries_[p] = retryLimit_;
    return Sw(0x9000);
}

// The access changes of the selected NDEF file's read (P2 01) or write (02)
// access, all after the write password: ENABLE (00 28: 00 to 80) and DISABLE
// (00 26: 80 to 00) VERIFICATION REQUIREMENT, ENABLE PERMANENT STATE (A2 28:
// FE or FF for good) and DISABLE PERMANENT STATE (A2 26), which never undoes
// a permanent state over RF.
Bytes Type4Application::changeAccess(const Bytes& c, AccessChange change)
{
    if (c[2] != 0x00 || (c[3] != 0x01 && c[3] != 0x02))
        return Sw(0x6A86);
    NdefFile* f = selectedNdef();
    if (!f)
        return Sw(0x6985);
    const bool read = c[3] == 0x01;
    // A reference into the file entry, so the switch below changes files_ directly and the next
    // read of the CC shows the new access byte.
    uint8_t& access = read ? f->read : f->write;
    // Tested ahead of the password: a permanent state answers 6985 whether or not the write right
    // is held. This also means that the switch never meets a permanent value.
    if (IsPermanent(access))
        return Sw(0x6985);
    if (!granted_[int(Password::Write)])
        return Sw(0x6982);
    switch (change) {
    case AccessChange::RequirePassword: access = kAccessPassword; break;
    case AccessChange::Free: access = kAccessFree; break;
    case AccessChange::Permanent: access = read ? kAccessReadLocked : kAccessWriteLocked; break;
    case AccessChange::UndoPermanent: break;  // nothing permanent to undo
    }
    return Sw(0x9000);
}

// The maker's A2 D6 commands: P1 P2 0001-0008 FILE TYPE UPDATE of that NDEF
// file (data 04 NDEF, 05 proprietary); 001E sends an interrupt pulse on the
// GPO; 001F sets (01) or resets (00) the GPO in state-control mode.
Bytes Type4Application::proprietaryUpdate(const Bytes& c)
{
    const auto data = CommandData(c);
    if (!data)
        return Sw(0x6700);
    if (c[2] != 0x00)
        return Sw(0x6B00);
    const uint8_t p2 = c[3];
    // GPO mode: high nibble on the ZT52B layout (RF side), bits 6:4 on the PLIX2KL one.
    const uint8_t mode = layout_ == SystemLayout::Plix2kl ? (gpo_ >> 4) & 0x07 : gpo_ >> 4;
    // P2 counts files from one in list order, whatever their identifiers: 0001 is files_[0]. With
    // two files, 0003 is within the range but gets 6A82.
    if (p2 >= 0x01 && p2 <= kMaxFiles) {
        if (data->size() != 1)
            return Sw(0x6700);
        if ((*data)[0] != 0x04 && (*data)[0] != 0x05)
            return Sw(0x6A80);
        if (p2 > files_.size())
            return Sw(0x6A82);
        // Only the type byte shown in the CC changes; the content and access bytes stay.
        files_[p2 - 1].type = (*data)[0];
        return Sw(0x9000);
    }
    if (p2 == 0x1E) {
        if (!data->empty())
            return Sw(0x6700);
        // The mode was taken from gpo_ according to the layout. On PLIX2KL the mask removes the
        // lock bit, so C0 and 40 both give mode 4.
        if (mode != 0x04)
            return Sw(0x6985);
        // The pulse is recorded as a count, which save() writes out as gpoInterrupts.
        ++interrupts_;
        return Sw(0x9000);
    }
    if (p2 == 0x1F) {
        if (data->size() != 1 || (*data)[0] > 1)
            return Sw(0x6A80);
        if (mode != 0x05)
            return Sw(0x6985);
        // The level is kept as state and changes only in mode 5, so a GPO value of 50 is needed
        // first.
        gpoLevel_ = (*data)[0] == 1;
        return Sw(0x9000);
    }
    return Sw(0x6B00);
}

// ---- field file ---------------------------------------------------------------

void Type4Application::load(const nlohmann::json& entry, const std::string& family, const Bytes& uid)
{
    // Apart from the UID, an absent key leaves its field as it was. The order of the blocks
    // matters: sizes come before contents, and the retry limit before the counters.
    uid_ = uid;
    if (entry.contains("ndefFileSize")) {
        const auto& v = entry["ndefFileSize"];
        // The upper limit of 7FFF keeps the whole file within the 15-bit offsets of the standard
        // read and update commands.
        if (!v.is_number_integer() || v.get<int64_t>() < 3 || v.get<int64_t>() > 0x7FFF)
            Refuse(family, "ndefFileSize", "must be a file size from 3 to 32767 bytes");
        files_[0].content.resize(static_cast<size_t>(v.get<int>()), 0);
    }
    if (entry.contains("ndefFile")) {
        Bytes file = EntryHex(entry["ndefFile"], family, "ndefFile");
        if (file.size() > files_[0].content.size())
            Refuse(family, "ndefFile", "is longer than the NDEF file");
        // Clearing first keeps the tail of an earlier, longer content from showing behind a
        // shorter one.
        std::fill(files_[0].content.begin(), files_[0].content.end(), 0);
        std::copy(file.begin(), file.end(), files_[0].content.begin());
    }
    if (entry.contains("ndef")) {  // the message alone: NLEN goes in front
        const Bytes message = EntryHex(entry["ndef"], family, "ndef");
        Bytes& content = files_[0].content;
        // The two length bytes need room too, so a file of 1024 bytes takes a message of at most
        // 1022. A 5-byte message is stored as 00 05 and then its bytes.
        if (message.size() + 2 > content.size())
            Refuse(family, "ndef", "does not fit the NDEF file");
        std::fill(content.begin(), content.end(), 0);
        content[0] = static_cast<uint8_t>(message.size() >> 8);
        content[1] = static_cast<uint8_t>(message.size());
        std::copy(message.begin(), message.end(), content.begin() + 2);
    }
    if (entry.contains("readOnly")) {
        if (!entry["readOnly"].is_boolean())
            Refuse(family, "readOnly", "must be true or false");
        // False also sets a value: it frees write access even where a password was required
        // before.
        files_[0].write = entry["readOnly"].get<bool>() ? kAccessWriteLocked : kAccessFree;
    }
    if (entry.contains("files")) {
        const auto& list = entry["files"];
        if (!list.is_array() || list.empty() || list.size() > kMaxFiles)
            Refuse(family, "files", "must list 1 to 8 NDEF files");
        // Built aside and moved in at the end, so a refused entry leaves files_ untouched. The new
        // list replaces whatever the single-file keys above did to files_[0].
        std::vector<NdefFile> files;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            if (!e.is_object())
                Refuse(family, "files", "entries must be objects");
            NdefFile f;
            // Without an id, files are numbered from 0001 by position.
            f.id = static_cast<uint16_t>(i + 1);
            if (e.contains("id")) {
                const Bytes id = EntryHex(e["id"], family, "files.id");
                if (id.size() != 2)
                    Refuse(family, "files.id", "must be two bytes");
                f.id = static_cast<uint16_t>(id[0] << 8 | id[1]);
            }
            // The type is tested before the number is fetched, and the range after it, so a
            // missing size can share the same range test through its default.
            if (e.contains("size") && !e["size"].is_number_integer())
                Refuse(family, "files.size", "must be a file size from 3 to 32767 bytes");
            const int64_t size =
                e.contains("size") ? e["size"].get<int64_t>() : static_cast<int64_t>(kDefaultNdefFileSize);
            if (size < 3 || size > 0x7FFF)
                Refuse(family, "files.size", "must be a file size from 3 to 32767 bytes");
            f.content.assign(static_cast<size_t>(size), 0);
            // If an entry has both keys, content wins and ndef is not looked at.
            if (e.contains("content")) {
                const Bytes content = EntryHex(e["content"], family, "files.content");
                if (content.size() > f.content.size())
                    Refuse(family, "files.content", "is longer than the file");
                std::copy(content.begin(), content.end(), f.content.begin());
            } else if (e.contains("ndef")) {
                const Bytes message = EntryHex(e["ndef"], family, "files.ndef");
                if (message.size() + 2 > f.content.size())
                    Refuse(family, "files.ndef", "does not fit the file");
                f.content[0] = static_cast<uint8_t>(message.size() >> 8);
                f.content[1] = static_cast<uint8_t>(message.size());
                std::copy(message.begin(), message.end(), f.content.begin() + 2);
            }
            if (e.contains("read"))
                f.read = EntryByte(e["read"], family, "files.read");
            if (e.contains("write"))
                f.write = EntryByte(e["write"], family, "files.write");
            // Tested after both optional keys, so the bytes in force are checked whether they were
            // given or are defaults.
            if (!IsAccessByte(f.read, false) || !IsAccessByte(f.write, true))
                Refuse(family, "files", "access bytes are 00, 80, FE (read) or FF (write)");
            if (e.contains("type"))
                f.type = EntryByte(e["type"], family, "files.type");
            files.push_back(std::move(f));
        }
        files_ = std::move(files);
    }
    if (entry.contains("otherFiles")) {
        const auto& list = entry["otherFiles"];
        if (!list.is_array())
            Refuse(family, "otherFiles", "must be a list of file identifiers");
        std::vector<uint16_t> ids;
        for (const auto& e : list) {
            const Bytes id = EntryHex(e, family, "otherFiles");
            if (id.size() != 2)
                Refuse(family, "otherFiles", "must hold file identifiers of two bytes");
            ids.push_back(static_cast<uint16_t>(id[0] << 8 | id[1]));
        }
        otherFiles_ = std::move(ids);
    }
    if (entry.contains("passwords")) {
        const auto& p = entry["passwords"];
        if (!p.is_object())
            Refuse(family, "passwords", "must name read, write and i2c");
        // The position in this list is the index into passwords_, so the order must stay read,
        // write, i2c. Names left out keep their present password.
        const char* names[] = {"read", "write", "i2c"};
        for (int i = 0; i < 3; ++i) {
            if (!p.contains(names[i]))
                continue;
            Bytes pwd = EntryHex(p[names[i]], family, std::string("passwords.") + names[i]);
            if (pwd.size() != kPasswordSize)
                Refuse(family, std::string("passwords.") + names[i], "must be 16 bytes");
            passwords_[i] = std::move(pwd);
        }
    }
    if (entry.contains("retryLimit")) {
        const auto& l = entry["retryLimit"];
        // 63Cx counts the tries left in one digit.
        if (!l.is_number_integer() || l.get<int64_t>() < 1 || l.get<int64_t>() > 15)
            Refuse(family, "retryLimit", "goes from 1 to 15");
        // A new limit also refills all three counters. It has to be handled before retries, whose
        // values are checked against it and would otherwise be overwritten.
        retryLimit_ = l.get<int>();
        retries_.fill(retryLimit_);
    }
    if (entry.contains("retries")) {
        const auto& r = entry["retries"];
        if (!r.is_array() || r.size() != 3)
            Refuse(family, "retries", "must give the read, write and I2C counters");
        for (int i = 0; i < 3; ++i) {
            if (!r[i].is_number_integer() || r[i].get<int64_t>() < 0 || r[i].get<int64_t>() > retryLimit_)
                Refuse(family, "retries", "counters go from 0 to the retry limit");
            retries_[i] = r[i].get<int>();
        }
    }
    if (entry.contains("systemFile")) {
        const auto& s = entry["systemFile"];
        if (!s.is_object())
            Refuse(family, "systemFile", "must be an object");
        if (s.contains("layout") && !s["layout"].is_string())
            Refuse(family, "systemFile.layout", "must be ZT52B, PLIX2KL or none");
        // A systemFile object without a layout selects ZT52B, even if another layout was in force
        // before.
        const std::string layout = s.value("layout", std::string("ZT52B"));
        if (layout == "ZT52B")
            layout_ = SystemLayout::Zt52b;
        else if (layout == "PLIX2KL")
            layout_ = SystemLayout::Plix2kl;
        else if (layout == "none")
            layout_ = SystemLayout::None;
        else
            Refuse(family, "systemFile.layout", "must be ZT52B, PLIX2KL or none");
        // Keys of both layouts are accepted whichever one is chosen; systemFile() picks the fields
        // its layout shows.
        const std::pair<const char*, uint8_t*> bytes[] = {
            {"i2cProtect", &i2cProtect_}, {"i2cWatchdog", &i2cWatchdog_}, {"gpo", &gpo_},
            {"cvReserved", &cvReserved_}, {"rfEnable", &rfEnable_}, {"counterControl", &counterControl_},
            {"version", &version_}, {"productCode", &productCode_}};
        for (const auto& [key, field] : bytes)
            if (s.contains(key))
                *field = EntryByte(s[key], family, std::string("systemFile.") + key);
        if (s.contains("memorySize")) {
            const Bytes m = EntryHex(s["memorySize"], family, "systemFile.memorySize");
            if (m.size() != 2)
                Refuse(family, "systemFile.memorySize", "must be two bytes");
            memorySize_ = static_cast<uint16_t>(m[0] << 8 | m[1]);
        }
        if (s.contains("counter")) {
            const Bytes m = EntryHex(s["counter"], family, "systemFile.counter");
            // Three bytes carry 20 bits, so the first may not exceed 0F: 0F FF FF is the highest
            // value and equals kCounterMax.
            if (m.size() != 3 || m[0] > 0x0F)
                Refuse(family, "systemFile.counter", "must be 20 bits in three bytes");
            counter_ = static_cast<uint32_t>(m[0] << 16 | m[1] << 8 | m[2]);
        }
    }
    if (entry.contains("ndefApplication")) {
        // true: both names; "1.0" or "2.0": that version's name alone; false: none.
        const auto& v = entry["ndefApplication"];
        if (v.is_boolean()) {
            ndefApplication_ = v.get<bool>();
            // An empty name means that select() accepts both versions, so a restriction from an
            // earlier load must be cleared here.
            onlyApplication_.clear();
        } else if (v == "1.0" || v == "2.0") {
            ndefApplication_ = true;
            onlyApplication_ = v == "1.0" ? kNdefApplicationV1 : kNdefApplicationV2;
        } else {
            Refuse(family, "ndefApplication", "must be true, false, \"1.0\" or \"2.0\"");
        }
    }
    // Reads a two-byte length, high byte first, that the tag is to announce even where it differs
    // from the real size.
    const auto declared = [&](const nlohmann::json& value, const std::string& key) {
        const Bytes m = EntryHex(value, family, key);
        if (m.size() != 2)
            Refuse(family, key, "must be two bytes");
        return static_cast<uint16_t>(m[0] << 8 | m[1]);
    };
    if (entry.contains("ccLength"))
        ccLength_ = declared(entry["ccLength"], "ccLength");
    if (entry.contains("systemFile") && entry["systemFile"].contains("length"))
        systemLength_ = declared(entry["systemFile"]["length"], "systemFile.length");
    if (entry.contains("systemFile") && entry["systemFile"].contains("ndefFileNumber"))
        ndefFileNumber_ = EntryByte(entry["systemFile"]["ndefFileNumber"], family, "systemFile.ndefFileNumber");
    if (entry.contains("kid"))
        kid_ = EntryByte(entry["kid"], family, "kid");
    if (entry.contains("signature")) {
        Bytes sig = EntryHex(entry["signature"], family, "signature");
        if (sig.size() != kSignatureSize)
            Refuse(family, "signature", "must be 32 bytes");
        signature_ = std::move(sig);
    }
    if (entry.contains("waitBefore")) {
        const Bytes ins = EntryHex(entry["waitBefore"], family, "waitBefore");
        waitBefore_.assign(ins.begin(), ins.end());
    }
    if (entry.contains("wtxm")) {
        const uint8_t m = EntryByte(entry["wtxm"], family, "wtxm");
        // The range keeps zero and values above 59 out of wtxm_, so code that uses the field need
        // not test it again.
        if (m < 1 || m > 59)
            Refuse(family, "wtxm", "must be 1 to 59 (ISO/IEC 14443-4)");
        wtxm_ = m;
    }
    if (entry.contains("gpoLevel")) {
        if (!entry["gpoLevel"].is_boolean())
            Refuse(family, "gpoLevel", "must be true or false");
        gpoLevel_ = entry["gpoLevel"].get<bool>();
    }
    if (entry.contains("gpoInterrupts")) {
        const auto& n = entry["gpoInterrupts"];
        // The upper limit makes the later conversion to int fit.
        if (!n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() > INT32_MAX)
            Refuse(family, "gpoInterrupts", "must be a count");
        interrupts_ = entry["gpoInterrupts"].get<int>();
    }
}

void Type4Application::save(nlohmann::json& out) const
{
    // Writes the complete list under files, so the shorthand keys ndefFile, ndef and readOnly are
    // not needed to restore the contents and access bytes.
    nlohmann::json files = nlohmann::json::array();
    for (const auto& f : files_) {
        files.push_back({{"id", ToHex(Bytes{static_cast<uint8_t>(f.id >> 8), static_cast<uint8_t>(f.id)})},
                         {"type", ToHex(Bytes{f.type})},
                         {"size", f.content.size()},
                         {"content", ToHex(f.content)},
                         {"read", ToHex(Bytes{f.read})},
                         {"write", ToHex(Bytes{f.write})}});
    }
    out["files"] = files;
    if (!otherFiles_.empty()) {
        nlohmann::json others = nlohmann::json::array();
        for (uint16_t id : otherFiles_)
            others.push_back(ToHex(Bytes{static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)}));
        out["otherFiles"] = others;
    }
    out["passwords"] = {{"read", ToHex(passwords_[0])}, {"write", ToHex(passwords_[1])}, {"i2c", ToHex(passwords_[2])}};
    out["retries"] = {retries_[0], retries_[1], retries_[2]};
    // Left out at the default of 3. When present, load() still applies it before retries, since it
    // looks keys up by name and not by their order in the JSON.
    if (retryLimit_ != kRetries)
        out["retryLimit"] = retryLimit_;
    const char* layout = layout_ == SystemLayout::Plix2kl ? "PLIX2KL" : layout_ == SystemLayout::None ? "none" : "ZT52B";
    out["systemFile"] = {{"layout", layout},
                         {"i2cProtect", ToHex(Bytes{i2cProtect_})},
                         {"i2cWatchdog", ToHex(Bytes{i2cWatchdog_})},
                         {"gpo", ToHex(Bytes{gpo_})},
                         {"cvReserved", ToHex(Bytes{cvReserved_})},
                         {"rfEnable", ToHex(Bytes{rfEnable_})},
                         {"counterControl", ToHex(Bytes{counterControl_})},
                         {"counter", ToHex(Bytes{static_cast<uint8_t>(counter_ >> 16), static_cast<uint8_t>(counter_ >> 8),
                                                 static_cast<uint8_t>(counter_)})},
                         {"version", ToHex(Bytes{version_})},
                         {"memorySize", ToHex(Bytes{static_cast<uint8_t>(memorySize_ >> 8), static_cast<uint8_t>(memorySize_)})},
                         {"productCode", ToHex(Bytes{productCode_})}};
    // Optional values are written only if set. Writing the computed number instead would turn it
    // into a fixed one on the next load, and it would no longer follow the file list.
    if (ndefFileNumber_)
        out["systemFile"]["ndefFileNumber"] = ToHex(Bytes{*ndefFileNumber_});
    const auto twoBytes = [](uint16_t v) { return ToHex(Bytes{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}); };
    if (systemLength_)
        out["systemFile"]["length"] = twoBytes(*systemLength_);
    if (ccLength_)
        out["ccLength"] = twoBytes(*ccLength_);
    // Nothing is written when both names are accepted.
    if (!ndefApplication_)
        out["ndefApplication"] = false;
    else if (!onlyApplication_.empty())
        out["ndefApplication"] = onlyApplication_ == kNdefApplicationV1 ? "1.0" : "2.0";
    if (kid_)
        out["kid"] = ToHex(Bytes{*kid_});
    if (!signature_.empty())
        out["signature"] = ToHex(signature_);
    if (!waitBefore_.empty())
        out["waitBefore"] = ToHex(Bytes(waitBefore_.begin(), waitBefore_.end()));
    out["wtxm"] = ToHex(Bytes{wtxm_});
    out["gpoLevel"] = gpoLevel_;  // read back only
    out["gpoInterrupts"] = interrupts_;
}

}  // namespace sim::iso14443a
