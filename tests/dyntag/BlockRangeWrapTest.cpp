// The range commands of the dynamic-tag windows (both revisions) over the end of the block
// addresses: FF with one-byte addresses on a tag of more than 256 blocks, the product's last
// block with "Extended commands". Each line of the list names a block, and the tag read back
// must hold at that block what the line says: a command the tag carries on past FF (into
// 0100) must never be listed under 00.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "DynTagWindowFixture.h"
#include "dyntag/DataInPagePanel.h"
#include "shell/HexText.h"

namespace {

enum class Command { SingleWrite, MultipleWrite, SecurityStatus };

struct WrapCase {
    const char* name;
    Command command;
    bool extended;
};

const WrapCase kWrapCases[] = {
    {"write single block FE to 01", Command::SingleWrite, false},
    {"write multiple blocks, 4 from FE", Command::MultipleWrite, false},
    {"security status FE to 01", Command::SecurityStatus, false},
    {"extended write single block over the last block", Command::SingleWrite, true},
    {"extended write multiple blocks, 4 from the last block but one", Command::MultipleWrite, true},
    {"extended security status over the last block", Command::SecurityStatus, true},
};

struct Product {
    const char* name;
    int lastBlock;
};

// The current revision and the earlier one (its own window), both above 256 blocks.
const Product kProducts[] = {{"VX40GR16K", 0x1FF}, {"VX40GR64K_cut1.1", 0x7FF}};

// Blocks locked on the tag: one inside the range, and the two the tag would reach past FF.
const std::vector<int> kLocked = {0x001, 0x100, 0x101};

class BlockRangeWrap : public DynTagWindow {
protected:
    QString Block(int n) const { return QString::fromStdString(sim.TagState(0)["blocks"][n].get<std::string>()); }

    void Run(const WrapCase& c, int lastBlock)
    {
        if (c.extended)
            window->chkExtendedOption->click();
        const int width = c.extended ? 4 : 2;
        const int wrapAt = c.extended ? lastBlock : 0xFF;
        const QString first = tw::HexFormatN(wrapAt - 1, width);
        const QString last = tw::HexFormatN(1, width);
        if (c.command == Command::MultipleWrite) {
            window->txtUserWriteMultipleAddress[0]->setText(first);
            window->cboWriteMultipleBlocksNumber->setCurrentText("4");
        } else {
            window->txtUserSingleAddress[0]->setText(first);
            window->txtUserSingleAddress[1]->setText(last);
        }
        if (c.command == Command::SecurityStatus) {
            window->cmdGetMultipleBlockSecurityStatus->click();
            return;
        }
        (c.command == Command::MultipleWrite ? window->cmdShowWriteMultipleBlocksData
                                             : window->cmdShowWriteSingleBlockData)
            ->click();
        // A refused range leaves the panel closed.
        dyntag::DataInPagePanel* panel = window->fraPageWrite;
        if (panel->isVisibleTo(window.get())) {
            FillPage(panel, "C3");
            panel->cmdWriteUser->click();
        }
    }
};

TEST_F(BlockRangeWrap, EveryLineNamesTheBlockTheTagWroteOrReported)
{
    for (const Product& p : kProducts) {
        for (const WrapCase& c : kWrapCases) {
            if (c.extended)
                continue;
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            window.reset();
            // The written blocks are left unlocked: the write must succeed where it lands.
            const bool writes = c.command != Command::SecurityStatus;
            Open(p.name, {{"lockedBlocks", writes ? std::vector<int>{} : kLocked}});
            Run(c, p.lastBlock);
            const std::vector<int> blocks = {0xFE, 0xFF, 0x00, 0x01};
            const QStringList lines = View();
            ASSERT_EQ(lines.size(), 4) << lines.join(" | ").toStdString();
            for (int i = 0; i < 4; ++i) {
                const int b = blocks[size_t(i)];
                const QString line = lines[i];
                EXPECT_EQ(line.left(5), tw::HexFormatN(b, 2) + "   ") << line.toStdString();
                if (writes) {
                    EXPECT_EQ(line.mid(5), "(00) No error during Prog sequence");
                    EXPECT_EQ(Block(b), "C3C3C3C3") << "block " << b;
                } else {
                    const bool locked = std::find(kLocked.begin(), kLocked.end(), b) != kLocked.end();
                    EXPECT_EQ(line.mid(5) != "00", locked) << line.toStdString();
                }
            }
            // What lies past FF on the tag stays as it was.
            EXPECT_EQ(Block(0x100), "00000000");
            EXPECT_EQ(Block(0x101), "00000000");
        }
    }
}

// Two-byte addresses do not wrap: a range over the last block is refused with its message
// before anything is sent, the multiple write as the ranges of single blocks are.
TEST_F(BlockRangeWrap, AnExtendedRangeOverTheLastBlockIsRefusedAndSendsNothing)
{
    for (const Product& p : kProducts) {
        for (const WrapCase& c : kWrapCases) {
            if (!c.extended)
                continue;
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            window.reset();
            Open(p.name);
            const int messages = dialogs.count(tw::DialogDouble::Kind::MsgBox);
            const nlohmann::json before = sim.TagState(0)["blocks"];
            sim.ClearTrace();
            Run(c, p.lastBlock);
            EXPECT_TRUE(Requests().isEmpty()) << Requests().join(" ").toStdString();
            EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), messages + 1);
            ASSERT_NE(dialogs.last(), nullptr);
            EXPECT_EQ(dialogs.last()->text, "The range must end at or after its start and at block "
                                                + tw::HexFormatN(p.lastBlock, 4) + " at most.");
            EXPECT_EQ(sim.TagState(0)["blocks"], before);
            EXPECT_FALSE(window->fraPageWrite->isVisibleTo(window.get()));
            EXPECT_TRUE(window->cmdShowWriteMultipleBlocksData->isEnabled());
            EXPECT_FALSE(window->busy());
        }
    }
}

// The one-byte multiple write from FE goes out in two requests, cut where the read cuts.
TEST_F(BlockRangeWrap, AMultipleWriteIsCutAtFFAsTheReadIs)
{
    Open("VX40GR16K");
    window->txtUserWriteMultipleAddress[0]->setText("FE");
    window->cboWriteMultipleBlocksNumber->setCurrentText("4");
    window->cmdShowWriteMultipleBlocksData->click();
    dyntag::DataInPagePanel* panel = window->fraPageWrite;
    panel->PWData[0]->setText("01 02 03 04 ");
    panel->PWData[1]->setText("05 06 07 08 ");
    panel->PWData[2]->setText("09 0A 0B 0C ");
    panel->PWData[3]->setText("0D 0E 0F 10 ");
    sim.ClearTrace();
    panel->cmdWriteUser->click();
    EXPECT_EQ(Requests(), (QStringList{"0224FE010102030405060708", "02240001090A0B0C0D0E0F10"}));
    EXPECT_EQ(Block(0xFE), "01020304");
    EXPECT_EQ(Block(0xFF), "05060708");
    EXPECT_EQ(Block(0x00), "090A0B0C");
    EXPECT_EQ(Block(0x01), "0D0E0F10");
}

} // namespace
