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

const QString kNl = QStringLiteral("\n");
const QString kBinFilter = QStringLiteral("Binary File (*.bin;*.bed)|*.bin;*.bed|");
const QString kNoTagAnswer = QStringLiteral("no Tag answer");

qint32 MemoryBytes() { return tw::App().gProduct.Density * 128; }

// The four forms of a block write, by multiple and extended.
struct WriteForm {
    const char* code;
    const char* title;
};
constexpr WriteForm kWriteForms[2][2] = {
    {{"21", "WRITE SINGLE BLOCK"}, {"31", "EXTENDED WRITE SINGLE BLOCK"}},
    {{"24", "WRITE MULTIPLE BLOCK"}, {"34", "EXTENDED WRITE MULTIPLE BLOCK"}},
};

// The eight forms of a chunk read, by fast, multiple and extended.
struct ReadForm {
    const char* code;
    const char* title;
};
constexpr ReadForm kReadForms[2][2][2] = {
    {{{"20", "READ SINGLE BLOCK"}, {"30", "EXTENDED READ SINGLE BLOCK"}},
     {{"23", "READ MULTIPLE BLOCK"}, {"33", "EXTENDED READ MULTIPLE BLOCK"}}},
    {{{"C0", "FAST READ SINGLE BLOCK"}, {"C4", "FAST EXTENDED READ SINGLE BLOCK"}},
     {{"C3", "FAST READ MULTIPLE BLOCK"}, {"C5", "FAST EXTENDED READ MULTIPLE BLOCK"}}},
};

// A block number or count in its field: one byte, or two bytes low byte first. No value
// when it does not fit.
std::optional<QString> NumberField(qint32 value, bool twoBytes)
{
    if (value < 0 || value > (twoBytes ? 0xFFFF : 0xFF))
        return std::nullopt;
    return iso15693::BlockNumberText(value, twoBytes ? 2 : 1);
}

// "80" with a length byte below 3 has no room for a reply's CRC and status byte.
bool TooShortFrame(const tw::ReaderResult& r)
{
    if (r.status != 0 || !r.answer.startsWith(QStringLiteral("80")))
        return false;
    bool ok = false;
    const int length = r.answer.mid(2, 2).toInt(&ok, 16);
    return !ok || length < 3;
}

QString Spaced(const QByteArray& bytes)
{
    QString out;
    for (char b : bytes)
        out += tw::HexFormatN(quint8(b), 2) + u' ';
    return out;
}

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

QString MemoryFilePanel::mismatchAddress(quint32 address) const
{
    return tw::HexFormatN(qint32(address), 2 * tw::App().gProduct.NbAdressByte);
}

quint32 MemoryFilePanel::recordByteAddress(quint32 address) const
{
    return window_.recordAddressIsBlock() ? address * mf::kBlockBytes : address;
}

quint32 MemoryFilePanel::fileAddress(quint32 byteAddress) const
{
    return window_.recordAddressIsBlock() ? byteAddress / mf::kBlockBytes : byteAddress;
}

// ---------------------------------------------------------------------------
// Tag access

MemoryFilePanel::WriteOutcome MemoryFilePanel::ISO15693_WriteBlocks(qint32 lngaddress, const QByteArray& abytVector,
                                                                   bool boolExtendedCommand, bool boolMultipleWrite)
{
    txtAnswer->clear();
    const qint32 blocks = qint32(abytVector.size()) / mf::kBlockBytes;
    const std::optional<QString> blockField = NumberField(lngaddress, boolExtendedCommand);
    const std::optional<QString> countField =
        boolMultipleWrite ? NumberField(blocks - 1, boolExtendedCommand) : std::optional<QString>(QString());
    if (!blockField || !countField) {
        // Block numbers that do not fit the request's field would reach another block.
        txtAnswer->setText(QStringLiteral("block number out of range: not sent"));
        Yield();
        return WriteOutcome{0, true};
    }
    const WriteForm& form = kWriteForms[boolMultipleWrite][boolExtendedCommand];
    const QString uid = window_.addressFlag() ? tw::App().gSelectedUidLsbFirst : QString();
    const QString request =
        iso15693::BuildRequest(flagsByte(), QLatin1String(form.code), false, uid,
                               *blockField + *countField + QString::fromLatin1(abytVector.toHex().toUpper()));
    txtRequest->setText(request);

    iso15693::CommandExchange cmd;
    cmd.request = request;
    cmd.title = QLatin1String(form.title);
    cmd.log = window_.alwaysLog();
    cmd.showBoxes = cmd.log;
    const iso15693::Exchange x = window_.link().Run(cmd);
    if (TooShortFrame(x.result))
        throw TransferTrap{};

    WriteOutcome out;
    const iso15693::TagAnswer& a = x.answer;
    if (!a.hasFrame) {
        window_.setExplanation(window_.answerBoxText());
    } else if (a.ResponseFlags() == u"00") {
        window_.setWriteTime(QStringLiteral("OK"));
        window_.setExplanation(QStringLiteral("Done"));
    } else if (a.ResponseFlags() == u"01") {
        window_.setWriteTime(QStringLiteral("HS"));
        window_.setExplanation(dyntag::ISO15693_ErrorCodeText(a.Byte(1)));
        out.refused = true;
    } else {
        window_.setExplanation(u'(' + a.ResponseFlags() + QStringLiteral(") Answer format problem"));
    }
    out.replyLength = a.hasFrame ? qint32(a.frame.size()) : 0;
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
    const std::optional<QString> blockField = NumberField(firstBlock, extended);
    const std::optional<QString> countField =
        multiple ? NumberField(blockCount - 1, extended) : std::optional<QString>(QString());
    if (!blockField || !countField)
        return fail();
    const bool fast = window_.fastOption();
    const ReadForm& form = kReadForms[fast][multiple][extended];
    const QString uid = window_.addressFlag() ? tw::App().gSelectedUidLsbFirst : QString();
    const QString request =
        iso15693::BuildRequest(flagsByte(), QLatin1String(form.code), fast, uid, *blockField + *countField);
    txtRequest->setText(request);

    iso15693::CommandExchange cmd;
    cmd.request = request;
    cmd.title = QLatin1String(form.title);
    cmd.log = window_.alwaysLog();
    const iso15693::Exchange x = window_.link().Run(cmd);
    const iso15693::TagAnswer& a = x.answer;
    if (!a.hasFrame || a.ResponseFlags() != u"00" || a.Data().size() < 2 * bytes)
        return fail();
    const std::optional<QByteArray> data = mf::HexBytes(a.Data().left(2 * bytes).toLatin1());
    if (!data)
        return fail();
    buffer.replace(0, bytes, *data);
    txtAnswer->setText(a.Data());
    Yield();
    return qint32(a.frame.size());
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
    const bool extended = addressBytes == 2;
    const QString uid = window_.addressFlag() ? tw::App().gSelectedUidLsbFirst : QString();
    QString text = kNoTagAnswer;
    if (const std::optional<QString> field = NumberField(blockNumber, extended)) {
        const QString request = iso15693::BuildRequest(flagsByte(), QLatin1String(extended ? "30" : "20"), false, uid,
                                                       *field);
        txtRequest->setText(request);
        const tw::ReaderResult r = tw::Reader().QA70NXDll_SendReceive(request);
        if (r.status == 5)
            Yield();
        const iso15693::TagAnswer a = iso15693::CheckAnswer(r.status, r.answer);
        if (a.hasFrame && a.ResponseFlags() == u"00" && a.Data().size() >= 2 * byteCount) {
            text = Spaced(*mf::HexBytes(a.Data().left(2 * byteCount).toLatin1()));
        } else if (a.hasFrame && a.ResponseFlags() == u"01") {
            // The error code with its CRC, as the tag sent them.
            text = QStringLiteral("error:") + r.answer.mid(4, a.frame.size() + 4);
        }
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
    const QString integrity = QStringLiteral("Hex File Integrity report");
    if (lines.last() != mf::kHexEndRecord) {
        tw::Dialogs::MsgBox(QStringLiteral("End-of-File Record not found"), tw::vbInformation, integrity);
        return -1;
    }
    // Every record is judged before the first write, so a refused file leaves the tag as it was.
    QList<std::pair<int, mf::HexRecord>> records;
    for (int i = 0; i < lines.size(); ++i) {
        std::optional<mf::HexRecord> rec = mf::ParseHexRecord(lines[i]);
        if (!rec)
            throw TransferTrap{};
        if (rec->type == mf::kHexEnd)
            break;
        if (rec->type == mf::kHexData)
            rec->address = recordByteAddress(rec->address);
        struct Refusal {
            int type;
            const char* text;
            qint32 result;
        };
        static constexpr Refusal kRefusals[] = {
            {mf::kHexSegment, "Transfer interrupt : Extended Segment Address Record (not supported) found inside the Hex file", -4},
            {mf::kHexLinear, "Transfer interrupt : Extended Linear Address Record (not supported) found inside the Hex file", -5},
        };
        if (rec->type != mf::kHexData) {
            const char* text = "Transfer interrupt : Record Type not supported found inside the Hex file";
            qint32 result = -6;
            for (const Refusal& r : kRefusals)
                if (r.type == rec->type) {
                    text = r.text;
                    result = r.result;
                }
            tw::Dialogs::MsgBox(QString::fromLatin1(text), tw::vbInformation, integrity);
            return result;
        }
        if (rec->byteCount == 0)
            continue;
        if (rec->byteCount != mf::kBlockBytes) {
            tw::Dialogs::MsgBox(QStringLiteral("Transfer interrupt : Data Size Record has to be equal to 4"),
                                tw::vbInformation, integrity);
            return -1;
        }
        if (rec->address % mf::kBlockBytes != 0) {
            // A record across two blocks would be written to the wrong bytes.
            tw::Dialogs::MsgBox(QStringLiteral("Transfer interrupt : Data Record address has to be a multiple of 4"),
                                tw::vbInformation, integrity);
            return -1;
        }
        records.append({i + 1, *rec});
    }

    prgLoadFile->setVisible(true);
    prgLoadFile->setRange(0, int(lines.size()));
    prgLoadFile->setValue(0);
    const quint32 lastByte = quint32(tw::App().gLastByteAddress);
    bool outsideAgreed = false;
    for (const auto& [lineNumber, rec] : records) {
        const bool outside = rec.address > lastByte;
        if (outside && !outsideAgreed) {
            const int answer = tw::Dialogs::MsgBox(
                QStringLiteral("You're going to write Address : 0x") + tw::VbHex(qint32(fileAddress(rec.address))) + kNl +
                    QStringLiteral(" which is outside the current memory.") + kNl +
                    QStringLiteral(" Do you want to continue anyway ?"),
                tw::vbYesNo | tw::vbInformation, QStringLiteral("Error in S-Record File"));
            if (answer == tw::vbNo)
                return -2;
            outsideAgreed = true;
        }
        // Records outside the memory do not advance the progress.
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
    const QString notStandard = QStringLiteral("Error : not a standard S-Record File");
    const mf::SRecordSpan span = mf::FindSRecordData(lines, NbByteForAddress);
    if (span.error != 0) {
        tw::Dialogs::MsgBox(notStandard, tw::vbInformation, QStringLiteral("Error in S-Record File"));
        return span.error;
    }
    const quint32 lastByte = quint32(tw::App().gLastByteAddress);
    QList<mf::SRecord> records;
    for (int i = span.first; i <= span.last; ++i) {
        std::optional<mf::SRecord> rec = mf::ParseSRecord(lines[i], NbByteForAddress);
        if (rec)
            rec->address = recordByteAddress(rec->address);
        // A record reaches past its block or past the memory: the file is not an image of it.
        if (!rec || rec->data.isEmpty() || rec->address % mf::kBlockBytes + rec->data.size() > mf::kBlockBytes ||
            rec->address + rec->data.size() - 1 > lastByte)
            throw TransferTrap{};
        records.append(*rec);
    }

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
            }
            setReport(head + kNl + line + kNl);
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
    mismatches_.clear();
    for (qint32 k = 0; k < n; k += mf::kBlockBytes) {
        const QByteArray mem = image.mid(k, mf::kBlockBytes);
        const QByteArray fil = file.mid(k, mf::kBlockBytes);
        if (mem == fil)
            continue;
        mismatches_ << mf::MismatchLine(mismatchAddress(quint32(k / mf::kBlockBytes)),
                                        QString::fromLatin1(mem.toHex().toUpper()),
                                        QString::fromLatin1(fil.toHex().toUpper()));
    }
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
            // Reported as the file names the record: its block number where records carry one.
            mismatches_ << mf::MismatchLine(mismatchAddress(fileAddress(address)), memory, fileHex);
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
    const mf::SRecordSpan span = mf::FindSRecordData(lines, NbByteForAddress);
    if (span.error != 0) {
        tw::Dialogs::MsgBox(QStringLiteral("Error : not a standard S-Record File"), tw::vbInformation,
                            QStringLiteral("Error in S-Record File"));
        return span.error;
    }
    QList<std::pair<quint32, QByteArray>> records;
    for (int i = span.first; i <= span.last; ++i) {
        std::optional<mf::SRecord> rec = mf::ParseSRecord(lines[i], NbByteForAddress);
        if (!rec)
            throw TransferTrap{};
        rec->address = recordByteAddress(rec->address);
        if (rec->data.isEmpty() || rec->address % mf::kBlockBytes + rec->data.size() > mf::kBlockBytes)
            return -1;
        records.append({rec->address, rec->data});
    }
    return compareRecords(records, int(records.size()));
}

qint32 MemoryFilePanel::CompareHexFileToEEPROM(const mf::Lines& lines)
{
    const QString integrity = QStringLiteral("Hex File Integrity report");
    if (lines.last() != mf::kHexEndRecord) {
        tw::Dialogs::MsgBox(QStringLiteral("End-of-File Record not found"), tw::vbInformation, integrity);
        return -1;
    }
    const quint32 lastByte = quint32(tw::App().gLastByteAddress);
    QList<std::pair<quint32, QByteArray>> records;
    quint32 base = 0;
    for (const QByteArray& line : lines) {
        const std::optional<mf::HexRecord> rec = mf::ParseHexRecord(line);
        if (!rec)
            throw TransferTrap{};
        if (rec->type == mf::kHexEnd)
            break;
        switch (rec->type) {
        case mf::kHexData: {
            if (rec->byteCount == 0)
                continue;
            if (rec->byteCount != mf::kBlockBytes) {
                tw::Dialogs::MsgBox(QStringLiteral("Data Size Record has to be equal to 4"), tw::vbInformation, integrity);
                return -1;
            }
            const quint32 address = recordByteAddress(base + rec->address);
            if (address % mf::kBlockBytes != 0)
                return -1;
            if (address > lastByte) {
                tw::Dialogs::MsgBox(QStringLiteral("You're going to write Address : 0x") + tw::VbHex(qint32(fileAddress(address))) +
                                        kNl + QStringLiteral(" which is outside the current memory.") + kNl,
                                    tw::vbYesNo | tw::vbInformation, QStringLiteral("Error in S-Record File"));
                return -2;
            }
            records.append({address, rec->data});
            break;
        }
        case mf::kHexSegment:
        case mf::kHexLinear: {
            if (rec->byteCount != 2 || rec->address != 0)
                return rec->type == mf::kHexSegment ? -4 : -5;
            const quint32 value = quint32(quint8(rec->data[0])) << 8 | quint8(rec->data[1]);
            base = rec->type == mf::kHexSegment ? value * 16 : value * 65536;
            break;
        }
        default:
            return -6;
        }
    }
    return compareRecords(records, int(lines.size()));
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
