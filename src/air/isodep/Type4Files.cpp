/*
 * Turns the hex text read from type 4 files into grid cells and tooltips, and maps system-file
 * options to the offset and width of their requests. The reference selects a layout, the layout
 * selects a field table, and the option number is the index into that table. The interpreters put
 * option i into row i + 1 and leave entries unset where the data does not fit. The functions keep
 * no state, so the caller must pass the same option and UID size for the request and for its
 * answer.
 */
#include "air/isodep/Type4Files.h"

#include "air/isodep/IsoDepBlocks.h"

#include "shell/HexText.h"

#include <algorithm>

namespace type4a {

namespace {

const char* const kPlix2klReferences[] = {
    "VX40GP02KB-P", "VX40GP02KB-D", "VX40GP02KB", "VX40GP512B", "VX40GP512", "VX40GP02K-P",
    "VX40GP02K-D",  "VX40GP02K",    "PLIX512L",   "PLIX2KL-D",  "PLIX2KL-P", "PLIX2KL",
};

// Characters from..from+count-1 (1-based); what is there of a range running
// past the end.
QString Chars(const QString& d, int from, int count) { return d.mid(from - 1, count); }

// For digits 01 and a count of 2 the cell reads " 01     (2 files)"; the digits stay as read and
// the count is worked out by the caller.
QString FileCountCell(const QString& digits, int count)
{
    return " " + digits + "     (" + QString::number(count) + " files)";
}

// Each ZT52B field: offset with a 7-byte UID, with a 10-byte UID, width.
struct Zt52bField {
    // Offsets and widths are in bytes, so the matching text positions are twice as large.
    int offset7;
    int offset10;
    int width7;
    int width10;
    bool updatable;
};

// The index is the option number, so entries must not be reordered. The fields lie back to back:
// the UID at 08 ends at 0F with 7 bytes and at 12 with 10, which is why the two offset columns
// part after it. The last field ends at 12 hex (18 bytes) or 15 hex (21 bytes), the lengths
// UidSizeOfLength recognises.
const Zt52bField kZt52bFields[10] = {
    {0x00, 0x00, 2, 2, false},  // length
    {0x02, 0x02, 1, 1, true},   // i2c protect
    {0x03, 0x03, 1, 1, true},   // i2c wdg
    {0x04, 0x04, 1, 1, true},   // GPO
    {0x05, 0x05, 1, 1, true},   // CV reserved
    {0x06, 0x06, 1, 1, true},   // RF enable
    {0x07, 0x07, 1, 1, true},   // NDEF File Nb
    {0x08, 0x08, 7, 10, false}, // UID
    {0x0F, 0x12, 2, 2, false},  // Memory Size
    {0x11, 0x14, 1, 1, false},  // Product Code
};

struct Plix2klField {
    int offset;
    int width;
    bool updatable;
};

// Also indexed by option number. The widths add up to 18 bytes, and InterpretPlix2klRead repeats
// this layout in characters, so both must change together.
const Plix2klField kPlix2klFields[8] = {
    {0x00, 2, false}, {0x02, 1, true}, {0x03, 1, true}, {0x04, 3, true},
    {0x07, 1, true},  {0x08, 7, true}, {0x0F, 2, true}, {0x11, 1, true},
};

// The tooltip of a decoded byte, by its two digits.
struct DigitText {
    const char* digits;
    const char* text;
};

// Compares the digits exactly, letter case included, and gives an empty text for a value that the
// table does not hold.
QString Lookup(const DigitText* table, size_t n, const QString& digits)
{
    for (size_t i = 0; i < n; ++i)
        if (digits == QLatin1String(table[i].digits))
            return QString::fromLatin1(table[i].text);
    return {};
}

// Takes the entry count from the array itself, so a table can grow without a separate size to
// maintain.
template <size_t N>
QString Lookup(const DigitText (&table)[N], const QString& digits)
{
    return Lookup(table, N, digits);
}

const DigitText kI2cProtect[] = {{"00", "I2C SuperUser rights"}, {"01", "I2C protected by password"}};

const DigitText kWatchdog[] = {
    {"00", "I2C Watchdog is not active"},     {"01", "I2C Watchdog value is 30 ms"},
    {"02", "I2C Watchdog value is 60 ms"},    {"03", "I2C Watchdog value is 120 ms"},
    {"04", "I2C Watchdog value is 240 ms"},   {"05", "I2C Watchdog value is 480 ms"},
    {"06", "I2C Watchdog value is 960 ms"},   {"07", "I2C Watchdog value is 1920 ms"},
};

const DigitText kGpoRf[] = {
    {"0", "(RF) High impedance"}, {"1", "(RF) Session opened"}, {"2", "(RF) WIP"},
    {"3", "(RF) MIP"},            {"4", "(RF) Interrupt"},      {"5", "(RF) State Control"},
    {"6", "(RF) RF Busy"},        {"7", "(RF) RFU"},
};

const DigitText kGpoI2c[] = {
    {"0", " / (I2C) High impedance"}, {"1", " / (I2C) Session opened"}, {"2", " / (I2C) WIP"},
    {"3", " / (I2C) I2C Answer Ready"}, {"4", " / (I2C) Interrupt"},  {"5", " / (I2C) State Control"},
    {"6", " / (I2C) RFU"},            {"7", " / (I2C) RFU"},
};

const DigitText kRfField[] = {{"0", "RF field is off"}, {"8", "RF field is on"}};

const DigitText kPlixGpo[] = {
    {"0", "GPO : Not used & Not locked"},
    {"1", "GPO : Session Opened & Not locked"},
    {"2", "GPO : WIP & Not locked"},
    {"3", "GPO : NDEF message writing process & Not locked"},
    {"4", "GPO : Interrupt & Not locked"},
    {"5", "GPO : State control & Not locked"},
    {"6", "GPO : RF Busy & Not locked"},
    {"7", "GPO : Field detect & Not locked"},
    {"8", "GPO : Not used & Locked"},
    {"9", "GPO : Session Opened & Locked"},
    {"A", "GPO : WIP & Locked"},
    {"B", "GPO : NDEF message writing process & Locked"},
    {"C", "GPO : Interrupt & Locked"},
    {"D", "GPO : State control & Locked"},
    {"E", "GPO : RF Busy & Locked"},
    {"F", "GPO : Field detect & Locked"},
};

}  // namespace

SystemLayout LayoutOf(const QString& reference)
{
    for (const char* r : kPlix2klReferences)
        if (reference == QLatin1String(r))
            return SystemLayout::Plix2kl;
    return SystemLayout::Zt52b;
}

// ---- capability container -----------------------------------------------------

std::optional<CcView> CapabilityContainerView(const QString& cc)
{
    // The size is tested as well, because left(4) of a shorter text could still be a valid number.
    // Here the text starts with CCLEN itself, unlike CcDiscovery::bytes, which starts at offset 2.
    const auto cclen = HexNumber(cc.left(4));
    if (!cclen || cc.size() < 4)
        return std::nullopt;
    CcView v;
    v.values = {" " + cc.mid(0, 4), " " + cc.mid(4, 2), " " + cc.mid(6, 4), " " + cc.mid(10, 4)};
    // CCLEN 0017 is 23, and (23 - 7) / 8 gives 2 files. fileCount keeps the computed value, while
    // enabledOptions is clamped because there are just eight options to enable.
    v.fileCount = (*cclen - 7) / 8;  // one 8-byte TLV per file after the 7-byte header
    v.enabledOptions = std::clamp(v.fileCount, 0, kFileOptions);
    return v;
}

FileControlView NdefFileControl(const QString& cc, int n)
{
    // TLV 0 starts at byte 7, TLV 1 at byte 15 (shown as 0x000F). The six widths add up to the 8
    // bytes of one TLV. A TLV past the end of the text still gets its offsets, but its values are
    // a lone blank.
    const int base = 7 + 8 * n;
    const int offsets[6] = {base, base + 1, base + 2, base + 4, base + 6, base + 7};
    const int widths[6] = {1, 1, 2, 2, 1, 1};
    FileControlView v;
    for (int row = 0; row < 6; ++row) {
        v.offsets[row] = "0x" + tw::HexFormatN(offsets[row], 4);
        v.values[row] = " " + cc.mid(2 * offsets[row], 2 * widths[row]);
    }
    return v;
}

// ---- system file ----------------------------------------------------------------

UidSizeVerdict UidSizeOfLength(const QString& lengthData)
{
    if (lengthData == "0012")
        return {{true, false}, false};
    if (lengthData == "0015")
        return {{false, true}, false};
    return {{false, false}, true};
}

std::optional<FieldRequest> SystemFieldRequest(SystemLayout layout, int option, UidSize uid)
{
    // The whole file is read from offset 0 and is not updatable as one piece. The width comes from
    // the hex text of WholeSystemFileLe, so "12" becomes 18 bytes.
    if (option == kReadAllSystemFile) {
        bool ok = false;
        return FieldRequest{0, WholeSystemFileLe(layout, uid).toInt(&ok, 16), false};
    }
    if (layout == SystemLayout::Plix2kl) {
        if (option < 0 || option > 7)
            return std::nullopt;
        const auto& f = kPlix2klFields[option];
        return FieldRequest{f.offset, f.width, f.updatable};
    }
    if (option < 0 || option > 9)
        return std::nullopt;
    const auto& f = kZt52bFields[option];
    // The 7-byte columns apply when both boxes are ticked or neither is. For option 8 that means
    // offset 0F, against 12 when just the 10-byte box is ticked.
    const bool tenBytes = uid.uid10 && !uid.uid7;
    return FieldRequest{tenBytes ? f.offset10 : f.offset7, tenBytes ? f.width10 : f.width7, f.updatable};
}

QString WholeSystemFileLe(SystemLayout layout, UidSize uid)
{
    // The 7-byte box is tested first, so it wins when both are ticked, as it does in
    // SystemFieldRequest.
    if (uid.uid7)
        return QStringLiteral("12");
    if (uid.uid10)
        return QStringLiteral("15");
    // The PLIX2KL system file has one size: its 18 bytes.
    return layout == SystemLayout::Plix2kl ? QStringLiteral("12") : QStringLiteral("01");
}

QString Zt52bI2cProtectText(const QString& digits) { return Lookup(kI2cProtect, digits); }
QString Zt52bWatchdogText(const QString& digits) { return Lookup(kWatchdog, digits); }

QString Zt52bGpoText(const QString& digits)
{
    // The first digit is the RF half and the second the I2C half: 41 gives "(RF) Interrupt / (I2C)
    // Session opened". A digit missing from its table adds nothing.
    return Lookup(kGpoRf, digits.left(1)) + Lookup(kGpoI2c, digits.mid(1, 1));
}

QString Zt52bRfEnableText(const QString& digits, bool wholeFile)
{
    // The first digit gives the field state, the second the pad level and the decoding: 89 reads
    // "RF field is on / RF disable pad is at '1' / Decodes RF commands". A second digit other than
    // 0, 1, 8 or 9 drops the field state too.
    const QString field = Lookup(kRfField, digits.left(1));
    const QString low = digits.mid(1, 1);
    if (low == "0")
        return field + " / RF disable pad is at '0' / Does not Decode RF commands";
    if (low == "1")
        return field + " / RF disable pad is at '0' / Decodes RF commands";
    if (low == "8")
        return field + (wholeFile ? " / RF disable pad is at '1' / Does not decode RF commands"
                                  : " / RF disable pad is at '1' / Does not Decode RF commands");
    if (low == "9")
        return field + " / RF disable pad is at '1' / Decodes RF commands";
    return {};
}

QString Plix2klGpoText(const QString& digits) { return Lookup(kPlixGpo, digits.left(1)); }

SystemFileView InterpretZt52bRead(const QString& d, int option, UidSize uid)
{
    SystemFileView v;
    // Takes the option as its own parameter because a whole-file read calls it once per field.
    // Option 4 sets an empty text instead of leaving the entry unset, so an older tooltip is
    // cleared, not kept.
    auto tooltip = [&v](int option, const QString& digits, bool wholeFile) {
        switch (option) {
        case 1: v.tooltips[1] = Zt52bI2cProtectText(digits); break;
        case 2: v.tooltips[2] = Zt52bWatchdogText(digits); break;
        case 3: v.tooltips[3] = Zt52bGpoText(digits); break;
        case 4: v.tooltips[4] = QString(); break;
        case 5: v.tooltips[5] = Zt52bRfEnableText(digits, wholeFile); break;
        default: break;
        }
    };
    if (option == kReadAllSystemFile) {
        // Without a UID size the fields from the UID on cannot be located, so no row is filled at
        // all.
        if (!uid.uid7 && !uid.uid10)
            return v;  // the UID size is not known
        const bool tenBytes = !uid.uid7;
        for (int field = 0; field < 10; ++field) {
            const auto& f = kZt52bFields[field];
            const int offset = tenBytes ? f.offset10 : f.offset7;
            const int width = tenBytes ? f.width10 : f.width7;
            // Chars counts from 1, hence the + 1: Memory Size at byte 15 with a 7-byte UID starts
            // at character 31 and takes 4.
            const QString digits = Chars(d, 2 * offset + 1, 2 * width);
            if (field == 6) {
                const auto count = HexNumber(digits);
                // Rows 1 to 6 are already set when this returns. The byte holds one less than the
                // number shown, so 00 means 1 file.
                if (!count || digits.size() != 2)
                    return v;  // too short for the file count: the rest stays empty
                v.rows[7] = FileCountCell(digits, *count + 1);
                continue;
            }
            v.rows[field + 1] = " " + digits;
            tooltip(field, digits, true);
        }
        return v;
    }
    // The UID width depends on the boxes, so it is handled before the fixed widths below. With
    // neither box ticked the row stays unset.
    if (option == 7) {
        if (uid.uid7)
            v.rows[8] = " " + d.left(14);
        else if (uid.uid10)
            v.rows[8] = " " + d.left(20);
        return v;
    }
    // Widths in hex digits, by option. The 0 belongs to option 7, which has returned by now. Data
    // of another length leaves the view empty, so the grid keeps what it shows.
    static const int kWidths[10] = {4, 2, 2, 2, 2, 2, 2, 0, 4, 2};
    if (option < 0 || option > 9 || d.size() != kWidths[option])
        return v;
    if (option == 6) {
        const auto count = HexNumber(d);
        if (count)
            v.rows[7] = FileCountCell(d, *count + 1);
        return v;
    }
    v.rows[option + 1] = " " + d;
    tooltip(option, d, false);
    return v;
}

SystemFileView InterpretPlix2klRead(const QString& d, int option)
{
    SystemFileView v;
    if (option == kReadAllSystemFile) {
        // Positions are 1-based characters, 2 * offset + 1: the field at byte 8 starts at
        // character 17 and takes 14.
        const int from[8] = {1, 5, 7, 9, 15, 17, 31, 35};
        const int count[8] = {4, 2, 2, 6, 2, 14, 4, 2};
        for (int row = 0; row < 8; ++row)
            v.rows[row + 1] = " " + Chars(d, from[row], count[row]);
        // A whole read decodes just the GPO byte, from its first digit; the texts for rows 2 and 3
        // name the field. The single-field read below decodes the value instead.
        v.tooltips[1] = Plix2klGpoText(Chars(d, 5, 1));
        v.tooltips[2] = QStringLiteral("Event Counter Config byte");
        v.tooltips[3] = QStringLiteral("20 bits Counter");
        v.tooltips[4] = QString();
        return v;
    }
    if (option < 0 || option > 7 || d.size() != 2 * kPlix2klFields[option].width)
        return v;
    const QString cell = " " + d;
    v.rows[option + 1] = cell;
    switch (option) {
    case 1: v.tooltips[1] = Plix2klGpoText(d); break;
    case 2: v.tooltips[2] = Lookup(kI2cProtect, d); break;
    case 3: v.tooltips[3] = "Counter value = 0x" + cell; break;
    case 4: v.tooltips[4] = "Version = " + cell; break;
    default: break;
    }
    return v;
}

}  // namespace type4a
