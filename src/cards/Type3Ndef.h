#pragma once

// NFC Forum type 3 tag access over FeliCa frames: the attribute information
// block of the NDEF service (block 0), its checksum, block list elements and
// the cut of the Read and Write answers. Pure functions over hex text.

#include <QString>

namespace cards {

// The attribute information block as a read cuts it from the answer, each
// field as hex text (empty when the answer failed its check).
struct AttributeBlock {
    QString ver, nbr, nbw, nmaxb, reserved, writeF, rwFlag, ln;
    QString checksum;
    QString status;  // "00" when the answer held one block and reader status 00
};

// FeliCa answers as the reader hands them on: "80", length, response code,
// IDm, ..., then the reader status "00".
bool Type3AnswerPassed(const QString& answer);
AttributeBlock CutAttributeBlock(const QString& answer);

// The block with WriteF and Ln as given and the checksum over bytes 0 to 13
// (their sum, most significant byte first): 32 hex digits.
QString AttributeBlockText(const AttributeBlock& a, const QString& writeF, const QString& ln);
QString AttributeChecksum(const QString& firstFourteenBytes);

// Why a read cannot take the block as it stands: its checksum does not sum
// its first fourteen bytes, or WriteF 0F says a writer is replacing the
// message (the data blocks and Ln may not belong together). Empty when it can.
QString AttributeBlockProblem(const AttributeBlock& a);

// A block list element of the first service: 80 and the block number for
// blocks up to FF, the three-byte form 00, low byte, high byte above.
QString BlockElement(qint32 block);

// Blocks one read request asks for when `remaining` message bytes are left: up to three.
int BlocksForRemaining(qint64 remaining);

// What the window says when it refuses to write a message.
QString Type3WriteRefusal(const AttributeBlock& a, qint64 messageBytes);

} // namespace cards
