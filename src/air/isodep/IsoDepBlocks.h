#pragma once

// The pure side of the type-4A window's ISO/IEC 14443-4 block layer: the
// answer block taken apart into the boxes of the answer rows, the kind of a
// block by its PCB, the tag's block cut from the reader's answer, and the
// status word of an I-block answer. CRC_A or CRC_B (ISO/IEC 14443-3) by the
// air interface, as four hex digits in transmission order.

#include <QString>

#include <optional>

#include "air/isodep/IsoDepIBlock.h"
#include "air/isodep/StatusWords.h"

namespace type4a {

// What ISO-DEP does differently on the two air interfaces, for every window
// that speaks it. Under ISO14443-A the block layer computes each block's CRC_A
// and sends it with the transmission flag 08; under ISO14443-B the reader
// appends the CRC_B itself, so the CRC boxes only show it. The type-4A window
// speaks A, the NFC-B window B; the type 4 NDEF windows send their blocks for
// the reader to complete (readerCrcBlocks).
struct IsoDepAir {
    QString (*crcOfHex)(const QString& hex);      // CRC of the row or answer, transmission order
    const char* transmissionFlag;                 // appended to every block sent
    bool crcBoxInFrame;                           // the request row's CRC box goes on air
    bool successOnSw1Of90;                        // SW1 90 alone counts as success (else 9000 only)
    bool keepsCrcBoxOnError;                      // a row that is not hex keeps its CRC box (else emptied)
    isodep::StatusWordRow statusWords;            // the wording of the status words: the type-4A window's own
                                                  // under A, the ISO14443-A console's under B
    const char* startCrcs[4];                     // I, R, S(DESELECT), S(WTX) rows at start
    // The type 4 NDEF windows' blocks: ISO14443-A asks the reader for CRC_A
    // with the transmission flag 28 and finds the tag's CRC_A inside the
    // answer's frame; under ISO14443-B the protocol select already has the
    // reader add CRC_B and drop it from the answer. A damaged or cut-short
    // answer leaves no status word to go on with.
    isodep::IBlockRow readerCrcBlocks;
    // Status words those windows accept besides 9000: every 90xx and 91xx
    // (DESFire's 91AF and 9100 among them) under ISO14443-A; none under B.
    bool ndefAcceptsSw1Of90Or91;
};
const IsoDepAir& IsoDepAirA();
const IsoDepAir& IsoDepAirB();

// The value of a box's hex text; nothing for an empty box or one that is not hex.
std::optional<int> HexNumber(const QString& digits);

// VERIFY (20) and CHANGE REFERENCE DATA (24) carry a password as their data:
// boxes and logs mask it.
bool CarriesPassword(const QString& ins);

// The CRC box text of a request row: CRC_A of the whole digit pairs of the
// joined boxes (an odd last digit left out); nothing when the row holds no
// whole byte or a pair that is not hex (the box then keeps its text).
std::optional<QString> RowCrc(const QString& joined, const IsoDepAir& air = IsoDepAirA());

// The I-block answer row. Every data byte shown is also what the exchange
// gathers across the blocks of a chain.
struct IBlockAnswer {
    QString pcb, did, data, sw1, sw2, crc;
};
IBlockAnswer ShowIBlockAnswer(const QString& block, bool withDid, const IsoDepAir& air = IsoDepAirA());

// The R-block answer row: 3 or 4 bytes, no CRC test.
struct RBlockAnswer {
    QString pcb, did, crc;
};
RBlockAnswer ShowRBlockAnswer(const QString& block, bool withDid, const IsoDepAir& air = IsoDepAirA());

// The S(DESELECT) answer row: shown only with a right CRC_A.
struct SResAnswer {
    QString pcb, did, crc;
};
SResAnswer ShowSResAnswer(const QString& block, bool withDid, const IsoDepAir& air = IsoDepAirA());

// The S(WTX) request of the tag: shown, and its WTXM given, only with a right
// CRC_A; an empty WTXM otherwise.
struct SReqAnswer {
    QString pcb, did, wtxm, crc;
};
SReqAnswer ShowSReqAnswer(const QString& block, bool withDid, const IsoDepAir& air = IsoDepAirA());

// The kind of an answer block by its first byte (PCB).
enum class BlockKind { Unknown, IBlock, ChainedIBlock, RBlock, WtxRequest, Deselect };
BlockKind KindOfBlock(const QString& block);
// "I-block answer", "R-block answer", "S-block WTX answer",
// "S-block DESELECT answer", "Unknown answer".
QString KindLabel(BlockKind kind);

// The tag's block of a reader answer: the AnswerLength bytes after the length
// byte without the trailer of trailerBytes. Empty for "8000", for the bare
// trailer "80032800…" and for an AnswerLength below the trailer; nothing
// (the caller's answer stays) for any result code but 80.
std::optional<QString> BlockOfReaderAnswer(const QString& readerAnswer, int trailerBytes);

// The status word of an answer block: the four digits before its CRC; the
// first four digits of an answer shorter than eight; empty for an empty one.
QString StatusWordOf(const QString& block);
// An exchange succeeds on SW1 90 (9000 among them).
bool IsSuccessStatus(const QString& statusWord, const IsoDepAir& air = IsoDepAirA());

// The text of a type-4 status word; "Error not listed (contact developper)"
// for one not in the table, "No answer" for the empty one.
QString StatusWordText(const QString& statusWord, const IsoDepAir& air = IsoDepAirA());

}  // namespace type4a
