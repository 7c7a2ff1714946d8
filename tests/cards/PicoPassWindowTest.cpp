// The PicoPass window against a simulated PicoPass card.
#include "CardsFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

#include "cards/PicoPassFrames.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "shell/Crc.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/Settings.h"

using namespace cards;

namespace {

constexpr const char* kSerial = "305A1C00F7FF12E0";
// The bytes of kSerial in reverse order: 30 5A 1C 00 F7 FF 12 E0 becomes E0 12 FF F7 00 1C 5A 30.
constexpr const char* kAnticollision = "E012FFF7001C5A30";

// A text that has no CRC gives "?", which no hex frame contains, so a wrong expectation fails its
// comparison instead of ending the test run.
QString Crc(const QString& hex)
{
    return CRC16_HexFrame(hex).value_or(QStringLiteral("?"));
}

// The answer of a card that sends `data`: "80", length, data, its CRC, status 00.
QString CardAnswer(const QString& data)
{
    // The length counts the data, two CRC bytes and the status byte: 8 bytes of data give 8 + 3 =
    // 11, written 0B.
    return QStringLiteral("80") + tw::HexFormatN(static_cast<qint32>(data.size() / 2 + 3), 2) + data + Crc(data) +
           QStringLiteral("00");
}

// A card in the given state, already selected by default so that tests can read blocks without the
// anticollision steps.
nlohmann::json Card(const std::string& state = "selected")
{
    nlohmann::json blocks = nlohmann::json::object();
    // Blocks 01 to FF are filled with their own number, so the data of a read shows its address.
    // Block 00 is left out because it answers with the serial.
    for (int b = 1; b < 256; ++b) {
        // Room for two and for sixteen hex digits, with one character more for the end of the
        // string.
        char a[3], d[17];
        std::snprintf(a, sizeof a, "%02X", b);
        std::snprintf(d, sizeof d, "%02X%02X%02X%02X%02X%02X%02X%02X", b, b, b, b, b, b, b, b);
        blocks[a] = d;
    }
    return {{"type", "PicoPass"}, {"serial", kSerial}, {"pages", {blocks}}, {"state", state}};
}

// As in the other window tests, w is null until Open has run, and the trace starts empty after it
// while the log still holds the load.
class PicoPassWindow : public CardsWindowTest {
protected:
    void Open(const std::vector<nlohmann::json>& tags = {Card()})
    {
        Product(QStringLiteral("PICOPASS"));
        LoadTags(tags);
        w = std::make_unique<frmQA70NX_PicoPass_UI>();
        sim.ClearTrace();
    }
    // Both ends belong to the range. The end may be lower than the start: F0 to 0F runs on through
    // FF to 00.
    void Range(const QString& from, const QString& to)
    {
        w->memory->txtUserAddress[0]->setText(from);
        w->memory->txtUserAddress[1]->setText(to);
    }
    std::unique_ptr<frmQA70NX_PicoPass_UI> w;
};

} // namespace

TEST(PicoPassFrames, CrcOfTheCardsCheckValues)
{
    // The longest text accepted is 62 digits, or 31 bytes. Beyond that, with an odd number of
    // digits or with a character that is no hex digit, there is no CRC rather than a wrong one.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"01", "FA22"}, {"0102", "E57B"}, {"616263", "5D81"}, {"00", "7333"}, {"", "12E0"},
        {QString(62, u'0'), Crc(QString(62, u'0'))}, {QString(63, u'0'), std::nullopt}, {QString(64, u'0'), std::nullopt},
        {"0G", std::nullopt}, {"012", std::nullopt},
    };
    for (const auto& [text, crc] : cases)
        EXPECT_EQ(CRC16_HexFrame(text), crc) << text.toStdString();
    EXPECT_TRUE(CRC16_HexFrame(QString(62, u'0')).has_value());
}

TEST(PicoPassFrames, BlockAnswerCheckByReaderStatus)
{
    const QString data = "0102030405060708";
    const QString cardCrc = Crc(data);
    // Computed over the same data, but by the other protocol's rule; one case below makes sure
    // that it is not accepted in place of the card's.
    const QString isoCrc = tw::CRC16_HexString(data);
    // READ 4 BLOCK answers 32 bytes, more than one request frame can carry.
    const QString four = data.repeated(4);
    // 32 bytes are 64 digits, over the limit of CRC16_HexFrame, so the CRC is taken from the
    // bytes. The temporary QByteArray lives until the whole expression ends, which keeps the
    // pointer valid during the call.
    const QString fourCrc = tw::CRC_PicoPass_OfBytes(
        reinterpret_cast<const quint8*>(QByteArray::fromHex(four.toLatin1()).constData()), 32);
    struct Case {
        const char* name;
        QString answer;
        QString data;
        QString note;
    };
    // Only the last byte, the reader's status, decides whether the CRC is checked: with 01 it must
    // match or the data is dropped, while 00 and 02 let AAAA pass. Lengths are 8 + 2 + 1 = 0B for
    // one block and 32 + 2 + 1 = 23 hex for four.
    const std::vector<Case> cases = {
        {"status 00: taken unchecked", "800B" + data + "AAAA" + "00", data, ""},
        {"status 02: taken unchecked", "800B" + data + "AAAA" + "02", data, ""},
        {"status 01, the card's CRC right", "800B" + data + cardCrc + "01", data, "  01 -> CRC OK"},
        {"status 01, the ISO15693 CRC is no card's", "800B" + data + isoCrc + "01", "",
         "  01 -> CRC HS (expected=" + cardCrc + ")"},
        {"status 01, CRC wrong", "800B" + data + "AAAA" + "01", "", "  01 -> CRC HS (expected=" + cardCrc + ")"},
        {"status 01, four blocks with the card's CRC", "8023" + four + fourCrc + "01", four, "  01 -> CRC OK"},
        {"no card", "8700", "", ""},
        {"fewer than three bytes", "800200" "00", "", ""},
        {"empty frame", "800100", "", ""},
    };
    for (const auto& c : cases) {
        const BlockAnswer a = CheckBlockAnswer(0, c.answer);
        EXPECT_EQ(a.data, c.data) << c.name;
        EXPECT_EQ(a.note, c.note) << c.name;
    }
    // The first argument is the result of the call. Any data in the answer is ignored here because
    // that result is not 0, though the same frame is taken above with 0.
    EXPECT_TRUE(CheckBlockAnswer(1, "800B" + data + "AAAA00").data.isEmpty()) << "a failed call holds no data";
}

TEST_F(PicoPassWindow, LoadsInTwoSubcarrierModeWithTheAdjustmentOfAnXmv4Reader)
{
    Open();
    EXPECT_EQ(w->windowTitle(), "   PICOPASS User Interface  ");
    EXPECT_EQ(w->size(), QSize(1215, 730));
    EXPECT_EQ(w->memory->txtUserAddress[0]->maxLength(), 3) << "2048 bytes of memory";
    EXPECT_EQ(w->cboPageSize->currentText(), "8");
    EXPECT_EQ(Titles(w->LogText()),
              (QStringList{">>> QA70NXDLL_ECHO", "QA70NX CONFIGURATION : PicoPass 10% High Datarate Two Subcarrier",
                           "QA70NX ADJUSTMENT : PICOPASS USED ON XMV4"}))
        << "the echo entry has no title of its own";
    EXPECT_TRUE(w->txt_PicoPass_request->text().isEmpty());
    EXPECT_TRUE(w->txt_PicoPass_answer->text().isEmpty());
}

TEST_F(PicoPassWindow, SubcarrierButtonsSelectTheirModeAndOnlyTheirColumn)
{
    // Set before Open, as the load already looks at the reader's revision.
    tw::App().gReaderIdn = QStringLiteral("IDN = QB70NX REV 3");
    Open();
    w->cmdISO15693_OneSubCarrier->click();
    EXPECT_EQ(Calls(), (QStringList{"QA70NXDll_Echo", "QA70NXDll_Select", "QA70NXDll_CVCmd"}));
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList{"010C"});
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd"), QStringList{"010903610005"}) << "XMV3: no adjustment";
    EXPECT_TRUE(w->OneSubCarrierSelected());
    EXPECT_TRUE(w->cmdACTALL[0]->isEnabledTo(w.get()));
    // Index 0 is the one-subcarrier column and index 1 the two-subcarrier one; commands of the
    // mode not selected are disabled.
    EXPECT_FALSE(w->cmdACTALL[1]->isEnabledTo(w.get()));
    EXPECT_EQ(w->cmdISO15693_TwoSubCarrier->text(), "Click to select ISO15693 protocol with Two SubCarrier");

    // A lost link now reconnects in one-subcarrier mode.
    tw::App().gReaderIdn = QStringLiteral("IDN = QB70NX REV 4");
    // The identification was changed after the load, so this also shows that the reconnection
    // looks at the current one: REV 4 now brings the adjustment that REV 3 went without.
    sim.ClearTrace();
    sim.FailNextCalls(1);
    w->cmdACTALL[0]->click();
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList{"010C"});
    // value(0) gives an empty text if no such call was made, so the check fails instead of reading
    // past the end of the list.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd").value(0).right(8), "93C00EF6") << "the one-subcarrier adjustment";
    // Column 0 sends ACTALL as 0A where column 1 sends AA. The frame appears twice because the
    // failed call is repeated after the reconnection.
    EXPECT_EQ(Requests(), (QStringList{"0A", "0A"}));

    w->cmdISO15693_TwoSubCarrier->click();
    EXPECT_FALSE(w->OneSubCarrierSelected());
    EXPECT_TRUE(w->LogText().contains("\tQA70NX ADJUSTMENT : PICOPASS USED ON XMV4 (for Two Subcarrier)\r\n"));
}

TEST_F(PicoPassWindow, IdentifyThenSelectCarriesTheAnticollisionSerial)
{
    // Only a card that is not yet selected puts the whole sequence to the test; the default state
    // would skip the step that SELECT has to make.
    Open({Card("ready")});
    w->cmdACTALL[1]->click();
    w->cmdIDENTIFY[1]->click();
    EXPECT_EQ(w->txtASBN->text(), kAnticollision);
    w->cmdSELECT[1]->click();
    // SELECT is 21 followed by the anticollision serial that IDENTIFY put in its box, so SELECT
    // depends on IDENTIFY having been answered. The card then answers with its real serial.
    EXPECT_EQ(Requests(), (QStringList{"AA", "AC", QString("21") + kAnticollision}));
    EXPECT_EQ(w->txtSN->text(), kSerial);
    EXPECT_EQ(sim.TagState(0)["state"], "selected");
    w->cmdDETECT[1]->click();
    EXPECT_EQ(w->txtSERIALNB->text(), kSerial);
    w->cmdHALT[1]->click();
    w->cmdDETECT[1]->click();
    EXPECT_TRUE(w->txtSERIALNB->text().isEmpty()) << "a halted card answers no DETECT: the box is emptied";
    EXPECT_EQ(w->txt_PicoPass_answer->text(), "8700");
}

TEST_F(PicoPassWindow, PageselSendsThePageWithTheCardCrcFromEitherColumn)
{
    Open();
    w->txtPageSel->setText("01");
    w->cmdPAGESEL[0]->click();
    w->cmdPAGESEL[1]->click();
    // The CRC covers the page byte alone: 01 gives FA22, as in the check values above. Only the
    // command byte tells the columns apart, 84 or 24.
    EXPECT_EQ(Requests(), (QStringList{"8401FA22", "2401FA22"}));
    EXPECT_EQ(w->txtSN->text(), "0101010101010101") << "the two-subcarrier card answers its configuration block";
}

TEST_F(PicoPassWindow, ALostLinkSendsTheCommandTwiceAndTheSecondAnswerCounts)
{
    Open();
    sim.FailNextCalls(1);
    w->cmdDETECT[1]->click();
    EXPECT_EQ(Requests(), (QStringList{"AF", "AF"}));
    EXPECT_EQ(w->txtSERIALNB->text(), kSerial);
    // The repeat belongs to the same command, so the log has one title for the two frames.
    EXPECT_EQ(Titles(w->LogText()).count("DETECT"), 1);
}

TEST_F(PicoPassWindow, CheckMasksTheReaderSignatureInTheRequestBoxAndTheLog)
{
    Open();
    w->txtChallenge->setText("01020304");
    w->txtReaderSignature->setText("CAFEBABE");
    w->cmdCHECK[1]->click();
    EXPECT_EQ(Requests(), QStringList{"A501020304CAFEBABE"}) << "the card gets the signature";
    // Eight asterisks stand for the eight signature digits, so the masked request keeps the length
    // of the real one.
    EXPECT_EQ(w->txt_PicoPass_request->text(), "A501020304********");
    EXPECT_FALSE(w->LogText().contains("CAFEBABE"));
    EXPECT_EQ(w->txtReaderSignature->echoMode(), QLineEdit::Password);
    // Block 03 holds 03 in all its bytes, so 01 02 03 04 XOR 03 03 03 03 gives 02 01 00 07.
    EXPECT_EQ(w->txtAlgorithmResult->text().left(8), "02010007") << "the challenge XOR block 03's first bytes";
}

TEST_F(PicoPassWindow, ChallengeAndSignaturePresetsAreSettings)
{
    // Stored before Open because the window takes its presets while it loads. The signature has no
    // setting here and falls back to zeros.
    tw::Settings::setValue(frmQA70NX_PicoPass_UI::kChallengeKey, "11223344");
    Open();
    EXPECT_EQ(w->txtChallenge->text(), "11223344");
    EXPECT_EQ(w->txtSIGN->text(), "00000000");
    Type(w->txtChallenge, "g");
    EXPECT_EQ(w->txtChallenge->text(), "11223344") << "g is no hex digit";
    w->txtChallenge->setText("1f");
    // Leaving the box is what pads the value with zeros on the left and puts it in upper case, to
    // eight digits here and to two for the page.
    Leave(w->txtChallenge);
    EXPECT_EQ(w->txtChallenge->text(), "0000001F");
    w->txtPageSel->setText("a");
    Leave(w->txtPageSel);
    EXPECT_EQ(w->txtPageSel->text(), "0A");
}

TEST_F(PicoPassWindow, RangeThroughFFReadsThirtyTwoBlocksAndListsTheLastSixteen)
{
    Open();
    // The range wraps: 16 blocks from F0 to FF, then 16 from 00 to 0F, which makes 32 requests
    // with block 00 at index 16.
    Range("F0", "0F");
    w->cmdReadUser[1]->click();
    const QStringList sent = Requests();
    ASSERT_EQ(sent.size(), 32);
    // The CRC covers the block address only, not the command byte AC.
    EXPECT_EQ(sent.front(), "ACF0" + Crc("F0"));
    EXPECT_EQ(sent[16], "AC00" + Crc("00"));
    EXPECT_EQ(sent.back(), "AC0F" + Crc("0F"));
    const QStringList lines = Lines(w->memory->lstReadView);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.front(), QString("0000   ") + kSerial);
    EXPECT_EQ(lines.back(), "000F   0F0F0F0F0F0F0F0F");
    // Entries are counted from 1, so the last sixteen of 32 begin at 17.
    EXPECT_EQ(tw::App().gReadViewTop, 17);
    EXPECT_TRUE(w->memory->lstReadView->isEnabled());
    EXPECT_TRUE(Titles(w->LogText()).contains("READ BLOCK 0xF0"));
    w->memory->lstReadView_KeyDown(36);  // Home
    EXPECT_EQ(Lines(w->memory->lstReadView).front(), "00F0   F0F0F0F0F0F0F0F0");
}

TEST_F(PicoPassWindow, ReadFourBlocksStepsOneBlockPerRequest)
{
    Open();
    Range("00", "03");
    w->cmdRead4BlockUser[1]->click();
    // One answer carries four blocks, yet the address goes up by one, so neighbouring lines
    // overlap: the line of 03 holds blocks 03 to 06 and reaches past the end of the range.
    EXPECT_EQ(Requests(), (QStringList{"A600" + Crc("00"), "A601" + Crc("01"), "A602" + Crc("02"), "A603" + Crc("03")}));
    const QStringList lines = Lines(w->memory->lstReadView);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], "0003   " + QString("03").repeated(8) + QString("04").repeated(8) + QString("05").repeated(8) +
                            QString("06").repeated(8));
}

TEST_F(PicoPassWindow, ReadcheckSendsNoCrcAndNoCardGivesTheAnswerAsItem)
{
    Open();
    Range("10", "11");
    w->cmdREADCHECK[1]->click();
    EXPECT_EQ(Requests(), (QStringList{"2810", "2811"}));
    EXPECT_EQ(Lines(w->memory->lstReadView).value(1), "0011   1111111111111111");
    sim.SilenceNext(2);  // the card has left the field
    w->cmdREADCHECK[1]->click();
    // Without data in the answer the list shows the raw frame, so a missing card is seen at the
    // line of its block.
    EXPECT_EQ(Lines(w->memory->lstReadView), (QStringList{"0010   8700", "0011   8700"}));
}

TEST_F(PicoPassWindow, AReaderStatusAskingForTheCheckLeavesTheNoteAndAReadOnlyLog)
{
    Open();
    Range("05", "05");
    sim.StatusByteNext(1);
    // Both settings act on the next answer: status 01 asks for the check and the spoilt CRC makes
    // it fail.
    sim.BadCrcNext();
    w->cmdReadUser[1]->click();
    EXPECT_TRUE(w->LogText().contains("  01 -> CRC HS (expected=" + Crc("0505050505050505") + ")"));
    // The data is refused, so the line shows the whole frame, 80 0B and the rest. Only its start
    // is compared because the CRC bytes after the data are the spoilt ones.
    EXPECT_TRUE(Lines(w->memory->lstReadView).value(0).startsWith("0005   800B0505050505050505"));
    EXPECT_TRUE(w->rtfPicoPassLogEdit->isReadOnly());
}

TEST_F(PicoPassWindow, ACheckedAnswerWithTheCardsCrcIsTakenInEveryBlockRead)
{
    Open();
    struct Case {
        const char* name;
        std::function<void()> click;
        QString line;
    };
    const std::vector<Case> cases = {
        {"READ BLOCK", [this] { w->cmdReadUser[1]->click(); }, "0005   " + QString("05").repeated(8)},
        {"READ 4 BLOCK", [this] { w->cmdRead4BlockUser[1]->click(); },
         "0005   " + QString("05").repeated(8) + QString("06").repeated(8) + QString("07").repeated(8) +
             QString("08").repeated(8)},
        {"READCHECK", [this] { w->cmdREADCHECK[1]->click(); }, "0005   " + QString("05").repeated(8)},
    };
    for (const auto& c : cases) {
        Range("05", "05");
        // The log is emptied for each case, so the note found below comes from this command and
        // not from the one before.
        w->cmdClearLog->click();
        sim.StatusByteNext(1);
        c.click();
        EXPECT_TRUE(w->LogText().contains("  01 -> CRC OK")) << c.name;
        EXPECT_FALSE(w->LogText().contains("CRC HS")) << c.name;
        EXPECT_EQ(Lines(w->memory->lstReadView), QStringList{c.line}) << c.name;
    }
}

TEST_F(PicoPassWindow, TheBoardTakesTheAdjustmentOfAnXmv4Reader)
{
    tw::App().gReaderIdn = QStringLiteral("IDN = QB70NX REV 4");
    Open();
    w->cmdISO15693_OneSubCarrier->click();
    w->cmdISO15693_TwoSubCarrier->click();
    const nlohmann::json trace = sim.Trace();
    int seen = 0;
    for (const auto& e : trace) {
        // rfind with position 0 tests whether the request begins with 0110. That leaves the
        // adjustment calls and passes over the other register writes, such as those beginning with
        // 0109.
        if (e.value("fn", "") != "QA70NXDll_CVCmd" || e.value("request", "").rfind("0110", 0) != 0)
            continue;
        ++seen;
        EXPECT_EQ(e.value("answer", ""), "0000") << e.value("request", "");
    }
    // Without this count the test would also pass if no adjustment had been sent; each of the two
    // buttons sends one.
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(w->LogText().contains("8300")) << w->LogText().toStdString();
}

TEST_F(PicoPassWindow, StopEndsTheReadWithAnEmptyDisabledList)
{
    Open();
    Range("00", "FF");
    // The stop button is clicked from inside the running read, since the click on READ returns
    // only when the read has ended.
    OnceWhen([this] { return Requests().size() >= 3; }, [this] { w->memory->cmdStopCommand->click(); });
    w->cmdReadUser[1]->click();
    EXPECT_LT(Requests().size(), 256);
    // Blocks read before the stop are not shown: the list stays empty, not partly filled.
    EXPECT_EQ(w->memory->lstReadView->count(), 0);
    EXPECT_FALSE(w->memory->lstReadView->isEnabled());
    EXPECT_TRUE(w->cmdReadUser[1]->isEnabled());
    EXPECT_TRUE(w->memory->cmdStopCommand->isHidden());
}

TEST_F(PicoPassWindow, UpdateWritesTheRangeThroughFFAndReportsEachBlock)
{
    Open();
    Range("FE", "FF");
    // UPDATE only opens the editor; the frames go out with the editor's own button further down,
    // one for each block of the range.
    w->cmdUPDATE[1]->click();
    ASSERT_TRUE(w->memory->fraPageWrite->isVisibleTo(w.get()));
    EXPECT_EQ(w->memory->cmdWriteUser->text(), "UPDATE");
    w->memory->mskFillPage->setText("5A");
    // Called directly because setText moves no focus. It copies the fill byte to the eight bytes
    // of the page.
    w->memory->mskFillPage_LostFocus();
    EXPECT_EQ(w->memory->PWData[0]->text(), QString("5A ").repeated(8));
    w->memory->cmdWriteUser->click();
    const QString page = QString("5A").repeated(8);
    // The frame begins with 27, but its CRC is computed as if the command were 87, over command,
    // block and data. A CRC over the bytes as sent would not match.
    EXPECT_EQ(Requests(), (QStringList{"27FE" + page + Crc("87FE" + page), "27FF" + page + Crc("87FF" + page)}));
    EXPECT_EQ(sim.TagState(0)["pages"][0]["FE"], page.toStdString());
    EXPECT_EQ(sim.TagState(0)["pages"][0]["FF"], page.toStdString());
    EXPECT_EQ(Lines(w->memory->lstReadView),
              (QStringList{"00FE   (00) No error during Prog sequence", "00FF   (00) No error during Prog sequence"}));
    EXPECT_FALSE(w->memory->fraPageWrite->isVisibleTo(w.get()));
}

TEST_F(PicoPassWindow, UpdateSecureSendsTheMaskedSignatureInPlaceOfTheCrc)
{
    // The signature preset must be in the settings before Open, which loads it.
    tw::Settings::setValue(frmQA70NX_PicoPass_UI::kSignKey, "0BADCAFE");
    Open();
    Range("20", "20");
    w->cmdUPDATESECURE[1]->click();
    EXPECT_EQ(w->memory->cmdWriteUser->text(), "UPDATE");
    // The editor keeps its bytes apart by blanks, also after the last one; the frame below has
    // them joined.
    w->memory->PWData[0]->setText("01 02 03 04 05 06 07 08 ");
    w->memory->cmdWriteUser->click();
    // The four signature bytes stand where UPDATE puts its two CRC bytes, so no CRC follows them.
    EXPECT_EQ(Requests(), QStringList{"2720" "0102030405060708" "0BADCAFE"});
    EXPECT_EQ(w->txt_PicoPass_request->text(), "27200102030405060708********");
    EXPECT_FALSE(w->LogText().contains("0BADCAFE"));
    EXPECT_TRUE(w->LogText().contains("\tUPDATESECURE\r\n"));
    EXPECT_EQ(sim.TagState(0)["pages"][0]["20"], "0102030405060708");
    EXPECT_EQ(Lines(w->memory->lstReadView), QStringList{"0020   (00) No error during Prog sequence"});
}

TEST_F(PicoPassWindow, FreeFrameGoesOutAsTypedAndTheCalculatorGivesTheCardCrc)
{
    Open();
    w->cmd_PicoPass_SendFrame->click();
    EXPECT_TRUE(Requests().isEmpty()) << "an empty box sends nothing";
    w->txt_PicoPass_AnyFrame->setText("af");
    w->cmd_PicoPass_SendFrame->click();
    EXPECT_EQ(Requests(), QStringList{"af"});
    // The frame af is DETECT in lower case: it goes out as typed and the card answers it with its
    // serial.
    EXPECT_EQ(w->txt_PicoPass_answer->text(), CardAnswer(kSerial));
    EXPECT_TRUE(w->LogText().contains("\tSEND FRAME WITHOUT CRC\r\n"));

    w->txtDataForCRC->setText("616263");
    w->cmdCalculatePicopassCRC->click();
    EXPECT_EQ(w->txtPicopassCRC->text(), "5D81");
    // One digit over the limit of 62, and odd: the result of the calculation before must be
    // cleared, not left beside data it does not belong to.
    w->txtDataForCRC->setText(QString(63, u'1'));
    w->cmdCalculatePicopassCRC->click();
    EXPECT_TRUE(w->txtPicopassCRC->text().isEmpty());
    w->txtDataForCRC->clear();
    // The box is not left empty: when the focus goes it falls back to 00.
    Leave(w->txtDataForCRC);
    EXPECT_EQ(w->txtDataForCRC->text(), "00");
}

TEST_F(PicoPassWindow, PowerOnResetLogsBothStepsUnderOneLabel)
{
    Open();
    w->cmdResetSetH2RF->click();
    // Two writes to the same register in this order, which differ only in the last byte, 10 and
    // then 00. The log enters them separately under the one label, hence the count of 2.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd"), (QStringList{"01090468010710", "01090468010700"}));
    EXPECT_EQ(Titles(w->LogText()).count("POR Reset HF2RF"), 2);
}
