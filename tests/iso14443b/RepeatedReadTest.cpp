// A block read that lists what the memory panel already lists repaints none of
// the panel: the window on screen, the same read twice, what the second painted.

#include <QCoreApplication>
#include <QListWidget>

#include "Iso14443bFixture.h"
#include "RepaintWatch.h"

namespace {

// Whatever the last click left to lay out and paint is done.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct ReadCase {
    const char* name;
    const char* from;
    const char* to;
    int lines;
    int top;   // the buffer's item at the first line
};

class RepeatedRead : public Iso14443bWindowTest, public ::testing::WithParamInterface<ReadCase> {
protected:
    // The window's memory panel, its Read button and the boxes every block's
    // exchange writes, with the range set.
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
        RepaintWatch watch(window);
        read->click();
        Settle();
        EXPECT_FALSE(Requests().isEmpty()) << "the read goes out all the same";
        EXPECT_EQ(Lines(memory->lstReadView), lines);
        EXPECT_EQ(tw::App().gReadViewTop, c.top);
        EXPECT_FALSE(watch.Painted(memory->lstReadView));
        EXPECT_FALSE(watch.Painted(memory->FraAddressRow));
        for (QLineEdit* box : exchangeBoxes)
            EXPECT_FALSE(watch.Painted(box)) << "the last block's exchange, as before: " << box->text().toStdString();
        EXPECT_TRUE(memory->lstReadView->isEnabled());
        for (QLineEdit* box : memory->txtUserAddress) {
            EXPECT_TRUE(box->isEnabled());
            EXPECT_FALSE(box->isReadOnly());
        }
    }
};

TEST_P(RepeatedRead, BPrimeReadRepaintsNothingOfTheMemoryPanel)
{
    nlohmann::json card = BPrimeCard();
    card["state"] = {{"state", "Selected"}};
    OpenBPrime({card});
    ReadTwiceAndWatchTheSecond(bPrime.get(), bPrime->memory, bPrime->cmd_ISO14443Bprime_Read,
                               {bPrime->txt_ISO14443Bprime_request, bPrime->txt_ISO14443Bprime_answer});
}

TEST_P(RepeatedRead, ShortRangeReadRepaintsNothingOfTheMemoryPanel)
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

}  // namespace
