#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "air/iso15693/Iso15693Frames.h"

// What the VX40GM window reads from the reader's answers beyond the ISO15693 layer: its
// own error text, the read limits of each reader tier, and the answers of the inventory
// forms and of Get System Info taken apart. Pure functions over text.
namespace vx40gm {

// The tag error texts of this window: the ISO15693 table with the window's text for 01.
QString ISO15693_ErrorCodeText(const QString& code);
const QList<iso15693::ErrorCodeRow>& ErrorRows();

// The limits the load sets from the reader's tier (iso15693::CapabilityTier) and the
// product: the most blocks of one multiple-block read, and the entries "1" to n of the
// block-count list.
struct ReadLimits {
    qint32 maxBlocksPerRead;
    int blockCountEntries;
};
ReadLimits ReadLimitsFor(int tier, const QString& productReference);

// An answer with result code 80 that cannot be read as a tag frame: its length byte is no
// hex number, or leaves no room for the CRC and the reader's status byte ("8000"). The
// inventory commands end their pass on it without touching the list or the buffer.
bool IsUnreadableAnswer(int status, const QString& answer);

// The board anticollision's answer: nullopt when its count field cannot be read (the pass
// ends there); otherwise the tags of the records it holds (none for length 01 or count 0).
std::optional<QList<iso15693::InventoryTag>> BoardAnticollisionTags(int status, const QString& answer);

// The one line of an inventory-type answer (Inventory, Initiate, Inventory Initiated) when
// the tag answered flags 00: DSFID and UID, as far as the frame holds them.
iso15693::InventoryTag InventoryAnswerTag(const iso15693::TagAnswer& answer);

// The buffer entry of block `index` of block data (hex, from the first block on): its
// bytes as "XX " each; with the security status "SS   XX XX ...". Each byte the data lack
// reads as two blanks.
QString BlockEntry(const QString& data, int index, int blockBytes, bool withSecurityStatus);

// The entries of a read of `count` blocks and its explanation text: the blocks after the
// frame's flags byte and `skipBytes` more (DSFID and UID of Inventory Read), with "Data = "
// and every entry; the error text of flags 01, "no Tag answer" for other flags, each once
// per block; "no detected answer" per block and no explanation without a frame. After a
// collision the reader flagged, the explanation of a frame kept names it, and so does
// each entry without a frame.
struct BlockRead {
    QStringList items;
    std::optional<QString> explanation;
};
BlockRead BlocksOf(const iso15693::TagAnswer& answer, int count, int blockBytes, bool withSecurityStatus,
                   int skipBytes = 0);

// The item of one single-block read: the block's entry, the error text, the format-problem
// text, or the reader's raw answer when no frame came back.
QString SingleBlockItem(const iso15693::TagAnswer& answer, const QString& rawAnswer, int blockBytes,
                        bool withSecurityStatus);

// The outcome of a command whose answer is the tag's flags byte: flags 00 give "OK", the
// command's success line and "Done"; 01 "HS" and the error text as line and explanation;
// other flags the format problem, without a label; no frame the raw answer as the line
// and neither label nor explanation. The explanation of a frame kept, and the line without
// a frame, name a collision the reader flagged.
struct ShortOutcome {
    QString line;
    std::optional<QString> label;
    std::optional<QString> explanation;
};
ShortOutcome ShortOutcomeOf(const iso15693::TagAnswer& answer, const QString& rawAnswer, const QString& successLine);

// Get Multiple Block Security Status: one entry per block, its status byte as two hex
// digits (two blanks for a byte the answer lacks); "Data = " and " XX" per block. Errors
// and a missing frame as BlocksOf.
BlockRead SecurityStatusOf(const iso15693::TagAnswer& answer, int count);

// One Inventory Read pass: the tag's line (flags 00 only) and the blocks behind its UID.
struct InventoryReadPass {
    std::optional<iso15693::InventoryTag> tag;
    BlockRead blocks;
};
InventoryReadPass InventoryReadOf(const iso15693::TagAnswer& answer, int count, int blockBytes,
                                  bool withSecurityStatus);

// Get System Info: the list lines of a 0F (eight lines) or 0B (six lines) answer, or the
// error text of anything else (errorText set); no lines and no error without a frame.
// After a collision the reader flagged, the collision line ends the lines, or the error.
struct SystemInformation {
    QStringList lines;
    std::optional<QString> errorText;
};
SystemInformation SystemInfoOf(const iso15693::TagAnswer& answer);

// The UID box's digits (most significant byte first) in transmission order: the
// two-digit groups from characters 15, 13, ... 1; only the first 16 characters count.
QString UidLsbFirst(const QString& msbFirst);

} // namespace vx40gm
