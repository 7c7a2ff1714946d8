#include "dyntag/DataInPagePanel.h"

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/Fonts.h"
#include "shell/HexText.h"
#include "shell/MaskBox.h"
#include "shell/SetIfChanged.h"

namespace dyntag {

namespace {

QString ByteMask(int bytes)
{
    return QStringLiteral(">") + QStringLiteral("HH ").repeated(bytes) + QStringLiteral(";_");
}

} // namespace

DataInPagePanel::DataInPagePanel(int bytesPerBox, int widestBox, int columns, QWidget* parent, Buttons buttons)
    : QGroupBox(QStringLiteral("Data in Page"), parent), bytesPerBox_(bytesPerBox)
{
    auto* l = new QGridLayout(this);
    lblAutoFill = new QLabel(QStringLiteral("Fill with"), this);
    mskFillPage = tw::NewMaskBox(QStringLiteral(">NN;_"), this);
    mskFillPage->setMaximumWidth(50);
    cmdWriteUser = new QPushButton(QStringLiteral("Write"), this);
    cmdCancelWriteUser = new QPushButton(QStringLiteral("Cancel"), this);
    QFont fixed(QStringLiteral("Courier New"));
    // Two columns of sixteen bytes must fit the width of a pane.
    if (widestBox > 8)
        fixed.setPointSizeF(fixed.pointSizeF() * 0.85);
    fixed = tw::FixedPitchWithWindowLineSpacing(fixed, font());
    const QFontMetrics metrics(fixed);
    const int rows = 16 / columns;
    // A single column of boxes has its buttons below it, several columns above them.
    const int top = columns > 1 ? 1 : 0;
    for (int i = 0; i < 16; ++i) {
        PWData[i] = new QLineEdit(this);
        PWData[i]->setFont(fixed);
        PWData[i]->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00 ").repeated(widestBox)) + 12);
        PWData[i]->setVisible(false);
        l->addWidget(PWData[i], top + i % rows, (i / rows) * 2, 1, 2);
    }
    if (columns > 1) {
        auto* buttons = new QHBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{lblAutoFill, mskFillPage, cmdWriteUser, cmdCancelWriteUser})
            buttons->addWidget(w);
        buttons->addStretch(1);
        l->addLayout(buttons, 0, 0, 1, 2 * columns);
        l->setRowStretch(rows + 1, 1);
    } else {
        l->addWidget(lblAutoFill, rows, 0);
        l->addWidget(mskFillPage, rows, 1);
        if (buttons == Buttons::SideBySide) {
            // Write and Cancel side by side: four boxes and the buttons stay
            // within the height of the log beside them.
            l->addWidget(cmdWriteUser, rows + 1, 0);
            l->addWidget(cmdCancelWriteUser, rows + 1, 1);
            l->setRowStretch(rows + 2, 1);
        } else {
            l->addWidget(cmdWriteUser, rows + 1, 0, 1, 2);
            l->addWidget(cmdCancelWriteUser, rows + 2, 0, 1, 2);
            l->setRowStretch(rows + 3, 1);
        }
    }
}

void DataInPagePanel::HoldWidestWriteCaption(const QStringList& captions)
{
    const QString shown = cmdWriteUser->text();
    int width = cmdWriteUser->sizeHint().width();
    for (const QString& caption : captions) {
        cmdWriteUser->setText(caption);
        width = std::max(width, cmdWriteUser->sizeHint().width());
    }
    cmdWriteUser->setText(shown);
    cmdWriteUser->setMinimumWidth(width);
}

void DataInPagePanel::SetupBoxes(int byteCount)
{
    password_ = false;
    byteCount = std::clamp(byteCount, 1, 16 * bytesPerBox_);
    const int last = (byteCount - 1) / bytesPerBox_;
    for (int b = 0; b < 16; ++b) {
        QLineEdit* box = PWData[b];
        box->setVisible(b <= last);
        box->setEnabled(true);
        box->setEchoMode(QLineEdit::Normal);
        if (b > last)
            continue;
        const int bytes = b < last ? bytesPerBox_ : (byteCount - 1) % bytesPerBox_ + 1;
        box->setInputMask(QString());
        box->clear();
        box->setInputMask(ByteMask(bytes));
        box->setText(QStringLiteral("00 ").repeated(bytes));
    }
    SetBoxesEnabled(true);
}

void DataInPagePanel::SetupPassword(const QString& password)
{
    SetupBoxes(1);
    password_ = true;
    QLineEdit* box = PWData[0];
    box->setInputMask(QString());
    box->clear();
    const QByteArray bytes = tw::HexToBytes(password);
    passwordBytes_ = std::max<int>(1, int(bytes.size()));
    box->setInputMask(ByteMask(passwordBytes_));
    box->setText(tw::BytesToHex(bytes, QStringLiteral(" ")) + u' ');
    box->setEchoMode(QLineEdit::PasswordEchoOnEdit);
}

QString DataInPagePanel::Data(int byteCount) const
{
    if (password_)
        return PWData[0]->hasAcceptableInput() ? PWData[0]->text() : QStringLiteral("_");
    QString data;
    for (int b = 0; b <= (byteCount - 1) / bytesPerBox_ && b < 16; ++b)
        data += PWData[b]->displayText();
    return data;
}

bool DataInPagePanel::Fill(int byteCount)
{
    const QString fill = mskFillPage->displayText();
    if (fill == QLatin1String("__"))
        return true;
    const QString group = fill + u' ';
    if (!tw::CheckHexData(group, true))
        return false;
    if (password_) {
        PWData[0]->setText(group.repeated(passwordBytes_));
        return true;
    }
    byteCount = std::clamp(byteCount, 1, 16 * bytesPerBox_);
    const int last = (byteCount - 1) / bytesPerBox_;
    for (int b = 0; b <= last; ++b)
        PWData[b]->setText(group.repeated(b < last ? bytesPerBox_ : (byteCount - 1) % bytesPerBox_ + 1));
    return true;
}

void DataInPagePanel::ClearFill()
{
    tw::Blank(mskFillPage);
}

void DataInPagePanel::SetBoxesEnabled(bool enabled)
{
    for (QLineEdit* box : PWData)
        box->setEnabled(enabled);
    cmdWriteUser->setEnabled(enabled);
}

} // namespace dyntag
