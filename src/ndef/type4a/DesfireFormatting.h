#pragma once

// The steps that turn a blank MIFARE DESFire EV1 card into an NFC Forum type 4
// tag (the sequence of NXP's application note AN11004): three GetVersion
// frames, then the NDEF application 000001 with the DF name D2760000850101,
// its capability container file E103 and its NDEF file E104 sized by the
// card's storage, the CC written and an NLEN of 0000. Native commands in
// ISO/IEC 7816-4 APDUs (CLA 90); multi-byte DESFire parameters go least
// significant byte first, the CC's fields big-endian. Pure: text only.

#include <QString>

#include <vector>

namespace ndef4 {

struct DesfireStep {
    QString label;     // the exchange's log label (lines joined by CR LF and three tabs)
    QString apdu;      // sent after the PCB, without blanks
    QString expected;  // the status word that accepts it: 91AF or 9100
    bool waitingTime = false;  // the card may ask for more time (S(WTX)) first
};

// The NDEF file the storage byte of GetVersion allows.
struct DesfireStorage {
    QString sizeText;  // "8192", "4096" or "2048" (any other storage byte)
    QString fileSize;  // three bytes, least significant first: "002000"
    QString ccMaxSize; // two bytes, big-endian: "2000"
};
DesfireStorage DesfireStorageOf(const QString& storageByte);

// The application's open values: its ISO file identifier, the MLe of the CC
// (bounded by the card's frame size of 64 bytes), the NDEF file's access
// rights (free read and write; changing them needs key 0).
inline constexpr const char* kDesfireApplicationFileId = "E110";
inline constexpr const char* kDesfireMle = "003B";
inline constexpr const char* kDesfireMlc = "0034";
inline constexpr const char* kDesfireNdefAccess = "EEE0";

// G1 to G3.
std::vector<DesfireStep> DesfireVersionSteps();
// F1 to F7 for the storage found.
std::vector<DesfireStep> DesfireFormattingSteps(const DesfireStorage& storage);

// The 15-byte capability container written into file 01.
QString DesfireCapabilityContainer(const DesfireStorage& storage);

}  // namespace ndef4
