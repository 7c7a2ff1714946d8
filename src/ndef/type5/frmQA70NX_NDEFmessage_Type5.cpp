#include "ndef/type5/frmQA70NX_NDEFmessage_Type5.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "codec/NdefDecoder.h"
#include "widgets/composer/HexEntry.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "widgets/composer/NdefMessageTabs.h"
#include "widgets/composer/NdefMultiRecordList.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/Settings.h"

namespace {

// The bit of container byte 3 behind each feature box.
constexpr std::array<quint8, 3> kByte3Bits{0x01, 0x08, 0x10};

QLineEdit* ByteBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(QStringLiteral("00"), parent);
    box->setObjectName(name);
    box->setMaxLength(2);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")), box));
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    return box;
}

QLabel* Help(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

} // namespace

frmQA70NX_NDEFmessage_Type5::frmQA70NX_NDEFmessage_Type5(QWidget* parent)
    : Type5NdefWindow(tw::LinkWindow::frmQA70NX_NDEFmessage_Type5, type5::Type5WindowRules(),
                      NdefPanelVariant::MultiRecordTag, QStringLiteral("NFC Type 5 - NDEF Message user interface"), parent)
{
    setObjectName("frmQA70NX_NDEFmessage_Type5");
    setWindowTitle(QString::fromLatin1(kCaption));
    buildControls();
    Form_Load();
}

QWidget* frmQA70NX_NDEFmessage_Type5::buildCcPage()
{
    auto* page = new QWidget(this);
    page->setObjectName("FraCCFileInitialization");

    const std::array<std::vector<const char*>, 8> help{{
        {"Magic Number"},
        {"b7b6 = Major version", "b5b4 = Minorr version", "b3b2 = Read access", "b1b0 = Write access"},
        {"MLEN \\ 8", "512bit = 0x08", "1Kbit = 0x10", "2Kbit = 0x20", "4Kbit = 0x40"},
        {"Additional informations"},
        {"RFU"},
        {"RFU"},
        {"MLEN \\ 8", "16kbit = 0x0100", "32Kbit = 0x0200", "64Kbit = 0x0400"},
        {},
    }};
    FraCCFileBytes0123 = new QGroupBox(QStringLiteral("BLOCK 0"), page);
    FraCCFileBytes0123->setObjectName("FraCCFileBytes0123");
    FraCCFileBytes4567 = new QGroupBox(QStringLiteral("BLOCK 1"), page);
    FraCCFileBytes4567->setObjectName("FraCCFileBytes4567");
    std::array<QGridLayout*, 2> grids{new QGridLayout(FraCCFileBytes0123), new QGridLayout(FraCCFileBytes4567)};
    for (int i = 0; i < 8; ++i) {
        QGroupBox* frame = i < 4 ? FraCCFileBytes0123 : FraCCFileBytes4567;
        QGridLayout* g = grids[size_t(i / 4)];
        const int column = i % 4;
        auto* caption = new QLabel(QStringLiteral("Byte%1").arg(i), frame);
        caption->setObjectName(QStringLiteral("lblCCFileBytes_%1").arg(i));
        g->addWidget(caption, 0, column);
        txtCCFileBytes[size_t(i)] = ByteBox(QStringLiteral("txtCCFileBytes_%1").arg(i), frame);
        g->addWidget(txtCCFileBytes[size_t(i)], 1, column);
        auto* notes = new QVBoxLayout;
        for (const char* text : help[size_t(i)])
            notes->addWidget(Help(text, frame));
        if (i == 3) {
            for (int b = 0; b < 3; ++b) {
                static const std::array<const char*, 3> captions{"bit0: support Multiple Block commands",
                                                                 "bit3: support Lock Block commands",
                                                                 "bit4: Special Frame format"};
                chkCCFileByte3[size_t(b)] = new QCheckBox(QString::fromLatin1(captions[size_t(b)]), frame);
                chkCCFileByte3[size_t(b)]->setObjectName(QStringLiteral("chkCCFileByte3_%1").arg(b));
                notes->addWidget(chkCCFileByte3[size_t(b)]);
                connect(chkCCFileByte3[size_t(b)], &QCheckBox::clicked, this, [this, b] { chkCCFileByte3_Click(b); });
            }
        }
        notes->addStretch();
        g->addLayout(notes, 2, column);
        const int index = i;
        new ndef::HexEntryFilter(txtCCFileBytes[size_t(i)], [this, index] { txtCCFileBytes_LostFocus(index); });
    }
    grids[0]->addWidget(Help("Size >= 16kbit : 0x00 and use 8 bytes Capacity Container", FraCCFileBytes0123), 3, 0, 1, 4);

    chkUse8BytesCCFile = new QCheckBox(QStringLiteral("use 8 bytes Capacity Container"), page);
    chkUse8BytesCCFile->setObjectName("chkUse8BytesCCFile");
    connect(chkUse8BytesCCFile, &QCheckBox::clicked, this, [this] { chkUse8BytesCCFile_Click(); });
    optUseExtendedCommandsGroup = new QButtonGroup(this);
    optUseExtendedCommands[0] = new QRadioButton(QStringLiteral("E1"), page);
    optUseExtendedCommands[1] = new QRadioButton(QStringLiteral("E2 (Extended cmd supported)"), page);
    for (int i = 0; i < 2; ++i) {
        optUseExtendedCommands[size_t(i)]->setObjectName(QStringLiteral("optUseExtendedCommands_%1").arg(i));
        optUseExtendedCommandsGroup->addButton(optUseExtendedCommands[size_t(i)], i);
        connect(optUseExtendedCommands[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { optUseExtendedCommands_Click(i); });
    }
    cmdWriteCCfileInYourType5Tag = new QPushButton(QStringLiteral("WRITE CC FILE *"), page);
    cmdWriteCCfileInYourType5Tag->setObjectName("cmdWriteCCfileInYourType5Tag");
    lblWarningCCFile = new QLabel(QStringLiteral("* Write CCfile will modify your tag CC file"), page);
    lblWarningCCFile->setObjectName("lblWarningCCFile");
    lblWarningCCFile->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    cmdReadCCfileInYourType5Tag = new QPushButton(QStringLiteral("READ CC FILE"), page);
    cmdReadCCfileInYourType5Tag->setObjectName("cmdReadCCfileInYourType5Tag");
    connect(cmdWriteCCfileInYourType5Tag, &QPushButton::clicked, this, [this] { cmdWriteCCfileInYourType5Tag_Click(); });
    connect(cmdReadCCfileInYourType5Tag, &QPushButton::clicked, this, [this] { cmdReadCCfileInYourType5Tag_Click(); });

    auto* v = new QVBoxLayout(page);
    auto* options = new QHBoxLayout;
    options->addWidget(optUseExtendedCommands[0]);
    options->addWidget(optUseExtendedCommands[1]);
    options->addWidget(chkUse8BytesCCFile);
    options->addStretch();
    v->addLayout(options);
    auto* blocks = new QHBoxLayout;
    blocks->addWidget(FraCCFileBytes0123, 2);
    blocks->addWidget(FraCCFileBytes4567, 1);
    v->addLayout(blocks);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdWriteCCfileInYourType5Tag);
    buttons->addWidget(lblWarningCCFile);
    buttons->addStretch();
    buttons->addWidget(cmdReadCCfileInYourType5Tag);
    v->addLayout(buttons);
    v->addStretch();
    return page;
}

void frmQA70NX_NDEFmessage_Type5::buildControls()
{
    FraCCFileInitialization = buildCcPage();

    FraReadNDEFmessage = new QWidget(this);
    FraReadNDEFmessage->setObjectName("FraReadNDEFmessage");
    {
        auto* v = new QVBoxLayout(FraReadNDEFmessage);
        auto* row = new QHBoxLayout;
        row->addWidget(cmdReadNDEFmessage);
        row->addStretch();
        v->addLayout(row);
        v->addWidget(rtfNdefMessageEdit, 1);
    }
    FraPrepareNDEFmessage = new QWidget(this);
    FraPrepareNDEFmessage->setObjectName("FraPrepareNDEFmessage");
    (new QVBoxLayout(FraPrepareNDEFmessage))->addWidget(panel);

    records = new NdefMultiRecordList(*panel, NdefMultiRecordList::EmptyWrite::EmptyRecord, this);

    tabBar = new QTabBar(this);
    tabBar->setObjectName("TabNdefMessageAction");
    tabs = new NdefMessageTabs(tabBar,
                               {{1, QStringLiteral("  READ WRITE CC FILE  "), FraCCFileInitialization},
                                {2, QStringLiteral("  READ NDEF MESSAGE  "), FraReadNDEFmessage},
                                {3, QStringLiteral("  PREPARE NDEF MESSAGE  "), FraPrepareNDEFmessage},
                                {4, QStringLiteral("  WRITE NDEF MESSAGE  "), records}},
                               this);

    // The tag takes no password in any command of the window: the boxes stay
    // hidden rather than shown doing nothing.
    chkPresentReadPassword = new QCheckBox(QStringLiteral("Present READ Password for read NDEF messages"), this);
    chkPresentReadPassword->setObjectName("chkPresentReadPassword");
    chkPresentWritePassword = new QCheckBox(QStringLiteral("Present WRITE Password for Write NDEF messages"), this);
    chkPresentWritePassword->setObjectName("chkPresentWritePassword");
    const QString password = tw::Settings::value(QString::fromLatin1(kTagPasswordSetting)).toString();
    txtPasswordRead16Bytes = new QLineEdit(password, this);
    txtPasswordRead16Bytes->setObjectName("txtPasswordRead16Bytes");
    txtPasswordWrite16Bytes = new QLineEdit(password, this);
    txtPasswordWrite16Bytes->setObjectName("txtPasswordWrite16Bytes");
    for (QLineEdit* box : {txtPasswordRead16Bytes, txtPasswordWrite16Bytes}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(32);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{chkPresentReadPassword, chkPresentWritePassword,
                                                     txtPasswordRead16Bytes, txtPasswordWrite16Bytes})
        w->hide();

    auto* main = new QVBoxLayout(this);
    main->addWidget(lbl_title);
    main->addWidget(tabBar);
    for (QWidget* page : {FraCCFileInitialization, FraReadNDEFmessage, FraPrepareNDEFmessage,
                          static_cast<QWidget*>(records)})
        main->addWidget(page, 3);
    main->addWidget(panel->FraLog, 1);
}

void frmQA70NX_NDEFmessage_Type5::Form_Load()
{
    resize(15000 / 15, 11520 / 15);
    records->LoadList();
    tabs->LoadTabs();
    FraCCFileInitialization->hide();
    FraReadNDEFmessage->show();
    FraPrepareNDEFmessage->hide();
    records->hide();
    panel->optNDEFformat[0]->setChecked(true);
    // Container page at its design values.
    const std::array<const char*, 8> design{"E1", "40", "00", "00", "00", "00", "00", "00"};
    for (size_t i = 0; i < 8; ++i)
        txtCCFileBytes[i]->setText(QString::fromLatin1(design[i]));
    FraCCFileBytes4567->hide();
    chkUse8BytesCCFile->setChecked(false);
    optUseExtendedCommands[0]->setChecked(true);
    for (QCheckBox* box : chkCCFileByte3)
        box->setChecked(false);
    LoadCommon();
    if (tabBar->currentIndex() == 1)
        tabs->TabNdefMessageAction_Click();
    else
        tabBar->setCurrentIndex(1);
}

// ---- capability container page ----------------------------------------------------

void frmQA70NX_NDEFmessage_Type5::setByte3Bits(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    if (!ok)
        return;
    for (size_t b = 0; b < 3; ++b)
        chkCCFileByte3[b]->setChecked((value & kByte3Bits[b]) != 0);
}

void frmQA70NX_NDEFmessage_Type5::txtCCFileBytes_LostFocus(int index)
{
    QLineEdit* box = txtCCFileBytes[size_t(index)];
    if (index == 3)
        setByte3Bits(box->text());
    box->setText(ndef::FormatByteBox(box->text()));
}

void frmQA70NX_NDEFmessage_Type5::chkCCFileByte3_Click(int index)
{
    QLineEdit* box = txtCCFileBytes[3];
    bool ok = false;
    int value = box->text().isEmpty() ? 0 : box->text().toInt(&ok, 16);
    if (!box->text().isEmpty() && !ok)
        return;
    const quint8 bit = kByte3Bits[size_t(index)];
    value = chkCCFileByte3[size_t(index)]->isChecked() ? (value | bit) : (value & 0xFF & ~bit);
    box->setText(tw::HexFormatN(value, 2));
}

void frmQA70NX_NDEFmessage_Type5::setMagicOption(int index)
{
    if (index < 0) {
        optUseExtendedCommandsGroup->setExclusive(false);
        for (QRadioButton* option : optUseExtendedCommands)
            option->setChecked(false);
        optUseExtendedCommandsGroup->setExclusive(true);
        return;
    }
    optUseExtendedCommands[size_t(index)]->setChecked(true);
}

void frmQA70NX_NDEFmessage_Type5::optUseExtendedCommands_Click(int index)
{
    setMagicOption(index);
    txtCCFileBytes[0]->setText(index == 0 ? QStringLiteral("E1") : QStringLiteral("E2"));
}

void frmQA70NX_NDEFmessage_Type5::chkUse8BytesCCFile_Click()
{
    if (chkUse8BytesCCFile->isChecked()) {
        FraCCFileBytes4567->show();
        // MLEN of 16 kbit in bytes 6 and 7.
        txtCCFileBytes[2]->setText(QStringLiteral("00"));
        txtCCFileBytes[6]->setText(QStringLiteral("01"));
        txtCCFileBytes[7]->setText(QStringLiteral("00"));
    } else {
        FraCCFileBytes4567->hide();
        txtCCFileBytes[0]->setText(QStringLiteral("E1"));
        txtCCFileBytes[2]->setText(QStringLiteral("40"));
        setMagicOption(0);
    }
}

QString frmQA70NX_NDEFmessage_Type5::CcBoxesText() const
{
    QString out;
    const int count = chkUse8BytesCCFile->isChecked() ? 8 : 4;
    for (int i = 0; i < count; ++i)
        out += txtCCFileBytes[size_t(i)]->text();
    return out;
}

void frmQA70NX_NDEFmessage_Type5::cmdWriteCCfileInYourType5Tag_Click()
{
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    if (tag_->Inventory().isEmpty())
        return;
    // Every box as its focus loss leaves it: two hex digits.
    for (int i = 0; i < 8; ++i)
        txtCCFileBytes[size_t(i)]->setText(ndef::FormatByteBox(txtCCFileBytes[size_t(i)]->text()));
    const QString cc = CcBoxesText();
    // A new container over a tag's message can leave the message unreadable (the
    // start values announce an eight-byte container with no data area).
    if (tag_->HoldsNdefMessage() &&
        tw::Dialogs::MsgBox(QStringLiteral("Your tag holds an NDEF message: the new CC File can make it unreadable.") +
                                u'\n' + QStringLiteral("Do you want to write the CC File anyway ?"),
                            tw::vbYesNo | tw::vbExclamation | tw::vbDefaultButton2,
                            QStringLiteral("WRITE CC FILE")) != tw::vbYes) {
        tag_->NoteLine(QStringLiteral("CC FILE not written"));
        return;
    }
    const auto label = [](int block, const QString& data) {
        return QStringLiteral("WRITE Block ") + QString::number(block) + QStringLiteral(" with DATA : ") + data;
    };
    const QString block0 = cc.left(8);
    if (tag_->WriteBlock(0, block0, false, label(0, block0)).outcome == type5::BlockWrite::Outcome::Ok) {
        iso15693::Yield();
        if (cc.size() == 16)
            tag_->WriteBlock(1, cc.mid(8), false, label(1, cc.mid(8)));
    }
    iso15693::Yield();
}

void frmQA70NX_NDEFmessage_Type5::cmdReadCCfileInYourType5Tag_Click()
{
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    panel->log().Append(QStringLiteral("\r\n"));
    ndef::ShowText(rtfNdefMessageEdit, QStringLiteral("\n"));
    if (tag_->Inventory().isEmpty())
        return;
    const std::optional<QByteArray> b0 = tag_->ReadBlockNoted(0, QStringLiteral("READ CC FILE : Block 0"));
    if (!b0)
        return;
    for (int i = 0; i < 4; ++i)
        txtCCFileBytes[size_t(i)]->setText(tw::BytesToHex(b0->mid(i, 1)));
    const ndef::Type5Cc cc = ndef::ParseType5Cc(*b0);
    if (cc.magic != 0xE1 && cc.magic != 0xE2) {
        setMagicOption(-1);
        tag_->NoteLine(QStringLiteral("!!! TAG NOT CONFIGURED (MAGIC NUMBER OT FOUND)"));
        return;
    }
    setMagicOption(cc.magic == 0xE1 ? 0 : 1);
    chkUse8BytesCCFile->setChecked(cc.eightBytes());
    FraCCFileBytes4567->setVisible(cc.eightBytes());
    setByte3Bits(txtCCFileBytes[3]->text());
    QString lines = QStringLiteral("\r\n\t\t\t\tCC FILE block 0 : ") + tw::BytesToHex(*b0, QStringLiteral(" "));
    if (cc.eightBytes()) {
        const std::optional<QByteArray> b1 = tag_->ReadBlockNoted(1, QStringLiteral("READ CC FILE : Block 1"));
        if (!b1)
            return;
        for (int i = 0; i < 4; ++i)
            txtCCFileBytes[size_t(4 + i)]->setText(tw::BytesToHex(b1->mid(i, 1)));
        lines += QStringLiteral("\r\n\t\t\t\tCC FILE block 1 : ") + tw::BytesToHex(*b1, QStringLiteral(" "));
    }
    panel->log().Append(lines);
}
