#pragma once

// NFC Forum type 4 tag on ISO14443-A: an ISO-DEP card with the NDEF tag
// application (D2 76 00 00 85 01 01), its capability container file E103 and
// its NDEF file (two length bytes NLEN, then the message), reached by SELECT,
// READ BINARY and UPDATE BINARY as ISO/IEC 7816-4 has them.

#include "IsoDepCard.h"

namespace sim::iso14443a {

class Type4Tag : public IsoDepCard {
public:
    Type4Tag();
    std::string type() const override { return "Type4A"; }
    void load(const nlohmann::json& entry) override;
    nlohmann::json save() const override;

protected:
    Bytes onApdu(const Bytes& command) override;
    void resetApplication() override
    {
        applicationSelected_ = false;
        file_ = File::None;
    }

private:
    enum class File { None, Cc, Ndef };

    void apply(const nlohmann::json& entry);
    Bytes capabilityContainer() const;
    Bytes select(const Bytes& c);
    Bytes readBinary(const Bytes& c);
    Bytes updateBinary(const Bytes& c);

    Bytes ndefFile_;          // NLEN and the message; its size is the file's size
    bool readOnly_ = false;   // write access FF in the CC
    std::vector<uint16_t> files_;   // further files of the card: SELECT by identifier finds them
    bool applicationSelected_ = false;
    File file_ = File::None;
    uint32_t challenge_ = 0x1F2E3D4C;
};

}  // namespace sim::iso14443a
