// The range commands of the ISO15693 window over the end of its block numbers: a one-byte
// product's range goes on at block 00 after its last block, a two-byte product's goes on
// past FF into 0100 and, after its last block, at 0000.

#include <QLineEdit>
#include <QPushButton>

#include "RangeWrapCases.h"
#include "WindowFixture.h"

namespace {

// The last block is 3F, so the run steps from 3F to 00; blocks lists the numbers in the order in
// which the range takes them.
const std::vector<RangeWrapRow> kOneByte = {
    {"write single block 3E to 01", RangeCommand::Write, {0x3E, 0x3F, 0x00, 0x01}, 4},
    {"lock block 3E to 01", RangeCommand::Lock, {0x3E, 0x3F, 0x00, 0x01}, 4},
    {"security status 3E to 01", RangeCommand::SecurityStatus, {0x3E, 0x3F, 0x00, 0x01}, 4},
};

// The first two rows cross from FF to 0100, where a number cut to one byte would fall back to 00.
// The other two pass the last block, 01FF, and go on at 0000.
const std::vector<RangeWrapRow> kTwoBytes = {
    {"write single block 00FE to 0101", RangeCommand::Write, {0xFE, 0xFF, 0x100, 0x101}, 4},
    {"security status 00FE to 0101", RangeCommand::SecurityStatus, {0xFE, 0xFF, 0x100, 0x101}, 4},
    {"write single block 01FE to 0001", RangeCommand::Write, {0x1FE, 0x1FF, 0x000, 0x001}, 4},
    {"security status 01FE to 0001", RangeCommand::SecurityStatus, {0x1FE, 0x1FF, 0x000, 0x001}, 4},
};

TEST_F(Iso15693Window, RangeCommandsOverTheEndOfTheBlockNumbersNameTheBlocksTheTagTook)
{
    const struct {
        const char* product;
        const std::vector<RangeWrapRow>& rows;
    } products[] = {{"VLO2K", kOneByte}, {"VLOQ16KE", kTwoBytes}};
    for (const auto& p : products) {
        SCOPED_TRACE(p.product);
        RangeWrapWindow<frmQA70NX_ISO15693_UI> w;
        // The old window is let go before OpenOne makes the next, so each call starts with a new
        // window and the locked blocks it was given.
        w.open = [&](const std::vector<int>& locked) {
            window.reset();
            OpenOne(p.product, {{"lockedBlocks", locked}});
            UserMode();
            return window.get();
        };
        w.run = [](frmQA70NX_ISO15693_UI* win, const RangeWrapRow& row) {
            // The box's own maxLength sets the number of digits, so the same code serves both
            // products.
            const int digits = win->txtUserAddress[0]->maxLength();
            // Just the two ends of the range are typed; the blocks between them, and the step over
            // the end, are left to the window.
            win->txtUserAddress[0]->setText(tw::HexFormatN(row.blocks.front(), digits));
            win->txtUserAddress[1]->setText(tw::HexFormatN(row.blocks.back(), digits));
            switch (row.command) {
            case RangeCommand::Write:
            case RangeCommand::WriteMultiple:
                // The data boxes are brought up first, since the write takes its bytes from
                // PWData.
                win->cmdShowWriteSingleBlockData->click();
                win->PWData[0]->setText("C3 C3 C3 C3 ");
                win->cmdWriteUser->click();
                break;
            case RangeCommand::Lock: win->cmdLockBlock->click(); break;
            case RangeCommand::SecurityStatus: win->cmdGetMultipleBlockSecurityStatus->click(); break;
            }
        };
        ExpectRangeWrap(sim, p.rows, w);
    }
}

} // namespace
