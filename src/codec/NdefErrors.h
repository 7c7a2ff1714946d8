#pragma once

#include <QString>

// What the NDEF codec can refuse, as values; the texts live in one table.
namespace ndef {

enum class NdefError {
    None,
    TypeTooLong,          // the type length field is one byte
    LocalNameTooLong,     // the EIR item length byte counts the type byte too
    HexFieldInvalid,      // a field that must hold hexadecimal bytes does not
    VcardTooLarge,        // imported vCard text above the program's limit
    VcardTooLargeForEmulatedTag,  // imported vCard text the emulated tag's file cannot take
};

// The text shown to the user for an error (empty for None).
QString NdefErrorText(NdefError error);

// Caption of the message box that shows an encoding refusal.
QString NdefErrorTitle(NdefError error);

// Largest imported vCard, in bytes, that becomes a record.
inline constexpr int kMaxVcardBytes = 8192;
// The emulated tag's NDEF file takes an imported vCard of fewer characters.
inline constexpr int kEmulatedTagVcardLimit = 0x1FFF;

} // namespace ndef
