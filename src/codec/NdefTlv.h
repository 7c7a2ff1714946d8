#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The TLV area of NFC Forum tags (type 2 and type 5) and the capability
// container of type 5 tags, as pure functions over bytes and hex text.
namespace ndef {

// TLV types of the data area.
enum : quint8 {
    kTlvNull = 0x00,         // padding
    kTlvLockControl = 0x01,  // details of the lock bits
    kTlvMemoryControl = 0x02,// reserved memory areas
    kTlvNdefMessage = 0x03,
    kTlvProprietary = 0xFD,
    kTlvTerminator = 0xFE,
};

// A TLV length is one byte for values up to 254; the byte FF announces two
// more bytes, most significant first, for values up to 65535.
QString NdefTlvLengthField(int length);

// Bytes of a whole NDEF message TLV with its terminator: T, L, V and FE.
int NdefTlvBytes(int messageBytes);

// The NDEF message TLV as written to a tag: 03, the length field, the
// message, the terminator FE, then padDigit characters up to a whole number of
// 4-byte blocks. With `provisional` the length field holds zeros of the same
// width: a tag that loses the write midway holds an empty message, never a
// length that announces bytes not yet written.
QString NdefTlvImage(const QString& messageHex, bool provisional, QChar padDigit);

// Where the walk through the first TLVs of a data area ends.
struct TlvWalk {
    enum class Outcome {
        NdefMessage,   // valueOffset and length name the message
        Terminator,    // the area holds no TLV before its terminator
        Unsupported,   // a TLV type these tags' readers do not step over
        EmptyMessage,  // an NDEF TLV of length 0 (also left by a write that stopped)
        Incomplete,    // the bytes end inside a TLV header
    };
    Outcome outcome = Outcome::Incomplete;
    quint8 type = 0;      // the type that ended the walk
    int valueOffset = 0;  // first message byte, from the start of the area
    int length = 0;       // message bytes
};

// Walks the area from its first byte: a Lock Control TLV in first place is
// stepped over as its 5 bytes (type, length, 3 value bytes), once; the next
// type decides. The walk never reads past `area`.
TlvWalk WalkToNdefTlv(const QByteArray& area);

// The capability container of an NFC Forum type 5 tag: 4 bytes in block 0, or
// 8 bytes in blocks 0 and 1 when byte 2 is 00.
struct Type5Cc {
    quint8 magic = 0;     // E1, or E2 (extended commands)
    quint8 access = 0;    // version in bits 7-4, read and write access in bits 3-0
    quint8 mlen = 0;      // data area bytes / 8; 00 announces the 8-byte form
    quint8 features = 0;  // bit 0 multiple block, bit 3 lock block, bit 4 special frame
    quint16 mlen16 = 0;   // bytes 6-7 of the 8-byte form

    static constexpr quint8 kFeatureMultipleBlock = 0x01;
    static constexpr quint8 kFeatureLockBlock = 0x08;
    static constexpr quint8 kFeatureSpecialFrame = 0x10;

    bool eightBytes() const { return mlen == 0; }
    bool accessOpen() const { return (access & 0x0F) == 0; }
    bool specialFrame() const { return (features & kFeatureSpecialFrame) != 0; }
    // First block of the data area.
    int firstDataBlock() const { return eightBytes() ? 2 : 1; }
    // Bytes of the data area that the container announces.
    int dataAreaBytes() const { return 8 * (eightBytes() ? int(mlen16) : int(mlen)); }
};

// Block 0 (4 bytes) and, for the 8-byte form, block 1.
Type5Cc ParseType5Cc(const QByteArray& block0, const QByteArray& block1 = {});

} // namespace ndef
