#include "sim/FrameNames.h"

#include "sim/Hex.h"

namespace sim {

namespace {

// One command of an air interface: the code byte's bits that name it (mask
// and value), the length of the frame it has (0: any) and, for the short-range
// tags' two-byte commands, the second byte (-1: any).
struct Command {
    uint8_t mask;
    uint8_t code;
    size_t size;
    int second;
    const char* name;
    bool withCode = false;  // a kind of command, named with its code ("custom command A5")
};

// ISO/IEC 15693-3, by the command code after the flags. The codes A0 to DF are
// each maker's custom commands and E0 to FF its proprietary ones: the standard
// gives them no name, only their kind.
const Command kIso15693[] = {
    {0xFF, 0x01, 0, -1, "INVENTORY"},
    {0xFF, 0x02, 0, -1, "STAY QUIET"},
    {0xFF, 0x20, 0, -1, "READ SINGLE BLOCK"},
    {0xFF, 0x21, 0, -1, "WRITE SINGLE BLOCK"},
    {0xFF, 0x22, 0, -1, "LOCK BLOCK"},
    {0xFF, 0x23, 0, -1, "READ MULTIPLE BLOCKS"},
    {0xFF, 0x24, 0, -1, "WRITE MULTIPLE BLOCKS"},
    {0xFF, 0x25, 0, -1, "SELECT"},
    {0xFF, 0x26, 0, -1, "RESET TO READY"},
    {0xFF, 0x27, 0, -1, "WRITE AFI"},
    {0xFF, 0x28, 0, -1, "LOCK AFI"},
    {0xFF, 0x29, 0, -1, "WRITE DSFID"},
    {0xFF, 0x2A, 0, -1, "LOCK DSFID"},
    {0xFF, 0x2B, 0, -1, "GET SYSTEM INFORMATION"},
    {0xFF, 0x2C, 0, -1, "GET MULTIPLE BLOCK SECURITY STATUS"},
    {0xFF, 0x30, 0, -1, "EXTENDED READ SINGLE BLOCK"},
    {0xFF, 0x31, 0, -1, "EXTENDED WRITE SINGLE BLOCK"},
    {0xFF, 0x32, 0, -1, "EXTENDED LOCK BLOCK"},
    {0xFF, 0x33, 0, -1, "EXTENDED READ MULTIPLE BLOCKS"},
    {0xFF, 0x34, 0, -1, "EXTENDED WRITE MULTIPLE BLOCKS"},
    {0xFF, 0x3B, 0, -1, "EXTENDED GET SYSTEM INFORMATION"},
    {0xFF, 0x3C, 0, -1, "EXTENDED GET MULTIPLE BLOCK SECURITY STATUS"},
    {0xE0, 0xA0, 0, -1, "custom command", true},
    {0xE0, 0xC0, 0, -1, "custom command", true},
    {0xE0, 0xE0, 0, -1, "proprietary command", true},
};

// PicoPass opcodes, sent over ISO15693 framing with the card's own CRC in place
// of the reader's: in one-subcarrier mode, and in two-subcarrier mode where the
// high nibble 0 becomes A and 8 becomes 2. IDENTIFY and READ share their
// opcode; READ carries an address and a CRC.
const Command kPicoPass[] = {
    {0xFF, 0x0A, 0, -1, "ACTALL"},   {0xFF, 0xAA, 0, -1, "ACTALL"},
    {0xFF, 0x0C, 1, -1, "IDENTIFY"}, {0xFF, 0xAC, 1, -1, "IDENTIFY"},
    {0xFF, 0x0C, 0, -1, "READ"},     {0xFF, 0xAC, 0, -1, "READ"},
    {0xFF, 0x81, 0, -1, "SELECT"},   {0xFF, 0x21, 0, -1, "SELECT"},
    {0xFF, 0x06, 0, -1, "READ4"},    {0xFF, 0xA6, 0, -1, "READ4"},
    {0xFF, 0x8E, 0, -1, "ACT"},      {0xFF, 0x2E, 0, -1, "ACT"},
    {0xFF, 0x0F, 0, -1, "DETECT"},   {0xFF, 0xAF, 0, -1, "DETECT"},
    {0xFF, 0x00, 0, -1, "HALT"},     {0xFF, 0xA0, 0, -1, "HALT"},
    {0xFF, 0x84, 0, -1, "PAGESEL"},  {0xFF, 0x24, 0, -1, "PAGESEL"},
    {0xFF, 0x05, 0, -1, "CHECK"},    {0xFF, 0xA5, 0, -1, "CHECK"},
    {0xFF, 0x88, 0, -1, "READCHECK"}, {0xFF, 0x28, 0, -1, "READCHECK"},
    {0xFF, 0x87, 0, -1, "UPDATE"},   {0xFF, 0x27, 0, -1, "UPDATE"},
};

// ISO/IEC 14443-3 type A frames of whole bytes after the activation (the
// wake-ups and the cascade levels are named before), ISO/IEC 14443-4's PPS, and
// the NFC Forum type 2 tag's commands.
const Command kIso14443a[] = {
    {0xFF, 0x50, 2, -1, "HLTA"},
    {0xFF, 0xE0, 0, -1, "RATS"},
    {0xF0, 0xD0, 0, -1, "PPS"},
    {0xFF, 0x30, 2, -1, "READ"},
    {0xFF, 0xA2, 6, -1, "WRITE"},
    {0xFF, 0xA0, 2, -1, "COMPATIBILITY WRITE"},
    {0xFF, 0xC2, 2, -1, "SECTOR SELECT"},
};

// The Topaz (NFC Forum type 1) commands, in the reader's Topaz mode.
const Command kTopaz[] = {
    {0xFF, 0x78, 0, -1, "RID"},     {0xFF, 0x00, 0, -1, "RALL"},     {0xFF, 0x01, 0, -1, "READ"},
    {0xFF, 0x53, 0, -1, "WRITE-E"}, {0xFF, 0x1A, 0, -1, "WRITE-NE"}, {0xFF, 0x10, 0, -1, "RSEG"},
    {0xFF, 0x02, 0, -1, "READ8"},   {0xFF, 0x54, 0, -1, "WRITE-E8"}, {0xFF, 0x1B, 0, -1, "WRITE-NE8"},
};

// ISO/IEC 14443-3 type B, and the maker's short-range tags on the same air:
// INITIATE and PCALL16 are 06 with 00 or 04 after it; a slot marker is x6,
// x the slot number 1 to F.
const Command kIso14443b[] = {
    {0xFF, 0x1D, 0, -1, "ATTRIB"},
    {0xFF, 0x50, 5, -1, "HLTB"},
    {0xFF, 0x06, 0, 0x00, "INITIATE"},
    {0xFF, 0x06, 0, 0x04, "PCALL16"},
    {0x0F, 0x06, 0, -1, "SLOT MARKER"},
    {0xFF, 0x08, 0, -1, "READ BLOCK"},
    {0xFF, 0x09, 0, -1, "WRITE BLOCK"},
    {0xFF, 0x0B, 0, -1, "GET UID"},
    {0xFF, 0x0C, 0, -1, "RESET TO INVENTORY"},
    {0xFF, 0x0E, 0, -1, "SELECT"},
    {0xFF, 0x0F, 0, -1, "COMPLETION"},
};

// ISO14443-B prime: a command is its first byte and its length; the low bits of
// a memory command are the block address.
const Command kBPrime[] = {
    {0xFF, 0xFF, 1, -1, "DETECT"},       {0xFF, 0x10, 1, -1, "REQT"},
    {0xFF, 0x00, 3, -1, "IDENTIFY"},     {0xFF, 0x90, 3, -1, "SELECT"},
    {0xFF, 0x40, 7, -1, "AUTHENTICATE"}, {0xFF, 0xF0, 1, -1, "DESACTIVATE"},
    {0xE0, 0xC0, 1, -1, "READ"},         {0xF8, 0x40, 1, -1, "READ EXT"},
    {0xE0, 0x20, 1, -1, "MULTIREAD"},    {0xF8, 0x58, 1, -1, "MULTIREAD EXT"},
    {0xE0, 0xA0, 3, -1, "WRITE"},        {0xE0, 0x60, 3, -1, "UPDATE"},
    {0xF8, 0x48, 3, -1, "WRITE EXT"},    {0xF8, 0x50, 3, -1, "UPDATE EXT"},
};

// FeliCa (ISO/IEC 18092 at 212 and 424 kbit/s), by the command code after the
// length byte when the frame carries one.
const Command kFelica[] = {
    {0xFF, 0x00, 0, -1, "POLLING"},
    {0xFF, 0x02, 0, -1, "REQUEST SERVICE"},
    {0xFF, 0x04, 0, -1, "REQUEST RESPONSE"},
    {0xFF, 0x06, 0, -1, "READ WITHOUT ENCRYPTION"},
    {0xFF, 0x08, 0, -1, "WRITE WITHOUT ENCRYPTION"},
    {0xFF, 0x0A, 0, -1, "SEARCH SERVICE CODE"},
    {0xFF, 0x0C, 0, -1, "REQUEST SYSTEM CODE"},
};

// The name of the command whose code byte stands at `at` in the frame, or empty.
template <size_t N>
std::string NameIn(const Command (&table)[N], const Bytes& b, size_t at)
{
    if (b.size() <= at)
        return {};
    const uint8_t code = b[at];
    for (const Command& c : table) {
        if ((code & c.mask) != c.code || (c.size != 0 && b.size() != c.size))
            continue;
        if (c.second >= 0 && (b.size() <= at + 1 || b[at + 1] != c.second))
            continue;
        return c.withCode ? std::string(c.name) + " " + HexByte(code) : c.name;
    }
    return {};
}

// The blocks of ISO/IEC 14443-4 by their PCB: I-block 000x x x1x, R-block
// 101x x01x (bit 5 set: NAK), S-block 11xx x010 (bits 6-5 11: WTX). Only a card
// whose session a RATS or ATTRIB opened reads them so: before, the same first
// bytes are other commands (a type 2 WRITE begins A2, as an R(ACK) does).
std::string BlockName(uint8_t pcb)
{
    if ((pcb & 0xE2) == 0x02)
        return "an I-block";
    if ((pcb & 0xE6) == 0xA2)
        return pcb & 0x10 ? "an R(NAK)" : "an R(ACK)";
    if ((pcb & 0xC7) == 0xC2)
        return (pcb & 0x30) == 0x30 ? "an S(WTX)" : "an S(DESELECT)";
    return {};
}

std::string CommandName(const Frame& f)
{
    const Bytes& b = f.bytes;
    switch (f.protocol) {
    case Protocol::ISO15693:
        // Without the reader's CRC the frame is a PicoPass card's, whose first
        // byte is its opcode; else the code follows the flags.
        return f.crcSent ? NameIn(kIso15693, b, 1) : NameIn(kPicoPass, b, 0);
    case Protocol::ISO14443A:
        if (b.size() == 1 && f.lastByteBits == 7)
            return b[0] == 0x26 ? "REQA" : b[0] == 0x52 ? "WUPA" : "a short frame";
        if ((b[0] == 0x93 || b[0] == 0x95 || b[0] == 0x97) && b.size() >= 2)
            return b[1] == 0x70 ? "SELECT" : "ANTICOLLISION";
        return f.topaz ? NameIn(kTopaz, b, 0) : NameIn(kIso14443a, b, 0);
    case Protocol::ISO14443B:
        if (f.bPrime)
            return NameIn(kBPrime, b, 0);
        if (b[0] == 0x05)
            return b.size() >= 3 && (b[2] & 0x08) ? "WUPB" : "REQB";
        return NameIn(kIso14443b, b, 0);
    case Protocol::ISO18092:
        return NameIn(kFelica, b, b[0] == b.size() ? 1 : 0);
    default:
        return {};
    }
}

}  // namespace

std::string RequestName(const Frame& f, bool isoDepSession)
{
    const Bytes& b = f.bytes;
    if (f.eofOnly)
        return "an end of frame";
    if (b.empty())
        return "an empty frame";
    const bool blocks = isoDepSession && !f.topaz && !f.bPrime &&
                        (f.protocol == Protocol::ISO14443A || f.protocol == Protocol::ISO14443B);
    if (blocks && !(f.protocol == Protocol::ISO14443A && f.lastByteBits != 8))
        if (std::string name = BlockName(b[0]); !name.empty())
            return name;
    if (std::string name = CommandName(f); !name.empty())
        return name;
    // A code the standard reserves: an ISO15693 one stands after the flags.
    if (f.protocol == Protocol::ISO15693 && f.crcSent && b.size() >= 2)
        return "command " + HexByte(b[1]);
    return "request " + HexByte(b[0]);
}

}  // namespace sim
