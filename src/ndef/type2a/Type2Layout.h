#pragma once

// The NFC Forum type 2 data area as the type 2A NDEF window works on it: how
// many 16-byte READs cover it, where the TLV walk finds the NDEF message (or
// the place to write one) and the blocks a write sends. Pure functions over hex
// text (two digits a byte); every index is checked against the image.

#include <QString>
#include <QVector>

namespace type2a {

// Block numbers travel as one byte.
constexpr int kLastBlock = 0xFF;
// The data area starts at block 4.
constexpr int kFirstDataBlock = 4;

// READs of four blocks that cover a data area of `sizeBytes` bytes (at most
// 1024 are read), none of them starting above the last block.
int DataAreaReads(int sizeBytes);

// The byte at `index` of a hex image, or -1 beyond it (or not hex).
int ByteAt(const QString& image, int index);

// The TLV walk over the data area image: NULL TLVs skipped, lock and memory
// control TLVs (second byte 03) and proprietary TLVs passed whole, the walk
// ending at the NDEF TLV, a terminator, an unknown byte or the area's end.
struct TlvWalk {
    bool found = false;   // an NDEF TLV stands at `ndefAt`
    int ndefAt = 0;
    int insertAt = 0;     // where a written message goes: after the last control
                          // or proprietary TLV passed, or at the NDEF TLV
};
TlvWalk WalkTlvs(const QString& image, int sizeBytes);

// The NDEF message of a TLV found at `at`: empty = true for a length of 0;
// the long form FF hh ll; the bytes cut where the image ends.
struct StoredMessage {
    bool empty = false;
    QString message;
};
StoredMessage MessageAt(const QString& image, int at);

struct BlockWrite {
    int block = 0;
    QString data;  // 8 hex digits
};

// A write of `message` at data-area offset `insertAt`: the provisional blocks
// (an NDEF TLV of length zero, the message, the terminator, padded to whole
// blocks) and then the length writes that complete it. `blockPrefix` is the
// data of the READ of the first block: its bytes before the TLV are kept.
struct WritePlan {
    bool tooBig = false;
    int firstBlock = 0;
    QVector<BlockWrite> provisional;
    QVector<BlockWrite> length;
};
WritePlan PlanWrite(const QString& message, int insertAt, const QString& blockPrefix, int sizeBytes);

}  // namespace type2a
