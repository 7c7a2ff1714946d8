// The B-prime window: opening and reader set-up, the frame path of old and new
// board firmware, selection and authentication, and the memory commands.
#include "Iso14443bFixture.h"
#include "LayoutWatch.h"

using BPrimeWindow = Iso14443bWindowTest;

namespace {

// A board revision as the reader reports it, and whether frames then go straight through
// SendReceive (direct) or wrapped in CVCmd.
struct FirmwareCase {
    const char* revision;
    bool direct;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FirmwareCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FirmwareCase& c, std::ostream* os)
{
    *os << c.revision;
}

// WithParamInterface only adds GetParam(); the test base class already comes with
// Iso14443bWindowTest.
class BPrimeFirmware : public Iso14443bWindowTest, public ::testing::WithParamInterface<FirmwareCase> {};

} // namespace

// The same two clicks run on either path, and only the carrier of the frames differs. The wrapped
// form puts 0104 and the frame's byte count in front: FF becomes 010401FF, and 003412 becomes
// 010403003412.
TEST_P(BPrimeFirmware, TheBoardFirmwarePicksTheFramePath)
{
    const FirmwareCase& c = GetParam();
    OpenBPrime({BPrimeCard()}, c.revision);
    EXPECT_EQ(bPrime->txt_ISO14443Bprime_AnyFrame->isVisibleTo(bPrime.get()), c.direct);
    EXPECT_EQ(bPrime->cmd_ISO14443Bprime_SendFrame->isVisibleTo(bPrime.get()), c.direct);
    bPrime->cmd_ISO14443Bprime_Detect->click();
    // The two boxes follow the leading 00 of IDENTIFY in index order, which gives the frame
    // 003412.
    bPrime->txt_Identify_NB[0]->setText("34");
    bPrime->txt_Identify_NB[1]->setText("12");
    bPrime->cmd_ISO14443Bprime_IDENTIFY->click();
    const QString log = bPrime->LogText();
    // Each branch also checks that the other call was not used, so a frame sent both ways would
    // fail. The log writes a direct frame without spaces and a wrapped one byte by byte.
    if (c.direct) {
        EXPECT_EQ(Requests(), QStringList({"FF", "003412"}));
        EXPECT_TRUE(Requests("QA70NXDll_CVCmd").isEmpty());
        EXPECT_TRUE(log.contains("QA70NXDLL_SENDRECEIVE, FF\r\n"));
    } else {
        EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList({"010401FF", "010403003412"}));
        EXPECT_TRUE(Requests().isEmpty());
        EXPECT_TRUE(log.contains("QA70NXDLL_CVCMD, 01 04 01 FF\r\n"));
        EXPECT_EQ(bPrime->txt_ISO14443Bprime_request->text(), "010403003412");
    }
    // The tag answered in either path: its serial went to the serial boxes.
    EXPECT_EQ(bPrime->txtSelect_Serial[0]->text(), "34");
    EXPECT_EQ(bPrime->txtSelect_Serial[1]->text(), "12");
}

// 3.6.2 and 3.6.3 stand on either side of the switch. 3.10.0 needs the parts compared as numbers,
// since as plain text it sorts before 3.6.3. A revision of 000 or an empty one falls back to the
// wrapped path.
INSTANTIATE_TEST_SUITE_P(Revisions, BPrimeFirmware,
                         ::testing::Values(FirmwareCase{"3.6.2", false}, FirmwareCase{"3.6.3", true},
                                           FirmwareCase{"3.10.0", true}, FirmwareCase{"000", false},
                                           FirmwareCase{"", false}));

TEST_F(BPrimeWindow, OpeningSetsTheReaderUpForBPrime)
{
    Product("VX40GQ-PRIME");
    LoadTags({BPrimeCard()});
    // Cleared after the tags are loaded and before the window is built, so the requests below are
    // those of the constructor alone.
    sim.ClearTrace();
    bPrime = std::make_unique<frmQA70NX_ISO14443B_BPRIME_UI>();
    EXPECT_EQ(bPrime->windowTitle(), "   ISO14443-B PRIME user interface  ");
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList({"01090468010130", "02A5"}));
    // These four titles are what opening writes to the log; tests further down skip them with
    // mid(4).
    EXPECT_EQ(Titles(bPrime->LogText()),
              QStringList({">>> QA70NXDLL_ECHO", "QA70NX CONFIGURATION : ISO14443-B protocol",
                           "QA70NX CONFIGURATION : INCREASE DEMOD GAIN", "B PRIME CONFIGURATION : "}));
    EXPECT_TRUE(bPrime->LogText().contains("QA70NXDLL_CVCMD, 02 A5\r\n"));
    EXPECT_TRUE(sim.BoardState()["bPrime"]);
    EXPECT_EQ(bPrime->txt_ISO14443Bprime_answer->text(), "0000");
    // Blocks are two bytes long and the range ends at 1F, block 31, so an untouched range covers
    // 32 blocks.
    EXPECT_EQ(tw::App().gBlockSizeBytes, 2);
    EXPECT_EQ(bPrime->memory->txtUserAddress[1]->text(), "1F");
}

// Follows the serial through the boxes: IDENTIFY fills them with 34 and 12, SELECT sends 90
// followed by those bytes, a REQT empties them, and AUTHENTICATE fills them again from its answer.
TEST_F(BPrimeWindow, IdentifyThenSelectSendsTheSerialTheTagGave)
{
    OpenBPrime({BPrimeCard()});
    bPrime->cmd_ISO14443Bprime_IDENTIFY->click();
    EXPECT_EQ(bPrime->txtAnswer[0]->text(), "34");
    EXPECT_EQ(bPrime->txtAnswer[1]->text(), "12");
    EXPECT_EQ(bPrime->txtAnswer[2]->text().size(), 2);   // the CRC bytes
    bPrime->cmd_ISO14443Bprime_Select->click();
    EXPECT_EQ(Requests().last(), "903412");
    EXPECT_EQ(sim.TagState(0)["state"]["state"], "Selected");
    bPrime->cmd_ISO14443Bprime_REQT->click();
    EXPECT_TRUE(bPrime->txtSelect_Serial[0]->text().isEmpty());
    // Gives the six boxes 01 to 06, so the frame 40010203040506 also proves their order.
    for (int i = 0; i < 6; ++i)
        bPrime->txt_Authenticate_RND[i]->setText(QStringLiteral("0%1").arg(i + 1));
    bPrime->cmd_ISO14443Bprime_Authenticate->click();
    EXPECT_EQ(Requests().last(), "40010203040506");
    EXPECT_EQ(bPrime->txtSelect_Serial[1]->text(), "12");
    bPrime->cmd_ISO14443Bprime_Desactivate->click();
    EXPECT_EQ(sim.TagState(0)["state"]["state"], "Deactivated");
    EXPECT_EQ(Titles(bPrime->LogText()).mid(4),
              QStringList({"IDENTIFY", "SELECT", "REQT", "AUTHENTICATE", "DESACTIVATE"}));
}

// With both serial boxes empty the frame would be a bare 90. contains() on a string list matches
// whole entries, so that bare frame is what is ruled out here. The refusal is written to the
// answer box.
TEST_F(BPrimeWindow, ASelectWithoutASerialIsNotSentAfterARequestNoCardAnswered)
{
    OpenBPrime({});
    bPrime->cmd_ISO14443Bprime_REQT->click();
    ASSERT_EQ(bPrime->txtSelect_Serial[0]->text() + bPrime->txtSelect_Serial[1]->text(), "");
    bPrime->cmd_ISO14443Bprime_Select->click();
    EXPECT_FALSE(Requests().contains("90")) << Requests().join(' ').toStdString();
    EXPECT_EQ(bPrime->txt_ISO14443Bprime_answer->text(), "NOT SENT : no serial, a REQT must find one card first");
    // A typed serial goes out.
    bPrime->txtSelect_Serial[0]->setText("34");
    bPrime->txtSelect_Serial[1]->setText("12");
    bPrime->cmd_ISO14443Bprime_Select->click();
    EXPECT_EQ(Requests().last(), "903412");
}

// The card in the field is replaced by one set answer per click. 8000 carries no bytes and fills
// nothing; 800312AB00 carries three, so the first three boxes fill, closing 00 included, and the
// fourth stays blank.
TEST_F(BPrimeWindow, ShortAndEmptyAnswersLeaveTheirBoxesBlank)
{
    OpenBPrime({BPrimeCard()});
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8000");
    bPrime->cmd_ISO14443Bprime_IDENTIFY->click();
    for (QLineEdit* box : bPrime->txtAnswer)
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(bPrime->txtSelect_Serial[0]->text().isEmpty());
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "800312AB00");
    bPrime->cmd_ISO14443Bprime_REQT->click();
    EXPECT_EQ(bPrime->txtAnswer[0]->text(), "12");
    EXPECT_EQ(bPrime->txtAnswer[1]->text(), "AB");
    EXPECT_EQ(bPrime->txtAnswer[2]->text(), "00");
    EXPECT_TRUE(bPrime->txtAnswer[3]->text().isEmpty());
    // The bytes after the length are the same 12 AB 00, but the first byte is 83 and not 80. The
    // first box still held 12 from the click before, so its being blank also shows that old data
    // is cleared.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "830212AB00");
    bPrime->cmd_ISO14443Bprime_REQT->click();
    EXPECT_TRUE(bPrime->txtAnswer[0]->text().isEmpty()) << "a reader error code is no card data";
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700");
    bPrime->cmd_ISO14443Bprime_REQT->click();
    EXPECT_TRUE(bPrime->txtAnswer[0]->text().isEmpty());
}

// Typing drops the g and keeps the f, and leaving the box pads it to 0F. setText goes past the key
// filter, so the check on leaving has to catch x1, and it empties the box rather than keep the 1.
// An empty box stays empty, unlike an address box, which turns to 00.
TEST_F(BPrimeWindow, NbBoxesTakeHexOnlyAndAreWrittenInTwoDigits)
{
    OpenBPrime({BPrimeCard()});
    QLineEdit* nb = bPrime->txt_Identify_NB[0];
    nb->clear();
    Type(nb, "gf");
    Leave(nb);
    EXPECT_EQ(nb->text(), "0F");
    nb->clear();
    Leave(nb);
    EXPECT_EQ(nb->text(), "");
    nb->setText("x1");   // pasted
    Leave(nb);
    EXPECT_EQ(nb->text(), "");
}

// ---- Memory -----------------------------------------------------------------------------

class BPrimeMemory : public Iso14443bWindowTest {
protected:
    // The card starts out selected, so the memory commands can run without IDENTIFY and SELECT
    // first. The base SetUp has to run before the window is opened.
    void SetUp() override
    {
        Iso14443bWindowTest::SetUp();
        nlohmann::json card = BPrimeCard();
        card["state"] = {{"state", "Selected"}};
        OpenBPrime({card});
    }
    // setText does not leave the box, so the correction made on leaving does not run and the
    // addresses are taken as given.
    void Range(const QString& from, const QString& to)
    {
        bPrime->memory->txtUserAddress[0]->setText(from);
        bPrime->memory->txtUserAddress[1]->setText(to);
    }
    // The first four characters of a list line are its block address, as in "0005   05 A5 ".
    QStringList Addresses() const
    {
        QStringList out;
        for (const QString& line : Lines(bPrime->memory->lstReadView))
            out << line.left(4);
        return out;
    }
    // Goes through the write panel as a user would: the range first, then the command button that
    // opens the panel, then the data and the write button. The data uses the box's own form, two
    // hex digits and a space for each byte. A failed ASSERT leaves this helper only.
    void Write(QPushButton* opener, const QString& from, const QString& to, const QString& data)
    {
        Range(from, to);
        opener->click();
        ASSERT_TRUE(bPrime->memory->fraPageWrite->isVisibleTo(bPrime.get()));
        bPrime->memory->PWData[0]->setText(data);
        bPrime->memory->cmdWriteUser->click();
    }
};

// The frame is C0 plus the block number, so 00 to 1F gives C0 to DF. All 32 blocks are read but
// the list keeps 0010 to 001F. In the test card a block holds its number, then A with the number's
// low digit: block 1F reads 1F AF.
TEST_F(BPrimeMemory, ReadTakesOneFramePerBlockAndListsTheLastSixteen)
{
    bPrime->cmd_ISO14443Bprime_Read->click();
    const QStringList sent = Requests();
    ASSERT_EQ(sent.size(), 32);
    EXPECT_EQ(sent.front(), "C0");
    EXPECT_EQ(sent.back(), "DF");
    EXPECT_EQ(Addresses().front(), "0010");
    EXPECT_EQ(Lines(bPrime->memory->lstReadView).back(), "001F   1F AF ");
    EXPECT_EQ(tw::App().gReadViewTop, 17);
    EXPECT_EQ(bPrime->txtAnswer[0]->text(), "1F");
    Range("05", "05");
    bPrime->cmd_ISO14443Bprime_Read->click();
    EXPECT_EQ(Requests().last(), "C5");
    EXPECT_EQ(Lines(bPrime->memory->lstReadView), QStringList{"0005   05 A5 "});
}

// The frame is 20 plus its first block and brings four blocks, which are listed in full even past
// the end address: 00 to 05 takes frames 20 and 24 and lists up to 0007. From 1E the single frame
// 3E runs over the end and goes on with blocks 0000 and 0001.
TEST_F(BPrimeMemory, MultiReadTakesFourBlocksPerFrameWrappingWithin32)
{
    struct Case {
        const char* from;
        const char* to;
        QStringList frames;
        QStringList addresses;
    };
    for (const Case& c : {Case{"00", "05", {"20", "24"}, {"0000", "0001", "0002", "0003", "0004", "0005", "0006", "0007"}},
                          Case{"05", "05", {"25"}, {"0005", "0006", "0007", "0008"}},
                          Case{"1E", "1F", {"3E"}, {"001E", "001F", "0000", "0001"}}}) {
        Range(c.from, c.to);
        sim.ClearTrace();
        bPrime->cmd_ISO14443Bprime_MultiRead->click();
        EXPECT_EQ(Requests(), c.frames) << c.from;
        EXPECT_EQ(Addresses(), c.addresses) << c.from;
    }
    // Still the list of the last case: its third line holds the data of block 00, so the contents
    // wrap along with the addresses.
    EXPECT_EQ(Lines(bPrime->memory->lstReadView).at(2), "0000   00 A0 ");
    EXPECT_FALSE(bPrime->FraAnswer->isVisibleTo(bPrime.get()));
}

// A memory click shows STOP for its run, lists its blocks and, for a MULTIREAD,
// hides the answer frame (a READ shows it again): the rest of the window stays
// where it is.
TEST_F(BPrimeMemory, AMemoryClickMovesNoPanelOfTheWindow)
{
    // Positions and paints can only be watched on a window that is shown, and the pending events
    // must be handled first so that the first layout is done.
    bPrime->show();
    QCoreApplication::processEvents();
    using Button = QPushButton* frmQA70NX_ISO14443B_BPRIME_UI::*;
    const Button multiRead = &frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_MultiRead;
    const Button read = &frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_Read;
    const Button multiReadExt = &frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_MultiRead_Ext;
    struct Case {
        const char* what;
        // The click before: the first showing of STOP and of the list settles
        // their own places; it also leaves the answer frame shown or hidden.
        Button before;
        Button button;
        const char* to;
        bool answerShown;
    };
    // The refused EXT click uses 1F as end address, above the EXT limit of 07, so only the refusal
    // runs; it too must leave the panels in place.
    const Case cases[] = {
        {"MULTIREAD again", multiRead, multiRead, "07", false},
        {"MULTIREAD after READ", read, multiRead, "07", false},
        {"READ after MULTIREAD", multiRead, read, "03", true},
        {"refused MULTIREAD EXT", multiReadExt, multiReadExt, "1F", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Range("00", c.to);
        (bPrime.get()->*c.before)->click();
        bPrime->cmdClearLog->click();
        // Lets the moves and paints caused by the first click finish before the watch begins, so
        // that they are not counted against the second.
        QCoreApplication::processEvents();
        LayoutWatch watch(bPrime.get());
        (bPrime.get()->*c.button)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(watch.moved, QStringList{});
        EXPECT_EQ(watch.wholePaints, 0);
        EXPECT_EQ(bPrime->FraAnswer->isVisibleTo(bPrime.get()), c.answerShown);
        // isHidden tells of the button's own state: STOP has been put away again once the click
        // returns.
        EXPECT_TRUE(bPrime->memory->cmdStopCommand->isHidden());
    }
}

// READ EXT is 40 plus the block, so 02 to 05 gives 42 to 45. A range of 04 to 09 is refused as a
// whole: not even blocks 04 to 07 are sent, the write panel stays closed, and both buttons give
// the same message.
TEST_F(BPrimeMemory, ExtCommandsReachTheEightExtBlocksAndRefuseAddressesAbove07)
{
    Range("02", "05");
    bPrime->cmd_ISO14443Bprime_Read_Ext->click();
    EXPECT_EQ(Requests(), QStringList({"42", "43", "44", "45"}));
    EXPECT_EQ(Lines(bPrime->memory->lstReadView).front(), "0002   E0 02 ");
    sim.ClearTrace();
    Range("04", "09");
    bPrime->cmd_ISO14443Bprime_MultiRead_Ext->click();
    bPrime->cmd_ISO14443Bprime_Update_Ext->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList(2, "EXT block address MUST BE <= 07"));
    EXPECT_FALSE(bPrime->memory->fraPageWrite->isVisibleTo(bPrime.get()));
    EXPECT_TRUE(bPrime->cmd_ISO14443Bprime_Read->isEnabled());
}

// Only a READ with the end below the start is tried here. Equal addresses are accepted, as the 05
// to 05 READ above shows, and a write from 1E to 01 wraps instead of being refused.
TEST_F(BPrimeMemory, ToBelowFromIsRefusedWithAMessage)
{
    Range("05", "03");
    bPrime->cmd_ISO14443Bprime_Read->click();
    EXPECT_TRUE(Requests().isEmpty());
    ASSERT_EQ(dialogs.messages(), QStringList{"Address From MUST BE < Address To"});
    EXPECT_EQ(dialogs.last()->title, "Address management for Multi Read");
    EXPECT_FALSE(bPrime->memory->lstReadView->isEnabled());
}

// WRITE is A0 plus the block and can only add bits: 03 A3 combined with 12 34 gives 13 B7. UPDATE
// EXT is 50 plus the block and stores 1234 whatever was there before.
TEST_F(BPrimeMemory, WriteSetsBitsUpdateReplacesAndTheTagHoldsTheResult)
{
    Write(bPrime->cmd_ISO14443Bprime_Write, "03", "03", "12 34 ");
    EXPECT_EQ(Requests(), QStringList{"A31234"});
    EXPECT_EQ(sim.TagState(0)["blocks"][3], "13B7");   // 03A3 with the bits of 1234 set
    EXPECT_EQ(Lines(bPrime->memory->lstReadView), QStringList{"0003   (00) No error during Prog sequence"});
    sim.ClearTrace();
    Write(bPrime->cmd_ISO14443Bprime_Update_Ext, "03", "03", "12 34 ");
    EXPECT_EQ(Requests(), QStringList{"531234"});
    EXPECT_EQ(sim.TagState(0)["ext"][3], "1234");
    EXPECT_EQ(bPrime->memory->cmdWriteUser->text(), "Update Ext");
}

// The wrap comes after the last block of the mode: UPDATE (60 plus the block) goes from 1F to 00,
// WRITE EXT (48 plus the block) from 07 to 00. The walk ends at the end address, so 06 to 01 takes
// four frames.
TEST_F(BPrimeMemory, TheWriteWalkWrapsWithinTheBlocksOfItsMode)
{
    Write(bPrime->cmd_ISO14443Bprime_Update, "1E", "01", "AB CD ");
    EXPECT_EQ(Requests(), QStringList({"7EABCD", "7FABCD", "60ABCD", "61ABCD"}));
    EXPECT_EQ(Addresses(), QStringList({"001E", "001F", "0000", "0001"}));
    sim.ClearTrace();
    Write(bPrime->cmd_ISO14443Bprime_Write_Ext, "06", "01", "00 01 ");
    EXPECT_EQ(Requests(), QStringList({"4E0001", "4F0001", "480001", "490001"}));
}

// A block without an answer does not end the run; the three blocks are tried and listed one by
// one, for the read and for the write.
TEST_F(BPrimeMemory, NoTagMeansNoAnswerForEveryBlockAndErrorCodeForEveryWrite)
{
    LoadTags({});
    bPrime->cmdRFon->click();   // loading a field resets the board: set it up again
    Range("00", "02");
    bPrime->cmd_ISO14443Bprime_Read->click();
    EXPECT_EQ(Lines(bPrime->memory->lstReadView),
              QStringList({"0000   no answer", "0001   no answer", "0002   no answer"}));
    Write(bPrime->cmd_ISO14443Bprime_Write, "00", "02", "11 22 ");
    EXPECT_EQ(Lines(bPrime->memory->lstReadView),
              QStringList({"0000   Error code", "0001   Error code", "0002   Error code"}));
}

// The frame C3 is still sent with the field off, and what comes back is an answer of the reader
// and not of the tag. It must not be listed as block data, nor count as a good write.
TEST_F(BPrimeMemory, AfterRfOffTheReadersErrorIsNoBlockAndNoSuccessfulWrite)
{
    bPrime->cmdRFoff->click();
    sim.ClearTrace();
    Range("03", "03");
    bPrime->cmd_ISO14443Bprime_Read->click();
    ASSERT_EQ(Requests(), QStringList{"C3"});
    EXPECT_EQ(Lines(bPrime->memory->lstReadView), QStringList{"0003   no answer"});
    Write(bPrime->cmd_ISO14443Bprime_Write, "03", "03", "12 34 ");
    EXPECT_EQ(Lines(bPrime->memory->lstReadView), QStringList{"0003   Error code"});
    EXPECT_EQ(sim.TagState(0)["blocks"][3], "03A3") << "nothing reached the tag";
}

// The STOP click is armed before READ because click() returns only when the run is over. The frame
// under way completes, hence one request and not 32, but nothing is listed and the command buttons
// are free again.
TEST_F(BPrimeMemory, StopEndsALongReadAfterTheCurrentFrame)
{
    DuringNextRun([this] { bPrime->memory->cmdStopCommand->click(); });
    bPrime->cmd_ISO14443Bprime_Read->click();
    EXPECT_EQ(Requests().size(), 1);
    EXPECT_EQ(bPrime->memory->lstReadView->count(), 0);
    EXPECT_FALSE(bPrime->memory->lstReadView->isEnabled());
    EXPECT_TRUE(bPrime->cmd_ISO14443Bprime_Read->isEnabled());
}

// The fill byte is repeated over the block, so a5 becomes "A5 A5 ". On leaving, an address above
// the last block is lowered to it, 3F to 1F, and an empty one becomes 00.
TEST_F(BPrimeMemory, FillAndAddressBoxesFollowTheTwoByteBlocks)
{
    bPrime->cmd_ISO14443Bprime_Write->click();
    EXPECT_EQ(bPrime->memory->PWData[0]->text(), "00 00 ");
    Type(bPrime->memory->mskFillPage, "a5");
    Leave(bPrime->memory->mskFillPage);
    EXPECT_EQ(bPrime->memory->PWData[0]->text(), "A5 A5 ");
    bPrime->memory->cmdCancelWriteTest->click();
    QLineEdit* to = bPrime->memory->txtUserAddress[1];
    to->setText("3F");
    Leave(to);
    EXPECT_EQ(to->text(), "1F");
    to->clear();
    Leave(to);
    EXPECT_EQ(to->text(), "00");
}

// ---- RF -----------------------------------------------------------------------------------

TEST_F(BPrimeWindow, RfPorIsRfOffThenRfOnAndRfOnReadsTheFirmwareAgain)
{
    OpenBPrime({BPrimeCard()}, "3.6.2");
    // Changes the board's revision behind the open window, so the new value can reach gMcuRevision
    // only if the RF sequence asks for it again.
    sim.SetProfile({{"mcuRevision", "3.6.3"}});
    bPrime->cmdResetSetH2RF->click();
    EXPECT_EQ(Titles(bPrime->LogText()).mid(4),
              QStringList({"QA70NXDLL_RESETSPI", "QA70NXDLL_ECHO", ">>> QA70NXDLL_RESETSPI", ">>> QA70NXDLL_ECHO",
                           "QA70NXDLL_SELECT", "QA70NX CONFIGURATION", "QA70NX CONFIGURATION"}));
    EXPECT_EQ(tw::App().gMcuRevision, "3.6.3");
    EXPECT_TRUE(sim.BoardState()["bPrime"]);
    // The new firmware number holds for the frames from now on.
    sim.ClearTrace();
    // FF now goes out directly, while 3.6.2, the revision at opening, would have wrapped it in
    // CVCmd.
    bPrime->cmd_ISO14443Bprime_Detect->click();
    EXPECT_EQ(Requests(), QStringList{"FF"});
}

TEST_F(BPrimeWindow, AnyFrameIsSentAsTypedWithNewFirmwareOnly)
{
    OpenBPrime({BPrimeCard()}, "3.7.1");
    bPrime->txt_ISO14443Bprime_AnyFrame->setText("10");
    bPrime->cmd_ISO14443Bprime_SendFrame->click();
    EXPECT_EQ(Requests(), QStringList{"10"});
    EXPECT_TRUE(bPrime->LogText().contains("\tSEND FRAME\r\n"));
    // The revision is looked at when the button is clicked and not just when the window opens: the
    // second click sends nothing and the count stays at one.
    tw::App().gMcuRevision = "3.6.2";
    bPrime->cmd_ISO14443Bprime_SendFrame->click();
    EXPECT_EQ(Requests().size(), 1);
}

// Destroying the window makes exactly these two calls, in this order. The loop flag lives in the
// shared application object and would outlast the window if it were not cleared.
TEST_F(BPrimeWindow, ClosingResetsTheReaderLink)
{
    OpenBPrime({BPrimeCard()});
    tw::App().gIso14443BLoop = true;
    bPrime.reset();
    EXPECT_EQ(Calls(), QStringList({"QA70NXDll_ResetSPI", "QA70NXDll_Echo"}));
    EXPECT_FALSE(tw::App().gIso14443BLoop);
}

#include <QFile>

// Reads the field file from the data folder beside the test program, so it depends on that file
// being deployed there. Only the end address is set; the start keeps its opening value, and the
// list shows blocks 0000 and 0001.
TEST_F(BPrimeWindow, DefaultFieldHoldsABPrimeCardWithData)
{
    QFile file(QCoreApplication::applicationDirPath() + "/data/field.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::json field = nlohmann::json::parse(file.readAll().toStdString());
    OpenBPrime(field["tags"].get<std::vector<nlohmann::json>>());
    bPrime->cmd_ISO14443Bprime_IDENTIFY->click();
    bPrime->cmd_ISO14443Bprime_Select->click();
    bPrime->memory->txtUserAddress[1]->setText("01");
    bPrime->cmd_ISO14443Bprime_Read->click();
    EXPECT_EQ(Lines(bPrime->memory->lstReadView), QStringList({"0000   54 61 ", "0001   67 77 "}));
}

// close() hides the window but does not destroy it, as the fixture still owns it, so the running
// read can return into a live object and isHidden can be asked afterwards.
TEST_F(BPrimeMemory, ClosingDuringAReadEndsItAfterTheCurrentFrame)
{
    DuringNextRun([this] { bPrime->close(); });
    bPrime->cmd_ISO14443Bprime_Read->click();
    EXPECT_EQ(Requests().size(), 1);
    EXPECT_TRUE(bPrime->isHidden());
}
