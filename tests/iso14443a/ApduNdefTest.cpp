// Type 4 APDUs in I-blocks, and the NDEF read of a type 2 tag.

#include "ConsoleFixture.h"

#include "iso14443a/Iso14443aNdef.h"

namespace {

class ApduConsole : public Console {
protected:
    // RATS goes out before the trace is cleared, so Requests() starts at the test's first APDU and
    // not at the activation.
    void OpenCard(nlohmann::json extra = nlohmann::json::object())
    {
        Open(Card("Type4A", "02840011223344", std::move(extra)));
        Activate();
        window->cmd_ISO14443A_RATS->click();
        sim.ClearTrace();
    }
    // Checking the preset fills the request boxes and the click sends what they hold. A PCB typed
    // beforehand survives this, which the DID test relies on.
    void Send(int preset)
    {
        window->optAPDUexample[preset]->setChecked(true);
        window->cmdSendReceive_Iblock->click();
    }
};

TEST_F(ApduConsole, SelectApplicationPresetSendsItsIBlockWithItsCrc)
{
    OpenCard();
    window->optAPDUexample[1]->setChecked(true);
    // The CRC is already there when the preset is checked, before anything is sent.
    EXPECT_EQ(window->txt_request_IBlock_CRC->text(), "A609");
    window->cmdSendReceive_Iblock->click();
    // Read as 02 (PCB), 00A40400 (SELECT by name), 07 (length), D2760000850101 (the NDEF
    // application), A609 (the CRC shown above) and a last byte 08 that follows the CRC.
    EXPECT_EQ(Requests(), QStringList{"0200A4040007D2760000850101A60908"});
    EXPECT_EQ(window->txt_answer_IBlock_PCB->text(), "02");
    EXPECT_EQ(window->txt_answer_IBlock_SW1->text(), "90");
    EXPECT_EQ(window->txt_answer_IBlock_SW2->text(), "00");
    EXPECT_EQ(window->txt_answer_IBlock_CRC->text(), "F109");
    EXPECT_TRUE(window->txt_answer_IBlock_Data->text().isEmpty());
    EXPECT_EQ(window->lblStatusWord->text(), "9000 : OK");
    EXPECT_EQ(LogCount("SEND APDU"), 1);
}

TEST_F(ApduConsole, ReadBinaryShowsTheDataWithoutTheStatus)
{
    OpenCard({{"ndef", "D1010B5503746167776572"}});
    // With this ticked each send flips the block number for the next one: the PCBs go 02, 03, 02,
    // and 03 waits in the box afterwards.
    window->chkAutoFollowBlockNumber->setChecked(true);
    Send(1);
    Send(3);
    Send(4);
    // 000B is the length of the 11-byte message given to the card, and D1010B are its first three
    // bytes. The 9000 behind them belongs to the SW boxes, not here.
    EXPECT_EQ(window->txt_answer_IBlock_Data->text(), "000BD1010B") << "NLEN and the first record bytes";
    EXPECT_EQ(window->txt_answer_IBlock_PCB->text(), "02");
    EXPECT_EQ(window->cmd_Request_PCB_BlockNumber->text(), "1") << "three sends toggled it three times";
    EXPECT_EQ(window->txt_request_IBlock_PCB->text(), "03");
}

TEST_F(ApduConsole, AnErrorStatusStaysInTheDataAndIsNamed)
{
    OpenCard({{"readOnly", true}});
    Send(1);
    // This test does not tick the automatic toggle, so it switches the block number by hand
    // between the sends.
    window->cmd_Request_PCB_BlockNumber->click();
    Send(3);
    window->cmd_Request_PCB_BlockNumber->click();
    Send(5);
    EXPECT_EQ(window->txt_answer_IBlock_SW1->text(), "69");
    EXPECT_EQ(window->txt_answer_IBlock_SW2->text(), "82");
    EXPECT_EQ(window->lblStatusWord->text(), "6982 : Security status not satisfied");
}

TEST_F(ApduConsole, OptionalDidGoesIntoTheRequestAndTheStatusIsSplitAsWithout)
{
    // OpenCard would send RATS with the parameter as it stands; here the parameter must be set
    // first, so its steps are written out.
    Open(Card("Type4A", "02840011223344"));
    Activate();
    // The high digit 8 is the frame size code, the low digit 1 the identifier the card is to
    // answer to. It has to match the DID typed below.
    window->txtRATS_parameter->setText("81");
    window->cmd_ISO14443A_RATS->click();
    sim.ClearTrace();
    window->txtDIDvalue->setText("1");
    // setText moves no focus, so the handler that takes over the typed value is called directly.
    window->txtDIDvalue_LostFocus();
    window->chkPcbField->setChecked(true);
    EXPECT_EQ(window->txt_request_IBlock_DID->text(), "01");
    EXPECT_EQ(window->txt_request_IBlock_PCB->text(), "02") << "the PCB is the user's";
    // 0A is 02 with bit 08 set, which announces that a DID byte follows. Ticking the box adds the
    // byte 01 but leaves the PCB alone, so the bit is set by hand.
    window->txt_request_IBlock_PCB->setText("0A");
    Send(1);
    ASSERT_EQ(Requests().size(), 1);
    EXPECT_TRUE(Requests()[0].startsWith("0A0100A40400")) << Requests()[0].toStdString();
    EXPECT_EQ(window->txt_answer_IBlock_DID->text(), "01");
    EXPECT_EQ(window->txt_answer_IBlock_SW1->text(), "90");
}

TEST_F(ApduConsole, NoAnswerLeavesTheAnswerBoxesEmpty)
{
    // An empty array is an empty field, so the APDU goes out with no card to take it.
    Open(nlohmann::json::array());
    Send(0);
    EXPECT_TRUE(window->txt_answer_IBlock_PCB->text().isEmpty());
    EXPECT_TRUE(window->txt_ISO14443A_answer->text().isEmpty());
    EXPECT_TRUE(Log().contains("<<< 8700"));
    EXPECT_EQ(window->lblStatusWord->text(), "No answer");
}

// A message of 72 bytes (more than the 57 the first pages hold): a URI and a text.
const char* kLongMessage =
    "91011A55027461677765726B2E6578616D706C652F69736F3134343433615101265402656E48656C6C6F2066726F6D207468652073"
    "696D756C617465642074797065203220746167";

// Wraps the message in a TLV (03, length, message, FE) and cuts it into 4-byte pages.
// D101045505313233 becomes 0308D101, 04550531, 3233FE00. The length is written as one byte, so the
// message must stay below 255 bytes: FF would announce a three-byte length.
nlohmann::json NdefPages(const std::string& message)
{
    std::string tlv = "03" + QString("%1").arg(message.size() / 2, 2, 16, QChar('0')).toUpper().toStdString() + message + "FE";
    // Eight hex digits make a page; zeros fill the last one, so substr never yields a short page.
    while (tlv.size() % 8)
        tlv += "00";
    nlohmann::json pages = nlohmann::json::array();
    for (size_t i = 0; i < tlv.size(); i += 8)
        pages.push_back(tlv.substr(i, 8));
    return pages;
}

TEST_F(Console, ReadNdefReadsAsFarAsTheTlvLengthNeeds)
{
    // The third CC byte counts units of 8 bytes: 12 hex is 144 bytes of data area, room enough for
    // the whole TLV.
    OpenType2({{"pageCount", 45}, {"cc", "E1101200"}, {"pages", NdefPages(kLongMessage)}});
    window->cmdReadNdefIso1443A->click();
    QStringList reads;
    // The trace also holds the activation; only READ commands start with 30. Each returns four
    // pages, hence the step of four in the page numbers.
    for (const QString& r : Requests())
        if (r.startsWith("30"))
            reads << r;
    // 78 bytes from page 3 (CC, TLV header, message): pages 3 to 22.
    EXPECT_EQ(reads, (QStringList{"300328", "300728", "300B28", "300F28", "301328"}));
    EXPECT_EQ(window->txtNDEFmessage->toPlainText(),
              " https://www.tagwerk.example/iso14443a\nHello from the simulated type 2 tag");
    EXPECT_EQ(window->lblInternetLink->text(), "https://www.tagwerk.example/iso14443a");
    EXPECT_FALSE(window->lblInternetLink->isHidden());
    EXPECT_TRUE(window->lblInternetLink->isReadOnly()) << "plain text, never opened";
}

TEST_F(Console, ReadNdefWithoutAnswerShowsNoLinkOfTheReadBefore)
{
    for (const bool lifted : {false, true}) {
        SCOPED_TRACE(lifted ? "tag lifted" : "tag silent on its first read");
        OpenType2({{"pageCount", 45}, {"cc", "E1101200"}, {"pages", NdefPages(kLongMessage)}});
        window->cmdReadNdefIso1443A->click();
        // Without a link shown by the first read, the checks for a hidden link below would prove
        // nothing.
        ASSERT_FALSE(window->lblInternetLink->isHidden());
        if (lifted)
            ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
        else
            ASSERT_TRUE(sim.FailNextRequest("30", 1));
        window->cmdReadNdefIso1443A->click();
        // A lifted tag answers no REQA, and the box says so. The tag the read before left
        // selected takes the first REQA as an error and the second wakes it: activated, it
        // leaves its first READ unanswered, and the box stays empty.
        EXPECT_EQ(window->txtNDEFmessage->toPlainText(), lifted ? "no tag answered REQA" : "");
        EXPECT_EQ(window->lblInternetLink->text(), "");
        EXPECT_TRUE(window->lblInternetLink->isHidden());
        EXPECT_TRUE(window->lblDetectedUrl->isHidden());
    }
}

TEST_F(Console, ReadNdefReadsPastPage1FWhenTheTagsCcHasTheRoom)
{
    // A message of 200 bytes: far more than the products file's 1 kbit.
    QString text = "D1" "01" "C5" "54" "02656E";
    // The payload length C5 (197) also counts the three bytes 02656E, which leaves 194 letters.
    for (int i = 0; i < 0xC5 - 3; ++i)
        text += "61";
    OpenType2({{"pageCount", 64}, {"cc", "E1101E00"}, {"pages", NdefPages(text.toStdString())}});
    window->cmdReadNdefIso1443A->click();
    const QStringList reads = Requests().filter(QRegularExpression("^30"));
    // Page 33 hex is 51, or 3 + 12 * 4: the thirteenth READ, well past page 1F.
    EXPECT_TRUE(reads.contains("303328")) << reads.join(' ').toStdString();
    EXPECT_TRUE(window->txtNDEFmessage->toPlainText().contains(QString(0xC5 - 3, u'a')))
        << window->txtNDEFmessage->toPlainText().toStdString();
}

TEST_F(Console, ReadNdefOfAShortMessageStopsAfterThePartsFourReads)
{
    OpenType2({{"pages", NdefPages("D101045505313233")}});
    window->cmdReadNdefIso1443A->click();
    // CC, TLV header and message are 14 bytes and would fit the first READ's 16, yet four READs go
    // out.
    EXPECT_EQ(Requests().filter(QRegularExpression("^30")).size(), 4);
    // The decoder ends the record with \r\n, as the table below has it; the text box gives the
    // line break back as \n.
    EXPECT_EQ(window->txtNDEFmessage->toPlainText(), " tel:123\n");
}

TEST_F(Console, ReadNdefWithoutATagSaysNoTagAnswered)
{
    Open(nlohmann::json::array());
    window->cmdReadNdefIso1443A->click();
    EXPECT_EQ(window->txtNDEFmessage->toPlainText(), "no tag answered REQA");
    // The unanswered REQA does not end the sequence by itself: one READ is still sent.
    EXPECT_EQ(Requests().filter(QRegularExpression("^30")).size(), 1) << "the first READ's error ends it";
}

// The area is hex text from the capability container on, as read from page 3. The link stays empty
// where no URI record is decoded.
struct AreaCase {
    const char* what;
    const char* area;
    const char* text;
    const char* link;
};

// The literals of an area join into one string, split here at CC, TLV and record borders. A length
// of FF takes the next two bytes as the length, so FF0008 means 8. A message TLV claiming 40 hex
// bytes with fewer present still shows what is there (tel:Hel), while bytes behind the stated
// length are ignored, as the D1010155 after the MIME record. In the vCard the name's semicolon
// turns into a space, the organisation's stays.
const AreaCase kAreaCases[] = {
    {"URI with its prefix", "E1100600" "0308D101045505313233FE", " tel:123\r\n", "tel:123"},
    {"two text records run together", "E1100600" "0318" "9101085402656E48656C6C6F" "5101085402656E576F726C64",
     "HelloWorld", ""},
    {"MIME record, and nothing after it", "E1100600" "0310" "920A0374" "6578742F706C61696E" "616263" "D1010155FE",
     "type:MIME:text/plain\r\n\r\ntext/plain\r\nabc", ""},
    {"three-byte TLV length", "E1100600" "03FF0008D101045505313233", " tel:123\r\n", "tel:123"},
    {"lock control TLV skipped", "E1100600" "0103A00C34" "0308D101045505313233", " tel:123\r\n", "tel:123"},
    {"memory control TLV after it stops", "E1100600" "0103A00C34" "0203000000", "", ""},
    {"no capability container", "00100600" "0308D101045505313233", "", ""},
    {"message longer than the bytes read", "E1100600" "0340D10140550548656C", " tel:Hel\r\n", "tel:Hel"},
    {"vCard lines", "E1100600" "0343" "D20C34" "746578742F782D7663617264"
                    "424547494E3A56434152440D0A" "4E3A446F653B4A6F686E0D0A" "4F52473A413B420D0A"
                    "54454C3B545950453D4641583A3132330D0A",
     "type:MIME:text/x-vcard\r\n\r\n\r\nNAME : Doe John\r\nORGANISTION : A;B\r\nFAX : 123", ""},
};

// The decoder is a free function, so this needs neither window nor simulator. EXPECT lets the
// remaining cases run after one fails, and the case's name tells which it was.
TEST(NdefArea, DecodesAsTheConsoleShowsIt)
{
    for (const auto& c : kAreaCases) {
        const iso14443a::NdefAreaText t = iso14443a::ISO14443A_DecodeNdefArea(c.area);
        EXPECT_EQ(t.text, QString::fromLatin1(c.text)) << c.what;
        EXPECT_EQ(t.link, QString::fromLatin1(c.link)) << c.what;
    }
}

}  // namespace
