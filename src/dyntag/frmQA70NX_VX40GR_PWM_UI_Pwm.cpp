// The PWM CTRL pane (a builder per output, the control block read back) and the
// CONFIGURATION pane (the six configuration registers as a grid of bit fields) of the
// PWM window.
#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableWidget>

#include "dyntag/DataInPagePanel.h"
#include "dyntag/PwmSettings.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "widgets/TagListView.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/GridColumns.h"
#include "shell/HexText.h"

using iso15693::Yield;
namespace pwm = dyntag::pwm;

namespace {

// One row of the configuration grid: the register it shows and the bits of its field
// (hi < 0: the whole byte in hex).
struct ConfigRow {
    int id;
    const char* idText;
    const char* identification;
    const char* bitsText;
    const char* description;
    int hi, lo;
};

constexpr ConfigRow kConfigRows[] = {
    {0, "    0h", "AREA 1 SECURITY ATTRIBUTE", "  [1:0]]", "A1SA", 1, 0},
    {0, " ", "", "  [2]", "ASIZE", 2, 2},
    {0, " ", "", "  [7:3]", "RFU", 7, 3},
    {1, "    1h", "AREA 2 SECURITY ATTRUBUTE", "  [1:0]", "A2SA", 1, 0},
    {1, "", "", "  [7:2]", "RFU", 7, 2},
    {2, "    2h", "AREA PWM SECURITY ATTRIBUTE", "  [1:0]", "APSA", 1, 0},
    {2, "", "", "  [7:2]", "RFU", 7, 2},
    {3, "    3h", "PWM CONFIGURATION", "  [1:0]", "PWM1_DRIVE", 1, 0},
    {3, "", "", "  [3:2]", "PWM2_DRIVE", 3, 2},
    {3, "", "", "  [6:4]", "DUALITY_MNGT", 6, 4},
    {3, "", "", "  [7:7]", "RFU", 7, 7},
    {4, "    4h", "LOCK CONFIGURATION", "  [0:0]", "LOCKCFG", 0, 0},
    {4, "", "", "  [7:1]", "RFU", 7, 1},
    {5, "    5h", "SEC ID", "  [7:0]", "KID NUMBER", -1, -1},
};
constexpr int kPwm2DriveRow = 9;  // "RFU" on the one-output tag

QLineEdit* ShownBox(const QString& text, QWidget* parent, int width = 0)
{
    auto* box = new QLineEdit(text, parent);
    box->setReadOnly(true);
    // However narrow its page, the box shows its text whole: the text, the frame on
    // both sides and the edit's own margins.
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int need = box->fontMetrics().horizontalAdvance(text) + 2 * frame + 4;
    box->setMinimumWidth(need);
    if (width)
        box->setMaximumWidth(std::max(width, need));
    return box;
}

} // namespace

// ---------------------------------------------------------------------------
// CONFIGURATION

void frmQA70NX_VX40GR_PWM_UI::buildConfigurationPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    cmdReadALLConfig = new QPushButton(QStringLiteral("Read ALL Config"), pane);
    cmdReadConfig = new QPushButton(QStringLiteral("Read Config"), pane);
    cmdShowWriteConfig = new QPushButton(QStringLiteral("Write Config"), pane);
    cboConfigID = new QComboBox(pane);
    fgCFG = new QTableWidget(14, 5, pane);
    fgCFG->setHorizontalHeaderLabels({QStringLiteral("CFG ID"), QStringLiteral("CFG IDENTIFICATION"),
                                      QStringLiteral("  BITS"), QStringLiteral("DATA"), QStringLiteral("DESCRITION")});
    fgCFG->verticalHeader()->setVisible(false);
    fgCFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgCFG->setSelectionBehavior(QAbstractItemView::SelectRows);
    fgCFG->verticalHeader()->setDefaultSectionSize(fgCFG->fontMetrics().height() + 4);
    l->addWidget(cmdReadALLConfig, 0, 0);
    l->addWidget(cmdReadConfig, 1, 0);
    l->addWidget(new QLabel(QStringLiteral("Address (Config ID)"), pane), 2, 0);
    l->addWidget(cboConfigID, 3, 0);
    l->addWidget(cmdShowWriteConfig, 4, 0);
    l->addWidget(fgCFG, 0, 1, 6, 1);
    l->setRowStretch(5, 1);
    l->setColumnStretch(1, 1);
}

void frmQA70NX_VX40GR_PWM_UI::fillConfigurationGrid()
{
    const bool oneOutput = tw::App().gProduct.Reference.endsWith(QLatin1String("W1"));
    for (int r = 0; r < 14; ++r) {
        const ConfigRow& row = kConfigRows[r];
        const bool pwm2 = r + 1 == kPwm2DriveRow;
        const QString texts[] = {QString::fromLatin1(row.idText), QString::fromLatin1(row.identification),
                                 QString::fromLatin1(row.bitsText), QString(),
                                 pwm2 && oneOutput ? QStringLiteral("RFU") : QString::fromLatin1(row.description)};
        for (int c = 0; c < 5; ++c)
            fgCFG->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    // The design widths, widened where a text would be cut, and the data column for the
    // widest value a read writes: seven bits, or the key number's two hex digits and "h",
    // behind their blank. The description, the last column, takes the rest of the grid's
    // width and at least its texts': the grid shows every cell and heading whole, none
    // scrolled out of its view.
    QStringList values = {QStringLiteral(" 0000000"), QStringLiteral(" 1111111")};
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        values << QStringLiteral(" ") + QString(2, digit) + QStringLiteral("h");
    tw::SizeColumns(fgCFG, {700 / 15, 2450 / 15, 750 / 15, 900 / 15, 0}, {{}, {}, {}, values});
    fgCFG->horizontalHeader()->setStretchLastSection(true);
    fgCFG->setMinimumSize(tw::CellsSize(fgCFG));
}

void frmQA70NX_VX40GR_PWM_UI::SelectConfigIDFromRow(int row)
{
    if (row == 0) {
        Yield();
        return;
    }
    if (row < 1 || row > 14)
        return;
    cboConfigID->setCurrentText(tw::HexFormatN(kConfigRows[row - 1].id, 2));
}

void frmQA70NX_VX40GR_PWM_UI::readConfigRegister(int id)
{
    tw::AppState& app = tw::App();
    for (int r = 0; r < 14; ++r)
        if (kConfigRows[r].id == id)
            fgCFG->item(r, 3)->setText(QStringLiteral(" "));
    lblWriteTime->setText(QString());
    commands_.ISO15693_ReadConfigurationBytes(id, 1, app.gProduct.PageSize);
    app.gReadViewTop = 1;
    const QString item = app.gTagMemory.Contenu(1);
    lstReadView->addItem(tw::HexFormatN(id & app.gLastPageIndex, 1) + QStringLiteral("   ") + item);
    // Only a value read is decoded: an error text or no answer leaves the cells blank.
    const QString value = item.left(2);
    if (txt_VX40GR_PWM_answer->text().mid(4, 2) != u"00" || !tw::IsHexText(value) || value.size() != 2)
        return;
    const QString bits = tw::HexByteToBinString(value);
    for (int r = 0; r < 14; ++r) {
        const ConfigRow& row = kConfigRows[r];
        if (row.id != id)
            continue;
        fgCFG->item(r, 3)->setText(row.hi < 0 ? u' ' + value + u'h'
                                              : u' ' + bits.mid(7 - row.hi, row.hi - row.lo + 1));
    }
}

void frmQA70NX_VX40GR_PWM_UI::readConfigRegisters(const QList<int>& ids)
{
    RunTagCommand([this, ids] {
        tw::AppState& app = tw::App();
        lblLoopCount->setText(QString());
        closeWritePanel();
        app.gWriteUserMode = 0;
        app.gCmdBlockBytes = app.gBlockSizeBytes;
        lstReadView->clear();
        lstReadView->setVisible(true);
        for (int id : ids)
            readConfigRegister(id);
        lstReadView->setEnabled(true);
    });
}

void frmQA70NX_VX40GR_PWM_UI::cmdReadConfig_Click() { readConfigRegisters({tw::HexValue(cboConfigID->currentText())}); }

void frmQA70NX_VX40GR_PWM_UI::cmdReadALLConfig_Click() { readConfigRegisters({0, 1, 2, 3, 4, 5}); }

// ---------------------------------------------------------------------------
// PWM CTRL

QGroupBox* frmQA70NX_VX40GR_PWM_UI::buildPwmBuilder(int i, QWidget* parent)
{
    auto* frame = new QGroupBox(i == 0 ? QStringLiteral("   PWM 1 CTRL builder") : QStringLiteral("   PWM 2 CTRL builder"),
                                parent);
    auto* l = new QGridLayout(frame);
    l->setVerticalSpacing(3);
    txtFreqValue[i] = new QLineEdit(QStringLiteral("500"), frame);
    txtDutyCycleValue[i] = new QLineEdit(QStringLiteral("50"), frame);
    txtResolutionValue[i] = new QLineEdit(QStringLiteral("62.5"), frame);
    auto* enable = new QWidget(frame);
    {
        auto* e = new QHBoxLayout(enable);
        e->setContentsMargins(0, 0, 0, 0);
        optEnable[i] = new QRadioButton(QStringLiteral("Enable"), enable);
        optDisable[i] = new QRadioButton(QStringLiteral("Disable"), enable);
        optEnable[i]->setChecked(true);
        e->addWidget(optEnable[i]);
        e->addWidget(optDisable[i]);
    }
    txtRangeFreq[i] = ShownBox(QStringLiteral("[489-31250] Hz"), frame);
    l->addWidget(new QLabel(QStringLiteral("Range"), frame), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Value"), frame), 0, 2);
    l->addWidget(new QLabel(QStringLiteral("   Freq                           = "), frame), 1, 0);
    l->addWidget(txtRangeFreq[i], 1, 1);
    l->addWidget(txtFreqValue[i], 1, 2);
    l->addWidget(new QLabel(QStringLiteral("   Ducty Cycle              = "), frame), 2, 0);
    l->addWidget(ShownBox(QStringLiteral("[0-100] %"), frame), 2, 1);
    l->addWidget(txtDutyCycleValue[i], 2, 2);
    l->addWidget(new QLabel(QStringLiteral("   Enable                       = "), frame), 3, 0);
    l->addWidget(enable, 3, 1, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("   Resolution in ns (*) = "), frame), 4, 0);
    l->addWidget(ShownBox(QStringLiteral("> 0"), frame), 4, 1);
    l->addWidget(txtResolutionValue[i], 4, 2);
    l->addWidget(new QLabel(QStringLiteral("(*) Freq and Duty Cycle based on Resolution"), frame), 5, 0, 1, 3);

    // The register picture: PULSEW high (EN and 7 bits), PULSEW low, PERIOD high (RFU and
    // 7 bits), PERIOD low, each byte in hex above its bits.
    auto* picture = new QGridLayout;
    picture->setVerticalSpacing(2);
    const auto byteBox = [frame] { return ShownBox(QStringLiteral("XX"), frame, 40); };
    txtPWMcontrolRegister_PULSEW_MSBbyte[i] = byteBox();
    txtPWMcontrolRegister_PULSEW_LSBbyte[i] = byteBox();
    txtPWMcontrolRegister_PERIOD_MSBbyte[i] = byteBox();
    txtPWMcontrolRegister_PERIOD_LSBbyte[i] = byteBox();
    txtPWMcontrolRegister_PULSEW_MSBbits[i] = ShownBox(QStringLiteral("X X X X X X X"), frame);
    txtPWMcontrolRegister_PULSEW_LSBbits[i] = ShownBox(QStringLiteral("X X X X X X X X"), frame);
    txtPWMcontrolRegister_PERIOD_MSBbits[i] = ShownBox(QStringLiteral("X X X X X X X"), frame);
    txtPWMcontrolRegister_PERIOD_LSBbits[i] = ShownBox(QStringLiteral("X X X X X X X X"), frame);
    picture->addWidget(ShownBox(QStringLiteral("EN"), frame, 40), 0, 0);
    picture->addWidget(ShownBox(QStringLiteral("PULSEW"), frame), 0, 1, 1, 3);
    picture->addWidget(ShownBox(QStringLiteral("RFU"), frame, 40), 0, 4);
    picture->addWidget(ShownBox(QStringLiteral("PERIOD"), frame), 0, 5, 1, 3);
    picture->addWidget(txtPWMcontrolRegister_PULSEW_MSBbyte[i], 1, 1);
    picture->addWidget(txtPWMcontrolRegister_PULSEW_LSBbyte[i], 1, 3);
    picture->addWidget(txtPWMcontrolRegister_PERIOD_MSBbyte[i], 1, 5);
    picture->addWidget(txtPWMcontrolRegister_PERIOD_LSBbyte[i], 1, 7);
    picture->addWidget(ShownBox(QStringLiteral("1"), frame, 40), 2, 0);
    picture->addWidget(txtPWMcontrolRegister_PULSEW_MSBbits[i], 2, 1, 1, 2);
    picture->addWidget(txtPWMcontrolRegister_PULSEW_LSBbits[i], 2, 3);
    picture->addWidget(ShownBox(QStringLiteral("0"), frame, 40), 2, 4);
    picture->addWidget(txtPWMcontrolRegister_PERIOD_MSBbits[i], 2, 5, 1, 2);
    picture->addWidget(txtPWMcontrolRegister_PERIOD_LSBbits[i], 2, 7);
    l->addLayout(picture, 6, 0, 1, 3);

    cmdCompute[i] = new QPushButton(QStringLiteral("compute register values"), frame);
    cmdWrte_computed_PWM_CTRL[i] = new QPushButton(QStringLiteral("Write PWM CTRL"), frame);
    cmdReadSingleBlock_PWMctrl[i] = new QPushButton(QStringLiteral("Read PWM CTRL"), frame);
    cmdWrte_computed_PWM_CTRL[i]->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdCompute[i], cmdWrte_computed_PWM_CTRL[i], cmdReadSingleBlock_PWMctrl[i]})
        buttons->addWidget(b);
    l->addLayout(buttons, 7, 0, 1, 3);
    l->setColumnStretch(2, 1);
    return frame;
}

void frmQA70NX_VX40GR_PWM_UI::buildPwmPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    FraPWM12_number = new QGroupBox(QStringLiteral(" PWM number "), pane);
    {
        auto* f = new QHBoxLayout(FraPWM12_number);
        optPWM[0] = new QRadioButton(QStringLiteral("PWM 1"), FraPWM12_number);
        optPWM[1] = new QRadioButton(QStringLiteral("PWM 2"), FraPWM12_number);
        optPWM[0]->setChecked(true);
        f->addWidget(optPWM[0]);
        f->addWidget(optPWM[1]);
    }
    cboReadBlocksNumber_PWM_CTRL = new QComboBox(pane);
    l->addWidget(FraPWM12_number, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Blocks Number"), pane), 1, 0);
    l->addWidget(cboReadBlocksNumber_PWM_CTRL, 2, 0);
    for (int i = 0; i < 2; ++i) {
        fraPwmCtrlbuilder[i] = buildPwmBuilder(i, pane);
        l->addWidget(fraPwmCtrlbuilder[i], 0, 1, 4, 1);
    }
    fraPwmCtrlbuilder[1]->setVisible(false);
    l->setRowStretch(3, 1);
    l->setColumnStretch(1, 1);
}

void frmQA70NX_VX40GR_PWM_UI::connectPwmAndConfiguration()
{
    connect(cmdReadConfig, &QPushButton::clicked, this, [this] { cmdReadConfig_Click(); });
    connect(cmdReadALLConfig, &QPushButton::clicked, this, [this] { cmdReadALLConfig_Click(); });
    connect(fgCFG, &QTableWidget::cellClicked, this, [this](int row, int) { SelectConfigIDFromRow(row + 1); });
    connect(fgCFG, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetSelectionRange> ranges = fgCFG->selectedRanges();
        if (!ranges.isEmpty())
            SelectConfigIDFromRow(ranges.last().bottomRow() + 1);
    });
    const QString separator = tw::App().gDecimalSeparator;
    const QString mark = separator == u"." ? QStringLiteral("\\.") : separator == u"," ? QStringLiteral(",")
                                                                                      : QStringLiteral("[.,]");
    for (int i = 0; i < 2; ++i) {
        connect(optPWM[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optPWM_Click(i);
        });
        connect(cmdCompute[i], &QPushButton::clicked, this, [this, i] { cmdCompute_Click(i); });
        connect(cmdReadSingleBlock_PWMctrl[i], &QPushButton::clicked, this,
                [this, i] { cmdReadSingleBlock_PWMctrl_Click(i); });
        // Digits only; the resolution takes one decimal mark of the user's locale.
        txtFreqValue[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
        txtDutyCycleValue[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
        txtResolutionValue[i]->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*(") + mark + QStringLiteral(")?[0-9]*")), this));
        for (QLineEdit* box : {txtFreqValue[i], txtDutyCycleValue[i], txtResolutionValue[i]})
            connect(box, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
        connect(txtResolutionValue[i], &QLineEdit::editingFinished, this, [this, i] { txtResolutionValue_LostFocus(i); });
        connect(txtFreqValue[i], &QLineEdit::editingFinished, this, [this, i] { txtFreqValue_LostFocus(i); });
        connect(txtDutyCycleValue[i], &QLineEdit::editingFinished, this, [this, i] { txtDutyCycleValue_LostFocus(i); });
    }
}

void frmQA70NX_VX40GR_PWM_UI::optPWM_Click(int index)
{
    cboReadBlocksNumber_PWM_CTRL->setCurrentText(index == 0 ? QStringLiteral("F8") : QStringLiteral("F9"));
    fraPwmCtrlbuilder[index]->setVisible(true);
    fraPwmCtrlbuilder[1 - index]->setVisible(false);
    iSelectedPwm = index;
}

void frmQA70NX_VX40GR_PWM_UI::txtResolutionValue_LostFocus(int i)
{
    const QString& separator = tw::App().gDecimalSeparator;
    if (txtResolutionValue[i]->text().isEmpty())
        txtResolutionValue[i]->setText(QStringLiteral("0"));
    const std::optional<double> r = pwm::ToNumber(txtResolutionValue[i]->text(), separator);
    const std::optional<pwm::FrequencyRange> range = r ? pwm::RangeOf(*r) : std::nullopt;
    txtRangeFreq[i]->setText(pwm::RangeText(range));
    iso15693::SetTextColour(txtRangeFreq[i], !range);
    iso15693::SetTextColour(txtResolutionValue[i], !range);
    if (range)
        txtFreqValue[i]->setEnabled(true);
    txtFreqValue_LostFocus(i);
    txtDutyCycleValue[i]->setFocus();
}

void frmQA70NX_VX40GR_PWM_UI::txtFreqValue_LostFocus(int i)
{
    const std::optional<pwm::FrequencyRange> range = pwm::ParseRangeText(txtRangeFreq[i]->text());
    if (txtRangeFreq[i]->text().mid(1, 1) == u"X" || !range) {
        iso15693::SetTextColour(txtFreqValue[i], true);
        return;
    }
    if (txtFreqValue[i]->text().isEmpty()) {
        txtFreqValue[i]->setText(QStringLiteral("0"));
        iso15693::SetTextColour(txtFreqValue[i], true);
        return;
    }
    bool ok = false;
    const qint32 f = tw::CLngRound(pwm::ToNumber(txtFreqValue[i]->text(), tw::App().gDecimalSeparator).value_or(-1), &ok);
    iso15693::SetTextColour(txtFreqValue[i], !ok || f < range->lowest || f > range->highest);
}

void frmQA70NX_VX40GR_PWM_UI::txtDutyCycleValue_LostFocus(int i)
{
    if (txtDutyCycleValue[i]->text().isEmpty()) {
        txtDutyCycleValue[i]->setText(QStringLiteral("0"));
        return;
    }
    const std::optional<double> d = pwm::ToNumber(txtDutyCycleValue[i]->text(), tw::App().gDecimalSeparator);
    iso15693::SetTextColour(txtDutyCycleValue[i], !d || *d < 0 || *d > 100);
}

void frmQA70NX_VX40GR_PWM_UI::resetBuilderBoxes(int i)
{
    for (QLineEdit* box : {txtPWMcontrolRegister_PERIOD_LSBbyte[i], txtPWMcontrolRegister_PERIOD_MSBbyte[i],
                           txtPWMcontrolRegister_PULSEW_LSBbyte[i], txtPWMcontrolRegister_PULSEW_MSBbyte[i]})
        box->setText(QStringLiteral("XX"));
    txtPWMcontrolRegister_PERIOD_MSBbits[i]->setText(QStringLiteral("X X X X X X X"));
    txtPWMcontrolRegister_PULSEW_MSBbits[i]->setText(QStringLiteral("X X X X X X X"));
    txtPWMcontrolRegister_PERIOD_LSBbits[i]->setText(QStringLiteral("X X X X X X X X"));
    txtPWMcontrolRegister_PULSEW_LSBbits[i]->setText(QStringLiteral("X X X X X X X X"));
}

QString frmQA70NX_VX40GR_PWM_UI::builderBlockText(int i) const
{
    return txtPWMcontrolRegister_PERIOD_LSBbyte[i]->text() + u' ' + txtPWMcontrolRegister_PERIOD_MSBbyte[i]->text()
           + u' ' + txtPWMcontrolRegister_PULSEW_LSBbyte[i]->text() + u' '
           + txtPWMcontrolRegister_PULSEW_MSBbyte[i]->text() + u' ';
}

void frmQA70NX_VX40GR_PWM_UI::cmdCompute_Click(int i)
{
    cmdWrte_computed_PWM_CTRL[i]->setEnabled(false);
    resetBuilderBoxes(i);
    const pwm::BuilderResult b =
        pwm::Build({txtResolutionValue[i]->text(), txtFreqValue[i]->text(), txtDutyCycleValue[i]->text(),
                    txtRangeFreq[i]->text(), optEnable[i]->isChecked()},
                   tw::App().gDecimalSeparator);
    if (b.warning) {
        tw::Dialogs::MsgBox(b.warning->text, tw::vbExclamation, b.warning->title);
        return;
    }
    if (!b.computed)
        return;
    txtPWMcontrolRegister_PULSEW_MSBbyte[i]->setText(tw::HexFormatN(b.block[3], 2));
    txtPWMcontrolRegister_PULSEW_MSBbits[i]->setText(tw::ByteToBinString(b.block[3] & 0x7F));
    txtPWMcontrolRegister_PULSEW_LSBbyte[i]->setText(tw::HexFormatN(b.block[2], 2));
    txtPWMcontrolRegister_PULSEW_LSBbits[i]->setText(tw::ByteToBinString(b.block[2]));
    txtPWMcontrolRegister_PERIOD_MSBbyte[i]->setText(tw::HexFormatN(b.block[1], 2));
    txtPWMcontrolRegister_PERIOD_MSBbits[i]->setText(tw::ByteToBinString(b.block[1] & 0x7F));
    txtPWMcontrolRegister_PERIOD_LSBbyte[i]->setText(tw::HexFormatN(b.block[0], 2));
    txtPWMcontrolRegister_PERIOD_LSBbits[i]->setText(tw::ByteToBinString(b.block[0]));
    cmdWrte_computed_PWM_CTRL[i]->setEnabled(true);
}

void frmQA70NX_VX40GR_PWM_UI::cmdReadSingleBlock_PWMctrl_Click(int i)
{
    RunTagCommand([this, i] {
        tw::AppState& app = tw::App();
        lblLoopCount->setText(QString());
        lstReadView->setEnabled(false);
        closeWritePanel();
        cboReadBlocksNumber_PWM_CTRL->setEnabled(false);
        app.gWriteUserMode = 0;
        const qint32 block = tw::HexValue(cboReadBlocksNumber_PWM_CTRL->currentText()) & 0xFF;
        app.gCmdBlockBytes = app.gBlockSizeBytes;
        lstReadView->clear();
        lstReadView->setVisible(true);
        lblWriteTime->setText(QString());
        const qint32 result = commands_.ISO15693_ReadSingleBlock(block, 1, app.gProduct.PageSize);
        cboReadBlocksNumber_PWM_CTRL->setEnabled(true);
        if (result < 0)
            return;
        app.gReadViewTop = 1;
        const QString entry = app.gTagMemory.Contenu(1);
        lstReadView->addItem(tw::HexFormatN(block, 2) + QStringLiteral("   ") + entry);
        // Only block data is decoded, without the security status the option flag puts first.
        if (result == 0 || txt_VX40GR_PWM_answer_Explanation->text().left(7) != u"Data = ")
            return;
        const QString blockText = optionFlag() ? entry.mid(5) : entry;
        const std::optional<double> r = pwm::ToNumber(txtResolutionValue[i]->text(), app.gDecimalSeparator);
        const std::optional<pwm::Decoded> d = r ? pwm::Decode(blockText, *r) : std::nullopt;
        if (!d)
            return;
        const QString tab = QStringLiteral("\t");
        lstReadView->addItem(QString());
        lstReadView->addItem(optPWM[0]->isChecked() ? QStringLiteral("PWM 1 CONFIGURATION :")
                                                    : QStringLiteral("PWM 2 CONFIGURATION :"));
        lstReadView->addItem(QStringLiteral("Based on Resolution of ") + txtResolutionValue[i]->text()
                             + QStringLiteral("ns (*)"));
        lstReadView->addItem(tab + (d->enabled ? QStringLiteral("PWM enabled") : QStringLiteral("PWM disabled")));
        lstReadView->addItem(tab + QStringLiteral("FREQUENCY = ") + QString::number(d->frequency) + QStringLiteral(" Hz"));
        lstReadView->addItem(tab + QStringLiteral("DUTY CYCLE = ") + QString::number(d->duty) + QStringLiteral(" %"));
        lstReadView->setEnabled(true);
    });
}
