#pragma once

// A FeliCa card (JIS X 6319-4, as ISO/IEC 18092 carries it at 212 and 424
// kbit/s): its manufacture ID (IDm), manufacture parameter (PMm) and system
// code, and its commands as rows of a table, each taking the frame after the
// command code. Polling (00) is the one command every card knows; the reads
// and writes of a card's services are further rows.

#include "sim/Hex.h"
#include "sim/TagModel.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace sim::felica {

class FelicaCard : public TagModel {
public:
    FelicaCard();

    std::string type() const override { return "FeliCa"; }
    Protocol protocol() const override { return Protocol::ISO18092; }
    std::string id() const override;

    void powerOff() override {}
    std::optional<Bytes> onFrame(const Frame& in) override;
    // The card's frames carry no CRC in the answers the reader passes on.
    ReplyShape lastReplyShape() const override { return ReplyShape{.crc = false}; }

    void load(const nlohmann::json& entry) override;
    std::span<const KeyRow> keys() const override;
    nlohmann::json save() const override;

    using Handler = std::optional<Bytes> (FelicaCard::*)(const Bytes& params);
    struct Command {
        uint8_t code;
        Handler handler;
    };

    // The command handlers, rows of the card's table.
    std::optional<Bytes> polling(const Bytes& params);
    std::optional<Bytes> readWithoutEncryption(const Bytes& params);
    std::optional<Bytes> writeWithoutEncryption(const Bytes& params);

    static constexpr size_t kBlockBytes = 16;

protected:
    // The part of Read and Write that both share: the IDm, the service code
    // list and the block list. Nothing when the frame is not for this card or
    // ends early; else the status flags (00 00 or 01 and the error) and the
    // block numbers.
    struct BlockAccess {
        uint8_t sf1 = 0, sf2 = 0;
        std::vector<int> blocks;
        size_t end = 0;  // where the block list ends in the parameters
    };
    std::optional<BlockAccess> parseBlockAccess(const Bytes& p, bool write) const;
    Bytes answerHead(uint8_t response, uint8_t sf1, uint8_t sf2) const;

    std::array<uint8_t, 8> idm_{};
    std::array<uint8_t, 8> pmm_{};
    uint16_t systemCode_ = 0x12FC;
    // Services as their codes (0009 read/write, 000B read-only: the NFC Forum
    // type 3 NDEF services); all of them reach the same blocks.
    std::vector<uint16_t> services_{0x0009, 0x000B};
    int blockCount_ = 32;
    std::map<int, std::array<uint8_t, kBlockBytes>> blocks_;  // blocks not all zero
};

}  // namespace sim::felica
