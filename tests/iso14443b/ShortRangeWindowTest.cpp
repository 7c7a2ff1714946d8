// The short-range window: load and reader set-up, the single commands and
// their boxes, and the 16-slot anticollision.
#include "Iso14443bFixture.h"

using ShortRangeWindow = Iso14443bWindowTest;

// ---- Load -------------------------------------------------------------------

TEST_F(ShortRangeWindow, LoadChecksTheReaderSelectsIso14443BAndRaisesTheGain)
{
    Product("BRN4K");
    LoadTags({Chip("BRN4K")});
    // Emptied last, so that the exact lists below hold what the window's constructor sends and
    // nothing of the set-up before it.
    sim.ClearTrace();
    // Built directly and not through OpenShortRange, which hands the window over with the load
    // calls already gone from the trace, as the exact lists of the later tests show.
    shortRange = std::make_unique<frmQA70NX_ISO14443B_UI>();
    EXPECT_EQ(Calls(), QStringList({"QA70NXDll_Echo", "QA70NXDll_Select", "QA70NXDll_CVCmd"}));
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"03010180"});
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList{"01090468010130"});
    const QString log = shortRange->LogText();
    // The titles stand in the order of the calls, one log entry for each. Later tests skip these
    // three with mid(3).
    EXPECT_EQ(Titles(log), QStringList({">>> QA70NXDLL_ECHO", "QA70NX CONFIGURATION : ISO14443-B protocol",
                                        "QA70NX CONFIGURATION : INCREASE DEMOD GAIN"}));
    EXPECT_TRUE(log.contains("QA70NXDLL_CVCMD, 01 090468010130\r\n"));
    EXPECT_TRUE(shortRange->txt_ISO14443B_request->text().isEmpty());
    EXPECT_TRUE(shortRange->txt_ISO14443B_answer->text().isEmpty());
    EXPECT_EQ(tw::App().gAddressBytes, 1);
    EXPECT_EQ(shortRange->SlotCell(0), "0: ");
    EXPECT_EQ(shortRange->SlotCell(15), "15: ");
    // The grid fills down its columns, three slots to a column: slot n sits at row n % 3, column n
    // / 3. Slot 15 gives row 0, column 5, and the cell below it would be a slot 16, so it stays
    // empty.
    EXPECT_EQ(shortRange->fgISO14443Banticol->item(0, 5)->text(), "15: ");
    EXPECT_TRUE(shortRange->fgISO14443Banticol->item(1, 5)->text().isEmpty());
    // isVisibleTo asks whether the widget would show if the window did, so the check does not
    // depend on the window being on screen.
    EXPECT_FALSE(shortRange->memory->lstReadView->isVisibleTo(shortRange.get()));
    EXPECT_FALSE(shortRange->memory->fraPageWrite->isVisibleTo(shortRange.get()));
}

TEST_F(ShortRangeWindow, AddressBoxesFollowTheProductsGeometry)
{
    struct Case {
        const char* product;
        const char* to;
    };
    // The upper box holds the block count less one: 0F for 16 blocks, 3F for 64, 7F for 128. At
    // four bytes a block, as the last test lists them, 16 blocks make 512 bits and 128 make 4096.
    for (const Case c : {Case{"BRN512", "0F"}, Case{"VX40GQ512-AT", "0F"}, Case{"BRN2K", "3F"},
                         Case{"VX40GQ04K", "7F"}, Case{"BRNQ4K", "7F"}}) {
        OpenShortRange(c.product, {Chip(c.product)});
        EXPECT_EQ(shortRange->memory->txtUserAddress[0]->text(), "00") << c.product;
        EXPECT_EQ(shortRange->memory->txtUserAddress[1]->text(), c.to) << c.product;
    }
}

TEST_F(ShortRangeWindow, EchoIsRepeatedOnceWhenItFails)
{
    struct Case {
        int32_t status;
        const char* answer;
        int echoes;
    };
    // An answer of 5500 with status 0 is accepted at once. A different answer with status 0 and a
    // status other than 0 both lead to one repeat, and no third echo follows.
    for (const Case c : {Case{0, "5500", 1}, Case{0, "0000", 2}, Case{1, "", 2}}) {
        Product("BRN512");
        sim.Reset();
        // The override has to stand before the window is built, because the constructor sends the
        // echo. It is used up by the first call, so the repeat meets the simulator's own answer.
        sim.OverrideNext("QA70NXDll_Echo", c.status, c.answer);
        shortRange = std::make_unique<frmQA70NX_ISO14443B_UI>();
        EXPECT_EQ(Calls().count("QA70NXDll_Echo"), c.echoes) << c.answer;
        EXPECT_EQ(shortRange->LogText().count(">>> QA70NXDLL_ECHO"), c.echoes);
        // Drops this case's calls, so the count of the next case starts from zero.
        sim.ClearTrace();
    }
}

TEST_F(ShortRangeWindow, RevisionThreeChipsGetTheirRegisterWriteAtLoadPorAndReconnect)
{
    // Set before the window is built, since the register write is already due during the load.
    tw::App().gReaderIdn = QStringLiteral("IDN = QA70NX REV 3");
    Product("BRN512");
    LoadTags({Chip("BRN512")});
    sim.ClearTrace();
    shortRange = std::make_unique<frmQA70NX_ISO14443B_UI>();
    EXPECT_TRUE(Requests("QA70NXDll_CVCmd").contains("010903610005"));
    EXPECT_TRUE(shortRange->LogText().contains("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"));
    sim.ClearTrace();
    shortRange->cmdResetSetH2RF->click();
    // The list is exact: the gain command goes first, the register write second, and a missing or
    // doubled command fails here.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList({"01090468010130", "010903610005"}));
    sim.ClearTrace();
    EXPECT_EQ(shortRange->DEMO_QA70NX_A_reconnect_iso14443B(), 0);
    EXPECT_TRUE(Requests("QA70NXDll_CVCmd").contains("010903610005"));
}

TEST_F(ShortRangeWindow, RfPorSwitchesTheFieldOffAndSelectsIso14443BAgain)
{
    OpenShortRange("BRN512", {Chip("BRN512")});
    shortRange->cmdResetSetH2RF->click();
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList({"0000", "03010180"}));
    // mid(3) drops the three titles of the load, which stay in the log although the trace was
    // emptied.
    EXPECT_EQ(Titles(shortRange->LogText()).mid(3),
              QStringList({"QA70NX RF OFF", "QA70NX CONFIGURATION : ISO14443-B protocol",
                           "QA70NX CONFIGURATION : INCREASE DEMOD GAIN"}));
}

// ---- Single commands ------------------------------------------------------------

TEST_F(ShortRangeWindow, SlotMarkerFrameComesFromTheFourBitBoxes)
{
    OpenShortRange("BRN512", {});
    struct Case {
        const char* bits;   // SN(3) SN(2) SN(1) SN(0)
        const char* frame;
    };
    // The four bits make the high digit of the frame, and the low digit is a constant 6: 1000 is 8
    // and gives 86, 0001 gives 16, 0000 gives 06.
    for (const Case c : {Case{"0000", "06"}, Case{"1111", "F6"}, Case{"1000", "86"}, Case{"0001", "16"}}) {
        // The string has its highest bit first while the boxes are numbered by bit, so character 0
        // goes to box 3.
        for (int i = 0; i < 4; ++i)
            shortRange->txt_ISO14443B_SN[3 - i]->setText(QString(QChar::fromLatin1(c.bits[i])));
        // Leaves one frame a case in the trace, to compare with a list of one entry.
        sim.ClearTrace();
        shortRange->cmd_ISO14443B_SlotMarker->click();
        EXPECT_EQ(Requests(), QStringList{c.frame}) << c.bits;
    }
    EXPECT_TRUE(shortRange->LogText().contains("\tSLOT MARKER\r\n"));
}

TEST_F(ShortRangeWindow, BoxesTakeOnlyTheirDigitsAndAreRewrittenOnLeaving)
{
    OpenShortRange("BRN512", {});
    QLineEdit* chip = shortRange->txt_ISO14443B_ChipID;
    chip->clear();
    // Typed keys pass the box's input check one by one: g is refused, 5 is taken.
    Type(chip, "g5");
    EXPECT_EQ(chip->text(), "5");
    // Leaving the box brings it into byte form: one digit is padded with a zero, and small letters
    // become capitals.
    Leave(chip);
    EXPECT_EQ(chip->text(), "05");
    // setText goes round the check that typed keys meet, so the box can hold text that was not
    // checked until it is left.
    chip->setText("ab");
    Leave(chip);
    EXPECT_EQ(chip->text(), "AB");
    chip->setText("zz");   // pasted: taken as an empty box
    Leave(chip);
    EXPECT_EQ(chip->text(), "");

    QLineEdit* sn = shortRange->txt_ISO14443B_SN[2];
    sn->clear();
    Type(sn, "21");
    EXPECT_EQ(sn->text(), "1");
    struct Case {
        const char* pasted;
        const char* after;
    };
    // The results fit keeping the lowest bit of a hex digit: 3 is 11 in binary and gives 1, A is
    // 1010 and gives 0. An empty box and a letter that is no hex digit both become 0.
    for (const Case c : {Case{"", "0"}, Case{"3", "1"}, Case{"A", "0"}, Case{"G", "0"}}) {
        sn->setText(c.pasted);
        Leave(sn);
        EXPECT_EQ(sn->text(), c.after) << c.pasted;
    }
}

TEST_F(ShortRangeWindow, InitiateSelectAndGetUidDriveOneChip)
{
    OpenShortRange("BRN512", {Chip("BRN512")});
    shortRange->cmd_ISO14443B_Initiate->click();
    const QString id = shortRange->txt_ISO14443B_ChipID->text();
    // Stops the test here if no identifier came, since the Select frame below is built from it.
    ASSERT_EQ(id.size(), 2);
    EXPECT_EQ(shortRange->txt_ISO14443B_request->text(), "0600");
    shortRange->cmd_ISO14443B_GetUID->click();
    EXPECT_TRUE(shortRange->txt_ISO14443B_UID->text().isEmpty());   // not selected yet
    shortRange->cmd_ISO14443B_Select->click();
    EXPECT_EQ(Requests().last(), "0E" + id);
    shortRange->cmd_ISO14443B_GetUID->click();
    EXPECT_EQ(shortRange->txt_ISO14443B_UID->text(), kChipUid);
    shortRange->cmd_ISO14443B_Completion->click();
    EXPECT_EQ(sim.TagState(0)["state"]["state"], "Deactivated");
    // The GET UID that brought nothing is logged like the others, so its title stands both before
    // and after SELECT.
    EXPECT_EQ(Titles(shortRange->LogText()).mid(3),
              QStringList({"INITIATE", "GET UID", "SELECT", "GET UID", "COMPLETION"}));
}

TEST_F(ShortRangeWindow, AnEmptyAnswerLeavesTheChipIdentifierEmptyAndSelectSendsTheCodeAlone)
{
    OpenShortRange("BRN512", {Chip("BRN512")});
    // A clean status with no data behind it. The override is taken by Initiate, the first exchange
    // after the window has opened.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8000");
    shortRange->cmd_ISO14443B_Initiate->click();
    EXPECT_EQ(shortRange->txt_ISO14443B_answer->text(), "8000");
    EXPECT_TRUE(shortRange->txt_ISO14443B_ChipID->text().isEmpty());
    shortRange->cmd_ISO14443B_Select->click();
    EXPECT_EQ(Requests().last(), "0E");
}

TEST_F(ShortRangeWindow, ALostLinkIsReconnectedAndTheFrameSentOnceMore)
{
    OpenShortRange("BRN512", {});
    // Status 5 is what the window takes for a lost link. It selects the protocol again and repeats
    // the frame; the repeat is not overridden and gets 8700, the result of a field without chips.
    sim.OverrideNext("QA70NXDll_SendReceive", 5, "");
    shortRange->cmd_ISO14443B_Pcall16->click();
    EXPECT_EQ(Requests(), QStringList({"0604", "0604"}));
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"03010180"});
    EXPECT_EQ(shortRange->txt_ISO14443B_answer->text(), "8700");
    // The repeat belongs to the same command, so the log carries its title once.
    EXPECT_EQ(shortRange->LogText().count("\tPCALL16\r\n"), 1);
}

TEST_F(ShortRangeWindow, AnyFrameGoesAsTypedAndItsColourTellsWholeBytes)
{
    OpenShortRange("BRN512", {});
    QLineEdit* frame = shortRange->txt_ISO14443B_AnyFrame;
    shortRange->cmd_ISO14443B_SendFrame->click();
    // An empty box sends nothing at all, so the trace stays as empty as it was after opening.
    EXPECT_TRUE(Calls().isEmpty());
    // One digit is half a byte and turns the box red; the second digit completes the byte and
    // clears the colour.
    Type(frame, "0");
    EXPECT_TRUE(iso14443b::AnyFrameIsRed(frame));
    Type(frame, "b");
    EXPECT_FALSE(iso14443b::AnyFrameIsRed(frame));
    // Both the blank and the G are refused, and the small b keeps its case, also in the frame sent
    // below.
    Type(frame, " G");
    EXPECT_EQ(frame->text(), "0b");
    shortRange->cmd_ISO14443B_SendFrame->click();
    EXPECT_EQ(Requests(), QStringList{"0b"});
    EXPECT_TRUE(shortRange->LogText().contains("\tSEND FRAME\r\n"));
    frame->setText("060");
    Leave(frame);
    EXPECT_TRUE(iso14443b::AnyFrameIsRed(frame));
    // The colour is a hint and does not lock the button, even at three digits.
    EXPECT_TRUE(shortRange->cmd_ISO14443B_SendFrame->isEnabled());
}

// ---- Anticollision ------------------------------------------------------------------

namespace {

// One field of chips and what the 16 cells must show after a scan. A slot may appear twice in
// chipSlots to make two chips collide.
struct AnticollisionCase {
    const char* name;
    std::vector<int> chipSlots;   // one chip per entry, its slot
    QStringList cells;        // filled cells, "slot"
    // True in the rows where exactly one slot names a chip; a collided slot does not count as one.
    bool uidRead;
    QStringList collided = {};   // cells naming chips that answered together
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// AnticollisionCase.
void PrintTo(const AnticollisionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShortRangeAnticollision : public Iso14443bWindowTest,
                                public ::testing::WithParamInterface<AnticollisionCase> {};

} // namespace

TEST_P(ShortRangeAnticollision, EveryChipAloneInItsSlotIsListedAndSelected)
{
    const AnticollisionCase& c = GetParam();
    std::vector<nlohmann::json> tags;
    // Chips differ in seed (11, 18, 25) and in the last UID byte (A0, B0, C0), so that two in one
    // slot are still two different chips.
    for (size_t i = 0; i < c.chipSlots.size(); ++i)
        tags.push_back(Chip("BRN512", {{"slot", c.chipSlots[i]}, {"seed", 11 + 7 * int(i)}},
                            "D0023300112233" + std::string(1, char('A' + i)) + "0"));
    OpenShortRange("BRN512", tags);
    shortRange->cmd_ISO14443B_Anticollision->click();

    QStringList filled;
    QStringList collided;
    for (int n = 0; n < 16; ++n) {
        const QString cell = shortRange->SlotCell(n);
        // A cell is in one of three states: the bare slot number, the collision text, or a chip's
        // identifier.
        if (cell == QString::number(n) + ": " + frmQA70NX_ISO14443B_UI::kSlotCollision) {
            collided << QString::number(n);
        } else if (cell != QString::number(n) + ": ") {
            filled << QString::number(n);
            EXPECT_TRUE(cell.startsWith(QString::number(n) + ":  ChipID = ")) << cell.toStdString();
            EXPECT_TRUE(cell.endsWith(u' '));
            // The cell ends in two identifier digits and a blank, so the character before the
            // blank is the identifier's low digit. It equals the slot: C for slot 12.
            EXPECT_EQ(cell.mid(cell.size() - 2, 1), QString::number(n, 16).toUpper());   // its slot nibble
        }
    }
    EXPECT_EQ(filled, c.cells);
    EXPECT_EQ(collided, c.collided);
    const QStringList titles = Titles(shortRange->LogText());
    EXPECT_EQ(titles.count("GET UID"), c.uidRead ? 1 : 0);
    // The scan runs on to the last slot, whatever it found before.
    EXPECT_EQ(titles.count("SLOT MARKER (15)"), 1);
    EXPECT_EQ(shortRange->txt_ISO14443B_UID->text().isEmpty(), !c.uidRead);
    if (c.uidRead) {
        const QString cell = shortRange->SlotCell(c.cells.front().toInt());
        EXPECT_EQ(shortRange->txt_ISO14443B_ChipID->text(), cell.mid(cell.size() - 3, 2));
    }
    EXPECT_TRUE(shortRange->cmd_ISO14443B_Anticollision->isEnabled());
}

// TwoApart reads no UID because two chips are named, whereas TwoCollidingAndOne reads that of the
// chip in slot 14, the single one named.
INSTANTIATE_TEST_SUITE_P(
    Fields, ShortRangeAnticollision,
    ::testing::Values(AnticollisionCase{"Empty", {}, {}, false},
                      AnticollisionCase{"OneInSlot0", {0}, {"0"}, true},
                      AnticollisionCase{"OneInSlot9", {9}, {"9"}, true},
                      AnticollisionCase{"TwoApart", {2, 12}, {"2", "12"}, false},
                      AnticollisionCase{"TwoColliding", {5, 5}, {}, false, {"5"}},
                      AnticollisionCase{"TwoCollidingAndOne", {5, 5, 14}, {"14"}, true, {"5"}}));

TEST_F(ShortRangeWindow, AnticollisionSelectsEachChipAsItsSlotComesAndReadsTheLoneChipsUid)
{
    OpenShortRange("BRN512", {Chip("BRN512", {{"slot", 9}})});
    shortRange->cmd_ISO14443B_Anticollision->click();
    // Slot 9 is column 3, row 0.
    const QString cell = shortRange->fgISO14443Banticol->item(0, 3)->text();
    ASSERT_TRUE(cell.startsWith("9:  ChipID = "));
    const QString id = cell.mid(cell.size() - 3, 2);
    const QStringList titles = Titles(shortRange->LogText());
    const int marker = titles.indexOf("SLOT MARKER (9)");
    ASSERT_GE(marker, 0);
    // The chip is selected right after its own slot marker, before the scan moves on to slot 10.
    EXPECT_EQ(titles[marker + 1], "SELECT ChipID = " + id);
    // With one chip found, the scan ends by selecting it once more and reading its UID.
    EXPECT_EQ(titles.mid(titles.size() - 2), QStringList({"SELECT", "GET UID"}));
    // The scan opens with an RF power-on reset: field off, protocol, gain, and then the reset to
    // inventory as the third title after the first.
    EXPECT_EQ(titles.indexOf("RESET TO INVENTORY"), titles.indexOf("QA70NX RF OFF") + 3);
    EXPECT_EQ(shortRange->txt_ISO14443B_UID->text(), kChipUid);
    EXPECT_EQ(Requests().mid(0, 3), QStringList({"0C", "0600", "0604"}));
}

TEST_F(ShortRangeWindow, LoopKeepsTheLastLoneChipsIdentifierWhileLaterCyclesFindSeveral)
{
    OpenShortRange("BRN512", {Chip("BRN512", {{"slot", 2}}, "D00233001122AA01"),
                              Chip("BRN512", {{"slot", 7}, {"seed", 1}}, "D00233001122AA02"),
                              Chip("BRN512", {{"slot", 7}, {"seed", 2}}, "D00233001122AA03")});
    shortRange->chkAnticollisionLoop->setChecked(true);
    // Once the first cycle has read its lone chip, the third chip moves to a
    // slot of its own; the loop is unticked during the second cycle.
    bool moved = false;
    QString firstId;
    // Both hooks are set before the click, because the click does not return until the loop has
    // ended. The UID box filling marks the end of the first cycle, in which slot 2 is alone and
    // slot 7 collides.
    OnceWhen([&] { return !shortRange->txt_ISO14443B_UID->text().isEmpty(); },
             [&] {
                 moved = true;
                 firstId = shortRange->txt_ISO14443B_ChipID->text();
                 sim.SetTagState(2, {{"slot", 11}});
             });
    // The second PCALL16 entry shows that the second cycle is under way; unticking the box now
    // lets that cycle finish and starts no third.
    OnceWhen([&] { return Entries(shortRange->LogText(), "PCALL16") == 2; },
             [&] { shortRange->chkAnticollisionLoop->setChecked(false); });
    shortRange->cmd_ISO14443B_Anticollision->click();
    ASSERT_TRUE(moved);
    ASSERT_EQ(firstId.size(), 2);
    // The second cycle names chips in slots 2, 7 and 11, so no UID is read and its box is empty,
    // while the identifier box still shows the chip of the first cycle.
    EXPECT_EQ(shortRange->txt_ISO14443B_ChipID->text(), firstId);
    EXPECT_TRUE(shortRange->txt_ISO14443B_UID->text().isEmpty());
    EXPECT_TRUE(shortRange->SlotCell(7).contains("ChipID"));
    EXPECT_TRUE(shortRange->SlotCell(11).contains("ChipID"));
    EXPECT_EQ(Titles(shortRange->LogText()).count("PCALL16"), 2);
    EXPECT_FALSE(tw::App().gIso14443BLoop);
}

TEST_F(ShortRangeWindow, ALostLinkOnASlotMarkerIsReconnectedAndTheScanGoesOn)
{
    OpenShortRange("BRN512", {Chip("BRN512", {{"slot", 3}})});
    // After slot marker 1 the next exchange, slot marker 2, finds the link lost.
    OnceWhen([this] { return Requests().contains("16"); },
             [this] { sim.OverrideNext("QA70NXDll_SendReceive", 5, ""); });
    shortRange->cmd_ISO14443B_Anticollision->click();
    const QStringList sent = Requests();
    EXPECT_EQ(sent.count("26"), 2);
    // The two frames of slot marker 2 stand next to each other and marker 3 follows directly: 26,
    // 26, 36.
    EXPECT_EQ(sent.indexOf("26") + 2, sent.indexOf("36"));
    EXPECT_EQ(Titles(shortRange->LogText()).count("SLOT MARKER (2)"), 1);
    EXPECT_TRUE(shortRange->SlotCell(3).contains("ChipID"));
}

TEST_F(ShortRangeWindow, AnEmptyCleanAnswerInASlotNamesNoChip)
{
    OpenShortRange("BRN512", {});
    OnceWhen([this] { return Requests().contains("16"); },
             [this] { sim.OverrideNext("QA70NXDll_SendReceive", 0, "8000"); });
    shortRange->cmd_ISO14443B_Anticollision->click();
    EXPECT_EQ(shortRange->SlotCell(2), "2: ");
    // contains compares whole entries, so this looks for a Select frame without an identifier
    // behind it.
    EXPECT_FALSE(Requests().contains("0E"));
    EXPECT_TRUE(shortRange->txt_ISO14443B_ChipID->text().isEmpty());
}

TEST_F(ShortRangeWindow, ASlotAnswerWithABadStatusByteLeavesTheSlotEmpty)
{
    OpenShortRange("BRN512", {Chip("BRN512", {{"slot", 2}})});
    // The answer of slot marker 2 comes with a CRC error in its status byte.
    OnceWhen([this] { return Requests().contains("16"); }, [this] { sim.StatusByteNext(0x01); });
    shortRange->cmd_ISO14443B_Anticollision->click();
    EXPECT_EQ(shortRange->SlotCell(2), "2: ");
    EXPECT_TRUE(shortRange->txt_ISO14443B_UID->text().isEmpty());
}

TEST_F(ShortRangeWindow, ClosingDuringTheAnticollisionEndsItAfterTheCurrentExchange)
{
    OpenShortRange("BRN512", {Chip("BRN512", {{"slot", 4}})});
    shortRange->chkAnticollisionLoop->setChecked(true);
    OnceWhen([this] { return Requests().contains("16"); }, [this] { shortRange->close(); });
    shortRange->cmd_ISO14443B_Anticollision->click();
    // The window is closed while marker 1 is on its way. No marker 2 follows, and the ticked loop
    // box starts no new cycle.
    EXPECT_EQ(Requests(), QStringList({"0C", "0600", "0604", "16"}));
    EXPECT_FALSE(tw::App().gIso14443BLoop);
}

// ---- The field a user meets on first start --------------------------------------

#include <QFile>

TEST_F(ShortRangeWindow, DefaultFieldHoldsAShortRangeChipWithData)
{
    QFile file(QCoreApplication::applicationDirPath() + "/data/field.json");
    // Stops here if the file beside the test program cannot be opened, as there would be nothing
    // to parse.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::json field = nlohmann::json::parse(file.readAll().toStdString());
    OpenShortRange("BRN4K", field["tags"].get<std::vector<nlohmann::json>>());
    shortRange->cmd_ISO14443B_Anticollision->click();
    EXPECT_EQ(shortRange->txt_ISO14443B_UID->text(), "D002330011223344");
    // The lower box keeps its 00 from the load, so the read covers blocks 0 and 1 and gives two
    // lines.
    shortRange->memory->txtUserAddress[1]->setText("01");
    shortRange->cmd_ISO14443B_Read->click();
    EXPECT_EQ(Lines(shortRange->memory->lstReadView), QStringList({"0000   77 67 61 54 ", "0001   20 6B 72 65 "}));
}
