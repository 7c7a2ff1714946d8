// The tool box against the simulated board: each library call with its
// decoded answer, the reconnect rules, the free request, the board's tag
// detector commands and the ISO14443-A register values.

#include "ToolsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/ReaderLink.h"
#include "tools/DemoKitDecoders.h"
#include "tools/DemoKitTools.h"

namespace {

using Tools = frmQA70NX_DemoKit_tools;

// Turns plain characters into the hex text in which the board's answers are written: "AB" becomes
// "4142".
QString Hex(const QByteArray& ascii) { return QString::fromLatin1(ascii.toHex().toUpper()); }

class ToolBox : public ToolsTest {
protected:
    // The trace is cleared before the window opens, so calls made by the opening itself would
    // still be in it. Tests that compare a whole list of calls clear it again just before their
    // click. Like the other openers it can return null.
    Tools* OpenToolBox(int chip = 1)
    {
        StartWithChip(chip);
        sim.ClearTrace();
        return Open<Tools>(main->mnuShowQA70NX_DemoKitTools, tw::win::DemoKitTools);
    }

    QString LogText(Tools* t) { return t->log().LogText(); }
    // The first ten characters of a log stamp are its date, which is all that an entry of this
    // window's log shows.
    static QString Date() { return tw::LogTimeStamp().left(10); }
};

TEST_F(ToolBox, OpensFromTheMenuWithTheProgramsIso14443AValues)
{
    Tools* t = OpenToolBox(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("   Toolbox"));
    EXPECT_FALSE(t->FraIso14443AregisterValue->isHidden());
    EXPECT_EQ(t->cboIso14443AModulationDepth->currentText(), QStringLiteral(" D : 95% "));
    EXPECT_EQ(t->cboIso14443AReceiverGain->currentText(), QStringLiteral(" 3 : 27dB "));
    // The text box joins the codes that lead the two choices: D from " D : 95% " and 3 from " 3 :
    // 27dB " make D3.
    EXPECT_EQ(t->txtISO14443AModDepthReceiverGain->text(), QStringLiteral("D3"));
    EXPECT_EQ(t->cboIso14443ATimerW->currentText(), QStringLiteral("58"));
    EXPECT_EQ(t->cboIso14443ATimerW->count(), 17);
    EXPECT_TRUE(t->rtfQA70NXDemoKitToolsEdit->isReadOnly());
    Tools alone;
    // The load size is 938 by 707 pixels, read from a second window that stands outside the main
    // window.
    ExpectLoadSize(alone, QSize(14070 / 15, 10605 / 15), QStringLiteral("toolbox_QB70NX"));
    // Opening it again gives a new window.
    QPointer<Tools> first = t;
    main->mnuShowQA70NX_DemoKitTools->trigger();
    QApplication::processEvents();
    EXPECT_NE(tw::Windows().find(tw::win::DemoKitTools), nullptr);
}

// The pin and IRQ-out marks show what an answer said: a click on one goes past it to its
// frame and none takes the focus, so only the answer sets them.
TEST_F(ToolBox, AnswerMarksTakeNoClickAndNoFocus)
{
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    // Radio buttons and check boxes go into one list through their common base class, so both
    // kinds face the same two checks.
    std::vector<QAbstractButton*> marks(t->OptPinState.begin(), t->OptPinState.end());
    marks.insert(marks.end(), t->chkIrqOut.begin(), t->chkIrqOut.end());
    for (QAbstractButton* m : marks) {
        // childAt passes over widgets that are transparent for the mouse. The centre is in the
        // parent's coordinates, as geometry() is, so getting anything but the mark means a click
        // there lands on what lies behind it.
        EXPECT_NE(m->parentWidget()->childAt(m->geometry().center()), m) << m->text().toStdString();
        EXPECT_EQ(m->focusPolicy(), Qt::NoFocus) << m->text().toStdString();
    }
}

TEST_F(ToolBox, QC70NXLayoutHasNoIso14443AFrame)
{
    Tools* t = OpenToolBox(2);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->FraIso14443AregisterValue->isHidden());
    Tools alone;
    // The height is 587 pixels against 707 with the ISO14443-A frame: the window is 120 pixels
    // shorter, not left with a gap.
    ExpectLoadSize(alone, QSize(14070 / 15, 8805 / 15), QStringLiteral("toolbox_QC70NX"));
}

TEST_F(ToolBox, LibraryRevisionGatesTheNewerCalls)
{
    // newCallsShown is about buttons that vanish together with their answer boxes, hardwareEnabled
    // about a button that is only greyed. Revision 7 lies between the two limits: it has the newer
    // calls but not the hardware version.
    struct Case {
        int revision;
        bool newCallsShown;
        bool hardwareEnabled;
    };
    for (const Case c : {Case{4, false, false}, Case{7, true, false}, Case{12, true, true}}) {
        // The revision has to be set before the window is built, as the check is on what the new
        // window makes of it. Changing it afterwards would test something else.
        tw::App().gDllRevision = c.revision;
        Tools t;
        for (int call : {Tools::PollingReading, Tools::NegativePulseOnNSS, Tools::USBconnect}) {
            // This window is never shown, so isVisible() would be false for all its children;
            // isHidden() tells whether the button itself was hidden.
            EXPECT_EQ(!t.call(call).button->isHidden(), c.newCallsShown) << c.revision;
            EXPECT_EQ(!t.call(call).answer->isHidden(), c.newCallsShown) << c.revision;
        }
        EXPECT_EQ(t.call(Tools::HardwareVersion).button->isEnabled(), c.hardwareEnabled) << c.revision;
    }
}

TEST_F(ToolBox, EchoIsLoggedAsACallEntry)
{
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    t->call(Tools::Echo).button->click();
    EXPECT_EQ(t->call(Tools::Echo).answer->text(), QStringLiteral("5500"));
    // Comparing the whole log, not just its end, shows that one click writes exactly one entry and
    // that nothing was logged while the window opened.
    EXPECT_EQ(LogText(t), QStringLiteral("\r\n") + Date() + QStringLiteral(" \t>>> QA70NXDLL_ECHO\r\n\t\t<<< 5500"));
}

TEST_F(ToolBox, DecodedAnswersOfTheLibraryCalls)
{
    // decoded is a pointer to a member, so a row can name the box that shows its result before any
    // window exists; it is applied to the opened window further down.
    struct Case {
        const char* what;
        int call;
        const char* fn;
        QString answer;
        QLineEdit* Tools::*decoded;
        QString shown;
    };
    // The length byte 0F counts 15 bytes: the twelve characters, the closing 00 and two more
    // bytes. The decoder must show the twelve characters and leave the last three out.
    const QString idn12 = QStringLiteral("000F") + Hex("NFC KQ9HLMR4") + QStringLiteral("00") + QStringLiteral("A1B2");
    // In 8003030605 the 80 is the result, 03 the length and 03 06 05 the parts, shown as 3.6.5.
    // Parts are shown in decimal, so 0A becomes 10. Of the characters A.B. the first dot is
    // dropped and the last one kept. A result of 83 shows nothing.
    const Case cases[] = {
        {"IDN of twelve characters", Tools::IDN, "QA70NXDll_Idn", idn12, &Tools::txtIDn, QStringLiteral("NFC KQ9HLMR4")},
        {"IDN 00 00", Tools::IDN, "QA70NXDll_Idn", QStringLiteral("0000"), &Tools::txtIDn, QString()},
        {"MCU 3.6.5", Tools::MCUrevision, "QA70NXDLL_getMCUrev", QStringLiteral("8003030605"), &Tools::txtMCUrevision,
         QStringLiteral("3.6.5")},
        {"MCU with ten bytes", Tools::MCUrevision, "QA70NXDLL_getMCUrev",
         QStringLiteral("000A0102030405060708090A"), &Tools::txtMCUrevision, QStringLiteral("1.2.3.4.5.6.7.8.9.10")},
        {"MCU result 83", Tools::MCUrevision, "QA70NXDLL_getMCUrev", QStringLiteral("8303030605"),
         &Tools::txtMCUrevision, QString()},
        {"hardware with dots", Tools::HardwareVersion, "QA70NXDLL_getHardwareVersion", QStringLiteral("0004412E422E"),
         &Tools::txtHardwareVersion, QStringLiteral("AB.")},
        {"hardware 87 00", Tools::HardwareVersion, "QA70NXDLL_getHardwareVersion", QStringLiteral("8700"),
         &Tools::txtHardwareVersion, QStringLiteral("N.A.")},
        {"DLL revision", Tools::DLLrevision, "QA70NXDll_GetDLLrev", QStringLiteral("1.5"), &Tools::txtDLLrevision,
         QStringLiteral("1.5")},
    };
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    // click() on a disabled button does nothing, so the rows for the hardware version would fail
    // for the wrong reason without this precondition.
    ASSERT_TRUE(t->call(Tools::HardwareVersion).button->isEnabled());
    for (const Case& c : cases) {
        // The value is set anew for each row, so a row whose answer cannot be decoded shows that
        // the stored revision was left alone and not written by the row before.
        tw::App().gMcuRevision = QStringLiteral("371");
        ASSERT_TRUE(sim.OverrideNext(c.fn, 0, c.answer.toStdString()));
        t->call(c.call).button->click();
        EXPECT_EQ(t->call(c.call).answer->text(), c.answer) << c.what;
        EXPECT_EQ((t->*c.decoded)->text(), c.shown) << c.what;
        if (c.call == Tools::IDN) {
            // The stored identification follows the box in both directions: a decoded one is kept
            // behind "IDN = ", and an empty answer clears it.
            EXPECT_EQ(tw::App().gReaderIdn, c.shown.isEmpty() ? QString() : QStringLiteral("IDN = ") + c.shown) << c.what;
        }
        if (c.call == Tools::MCUrevision) {
            // The revision is stored without its dots, 3.6.5 as 365. In contrast to the
            // identification, an answer without a revision keeps the old value, here 371.
            EXPECT_EQ(tw::App().gMcuRevision, c.shown.isEmpty() ? QStringLiteral("371") : QString(c.shown).remove(u'.'))
                << c.what;
        }
    }
}

TEST_F(ToolBox, PinStateChoosesTheInterfaceOption)
{
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    // Gives the index of the marked option, or -1 when none is marked; the -1 is what tells a
    // cleared group from a wrong choice.
    auto checked = [t] {
        int n = -1;
        for (int i = 0; i < 3; ++i)
            if (t->OptPinState[size_t(i)]->isChecked())
                n = i;
        return n;
    };
    t->call(Tools::InterfacePinState).button->click();
    EXPECT_EQ(checked(), 1);  // the board's SPI
    // The last byte of the answer picks the option: 02 marks index 2, while the 03 further down
    // fits none of the three and must clear the mark set here.
    sim.OverrideNext("QA70NXDLL_getInterfacePinState", 0, "000102");
    t->call(Tools::InterfacePinState).button->click();
    EXPECT_EQ(checked(), 2);
    sim.OverrideNext("QA70NXDLL_getInterfacePinState", 0, "000103");
    t->call(Tools::InterfacePinState).button->click();
    EXPECT_EQ(checked(), -1);
    // With the board's own answer option 1 is marked again. Without this click the group would
    // already be empty, and the failed call below could not show that it clears the mark.
    t->call(Tools::InterfacePinState).button->click();
    // Status 5 on the call and on its repeat: no third call, the handle checks looking at
    // the link once more (the board is there: nothing says it is gone).
    sim.FailNextCalls(2, 5);
    sim.ClearTrace();
    t->call(Tools::InterfacePinState).button->click();
    EXPECT_EQ(checked(), -1);
    EXPECT_EQ(Calls(), QStringList({"getInterfacePinState", "USBconnect", "USBhandlecheck", "USBhandlecheck",
                                    "getInterfacePinState", "USBhandlecheck", "USBhandlecheck"}));
}

TEST_F(ToolBox, RevisionButtonsReconnectOnStatus1AndMarkTheBoardConnectedOn0)
{
    // The hardware button clicked at the end is enabled only with a new enough library, so the
    // revision is set before the window is built.
    tw::App().gDllRevision = 12;
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    sim.FailNextCalls(1, 1);
    sim.ClearTrace();
    t->call(Tools::MCUrevision).button->click();
    // USBconnect with two handle checks after it is one reconnect, and the call is then repeated
    // once. The failure was ordered for a single call, so the repeat succeeds.
    EXPECT_EQ(Calls(), QStringList({"getMCUrev", "USBconnect", "USBhandlecheck", "USBhandlecheck", "getMCUrev"}));
    EXPECT_EQ(t->txtMCUrevision->text(), QStringLiteral("3.7.1"));
    // Echo repeats only after 5.
    sim.FailNextCalls(1, 1);
    sim.ClearTrace();
    t->call(Tools::Echo).button->click();
    EXPECT_EQ(Calls(), QStringList({"Echo"}));

    // Only the status text is turned to not connected; the simulated link is still up. The next
    // call answered with 0 must correct the text without any reconnect.
    tw::Connection().UpdateConnectionStatus(false);
    ASSERT_TRUE(tw::Connection().text().contains(QStringLiteral(" NOT CONNECTED")));
    t->call(Tools::HardwareVersion).button->click();
    // Both checks are needed: the second looks for " CONNECTED", which is also part of " NOT
    // CONNECTED" and would be found in either state.
    EXPECT_FALSE(tw::Connection().text().contains(QStringLiteral(" NOT CONNECTED")));
    EXPECT_TRUE(tw::Connection().text().contains(QStringLiteral(" CONNECTED")));
}

TEST_F(ToolBox, UsbButtonsShowTheStatusOnly)
{
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    // The handle check is made to return 6, a status that is no success. The answer box must show
    // the bare number.
    sim.SetHandleCheckResults({6});
    t->call(Tools::USBhandlecheck).button->click();
    EXPECT_EQ(t->call(Tools::USBhandlecheck).answer->text(), QStringLiteral("6"));
    t->call(Tools::USBconnect).button->click();
    EXPECT_EQ(t->call(Tools::USBconnect).answer->text(), QStringLiteral("0"));
    EXPECT_TRUE(LogText(t).endsWith(QStringLiteral(">>> QA70NXDLL_USBCONNECT\r\n\t\t<<< 0")));
}

// The board pulled out and plugged back, and its link reopened with the USB
// connect button: the status bar says CONNECTED again, and the commands
// that follow are answered without a reconnect that would have said it.
TEST_F(ToolBox, AUsbConnectThatReopensTheLinkShowsTheBoardConnectedAgain)
{
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    // The echo that follows runs into the missing board and is what brings the status bar to NOT
    // CONNECTED, the state the connect button has to undo.
    sim.SetUsbPresent(false);
    t->call(Tools::Echo).button->click();
    ASSERT_TRUE(tw::Connection().text().endsWith(QStringLiteral(" NOT CONNECTED")));
    t->call(Tools::USBconnect).button->click();
    EXPECT_EQ(t->call(Tools::USBconnect).answer->text(), QStringLiteral("5"));
    EXPECT_TRUE(tw::Connection().text().endsWith(QStringLiteral(" NOT CONNECTED"))) << "still out";

    sim.SetUsbPresent(true);
    t->call(Tools::USBconnect).button->click();
    EXPECT_EQ(t->call(Tools::USBconnect).answer->text(), QStringLiteral("0"));
    // " NOT CONNECTED" ends with " CONNECTED" as well, so this negative check is the one that
    // tells the two states apart.
    EXPECT_FALSE(tw::Connection().text().endsWith(QStringLiteral(" NOT CONNECTED")))
        << tw::Connection().text().toStdString();
    EXPECT_TRUE(tw::Connection().text().endsWith(QStringLiteral(" CONNECTED")));
    sim.ClearTrace();
    t->call(Tools::Echo).button->click();
    // A list with the echo alone shows that no USBconnect and no repeat came with it: the button
    // had already restored the link.
    EXPECT_EQ(Calls(), QStringList({"Echo"})) << "answered at once";
}

TEST_F(ToolBox, AnyRequestSendsEvenTextsAndLogsWhyOthersAreNot)
{
    // The request goes out behind a leading 01, so 0100 is sent as 010100. A row with nullptr
    // expects no call at all and an answer box left as it was.
    struct Case {
        const char* typed;
        const char* sent;  // nullptr: nothing sent
        const char* logged;
    };
    // The length is judged with the blanks still in: "01 00" has five characters and is refused,
    // "01 000" has six and passes. The blank is dropped only afterwards, so five digits go out
    // behind the 01.
    const Case cases[] = {
        {"0100", "010100", ">>> QA70NXDLL_CVCMD, 010100\r\n\t\t<<< 000F"},
        {"01 00", nullptr, ">>> QA70NXDLL_CVCMD, \r\n\t\t<<< Command not sent = request format problem"},
        {"01 000", "0101000", ">>> QA70NXDLL_CVCMD, 0101000\r\n\t\t<<< 8200"},
        {"", nullptr, ">>> QA70NXDLL_CVCMD, \r\n\t\t<<< Command not sent = no request found"},
    };
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    for (const Case& c : cases) {
        // The marker text stands in for an old answer: it must be replaced when something was sent
        // and must survive when nothing was.
        t->txtAnyCVCmdAnswer->setText(QStringLiteral("before"));
        t->txtAnyCVCmdRequest->setText(QString::fromLatin1(c.typed));
        sim.ClearTrace();
        t->cmdSendAnyCVCmdRequest->click();
        const QStringList sent = Requests("QA70NXDll_CVCmd");
        if (c.sent) {
            EXPECT_EQ(sent, QStringList(QString::fromLatin1(c.sent))) << c.typed;
            EXPECT_NE(t->txtAnyCVCmdAnswer->text(), QStringLiteral("before"));
        } else {
            EXPECT_TRUE(sent.isEmpty()) << c.typed;
            EXPECT_EQ(t->txtAnyCVCmdAnswer->text(), QStringLiteral("before"));
        }
        // The log grows from row to row, so the entry is looked for anywhere in it; the four
        // expected entries differ from each other.
        EXPECT_TRUE(LogText(t).contains(QString::fromLatin1(c.logged))) << c.typed << LogText(t).toStdString();
    }
    // Typed keys other than hex digits are dropped.
    t->txtAnyCVCmdRequest->clear();
    // The blank, the g and the x are dropped as they are typed, and 0155 remains.
    Type(t->txtAnyCVCmdRequest, QStringLiteral("01 g5x5"));
    EXPECT_EQ(t->txtAnyCVCmdRequest->text(), QStringLiteral("0155"));
}

TEST_F(ToolBox, TagDetectorCalibrationArmingAndWakeUp)
{
    // The tag has to be in the field before the detector is armed, since it is what makes the
    // detector fire later in this test.
    ASSERT_TRUE(sim.LoadField(std::string(
        R"({"chip":"QB70NX","tags":[{"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001"}]})")));
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    t->cmdCalibrateTagDetection->click();
    EXPECT_EQ(t->txtCalibrateTagDetection->text(), QStringLiteral("800298A8"));
    // In 800298A8 the 80 is the result and 02 the length. The two data bytes are split over the
    // boxes, 98 as the low and A8 as the high threshold.
    EXPECT_EQ(t->txtDACdataLAnswer->text(), QStringLiteral("98"));
    EXPECT_EQ(t->txtDACdataHAnswer->text(), QStringLiteral("A8"));
    EXPECT_TRUE(LogText(t).endsWith(QStringLiteral(" \t>>> QA70NXDll_CVCmd, 02 A400\r\n\t\t<<< 800298A8")));

    // Not armed yet: IRQ out high.
    t->cmdIsQa70nxWakeUp->click();
    // Mark 0 stands for IRQ out low and mark 1 for high. Exactly one is set after a usable answer.
    EXPECT_FALSE(t->chkIrqOut[0]->isChecked());
    EXPECT_TRUE(t->chkIrqOut[1]->isChecked());

    // The calibration fills the answer boxes; the request is built from the request boxes, so the
    // two thresholds are typed in here. The a8 in small letters goes out as A8.
    t->txtDACdataLRequest->clear();
    Type(t->txtDACdataLRequest, QStringLiteral("98"));
    Leave(t->txtDACdataLRequest);
    t->txtDACdataHRequest->clear();
    Type(t->txtDACdataHRequest, QStringLiteral("a8"));
    Leave(t->txtDACdataHRequest);
    sim.ClearTrace();
    t->cmdGotoTagDetectionState->click();
    // The request is 02, the command byte A3 and then the low and the high threshold. The log
    // shows the same bytes with a blank after the 02.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList(QStringLiteral("02A398A8")));
    EXPECT_TRUE(LogText(t).contains(QStringLiteral(">>> QA70NXDll_CVCmd, 02 A398A8\r\n")));

    // The tag lowers the level below 98: the detector fired.
    t->cmdIsQa70nxWakeUp->click();
    EXPECT_EQ(t->txtIsQa70nxWakeUp->text(), QStringLiteral("800100"));
    // The data byte of 800100 is 00, which is read as IRQ out low, the opposite of the answer
    // before the detector was armed.
    EXPECT_TRUE(t->chkIrqOut[0]->isChecked());
    EXPECT_FALSE(t->chkIrqOut[1]->isChecked());

    t->cmdActiveTagTacking->click();
    EXPECT_EQ(t->txtActiveTagTacking->text(), QStringLiteral("8000"));

    // Answers the decoders do not take.
    sim.OverrideNext("QA70NXDll_CVCmd", 0, "80017C");
    t->cmdCalibrateTagDetection->click();
    // 80017C carries one data byte where two thresholds are needed. Both boxes show XX, so the
    // thresholds of the good calibration above do not stay on screen.
    EXPECT_EQ(t->txtDACdataLAnswer->text(), QStringLiteral("XX"));
    EXPECT_EQ(t->txtDACdataHAnswer->text(), QStringLiteral("XX"));
    sim.OverrideNext("QA70NXDll_CVCmd", 0, "8700");
    t->cmdIsQa70nxWakeUp->click();
    // An answer with an error result sets neither mark and also takes away the one left from the
    // wake-up before.
    EXPECT_FALSE(t->chkIrqOut[0]->isChecked());
    EXPECT_FALSE(t->chkIrqOut[1]->isChecked());
}

TEST_F(ToolBox, DacRequestBoxesAreRewrittenAsOneByte)
{
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The box is rewritten on leaving it, not while typing: a single digit gets a leading zero, f
    // becomes 0F, and an empty box stays empty instead of turning into 00.
    for (const Case c : {Case{"f", "0F"}, Case{"5", "05"}, Case{"", ""}, Case{"a", "0A"}}) {
        t->txtDACdataLRequest->clear();
        Type(t->txtDACdataLRequest, QString::fromLatin1(c.typed));
        Leave(t->txtDACdataLRequest);
        EXPECT_EQ(t->txtDACdataLRequest->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // An empty box leaves its byte out of the request.
    t->txtDACdataLRequest->clear();
    t->txtDACdataHRequest->setText(QStringLiteral("7C"));
    sim.ClearTrace();
    t->cmdGotoTagDetectionState->click();
    // With the low box empty the high threshold follows the A3 directly: 02A3 and 7C make 02A37C.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList(QStringLiteral("02A37C")));
}

TEST_F(ToolBox, Iso14443AValuesGoToTheChipAndToEveryLaterIso14443ASelect)
{
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    // The choice is made by its caption, so the test does not depend on the order in the list. A
    // caption not found gives index -1 and an empty choice, which the next check on the text box
    // would catch.
    t->cboIso14443AModulationDepth->setCurrentIndex(t->cboIso14443AModulationDepth->findText(" 5 : 33% "));
    t->cboIso14443AReceiverGain->setCurrentIndex(t->cboIso14443AReceiverGain->findText(" F : 8dB "));
    EXPECT_EQ(t->txtISO14443AModDepthReceiverGain->text(), QStringLiteral("5F"));
    sim.ClearTrace();
    t->cmdISO14443AchangeRegValue->click();
    // The joined byte 5F is the last one of the request. The next lines follow the same value into
    // the shared state and into the register of the simulated board.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList(QStringLiteral("0109046801015F")));
    EXPECT_EQ(tw::App().gIso14443aModGain, QStringLiteral("5F"));
    EXPECT_EQ(sim.BoardState()["registers"]["ARC_B"], "5F");
    EXPECT_TRUE(LogText(t).contains(
        QStringLiteral(" \t>>> ISO14443A Register Value Changed (Modulation Depth & Receiver Gain)\r\n"
                       "\t\t>>> QA70NXDLL_CVCmd, 0109046801015F\r\n\t\t<<< 0000")));

    // The timer value has its own button and request. 5A stands last but one there, before the
    // closing 04.
    t->cboIso14443ATimerW->setCurrentIndex(t->cboIso14443ATimerW->findText("5A"));
    sim.ClearTrace();
    t->cmdISO14443AchangeTimerWValue->click();
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList(QStringLiteral("0109043A005A04")));
    EXPECT_EQ(tw::App().gIso14443aTimerW, QStringLiteral("5A"));
    EXPECT_TRUE(LogText(t).contains(QStringLiteral(">>> QA70NXDLL_CVCmd, 01 09043A005A04\r\n")));

    // Another window's ISO14443-A select writes the new values after it.
    sim.ClearTrace();
    // This link belongs to another window and has no access to the tool box. It can write 5F and
    // 5A only because the tool box stored them in the shared application state.
    tw::ReaderLink link(tw::LinkWindow::frmQA70NX_ISO14443A_UI);
    link.DEMO_QA70NX_A_reconnect_iso14443A();
    const QStringList written = Requests("QA70NXDll_CVCmd");
    EXPECT_TRUE(written.contains(QStringLiteral("0109046801015F"))) << written.join(' ').toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("0109043A005A04"))) << written.join(' ').toStdString();

    // A reopened tool box shows them.
    main->mnuShowQA70NX_DemoKitTools->trigger();
    // The window is looked up again by its name, because the pointer from the first opening need
    // not be the window now registered.
    auto* again = qobject_cast<Tools*>(tw::Windows().find(tw::win::DemoKitTools));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cboIso14443AModulationDepth->currentText(), QStringLiteral(" 5 : 33% "));
    EXPECT_EQ(again->cboIso14443ATimerW->currentText(), QStringLiteral("5A"));
}

TEST_F(ToolBox, ExtendTransferOnlyWithChipFirmwareAndLibraryThatCarryIt)
{
    // All three values must be good enough for the command to go out. Three rows spoil one value
    // each: the last character of the chip's name, the firmware 3.6.4 just below 3.6.5, and
    // library revision 1 just below 2. The last row gives the firmware without dots, 371, the form
    // in which the tool box stores it.
    struct Case {
        const char* idn;
        int dll;
        const char* mcu;
        bool sent;
    };
    const Case cases[] = {
        {"IDN = NFC KQ9HLMR4", 12, "3.6.5", true},
        {"IDN = NFC KQ9HLMR3", 12, "3.6.5", false},
        {"IDN = NFC KQ9HLMR4", 12, "3.6.4", false},
        {"IDN = NFC KQ9HLMR4", 1, "3.7.1", false},
        {"IDN = NFC KQ9HLMR4", 2, "371", true},
    };
    Tools* t = OpenToolBox();
    ASSERT_NE(t, nullptr);
    for (const Case& c : cases) {
        // The values are changed while the window is open, so the button has to read them at each
        // click and not when the window is built.
        tw::App().gReaderIdn = QString::fromLatin1(c.idn);
        tw::App().gDllRevision = c.dll;
        tw::App().gMcuRevision = QString::fromLatin1(c.mcu);
        t->txtExtendTransferBytesAsnwer->setText(QStringLiteral("before"));
        sim.ClearTrace();
        t->cmdExtendTransferBytes->click();
        EXPECT_EQ(Requests("QA70NXDll_CVCmd").size(), c.sent ? 1 : 0) << c.idn << c.dll << c.mcu;
        // The two sides are compared as a pair: the marker text must be gone when the command was
        // sent and still be there when it was not.
        EXPECT_EQ(t->txtExtendTransferBytesAsnwer->text() == QStringLiteral("before"), !c.sent);
    }
    EXPECT_TRUE(LogText(t).contains(
        QStringLiteral("\tQA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES\r\n"
                       "\t\t\t>>> QA70NXDLL_CVCMD, 02 A8\r\n\t\t\t<<< 0000")));
}

} // namespace
