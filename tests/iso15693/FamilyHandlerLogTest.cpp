// What each handler the ISO15693-family windows share writes to the window's log and
// shows, pinned per window against its tags: one row a handler and the windows it pins.
// Each window runs the handlers in this order, a fresh window each, in its own test
// fixture; "<uid>" stands for the window's first tag in transmission order.

#include "WindowFixture.h"
#include "dyntag/DynTagWindowFixture.h"
#include "dyntag/PwmWindowFixture.h"
#include "vx40gm/Vx40gmFixture.h"

#include "FamilyHandlerCases.h"

#include <set>

namespace {

// One bit a window, so that a pin can name several by or-ing them: kDynTag | kPwm is 6, and PinsOf
// picks its rows with a bitwise and. kAll is 1 + 2 + 4 + 8. A further window would take the next
// free bit, 16, and kAll would have to rise to 31 with it, or the rows marked kAll would pass the
// new window by. The underlying type is fixed to unsigned, so an or of two values is unsigned as
// well, which is the type of HandlerPin::windows.
enum FamilyWindow : unsigned { kIso15693 = 1, kDynTag = 2, kPwm = 4, kVx40gm = 8, kAll = 15 };

// One expected result: what a step leaves in the log and on show, for the windows its mask names.
// A row is two pointers to literals and a number, so the table is constant data that needs no
// set-up. PinsOf copies the text of the rows it picks and leaves the rows themselves as they are,
// which lets one row serve several windows with different UIDs.
struct HandlerPin {
    // Name of the step and the key by which a pin meets its case. It has to match the case's name
    // letter by letter: under another spelling the pin is reported by ExpectWindowPins as one
    // without a case. A step has several rows where the windows differ, up to four for steps such
    // as "lock block" and "system information".
    const char* step;
    // Or of FamilyWindow bits. Two rows of the same step must not share a bit, since PinsOf would
    // then find two outcomes for one window and report it. Windows with equal results share a row:
    // "write AFI" has one with mask 7 for three windows and a second for kVx40gm, whose UID line
    // differs.
    unsigned windows;
    // The log comes first, then a real line break and four lines that start with a tilde: label,
    // tag list, memory view and UID. Inside the log part, breaks and tabs are spelled out as
    // backslash sequences, so the whole log is one line of text, however many entries it has. The
    // tag list keeps real tabs, and the entries of the list and of the view are joined by a bar.
    // For a step that logs nothing the outcome begins with the line break itself, as in the "fast
    // data rate" row of kPwm.
    const char* outcome;
};

// Rows are found by step and window, so their order in the table does not affect the comparison.
// Where two tags answer at once, the pinned frame holds their bits or-ed: UIDs ending in 0001 and
// 0002 come back ending in 0003, written 0300 in transmission order. The checksum then fails, and
// a second entry with the same title notes the collision. kPwm has one tag and a clean inventory.
// Anticollision tells the tags apart and lists both, with the UIDs turned back into reading order.
const HandlerPin kHandlerPins[] = {
    {"inventory", kIso15693,
     "\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 260100\\r\\n"
     "\\t\\t\\t<<< 800D00000300A4E3C24102E0F8CE03  03 -> CRC HS (expected=57C5)\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\n"
     "~ label: \n"
     "~ tags:    \tDSFID\tUID |  | collision: more than one tag answered\n"
     "~ view: \n"
     "~ uid: "},
    {"inventory", kDynTag,
     "\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 260100\\r\\n"
     "\\t\\t\\t<<< 800D000055332211002702E0C7DF03  03 -> CRC HS (expected=06DD)\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\n"
     "~ label: \n"
     "~ tags:    \tDSFID\tUID |  | collision: more than one tag answered\n"
     "~ view: \n"
     "~ uid: "},
    {"inventory", kPwm,
     "\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 260100\\r\\n"
     "\\t\\t\\t<<< 800D00000200C3B2A16202E0D8F100\n"
     "~ label: \n"
     "~ tags:    \tDSFID\tUID |  |    \t00\tE00262A1B2C30002\n"
     "~ view: \n"
     "~ uid: "},
    {"inventory", kVx40gm,
     "\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 260100\\r\\n"
     "\\t\\t\\t<<< 800D00003100D4C3B2A102E0BFEE03  03 -> CRC HS (expected=C4D5)\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\n"
     "~ label: \n"
     "~ tags:    \tDSFID\tUID |  | collision: more than one tag answered\n"
     "~ view: \n"
     "~ uid: "},
    {"anticollision", kIso15693,
     "\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 801302000100A4E3C24102E0000200A4E3C24102E0\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0226\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE00241C2E3A40001 |  02\t00\tE00241C2E3A40002\n"
     "~ view: \n"
     "~ uid: "},
    {"anticollision", kDynTag,
     "\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 8013020044332211002702E00055332211002702E0\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0226\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE002270011223344 |  02\t00\tE002270011223355\n"
     "~ view: \n"
     "~ uid: "},
    {"anticollision", kPwm,
     "\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 800A01000200C3B2A16202E0\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0226\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE00262A1B2C30002\n"
     "~ view: \n"
     "~ uid: "},
    {"anticollision", kVx40gm,
     "\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 801302001000D4C3B2A102E0002100D4C3B2A102E0\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0226\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE002A1B2C3D40010 |  02\t00\tE002A1B2C3D40021\n"
     "~ view: \n"
     "~ uid: "},
    {"cumulative anticollision", kIso15693,
     "\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 801302000100A4E3C24102E0000200A4E3C24102E0\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 801302000100A4E3C24102E0000200A4E3C24102E0\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE00241C2E3A40001 |  02\t00\tE00241C2E3A40002\n"
     "~ view: \n"
     "~ uid: "},
    {"cumulative anticollision", kDynTag,
     "\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 8013020044332211002702E00055332211002702E0\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 8013020044332211002702E00055332211002702E0\n"
     "~ label: \n"
     "~ tags:  01\t00\tE002270011223344 |  02\t00\tE002270011223355\n"
     "~ view: \n"
     "~ uid: "},
    {"cumulative anticollision", kPwm,
     "\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 800A01000200C3B2A16202E0\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 800A01000200C3B2A16202E0\n"
     "~ label: \n"
     "~ tags:  01\t00\tE00262A1B2C30002\n"
     "~ view: \n"
     "~ uid: "},
    {"cumulative anticollision", kVx40gm,
     "\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 801302001000D4C3B2A102E0002100D4C3B2A102E0\\r\\n"
     "<stamp>\\tANTICOLLISION\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 02A00126\\r\\n"
     "\\t\\t\\t<<< 801302001000D4C3B2A102E0002100D4C3B2A102E0\n"
     "~ label: \n"
     "~ tags:  01\t00\tE002A1B2C3D40010 |  02\t00\tE002A1B2C3D40021\n"
     "~ view: \n"
     "~ uid: "},
    {"cumulative toggle", kIso15693,
     "\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0226\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID | \n"
     "~ view: \n"
     "~ uid: "},
    {"cumulative toggle", kDynTag | kPwm | kVx40gm,
     "\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"erase inventory response field", kAll,
     "\\r\\n"
     "<stamp>\\tQA70NX RF OFF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 0000\\r\\n"
     "\\t\\t\\t<<< 0000\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 100% High Datarate One Subcarrier\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 0109\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID | \n"
     "~ view: \n"
     "~ uid: "},
    {"tag list click", kIso15693,
     "\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE00241C2E3A40001 |  02\t00\tE00241C2E3A40002\n"
     "~ view: \n"
     "~ uid: 0200A4E3C24102E0"},
    {"tag list click", kDynTag,
     "\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE002270011223344 |  02\t00\tE002270011223355\n"
     "~ view: \n"
     "~ uid: 55332211002702E0"},
    {"tag list click", kPwm,
     "\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE00262A1B2C30002\n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"tag list click", kVx40gm,
     "\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE002A1B2C3D40010 |  02\t00\tE002A1B2C3D40021\n"
     "~ view: \n"
     "~ uid: 2100D4C3B2A102E0"},
    {"select", kAll,
     "\\r\\n"
     "<stamp>\\tSELECT\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2225<uid>\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"reset to ready", kAll,
     "\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2226<uid>\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"stay quiet", kAll,
     "\\r\\n"
     "<stamp>\\tSTAY QUIET\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2202<uid>\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"read single block", kIso15693,
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022000\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022001\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022002\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022003\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 0000   00 00 00 00  | 0001   00 00 00 00  | 0002   00 00 00 00  | 0003   00 00 00 00 \n"
     "~ uid: <uid>"},
    {"read single block", kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022000\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022001\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022002\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022003\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 00   00 00 00 00  | 01   00 00 00 00  | 02   00 00 00 00  | 03   00 00 00 00 \n"
     "~ uid: <uid>"},
    {"read single block", kVx40gm,
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022000\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022001\\r\\n"
     "\\t\\t\\t<<< 8008000101010177CF03  03 -> CRC HS (expected=4181)\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022002\\r\\n"
     "\\t\\t\\t<<< 800800020202027FDF03  03 -> CRC HS (expected=1B53)\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022003\\r\\n"
     "\\t\\t\\t<<< 800800030303037FDF03  03 -> CRC HS (expected=2D1D)\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 00   00 00 00 00  | 01   8008000101010177CF03 - collision: more than one tag answered | 02   800800020202027FDF03 - collision: more than one tag answered | 03   800800030303037FDF03 - collision: more than one tag answered\n"
     "~ uid: "},
    {"read single block addressed", kIso15693,
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>3E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>3F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>00\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>01\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 003E   00 00 00 00  | 003F   00 00 00 00  | 0000   00 00 00 00  | 0001   00 00 00 00 \n"
     "~ uid: <uid>"},
    {"read single block addressed", kDynTag,
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>3E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>3F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>40\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>41\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>42\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>43\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>44\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>45\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>46\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>47\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>48\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>49\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>4A\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>4B\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>4C\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>4D\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>4E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>4F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>50\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>51\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>52\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>53\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>54\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>55\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>56\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>57\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>58\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>59\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>5A\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>5B\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>5C\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>5D\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>5E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>5F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>60\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>61\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>62\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>63\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>64\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>65\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>66\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>67\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>68\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>69\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>6A\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>6B\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>6C\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>6D\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>6E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>6F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>70\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>71\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>72\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>73\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>74\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>75\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>76\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>77\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>78\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>79\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>7A\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>7B\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>7C\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>7D\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>7E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>7F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>80\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>81\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>82\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>83\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>84\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>85\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>86\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>87\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>88\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>89\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>8A\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>8B\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>8C\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>8D\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>8E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>8F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>90\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>91\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>92\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>93\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>94\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>95\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>96\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>97\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>98\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>99\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>9A\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>9B\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>9C\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>9D\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>9E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>9F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A0\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A1\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A2\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A3\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A4\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A5\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A6\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A7\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A8\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>A9\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>AA\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>AB\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>AC\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>AD\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>AE\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>AF\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B0\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B1\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B2\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B3\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B4\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B5\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B6\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B7\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B8\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>B9\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>BA\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>BB\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>BC\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>BD\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>BE\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>BF\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C0\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C1\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C2\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C3\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C4\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C5\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C6\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C7\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C8\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>C9\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>CA\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>CB\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>CC\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>CD\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>CE\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>CF\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D0\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D1\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D2\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D3\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D4\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D5\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D6\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D7\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D8\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>D9\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>DA\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>DB\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>DC\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>DD\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>DE\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>DF\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E0\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E1\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E2\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E3\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E4\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E5\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E6\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E7\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E8\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>E9\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>EA\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>EB\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>EC\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>ED\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>EE\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>EF\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F0\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F1\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F2\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F3\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F4\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F5\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F6\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F7\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F8\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>F9\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>FA\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>FB\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>FC\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>FD\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>FE\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>FF\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>00\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>01\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: F2   00 00 00 00  | F3   00 00 00 00  | F4   00 00 00 00  | F5   00 00 00 00  | F6   00 00 00 00  | F7   00 00 00 00  | F8   00 00 00 00  | F9   00 00 00 00  | FA   00 00 00 00  | FB   00 00 00 00  | FC   00 00 00 00  | FD   00 00 00 00  | FE   00 00 00 00  | FF   00 00 00 00  | 00   00 00 00 00  | 01   00 00 00 00 \n"
     "~ uid: <uid>"},
    {"read single block addressed", kPwm,
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>3E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>3F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>00\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>01\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 3E   00 00 00 00  | 3F   00 00 00 00  | 00   00 00 00 00  | 01   00 00 00 00 \n"
     "~ uid: <uid>"},
    {"read single block addressed", kVx40gm,
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>3E\\r\\n"
     "\\t\\t\\t<<< 8008003E3E3E3E3D4F00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>3F\\r\\n"
     "\\t\\t\\t<<< 8008003F3F3F3F0B0100\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>00\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2220<uid>01\\r\\n"
     "\\t\\t\\t<<< 80080001010101418100\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 3E   3E 3E 3E 3E  | 3F   3F 3F 3F 3F  | 00   00 00 00 00  | 01   01 01 01 01 \n"
     "~ uid: <uid>"},
    {"read multiple blocks", kIso15693,
     "\\r\\n"
     "<stamp>\\tREAD MULTIPLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02230007\\r\\n"
     "\\t\\t\\t<<< 8024000000000000000000000000000000000000000000000000000000000000000000328300\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 0000   00 00 00 00  | 0001   00 00 00 00  | 0002   00 00 00 00  | 0003   00 00 00 00  | 0004   00 00 00 00  | 0005   00 00 00 00  | 0006   00 00 00 00  | 0007   00 00 00 00 \n"
     "~ uid: <uid>"},
    {"read multiple blocks", kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tREAD MULTIPLE BLOCKS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02230203\\r\\n"
     "\\t\\t\\t<<< 801400000000000000000000000000000000001CC800\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 02   00 00 00 00  | 03   00 00 00 00  | 04   00 00 00 00  | 05   00 00 00 00 \n"
     "~ uid: <uid>"},
    {"read multiple blocks", kVx40gm,
     "\\r\\n"
     "<stamp>\\tREAD MULTIPLE BLOCKS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02230203\\r\\n"
     "\\t\\t\\t<<< 801400020202020303030304040404050505053FDB03  03 -> CRC HS (expected=2F5B)\\r\\n"
     "<stamp>\\tREAD MULTIPLE BLOCKS\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 02   no detected answer - collision: more than one tag answered | 03   no detected answer - collision: more than one tag answered | 04   no detected answer - collision: more than one tag answered | 05   no detected answer - collision: more than one tag answered\n"
     "~ uid: "},
    {"block security status", kIso15693,
     "\\r\\n"
     "<stamp>\\tGET MULTIPLE BLOCK SECURITY STATUS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022C0003\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 0000   00 | 0001   00 | 0002   00 | 0003   00\n"
     "~ uid: <uid>"},
    {"block security status", kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tGET MULTIPLE BLOCK SECURITY STATUS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022C0003\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 00   00 | 01   00 | 02   00 | 03   00\n"
     "~ uid: <uid>"},
    {"block security status", kVx40gm,
     "\\r\\n"
     "<stamp>\\tGET MULTIPLE BLOCK SECURITY STATUS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022C0003\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 00   00 | 01   00 | 02   00 | 03   00\n"
     "~ uid: "},
    {"lock block", kIso15693,
     "\\r\\n"
     "<stamp>\\tLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022205\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"lock block", kDynTag,
     "\\r\\n"
     "<stamp>\\tLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022205\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: 05   (00) No error during Prog sequence\n"
     "~ uid: <uid>"},
    {"lock block", kPwm,
     "\\r\\n"
     "<stamp>\\tLOCK BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022205\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: 05   (00) No error during Prog sequence\n"
     "~ uid: <uid>"},
    {"lock block", kVx40gm,
     "\\r\\n"
     "<stamp>\\tLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022205\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: 05   (00) No error during Prog sequence\n"
     "~ uid: "},
    {"system information", kIso15693,
     "\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022B\\r\\n"
     "\\t\\t\\t<<< 8012000F0300A4E3C24102E000003F0341F7FE03  03 -> CRC HS (expected=2FF5)\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"system information", kDynTag,
     "\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022B\\r\\n"
     "\\t\\t\\t<<< 8010000B55332211002702E0000027FD2703  03 -> CRC HS (expected=E927)\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"system information", kPwm,
     "\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022B\\r\\n"
     "\\t\\t\\t<<< 8012000F0200C3B2A16202E000003F0362013800\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"system information", kVx40gm,
     "\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022B\\r\\n"
     "\\t\\t\\t<<< 8012000F3100D4C3B2A102E000003F0351DFFF03  03 -> CRC HS (expected=D605)\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\tNote: collision: more than one tag answered\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"write AFI", kIso15693 | kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tWRITE AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02273A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"write AFI", kVx40gm,
     "\\r\\n"
     "<stamp>\\tWRITE AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02273A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"lock AFI", kIso15693 | kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tLOCK AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0228\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"lock AFI", kVx40gm,
     "\\r\\n"
     "<stamp>\\tLOCK AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0228\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"write DSFID", kIso15693 | kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tWRITE DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02295C\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"write DSFID", kVx40gm,
     "\\r\\n"
     "<stamp>\\tWRITE DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02295C\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"lock DSFID", kIso15693 | kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tLOCK DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"lock DSFID", kVx40gm,
     "\\r\\n"
     "<stamp>\\tLOCK DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"RF power-on reset", kIso15693 | kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tQA70NX RF OFF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 0000\\r\\n"
     "\\t\\t\\t<<< 0000\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 010D\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"RF power-on reset", kVx40gm,
     "\\r\\n"
     "<stamp>\\tQA70NX RF OFF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 0000\\r\\n"
     "\\t\\t\\t<<< 0000\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 010D\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"data rate and modulation", kIso15693 | kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% LOW DATARATE ONE SUBCARRIER\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 012D\\r\\n"
     "\\t\\t\\t<<< 0000\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 100% LOW DATARATE ONE SUBCARRIER\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 0129\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"data rate and modulation", kVx40gm,
     "\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% LOW DATARATE ONE SUBCARRIER\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 012D\\r\\n"
     "\\t\\t\\t<<< 0000\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 100% LOW DATARATE ONE SUBCARRIER\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 0129\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"fast data rate", kIso15693 | kDynTag,
     "\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER / FAST MODE\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 011D\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"fast data rate", kPwm,
     "\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"fast data rate", kVx40gm,
     "\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER / FAST MODE\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 011D\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"send EOF", kIso15693 | kDynTag | kPwm,
     "\\r\\n"
     "<stamp>\\tSEND EOF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 010400\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: <uid>"},
    {"send EOF", kVx40gm,
     "\\r\\n"
     "<stamp>\\tSEND EOF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 010400\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
};

// The pins of one window's handlers, its first tag's UID put in.
HandlerPins PinsOf(FamilyWindow window, const char* uidMsbFirst)
{
    // Callers pass the UID as the tag list shows it, most significant byte first, while the frames
    // carry it the other way round. For the DynTag window E002270011223344 becomes
    // 44332211002702E0, the text that stands after 2225 in its Select frame.
    const std::string uid = LsbFirst(QString::fromLatin1(uidMsbFirst)).toStdString();
    // Filled with one entry a step, the step's name being the key. Rows of other windows do not
    // get in, so its keys are exactly the steps for which this window must have a case.
    HandlerPins pins;
    for (const HandlerPin& p : kHandlerPins) {
        // The and keeps a row if the window's bit is in its mask. For kPwm, which is 4, a mask of
        // kDynTag | kPwm gives 6 & 4 = 4 and the row is taken; kIso15693 | kDynTag gives 3 & 4 = 0
        // and the row is skipped.
        if (!(p.windows & window))
            continue;
        // A copy, since the literal is constant and the same row may be read again for another
        // window with another UID.
        std::string outcome = p.outcome;
        // Replaces each placeholder in turn; 5 is the length of "<uid>". The search goes on from
        // the place just filled in, and as the UID is made of hex digits it cannot form a new
        // placeholder, so the loop ends. One outcome can hold many of them: the addressed read of
        // kDynTag has one in each of its 196 request frames and one more in the UID line. A text
        // without a placeholder leaves the loop at once.
        for (size_t at = outcome.find("<uid>"); at != std::string::npos; at = outcome.find("<uid>", at))
            outcome.replace(at, 5, uid);
        // emplace does not overwrite: for a step that is already there it returns false in second
        // and keeps the first outcome. Without the check a doubled row would go unnoticed and the
        // later text would not be compared. EXPECT is used because the ASSERT macros return
        // without a value, which a function that returns the pins cannot do.
        EXPECT_TRUE(pins.emplace(p.step, outcome).second) << "two pins of " << p.step;
    }
    // The "<stamp>" marks are still in the outcomes. The time of a log entry changes from run to
    // run, so the text compared with a pin has to carry the same mark in place of the time.
    return pins;
}

// Every case of the window against its pin, and no pin of the window left without its case.
template <class W>
void ExpectWindowPins(FamilyWindow window, const char* uidMsbFirst, const std::function<W*()>& open,
                      const std::vector<FamilyHandlerCase<W>>& cases)
{
    // Built before a window is opened, so a doubled row in the table is reported even if the
    // handlers fail later.
    const HandlerPins pins = PinsOf(window, uidMsbFirst);
    // The names are gathered in a set for the check in the other direction, from pin to case. It
    // needs a lookup by name, and the cases come as a vector.
    std::set<std::string> steps;
    for (const FamilyHandlerCase<W>& c : cases)
        steps.insert(c.name);
    // Without this loop a pin whose step has been renamed or dropped from the cases would sit in
    // the table unused and the test would still pass. The outcome plays no part here; the
    // structured binding names it because a map entry has two halves. A failure is noted and the
    // run goes on, so that one run reports the steps without a case and the wrong outcomes
    // together.
    for (const auto& [step, outcome] : pins)
        EXPECT_TRUE(steps.count(step)) << "no case for the pin of " << step;
    // Hands over the way to open a window, not a window, because each case starts from a fresh
    // one. What one handler leaves behind in the boxes, the tag list or the log does not reach the
    // next case this way, and a pin can state the full log.
    ExpectPinnedOutcomes<W>(open, cases, pins);
}

// The ISO15693 window's own controls for the same handlers: the UID box's handler run
// directly, the user pane's range for every block command, AFI and DSFID written through
// the write panel, the option buttons set.
std::vector<FamilyHandlerCase<frmQA70NX_ISO15693_UI>> Iso15693Cases()
{
    using W = frmQA70NX_ISO15693_UI;
    // Sets the block range the way a user would, through the two address boxes of the user pane.
    // It takes the window as an argument and captures nothing, since the cases are put together
    // before a window is open and are then run on several windows in turn.
    auto range = [](W& w, const char* from, const char* to) {
        // Brings the page with index 1 to the front before its boxes are filled, so the block
        // commands run with the user pane as the current page.
        w.tabStripchoice->setCurrentIndex(1);
        w.txtUserAddress[0]->setText(QString::fromLatin1(from));
        // The two boxes hold the first and the last block, both included: 00 to 07 is eight
        // blocks. The pinned frame 02230007 carries the first block and then the number of blocks
        // less one.
        w.txtUserAddress[1]->setText(QString::fromLatin1(to));
    };
    // Turns a fixed range into a step that needs just the window. Range and both pointers are
    // captured by value, because the returned lambda is run after this function has ended and a
    // reference to the local range would be dangling by then. The texts themselves are not copied,
    // so from and to must outlive the cases, as string literals do.
    auto rangeOf = [range](const char* from, const char* to) { return [range, from, to](W& w) { range(w, from, to); }; };
    // AFI and DSFID share one write panel here, so the two steps differ in the button that opens
    // it and in the data. The button is given as a pointer to member: it names the button without
    // a window and is resolved against whichever window the case runs on.
    auto throughPanel = [](QPushButton* W::*open, const char* data) {
        // The order counts: the opening button comes first and tells the panel which value is to
        // be written, then the data box is filled, then the common write button sends it. The same
        // cmdWriteUser click gives 02273A after cmdWriteAFI and 02295C after cmdWriteDSFID. Button
        // and data are captured by value for the same reason as in rangeOf.
        return [open, data](W& w) {
            (w.*open)->click();
            // The texts passed in end in a blank, "3A " and "5C ", while the pinned frames carry
            // the bare byte. The pins thus also hold that the blank does not reach the tag.
            w.PWData[0]->setText(QString::fromLatin1(data));
            w.cmdWriteUser->click();
        };
    };
    // What the shared cases need to know of this window: the two anticollision buttons and the way
    // to send EOF, the step that enters the UID, the range setter, a range of the single block 00,
    // and last an empty collection, in.own, which is filled below. The other three windows pass
    // their buttons and the UID to FamilyHandlerCases and leave the rest to it; this one has
    // controls of its own and states them here.
    FamilyInputs<W> in{{&W::cmdAntiCollisionIso15693, &W::cmdAntiCollisionIso15693_NoErase,
                        [](W& w) { w.cmdSendEOF->click(); }},
                       [](W& w) {
                           // Entered with the most significant byte first, the same constant that
                           // the test passes to ExpectWindowPins. The UID line of the outcome
                           // shows it in transmission order, so the addressed steps also pin that
                           // the window turns the bytes round.
                           w.txtTransponderUID->setText(QString::fromLatin1(kUidA));
                           // Filling the box from code moves no focus, so the handler that takes
                           // over the UID would not run by itself. Calling it straight after the
                           // text stands for the user leaving the box; the other way round it
                           // would work on the old text.
                           w.txtTransponderUID_LostFocus();
                       },
                       range,
                       rangeOf("00", "00"),
                       {}};
    // Steps this window performs with its own controls. Each row has the step's name, a
    // preparation and the action that is pinned, kept apart so that the action is a single click
    // or choice. The names are those of the pins, and the ranges show up in the frames: 05 to 05
    // for the lock gives 022205, and 00 to 07 for the multiple read gives eight lines in the view,
    // where the other windows read the four blocks 02 to 05.
    const FamilyHandlerCase<W> own[] = {
        {"read multiple blocks", rangeOf("00", "07"), [](W& w) { w.cmdReadMultipleBlocks->click(); }},
        {"lock block", rangeOf("05", "05"), [](W& w) { w.cmdLockBlock->click(); }},
        {"write AFI", rangeOf("00", "00"), throughPanel(&W::cmdWriteAFI, "3A ")},
        {"write DSFID", rangeOf("00", "00"), throughPanel(&W::cmdWriteDSFID, "5C ")},
        {"data rate and modulation", [](W&) {},
         [](W& w) {
             // Each of the two choices sends a Select of its own, so their order is part of the
             // pin. The data rate goes first, while the modulation is still 10%, and gives 012D;
             // the change to 100% follows with the low rate already set and gives 0129. Swapped,
             // the first frame would be a different one. setChecked makes a button report a change
             // only if it was not checked before, so the two entries also show that a fresh window
             // starts with neither of them set.
             w.optDataRate[0]->setChecked(true);
             w.optPourcent[1]->setChecked(true);
         }},
    };
    // Keyed by the step's name, so that a row can be found for the step it belongs to. Names must
    // differ within the array: emplace keeps the first row of a name and drops a second one
    // without a word. The rows are copied, since the array ends with this function.
    for (const FamilyHandlerCase<W>& c : own)
        in.own.emplace(c.name, c);
    // Returns the full list for this window, the common steps together with what was put in above.
    // ExpectWindowPins then checks it against the table in both directions, so a step left out
    // here shows up as a pin without its case.
    return FamilyHandlerCases(in);
}

// The pins of this window differ from the others in more than the tags. Its view shows block
// addresses with four digits, 0000 where the others show 00, a lock leaves the view empty, and the
// toggle for cumulative anticollision sends a Reset to ready, where the other three windows send
// nothing.
TEST_F(Iso15693Window, EachSharedHandlerWritesItsPinnedLog)
{
    // The window type is written out because it cannot be deduced: a lambda is not a
    // std::function, and the compiler does not look through the conversion to find W. The same
    // holds for the calls in the tests below.
    ExpectWindowPins<frmQA70NX_ISO15693_UI>(
        kIso15693, kUidA,
        [this] {
            // Destroys the window of the case before, so that two windows are not alive together
            // and the old one sends nothing once the new one has opened.
            window.reset();
            // Two tags in the field, the first being the one whose UID stands for "<uid>". Both
            // return zeros for their blocks, so in an unaddressed read the two answers are the
            // same and the frame passes as clean. Inventory and system information carry the UID,
            // so there the answers differ and collide. With a single tag those pins would be
            // clean, and the click on the tag list could not show that the second tag is the one
            // picked.
            Open("VLO2K", nlohmann::json::array({Tag("VLO2K", kUidA), Tag("VLO2K", kUidB)}));
            // A plain pointer to a window that stays in the fixture's ownership. It is valid until
            // the next call of this lambda resets it, so it must not be kept from one case to the
            // next.
            return window.get();
        },
        Iso15693Cases());
}

// Most pins of this window are shared with the PWM window, as a range of 64 blocks looks the same
// in both. The addressed read is the exception: it starts at 3E and ends at 01, and this tag has
// blocks beyond 3F.
TEST_F(DynTagWindow, EachSharedHandlerWritesItsPinnedLog)
{
    using W = frmQA70NX_VX40GR_UI;
    // The send-EOF control is an array of buttons in this window. A pointer to member can name the
    // array but not one element of it, so the button is reached through a lambda, and the two
    // anticollision buttons are given as pointers to members.
    const FamilyButtons<W> buttons{&W::cmdAntiCollisionVX40GR, &W::cmdAntiCollisionVX40GR_NoErase,
                                   [](W& w) { w.cmdSendEOF[0]->click(); }};
    // The bit and the UID have to belong together: kDynTag picks the rows, and kTagUid is put in
    // for their "<uid>". It is also the first tag opened below and the UID given to the cases, so
    // the frames, the field and the pins speak of the same tag.
    ExpectWindowPins<W>(
        kDynTag, kTagUid,
        [this] {
            // As in the test above, the old window goes before the new one is made; a plain
            // assignment of a new window would destroy the old one only afterwards.
            window.reset();
            // With this product the addressed read from 3E to 01 runs on past 3F up to FF and then
            // starts again at 00: 194 blocks to FF and two more, 196 in all. The pinned view has
            // 16 lines, F2 to FF and then 00 and 01, so it shows the end of a long read and not
            // its beginning. The products of the other three windows turn over after 3F and read
            // four blocks. The second UID differs from the first in its last byte, 55 against 44,
            // and the bits of 44 are all in 55, so the merged inventory frame shows the second UID
            // unchanged.
            OpenWithTags("VX40GR64K", {kTagUid, "E002270011223355"});
            // Taken after the opening, since the reset above has made the pointer of the case
            // before invalid.
            return window.get();
        },
        FamilyHandlerCases(buttons, QString::fromLatin1(kTagUid)));
}

// The field has one tag here, so there is no collision in the pins of this window: inventory and
// system information are clean, anticollision lists a single line, and the click on the list picks
// the tag that "<uid>" stands for. Two more things set it apart: the lock is logged as LOCK BLOCK,
// and the fast data rate step does nothing, which is pinned as an empty log so that a sudden
// reaction would be noticed.
TEST_F(PwmWindow, EachSharedHandlerWritesItsPinnedLog)
{
    using W = frmQA70NX_VX40GR_PWM_UI;
    // The send-EOF control is a single button here and no array. It still goes through a lambda,
    // because FamilyButtons takes the same form for the windows with an array and those without.
    const FamilyButtons<W> buttons{&W::cmdAntiCollisionVX40GR_PWM, &W::cmdAntiCollisionVX40GR_PWM_NoErase,
                                   [](W& w) { w.cmdSendEOF->click(); }};
    // kPwmUid is given twice on purpose, once for the pins and once for the cases. If the two
    // differed, the addressed steps would send one UID while the pins expected another.
    ExpectWindowPins<W>(
        kPwm, kPwmUid,
        [this] {
            // Opens with the fixture's own field and product, unlike the other tests, which name
            // their tags. The pins rest on that default: one tag, blank blocks and 64 of them,
            // seen in the addressed read going from 3F to 00. A change of the default in the
            // fixture would show up here.
            Open();
            // Read after Open, so the case gets the window just opened; the fixture keeps the
            // ownership.
            return window.get();
        },
        FamilyHandlerCases(buttons, QString::fromLatin1(kPwmUid)));
}

} // namespace

namespace vx40gmtest {
namespace {

// The steps that do not address a tag leave the UID line empty in this window, where the others
// show the first tag's UID. This is why steps such as "write AFI" or "send EOF" have a separate
// kVx40gm row whose log is the same as that of the others. The test stands in the namespace of its
// fixture and still sees the table and the helpers, since names of an unnamed namespace are
// visible in the rest of the file.
TEST_F(Vx40gmWindow, EachSharedHandlerWritesItsPinnedLog)
{
    using W = frmQA70NX_VX40GM_UI;
    // The anticollision buttons are again one that clears the list and one that keeps it. With the
    // second, two runs in a row are logged in full, yet the pinned list names each tag once.
    const FamilyButtons<W> buttons{&W::cmdAntiCollisionVX40GM, &W::cmdAntiCollisionVX40GM_NoErase,
                                   [](W& w) { w.cmdSendEOF[0]->click(); }};
    // kUidA is a different tag here from the one in the ISO15693 test: the pins list
    // E002A1B2C3D40010 for this window and E00241C2E3A40001 for that one. Moving this test out of
    // its namespace would therefore change the tag behind the name.
    ExpectWindowPins<W>(
        kVx40gm, kUidA,
        [this] {
            // This window is closed by its name through the window registry and not by resetting a
            // pointer in the fixture. The name has to be the one the window is registered under,
            // and closing comes before opening, so that the next case meets a newly built window.
            tw::Windows().close(QStringLiteral("frmQA70NX_VX40GM_UI"));
            // Only the first tag gets numbered blocks, in which block n holds the byte n four
            // times; the second returns zeros. In block 00 the two agree and the unaddressed read
            // is clean, but from block 01 on they differ and collide. For block 01 the merged
            // frame keeps the data 01010101 but has the checksum 77CF, the or of 77CF for zeros
            // and 4181 for ones, and the log gives 4181 as expected. An addressed read reaches the
            // first tag alone and shows its numbers: 3E, 3F, 00, 01.
            Open("VX40GM02K", nlohmann::json::array({GmTag("VX40GM02K", kUidA, {{"blocks", NumberedBlocks(64)}}),
                                                      GmTag("VX40GM02K", kUidB)}));
            // Returned as it is, without the get() of the other tests. The pointer is good until
            // the registry closes the window at the start of the next case.
            return window;
        },
        FamilyHandlerCases(buttons, QString::fromLatin1(kUidA)));
}

} // namespace
} // namespace vx40gmtest
