// Where the QA70NX and QC70NX consoles behave differently from the QB70NX one.

#include "ConsoleFixture.h"
#include "TempConfig.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>

using namespace tw::console;

// Each row reads as command code, count of the bytes that follow, then those bytes: in "09 03 68
// 00 01", 03 counts 68 00 01. A preset that takes a value keeps the five boxes and puts its last
// byte in the separate data box.
TEST_F(ConsoleTest, QA70NXWriteRegisterPresetsAreTheArcBSet)
{
    auto& w = Open<frmQA70NX_UserInterface>("QA70NX");
    w.chooseCommand(" 09 : WrReg ");
    QStringList captions;
    for (QRadioButton* o : w.optCmd09WriteRegister)
        captions << o->text();
    EXPECT_EQ(captions, QStringList({"Set analog register index to 0x01 (ARC_B)", "Update ARC_B value (with value = XY)",
                                     "Set HF2RF (enable Reader mode)", "Reset HF2RF (disable Reader mode)",
                                     "Set TimerW value 0x50-0x60 (ISO14443-A)",
                                     "Enable the AutoDetect filter (ISO18092)", "XMV3 RF Enable"}));
    EXPECT_EQ(Row(w.txtCodeXXFrame), "09 03 68 00 01");
    // isHidden() reads the widget's own flag, so the check does not depend on whether the window
    // around it is on screen.
    EXPECT_TRUE(w.txtCodeXXFrameData->isHidden());

    // The value typed under the ARC_B update is kept, one digit padded in front.
    Click(w.optCmd09WriteRegister[1]);
    // The count rises from 03 to 04 because the byte in the data box now belongs to the frame,
    // although the row of boxes does not show it.
    EXPECT_EQ(Row(w.txtCodeXXFrame), "09 04 68 01 01");
    Type(w.txtCodeXXFrameData, "5");
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "05");
    EXPECT_EQ(w.strSavedArcBValue, "05");
    // The ARC_B and ACC_A values are saved apart, so typing one must leave the other at its 00.
    EXPECT_EQ(w.strSavedAccAValue, "00");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    // The request is 01, then the boxes 09 04 68 01 01, then the typed 05. The trace was cleared
    // before the click, so the list holds this one request.
    EXPECT_EQ(CommandRequests(), QStringList({"010904680101" "05"}));
    // Preset 2 ends its frame with a value byte of its own, so the 05 found on the way back has to
    // come from the saved ARC_B value.
    Click(w.optCmd09WriteRegister[2]);
    Click(w.optCmd09WriteRegister[1]);
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "05");

    Click(w.optCmd09WriteRegister[6]);   // XMV3 RF Enable: no value byte
    EXPECT_TRUE(w.txtCodeXXFrameData->isHidden());
    EXPECT_FALSE(w.lblDataCmdCode09->isHidden());   // this console leaves the caption shown
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"010903610005"}));
}

// The data box pads by command: data to be sent gets its 0 behind ("ABC" becomes "ABC0"), while a
// register value under 09 gets it in front ("5" becomes "05"). Mixing the two would change the
// bytes sent.
TEST_F(ConsoleTest, QA70NXAndQC70NXPadOddDataAtItsEnd)
{
    {
        auto& w = Open<frmQA70NX_UserInterface>("QA70NX");
        w.chooseCommand(" 04 : SendRecv ");
        Type(w.txtCodeXXFrameData, "ABC");
        EXPECT_EQ(w.txtCodeXXFrameData->text(), "ABC0");
        // Box 1 counts bytes after padding: four digits make 02.
        EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "02");
    }
    {
        auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
        w.chooseCommand(" 06 : Send ");
        Type(w.txtCodeXXFrameData, "123");
        EXPECT_EQ(w.txtCodeXXFrameData->text(), "1230");
        EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "02");
        // Emptying the data must bring the count back to 00, or the frame would announce bytes
        // that do not follow.
        Type(w.txtCodeXXFrameData, "");
        EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "00");
    }
}

TEST_F(ConsoleTest, QC70NXOffersTheAccAPresetsOnly)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 09 : WrReg ");
    // An assertion that stops the test, since the lines below index the presets and a shorter list
    // would be read past its end.
    ASSERT_EQ(w.optCmd09WriteRegister.size(), 2u);
    EXPECT_EQ(w.optCmd09WriteRegister[0]->text(), "Set analog register index to 0x04 (ACC_A)");
    Click(w.optCmd09WriteRegister[1]);
    Type(w.txtCodeXXFrameData, "17");
    EXPECT_EQ(w.strSavedAccAValue, "17");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    // 01, then 09 04 68 01 04, then the typed 17; the 04 before the value is what differs from the
    // QA70NX frame, which has 01 there.
    EXPECT_EQ(CommandRequests(), QStringList({"01090468010417"}));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "00 : result code = Data was successfully sent");
}

// Boxes 0 to 2 hold the command, the count and the protocol byte, which follow from the chosen
// option. Box 3 holds the option bits and stays open to typing as well as to the lists.
TEST_F(ConsoleTest, QC70NXProtocolRowHeadCannotBeTyped)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptCardIso14443A]);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w.txtCode02Frame[size_t(i)]->isReadOnly()) << i;
    EXPECT_FALSE(w.txtCode02Frame[3]->isReadOnly());
    // The typed key must leave the count at 02, the number of bytes after it: 12 and the option
    // byte.
    Type(w.txtCode02Frame[1], "5");
    EXPECT_EQ(w.txtCode02Frame[1]->text(), "02");
    // Byte 0 of the tag emulation: wait for field (bit 3), as the lists show at load.
    EXPECT_EQ(w.list(kIso14443ACardField)->currentText(), " 1 : wait for field ");
    ReaderChipConsole::pick(w.list(kIso14443ACardClk), " 1 : ClkRec ");
    // The lists are combined bit by bit: wait for field gives 08, ClkRec adds 02, together 0A.
    EXPECT_EQ(w.txtCode02Frame[3]->text(), "0A");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode02);
    EXPECT_EQ(CommandRequests(), QStringList({"010202120A"}));
}

// The steps build on each other: Listen and Send both have an error code 83 for an unsuitable
// protocol, so the tag emulation is selected first, and the reader's frame is queued before the
// console starts to listen.
TEST_F(ConsoleTest, QC70NXListensAndSendsInTagEmulation)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptCardIso14443A]);
    Click(w.cmdSendCommandCode02);
    ASSERT_TRUE(sim.QueueListenFrame("26"));

    w.chooseCommand(" 05 : Listen ");
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]),
              "00 : result code = Confirm that the device now is in Listen mode");
    Click(w.cmdListen_PollingReading);
    // Just the leading code is compared; the rest of the polled answer is left open.
    EXPECT_TRUE(w.txtAnswerListen_PollingReading->text().startsWith("80"));

    w.chooseCommand(" 06 : Send ");
    Type(w.txtCodeXXFrameData, "440028");
    // Six digits are three bytes, so nothing is padded and the count is 03.
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "03");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"010603440028"}));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "00 : result code = Data was successfully sent");
}

TEST_F(ConsoleTest, WriteRegisterHelpStandsBesideItsPresets)
{
    // The first help line of each value's group stands level with the index preset of that value.
    auto check = [](ReaderChipConsole& w, std::vector<std::pair<int, const char*>> groups) {
        // The window has to be shown and its events handled before positions are compared:
        // isVisible() is true only when all parents are shown too, and pending layout work is done
        // in the event loop.
        w.show();
        w.chooseCommand(" 09 : WrReg ");
        QApplication::processEvents();
        for (const auto& [preset, firstLine] : groups) {
            QLabel* help = nullptr;
            // The help label is found by its text, so a changed wording fails at the assertion
            // below rather than at a null pointer. With two equal texts the last one found would
            // be used.
            for (QLabel* label : w.fraCmd09SelectRegister->findChildren<QLabel*>())
                if (label->text() == firstLine)
                    help = label;
            ASSERT_NE(help, nullptr) << firstLine;
            QRadioButton* option = w.optCmd09WriteRegister[size_t(preset)];
            // geometry() is relative to the parent widget, so the comparison relies on label and
            // button having the same parent. Three pixels allow for the different heights of the
            // two.
            EXPECT_LE(std::abs(help->geometry().center().y() - option->geometry().center().y()), 3)
                << firstLine << " beside " << option->text().toStdString();
            EXPECT_TRUE(option->isVisible());
        }
        // A preset that reaches beyond the frame's rectangle would be cut off on screen, even
        // though its visible flag is set.
        for (QRadioButton* option : w.optCmd09WriteRegister)
            EXPECT_TRUE(w.fraCmd09SelectRegister->rect().contains(option->geometry())) << option->text().toStdString();
    };
    // QB70NX has both help groups, with index presets at 0 and 2. The other two have one group
    // each, beside preset 0: modulation depth for ARC_B, demodulator sensibility for ACC_A.
    check(Open<frmQB70NX_UserInterface>("QB70NX"),
          {{0, "where : X = Demodulator Sensibility"}, {2, "where : X = Modulation Depth"}});
    check(Open<frmQA70NX_UserInterface>("QA70NX"), {{0, "where : X = Modulation Depth"}});
    check(Open<frmQC70NX_UserInterface>("QC70NX"), {{0, "where : X = Demodulator Sensibility"}});
}

TEST_F(ConsoleTest, QA70NXAndQC70NXStartFromTheirOwnSavedFrames)
{
    // The number of bytes in boxes is also the number of boxes expected to be shown. In data, an
    // empty string differs from nullptr: it means the data box is shown but empty.
    struct Case {
        Chip chip;
        const char* entry;
        const char* boxes;
        const char* data;   // nullptr: the command has no data box
    };
    const Case cases[] = {
        {Chip::QA70NX, " 09 : WrReg ", "09 03 68 00 01", nullptr},
        {Chip::QA70NX, " 04 : SendRecv ", "04 00", ""},
        {Chip::QA70NX, " 0A : BaudRate ", "0A 01 00", nullptr},
        {Chip::QC70NX, " 09 : WrReg ", "09 03 68 00 04", nullptr},
        {Chip::QC70NX, " 06 : Send ", "06 00", ""},
        {Chip::QC70NX, " 03 : Poll Field ", "03 00", nullptr},
        {Chip::QC70NX, " 05 : Listen ", "05 00", nullptr},
    };
    for (const Case& c : cases) {
        ReaderChipConsole& w = Open(c.chip);
        ASSERT_TRUE(w.chooseCommand(c.entry)) << c.entry;
        // "04 00" splits into two parts, so two boxes are compared and the third has to be hidden.
        const int shown = int(QString(c.boxes).split(' ').size());
        EXPECT_EQ(Row(w.txtCodeXXFrame, shown), c.boxes) << c.entry;
        // With five bytes the full row is in use, so there is no following box to look at.
        if (shown < 5) {
            EXPECT_TRUE(w.txtCodeXXFrame[size_t(shown)]->isHidden()) << c.entry;
        }
        EXPECT_EQ(w.txtCodeXXFrameData->isHidden(), c.data == nullptr) << c.entry;
        // The guard keeps a null pointer out of the text comparison.
        if (c.data) {
            EXPECT_EQ(w.txtCodeXXFrameData->text(), c.data) << c.entry;
        }
    }
}

// Clicking an option without touching its lists must already give a complete frame: 02, the count
// 02, the protocol byte and the option byte built from the lists' first state.
TEST_F(ConsoleTest, QA70NXAndQC70NXFirstChoiceOfEachShownOption)
{
    struct Case {
        Chip chip;
        int option;
        const char* boxes;
    };
    const Case cases[] = {
        {Chip::QA70NX, kOptFieldOff, "02 02 00 00"},
        {Chip::QA70NX, kOptIso15693, "02 02 01 0D"},
        {Chip::QA70NX, kOptIso14443A, "02 02 02 00"},
        {Chip::QA70NX, kOptIso14443B, "02 02 03 01"},
        {Chip::QA70NX, kOptIso18092, "02 02 04 51"},
        {Chip::QC70NX, kOptCardIso14443A, "02 02 12 08"},
    };
    for (const Case& c : cases) {
        ReaderChipConsole& w = Open(c.chip);
        w.chooseCommand(" 02 : Protocol Select ");
        // Checked before the click, so that a frame is not credited to an option the console does
        // not offer.
        ASSERT_FALSE(w.OptProtocolCode[size_t(c.option)]->isHidden()) << c.boxes;
        Click(w.OptProtocolCode[size_t(c.option)]);
        EXPECT_EQ(Row(w.txtCode02Frame, 4), c.boxes);
        sim.ClearTrace();
        Click(w.cmdSendCommandCode02);
        // The expected request comes from the same text as the boxes: "02 02 12 08" without
        // blanks, behind 01, is "0102021208".
        EXPECT_EQ(CommandRequests(), QStringList({"01" + QString(c.boxes).remove(' ')}));
        EXPECT_EQ(Line(w.txtCommandCode02AnswerExplain[0]), "00 : result code = OK") << c.boxes;
    }
}

TEST_F(ConsoleTest, QA70NXCardOptionsAreNeitherShownNorReachable)
{
    auto& w = Open<frmQA70NX_UserInterface>("QA70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    EXPECT_TRUE(w.OptProtocolCode[kOptCardIso14443A]->isHidden());
    EXPECT_TRUE(w.lblCardProtocol->isHidden());
    // What the card lists hold in this console, though nothing shows them.
    EXPECT_EQ(w.list(kIso14443ACardTx)->itemText(3), " 11 : 847k ");
    EXPECT_EQ(w.list(kIso14443ACardRx)->itemText(3), " 11 : 847k ");
    // The QC70NX console starts the same list at " 1 : wait for field ", which is why its option
    // byte begins at 08.
    EXPECT_EQ(w.list(kIso14443ACardField)->currentText(), " 0 : return an error if no field ");
}

// The one-byte limit is held twice: the box cuts what is typed or pasted, and the send button
// refuses a value that is not exactly one byte. Both are tested, because text set by code can get
// past the first.
TEST_F(ConsoleTest, WriteRegisterValueIsOneByteInEveryConsole)
{
    struct Case {
        Chip chip;
        const char* head;  // the request before the value byte, under the first value preset
    };
    const Case cases[] = {
        {Chip::QA70NX, "010904680101"},
        {Chip::QB70NX, "010904680104"},
        {Chip::QC70NX, "010904680104"},
    };
    for (const Case& c : cases) {
        // Adds the chip's number to each failure message in this round, since the checks below do
        // not name the console.
        SCOPED_TRACE(int(c.chip));
        ReaderChipConsole& w = Open(c.chip);
        w.chooseCommand(" 09 : WrReg ");
        Click(w.optCmd09WriteRegister[1]);
        ASSERT_FALSE(w.txtCodeXXFrameData->isHidden());
        // One digit goes out with a 0 in front; a third key is not taken.
        Type(w.txtCodeXXFrameData, "5");
        EXPECT_EQ(w.txtCodeXXFrameData->text(), "05");
        sim.ClearTrace();
        Click(w.cmdSendCommandCodeXX);
        EXPECT_EQ(CommandRequests(), QStringList({QString(c.head) + "05"}));
        // The keys A and 7 fill the byte and F is dropped.
        Type(w.txtCodeXXFrameData, "A7F");
        EXPECT_EQ(w.txtCodeXXFrameData->text(), "A7");
        // Pasted text is cut to the byte; digits beyond it never go out.
        Paste(w.txtCodeXXFrameData, "123");
        EXPECT_EQ(w.txtCodeXXFrameData->text(), "12");
        // The count is taken per console because the dialog double keeps counting through the
        // loop.
        const int before = dialogs.count(tw::DialogDouble::Kind::MsgBox);
        sim.ClearTrace();
        // setText() is cut to the maximum length too, so the limit has to be raised for three
        // digits to reach the send button at all.
        w.txtCodeXXFrameData->setMaxLength(32767);  // as if the box had kept them
        w.txtCodeXXFrameData->setText("123");
        Click(w.cmdSendCommandCodeXX);
        EXPECT_TRUE(CommandRequests().isEmpty());
        // An emptied value box is not sent either.
        w.txtCodeXXFrameData->setText(QString());
        Click(w.cmdSendCommandCodeXX);
        EXPECT_TRUE(CommandRequests().isEmpty());
        // Two refused sends, one message box each: one for the three digits, one for the empty
        // box.
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), before + 2);
    }
}

// The presets are sent untouched, so a value preset goes out with its starting value. The byte
// after 09 has to match what follows: 04 for 3A 00 58 04, 03 for 61 00 05.
TEST_F(ConsoleTest, WriteRegisterPresetsSendTheirFramesPerChip)
{
    struct Case {
        Chip chip;
        std::vector<const char*> requests;   // one per preset, in panel order
    };
    const Case cases[] = {
        {Chip::QA70NX,
         {"010903680001", "01090468010100", "01090468010700", "01090468010710", "0109043A005804",
          "0109040A0102A1", "010903610005"}},
        {Chip::QC70NX,
         {"010903680004", "01090468010400"}},
    };
    for (const Case& c : cases) {
        ReaderChipConsole& w = Open(c.chip);
        w.chooseCommand(" 09 : WrReg ");
        // Has to hold before the loop, which uses one index for both lists.
        ASSERT_EQ(w.optCmd09WriteRegister.size(), c.requests.size());
        for (size_t i = 0; i < c.requests.size(); ++i) {
            Click(w.optCmd09WriteRegister[i]);
            // Cleared for each preset, so the trace holds just the request of this send.
            sim.ClearTrace();
            Click(w.cmdSendCommandCodeXX);
            EXPECT_EQ(CommandRequests(), QStringList({c.requests[i]})) << w.optCmd09WriteRegister[i]->text().toStdString();
        }
    }
}

// The commands share one row of boxes, so what was typed for Poll Field survives another command
// only if it is saved and put back.
TEST_F(ConsoleTest, QC70NXPollFieldKeepsTypedBytesAcrossAnotherCommand)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 03 : Poll Field ");
    Click(w.OptPollfieldOption[2]);
    Type(w.txtCodeXXFrame[2], "01");
    Type(w.txtCodeXXFrame[3], "2");
    // A single digit in a frame box is padded in front, as a register value is.
    EXPECT_EQ(w.txtCodeXXFrame[3]->text(), "02");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"0103020102"}));

    w.chooseCommand(" 08 : RdReg ");
    // RdReg has overwritten all the boxes with its own frame, so the bytes checked next cannot be
    // leftovers on screen.
    EXPECT_EQ(Row(w.txtCodeXXFrame), "08 03 62 01 00");
    w.chooseCommand(" 03 : Poll Field ");
    EXPECT_EQ(Row(w.txtCodeXXFrame, 4), "03 02 01 02");
    // The boxes must come back open for typing as well, not just with their old text.
    EXPECT_FALSE(w.txtCodeXXFrame[2]->isReadOnly());
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"0103020102"}));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "00 : result code = OK");
}

// An answer is a result code, a length and the data: 00 05 41 42 43 01 02 gives OK, five bytes and
// "ABC", while the last two bytes do not appear in the third line. Code 83 has one text under
// Listen and another under Send, so the meaning depends on the command chosen.
TEST_F(ConsoleTest, QC70NXDecodesTheAnswersOfItsCommands)
{
    struct Case {
        const char* entry;
        const char* answer;
        std::array<const char*, 3> lines;   // "-": hidden
    };
    const Case cases[] = {
        {" 01 : IDN ", "00054142430102", {"00 : result code = OK", "05 : length of data (5)", "ABC"}},
        {" 03 : Poll Field ", "000101", {"00 : result code = OK", "01 : length of data (1)", "01 : Field is detected"}},
        {" 03 : Poll Field ", "000100",
         {"00 : result code = OK", "01 : length of data (1)", "00 : Field is not detected"}},
        {" 05 : Listen ", "8200", {"82 : error code = Invalid command length", "00 : length of data (0)", "-"}},
        {" 05 : Listen ", "8300",
         {"83 : error code = Invalid protocol or Listen is not supported by protocol", "00 : length of data (0)",
          "-"}},
        {" 05 : Listen ", "8F00",
         {"8F : error code = No field. Command cannot be executed because there are no field",
          "00 : length of data (0)", "-"}},
        {" 06 : Send ", "8300",
         {"83 : error code = Invalid protocol previously selected by Select Protocol command",
          "00 : length of data (0)", "-"}},
    };
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    for (const Case& c : cases) {
        w.chooseCommand(c.entry);
        // The prepared answer serves one call, so it is set anew in each round, right before the
        // click. The QC70NX console makes its calls through the functions named after QA70NX.
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_CVCmd", 0, c.answer));
        Click(w.cmdSendCommandCodeXX);
        EXPECT_EQ(w.txtCommandCodeXXAnswer->text(), c.answer) << c.entry;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[i]), c.lines[i]) << c.entry << " " << c.answer;
        // The log grows over the rounds, so its end is compared, where the newest raw answer
        // stands.
        EXPECT_TRUE(w.log().LogText().endsWith(QString("\t\t\t<<< ") + c.answer)) << c.entry;
    }
}

TEST_F(ConsoleTest, QC70NXReadsTheFilterStateBack)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 0D : AC-Filter ");
    Click(w.OptCommad0D[kAcReturnState]);
    // 00 is the result, 01 the length and 83 the state, which has to reach the explanation line,
    // the state buttons and frame box 2 alike.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_CVCmd", 0, "000183"));
    sim.ClearTrace();
    Click(w.cmdSendCommandCode0D);
    EXPECT_EQ(CommandRequests(), QStringList({"010D020000"}));
    EXPECT_EQ(Line(w.txtCommandCode0DAnswerExplain[0]),
              "00 : result code = Device is successfully Activated / Disactivated");
    EXPECT_EQ(Line(w.txtCommandCode0DAnswerExplain[2]), "83");
    EXPECT_TRUE(w.OptCommad0Dstate[size_t(EmulationStateIndex("83"))]->isChecked());
    EXPECT_EQ(w.OptCommad0Dstate[size_t(EmulationStateIndex("83"))]->text(), "ReadyC*");
    EXPECT_EQ(w.txtCode0DFrame[2]->text(), "83");

    // Against the board: the state set is the state read back.
    Click(w.OptCommad0D[kAcSetState]);
    // 80 differs from the 83 left by the prepared answer, so a console that failed to update box
    // and button would be noticed.
    Click(w.OptCommad0Dstate[size_t(EmulationStateIndex("80"))]);
    Click(w.cmdSendCommandCode0D);
    Click(w.OptCommad0D[kAcReturnState]);
    Click(w.cmdSendCommandCode0D);
    EXPECT_EQ(w.txtCode0DFrame[2]->text(), "80");
    EXPECT_TRUE(w.OptCommad0Dstate[size_t(EmulationStateIndex("80"))]->isChecked());
}

// A failed call leads to one reconnect and one repeat of the same request. If the repeat fails
// too, the console gives up with an error text instead of trying on.
TEST_F(ConsoleTest, LostLinkRepeatsOnceInTheQA70NXAndQC70NXConsoles)
{
    for (Chip chip : {Chip::QA70NX, Chip::QC70NX}) {
        ReaderChipConsole& w = Open(chip);
        const std::string caption = w.windowTitle().toStdString();
        w.chooseCommand(" 55 : Echo-code ");
        sim.ClearTrace();
        sim.FailNextCalls(1, 5);
        Click(w.cmdSendCommandCodeXX);
        EXPECT_EQ(CommandRequests(), QStringList({"0155", "0155"})) << caption;
        EXPECT_EQ(CallNames().count("QA70NXDLL_USBconnect"), 1) << caption;
        EXPECT_EQ(w.txtCommandCodeXXAnswer->text(), "5500") << caption;
        // The repeat is not logged: two requests were made, but the log has one entry.
        EXPECT_EQ(w.log().LogText().count(">>> "), 1) << caption;

        sim.ClearTrace();
        // Now the first call and its repeat both fail. There are still two requests and one
        // reconnect, which shows that the repeat is not itself repeated.
        sim.FailNextCalls(2, 5);
        Click(w.cmdSendCommandCodeXX);
        EXPECT_EQ(CommandRequests().size(), 2) << caption;
        EXPECT_EQ(CallNames().count("QA70NXDLL_USBconnect"), 1) << caption;
        EXPECT_EQ(w.txtCommandCodeXXAnswer->text(), "Transaction error : Check your reader connections") << caption;
    }
}

TEST_F(ConsoleTest, ConsoleLogEntryStartsWithDateAndTime)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 01 : IDN ");
    Click(w.cmdSendCommandCodeXX);
    const QString text = w.log().LogText();
    // The entry starts with a line break, and the pattern ends after the result code 00, so the
    // data of the answer may be anything. The groups are month, day, year, hour, minute and
    // second.
    static const QRegularExpression entry(
        "^\\r\\n(\\d\\d)-(\\d\\d)-(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d)\\t>>> QA70NXDll_CVCmd, 01 0100\\r\\n\\t\\t\\t<<< 00");
    const QRegularExpressionMatch m = entry.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    // Month first, then day, then the four-digit year; a 24-hour clock.
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    EXPECT_TRUE(date.isValid());
    // One day of difference is allowed, as midnight may pass between the log entry and this check.
    EXPECT_LE(std::abs(date.daysTo(QDate::currentDate())), 1);
    EXPECT_LT(m.captured(4).toInt(), 24);
}

TEST_F(ConsoleTest, OnlyTheQC70NXSaveLogRemembersItsFolder)
{
    TempConfig config;
    struct Case {
        Chip chip;
        bool remembers;
    };
    const Case cases[] = {
        {Chip::QA70NX, false}, {Chip::QB70NX, false},
        {Chip::QC70NX, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // Set again for each console, so that a folder remembered by an earlier one cannot count
        // for the next.
        tw::App().gLastLogFolder = "/nowhere/";
        ReaderChipConsole& w = Open(c.chip);
        w.chooseCommand(" 01 : IDN ");
        Click(w.cmdSendCommandCodeXX);
        const QString path = dir.filePath(w.variant().logPaneName + ".log");
        // The answer has to be ready before the click, because the save dialog is asked for while
        // the click is being handled.
        dialogs.answerText(path);
        Click(w.cmdSaveLog);
        EXPECT_TRUE(QFile::exists(path)) << w.windowTitle().toStdString();
        const QString folder = tw::App().gLastLogFolder;
        // Both sides are truth values: the marker must still be there exactly when the console is
        // not expected to remember.
        EXPECT_EQ(folder == "/nowhere/", !c.remembers) << w.windowTitle().toStdString();
        if (c.remembers) {
            // Canonical paths even out symbolic links and a closing slash. The comparison has to
            // stay within this round, since the temporary folder is deleted at its end and a
            // missing folder has an empty canonical path.
            EXPECT_EQ(QDir(folder).canonicalPath(), QDir(dir.path()).canonicalPath());
        }
    }
}

TEST_F(ConsoleTest, IdlePanelAndItsButtonsWorkOnTheQA70NXAndQC70NXBoards)
{
    for (Chip chip : {Chip::QA70NX, Chip::QC70NX}) {
        ReaderChipConsole& w = Open(chip);
        const std::string caption = w.windowTitle().toStdString();
        w.chooseCommand(" 07 : Idle ");
        ASSERT_FALSE(w.FraCommandCode07->isHidden()) << caption;
        EXPECT_FALSE(w.FraIdleDatasheetExamples->isHidden()) << caption;
        sim.ClearTrace();
        Click(w.cmdSendCommandCode07);
        // The count 0E is 14, the number of bytes from 08 to the last 00.
        EXPECT_EQ(CommandRequests(), QStringList({"01070E0804000400180000000000000000"})) << caption;
        EXPECT_EQ(Line(w.txtCommandCode07AnswerExplain[0]), "00 : result code = Device exits from Idle mode")
            << caption;

        // Echo and the two pulse buttons log function names of their own instead of a command
        // request.
        Click(w.cmdEcho);
        EXPECT_EQ(w.txtEchoAnswer->text(), "5500") << caption;
        EXPECT_TRUE(w.log().LogText().endsWith("\t>>> QA70NXDLL_ECHO\r\n\t\t\t<<< 5500")) << caption;
        Click(w.cmdSendIRQPulse);
        // Searched for anywhere in the log, as just the request line of the pulse is checked and
        // not what is logged after it.
        EXPECT_TRUE(w.log().LogText().contains("\t>>> QA70NXDLL_PULSE_IRQ_IN\r\n")) << caption;
        Click(w.cmdNegativePulseOn_SPI_NSS);
        EXPECT_TRUE(w.log().LogText().contains("\t>>> QA70NXDLL_NSS_PULSE\r\n")) << caption;
    }
}
