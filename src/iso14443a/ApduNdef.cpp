// Type 4 APDUs carried in ISO14443-4 I-blocks, and the NDEF read of a type 2 tag.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "air/iso14443a/Iso14443aFrames.h"
#include "air/isodep/StatusWords.h"
#include "air/isodep/Type4Discovery.h"
#include "iso14443a/Iso14443aNdef.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/Wait.h"

using namespace iso14443a;

// ---- type 4 APDU --------------------------------------------------------------------

QString frmQA70NX_ISO14443A_UI::joinedRequestFields() const
{
    QString joined;
    for (const QLineEdit* b : {txt_request_IBlock_PCB, txt_request_IBlock_DID, txt_request_IBlock_CLA,
                               txt_request_IBlock_INS, txt_request_IBlock_P1, txt_request_IBlock_P2,
                               txt_request_IBlock_LC, txt_request_IBlock_data, txt_request_IBlock_LE})
        joined += b->text();
    return joined;
}

void frmQA70NX_ISO14443A_UI::UpdateIBlockRequestCRC()
{
    // Text that is no whole hex bytes (pasted) gives no CRC rather than a wrong one.
    txt_request_IBlock_CRC->setText(RequestCrc(joinedRequestFields()));
}

void frmQA70NX_ISO14443A_UI::cmdSendReceive_Iblock_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    EnableConsoleButtons(false);
    {
        tw::BusyCursor pointer;
        txt_ISO14443A_answer->clear();
        txt_ISO14443A_request->clear();
        const QString frame = tw::RemoveBlanks(joinedRequestFields() + txt_request_IBlock_CRC->text());
        // Each box holds bytes of its own: a block with half a byte in one of them is not sent.
        QStringList boxes;
        for (const QLineEdit* b : {txt_request_IBlock_PCB, txt_request_IBlock_DID, txt_request_IBlock_CLA,
                                   txt_request_IBlock_INS, txt_request_IBlock_P1, txt_request_IBlock_P2,
                                   txt_request_IBlock_LC, txt_request_IBlock_data, txt_request_IBlock_LE,
                                   txt_request_IBlock_CRC})
            boxes << tw::RemoveBlanks(b->text());
        const tw::RefusalView view{[this](const QString& t) { txt_ISO14443A_request->setText(t); },
                                   [this](const QString& t) { txt_ISO14443A_answer->setText(t); }, &log_};
        const QString title = QStringLiteral("SEND APDU");
        if (!refusesCollidedActivation(title) && !tw::RefusesParts(boxes, title, view) &&
            !tw::RefusesFrame(frame, title, view)) {
            txt_ISO14443A_request->setText(frame);
            const QString data = SendApduIBlock(frame);
            tw::WaitYields(1);
            if (data.size() > 7)
                tw::WaitYields(1);
            if (chkAutoFollowBlockNumber->isChecked())
                cmd_Request_PCB_BlockNumber_Click();
        }
    }
    EnableConsoleButtons(true);
}

QString frmQA70NX_ISO14443A_UI::SendApduIBlock(const QString& frame)
{
    bool ok = false;
    const int first = tw::HexValue(tw::Left(frame, 2), &ok);
    const bool keepBoxes = ok && first >= 0xF0;
    if (keepBoxes)
        tw::WaitYields(1);
    else
        for (QLineEdit* b : {txt_answer_IBlock_PCB, txt_answer_IBlock_DID, txt_answer_IBlock_Data,
                             txt_answer_IBlock_SW1, txt_answer_IBlock_SW2, txt_answer_IBlock_CRC})
            b->clear();
    const QString request = frame + QStringLiteral("08");
    const tw::ReaderResult r = sendReceive(request);
    log_.ExchangeLogEntry(QStringLiteral("SEND APDU"), tw::App().gDllKwSendReceive, request, r.answer);
    txt_ISO14443A_answer->clear();
    const QString data = ApduAnswerData(r.answer);
    bool pcbOk = false;
    const int pcb = tw::HexValue(tw::Left(data, 2), &pcbOk);
    if (!data.isEmpty() && pcbOk && pcb <= 0x0F) {
        ShowApduAnswer(data);
        tw::WaitYields(1);
    } else if (!keepBoxes) {
        lblStatusWord->setText(StatusWordText(QString()));
    }
    txt_ISO14443A_answer->setText(data);
    return data;
}

void frmQA70NX_ISO14443A_UI::ShowApduAnswer(const QString& data)
{
    const ApduAnswer a = SplitApduAnswer(data, chkPcbField->isChecked());
    txt_answer_IBlock_PCB->setText(a.pcb);
    txt_answer_IBlock_DID->setText(a.did);
    txt_answer_IBlock_Data->setText(a.data);
    txt_answer_IBlock_SW1->setText(a.sw1);
    txt_answer_IBlock_SW2->setText(a.sw2);
    txt_answer_IBlock_CRC->setText(a.crc);
    lblStatusWord->setText(a.split ? StatusWordText(a.sw1 + a.sw2) : QString());
}

void frmQA70NX_ISO14443A_UI::cmd_Request_PCB_BlockNumber_Click()
{
    bool ok = false;
    qint32 pcb = tw::HexValue(txt_request_IBlock_PCB->text(), &ok);
    if (!ok)
        pcb = 0;
    // The caption, not the PCB box, is the record of the block number.
    if (cmd_Request_PCB_BlockNumber->text() != u"1") {
        cmd_Request_PCB_BlockNumber->setText(QStringLiteral("1"));
        pcb |= 0x01;
    } else {
        cmd_Request_PCB_BlockNumber->setText(QStringLiteral("0"));
        pcb &= 0xFE;
    }
    txt_request_IBlock_PCB->setText(tw::HexFormatN(pcb, 2));
    UpdateIBlockRequestCRC();
}

void frmQA70NX_ISO14443A_UI::chkPcbField_Click()
{
    if (chkPcbField->isChecked()) {
        bool ok = false;
        const qint32 did = tw::HexValue(txtDIDvalue->text(), &ok);
        txt_request_IBlock_DID->setText(tw::HexFormatN(ok ? did : 0, 2));
    } else {
        txt_request_IBlock_DID->clear();
    }
    UpdateIBlockRequestCRC();
}

void frmQA70NX_ISO14443A_UI::txtDIDvalue_LostFocus()
{
    const QString text = txtDIDvalue->text().toUpper();
    bool ok = false;
    const qint32 value = tw::HexValue(text, &ok);
    txtDIDvalue->setText(text.isEmpty() || !ok ? QStringLiteral("00") : tw::HexFormatN(value & 0xFF, 2));
    if (chkPcbField->isChecked())
        txt_request_IBlock_DID->setText(txtDIDvalue->text());
    else
        txt_request_IBlock_DID->clear();
    UpdateIBlockRequestCRC();
}

void frmQA70NX_ISO14443A_UI::optAPDUexample_Click(int index)
{
    struct Preset {
        const char *cla, *ins, *p1, *p2, *lc, *data, *le;
    };
    static const Preset presets[] = {
        {"00", "84", "00", "00", "", "", "04"},
        {"00", "A4", "04", "00", "07", isodep::kNdefApplicationId, ""},
        {"00", "A4", "00", "0C", "02", isodep::kCcFileId, ""},
        {"00", "A4", "00", "0C", "02", "0001", ""},
        {"00", "B0", "00", "00", "", "", "05"},
        {"00", "D6", "00", "00", "05", "AABBCCDDEE", ""},
    };
    if (index < 0 || index > 5)
        return;
    const Preset& p = presets[index];
    txt_request_IBlock_CLA->setText(QString::fromLatin1(p.cla));
    txt_request_IBlock_INS->setText(QString::fromLatin1(p.ins));
    txt_request_IBlock_P1->setText(QString::fromLatin1(p.p1));
    txt_request_IBlock_P2->setText(QString::fromLatin1(p.p2));
    txt_request_IBlock_LC->setText(QString::fromLatin1(p.lc));
    txt_request_IBlock_data->setText(QString::fromLatin1(p.data));
    txt_request_IBlock_LE->setText(QString::fromLatin1(p.le));
    UpdateIBlockRequestCRC();
}

// ---- NDEF read ----------------------------------------------------------------------------

void frmQA70NX_ISO14443A_UI::cmdReadNdefIso1443A_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    txtNDEFmessage->clear();
    // The link of an earlier read goes with its message: a read that ends without one
    // shows none.
    lblInternetLink->clear();
    lblDetectedUrl->setVisible(false);
    lblInternetLink->setVisible(false);
    const iso14443a::ActivationResult activation = runAnticollisionProcess();
    if (activation.end == iso14443a::ActivationEnd::Collision) {
        // No card to read: the message box names the collision the grid shows.
        txtNDEFmessage->setPlainText(QLatin1String(tw::kCollisionLine));
        return;
    }
    // No card woke: a read that then finds nothing says so where the message would be.
    const bool noTag =
        activation.end == iso14443a::ActivationEnd::NoAnswer && activation.lastStep == iso14443a::ActivationStepKind::Wake;
    // Pages 3 to 18 in four READs, then on four pages at a time while the
    // NDEF TLV's length asks for more, up to the last page of the tag's data
    // area: its CC (page 3) gives the area's size in 8-byte units from page 4.
    QString area;
    qint32 lastPage = app.gLastPageIndex;
    for (qint32 page = 3; page <= lastPage; page += 4) {
        if (page > 15 && area.size() / 2 >= NdefAreaBytesNeeded(area))
            break;
        const QString text = ISO14443A_Type2ReadText(page);
        if (text == u"error") {
            if (noTag)
                txtNDEFmessage->setPlainText(QStringLiteral("no tag answered REQA"));
            return;
        }
        area += tw::RemoveBlanks(text);
        if (page == 3)
            lastPage = Type2LastDataPage(area, lastPage);
    }
    ISO14443A_DecodeNdefArea(area);
    tw::WaitYields(1);
}

void frmQA70NX_ISO14443A_UI::ISO14443A_DecodeNdefArea(const QString& area)
{
    const NdefAreaText decoded = iso14443a::ISO14443A_DecodeNdefArea(area);
    txtNDEFmessage->setPlainText(txtNDEFmessage->toPlainText() + decoded.text);
    if (decoded.hasLink) {
        // Shown as plain text, never opened.
        lblInternetLink->setText(decoded.link);
        lblDetectedUrl->setVisible(true);
        lblInternetLink->setVisible(true);
    }
}
