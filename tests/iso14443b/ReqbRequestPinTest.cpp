// The REQB / WUPB request each window builds from its boxes: the NFC-B window
// from its AFI box and eight PARAM bit boxes (the kind and extended-ATQB
// options among them), the type 4B NDEF window from its AFI box and three
// slot-count digits. One table of box texts a window; the request each sends
// (or that it sends none) pinned.
#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ReaderWindowTest.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "ndef/activation/Iso14443bActivation.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"

namespace {

// The requests of the window's log from `from` on, one per exchange.
QStringList LoggedRequests(const QString& log)
{
    QStringList requests;
    const QString marker = QStringLiteral(">>> QA70NXDLL_SENDRECEIVE, ");
    for (qsizetype at = log.indexOf(marker); at >= 0; at = log.indexOf(marker, at + 1)) {
        const qsizetype start = at + marker.size();
        requests << log.mid(start, log.indexOf(u'\r', start) - start);
    }
    return requests;
}

struct NfcBRow {
    const char* afi;
    const char* bits[8];  // b1 first
    bool wakeUp;          // the WUPB option chosen after the boxes are set
    const char* request;
};

const NfcBRow kNfcBRows[] = {
    {"00", {"0", "0", "0", "0", "0", "0", "0", "0"}, false, "050000"},
    {"12", {"1", "0", "1", "0", "0", "0", "0", "0"}, false, "051205"},
    {"", {"1", "1", "1", "0", "0", "0", "0", "0"}, false, "050007"},
    {"5", {"0", "1", "0", "0", "0", "0", "0", "0"}, false, "050502"},
    {"zz", {"x", "3", "", "0", "0", "0", "0", "0"}, false, "050002"},
    {"A0", {"0", "0", "0", "0", "1", "0", "0", "0"}, true, "05A018"},
    {"FF", {"1", "1", "1", "1", "1", "1", "1", "1"}, false, "05FFFF"},
};

struct Type4BRow {
    const char* afi;
    const char* digits[3];  // b0 first
    const char* request;    // nullptr: nothing is sent
};

const Type4BRow kType4BRows[] = {
    {"00", {"0", "0", "0"}, "050000"},
    {"12", {"1", "0", "1"}, "051205"},
    {"", {"0", "1", "0"}, "050002"},
    {"5", {"1", "1", "1"}, "050507"},
    {"zz", {"0", "0", "1"}, "050004"},
    {"00", {"9", "9", "9"}, "05003F"},
    {"00", {"x", "0", "0"}, nullptr},
    {"00", {"0", "", "0"}, nullptr},
};

class ReqbRequestPin : public ReaderWindowTest {};

TEST_F(ReqbRequestPin, TheNfcBWindowSendsTheRequestItsBitBoxesSpell)
{
    tw::App().gProduct.Reference = QStringLiteral("ISO14443-B_NFC");
    LoadTags({});
    for (const NfcBRow& row : kNfcBRows) {
        auto w = std::make_unique<frmQA70NX_ISO14443B_NFC_UI>();
        w->txt_iso14443B_reqB_afi->setText(row.afi);
        for (size_t k = 0; k < 8; ++k)
            w->txt_ISO14443B_ReqB_Param[k]->setText(row.bits[k]);
        w->optReqbWupb[row.wakeUp ? 1 : 0]->setChecked(true);
        const qsizetype logStart = w->LogText().size();
        w->cmd_ISO14443B_ReqBWupB->click();
        EXPECT_EQ(LoggedRequests(w->LogText().mid(logStart)), QStringList{row.request}) << row.request;
    }
}

TEST_F(ReqbRequestPin, TheType4BWindowSendsTheRequestItsDigitBoxesSpell)
{
    LoadTags({});
    for (const Type4BRow& row : kType4BRows) {
        auto w = std::make_unique<frmQA70NX_NDEFmessage_Type4B>();
        ndefb::Iso14443bActivation* a = w->fraISO14443B_Anticollision;
        a->txt_iso14443B_reqB_afi->setText(row.afi);
        for (size_t k = 0; k < 3; ++k)
            a->txt_ISO14443B_ReqB_SN[k]->setText(row.digits[k]);
        const qsizetype logStart = w->LogText().size();
        a->cmd_ISO14443B_ReqB->click();
        const QStringList expected = row.request ? QStringList{row.request} : QStringList{};
        EXPECT_EQ(LoggedRequests(w->LogText().mid(logStart)), expected)
            << row.afi << ' ' << row.digits[0] << row.digits[1] << row.digits[2];
    }
}

}  // namespace
