#pragma once

// The NFC Forum type 4 application of the type-4A tags (ZT52B, PLIX and VX40GP
// lines): both NDEF application names, the capability container E103 with one
// NDEF File Control TLV per NDEF file, up to eight NDEF files with their
// access conditions, the read, write and I2C passwords with their session
// rights and retry counters, the system file E101 of the two layouts, the
// signature file E100, and the maker's commands of class A2. Pure: command
// APDU in, response APDU out, no air interface.

#include "sim/Hex.h"
#include "sim/JsonInput.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::iso14443a {

// Access condition bytes of an NDEF File Control TLV.
constexpr uint8_t kAccessFree = 0x00;
constexpr uint8_t kAccessPassword = 0x80;
constexpr uint8_t kAccessReadLocked = 0xFE;   // read: permanently refused
constexpr uint8_t kAccessWriteLocked = 0xFF;  // write: permanently refused

enum class SystemLayout { None, Zt52b, Plix2kl };

struct NdefFile {
    uint16_t id = 0x0001;
    uint8_t type = 0x04;  // T field of its TLV: 04 NDEF file, 05 proprietary
    Bytes content;        // NLEN and the message; its size is the file's size
    uint8_t read = kAccessFree;
    uint8_t write = kAccessFree;
};

// The application's keys of a card's entry and of the objects inside them, the
// rows a card of it adds to its table of keys.
inline constexpr KeyRow kType4ApplicationKeys[] = {
    {"", "ndef ndefFile ndefFileSize readOnly files otherFiles passwords retries retryLimit systemFile kid signature "
         "waitBefore wtxm gpoLevel gpoInterrupts ndefApplication ccLength"},
    {"files[]", "id type size content ndef read write"},
    {"passwords", "read write i2c"},
    {"systemFile", "layout i2cProtect i2cWatchdog gpo cvReserved rfEnable counterControl version productCode "
                   "memorySize counter length ndefFileNumber"},
};

class Type4Application {
public:
    Type4Application();

    // The application's keys of a field-file entry, and its save.
    void load(const nlohmann::json& entry, const std::string& family, const Bytes& uid);
    void save(nlohmann::json& out) const;

    Bytes apdu(const Bytes& command);
    // The card asks for more time (S(WTX)) before answering this command.
    bool wantsWaitingTime(const Bytes& command) const;
    uint8_t waitingTimeMultiplier() const { return wtxm_; }
    // The WTXM of the S(WTX) asked for before answering this command, if any.
    std::optional<uint8_t> waitingTimeBefore(const Bytes& command) const
    {
        return wantsWaitingTime(command) ? std::optional<uint8_t>(wtxm_) : std::nullopt;
    }
    // Selection and session rights end (DESELECT, field off, HALT).
    void endSession();

    const std::vector<NdefFile>& files() const { return files_; }

private:
    enum class Password { Read = 0, Write = 1, I2c = 2 };
    enum class Selected { None, Cc, System, Signature, Ndef };

    Bytes capabilityContainer() const;
    Bytes systemFile() const;
    Bytes signatureFile() const;
    NdefFile* selectedNdef();

    Bytes select(const Bytes& c);
    Bytes readBinary(const Bytes& c, bool extended);
    Bytes updateBinary(const Bytes& c);
    Bytes updateSystemFile(size_t offset, const Bytes& data);
    Bytes verify(const Bytes& c);
    Bytes changeReferenceData(const Bytes& c);
    enum class AccessChange { RequirePassword, Free, Permanent, UndoPermanent };
    Bytes changeAccess(const Bytes& c, AccessChange change);
    Bytes proprietaryUpdate(const Bytes& c);
    void countAccess(bool write);

    std::vector<NdefFile> files_;
    // Files outside the NDEF application (a master-file scan finds them): no content.
    std::vector<uint16_t> otherFiles_;
    std::array<Bytes, 3> passwords_;
    std::array<int, 3> retries_{3, 3, 3};
    int retryLimit_ = 3;  // what a right password sets the counter back to
    std::array<bool, 3> granted_{};  // session rights

    // System file fields; the UID comes from the card.
    SystemLayout layout_ = SystemLayout::Zt52b;
    Bytes uid_;
    uint8_t i2cProtect_ = 0x00;
    uint8_t i2cWatchdog_ = 0x00;
    uint8_t gpo_ = 0x00;
    uint8_t cvReserved_ = 0x00;
    uint8_t rfEnable_ = 0x81;
    uint8_t counterControl_ = 0x00;
    uint32_t counter_ = 0;  // 20 bits
    uint8_t version_ = 0x12;
    uint16_t memorySize_ = 0x1FFF;
    uint8_t productCode_ = 0x00;
    std::optional<uint8_t> ndefFileNumber_;
    // Field-file fixtures: a tag without the NDEF application, a CC or a
    // system file declaring another length than its contents (the file is
    // padded with 00 or cut to the declared length).
    bool ndefApplication_ = true;
    Bytes onlyApplication_;  // a tag that knows one version's application name alone
    std::optional<uint16_t> ccLength_;
    std::optional<uint16_t> systemLength_;  // as last written; else the files' count − 1
    bool gpoLevel_ = false;  // state control output
    int interrupts_ = 0;     // GPO pulses sent

    std::optional<uint8_t> kid_;
    Bytes signature_;  // 32 bytes when the tag has one
    std::vector<uint8_t> waitBefore_;  // INS answered after an S(WTX)
    uint8_t wtxm_ = 0x01;

    bool applicationSelected_ = false;
    Selected selected_ = Selected::None;
    size_t selectedNdef_ = 0;
    bool countedThisSession_ = false;
    uint32_t challenge_ = 0x1F2E3D4C;
};

// An ISO-DEP card of either type whose APDUs go to the type 4 application: its waiting
// time extensions are the application's, and a new activation ends its session.
template <typename Card>
class Type4ApplicationCard : public Card {
public:
    using Card::Card;

protected:
    Bytes onApdu(const Bytes& command) override { return application_.apdu(command); }
    std::optional<uint8_t> waitingTimeBefore(const Bytes& command) const override
    {
        return application_.waitingTimeBefore(command);
    }
    void resetApplication() override { application_.endSession(); }

    Type4Application application_;
};

}  // namespace sim::iso14443a
