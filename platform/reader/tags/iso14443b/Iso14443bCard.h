#pragma once

// An ISO/IEC 14443-3 type B card with the block protocol of ISO/IEC 14443-4:
// PUPI, AFI, application data and protocol info; the states IDLE, READY,
// ACTIVE and HALT; REQB and WUPB with their slots (Slot-MARKER), ATTRIB,
// HLTB; then ISO-DEP blocks with the CID and FSD the ATTRIB gave. A family
// derives from it and answers each command APDU.

#include "sim/Hex.h"
#include "sim/TagModel.h"
#include "tags/isodep/IsoDepBlocks.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace sim::iso14443b {

constexpr uint8_t kApf = 0x05;      // anticollision prefix byte of REQB, WUPB and Slot-MARKER
constexpr uint8_t kAttrib = 0x1D;
constexpr uint8_t kHltb = 0x50;
constexpr uint8_t kAtqb = 0x50;     // first byte of the ATQB
constexpr uint8_t kParamWupb = 0x08;
constexpr uint8_t kParamExtendedAtqb = 0x10;

enum class State { Idle, Ready, Active, Halt };
std::string StateName(State s);
std::optional<State> StateFromName(const std::string& name);

// AFI matching of ISO/IEC 14443-3: 00 reaches every card, X0 every card of
// family X, 0Y the cards of sub-family Y of any family, XY that one alone.
bool AfiMatches(uint8_t requested, uint8_t card);

// Whether a card of this bit-rate capability (protocol info byte 1) hears the
// rates of a protocol select's parameter byte: PCD to PICC in bits 7:6, PICC to
// PCD in bits 5:4 (0 is 106 kbit/s, 1 212, 2 424, 3 848).
bool HearsRates(uint8_t bitRateCapability, uint8_t selectParameter);

class Iso14443bCard : public TagModel, private isodep::Application {
public:
    Protocol protocol() const override { return Protocol::ISO14443B; }
    std::string id() const override { return ToHex(pupi_); }
    void powerOff() override;
    std::optional<Bytes> onFrame(const Frame& in) final;

    State state() const { return state_; }
    const Bytes& pupi() const { return pupi_; }

protected:
    Iso14443bCard();

    Bytes onApdu(const Bytes& command) override = 0;
    std::optional<uint8_t> waitingTimeBefore(const Bytes& /*command*/) const override { return std::nullopt; }
    // The application's volatile state back to power-on (DESELECT, HLTB, field off).
    virtual void resetApplication() {}

    // The type B keys of an entry; kCardKeys names them for the first row of
    // the family's table of keys.
    static constexpr KeyRow kCardKeys{"", "type pupi afi applicationData protocolInfo extendedAtqb sfgi mbli "
                                          "higherLayerResponse endlessChaining endlessWtx state"};
    void loadCard(const nlohmann::json& entry, const std::string& family);
    void saveCard(nlohmann::json& out) const;

private:
    std::optional<Bytes> request(const Bytes& b);
    std::optional<Bytes> slotMarker(uint8_t slot);
    std::optional<Bytes> attrib(const Bytes& b);
    std::optional<Bytes> haltB(const Bytes& b);
    Bytes atqb() const;
    void endSession();
    bool supportsCid() const { return (protocolInfo_[2] & 0x01) != 0; }

    Bytes pupi_{0x4B, 0x34, 0x01, 0x23};
    uint8_t afi_ = 0x00;
    Bytes applicationData_{0x00, 0x00, 0x00, 0x00};
    // Bit rates (106 kbit/s only); max frame size FSCI 8 (256) and ISO/IEC
    // 14443-4 compliant; FWI 7, ADC 00, CID supported.
    Bytes protocolInfo_{0x00, 0x81, 0x71};
    bool extendedAtqb_ = true;  // answers the 4-byte protocol info when the REQB asks for it
    uint8_t sfgi_ = 0x00;       // high nibble of the extended protocol info byte
    uint8_t mbli_ = 0x00;
    Bytes higherLayerResponse_;

    State state_ = State::Idle;
    int slot_ = 0;              // slot drawn by the last REQB/WUPB that this card waits in (0: none)
    uint32_t draw_ = 0;         // the slot generator
    bool extendedAsked_ = false;
    isodep::BlockProtocol blocks_;
};

}  // namespace sim::iso14443b
