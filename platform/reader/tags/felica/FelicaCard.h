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
    nlohmann::json save() const override;

    using Handler = std::optional<Bytes> (FelicaCard::*)(const Bytes& params);
    struct Command {
        uint8_t code;
        Handler handler;
    };

    // The command handlers, rows of the card's table.
    std::optional<Bytes> polling(const Bytes& params);

protected:
    std::array<uint8_t, 8> idm_{};
    std::array<uint8_t, 8> pmm_{};
    uint16_t systemCode_ = 0x12FC;
};

}  // namespace sim::felica
