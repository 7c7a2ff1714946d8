// The dynamic-tag window's "Data in Page" panel against a simulated VX40GR tag: the block
// writes over a range (with the wrap and Cancel), multiple-block writes and the fill byte,
// and the register and password writes that take their bytes from the same panel.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "DynTagWindowFixture.h"
#include "dyntag/DataInPagePanel.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"

namespace {

// Drives the panel through the window's own widgets and checks the outcome in up to three places:
// the frames sent, the simulated tag's memory and what the window shows. A typical test opens a
// product, fills the address boxes, clicks a button that opens the panel, puts data in its boxes
// and clicks cmdWriteUser. ClearTrace comes just before that last click where exact frames are
// compared, so that Requests() holds the write's frames alone. The panel's one write button serves
// all modes, so its caption tells which command is pending.
class WritePanel : public DynTagWindow {
protected:
    // Looked up at each call, because some tests destroy the window and open another within one
    // test.
    dyntag::DataInPagePanel* panel() const { return window->fraPageWrite; }
    // isVisibleTo asks whether the panel would show if the window did, so it also answers for a
    // window that was never shown, where isVisible would be false.
    bool PanelOpen() const { return panel()->isVisibleTo(window.get()); }
    void Fill(const QString& byte) { FillPage(panel(), byte); }
    QString Block(int n) const
    {
        // Reads the tag's memory and not the window, so a write that is only reported as done does
        // not pass. The text is eight hex digits without spaces, unlike the boxes' "A1 B2 C3 D4 ".
        return QString::fromStdString(sim.TagState(0)["blocks"][n].get<std::string>());
    }
};

TEST_F(WritePanel, SingleBlockWritesRunPastBlockFFToTheLastAddress)
{
    Open("VX40GR16K");
    window->tabStripchoice->setCurrentIndex(2);
    window->txtUserSingleAddress[0]->setText("FE");
    window->txtUserSingleAddress[1]->setText("02");
    window->cmdShowWriteSingleBlockData->click();
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(panel()->cmdWriteUser->text(), "Write Single Block");
    // The range stays locked while the panel is open, so the addresses cannot change between
    // opening it and writing.
    EXPECT_TRUE(window->txtUserSingleAddress[0]->isReadOnly());
    EXPECT_FALSE(window->cmdReadSingleBlock->isEnabled());
    panel()->PWData[0]->setText("A1 B2 C3 D4 ");
    sim.ClearTrace();
    panel()->cmdWriteUser->click();
    // A frame is the flags 02, the command 21, one address byte and the block's four bytes. The
    // end 02 lies below the start FE, so the address runs FE, FF, 00, 01, 02: five writes, in that
    // order.
    EXPECT_EQ(Requests(), (QStringList{"0221FEA1B2C3D4", "0221FFA1B2C3D4", "022100A1B2C3D4", "022101A1B2C3D4",
                                       "022102A1B2C3D4"}));
    for (int b : {0xFE, 0xFF, 0x00, 0x01, 0x02})
        EXPECT_EQ(Block(b), "A1B2C3D4") << b;
    // The block just after the end address shows that the range stops at 02 and not one later.
    EXPECT_EQ(Block(3), "00000000");
    ASSERT_EQ(window->lstReadView->count(), 5);
    EXPECT_EQ(window->lstReadView->item(0)->text(), "FE   (00) No error during Prog sequence");
    EXPECT_EQ(window->lstReadView->item(4)->text().left(5), "02   ");
    // A finished write must undo all that opening the panel did: the panel closes, the address
    // boxes unlock and the read button works again.
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(window->txtUserSingleAddress[0]->isReadOnly());
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
    EXPECT_FALSE(window->busy());
}

TEST_F(WritePanel, ALongRangeListsItsLastSixteenOutcomes)
{
    Open("VX40GR16K");
    window->txtUserSingleAddress[0]->setText("00");
    // The addresses are hex: 00 to 13 is 20 blocks, four more than the view keeps.
    window->txtUserSingleAddress[1]->setText("13");
    window->cmdShowWriteSingleBlockData->click();
    panel()->cmdWriteUser->click();
    // No ClearTrace comes before this write, so opening the panel must add nothing to Requests()
    // for the count to be 20.
    EXPECT_EQ(Requests().size(), 20);
    EXPECT_EQ(window->lstReadView->count(), 16);
    // The outcomes of blocks 00 to 03 have dropped out, so the first line is block 04. It is the
    // fifth outcome, which agrees with a top of 5.
    EXPECT_EQ(tw::App().gReadViewTop, 5);
    EXPECT_EQ(window->lstReadView->item(0)->text().left(2), "04");
}

TEST_F(WritePanel, CancelStopsARangeBetweenTwoBlocks)
{
    Open("VX40GR16K");
    window->txtUserSingleAddress[0]->setText("00");
    window->txtUserSingleAddress[1]->setText("FF");
    window->cmdShowWriteSingleBlockData->click();
    sim.ClearTrace();
    // Queued before the write starts, because the click below returns only when the range has
    // ended. The timer can fire only if the write loop lets events through between blocks, so a
    // loop that never did would write all 256.
    QTimer::singleShot(0, window.get(), [this] { panel()->cmdCancelWriteUser->click(); });
    panel()->cmdWriteUser->click();
    const int written = Requests().size();
    EXPECT_GE(written, 1);
    EXPECT_LT(written, 256);
    // Blocks already written stay written, yet a cancelled range lists no outcomes, not even for
    // those.
    EXPECT_EQ(window->lstReadView->count(), 0);
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
    EXPECT_FALSE(window->txtUserSingleAddress[0]->isReadOnly());
    EXPECT_FALSE(window->busy());
}

TEST_F(WritePanel, MultipleBlocksTakeTheFillByteForEveryBoxShown)
{
    Open("VX40GR16K");
    window->cboWriteMultipleBlocksNumber->setCurrentText("3");
    window->txtUserWriteMultipleAddress[0]->setText("10");
    window->cmdShowWriteMultipleBlocksData->click();
    EXPECT_EQ(panel()->cmdWriteUser->text(), "Write Multiple Blocks");
    // Boxes count from 0, so three blocks show boxes 0 to 2 and box 3 is the first hidden one.
    EXPECT_TRUE(panel()->PWData[2]->isVisibleTo(panel()));
    EXPECT_FALSE(panel()->PWData[3]->isVisibleTo(panel()));
    Fill("A5");
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(panel()->PWData[b]->text(), "A5 A5 A5 A5 ") << b;
    sim.ClearTrace();
    panel()->cmdWriteUser->click();
    // The byte after address 10 is the number of blocks less one, so 3 is sent as 02. The 12 data
    // bytes are three blocks of four, in one single frame.
    EXPECT_EQ(Requests(), QStringList{"02241002" + QString("A5").repeated(12)});
    for (int b = 0x10; b < 0x13; ++b)
        EXPECT_EQ(Block(b), "A5A5A5A5") << b;
    EXPECT_EQ(window->lstReadView->count(), 3);
}

TEST_F(WritePanel, AFillOrDataThatIsNoHexIsRefusedAndNothingIsSent)
{
    Open("VX40GR16K");
    window->cmdShowWriteSingleBlockData->click();
    // One digit is half a byte: the fill is refused with a message and the box keeps the zeros it
    // had.
    Fill("A");
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    EXPECT_EQ(panel()->PWData[0]->text(), "00 00 00 00 ");
    // The last byte lacks a digit, so the refusal now comes from the write button and not from the
    // fill.
    panel()->PWData[0]->setText("12 3");
    sim.ClearTrace();
    panel()->cmdWriteUser->click();
    EXPECT_TRUE(Requests().isEmpty());
    // The count runs on through the test: one message for the fill and one for the write.
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 2);
    EXPECT_TRUE(PanelOpen()) << "left open for the correction";
    EXPECT_TRUE(panel()->cmdWriteUser->isEnabled());
    EXPECT_FALSE(window->busy());
}

TEST_F(WritePanel, ABadAddressKeepsThePanelClosed)
{
    Open("VX40GR16K");
    // Only the end address is bad, so a check of the start address alone would let the panel open.
    window->txtUserSingleAddress[1]->setText("X0");
    window->cmdShowWriteSingleBlockData->click();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    EXPECT_TRUE(window->cmdShowWriteSingleBlockData->isEnabled());
}

TEST_F(WritePanel, ExtendedWritesAddressTheWholeMemory)
{
    Open("VX40GR64K");
    // The option comes first, as it decides how the addresses are read and sent; 07FF does not fit
    // in one byte.
    window->chkExtendedOption->click();
    window->txtUserSingleAddress[0]->setText("07FF");
    window->txtUserSingleAddress[1]->setText("07FF");
    window->cmdShowWriteSingleBlockData->click();
    EXPECT_EQ(panel()->cmdWriteUser->text(), "Extended Write Single Block");
    panel()->PWData[0]->setText("01 02 03 04 ");
    sim.ClearTrace();
    panel()->cmdWriteUser->click();
    // The extended command 31 carries a two-byte address, low byte first, so 07FF goes out as
    // FF07. The view line below still shows it as typed.
    EXPECT_EQ(Requests(), QStringList{"0231FF0701020304"});
    EXPECT_EQ(Block(0x7FF), "01020304");
    EXPECT_EQ(window->lstReadView->item(0)->text().left(7), "07FF   ");
}

// "Extended commands" gives the write-multiple address box four digits too: 0200 once
// became 02, and blocks 0002-0003 were overwritten while the view said "No error".
TEST_F(WritePanel, ExtendedWriteMultipleBlocksWritesTheBlocksItsAddressNames)
{
    for (const char* product : {"VX40GR64K", "VX40GR64K_cut1.1"}) {
        Open(product);
        // Must come before setText: QLineEdit cuts a text to its maxLength, and without the option
        // this box holds two digits.
        window->chkExtendedOption->click();
        EXPECT_EQ(window->txtUserWriteMultipleAddress[0]->maxLength(), 4) << product;
        EXPECT_EQ(window->txtUserWriteMultipleAddress[0]->text(), "0000") << product;
        window->txtUserWriteMultipleAddress[0]->setText("0200");
        EXPECT_EQ(window->txtUserWriteMultipleAddress[0]->text(), "0200");
        window->cboWriteMultipleBlocksNumber->setCurrentText("2");
        window->cmdShowWriteMultipleBlocksData->click();
        ASSERT_TRUE(PanelOpen()) << product;
        EXPECT_EQ(panel()->cmdWriteUser->text(), "Extended Write Multiple Blocks");
        Fill("5A");
        sim.ClearTrace();
        panel()->cmdWriteUser->click();
        // Address and number both take two bytes, low byte first: 0200 becomes 0002, and two
        // blocks less one becomes 0100. Eight data bytes follow.
        EXPECT_EQ(Requests(), QStringList{"023400020100" + QString("5A").repeated(8)}) << product;
        EXPECT_EQ(Block(0x200), "5A5A5A5A") << product;
        EXPECT_EQ(Block(0x201), "5A5A5A5A") << product;
        EXPECT_EQ(Block(2), "00000000") << product;
        EXPECT_EQ(Block(3), "00000000") << product;
        // Back to one-byte addresses the box keeps its low byte at two digits.
        window->chkExtendedOption->click();
        EXPECT_EQ(window->txtUserWriteMultipleAddress[0]->maxLength(), 2);
        // Of 0200 the last two digits stay. Cutting at the end instead would leave 02, which names
        // another block.
        EXPECT_EQ(window->txtUserWriteMultipleAddress[0]->text(), "00");
        window.reset();
    }
}

TEST_F(WritePanel, RegisterAndPasswordModesSendTheirCommand)
{
    struct Case {
        // A pointer to member and not to a button: the window is rebuilt for each case, and a
        // button's own address would not outlive it.
        QPushButton* frmQA70NX_VX40GR_UI::* button;
        int tab;
        bool fast;
        const char* caption;
        const char* data;
        const char* request;
        const char* line;
    };
    // The fast option changes only the command byte, AE to CE; register and value stay the same.
    for (const Case& c :
         {Case{&frmQA70NX_VX40GR_UI::cmdShowWriteDYNCFGData0x0D, 4, false, "Write Dynamic Configuration (MB_CTRL_Dyn)",
               "01 ", "02AE020D01", "00   "},
          Case{&frmQA70NX_VX40GR_UI::cmdShowWriteDYNCFGData0x0D, 4, true,
               "Fast Write Dynamic Configuration (MB_CTRL_Dyn)", "01 ", "02CE020D01", "00   "},
          Case{&frmQA70NX_VX40GR_UI::cmdShowWriteDYNCFGData0x02, 6, false, "Write Dynamic Configuration (EH_CTRL_Dyn)",
               "01 ", "02AE020201", "00   "},
          Case{&frmQA70NX_VX40GR_UI::cmdShowWriteCFGData, 3, false, "Write Configuration (STATIC REGISTER)", "01 ",
               "02A1020201", "00   "}}) {
        window.reset();
        Open("VX40GR16K");
        window->tabStripchoice->setCurrentIndex(c.tab);
        // Only the static register write takes its address from this box. The 0D cases show it:
        // with 02 typed here, their frames still carry 0D.
        window->txtCFGAddress->setText("02");
        if (c.fast)
            window->chkFastOption->click();
        (window.get()->*c.button)->click();
        ASSERT_TRUE(PanelOpen()) << c.caption;
        EXPECT_EQ(panel()->cmdWriteUser->text(), c.caption);
        panel()->PWData[0]->setText(c.data);
        sim.ClearTrace();
        panel()->cmdWriteUser->click();
        EXPECT_EQ(Requests(), QStringList{c.request}) << c.caption;
        // The line starts with 00 in every case, not with the register's address 0D or 02.
        EXPECT_EQ(window->lstReadView->item(0)->text().left(5), c.line) << c.caption;
        EXPECT_FALSE(PanelOpen());
    }
}

TEST_F(WritePanel, PasswordsOfferTheDefaultMaskedAndNeverLogTheirBytes)
{
    // The tag's second password is set to the value presented below, so the presentation succeeds.
    // List index 1 selects it and is also the number 01 in the frame.
    Open("VX40GR16K", {{"passwords", {"0000000000000000", "1122334455667788"}}});
    window->tabStripchoice->setCurrentIndex(5);
    window->cboPasswordNumber->setCurrentIndex(1);
    window->cmdShowPresentPasswordData->click();
    EXPECT_EQ(panel()->PWData[0]->echoMode(), QLineEdit::PasswordEchoOnEdit);
    EXPECT_EQ(panel()->PWData[0]->text(), "7C 3A 95 E1 B4 D2 F6 A8 ");
    panel()->PWData[0]->setText("11 22 33 44 55 66 77 88 ");
    sim.ClearTrace();
    panel()->cmdWriteUser->click();
    EXPECT_EQ(Requests(), QStringList{"02B302011122334455667788"});
    // The default -1 makes a tag with no password presented fail the comparison instead of
    // throwing.
    EXPECT_EQ(sim.TagState(0).value("presentedPassword", -1), 1);
    EXPECT_EQ(window->lstReadView->item(0)->text(), "     (00) No error during Present Password sequence");
    // Both spellings are looked for: run together as in the frame, and spaced as in the box.
    EXPECT_FALSE(window->LogText().contains("1122334455667788"));
    EXPECT_FALSE(window->LogText().contains("11 22 33 44"));

    // Write Password with the box filled from the fill byte.
    window->cmdShowWritePasswordData->click();
    Fill("5A");
    sim.ClearTrace();
    panel()->cmdWriteUser->click();
    EXPECT_EQ(Requests(), QStringList{"02B10201" + QString("5A").repeated(8)});
    EXPECT_EQ(sim.TagState(0)["passwords"][1], "5A5A5A5A5A5A5A5A");
}

TEST_F(WritePanel, ChangingTheTabClosesTheOpenPanel)
{
    Open("VX40GR16K");
    window->tabStripchoice->setCurrentIndex(2);
    window->cmdShowWriteSingleBlockData->click();
    ASSERT_TRUE(PanelOpen());
    window->tabStripchoice->setEnabled(true);
    window->tabStripchoice->setCurrentIndex(0);
    EXPECT_FALSE(PanelOpen());
    // The mode is kept in tw::App(), outside the window, so hiding the panel would not by itself
    // clear it.
    EXPECT_EQ(tw::App().gWriteUserMode, 0);
}

// The write panel opens in the read view's place: the log beside them keeps its place
// and a block read's width whichever write opens the panel and whatever captions the
// fast and extended options give the panes' buttons, and the view comes back with its
// lines when the panel closes.
TEST_F(WritePanel, ThePanelTakesTheReadViewsPlaceAndTheLogKeepsItsWidth)
{
    for (const char* product : {"VX40GR16K", "VX40GR64K_cut1.1"}) {
        window.reset();
        Open(product);
        // These checks compare real positions and sizes, so the window has to be shown and laid
        // out.
        window->show();
        // Handles pending events first, so that a layout still due is done before measuring.
        // Positions are mapped to the window, which makes widgets with different parents
        // comparable.
        const auto place = [&](const QWidget* w) {
            QCoreApplication::processEvents();
            return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        };
        const QRect log = place(window->rtfVX40GRLogEdit);
        EXPECT_GE(log.width(), tw::LogPaneWidth(window->rtfVX40GRLogEdit)) << product;
        window->tabStripchoice->setCurrentIndex(2);
        window->txtUserSingleAddress[0]->setText("00");
        window->txtUserSingleAddress[1]->setText("03");
        window->cmdReadSingleBlock->click();
        ASSERT_TRUE(window->lstReadView->isVisibleTo(window.get())) << product;
        const QRect view = place(window->lstReadView);
        const QStringList lines = View();
        EXPECT_EQ(lines.size(), 4) << product;

        window->cmdShowWriteSingleBlockData->click();
        ASSERT_TRUE(PanelOpen()) << product;
        EXPECT_FALSE(window->lstReadView->isVisibleTo(window.get())) << product;
        // The panel fills the whole area that holds the view, so the comparison is with the view's
        // parent and not the list itself.
        EXPECT_EQ(place(panel()), place(window->lstReadView->parentWidget())) << product;
        EXPECT_TRUE(view.intersects(place(panel()))) << product;
        EXPECT_EQ(place(window->rtfVX40GRLogEdit), log) << product;
        panel()->cmdCancelWriteUser->click();
        EXPECT_TRUE(window->lstReadView->isVisibleTo(window.get())) << product;
        EXPECT_EQ(place(window->lstReadView), view) << product;
        EXPECT_EQ(View(), lines) << product;

        const std::pair<int, QPushButton*> openings[] = {{3, window->cmdShowWriteCFGData},
                                                         {4, window->cmdShowWriteDYNCFGData0x0D},
                                                         {6, window->cmdShowWriteDYNCFGData0x02},
                                                         {5, window->cmdShowWritePasswordData}};
        for (const auto& [tab, button] : openings) {
            window->tabStripchoice->setCurrentIndex(tab);
            button->click();
            // On such a button no panel opens, so there is no caption to measure and nothing to
            // cancel.
            if (!PanelOpen())
                continue;  // the revision's one-click register write
            const QString caption = panel()->cmdWriteUser->text();
            EXPECT_EQ(place(window->rtfVX40GRLogEdit), log) << product << " " << caption.toStdString();
            // The caption changes with the mode, so its width in the button's font is measured for
            // each opening.
            EXPECT_LE(panel()->cmdWriteUser->fontMetrics().horizontalAdvance(caption),
                      panel()->cmdWriteUser->width())
                << product << " " << caption.toStdString();
            panel()->cmdCancelWriteUser->click();
            EXPECT_EQ(place(window->rtfVX40GRLogEdit), log) << product << " " << caption.toStdString();
        }

        // The fast and extended captions of the panes' buttons fit the window as it loaded.
        const QSize size = window->size();
        // The options add up: the first round has fast alone, the second has fast and extended
        // together. Each round visits every tab, as the captions differ from pane to pane.
        for (QCheckBox* option : {window->chkFastOption, window->chkExtendedOption}) {
            option->click();
            for (int tab = 0; tab < window->tabStripchoice->count(); ++tab) {
                window->tabStripchoice->setCurrentIndex(tab);
                EXPECT_EQ(place(window->rtfVX40GRLogEdit), log) << product << " tab " << tab;
                EXPECT_EQ(window->size(), size) << product << " tab " << tab;
            }
        }
        // A second click on each puts both options back, so the write below runs as before them.
        for (QCheckBox* option : {window->chkFastOption, window->chkExtendedOption})
            option->click();

        // A write lists its outcome in the view, back in its place as the panel closes.
        window->tabStripchoice->setCurrentIndex(2);
        window->cmdShowWriteSingleBlockData->click();
        ASSERT_TRUE(PanelOpen()) << product;
        panel()->cmdWriteUser->click();
        EXPECT_FALSE(PanelOpen()) << product;
        EXPECT_TRUE(window->lstReadView->isVisibleTo(window.get())) << product;
        // The range is still 00 to 03, hence four outcomes.
        EXPECT_EQ(View().size(), 4) << product;
        EXPECT_EQ(place(window->rtfVX40GRLogEdit), log) << product;
    }
}

} // namespace
