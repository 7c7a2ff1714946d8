// Where the QA70NX and QC70NX consoles behave differently from the QB70NX one.

#include "ConsoleFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

using namespace tw::console;

TEST_F(ConsoleTest, QA70NXWriteRegisterPresetsAreTheArcBSet)
{
    auto& w = Open<frmQA70NX_UserInterface>("QA70NX");
    w.chooseCommand(" 09 : WrReg ");
    QStringList captions;
    for (QRadioButton* o : w.optCmd09WriteRegister)
        captions << o->text();
    EXPECT_EQ(captions, QStringList({"Set analog register index to 0x01 (ARC_B)", "Update ARC_B value (with value = XY)",
                                     "Set HF2RF (enable Reader mode)", "Reset HF2RF (disable Reader mode)",
                                     "Set TimerW value 0x50-0x60 (ISO14443-A)",
                                     "Enable the AutoDetect filter (ISO18092)", "XMV3 RF Enable"}));
    EXPECT_EQ(Row(w.txtCodeXXFrame), "09 03 68 00 01");
    EXPECT_TRUE(w.txtCodeXXFrameData->isHidden());

    // The value typed under the ARC_B update is kept, padded at its end in this console.
    Click(w.optCmd09WriteRegister[1]);
    EXPECT_EQ(Row(w.txtCodeXXFrame), "09 04 68 01 01");
    Type(w.txtCodeXXFrameData, "5");
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "50");
    EXPECT_EQ(w.strSavedArcBValue, "50");
    EXPECT_EQ(w.strSavedAccAValue, "00");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"010904680101" "50"}));
    Click(w.optCmd09WriteRegister[2]);
    Click(w.optCmd09WriteRegister[1]);
    EXPECT_EQ(w.txtCodeXXFrameData->text(), "50");

    Click(w.optCmd09WriteRegister[6]);   // XMV3 RF Enable: no value byte
    EXPECT_TRUE(w.txtCodeXXFrameData->isHidden());
    EXPECT_FALSE(w.lblDataCmdCode09->isHidden());   // this console leaves the caption shown
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"010903610005"}));
}

TEST_F(ConsoleTest, QA70NXAndQC70NXPadOddDataAtItsEnd)
{
    {
        auto& w = Open<frmQA70NX_UserInterface>("QA70NX");
        w.chooseCommand(" 04 : SendRecv ");
        Type(w.txtCodeXXFrameData, "ABC");
        EXPECT_EQ(w.txtCodeXXFrameData->text(), "ABC0");
        EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "02");
    }
    {
        auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
        w.chooseCommand(" 06 : Send ");
        Type(w.txtCodeXXFrameData, "123");
        EXPECT_EQ(w.txtCodeXXFrameData->text(), "1230");
        EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "02");
        Type(w.txtCodeXXFrameData, "");
        EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "00");
    }
}

TEST_F(ConsoleTest, QC70NXOffersTheAccAPresetsOnly)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 09 : WrReg ");
    ASSERT_EQ(w.optCmd09WriteRegister.size(), 2u);
    EXPECT_EQ(w.optCmd09WriteRegister[0]->text(), "Set analog register index to 0x04 (ACC_A)");
    Click(w.optCmd09WriteRegister[1]);
    Type(w.txtCodeXXFrameData, "17");
    EXPECT_EQ(w.strSavedAccAValue, "17");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"01090468010417"}));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "00 : result code = Data was successfully sent");
}

TEST_F(ConsoleTest, QC70NXProtocolRowHeadCannotBeTyped)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptCardIso14443A]);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w.txtCode02Frame[size_t(i)]->isReadOnly()) << i;
    EXPECT_FALSE(w.txtCode02Frame[3]->isReadOnly());
    Type(w.txtCode02Frame[1], "5");
    EXPECT_EQ(w.txtCode02Frame[1]->text(), "02");
    // Byte 0 of the tag emulation: wait for field (bit 3), as the lists show at load.
    EXPECT_EQ(w.list(kIso14443ACardField)->currentText(), " 1 : wait for field ");
    ReaderChipConsole::pick(w.list(kIso14443ACardClk), " 1 : ClkRec ");
    EXPECT_EQ(w.txtCode02Frame[3]->text(), "0A");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode02);
    EXPECT_EQ(CommandRequests(), QStringList({"010202120A"}));
}

TEST_F(ConsoleTest, QC70NXListensAndSendsInTagEmulation)
{
    auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptCardIso14443A]);
    Click(w.cmdSendCommandCode02);
    ASSERT_TRUE(sim.QueueListenFrame("26"));

    w.chooseCommand(" 05 : Listen ");
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]),
              "00 : result code = Confirm that the device now is in Listen mode");
    Click(w.cmdListen_PollingReading);
    EXPECT_TRUE(w.txtAnswerListen_PollingReading->text().startsWith("80"));

    w.chooseCommand(" 06 : Send ");
    Type(w.txtCodeXXFrameData, "440028");
    EXPECT_EQ(w.txtCodeXXFrame[1]->text(), "03");
    sim.ClearTrace();
    Click(w.cmdSendCommandCodeXX);
    EXPECT_EQ(CommandRequests(), QStringList({"010603440028"}));
    EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), "00 : result code = Data was successfully sent");
}

TEST_F(ConsoleTest, WriteRegisterHelpStandsBesideItsPresets)
{
    // The first help line of each value's group stands level with the index preset of that value.
    auto check = [](ReaderChipConsole& w, std::vector<std::pair<int, const char*>> groups) {
        w.show();
        w.chooseCommand(" 09 : WrReg ");
        QApplication::processEvents();
        for (const auto& [preset, firstLine] : groups) {
            QLabel* help = nullptr;
            for (QLabel* label : w.fraCmd09SelectRegister->findChildren<QLabel*>())
                if (label->text() == firstLine)
                    help = label;
            ASSERT_NE(help, nullptr) << firstLine;
            QRadioButton* option = w.optCmd09WriteRegister[size_t(preset)];
            EXPECT_LE(std::abs(help->geometry().center().y() - option->geometry().center().y()), 3)
                << firstLine << " beside " << option->text().toStdString();
            EXPECT_TRUE(option->isVisible());
        }
        for (QRadioButton* option : w.optCmd09WriteRegister)
            EXPECT_TRUE(w.fraCmd09SelectRegister->rect().contains(option->geometry())) << option->text().toStdString();
    };
    check(Open<frmQB70NX_UserInterface>("QB70NX"),
          {{0, "where : X = Demodulator Sensibility"}, {2, "where : X = Modulation Depth"}});
    check(Open<frmQA70NX_UserInterface>("QA70NX"), {{0, "where : X = Modulation Depth"}});
    check(Open<frmQC70NX_UserInterface>("QC70NX"), {{0, "where : X = Demodulator Sensibility"}});
}
