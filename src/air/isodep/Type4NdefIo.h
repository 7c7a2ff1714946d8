#pragma once

// NDEF message write and read on an NFC Forum type 4 tag: the NDEF tag
// application, its capability container E103 and the NDEF file whose first
// two bytes hold the message length NLEN. Every step is one C-APDU in one
// I-block (IBlockExchange); the procedure keeps the block number from 0,
// writes a status line for the tag found and for every way it fails, and
// leaves the exchanges themselves to the exchange's log entries.
//
// The type 4A and type 4B windows differ in a profile row (chunk limits, the
// size check, passwords, the older application name, the texts of a few
// endings) and give what the procedure needs of them through Type4NdefHost.

#include <QString>

#include <optional>

#include "air/isodep/Type4Discovery.h"
#include "air/isodep/IBlockExchange.h"
#include "shell/NoTagVerdict.h"
#include "shell/Settings.h"

namespace tw {
class ExchangeLog;
}

namespace ndef4 {

// The tag password the type 4 password boxes and the type-4A window's
// presets start from: one setting, delivered as the tags' default password.
inline constexpr const char* kTagPasswordKey = "Type4/TagPassword";
inline constexpr const char* kDefaultTagPassword = tw::DeliveredValue(kTagPasswordKey);
QString TagPassword();
// A password as the log shows it: every digit '*'.
QString MaskedPassword(const QString& password);

struct Type4Profile {
    // Chunks of every Read and Update Binary bounded by the host's limit and
    // the CC's MLe / MLc; else fixed chunks of fixedChunk bytes.
    bool ccBoundChunks;
    int fixedChunk;
    bool sizeCheck;        // the message against the CC's maximum NDEF file size
    bool passwords;        // VERIFY of the read and write passwords when ticked
    bool olderAidFallback; // a refused select by name retried once with D2760000850100
    bool lockedLines;      // the "locked with ... password" endings of 6982
    bool dataSw1_90;       // a Read Binary of the message accepts SW1 90
    const char* readBackEmpty;  // NLEN 0000 after a write
};

inline constexpr Type4Profile kType4AProfile{true, 0, true, true, false, true, true,
                                             "!!! ZERO LENGTH FOUND, EMPTY NDEF FILE "};
inline constexpr Type4Profile kType4BProfile{false, 32, false, false, true, false, false,
                                             "!!! ZERO LENGTH FOUND, EMPTY MESSAGE"};

enum class PasswordRef { Read = 1, Write = 2 };

// The line an operation ends with when its activation found no tag, with the reason.
QString NoTagDuringAnticollision(tw::NoTagReason reason);

// What the procedures need of their window.
class Type4NdefHost {
public:
    virtual ~Type4NdefHost() = default;
    // The window's activation before every operation; true when a tag was found
    // (bTagDetected).
    virtual bool ActivateTag() = 0;
    // Why the last activation found no tag: silence, more than one tag answering, the board gone.
    virtual tw::NoTagReason ActivationFailure() const = 0;
    // "TAG DETECTED (UID = ...)" or "TAG DETECTED".
    virtual QString TagDetectedText() const = 0;
    // The chosen NDEF-file option: 0 to 7, -1 when none is chosen.
    virtual int ChosenNdefFile() const = 0;
    // Largest data length of one Read or Update Binary the reader carries.
    virtual int MaxBinaryChunk() const { return 32; }
    // The password to present (the box's text) while its check box is ticked.
    virtual std::optional<QString> PresentedPassword(PasswordRef) const { return std::nullopt; }
    // The label of the next exchange (txtFrameName).
    virtual void SetFrameName(const QString& label) = 0;
};

class Type4NdefIo {
public:
    Type4NdefIo(const Type4Profile& profile, IBlockExchange& exchange, tw::ExchangeLog& log, Type4NdefHost& host);

    // Writes the message (hex, whole bytes only; no NLEN): NLEN 0000 first,
    // the message from offset 2, NLEN last, then NLEN read back. True when the
    // read-back found a length.
    bool WriteNDEFMessage(const QString& message);
    // The stored message (hex, without NLEN), or nothing once a failure was noted.
    std::optional<QString> ReadNDEFMessage();

private:
    struct Cc {
        int mle = 0, mlc = 0, maxSize = 0;
        QString fileId;
    };
    enum class Outcome { Ok, Error, NoAnswer };

    // PCB by the block number, the APDU, the exchange; the result text.
    QString send(const QString& label, const QString& apdu, const QVector<tw::MaskRange>& masked = {});
    static bool Succeeded(const QString& result);
    void statusLine(const QString& text, bool finalBreak = true);
    void commonFailure(const QString& result);
    bool activate();
    // The exchange as the type 4 NDEF discovery's port.
    isodep::Type4Port port();
    std::optional<Cc> readCapabilityContainer();
    QString chosenFileId(const QString& ccFileId) const;
    bool selectNdefFile(const QString& fileId);
    bool checkPasswordBoxes();
    bool presentPassword(PasswordRef ref, bool writing);
    // Read Binary of `length` bytes at `offset`; the data, or nothing (noted).
    // A refusal 6982 writes lockedLine (when given and the profile has them).
    std::optional<QString> readBinary(const QString& label, int offset, int length, bool sw1_90 = false,
                                      const char* lockedLine = nullptr);
    // A two-byte length (CCLEN, NLEN) read at offset 0.
    std::optional<int> readLength(const QString& label, const char* lockedLine = nullptr);

    const Type4Profile& profile_;
    IBlockExchange& exchange_;
    tw::ExchangeLog& log_;
    Type4NdefHost& host_;
    int blockNumber_ = 0;
};

}  // namespace ndef4
