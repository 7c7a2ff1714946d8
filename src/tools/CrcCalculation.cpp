/*
 * Turns frames typed as hex text into CRC texts and shows them in a window with one row per
 * calculator. The free functions hand the frame to shared CRC routines; two of them return an
 * optional, so that the window can tell a refused frame from a result. One index ties a row
 * together: the constructor builds row i from kRows, and its lambdas pass the same i to the click
 * and colour handlers, which find the widgets in calculators_.
 */
#include "tools/CrcCalculation.h"

#include <algorithm>

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/composer/HexEntry.h"
#include "shell/Crc.h"
#include "shell/HexText.h"

namespace tw::tools {

namespace {

// Expects text without blanks, two digits a byte: 1026 characters (513 bytes) pass, 1027 do not.
bool FitsCalculator(const QString& frame) { return frame.size() <= 2 * kMaxCalculatorFrameBytes; }

} // namespace

// A plain text counts as a result in cmdCalculate_Click even when it is empty, so a bad pair
// blanks the label here, while the two optional calculators leave it alone.
QString CRC_ISO14443A_Calculate(const QString& frame) { return CRC_A_OfHexString(frame); }
QString CRC_ISO14443B_Calculate(const QString& frame) { return CRC_B_OfHexString(frame); }
QString CRC_VX40GR_DEMO_Calculate(const QString& frame) { return CRC_B_OfHexString(frame); }

std::optional<QString> CRC_PicoPass_Calculate(const QString& frame)
{
    bool ok = false;
    const QByteArray bytes = HexToBytes(frame, &ok);
    if (!ok || !FitsCalculator(frame))
        return std::nullopt;
    return CRC_PicoPass_OfBytes(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
}

std::optional<QString> CRC_ISO15693_Calculate(const QString& frame)
{
    if (!FitsCalculator(frame))
        return std::nullopt;
    // Empty text is the sign of failure here and becomes nullopt, which keeps the last result on
    // show.
    const QString crc = CRC16_HexString(frame);
    if (crc.isEmpty())
        return std::nullopt;
    return crc;
}

} // namespace tw::tools

namespace {

struct CalculatorRow {
    const char* frameCaption;
    const char* boxName;
    const char* buttonName;
    const char* buttonCaption;
    const char* resultName;
};

// The rows follow the order of the Index enum, because the constructor and the switch in
// cmdCalculate_Click share one index; a swapped row would put its caption over another
// calculator's CRC.
const std::array<CalculatorRow, frmQA70NX_CRC_calculation_tool::kCount> kRows{{
    {" CRC A calculation tool", "txt_CRC_ISO14443A_frame", "cmdCalculate_CRC_ISO14443A", "Calculate CRC A",
     "lblCRC_ISO14443A"},
    {" CRCB calculation tool", "txt_CRC_ISO14443B_frame", "cmdCalculate_CRC_ISO14443B", "Calculate CRC B",
     "lblCRC_ISO14443B"},
    {" CRC PICOPASS calculation tool", "txt_CRC_PicoPass_frame", "cmdCalculate_CRC_PicoPass",
     "Calculate CRC PICOPASS", "lblCRC_PicoPass"},
    {" CRC 15693 calculation tool", "txt_CRC_ISO15693_frame", "cmdCalculate_CRC_ISO15693", "Calculate CRC 15693",
     "lblCRC_ISO15693"},
    {" VX40GR DEMO CRC calculation tool", "txt_CRC_VX40GR_DEMO_frame", "cmdCalculate_CRC_VX40GR_DEMO",
     "Calculate CRC", "lblCRC_VX40GR_DEMO"},
}};

} // namespace

frmQA70NX_CRC_calculation_tool::frmQA70NX_CRC_calculation_tool(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQA70NX_CRC_calculation_tool"));
    setWindowTitle(QStringLiteral("   CRC calculation tool"));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < kCount; ++i) {
        const CalculatorRow& row = kRows[size_t(i)];
        Calculator& c = calculators_[size_t(i)];
        c.frame = new QGroupBox(QString::fromLatin1(row.frameCaption), this);
        c.box = new QLineEdit(c.frame);
        c.box->setObjectName(QString::fromLatin1(row.boxName));
        c.button = new QPushButton(QString::fromLatin1(row.buttonCaption), c.frame);
        c.button->setObjectName(QString::fromLatin1(row.buttonName));
        c.result = new QLabel(c.frame);
        c.result->setObjectName(QString::fromLatin1(row.resultName));
        c.result->setMinimumWidth(c.result->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
        auto* h = new QHBoxLayout(c.frame);
        h->addWidget(c.box, 1);
        h->addWidget(c.button);
        h->addWidget(new QLabel(QStringLiteral("CRC = "), c.frame));
        h->addWidget(c.result);
        layout->addWidget(c.frame);

        // The destructor looks for this filter among the box's direct children. The index is
        // captured by value, as i ends with the loop.
        auto* filter = new ndef::HexEntryFilter(c.box, [this, i] { txtFrame_LostFocus(i); });
        filter->setOnHexKey([this, i] { txtFrame_HexKey(i); });
        connect(c.button, &QPushButton::clicked, this, [this, i] { cmdCalculate_Click(i); });
    }
    layout->addStretch();
    // One button width for all five, so the frame boxes line up.
    int widest = 0;
    for (const Calculator& c : calculators_)
        widest = std::max(widest, c.button->sizeHint().width());
    for (const Calculator& c : calculators_)
        c.button->setMinimumWidth(widest);
    move(100 / 15, 100 / 15);
    resize(8400 / 15, 6945 / 15);
}

// The QWidget base destructor deletes the boxes when calculators_ is already gone, and the filter
// callbacks read calculators_.
frmQA70NX_CRC_calculation_tool::~frmQA70NX_CRC_calculation_tool()
{
    // The boxes outlive this part of the window and lose their focus on the
    // way out: their filters must not call back into it.
    for (const Calculator& c : calculators_)
        for (auto* filter : c.box->findChildren<ndef::HexEntryFilter*>(Qt::FindDirectChildrenOnly))
            c.box->removeEventFilter(filter);
}

void frmQA70NX_CRC_calculation_tool::cmdCalculate_Click(int index)
{
    using namespace tw::tools;
    const Calculator& c = calculators_[size_t(index)];
    const QString frame = tw::RemoveBlanks(c.box->text());
    std::optional<QString> result;
    switch (index) {
    case ISO14443A: result = CRC_ISO14443A_Calculate(frame); break;
    case ISO14443B: result = CRC_ISO14443B_Calculate(frame); break;
    case PicoPass: result = CRC_PicoPass_Calculate(frame); break;
    case ISO15693: result = CRC_ISO15693_Calculate(frame); break;
    case VX40GR_DEMO: result = CRC_VX40GR_DEMO_Calculate(frame); break;
    default: return;
    }
    // A frame the calculator cannot take leaves the last result in place.
    if (result)
        c.result->setText(*result);
    // Lets the new text be painted before the return; other waiting events, a further click among
    // them, can run inside this call too.
    QCoreApplication::processEvents();
}

// The colour is only a hint: the button is enabled in both cases, so a red frame can still be
// calculated.
void frmQA70NX_CRC_calculation_tool::setRed(int index, bool red)
{
    Calculator& c = calculators_[size_t(index)];
    QPalette p = c.box->palette();
    p.setColor(QPalette::Text, red ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    c.box->setPalette(p);
    c.button->setEnabled(true);
}

void frmQA70NX_CRC_calculation_tool::txtFrame_HexKey(int index)
{
    // The key completes a pair when the text before it holds an odd count.
    const QString text = calculators_[size_t(index)].box->text();
    // With 0A in the box the next digit opens a pair and turns the text red; with 0A1 it closes
    // the pair and the colour goes back.
    setRed(index, text.isEmpty() || text.size() % 2 == 0);
}

void frmQA70NX_CRC_calculation_tool::txtFrame_LostFocus(int index)
{
    const QString text = calculators_[size_t(index)].box->text();
    // The text is complete here, so the parity test is the reverse of the one for a key: 0A1 turns
    // red, 0A does not. An empty box turns red in both.
    setRed(index, text.isEmpty() || text.size() % 2 != 0);
}

bool frmQA70NX_CRC_calculation_tool::showsTextColour(int index) const
{
    return calculators_[size_t(index)].box->palette().color(QPalette::Text) != QColor(Qt::red);
}
