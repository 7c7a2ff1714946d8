// What each handler the ISO15693-family windows share writes to this window's
// log and shows, pinned against two tags in the field: one row a handler.

#include "FamilyHandlerCases.h"
#include "Vx40gmFixture.h"

namespace vx40gmtest {
namespace {

// Pins, handler by handler, the log text and the state of the window, and compares them with a run
// against two tags that answer together. In a row the escaped \\r\\n and \\t belong to the log,
// with <stamp> in place of the time; a real newline then starts the four closing parts: result
// label, tag list, read view and UID, with list entries parted by a bar. Changing a shared
// handler's wording, request order or list output therefore shows up here as a changed row.
const HandlerPins kPins = {
    {"fast data rate",
     "\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER / FAST MODE\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 011D\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"inventory",
     "\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 260100\\r\\n"
     "\\t\\t\\t<<< 800D00003100D4C3B2A102E0BFEE03  03 -> CRC HS (expected=C4D5)\n"
     "~ label: \n"
     "~ tags:    \tDSFID\tUID | \n"
     "~ view: \n"
     "~ uid: "},
    {"anticollision",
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
    {"cumulative anticollision",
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
    {"cumulative toggle",
     "\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"erase inventory response field",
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
    {"tag list click",
     "\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE002A1B2C3D40010 |  02\t00\tE002A1B2C3D40021\n"
     "~ view: \n"
     "~ uid: 2100D4C3B2A102E0"},
    {"select",
     "\\r\\n"
     "<stamp>\\tSELECT\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22251000D4C3B2A102E0\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 1000D4C3B2A102E0"},
    {"reset to ready",
     "\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22261000D4C3B2A102E0\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 1000D4C3B2A102E0"},
    {"stay quiet",
     "\\r\\n"
     "<stamp>\\tSTAY QUIET\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22021000D4C3B2A102E0\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 1000D4C3B2A102E0"},
    {"read single block",
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022000\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022001\\r\\n"
     "\\t\\t\\t<<< 8008000101010177CF03  03 -> CRC HS (expected=4181)\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022002\\r\\n"
     "\\t\\t\\t<<< 800800020202027FDF03  03 -> CRC HS (expected=1B53)\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022003\\r\\n"
     "\\t\\t\\t<<< 800800030303037FDF03  03 -> CRC HS (expected=2D1D)\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 00   00 00 00 00  | 01   8008000101010177CF03 | 02   800800020202027FDF03 | 03   800800030303037FDF03\n"
     "~ uid: "},
    {"read single block addressed",
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22201000D4C3B2A102E03E\\r\\n"
     "\\t\\t\\t<<< 8008003E3E3E3E3D4F00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22201000D4C3B2A102E03F\\r\\n"
     "\\t\\t\\t<<< 8008003F3F3F3F0B0100\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22201000D4C3B2A102E000\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22201000D4C3B2A102E001\\r\\n"
     "\\t\\t\\t<<< 80080001010101418100\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 3E   3E 3E 3E 3E  | 3F   3F 3F 3F 3F  | 00   00 00 00 00  | 01   01 01 01 01 \n"
     "~ uid: 1000D4C3B2A102E0"},
    {"read multiple blocks",
     "\\r\\n"
     "<stamp>\\tREAD MULTIPLE BLOCKS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02230203\\r\\n"
     "\\t\\t\\t<<< 801400020202020303030304040404050505053FDB03  03 -> CRC HS (expected=2F5B)\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 02   no detected answer | 03   no detected answer | 04   no detected answer | 05   no detected answer\n"
     "~ uid: "},
    {"block security status",
     "\\r\\n"
     "<stamp>\\tGET MULTIPLE BLOCK SECURITY STATUS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022C0003\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 00   00 | 01   00 | 02   00 | 03   00\n"
     "~ uid: "},
    {"lock block",
     "\\r\\n"
     "<stamp>\\tLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022205\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: 05   (00) No error during Prog sequence\n"
     "~ uid: "},
    {"system information",
     "\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022B\\r\\n"
     "\\t\\t\\t<<< 8012000F3100D4C3B2A102E000003F0351DFFF03  03 -> CRC HS (expected=D605)\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"write AFI",
     "\\r\\n"
     "<stamp>\\tWRITE AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02273A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"lock AFI",
     "\\r\\n"
     "<stamp>\\tLOCK AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0228\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"write DSFID",
     "\\r\\n"
     "<stamp>\\tWRITE DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02295C\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"lock DSFID",
     "\\r\\n"
     "<stamp>\\tLOCK DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
    {"RF power-on reset",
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
    {"data rate and modulation",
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
    {"send EOF",
     "\\r\\n"
     "<stamp>\\tSEND EOF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 010400\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: "},
};

// Many rows depend on both tags answering at once. UID bytes 10 and 21 overlap to 31 in the
// inventory answer, and block 1, filled with 01 in one tag and 00 in the other, arrives with a CRC
// of 77CF, the overlap of 4181 and 77CF. The status is then 03, the log names the expected CRC,
// and the view keeps the raw answer. Block 0 is the same in both tags, so it reads cleanly, as do
// the identical replies to the lock and write commands.
TEST_F(Vx40gmWindow, EachSharedHandlerWritesItsPinnedLog)
{
    using W = frmQA70NX_VX40GM_UI;
    // Gives the shared cases the controls this window names in its own way. The two anticollision
    // buttons are passed as member pointers, but a member pointer cannot name one element of an
    // array, so Send EOF comes as a lambda that clicks cmdSendEOF[0]. The buttons differ in
    // effect: the first row's log ends with a reset to ready and its list has a heading, while the
    // cumulative row shows two passes without either, and each tag still stands in the list once.
    const FamilyButtons<W> buttons{&W::cmdAntiCollisionVX40GM, &W::cmdAntiCollisionVX40GM_NoErase,
                                   [](W& w) { w.cmdSendEOF[0]->click(); }};
    // Three things meet here: a way to open the window, the handler cases, and the pinned rows.
    // The cases are built with the first tag's UID, which is why addressed rows carry
    // 1000D4C3B2A102E0, the same UID with its lowest byte first.
    ExpectPinnedOutcomes<W>(
        [this] {
            // Closes the window by its registered name before opening another, so settings, lists
            // and log text from an earlier handler cannot leak into the next outcome. The field is
            // set up again by the Open that follows, which matters because some handlers lock
            // blocks or write AFI and DSFID in the tags.
            tw::Windows().close(QStringLiteral("frmQA70NX_VX40GM_UI"));
            // Only the first tag gets numbered blocks, so a block's content tells which block was
            // read. The addressed read shows this: it goes 3E, 3F, 00, 01, passing the end of the
            // 64 blocks and carrying on from the start. The second tag is there to disturb the
            // unaddressed commands; a multiple read of blocks 02 to 05 then ends with a wrong CRC
            // and four lines of no detected answer.
            Open("VX40GM02K", nlohmann::json::array({GmTag("VX40GM02K", kUidA, {{"blocks", NumberedBlocks(64)}}),
                                                      GmTag("VX40GM02K", kUidB)}));
            // Returned after Open has run, so the caller works with the window just opened and not
            // with a pointer to the one closed above.
            return window;
        },
        FamilyHandlerCases(buttons, QString::fromLatin1(kUidA)), kPins);
}

} // namespace
} // namespace vx40gmtest
