#pragma once

#include <array>

// A window whose eight NDEF-file options another window copies when it is
// opened from it: the type 4B NDEF window reads the ISO14443-B NFC window's.
class NdefFileOptionsSource {
public:
    virtual ~NdefFileOptionsSource() = default;
    // Whether each option ("1" to "8") is enabled.
    virtual std::array<bool, 8> NdefFileOptionsEnabled() const = 0;
};
