// The range commands of the VX40GM window over the end of its block numbers: a range goes on
// at block 00 after the product's last block.

#include <QLineEdit>
#include <QPushButton>

#include "RangeWrapCases.h"
#include "Vx40gmFixture.h"

namespace vx40gmtest {
namespace {

class Vx40gmRangeWrap : public Vx40gmWindow {};

TEST_F(Vx40gmRangeWrap, RangesGoOnAtBlock00AfterTheLastBlock)
{
    const std::vector<RangeWrapRow> rows = {
        {"write single block 3E to 01", RangeCommand::Write, {0x3E, 0x3F, 0x00, 0x01}, 2},
        {"security status 3E to 01", RangeCommand::SecurityStatus, {0x3E, 0x3F, 0x00, 0x01}, 2},
    };
    RangeWrapWindow<frmQA70NX_VX40GM_UI> w;
    w.open = [this](const std::vector<int>& locked) {
        if (window)
            window->close();
        OpenOne("VX40GM02K", {{"lockedBlocks", locked}});
        return window;
    };
    w.run = [](frmQA70NX_VX40GM_UI* win, const RangeWrapRow& row) {
        win->txtUserSingleAddress[0]->setText(tw::HexFormatN(row.blocks.front(), 2));
        win->txtUserSingleAddress[1]->setText(tw::HexFormatN(row.blocks.back(), 2));
        if (row.command == RangeCommand::SecurityStatus) {
            win->cmdGetMultipleBlockSecurityStatus->click();
            return;
        }
        win->cmdShowWriteSingleBlockData->click();
        win->PWData[0]->setText("C3 C3 C3 C3 ");
        win->cmdWriteUser->click();
    };
    ExpectRangeWrap(sim, rows, w);
}

} // namespace
} // namespace vx40gmtest
