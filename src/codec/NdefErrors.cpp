#include "codec/NdefErrors.h"

#include <array>

namespace ndef {
namespace {

struct ErrorRow {
    NdefError error;
    const char* title;
    const char* text;
};

constexpr std::array<ErrorRow, 6> kErrorTable{{
    {NdefError::None, "", ""},
    {NdefError::TypeTooLong, "NDEF record",
     "Invalid record type: a type can not be longer than 255 bytes."},
    {NdefError::LocalNameTooLong, "NDEF record",
     "Invalid Bluetooth local name: a name can not be longer than 254 bytes."},
    {NdefError::HexFieldInvalid, "NDEF record",
     "Invalid Data: check for Hexadecimal format or # of data"},
    {NdefError::VcardTooLarge, "Bin File Integrity report",
     "Bin File must have 8192 bytes."},
    {NdefError::VcardTooLargeForEmulatedTag, "Bin File Integrity report",
     "File must have less than 0x1FFF bytes"},
}};

const ErrorRow& RowOf(NdefError error)
{
    for (const ErrorRow& row : kErrorTable)
        if (row.error == error)
            return row;
    return kErrorTable.front();
}

} // namespace

QString NdefErrorText(NdefError error) { return QString::fromLatin1(RowOf(error).text); }
QString NdefErrorTitle(NdefError error) { return QString::fromLatin1(RowOf(error).title); }

} // namespace ndef
