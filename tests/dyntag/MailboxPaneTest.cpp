// The dynamic-tag window's FTM and ENERGY HARVESTING && GPO panes against a simulated
// VX40GR tag: mailbox length, read and write, the dynamic registers with their bit grids,
// and Manage GPO.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "DynTagWindowFixture.h"
#include "MemoryListDriver.h"
#include "widgets/BitGrid.h"
#include "dyntag/DataInPagePanel.h"

namespace {

// A full mailbox: byte i holds i.
std::string FullMessage()
{
    // The digits are upper case, as the simulator's state and the view lines are compared as text.
    // With byte i holding i, a view line is right when its address equals its first byte.
    std::string hex;
    for (int i = 0; i < 256; ++i)
        hex += QString::asprintf("%02X", i).toStdString();
    return hex;
}

// Opens a tag whose mailbox is in use and turns to the FTM pane, where the tests press the buttons
// and compare requests, view lines and the tag's mailbox. The write tests go through the panel
// that panel() returns: the pane's button opens it, Fill puts one byte value into its boxes, and
// its own buttons send or cancel.
class MailboxPane : public DynTagWindow {
protected:
    // The caller's object is taken by value and completed here. vcc and dynamicRegisters are
    // overwritten, so a test that needs other register values has to set them after opening, as
    // the bit grid test does with SetTagState.
    void OpenMailbox(nlohmann::json extra = nlohmann::json::object())
    {
        extra["vcc"] = true;
        extra["dynamicRegisters"] = {{"MB_CTRL_Dyn", "01"}};
        Open("VX40GR16K", extra);
        window->tabStripchoice->setCurrentIndex(4);
    }
    dyntag::DataInPagePanel* panel() const { return window->fraPageWriteMSG; }
    void Fill(const QString& byte) { FillPage(panel(), byte); }
    // The default covers a tag state without a mailbox entry, which then reads as empty text and
    // does not throw.
    std::string Mailbox() const { return sim.TagState(0).value("mailbox", ""); }
};

TEST_F(MailboxPane, ReadMessageLengthShowsTheLengthByte)
{
    // The mailbox holds five bytes and the length byte carries the count less one, hence 04.
    OpenMailbox({{"mailbox", "48656C6C6F"}});
    sim.ClearTrace();
    window->cmdReadMSGLEN->click();
    EXPECT_EQ(Requests(), QStringList{"02AB02"});
    EXPECT_EQ(window->txtReadMSGLen->text(), "04");
    EXPECT_EQ(View(), QStringList{"00   04 "});
    EXPECT_TRUE(window->LogText().contains("READ MESSAGE LENGTH (MB_LEN_Dyn)"));
    EXPECT_TRUE(window->cmdReadMSGLEN->isEnabled());
}

TEST_F(MailboxPane, ReadMessageListsFourBytesALineAtTheirAddresses)
{
    // count is the number of bytes to read, and the request carries it less one. lines is what the
    // view shows, at most 16, and top is the first shown line counted from 1.
    struct Case {
        const char* pointer;
        int count;
        const char* request;
        int lines;
        const char* first;
        const char* last;
        qint32 top;
    };
    OpenMailbox({{"mailbox", FullMessage()}});
    for (const Case& c : {Case{"F0", 16, "02AC02F00F", 4, "F0   F0 F1 F2 F3 ", "FC   FC FD FE FF ", 1},
                          Case{"00", 100, "02AC020063", 16, "24   24 25 26 27 ", "60   60 61 62 63 ", 10}}) {
        window->txtMSGAddress->setText(c.pointer);
        window->cboMSGreadNbBytes->setCurrentText(QString::number(c.count));
        sim.ClearTrace();
        window->cmdReadMSG->click();
        EXPECT_EQ(Requests(), QStringList{c.request}) << c.pointer;
        ASSERT_EQ(View().size(), c.lines) << c.pointer;
        // Only the start of a line is compared, since text may follow the bytes.
        EXPECT_TRUE(View().first().startsWith(c.first)) << View().first().toStdString();
        EXPECT_TRUE(View().last().startsWith(c.last)) << View().last().toStdString();
        EXPECT_EQ(tw::App().gReadViewTop, c.top) << c.pointer;
    }
}

// The mailbox's lines hold four bytes each: the paging keys step by 4 within one byte, also
// with two-byte block addresses ticked (Home once showed 1B, 1C, ...).
TEST_F(MailboxPane, PagingStepsByFourBytesALine)
{
    for (const char* product : {"VX40GR16K", "VX40GR64K_cut1.1"}) {
        SCOPED_TRACE(product);
        window.reset();
        Open(product, {{"mailbox", FullMessage()}, {"vcc", true}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}});
        // The extended option is ticked on another tab before the mailbox pane is chosen, so the
        // pane is entered with two-byte block addresses already in force. gCurrentTab counts from
        // 1, so tab index 4 is 5.
        window->tabStripchoice->setCurrentIndex(2);
        window->chkExtendedOption->click();
        window->tabStripchoice->setCurrentIndex(4);
        ASSERT_EQ(tw::App().gCurrentTab, 5);
        window->show();   // the bar is clicked where the screen shows it
        QCoreApplication::processEvents();
        window->txtMSGAddress->setText("00");
        window->cboMSGreadNbBytes->setCurrentText("100");
        window->cmdReadMSG->click();
        ASSERT_EQ(View().size(), 16);
        ASSERT_TRUE(View().first().startsWith("24   ")) << View().first().toStdString();
        // The key goes straight to the list, so the test does not depend on which widget has the
        // keyboard focus.
        const auto press = [this](Qt::Key key) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(window->lstReadView, &down);
        };
        QScrollBar* bar = testing_memory::BarOf(window->lstReadView);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value(), bar->maximum()) << "the read's end is in view";
        press(Qt::Key_Home);
        EXPECT_EQ(tw::App().gReadViewTop, 1);
        EXPECT_TRUE(View().value(0).startsWith("00   00 01 02 03 ")) << View().value(0).toStdString();
        EXPECT_TRUE(View().value(1).startsWith("04   04 05 06 07 ")) << View().value(1).toStdString();
        // The sixteenth line starts at 15 * 4 = 60, which is 3C.
        EXPECT_TRUE(View().value(15).startsWith("3C   ")) << View().value(15).toStdString();
        press(Qt::Key_End);
        EXPECT_EQ(tw::App().gReadViewTop, 10);
        EXPECT_TRUE(View().value(0).startsWith("24   24 25 26 27 ")) << View().value(0).toStdString();
        // The scroll bar keeps the mailbox's four bytes a line too.
        press(Qt::Key_Home);
        // The bar's value is the number of the top line, so both count from 1.
        EXPECT_EQ(bar->value(), 1);
        testing_memory::Click(bar, QStyle::SC_ScrollBarAddLine);
        EXPECT_EQ(tw::App().gReadViewTop, 2);
        EXPECT_TRUE(View().value(0).startsWith("04   04 05 06 07 ")) << View().value(0).toStdString();
        testing_memory::Click(bar, QStyle::SC_ScrollBarAddPage);
        EXPECT_EQ(tw::App().gReadViewTop, 10);
        EXPECT_TRUE(View().value(0).startsWith("24   24 25 26 27 ")) << View().value(0).toStdString();
    }
}

TEST_F(MailboxPane, AMailboxPointerThatIsNoHexOrNoByteSendsNothing)
{
    OpenMailbox();
    // "1F0" is no one-byte pointer: it was once cut to F0 and read from there.
    for (const char* pointer : {"G0", "1F0"}) {
        window->txtMSGAddress->setText(pointer);
        sim.ClearTrace();
        // Dialogs add up over the loop and are emptied so that each pointer accounts for its own
        // message.
        dialogs.clear();
        window->cmdReadMSG->click();
        EXPECT_TRUE(Requests().isEmpty()) << pointer;
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1) << pointer;
        EXPECT_TRUE(window->cmdReadMSG->isEnabled()) << pointer;
    }
}

TEST_F(MailboxPane, WriteMessageSendsTheBoxesBytesWithTheirLengthByte)
{
    // A box holds 16 bytes, so boxes is the count divided by 16 and rounded up: 17 bytes need 2.
    // The length byte is the count less one, which is how 256 fits into one byte as FF.
    struct Case {
        int count;
        int boxes;
        const char* lengthByte;
    };
    for (const Case& c : {Case{1, 1, "00"}, Case{17, 2, "10"}, Case{256, 16, "FF"}}) {
        window.reset();
        OpenMailbox();
        window->cboMSGwriteNbBytes->setCurrentText(QString::number(c.count));
        window->cmdShowWriteMSGData->click();
        // The window is never shown in this test, so isVisible would be false throughout.
        // isVisibleTo asks whether the panel would appear if the window did.
        ASSERT_TRUE(panel()->isVisibleTo(window.get()));
        EXPECT_FALSE(window->cboMSGwriteNbBytes->isEnabled()) << "the count stays while the panel is open";
        EXPECT_TRUE(panel()->PWData[c.boxes - 1]->isVisibleTo(panel())) << c.count;
        // With all 16 boxes in use there is no next one to look at, and the index would run past
        // the array.
        if (c.boxes < 16) {
            EXPECT_FALSE(panel()->PWData[c.boxes]->isVisibleTo(panel())) << c.count;
        }
        Fill("5A");
        sim.ClearTrace();
        panel()->cmdWriteUser->click();
        // Exactly count bytes follow the length byte. For 17 that is 10 and 17 times 5A, although
        // the second box is open for a single byte.
        EXPECT_EQ(Requests(), QStringList{"02AA02" + QString(c.lengthByte) + QString("5A").repeated(c.count)});
        EXPECT_EQ(QString::fromStdString(Mailbox()), QString("5A").repeated(c.count)) << c.count;
        EXPECT_EQ(View(), QStringList{"         "});
        EXPECT_FALSE(panel()->isVisibleTo(window.get()));
        EXPECT_TRUE(window->cmdReadMSG->isEnabled());
        EXPECT_TRUE(window->cboMSGwriteNbBytes->isEnabled());
    }
}

TEST_F(MailboxPane, CancelClosesTheMessagePanelUnwritten)
{
    OpenMailbox();
    window->cmdShowWriteMSGData->click();
    sim.ClearTrace();
    panel()->cmdCancelWriteUser->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_FALSE(panel()->isVisibleTo(window.get()));
    // Cancelling also brings back the control frame, so the pane can be used again at once.
    EXPECT_TRUE(window->FraMbCtrl->isVisibleTo(window.get()));
    EXPECT_TRUE(window->cmdShowWriteMSGData->isEnabled());
}

TEST_F(MailboxPane, FastModeSendsTheFastMailboxCommands)
{
    OpenMailbox({{"mailbox", "48656C6C6F"}});
    window->chkFastOption->click();
    EXPECT_EQ(window->cmdReadMSG->text(), "Fast Read Message");
    sim.ClearTrace();
    window->cmdReadMSGLEN->click();
    window->cmdReadMSG->click();
    // The fast codes lie 20 above the plain ones: AB becomes CB, and AC becomes CC. The read uses
    // the pane's starting values, pointer 00 and one byte, hence the closing 00 00.
    EXPECT_EQ(Requests(), (QStringList{"02CB02", "02CC020000"}));
    EXPECT_TRUE(window->LogText().contains("FAST READ MESSAGE (MB_Dyn Bytes)"));
}

TEST_F(MailboxPane, DynamicRegisterReadsFillTheirBitGrids)
{
    // The case holds plain pointers into the open window, so the window must not be renewed inside
    // the loop. bits is the register written from b0 up: 85 is 1000 0101 in binary and reads
    // 10100001.
    struct Case {
        QPushButton* button;
        dyntag::BitGrid* grid;
        const char* request;
        const char* line;
        QString bits;  // b0 first
    };
    OpenMailbox();
    ASSERT_TRUE(sim.SetTagState(0, {{"dynamicRegisters", {{"MB_CTRL_Dyn", "85"}, {"GPO_CTRL_Dyn", "81"}}}}));
    // The box is set to another value first; otherwise the 85 found after the loop would not prove
    // that the read wrote it.
    window->txtDynCFG_0x0D->setText("00");
    for (const Case& c : {Case{window->cmdReadDYNCFG[3], window->fgDYNCFGMBHelp, "02AD020D", "0D   85 ", "10100001"},
                          Case{window->cmdReadDYNCFG[4], window->fgDYNCFGGPOHelp, "02AD0200", "00   81 ", "10000001"}}) {
        sim.ClearTrace();
        c.button->click();
        EXPECT_EQ(Requests(), QStringList{c.request});
        EXPECT_EQ(View(), QStringList{c.line});
        QString bits;
        for (int b = 0; b < 8; ++b)
            bits += c.grid->Value(b);
        EXPECT_EQ(bits, c.bits) << c.request;
    }
    EXPECT_EQ(window->txtDynCFG_0x0D->text(), "85");

    // The fast read fills the grid but not the value box; a failed read empties the grid.
    window->txtDynCFG_0x0D->setText("00");
    window->chkFastOption->click();
    window->cmdReadDYNCFG[3]->click();
    EXPECT_EQ(window->fgDYNCFGMBHelp->Value(0), "1");
    EXPECT_EQ(window->txtDynCFG_0x0D->text(), "00");
    sim.SilenceNext(1);
    window->cmdReadDYNCFG[3]->click();
    // An empty grid shows that the value is unknown. If the old bits stayed, a failed read would
    // look like a good one.
    EXPECT_EQ(window->fgDYNCFGMBHelp->Value(0), "");
}

TEST_F(MailboxPane, ManageGpoSendsItsValueAndTheTagActs)
{
    // index is the button's place in cmdManageGPO, which is not the value sent: 0 sends 80, 1
    // sends 00 and 2 sends 01. With address set, the flags become 22 and the UID stands between
    // the maker code and the value.
    struct Case {
        int index;
        bool address;
        const char* request;
    };
    // GPO_EN with RF_USER_EN and RF_INTERRUPT_EN: every GPO command is allowed.
    OpenMailbox({{"staticRegisters", {{"00", "85"}}}});
    window->tabStripchoice->setCurrentIndex(6);
    const QString uid = "44332211002702E0";
    tw::App().gSelectedUidLsbFirst = uid;
    for (const Case& c : {Case{1, false, "02A90200"}, Case{0, true, "22A902" "44332211002702E0" "80"},
                          Case{2, false, "02A90201"}}) {
        window->chk_Select_Address_flag[1]->setChecked(c.address);
        sim.ClearTrace();
        window->cmdManageGPO[c.index]->click();
        EXPECT_EQ(Requests(), QStringList{c.request});
        EXPECT_EQ(window->lblWriteTime->text(), "OK") << c.request;
    }
    // The state is read once, after all three commands, so the expected values belong to this
    // order of the cases.
    EXPECT_EQ(sim.TagState(0)["gpo"]["set"], false);
    EXPECT_EQ(sim.TagState(0)["gpo"]["interrupts"], 1);
    EXPECT_TRUE(window->LogText().contains("MANAGE GPO (Send Interrupt)"));
}

} // namespace
