// Sending every command of each chip's list to the simulated board: what the
// library receives, the answer box, the explanation lines and the log.

#include "ConsoleFixture.h"
#include "TempConfig.h"   // the usage files of this test go to a folder of its own
#include "shell/LogView.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>

using namespace tw::console;

namespace {

// One command sent with its default bytes. The wire starts with the prefix 01, which the request
// box leaves out: "010903680001" is 01, then command 09, length 03 and the bytes 68 00 01. "0155"
// has no length byte.
struct GenericCase {
    const char* entry;
    const char* wire;    // what the library receives
    const char* line1;   // first explanation line, "-" when none is shown
};

} // namespace

// Each console is opened in turn and its list run from top to bottom on the same simulator, so a
// command meets the state the earlier ones left.
TEST_F(ConsoleTest, EveryGenericCommandOfEachChipIsSentAndExplained)
{
    struct ChipCase {
        // A function rather than an open console: the window is created when the loop reaches its
        // chip, and the three form types come back as one base reference.
        std::function<ReaderChipConsole&()> open;
        std::vector<GenericCase> commands;
    };
    const std::vector<GenericCase> common = {
        {" 01 : IDN ", "010100", "00 : result code = OK"},
        {" 08 : RdReg ", "010803620100", "00 : result code = OK"},
        {" 55 : Echo-code ", "0155", "-"},
    };
    // Works on a copy of the common cases, so one chip's extra commands don't end up in the next
    // chip's list.
    auto with = [&](std::vector<GenericCase> extra) {
        std::vector<GenericCase> all = common;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const ChipCase chips[] = {
        {[this]() -> ReaderChipConsole& { return Open<frmQA70NX_UserInterface>("QA70NX"); },
         with({{" 04 : SendRecv ", "010400", "-"},   // no protocol selected: 83, which 04 does not name
               {" 09 : WrReg ", "010903680001", "00 : result code = Data was successfully sent"},
               {" 0A : BaudRate ", "010A0100", "55 : Pseudo-response of 0x55"}})},
        {[this]() -> ReaderChipConsole& { return Open<frmQB70NX_UserInterface>("QB70NX"); },
         with({{" 03 : Poll Field ", "010300", "00 : result code = OK"},
               {" 04 : SendRecv ", "010400", "-"},
               {" 05 : Listen ", "010500",
                "83 : error code = Invalid protocol or Listen is not supported by protocol"},
               {" 06 : Send ", "010600", "82 : error code = Invalid command length"},
               {" 09 : WrReg ", "010903680004", "00 : result code = Data was successfully sent"},
               {" 0A : BaudRate ", "010A0100", "55 : Pseudo-response of 0x55"}})},
        {[this]() -> ReaderChipConsole& { return Open<frmQC70NX_UserInterface>("QC70NX"); },
         with({{" 03 : Poll Field ", "010300", "00 : result code = OK"},
               {" 05 : Listen ", "010500",
                "83 : error code = Invalid protocol or Listen is not supported by protocol"},
               {" 06 : Send ", "010600", "82 : error code = Invalid command length"},
               {" 09 : WrReg ", "010903680004", "00 : result code = Data was successfully sent"}})},
    };
    for (const ChipCase& chip : chips) {
        ReaderChipConsole& w = chip.open();
        for (const GenericCase& c : chip.commands) {
            // Fatal on purpose: with the entry missing from the list, the click below would send
            // whatever command was chosen before.
            ASSERT_TRUE(w.chooseCommand(c.entry)) << c.entry;
            // Cleared after the choice and just before the click, so that the trace holds what
            // this click sent and nothing from opening the console or from the previous case.
            sim.ClearTrace();
            Click(w.cmdSendCommandCodeXX);
            const QStringList requests = CommandRequests();
            // Must stop here on a wrong count, because the next line reads requests[0].
            ASSERT_EQ(requests.size(), 1) << w.windowTitle().toStdString() << c.entry;
            EXPECT_EQ(requests[0], c.wire) << c.entry;
            EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), c.line1) << w.windowTitle().toStdString() << c.entry;
            // The request box shows the frame after the prefix, starting with its blank.
            EXPECT_EQ(w.txtCommandCodeXXRequest->text(), " " + QString(c.wire).mid(2)) << c.entry;
            // The log puts a blank after the prefix, so 010100 is logged as "01 0100". The answer
            // part is compared with the answer box, which ties the two together without fixing the
            // answer's bytes.
            EXPECT_TRUE(w.log().LogText().endsWith(
                ">>> QA70NXDll_CVCmd, 01 " + QString(c.wire).mid(2) + "\r\n\t\t\t<<< " + w.txtCommandCodeXXAnswer->text()))
                << c.entry;
        }
    }
}

TEST_F(ConsoleTest, IdnAnswerNamesTheChip)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 01 : IDN ");
    Click(w.cmdSendCommandCodeXX);
    EXPECT_TRUE(w.txtCommandCodeXXAnswer->text().startsWith("00"));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[2]), "NFC KQ9HLMR4");
    // The ending alone is compared, which leaves the hexadecimal length in front of it open.
    EXPECT_TRUE(Line(w.txtCommandCodeXXAnswerExplain[1]).endsWith(" : length of data (15)"));
}

TEST_F(ConsoleTest, SendRecvDecodesTheTagAnswerItsCrcAndTheStatusByte)
{
    // Both chips with a reader mode and SendRecv.
    for (tw::console::Chip chip : {tw::console::Chip::QB70NX, tw::console::Chip::QA70NX}) {
        // The scripted tag answers 022000 with five bytes. It is loaded anew for each chip, before
        // that chip's console is opened.
        sim.LoadField(R"({"tags":[{"type":"Scripted","protocol":"ISO15693","id":"T1",
                                   "replies":[{"request":"022000","reply":"00AABBCCDD"}]}]})");
        ReaderChipConsole& w = Open(chip);
        w.chooseCommand(" 02 : Protocol Select ");
        Click(w.OptProtocolCode[kOptIso15693]);
        // Protocol Select has its own panel and has to be sent before SendRecv; without a protocol
        // the chip answers 83 instead of passing the frame on.
        Click(w.cmdSendCommandCode02);
        EXPECT_EQ(w.txtCommandCode02Answer->text(), "0000");
        EXPECT_EQ(Line(w.txtCommandCode02AnswerExplain[0]), "00 : result code = OK");

        w.chooseCommand(" 04 : SendRecv ");
        Type(w.txtCodeXXFrameData, "022000");
        // The length box follows the data box: 022000 is three bytes, hence 03, and the frame
        // below becomes 01 04 03 022000.
        EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "03");
        sim.ClearTrace();
        Click(w.cmdSendCommandCodeXX);
        EXPECT_EQ(CommandRequests(), QStringList({"010403022000"}));
        EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "80 : result code = OK");
        // Eight bytes are the tag's five, two of CRC and one status byte. The three lines that
        // follow split the data in that order.
        EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[1]), "08 : length of data (8)");
        EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[2]), "00 AA BB CC DD : Tag answer");
        EXPECT_TRUE(Line(w.txtCommandCodeXXAnswerExplain[3]).endsWith(" : CRC"));
        EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[4]), "00 : Protocol result");

        // Nothing answers a frame the tag does not know: 87 with its own length line.
        sim.SilenceNext(1);
        // The data box still holds 022000, so this press repeats the same frame without typing.
        Click(w.cmdSendCommandCodeXX);
        EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "87 : error code = Frame wait time out or no TAG");
        EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[1]), "00 : length of data = 0");
    }
}

TEST_F(ConsoleTest, SendRecvOfAnInventoryTwoTagsAnswerNamesTheCollision)
{
    // Two ISO15693 tags whose UIDs differ: their inventory answers merge on the air.
    sim.LoadField(R"({"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"},
                               {"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40002"}]})");
    // Opened after the field is loaded, so both tags are on the antenna from the first command on.
    ReaderChipConsole& w = Open(tw::console::Chip::QA70NX);
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptIso15693]);
    Click(w.cmdSendCommandCode02);
    w.chooseCommand(" 04 : SendRecv ");
    // An ISO15693 inventory with flags 26, command 01 and mask length 00. The flags ask for a
    // single slot, so both tags answer at the same moment.
    Type(w.txtCodeXXFrameData, "260100");
    Click(w.cmdSendCommandCodeXX);
    // The first byte is 80 with and without a collision, so the text can't be chosen from it
    // alone: the status at the end of the answer decides between this line and "OK".
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "80 : result code = collision: more than one tag answered");
    // 0D is 13: an inventory answer of ten bytes (flags, DSFID and the eight of the UID), two of
    // CRC and the status byte.
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[1]), "0D : length of data (13)");
    EXPECT_TRUE(Line(w.txtCommandCodeXXAnswerExplain[2]).endsWith(": Tag answer"));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[4]), "03 : Protocol result (collision, CRC error)");

    // One tag lifted: the same inventory is a tag's answer again.
    ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
    // Tags are counted from 0, so index 1 took the second one away. The data box still holds
    // 260100 and the same frame goes out again.
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "80 : result code = OK");
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[4]), "00 : Protocol result");
}

// Two type 4A cards whose UIDs differ in bit 0 of UID0: under ISO14443-A the reader
// ends each frame with ErrorStatus and the collision's byte and bit, and the
// ANTICOLLISION both cards answer merges on the air.
TEST_F(ConsoleTest, SendRecvReadsTheTrailerOfTheProtocolLastSelected)
{
    // Goes through the panel as a user would, because the console has to notice the selection
    // itself to know how later answers end.
    const auto selectProtocol = [](ReaderChipConsole& w, int option) {
        w.chooseCommand(" 02 : Protocol Select ");
        Click(w.OptProtocolCode[size_t(option)]);
        Click(w.cmdSendCommandCode02);
    };
    // Returns the text of each explanation box, with "-" for one that isn't shown, so a whole
    // answer can be compared in one step and a line shown by mistake is caught.
    const auto sendRecv = [](ReaderChipConsole& w, const char* data) {
        w.chooseCommand(" 04 : SendRecv ");
        Type(w.txtCodeXXFrameData, data);
        Click(w.cmdSendCommandCodeXX);
        QStringList lines;
        for (QLineEdit* line : w.txtCommandCodeXXAnswerExplain)
            lines << Line(line);
        return lines;
    };
    // The first trailer byte combines the parts named in the text: 08 is the count of significant
    // bits, 20 more means no CRC, and 80 more means a collision. So 28 is a clean answer without
    // CRC, and A8 below is the same with a collision.
    const QString anticolOk = "28 00 00 : Protocol result (ErrorStatus: no CRC, 8 significant bits in the first byte)";
    for (tw::console::Chip chip : {tw::console::Chip::QA70NX, tw::console::Chip::QB70NX}) {
        // Reloaded for each chip, since the steps below lift a card and later replace the field
        // altogether.
        ASSERT_TRUE(sim.LoadField(R"({"tags":[{"type":"Type4A","uid":"0451A2B3C4D5E6"},
                                               {"type":"Type4A","uid":"0551A2B3C4D5E6"}]})"));
        ReaderChipConsole& w = Open(chip);
        selectProtocol(w, kOptIso14443A);
        // Both ATQAs alike: no collision.
        EXPECT_EQ(sendRecv(w, "2607"), QStringList({"80 : result code = OK", "05 : length of data (5)",
                                                    "44 00 : Tag answer", "-", anticolOk}));
        // ANTICOLLISION for the first cascade level. The cards answer 88 04 51 A2 7F and 88 05 51
        // A2 7E, where the last byte is the XOR of the four before it.
        const QStringList merged = sendRecv(w, "932008");
        // Where the cards differ, the merged bit reads as 1: 04 and 05 give 05, 7F and 7E give 7F.
        // With 80 and length 08 in front and the trailer A8 01 00 behind, that is the whole
        // answer. Byte 1, bit 0 is the place where 04 and 05 part.
        EXPECT_EQ(w.txtCommandCodeXXAnswer->text(), "8008880551A27FA80100");
        EXPECT_EQ(merged, QStringList({"80 : result code = collision: more than one tag answered",
                                       "08 : length of data (8)",
                                       "88 05 51 A2 7F : answers merged, read as far as the collision", "-",
                                       "A8 01 00 : Protocol result (ErrorStatus: collision, no CRC, 8 significant "
                                       "bits in the first byte; collision at byte 1, bit 0)"}));

        // One card lifted: its CL1 and BCC; then its SELECT with the reader's CRC.
        ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
        // The card left is the one with UID 04 51 A2..., and its check byte is 88 xor 04 xor 51
        // xor A2 = 7F. Five bytes and a trailer of three make the length 8.
        EXPECT_EQ(sendRecv(w, "932008"), QStringList({"80 : result code = OK", "08 : length of data (8)",
                                                      "88 04 51 A2 7F : Tag answer", "-", anticolOk}));
        // Sends back the five bytes just read behind 93 70. The last byte is 28 instead of 08,
        // which asks the reader to add the CRC.
        const QStringList select = sendRecv(w, "9370880451A27F28");
        EXPECT_EQ(select[0], "80 : result code = OK");
        // 04 says that the UID is not complete yet, as expected of a seven-byte UID after its
        // first cascade level.
        EXPECT_EQ(select[2], "04 : Tag answer");
        EXPECT_TRUE(select[3].endsWith(" : CRC")) << select[3].toStdString();
        // 08 without the 20: this answer carries a CRC, which is why the line before it is filled
        // this time.
        EXPECT_EQ(select[4], "08 00 00 : Protocol result (ErrorStatus: 8 significant bits in the first byte)");

        // A select the chip refuses changes nothing: the answers still end as ISO14443-A's.
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_CVCmd", 0, "8200"));
        // The override set just above is used up by the next command, so this select has to follow
        // it directly. It tries to move to ISO15693 and gets 82 00.
        selectProtocol(w, kOptIso15693);
        EXPECT_EQ(Line(w.txtCommandCode02AnswerExplain[0]), "-");
        // (The selected card takes the first REQA as an error and answers the next.)
        sendRecv(w, "2607");
        // A console that switched protocol on the click, and not on the chip's OK, would read a
        // single status byte here instead of the three-byte trailer.
        EXPECT_EQ(sendRecv(w, "2607")[4], anticolOk);
        // ISO15693 selected: its one status byte again.
        selectProtocol(w, kOptIso15693);
        ASSERT_TRUE(sim.LoadField(R"({"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"}]})"));
        selectProtocol(w, kOptIso15693);
        EXPECT_EQ(sendRecv(w, "260100")[4], "00 : Protocol result");
    }
}

TEST_F(ConsoleTest, WriteRegisterPresetsSendTheirValueByteOrNot)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 09 : WrReg ");
    struct Case { int preset; const char* wire; };
    // The length byte shows whether a value byte follows: 04 in 09 04 3A 00 58 04, but 03 in 09 03
    // 68 00 01. The order puts a preset without a value after one with a value, so a leftover byte
    // would show up in the frame.
    const Case cases[] = {
        {6, "0109043A005804"},   // TimerW: the value byte follows
        {2, "010903680001"},     // ARC_B index: no value byte
        {8, "010903610005"},     // XMV3 RF Enable
        {4, "01090468010700"},   // Set HF2RF
        {7, "0109040A0102A1"},   // AutoDetect filter
    };
    for (const Case& c : cases) {
        Click(w.optCmd09WriteRegister[size_t(c.preset)]);
        sim.ClearTrace();
        Click(w.cmdSendCommandCodeXX);
        EXPECT_EQ(CommandRequests(), QStringList({c.wire})) << c.preset;
        EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "00 : result code = Data was successfully sent");
    }
    // XMV3 RF Enable hides the value box together with its caption.
    Click(w.optCmd09WriteRegister[8]);
    // Hidden is tested apart from read-only: this preset has no value to show, while TimerW below
    // shows one that can't be edited.
    EXPECT_TRUE(w.txtCodeXXFrameData->isHidden());
    EXPECT_TRUE(w.lblDataCmdCode09->isHidden());

    // TimerW with box 4 typed: the typed byte goes out; its value box cannot be typed into.
    Click(w.optCmd09WriteRegister[6]);
    EXPECT_TRUE(w.txtCodeXXFrameData->isReadOnly());
    EXPECT_FALSE(w.txtCodeXXFrame[4]->isReadOnly());
    // Typed in lower case, sent as 5C. The value byte 04 behind it stays as the preset set it.
    Type(w.txtCodeXXFrame[4], "5c");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"0109043A005C04"}));

    // Read back through the read-register command: index 04, then the analog register.
    Click(w.optCmd09WriteRegister[1]);
    Type(w.txtCodeXXFrameData, "A5");
    // Writes A5 first; the next preset is then sent so that the read below finds the register
    // again.
    Click(w.cmdSendCommandCodeXX);
    Click(w.optCmd09WriteRegister[0]);
    Click(w.cmdSendCommandCodeXX);
    w.chooseCommand(" 08 : RdReg ");
    Click(w.optCmd08ReadRegister[1]);
    // The second read preset fills the boxes: length 03 counts 69, 01 and 00.
    EXPECT_EQ(Row(w.txtCodeXXFrame), "08 03 69 01 00");
    Click(w.cmdSendCommandCodeXX);
    // The blank at the end belongs to the text, since the data is written as byte and blank.
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[2]), "Data : A5 ");
}

TEST_F(ConsoleTest, PollFieldSendsTheBoxesOfItsOption)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 03 : Poll Field ");
    // The option number is also the count of bytes that follow: option 2 gives length 02 and shows
    // boxes 2 and 3, while box 4 stays hidden.
    Click(w.OptPollfieldOption[2]);
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "02");
    EXPECT_FALSE(w.txtCodeXXFrame[3]->isHidden());
    EXPECT_FALSE(w.txtCodeXXFrame[3]->isReadOnly());
    EXPECT_TRUE(w.txtCodeXXFrame[4]->isHidden());
    EXPECT_EQ(w.lblCmdCodeXX[3]->text(), "<Presc>");
    // A single digit is completed to a whole byte: "1" goes out as 01 in the frame 01 03 02 01 22.
    Type(w.txtCodeXXFrame[2], "1");
    Type(w.txtCodeXXFrame[3], "22");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"0103020122"}));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[2]), "00 : Field is not detected");
    // Option 0 has no parameters, so the length returns to 00 and the bytes typed for option 2
    // disappear from view.
    Click(w.OptPollfieldOption[0]);
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "00");
    EXPECT_TRUE(w.txtCodeXXFrame[2]->isHidden());
}

TEST_F(ConsoleTest, PollFieldSendsOnlyTheBytesItShowsAfterAnotherCommandUsedTheBoxes)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    // An option chosen before any byte is typed sends its bytes as "00", never a
    // frame shorter than its length.
    w.chooseCommand(" 03 : Poll Field ");
    // Length 03 promises three bytes, and the boxes are filled at once so that the frame holds
    // them even if nobody types.
    Click(w.OptPollfieldOption[3]);
    EXPECT_EQ(Row(w.txtCodeXXFrame), "03 03 00 00 00");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"010303000000"}));

    // Option 2, then 08 fills the shared boxes, then back to 03.
    Click(w.OptPollfieldOption[2]);
    Type(w.txtCodeXXFrame[2], "01");
    Type(w.txtCodeXXFrame[3], "22");
    w.chooseCommand(" 08 : RdReg ");
    // Both commands use the same boxes: the one that held 01 for Poll Field now holds 62.
    EXPECT_EQ(Row(w.txtCodeXXFrame, 3), "08 03 62");
    w.chooseCommand(" 03 : Poll Field ");
    // The typed bytes return along with the option, so each command must keep its own values while
    // another one uses the boxes.
    EXPECT_EQ(Row(w.txtCodeXXFrame, 4), "03 02 01 22");
    EXPECT_EQ(w.lblCmdCodeXX[2]->text(), "<Flags>");
    EXPECT_EQ(w.lblCmdCodeXX[3]->text(), "<Presc>");
    EXPECT_TRUE(w.txtCodeXXFrame[4]->isHidden());
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"0103020122"}));
    // The 08 frame kept its own bytes.
    w.chooseCommand(" 08 : RdReg ");
    EXPECT_EQ(Row(w.txtCodeXXFrame, 3), "08 03 62");
}

TEST_F(ConsoleTest, LostLinkDuringASendReconnectsAndRepeatsOnce)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 01 : IDN ");
    sim.ClearTrace();
    // One call fails with code 5, which the console takes as a lost link. Other codes, such as 3
    // in the next test, are reported without a repeat.
    sim.FailNextCalls(1, 5);
    Click(w.cmdSendCommandCodeXX);
    // The order matters: the failed command, the reconnect, two checks of the handle, then the
    // command again on the new link.
    EXPECT_EQ(CallNames(), QStringList({"QA70NXDll_CVCmd", "QA70NXDLL_USBconnect", "QA70NXDLL_USBhandlecheck",
                                        "QA70NXDLL_USBhandlecheck", "QA70NXDll_CVCmd"}));
    // The repeat has to be the same frame, byte for byte.
    EXPECT_EQ(CommandRequests(), QStringList({"010100", "010100"}));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "00 : result code = OK");
    // One log entry for the press, with the repeat's answer.
    EXPECT_EQ(w.log().LogText().count(">>> "), 1);

    // Lost on both calls: no third call, and the transaction error.
    sim.ClearTrace();
    sim.FailNextCalls(2, 5);
    Click(w.cmdSendCommandCodeXX);
    // One send and one repeat: a link that stays down must not keep the console trying.
    EXPECT_EQ(CommandRequests().size(), 2);
    EXPECT_EQ(w.txtCommandCodeXXAnswer->text(), "Transaction error : Check your reader connections");
    // The explanation of the earlier good answer has to go, or it would seem to explain the error.
    EXPECT_TRUE(w.txtCommandCodeXXAnswerExplain[0]->isHidden());
    EXPECT_TRUE(w.log().LogText().endsWith("<<< Transaction error : Check your reader connections"));
}

TEST_F(ConsoleTest, TransactionErrorTextsPerPanel)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 07 : Idle ");
    // With one failing call, a repeat would have succeeded. The error text therefore also shows
    // that code 3 isn't retried.
    sim.FailNextCalls(1, 3);
    Click(w.cmdSendCommandCode07);
    // The Idle panel names the code, with nothing between the brackets; the shared panel below
    // gives its general text for the same code.
    EXPECT_EQ(w.txtCommandCode07Answer->text(), "Transaction error : 3 ()");
    EXPECT_TRUE(w.txtCommandCode07AnswerExplain[0]->isHidden());
    w.chooseCommand(" 55 : Echo-code ");
    sim.FailNextCalls(1, 3);
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(w.txtCommandCodeXXAnswer->text(), "Transaction error : Check your reader connections");
}

TEST_F(ConsoleTest, AnswersOver128CharactersAreRefusedAndLoggedSo)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    // Two characters per byte: the name alone takes 128, so the ten around it carry the answer
    // over the limit.
    ASSERT_TRUE(sim.SetProfile({{"idn", std::string(64, 'X')}}));   // an answer of 138 characters
    w.chooseCommand(" 01 : IDN ");
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(w.txtCommandCodeXXAnswer->text(), "Not correct data sent by DEMO BOARD");
    EXPECT_TRUE(w.txtCommandCodeXXAnswerExplain[0]->isHidden());
    // The log gets the refusal too, not the long answer.
    EXPECT_TRUE(w.log().LogText().endsWith("<<< Not correct data sent by DEMO BOARD"));
}

TEST_F(ConsoleTest, DataOfMoreThan255BytesIsRefused)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 04 : SendRecv ");
    // 600 digits are 300 bytes, more than the one length byte of the frame can count (255).
    Paste(w.txtCodeXXFrameData, QString(600, 'A'));
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    EXPECT_TRUE(dialogs.last()->text.contains("300 bytes"));
    EXPECT_EQ(w.txtCodeXXFrameData->text(), QString(600, 'A'));   // nothing lost
    // The refused data isn't counted: the length stays 00 and does not wrap round to 300 - 256 =
    // 44.
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "00");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    // The text is still in the box, so the press has to check it again: a second message, no
    // request and no log entry.
    EXPECT_TRUE(CommandRequests().isEmpty());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 2);
    EXPECT_TRUE(w.log().LogText().isEmpty());

    // 255 bytes still fit the length byte.
    Paste(w.txtCodeXXFrameData, QString(510, 'A'));
    // 510 digits are 255 bytes, the largest count one byte holds.
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "FF");
}

TEST_F(ConsoleTest, DirectButtonsLogTheirKeywordAndTheAnswer)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 07 : Idle ");
    Click(w.cmdEcho);
    EXPECT_EQ(w.txtEchoAnswer->text(), "5500");
    // These buttons call a library function of their own, so the log shows a keyword where a
    // command entry has the function and its frame.
    EXPECT_TRUE(w.log().LogText().endsWith("\t>>> QA70NXDLL_ECHO\r\n\t\t\t<<< 5500"));
    Click(w.cmdSendIRQPulse);
    EXPECT_TRUE(w.log().LogText().contains("\t>>> QA70NXDLL_PULSE_IRQ_IN\r\n"));
    Click(w.cmdNegativePulseOn_SPI_NSS);
    EXPECT_TRUE(w.log().LogText().contains("\t>>> QA70NXDLL_NSS_PULSE\r\n"));

    w.chooseCommand(" 05 : Listen ");
    EXPECT_FALSE(w.FraCmd05AdditionalButtons->isHidden());
    sim.ClearTrace();
    // The direct buttons share the repeat after a lost link: Echo is called twice, yet the log
    // ends with the good answer.
    sim.FailNextCalls(1, 5);
    Click(w.cmdListen_Echo);
    EXPECT_EQ(CallNames().count("QA70NXDll_Echo"), 2);
    EXPECT_EQ(w.txtAnswerListen_Echo->text(), "5500");
    EXPECT_TRUE(w.log().LogText().endsWith("\t>>> QA70NXDll_Echo\r\n\t\t\t<<< 5500"));
    Click(w.cmdListen_PollingReading);
    EXPECT_TRUE(w.log().LogText().endsWith("\t>>> QA70NXDll_Polling_Reading\r\n\t\t\t<<< " +
                                          w.txtAnswerListen_PollingReading->text()));
}

TEST_F(ConsoleTest, ClearLogEmptiesTheLog)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 01 : IDN ");
    Click(w.cmdSendCommandCodeXX);
    // Checked first, as an empty view after the clear would otherwise prove nothing.
    EXPECT_FALSE(w.rtfLogEdit->toPlainText().isEmpty());
    Click(w.cmdClearLog);
    // The stored text and the view are checked apart, because clearing one doesn't prove the other
    // is empty.
    EXPECT_TRUE(w.log().LogText().isEmpty());
    EXPECT_TRUE(w.rtfLogEdit->toPlainText().isEmpty());
}

TEST_F(ConsoleTest, SaveLogWritesTheLogWhole)
{
    // Created before the console opens, so that the folder is in place when the console first
    // needs it.
    TempConfig config;
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    Click(w.cmdSaveLog);   // an empty log asks nothing
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::SaveFile), 0);
    w.chooseCommand(" 55 : Echo-code ");
    Click(w.cmdSendCommandCodeXX);
    QTemporaryDir dir;
    const QString path = dir.filePath("console.log");
    // The answer is queued before the click, because the dialog opens and is answered while the
    // click is being handled.
    dialogs.answerText(path);
    Click(w.cmdSaveLog);
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::SaveFile), 1);
    EXPECT_EQ(dialogs.last(tw::DialogDouble::Kind::SaveFile)->filter, "log File (*.log)");
    QFile file(path);
    // Opened without text mode, so the line ends are compared as they were written, \r\n included.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    // An entry begins with its line break, so the file begins with an empty line.
    EXPECT_TRUE(saved.startsWith("\r\n"));
    EXPECT_TRUE(saved.contains(">>> QA70NXDll_CVCmd, 01 55\r\n\t\t\t<<< 5500"));
}

TEST_F(ConsoleTest, AFrameBoxOfHalfAByteOrANonHexCharacterSendsNothingAndThePanelSaysWhy)
{
    // With two digits in each box the frame has 34 digits, so "5" leaves 33. "G5" keeps the count
    // even, which gets it past that check and on to the one for hexadecimal digits.
    const struct {
        const char* typed;
        const char* why;
    } cases[] = {{"5", "NOT SENT : 33 digits, a frame is whole bytes (an even number of digits)"},
                 {"G5", "NOT SENT : a frame holds hexadecimal digits only"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto& w = Open<frmQA70NX_UserInterface>("QA70NX");
        w.chooseCommand(" 07 : Idle ");
        // Set past the box's key and leaving rules.
        w.txtCode07Frame[0]->setText(QString::fromLatin1(c.typed));
        // A value left in the request box on purpose: finding it empty afterwards proves that the
        // refused press cleared it.
        w.txtCommandCode07Request->setText("0000");
        sim.ClearTrace();
        dialogs.clear();
        // Marks the end of the log, so that the checks below look at what this press adds.
        const qsizetype before = w.log().LogText().size();
        Click(w.cmdSendCommandCode07);
        EXPECT_TRUE(CommandRequests().isEmpty());
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1) << "the data warning";
        EXPECT_EQ(w.txtCommandCode07Request->text(), "");
        EXPECT_EQ(w.txtCommandCode07Answer->text(), QLatin1String(c.why));
        const QString entry = w.log().LogText().mid(before);
        // ">>> " stands for something sent. A refused frame is logged as the function name, a
        // colon and the reason, so the log can't be read as if the board had received it.
        EXPECT_FALSE(entry.contains(">>> ")) << entry.toStdString();
        EXPECT_TRUE(entry.contains(QStringLiteral("QA70NXDll_CVCmd : ") + QLatin1String(c.why))) << entry.toStdString();
    }
}
