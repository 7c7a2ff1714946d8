#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "codec/NdefErrors.h"

// One NDEF record as the NFC Forum NDEF format lays it out: header (flags and
// TNF), type length, payload length (one byte in the short form, else four,
// most significant first), [ID length], type, [ID], payload.
namespace ndef {

inline constexpr quint8 kFlagMB = 0x80;  // first record of the message
inline constexpr quint8 kFlagME = 0x40;  // last record of the message
inline constexpr quint8 kFlagCF = 0x20;  // chunked payload
inline constexpr quint8 kFlagSR = 0x10;  // short record: one-byte payload length
inline constexpr quint8 kFlagIL = 0x08;  // ID length field present
inline constexpr quint8 kTnfMask = 0x07;

enum class Tnf : quint8 {
    Empty = 0,
    WellKnown = 1,
    Media = 2,
    AbsoluteUri = 3,
    External = 4,
    Unknown = 5,
    Unchanged = 6,
    Reserved = 7,
};

// The program writes the short form for payloads of up to 254 bytes and the
// four-byte length from 255 bytes on (a 255-byte payload takes the long form).
inline constexpr qsizetype kLongestShortPayload = 254;
inline bool TakesShortForm(qsizetype payloadBytes) { return payloadBytes <= kLongestShortPayload; }

// Media types the program writes and recognises.
inline constexpr const char* kVcardMediaType = "text/x-vCard";
inline constexpr const char* kBluetoothOobMediaType = "application/vnd.bluetooth.ep.oob";

struct RecordBytes {
    QByteArray bytes;
    NdefError error = NdefError::None;
    bool ok() const { return error == NdefError::None; }
};

// A record without ID. `mbMe` carries the MB and ME flags to set; SR follows
// the payload's length. A type of more than 255 bytes does not fit its length
// byte and is refused.
RecordBytes BuildRecord(quint8 mbMe, Tnf tnf, const QByteArray& type, const QByteArray& payload);

} // namespace ndef
