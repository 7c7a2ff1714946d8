// The window as a whole: what Load sends per reader profile and sets up per
// reference, the pane switch, the data-rate options, the RF field button and
// the log buttons.
#include "Type4aFixture.h"
#include "shell/LogView.h"

#include <QStackedWidget>

namespace {

// Builds the type-4A window against the simulated board and checks it through three records: the
// requests in the board's trace, the step titles in the window's log, and the texts and visibility
// of its widgets. Load depends on the reader identity in tw::App(), so a test that varies it sets
// it before the window is built. The fixture's Open clears the trace after construction, leaving
// only later traffic to compare, while the log still holds the load steps. The parameterised load
// test builds the window by hand because it compares the load requests themselves.
struct Profile {
    const char* idn;
    const char* mcu;
    std::vector<std::string> configuration;   // CVCmd requests after the select
    const char* fsdi;
    int maxRead;
};

class LoadProfiles : public Zt52bTest, public ::testing::WithParamInterface<Profile> {};

}  // namespace

TEST_P(LoadProfiles, LoadConfiguresTheReaderAndChoosesTheFrameSize)
{
    const Profile& p = GetParam();
    tw::App().gReaderIdn = QString::fromLatin1(p.idn);
    tw::App().gMcuRevision = QString::fromLatin1(p.mcu);
    // The trace is cleared before the window is built, not after as in Open, which would drop the
    // requests compared below.
    sim.ClearTrace();
    Product("ZT52B64");
    LoadTags({Tag(kUid7)});
    window = std::make_unique<frmQA70NX_ZT52B_UI>();

    // The ISO14443-A pane selects, then the full configuration selects again.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"02000280", "02000280"}));
    QStringList expected;
    for (const std::string& r : p.configuration)
        expected << QString::fromStdString(r);
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd"), expected);
    // In ISO 14443-4, FSDI 4 announces 48-byte frames and FSDI 8 announces 256, so the read
    // lengths 32 and 246 both leave room for the frame's overhead.
    EXPECT_EQ(window->txtRATSparameter[0]->text(), p.fsdi);
    EXPECT_EQ(window->giMaxReadLength(), p.maxRead);
    // DF also ends the second configuration request and 5A stands inside the first, so the stored
    // values must agree with what was sent.
    EXPECT_EQ(tw::App().gIso14443aModGain, "DF");
    EXPECT_EQ(tw::App().gIso14443aTimerW, "5A");
}

// The two REV 4 rows pin the firmware limit: 3.6.5 gets 02A8 and long frames, 3.6.4 does not. REV
// 5 with the newer 3.7.1 stays at 32, so the firmware number alone does not decide.
INSTANTIATE_TEST_SUITE_P(
    Readers, LoadProfiles,
    ::testing::Values(Profile{"IDN = QA70NX REV 3", "3.7.1", {"0109043A005A04", "010904680101DF", "010903610005"}, "4", 32},
                      Profile{"IDN = QB70NX REV 4", "3.6.5", {"0109043A005A04", "010904680101DF", "02A8"}, "8", 246},
                      Profile{"IDN = QB70NX REV 4", "3.6.4", {"0109043A005A04", "010904680101DF"}, "4", 32},
                      Profile{"IDN = QB70NX REV 5", "3.7.1", {"0109043A005A04", "010904680101DF"}, "4", 32}));

TEST_F(Zt52bTest, LoadLogsEveryConfigurationStepAndLeavesTheFieldButtonReadingOff)
{
    Open({Tag(kUid7)});
    // The protocol title comes twice because the pane and the full configuration both select.
    EXPECT_EQ(Titles(window->LogText()),
              QStringList({"QA70NX CONFIGURATION : ISO14443-A protocol", "QA70NX CONFIGURATION : ISO14443-A protocol",
                           "ISO14443-A : CONFIG", "ISO14443-A : INCREASE DEMOD GAIN",
                           "QA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES"}));
    EXPECT_TRUE(window->LogText().contains("QA70NXDLL_CVCMD, 02 A8"));
    EXPECT_EQ(window->cmdDetectGO2->text(), "RF field OFF");
    EXPECT_EQ(window->lbl_title_ISO14443A->text(), "ZT52B64 : ISO14443-A user interface");
    EXPECT_TRUE(window->gboolIso14443APaneShown);
    EXPECT_TRUE(tw::App().gWinOpenZT52B);
    EXPECT_EQ(window->cmdIso14443ACompleteProcedure->text(), "RF OFF RF ON\r\nANTICOLLISION\r\nRATS\r\nPPS");
    EXPECT_TRUE(window->rtfZT52bScriptLogEdit->isHidden());
    // The expert features stay hidden for the window's life.
    EXPECT_TRUE(window->cmdHIDECUSTOMER->isHidden());
    EXPECT_TRUE(window->FraRatsFSDI->isHidden());
    EXPECT_TRUE(window->cmdShowRATSinterpretation->isHidden());
}

// A label without a buddy shows its text as it is: "&&" there is two
// ampersands on screen (only buttons, group boxes and labels with a buddy
// read it as one).
TEST_F(Zt52bTest, LabelsShowOneAmpersandWhereTheCaptionHasOne)
{
    Open({});
    QStringList doubled;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->buddy() && label->text().contains("&&"))
            doubled << label->text();
    EXPECT_TRUE(doubled.isEmpty()) << doubled.join(" | ").toStdString();
    // The loop above would also pass with no ampersand in any label, so one known caption must be
    // found with exactly one.
    const auto labels = window->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* l) { return l->text() == "UID & BCC for SEL REQ : "; }));
}

TEST_F(Zt52bTest, TheMultiTagButtonNeedsFirmwareAbove302)
{
    for (const auto& [mcu, shown] : {std::pair{"3.0.3", true}, std::pair{"3.0.2", false}}) {
        tw::App().gMcuRevision = QString::fromLatin1(mcu);
        Open({});
        EXPECT_EQ(!window->cmd_ISO14443A_MultiTags_Process_QA70NX->isHidden(), shown) << mcu;
        // Without this, the next Open would build the second window before destroying the first,
        // and the first one's unload would run after the second one's load.
        window.reset();
    }
}

TEST_F(Zt52bTest, DataRatesTakeEffectInTheNfcPaneOnly)
{
    Open({Tag(kUid7)});
    window->optIso14443AdataRateSend_Click(2);   // 424k
    window->optIso14443AdataRateRecv_Click(1);   // 212k
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_Select").isEmpty());
    window->cmdShowWindows[1]->click();
    // The third digit packs both rates, two bits each, send above receive: send 2 and receive 1
    // give binary 1001, hence 90.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"02900280"}));
    EXPECT_EQ(window->Framode->currentIndex(), 1);
    window->optIso14443AdataRateSend_Click(3);
    // Send 3 with receive still 1 gives binary 1101, hence D0. With the NFC pane shown, the option
    // sends its select at once.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select").last(), "02D00280");
    // Back to the ISO14443-A pane: always 106 kbit/s both ways.
    window->cmdShowWindows[0]->click();
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select").last(), "02000280");
    EXPECT_EQ(window->width(), 14220 / 15);
}

TEST_F(Zt52bTest, TheFieldButtonSelectsThenResetsTheLinkAndNamesTheNewState)
{
    Open({Tag(kUid7)});
    window->cmdDetectGO2->click();
    EXPECT_EQ(window->cmdDetectGO2->text(), "RF field ON");
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"02000280"}));
    window->cmdDetectGO2->click();
    EXPECT_EQ(window->cmdDetectGO2->text(), "RF field OFF");
    // Only the last two calls are compared, since the select from switching the field on is in the
    // trace before them.
    EXPECT_EQ(Calls().mid(Calls().size() - 2), QStringList({"QA70NXDll_ResetSPI", "QA70NXDll_Echo"}));
    const QStringList titles = Titles(window->LogText());
    EXPECT_EQ(titles.mid(titles.size() - 5), QStringList({"QA70NX CONFIGURATION : ISO14443-A protocol", "RF field ON",
                                                          "RESET SPI", "ECHO", "RF field OFF"}));
}

TEST_F(Zt52bTest, ShowLogTogglesTheLogAndItsButtonsAndClearLogEmptiesIt)
{
    Open({});
    window->cmdShowWindows[2]->click();
    EXPECT_FALSE(window->rtfZT52bScriptLogEdit->isHidden());
    EXPECT_FALSE(window->cmdSaveLog->isHidden());
    EXPECT_EQ(window->cmdShowWindows[2]->text(), "hide Log");
    window->cmdShowWindows[2]->click();
    EXPECT_TRUE(window->rtfZT52bScriptLogEdit->isHidden());
    // Hiding the log keeps its text; only the clear button empties it.
    EXPECT_FALSE(window->LogText().isEmpty());
    window->cmdClearLog_Click();
    EXPECT_TRUE(window->LogText().isEmpty());
    // Saving an empty log must end without asking the user anything.
    window->cmdSaveLog_Click();
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(Zt52bTest, UnloadResetsTheLinkAndClearsTheOpenFlags)
{
    Open({});
    // Set by hand so that the check below proves the unload clears it.
    tw::App().gAutoLoop = true;
    window.reset();
    EXPECT_EQ(Calls(), QStringList({"QA70NXDll_ResetSPI", "QA70NXDll_Echo"}));
    EXPECT_FALSE(tw::App().gWinOpenZT52B);
    EXPECT_FALSE(tw::App().gAutoLoop);
}

TEST_F(Zt52bTest, ClosingTheWindowLeavesTheRatsAnswerWindowOpenAndClearsTheNdefFlag)
{
    Product("ZT52B64");
    // Opened through the registry, because the close by name further down works on windows the
    // registry knows. The fixture's own window pointer stays empty.
    auto* w = qobject_cast<frmQA70NX_ZT52B_UI*>(tw::Windows().open(tw::win::ZT52B));
    ASSERT_NE(w, nullptr);
    w->cmdShowRATSinterpretation_Click();
    ASSERT_TRUE(tw::Windows().isOpen(tw::win::ZT52B_RATS));
    // Stands for an open NDEF window; the test opens none and checks only that closing the tag
    // window drops the flag.
    tw::App().gWinOpenType4A = true;
    EXPECT_TRUE(tw::Windows().close(tw::win::ZT52B));
    EXPECT_TRUE(tw::Windows().isOpen(tw::win::ZT52B_RATS));
    EXPECT_FALSE(tw::App().gWinOpenType4A);
    EXPECT_FALSE(tw::App().gWinOpenZT52B);
    EXPECT_TRUE(tw::App().gWinOpenRats);
}
