// The dynamic-tag window's reader link: data rate, modulation and the tag's fast mode, the
// RF field buttons, "send EOF" and the free frame, and the key and focus handling of its
// hex boxes.
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "dyntag/DataInPagePanel.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "air/iso15693/Iso15693Frames.h"
#include "widgets/TagListView.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/Wait.h"

using namespace iso15693;

namespace {

bool IsHexKey(QChar c)
{
    return tw::HexDigitValue(c) >= 0;
}

} // namespace

QGroupBox* frmQA70NX_VX40GR_UI::buildDataRateFrame()
{
    auto* frame = new QGroupBox(QStringLiteral(" Data Rate"), this);
    auto* l = new QGridLayout(frame);
    const char* const rates[] = {"Low", "High", "Low two SC", "High two SC"};
    for (int i = 0; i < 4; ++i) {
        optDataRate[i] = new QRadioButton(QString::fromLatin1(rates[i]), frame);
        l->addWidget(optDataRate[i], i / 2, i % 2);
    }
    optDataRate[1]->setChecked(true);
    // The modulation depth is a third column beside the rates: the frame is
    // lower, so the tab pages below keep their height.
    auto* pourcent = new QWidget(frame);
    auto* p = new QVBoxLayout(pourcent);
    p->setContentsMargins(0, 0, 0, 0);
    optPourcent[0] = new QRadioButton(QStringLiteral("10%"), pourcent);
    optPourcent[1] = new QRadioButton(QStringLiteral("100%"), pourcent);
    optPourcent[0]->setChecked(true);
    p->addWidget(optPourcent[0]);
    p->addWidget(optPourcent[1]);
    l->addWidget(pourcent, 0, 2, 2, 1);
    chkFastOption = new QCheckBox(QStringLiteral("Fast data rate"), frame);
    l->addWidget(chkFastOption, 2, 0, 1, 3);
    return frame;
}

void frmQA70NX_VX40GR_UI::connectDataRateAndRf()
{
    ConnectDataRateOptions();
    connect(chkFastOption, &QCheckBox::clicked, this, [this] { chkFastOption_Click(); });
    for (QPushButton* b : cmdSendEOF)
        connect(b, &QPushButton::clicked, this, [this] { cmdSendEOF_Click(); });
    connect(cmd_VX40GR_SendFrame, &QPushButton::clicked, this, [this] { cmd_VX40GR_SendFrame_Click(); });
    txt_VX40GR_AnyFrame->installEventFilter(this);
    lstReadView->installEventFilter(this);
}

int frmQA70NX_VX40GR_UI::dataRateOption() const
{
    return Iso15693FamilyWindow::dataRateOption();
}

int frmQA70NX_VX40GR_UI::ISO15693_SET_DATARATE(int code)
{
    bytDataRate = code;
    return Iso15693FamilyWindow::ISO15693_SET_DATARATE(code);
}

// ---------------------------------------------------------------------------
// Data rate, modulation, fast mode

void frmQA70NX_VX40GR_UI::showFastCaptions(bool fast)
{
    const bool extended = chkExtendedOption->isChecked();
    const QString prefix = fast ? QStringLiteral("Fast ") : QString();
    auto caption = [&](QPushButton* b, const QString& normal) {
        if (b)
            b->setText(prefix + normal);
    };
    caption(cmdReadSingleBlock,
            extended ? QStringLiteral("Extended Read Single Block") : QStringLiteral("Read Single Block"));
    caption(cmdReadMultipleBlocks,
            extended ? QStringLiteral("Extended Read Multiple Blocks") : QStringLiteral("Read Multiple Blocks"));
    for (const FastCaption& row : fastCaptions_)
        caption(row.button, row.normal);
}

void frmQA70NX_VX40GR_UI::ShowFastForms(bool fast)
{
    showFastCaptions(fast);
    for (QWidget* w : noFastForm_)
        w->setEnabled(!fast);
    memoryFilePanel->ShowFastRate(fast);
}

// ---------------------------------------------------------------------------
// RF field, EOF, free frame

void frmQA70NX_VX40GR_UI::cmdRF_OFF_Click()
{
    if (revision_.rfOffBySpiReset)
        link_.RfOff();
    else
        Iso15693FamilyWindow::cmdRF_OFF_Click();
}

void frmQA70NX_VX40GR_UI::cmd_VX40GR_SendFrame_Click()
{
    txt_VX40GR_answer_Explanation->clear();
    const QString frame = txt_VX40GR_AnyFrame->text();
    if (frame.isEmpty()) {
        Yield();
        return;
    }
    tw::BusyGuard run(busy_, tw::BetweenSteps::Nested);
    if (!run)
        return;
    link_.SendFrame(frame, QStringLiteral("SEND FRAME"));
    Yield();
}

void frmQA70NX_VX40GR_UI::txt_VX40GR_AnyFrame_LostFocus()
{
    const int n = txt_VX40GR_AnyFrame->text().size();
    SetTextColour(txt_VX40GR_AnyFrame, n == 0 || n % 2 != 0);
    cmd_VX40GR_SendFrame->setEnabled(true);
}

bool frmQA70NX_VX40GR_UI::eventFilter(QObject* watched, QEvent* event)
{
    if (EditsLineBox(event) && heldBoxes_.contains(watched))
        return true;
    if (event->type() == QEvent::KeyPress && watched == lstReadView) {
        // The paging keys move the read view's sixteen lines over the whole buffer.
        if (const int code = iso15693::MemoryList::PagingKeyCode(static_cast<QKeyEvent*>(event)->key())) {
            // The mailbox pane lists four message bytes a line, at one-byte addresses.
            if (tw::App().gCurrentTab == 5)
                memoryList_.KeyDown(code, 4, 0xFF, 2);
            else
                memoryList_.KeyDown(code);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == lblChoosenTag) {
        lblChoosenTag_Click();
        return false;
    }
    if (event->type() == QEvent::KeyPress && (watched == txtTransponderUID || watched == txt_VX40GR_AnyFrame)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).unicode() >= 32) {
            if (!IsHexKey(text.at(0))) {
                QApplication::beep();
                return true;
            }
            if (watched == txt_VX40GR_AnyFrame) {
                // Coloured for the text as it will be once the digit is in.
                SetTextColour(txt_VX40GR_AnyFrame, txt_VX40GR_AnyFrame->text().size() % 2 == 0);
                cmd_VX40GR_SendFrame->setEnabled(true);
            }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtTransponderUID)
            txtTransponderUID_LostFocus();
        else if (watched == txt_VX40GR_AnyFrame)
            txt_VX40GR_AnyFrame_LostFocus();
        else if (watched == fraPageWrite->mskFillPage)
            mskFillPage_LostFocus();
        else if (watched == fraPageWriteMSG->mskFillPage)
            mskFillPageMSG_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}
