#pragma once

// What the type-4A window shows of the type-4 files it reads: the capability
// container field by field with its NDEF File Control TLVs, and the system
// file E101 of the two tag layouts (the ZT52B one with a 7- or 10-byte UID,
// the PLIX2KL one) with the tooltips that decode its configuration bytes;
// and the Read Binary / Update Binary request of each system-file field.

#include <QString>

#include <array>
#include <optional>

namespace type4a {

// The twelve references of the PLIX2KL layout; every other reference of the
// window has the ZT52B layout. Exact, case-sensitive.
enum class SystemLayout { Zt52b, Plix2kl };
SystemLayout LayoutOf(const QString& reference);

// ---- capability container -----------------------------------------------------

inline constexpr int kFileOptions = 8;

// Column 2 of the CC grid ("CC file length", "Mapping version", "Max bytes
// (read)", "Max bytes (written)"), each a blank and the field's digits.
struct CcView {
    std::array<QString, 4> values;
    int fileCount = 0;       // (CCLEN − 7) \ 8
    int enabledOptions = 0;  // file options 1 .. enabledOptions, at most eight
};
// Nothing when the first four digits are not hex.
std::optional<CcView> CapabilityContainerView(const QString& cc);

// File Control TLV n (0-based) of the CC: column 0 (offset "0x…") and column 2
// (a blank and the digits) of the rows T, L, file id, maximum size, read and
// write access.
struct FileControlView {
    std::array<QString, 6> offsets;
    std::array<QString, 6> values;
};
FileControlView NdefFileControl(const QString& cc, int n);

// ---- system file ----------------------------------------------------------------

// The UID-size boxes: "7 bits UID" and "10 bits UID".
struct UidSize {
    bool uid7 = false;
    bool uid10 = false;
};
// The length read's verdict: 0012 ticks the first, 0015 the second, anything
// else neither (and both turn red).
struct UidSizeVerdict {
    UidSize size;
    bool red = false;
};
UidSizeVerdict UidSizeOfLength(const QString& lengthData);

inline constexpr int kReadAllSystemFile = 10;

// The request of system-file field option i: offset (P1 P2) and width (Le of
// a read, Lc of an update); nothing for an option the layout does not have.
struct FieldRequest {
    int offset = 0;
    int width = 0;
    bool updatable = false;
};
std::optional<FieldRequest> SystemFieldRequest(SystemLayout layout, int option, UidSize uid);
// Le of "read all system file": 12 with the 7-byte box, else 15 with the
// 10-byte box; with neither the PLIX2KL layout's 18 bytes and 01 otherwise.
QString WholeSystemFileLe(SystemLayout layout, UidSize uid);

// The grid's value column (rows 1 to 10, index 0 unused) and the tooltips of
// the field options 1 to 5 (index 0 unused); an unset entry is left as it is.
struct SystemFileView {
    std::array<std::optional<QString>, 11> rows;
    std::array<std::optional<QString>, 6> tooltips;
};
// A "Read Binary" answer D of field option i (10: the whole file).
SystemFileView InterpretZt52bRead(const QString& data, int option, UidSize uid);
SystemFileView InterpretPlix2klRead(const QString& data, int option);

// The decoding tables of the configuration bytes.
QString Zt52bI2cProtectText(const QString& digits);
QString Zt52bWatchdogText(const QString& digits);
QString Zt52bGpoText(const QString& digits);
QString Zt52bRfEnableText(const QString& digits, bool wholeFile);
QString Plix2klGpoText(const QString& digits);

}  // namespace type4a
