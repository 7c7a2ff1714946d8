// The NFC-B window against the simulated ISO14443-B type 4 card: activation,
// the block rows and their PCB controls, the automatic replies of the block
// exchange, the presets, the file reads and the passwords.
#include <memory>

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>

#include "ReaderWindowTest.h"
#include "air/iso14443b/Iso14443bActivation.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "shell/Crc.h"
#include "shell/HexText.h"
#include "air/isodep/Type4Files.h"

namespace {

const char* kPupi = "4B340123";
// Sixteen bytes as 32 hex digits, which is why the verify command below carries the length byte
// 10.
const QString kPassword = "5D5C533DDAD767DB5B9EDB24B9CAD8E5";

nlohmann::json Card(nlohmann::json extra = nlohmann::json::object())
{
    // The default message is one NDEF text record of nine bytes: header D1, type length 01,
    // payload length 05, type 54 (T), then 02 for the two-letter language, 656E (en) and 4869
    // (Hi). Keys in extra replace the defaults.
    nlohmann::json t = {{"type", "Type4B"}, {"pupi", kPupi}, {"ndef", "D101055402656E4869"}};
    t.update(extra);
    return t;
}

// A card that asks for more time before it answers an R-block.
nlohmann::json Scripted()
{
    // The script answers A2 with the waiting-time request F23B, and the echoed F23B with A2, which
    // ends the exchange. It needs no activation, so its tests go straight to the NFC panel.
    return {{"type", "Scripted"}, {"protocol", "ISO14443B"}, {"id", "B1"},
            {"replies", {{{"request", "A2"}, {"reply", "F23B"}}, {{"request", "F23B"}, {"reply", "A2"}}}}};
}

// Fixture that owns the NFC window and opens it over simulated tags. Open must come first;
// Activate then brings a Type4B card to the state in which it takes blocks. Both clear the trace,
// so Sent() starts with the test's own requests.
class NfcBWindow : public ReaderWindowTest {
protected:
    void TearDown() override
    {
        // The window is destroyed before the base class tears down, since closing it still sends a
        // request to the simulated reader.
        w.reset();
        ReaderWindowTest::TearDown();
    }

    void Open(const std::vector<nlohmann::json>& tags, const QString& reference = "ISO14443-B_NFC")
    {
        tw::App().gProduct.Reference = reference;
        LoadTags(tags);
        // The new window is built before the assignment destroys the one that was there. A test
        // that opens several in a loop must therefore reset w first, or the old window would
        // switch the field off after the new one had set it up.
        w = std::make_unique<frmQA70NX_ISO14443B_NFC_UI>();
        sim.ClearTrace();
    }

    // REQB and ATTRIB with the design values, then the NFC panel.
    void Activate()
    {
        // REQB fills in the PUPI that ATTRIB then sends, so the two can't change places. A card
        // that hasn't taken its ATTRIB doesn't answer the blocks of the NFC panel.
        w->cmd_ISO14443B_ReqBWupB->click();
        w->cmd_ISO14443B_Attrib->click();
        w->cmdShowWindows[1]->click();
        sim.ClearTrace();
    }

    // setChecked emits toggled but not clicked, and it emits nothing if the option is already
    // checked. Choosing the current preset again therefore doesn't refill its boxes.
    void Choose(QRadioButton* option) { option->setChecked(true); }

    // A card holding `message` in a file larger than one frame, activated, its
    // application selected and its CC read, the NDEF file chosen.
    void OpenOnTheNdefFileOf(const QString& message)
    {
        // The file size is raised to 1024 so that messages of nearly 300 bytes fit. The capability
        // container is read before the NDEF option is chosen, since it carries the card's limit on
        // the length of a read.
        Open({Card({{"ndef", message.toStdString()}, {"ndefFileSize", 1024}})});
        Activate();
        w->cmdSendReceive_Iblock->click();
        Choose(w->optRequestCommand[1]);
        w->cmdReadAllSequence->click();
        Choose(w->optRequestCommand[2]);
        sim.ClearTrace();
    }

    // Holds just the frames sent to a card; protocol selects go through another call and don't
    // appear here.
    QStringList Sent() const { return sim.RequestsOf("QA70NXDll_SendReceive"); }

    std::unique_ptr<frmQA70NX_ISO14443B_NFC_UI> w;
};

TEST_F(NfcBWindow, RowsStartWithTheCrcBTheReaderWillAppend)
{
    Open({});
    // The I-block boxes follow the order of the frame: 0 is the PCB, 1 the DID, 2 the class byte,
    // 4 and 5 are P1 and P2, 7 the data, 8 Le and 9 the CRC. The tests below use these indexes.
    EXPECT_EQ(w->iBlockRequest[9]->text(), "B7D4");
    // The PCB of the R-block row is A2, and 6076 is its CRC_B; the calculator test below has the
    // same pair.
    EXPECT_EQ(w->rBlockRequest[2]->text(), "6076");
    EXPECT_EQ(w->sReqRequest[2]->text(), "6615");
    EXPECT_EQ(w->sResRequest[3]->text(), "FF40");
}

TEST_F(NfcBWindow, CrcCalculatorShowsTheCrcBLowByteFirst)
{
    Open({});
    // An odd number of digits, as in 05000, gives an empty result, while a character that isn't
    // hex gives ERROR.
    const std::pair<const char*, const char*> cases[] = {
        {"050000", "71FF"}, {"050008", "3973"}, {"0A123456", "2CF6"}, {"A2", "6076"}, {"05000", ""}, {"0G", "ERROR"}};
    for (const auto& [data, crc] : cases) {
        w->txtDataCRC->setText(data);
        // Called directly because setText alone doesn't start the calculation; the result appears
        // in the box named for the answer time.
        w->calculCRC_Click();
        EXPECT_EQ(w->txtTimeForAnswer->text(), crc) << data;
    }
}

TEST_F(NfcBWindow, ReqbFramesFollowTheOptionsAndTheBits)
{
    Open({Card()});
    w->cmd_ISO14443B_ReqBWupB->click();
    Choose(w->optReqbWupb[1]);
    EXPECT_EQ(w->cmd_ISO14443B_ReqBWupB->text(), "WUPB / ALLB_REQ");
    w->cmd_ISO14443B_ReqBWupB->click();
    Choose(w->optExtendedATQA[1]);
    w->cmd_ISO14443B_ReqBWupB->click();
    Choose(w->optReqbWupb[0]);
    Choose(w->optExtendedATQA[0]);
    w->txt_ISO14443B_ReqB_Param[0]->setText("1");
    w->cmd_ISO14443B_ReqBWupB->click();
    w->txt_ISO14443B_ReqB_Param[0]->setText("0");
    w->txt_iso14443B_reqB_afi->clear();
    // The frame is 05, the AFI and a parameter byte. WUPB adds 08 to the parameter and the
    // extended ATQB adds 10, so both together give 18; the first parameter box is bit 0 and gives
    // 01.
    w->cmd_ISO14443B_ReqBWupB->click();
    // An empty AFI box is AFI 00: a REQB never goes out without its AFI byte.
    EXPECT_EQ(Sent(), (QStringList{"050000", "050008", "050018", "050001", "050000"}));
    EXPECT_TRUE(w->LogText().contains("REQB/SENSB_REQ"));
    EXPECT_TRUE(w->LogText().contains("WUPB/ALLB_REQ"));
}

TEST_F(NfcBWindow, AnAtqbFillsTheLabelsAndBothPupiBoxes)
{
    Open({Card()});
    w->cmd_ISO14443B_ReqBWupB->click();
    EXPECT_EQ(w->lblReqBanswer_Pupi->text(), QString("PUPI : ") + kPupi);
    EXPECT_EQ(w->lblReqBanswer_FirstByte->text(), "FIRST BYTE : 50");
    EXPECT_EQ(w->lblReqBanswer_ProtocolInfo->text(), "PROTOCOL INFO : 008171");
    EXPECT_EQ(w->txtAttriBrequest_Pupi->text(), kPupi);
    EXPECT_EQ(w->txtHLTBrequest_Pupi->text(), kPupi);
    w->cmd_ISO14443B_Attrib->click();
    // After the PUPI come the four ATTRIB parameters: 00, then 04 for a frame size of 48 bytes, 01
    // for the block protocol and 00 for the CID.
    EXPECT_EQ(Sent().last(), QString("1D") + kPupi + "00040100");
    EXPECT_EQ(w->lblAttriBanswer_MBLI_CID->text(), "MBLI / CID : 00");
    // The higher-layer response is optional in an ATTRIB answer; its label stays hidden when the
    // card sends none.
    EXPECT_FALSE(w->lblAttriBanswer_HLRoptional->isVisibleTo(w.get()));
    EXPECT_TRUE(w->lblAttriBanswer_Crc->text().startsWith("CRC : "));
    // The CRC's value isn't fixed here, just its length: four hex digits after the caption.
    EXPECT_EQ(w->lblAttriBanswer_Crc->text().size(), QString("CRC : ").size() + 4);
    w->cmd_ISO14443B_HLTB->click();
    EXPECT_EQ(Sent().last(), QString("50") + kPupi);
    EXPECT_TRUE(w->lblHLTBanswer->text().startsWith("Answer : 00"));
}

TEST_F(NfcBWindow, NoCardLeavesTheLabelsResetAndThePupisZero)
{
    Open({});
    // A PUPI typed beforehand must not survive a REQB that nobody answered: zeros replace it, so a
    // later ATTRIB can't go to a card that is no longer there.
    w->txtAttriBrequest_Pupi->setText("12345678");
    w->cmd_ISO14443B_ReqBWupB->click();
    EXPECT_EQ(w->txtAnswerFrame->text(), "8700");
    EXPECT_EQ(w->lblReqBanswer_Pupi->text(), "PUPI : ");
    EXPECT_EQ(w->txtAttriBrequest_Pupi->text(), "00000000");
    w->txt_ISO14443BNFC_AnyFrame->clear();
    const QString log = w->LogText();
    w->cmd_ISO14443BNFC_SendFrame->click();
    EXPECT_EQ(w->LogText(), log) << "an empty free frame sends nothing";
}

// Cards that answered the REQB together left no PUPI: ATTRIB and HLTB, which name
// their card by it, are not sent, and each answer label says why.
TEST_F(NfcBWindow, AttribAndHltbWithoutAPupiAreNotSentAndTheirLabelsSayWhy)
{
    nlohmann::json second = Card();
    second["pupi"] = "4B340456";
    // Two cards differing in their PUPI answer at the same moment, so neither can be read. The box
    // is then empty, unlike the zeros left when no card answers, and the empty box is what holds
    // ATTRIB and HLTB back.
    Open({Card(), second});
    w->cmd_ISO14443B_ReqBWupB->click();
    ASSERT_EQ(w->txtAttriBrequest_Pupi->text(), "");
    sim.ClearTrace();
    const QString why = "NOT SENT : no PUPI, a REQB must find one card first";
    w->cmd_ISO14443B_Attrib->click();
    EXPECT_EQ(w->lblAttriBanswer->text(), "Answer : " + why);
    EXPECT_TRUE(w->LogText().endsWith("\tATTRIB : " + why)) << w->LogText().right(200).toStdString();
    w->cmd_ISO14443B_HLTB->click();
    EXPECT_EQ(w->lblHLTBanswer->text(), "Answer : " + why);
    EXPECT_EQ(w->txtAnswerFrame->text(), why);
    // The request box is emptied as well, so it doesn't go on showing the REQB as if that frame
    // belonged to this result.
    EXPECT_EQ(w->txtRequestFrame->text(), "");
    EXPECT_EQ(Sent(), QStringList());
    EXPECT_EQ(dialogs.messages(), QStringList()) << "nothing typed is wrong: no data warning";
    // The window is shown so that the layout gives the labels their real widths; without it the
    // comparison below would measure sizes that were never laid out.
    w->show();
    for (const QLabel* label : {w->lblAttriBanswer, w->lblHLTBanswer})
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString() << " is read whole";
}

TEST(NfcBActivation, AtqbAndAttribAnswersAreCutAtTheirPositions)
{
    using namespace iso14443b;
    EXPECT_FALSE(DecodeAtqb("8000").decoded) << "no ATQB in an empty answer";
    // Cut by position: 80 11 are the reader's bytes, 50 the first byte, 12345678 the PUPI, then
    // four bytes of application data and 008171 as the protocol info. The CRC is taken as the next
    // two bytes. The two literals are joined by the compiler.
    const AtqbView ext = DecodeAtqb("80115012345678000000000081710F" "ABCD00");
    ASSERT_TRUE(ext.decoded);
    EXPECT_EQ(ext.protocolInfo, "008171");
    EXPECT_EQ(ext.crc, "0FAB") << "an extended ATQB's fourth byte goes with the CRC";
    const AttribView none = DecodeAttrib("8000");
    EXPECT_EQ(none.filled, 0);
    const AttribView shortOne = DecodeAttrib("80021000");
    EXPECT_EQ(shortOne.filled, 4);
    EXPECT_EQ(shortOne.mbliCid, "10");
    // After 80 06 come 10 for MBLI and CID, AABB as the higher-layer response and 1234 as the CRC.
    // The response is what lies between the first byte and the CRC, so the shorter answer above
    // has none.
    const AttribView hlr = DecodeAttrib("800610AABB1234" "00");
    EXPECT_EQ(hlr.filled, 6);
    EXPECT_TRUE(hlr.hlrShown);
    EXPECT_EQ(hlr.hlr, "AABB");
    EXPECT_EQ(hlr.crc, "1234");
    // The array starts with the lowest bit: places 0, 1 and 3 are set, which gives 1 + 2 + 8 = 0B.
    EXPECT_EQ(ReqbParamByte({"1", "1", "0", "1", "0", "0", "0", "0"}), "0B");
}

TEST_F(NfcBWindow, DataRatesReselectOnlyOnTheNfcPanel)
{
    Open({Card()});
    w->cmdHIDECUSTOMER_Click();
    Choose(w->optIso14443AdataRateSend[2]);
    // On the first panel a new rate is just remembered. It takes effect with the select that goes
    // out on the switch to the NFC panel.
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_Select").isEmpty());
    w->cmdShowWindows[1]->click();
    Choose(w->optIso14443AdataRateRecv[3]);
    // The rates sit in the upper half of the second byte, the send rate in the top two bits: send
    // 2 with receive 0 gives 81, and receive 3 turns it into B1. The first request comes from the
    // panel switch, the second from the new rate.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), (QStringList{"03810180", "03B10180"}));
}

TEST_F(NfcBWindow, DidValueTurnsTheDidOnAndTheBlockNumberFollowsBoth)
{
    Open({});
    w->txtDIDvalue[1]->setText("1F");
    // The slot is called by hand because setText doesn't move the focus. Only the low digit of the
    // value is the CID: 1F means 15, so it is refused, the box goes back to 00 and the DID stays
    // off.
    w->txtDIDvalue_LostFocus(1);
    EXPECT_EQ(dialogs.messages(), QStringList{type4a::kReservedDidWarning}) << "CID 15 is reserved";
    EXPECT_EQ(w->txtDIDvalue[1]->text(), "00");
    EXPECT_FALSE(w->chkPcbField[0]->isChecked());
    w->txtDIDvalue[1]->setText("1E");
    w->txtDIDvalue_LostFocus(1);
    // The low digit of 1E goes into the other DID box as 0E, and the DID is switched on without a
    // click on its button.
    EXPECT_EQ(w->txtDIDvalue[0]->text(), "0E");
    EXPECT_TRUE(w->chkPcbField[0]->isChecked());
    EXPECT_EQ(w->cmd_Request_with_DID->text(), "1");
    // The DID flag is bit 08 of the PCB: 02 becomes 0A, A2 becomes AA, C2 becomes CA and F2
    // becomes FA. The CRC of the row then covers the PCB and the DID byte, here CA0E.
    EXPECT_EQ(w->iBlockRequest[0]->text(), "0A");
    EXPECT_EQ(w->rBlockRequest[0]->text(), "AA");
    EXPECT_EQ(w->sReqRequest[0]->text(), "CA");
    EXPECT_EQ(w->sResRequest[0]->text(), "FA");
    EXPECT_EQ(w->sReqRequest[1]->text(), "0E");
    EXPECT_EQ(w->sReqRequest[2]->text(), tw::CRC_B_OfHexString("CA0E"));
    // This option is bit 10 of the R-block's PCB, so AA becomes BA. Switching the DID off
    // afterwards takes 08 away and leaves B2, which shows that the bits change independently.
    w->chkPcbField[2]->setChecked(true);
    EXPECT_EQ(w->rBlockRequest[0]->text(), "BA");
    w->cmd_Request_with_DID->click();
    EXPECT_EQ(w->rBlockRequest[0]->text(), "B2");
    // The block number is bit 0 and is shared by the I-block and the R-block: 02 and B2 become 03
    // and B3. A second click takes it back.
    w->cmd_Request_PCB_BlockNumber->click();
    EXPECT_EQ(w->iBlockRequest[0]->text(), "03");
    EXPECT_EQ(w->rBlockRequest[0]->text(), "B3");
    w->cmd_Request_PCB_BlockNumber->click();
    EXPECT_EQ(w->rBlockRequest[0]->text(), "B2");
    EXPECT_TRUE(w->sReqRequest[1]->text().isEmpty());
}

// With the DID on, each block carries the DID its row's box holds as typed;
// the reader appends the CRC_B, so the CRC boxes stay out of the frame.
TEST_F(NfcBWindow, ADidTypedIntoARowGoesOutWithItsBlock)
{
    Open({});
    w->txtDIDvalue[1]->setText("1E");
    w->txtDIDvalue_LostFocus(1);
    const struct {
        QLineEdit* did;
        QLineEdit* crc;
        QPushButton* send;
        const char* request;
    } rows[] = {
        {w->rBlockRequest[1], w->rBlockRequest[2], w->cmdSendReceive_Rblock, "AA05"},
        {w->sReqRequest[1], w->sReqRequest[2], w->cmdSendReceive_S_DSLT_REQ, "CA05"},
    };
    for (const auto& row : rows) {
        sim.ClearTrace();
        // 05 differs from the 0E that the DID value put into the row, so the frame shows which of
        // the two was sent. The false CRC 1234 would show up in the request if the box were used.
        row.did->setText("05");
        row.crc->setText("1234");
        row.send->click();
        EXPECT_EQ(Sent(), QStringList{row.request}) << row.request;
    }
}

TEST_F(NfcBWindow, TheCardIsReadCcFileAndNdefFileDecoded)
{
    Open({Card()});
    Activate();
    w->cmdSendReceive_Iblock->click();  // the application select of the design boxes
    // 02 is the PCB, 00A40400 the select by name, 07 the length of the application name
    // D2760000850101, and the final 00 is Le.
    EXPECT_EQ(Sent(), QStringList{"0200A4040007D276000085010100"}) << "no CRC: the reader appends it";
    EXPECT_TRUE(w->txtAnswerFrame->text().startsWith("02")) << w->txtAnswerFrame->text().toStdString();
    // Bold marks the option whose command succeeded; a refused command leaves it in normal type,
    // as the status test further down checks.
    EXPECT_TRUE(w->optRequestCommand[0]->font().bold());
    Choose(w->optRequestCommand[1]);
    w->cmdReadAllSequence->click();
    // The container's length is 000F, 15 bytes, which leaves room for one file entry, so just the
    // first file option is enabled. Grid values carry a leading space.
    EXPECT_EQ(w->fgCCfileData->item(0, 2)->text(), " 000F");
    EXPECT_TRUE(w->optNDEFfileNumber[0]->isEnabled());
    EXPECT_FALSE(w->optNDEFfileNumber[1]->isEnabled());
    EXPECT_EQ(w->NdefFileOptionsEnabled(), (std::array<bool, 8>{true, false, false, false, false, false, false, false}));
    EXPECT_EQ(w->fgNdefFileControl->item(2, 2)->text(), " 0001");
    Choose(w->optRequestCommand[2]);
    EXPECT_EQ(w->iBlockRequest[7]->text(), "E104");
    w->cmdReadAllSequence->click();
    EXPECT_EQ(w->rtfNDEFreadResult->toPlainText(), "D101055402656E4869");
    // The raw box shows the whole record, while the decoded box shows its text without the
    // language code, followed by two line ends.
    EXPECT_EQ(w->rtfNDEFreadResultNDEFdecoded->toPlainText(), "Hi\n\n");
    EXPECT_TRUE(w->FraNDEFfileAnalysis->isVisibleTo(w.get()));
}

// The cells whose text the grid's own font cuts at the cell's edge.
QStringList CutCells(const QTableWidget* grid)
{
    // Qt draws an item's text inside a margin of the focus frame width plus one pixel on each
    // side, so twice that is added to the text's width before it is compared with the cell.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    QStringList cut;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (const QTableWidgetItem* item = grid->item(r, c);
                item && QFontMetricsF(grid->font()).horizontalAdvance(item->text()) + margin
                            > grid->visualItemRect(item).width())
                cut << item->text();
    return cut;
}

// The CC file's heading grid stands over its two data grids, and every cell shows
// its text whole: "File Offset", each meaning, each value read.
TEST_F(NfcBWindow, TheCcFileGridsShowTheirHeadingsMeaningsAndValuesWhole)
{
    Open({Card()});
    Activate();
    w->cmdSendReceive_Iblock->click();
    Choose(w->optRequestCommand[1]);
    w->cmdReadAllSequence->click();
    ASSERT_EQ(w->fgCCfileData->item(0, 2)->text(), " 000F");
    for (const QTableWidget* grid : {w->fgNDEFheader, w->fgCCfileData, w->fgNdefFileControl})
        EXPECT_EQ(CutCells(grid), QStringList()) << grid->objectName().toStdString();
    // The headings stand in a grid of their own, so nothing ties the columns together but equal
    // widths; a width changed in one grid has to be changed in all three.
    for (int c = 0; c < w->fgNDEFheader->columnCount(); ++c) {
        EXPECT_EQ(w->fgCCfileData->columnWidth(c), w->fgNDEFheader->columnWidth(c)) << c;
        EXPECT_EQ(w->fgNdefFileControl->columnWidth(c), w->fgNDEFheader->columnWidth(c)) << c;
    }
}

TEST(NfcBFrames, AReadBinaryChunkIsBoundByTheFsdAndTheMle)
{
    const struct {
        const char* param2;
        bool did;
        const char* mle;
        int chunk;
    } cases[] = {
        {"04", false, "", 43},        // FSD 48: PCB, status word and CRC_B around the data
        {"04", true, "", 42},         // and a DID byte
        {"08", false, "", 251},       // FSD 256
        {"08", false, " 003B", 59},   // the card's MLe
        {"00", false, " 00FF", 11},   // FSD 16
        {"0C", false, "", 251},       // RFU codes: the largest frame
    };
    for (const auto& c : cases)
        EXPECT_EQ(iso14443b::ReadBinaryChunk(c.param2, c.did, c.mle), c.chunk) << c.param2 << " " << c.mle;
}

TEST_F(NfcBWindow, ANdefFileLongerThanOneFrameIsReadInChunksAndDecoded)
{
    // 0x127 message bytes: a Le from the length's low byte would read 0x27 of them.
    const QString text = QString(0x127 - 10, u'x');
    QString payload = "02656E";
    for (const QChar c : text)
        payload += tw::HexFormatN(c.unicode(), 2);
    // C1 and not D1: without the short-record flag the payload length takes four bytes, needed
    // here because 288 doesn't fit in one.
    const QString message = "C1010000" + tw::HexFormatN(int(payload.size() / 2), 4) + "54" + payload;
    ASSERT_EQ(message.size() / 2, 0x127);
    OpenOnTheNdefFileOf(message);
    w->cmdReadAllSequence->click();
    // Picks out the Read Binary commands; the PCB alternates between 02 and 03 with the block
    // number, so both are matched.
    QStringList reads = Sent().filter(QRegularExpression("^0[23]00B0"));
    ASSERT_GT(reads.size(), 2) << Sent().join(' ').toStdString();
    reads.removeFirst();   // the length
    int total = 0;
    for (const QString& r : reads) {
        // Le is the last byte of the frame. With 43 bytes a read, 295 bytes take six full reads
        // and one of 37; the sum has to come out exactly, so that nothing is read twice or left
        // out.
        const int le = r.right(2).toInt(nullptr, 16);
        EXPECT_LE(le, 43) << r.toStdString();
        total += le;
    }
    EXPECT_EQ(total, int(message.size() / 2));
    EXPECT_EQ(w->rtfNDEFreadResult->toPlainText().remove(' '), message);
    EXPECT_TRUE(w->rtfNDEFreadResultNDEFdecoded->toPlainText().contains(text.left(40)))
        << w->rtfNDEFreadResultNDEFdecoded->toPlainText().toStdString();
}

// The card taken away between two Read Binary chunks: the bytes read before
// are no NDEF file, and the box says the card was lost.
TEST_F(NfcBWindow, ACardLostMidReadLeavesNoPartOfTheFileAsIfRead)
{
    // Again a long record: 7 header bytes and 285 payload bytes make 292, the total named in the
    // message further down.
    const QString message = "C1010000011D54" + QString(0x11D * 2, u'6');
    ASSERT_EQ(message.size() / 2, 0x124);
    OpenOnTheNdefFileOf(message);
    // The length and three chunks answered, then the card is gone.
    OnceWhen([this] { return Sent().filter(QRegularExpression("^0[23]00B0")).size() == 4; },
             [this] { sim.SetTagOnAntenna(0, false); });
    w->cmdReadAllSequence->click();
    // More than four reads proves that one went out after the card was lifted, so the loss was met
    // in the middle of the file and not after its end.
    ASSERT_GT(Sent().filter(QRegularExpression("^0[23]00B0")).size(), 4) << "the read went on after the lift";
    const QString shown = w->rtfNDEFreadResult->toPlainText();
    EXPECT_FALSE(shown.contains("C101")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("CARD LOST")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("129 of 292 bytes")) << shown.toStdString();
    EXPECT_FALSE(w->rtfNDEFreadResultNDEFdecoded->toPlainText().contains("666")) << "no listing of a part";
    EXPECT_TRUE(w->FraNDEFfileAnalysis->isVisibleTo(w.get()));
}

TEST_F(NfcBWindow, AFailedSelectNamesItsStatusWord)
{
    Open({Card()});
    // The application select is left out on purpose, so the card finds no file to select.
    Activate();
    Choose(w->optRequestCommand[2]);
    w->optNDEFfileNumber[2]->setChecked(true);
    w->cmdReadAllSequence->click();
    const QStringList sent = Sent();
    ASSERT_EQ(sent.size(), 3) << "three I-blocks whatever the card answers";
    // File option 2 stands for the file id 0003; in the preset test option 4 gives 0005. The first
    // option is the exception, with E104.
    EXPECT_TRUE(sent[0].endsWith("00A4000C020003")) << sent[0].toStdString();
    w->optNDEFfileNumber[0]->setChecked(true);
    Choose(w->OptSelectReadUpdate[0]);
    // A single select, to see its answer in the box: the status 6A82 is shown with its meaning
    // after the frame.
    w->cmdSendReceive_Iblock->click();
    EXPECT_TRUE(w->txtAnswerFrame->text().endsWith("  ->  error : 6A82 : Appli/File not found"))
        << w->txtAnswerFrame->text().toStdString();
}

TEST_F(NfcBWindow, NoCardAnswersNoAnswer)
{
    Open({});
    w->cmdShowWindows[1]->click();
    // With this box checked the block number changes after an exchange; it starts at 0, so 1 shows
    // that a failed exchange counts as well.
    w->chkAutoFollowBlockNumber->setChecked(true);
    w->cmdSendReceive_Iblock->click();
    EXPECT_EQ(w->txtAnswerFrame->text(), "  No answer");
    EXPECT_EQ(w->cmd_Request_PCB_BlockNumber->text(), "1") << "the block number follows on failure too";
}

TEST_F(NfcBWindow, PresetsFillTheApduAndKeepThePasswordChoice)
{
    Open({});
    // No card is needed: a preset fills the boxes at once, before anything is sent.
    Choose(w->optRequestCommand[2]);
    EXPECT_EQ(w->iBlockRequest[5]->text(), "0C");
    EXPECT_EQ(w->iBlockRequest[7]->text(), "E104");
    w->optNDEFfileNumber[4]->setChecked(true);
    EXPECT_EQ(w->iBlockRequest[7]->text(), "0005");
    // Preset 14 has its P2 at 01, yet preset 12 then shows 03, so the password choice is kept
    // apart from the box and is put back when a preset uses it.
    Choose(w->optRequestCommand[14]);
    EXPECT_EQ(w->iBlockRequest[5]->text(), "01");
    Choose(w->optRequestCommand[12]);
    EXPECT_EQ(w->iBlockRequest[5]->text(), "03") << "I2C pwd stays chosen though hidden";
    EXPECT_EQ(w->iBlockRequest[7]->text(), kPassword);
    Choose(w->optRequestCommand[14]);
    Choose(w->optRequestCommand[11]);
    EXPECT_EQ(w->iBlockRequest[5]->text(), "01");
    Choose(w->optRequestCommand[16]);
    // This preset has its own class byte, A2 in place of 00, and carries no data, so the password
    // left by the earlier preset must be gone.
    EXPECT_EQ(w->iBlockRequest[2]->text(), "A2");
    EXPECT_TRUE(w->iBlockRequest[7]->text().isEmpty());
    EXPECT_FALSE(w->optRequestCommand[3]->isVisibleTo(w.get()));
    EXPECT_FALSE(w->optRequestCommand[17]->isVisibleTo(w.get()));
}

TEST_F(NfcBWindow, VerifyPresentsTheDefaultPasswordAndTheLogMasksIt)
{
    Open({Card()});
    Activate();
    // The application and then the file are selected first, because the password belongs to the
    // selected file; a verify sent earlier would be refused.
    w->cmdSendReceive_Iblock->click();
    Choose(w->optRequestCommand[2]);
    w->cmdSendReceive_Iblock->click();
    Choose(w->optRequestCommand[12]);
    Choose(w->optPassword[1]);
    sim.ClearTrace();
    w->cmdSendReceive_Iblock->click();
    ASSERT_EQ(Sent().size(), 1);
    // 0020 is the verify command, 0002 its P1 and P2 with the password chosen above, and 10 the
    // length of 16 bytes. The frame on the air carries the password itself, while the log and the
    // request box must not show it.
    EXPECT_TRUE(Sent()[0].endsWith("0020000210" + kPassword)) << Sent()[0].toStdString();
    EXPECT_FALSE(w->LogText().contains(kPassword));
    EXPECT_FALSE(w->txtRequestFrame->text().contains(kPassword));
    EXPECT_TRUE(w->txtAnswerFrame->text().contains("9000")) << w->txtAnswerFrame->text().toStdString();
}

TEST_F(NfcBWindow, ChainedAnswersAreAcknowledgedAndTheirDataGathered)
{
    // FSD 16 (Max frame size 00): the file comes in several blocks.
    const std::string message = "D1011E5402656E" + std::string(56, '4') + "41";
    Open({Card({{"ndef", message}})});
    // Set before the activation, because ATTRIB is what tells the card the frame size; a later
    // change of the box wouldn't reach it.
    w->txtAttriBrequest_MaxFrameSize->setText("00");
    Activate();
    w->cmdSendReceive_Iblock->click();
    Choose(w->optRequestCommand[2]);
    w->cmdReadAllSequence->click();
    EXPECT_EQ(w->rtfNDEFreadResult->toPlainText().toStdString(), message) << "the sequence reads in chunks";
    // One Read Binary of the whole file, typed: more than the frame holds.
    w->iBlockRequest[4]->setText("00");
    w->iBlockRequest[5]->setText("02");
    w->iBlockRequest[8]->setText(tw::HexFormatN(int(message.size() / 2), 2));
    w->cmdSendReceive_Iblock->click();
    EXPECT_TRUE(w->LogText().contains("NFC SEND I-Block (chaining)"));
    EXPECT_EQ(w->rtfNDEFreadResult->toPlainText().toStdString(), message);
}

TEST_F(NfcBWindow, EndlessChainingAndWaitingTimeStopAtTheirBoundsWithALogLine)
{
    const struct {
        const char* fault;
        int bound;
        const char* line;
    } cases[] = {{"endlessChaining", type4a::kMaxChainedBlocks, "more than 64 chained blocks"},
                 {"endlessWtx", type4a::kMaxWaitingTimeRounds, "more than 16 waiting-time requests"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        w.reset();
        Open({Card({{c.fault, true}})});
        Activate();
        w->cmdSendReceive_Iblock->click();
        // One request starts the exchange and each round adds one: 65 frames for endless chaining,
        // 17 for endless waiting time. The trace was cleared by Activate, so the count starts at
        // the I-block.
        EXPECT_EQ(Sent().size(), 1 + c.bound);
        EXPECT_TRUE(w->LogText().contains(c.line));
        // The send button has to come back after the forced end, or the window couldn't be used
        // again.
        EXPECT_TRUE(w->cmdSendReceive_Iblock->isEnabled());
    }
}

TEST_F(NfcBWindow, AWaitingTimeRequestIsAnsweredWithItsMultiplier)
{
    Open({Scripted()});
    w->cmdShowWindows[1]->click();
    sim.ClearTrace();
    w->cmdSendReceive_Rblock->click();
    // The card's F23B is answered with the same two bytes: F2 is the PCB, and 3B the multiplier
    // that must be returned unchanged. It appears both in the request the card made and in the
    // response sent to it.
    EXPECT_EQ(Sent(), (QStringList{"A2", "F23B"}));
    EXPECT_EQ(w->sResRequest[2]->text(), "3B");
    EXPECT_EQ(w->sReqAnswer[2]->text(), "3B");
    EXPECT_TRUE(w->LogText().contains("NFC SEND SWTX_Block"));
}

} // namespace

namespace {

TEST_F(NfcBWindow, StopEndsAnEndlessChainAfterTheExchangeUnderWay)
{
    Open({Card({{"endlessChaining", true}})});
    Activate();
    // The click below returns only when the chain has ended, so Stop is armed beforehand and
    // pressed from inside it. isHidden is used because it tells the button's own state even though
    // the window isn't shown; isVisible would be false throughout.
    OnceWhen([&] { return !w->cmdStopPolling->isHidden() && Sent().size() > 3; }, [&] { w->cmdStopPolling->click(); });
    w->cmdSendReceive_Iblock->click();
    // Stopping must come before the bound of 64 blocks is reached, otherwise the bound and not the
    // button would have ended the chain.
    EXPECT_LT(Sent().size(), 1 + type4a::kMaxChainedBlocks);
    EXPECT_TRUE(w->LogText().contains("stopped by the user")) << w->LogText().right(300).toStdString();
}

TEST_F(NfcBWindow, AWaitingTimeRequestWithABadCrcGetsNoResponse)
{
    Open({Scripted()});
    w->cmdShowWindows[1]->click();
    sim.ClearTrace();
    // Armed right before the send so that it hits the F23B answer. The same script gave two
    // requests in the good case; here the multiplier can't be relied on, so A2 stays the sole
    // frame and the box stays empty.
    ASSERT_TRUE(sim.BadCrcNext());
    w->cmdSendReceive_Rblock->click();
    EXPECT_EQ(Sent(), QStringList{"A2"});
    EXPECT_TRUE(w->sReqAnswer[2]->text().isEmpty());
}

TEST_F(NfcBWindow, TheNdefListingLogsOneEntryPerRecord)
{
    struct Case {
        const char* ndef;
        QString listing;
        QStringList entries;
    };
    const std::vector<Case> cases = {
        {"D101055402656E4869FE", "Hi\n\n", {"Hi"}},
        // Two text records, no terminator after the last.
        {"9101055402656E486951010554" "02656E486F", "Hi\n\nHo\n\n", {"Hi", "Ho"}},
        // A smart poster: the poster, then the URI record nested in it.
        {"D1020853709101045505313233", "SMART POSTER record : \n\n\n tel:123\n\n\n",
         {"SMART POSTER record : \r\n", " tel:123\r\n"}},
    };
    for (const auto& c : cases) {
        w.reset();  // the window before switches the field off as it closes
        Open({Card({{"ndef", c.ndef}})});
        Activate();
        w->cmdSendReceive_Iblock->click();
        Choose(w->optRequestCommand[2]);
        w->cmdReadAllSequence->click();
        EXPECT_EQ(w->rtfNDEFreadResultNDEFdecoded->toPlainText(), c.listing) << c.ndef;
        QStringList logged;
        const QString log = w->LogText();
        const QString mark = QStringLiteral("\tNDEF message : \"");
        for (qsizetype at = log.indexOf(mark); at >= 0; at = log.indexOf(mark, at + 1)) {
            const qsizetype from = at + mark.size();
            // An entry can hold line ends of its own, so the closing quote together with the line
            // end marks where it stops. The last entry of the log may lack that line end; then the
            // final character, its quote, is cut off.
            const qsizetype end = log.indexOf(QStringLiteral("\"\r\n"), from);
            logged << log.mid(from, (end < 0 ? log.size() - 1 : end) - from);
        }
        EXPECT_EQ(logged, c.entries) << c.ndef;
    }
}

} // namespace

namespace {

TEST_F(NfcBWindow, PresetsFollowTheMappingVersion)
{
    Open({});
    w->cmdHIDECUSTOMER_Click();
    // Version option 0 leaves P2 of the container's select at 00, names the application with a
    // final 00 and sends no Le. Option 1 uses 0C, a final 01 and Le 00.
    Choose(w->optVersionAppliNDEF[0]);
    Choose(w->optRequestCommand[1]);
    EXPECT_EQ(w->iBlockRequest[5]->text(), "00");
    Choose(w->optRequestCommand[0]);
    EXPECT_EQ(w->iBlockRequest[7]->text(), "D2760000850100");
    EXPECT_TRUE(w->iBlockRequest[8]->text().isEmpty());
    // The preset isn't chosen again here: changing the version refills the boxes of the one
    // already chosen.
    Choose(w->optVersionAppliNDEF[1]);
    EXPECT_EQ(w->iBlockRequest[7]->text(), "D2760000850101");
    EXPECT_EQ(w->iBlockRequest[8]->text(), "00");
    Choose(w->optRequestCommand[2]);
    EXPECT_EQ(w->iBlockRequest[5]->text(), "0C");
}

TEST_F(NfcBWindow, OnlyStatus9000SucceedsAndTheSwStaysInTheData)
{
    // The script gives the same reply to whatever is sent: PCB 02, data 0102 and the status 9001,
    // which is one off from success.
    Open({{{"type", "Scripted"}, {"protocol", "ISO14443B"}, {"id", "B2"},
           {"replies", {{{"request", "*"}, {"reply", "0201029001"}}}}}});
    w->cmdShowWindows[1]->click();
    w->cmdSendReceive_Iblock->click();
    EXPECT_TRUE(w->txtAnswerFrame->text().endsWith("  ->  error : Error not listed (contact developper)"))
        << w->txtAnswerFrame->text().toStdString();
    // The data box keeps the status word behind the data, while the status boxes show it a second
    // time, split into its bytes.
    EXPECT_EQ(w->iBlockAnswer[2]->text(), "01029001");
    EXPECT_EQ(w->iBlockAnswer[3]->text(), "90");
    // The frame itself arrived in order, but the status isn't 9000, so the step isn't marked as
    // done.
    EXPECT_FALSE(w->optRequestCommand[0]->font().bold());
    w->cmdHIDECUSTOMER_Click();
    w->cmdVerifyCRC_all_answers->click();
    EXPECT_EQ(w->txt_verifyCRC[0]->text(), tw::CRC_B_OfHexString("02010290019001")) << "SW1 SW2 counted twice";
    EXPECT_TRUE(w->txt_verifyCRC[1]->text().isEmpty());
}

TEST_F(NfcBWindow, ACardGivenACidTakesBlocksCarryingItAsDid)
{
    Open({Card()});
    // The CID is set before ATTRIB, since that is where the card learns it; blocks with a DID the
    // card was never given would get no answer.
    w->txtDIDvalue[0]->setText("1");
    w->txtDIDvalue_LostFocus(0);
    EXPECT_TRUE(w->chkPcbField[0]->isChecked());
    w->cmd_ISO14443B_ReqBWupB->click();
    w->cmd_ISO14443B_Attrib->click();
    // The last ATTRIB byte is now 01, the CID, where it was 00 without one.
    EXPECT_TRUE(Sent().last().endsWith("000401" "01")) << Sent().last().toStdString();
    w->cmdShowWindows[1]->click();
    w->cmdSendReceive_Iblock->click();
    // 0A is the PCB 02 with the DID flag, 01 the DID, and the select command follows it. The card
    // repeats the DID in its answer, so the data and status bytes lie one place further on.
    EXPECT_TRUE(Sent().last().startsWith("0A0100A404")) << Sent().last().toStdString();
    EXPECT_EQ(w->iBlockAnswer[1]->text(), "01");
    EXPECT_EQ(w->iBlockAnswer[3]->text(), "90");
    EXPECT_TRUE(w->optRequestCommand[0]->font().bold());
}

} // namespace

namespace {

TEST(NfcBCapabilityContainer, TheFileCountEnablesThatManyOptionsAndEightAtMost)
{
    // The count comes from the container's own length: 7 fixed bytes and 8 for each file. 000F is
    // 15 and gives 1, 0017 is 23 and gives 2, 0047 is 71 and gives 8. 004F is 79 and would give 9,
    // but there are eight options; lengths below 7 give 0.
    const std::pair<const char*, int> cases[] = {{"000F", 1}, {"0017", 2}, {"0047", 8}, {"0005", 0}, {"0000", 0}, {"004F", 8}};
    for (const auto& [cclen, enabled] : cases) {
        // The content is the same single file entry each time, so the result depends on the length
        // field and not on the entries that follow it.
        const auto view = type4a::CapabilityContainerView(QString(cclen) + "20003B0034" "0406E1040FFF0000");
        ASSERT_TRUE(view) << cclen;
        EXPECT_EQ(view->enabledOptions, enabled) << cclen;
        EXPECT_EQ(view->values[0], QString(" ") + cclen) << "the view is filled: " << cclen;
    }
    // A length that isn't hex gives no view at all, unlike a length that is too small, which gives
    // a filled view with no option enabled.
    EXPECT_FALSE(type4a::CapabilityContainerView("ZZ0F"));
}

} // namespace

namespace {

TEST_F(NfcBWindow, ALostLinkIsReconnectedAndTheRequestSentOnceMore)
{
    Open({Card()});
    // Just the next call fails, so the failure is armed again before each step: REQB, ATTRIB and
    // the I-block each have to recover by themselves.
    ASSERT_TRUE(sim.FailNextCalls(1));
    w->cmd_ISO14443B_ReqBWupB->click();
    EXPECT_EQ(w->txtAttriBrequest_Pupi->text(), kPupi);
    EXPECT_TRUE(w->LogText().contains("QA70NX CONFIGURATION : ISO14443-B protocol"));
    ASSERT_TRUE(sim.FailNextCalls(1));
    w->cmd_ISO14443B_Attrib->click();
    w->cmdShowWindows[1]->click();
    // Armed after the panel switch, because the protocol select sent by the switch would otherwise
    // use up the failure meant for the I-block.
    ASSERT_TRUE(sim.FailNextCalls(1));
    w->cmdSendReceive_Iblock->click();
    EXPECT_TRUE(w->txtAnswerFrame->text().startsWith("02")) << w->txtAnswerFrame->text().toStdString();
}

TEST_F(NfcBWindow, TheDidValueBoxFollowsTheDidOption)
{
    Open({});
    // The box is open from the start although the DID is off, since a value entered there switches
    // the DID on. The first click turns it on, and the second turns it off and closes the box.
    EXPECT_TRUE(w->txtDIDvalue[1]->isEnabled());
    w->cmd_Request_with_DID->click();
    EXPECT_TRUE(w->txtDIDvalue[1]->isEnabled());
    w->cmd_Request_with_DID->click();
    EXPECT_FALSE(w->txtDIDvalue[1]->isEnabled());
    EXPECT_EQ(w->iBlockRequest[0]->text(), "02");
    EXPECT_FALSE(w->iBlockRequest[1]->isEnabled());
}

TEST_F(NfcBWindow, ClosingSwitchesTheFieldOff)
{
    Open({});
    w->close();
    // The select with 0000 switches the field off. The trace was cleared on opening, so this has
    // to be the single select that closing sends.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList{"0000"});
    EXPECT_TRUE(w->LogText().contains("QA70NX RF OFF"));
    EXPECT_FALSE(tw::App().gWinOpenIso14443BNfc);
}

} // namespace

namespace {

TEST_F(NfcBWindow, TheWritePasswordIsChangedAndTheOldOneRefused)
{
    Open({Card()});
    Activate();
    w->cmdSendReceive_Iblock->click();
    Choose(w->optRequestCommand[2]);
    w->cmdSendReceive_Iblock->click();
    // Sends one password command and returns the answer text. The file has to be selected already,
    // and the order of the calls matters: the old password must be verified before preset 13 may
    // change it.
    const auto send = [&](int preset, const QString& data) {
        Choose(w->optRequestCommand[preset]);
        Choose(w->optPassword[1]);
        // The data is typed after the preset is chosen, because choosing it fills the box with the
        // default password. When preset 12 is already the chosen one nothing is refilled, so the
        // text has to be set here in either case.
        w->iBlockRequest[7]->setText(data);
        // Called by hand, since setText doesn't cause the focus change that tells the window its
        // data was edited.
        w->txt_request_IBlock_data_LostFocus();
        w->cmdSendReceive_Iblock->click();
        return w->txtAnswerFrame->text();
    };
    const QString fresh = "00112233445566778899AABBCCDDEEFF";
    EXPECT_TRUE(send(12, kPassword).contains("9000"));
    EXPECT_TRUE(send(13, fresh).contains("9000")) << w->txtAnswerFrame->text().toStdString();
    // The status is 63Cx, where the last digit is the number of tries left; it is left out of the
    // comparison so that the card's limit doesn't matter.
    EXPECT_TRUE(send(12, kPassword).contains("  ->  error : 63C")) << w->txtAnswerFrame->text().toStdString();
    EXPECT_TRUE(send(12, fresh).contains("9000")) << w->txtAnswerFrame->text().toStdString();
    // Both passwords must be masked, the typed one as well as the default, so the mask can't
    // depend on a known value.
    EXPECT_FALSE(w->LogText().contains(fresh));
    EXPECT_FALSE(w->LogText().contains(kPassword));
}

} // namespace

namespace {

TEST_F(NfcBWindow, AHaltedCardWakesOnlyToWupb)
{
    Open({Card()});
    w->cmd_ISO14443B_ReqBWupB->click();
    // HLTB names its card by the PUPI that the first REQB filled in, so that REQB has to come
    // before it.
    w->cmd_ISO14443B_HLTB->click();
    w->cmd_ISO14443B_ReqBWupB->click();
    EXPECT_EQ(w->lblReqBanswer_Pupi->text(), "PUPI : ") << "REQB leaves a halted card asleep";
    // WUPB differs from REQB by the bit 08 in the parameter byte, and this bit makes a halted card
    // answer too. The label shows the PUPI again after the reset by the unanswered REQB.
    Choose(w->optReqbWupb[1]);
    w->cmd_ISO14443B_ReqBWupB->click();
    EXPECT_EQ(w->lblReqBanswer_Pupi->text(), QString("PUPI : ") + kPupi);
    EXPECT_TRUE(w->LogText().contains("WUPB/ALLB_REQ"));
}

} // namespace
