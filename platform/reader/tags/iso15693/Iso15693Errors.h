// ISO/IEC 15693-3 error codes, and when the simulated tags answer each one.
#pragma once

#include <cstdint>

namespace sim::iso15693 {

enum class TagError : std::uint8_t {
  NotSupported = 0x01,        // a command code the product does not have
  NotRecognized = 0x02,       // a frame too short or too long for its command
  OptionNotSupported = 0x03,  // option or extension flag the command cannot honour
  Other = 0x0F,               // wrong password or kill code, password not presented
  BlockNotAvailable = 0x10,   // block, sector or password number beyond what exists
  AlreadyLocked = 0x11,       // lock of a block, AFI, DSFID, kill code or sector already locked
  Locked = 0x12,              // write into something locked or write-protected
  NotProgrammed = 0x13,       // programming failed (a worn block of the field file)
  NotLocked = 0x14,           // locking failed (a worn block of the field file)
  ReadProtected = 0x15,       // read of a block whose sector wants a password first
};

// Where each code comes from, one row per code, so a reader of the model sees all in one place.
struct TagErrorRow {
  TagError code;
  const char* when;
};

inline constexpr TagErrorRow kTagErrorTable[] = {
    {TagError::NotSupported, "command code unknown to the product (e.g. Lock Block on a ZT52A)"},
    {TagError::NotRecognized, "parameters missing or left over (e.g. Write Single Block with 3 data bytes)"},
    {TagError::OptionNotSupported,
     "option flag on Get System Info or a state command; Get System Info of a 64-kbit product "
     "without the extension flag; a fast command with two subcarriers"},
    {TagError::Other, "wrong password or kill code presented; password written before it was presented; "
                      "kill code never written"},
    {TagError::BlockNotAvailable, "block, sector or password number out of range; a multiple-block "
                                  "read crossing a sector or asking more than 32 blocks"},
    {TagError::AlreadyLocked, "Lock Block/AFI/DSFID/Kill twice; Lock Sector of a protected sector "
                              "without its password"},
    {TagError::Locked, "write into a locked block, locked AFI/DSFID/kill code, or a sector that "
                       "refuses writing"},
    {TagError::NotProgrammed, "Write Single Block into a worn block"},
    {TagError::NotLocked, "Lock Block of a worn block"},
    {TagError::ReadProtected, "read of a block whose sector asks a password that is not presented"},
};

}  // namespace sim::iso15693
