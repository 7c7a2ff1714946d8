// The VX40GM window's command layer and reader link: the request flags byte, one exchange
// per request with the repair of a lost link, the verdicts, the data-rate, modulation and
// fast options, and the reader field buttons.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/Wait.h"
#include "vx40gm/Vx40gmFrames.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

using iso15693::Yield;

// Select and Address from their boxes, the data-rate bits from the options; a command that
// takes the Option flag also sets it from its box and always clears the protocol extension:
// this window sends one-byte block numbers.
quint8 frmQA70NX_VX40GM_UI::commandFlags(bool takesOption) const
{
    iso15693::FlagRule rule;
    rule.select = chk_Select_Address_flag[0]->isChecked();
    rule.address = chk_Select_Address_flag[1]->isChecked();
    if (takesOption) {
        rule.option = chkOptionFlag->isChecked();
        rule.protocolExtension = false;
    }
    rule.dataRateOption = dataRateOption();
    return iso15693::RequestFlags(tw::App().gRequestFlagsBase, rule);
}

QString frmQA70NX_VX40GM_UI::uidIfAddressed() const
{
    return chk_Select_Address_flag[1]->isChecked() ? tw::App().gSelectedUidLsbFirst : QString();
}

QString frmQA70NX_VX40GM_UI::ISO15693_ErrorCodeText(const QString& code) const
{
    return vx40gm::ISO15693_ErrorCodeText(code);
}

bool frmQA70NX_VX40GM_UI::requireUid(bool carriesUid, const QString& title)
{
    return !link_.RefusesMissingAddress(carriesUid, title);
}

QString frmQA70NX_VX40GM_UI::readTitle(bool multiple) const
{
    const bool fast = chkFastOption->isChecked();
    if (multiple)
        return fast ? QStringLiteral("FAST READ MULTIPLE BLOCKS") : QStringLiteral("READ MULTIPLE BLOCKS");
    return fast ? QStringLiteral("FAST READ SINGLE BLOCK") : QStringLiteral("READ SINGLE BLOCK");
}

iso15693::Exchange frmQA70NX_VX40GM_UI::runCommand(const QString& request, const QString& title, bool acceptLong,
                                                   const QVector<tw::MaskRange>& mask)
{
    iso15693::CommandExchange cmd;
    cmd.request = request;
    cmd.title = title;
    cmd.acceptLong = acceptLong;
    cmd.mask = mask;
    return link_.Run(cmd);
}

// An answer without data: "OK" and "Done", or "HS" and the error text, or the format
// problem; without a frame the explanation stays as it is and the label says nothing (it
// was emptied as the command began).
void frmQA70NX_VX40GM_UI::actionVerdict(const iso15693::TagAnswer& answer)
{
    const vx40gm::ShortOutcome outcome = vx40gm::ShortOutcomeOf(answer, QString(), QString());
    ShowResult(outcome.label, answer.hasFrame && answer.ResponseFlags() == QLatin1String("00"));
    if (outcome.explanation)
        txt_VX40GM_answer_Explanation->setText(*outcome.explanation);
}

// ---------------------------------------------------------------------------
// Data rate, modulation, fast mode

void frmQA70NX_VX40GM_UI::ShowFastForms(bool fast)
{
    struct Caption {
        QPushButton* button;
        const char* normal;
        const char* fast;
    };
    const Caption captions[] = {
        {cmdReadSingleBlock, "Read Single Block", "Fast Read Single Block"},
        {cmdReadMultipleBlocks, "Read Multiple Blocks", "Fast Read Multiple Blocks"},
        {cmdInventoryRead, "Inventory Read", "Fast Inventory Read"},
        {cmdInitiate, "Initiate", "Fast Initiate"},
        {cmdInventoryInitiated, "Inventory Initiated", "Fast Inventory Initiated"},
    };
    for (const Caption& c : captions)
        c.button->setText(QString::fromLatin1(fast ? c.fast : c.normal));
    if (!fast)
        for (QWidget* w : std::initializer_list<QWidget*>{cmdInventoryRead, FraInventoryReadParameters,
                                                         FraInventoryReadOptions})
            w->setEnabled(true);
    for (QWidget* w : FastModeControls())
        w->setEnabled(!fast);
}

// ---------------------------------------------------------------------------
// Reader field buttons

// A lone end-of-frame: the next slot of a 16-slot inventory, or the answer a write with the
// option flag holds back.
// Both End Of Frame buttons send the same.
void frmQA70NX_VX40GM_UI::cmdSendEOF_Click(int)
{
    Iso15693FamilyWindow::cmdSendEOF_Click();
}
