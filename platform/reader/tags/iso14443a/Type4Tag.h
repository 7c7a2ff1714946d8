#pragma once

// NFC Forum type 4 tag on ISO14443-A: an ISO-DEP card with the type 4
// application of the maker's type-4A tags (Type4Application): NDEF files,
// capability container, passwords, system file, signature.

#include "IsoDepCard.h"
#include "Type4Application.h"

namespace sim::iso14443a {

class Type4Tag : public Type4ApplicationCard<IsoDepCard> {
public:
    Type4Tag();
    std::string type() const override { return "Type4A"; }
    void load(const nlohmann::json& entry) override;
    nlohmann::json save() const override;
    std::span<const KeyRow> keys() const override;

private:
    void apply(const nlohmann::json& entry);
};

}  // namespace sim::iso14443a
