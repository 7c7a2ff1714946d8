// Opening the console per chip, choosing commands, and the generic panel's
// frame memory across command switches.

#include "ConsoleFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>

#include <QAction>

#include "console/Register.h"
#include "shell/LogView.h"
#include "shell/MainForm.h"
#include "TempConfig.h"   // the main window's usage files go to a folder of its own
#include "shell/WindowRegistry.h"

using namespace tw::console;

namespace {

// Reads the items from top to bottom with their surrounding spaces kept, so a comparison checks
// the order and exact text of the list.
QStringList Entries(QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

} // namespace

// Runs the same checks on three windows, opened one after the other. What differs per chip is the
// caption, the name of the log pane and the command list; the members that hold them are the same
// in the shared base class, even where their names carry one chip's number.
TEST_F(ConsoleTest, EachChipOpensWithItsCaptionListAndNoPanel)
{
    struct Case {
        // Open is a template on the window class, so each row wraps its own call in a lambda that
        // returns the common base. That lets one loop drive three different types.
        std::function<ReaderChipConsole&()> open;
        const char* caption;
        const char* pane;
        QStringList entries;
    };
    const Case cases[] = {
        {[this]() -> ReaderChipConsole& { return Open<frmQA70NX_UserInterface>("QA70NX"); },
         "   QA70NX user interface", "rtfQA70NXLogEdit",
         {" QA70NX Command List ", " 01 : IDN ", " 02 : Protocol Select ", " 04 : SendRecv ", " 07 : Idle ",
          " 08 : RdReg ", " 09 : WrReg ", " 0A : BaudRate ", " 55 : Echo-code "}},
        {[this]() -> ReaderChipConsole& { return Open<frmQB70NX_UserInterface>("QB70NX"); },
         "   QB70NX user interface", "rtfQB70NXLogEdit",
         {" QB70NX Command List ", " 01 : IDN ", " 02 : Protocol Select ", " 03 : Poll Field ", " 04 : SendRecv ",
          " 05 : Listen ", " 06 : Send ", " 07 : Idle ", " 08 : RdReg ", " 09 : WrReg ", " 0A : BaudRate ",
          " 0D : AC-Filter ", " 55 : Echo-code "}},
        {[this]() -> ReaderChipConsole& { return Open<frmQC70NX_UserInterface>("QC70NX"); },
         "   QC70NX user interface", "rtfQC70NXLogEdit",
         {" QC70NX Command List ", " 01 : IDN ", " 02 : Protocol Select ", " 03 : Poll Field ", " 05 : Listen ",
          " 06 : Send ", " 07 : Idle ", " 08 : RdReg ", " 09 : WrReg ", " 0D : AC-Filter ", " 55 : Echo-code "}},
    };
    for (const Case& c : cases) {
        // Both globals get values that differ from the ones expected after opening. Without this
        // the checks for false and "00" further down could pass although the window reset nothing.
        tw::App().gScriptLoop = true;
        tw::App().gBRNQChipId = "5A";
        ReaderChipConsole& w = c.open();
        EXPECT_EQ(w.windowTitle(), c.caption);
        EXPECT_EQ(w.rtfLogEdit->objectName(), c.pane);
        EXPECT_EQ(Entries(w.cboQA70NX_CommandList), c.entries);
        // Entry 0 is the heading of the list and no command, which is why no panel may be visible
        // yet.
        EXPECT_EQ(w.cboQA70NX_CommandList->currentIndex(), 0);
        // The casts give the panels one common type, which the braced list of the loop needs.
        for (QWidget* panel : {static_cast<QWidget*>(w.FraCommandCodeXX), static_cast<QWidget*>(w.FraCommandCode02),
                               static_cast<QWidget*>(w.FraCommandCode07), static_cast<QWidget*>(w.FraCommandCode0D)})
            EXPECT_TRUE(panel->isHidden()) << c.caption;
        EXPECT_TRUE(w.log().LogText().isEmpty());
        EXPECT_TRUE(w.rtfLogEdit->isReadOnly());
        EXPECT_FALSE(tw::App().gScriptLoop);
        EXPECT_EQ(tw::App().gBRNQChipId, "00");
        // The link check of the first selection: two handle checks.
        EXPECT_EQ(CallNames(), QStringList({"QA70NXDLL_USBhandlecheck", "QA70NXDLL_USBhandlecheck"})) << c.caption;
        // Opening has just cleared the flag, so it must be raised again, or the check after the
        // reset would prove nothing about closing. The reference w must not be used once the
        // window is reset.
        tw::App().gScriptLoop = true;
        window.reset();
        EXPECT_FALSE(tw::App().gScriptLoop);   // closing clears the script loop too
    }
}

// Goes through the registry by name instead of building the classes directly, so it covers the
// link between a name and the console that is created for it.
TEST_F(ConsoleTest, RegisteredWindowsOpenTheConsoleOfTheirChip)
{
    tw::WindowRegistry registry;
    registerConsoleWindows(registry);
    for (const char* name : {"frmQA70NX_UserInterface", "frmQB70NX_UserInterface", "frmQC70NX_UserInterface"}) {
        ASSERT_TRUE(registry.isAvailable(name)) << name;
        // The registry hands out a general window pointer; the cast yields null for a window of
        // another class, and the assertion stops the test before the pointer is used.
        auto* console = qobject_cast<ReaderChipConsole*>(registry.load(name));
        ASSERT_NE(console, nullptr) << name;
        EXPECT_EQ(console->objectName(), name);
        // The name appears in two places, as the object name and in the variant data. Both must
        // equal the registered name.
        EXPECT_EQ(console->variant().windowName, name);
        registry.close(name);
        EXPECT_FALSE(registry.isOpen(name));
    }
}

// Walks one window through several commands without reopening it, so each step also shows that
// what the previous command displayed is gone.
TEST_F(ConsoleTest, ChoosingACommandShowsItsPanelAndSavedBoxes)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 08 : RdReg ");
    EXPECT_FALSE(w.FraCommandCodeXX->isHidden());
    EXPECT_EQ(w.lblCommandCodeXX->text(), "command code 08 : RdReg");
    // The first box holds the command code and the second the number of bytes after it: 03 stands
    // for 62, 01 and 00.
    EXPECT_EQ(Row(w.txtCodeXXFrame), "08 03 62 01 00");
    for (QLineEdit* box : w.txtCodeXXFrame)
        EXPECT_TRUE(box->isReadOnly());
    // The labels use the same index as the boxes: label 2 names the box with 62, label 3 the one
    // with 01, label 4 the one with 00.
    EXPECT_EQ(w.lblCmdCodeXX[2]->text(), "Register Address");
    EXPECT_EQ(w.lblCmdCodeXX[3]->text(), "Register size");
    EXPECT_EQ(w.lblCmdCodeXX[4]->text(), "CV Reserved");
    EXPECT_FALSE(w.fraCmd08SelectRegister->isHidden());
    EXPECT_TRUE(w.fraCmd09SelectRegister->isHidden());

    w.chooseCommand(" 55 : Echo-code ");
    EXPECT_EQ(w.lblCommandCodeXX->text(), "command code 55 : Echo-code");
    // Echo is the single byte 55 without a length, so even the second box has to disappear.
    EXPECT_FALSE(w.txtCodeXXFrame[0]->isHidden());
    EXPECT_TRUE(w.txtCodeXXFrame[1]->isHidden());
    EXPECT_EQ(w.txtCodeXXFrame[0]->text(), "55");

    w.chooseCommand(" 0A : BaudRate ");
    // Only the first three boxes are compared, because the later ones are hidden for this command.
    // The length 01 covers the one parameter byte, which here can be edited, unlike the boxes of
    // 08.
    EXPECT_EQ(Row(w.txtCodeXXFrame, 3), "0A 01 00");
    EXPECT_FALSE(w.txtCodeXXFrame[2]->isReadOnly());
    EXPECT_TRUE(w.txtCodeXXFrame[3]->isHidden());
    EXPECT_FALSE(w.FraCommandCode0Abaudrate->isHidden());
    EXPECT_FALSE(w.lblCommand02Uart->isHidden());

    w.chooseCommand(" 07 : Idle ");
    // Idle has a panel of its own, so the generic panel that served the commands before must give
    // way to it.
    EXPECT_TRUE(w.FraCommandCodeXX->isHidden());
    EXPECT_FALSE(w.FraCommandCode07->isHidden());
    EXPECT_FALSE(w.FraIdleDatasheetExamples->isHidden());

    w.chooseCommand(" 0D : AC-Filter ");
    EXPECT_FALSE(w.FraCommandCode0D->isHidden());
    EXPECT_TRUE(w.OptCommad0D[0]->isChecked());
    // The option checked at first sends no parameter: the length is 00 and the third box is
    // hidden.
    EXPECT_EQ(Row(w.txtCode0DFrame, 2), "0D 00");
    EXPECT_TRUE(w.txtCode0DFrame[2]->isHidden());

    // The placeholder hides every panel.
    w.chooseCommand(" QB70NX Command List ");
    // This is the panel that was visible a moment ago, so its check shows that the heading entry
    // hides panels. The generic one was already hidden since Idle was chosen.
    EXPECT_TRUE(w.FraCommandCode0D->isHidden());
    EXPECT_TRUE(w.FraCommandCodeXX->isHidden());
}

// The commands of the generic panel share one set of boxes, so the text of each command must be
// stored when it is left and written back when it returns. Every part below leaves a command, lets
// another one overwrite or hide the boxes, and then comes back.
TEST_F(ConsoleTest, FrameMemoryIsKeptAcrossCommandSwitches)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    // 09: a preset with a value, a typed value, then away and back.
    w.chooseCommand(" 09 : WrReg ");
    Click(w.optCmd09WriteRegister[1]);   // Update ACC_A value
    Type(w.txtCodeXXFrameData, "3");
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "03");
    // The value is also remembered on its own, in its padded form: "3" typed becomes "03".
    EXPECT_EQ(w.strSavedAccAValue, "03");
    w.chooseCommand(" 01 : IDN ");
    EXPECT_EQ(Row(w.txtCodeXXFrame, 2), "01 00");
    EXPECT_TRUE(w.txtCodeXXFrameData->isHidden());
    w.chooseCommand(" 09 : WrReg ");
    // The length 04 counts the three bytes 68, 01 and 04 in the boxes plus the value 03, which
    // sits in the separate data box.
    EXPECT_EQ(Row(w.txtCodeXXFrame), "09 04 68 01 04");
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "03");
    EXPECT_FALSE(w.txtCodeXXFrameData->isHidden());
    // Coming back has to restore the state of the box as well as its text: visible, editable and
    // with its label.
    EXPECT_FALSE(w.txtCodeXXFrameData->isReadOnly());
    EXPECT_FALSE(w.lblDataCmdCode09->isHidden());

    // Under a preset without value update the value box is hidden when 09 comes back.
    Click(w.optCmd09WriteRegister[6]);   // TimerW
    EXPECT_EQ(Row(w.txtCodeXXFrame), "09 04 3A 00 58");
    w.chooseCommand(" 01 : IDN ");
    // The data box was visible under the earlier preset, so its visibility must follow the preset
    // now chosen and not the command alone.
    w.chooseCommand(" 09 : WrReg ");
    EXPECT_TRUE(w.txtCodeXXFrameData->isHidden());
    EXPECT_TRUE(w.lblDataCmdCode09->isHidden());

    // 04 data, then 06 with its own (empty) data, then 04 again.
    w.chooseCommand(" 04 : SendRecv ");
    Type(w.txtCodeXXFrameData, "12345");
    // Five digits are no whole number of bytes, so a zero is put in front. 012345 is three bytes,
    // and the length box follows with 03.
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "012345");
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "03");
    w.chooseCommand(" 06 : Send ");
    EXPECT_EQ(Row(w.txtCodeXXFrame, 2), "06 00");
    // 04 and 06 use the same data box, yet each has its own memory: the bytes typed for 04 must
    // not show up in 06.
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "");
    w.chooseCommand(" 04 : SendRecv ");
    EXPECT_EQ(Row(w.txtCodeXXFrame, 2), "04 03");
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "012345");

    // 03: the chosen option comes back with its boxes and the bytes typed for it.
    w.chooseCommand(" 03 : Poll Field ");
    Click(w.OptPollfieldOption[2]);
    Type(w.txtCodeXXFrame[2], "11");
    w.chooseCommand(" 01 : IDN ");
    w.chooseCommand(" 03 : Poll Field ");
    // The length 02 covers the typed 11 and the untouched 00. Restoring the option must not put
    // its preset bytes over the typed ones.
    EXPECT_EQ(Row(w.txtCodeXXFrame, 4), "03 02 11 00");
    EXPECT_FALSE(w.txtCodeXXFrame[2]->isHidden());
    EXPECT_FALSE(w.txtCodeXXFrame[3]->isHidden());
    EXPECT_TRUE(w.txtCodeXXFrame[4]->isHidden());
    EXPECT_TRUE(w.OptPollfieldOption[2]->isChecked());

    // Choosing the same command again writes the saved texts back unchanged.
    w.chooseCommand(" 03 : Poll Field ");
    EXPECT_EQ(Row(w.txtCodeXXFrame, 4), "03 02 11 00");
}

// Panels that belong to one command need no store, since no other command writes to their boxes.
// Request, answer and explanation are different: they describe one exchange and are emptied by a
// new selection.
TEST_F(ConsoleTest, OwnPanelsKeepTheirBoxesButEverySelectionEmptiesTheAnswers)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 07 : Idle ");
    Type(w.txtCode07Frame[9], "5");
    Click(w.cmdSendCommandCode07);
    // Makes sure there is an answer at all; otherwise the check for an empty one after the switch
    // would pass without meaning.
    EXPECT_FALSE(w.txtCommandCode07Answer->text().isEmpty());
    w.chooseCommand(" 01 : IDN ");
    w.chooseCommand(" 07 : Idle ");
    EXPECT_EQ(w.txtCode07Frame[9]->text(), "05");
    EXPECT_TRUE(w.txtCommandCode07Answer->text().isEmpty());
    EXPECT_TRUE(w.txtCommandCode07Request->text().isEmpty());
    EXPECT_TRUE(w.txtCommandCode07AnswerExplain[0]->isHidden());
}

// The first window leaves three kinds of traces: typed data, saved command memory and log text.
// The second must show none of them, so this state has to live in the window and not beyond it.
TEST_F(ConsoleTest, ReopeningStartsFromTheDefaults)
{
    {
        // The inner block ends this reference before the next opening, so the old window cannot be
        // used by mistake.
        auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
        w.chooseCommand(" 04 : SendRecv ");
        Type(w.txtCodeXXFrameData, "AABB");
        // Leaving 04 is what stores its data, so the switch is needed for the check that the new
        // window does not know it.
        w.chooseCommand(" 01 : IDN ");
        Click(w.cmdSendCommandCodeXX);
        EXPECT_FALSE(w.log().LogText().isEmpty());
    }
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    EXPECT_TRUE(w.log().LogText().isEmpty());
    w.chooseCommand(" 04 : SendRecv ");
    EXPECT_EQ(Row(w.txtCodeXXFrame, 2), "04 00");
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "");
}

// Each selection checks the link first. The scripted results decide whether the two checks are
// enough or a connect has to follow.
TEST_F(ConsoleTest, LostLinkFoundByTheSelectionReconnects)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    tw::Connection().DetectionSucceeded("DEMO BOARD");
    // Opening the window already ran its own handle checks, which must not count in the comparison
    // below.
    sim.ClearTrace();
    // Four results are needed: two for the checks that find the link lost and two for those after
    // the connect. As all are 3, the reconnect fails too and the status text ends in NOT
    // CONNECTED.
    sim.SetHandleCheckResults({3, 3, 3, 3});
    w.chooseCommand(" 01 : IDN ");
    EXPECT_EQ(CallNames(), QStringList({"QA70NXDLL_USBhandlecheck", "QA70NXDLL_USBhandlecheck",
                                        "QA70NXDLL_USBconnect", "QA70NXDLL_USBhandlecheck",
                                        "QA70NXDLL_USBhandlecheck"}));
    EXPECT_TRUE(tw::Connection().text().endsWith("DEMO BOARD NOT CONNECTED"));
    EXPECT_FALSE(w.FraCommandCodeXX->isHidden());   // the panel is shown either way

    // First check 3, second 6: the link is there.
    sim.ClearTrace();
    sim.SetHandleCheckResults({3, 6});
    w.chooseCommand(" 08 : RdReg ");
    // There is no connect call in the list: a good second check is enough to keep the link.
    EXPECT_EQ(CallNames(), QStringList({"QA70NXDLL_USBhandlecheck", "QA70NXDLL_USBhandlecheck"}));
}

// Covers the typing rules of one box: unwanted keys are dropped, letters become capitals, a single
// digit gets a leading zero and an empty box turns into 00.
TEST_F(ConsoleTest, HexBoxesDropKeysThatAreNoHexDigit)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 07 : Idle ");
    QLineEdit* box = w.txtCode07Frame[12];
    Type(box, "g-");
    EXPECT_EQ(box->text(), "00");   // nothing typed: the emptied box reads 00
    Type(box, "c3");
    EXPECT_EQ(box->text(), "C3");
    Type(box, "a");
    EXPECT_EQ(box->text(), "0A");
    Type(box, "7");
    EXPECT_EQ(box->text(), "07");
    Type(box, "");
    EXPECT_EQ(box->text(), "00");
    // Pasted text that is not hexadecimal: the box keeps the byte it held.
    Type(box, "5E");
    // Pasting brings in a whole text at once, so it is tested apart from single keys. The earlier
    // 5E differs from 00, which tells keeping the old byte from resetting the box.
    Paste(box, "zz");
    EXPECT_EQ(box->text(), "5E");
    // Boxes 0 and 1 cannot be typed into.
    Type(w.txtCode07Frame[1], "2");
    EXPECT_EQ(w.txtCode07Frame[1]->text(), "0E");
}

// Leaving a box triggers its checks and padding. A popup takes the focus only for a while, so the
// reason carried by the focus event decides whether the edit counts as finished.
TEST_F(ConsoleTest, ABoxIsNotLeftWhileItsContextMenuIsOpen)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptIso15693]);
    QLineEdit* length = w.txtCode02Frame[1];
    // Sends the focus event straight to the box, so the test can choose the reason and needs no
    // active window. sendEvent returns after delivery and does not take ownership, so the event
    // can live on the stack.
    auto focus = [](QLineEdit* box, QEvent::Type type, Qt::FocusReason reason) {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(box, &event);
    };
    // Entering by mouse is the moment at which the box remembers its text, here 02, for a later
    // refusal. The return from the popup must not replace it with the unfinished 6.
    focus(length, QEvent::FocusIn, Qt::MouseFocusReason);
    length->setText("6");
    // The paste menu takes the focus while it is open: nothing is rewritten or refused.
    focus(length, QEvent::FocusOut, Qt::PopupFocusReason);
    focus(length, QEvent::FocusIn, Qt::PopupFocusReason);
    EXPECT_EQ(length->text(), "6");
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    // Leaving it refuses the length and gives back the one held on entering.
    focus(length, QEvent::FocusOut, Qt::TabFocusReason);
    // The count was 0 while the menu was open, so this one message comes from the real leaving of
    // the box.
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    EXPECT_EQ(length->text(), "02");

    // The data box of 04 is padded and counted only when it is left.
    w.chooseCommand(" 04 : SendRecv ");
    focus(w.txtCodeXXFrameData, QEvent::FocusIn, Qt::MouseFocusReason);
    w.txtCodeXXFrameData->setText("123");
    focus(w.txtCodeXXFrameData, QEvent::FocusOut, Qt::PopupFocusReason);
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "123");
    // The length still reads 00 although there is text in the data box, because counting is part
    // of leaving it.
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "00");
    focus(w.txtCodeXXFrameData, QEvent::FocusIn, Qt::PopupFocusReason);
    w.txtCodeXXFrameData->setText("12345");
    focus(w.txtCodeXXFrameData, QEvent::FocusOut, Qt::MouseFocusReason);
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "012345");
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "03");
}

// The console is destroyed while a box has the focus and holds a text that would be refused.
// Destroying a shown window can still send focus events, and a handler run then would work on
// members that are partly gone.
TEST_F(ConsoleTest, DeletingAShownConsoleWithAnEditUnderWayRunsNoHandler)
{
    // Created here and not through Open, because the test deletes the window itself.
    auto* w = new frmQB70NX_UserInterface;
    w->show();
    w->activateWindow();
    w->chooseCommand(" 02 : Protocol Select ");
    Click(w->OptProtocolCode[kOptIso15693]);
    // Real focus is wanted here, unlike in the context menu test, since the destruction itself has
    // to take it away.
    w->txtCode02Frame[1]->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    w->txtCode02Frame[1]->setText("6");   // a length the row cannot hold: leaving the box would refuse it
    delete w;
    // A refusal opens a message box, so a count of zero shows that the length check did not run.
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

// Qt reads an ampersand in a frame or button title as a shortcut mark, so a visible one is written
// doubled there. A label without a buddy shows both characters.
TEST_F(ConsoleTest, CaptionsShowOneAmpersandWhereTheTextDoublesIt)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    // What each caption shows: frames and buttons read "&&" as one "&", labels show their text as it is.
    QStringList shown;
    // The search covers all levels and hidden widgets too, so no command has to be chosen first.
    for (QLabel* label : w.findChildren<QLabel*>())
        shown << label->text();
    for (QGroupBox* frame : w.findChildren<QGroupBox*>())
        shown << QString(frame->title()).replace("&&", "&");
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>())
        shown << QString(button->text()).replace("&&", "&");
    for (const char* caption : {"bytes 2 & 3 = ", "ISO18092 reader bytes 2 & 3 configuration",
                                "AFDT optional bytes 1 & 2"})
        EXPECT_TRUE(shown.contains(caption)) << caption;
    // For frames and buttons the pairs are already reduced, so this mainly catches a label whose
    // text was doubled by mistake.
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains("&&")) << text.toStdString();
}

TEST_F(ConsoleTest, EveryCaptionShowsItsWordsWhole)
{
    // Chooses every entry of the list in turn and measures the labels visible at that moment. The
    // base class reference lets one lambda serve the three windows.
    auto check = [](ReaderChipConsole& w) {
        // Until the window is shown isVisible is false for all its labels, and the loop would skip
        // them without measuring anything.
        w.show();
        for (int e = 0; e < w.cboQA70NX_CommandList->count(); ++e) {
            const QString entry = w.cboQA70NX_CommandList->itemText(e);
            w.chooseCommand(entry);
            QApplication::processEvents();
            for (QLabel* label : w.findChildren<QLabel*>()) {
                if (!label->isVisible())
                    continue;
                // A wrapping caption breaks between words only.
                const QFontMetrics metrics(label->font());
                // A wrapping label may use several lines, so only its longest word has to fit; any
                // other label must fit with its whole text.
                const QStringList words = label->wordWrap() ? label->text().split(' ', Qt::SkipEmptyParts)
                                                            : QStringList{label->text()};
                for (const QString& word : words)
                    EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width())
                        << entry.toStdString() << ": " << label->text().toStdString();
            }
        }
    };
    // Each window is checked completely before the next is opened, so its reference is not used
    // afterwards.
    check(Open<frmQA70NX_UserInterface>("QA70NX"));
    check(Open<frmQB70NX_UserInterface>("QB70NX"));
    check(Open<frmQC70NX_UserInterface>("QC70NX"));
}

// Uses the real main window and the shared window registry, which other tests can reach as well.
// That is why the registry is cleared before and after.
TEST_F(ConsoleTest, ConsoleMenuItemsOpenOneConsoleAtATime)
{
    TempConfig config;
    tw::Windows().clear();
    registerConsoleWindows(tw::Windows());
    {
        MainForm main;
        // The flag is a pointer to a member of the application state, so every row can name the
        // field that its menu item must set.
        struct Case { QAction* item; const char* name; bool tw::AppState::*flag; };
        const Case cases[] = {
            {main.mnuShowQB70NXcommands, "frmQB70NX_UserInterface", &tw::AppState::gConsoleIsQB70NX},
            {main.mnuShowQA70NXcommands, "frmQA70NX_UserInterface", &tw::AppState::gConsoleIsQA70NX},
            {main.mnuShowQC70NXcommands, "frmQC70NX_UserInterface", &tw::AppState::gConsoleIsQC70NX},
        };
        for (const Case& c : cases) {
            c.item->trigger();
            auto* console = qobject_cast<ReaderChipConsole*>(tw::Windows().find(c.name));
            ASSERT_NE(console, nullptr) << c.name;
            // Compares the chip name in both texts: characters 1 to 6 of " QB70NX Command List "
            // and characters 3 to 8 of "frmQB70NX_UserInterface" are both QB70NX.
            EXPECT_EQ(console->cboQA70NX_CommandList->itemText(0).mid(1, 6), QString(c.name).mid(3, 6));
            EXPECT_TRUE(tw::App().*c.flag) << c.name;
            int open = 0;
            for (const Case& other : cases)
                open += tw::Windows().isOpen(other.name) ? 1 : 0;
            // From the second round on, this shows that opening one console closed the one before.
            EXPECT_EQ(open, 1) << c.name;
        }
        // The same item again gives a fresh console.
        auto* before = tw::Windows().find("frmQC70NX_UserInterface");
        // Moves the list away from entry 0. Index 0 afterwards then proves a new window, which
        // comparing pointers would not, since an address can be used again.
        qobject_cast<ReaderChipConsole*>(before)->chooseCommand(" 01 : IDN ");
        main.mnuShowQC70NXcommands->trigger();
        auto* after = qobject_cast<ReaderChipConsole*>(tw::Windows().find("frmQC70NX_UserInterface"));
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->cboQA70NX_CommandList->currentIndex(), 0);
        // Closes the consoles while the main window still exists; the registry itself is emptied
        // after the main window is gone.
        tw::Windows().closeList({"frmQA70NX_UserInterface", "frmQB70NX_UserInterface", "frmQC70NX_UserInterface"});
    }
    tw::Windows().clear();
}
