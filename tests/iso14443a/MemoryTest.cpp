// NFC type 2 reads and writes through the memory panel, and the Topaz commands.

#include "ConsoleFixture.h"
#include "KeyPresses.h"
#include "MemoryListDriver.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"

namespace {

class Type2Console : public Console {
protected:
    void Read(const QString& start)
    {
        window->txtUserAddress[0]->setText(start);
        window->cmd_ISO14443A_Read->click();
    }
    // Opens the panel with `open`, types the bytes, presses its Write.
    void Write(QPushButton* open, const QStringList& boxes)
    {
        open->click();
        ASSERT_FALSE(window->fraPageWrite->isHidden());
        for (int i = 0; i < boxes.size(); ++i)
            window->PWData[i]->setText(boxes[i]);
        window->cmdWriteUser->click();
    }
    QString Page(int page) const { return QString::fromStdString(TagState()["pages"][page - 4].get<std::string>()); }
};

TEST_F(Type2Console, ReadListsFourPagesOfOneRead)
{
    OpenType2({{"pages", {"030DD101", "09550174"}}});
    Activate();
    sim.ClearTrace();
    Read("04");
    EXPECT_EQ(Requests(), QStringList{"300428"});
    EXPECT_EQ(ListLines(), (QStringList{"0004   03 0D D1 01 ", "0005   09 55 01 74 ", "0006   00 00 00 00 ",
                                        "0007   00 00 00 00 "}));
    EXPECT_EQ(window->txtUserAddress[1]->text(), "04") << "the end box takes the start page";
    EXPECT_TRUE(window->lstReadView->isEnabled());
}

TEST_F(Type2Console, PagingKeysMoveTheSixteenLinesOverTheWholeBuffer)
{
    OpenType2({{"pages", {"030DD101"}}});
    Activate();
    Read("04");
    ASSERT_EQ(ListLines().size(), 4);
    // The buffer is the program's: a longer run leaves more entries than the four listed.
    tw::AppState& app = tw::App();
    for (int e = 5; e <= 40; ++e)
        app.gTagMemory.AddItem(QStringLiteral("E%1 ").arg(e, 2, 10, QLatin1Char('0')));
    const auto press = [this](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window->lstReadView, &down);
    };
    struct Step {
        const char* key;
        int qtKey;
        int top;
        QString first, last;
    };
    // Lines are the page And the last page index (1F): entry e of the buffer is page 4 + e - 1.
    const std::vector<Step> steps = {
        {"End", Qt::Key_End, 25, "001C   E25 ", "000B   E40 "},
        {"Home", Qt::Key_Home, 1, "0004   03 0D D1 01 ", "0013   E16 "},
        {"Page Down", Qt::Key_PageDown, 17, "0014   E17 ", "0003   E32 "},
        {"Page Down near the end", Qt::Key_PageDown, 25, "001C   E25 ", "000B   E40 "},
        {"Page Up", Qt::Key_PageUp, 9, "000C   E09 ", "001B   E24 "},
    };
    for (const auto& s : steps) {
        press(s.qtKey);
        EXPECT_EQ(app.gReadViewTop, s.top) << s.key;
        ASSERT_EQ(ListLines().size(), 16) << s.key;
        EXPECT_EQ(ListLines().front(), s.first) << s.key;
        EXPECT_EQ(ListLines().back(), s.last) << s.key;
    }
    // The arrows page by one line at the first and the last line.
    window->lstReadView->setCurrentRow(0);
    press(Qt::Key_Up);
    EXPECT_EQ(app.gReadViewTop, 8);
    EXPECT_EQ(ListLines().front(), "000B   E08 ");
    EXPECT_EQ(window->lstReadView->currentRow(), 0);
    window->lstReadView->setCurrentRow(15);
    press(Qt::Key_Down);
    EXPECT_EQ(app.gReadViewTop, 9);
    EXPECT_EQ(window->lstReadView->currentRow(), 15);
}

TEST_F(Type2Console, TheWheelAndTheScrollBarMoveTheLinesAsItsKeysDo)
{
    OpenType2({{"pages", {"030DD101"}}});
    Activate();
    Read("04");
    window->show();   // the bar is clicked where the screen shows it
    QCoreApplication::processEvents();
    using namespace testing_memory;
    QScrollBar* bar = BarOf(window->lstReadView);
    ASSERT_NE(bar, nullptr);
    // Four lines of one read: nothing to move.
    EXPECT_FALSE(bar->isEnabled());
    Wheel(window->lstReadView, -1);
    EXPECT_EQ(ListLines().size(), 4);
    EXPECT_EQ(ListLines().front(), "0004   03 0D D1 01 ");

    tw::AppState& app = tw::App();
    for (int e = 5; e <= 40; ++e)
        app.gTagMemory.AddItem(QStringLiteral("E%1 ").arg(e, 2, 10, QLatin1Char('0')));
    Key(window->lstReadView, Qt::Key_End);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->value(), 25);
    Drag(bar, -1000);
    EXPECT_EQ(ListLines().front(), "0004   03 0D D1 01 ");
    Click(bar, QStyle::SC_ScrollBarAddPage);   // as Page Down
    EXPECT_EQ(app.gReadViewTop, 17);
    EXPECT_EQ(ListLines().front(), "0014   E17 ");
    Wheel(window->lstReadView, 1);   // three lines up, the pages masked as the keys mask them
    EXPECT_EQ(app.gReadViewTop, 14);
    EXPECT_EQ(ListLines().front(), "0011   E14 ");
    EXPECT_EQ(ListLines().back(), "0000   E29 ");
    EXPECT_EQ(bar->value(), 14);
}

TEST_F(Type2Console, ReadAtTheLastPageWrapsThroughTheMask)
{
    OpenType2({{"pageCount", 32}});
    Activate();
    Read("1F");
    ASSERT_EQ(ListLines().size(), 4);
    EXPECT_EQ(ListLines()[0].left(4), "001F");
    EXPECT_EQ(ListLines()[1], "0000   02 A1 B2 99 ");
    EXPECT_EQ(ListLines()[3].left(4), "0002");
}

// The products file gives the console 1 kbit (pages 00-1F); the tag has 64
// pages: its own range holds, and its lines carry the pages they hold.
TEST_F(Type2Console, PagesPastTheProductsRangeAreReadWrittenAndListedAsThemselves)
{
    OpenType2({{"pageCount", 64}, {"cc", "E1101E00"}});
    Activate();
    Read("1E");
    EXPECT_EQ(Requests().last(), "301E28");
    ASSERT_EQ(ListLines().size(), 4);
    EXPECT_EQ(ListLines()[2].left(4), "0020") << "page 20, not a wrapped 00";
    Read("25");
    EXPECT_EQ(Requests().last(), "302528");
    EXPECT_EQ(ListLines()[0].left(4), "0025");
    sim.ClearTrace();
    Write(window->cmd_ISO14443A_Write, {"0A 0B 0C 0D "});
    EXPECT_EQ(Requests(), QStringList{"A2250A0B0C0D28"});
    EXPECT_EQ(Page(0x25), "0A0B0C0D");
    // Where the tag's memory ends its READ goes on from page 0: listed as such.
    Read("3E");
    ASSERT_EQ(ListLines().size(), 4);
    EXPECT_EQ(ListLines()[1].left(4), "003F");
    EXPECT_EQ(ListLines()[2].left(4), "0000");
}

// A CC gives the least of a tag's data area, not where its memory ends: after
// page 00 was read, pages past the CC's area are listed as themselves, and only
// a READ that comes round to page 0 lists its lines from 0000.
TEST_F(Type2Console, PagesPastTheCcsDataAreaAreListedAsThemselvesAfterPage00WasRead)
{
    const struct {
        const char* what;
        int pages;
        QStringList lines;
    } cases[] = {
        {"memory past the CC", 64, {"001A", "001B", "001C", "001D"}},
        {"memory ending at the CC", 28, {"001A", "001B", "0000", "0001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        // E1 10 0C: 96 bytes of data area, pages 04-1B.
        OpenType2({{"pageCount", c.pages}, {"cc", "E1100C00"}});
        Activate();
        Read("00");
        Read("1A");
        ASSERT_EQ(ListLines().size(), 4);
        QStringList pages;
        for (const QString& line : ListLines())
            pages << line.left(4);
        EXPECT_EQ(pages, c.lines);
    }
}

TEST_F(Type2Console, EachReadLeavesTheAnalysisOfItsOwnAnswer)
{
    OpenType2({{"pages", {"030DD101"}}});
    Activate();
    const auto analysis = [this] {
        QStringList boxes;
        for (QLineEdit* box : window->lblAnswerAnalysis)
            boxes << box->text();
        return boxes;
    };
    Read("04");
    const QStringList first = analysis();
    EXPECT_EQ(first[0], "80");
    EXPECT_TRUE(first[2].startsWith("030DD101")) << first[2].toStdString();
    EXPECT_EQ(first[3], "08");
    sim.StatusByteNext(0x40);
    Read("04");
    EXPECT_EQ(analysis()[3], "40") << "a second read shows its own status";
    EXPECT_TRUE(window->chk_respflag[6]->isChecked());
    sim.SilenceNext();
    Read("04");
    EXPECT_EQ(analysis(), QStringList(6, QString())) << "an answer without frame clears the panel";
    for (QCheckBox* bit : window->chk_respflag)
        EXPECT_FALSE(bit->isChecked());
}

TEST_F(Type2Console, AReadWithoutATagListsErrorLines)
{
    Open(nlohmann::json::array());
    Read("04");
    EXPECT_EQ(ListLines(), (QStringList{"0004   error", "0005   error", "0006   error", "0007   error"}));
}

TEST_F(Type2Console, AnInvalidAddressIsRefusedBeforeAnythingIsSent)
{
    OpenType2();
    Read("G4");
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList{"Invalid Address: check for Hexadecimal format or Adress value"});
    EXPECT_TRUE(window->cmd_ISO14443A_Read->isEnabled());
}

TEST_F(Type2Console, WriteAfterReadListsTheAcknowledgedOutcome)
{
    OpenType2();
    Activate();
    Read("04");
    sim.ClearTrace();
    Write(window->cmd_ISO14443A_Write, {"01 02 03 04 "});
    EXPECT_EQ(Requests(), QStringList{"A2040102030428"});
    EXPECT_EQ(ListLines(), QStringList{"0004   (00) No error during Prog sequence"});
    EXPECT_EQ(Page(4), "01020304");
    EXPECT_TRUE(window->fraPageWrite->isHidden());
    EXPECT_TRUE(window->cmd_ISO14443A_Read->isEnabled());
}

TEST_F(Type2Console, AWriteToALockedPageReportsTheNak)
{
    OpenType2({{"lock", "1000"}});
    Activate();
    Read("04");
    Write(window->cmd_ISO14443A_Write, {"01 02 03 04 "});
    EXPECT_EQ(ListLines(), QStringList{"0004   Error code : NAK 0"});
    EXPECT_EQ(Page(4), "00000000");
}

TEST_F(Type2Console, CompatibilityWriteSendsTwoFramesAndLogsTheSecondWithoutHeader)
{
    OpenType2();
    Activate();
    Read("05");
    window->cmd_ISO14443A_Write_compatibility->click();
    window->mskFillPage->setText("AB");
    window->mskFillPage_LostFocus();
    EXPECT_EQ(window->PWData[3]->text(), "AB AB AB AB ");
    sim.ClearTrace();
    window->cmdWriteUser->click();
    EXPECT_EQ(Requests(), (QStringList{"A00528", "ABABABABABABABABABABABABABABABAB28"}));
    EXPECT_EQ(Page(5), "ABABABAB");
    EXPECT_EQ(ListLines(), QStringList{"0005   (00) No error during Prog sequence"});
    EXPECT_EQ(LogCount("ISO14443-A COMPATIBILITY WRITE"), 1);
    EXPECT_TRUE(Log().endsWith("\r\n\t\t\t>>> QA70NXDLL_SENDRECEIVE, ABABABABABABABABABABABABABABABAB28\r\n\t\t\t<<< 90040A"));
}

TEST_F(Type2Console, WriteWithoutReadGoesToTheStartPageAndListsNothing)
{
    OpenType2();
    Activate();
    window->txtUserAddress[0]->setText("04");
    window->txtUserAddress[1]->setText("07");
    Write(window->cmd_ISO14443A_Write, {"0A 0B 0C 0D "});
    EXPECT_EQ(Page(4), "0A0B0C0D");
    EXPECT_TRUE(ListLines().isEmpty());
    EXPECT_TRUE(window->fraPageWrite->isHidden());
}

TEST_F(Type2Console, IncompleteDataKeepsThePanelOpen)
{
    OpenType2();
    Activate();
    Read("04");
    sim.ClearTrace();
    window->cmd_ISO14443A_Write->click();
    window->PWData[0]->setText("01 02");
    window->cmdWriteUser->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.messages().last(), "Invalid Data: check for Hexadecimal format or # of data");
    EXPECT_FALSE(window->fraPageWrite->isHidden());
    EXPECT_TRUE(window->cmdWriteUser->isEnabled());
    window->cmdCancelWriteTest->click();
    EXPECT_TRUE(window->fraPageWrite->isHidden());
    EXPECT_TRUE(window->cmd_ISO14443A_Read->isEnabled());
}

class TopazConsole : public Console {
protected:
    void OpenTopaz()
    {
        Open(Card("Topaz", "02102030405060", {{"data", "E1100E000300FE"}}), "TOPAZ");
        window->cmd_ISO14443A_TOPAZ_REQA->click();
        window->cmd_ISO14443A_TOPAZ_RID->click();
        sim.ClearTrace();
    }
};

TEST_F(TopazConsole, RidFillsTheHeaderAndUidBoxes)
{
    OpenTopaz();
    EXPECT_EQ(window->txtHR0_TOPAZ->text(), "11");
    EXPECT_EQ(window->txtHR1_TOPAZ->text(), "48");
    EXPECT_EQ(window->txtUID_cmdSelect->text(), "02102030");
    EXPECT_EQ(window->txt_ISO14443A_transFlag->text(), "A8");
    window->cmd_ISO14443A_TOPAZ_REQA->click();
    EXPECT_TRUE(window->txtUID_cmdSelect->text().isEmpty()) << "REQA empties the boxes";
}

// A Topaz has no anticollision: two tags answer RID at once and the reader reads
// the OR of their UIDs (02102030 | 02012203 = 02112233), flagged as a collision.
TEST_F(TopazConsole, ACollidedRidKeepsNoMergedUidAndTheReadSendsNone)
{
    Open({Card("Topaz", "02102030405060", {{"data", "E1100E000300FE"}}), Card("Topaz", "02012203405060")}, "TOPAZ");
    window->show();
    window->cmd_ISO14443A_TOPAZ_REQA->click();
    window->cmd_ISO14443A_TOPAZ_RID->click();
    EXPECT_EQ(window->txtUID_cmdSelect->text(), "");
    EXPECT_EQ(window->txtHR0_TOPAZ->text(), "");
    EXPECT_TRUE(window->lblUIDcollision_TOPAZ->isVisible());
    EXPECT_EQ(window->lblUIDcollision_TOPAZ->text(), tw::kCollisionLine);
    EXPECT_TRUE(Log().contains(tw::kCollisionLine));

    // Neither the read nor a write goes out with a UID no tag has, nor without one.
    sim.ClearTrace();
    window->txtUserAddress[0]->setText("08");
    window->cmd_ISO14443A_Read->click();
    const QString refused = QStringLiteral("RID gave no UID - ") + tw::kCollisionLine;
    EXPECT_EQ(ListLines(), QStringList{"0008   " + refused});
    window->txtUserAddress[1]->setText("08");
    window->cmd_ISO14443A_TOPAZ_Write_E->click();
    window->PWData[0]->setText("5A ");
    window->cmdWriteUser->click();
    EXPECT_EQ(ListLines(), QStringList{"0008   " + refused});
    EXPECT_EQ(Requests(), QStringList());

    // A UID typed names one tag: the read goes to it.
    EnterBox(window->txtUID_cmdSelect);
    TypeKeys(window->txtUID_cmdSelect, "02102030");
    EXPECT_FALSE(window->lblUIDcollision_TOPAZ->isVisible());
    window->cmd_ISO14443A_Read->click();
    EXPECT_EQ(Requests(), QStringList{"01080002102030A8"});
    EXPECT_EQ(ListLines(), QStringList{"0008   E1 "});

    // One tag on the antenna: RID gives its UID.
    ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
    window->cmd_ISO14443A_TOPAZ_RID->click();
    EXPECT_EQ(window->txtUID_cmdSelect->text(), "02102030");
    EXPECT_FALSE(window->lblUIDcollision_TOPAZ->isVisible());
}

TEST_F(TopazConsole, ReqaShowsTheSensResOfATypeOneTagInAirOrder)
{
    Open(Card("Topaz", "02102030405060"), "TOPAZ");
    window->cmd_ISO14443A_TOPAZ_REQA->click();
    EXPECT_EQ(Requests(), QStringList{"2607"});
    // No bit frame anticollision (first byte 00), platform 1100b (second byte 0C).
    EXPECT_TRUE(Analysis()[2].startsWith("000C")) << Analysis()[2].toStdString();
}

TEST_F(TopazConsole, ReadListsTheByteAtTheAddress)
{
    OpenTopaz();
    window->txtUserAddress[0]->setText("08");
    window->cmd_ISO14443A_Read->click();
    EXPECT_EQ(Requests(), QStringList{"01080002102030A8"});
    EXPECT_EQ(ListLines(), QStringList{"0008   E1 "});
}

TEST_F(TopazConsole, WriteEAndWriteNeChangeTheByte)
{
    OpenTopaz();
    window->txtUserAddress[0]->setText("0A");
    window->txtUserAddress[1]->setText("0A");
    window->cmd_ISO14443A_TOPAZ_Write_E->click();
    EXPECT_EQ(window->PWData[0]->text(), "00 ");
    window->PWData[0]->setText("F0 ");
    window->cmdWriteUser->click();
    window->cmd_ISO14443A_TOPAZ_Write_NE->click();
    window->PWData[0]->setText("0F ");
    window->cmdWriteUser->click();
    EXPECT_EQ(Requests(), (QStringList{"530AF002102030A8", "1A0A0F02102030A8"}));
    EXPECT_EQ(ListLines(), QStringList{"000A   (00) No error during Prog sequence"});
    EXPECT_EQ(QString::fromStdString(TagState()["memory"].get<std::string>()).mid(2 * 0x0A, 2), "FF");
}

TEST_F(TopazConsole, ByteAddressesUpTo77AreReadAndWritten)
{
    OpenTopaz();
    window->txtUserAddress[0]->setText("50");
    window->cmd_ISO14443A_Read->click();
    EXPECT_EQ(Requests(), QStringList{"01500002102030A8"}) << "not masked to the products file's 16 blocks";
    EXPECT_EQ(ListLines().value(0).left(4), "0050");
    window->txtUserAddress[0]->setText("50");
    window->txtUserAddress[1]->setText("50");
    window->cmd_ISO14443A_TOPAZ_Write_E->click();
    window->PWData[0]->setText("5A ");
    window->cmdWriteUser->click();
    EXPECT_EQ(Requests().last(), "53505A02102030A8");
    EXPECT_EQ(QString::fromStdString(TagState()["memory"].get<std::string>()).mid(2 * 0x50, 2), "5A");
    // Past the static memory the box holds the last byte address.
    window->txtUserAddress[0]->setText("9C");
    window->txtUserAddress_LostFocus(0);
    EXPECT_EQ(window->txtUserAddress[0]->text(), "77");
}

TEST_F(TopazConsole, AWriteToTheUidBlockGetsNoAnswerAndAnErrorLine)
{
    OpenTopaz();
    window->txtUserAddress[0]->setText("01");
    window->txtUserAddress[1]->setText("01");
    window->cmd_ISO14443A_TOPAZ_Write_E->click();
    window->PWData[0]->setText("AA ");
    window->cmdWriteUser->click();
    EXPECT_EQ(ListLines(), QStringList{"0001   Error code"});
}

}  // namespace

// "Data in Page" stands where the NDEF and raw-frame panels stand, so that the
// memory list keeps its sixteen lines: they go while it is open and come back
// when its Write or Cancel closes it.
TEST_F(Type2Console, TheNdefAndRawFramePanelsGiveWayToDataInPageWhileItIsOpen)
{
    OpenType2();
    window->show();
    Activate();
    Read("04");
    const auto panelsShown = [this] {
        return window->cmdReadNdefIso1443A->isVisible() && window->txt_ISO14443A_answer->isVisible();
    };
    ASSERT_TRUE(panelsShown());
    for (QPushButton* close : {window->cmdCancelWriteTest, window->cmdWriteUser}) {
        window->cmd_ISO14443A_Write->click();
        EXPECT_TRUE(window->fraPageWrite->isVisible());
        EXPECT_FALSE(panelsShown());
        EXPECT_TRUE(window->lstReadView->isVisible());
        window->PWData[0]->setText("01 02 03 04 ");
        close->click();
        EXPECT_FALSE(window->fraPageWrite->isVisible()) << close->text().toStdString();
        EXPECT_TRUE(panelsShown()) << close->text().toStdString();
    }
    EXPECT_EQ(Page(4), "01020304");
}

// The log lies under the type 2 tag and the analysis, as wide as a block
// read's request and answer. "Data in Page" opens where it leaves the log as
// it stands: in the NDEF and raw-frame panels' place under the type 2 tag, or
// in the Topaz console under the commands that open it; a read that lists its
// lines moves the log neither.
TEST_F(Console, TheLogKeepsItsPlaceAndABlockReadsWidthWhileDataInPageOpensAndAReadLists)
{
    struct Case {
        const char* product;
        nlohmann::json card;
        QPushButton* frmQA70NX_ISO14443A_UI::*write;
        QGroupBox* frmQA70NX_ISO14443A_UI::*above;  // the panel the open "Data in Page" lies under
    };
    const Case cases[] = {
        {"ISO14443-A", Card("Type2", kType2Uid), &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Write,
         &frmQA70NX_ISO14443A_UI::FraISO14443Atype2},
        {"TOPAZ", Card("Topaz", "02102030405060", {{"data", "E1100E000300FE"}}),
         &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_TOPAZ_Write_E, &frmQA70NX_ISO14443A_UI::FraActivation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        Open(c.card, c.product);
        window->show();
        QCoreApplication::processEvents();
        auto place = [&](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
        const QRect log = place(window->rtfISO14443ALogEdit);
        EXPECT_GE(log.width(), tw::LogPaneWidth(window->rtfISO14443ALogEdit));
        EXPECT_GT(log.top(), place(window->FraISO14443Atype2).bottom());
        EXPECT_GT(log.top(), place(window->fraISO14443A_answer_analysis).bottom());

        (window.get()->*c.write)->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->fraPageWrite->isVisible());
        const QRect panel = place(window->fraPageWrite);
        const QRect above = place(window.get()->*c.above);
        EXPECT_GT(panel.top(), above.bottom());
        EXPECT_LT(panel.left(), above.right());
        EXPECT_FALSE(panel.intersects(log));
        EXPECT_EQ(place(window->rtfISO14443ALogEdit), log);
        window->cmdCancelWriteTest->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(place(window->rtfISO14443ALogEdit), log);

        window->txtUserAddress[0]->setText("04");
        if (c.product == std::string("ISO14443-A"))
            Activate();
        window->cmd_ISO14443A_Read->click();
        QCoreApplication::processEvents();
        ASSERT_GT(window->lstReadView->count(), 0);
        EXPECT_EQ(place(window->rtfISO14443ALogEdit), log);
    }
}
