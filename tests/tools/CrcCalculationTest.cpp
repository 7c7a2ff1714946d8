// The CRC calculator: every calculator's CRC over frames with known answers,
// the frames it cannot take, and the colour of the frame boxes.

#include "ToolsFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "shell/Crc.h"
#include "tools/CrcCalculation.h"

namespace {

using Tool = frmQA70NX_CRC_calculation_tool;

// One row puts frame into the box of the calculator with that index and expects shown in its
// result, letter for letter. The four digits stand low byte first, the order in which the bytes
// follow the frame on air: the CRC_A of "123456789" is the number BF05 and is shown as 05BF.
struct CrcCase {
    int calculator;
    const char* frame;
    const char* shown;
};

// Known values: the frames of the standards' examples and the check string
// "123456789" of each CRC.
const CrcCase kCases[] = {
    {Tool::ISO14443A, "3000", "02A8"},
    {Tool::ISO14443A, "5000", "57CD"},
    {Tool::ISO14443B, "050000", "71FF"},
    {Tool::VX40GR_DEMO, "050000", "71FF"},
    {Tool::ISO15693, "260100", "F60A"},
    {Tool::PicoPass, "01", "FA22"},
    {Tool::PicoPass, "00", "7333"},
    {Tool::ISO14443A, "", "6363"},
    {Tool::PicoPass, "", "12E0"},
    {Tool::ISO14443B, "", "0000"},
    {Tool::ISO15693, "", "0000"},
    {Tool::VX40GR_DEMO, "", "0000"},
    {Tool::ISO14443A, "313233343536373839", "05BF"},
    {Tool::ISO14443B, "313233343536373839", "6E90"},
    {Tool::ISO15693, "313233343536373839", "6E90"},
    {Tool::PicoPass, "313233343536373839", "045D"},
    // A fifth digit is ignored; blanks that came by pasting do not count.
    {Tool::ISO14443A, "30000", "02A8"},
    {Tool::ISO14443A, "30 00", "02A8"},
    {Tool::ISO15693, " 26 01 00 ", "F60A"},
    {Tool::PicoPass, "0 1", "FA22"},
};

class CrcCalculator : public ToolsTest {
protected:
    // Goes through the menu item, so the entry and the window's registered name are covered too.
    // The result may be null, and a value-returning function cannot hold an ASSERT, so each test
    // checks the pointer itself before using it.
    Tool* OpenTool()
    {
        StartWithChip(0);
        return Open<Tool>(main->mnuCRCcalculation, tw::win::CrcCalculation);
    }
};

TEST_F(CrcCalculator, OpensFromTheToolsMenuAtItsLoadSize)
{
    Tool* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("   CRC calculation tool"));
    // At its load size every caption stands whole.
    Tool alone;
    // The divisions give 560 by 463 pixels. The size is taken from a window of its own that no
    // frame around it has resized.
    EXPECT_EQ(alone.size(), QSize(8400 / 15, 6945 / 15));
    alone.show();
    QApplication::processEvents();
    Shot(&alone, QStringLiteral("crc_calculation"));
    for (int i = 0; i < Tool::kCount; ++i) {
        const auto& c = alone.calculator(i);
        // A button narrower than its text would cut the caption; horizontalAdvance measures the
        // text alone, without the button's margins.
        EXPECT_GE(c.button->width(), c.button->fontMetrics().horizontalAdvance(c.button->text()));
    }
}

TEST_F(CrcCalculator, EachCalculatorShowsTheCrcOfItsFrame)
{
    Tool* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    // One window serves all rows, so a result left by the row before must not pass for a new one:
    // the empty PicoPass frame has to turn an older CRC into 12E0.
    for (const CrcCase& c : kCases) {
        const auto& calc = tool->calculator(c.calculator);
        // setText brings no key events, so blanks reach the box here that typing would drop.
        calc.box->setText(QString::fromLatin1(c.frame));
        calc.button->click();
        EXPECT_EQ(calc.result->text(), QString::fromLatin1(c.shown))
            << calc.frame->title().toStdString() << " of \"" << c.frame << '"';
        // The box keeps its blanks: only the calculation drops them.
        EXPECT_EQ(calc.box->text(), QString::fromLatin1(c.frame));
    }
}

TEST_F(CrcCalculator, AFrameThatIsNoHexClearsTheAbResultsAndLeavesTheOthers)
{
    Tool* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    for (int i = 0; i < Tool::kCount; ++i) {
        const auto& calc = tool->calculator(i);
        // A good frame first fills the result; otherwise a kept result and a cleared one would
        // both be empty.
        calc.box->setText(QStringLiteral("00"));
        calc.button->click();
        const QString before = calc.result->text();
        // The tab is neither a hex digit nor dropped like the spaces in kCases, so the frame is
        // refused although it has four characters.
        calc.box->setText(QStringLiteral("00\t1"));
        calc.button->click();
        const bool keeps = i == Tool::PicoPass || i == Tool::ISO15693;
        EXPECT_EQ(calc.result->text(), keeps ? before : QString()) << i;
    }
}

TEST_F(CrcCalculator, PicoPassAnd15693TakeFramesUpTo513Bytes)
{
    Tool* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    for (int i : {Tool::PicoPass, Tool::ISO15693}) {
        const auto& calc = tool->calculator(i);
        calc.box->setText(QStringLiteral("00").repeated(513));
        calc.button->click();
        // The CRC at the limit is the reference: one byte more must leave this text standing.
        const QString at513 = calc.result->text();
        EXPECT_EQ(at513.size(), 4);
        calc.box->setText(QStringLiteral("00").repeated(514));
        calc.button->click();
        EXPECT_EQ(calc.result->text(), at513) << i;
    }
    // The CRC_A has no such limit.
    const auto& a = tool->calculator(Tool::ISO14443A);
    a.box->setText(QStringLiteral("00").repeated(600));
    a.button->click();
    // The expected value comes from the program's own CRC_A function, so this line shows that all
    // 600 bytes reach it; the known answers in kCases check the function itself.
    EXPECT_EQ(a.result->text(), tw::CRC_A_OfHexString(QStringLiteral("00").repeated(600)));
}

TEST_F(CrcCalculator, FrameBoxTakesHexKeysOnlyAndTurnsRedWhileAPairIsOpen)
{
    Tool* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    QLineEdit* box = tool->txt_CRC_ISO14443A_frame();
    Type(box, QStringLiteral("3"));
    EXPECT_FALSE(tool->showsTextColour(Tool::ISO14443A));
    Type(box, QStringLiteral("g 0"));
    // The g and the blank are dropped and the 0 joins the 3 typed before, which closes the pair:
    // 3, then 30.
    EXPECT_EQ(box->text(), QStringLiteral("30"));
    EXPECT_TRUE(tool->showsTextColour(Tool::ISO14443A));
    Type(box, QStringLiteral("a"));
    Leave(box);
    // The box now holds three digits, so a pair is open again and leaving the box does not
    // complete it.
    EXPECT_FALSE(tool->showsTextColour(Tool::ISO14443A));
    box->clear();
    Leave(box);
    // An empty box does not count as a finished frame either: it stays without the text colour
    // after the focus has gone.
    EXPECT_FALSE(tool->showsTextColour(Tool::ISO14443A));
    // Red does not stop the calculation.
    EXPECT_TRUE(tool->calculator(Tool::ISO14443A).button->isEnabled());
    box->setText(QStringLiteral("3000"));
    Leave(box);
    EXPECT_TRUE(tool->showsTextColour(Tool::ISO14443A));
}

} // namespace
