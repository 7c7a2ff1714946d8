// A block read that lists what the memory panel already lists writes none of
// the panel again (so nothing of it repaints): the same read twice, what the
// second wrote.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include "Iso14443bFixture.h"
#include "RepaintWatch.h"
#include "RewriteWatch.h"

namespace {

// Whatever the last click left to lay out and paint is done, its last log
// entries too: they reach the log pane (and may bring its bar) once the
// frame of the screen they came in is over.
void Settle()
{
    QElapsedTimer frames;
    frames.start();
    while (frames.elapsed() < 40)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The widgets of a window whose layout was asked to run again while it stands
// (a request to a widget without a layout lays nothing out).
class LayoutRuns : public QObject {
public:
    explicit LayoutRuns(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~LayoutRuns() override { qApp->removeEventFilter(this); }
    QStringList widgets;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::LayoutRequest && w && w->layout() && (w == window_ || window_->isAncestorOf(w)))
            widgets << QString::fromLatin1(w->metaObject()->className());
        return false;
    }

private:
    QWidget* window_;
};

struct ReadCase {
    const char* name;
    const char* from;
    const char* to;
    int lines;
    int top;   // the buffer's item at the first line
};

class RepeatedRead : public Iso14443bWindowTest, public ::testing::WithParamInterface<ReadCase> {
protected:
    // The window's memory panel, its Read button and the request and answer
    // boxes every block's exchange writes.
    void ReadTwiceAndWatchTheSecond(QWidget* window, iso14443b::BlockMemoryPanel* memory, QPushButton* read,
                                    std::initializer_list<QLineEdit*> exchangeBoxes)
    {
        const ReadCase& c = GetParam();
        window->show();
        Settle();
        memory->txtUserAddress[0]->setText(c.from);
        memory->txtUserAddress[1]->setText(c.to);
        read->click();
        Settle();
        const QStringList lines = Lines(memory->lstReadView);
        ASSERT_EQ(lines.size(), c.lines);
        ASSERT_EQ(tw::App().gReadViewTop, c.top);
        sim.ClearTrace();
        std::vector<QLineEdit*> boxes{memory->txtUserAddress[0], memory->txtUserAddress[1]};
        if (c.lines == 1)
            boxes.insert(boxes.end(), exchangeBoxes);
        RewriteWatch watch(memory->lstReadView, boxes);
        memory->mskFillPage->setCursorPosition(1);   // a box cleared again has its cursor at 0
        read->click();
        Settle();
        EXPECT_FALSE(Requests().isEmpty()) << "the read goes out all the same";
        EXPECT_EQ(Lines(memory->lstReadView), lines);
        EXPECT_EQ(tw::App().gReadViewTop, c.top);
        EXPECT_EQ(watch.listChanges, 0);
        EXPECT_EQ(watch.readOnlyChanges, 0);
        // A read of one block writes each exchange box once, with the text it
        // had; a longer one shows its blocks as the screen's frames pass.
        EXPECT_EQ(watch.Rewritten(), QStringList{});
        EXPECT_EQ(memory->mskFillPage->cursorPosition(), 1) << "the empty fill box is left as it is";
        EXPECT_TRUE(memory->lstReadView->isEnabled());
        for (QLineEdit* box : memory->txtUserAddress) {
            EXPECT_TRUE(box->isEnabled());
            EXPECT_FALSE(box->isReadOnly());
        }
    }
};

TEST_P(RepeatedRead, BPrimeReadRewritesNothingOfTheMemoryPanel)
{
    nlohmann::json card = BPrimeCard();
    card["state"] = {{"state", "Selected"}};
    OpenBPrime({card});
    ReadTwiceAndWatchTheSecond(bPrime.get(), bPrime->memory, bPrime->cmd_ISO14443Bprime_Read,
                               {bPrime->txt_ISO14443Bprime_request, bPrime->txt_ISO14443Bprime_answer});
}

TEST_P(RepeatedRead, ShortRangeReadRewritesNothingOfTheMemoryPanel)
{
    OpenShortRange("BRN4K", {Chip("BRN4K", {{"state", {{"state", "Selected"}}}})});
    ReadTwiceAndWatchTheSecond(shortRange.get(), shortRange->memory, shortRange->cmd_ISO14443B_Read,
                               {shortRange->txt_ISO14443B_request, shortRange->txt_ISO14443B_answer});
}

TEST_P(RepeatedRead, TheSameLinesAgainHaveNoLineChosenAsAfterAnyRead)
{
    OpenShortRange("BRN4K", {Chip("BRN4K", {{"state", {{"state", "Selected"}}}})});
    const ReadCase& c = GetParam();
    iso14443b::BlockMemoryPanel* memory = shortRange->memory;
    memory->txtUserAddress[0]->setText(c.from);
    memory->txtUserAddress[1]->setText(c.to);
    shortRange->cmd_ISO14443B_Read->click();
    memory->lstReadView->setCurrentRow(c.lines - 1);
    ASSERT_NE(memory->lstReadView->currentItem(), nullptr);
    shortRange->cmd_ISO14443B_Read->click();
    EXPECT_EQ(memory->lstReadView->currentItem(), nullptr);
    EXPECT_EQ(tw::App().gReadViewTop, c.top);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RepeatedRead,
                         ::testing::Values(ReadCase{"OneBlock", "05", "05", 1, 1},
                                           ReadCase{"SixteenBlocks", "00", "0F", 16, 1},
                                           ReadCase{"ThirtyTwoBlocks", "00", "1F", 16, 17}),
                         [](const auto& info) { return std::string(info.param.name); });

// STOP comes for the run and goes at its end; no layout of the window runs again for it.
TEST_P(RepeatedRead, ARunShowsStopAndLaysNothingOutAgain)
{
    const ReadCase& c = GetParam();
    OpenShortRange("BRN4K", {Chip("BRN4K", {{"state", {{"state", "Selected"}}}})});
    iso14443b::BlockMemoryPanel* memory = shortRange->memory;
    shortRange->show();
    Settle();
    memory->txtUserAddress[0]->setText(c.from);
    memory->txtUserAddress[1]->setText(c.to);
    shortRange->cmd_ISO14443B_Read->click();
    Settle();
    const QRect stop = memory->cmdStopCommand->geometry();
    bool stopShown = false;
    DuringNextRun([&] { stopShown = memory->cmdStopCommand->isVisible(); });
    RepaintWatch watch(shortRange.get());
    LayoutRuns layouts(shortRange.get());
    shortRange->cmd_ISO14443B_Read->click();
    Settle();
    EXPECT_TRUE(stopShown);
    EXPECT_TRUE(memory->cmdStopCommand->isHidden());
    EXPECT_EQ(layouts.widgets, QStringList{});
    EXPECT_EQ(watch.moved, QStringList{});
    EXPECT_EQ(memory->cmdStopCommand->geometry(), stop);
}

using RepeatedAnticollision = Iso14443bWindowTest;

TEST_F(RepeatedAnticollision, TheSameChipFoundAgainRewritesNeitherTheChipNorTheUidBox)
{
    OpenShortRange("BRN4K", {Chip("BRN4K")});
    shortRange->show();
    Settle();
    shortRange->cmd_ISO14443B_Anticollision->click();
    Settle();
    const QString chipId = shortRange->txt_ISO14443B_ChipID->text();
    const QString uid = shortRange->txt_ISO14443B_UID->text();
    ASSERT_FALSE(chipId.isEmpty());
    ASSERT_FALSE(uid.isEmpty());
    // The same chip with its random identifiers drawn again from the start:
    // the next run goes as this one went.
    LoadTags({Chip("BRN4K")});
    sim.ClearTrace();
    RewriteWatch watch(nullptr, {shortRange->txt_ISO14443B_ChipID, shortRange->txt_ISO14443B_UID});
    shortRange->cmd_ISO14443B_Anticollision->click();
    Settle();
    EXPECT_FALSE(Requests().isEmpty());
    EXPECT_EQ(shortRange->txt_ISO14443B_ChipID->text(), chipId);
    EXPECT_EQ(shortRange->txt_ISO14443B_UID->text(), uid);
    EXPECT_EQ(watch.Rewritten(), QStringList{});
}

TEST_F(RepeatedAnticollision, AChipGoneLeavesTheChipAndUidBoxesEmpty)
{
    OpenShortRange("BRN4K", {Chip("BRN4K")});
    shortRange->cmd_ISO14443B_Anticollision->click();
    ASSERT_FALSE(shortRange->txt_ISO14443B_UID->text().isEmpty());
    LoadTags({});
    shortRange->cmd_ISO14443B_Anticollision->click();
    EXPECT_EQ(shortRange->txt_ISO14443B_ChipID->text(), "");
    EXPECT_EQ(shortRange->txt_ISO14443B_UID->text(), "");
    EXPECT_EQ(shortRange->fgISO14443Banticol->item(0, 0)->text(), "0: ");
}

}  // namespace
