// What each handler the ISO15693-family windows share writes to this window's
// log and shows, pinned against two tags in the field: one row a handler.
#include "WindowFixture.h"
#include "WindowOutcome.h"

#include <functional>

namespace {

using W = frmQA70NX_ISO15693_UI;

// A table of handlers is run one row at a time against a window with two tags in the field, and
// the text each run leaves behind is compared with a pinned string. A row first brings the window
// into position, then performs the action under test. Only log text written after the preparation
// is compared, but the label, lists and selected UID are taken as they stand at the end. Windows
// are rebuilt for each row while the selected UID survives them, so the order of the rows is part
// of the expected result.
struct HandlerCase {
    const char* name;
    // Its log output is cut off, but its other effects still show. The tag list click row, for
    // example, pins the two tags that its preparation found.
    std::function<void(W&)> before;  // not pinned
    std::function<void(W&)> act;
    // The log comes first, with its line breaks and tabs written as visible escapes and times
    // replaced by <stamp>. Real newlines then separate the label, tags, view and uid lines, and
    // list rows are joined with a bar. An empty list row therefore shows as two bars in a row.
    const char* pinned;
};

// Setting the text by code triggers no focus change, so the handler is called by hand to take the
// UID over. The rows show the result turned round: E00241C2E3A40001 is kept as 0100A4E3C24102E0.
void ChooseUid(W& w, const char* uid)
{
    w.txtTransponderUID->setText(QString::fromLatin1(uid));
    w.txtTransponderUID_LostFocus();
}

// With the flag ticked the request's first byte goes from 02 to 22 and the UID follows the command
// code, as in 2225 and the UID for SELECT. Choosing a UID alone does not do this: later rows still
// show one on their uid line while sending plain 02 requests.
void Addressed(W& w)
{
    ChooseUid(w, kUidA);
    w.chk_Select_Address_flag[1]->setChecked(true);
}

// The range is inclusive at both ends. 00 to 03 gives four single-block requests, while 00 to 07
// read as multiple blocks gives one request, 02230007, whose last byte is the block count less
// one. Unlike ChooseUid this calls no focus handler, and the rows pass addresses that already have
// two digits.
void UserRange(W& w, const char* from, const char* to)
{
    w.tabStripchoice->setCurrentIndex(1);
    w.txtUserAddress[0]->setText(QString::fromLatin1(from));
    w.txtUserAddress[1]->setText(QString::fromLatin1(to));
}

// A real function is needed here because the test calls before without checking it, and calling an
// empty std::function throws.
void Nothing(W&) {}

// Keep the order when adding rows. The uid line is empty until the tag list click row selects the
// second tag; the select row then chooses the first, and every later row still shows
// 0100A4E3C24102E0 although most never touch it. A row that changes the selection would alter the
// pins of those after it. In the inventory row both tags answer at once, so the reply carries a
// CRC error and the list gets no tag.
const HandlerCase kCases[] = {
    {"inventory", Nothing, [](W& w) { w.cmdInventory->click(); }, "\\r\\n"
     "<stamp>\\tINVENTORY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 260100\\r\\n"
     "\\t\\t\\t<<< 800D00000300A4E3C24102E0F8CE03  03 -> CRC HS (expected=57C5)\n"
     "~ label: \n"
     "~ tags:    \tDSFID\tUID | \n"
     "~ view: \n"
     "~ uid: "},
    {"anticollision", Nothing, [](W& w) { w.cmdAntiCollisionIso15693->click(); }, "\\r\\n"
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
    {"cumulative anticollision", [](W& w) { w.chkAnticollisionAddTags->setChecked(true); },
     [](W& w) {
         // The second run finds the same two tags, and the list must still hold them once each,
         // numbered 01 and 02. Neither run sends the RESET TO READY that ends a plain
         // anticollision. The one caused by ticking the box belongs to the preparation and has its
         // own row.
         w.cmdAntiCollisionIso15693_NoErase->click();
         w.cmdAntiCollisionIso15693_NoErase->click();
     },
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
    {"cumulative toggle", Nothing, [](W& w) { w.chkAnticollisionAddTags->setChecked(true); }, "\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0226\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID | \n"
     "~ view: \n"
     "~ uid: "},
    {"erase inventory response field",
     [](W& w) {
         // The list is filled first, so that finding only the heading afterwards proves the action
         // emptied it. The action also switches the field off and on again, which is why two
         // SELECT entries are pinned.
         w.chkAnticollisionAddTags->setChecked(true);
         w.cmdAntiCollisionIso15693_NoErase->click();
     },
     [](W& w) { w.cmdEraseInventoryResponseField->click(); }, "\\r\\n"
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
    {"tag list click", [](W& w) { w.cmdAntiCollisionIso15693->click(); },
     [](W& w) {
         // The last row is tag 02, hence a uid line starting with 0200. Changing the current row
         // by code is no click, so the click handler is called directly. The pinned log part is
         // empty: choosing a tag sends nothing.
         w.lstTransponderUID->setCurrentRow(w.lstTransponderUID->count() - 1);
         w.lstTransponderUID_Click();
     },
     "\n"
     "~ label: \n"
     "~ tags:  Nb\tDSFID\tUID |  |  01\t00\tE00241C2E3A40001 |  02\t00\tE00241C2E3A40002\n"
     "~ view: \n"
     "~ uid: 0200A4E3C24102E0"},
    {"select", Addressed, [](W& w) { w.cmdSelect->click(); }, "\\r\\n"
     "<stamp>\\tSELECT\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22250100A4E3C24102E0\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"reset to ready", Addressed, [](W& w) { w.cmdResetToReady->click(); }, "\\r\\n"
     "<stamp>\\tRESET TO READY\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22260100A4E3C24102E0\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"stay quiet", Addressed, [](W& w) { w.cmdStayQuiet->click(); }, "\\r\\n"
     "<stamp>\\tSTAY QUIET\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22020100A4E3C24102E0\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"read single block", [](W& w) { UserRange(w, "00", "03"); }, [](W& w) { w.cmdReadSingleBlock->click(); }, "\\r\\n"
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
     "~ uid: 0100A4E3C24102E0"},
    {"read single block addressed",
     [](W& w) {
         Addressed(w);
         // The start lies above the end on purpose. The read runs up to the last block, 3F, and
         // goes on from 00, giving 3E, 3F, 00, 01 in that order, both in the requests and in the
         // view.
         UserRange(w, "3E", "01");
     },
     [](W& w) { w.cmdReadSingleBlock->click(); }, "\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22200100A4E3C24102E03E\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22200100A4E3C24102E03F\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22200100A4E3C24102E000\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\\r\\n"
     "<stamp>\\tREAD SINGLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 22200100A4E3C24102E001\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 003E   00 00 00 00  | 003F   00 00 00 00  | 0000   00 00 00 00  | 0001   00 00 00 00 \n"
     "~ uid: 0100A4E3C24102E0"},
    {"read multiple blocks", [](W& w) { UserRange(w, "00", "07"); }, [](W& w) { w.cmdReadMultipleBlocks->click(); },
     "\\r\\n"
     "<stamp>\\tREAD MULTIPLE BLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02230007\\r\\n"
     "\\t\\t\\t<<< 8024000000000000000000000000000000000000000000000000000000000000000000328300\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 0000   00 00 00 00  | 0001   00 00 00 00  | 0002   00 00 00 00  | 0003   00 00 00 00  | 0004   00 00 00 00  | 0005   00 00 00 00  | 0006   00 00 00 00  | 0007   00 00 00 00 \n"
     "~ uid: 0100A4E3C24102E0"},
    {"block security status", [](W& w) { UserRange(w, "00", "03"); },
     [](W& w) { w.cmdGetMultipleBlockSecurityStatus->click(); }, "\\r\\n"
     "<stamp>\\tGET MULTIPLE BLOCK SECURITY STATUS\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022C0003\\r\\n"
     "\\t\\t\\t<<< 8008000000000077CF00\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: 0000   00 | 0001   00 | 0002   00 | 0003   00\n"
     "~ uid: 0100A4E3C24102E0"},
    {"lock block", [](W& w) { UserRange(w, "05", "05"); }, [](W& w) { w.cmdLockBlock->click(); }, "\\r\\n"
     "<stamp>\\tLOCK\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022205\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"system information", Nothing, [](W& w) { w.cmdGetSystemInfo->click(); }, "\\r\\n"
     "<stamp>\\tGET SYSTEM INFO\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022B\\r\\n"
     "\\t\\t\\t<<< 8012000F0300A4E3C24102E000003F0341F7FE03  03 -> CRC HS (expected=2FF5)\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"write AFI", [](W& w) { UserRange(w, "00", "00"); },
     [](W& w) {
         // The first click only opens the panel and logs nothing. The request goes out with the
         // click on cmdWriteUser, so the value has to be set between the two.
         w.cmdWriteAFI->click();
         w.PWData[0]->setText(QStringLiteral("3A "));
         w.cmdWriteUser->click();
     },
     "\\r\\n"
     "<stamp>\\tWRITE AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02273A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"lock AFI", [](W& w) { UserRange(w, "00", "00"); }, [](W& w) { w.cmdLockAFI->click(); }, "\\r\\n"
     "<stamp>\\tLOCK AFI\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0228\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"write DSFID", [](W& w) { UserRange(w, "00", "00"); },
     [](W& w) {
         w.cmdWriteDSFID->click();
         // The value differs from the AFI row's 3A, so a mix-up of the two commands would show in
         // the byte as well as in the command code, 29 against 27.
         w.PWData[0]->setText(QStringLiteral("5C "));
         w.cmdWriteUser->click();
     },
     "\\r\\n"
     "<stamp>\\tWRITE DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 02295C\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"lock DSFID", [](W& w) { UserRange(w, "00", "00"); }, [](W& w) { w.cmdLockDSFID->click(); }, "\\r\\n"
     "<stamp>\\tLOCK DSFID\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 022A\\r\\n"
     "\\t\\t\\t<<< 80040078F000\n"
     "~ label: OK\n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"RF power-on reset", Nothing, [](W& w) { w.cmdRFpor->click(); }, "\\r\\n"
     "<stamp>\\tQA70NX RF OFF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 0000\\r\\n"
     "\\t\\t\\t<<< 0000\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 010D\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"data rate and modulation", Nothing,
     [](W& w) {
         // Each change selects the reader configuration again, so two entries are expected and
         // their order matters. Starting from the 010D of the power-on row, the low data rate
         // gives 012D, and 100% modulation then gives 0129. Setting the second button first would
         // pass through another intermediate value.
         w.optDataRate[0]->setChecked(true);
         w.optPourcent[1]->setChecked(true);
     },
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
     "~ uid: 0100A4E3C24102E0"},
    {"fast data rate", Nothing, [](W& w) { w.chkFastOption->click(); }, "\\r\\n"
     "<stamp>\\tQA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER / FAST MODE\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_SELECT, 011D\\r\\n"
     "\\t\\t\\t<<< 0000\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
    {"send EOF", Nothing, [](W& w) { w.cmdSendEOF->click(); }, "\\r\\n"
     "<stamp>\\tSEND EOF\\r\\n"
     "\\t\\t\\t>>> QA70NXDLL_CVCMD, 010400\\r\\n"
     "\\t\\t\\t<<< 8700\n"
     "~ label: \n"
     "~ tags: \n"
     "~ view: \n"
     "~ uid: 0100A4E3C24102E0"},
};

TEST_F(Iso15693Window, EachSharedHandlerWritesItsPinnedLog)
{
    for (const HandlerCase& c : kCases) {
        // A new window and a newly described pair of tags for each row, so that a block or AFI
        // locked by one row is not met by the next. The selected UID is the exception, since it is
        // kept outside the window.
        Open("VLO2K", nlohmann::json::array({Tag("VLO2K", kUidA), Tag("VLO2K", kUidB)}));
        c.before(*window);
        // Taken after the preparation and before the action; any earlier, and the preparation's
        // own log entries would end up in the comparison.
        const qsizetype from = window->LogText().size();
        c.act(*window);
        // This reads the live widgets as well as the log, so it has to come before the window is
        // dropped.
        const std::string outcome = HandlerOutcome(*window, from);
        // A mismatch does not stop the loop, so one run reports every row that differs. The
        // message carries the row's name and the complete new outcome between fixed marks, which
        // makes it easy to find in the test output.
        EXPECT_EQ(outcome, c.pinned) << "PIN|" << c.name << "|" << outcome << "|END";
        window.reset();
    }
}

} // namespace
