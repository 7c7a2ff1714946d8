#pragma once

// NFC Forum type 2 tag: pages of 4 bytes, READ of 16 bytes (wrapping past the
// last page), WRITE of one page and the two-frame COMPATIBILITY WRITE, each
// answered by a 4-bit ACK or NAK; the UID and its check bytes in pages 0 to 2,
// the static lock bytes in page 2 and the one-time-programmable capability
// container in page 3.

#include "Iso14443aCard.h"

#include <array>

namespace sim::iso14443a {

constexpr uint8_t kAck = 0x0A;
constexpr uint8_t kNakInvalid = 0x00;  // address or command not allowed
constexpr uint8_t kNakCrc = 0x01;      // parity or CRC error

// The static lock bits of page 2 (bytes 2 and 3): L3 (the CC) and L4 to L7 in
// the high five bits of the first byte, L8 to L15 in the second; block-lock bits
// in bits 0 to 2 freeze the lock bits themselves (CC, pages 4-9, pages 10-15).
bool PageLocked(uint8_t lock0, uint8_t lock1, int page);
// The lock bytes after a WRITE to page 2 asked for these bits: bits are only
// ever set, and frozen ones stay as they were.
std::array<uint8_t, 2> LockBytesAfterWrite(uint8_t lock0, uint8_t lock1, uint8_t want0, uint8_t want1);

class Type2Tag : public Iso14443aCard {
public:
    Type2Tag();
    std::string type() const override { return "Type2"; }
    void load(const nlohmann::json& entry) override;
    nlohmann::json save() const override;
    std::span<const KeyRow> keys() const override;

    int pageCount() const { return static_cast<int>(memory_.size() / 4); }

protected:
    std::optional<Bytes> onSelected(const Frame& in) override;
    void resetSession() override { pendingWrite_ = -1; }

private:
    void apply(const nlohmann::json& entry);
    void writeUidPages();
    std::optional<Bytes> nak(uint8_t code);
    // The WRITE rules of one page; false for a page the tag refuses.
    bool writePage(int page, const uint8_t* data);

    Bytes memory_;
    int pendingWrite_ = -1;  // page of a COMPATIBILITY WRITE waiting for its data
};

}  // namespace sim::iso14443a
