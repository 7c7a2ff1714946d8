#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// ISO/IEC 15693 requests and answers as hex text, without any window behind
// them. Every ISO15693 window builds its frames and judges the reader's answers
// with these functions; the windows only move text between controls and them.
namespace iso15693 {

// ---- request flags (ISO/IEC 15693-3, 7.3.1) --------------------------------

// Bits 1 to 4 are the same in every request; bits 5 to 8 change meaning when
// the Inventory flag is set (then 0x10 announces an AFI byte and 0x20 asks for
// one slot instead of sixteen).
enum : quint8 {
    kFlagTwoSubcarriers = 0x01,
    kFlagHighDataRate = 0x02,
    kFlagInventory = 0x04,
    kFlagProtocolExtension = 0x08,
    kFlagSelect = 0x10,
    kFlagAfi = 0x10,
    kFlagAddress = 0x20,
    kFlagOneSlot = 0x20,
    kFlagOption = 0x40,
    kFlagCustom80 = 0x80,
};

// The four data-rate options of the windows, by option index.
enum DataRateOption : int { kRateLow = 0, kRateHigh = 1, kRateLowTwoSc = 2, kRateHighTwoSc = 3 };

// Sets the subcarrier and data-rate bits from the option index.
quint8 ApplyDataRateBits(quint8 flags, int dataRateOption);

// Each command decides, bit by bit, whether a box of the window sets or clears
// the bit, or whether the bit stays as the window's base value has it.
struct FlagRule {
    std::optional<bool> select;            // 0x10
    std::optional<bool> address;           // 0x20
    std::optional<bool> option;            // 0x40
    std::optional<bool> protocolExtension; // 0x08
    int dataRateOption = kRateHigh;        // 0x01, 0x02
};
quint8 RequestFlags(quint8 base, const FlagRule& rule);

// Inventory-type requests: Inventory bit set, AFI flag, one slot or sixteen.
quint8 InventoryFlags(quint8 base, bool afi, bool oneSlot, int dataRateOption);

// The flags byte as two upper-case hex digits.
QString FlagsText(quint8 flags);

// A block number (or block count) as one byte, or as two bytes low byte first
// when the tag needs the protocol extension (memories above 256 blocks).
QString BlockNumberText(qint32 block, int addressBytes);

// Maker code of the custom commands (IC manufacturer code of the tag's maker).
inline constexpr const char* kMakerCode = "02";

// flags & code [& maker code] [& UID] & parameters, every blank removed.
QString BuildRequest(quint8 flags, const QString& code, bool custom, const QString& uidLsbFirst,
                     const QString& parameters = QString());

// Whether a request names one tag by the UID behind its command (and maker code): every
// request with the address flag but the inventories (where the bit asks for one slot) and
// Initiate (D2, fast C2: every tag answers it, the flag ignored, no UID sent), and Select
// (25), which names its tag whatever the flags say.
bool NamesItsTag(const QString& request);

// Reset to Ready (26) to every tag in the field: neither select nor address flag.
QString ResetAllToReadyRequest(quint8 base, int dataRateOption);

// Inventory-type request: flags & code [& maker] [& AFI] & mask length & mask bytes.
// maskBytes are the mask boxes, least significant byte first; as many are sent
// as the mask length (in bits, hex text) needs.
QString BuildInventoryRequest(quint8 flags, const QString& code, bool custom, bool withAfi,
                              const QString& afi, const QString& maskLength,
                              const QStringList& maskBytes);

// Number of mask bytes for a mask length in bits (0 for none).
int MaskByteCount(int maskLengthBits);

// ---- answers ------------------------------------------------------------------

// One answer of the reader to a send/receive, taken apart: "80" (or the long
// forms "A0"/"C0"), the length byte, the tag frame, its CRC, the reader status.
struct TagAnswer {
    bool hasFrame = false;   // a tag frame the caller may use
    QString frame;           // tag frame without CRC, upper-case hex
    QString statusByte;      // reader status byte; "00" when the reader saw no error
    QString crcNote;         // note for the log when the status byte is not "00"
    // The reader's collision bit: more than one tag answered. Without a frame their bits
    // merged; with one (its CRC held) the frame is shown, and the collision beside it.
    bool collision = false;

    // First byte of the tag frame: "00" success, "01" error.
    QString ResponseFlags() const { return frame.left(2); }
    // Byte k of the tag frame (0 = flags), two digits, empty past the end.
    QString Byte(int k) const { return frame.mid(2 * k, 2); }
    // The frame after its flags byte.
    QString Data() const { return frame.mid(2); }
};

// Judges an answer as the ISO15693 windows do (tw::JudgeAnswer with the one status
// byte and the CRC-16): status 0 and result code "80" (or "A0"/"C0" with
// acceptLong, which add 256 and 512 to the length); a length of at least 3 (a tag
// frame has its 2 CRC bytes and the status byte) and every byte it counts (an
// answer cut short is no frame, no collision and no CRC verdict); the status byte
// is the last byte the length counts. Status "00" takes the frame unchecked; any
// other status recomputes the tag's CRC: a match keeps the frame, a mismatch drops
// it, and either way crcNote tells the log. `collision` is the status's collision
// bit, beside a frame kept as well.
TagAnswer CheckAnswer(int status, const QString& answer, bool acceptLong = false);

// A text a window shows for an answer, with the collision line after it when the
// reader flagged a collision: a frame whose CRC held still came from more than one tag.
QString WithCollisionLine(const TagAnswer& answer, const QString& text);
// The list lines of an answer, with the collision line last when the reader flagged one
// (after what a frame whose CRC held still gave, or alone).
QStringList WithCollisionLine(const TagAnswer& answer, QStringList lines);

// Text of a tag error code.
QString ISO15693_ErrorCodeText(const QString& code);

// A family's own error texts, looked up before those of the standard (the dynamic tags
// answer 01 when their mailbox is not available).
struct ErrorCodeRow {
    const char* code;
    const char* text;
};
QString ISO15693_ErrorCodeText(const QString& code, const QList<ErrorCodeRow>& familyRows);

// What the write-type and state commands show in their result label: "OK",
// the error text, or nothing (nullopt: leave the label as it was).
std::optional<QString> CommandResultLabel(const TagAnswer& answer);

// Block result text of one block: the data bytes as "XX " each; with the
// block security status in front (option flag) "SS   XX XX ...".
QString BlockDataText(const QString& data, int blockBytes, bool withSecurityStatus, int record = 0);

// The item a single-block read stores for its block: without a frame the raw answer,
// with the collision line beside it when tags answered together.
QString ReadSingleBlockItem(const TagAnswer& answer, const QString& rawAnswer, int blockBytes,
                            bool withSecurityStatus);

// The items of one Read Multiple Blocks answer, exactly `count` of them; without a
// frame each is "no detected answer", with the collision line beside it when tags
// answered together.
QStringList ReadMultipleBlockItems(const TagAnswer& answer, int count, int blockBytes,
                                   bool withSecurityStatus);

// The items of one Get Multiple Block Security Status answer, exactly `count`, its
// failures as a Read Multiple Blocks answer's.
QStringList SecurityStatusItems(const TagAnswer& answer, int count);

// ---- inventories --------------------------------------------------------------

struct InventoryTag {
    QString dsfid;        // two hex digits
    QString uidMsbFirst;  // 16 hex digits, most significant byte first
};

// Bytes of a hex text in reverse order ("1122" -> "2211").
QString ReverseBytes(const QString& hex);

// Tag frame of an Inventory-type answer: flags 00, DSFID, UID (LSB first).
std::optional<InventoryTag> ParseInventoryFrame(const TagAnswer& answer);

// The board's own anticollision answer: "80" (after long-frame mode "A0"/"C0"
// when the tags fill more than 255 bytes), length, count, then DSFID and UID
// per tag, no CRC, no status byte. Only complete records are returned.
QList<InventoryTag> ParseBoardAnticollision(int status, const QString& answer);

// The board found more tags than one answer can carry (receive buffer
// overflow, "89"): without long frames more than 28 tags, with them more than 85.
bool BoardAnticollisionOverflowed(int status, const QString& answer);
inline constexpr const char* kBoardAnticollisionOverflowText =
    "89 : Receive buffer overflow, too many tags";

// ---- system information ---------------------------------------------------------

// The list lines of a Get System Info tag frame (layouts 0F and 0B), or the
// one error line for anything else; the collision line last when more than one tag answered.
QStringList SystemInfoLines(const TagAnswer& answer, int addressBytes);

// ---- protocol select ----------------------------------------------------------

struct DataRateSelect {
    QString request;  // ProtocolSelectParams
    QString label;    // behind "QA70NX CONFIGURATION"
};
// The protocol select of a data-rate code (option index, +16 for 100%
// modulation, 4/20 for the fast option); nullopt for a code outside the table.
std::optional<DataRateSelect> DataRateSelectFor(int code);

// Data-rate code from the options: rate index, 100% modulation, fast option.
int DataRateCodeFromOptions(int dataRateOption, bool hundredPercent, bool fast);
// A code of the tag's fast mode (high rate, one subcarrier, twice the rate: 4 or 20).
bool IsFastDataRateCode(int code);

// Board firmware revision "3.6.5" read as the number 365.
qint32 McuRevisionNumber(const QString& mcuRevision);

// A reader whose board carries send/receive answers over 256 bytes: chip
// revision 4, library revision 1.2 or later, board firmware 3.6.5 or later. The
// library revision is the stored number (1.2 kept as 12); a window that compares
// it with the number 1.2 itself passes 2 as the least revision.
bool IsLongFrameReader(const QString& readerIdn, qint32 dllRevision, const QString& mcuRevision,
                       qint32 leastDllRevision = 12);

// How long the frames of the reader and board may be: 256 with the revision-4
// chip, a board firmware of 3.6.5 or later and a library revision of 2 or more
// (the stored number); 251 with the revision-2 chip and the same revisions; 32
// otherwise.
int CapabilityTier(const QString& readerIdn, const QString& mcuRevision, qint32 dllRevision);

// Most blocks one Get Multiple Block Security Status asks for: the longest
// answer the reader frames ("C0", length FF: 767 bytes) holds flags, one byte
// per block, the CRC and the status byte, so 763 blocks.
inline constexpr qint32 kMaxSecurityStatusBlocksLong = 763;
inline constexpr qint32 kMaxSecurityStatusBlocksShort = 32;

// ---- block ranges -----------------------------------------------------------------

// Blocks from first to last, going on at block 0 after the last block.
qint32 RangeCount(qint32 first, qint32 last, qint32 lastIndex);

struct Chunk {
    qint32 first;   // block number, within 0..lastIndex
    qint32 count;
};
// A range cut into requests of at most chunkSize blocks; with `aligned` no
// request crosses a multiple of chunkSize. No request runs past the last block.
QList<Chunk> SplitRange(qint32 first, qint32 count, qint32 chunkSize, qint32 lastIndex, bool aligned);

// Digits of a block-address box for a memory of memoryBytes bytes.
int AddressBoxDigits(qint32 memoryBytes);

} // namespace iso15693
