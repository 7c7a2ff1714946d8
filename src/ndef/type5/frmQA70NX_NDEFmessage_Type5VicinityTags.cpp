#include "ndef/type5/frmQA70NX_NDEFmessage_Type5VicinityTags.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ndef/TagInitialisation.h"
#include "widgets/composer/HexEntry.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"

frmQA70NX_NDEFmessage_Type5VicinityTags::frmQA70NX_NDEFmessage_Type5VicinityTags(QWidget* parent)
    : Type5NdefWindow(tw::LinkWindow::frmQA70NX_NDEFmessage_Type5VicinityTags, type5::VicinityRules(),
                      NdefPanelVariant::SingleRecordTag, QStringLiteral("Vicinity Tags - NDEF Message user interface"),
                      parent)
{
    setObjectName("frmQA70NX_NDEFmessage_Type5VicinityTags");
    setWindowTitle(QString::fromLatin1(kCaption));
    lbl_title->setObjectName("lbl_title_ISO14443A_2");
    buildControls();
    Form_Load();
}

void frmQA70NX_NDEFmessage_Type5VicinityTags::buildControls()
{
    FraTagInitialization = new QGroupBox(this);
    FraTagInitialization->setObjectName("FraTagInitialization");
    cmdInitializeYourType5Tag = new QPushButton(QStringLiteral("INITIALIZES YOUR VICINITY TAG"), FraTagInitialization);
    cmdInitializeYourType5Tag->setObjectName("cmdInitializeYourType5Tag");
    chkExceed2040bytesSupportLockBlock = new QCheckBox(QStringLiteral("Memory Size exceed 2040 bytes"), FraTagInitialization);
    chkExceed2040bytesSupportLockBlock->setObjectName("chkExceed2040bytesSupportLockBlock");
    chkSupportReadMultiple = new QCheckBox(QStringLiteral("support Read Multiple Block command"), FraTagInitialization);
    chkSupportReadMultiple->setObjectName("chkSupportReadMultiple");
    txtDataAreaSize = new QLineEdit(QStringLiteral("00"), FraTagInitialization);
    txtDataAreaSize->setObjectName("txtDataAreaSize");
    // One byte of the container: two hex digits, 00 to FF.
    txtDataAreaSize->setMaxLength(2);
    txtDataAreaSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")), txtDataAreaSize));
    txtDataAreaSize->setMaximumWidth(txtDataAreaSize->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    lblWarningCCFile = new QLabel(QStringLiteral("This function will modify the CC File of your Tag"), FraTagInitialization);
    lblWarningCCFile->setObjectName("lblWarningCCFile");
    lblWarningCCFile->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    fgAnticolProcess = new QTableWidget(1, 3, FraTagInitialization);
    fgAnticolProcess->setObjectName("fgAnticolProcess");
    fgAnticolProcess->hide();
    {
        auto* g = new QGridLayout(FraTagInitialization);
        g->addWidget(cmdInitializeYourType5Tag, 0, 0, 1, 2);
        g->addWidget(chkExceed2040bytesSupportLockBlock, 1, 0, 1, 2);
        g->addWidget(chkSupportReadMultiple, 2, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Data memory size in bytes \\ 8 :"), FraTagInitialization), 3, 0);
        g->addWidget(txtDataAreaSize, 3, 1);
        g->addWidget(lblWarningCCFile, 4, 0, 1, 2);
    }
    new ndef::HexEntryFilter(txtDataAreaSize, [this] { txtDataAreaSize_LostFocus(); });
    connect(cmdInitializeYourType5Tag, &QPushButton::clicked, this, [this] { cmdInitializeYourType5Tag_Click(); });

    // The title across the window; the composer beside the decoded message,
    // the log beside the initialisation below them.
    auto* right = new QVBoxLayout;
    right->addWidget(cmdReadNDEFmessage);
    right->addWidget(rtfNdefMessageEdit, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(panel, 3);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(panel->FraLog, 1);
    bottom->addWidget(FraTagInitialization);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lbl_title);
    main->addLayout(top, 3);
    main->addLayout(bottom, 2);
}

void frmQA70NX_NDEFmessage_Type5VicinityTags::Form_Load()
{
    resize(15015 / 15, 10650 / 15);
    fgAnticolProcess->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("answer"), QStringLiteral("request")});
    LoadCommon();
}

QString frmQA70NX_NDEFmessage_Type5VicinityTags::InitialisationCc() const
{
    quint8 features = 0;
    if (chkExceed2040bytesSupportLockBlock->isChecked())
        features |= 0x04;
    if (chkSupportReadMultiple->isChecked())
        features |= 0x01;
    return QStringLiteral("E140") + ndef::FormatByteBox(txtDataAreaSize->text()) + tw::HexFormatN(features, 2);
}

void frmQA70NX_NDEFmessage_Type5VicinityTags::cmdInitializeYourType5Tag_Click()
{
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    // MLEN 00 announces the eight-byte container, which this initialisation does
    // not write: neither NDEF window could use the tag afterwards.
    txtDataAreaSize_LostFocus();
    if (txtDataAreaSize->text() == u"00") {
        tw::Dialogs::MsgBox(QStringLiteral("Data memory size in bytes \\ 8 cannot be 00: please enter the size of the "
                                           "tag's data area in bytes divided by 8 (01 to FF)."),
                            tw::vbExclamation, QString::fromLatin1(kCaption));
        return;
    }
    ndef::ShowText(rtfNdefMessageEdit, QString());   // the listing of an earlier read no longer stands
    if (tag_->Inventory().isEmpty()) {
        iso15693::Yield();
        return;
    }
    const auto write = [this](int block, const QString& data) {
        const QString label = QStringLiteral("WRITE Blocs ") + QString::number(block) + QStringLiteral(" with DATA : ") + data;
        if (tag_->WriteBlock(block, data, false, label).outcome != type5::BlockWrite::Outcome::Ok)
            return false;
        iso15693::Yield();
        return true;
    };
    const auto read = [this](int block) -> std::optional<QString> {
        const type5::BlockRead r = tag_->ReadBlock(block, QStringLiteral("READ Blocs ") + QString::number(block));
        if (r.outcome != type5::BlockRead::Outcome::Ok)
            return std::nullopt;
        return tw::BytesToHex(r.data);
    };
    ndef::InitialiseTag({
        .cc = InitialisationCc(),
        .emptyMessage = QStringLiteral("03000000"),
        .holdsMessage = [this] { return tag_->HoldsNdefMessage(); },
        .writeCc = [write](const QString& cc) { return write(0, cc); },
        .writeEmptyMessage = [write](const QString& empty) { return write(1, empty); },
        .readBack = [read]() -> std::optional<std::pair<QString, QString>> {
            const std::optional<QString> cc = read(0);
            const std::optional<QString> empty = cc ? read(1) : std::nullopt;
            if (!empty)
                return std::nullopt;
            return std::pair{*cc, *empty};
        },
        .note = [this](const QString& line) { tag_->NoteLine(line); },
    });
    iso15693::Yield();
}

void frmQA70NX_NDEFmessage_Type5VicinityTags::txtDataAreaSize_LostFocus()
{
    txtDataAreaSize->setText(ndef::FormatByteBox(txtDataAreaSize->text()));
}
