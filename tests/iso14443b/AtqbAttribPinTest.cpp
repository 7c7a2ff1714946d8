// REQB then ATTRIB in both windows that activate an ISO14443-B card: the NFC-B
// window and the type 4B NDEF window. One table of reader answers (a card's
// ATQB and ATTRIB, the empty answer, a card that does not answer, answers cut
// short, an ATTRIB with a higher-layer response); each window's labels, its
// answer box and its log pinned for every row.
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "LogTranscript.h"
#include "ReaderWindowTest.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "ndef/activation/Iso14443bActivation.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"

namespace {

// Both answers are hex text in the reader's framing: a first byte, a length byte, then that many
// bytes, the last of them a status byte. In 80041012AB00 the 04 counts 10, 12, AB and the closing
// 00.
struct AnswerRow {
    const char* name;
    const char* atqb;    // the reader's answer to REQB
    const char* attrib;  // the reader's answer to ATTRIB
};

// The short ATQB leaves out the 71 and lowers its length from 0F to 0E, so it is well framed but
// one byte under a full ATQB. The last row keeps lengths and data as in the first and turns only
// the closing 00 into 01.
const AnswerRow kRows[] = {
    {"card", "800F504B34012300000000008171ABCD00", "80041012AB00"},
    {"higher-layer response", "800F504B34012300000000008171ABCD00", "800600CAFE12AB00"},
    {"nothing answers", "8700", "8700"},
    {"empty answers", "8000", "8000"},
    {"short answers", "800E504B340123000000000081ABCD00", "80021000"},
    {"status byte set", "800F504B34012300000000008171ABCD01", "80041012AB01"},
};

// Joins the texts in the order given and keeps empty ones, so a blank label still holds its place
// between two bars. Changing the order of the arguments changes the string that the pins are
// compared with.
QString Labels(std::initializer_list<const QLabel*> labels)
{
    QStringList texts;
    for (const QLabel* l : labels)
        texts << l->text();
    return texts.join(u'|');
}

// NfcB and Type4B put one row through a window of their own and return what it shows as one
// string. The std::string matters to EXPECT_EQ, which would compare two bare C strings by address
// and not by text.
class AtqbAttribPin : public ReaderWindowTest {
protected:
    // Sets the answer of the next send, so it is called once before the REQB click and again
    // before the ATTRIB click. A failed ASSERT leaves only this helper; the caller goes on and
    // clicks.
    void Answer(const char* readerAnswer)
    {
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, readerAnswer));
    }

    std::string NfcB(const AnswerRow& row)
    {
        tw::App().gProduct.Reference = QStringLiteral("ISO14443-B_NFC");
        // With no tag in the field, the answers come from the overrides and not from a simulated
        // card.
        LoadTags({});
        auto w = std::make_unique<frmQA70NX_ISO14443B_NFC_UI>();
        // Taken after the constructor has run: mid(logStart) below drops what opening the window
        // wrote, so the pinned log begins with the REQB entry.
        const qsizetype logStart = w->LogText().size();
        Answer(row.atqb);
        w->cmd_ISO14443B_ReqBWupB->click();
        // Read before ATTRIB is clicked, so these texts come from the REQB alone. The two edits at
        // the end show the PUPI carried into the next requests: 4B340123 after a full ATQB,
        // 00000000 in the four rows that yield none.
        const QString atqb = Labels({w->lblReqBanswer, w->lblReqBanswer_FirstByte, w->lblReqBanswer_Pupi,
                                     w->lblReqBanswer_ApplicationData, w->lblReqBanswer_ProtocolInfo,
                                     w->lblReqBanswer_Crc})
            + u'|' + w->txtAttriBrequest_Pupi->text() + u'|' + w->txtHLTBrequest_Pupi->text();
        Answer(row.attrib);
        // ATTRIB goes out even when REQB gave no PUPI. The frame is 1D, the four PUPI bytes and
        // 00040100, so the pinned log has 1D4B34012300040100 for a card and 1D0000000000040100
        // without one.
        w->cmd_ISO14443B_Attrib->click();
        // The first data byte appears whole and as its two hex digits: 10 gives MBLI 1 and CID 0.
        // The last two bytes are the CRC and what lies between is the higher-layer response, so
        // 00CAFE12AB splits into 00, CAFE and 12AB. The window is not shown here, hence
        // isVisibleTo: isVisible would be false for its children.
        const QString attrib = Labels({w->lblAttriBanswer, w->lblAttriBanswer_MBLI_CID, w->lblAttriBanswer_MBLI,
                                       w->lblAttriBanswer_CID, w->lblAttriBanswer_HLRoptional,
                                       w->lblAttriBanswer_Crc})
            + (w->lblAttriBanswer_HLRoptional->isVisibleTo(w.get()) ? "|hlr shown" : "|hlr hidden");
        // The answer box is read after both clicks and so holds the raw ATTRIB answer; the raw
        // REQB answer is seen in the log.
        return (atqb + u'\n' + attrib + u'\n' + w->txtAnswerFrame->text() + u'\n').toStdString()
            + LogTranscript(w->LogText().mid(logStart));
    }

    // Same course as NfcB, but the labels belong to the activation panel inside the window, while
    // the answer box and the log belong to the window itself. This panel shows the first ATTRIB
    // byte under CID without splitting it.
    std::string Type4B(const AnswerRow& row)
    {
        LoadTags({});
        auto w = std::make_unique<frmQA70NX_NDEFmessage_Type4B>();
        ndefb::Iso14443bActivation* a = w->fraISO14443B_Anticollision;
        const qsizetype logStart = w->LogText().size();
        Answer(row.atqb);
        a->cmd_ISO14443B_ReqB->click();
        const QString atqb = Labels({a->lblReqBanswer, a->lblReqBanswer_FirstByte, a->lblReqBanswer_Pupi,
                                     a->lblReqBanswer_ApplicationData, a->lblReqBanswer_ProtocolInfo,
                                     a->lblReqBanswer_Crc})
            + u'|' + a->txtAttriBrequest_Pupi->text();
        Answer(row.attrib);
        a->cmd_ISO14443B_Attrib->click();
        // The position of the CRC label is part of the result because it changes: 1560 in the row
        // with a higher-layer response, 1320 in the others. If the property were not set, the line
        // would end in an empty text.
        const QString attrib = Labels({a->lblAttriBanswer, a->lblAttriBanswer_MBLI_CID,
                                       a->lblAttriBanswer_HLRoptional, a->lblAttriBanswer_Crc})
            + (a->lblAttriBanswer_HLRoptional->isVisibleTo(a) ? "|hlr shown" : "|hlr hidden")
            + u'|' + a->lblAttriBanswer_Crc->property("topTwips").toString();
        return (atqb + u'\n' + attrib + u'\n' + w->txtAnswerFrame->text() + u'\n').toStdString()
            + LogTranscript(w->LogText().mid(logStart));
    }
};

// The expected strings for the row with the same index in kRows.
struct Pinned {
    const char* nfcB;
    const char* type4B;
};

// Three lines ended by real newlines (REQB texts, ATTRIB texts, answer box) come before the log,
// in which line ends and tabs are spelled out as backslash and letter. The windows are not alike:
// for 8700 the type 4B window writes ANSWER in capitals and shows the response label, the NFC-B
// window writes Answer and hides it. An answer of 80021000 fills the first byte with 10 and leaves
// the CRC blank.
const Pinned kPinned[] = {
    {"ATQB ANSWER :  : 504B34012300000000008171ABCD00|FIRST BYTE : 50|PUPI : 4B340123|APPLICATION DATA : 00000000|PROTOCOL INFO : 008171|CRC : ABCD|4B340123|4B340123\nAnswer : 1012AB|MBLI / CID : 10|MBLI : 1|CID : 0|HLR (optional) : |CRC : 12AB|hlr hidden\n80041012AB00\n\\r\\n<stamp>\\tREQB/SENSB_REQ\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 800F504B34012300000000008171ABCD00\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D4B34012300040100\\r\\n\\t\\t\\t<<< 80041012AB00",
     "ATQB ANSWER :  : 504B34012300000000008171ABCD00|FIRST BYTE : 50|PUPI : 4B340123|APPLICATION DATA : 00000000|PROTOCOL INFO : 008171|CRC : ABCD|4B340123\nAnswer : 1012AB|CID : 10|HLR (optional) : |CRC : 12AB|hlr hidden|1320\n80041012AB00\n\\r\\n<stamp>\\tREQB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 800F504B34012300000000008171ABCD00\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D4B34012300040100\\r\\n\\t\\t\\t<<< 80041012AB00"},
    {"ATQB ANSWER :  : 504B34012300000000008171ABCD00|FIRST BYTE : 50|PUPI : 4B340123|APPLICATION DATA : 00000000|PROTOCOL INFO : 008171|CRC : ABCD|4B340123|4B340123\nAnswer : 00CAFE12AB|MBLI / CID : 00|MBLI : 0|CID : 0|HLR (optional) : CAFE|CRC : 12AB|hlr shown\n800600CAFE12AB00\n\\r\\n<stamp>\\tREQB/SENSB_REQ\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 800F504B34012300000000008171ABCD00\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D4B34012300040100\\r\\n\\t\\t\\t<<< 800600CAFE12AB00",
     "ATQB ANSWER :  : 504B34012300000000008171ABCD00|FIRST BYTE : 50|PUPI : 4B340123|APPLICATION DATA : 00000000|PROTOCOL INFO : 008171|CRC : ABCD|4B340123\nAnswer : 00CAFE12AB|CID : 00|HLR (optional) : CAFE|CRC : 12AB|hlr shown|1560\n800600CAFE12AB00\n\\r\\n<stamp>\\tREQB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 800F504B34012300000000008171ABCD00\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D4B34012300040100\\r\\n\\t\\t\\t<<< 800600CAFE12AB00"},
    {"ATQB ANSWER :  : |FIRST BYTE : |PUPI : |APPLICATION DATA : |PROTOCOL INFO : |CRC : |00000000|00000000\nAnswer : |MBLI / CID : |MBLI : |CID : |HLR (optional) : |CRC : |hlr hidden\n8700\n\\r\\n<stamp>\\tREQB/SENSB_REQ\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 8700\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D0000000000040100\\r\\n\\t\\t\\t<<< 8700",
     "ATQB ANSWER :  : |FIRST BYTE : |PUPI : |APPLICATION DATA : |PROTOCOL INFO : |CRC : |00000000\nANSWER : |CID : |HLR (optional) : |CRC : |hlr shown|1320\n8700\n\\r\\n<stamp>\\tREQB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 8700\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D0000000000040100\\r\\n\\t\\t\\t<<< 8700"},
    {"ATQB ANSWER :  : |FIRST BYTE : |PUPI : |APPLICATION DATA : |PROTOCOL INFO : |CRC : |00000000|00000000\nAnswer : |MBLI / CID : |MBLI : |CID : |HLR (optional) : |CRC : |hlr hidden\n8000\n\\r\\n<stamp>\\tREQB/SENSB_REQ\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 8000\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D0000000000040100\\r\\n\\t\\t\\t<<< 8000",
     "ATQB ANSWER :  : |FIRST BYTE : |PUPI : |APPLICATION DATA : |PROTOCOL INFO : |CRC : |00000000\nAnswer : |CID : |HLR (optional) : |CRC : |hlr shown|1320\n8000\n\\r\\n<stamp>\\tREQB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 8000\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D0000000000040100\\r\\n\\t\\t\\t<<< 8000"},
    {"ATQB ANSWER :  : |FIRST BYTE : |PUPI : |APPLICATION DATA : |PROTOCOL INFO : |CRC : |00000000|00000000\nAnswer : 10|MBLI / CID : 10|MBLI : 1|CID : 0|HLR (optional) : |CRC : |hlr hidden\n80021000\n\\r\\n<stamp>\\tREQB/SENSB_REQ\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 800E504B340123000000000081ABCD00\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D0000000000040100\\r\\n\\t\\t\\t<<< 80021000",
     "ATQB ANSWER :  : |FIRST BYTE : |PUPI : |APPLICATION DATA : |PROTOCOL INFO : |CRC : |00000000\nAnswer : 10|CID : 10|HLR (optional) : |CRC : |hlr shown|1320\n80021000\n\\r\\n<stamp>\\tREQB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 800E504B340123000000000081ABCD00\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D0000000000040100\\r\\n\\t\\t\\t<<< 80021000"},
    {"ATQB ANSWER :  : |FIRST BYTE : |PUPI : |APPLICATION DATA : |PROTOCOL INFO : |CRC : |00000000|00000000\nAnswer : |MBLI / CID : |MBLI : |CID : |HLR (optional) : |CRC : |hlr hidden\n80041012AB01\n\\r\\n<stamp>\\tREQB/SENSB_REQ\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 800F504B34012300000000008171ABCD01\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D0000000000040100\\r\\n\\t\\t\\t<<< 80041012AB01",
     "ATQB ANSWER :  : |FIRST BYTE : |PUPI : |APPLICATION DATA : |PROTOCOL INFO : |CRC : |00000000\nANSWER : |CID : |HLR (optional) : |CRC : |hlr shown|1320\n80041012AB01\n\\r\\n<stamp>\\tREQB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 050000\\r\\n\\t\\t\\t<<< 800F504B34012300000000008171ABCD01\\r\\n<stamp>\\tATTRIB\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 1D0000000000040100\\r\\n\\t\\t\\t<<< 80041012AB01"},
};

// Both windows are built anew for a row, so no label text is left over from the row before. EXPECT
// lets the remaining rows run after a mismatch, and the row's name says which one differed.
TEST_F(AtqbAttribPin, EachWindowCutsTheAnswersAsItAlwaysHas)
{
    // Rows and pins are paired by index. This stops a missing entry at compile time but not two
    // entries in swapped order, so a new row needs its pins at the same place.
    static_assert(std::size(kRows) == std::size(kPinned));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        EXPECT_EQ(NfcB(kRows[i]), kPinned[i].nfcB) << kRows[i].name;
        EXPECT_EQ(Type4B(kRows[i]), kPinned[i].type4B) << kRows[i].name;
    }
}

}  // namespace
