#pragma once

// The emulated NFC Forum type 4A tag: its ISO/IEC 14443-4 (ISO-DEP) state,
// its capability container and NDEF file, and the answer to each frame a
// reader sends once the chip's anticollision filter has selected it.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace tw::tools {

class Type4AEmulatedTag {
public:
    static constexpr int kCcFileBytes = 64;
    static constexpr int kCcContentBytes = 15;   // CCLEN
    static constexpr int kNdefFileBytes = 8192;
    static constexpr int kMaxNdefMessageBytes = kNdefFileBytes - 2;  // behind NLEN
    static constexpr int kMaxLe = 0x30;          // MLe and MLc of the CC
    static constexpr const char* kAts = "0574005000";

    Type4AEmulatedTag();

    // Called on S(DESELECT) before its answer: the window puts the chip's
    // anticollision filter back into the halt state.
    std::function<void()> AcFilterReturnHalt;

    // One received frame (bytes, their CRC_A, the chip's status byte) in,
    // the answer out as hex without CRC; empty for no answer.
    QString Type4A_Request_Response_stateMachine(const QString& strRequest);

    // Waiting for RATS again: a new emulation, the field back after a loss,
    // S(DESELECT). The application and file selections stay.
    void ResetProtocolState();

    QString PICC14A_RATS_ANSWER(const QString& strRequest);
    QString PICC14A_PPS_ANSWER(const QString& strRequest);
    QString PICC7816_DESELECT_ANSWER();
    QString PICC7816_ACK_ANSWER(const QString& strFirstByte);
    QString PICC7816_NACK_ANSWER(const QString& strFirstByte);
    QString PICCNFCT4_Select_ANSWER(const QString& strRequest);
    QString PICCNFCT4_ReadBinary_ANSWER(const QString& strRequest);
    QString PICCNFCT4_UpdateBinary_ANSWER(const QString& strRequest);

    // The NDEF message behind NLEN; refused (false, file unchanged) above
    // kMaxNdefMessageBytes. The bytes behind the message keep what they held.
    bool ConfigureNdefMessage(const QByteArray& message);

    // ---- state (named as the emulation names it) ----
    std::array<uint8_t, kCcFileBytes> abytCcFile{};
    std::array<uint8_t, kNdefFileBytes> abytNdefFile{};
    int gPICCNFCT4_BlockNumber = 1;
    QString gPICCNFCT4_LastAnswer;
    bool gPICC14A_RATSanswered = false;
    bool gPICC14A_PPSclosed = false;
    bool gPICCNFCT4_Appliselected = false;
    QString gPICCNFCT4_Fileselected;  // "CCFILE", "NDEFFILE", "NONE"; empty before any SELECT

private:
    // The I-block answer: PCB of the current block number, data, status word.
    QString IBlock(const QByteArray& data, const char* statusWord) const;
};

} // namespace tw::tools
