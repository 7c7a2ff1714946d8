// The short-range window's block reads and writes, the 16-line view with its
// paging and copy, and the page editor.
#include <QClipboard>

#include "Iso14443bFixture.h"
#include "MemoryListDriver.h"

using ShortRangeBlocks = Iso14443bWindowTest;

namespace {

// Block n of a chip holds n as its top byte, then 22 33 44 (shown most significant first).
std::vector<std::string> NumberedBlocks(int count)
{
    // The position in the list is the block address, and two hex digits hold it up to FF: i = 11
    // gives "0B223344". From i = 256 on, the text would outgrow the eight digits of a block.
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        char t[16];  // room for any int
        std::snprintf(t, sizeof t, "%02X223344", i);
        out.push_back(t);
    }
    return out;
}

// One read as typed and what must come of it. `top` counts items from 1, and the two line fields
// are compared as prefixes only. The unnamed namespace keeps this type apart from the ReadCase of
// RepeatedReadTest.cpp, which has other fields.
struct ReadCase {
    const char* name;
    const char* from;
    const char* to;
    int requests;
    const char* firstRequest;
    const char* lastRequest;
    int top;
    const char* firstLine;
    const char* lastLine;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. The suite below passes no name generator, so its tests are numbered, and this text is
// what tells the cases apart in a failure.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShortRangeReads : public Iso14443bWindowTest, public ::testing::WithParamInterface<ReadCase> {};

} // namespace

// Each block costs one request, 08 and the address, whether or not the chip has such a block. All
// of them are read, but the list shows just the last sixteen.
TEST_P(ShortRangeReads, ReadRangeRunsUpwardsWrappingAfterFF)
{
    const ReadCase& c = GetParam();
    OpenShortRange("BRN4K", {Chip("BRN4K", {{"blocks", NumberedBlocks(128)}})});
    // Only the state is passed here; the numbered blocks given to Chip stay in place, as the
    // expected lines show.
    sim.SetTagState(0, {{"state", {{"state", "Selected"}}}});
    shortRange->memory->txtUserAddress[0]->setText(c.from);
    shortRange->memory->txtUserAddress[1]->setText(c.to);
    shortRange->cmd_ISO14443B_Read->click();
    const QStringList sent = Requests();
    // This has to be an ASSERT: front() and back() below may not be called on an empty list.
    ASSERT_EQ(sent.size(), c.requests);
    EXPECT_EQ(sent.front(), c.firstRequest);
    EXPECT_EQ(sent.back(), c.lastRequest);
    const QStringList lines = Lines(shortRange->memory->lstReadView);
    EXPECT_EQ(lines.size(), std::min(16, c.requests));
    EXPECT_TRUE(lines.front().startsWith(c.firstLine)) << lines.front().toStdString();
    EXPECT_TRUE(lines.back().startsWith(c.lastLine)) << lines.back().toStdString();
    EXPECT_EQ(tw::App().gReadViewTop, c.top);
    EXPECT_TRUE(shortRange->memory->lstReadView->isEnabled());
    EXPECT_TRUE(shortRange->cmd_ISO14443B_Read->isEnabled());
    // isVisibleTo asks whether the button would show along with its window, so the window need not
    // be on screen for this check.
    EXPECT_FALSE(shortRange->memory->cmdStopCommand->isVisibleTo(shortRange.get()));
}

// "Wrapped" worked through: 0E to FF is 242 blocks and 00 to 02 three more, 245 in all. The last
// sixteen start at item 245 - 16 + 1 = 230, whose address is 0E + 229 = F3. The chip has 128
// blocks, so F3 is listed with an error, while 02 is listed with its data.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ShortRangeReads,
    ::testing::Values(ReadCase{"AllSixteen", "00", "0F", 16, "0800", "080F", 1, "0000   00 22 33 44 ", "000F   0F 22 33 44 "},
                      ReadCase{"One", "05", "05", 1, "0805", "0805", 1, "0005   05 22 33 44 ", "0005"},
                      ReadCase{"Wrapped", "0E", "02", 245, "080E", "0802", 230, "00F3   error code returned",
                               "0002   02 22 33 44 "}));

TEST_F(ShortRangeBlocks, BlocksReadMostSignificantByteFirstAndAFailedBlockDoesNotStopTheRead)
{
    OpenShortRange("BRN512", {Chip("BRN512", {{"blocks", {"00000000", "44332211"}}, {"state", {{"state", "Selected"}}}})});
    shortRange->memory->txtUserAddress[0]->setText("00");
    shortRange->memory->txtUserAddress[1]->setText("02");
    // Set right before the click, so that the request left without an answer is the one for block
    // 00.
    sim.SilenceNext(1);
    shortRange->cmd_ISO14443B_Read->click();
    // Block 02 is not in the card's list above and reads as zeros. The silent block keeps its
    // line, so every address of the range is still listed, and it counts among the three READ log
    // entries too.
    EXPECT_EQ(Lines(shortRange->memory->lstReadView),
              QStringList({"0000   error code returned", "0001   44 33 22 11 ", "0002   00 00 00 00 "}));
    EXPECT_EQ(Entries(shortRange->LogText(), "READ"), 3);
}

// "zz" would be no valid address for a range read. The absence of any dialog shows that this
// button does not check the boxes at all.
TEST_F(ShortRangeBlocks, SystemAreaReadTakesBlockFFWhateverTheBoxesHold)
{
    OpenShortRange("BRN512", {Chip("BRN512", {{"systemArea", "FFFF7FFE"}, {"state", {{"state", "Selected"}}}})});
    shortRange->memory->txtUserAddress[0]->setText("zz");
    shortRange->cmd_ISO14443B_Read_SystemAreaAddressFF->click();
    EXPECT_EQ(Requests(), QStringList{"08FF"});
    EXPECT_EQ(Lines(shortRange->memory->lstReadView), QStringList{"00FF   FF FF 7F FE "});
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Clearing the upper address alone is enough for a refusal. The check comes before the first
// exchange, and the Read button must be usable again afterwards so that the address can be
// corrected.
TEST_F(ShortRangeBlocks, ARefusedAddressSendsNothing)
{
    OpenShortRange("BRN512", {Chip("BRN512")});
    shortRange->memory->txtUserAddress[1]->clear();
    shortRange->cmd_ISO14443B_Read->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList{"Invalid Address: check for Hexadecimal format or Adress value"});
    EXPECT_TRUE(shortRange->cmd_ISO14443B_Read->isEnabled());
}

TEST_F(ShortRangeBlocks, AClickOnReadDuringAReadIsIgnoredAndStopEndsIt)
{
    OpenShortRange("BRN2K", {Chip("BRN2K", {{"state", {{"state", "Selected"}}}})});
    shortRange->memory->txtUserAddress[0]->setText("00");
    shortRange->memory->txtUserAddress[1]->setText("3F");
    // Must be registered before the click below, since the read runs inside that click. The
    // handler is called directly because Qt's click() does nothing on a disabled button, and the
    // test would then never reach the handler.
    DuringNextRun([this] {
        shortRange->cmd_ISO14443B_Read_Click();   // ignored: a read runs
        shortRange->memory->cmdStopCommand->click();
        EXPECT_FALSE(shortRange->cmd_ISO14443B_Read->isEnabled());   // back once the read has ended
    });
    shortRange->cmd_ISO14443B_Read->click();
    // Of the 64 blocks from 00 to 3F only the first goes out. A stopped read lists nothing and
    // leaves the view disabled, yet the one block already read stays in gTagMemory.
    EXPECT_EQ(Requests(), QStringList{"0800"});
    EXPECT_EQ(shortRange->memory->lstReadView->count(), 0);
    EXPECT_FALSE(shortRange->memory->lstReadView->isEnabled());
    EXPECT_TRUE(shortRange->cmd_ISO14443B_Read->isEnabled());
    EXPECT_EQ(tw::App().gTagMemory.Size(), 1);
}

// ---- Writes -------------------------------------------------------------------------

class ShortRangeWrites : public Iso14443bWindowTest {
protected:
    void Open(const std::string& product, nlohmann::json extra = nlohmann::json::object())
    {
        // `extra` is a copy, so the caller's object is left alone. A "state" passed in it is
        // overwritten: every chip of these tests starts out selected.
        extra["state"] = {{"state", "Selected"}};
        OpenShortRange(QString::fromStdString(product), {Chip(product, extra)});
    }
    // The addresses are typed before the opener is clicked, and the editor must be open before
    // data can go in. The write runs inside the last click, so callers can check its result at
    // once. A failed ASSERT leaves only this helper, not the test that called it.
    void Write(QPushButton* opener, const QString& from, const QString& to, const QString& data)
    {
        shortRange->memory->txtUserAddress[0]->setText(from);
        shortRange->memory->txtUserAddress[1]->setText(to);
        opener->click();
        ASSERT_TRUE(shortRange->memory->fraPageWrite->isVisibleTo(shortRange.get()));
        shortRange->memory->PWData[0]->setText(data);
        shortRange->memory->cmdWriteUser->click();
    }
};

// The editor is first opened and cancelled to see what it starts with: zeros, and the label for a
// single block. Then 11 22 33 44 is sent as 09, address 03 and the bytes reversed, 44 33 22 11,
// while the tag's state shows it in the typed order again.
TEST_F(ShortRangeWrites, TheTypedBlockGoesLeastSignificantByteFirstAndTheTagHoldsIt)
{
    Open("BRN512");
    shortRange->cmd_ISO14443B_Write->click();
    EXPECT_EQ(shortRange->memory->PWData[0]->text(), "00 00 00 00 ");
    EXPECT_EQ(shortRange->memory->cmdWriteUser->text(), "Write Single Block");
    EXPECT_FALSE(shortRange->cmd_ISO14443B_Read->isEnabled());
    shortRange->memory->cmdCancelWriteTest->click();
    Write(shortRange->cmd_ISO14443B_Write, "03", "03", "11 22 33 44 ");
    EXPECT_EQ(Requests(), QStringList{"090344332211"});
    EXPECT_EQ(sim.TagState(0)["blocks"][3], "11223344");
    EXPECT_EQ(Lines(shortRange->memory->lstReadView), QStringList{"0003   (00) No error during Prog sequence"});
    EXPECT_FALSE(shortRange->memory->fraPageWrite->isVisibleTo(shortRange.get()));
    // Unlike after a read, the view stays disabled here: its lines are write results, not memory
    // contents.
    EXPECT_FALSE(shortRange->memory->lstReadView->isEnabled());
    EXPECT_TRUE(shortRange->cmd_ISO14443B_Read->isEnabled());
}

// The boxes hold 00 to 0F, which would make sixteen writes in a range. One request to FF shows
// that they are not used. The data is reversed here as well: FF FF FF FE goes out as FE FF FF FF.
TEST_F(ShortRangeWrites, SystemAreaWriteGoesToBlockFFOnce)
{
    Open("BRN512");
    Write(shortRange->cmd_ISO14443B_Write_SystemAreaAddressFF, "00", "0F", "FF FF FF FE ");
    EXPECT_EQ(Requests(), QStringList{"09FFFEFFFFFF"});
    EXPECT_EQ(Lines(shortRange->memory->lstReadView), QStringList{"00FF   (00) No error during Prog sequence"});
    EXPECT_EQ(sim.TagState(0)["systemArea"], "FFFFFFFE");
}

// A write wraps at the chip's own size: BRN512 has sixteen blocks, so 00 follows 0F, and 0E to 02
// makes five writes. A read with the same bounds runs on to FF first, as the "Wrapped" case above
// shows.
TEST_F(ShortRangeWrites, ARangeWrapsAfterTheLastBlockOfTheProduct)
{
    Open("BRN512");
    Write(shortRange->cmd_ISO14443B_Write, "0E", "02", "A1 B2 C3 D4 ");
    EXPECT_EQ(Requests(), QStringList({"090ED4C3B2A1", "090FD4C3B2A1", "0900D4C3B2A1", "0901D4C3B2A1",
                                       "0902D4C3B2A1"}));
    QStringList addresses;
    for (const QString& line : Lines(shortRange->memory->lstReadView))
        addresses << line.left(4);
    EXPECT_EQ(addresses, QStringList({"000E", "000F", "0000", "0001", "0002"}));
    EXPECT_EQ(sim.TagState(0)["blocks"][15], "A1B2C3D4");
}

TEST_F(ShortRangeWrites, ALockedBlockIsNotAcknowledged)
{
    // The last byte, FB, is 1111 1011 in binary: bit 2 is clear, and that locks block 02. Blocks
    // 01 and 03 have their bits set and take the data, so a refused block does not end the walk.
    Open("BRN512", {{"systemArea", "FFFFFFFB"}});
    Write(shortRange->cmd_ISO14443B_Write, "01", "03", "11 22 33 44 ");
    EXPECT_EQ(Lines(shortRange->memory->lstReadView),
              QStringList({"0001   (00) No error during Prog sequence", "0002   Error code",
                           "0003   (00) No error during Prog sequence"}));
    EXPECT_EQ(sim.TagState(0)["blocks"][2], "00000000");
}

// Refused data must not cost the user the editor: it stays open with its box enabled for
// correction, and Read stays disabled for as long as it is open.
TEST_F(ShortRangeWrites, DataThatIsNoHexIsRefusedAndTheEditorStaysOpen)
{
    Open("BRN512");
    Write(shortRange->cmd_ISO14443B_Write, "00", "00", "GH 11 22 33 ");
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList{"Invalid Data: check for Hexadecimal format or # of data"});
    EXPECT_TRUE(shortRange->memory->fraPageWrite->isVisibleTo(shortRange.get()));
    EXPECT_TRUE(shortRange->memory->PWData[0]->isEnabled());
    EXPECT_FALSE(shortRange->cmd_ISO14443B_Read->isEnabled());
}

TEST_F(ShortRangeWrites, CancelDuringAWalkEndsItWithoutAListing)
{
    Open("BRN2K");
    // The same button that closes an idle editor ends a running walk. The hook goes in before
    // Write, which returns only when the walk is over; by then one of the 64 blocks has been
    // requested.
    DuringNextRun([this] { shortRange->memory->cmdCancelWriteTest->click(); });
    Write(shortRange->cmd_ISO14443B_Write, "00", "3F", "01 02 03 04 ");
    EXPECT_EQ(Requests().size(), 1);
    EXPECT_EQ(shortRange->memory->lstReadView->count(), 0);
    EXPECT_FALSE(shortRange->memory->lstReadView->isEnabled());
    EXPECT_FALSE(shortRange->memory->fraPageWrite->isVisibleTo(shortRange.get()));
    EXPECT_TRUE(shortRange->cmd_ISO14443B_Write->isEnabled());
}

TEST_F(ShortRangeWrites, FillAndAddressBoxesAreRewrittenOnLeaving)
{
    Open("BRN512");
    shortRange->cmd_ISO14443B_Write->click();
    QLineEdit* fill = shortRange->memory->mskFillPage;
    // The underscores are the empty places of the input mask, so "__" means that no fill byte has
    // been typed.
    EXPECT_EQ(shortRange->memory->FillText(), "__");
    Type(fill, "a5");
    Leave(fill);
    // One fill byte is spread over all four bytes of the block and put in capitals.
    EXPECT_EQ(shortRange->memory->PWData[0]->text(), "A5 A5 A5 A5 ");
    shortRange->memory->cmdCancelWriteTest->click();

    QLineEdit* to = shortRange->memory->txtUserAddress[1];
    struct Case {
        const char* text;
        const char* after;
    };
    // An address beyond the chip becomes its last block: 1F is 31, and BRN512 ends at 0F. Text
    // that is empty or no hex becomes 00.
    for (const Case c : {Case{"", "00"}, Case{"1F", "0F"}, Case{"zz", "00"}}) {
        to->setText(c.text);
        Leave(to);
        EXPECT_EQ(to->text(), c.after) << c.text;
    }
}

// ---- The view -------------------------------------------------------------------------

TEST_F(ShortRangeBlocks, PagingKeysWalkTheFortyItemsOfARead)
{
    // Forty blocks, 00 to 27, are read, and sixteen fit the view, so the top runs from 1 to 40 -
    // 16 + 1 = 25. Items count from 1 and addresses from 0: top 25 shows address 18 hex first.
    OpenShortRange("BRN2K", {Chip("BRN2K", {{"blocks", NumberedBlocks(64)}, {"state", {{"state", "Selected"}}}})});
    shortRange->memory->txtUserAddress[0]->setText("00");
    shortRange->memory->txtUserAddress[1]->setText("27");
    shortRange->cmd_ISO14443B_Read->click();
    QListWidget* view = shortRange->memory->lstReadView;
    auto first = [view] { return view->item(0)->text().left(4); };
    auto last = [view] { return view->item(view->count() - 1)->text().left(4); };
    EXPECT_EQ(first(), "0018");
    EXPECT_EQ(last(), "0027");
    EXPECT_EQ(tw::App().gReadViewTop, 25);
    Key(view, Qt::Key_Home);
    EXPECT_EQ(first(), "0000");
    EXPECT_EQ(last(), "000F");
    // From the bottom row, Down moves the lines by one and the chosen row stays at 15. Up from row
    // 0 does the reverse, here from top 2 back to 1.
    view->setCurrentRow(15);
    Key(view, Qt::Key_Down);
    EXPECT_EQ(first(), "0001");
    EXPECT_EQ(view->currentRow(), 15);
    view->setCurrentRow(0);
    Key(view, Qt::Key_Up);
    EXPECT_EQ(first(), "0000");
    EXPECT_EQ(view->currentRow(), 0);
    Key(view, Qt::Key_PageDown);
    EXPECT_EQ(first(), "0010");
    EXPECT_EQ(tw::App().gReadViewTop, 17);
    // A full page from 17 would lead to 33, so the move stops at 25, the last top that still fills
    // the view.
    Key(view, Qt::Key_PageDown);
    EXPECT_EQ(first(), "0018");
    EXPECT_EQ(tw::App().gReadViewTop, 25);
    Key(view, Qt::Key_End);
    EXPECT_EQ(tw::App().gReadViewTop, 25);
    // 25 - 16 = 9, and the ninth item is address 0008.
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(tw::App().gReadViewTop, 9);
    EXPECT_EQ(view->item(0)->text(), "0008   08 22 33 44 ");
}

TEST_F(ShortRangeBlocks, ADoubleClickCopiesTheLine)
{
    OpenShortRange("BRN512", {Chip("BRN512", {{"blocks", NumberedBlocks(16)}, {"state", {{"state", "Selected"}}}})});
    shortRange->memory->txtUserAddress[0]->setText("04");
    shortRange->memory->txtUserAddress[1]->setText("06");
    shortRange->cmd_ISO14443B_Read->click();
    shortRange->memory->lstReadView->setCurrentRow(1);
    shortRange->memory->lstReadView_DblClick();
    // Row 1 of a read that starts at 04 is block 05. The line is copied whole, with its address
    // and the trailing space.
    EXPECT_EQ(QApplication::clipboard()->text(), "0005   05 22 33 44 ");
}

TEST_F(ShortRangeBlocks, TheWheelAndTheScrollBarMoveTheLinesAsTheKeysDoAcrossFF)
{
    // F8 to 17 is eight blocks up to FF and 24 from 00, 32 in all, so the top runs from 1 to 17.
    // The chip ends at 7F, which is why lines F8 to FF can be matched by address only.
    OpenShortRange("BRN4K", {Chip("BRN4K", {{"blocks", NumberedBlocks(128)}, {"state", {{"state", "Selected"}}}})});
    shortRange->memory->txtUserAddress[0]->setText("F8");
    shortRange->memory->txtUserAddress[1]->setText("17");
    shortRange->cmd_ISO14443B_Read->click();
    shortRange->show();   // the bar is clicked where the screen shows it
    // Lets the window lay itself out and paint, so that the bar has its real place and size before
    // it is clicked.
    QCoreApplication::processEvents();
    QListWidget* view = shortRange->memory->lstReadView;
    ASSERT_EQ(view->count(), 16);
    // The read's end is in view, and the bar stands at its bottom.
    EXPECT_EQ(view->item(0)->text(), "0008   08 22 33 44 ");
    EXPECT_EQ(view->item(15)->text(), "0017   17 22 33 44 ");
    EXPECT_EQ(tw::App().gReadViewTop, 17);

    using namespace testing_memory;
    QScrollBar* bar = BarOf(view);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isEnabled());
    // The bar counts as gReadViewTop does, so its value can be compared with the top directly,
    // without an offset.
    EXPECT_EQ(bar->maximum(), 17);
    EXPECT_EQ(bar->value(), 17);
    struct Move {
        const char* what;
        std::function<void()> act;
        qint32 top;
        const char* firstLine;   // the block addresses run on from FF to 00
    };
    // Each move starts where the one before it ended, so the order matters. Wheel up by five
    // notches would be 15 lines, from 5 to -10, and stops at 1. One notch up from 17 gives 14, the
    // item at F8 + 13, which passes FF and comes out as 05.
    const Move moves[] = {
        {"trough above the slider: sixteen lines", [&] { Click(bar, QStyle::SC_ScrollBarSubPage); }, 1, "00F8   "},
        {"wheel down a notch: three lines", [&] { Wheel(view, -1); }, 4, "00FB   "},
        {"down arrow: one line", [&] { Click(bar, QStyle::SC_ScrollBarAddLine); }, 5, "00FC   "},
        {"wheel up past the start", [&] { Wheel(view, 5); }, 1, "00F8   "},
        {"slider to the bottom", [&] { Drag(bar, 1000); }, 17, "0008   08 22 33 44 "},
        {"Page Up key", [&] { Key(view, Qt::Key_PageUp); }, 1, "00F8   "},
        {"trough below the slider", [&] { Click(bar, QStyle::SC_ScrollBarAddPage); }, 17, "0008   08 22 33 44 "},
        {"wheel up a notch: three lines", [&] { Wheel(view, 1); }, 14, "0005   05 22 33 44 "},
        {"up arrow: one line", [&] { Click(bar, QStyle::SC_ScrollBarSubLine); }, 13, "0004   04 22 33 44 "},
        {"wheel down past the end", [&] { Wheel(view, -5); }, 17, "0008   08 22 33 44 "},
        {"slider to the top", [&] { Drag(bar, -1000); }, 1, "00F8   "},
        {"Page Down key", [&] { Key(view, Qt::Key_PageDown); }, 17, "0008   08 22 33 44 "},
    };
    for (const Move& m : moves) {
        // After each move the stored top, the first line and the bar must agree, whichever of the
        // keys, wheel or bar caused it, and the view must still be full.
        m.act();
        EXPECT_EQ(tw::App().gReadViewTop, m.top) << m.what;
        EXPECT_TRUE(view->item(0)->text().startsWith(m.firstLine)) << m.what << ": " << view->item(0)->text().toStdString();
        EXPECT_EQ(bar->value(), m.top) << m.what;
        EXPECT_EQ(view->count(), 16) << m.what;
    }
    EXPECT_EQ(view->item(15)->text(), "0017   17 22 33 44 ");
}
