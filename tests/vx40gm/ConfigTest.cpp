// The CONFIGURATION tab of the VX40GM window against simulated VX40GM tags: the registers
// read one by one and all together, decoded into the grid, and written through the
// "Data in Page" panel, the tag's registers read back.

#include "Vx40gmFixture.h"

namespace vx40gmtest {
namespace {

// Zero-based index, so this is the fourth tab; a tab inserted before it shifts the number.
constexpr int kConfigurationTab = 3;
// Compared with the dialog text character for character, spelling included, so it can change only
// together with the window's own text.
constexpr const char* kAddressWarning = "Invalid Address: check for Hexadecimal format or Adress value";
// What a read lists when no usable answer comes. It differs from "no Tag answer", listed for flags
// 03, and from a write, which lists the raw 8700.
const QString kNoAnswer = "no detected answer";

// Area rights 01 with two areas, area 2 rights 10, no EAS protection, counter cleared,
// counter 1234h, tamper, unlocked, KID A5.
const nlohmann::json kRegisters = {{"registers", {"0D", "02", "00", "02", "3412", "01", "00", "A5"}}};

class Vx40gmConfiguration : public Vx40gmWindow {
protected:
    // Opens the window with one tag holding the given registers and brings the configuration tab
    // forward. Tests that need other contents pass their own JSON instead of kRegisters.
    void OpenOn(const std::string& product, nlohmann::json extra = kRegisters)
    {
        OpenOne(product, extra);
        window->tabStripchoice->setCurrentIndex(kConfigurationTab);
    }
    // Column 3 holds the decoded value. Text there starts with a blank, a failed read leaves
    // exactly " ", and a row whose register has not been read is "", so the three states can be
    // told apart.
    QString Cell(int row) const { return window->fgCFG->item(row, 3)->text(); }
    // Rows 1 to 16 belong to the eight registers in order, taking 3, 2, 2, 3, 1, 2, 2 and 1 rows.
    QStringList DataColumn() const
    {
        QStringList out;
        for (int r = 1; r <= 16; ++r)
            out << Cell(r);
        return out;
    }
    // The id is typed as free text, so malformed ids and pointers beyond the eight registers, such
    // as 1F, can be tried too.
    void ReadRegister(const QString& id)
    {
        window->cboConfigID->setCurrentText(id);
        window->cmdReadConfig->click();
    }
    // The order matters. The show button checks the id, so that is set first; it also presets the
    // data field to "00 ", so the value can only go in afterwards. The last click sends the
    // request and, on success, closes the panel.
    void WriteRegister(const QString& id, const QString& value)
    {
        window->cboConfigID->setCurrentText(id);
        window->cmdShowWriteConfig->click();
        window->PWData[0]->setText(value);
        window->cmdWriteUser->click();
    }
};

TEST_F(Vx40gmConfiguration, ReadConfigDecodesEachRegisterIntoItsRows)
{
    OpenOn("VX40GM512");
    // Register 02 has to stay out of these cases, because the test ends by expecting row 6, its
    // first row, to be still empty.
    struct Case {
        const char* id;
        const char* request;
        const char* line;
        std::vector<std::pair<int, const char*>> cells;
    };
    // Fields are taken from the low bits up. 0D is 00001 1 01 in binary: bits 1-0 give row 1 "
    // 01", bit 2 gives row 2 " 1", and the upper five give row 3 " 00001". The listed line is
    // seven blanks and a 12-character data field, four bytes of three characters, so one byte is
    // followed by ten blanks. The counter shows its bytes as they arrive, 3412, not swapped to
    // 1234.
    const Case cases[] = {
        {"00", "02A00200", "       0D          ", {{1, " 01"}, {2, " 1"}, {3, " 00001"}}},
        {"01", "02A00201", "       02          ", {{4, " 10"}, {5, " 000000"}}},
        {"03", "02A00203", "       02          ", {{8, " 0"}, {9, " 1"}, {10, " 000000"}}},
        {"04", "02A00204", "       34 12       ", {{11, " 3412h"}}},
        {"05", "02A00205", "       01          ", {{12, " 1"}, {13, " 0000000"}}},
        {"07", "02A00207", "       A5          ", {{16, " A5h"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The trace accumulates over calls; without clearing it the one-entry comparison below
        // would fail from the second case on.
        sim.ClearTrace();
        ReadRegister(c.id);
        EXPECT_EQ(Requests(), (QStringList{c.request}));
        EXPECT_EQ(Lines(window->lstReadView), (QStringList{c.line}));
        for (const auto& [row, text] : c.cells)
            EXPECT_EQ(Cell(row), text) << "row " << row;
        EXPECT_TRUE(window->lstReadView->isEnabled());
        EXPECT_TRUE(window->cmdReadConfig->isEnabled());
    }
    // The explanation still shows the last case, register 07, with the same padded data field.
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Data = A5          ");
    EXPECT_TRUE(window->LogText().contains("READ CONFIG"));
    // Rows of registers not read stay empty.
    EXPECT_EQ(Cell(6), "");
}

TEST_F(Vx40gmConfiguration, AFailedReadBlanksTheRegisterAndListsTheText)
{
    OpenOn("VX40GM512");
    // A good read first, so that the blank found later proves the failed read cleared the row and
    // that it was not merely unfilled.
    ReadRegister("07");
    ASSERT_EQ(Cell(16), " A5h");
    // The answer is 80, a length of 05, then five bytes: flags 01 with error code 15, two CRC
    // bytes and status 00. With status 00 the CRC is not checked, so zeros will do.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8005" "0115" "000000"));
    ReadRegister("07");
    EXPECT_EQ(Cell(16), " ");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       (15) Block is read-protected"}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "(15) Block is read-protected");

    // A pointer above 07 is read and listed; the grid stays as it is.
    ReadRegister("04");
    // Register 04 was read just before so that row 11 holds a value which the read of 1F could
    // disturb.
    sim.ClearTrace();
    ReadRegister("1F");
    EXPECT_EQ(Requests(), (QStringList{"02A0021F"}));
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       (10) Block address not available"}));
    EXPECT_EQ(Cell(11), " 3412h");
}

TEST_F(Vx40gmConfiguration, TheConfigIdMustBeTwoHexDigits)
{
    OpenOn("VX40GM512");
    // Too short, too long, not hexadecimal, and empty.
    for (const char* typed : {"5", "123", "G1", ""}) {
        SCOPED_TRACE(typed);
        dialogs.clear();
        window->cboConfigID->setCurrentText(typed);
        window->cmdReadConfig->click();
        window->cmdShowWriteConfig->click();
        EXPECT_TRUE(Requests().isEmpty());
        EXPECT_FALSE(window->fraPageWrite->isVisible());
        // Two warnings, one from the read button and one from the show button: both check the id
        // before doing anything else.
        EXPECT_EQ(dialogs.messages(), (QStringList{kAddressWarning, kAddressWarning}));
    }
    EXPECT_TRUE(window->cmdReadConfig->isEnabled());
}

TEST_F(Vx40gmConfiguration, ReadAllListsEightRegistersAndGoesOnPastAFailure)
{
    OpenOn("VX40GM02K");
    // The tag refuses register 5: the answer after register 4's request is replaced.
    QObject::connect(window->txt_VX40GM_request, &QLineEdit::textChanged, window, [this](const QString& t) {
        if (t == "02A00204")
            sim.OverrideNext("QA70NXDll_SendReceive", 0, "8005" "0110" "000000");
    });
    window->cmdReadALLConfig->click();
    EXPECT_EQ(Requests(), (QStringList{"02A00200", "02A00201", "02A00202", "02A00203", "02A00204", "02A00205",
                                       "02A00206", "02A00207"}));
    EXPECT_EQ(Lines(window->lstReadView),
              (QStringList{"0   0D          ", "1   02          ", "2   00          ", "3   02          ",
                           "4   34 12       ", "5   (10) Block address not available", "6   00          ",
                           "7   A5          "}));
    // Register 5 owns rows 12 and 13, and both turn to a single blank; the rows after them are
    // still filled.
    EXPECT_EQ(DataColumn(), (QStringList{" 01", " 1", " 00001", " 10", " 000000", " 0", " 0000000", " 0", " 1",
                                         " 000000", " 3412h", " ", " ", " 0", " 0000000", " A5h"}));
    EXPECT_EQ(tw::App().gReadViewTop, 1);
}

TEST_F(Vx40gmConfiguration, ReadAllWithoutATagListsNoAnswerForEachRegister)
{
    Open("VX40GM512", nlohmann::json::array());
    window->tabStripchoice->setCurrentIndex(kConfigurationTab);
    window->cmdReadALLConfig->click();
    QStringList expected;
    for (int i = 0; i < 8; ++i)
        expected << QString::number(i) + "   " + kNoAnswer;
    EXPECT_EQ(Lines(window->lstReadView), expected);
    // With no tag, the rows become " " and not "", since a read was attempted for each of them.
    EXPECT_EQ(DataColumn(), QStringList(16, " "));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "");
}

TEST_F(Vx40gmConfiguration, WithTheOptionFlagEachEntryBeginsWithItsGroupsFirstByte)
{
    OpenOn("VX40GM512");
    window->chkOptionFlag->setChecked(true);
    // Length 06 is one more than a plain one-byte answer: flags 00, the extra byte 01, data 0D,
    // two CRC bytes and status 00. The extra byte is listed ahead of the data, while the grid must
    // decode 0D and not 01.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8006" "00" "01" "0D" "0000" "00"));
    ReadRegister("00");
    EXPECT_EQ(Requests(), (QStringList{"42A00200"}));
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       01   0D          "}));
    EXPECT_EQ(Cell(1), " 01");
}

TEST_F(Vx40gmConfiguration, WriteConfigSendsTheRegisterAndItsByte)
{
    OpenOn("VX40GM512");
    // Data rate 0 leaves the flags byte at 00, where the reads in the other tests start with 02.
    window->optDataRate[0]->click();
    sim.ClearTrace();
    window->cboConfigID->setCurrentText("03");
    window->cmdShowWriteConfig->click();
    EXPECT_TRUE(window->fraPageWrite->isVisible());
    EXPECT_EQ(window->fraPageWrite->title(), "Data");
    EXPECT_EQ(window->cmdWriteUser->text(), "Write configuration");
    EXPECT_EQ(window->PWData[0]->text(), "00 ");
    // One byte is written, so only the first data field is offered. While the panel is open the
    // tabs are disabled and the address is read-only; both are restored after the write.
    EXPECT_FALSE(window->PWData[1]->isVisible());
    EXPECT_FALSE(window->tabStripchoice->isEnabled());
    EXPECT_TRUE(window->txtUserSingleAddress[0]->isReadOnly());
    window->PWData[0]->setText("01");
    window->cmdWriteUser->click();
    // Flags 00, command A1, then 02, register 03 and data 01.
    EXPECT_EQ(Requests(), (QStringList{"00A1020301"}));
    EXPECT_TRUE(window->LogText().contains("WRITE CONFIG"));
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     (00) No error during Prog sequence"}));
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Done");
    EXPECT_FALSE(window->fraPageWrite->isVisible());
    EXPECT_TRUE(window->tabStripchoice->isEnabled());
    EXPECT_FALSE(window->txtUserSingleAddress[0]->isReadOnly());
    // Read from the simulated tag itself, so the test does not rest on what the window claims.
    EXPECT_EQ(sim.TagState(0)["registers"][3], "01");
}

TEST_F(Vx40gmConfiguration, ALockedConfigurationRefusesWritesWithHs)
{
    OpenOn("VX40GM512");
    // Writing 01 to register 06 locks the configuration, so this write must succeed before the
    // refusal of register 07 can be tested.
    WriteRegister("06", "01");
    ASSERT_EQ(window->lblWriteTime->text(), "OK");
    WriteRegister("07", "5A");
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     (12) Block is locked, content cannot be changed"}));
    EXPECT_EQ(sim.TagState(0)["registers"][7], "A5");
}

TEST_F(Vx40gmConfiguration, AMissingWriteAnswerShowsInTheExplanationAndEmptiesTheLabel)
{
    OpenOn("VX40GM512");
    // A successful write leaves "OK" in the label, so the empty label below shows that the failed
    // write cleared it.
    WriteRegister("07", "11");
    ASSERT_EQ(window->lblWriteTime->text(), "OK");
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700"));
    WriteRegister("07", "22");
    EXPECT_EQ(window->lblWriteTime->text(), "");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "8700");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     8700"}));
}

TEST_F(Vx40gmConfiguration, CancelAndBadDataSendNothing)
{
    OpenOn("VX40GM512");
    window->cmdShowWriteConfig->click();
    window->cmdCancelWriteUser->click();
    EXPECT_FALSE(window->fraPageWrite->isVisible());
    EXPECT_TRUE(window->cmdReadConfig->isEnabled());
    window->cmdShowWriteConfig->click();
    // Not hexadecimal, so the write button must stop before a request goes out.
    window->PWData[0]->setText("ZZ");
    window->cmdWriteUser->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(sim.TagState(0)["registers"][0], "0D");
}

TEST_F(Vx40gmConfiguration, FastModeSwitchesTheConfigurationButtonsOff)
{
    OpenOn("VX40GM512");
    // click() emits clicked(), which setChecked() would not; the second click below unchecks the
    // box again.
    window->chkFastOption->click();
    // The list type is spelled out because the widgets have different classes and a bare braced
    // list would not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{window->cmdReadALLConfig, window->cmdReadConfig,
                                                     window->cmdShowWriteConfig, window->cboConfigID})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    window->chkFastOption->click();
    EXPECT_TRUE(window->cmdReadConfig->isEnabled());
}

// The frame every protection command shares, through Read Config and Write Config.
TEST_F(Vx40gmConfiguration, TheFrameChecksStatusByteCrcAndFlags)
{
    OpenOn("VX40GM512");
    const QString frame = "000D";
    const QString crc = tw::CRC16_HexString(frame);
    struct Case {
        const char* name;
        QString answer;
        QString line;
        bool logsCrcOk;
        bool logsCrcHs;
    };
    // The last byte decides: 00 takes the frame unchecked and logs nothing about the CRC, 08 has
    // the CRC compared. On a mismatch the data is dropped and the read ends like one without a
    // tag.
    const Case cases[] = {
        {"status 00, wrong CRC: taken", "8005" + frame + "0000" + "00", "       0D          ", false, false},
        {"status 08, good CRC: taken", "8005" + frame + crc + "08", "       0D          ", true, false},
        {"status 08, wrong CRC: dropped", "8005" + frame + "0000" + "08", "       " + kNoAnswer, false, true},
        {"flags 03", "8005" "0300" "000000", "       no Tag answer", false, false},
        {"no tag", "8700", "       " + kNoAnswer, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log checks search the whole text, so a line left from the previous case would count
        // as a match.
        window->cmdClearLog->click();
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, c.answer.toStdString()));
        ReadRegister("00");
        EXPECT_EQ(Lines(window->lstReadView), (QStringList{c.line}));
        EXPECT_EQ(window->LogText().contains("  08 -> CRC OK"), c.logsCrcOk);
        EXPECT_EQ(window->LogText().contains("  08 -> CRC HS (expected=" + crc + ")"), c.logsCrcHs);
    }

    // Flags from the boxes and the data rate.
    SelectUid(kUidA);
    struct Flags {
        int rate;
        bool select, address, option;
        QString request;
    };
    // The flags byte is a sum: data rates 0, 1 and 3 give 00, 02 and 03, select adds 10, address
    // 20 and option 40, so the last case is 40+20+10+03 = 73. The UID is sent only when the
    // address flag is set, and stands before the register number.
    const Flags flags[] = {
        {0, true, false, false, "10A00200"},
        {1, false, true, false, "22A002" + LsbFirst(kUidA) + "00"},
        {3, true, true, true, "73A002" + LsbFirst(kUidA) + "00"},
    };
    for (const Flags& f : flags) {
        window->optDataRate[f.rate]->click();
        window->chk_Select_Address_flag[0]->setChecked(f.select);
        window->chk_Select_Address_flag[1]->setChecked(f.address);
        window->chkOptionFlag->setChecked(f.option);
        sim.ClearTrace();
        ReadRegister("00");
        EXPECT_EQ(Requests(), (QStringList{f.request}));
    }
}

// A long answer of result code A0 counts 256 bytes more: its status byte stands at 535.
TEST_F(Vx40gmConfiguration, ALongAnswerIsReadBeyond255Bytes)
{
    OpenOn("VX40GM512");
    // 1 flags byte and 262 data bytes, with 2 CRC bytes and 1 status byte, make 266 = 256 + 10,
    // hence the header A00A.
    const QString frame = "00" + QString("AB").repeated(262);
    const QString answer = "A00A" + frame + tw::CRC16_HexString(frame) + "08";
    // Guards the arithmetic of the test itself: 2 header, 263 frame and 2 CRC bytes precede the
    // status, 267 bytes or 534 hex digits, counted from zero here.
    ASSERT_EQ(answer.mid(534, 2), "08");
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, answer.toStdString()));
    ReadRegister("07");
    // The list keeps the first four data bytes and the grid the first one, however long the
    // answer; only the CRC log line shows that the whole frame was used.
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       AB AB AB AB "}));
    EXPECT_TRUE(window->LogText().contains("  08 -> CRC OK"));
    EXPECT_EQ(Cell(16), " ABh");

    // C0 adds 512: a tag frame of 700 bytes, its CRC checked over all of them.
    const QString longFrame = "00" + QString("CD").repeated(699);
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0,
                                 ("C0BF" + longFrame + tw::CRC16_HexString(longFrame) + "08").toStdString()));
    // Without this the "CRC OK" of the previous read would satisfy the last check.
    window->cmdClearLog->click();
    ReadRegister("07");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       CD CD CD CD "}));
    EXPECT_TRUE(window->LogText().contains("  08 -> CRC OK"));
}

} // namespace
} // namespace vx40gmtest
