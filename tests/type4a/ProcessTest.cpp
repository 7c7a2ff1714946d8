// The anticollision processes: one tag alone, a known UID, the board's list of
// every tag; then RATS, PPS and the two complete activations.
#include "ScreenPicture.h"
#include "ActivationTranscripts.h"
#include "LogTranscript.h"
#include "Type4aFixture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStackedWidget>

namespace {

// One tag with what the one-tag process must make of it. lastRow grows by two for each cascade
// level, one row for ANTICOL and one for SELECT, after the REQ A in row 1.
struct Cascade {
    nlohmann::json tag;
    int lastRow;            // the last grid row the process writes
    const char* collected;  // txtAnticolisionProcessUID
    bool selected;
};

}  // namespace

TEST_F(Zt52bTest, TheOneTagProcessAndTheCompleteActivationLogEachStepUnderItsTitle)
{
    Open({Tag(kUid7)});
    // Remembers where the log ends before the click, so that the transcript holds this run alone;
    // it is moved forward before the second run for the same reason.
    qsizetype from = window->LogText().size();
    window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
    EXPECT_EQ(LogTranscript(window->LogText().mid(from)),
              OneTagProcessTranscript("800620FC70080000"));
    from = window->LogText().size();
    window->cmdIso14443ACompleteProcedure->click();
    // The protocol selected again keeps the field: the tag the process selected takes the
    // first REQ-A as an error and drops back silently, and the second wakes it.
    const std::string kProtocol = "<stamp>\\tQA70NX CONFIGURATION : ISO14443-A protocol\\r\\n"
                                  "\\t\\t\\t>>> QA70NXDLL_SELECT, 02000280\\r\\n"
                                  "\\t\\t\\t<<< 0000";
    // The transcript writes tabs and line ends as visible escapes and replaces the time by
    // <stamp>, hence the doubled backslashes. In the frames the checksum follows the command:
    // E0803173 is the RATS E080 with 3173 behind it, and D0110052A6 is the PPS D01100 with 52A6.
    EXPECT_EQ(LogTranscript(window->LogText().mid(from)),
              "\\r\\n" + kProtocol + "\\r\\n"
              "<stamp>\\tRF field ON\\r\\n"
              "<stamp>\\tISO14443A REQ-A\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 26 07\\r\\n"
              "\\t\\t\\t<<< 8700" +
                  OneTagProcessTranscript("800620FC70080000") + "\\r\\n"
                  "<stamp>\\tISO14443-A RATS\\r\\n"
                  "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, E0803173 08\\r\\n"
                  "\\t\\t\\t<<< 800A0578807002A546080000\\r\\n"
                  "<stamp>\\tISO14443-A PPS\\r\\n"
                  "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, D0110052A6 08\\r\\n"
                  "\\t\\t\\t<<< 8006D07387080000\\r\\n" +
                  kProtocol + "\\r\\n" + kProtocol);
}

TEST_F(Zt52bTest, TheOneTagProcessAndTheCompleteActivationStopAtACollision)
{
    // The button is kept as a pointer to member because the window is opened inside the loop,
    // after this table is built.
    const struct {
        const char* run;
        QPushButton* frmQA70NX_ZT52B_UI::*button;
    } cases[] = {
        {"one-tag process", &frmQA70NX_ZT52B_UI::cmd_ISO14443A_Anticol_Process_QA70NX},
        {"complete activation", &frmQA70NX_ZT52B_UI::cmdIso14443ACompleteProcedure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        // Both UIDs have seven bytes, so in level 1 each tag answers 88, then 04, and they differ
        // from the third byte on: A1 against 51. The wake-up goes through and the collision
        // appears at ANTICOL 1.
        Open({Tag("04A1B2C3D4E5F6"), Tag("0451A2B3C4D5E6")});
        ((*window).*c.button)->click();
        const QStringList sent = Sent();
        // 9370 is SELECT 1. None may go out after a collision, since the UID bytes received are a
        // mixture of two tags.
        EXPECT_TRUE(sent.filter(QRegularExpression("^9370")).isEmpty()) << sent.join(' ').toStdString();
        EXPECT_TRUE(sent.filter(QRegularExpression("^E0")).isEmpty()) << "no RATS";
        EXPECT_TRUE(window->txtAnticolisionProcessUID->text().isEmpty());
        EXPECT_TRUE(window->LogText().contains(
            "\tISO14443A ANTICOL 1\r\n\t\t\tNote: collision: more than one tag answered"))
            << window->LogText().toStdString();
        // The tag was woken but never selected, so it stays one state short of Active.
        EXPECT_EQ(sim.TagState(0).value("state", ""), "Ready");
    }
}

// The board's anticollision tells the tags apart that collided in the one-tag
// process: once it has listed them, the window no longer says they collided.
TEST_F(Zt52bTest, AMultiTagRunThatListsTheTagsClearsTheCollisionOfTheOneTagProcess)
{
    Open({Tag("04A1B2C3D4E5F6"), Tag("0451A2B3C4D5E6")});
    window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
    // Asserted first, because the empty label expected at the end proves nothing unless the
    // message had been there.
    ASSERT_EQ(window->lblAnticolisionProcessOutcome->text(), "collision: more than one tag answered");
    window->cmd_ISO14443A_MultiTags_Process_QA70NX->click();
    // A second filled row means that both tags were listed, which is the condition for dropping
    // the collision message.
    ASSERT_EQ(Cell(window->fgMultiTagsAnticolProcess, 2, 0), "2");
    EXPECT_EQ(window->lblAnticolisionProcessOutcome->text(), "");
}

TEST_F(Zt52bTest, TheOneTagProcessWalksAsManyLevelsAsTheSaksAsk)
{
    // The UID length sets the last row: 4 bytes take one level and end in row 3, 7 bytes take two
    // and end in row 5, 10 bytes take three and end in row 7.
    const Cascade cases[] = {
        {Tag("11223344", {}, "ISO14443A"), 3, "11223344", true},
        {Tag("11223344", {{"sak", "0C"}}, "ISO14443A"), 3, "11223344", true},
        {Tag(kUid7), 5, kUid7, true},
        {Tag(kUid10), 7, kUid10, true},
    };
    for (const Cascade& c : cases) {
        Open({c.tag});
        window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
        EXPECT_EQ(window->txtAnticolisionProcessUID->text(), c.collected) << c.tag.dump();
        EXPECT_EQ(window->boolTagSelected, c.selected) << c.tag.dump();
        EXPECT_EQ(StepCell(1, 0), "  REQ A");
        EXPECT_EQ(StepCell(1, 1), " 26");
        // Turns the row back into the level: row 5 gives (5 - 1) / 2 = 2, so the cell must read
        // SELECT 2. The row after it must be empty, which shows that no further level was tried.
        EXPECT_EQ(StepCell(c.lastRow, 0), QString("  SELECT %1").arg((c.lastRow - 1) / 2));
        EXPECT_TRUE(StepCell(c.lastRow + 1, 0).isEmpty()) << c.tag.dump();
        // The simulator's own view: the tag has accepted its last SELECT, but no RATS has followed
        // yet.
        EXPECT_EQ(TagStateName(0), "Active") << c.tag.dump();
        window.reset();
    }
}

TEST_F(Zt52bTest, TheOneTagProcessStopsAtTheFirstStepWithoutAnswer)
{
    Open({});
    window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
    // Row 1 is written although nothing answered, with a blank in its answer cell, and row 2 is
    // not begun. The sent list agrees: one REQ-A and nothing more.
    EXPECT_EQ(StepCell(1, 2), " ");
    EXPECT_TRUE(StepCell(2, 0).isEmpty());
    EXPECT_EQ(window->lblSensRepFrame[1]->text(), "XXXX");
    EXPECT_FALSE(window->boolTagSelected);
    EXPECT_EQ(Sent(), QStringList({"2607"}));
}

TEST_F(Zt52bTest, WupaWakesAHaltedTag)
{
    // A halted tag ignores REQ-A and answers WUPA alone, so being selected at the end proves which
    // of the two was sent.
    Open({Tag(kUid7, {{"state", "Halt"}})});
    window->chkREQAorWUPA[0]->click();
    window->cmd_ISO14443A_Anticol_Process_QA70NX->click();
    EXPECT_EQ(StepCell(1, 0), "  WUP A");
    EXPECT_TRUE(window->boolTagSelected);
    EXPECT_EQ(Titles(window->LogText()).at(5), "cstr_ISO14443A_Cmd_WUPA REQ-A");
}

TEST_F(Zt52bTest, AKnownUidIsSelectedWithSelectRequestsOnly)
{
    struct Known {
        const char* uid;   // typed into the selected-UID box
        bool selected;
        int selects;       // SELECT requests sent
    } cases[] = {
        {"04A1B2C3D4E5F6", true, 2},     // 14 digits: double
        {"04112233445566778899", true, 3},
        {"04A1B2C3", false, 1},          // 8 digits against the double tag: SELECT 1 names another UID
        {"04A1B2C3D", false, 1},         // 9 digits count as 4 bytes
        {"04A1B2C3D4E5", false, 0},      // 12 digits: 6 bytes, nothing sent
    };
    for (const Known& k : cases) {
        // Two tags lie in the field on purpose. A SELECT names a full UID part, so only the tag
        // that carries it answers, and no collision arises.
        Open({Tag(kUid7), Tag(kUid10)});
        window->txtUIDtoSelectTag->setText(k.uid);
        // Index 1 is the check box of the run on the selected UID; index 0 belongs to the plain
        // complete activation.
        window->chkWithPorOffOn[1]->setChecked(false);
        window->cmdIso14443ACompleteProcedure_on_SelectedUID->click();
        // Counts the SELECTs of the three levels, 9370, 9570 and 9770; each comparison adds 1 or
        // 0. A 7-byte UID accepted by its tag gives 2.
        int selects = 0;
        for (const QString& s : Sent())
            selects += s.startsWith("9370") || s.startsWith("9570") || s.startsWith("9770");
        EXPECT_EQ(selects, k.selects) << k.uid;
        EXPECT_EQ(window->boolTagSelected, k.selected) << k.uid;
        // 9320 would be an anticollision request. The UID is already known, so none may be sent
        // even when the SELECT fails.
        EXPECT_FALSE(Sent().join(",").contains("9320")) << k.uid;
        if (k.selects > 0) {
            EXPECT_TRUE(window->LogText().contains("\t\t\t --> SELECT 1 : 9370")) << k.uid;
        }
        window.reset();
    }
}

TEST_F(Zt52bTest, AFourByteKnownUidOnATagAskingForLevelTwoSendsAnEmptyPart)
{
    // The tag's UID begins like the typed one? No: its SAK 04 after level 1
    // comes from a 7-byte tag whose first three bytes the typed UID carries.
    Open({Tag(kUid7)});
    // These four bytes are exactly what the tag presents in level 1: 88 and then 04A1B2, the start
    // of its UID. The tag accepts them and asks for level 2, for which the typed UID has nothing
    // left.
    window->txtUIDtoSelectTag->setText("8804A1B2");
    window->chkWithPorOffOn[1]->setChecked(false);
    window->cmdIso14443ACompleteProcedure_on_SelectedUID->click();
    const QStringList sent = Sent();
    ASSERT_GE(sent.size(), 3);
    // The third frame, after the wake-up and SELECT 1: the level 2 command with its checksum and
    // no UID bytes between them. The size check before it keeps the index valid.
    EXPECT_EQ(sent[2], QString("9570") + tw::CRC_A_OfHexString("9570") + "08");
    EXPECT_FALSE(window->boolTagSelected);
}

// ---- the board's multi-tag run

namespace {
// Gives each tag its own 4-byte UID by counting up the first byte: tag 0 is 10112233, tag 9 is
// 19112233. Up to 240 tags that byte stays two digits long; beyond that the UID would grow to
// nine.
std::vector<nlohmann::json> Tags(int count)
{
    std::vector<nlohmann::json> tags;
    for (int i = 0; i < count; ++i) {
        char uid[16];  // room for any int
        std::snprintf(uid, sizeof uid, "%02X112233", 0x10 + i);
        tags.push_back(Tag(uid, {}, "ISO14443A"));
    }
    return tags;
}
}  // namespace

TEST_F(Zt52bTest, TheMultiTagRunListsUpToTenTags)
{
    // The counts are picked around the limits: none, five that need no second request, seven that
    // do, and eleven, one more than the list has rows.
    struct Run {
        int tags;
        int rows;          // rows filled
        bool nextTags;     // the D1 request sent
        bool error;        // the run ended through its error path
    } runs[] = {{0, 0, false, false}, {5, 5, false, false}, {7, 7, true, false}, {11, 10, true, true}};
    for (const Run& r : runs) {
        Open(Tags(r.tags));
        window->cmd_ISO14443A_MultiTags_Process_QA70NX->click();
        const QStringList cv = sim.RequestsOf("QA70NXDll_CVCmd");
        EXPECT_EQ(cv.contains("02 D1"), r.nextTags) << r.tags;
        EXPECT_EQ(cv.first(), "02 D0") << r.tags;
        // Checks the ten rows in both directions: those up to r.rows must be filled and the ones
        // after them empty, so a row left over would fail as well as a missing one.
        for (int row = 1; row <= 10; ++row)
            EXPECT_EQ(Cell(window->fgMultiTagsAnticolProcess, row, 0).isEmpty(), row > r.rows) << r.tags << " " << row;
        if (r.rows > 0) {
            EXPECT_EQ(Cell(window->fgMultiTagsAnticolProcess, r.rows, 0), QString::number(r.rows));
        }
        EXPECT_EQ(window->LogText().contains("Multi Tags Anticollision process : error handle"), r.error) << r.tags;
        // The field goes off and on around the run (twice unless it ended early).
        EXPECT_EQ(Calls().count("QA70NXDll_ResetSPI"), r.error ? 1 : 2) << r.tags;
        EXPECT_EQ(window->cmdDetectGO2->text(), "RF field ON");
        // The run must leave the window ready for the next step: the frame for the selected UID is
        // shown, the grid of the one-tag process is hidden, and the button can be pressed again.
        EXPECT_FALSE(window->FraAnticolProcessOnSelectedUID->isHidden());
        EXPECT_TRUE(window->fgAnticolProcess->isHidden());
        EXPECT_TRUE(window->cmd_ISO14443A_MultiTags_Process_QA70NX->isEnabled());
        window.reset();
    }
}

TEST_F(Zt52bTest, TheMultiTagRunReadsTheLongAnswerAndSaysWhenTheListIsCut)
{
    const struct {
        int tags;
        int rows;
    } runs[] = {{7, 7}, {11, 10}, {30, 10}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.tags);
        Open(Tags(r.tags));
        window->cmd_ISO14443A_MultiTags_Process_QA70NX->click();
        for (int row = 1; row <= 10; ++row)
            EXPECT_EQ(Cell(window->fgMultiTagsAnticolProcess, row, 0).isEmpty(), row > r.rows) << row;
        // With 11 tags the line must read 10 of 11 tags shown, with 30 it is 10 of 30. With 7
        // nothing is cut, and the second check makes sure that no other wording of it appears
        // either.
        const QString cut = QStringLiteral(" --> Multi Tags Anticollision process : list cut, %1 of %2 tags shown")
                                .arg(r.rows)
                                .arg(r.tags);
        EXPECT_EQ(window->LogText().contains(cut), r.rows < r.tags) << window->LogText().toStdString();
        EXPECT_EQ(window->LogText().contains("list cut"), r.rows < r.tags);
        window.reset();
    }
}

TEST_F(Zt52bTest, AClickedUidOfTheListIsThenSelectedAlone)
{
    Open({Tag("10112233", {}, "ISO14443A"), Tag(kUid7), Tag("12112233", {}, "ISO14443A")});
    window->cmd_ISO14443A_MultiTags_Process_QA70NX->click();
    int row = 0;
    // The order in which the board lists the tags is not assumed, so the row is searched by UID.
    // It stays 0 if the UID is missing, which the ASSERT catches before the click.
    for (int r = 1; r <= 3; ++r)
        if (Cell(window->fgMultiTagsAnticolProcess, r, 1) == kUid7)
            row = r;
    ASSERT_GT(row, 0) << "the 7-byte UID is listed as its 14 digits";
    window->fgMultiTagsAnticolProcess_Click(row, 1);
    EXPECT_EQ(window->txtUIDtoSelectTag->text(), kUid7);
    window->cmdIso14443ACompleteProcedure_on_SelectedUID->click();
    EXPECT_TRUE(window->boolTagSelected);
    // The 7-byte tag was loaded second, so it is index 1. The other two must not have reached the
    // protocol state, which proves that the activation used the clicked UID.
    EXPECT_EQ(TagStateName(1), "Protocol");
    EXPECT_NE(TagStateName(0), "Protocol");
    EXPECT_NE(TagStateName(2), "Protocol");
    EXPECT_TRUE(window->fgAnticolProcess->isHidden());
}

TEST_F(Zt52bTest, ALostLinkOnTheBoardListIsReconnectedOnce)
{
    Open(Tags(2));
    // Makes just the next CVCmd return 5 with an empty answer. The run must then send 02 D0 once
    // more and go on, giving exactly two requests and both tags listed.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_CVCmd", 5, ""));
    window->cmd_ISO14443A_MultiTags_Process_QA70NX->click();
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd"), QStringList({"02 D0", "02 D0"}));
    EXPECT_EQ(Cell(window->fgMultiTagsAnticolProcess, 2, 0), "2");
}

TEST_F(Zt52bTest, OnTheDefaultFieldTheTypeFourTagIsListedAndActivatedByItsUid)
{
    Product("ZT52B64");
    ASSERT_TRUE(sim.LoadDefaultField()) << sim.LastError();
    // The type 4A tag waits beside the antenna: laid on with the other cards.
    int type4a = -1;
    for (const auto& t : sim.TagList())
        if (t["type"] == "Type4A")
            type4a = t["index"];
    ASSERT_GE(type4a, 0);
    ASSERT_TRUE(sim.SetTagOnAntenna(type4a, true));
    window = std::make_unique<frmQA70NX_ZT52B_UI>();
    window->cmd_ISO14443A_MultiTags_Process_QA70NX->click();
    int row = 0;
    for (int r = 1; r <= 10; ++r)
        if (Cell(window->fgMultiTagsAnticolProcess, r, 1) == "0451A2B3C4D5E6")
            row = r;
    ASSERT_GT(row, 0);
    window->fgMultiTagsAnticolProcess_Click(row, 1);
    window->show();
    SavePicture(*window, "frmQA70NX_ZT52B_multitag");
    // 10440 / 15 is 696: the layout with both the list and the selected-UID frame must not need
    // more height than that.
    EXPECT_LE(window->minimumSizeHint().height(), 10440 / 15) << "the selected-UID frame fits beside the list";
    window->cmdIso14443ACompleteProcedure_on_SelectedUID->click();
    EXPECT_TRUE(window->boolTagSelected);
    EXPECT_EQ(window->Framode->currentIndex(), 1);
}
