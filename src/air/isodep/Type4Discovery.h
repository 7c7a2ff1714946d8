#pragma once

// The NDEF discovery of an NFC Forum type 4 tag, once for every window that
// runs it (the password and GPO windows, the type 4A and 4B NDEF windows):
// select the NDEF tag application by name, select the capability container
// E103, read its length CCLEN and then the rest of it in chunks, and later
// select the NDEF (or system) file by its identifier. Every step is one
// C-APDU in one I-block under its log label; the window's exchange sends it,
// judges it and moves its block number on, and says itself why a step failed
// where it has its own words for it. No widgets.

#include <QString>

#include <functional>
#include <optional>

namespace isodep {

// The C-APDUs of the discovery.
QString SelectNdefApplicationApdu(bool olderName);  // mapping 2.0 name D2760000850101 (with Le), else 1.0
QString SelectFileApdu(const QString& fileId);      // by identifier, no FCI returned
QString ReadBinaryApdu(int offset, int length);
// "NFC SEND I-Block - Select <kind> file (<id>)": kind CC, NDEF or SYSTEM.
QString SelectFileLabel(const char* kind, const QString& fileId);

// The NDEF tag application's name of mapping 2.0 and of mapping 1.0, and the
// capability container's file identifier: the same on every type 4 tag.
inline constexpr const char* kNdefApplicationId = "D2760000850101";
inline constexpr const char* kOlderNdefApplicationId = "D2760000850100";
inline constexpr const char* kCcFileId = "E103";
inline constexpr const char* kSelectAppliLabel = "NFC SEND I-Block - Select Appli";
inline constexpr const char* kReadCcLengthLabel = "NFC SEND I-Block - Read CC file length";
inline constexpr const char* kReadCcLabel = "NFC SEND I-Block - Read CC file";

// What a window gives the discovery of its exchange.
struct Type4Port {
    // One C-APDU under its label: the exchange's result (PCB, data, status
    // word, or the window's failure text).
    std::function<QString(const QString& label, const QString& apdu)> send;
    // The result is the tag's acceptance; the block number moves on when it is.
    std::function<bool(const QString& result)> accept;
    // The result is the tag's refusal (an I-block with an error status word);
    // the block number moves on when it is. Only asked under the older-name row.
    std::function<bool(const QString& result)> refused;
    // One Read Binary: the bytes read (between PCB and status word), or
    // nothing when it failed (the window has said why).
    std::function<std::optional<QString>(const QString& label, int offset, int length)> read;
    // Between two chunks of a read.
    std::function<void()> yield;
};

struct Type4DiscoveryRow {
    bool olderNameFallback;  // a refused select by name tried once more with the 1.0 name
};

enum class CcEnd {
    Read,           // bytes holds the CC after its length
    SelectFailed,   // the application or the CC select: failedResult holds its result
    ReadFailed,     // a Read Binary failed (the window has said why)
    LengthNotHex,   // CCLEN is not four hex digits
    Empty,          // CCLEN 0000
    TooShort,       // CCLEN below 000F, the least a CC of mapping 2.0 holds
};

struct CcDiscovery {
    CcEnd end = CcEnd::Read;
    QString failedResult;
    int length = 0;   // CCLEN
    QString bytes;    // the CC from offset 2 on, hex
};

// Application select, CC select, CCLEN, the CC in chunks of at most `chunk` bytes.
CcDiscovery DiscoverCapabilityContainer(const Type4Port& port, const Type4DiscoveryRow& row, int chunk);

// Selects a file of the application by identifier; the result when the tag
// did not accept it.
std::optional<QString> SelectFile(const Type4Port& port, const char* kind, const QString& fileId);

}  // namespace isodep
