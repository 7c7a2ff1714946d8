// Inventory, the board's anticollision and its cumulative form, the UID list and box,
// Initiate, Inventory Initiated and Inventory Read against simulated VX40GM tags.

#include "Vx40gmFixture.h"

namespace vx40gmtest {
namespace {

const QString kTab = QStringLiteral("\t");

nlohmann::json ThreeTags()
{
    return nlohmann::json::array({GmTag("VX40GM512", kUidA, {{"dsfid", "0A"}}), GmTag("VX40GM02K", kUidB),
                                  GmTag("VX40GM512", kUidC)});
}

TEST_F(Vx40gmWindow, InventoryRequestsFollowTheirOptions)
{
    struct Case {
        const char* name;
        std::function<void(frmQA70NX_VX40GM_UI*)> set;
        const char* request;
    };
    const Case cases[] = {
        {"opening values", [](auto*) {}, "260100"},
        {"AFI, 16 slots, two subcarriers, 12-bit mask",
         [](frmQA70NX_VX40GM_UI* w) {
             w->chkInventoryAFIOptions->setChecked(true);
             w->txtInventoryOptionalAFI->setText("07");
             w->optInventorySlot[1]->setChecked(true);
             w->optDataRate[2]->setChecked(true);
             w->txtInventoryMaskLenght->setText("0C");
             w->txtInventoryMaskValue[0]->setText("34");
             w->txtInventoryMaskValue[1]->setText("12");
             w->txtInventoryMaskValue[2]->setText("99");
         },
         "1501070C3412"},
        {"AFI ticked with an empty box sends no AFI byte",
         [](frmQA70NX_VX40GM_UI* w) {
             w->chkInventoryAFIOptions->setChecked(true);
             w->txtInventoryOptionalAFI->clear();
         },
         "3601" "00"},
    };
    OpenOne("VX40GM512");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->close();
        OpenOne("VX40GM512");
        c.set(window);
        window->cmdInventory->click();
        EXPECT_EQ(Requests().value(0), c.request);
    }
}

TEST_F(Vx40gmWindow, MaskLengthIsRewrittenAndShowsItsMaskBoxes)
{
    struct Case {
        const char* typed;
        const char* shown;
        int boxes;
    };
    const Case cases[] = {{"41", "00", 0}, {"C0", "40", 8}, {"FF", "00", 0}, {"7", "07", 1}, {"00", "00", 0},
                          {"01", "01", 1}, {"08", "08", 1}, {"09", "09", 2}, {"40", "40", 8}};
    OpenOne("VX40GM512");
    for (QLineEdit* length : {window->txtInventoryMaskLenght, window->txtInventoryReadMaskLenght}) {
        const auto& boxes = length == window->txtInventoryMaskLenght ? window->txtInventoryMaskValue
                                                                     : window->txtInventoryReadMaskValue;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            length->setText(c.typed);
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(length, &out);
            EXPECT_EQ(length->text(), c.shown);
            int shown = 0;
            for (QLineEdit* box : boxes)
                shown += box->isHidden() ? 0 : 1;
            EXPECT_EQ(shown, c.boxes);
        }
    }
    window->txtInventoryOptionalAFI->setText("7");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(window->txtInventoryOptionalAFI, &out);
    EXPECT_EQ(window->txtInventoryOptionalAFI->text(), "07");
}

TEST_F(Vx40gmWindow, InventoryListsTheFirstSlotsTagAndLaterSlotsComeByEof)
{
    Open("VX40GM512", ThreeTags());
    window->optInventorySlot[1]->setChecked(true);
    window->cmdInventory->click();
    EXPECT_EQ(Requests(), (QStringList{"060100"}));
    EXPECT_EQ(Lines(window->lstTransponderUID),
              (QStringList{"   " + kTab + "DSFID" + kTab + "UID", "", "   " + kTab + "0A" + kTab + kUidA}));
    EXPECT_EQ(window->FraInventoryMultiTags->title(), "INVENTORY response");
    EXPECT_TRUE(Buffer().isEmpty());
    window->cmdSendEOF[0]->click();
    EXPECT_TRUE(window->txt_VX40GM_answer->text().contains(LsbFirst(kUidB))) << window->txt_VX40GM_answer->text();
}

TEST_F(Vx40gmWindow, InventoryWithoutAnAnswerOrWithAnUnreadableOne)
{
    Open("VX40GM512", nlohmann::json::array());
    window->cmdInventory->click();
    EXPECT_EQ(Buffer(), (QStringList{"No detected answer"}));
    EXPECT_EQ(window->lstTransponderUID->count(), 2);
    // "8000" leaves no room for CRC and status byte: the pass ends before the list.
    window->lstTransponderUID->addItem("kept");
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8000"));
    window->cmdInventory->click();
    EXPECT_EQ(Buffer(), (QStringList{"No detected answer"}));
    EXPECT_EQ(window->lstTransponderUID->count(), 0) << "the click empties the list, the pass writes none";
    EXPECT_TRUE(window->LogText().endsWith("<<< 8000"));
}

TEST_F(Vx40gmWindow, AnticollisionListsEveryTagNumberedAndResetsThemToReady)
{
    Open("VX40GM512", ThreeTags());
    window->cmdAntiCollisionVX40GM->click();
    EXPECT_EQ(Requests("QA70NXDll_CVCmd").value(0), "02A00126");
    const QStringList lines = Lines(window->lstTransponderUID);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], " Nb" + kTab + "DSFID" + kTab + "UID");
    QStringList uids;
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(lines[i].startsWith(" 0" + QString::number(i - 1) + kTab)) << lines[i];
        uids << lines[i].right(16);
    }
    uids.sort();
    EXPECT_EQ(uids, (QStringList{kUidA, kUidB, kUidC}));
    EXPECT_EQ(Requests(), (QStringList{"0226"}));
    EXPECT_TRUE(window->LogText().contains("RESET TO READY"));
    EXPECT_EQ(window->FraInventoryMultiTags->title(), "ANTICOLLISION response");
}

TEST_F(Vx40gmWindow, TwelveTagsAreNumberedUpToHexOC)
{
    nlohmann::json tags = nlohmann::json::array();
    for (int i = 0; i < 12; ++i)
        tags.push_back(GmTag("VX40GM512", QStringLiteral("E002A1B2C3D400%1").arg(i * 17 + 1, 2, 16, QLatin1Char('0'))
                                               .toUpper().toStdString()));
    Open("VX40GM512", tags);
    window->cmdAntiCollisionVX40GM->click();
    const QStringList lines = Lines(window->lstTransponderUID);
    ASSERT_EQ(lines.size(), 14);
    EXPECT_TRUE(lines.last().startsWith(" 0C" + kTab)) << lines.last();
}

TEST_F(Vx40gmWindow, AnticollisionWithoutTagsStillResetsToReady)
{
    Open("VX40GM512", nlohmann::json::array());
    window->cmdAntiCollisionVX40GM->click();
    EXPECT_EQ(Buffer(), (QStringList{"No detected answer"}));
    EXPECT_EQ(window->lstTransponderUID->count(), 2);
    EXPECT_EQ(Requests(), (QStringList{"0226"}));
}

TEST_F(Vx40gmWindow, CumulativeAnticollisionAddsOnlyNewTags)
{
    Open("VX40GM512", nlohmann::json::array({GmTag("VX40GM512", kUidA), GmTag("VX40GM512", kUidB)}));
    window->chkAnticollisionAddTags->click();
    EXPECT_TRUE(window->cmdAntiCollisionVX40GM_NoErase->isVisibleTo(window));
    EXPECT_TRUE(window->cmdEraseInventoryResponseField->isVisibleTo(window));
    EXPECT_FALSE(window->cmdAntiCollisionVX40GM->isVisibleTo(window));
    window->cmdAntiCollisionVX40GM_NoErase->click();
    EXPECT_EQ(window->lstTransponderUID->count(), 4);
    const qsizetype entries = window->LogText().count("ANTICOLLISION");
    window->cmdAntiCollisionVX40GM_NoErase->click();
    EXPECT_EQ(window->lstTransponderUID->count(), 4) << "the same two tags add nothing";
    EXPECT_EQ(window->LogText().count("ANTICOLLISION"), entries + 1);
    EXPECT_EQ(window->lCumulativeTagCount, 2);

    // A third tag coming into the field gets the next number.
    nlohmann::json field = sim.SaveField();
    field["tags"].push_back(GmTag("VX40GM512", kUidC));
    ASSERT_TRUE(sim.LoadField(field));
    window->cmdRF_ON->click();
    window->cmdAntiCollisionVX40GM_NoErase->click();
    ASSERT_EQ(window->lstTransponderUID->count(), 5);
    EXPECT_EQ(window->lstTransponderUID->item(4)->text(), " 03" + kTab + "00" + kTab + kUidC);

    // "Clear && RF POR" starts again from 01.
    tw::App().gReaderIdn = QStringLiteral("NFC KQ7VLMR3");
    sim.ClearTrace();
    window->cmdEraseInventoryResponseField->click();
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0000", "0109"}));
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), (QStringList{"010903610005"}));
    EXPECT_FALSE(window->LogText().endsWith("010903610005")) << "the register write is not logged";
    EXPECT_EQ(window->lCumulativeTagCount, 0);
    EXPECT_EQ(window->lstTransponderUID->count(), 2);
}

TEST_F(Vx40gmWindow, CumulativeAnticollisionWithoutTagsLogsNothing)
{
    Open("VX40GM512", nlohmann::json::array());
    window->chkAnticollisionAddTags->click();
    const QString before = window->LogText();
    window->cmdAntiCollisionVX40GM_NoErase->click();
    EXPECT_EQ(window->LogText(), before);
    EXPECT_FALSE(window->txt_VX40GM_request->text().isEmpty());
    EXPECT_EQ(Buffer().last(), "No detected answer");
}

TEST_F(Vx40gmWindow, ListClickAndUidBoxKeepTheSelectedUid)
{
    Open("VX40GM512", ThreeTags());
    window->cmdAntiCollisionVX40GM->click();
    window->lstTransponderUID->setCurrentRow(2);
    window->lstTransponderUID_Click();
    const QString listed = window->lstTransponderUID->item(2)->text().right(16);
    EXPECT_EQ(window->txtTransponderUID->text(), listed);
    EXPECT_EQ(tw::App().gSelectedUidLsbFirst, LsbFirst(listed));
    window->lstTransponderUID->setCurrentRow(0);
    window->lstTransponderUID_Click();
    EXPECT_TRUE(tw::App().gSelectedUidLsbFirst.isEmpty());

    struct Case {
        const char* typed;
        const char* shown;
        const char* selected;
    };
    const Case cases[] = {{"e002a1b2c3d40010", "E002A1B2C3D40010", "1000D4C3B2A102E0"},
                          {"E002", "E002", ""},
                          {"", "", ""}};
    for (const Case& c : cases) {
        SelectUid(c.typed);
        EXPECT_EQ(window->txtTransponderUID->text(), c.shown);
        EXPECT_EQ(tw::App().gSelectedUidLsbFirst, c.selected);
    }
    SelectUid(kUidB);
    SelectUid("Transponder UID");
    EXPECT_EQ(window->txtTransponderUID->text(), "TRANSPONDER UID");
    EXPECT_EQ(tw::App().gSelectedUidLsbFirst, LsbFirst(kUidB)) << "the opening text keeps the UID";
}

TEST_F(Vx40gmWindow, DetectedTagLabelTakesOnlyAWholeUid)
{
    OpenOne("VX40GM512");
    struct Case {
        const char* box;
        const char* selected;
    };
    const Case cases[] = {{"E002A1B2C3D40010", "1000D4C3B2A102E0"}, {"E002 A1B2C3D4001", ""},
                          {"E002A1", ""}, {"Transponder UID", ""}};
    for (const Case& c : cases) {
        window->txtTransponderUID->setText(c.box);
        window->lblChoosenTag_Click();
        EXPECT_EQ(tw::App().gSelectedUidLsbFirst, c.selected) << c.box;
    }
}

TEST_F(Vx40gmWindow, InitiateThenInventoryInitiated)
{
    Open("VX40GM02K", nlohmann::json::array({GmTag("VX40GM02K", kUidA, {{"dsfid", "5A"}})}));
    window->optDataRate[0]->setChecked(true);
    window->optInventorySlot[1]->setChecked(true);
    window->cmdInventoryInitiated->click();
    EXPECT_EQ(Requests().value(0), "04D10200");
    EXPECT_EQ(Buffer(), (QStringList{"No detected answer"}));
    EXPECT_EQ(window->FraInventoryMultiTags->title(), "INVENTORY INITIATED response");

    window->optDataRate[1]->setChecked(true);
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->cmdInitiate->click();
    EXPECT_EQ(Requests().value(1), "22D202") << "Initiate carries no UID, even addressed";
    EXPECT_EQ(Lines(window->lstTransponderUID).value(2), "   " + kTab + "5A" + kTab + kUidA);
    EXPECT_TRUE(window->LogText().contains("\tINITIATE"));

    window->optInventorySlot[0]->setChecked(true);
    window->cmdInventoryInitiated->click();
    EXPECT_EQ(Requests().value(2), "26D10200");
    EXPECT_EQ(Lines(window->lstTransponderUID).value(2), "   " + kTab + "5A" + kTab + kUidA);
    EXPECT_EQ(tw::App().gSelectedUidLsbFirst, "") << "neither command selects a tag";
}

TEST_F(Vx40gmWindow, FastInitiateAndAnEmptyAnswer)
{
    OpenOne("VX40GM512");
    window->chkFastOption->click();
    window->cmdInitiate->click();
    EXPECT_EQ(Requests().value(0), "02C202");
    EXPECT_TRUE(window->LogText().contains("FAST INITIATE"));
    EXPECT_EQ(Lines(window->lstTransponderUID).value(2), "   " + kTab + "00" + kTab + kUidA);
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8000"));
    window->cmdInitiate->click();
    EXPECT_EQ(Buffer(), (QStringList{"No detected answer"}));
}

TEST_F(Vx40gmWindow, InventoryReadReadsTheBlocksOfTheSelectedTag)
{
    Open("VX40GM02K", nlohmann::json::array({GmTag("VX40GM02K", kUidA, {{"blocks", NumberedBlocks(64)}})}));
    window->tabStripchoice->setCurrentIndex(2);
    window->cboReadMultipleBlocksNumber->setCurrentText("4");
    window->chkOptionFlag->setChecked(true);  // the request never carries it
    window->cmdInventoryRead->click();
    EXPECT_EQ(Requests(), (QStringList{"26D40200" "0003"}));
    EXPECT_EQ(Buffer(), (QStringList{"00 00 00 00 ", "01 01 01 01 ", "02 02 02 02 ", "03 03 03 03 "}));
    EXPECT_EQ(Lines(window->lstTransponderUIDinventoryRead).value(2), "   " + kTab + "00" + kTab + kUidA);
    EXPECT_EQ(Lines(window->lstReadView).value(3), "03   03 03 03 03 ");
    EXPECT_TRUE(window->txt_VX40GM_answer_Explanation->text().startsWith("Data = 00 00 00 00 01"));

    window->chkFastOption->click();
    window->txtUserReadMultipleAddress[0]->setText("3E");
    window->cboReadMultipleBlocksNumber->setCurrentText("2");
    window->cmdInventoryRead->click();
    EXPECT_EQ(Requests().last(), "26D302" "00" "3E01");
    EXPECT_TRUE(window->LogText().contains("FAST INVENTORY READ"));
    EXPECT_EQ(Buffer(), (QStringList{"3E 3E 3E 3E ", "3F 3F 3F 3F "}));
}

TEST_F(Vx40gmWindow, InventoryReadFailuresGiveOneEntryPerBlock)
{
    Open("VX40GM512", nlohmann::json::array({GmTag("VX40GM512")}));
    window->tabStripchoice->setCurrentIndex(2);
    window->cboReadMultipleBlocksNumber->setCurrentText("2");
    window->txtUserReadMultipleAddress[0]->setText("0F");
    window->cmdInventoryRead->click();  // past the last block
    EXPECT_EQ(Buffer(), (QStringList{"(10) Block address not available", "(10) Block address not available"}));
    window->txtInventoryReadMaskLenght->setText("08");
    window->txtInventoryReadMaskValue[0]->setText("EE");
    window->cmdInventoryRead->click();  // the mask picks no tag
    EXPECT_EQ(Buffer(), (QStringList{"no detected answer", "no detected answer"}));
    EXPECT_EQ(window->lstTransponderUIDinventoryRead->count(), 2);
}

TEST_F(Vx40gmWindow, StopEndsALoopingInventoryReadAfterItsPass)
{
    Open("VX40GM512", nlohmann::json::array({GmTag("VX40GM512")}));
    window->chkLoop->click();
    window->tabStripchoice->setCurrentIndex(2);
    // Each pass yields to the event loop: STOP is pressed once three requests went out.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, window, [&] {
        if (sim.RequestsOf("QA70NXDll_SendReceive").size() >= 3 && window->cmdStopCommand->isVisible()) {
            window->cmdStopCommand->click();
            watch.stop();
        }
    });
    watch.start();
    window->cmdInventoryRead->click();
    watch.stop();
    EXPECT_EQ(Requests().size(), 3);
    EXPECT_FALSE(window->lstReadView->isEnabled()) << "a stopped read leaves the view disabled";
    EXPECT_FALSE(tw::App().gStopRequested);
    EXPECT_TRUE(window->cmdInventory->isEnabled());
}

} // namespace
TEST_F(Vx40gmWindow, APastedUidThatIsNotHexChoosesNoTag)
{
    OpenOne("VX40GM512");
    SelectUid(kUidA);
    // Sixteen characters past the key filter, not all hex: no addressed request may carry them.
    SelectUid("E002A1B2C3D4001Z");
    EXPECT_TRUE(tw::App().gSelectedUidLsbFirst.isEmpty());
    window->chk_Select_Address_flag[1]->setChecked(true);
    sim.ClearTrace();
    window->cmdSelect->click();
    EXPECT_TRUE(Requests().isEmpty());
}

} // namespace vx40gmtest
