#pragma once

// NFC Forum type 4 tag on ISO14443-A: an ISO-DEP card with the type 4
// application of the maker's type-4A tags (Type4Application): NDEF files,
// capability container, passwords, system file, signature.

#include "IsoDepCard.h"
#include "Type4Application.h"

namespace sim::iso14443a {

class Type4Tag : public IsoDepCard {
public:
    Type4Tag();
    std::string type() const override { return "Type4A"; }
    void load(const nlohmann::json& entry) override;
    nlohmann::json save() const override;

protected:
    Bytes onApdu(const Bytes& command) override { return application_.apdu(command); }
    std::optional<uint8_t> waitingTimeBefore(const Bytes& command) const override
    {
        return application_.waitingTimeBefore(command);
    }
    void resetApplication() override { application_.endSession(); }

private:
    void apply(const nlohmann::json& entry);

    Type4Application application_;
};

}  // namespace sim::iso14443a
