// What each handler the ISO15693-family windows share writes to the PWM window's
// log and shows, pinned against its tag: one row a handler.

#include "FamilyHandlerCases.h"
#include "PwmWindowFixture.h"

namespace {

// Each row pairs a handler's name with the text expected after it runs: first the log, then the
// label, tag list, view and UID field, each after a tilde. Line breaks and tabs of the log are
// written as backslash text, while the tag list holds real tabs, so the two must not be mixed when
// a row is edited. A row that starts with a bare newline, such as the tag list click, expects an
// empty log. The single test passes an opener for the window, the shared cases and this table to
// one helper for comparison.
const HandlerPins kPwmPins = {
    {"fast data rate",
     "\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"inventory",
     "\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 260100\\r\\n"
     "\\t\\t\\t<<< 800D00000200C3B2A16202E0D8F100\n"
     "~ label: \n"
     "~ tags:    \tDSFID\tUID |  |    \t00\tE00262A1B2C30002\n"
     "~ view: \n"
     "~ uid: "},
    {"anticollision",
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
    {"cumulative anticollision",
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
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE00262A1B2C30002\n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"select",
     "\\r\\n"
     "<stamp>\\tSELECT\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22250200C3B2A16202E0\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"reset to ready",
     "\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22260200C3B2A16202E0\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"stay quiet",
     "\\r\\n"
     "<stamp>\\tSTAY QUIET\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22020200C3B2A16202E0\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"read single block",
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
     "~ uid: 0200C3B2A16202E0"},
    {"read single block addressed",
     "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22200200C3B2A16202E03E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22200200C3B2A16202E03F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22200200C3B2A16202E000\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22200200C3B2A16202E001\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 3E   00 00 00 00  | 3F   00 00 00 00  | 00   00 00 00 00  | 01   00 00 00 00 \n"
     "~ uid: 0200C3B2A16202E0"},
    {"read multiple blocks",
     "\\r\\n"
     "<stamp>\\tREAD MULTIPLE BLOCKS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02230203\\r\\n"
     "\\t\\t\\t<<< 801400000000000000000000000000000000001CC800\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 02   00 00 00 00  | 03   00 00 00 00  | 04   00 00 00 00  | 05   00 00 00 00 \n"
     "~ uid: 0200C3B2A16202E0"},
    {"block security status",
     "\\r\\n"
     "<stamp>\\tGET MULTIPLE BLOCK SECURITY STATUS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022C0003\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 00   00 | 01   00 | 02   00 | 03   00\n"
     "~ uid: 0200C3B2A16202E0"},
    {"lock block",
     "\\r\\n"
     "<stamp>\\tLOCK BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022205\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: 05   (00) No error during Prog sequence\n"
     "~ uid: 0200C3B2A16202E0"},
    {"system information",
     "\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022B\\r\\n"
     "\\t\\t\\t<<< 8012000F0200C3B2A16202E000003F0362013800\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"write AFI",
     "\\r\\n"
     "<stamp>\\tWRITE AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02273A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"lock AFI",
     "\\r\\n"
     "<stamp>\\tLOCK AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0228\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"write DSFID",
     "\\r\\n"
     "<stamp>\\tWRITE DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02295C\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
    {"lock DSFID",
     "\\r\\n"
     "<stamp>\\tLOCK DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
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
     "~ uid: 0200C3B2A16202E0"},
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
     "~ uid: 0200C3B2A16202E0"},
    {"send EOF",
     "\\r\\n"
     "<stamp>\\tSEND EOF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 010400\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0200C3B2A16202E0"},
};

// Requests to the tag start with the ISO15693 flags and command: 022000 is flags 02, Read Single
// Block 20 and block 00. In addressed mode the flags become 22 and the UID follows the command,
// low byte first, so the tag listed as E00262A1B2C30002 appears as 0200C3B2A16202E0. In a reply
// that begins with 80, the next byte counts the bytes behind it: 80040078F000 has 04, then 00 78
// F0 00. The inventory reply has 0D for thirteen bytes. An edited reply has to keep that count in
// step.
TEST_F(PwmWindow, EachSharedHandlerWritesItsPinnedLog)
{
    using W = frmQA70NX_VX40GR_PWM_UI;
    // Pointers to members name the two anticollision buttons without needing a window, so one set
    // of buttons serves whichever window the opener returns. Their order matters: the plain button
    // comes first and the one that does not erase second. If both members have the same type, a
    // swap still compiles and shows only as mismatched rows. The EOF entry is a callable that
    // captures nothing and clicks on the window it is given. Its row expects 8700, the same answer
    // as Stay Quiet, a command to which ISO15693 tags send no reply.
    const FamilyButtons<W> buttons{&W::cmdAntiCollisionVX40GR_PWM, &W::cmdAntiCollisionVX40GR_PWM_NoErase,
                                   [](W& w) { w.cmdSendEOF->click(); }};
    // Block counts on the wire are one below the number of blocks: 02230203 starts at block 02 and
    // returns four, shown as 02 to 05. The addressed single read goes 3E, 3F, 00, 01, wrapping
    // after 3F, the last block number in the system information reply. The cumulative
    // anticollision row holds two runs and no column heading, whereas the plain row has the
    // heading and logs a Reset to Ready after its run.
    ExpectPinnedOutcomes<W>(
        [this] {
            // The window is opened before its pointer is read; the other way round, get() would
            // return whatever was held earlier.
            Open();
            // The pointer is borrowed: ownership stays with the fixture, so the callee must
            // neither delete it nor use it once the fixture has dropped that window.
            return window.get();
        },
        FamilyHandlerCases(buttons, QString::fromLatin1(kPwmUid)), kPwmPins);
}

} // namespace
