// A click that shows what the window already shows repaints none of it: the
// console on screen, the same command twice, what the second one painted.

#include <QCoreApplication>
#include <QItemSelectionModel>

#include "ConsoleFixture.h"
#include "RepaintWatch.h"
#include "RewriteWatch.h"

namespace {

// Adds to the console fixture a window that is really shown and has no events waiting, so that
// whatever a watch sees afterwards comes from the click under test.
class RepeatedClick : public Console {
protected:
    // Whatever the last click left to lay out and paint is done.
    static void Settle()
    {
        // Handling one event can post another, as a layout request leads to a paint, so one pass
        // may leave work behind. A paint left over from the first click would be counted against
        // the second.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void OpenOnScreen()
    {
        // The two pages given are read back as pages 04 and 05; a read that starts at 05 lists 09
        // 55 01 74 first.
        OpenType2({{"pages", {"030DD101", "09550174"}}});
        // A hidden widget gets no paint events, so without this a check for repaints would pass
        // whatever the click did.
        window->show();
        Settle();
        Activate();
        Settle();
    }
    void Read(const QString& start)
    {
        window->txtUserAddress[0]->setText(start);
        window->cmd_ISO14443A_Read->click();
        Settle();
    }
};

TEST_F(RepeatedClick, TheSameReadAgainRewritesNeitherTheMemoryListNorTheAddressBoxes)
{
    OpenOnScreen();
    Read("04");
    const QStringList lines = ListLines();
    // One read brings four pages, one line each. The count is asserted so that two empty lists
    // cannot pass as the same below.
    ASSERT_EQ(lines.size(), 4);
    // The trace is emptied and the watch set up after the first read, so both hold what the second
    // click causes and nothing earlier.
    sim.ClearTrace();
    RewriteWatch rewrites(window->lstReadView, {window->txtUserAddress[0], window->txtUserAddress[1]});
    window->mskFillPage->setCursorPosition(1);   // a box cleared again has its cursor at 0
    window->cmd_ISO14443A_Read->click();       // the start box holds 04 still
    Settle();
    EXPECT_EQ(Requests(), QStringList{"300428"}) << "the read goes out all the same";
    EXPECT_EQ(ListLines(), lines);
    EXPECT_EQ(rewrites.listChanges, 0);
    EXPECT_EQ(rewrites.readOnlyChanges, 0);
    EXPECT_EQ(rewrites.Rewritten(), QStringList{});
    EXPECT_EQ(window->mskFillPage->cursorPosition(), 1) << "the empty fill box is left as it is";
    EXPECT_TRUE(window->lstReadView->isEnabled());
    EXPECT_FALSE(window->txtUserAddress[0]->isReadOnly());
    EXPECT_TRUE(window->txtUserAddress[0]->isEnabled());
}

// Leaving equal lines in place must not leave the old choice in place too. The current item and
// the selection are separate in Qt, so a row can lose one and keep the other; both are checked.
TEST_F(RepeatedClick, TheSameReadAgainLeavesNoLineChosenAsAFreshListDoes)
{
    OpenOnScreen();
    Read("04");
    window->lstReadView->setCurrentRow(2);
    ASSERT_TRUE(window->lstReadView->currentItem());
    Read("04");
    EXPECT_EQ(window->lstReadView->currentItem(), nullptr);
    EXPECT_FALSE(window->lstReadView->selectionModel()->hasSelection());
}

// The counterpart of the unchanged list: a read from one page further on, and then the same read
// with the tag gone, must each replace the lines. The second keeps the four addresses and turns
// their bytes into errors.
TEST_F(RepeatedClick, AReadWhoseLinesDifferListsThem)
{
    OpenOnScreen();
    Read("04");
    Read("05");
    EXPECT_EQ(ListLines(), (QStringList{"0005   09 55 01 74 ", "0006   00 00 00 00 ", "0007   00 00 00 00 ",
                                        "0008   00 00 00 00 "}));
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}})) << sim.LastError();
    Read("05");
    EXPECT_EQ(ListLines(), (QStringList{"0005   error", "0006   error", "0007   error", "0008   error"}));
}

// Nothing in the field: each of these clicks gets the same "no answer" and
// shows what the one before showed.
struct SameAnswerCase {
    const char* name;
    // A pointer to member, because the parameters are made before any window exists; the test
    // binds it to its own window.
    QPushButton* frmQA70NX_ISO14443A_UI::*button;
};

class RepeatedNoAnswer : public RepeatedClick, public ::testing::WithParamInterface<SameAnswerCase> {};

TEST_P(RepeatedNoAnswer, RepaintsNoneOfTheBoxesItShows)
{
    Open(nlohmann::json::array());
    window->show();
    Settle();
    QPushButton* button = window.get()->*GetParam().button;
    button->click();
    Settle();
    // The first click sets the answer that the second must repeat. The watch starts after it, so
    // the first showing of the answer is not counted.
    const QString answer = window->txt_ISO14443A_answer->text();
    sim.ClearTrace();
    RepaintWatch watch(window.get());
    button->click();
    Settle();
    // Shows that the second click did go out to the reader; a click that did nothing would paint
    // nothing either.
    EXPECT_FALSE(Requests().isEmpty());
    EXPECT_EQ(window->txt_ISO14443A_answer->text(), answer);
    EXPECT_FALSE(watch.Painted(window->txt_ISO14443A_answer));
    EXPECT_FALSE(watch.Painted(window->txt_ISO14443A_request));
    EXPECT_FALSE(watch.Painted(window->fraISO14443A_answer_analysis));
    // The flag boxes are watched through the widget that holds them.
    EXPECT_FALSE(watch.Painted(window->chk_QA70NX_transmission_flag[0]->parentWidget()));
    EXPECT_FALSE(watch.Painted(window->fgAnticolProcess));
    EXPECT_FALSE(watch.Painted(window->txtAnticolisionProcessUID));
    EXPECT_FALSE(watch.Painted(window->txtRequestFrame));
    EXPECT_FALSE(watch.Painted(window->txtFrameName));
    EXPECT_FALSE(watch.Painted(window->txtAnswerFrame));
}

// The last argument turns each name into the test's suffix, which is why the names are unique and
// have no spaces.
INSTANTIATE_TEST_SUITE_P(Console, RepeatedNoAnswer,
                         ::testing::Values(SameAnswerCase{"Reqa", &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_REQA},
                                           SameAnswerCase{"Wupa", &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_WUPA},
                                           SameAnswerCase{"AnticollisionProcess",
                                                          &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process},
                                           SameAnswerCase{"OneTagAnticollisionAndSelection",
                                                          &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process_NEW}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RepeatedClick, TheOneTagProcessShowsItsLastStepInTheFramePanel)
{
    OpenType2();
    Activate();
    // Row 0 is for captions, so the five steps of a seven-byte UID, REQA and then ANTICOL and
    // SELECT twice, fill rows 1 to 5.
    EXPECT_EQ(GridRows(), 5);
    EXPECT_TRUE(window->txtFrameName->text().startsWith("ISO14443A SELECT 2")) << window->txtFrameName->text().toStdString();
    EXPECT_TRUE(window->txtRequestFrame->text().startsWith("9570")) << window->txtRequestFrame->text().toStdString();
    // This process puts the space after the answer; the anticollision process, tested below, puts
    // it in front.
    EXPECT_EQ(Grid(5, 2), window->txt_ISO14443A_answer->text() + " ");
    EXPECT_TRUE(window->txtAnswerFrame->text().startsWith("80"));
    EXPECT_EQ(window->txtAnticolisionProcessUID->text(), kType2Uid);
    // With the tag gone the second run ends at its REQA, so the four rows below it, the frame
    // panel and the UID of the first run must not stay on show.
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}})) << sim.LastError();
    Activate();
    EXPECT_EQ(GridRows(), 1);
    EXPECT_EQ(Grid(0, 1), "");
    EXPECT_EQ(window->txtFrameName->text(), "ISO14443A REQ-A");
    EXPECT_EQ(window->txtAnticolisionProcessUID->text(), "");
}

TEST_F(RepeatedClick, TheAnticollisionProcessLeavesTheRowsOfItsStepsAndEmptiesTheRest)
{
    OpenType2();
    window->cmd_ISO14443A_Anticol_Process->click();
    ASSERT_EQ(GridRows(), 5) << "REQA, then ANTICOL and SELECT of both levels of a seven-byte UID";
    EXPECT_EQ(Grid(0, 1), "") << "the caption row is emptied by a run";
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}})) << sim.LastError();
    window->cmd_ISO14443A_Anticol_Process->click();
    EXPECT_EQ(GridRows(), 1) << "only the REQA, which nothing answers";
    EXPECT_EQ(Grid(1, 2), " " + window->txt_ISO14443A_answer->text());
    EXPECT_FALSE(window->txt_ISO14443A_answer->text().startsWith("80"));
    // Row 2 held the ANTICOL of the first run; the shorter run has to empty it.
    EXPECT_EQ(Grid(2, 0), "");
    EXPECT_EQ(window->txtAnticolisionProcessUID->text(), "");
}

}  // namespace
