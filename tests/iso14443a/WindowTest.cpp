// The console as a whole: opened from its menu items at its size, its load and
// modes, RF POR, STOP, the raw frame and the pure splits of its answers.

#include "ScreenPicture.h"
#include "FramedSize.h"
#include "LayoutWatch.h"
#include "ConsoleFixture.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QTimer>

#include "TempConfig.h"
#include "air/iso14443a/Iso14443aFrames.h"
#include "air/isodep/StatusWords.h"
#include "iso14443a/Register.h"
#include "shell/Crc.h"
#include "shell/MainForm.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

namespace {

// The product name is matched with its case: "Topaz" opens the plain ISO14443-A console, and
// "TOPAZ" alone brings the other protocol, title and buttons.
TEST_F(Console, LoadSelectsTheModesProtocolAndWritesTheRegisters)
{
    struct Case {
        const char* product;
        const char* select;
        const char* selectLabel;
        const char* configLabel;
        const char* title;
    };
    const Case cases[] = {
        {"ISO14443-A", "02000280", "QA70NX CONFIGURATION : ISO14443-A protocol", "ISO14443-A : CONFIG",
         "ISO14443-A user interface"},
        {"Topaz", "02000280", "QA70NX CONFIGURATION : ISO14443-A protocol", "ISO14443-A : CONFIG",
         "ISO14443-A user interface"},
        {"TOPAZ", "02000300", "QA70NX CONFIGURATION : TOPAZ (ISO14443-A) protocol", "ISO14443-A TOPAZ : CONFIG",
         "TOPAZ user interface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // The three cases share one simulator, so the trace of the case before is dropped before
        // the window opens again.
        sim.ClearTrace();
        Open(nlohmann::json::array(), c.product);
        EXPECT_EQ(window->lbl_title_ISO14443A->text(), c.title);
        EXPECT_EQ(LogCount(c.selectLabel), 1);
        EXPECT_EQ(LogCount(c.configLabel), 1);
        EXPECT_TRUE(Log().contains(">>> QA70NXDLL_CVCmd, 0109043A005804"));
        EXPECT_TRUE(Log().contains(">>> QA70NXDLL_CVCmd, 010904680101D3"));
        EXPECT_EQ(Log().count(">>> QA70NXDLL_ECHO"), 1) << "a first echo of 5500 is not repeated";
        const bool topaz = QString(c.product) == "TOPAZ";
        // isHidden tells whether the widget itself was hidden. isVisible would be false for every
        // control here, because the test does not show the window.
        EXPECT_EQ(window->FraSendAPDU->isHidden(), topaz);
        EXPECT_EQ(window->cmd_ISO14443A_REQA->isHidden(), topaz);
        EXPECT_EQ(window->cmd_ISO14443A_TOPAZ_RID->isHidden(), !topaz);
        EXPECT_EQ(window->txtUserAddress[0]->text(), "00");
        EXPECT_EQ(window->txtUserAddress[1]->text(), topaz ? "0F" : "1F");
    }
}

TEST_F(Console, AChipOfRevision3GetsTheXmv3WriteAtLoad)
{
    // The identity must be in place before the window opens, because the register write it leads
    // to is part of the load.
    tw::App().gReaderIdn = QStringLiteral("IDN = QA70NX REV 3");
    Open(nlohmann::json::array());
    EXPECT_EQ(LogCount("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"), 1);
}

TEST_F(Console, RfPorDropsTheFieldWaitsAndSelectsAgain)
{
    Open(Card("ISO14443A", "08123456"));
    Activate();
    ASSERT_EQ(TagState().value("state", ""), "Active");
    // The log is kept as it stood, so that cutting off its length leaves the lines this click
    // added.
    const QString before = Log();
    window->cmdRFpor->click();
    // 0000 comes first and switches the field off; the protocol is selected after it. The other
    // way round the reader would be left without a field.
    EXPECT_EQ(Requests("QA70NXDll_Select").mid(0), (QStringList{"0000", "02000280"}));
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList{}) << "no register write";
    const QString added = Log().mid(before.size());
    // Counts the commands in the log by the break, tabs and arrows that begin each one: the two
    // selects and no more.
    EXPECT_EQ(added.count("\r\n\t\t\t>>> "), 2);
    EXPECT_TRUE(added.contains("QA70NX RF OFF"));
    EXPECT_EQ(TagState().value("state", ""), "Idle") << "the card lost its power";
}

TEST_F(Console, StopGivesTheButtonsBackAndSetsTheFlagAfterThem)
{
    Open(nlohmann::json::array());
    // Puts the window in the state of a running command, buttons off and STOP on show, without
    // starting one.
    window->EnableConsoleButtons(false);
    window->cmdStopCommand->show();
    window->cmdStopCommand_Click();
    EXPECT_TRUE(window->cmd_ISO14443A_Read->isEnabled());
    EXPECT_TRUE(tw::App().gStopRequested);
    EXPECT_TRUE(window->cmdStopCommand->isHidden());
}

TEST_F(Console, ClosingDuringARunClosesOnceTheRunEnded)
{
    OpenType2({{"pages", {"0308D101", "04550531", "3233FE00"}}});
    window->show();
    // The timer is set before the click and can fire only when events are processed. The read does
    // that while it runs, so the close arrives in the middle of it and returns false. If the run
    // let no events through, the close would come after it and would not be refused.
    QTimer::singleShot(0, window.get(), [this] { EXPECT_FALSE(window->close()) << "refused while the read runs"; });
    window->cmdReadNdefIso1443A->click();
    // 03 08 opens the NDEF message. In its URI record the byte 05 stands for "tel:" and 31 32 33
    // are the digits 123.
    EXPECT_EQ(window->txtNDEFmessage->toPlainText(), " tel:123\n") << "the run ended whole";
    // The close that was refused is carried out from the event loop, so it needs this pass before
    // the window is hidden.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isHidden()) << "and the window closed after it";
}

TEST_F(Console, AnyFrameIsSentAsTypedAndTheFlagBoxKeepsTwoDigits)
{
    Open(Card("ISO14443A", "08123456"));
    window->cmd_ISO14443A_SendFrame->click();
    EXPECT_TRUE(Requests().isEmpty()) << "an empty box sends nothing";
    // The typed text already ends in its flag byte, 26 and then 07, and goes out with nothing
    // added.
    window->txt_ISO14443A_AnyFrame->setText("2607");
    window->cmd_ISO14443A_SendFrame->click();
    EXPECT_EQ(Requests(), QStringList{"2607"});
    EXPECT_EQ(LogCount("SEND FRAME"), 1);
    EXPECT_TRUE(window->txt_ISO14443A_answer->text().startsWith("80050400"));

    window->txt_ISO14443A_transFlag->setText("a");
    // The window is not shown and has no real focus to lose, so the event that makes the box tidy
    // its text is sent by hand.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(window->txt_ISO14443A_transFlag, &out);
    EXPECT_EQ(window->txt_ISO14443A_transFlag->text(), "0A");
    window->txt_ISO14443A_transFlag->clear();
    QCoreApplication::sendEvent(window->txt_ISO14443A_transFlag, &out);
    // An empty box stays empty and is not filled up to 00.
    EXPECT_TRUE(window->txt_ISO14443A_transFlag->text().isEmpty());
}

TEST_F(Console, HexBoxesDropOtherKeys)
{
    Open(nlohmann::json::array());
    window->show();
    QLineEdit* box = window->txtUIDforSelect123;
    box->setFocus();
    for (const char* key : {"a", "g", " ", "F"}) {
        // The key code is 0, so the box has to judge the key by its text. The letter g and the
        // space are dropped; a and F stay as typed, in their own case.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(box->text(), "aF");
}

// ---- opened from the menu, at its size, captions whole ------------------------------

// Visible widgets that share a parent must not cover each other, and a
// caption must fit the control that shows it.
void ExpectTidyLayout(QWidget* window, const std::string& what)
{
    // findChildren goes down through every level but leaves out the window itself, which is
    // therefore added as a parent.
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents << window;
    for (QWidget* parent : parents) {
        QList<QWidget*> kids;
        // Geometry is relative to the parent, so only direct children of one parent can be
        // compared. Hidden widgets, and children that are windows of their own, take no room in
        // it.
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible() && !w->isWindow())
                kids << w;
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                    << what << ": " << kids[i]->metaObject()->className() << " '"
                    << kids[i]->property("text").toString().toStdString() << "' and "
                    << kids[j]->metaObject()->className() << " '"
                    << kids[j]->property("text").toString().toStdString() << "'";
    }
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->wordWrap()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << what << ": " << label->text().toStdString();
        }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        // A check box or radio button draws its indicator beside the caption, so 18 pixels are
        // added: a caption of 100 needs a width of 118. A push button has none.
        const int indicator = qobject_cast<QPushButton*>(b) ? 0 : 18;
        // "&&" is shown as a single "&", so it is measured as one. The replacement works on the
        // copy that text() returns and leaves the button alone.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().replace("&&", "&")) + indicator, b->width())
            << what << ": " << b->text().toStdString();
    }
}

// Builds by hand what the console fixture gives the other tests, because here the window must come
// from the main form's menu. The simulator, the configuration and the registered windows have to
// be ready before the main form is made.
TEST(ConsoleMenu, BothItemsOpenTheConsoleWhole)
{
    SimControl sim;
    ASSERT_TRUE(sim.ok());
    sim.Reset();
    ASSERT_TRUE(sim.LoadDefaultField());
    TempConfig config;
    tw::DialogDouble dialogs;
    tw::App().Reset();
    tw::App().SetLogLabels();
    tw::Windows().clear();
    registerIso14443aWindows(tw::Windows());
    {
        // The inner block destroys the main form before the registry is cleared and the
        // application state reset.
        MainForm main;
        main.resize(1366, 768);
        main.show();
        struct Case {
            int item;
            const char* title;
            const char* shot;
        };
        for (const Case& c : {Case{0, "   ISO14443-A  user interface  ISO14443-A", "iso14443a_console"},
                              Case{2, "   ISO14443-A  user interface  TOPAZ", "iso14443a_topaz"}}) {
            main.mnuISO14443Aproduct[c.item]->trigger();
            // Both menu items lead to the same window name, so the title is what tells the two
            // products apart. The cast also gives null if another kind of window is registered
            // under it.
            auto* w = qobject_cast<frmQA70NX_ISO14443A_UI*>(tw::Windows().find(tw::win::ISO14443A));
            ASSERT_NE(w, nullptr) << c.title;
            EXPECT_EQ(w->windowTitle(), c.title);
            // Lets the layout finish, since the sizes and overlaps below are read from the real
            // geometry.
            QApplication::processEvents();
            EXPECT_GE(w->width(), frmQA70NX_ISO14443A_UI::kLoadWidth);
            EXPECT_GE(w->height(), FramedSize(tw::win::ISO14443A, {frmQA70NX_ISO14443A_UI::kLoadWidth, frmQA70NX_ISO14443A_UI::kLoadHeight}).height());
            // The read fills the message box before the layout is checked and the picture taken,
            // so the first console is judged with text in it.
            if (c.item == 0) {
                w->cmdReadNdefIso1443A->click();
                EXPECT_FALSE(w->txtNDEFmessage->toPlainText().isEmpty()) << "the default field's type 2 tag";
            }
            ExpectTidyLayout(w, c.title);
            SavePicture(*w, QString::fromLatin1(c.shot));
        }
        // The console is closed, and the events this leaves are handled, while the main form still
        // exists.
        tw::Windows().closeList({tw::win::ISO14443A});
        QCoreApplication::processEvents();
    }
    tw::Windows().clear();
    tw::App().Reset();
}

// ---- pure splits ----------------------------------------------------------------------

TEST(ConsoleFrames, AnswersTooShortForTheirFieldsGiveEmptyFields)
{
    // Result code and length are there, but none of the five bytes the length promises.
    const iso14443a::AnswerFields f = iso14443a::SplitAnswer("8005");
    EXPECT_EQ(f.resultCode, "80");
    EXPECT_TRUE(f.data.isEmpty() && f.errorStatus.isEmpty());
    EXPECT_TRUE(iso14443a::TransmitFrameData("8009AABB").isEmpty()) << "length beyond the text";
    // A length of 03 is the trailer alone, so no data is left; below, 05 less the three trailer
    // bytes leaves the two bytes 0400.
    EXPECT_TRUE(iso14443a::TransmitFrameData("8003280000").isEmpty());
    EXPECT_TRUE(iso14443a::TransmitFrameData("8002").isEmpty());
    EXPECT_EQ(iso14443a::TransmitFrameData("80050400280000"), "0400");
    EXPECT_EQ(iso14443a::DecodeSensRes("").frame, "XXXX");
    // 44 is 0100 0100 in binary; its two top bits, 01, give the UID size.
    EXPECT_EQ(iso14443a::DecodeSensRes("44").uidSize, "01 (UID size : double)");
}

// The tag's four-bit reply comes under result code 90: 0A is the acknowledge, and another value is
// shown as a NAK with its number. The third answer also has 0A as its first data byte, but under
// 80 it is an ordinary frame.
TEST(ConsoleFrames, WriteOutcomeIsTheAckNibble)
{
    EXPECT_EQ(iso14443a::Type2WriteOutcome("90040A"), "(00) No error during Prog sequence");
    EXPECT_EQ(iso14443a::Type2WriteOutcome("900405"), "Error code : NAK 5");
    EXPECT_EQ(iso14443a::Type2WriteOutcome("80050A00280000"), "Error code") << "a frame is no ACK";
    EXPECT_EQ(iso14443a::Type2WriteOutcome("8700"), "Error code");
}

// The widths fit the highest address in hex: 1024 ends at 3FF and needs three digits, 8192 ends at
// 1FFF and needs four. Two digits is the least, even for a size of 1.
TEST(ConsoleFrames, StartBoxWidthFollowsTheMemorySize)
{
    EXPECT_EQ(iso14443a::StartAddressDigits(64), 2);
    EXPECT_EQ(iso14443a::StartAddressDigits(1024), 3);
    EXPECT_EQ(iso14443a::StartAddressDigits(8192), 4);
    EXPECT_EQ(iso14443a::StartAddressDigits(1), 2);
}

TEST(ConsoleFrames, ApduAnswerSplitsByItsCrc)
{
    // The checksum is worked out here so that the answer is sure to pass the check; the same bytes
    // followed by 0000 do not split.
    const QString error = QStringLiteral("02AA6A82") + tw::CRC_A_OfHexString("02AA6A82");
    const iso14443a::ApduAnswer a = iso14443a::SplitApduAnswer(error, false);
    // The leading 02 and the checksum are taken off. The status word is given twice, at the end of
    // the data and in sw1 and sw2.
    EXPECT_EQ(a.data, "AA6A82") << "a status other than 9000 stays in the data";
    EXPECT_EQ(a.sw1 + a.sw2, "6A82");
    EXPECT_FALSE(iso14443a::SplitApduAnswer("02AA6A820000", false).split) << "a CRC that does not check";
    EXPECT_EQ(iso14443a::StatusWordText("6A82"), "6A82 : Appli/File not found");
    EXPECT_EQ(iso14443a::StatusWordText("1234"), "Error not listed (contact developper)");
}

// A button of the console, by what it does.
struct ButtonCase {
    const char* what;
    QPushButton* frmQA70NX_ISO14443A_UI::*button;
};

TEST_F(Console, AOneFrameClickMovesNothingAndRepaintsOnlyWhatChanged)
{
    OpenType2({{"pages", {"030DD101", "09550174"}}});
    window->show();
    QCoreApplication::processEvents();
    const ButtonCase cases[] = {
        {"Read", &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Read},
        {"one-tag activation", &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process_NEW},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        QPushButton* button = window.get()->*c.button;
        // The first click of each may settle what it shows for the first time
        // (a value's first answer, STOP's first showing); the next one is the same shape.
        button->click();
        // The log is emptied and the events handled before the watch starts, so the repaint from
        // clearing it is not counted.
        window->cmdClearLog->click();
        QCoreApplication::processEvents();
        LayoutWatch watch(window.get());
        button->click();
        QCoreApplication::processEvents();
        // No widget may change its place, and none may be painted whole for the sake of a small
        // change.
        EXPECT_EQ(watch.moved, QStringList{});
        EXPECT_EQ(watch.wholePaints, 0);
    }
    // STOP is shown during a run, so it has to be gone again once the last one has ended.
    EXPECT_TRUE(window->cmdStopCommand->isHidden());
}

// The grid shows each run's steps; a run that takes the same steps again
// leaves the table as it stands rather than dropping and making every cell.
TEST_F(Console, AnAnticollisionProcessRunAgainRewritesItsRowsInPlace)
{
    OpenType2({{"pages", {"030DD101", "09550174"}}});
    const ButtonCase cases[] = {
        {"Anticollision Process", &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process},
        {"One Tag Anticollision Selection Process", &frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process_NEW},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        QPushButton* button = window.get()->*c.button;
        window->cmdRFpor->click();   // a selected tag answers a REQA again after the field's reset
        button->click();
        const int rows = GridRows();
        QStringList first;
        // Eight rows are compared although the run fills fewer, so that text left below the last
        // step would show up too.
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 3; ++col)
                first << Grid(r, col);
        // Makes sure the run got past its first steps; two runs that both failed early would also
        // match.
        ASSERT_GT(rows, 2);
        // Without this second reset the tag would still be selected and the run would take other
        // steps than the first.
        window->cmdRFpor->click();
        int resets = 0;
        // A model reset is the sign that the table was dropped and built anew.
        const auto counter = QObject::connect(window->fgAnticolProcess->model(), &QAbstractItemModel::modelReset,
                                              [&resets] { ++resets; });
        button->click();
        // The counter is a local of this turn of the loop. Left connected, the function would
        // write to it after it is gone when the next case runs.
        QObject::disconnect(counter);
        EXPECT_EQ(resets, 0);
        QStringList again;
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 3; ++col)
                again << Grid(r, col);
        EXPECT_EQ(again, first);
        EXPECT_EQ(GridRows(), rows);
    }
}

}  // namespace
