#include "dyntag/MemoryFilePanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

#include "dyntag/DynTagCommands.h"
#include "dyntag/MemoryFileEngine.h"
#include "shell/ExchangeLog.h"
#include "iso15693/Iso15693Frames.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/SaveFile.h"
#include "shell/SpiLibrary.h"
#include "shell/UsageFiles.h"

using iso15693::Yield;
namespace mf = dyntag::memfile;

namespace dyntag {

namespace {

// A run-time failure of a transfer: the handler's trap ends it.
struct TransferTrap {};
// The tag or the reader link failed under a block write: not the file's fault.
struct TagTrap {
    qint32 block;
    QString what;
};

const QString kNl = QStringLiteral("\n");
const QString kBinFilter = QStringLiteral("Binary File (*.bin;*.bed)|*.bin;*.bed|");
const QString kNoTagAnswer = QStringLiteral("no Tag answer");

qint32 MemoryBytes() { return tw::App().gProduct.Density * 128; }

} // namespace

QString RangeBoxText(const QString& text, int width, qint32 lastBlock, bool oneByteBlocks)
{
    if (oneByteBlocks)
        lastBlock &= 0xFF;
    const std::optional<quint32> value = mf::HexField(text.trimmed().toLatin1());
    if (!value)
        return tw::HexFormatN(0, width);
    if (*value > quint32(lastBlock))
        return tw::HexFormatN(lastBlock, width);
    return tw::HexFormatN(qint32(*value) & lastBlock, width);
}

MemoryFilePanel::MemoryFilePanel(MemoryFileHost& window, QWidget* parent) : QWidget(parent), window_(window)
{
    setObjectName(QStringLiteral("MemoryFilePanel"));
    buildControls();
}

void MemoryFilePanel::buildControls()
{
    auto* root = new QGridLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    chkClearLog = new QCheckBox(QStringLiteral("Clear Log before each action"), this);

    FraMemoryMapping = new QGroupBox(this);
    {
        auto* l = new QGridLayout(FraMemoryMapping);
        MemoryMapping[0] = new QRadioButton(QStringLiteral("All memory"), FraMemoryMapping);
        MemoryMapping[1] = new QRadioButton(QStringLiteral("Part of emory"), FraMemoryMapping);
        MemoryMapping[0]->setChecked(true);
        lblTransferFileFrom = new QLabel(QStringLiteral("from"), FraMemoryMapping);
        lblTransferFileTo = new QLabel(QStringLiteral("to"), FraMemoryMapping);
        auto* hex = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), this);
        for (int i = 0; i < 2; ++i) {
            txtTransferFileAddress[i] = new QLineEdit(QStringLiteral("0000"), FraMemoryMapping);
            txtTransferFileAddress[i]->setValidator(hex);
            txtTransferFileAddress[i]->setMaximumWidth(70);
            connect(txtTransferFileAddress[i], &QLineEdit::editingFinished, this,
                    [this, i] { txtTransferFileAddress_LostFocus(i); });
            connect(txtTransferFileAddress[i], &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
        }
        l->addWidget(MemoryMapping[0], 0, 0, 1, 2);
        l->addWidget(MemoryMapping[1], 1, 0, 1, 2);
        l->addWidget(lblTransferFileFrom, 2, 0);
        l->addWidget(txtTransferFileAddress[0], 2, 1);
        l->addWidget(lblTransferFileTo, 3, 0);
        l->addWidget(txtTransferFileAddress[1], 3, 1);
        for (int i = 0; i < 2; ++i)
            connect(MemoryMapping[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    MemoryMapping_Click(i);
            });
        MemoryMapping_Click(0);
    }

    cmdLoadFileToEeprom = new QPushButton(QStringLiteral("&LOAD FILE TO MEMORY (*.bin file)"), this);
    cmdSaveFileFromEEPROM = new QPushButton(QStringLiteral("&SAVE MEMORY TO FILE *.bin"), this);
    cmdCompareFileEEPROM = new QPushButton(QStringLiteral("         COMPARE        MEMORY AND FILE"), this);
    cmdStopTransferFile = new QPushButton(QStringLiteral("stop"), this);
    QSizePolicy keep = cmdStopTransferFile->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cmdStopTransferFile->setSizePolicy(keep);
    cmdStopTransferFile->setVisible(false);
    chkSelectedFile = new QCheckBox(QStringLiteral("Use the same file name"), this);
    txtSelectedFile = new QLineEdit(this);
    txtSelectedFile->setReadOnly(true);
    txtRequest = new QLineEdit(QStringLiteral(" RF TAG REQUEST report"), this);
    txtAnswer = new QLineEdit(QStringLiteral(" RF TAG ANSWER report"), this);
    txtRequest->setReadOnly(true);
    txtAnswer->setReadOnly(true);
    prgLoadFile = new QProgressBar(this);
    prgLoadFile->setTextVisible(false);
    keep = prgLoadFile->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    prgLoadFile->setSizePolicy(keep);
    prgLoadFile->setVisible(false);
    rtfEditArea = new QTextEdit(this);
    rtfEditArea->setReadOnly(true);
    rtfEditArea->setAcceptRichText(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdLoadFileToEeprom);
    buttons->addWidget(cmdSaveFileFromEEPROM);
    buttons->addWidget(cmdCompareFileEEPROM);
    buttons->addWidget(cmdStopTransferFile);

    root->addWidget(chkClearLog, 0, 0);
    root->addWidget(FraMemoryMapping, 1, 0, 3, 1);
    root->addLayout(buttons, 0, 1, 3, 1);
    root->addWidget(chkSelectedFile, 3, 1);
    root->addWidget(txtSelectedFile, 4, 0, 1, 2);
    root->addWidget(txtRequest, 5, 0, 1, 2);
    root->addWidget(txtAnswer, 6, 0, 1, 2);
    root->addWidget(prgLoadFile, 7, 0, 1, 2);
    root->addWidget(rtfEditArea, 0, 2, 8, 1);
    root->setColumnStretch(2, 1);

    connect(cmdLoadFileToEeprom, &QPushButton::clicked, this, [this] { cmdLoadFileToEeprom_Click(); });
    connect(cmdSaveFileFromEEPROM, &QPushButton::clicked, this, [this] { cmdSaveFileFromEEPROM_Click(); });
    connect(cmdCompareFileEEPROM, &QPushButton::clicked, this, [this] { cmdCompareFileEEPROM_Click(); });
    connect(cmdStopTransferFile, &QPushButton::clicked, this, [this] { cmdStopTransferFile_Click(); });
}

// ---------------------------------------------------------------------------
// Small handlers

void MemoryFilePanel::cmdStopTransferFile_Click() { tw::App().gStopFileTransfer = true; }

void MemoryFilePanel::MemoryMapping_Click(int index)
{
    const bool part = index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{lblTransferFileFrom, txtTransferFileAddress[0],
                                                     lblTransferFileTo, txtTransferFileAddress[1]})
        w->setEnabled(part);
}

void MemoryFilePanel::txtTransferFileAddress_LostFocus(int index)
{
    QLineEdit* box = txtTransferFileAddress[index];
    const qint32 lastBlock = tw::App().gProduct.Density * 1024 / 8 / 4 - 1;
    box->setText(RangeBoxText(box->text(), box->maxLength() <= 4 ? box->maxLength() : 4, lastBlock,
                              !window_.extendedProduct()));
}

bool MemoryFilePanel::stopRequested() const
{
    // Closing the window asks a running command to stop as well.
    return tw::App().gStopFileTransfer || tw::App().gStopRequested;
}

void MemoryFilePanel::clearStop() { tw::App().gStopFileTransfer = false; }

void MemoryFilePanel::setReport(const QString& text)
{
    report_ = text;
    rtfEditArea->setPlainText(text);
}

void MemoryFilePanel::showReportLocked()
{
    rtfEditArea->setPlainText(report_);
    rtfEditArea->setReadOnly(true);
    rtfEditArea->setVisible(true);
}

void MemoryFilePanel::setCommandsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdLoadFileToEeprom, cmdSaveFileFromEEPROM, cmdCompareFileEEPROM,
                                                     chkSelectedFile, FraMemoryMapping, chkClearLog})
        w->setEnabled(enabled);
    window_.EnableTagCommands(enabled);
}

bool MemoryFilePanel::rangeOk()
{
    if (!MemoryMapping[1]->isChecked())
        return true;
    const quint32 from = mf::HexField(txtTransferFileAddress[0]->text().toLatin1()).value_or(0);
    const quint32 to = mf::HexField(txtTransferFileAddress[1]->text().toLatin1()).value_or(0);
    if (from <= to)
        return true;
    const QString text = QStringLiteral("Address range error, please check values.");
    tw::Dialogs::MsgBox(text, tw::vbCritical, QStringLiteral("Importation Result"));
    setReport(kNl + u' ' + text + kNl);
    return false;
}

void MemoryFilePanel::runTransfer(const std::function<void()>& body)
{
    tw::BusyGuard run(window_.busyState());
    if (!run)
        return;
    tw::AppState& app = tw::App();
    setReport(QString());
    rtfEditArea->setVisible(true);
    setCommandsEnabled(false);
    // A stop pressed before this transfer belongs to none: it starts afresh.
    clearStop();
    if (chkClearLog->isChecked())
        window_.log().ClearLog();
    if (rangeOk())
        body();
    setCommandsEnabled(true);
    cmdStopTransferFile->setVisible(false);
    clearStop();
    app.gStopRequested = false;
    window_.closeWhenPending();
}

QString MemoryFilePanel::chooseFile()
{
    if (chkSelectedFile->isChecked() && !gZT52AxxSelectedFileName.isEmpty()) {
        txtSelectedFile->setText(gZT52AxxSelectedFileName);
        return gZT52AxxSelectedFileName;
    }
    const QString name =
        tw::Dialogs::GetOpenFileName(window_.hostWidget(), QString(), tw::App().gLastFolder, kBinFilter).trimmed();
    Yield();
    if (chkSelectedFile->isChecked()) {
        gZT52AxxSelectedFileName = name;
        gZT52AxxSelectedFile = QFileInfo(name).fileName();
    } else {
        gZT52AxxSelectedFileName.clear();
        gZT52AxxSelectedFile.clear();
    }
    txtSelectedFile->setText(gZT52AxxSelectedFileName);
    return name;
}

void RememberFileFolder(const QString& path)
{
    tw::AppState& app = tw::App();
    const QString folder = QFileInfo(path).absolutePath() + u'/';
    if (folder != app.gLastFolder)
        tw::SaveUsageSettings(folder, app.gBackColorText);
}

MemoryFilePanel::File MemoryFilePanel::readFile(const QString& path)
{
    File file;
    file.path = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TransferTrap{};
    file.bytes = f.readAll();
    file.lines = mf::SplitLines(file.bytes);
    const std::optional<mf::Recognition> kind = mf::Recognise(file.lines, QFileInfo(path).fileName());
    if (!kind)
        throw TransferTrap{};
    file.kind = *kind;
    return file;
}

quint8 MemoryFilePanel::flagsByte() const
{
    iso15693::FlagRule rule;
    rule.select = window_.selectFlag();
    rule.address = window_.addressFlag();
    rule.option = window_.optionFlag();
    rule.protocolExtension = false;
    rule.dataRateOption = window_.dataRateOption();
    return iso15693::RequestFlags(tw::App().gRequestFlagsBase, rule);
}

QString MemoryFilePanel::blockText(qint32 block) const
{
    return tw::HexFormatN(block, window_.extendedProduct() ? 4 : 2);
}

QString MemoryFilePanel::noAnswerAt(qint32 block) const
{
    return QStringLiteral("No tag answer at block 0x") + blockText(block) + u'.';
}

QString MemoryFilePanel::mismatchAddress(quint32 address) const
{
    return tw::HexFormatN(qint32(address), 2 * tw::App().gProduct.NbAdressByte);
}

// ---------------------------------------------------------------------------
// Tag access

mf::RequestContext MemoryFilePanel::requestContext() const
{
    return mf::RequestContext{flagsByte(), window_.addressFlag() ? tw::App().gSelectedUidLsbFirst : QString()};
}

MemoryFilePanel::WriteOutcome MemoryFilePanel::ISO15693_WriteBlocks(qint32 lngaddress, const QByteArray& abytVector,
                                                                   bool boolExtendedCommand, bool boolMultipleWrite)
{
    txtAnswer->clear();
    const std::optional<mf::BlockRequest> write =
        mf::WriteBlocksRequest(requestContext(), lngaddress, abytVector, boolExtendedCommand, boolMultipleWrite);
    if (!write) {
        txtAnswer->setText(QStringLiteral("block number out of range: not sent"));
        Yield();
        return WriteOutcome{0, true};
    }
    txtRequest->setText(write->request);

    iso15693::CommandExchange cmd;
    cmd.request = write->request;
    cmd.title = write->title;
    cmd.log = window_.alwaysLog();
    cmd.showBoxes = cmd.log;
    const iso15693::Exchange x = window_.link().Run(cmd);
    if (mf::TooShortFrame(x.result.status, x.result.answer))
        throw TagTrap{lngaddress, QStringLiteral("the tag answer was cut short")};

    WriteOutcome out;
    const mf::WriteVerdict v = mf::JudgeWrite(x.answer);
    switch (v.outcome) {
    case mf::WriteVerdict::Outcome::NoFrame: window_.setExplanation(window_.answerBoxText()); break;
    case mf::WriteVerdict::Outcome::Written:
        window_.setWriteTime(QStringLiteral("OK"));
        window_.setExplanation(QStringLiteral("Done"));
        break;
    case mf::WriteVerdict::Outcome::Refused:
        window_.setWriteTime(QStringLiteral("HS"));
        window_.setExplanation(dyntag::ISO15693_ErrorCodeText(v.errorCode));
        out.refused = true;
        break;
    case mf::WriteVerdict::Outcome::BadFormat:
        window_.setExplanation(u'(' + v.flags + QStringLiteral(") Answer format problem"));
        break;
    }
    out.replyLength = v.replyLength;
    Yield();
    return out;
}

qint32 MemoryFilePanel::ISO15693_ReadMemoryForFile(QByteArray& buffer, qint32 firstBlock, qint32 blockCount,
                                                   bool multiple, bool extended)
{
    const qint32 bytes = mf::kBlockBytes * blockCount;
    if (buffer.size() < bytes)
        buffer.resize(bytes);
    auto fail = [&] {
        std::fill(buffer.begin(), buffer.begin() + bytes, char(0xFF));
        txtAnswer->setText(kNoTagAnswer);
        Yield();
        return 0;
    };
    const std::optional<mf::BlockRequest> read =
        mf::ReadBlocksRequest(requestContext(), firstBlock, blockCount, multiple, extended, window_.fastOption());
    if (!read)
        return fail();
    txtRequest->setText(read->request);

    iso15693::CommandExchange cmd;
    cmd.request = read->request;
    cmd.title = read->title;
    cmd.log = window_.alwaysLog();
    const iso15693::Exchange x = window_.link().Run(cmd);
    const std::optional<QByteArray> data = mf::ReadBlocksData(x.answer, bytes);
    if (!data)
        return fail();
    buffer.replace(0, bytes, *data);
    txtAnswer->setText(x.answer.Data());
    Yield();
    return qint32(x.answer.frame.size());
}

QString MemoryFilePanel::ReadPage_I2C_RF(qint32 lngaddress, qint32 lngPageSize)
{
    return ISO15693_ReadSingleBlockText(lngaddress, lngPageSize, tw::App().gProduct.NbAdressByteRF);
}

QString MemoryFilePanel::ISO15693_ReadSingleBlockText(qint32 blockNumber, qint32 byteCount, qint32 addressBytes)
{
    txtAnswer->clear();
    // Two-byte block numbers go with the extended Read Single Block; the standard one
    // carries a one-byte number.
    QString text = kNoTagAnswer;
    if (const std::optional<QString> request = mf::SingleBlockRequest(requestContext(), blockNumber, addressBytes == 2)) {
        txtRequest->setText(*request);
        const tw::ReaderResult r = window_.link().SendReceive(*request);
        text = mf::SingleBlockText(r.status, r.answer, byteCount, kNoTagAnswer);
    }
    txtAnswer->setText(text);
    Yield();
    return txtAnswer->text();
}

// ---------------------------------------------------------------------------
// Loading

qint32 MemoryFilePanel::checkBinarySize(qint32 length)
{
    const qint32 m = MemoryBytes();
    if (length > m)
        return -3;
    if (length == m)
        return 0;
    const QString mText = QString::number(m);
    const QString refusal = kNl + QStringLiteral(" File format error : ") + kNl +
                            QStringLiteral("   The Binary file has to have ") + mText + QStringLiteral(" bytes.");
    if (length % mf::kBlockBytes != 0) {
        tw::Dialogs::MsgBox(QStringLiteral("Bin File has less than ") + mText + QStringLiteral(" bytes") + kNl +
                                QStringLiteral("and has to be a multiple of 4 bytes."),
                            tw::vbInformation, QStringLiteral("Bin File Integrity report"));
        setReport(report_ + refusal + kNl + QStringLiteral("and has to be a multiple of 4 bytes."));
        return -2;
    }
    const int answer = tw::Dialogs::MsgBox(QStringLiteral("Bin File has less than ") + mText + QStringLiteral(" bytes.") +
                                               kNl + QStringLiteral("Do you want to continue ?"),
                                           tw::vbOKCancel | tw::vbExclamation, QStringLiteral("Bin File format"));
    if (answer == tw::vbCancel) {
        setReport(report_ + refusal + kNl);
        return -1;
    }
    return 0;
}

std::optional<qint32> MemoryFilePanel::loadFrame(qint32 block, const QByteArray& data, qint32 where, int progress)
{
    const WriteOutcome w = ISO15693_WriteBlocks(block, data, window_.extendedProduct(), window_.writeMultiple());
    if (w.refused) {
        ++refused_;
    } else if (w.replyLength == 0) {
        tw::Dialogs::MsgBox(QStringLiteral("no Tag Answer"), tw::vbInformation, QStringLiteral("Transfer interrupt"));
        stoppedAt_ = noAnswerAt(block);
        return where;
    }
    prgLoadFile->setValue(progress);
    if (stopRequested()) {
        prgLoadFile->setValue(0);
        Yield();
        return -8;
    }
    return std::nullopt;
}

qint32 MemoryFilePanel::LoadHexFileToEEPROM(const mf::Lines& lines)
{
    const mf::TransferPlan<mf::HexLoadRecord> plan = mf::PlanHexLoad(lines);
    if (plan.unreadable)
        throw TransferTrap{};
    if (plan.refusal) {
        tw::Dialogs::MsgBox(plan.refusal->text, tw::vbInformation, QStringLiteral("Hex File Integrity report"));
        return plan.refusal->result;
    }
    const auto& records = plan.records;
    // Records past the memory are asked about once, before the first write, so "No"
    // leaves the tag as it was.
    const quint32 lastByte = quint32(tw::App().gLastByteAddress);
    for (const auto& [lineNumber, rec] : records) {
        if (rec.address <= lastByte)
            continue;
        const int answer = tw::Dialogs::MsgBox(
            QStringLiteral("You're going to write Address : 0x") + tw::VbHex(qint32(rec.address)) + kNl +
                QStringLiteral(" which is outside the current memory.") + kNl +
                QStringLiteral(" Do you want to continue anyway ?"),
            tw::vbYesNo | tw::vbInformation, QStringLiteral("Error in S-Record File"));
        if (answer == tw::vbNo)
            return -2;
        break;
    }

    prgLoadFile->setVisible(true);
    prgLoadFile->setRange(0, int(lines.size()));
    prgLoadFile->setValue(0);
    for (const auto& [lineNumber, rec] : records) {
        // Records outside the memory do not advance the progress.
        const bool outside = rec.address > lastByte;
        if (const std::optional<qint32> end = loadFrame(qint32(rec.address / mf::kBlockBytes), rec.data, lineNumber,
                                                        prgLoadFile->value() + (outside ? 0 : 1)))
            return *end;
    }
    prgLoadFile->setValue(0);
    Yield();
    return 0;
}

qint32 MemoryFilePanel::LoadS19FileToEEPROM(const mf::Lines& lines, int NbByteForAddress)
{
    const mf::SRecordSpan span = mf::FindSRecordData(lines, NbByteForAddress);
    const mf::TransferPlan<mf::SRecord> plan =
        mf::PlanSRecordLoad(lines, NbByteForAddress, quint32(tw::App().gLastByteAddress));
    if (plan.refusal) {
        tw::Dialogs::MsgBox(plan.refusal->text, tw::vbInformation, QStringLiteral("Error in S-Record File"));
        return plan.refusal->result;
    }
    if (plan.unreadable)
        throw TransferTrap{};
    const QList<mf::SRecord>& records = plan.records;

    prgLoadFile->setVisible(true);
    prgLoadFile->setRange(0, int(records.size()));
    prgLoadFile->setValue(0);
    for (int k = 0; k < records.size(); ++k) {
        const mf::SRecord& rec = records[k];
        const qint32 block = qint32(rec.address / mf::kBlockBytes);
        QByteArray data(mf::kBlockBytes, '\0');
        if (rec.data.size() < mf::kBlockBytes &&
            ISO15693_ReadMemoryForFile(data, block, 1, false, window_.extendedProduct()) == 0) {
            // The bytes of the block that the record leaves out stay as the tag holds them.
            tw::Dialogs::MsgBox(QStringLiteral("no Tag Answer"), tw::vbInformation, QStringLiteral("Transfer interrupt"));
            stoppedAt_ = noAnswerAt(block);
            return span.first + k + 1;
        }
        data.replace(int(rec.address % mf::kBlockBytes), rec.data.size(), rec.data);
        if (const std::optional<qint32> end = loadFrame(block, data, span.first + k + 1, prgLoadFile->value() + 1))
            return *end;
    }
    prgLoadFile->setValue(0);
    Yield();
    return 0;
}

qint32 MemoryFilePanel::LoadBinFileToEEPROM(const QByteArray& file)
{
    const qint32 length = qint32(file.size());
    if (const qint32 refused = checkBinarySize(length))
        return refused;
    if (length == MemoryBytes())
        Yield();
    setReport(report_ + kNl + QStringLiteral(" Loading all the binary file to the EEPROM : On going ...") + kNl);
    const qint32 chunk = window_.writeMultiple() ? 4 * mf::kBlockBytes : mf::kBlockBytes;
    prgLoadFile->setVisible(true);
    prgLoadFile->setRange(0, (length - 1) / chunk + 1);
    for (qint32 offset = 0; offset < length; offset += chunk) {
        // The last write carries only the blocks the file still has.
        const QByteArray data = file.mid(offset, chunk);
        if (const std::optional<qint32> end = loadFrame(offset / mf::kBlockBytes, data, offset + 1, offset / chunk + 1))
            return *end;
        Yield();
    }
    prgLoadFile->setValue(0);
    Yield();
    return 0;
}

std::optional<qint32> MemoryFilePanel::runOnFile(const QString& head, const FileProcedures& procedures,
                                                 tw::BusyPointer& pointer)
{
    const QString path = chooseFile();
    pointer.set(true);
    if (path.isEmpty() || QFileInfo(path).size() == 0)
        return std::nullopt;
    RememberFileFolder(path);
    const File file = readFile(path);
    setReport(head);
    cmdStopTransferFile->setVisible(true);
    switch (file.kind.kind) {
    case mf::Kind::IntelHex: return (this->*procedures.hex)(file.lines);
    case mf::Kind::SRecord: return (this->*procedures.srec)(file.lines, file.kind.addressBytes);
    case mf::Kind::Binary: return (this->*procedures.bin)(file.bytes);
    case mf::Kind::Unknown:
        tw::Dialogs::MsgBox(QStringLiteral("File Not Supported! Please, contact Application Team"), tw::vbCritical,
                            QStringLiteral("Unknown file type"));
        return std::nullopt;
    case mf::Kind::RamImage:
        // No loader or comparison reads memory images of the board's RAM.
        return std::nullopt;
    }
    return std::nullopt;
}

void MemoryFilePanel::cmdLoadFileToEeprom_Click()
{
    runTransfer([this] {
        tw::BusyPointer pointer;
        try {
            Yield();
            const QString head = QStringLiteral(" Loading the File content into the MEMORY.") + kNl;
            refused_ = 0;
            stoppedAt_.clear();
            const std::optional<qint32> ran = runOnFile(
                head, {&MemoryFilePanel::LoadHexFileToEEPROM, &MemoryFilePanel::LoadS19FileToEEPROM,
                       &MemoryFilePanel::LoadBinFileToEEPROM},
                pointer);
            if (!ran)
                return;
            const qint32 r = *ran;
            const QString result = QStringLiteral("Importation Result");
            const QString loadTitle = QStringLiteral("Load File to EEPROM");
            QString line;
            if (r == 0 && refused_ == 0) {
                tw::Dialogs::MsgBox(QStringLiteral("File Successfully Transfered"), tw::vbInformation, result);
                line = QStringLiteral(" File Successfully Transfered.");
            } else if (r == -8) {
                line = QStringLiteral(" Load File to EEPROM : reader problem.");
            } else if (r == -3) {
                tw::Dialogs::MsgBox(QStringLiteral("Your Bin File has more than ") + QString::number(MemoryBytes()) +
                                        QStringLiteral(" bytes."),
                                    tw::vbInformation, loadTitle);
                line = QStringLiteral(" Load File to EEPROM : File Format Problem.");
            } else if (r < 0) {
                tw::Dialogs::MsgBox(QStringLiteral("File Format Problem : please read Transfer File Help."),
                                    tw::vbInformation, loadTitle);
                line = QStringLiteral(" Load File to EEPROM : File Format Problem.");
            } else {
                tw::Dialogs::MsgBox(QStringLiteral("File Importation Failed"), tw::vbCritical, result);
                line = QStringLiteral(" File Importation Failed. Some errors occurs during File transfer process");
                if (refused_ > 0)
                    line += kNl + u' ' + QString::number(refused_) + QStringLiteral(" blocks refused by the tag.");
                if (!stoppedAt_.isEmpty())
                    line += kNl + u' ' + stoppedAt_;
            }
            setReport(head + kNl + line + kNl);
        } catch (const TagTrap& trap) {
            // The file was sound: the tag or the link let the write down, and the user
            // learns where the memory stops holding the file.
            const QString why = QStringLiteral("File Importation Failed: ") + trap.what + QStringLiteral(" at block 0x") +
                                blockText(trap.block) + u'.';
            tw::Dialogs::MsgBox(why, tw::vbCritical, QStringLiteral("Importation Result"));
            setReport(report_ + kNl + u' ' + why + kNl);
        } catch (const TransferTrap&) {
            tw::Dialogs::MsgBox(QStringLiteral("File Importation Failed. Please check File format."), tw::vbCritical,
                                QStringLiteral("Importation Result"));
            setReport(report_ + kNl + QStringLiteral(" File Importation Failed. Please check file format") + kNl);
        }
    });
}

// ---------------------------------------------------------------------------
// Saving

void MemoryFilePanel::cmdSaveFileFromEEPROM_Click()
{
    runTransfer([this] {
        tw::AppState& app = tw::App();
        tw::BusyPointer pointer;
        const QString title = QStringLiteral("Downloading datas ... ");
        QString name = tw::Dialogs::GetSaveFileName(window_.hostWidget(), QString(), app.gLastFolder,
                                                    QStringLiteral("Binary File (*.bin)|*.bin|"))
                           .trimmed();
        pointer.set(true);
        if (name.isEmpty()) {
            Yield();
            tw::Dialogs::MsgBox(QStringLiteral("File saving process error"), tw::vbOKOnly, title);
            prgLoadFile->setVisible(false);
            return;
        }
        if (!name.toUpper().endsWith(QStringLiteral(".BIN")))
            name += QStringLiteral(".bin");
        QByteArray image(app.gMemorySizeBytes, '\0');
        prgLoadFile->setVisible(true);
        Yield();
        setReport(QStringLiteral(" Saving MEMORY content into a FILE.") + kNl);
        cmdStopTransferFile->setVisible(true);
        Yield();
        const qint32 b = std::max(1, window_.readMultipleMaxBlocks());
        const qint32 c = mf::kBlockBytes * b;
        prgLoadFile->setRange(0, app.gLastByteAddress / c + 1);
        const qint32 lastBlock = app.gLastByteAddress / mf::kBlockBytes;
        bool whole = true;
        for (qint32 w = 0; w <= lastBlock; w += b) {
            QByteArray chunk(c, '\0');
            if (ISO15693_ReadMemoryForFile(chunk, w, b, true, window_.extendedProduct()) == 0) {
                tw::Dialogs::MsgBox(QStringLiteral("no Tag Answer"), tw::vbInformation,
                                    QStringLiteral("Saving process interrupt"));
                setReport(report_ + QStringLiteral(" Save EEPROM in File interrupt : no Tag answer") + kNl);
                whole = false;
                break;
            }
            if (stopRequested()) {
                whole = false;
                break;
            }
            image.replace(mf::kBlockBytes * w, std::min<qint32>(c, qint32(image.size()) - mf::kBlockBytes * w), chunk);
            prgLoadFile->setValue(w / b);
            Yield();
        }
        prgLoadFile->setValue(0);
        if (whole) {
            const tw::SaveOutcome saved = tw::WriteWholeFile(name, image);
            if (saved) {
                RememberFileFolder(name);
            } else {
                Yield();
                tw::Dialogs::MsgBox(QStringLiteral("Error during File Saving: ") + saved.reason, tw::vbOKOnly, title);
            }
        }
        prgLoadFile->setVisible(false);
    });
}

// ---------------------------------------------------------------------------
// Comparing

qint32 MemoryFilePanel::CompareBinFileToBUFFER(const QByteArray& file)
{
    const qint32 n = qint32(file.size());
    // A file longer than the memory is refused before any read.
    if (const qint32 refused = checkBinarySize(n))
        return refused;
    setReport(QStringLiteral(" comparing MEMORY content to the FILE.") + kNl);
    cmdStopTransferFile->setVisible(true);
    const qint32 b = std::max(1, window_.readMultipleMaxBlocks());
    const qint32 chunkBytes = mf::kBlockBytes * b;
    prgLoadFile->setVisible(true);
    prgLoadFile->setRange(0, n / chunkBytes + 1);
    QByteArray image(n, '\0');
    for (qint32 block = 0; block <= (n - 1) / mf::kBlockBytes; block += b) {
        QByteArray chunk(chunkBytes, '\0');
        if (ISO15693_ReadMemoryForFile(chunk, block, b, true, window_.extendedProduct()) == 0) {
            tw::Dialogs::MsgBox(QStringLiteral("no Tag Answer"), tw::vbInformation,
                                QStringLiteral("Comparaison process interrupt"));
            report_ += QStringLiteral(" Comparaison interrupt : no Tag answer") + kNl;
            showReportLocked();
            return -9;
        }
        if (stopRequested())
            return -8;
        const qint32 at = block * mf::kBlockBytes;
        image.replace(at, std::min(chunkBytes, n - at), chunk.left(std::min(chunkBytes, n - at)));
        prgLoadFile->setValue(block / b);
        Yield();
    }
    prgLoadFile->setValue(0);
    Yield();
    const std::optional<quint32> equal = tw::SpiLibrary::Instance().myRtlCompareMemory(file, image);
    if (!equal) {
        tw::Dialogs::MsgBox(QStringLiteral("The SPI library is not available: ") +
                                tw::SpiLibrary::Instance().ErrorText(),
                            tw::vbCritical, QStringLiteral("Verify Result    "));
        return -9;
    }
    if (*equal == quint32(n)) {
        tw::Dialogs::MsgBox(QStringLiteral(" Verify OK    "), tw::vbInformation, QStringLiteral("Verify Result    "));
        return 0;
    }
    mismatches_ = mf::BinaryMismatchLines(image, file, 2 * tw::App().gProduct.NbAdressByte);
    report_ += kNl + QStringLiteral(" RESULT : ") + QString::number(mismatches_.size()) +
               QStringLiteral(" address failed detected : ") + kNl + kNl;
    for (const QString& line : mismatches_)
        report_ += u' ' + line + kNl;
    showReportLocked();
    Yield();
    return qint32(mismatches_.size());
}

qint32 MemoryFilePanel::compareRecords(const QList<std::pair<quint32, QByteArray>>& records, int progressMax)
{
    prgLoadFile->setVisible(true);
    prgLoadFile->setRange(0, progressMax);
    prgLoadFile->setValue(0);
    mismatches_.clear();
    const qint32 pageSize = tw::App().gProduct.PageSize > 0 ? tw::App().gProduct.PageSize : mf::kBlockBytes;
    for (const auto& [address, data] : records) {
        const QString text = ReadPage_I2C_RF(qint32(address / mf::kBlockBytes), pageSize);
        if (stopRequested()) {
            prgLoadFile->setValue(0);
            return -8;
        }
        if (text == kNoTagAnswer) {
            tw::Dialogs::MsgBox(kNoTagAnswer, tw::vbInformation, QStringLiteral("Comparaison process interrupt"));
            report_ = QStringLiteral(" Comparaison interrupt : no Tag Answer") + kNl;
            showReportLocked();
            return -9;
        }
        // Compared by byte value: the record's bytes against the same bytes of the block.
        const QString memory = tw::RemoveBlanks(text);
        const QString fileHex = QString::fromLatin1(data.toHex().toUpper());
        const QString memoryPart = memory.mid(2 * int(address % mf::kBlockBytes), fileHex.size());
        if (memoryPart.compare(fileHex, Qt::CaseInsensitive) != 0)
            mismatches_ << mf::MismatchLine(mismatchAddress(address), memory, fileHex);
        Yield();
        prgLoadFile->setValue(prgLoadFile->value() + 1);
    }
    prgLoadFile->setValue(0);
    if (mismatches_.isEmpty()) {
        report_ = kNl + QStringLiteral(" RESULT : 0 errors.") + kNl + kNl;
    } else {
        report_ = kNl + QStringLiteral(" RESULT : ") + QString::number(mismatches_.size()) +
                  QStringLiteral(" address failed detected : ") + kNl + kNl;
        for (const QString& line : mismatches_)
            report_ += u' ' + line + kNl;
    }
    showReportLocked();
    Yield();
    return qint32(mismatches_.size());
}

qint32 MemoryFilePanel::CompareS19FileToEEPROM(const mf::Lines& lines, int NbByteForAddress)
{
    const mf::TransferPlan<mf::AddressedBytes> plan = mf::PlanSRecordCompare(lines, NbByteForAddress);
    if (plan.unreadable)
        throw TransferTrap{};
    if (plan.refusal) {
        if (!plan.refusal->text.isEmpty())
            tw::Dialogs::MsgBox(plan.refusal->text, tw::vbInformation, QStringLiteral("Error in S-Record File"));
        return plan.refusal->result;
    }
    return compareRecords(plan.records, int(plan.records.size()));
}

qint32 MemoryFilePanel::CompareHexFileToEEPROM(const mf::Lines& lines)
{
    const mf::TransferPlan<mf::AddressedBytes> plan =
        mf::PlanHexCompare(lines, quint32(tw::App().gLastByteAddress));
    if (plan.unreadable)
        throw TransferTrap{};
    if (plan.refusal) {
        if (const std::optional<quint32> address = plan.refusal->outsideAddress)
            tw::Dialogs::MsgBox(QStringLiteral("You're going to write Address : 0x") + tw::VbHex(qint32(*address)) + kNl +
                                    QStringLiteral(" which is outside the current memory.") + kNl,
                                tw::vbYesNo | tw::vbInformation, QStringLiteral("Error in S-Record File"));
        else if (!plan.refusal->text.isEmpty())
            tw::Dialogs::MsgBox(plan.refusal->text, tw::vbInformation, QStringLiteral("Hex File Integrity report"));
        return plan.refusal->result;
    }
    return compareRecords(plan.records, int(lines.size()));
}

void MemoryFilePanel::cmdCompareFileEEPROM_Click()
{
    runTransfer([this] {
        tw::BusyPointer pointer;
        try {
            const std::optional<qint32> ran = runOnFile(
                QStringLiteral(" Comparing the File content to the MEMORY.") + kNl,
                {&MemoryFilePanel::CompareHexFileToEEPROM, &MemoryFilePanel::CompareS19FileToEEPROM,
                 &MemoryFilePanel::CompareBinFileToBUFFER},
                pointer);
            if (!ran)
                return;
            const qint32 r = *ran;
            const QString h = QStringLiteral(" Comparing the File content to the MEMORY.") + kNl + kNl;
            if (r == -8) {
                setReport(h + QStringLiteral(" Comparaison process : reader problem.") + kNl);
            } else if (r == -9) {
                Yield();
            } else if (r < 0) {
                if (r == -3)
                    tw::Dialogs::MsgBox(QStringLiteral("Your Bin File has more than ") + QString::number(MemoryBytes()) +
                                            QStringLiteral(" bytes."),
                                        tw::vbInformation, QStringLiteral("Load File to EEPROM"));
                else
                    tw::Dialogs::MsgBox(QStringLiteral("File Format Problem : please read Transfer File Help."),
                                        tw::vbInformation, QStringLiteral("Load File to EEPROM"));
                setReport(h + QStringLiteral(" Comparaison process  : File Format Problem.") + kNl);
            } else if (r == 0) {
                report_ += h + QStringLiteral(" Comparaison OK ") + kNl + kNl;
                showReportLocked();
            } else {
                tw::Dialogs::MsgBox(QStringLiteral("File Importation Failed"), tw::vbCritical,
                                    QStringLiteral("Importation Result"));
                Yield();
            }
        } catch (const TransferTrap&) {
            // A file that cannot be read or whose fields are not hex.
            tw::Dialogs::MsgBox(QStringLiteral("File Importation Failed. Please check File format."), tw::vbCritical,
                                QStringLiteral("Importation Result"));
        }
        prgLoadFile->setVisible(false);
    });
}

} // namespace dyntag
