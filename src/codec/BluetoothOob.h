#pragma once

#include <array>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "codec/NdefErrors.h"

// Bluetooth Secure Simple Pairing out-of-band data, the payload of the media
// record "application/vnd.bluetooth.ep.oob": a two-byte OOB data length
// (least significant byte first, the length field itself included), the
// six-byte device address (least significant byte first), then extended
// inquiry response items (length byte counting type and data, type, data).
namespace ndef {

inline constexpr quint8 kEirCompleteLocalName = 0x09;
inline constexpr quint8 kEirClassOfDevice = 0x0D;
inline constexpr quint8 kEirComplete16BitUuids = 0x03;
inline constexpr quint8 kEirIncomplete16BitUuids = 0x02;

// The composer's Bluetooth fields as typed: hex bytes written most
// significant first, as people read an address or a class of device.
struct BtPairingFields {
    bool uuidOption = false;
    std::array<QString, 2> uuid;            // four hex digits each, may be empty
    bool classOfDeviceOption = false;
    std::array<QString, 3> classOfDevice;   // service, major, minor
    std::array<QString, 6> deviceAddress;   // most significant first
    bool localNameOption = false;
    QString localName;
};

struct OobPayload {
    QByteArray bytes;
    NdefError error = NdefError::None;
    bool ok() const { return error == NdefError::None; }
};

// The OOB payload for the fields. A byte field must hold one or two hex
// digits (empty counts as 00), a UUID field up to four (empty: left out);
// anything else, which only pasting can bring, is refused rather than
// written into the frame.
OobPayload BluetoothOobPayload(const BtPairingFields& fields);

} // namespace ndef
