// The protocol-select panel: a protocol option, its parameter byte 0 set
// through named lists or bit by bit, the optional bytes, and the request row
// that the send button reads.

#include "console/ConsoleWindow.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "console/ByteBox.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/Wait.h"

using namespace tw::console;

namespace {

// The row has seven boxes: the length can name at most the five after box 1.
constexpr int kCode02ParameterBoxes = 5;

QString Entered(QLineEdit* box)
{
    auto* byteBox = dynamic_cast<ByteBox*>(box);
    return byteBox ? byteBox->entered() : box->text();
}

// A parameter-byte box on losing the focus: rewritten, then its byte copied into
// the request box it stands for; an emptied box stays empty and copies nothing.
void RewriteAndCopy(QLineEdit* box, QLineEdit* twin)
{
    const QString rewritten = RewriteByteBox(box->text(), false, Entered(box));
    box->setText(rewritten);
    if (!rewritten.isEmpty())
        twin->setText(rewritten);
}

} // namespace

// ---- state shared by the consoles -----------------------------------------------

int ReaderChipConsole::bitEditorProtocol() const
{
    const int option = tw::App().gBitEditorProtocol;
    return (option >= 0 && option < kProtocolOptionCount) ? option : -1;
}

void ReaderChipConsole::setBitEditorProtocol(int option)
{
    tw::App().gBitEditorProtocol = qint16(option < 0 ? 99 : option);
}

QStringList& ReaderChipConsole::protocolBits(int option)
{
    return tw::App().gProtocolBits[size_t(option)];
}

// ---- bytes from bits -----------------------------------------------------------------

std::array<QString, 8> ReaderChipConsole::bitBoxes(const std::array<QLineEdit*, 8>& boxes) const
{
    std::array<QString, 8> bits;
    for (int k = 0; k < 8; ++k)
        bits[size_t(k)] = boxes[size_t(k)]->text();
    return bits;
}

void ReaderChipConsole::rebuildByte0()
{
    const QString byte = ByteText(FoldBits(bitBoxes(txtBitsByte0)));
    txtByte0Configuration->setText(byte);
    txtCode02Frame[3]->setText(byte);
}

void ReaderChipConsole::rebuildByte1()
{
    const QString byte = ByteText(FoldBits(bitBoxes(txtBitsByte1)));
    txtByte1Configuration->setText(byte);
    txtCode02Frame[4]->setText(byte);
}

void ReaderChipConsole::setByteBoxVisible(int index, bool visible)
{
    // The box with its caption.
    QLineEdit* box = txtCode02Frame[size_t(index)];
    box->setVisible(visible);
    if (QWidget* column = box->parentWidget(); column && column != FraCommandCode02)
        column->setVisible(visible);
}

void ReaderChipConsole::showSentBoxes()
{
    bool ok = false;
    const int length = tw::HexValue(txtCode02Frame[1]->text(), &ok);
    for (int k = 2; k < 7; ++k)
        setByteBoxVisible(k, ok && k <= 1 + length);
}

void ReaderChipConsole::showCode02Row()
{
    cmdSendCommandCode02->show();
    for (int i = 0; i < 7; ++i)
        setByteBoxVisible(i, true);
    lblCommandCode02Request->show();
    lblCommandCode02Answer->show();
    txtCommandCode02Request->show();
    txtCommandCode02Answer->show();
}

void ReaderChipConsole::showProtocolOptions()
{
    bool cardOffered = false;
    for (int i = 0; i < kProtocolOptionCount; ++i) {
        const bool offered = std::find(variant_.protocolOptions.begin(), variant_.protocolOptions.end(), i) !=
                             variant_.protocolOptions.end();
        OptProtocolCode[size_t(i)]->setVisible(offered);
        cardOffered = cardOffered || (offered && ProtocolOptions()[size_t(i)].tagEmulation);
    }
    lblReaderProtocol->setVisible(variant_.readerHeading);
    lblCardProtocol->setVisible(cardOffered);
}

// ---- choosing a protocol ---------------------------------------------------------------

void ReaderChipConsole::OptProtocolCode_Click(int index)
{
    const ProtocolOption& option = ProtocolOptions()[size_t(index)];
    if (const int shown = bitEditorProtocol(); shown >= 0) {
        QStringList& saved = protocolBits(shown);
        saved.clear();
        for (QLineEdit* bit : txtBitsByte0)
            saved << bit->text();
    } else {
        tw::WaitYields(1);
    }

    FraByte0Config->hide();
    for (QComboBox* box : paramList)
        box->hide();
    for (QLabel* rfu : lblBitsByte0)
        rfu->hide();
    FraByte1Config->hide();
    FraByte12Config->hide();
    FraFelicaByte23Config->hide();
    showCode02Row();

    // Byte 0: the option's saved bits, its lists and its "RFU" markers.
    txtLabelByte0->setText(option.editorCaption);
    const QStringList& saved = protocolBits(index);
    for (int k = 0; k < 8; ++k)
        txtBitsByte0[size_t(k)]->setText(k < saved.size() ? saved[k] : QStringLiteral("0"));
    for (ParamListId id : option.lists)
        list(id)->show();
    auto* grid = qobject_cast<QGridLayout*>(FraByte0Config->layout());
    for (size_t k = 0; k < option.rfu.size() && k < lblBitsByte0.size(); ++k) {
        // Beside the bits of the group it marks, level with its connector or stub.
        const auto [high, low] = option.rfu[k];
        if (grid)
            grid->addWidget(lblBitsByte0[k], 1 + (7 - high), 3, high - low + 1, 1, Qt::AlignVCenter);
        lblBitsByte0[k]->show();
    }
    fieldDiagramByte0->setFields(Byte0Fields(option));
    if (std::find(option.lists.begin(), option.lists.end(), kAppendCRC) != option.lists.end())
        pick(list(kAppendCRC), txtBitsByte0[0]->text() == "0" ? " 0 : No Append CRC " : " 1 : Append CRC ");
    FraByte0Config->show();
    rebuildByte0();
    // Bits edited under Field OFF are never kept: that option always starts from 00.
    setBitEditorProtocol(index == kOptFieldOff ? -1 : index);

    txtCode02Frame[1]->setText("02");
    txtCode02Frame[2]->setText(option.code);
    switch (option.extra) {
    case kAfdtBytes12:
        FraByte12Config->setTitle(option.extraCaption);
        FraByte12Config->show();
        if (OptByte12optional->isChecked()) {
            txtCode02Frame[1]->setText("04");
            txtCode02Frame[4]->setText(txtByte12Configuration[0]->text());
            txtCode02Frame[5]->setText(txtByte12Configuration[1]->text());
        }
        break;
    case kIso18092Byte1: {
        FraByte1Config->setTitle(option.extraCaption);
        rebuildByte1();
        OptFelicaByte23optional->setChecked(false);
        const bool slot = chkiso18092_SlotCounterByte1->isChecked();
        txtCode02Frame[1]->setText(slot ? "03" : "02");
        for (QLineEdit* bit : txtBitsByte1)
            bit->setEnabled(slot);
        txtByte1Configuration->setEnabled(slot);
        list(kIso18092Disregard)->setEnabled(slot);
        list(kIso18092SlotCounter)->setEnabled(slot);
        OptFelicaByte23optional->setEnabled(slot);
        list(kIso18092Disregard)->show();
        list(kIso18092SlotCounter)->show();
        FraByte1Config->show();
        FraFelicaByte23Config->show();
        break;
    }
    case kNoExtra:
        break;
    }
    // Whatever an optional byte's own handler did to the length on the way
    // (unticking "AFDT optional" lowers it), the row shows what goes out.
    showSentBoxes();
}

// ---- lists and bit boxes ------------------------------------------------------------------

void ReaderChipConsole::ParamList_Click(int id)
{
    const ParamList& def = ParamLists()[size_t(id)];
    auto& boxes = def.byte == 0 ? txtBitsByte0 : txtBitsByte1;
    std::array<QString, 8> bits = bitBoxes(boxes);
    ApplyListCode(paramList[size_t(id)]->currentText(), def.highBit, def.lowBit, bits);
    for (int k = 0; k < 8; ++k)
        boxes[size_t(k)]->setText(bits[size_t(k)]);
    if (def.byte == 0)
        rebuildByte0();
    else
        rebuildByte1();
}

void ReaderChipConsole::txtBitsByte0_LostFocus(int index)
{
    QLineEdit* box = txtBitsByte0[size_t(index)];
    const QString before = Entered(box);
    box->setText(RewriteBitBox(box->text(), before == "1" ? "1" : "0"));
    rebuildByte0();
}

// ---- byte boxes: rewrite, then copy to the twin box ------------------------------------------

void ReaderChipConsole::txtCode02Frame_LostFocus(int index)
{
    QLineEdit* box = txtCode02Frame[size_t(index)];
    const QString rewritten = RewriteByteBox(box->text(), false, Entered(box));
    if (rewritten.isEmpty()) {
        box->clear();
        return;
    }
    if (index == 1) {
        const int length = tw::HexValue(rewritten);
        if (length > kCode02ParameterBoxes) {
            refuse(QString("Invalid length of data : the protocol select frame has %1 parameter boxes")
                       .arg(kCode02ParameterBoxes));
            box->setText(Entered(box));
            return;
        }
        box->setText(rewritten);
        showSentBoxes();
        return;
    }
    box->setText(rewritten);
    if (index == 4) {
        txtByte12Configuration[0]->setText(rewritten);
    } else if (index == 5) {
        txtByte12Configuration[1]->setText(rewritten);
        txtFelicaByte23Configuration[0]->setText(rewritten);
    } else if (index == 6) {
        txtFelicaByte23Configuration[1]->setText(rewritten);
    }
}

void ReaderChipConsole::txtByte0Configuration_LostFocus()
{
    RewriteAndCopy(txtByte0Configuration, txtCode02Frame[3]);
}

void ReaderChipConsole::txtByte1Configuration_LostFocus()
{
    RewriteAndCopy(txtByte1Configuration, txtCode02Frame[4]);
}

void ReaderChipConsole::txtByte12Configuration_LostFocus(int index)
{
    RewriteAndCopy(txtByte12Configuration[size_t(index)], txtCode02Frame[size_t(4 + index)]);
}

void ReaderChipConsole::txtFelicaByte23Configuration_LostFocus(int index)
{
    RewriteAndCopy(txtFelicaByte23Configuration[size_t(index)], txtCode02Frame[size_t(5 + index)]);
}

// ---- optional bytes ------------------------------------------------------------------------

// The two optional bytes add exactly two to the length the box holds and take
// exactly two away again, and the row shows the boxes that length sends. A
// tick that would name more bytes than the row has boxes is refused.
void ReaderChipConsole::toggleOptionalPair(QCheckBox* check, const std::array<QLineEdit*, 2>& boxes,
                                           int firstFrameBox)
{
    bool ok = false;
    const int typed = tw::HexValue(txtCode02Frame[1]->text(), &ok);
    // An emptied length box counts as no parameter byte.
    const int length = ok ? typed : 0;
    bool on = check->isChecked();
    if (on && length + 2 > kCode02ParameterBoxes) {
        const QSignalBlocker quiet(check);
        check->setChecked(false);
        refuse(QString("Invalid length of data : the protocol select frame has %1 parameter boxes")
                   .arg(kCode02ParameterBoxes));
        on = false;
    } else {
        txtCode02Frame[1]->setText(ByteText(unsigned(std::max(0, length + (on ? 2 : -2)))));
        if (on)
            for (int i = 0; i < 2; ++i)
                txtCode02Frame[size_t(firstFrameBox + i)]->setText(boxes[size_t(i)]->text());
        showSentBoxes();
    }
    for (QLineEdit* box : boxes)
        box->setEnabled(on);
}

void ReaderChipConsole::OptByte12optional_Click()
{
    toggleOptionalPair(OptByte12optional, txtByte12Configuration, 4);
    for (QLabel* label : lblByte12)
        label->setEnabled(OptByte12optional->isChecked());
}

void ReaderChipConsole::OptFelicaByte23optional_Click()
{
    toggleOptionalPair(OptFelicaByte23optional, txtFelicaByte23Configuration, 5);
    lblFelicaByte23->setEnabled(OptFelicaByte23optional->isChecked());
}

void ReaderChipConsole::chkiso18092_SlotCounterByte1_Click()
{
    const bool on = chkiso18092_SlotCounterByte1->isChecked();
    for (QLineEdit* bit : txtBitsByte1)
        bit->setEnabled(on);
    txtByte1Configuration->setEnabled(on);
    list(kIso18092Disregard)->setEnabled(on);
    list(kIso18092SlotCounter)->setEnabled(on);
    OptFelicaByte23optional->setChecked(false);
    OptFelicaByte23optional->setEnabled(on);
    txtCode02Frame[1]->setText(on ? "03" : "02");
    showSentBoxes();
}
