#include "dyntag/MemoryFilePanel.h"

#include "shell/WindowClose.h"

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
#include "air/iso15693/Iso15693Frames.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/NoTagVerdict.h"
#include "shell/ReaderLink.h"
#include "shell/SaveFile.h"
#include "shell/SetIfChanged.h"
#include "shell/SpiLibrary.h"
#include "shell/UsageFiles.h"

using iso15693::Yield;
namespace mf = dyntag::memfile;

namespace dyntag {

namespace {

const QString kNl = QStringLiteral("\n");
const QString kBinFilter = QStringLiteral("Binary File (*.bin;*.bed)|*.bin;*.bed|");
const QString kNoTagAnswer = mf::MemoryTransfer::NoTagAnswer();
// The link layer has reconnected and sent once more, and found the board gone: the
// transfer says so rather than that a tag did not answer. A link lost again while the
// board is there is a call that brought no answer, as a silent tag's.
const QString kLinkLost = QStringLiteral("the USB link to the board was lost");

// A binary file longer than the tag's memory.
QString TooBigFileText(qint32 memoryBytes)
{
    return QStringLiteral("Your Bin File has more than ") + QString::number(memoryBytes) + QStringLiteral(" bytes.");
}

// The report's last line that says something.
QString LastReportLine(const QString& report)
{
    const QStringList lines = report.split(kNl, Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

// A compare's count of differing blocks, which the lines of the blocks follow.
QString MismatchCountLine(const QString& report)
{
    for (const QString& line : report.split(kNl))
        if (line.startsWith(QLatin1String(" RESULT : ")))
            return line;
    return LastReportLine(report);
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

MemoryFilePanel::MemoryFilePanel(MemoryFileHost& window, QWidget* parent)
    : QWidget(parent), window_(window), transfer_(transferIo())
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
    tw::StopButton(cmdStopTransferFile);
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

void MemoryFilePanel::setReport(const QString& text) { transfer_.SetReport(text); }

void MemoryFilePanel::sayOutcome(const QString& text) { outcome_ = text.trimmed(); }

void MemoryFilePanel::noteCollision(const iso15693::TagAnswer& answer)
{
    if (answer.collision && answer.hasFrame)
        collided_ = true;
}

void MemoryFilePanel::setCommandsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSaveFileFromEEPROM, cmdCompareFileEEPROM, chkSelectedFile,
                                                     FraMemoryMapping, chkClearLog})
        w->setEnabled(enabled);
    cmdLoadFileToEeprom->setEnabled(enabled && !window_.fastOption());
    window_.EnableTagCommands(enabled);
}

void MemoryFilePanel::ShowFastRate(bool fast)
{
    // The fast rate doubles the rate the reader listens at, and only the maker's fast
    // commands answer at it; the block writes are the standard ones, whose answers the
    // reader would not hear, so a load would find no tag while the tag lies there.
    cmdLoadFileToEeprom->setEnabled(!fast);
    cmdLoadFileToEeprom->setToolTip(fast ? QStringLiteral("Untick \"Fast data rate\" to load a file: the tag answers "
                                                          "block writes at the normal data rate only.")
                                         : QString());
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
    sayOutcome(text);
    return false;
}

bool MemoryFilePanel::tagPicked(const QString& title)
{
    // Every request of the transfer would name a tag that was never picked: none goes out.
    const QString why = tw::MissingAddressReason(window_.addressFlag(), tw::App().gSelectedUidLsbFirst);
    if (why.isEmpty())
        return true;
    window_.link().RefusesMissingAddress(true, title);
    setReport(kNl + u' ' + why + kNl);
    sayOutcome(why);
    return false;
}

void MemoryFilePanel::runTransfer(const QString& title, const std::function<void()>& body)
{
    tw::BusyGuard run(window_.busyState());
    if (!run)
        return;
    tw::AppState& app = tw::App();
    // The result label speaks for the whole transfer: emptied as it starts, so that no
    // earlier command's "OK" stands beside it, "OK" only when every frame was written.
    window_.beginResultRun();
    // The answer box, too, speaks for this transfer only: what an earlier command left
    // there ("Done", an answer) goes, and the transfer's outcome takes its place at the end.
    outcome_.clear();
    collided_ = false;
    window_.setExplanation(QString());
    // So does the small RF TAG ANSWER report box: the last answer of an earlier transfer
    // (a save's last read) does not stand there while this one starts.
    tw::Blank(txtAnswer);
    setReport(QString());
    rtfEditArea->setVisible(true);
    setCommandsEnabled(false);
    // A stop pressed before this transfer belongs to none: it starts afresh.
    clearStop();
    if (chkClearLog->isChecked())
        window_.log().ClearLog();
    if (rangeOk() && tagPicked(title))
        body();
    window_.endResultRun();
    window_.setExplanation(collided_ ? tw::WithCollisionLine(outcome_) : outcome_);
    setCommandsEnabled(true);
    cmdStopTransferFile->setVisible(false);
    clearStop();
    app.gStopRequested = false;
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
        throw mf::UnreadableFile{};
    file.bytes = f.readAll();
    file.lines = mf::SplitLines(file.bytes);
    const std::optional<mf::Recognition> kind = mf::Recognise(file.lines, QFileInfo(path).fileName());
    if (!kind)
        throw mf::UnreadableFile{};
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

QString MemoryFilePanel::blockText(qint32 block) const { return transfer_.BlockText(block); }

mf::MemoryShape MemoryFilePanel::memoryShape() const
{
    const tw::AppState& app = tw::App();
    mf::MemoryShape m;
    m.memoryBytes = app.gProduct.Density * 128;
    m.lastByteAddress = app.gLastByteAddress;
    m.imageBytes = app.gMemorySizeBytes;
    m.pageSize = app.gProduct.PageSize;
    m.addressDigits = 2 * app.gProduct.NbAdressByte;
    m.extended = window_.extendedProduct();
    m.writeMultiple = window_.writeMultiple();
    m.readMultipleMaxBlocks = window_.readMultipleMaxBlocks();
    return m;
}

mf::MemoryTransfer::Io MemoryFilePanel::transferIo()
{
    using Notice = mf::MemoryTransfer::Notice;
    mf::MemoryTransfer::Io io;
    io.shape = [this] { return memoryShape(); };
    io.writeBlocks = [this](qint32 block, const QByteArray& data) {
        return ISO15693_WriteBlocks(block, data, window_.extendedProduct(), window_.writeMultiple());
    };
    io.readBlocks = [this](QByteArray& buffer, qint32 block, qint32 count, bool multiple) {
        return ISO15693_ReadMemoryForFile(buffer, block, count, multiple, window_.extendedProduct());
    };
    io.readPage = [this](qint32 block, qint32 bytes) {
        const QString text = ReadPage_I2C_RF(block, bytes);
        // A compare that lost the board says so, not that the tag did not answer.
        if (linkLostAt_)
            throw mf::TagFailure{*linkLostAt_, kLinkLost};
        return text;
    };
    io.notice = [](const QString& text, const QString& title, Notice notice) {
        switch (notice) {
        case Notice::Information: tw::Dialogs::MsgBox(text, tw::vbInformation, title); return true;
        case Notice::Critical: tw::Dialogs::MsgBox(text, tw::vbCritical, title); return true;
        case Notice::ContinueOrCancel:
            return tw::Dialogs::MsgBox(text, tw::vbOKCancel | tw::vbExclamation, title) != tw::vbCancel;
        case Notice::ContinueOrNot:
            return tw::Dialogs::MsgBox(text, tw::vbYesNo | tw::vbInformation, title) != tw::vbNo;
        }
        return true;
    };
    io.progressShown = [this](bool shown) { prgLoadFile->setVisible(shown); };
    io.progressRange = [this](int maximum) { prgLoadFile->setRange(0, maximum); };
    io.progress = [this](int value) { prgLoadFile->setValue(value); };
    io.stopShown = [this] { cmdStopTransferFile->setVisible(true); };
    io.stopRequested = [this] { return stopRequested(); };
    io.showReport = [this](const QString& text, bool locked) {
        rtfEditArea->setPlainText(text);
        if (locked) {
            rtfEditArea->setReadOnly(true);
            rtfEditArea->setVisible(true);
        }
    };
    io.yield = [] { Yield(); };
    io.compareMemory = [](const QByteArray& file, const QByteArray& image) {
        return tw::SpiLibrary::Instance().myRtlCompareMemory(file, image);
    };
    io.compareLibraryError = [] { return tw::SpiLibrary::Instance().ErrorText(); };
    return io;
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
        window_.showResultLabel(std::nullopt, false);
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
    noteCollision(x.answer);
    if (tw::LinkStayedLost(x.result)) {
        window_.showResultLabel(std::nullopt, false);
        txtAnswer->setText(QString::fromLatin1(tw::kBoardLostReason));
        throw mf::TagFailure{lngaddress, kLinkLost};
    }
    if (mf::TooShortFrame(x.result.status, x.result.answer)) {
        window_.showResultLabel(std::nullopt, false);
        throw mf::TagFailure{lngaddress, QStringLiteral("the tag answer was cut short")};
    }

    WriteOutcome out;
    const mf::WriteVerdict v = mf::JudgeWrite(x.answer);
    switch (v.outcome) {
    case mf::WriteVerdict::Outcome::NoFrame:
        window_.showResultLabel(std::nullopt, false);
        window_.setExplanation(window_.answerBoxText());
        break;
    case mf::WriteVerdict::Outcome::Written:
        window_.showResultLabel(QStringLiteral("OK"), true);
        window_.setExplanation(QStringLiteral("Done"));
        break;
    case mf::WriteVerdict::Outcome::Refused:
        window_.showResultLabel(QStringLiteral("HS"), false);
        window_.setExplanation(dyntag::ISO15693_ErrorCodeText(v.errorCode));
        out.refused = true;
        break;
    case mf::WriteVerdict::Outcome::BadFormat:
        window_.showResultLabel(std::nullopt, false);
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
    // No tag answered, or (the link lost after its reconnect) the board is gone.
    auto fail = [&](const QString& why = kNoTagAnswer) {
        std::fill(buffer.begin(), buffer.begin() + bytes, char(0xFF));
        txtAnswer->setText(why);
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
    noteCollision(x.answer);
    if (tw::LinkStayedLost(x.result)) {
        fail(QString::fromLatin1(tw::kBoardLostReason));
        throw mf::TagFailure{firstBlock, kLinkLost};
    }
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
    linkLostAt_.reset();
    // Two-byte block numbers go with the extended Read Single Block; the standard one
    // carries a one-byte number. At the fast rate the reader hears only the fast forms.
    QString text = kNoTagAnswer;
    if (const std::optional<QString> request =
            mf::SingleBlockRequest(requestContext(), blockNumber, addressBytes == 2, window_.fastOption())) {
        txtRequest->setText(*request);
        const tw::ReaderResult r = window_.link().SendReceive(*request);
        const bool boardGone = tw::LinkStayedLost(r);
        if (boardGone)
            linkLostAt_ = blockNumber;
        noteCollision(iso15693::CheckAnswer(r.status, r.answer));
        text = boardGone ? QString::fromLatin1(tw::kBoardLostReason)
                         : mf::SingleBlockText(r.status, r.answer, byteCount, kNoTagAnswer);
    }
    txtAnswer->setText(text);
    Yield();
    return txtAnswer->text();
}

// ---------------------------------------------------------------------------
// Loading

qint32 MemoryFilePanel::LoadHexFileToEEPROM(const mf::Lines& lines) { return transfer_.LoadHex(lines); }

qint32 MemoryFilePanel::LoadS19FileToEEPROM(const mf::Lines& lines, int NbByteForAddress)
{
    return transfer_.LoadSRecord(lines, NbByteForAddress);
}

qint32 MemoryFilePanel::LoadBinFileToEEPROM(const QByteArray& file) { return transfer_.LoadBinary(file); }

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
    case mf::Kind::Unknown: {
        const QString text = QStringLiteral("File Not Supported! Please, contact Application Team");
        tw::Dialogs::MsgBox(text, tw::vbCritical, QStringLiteral("Unknown file type"));
        sayOutcome(text);
        return std::nullopt;
    }
    case mf::Kind::RamImage:
        // No loader or comparison reads memory images of the board's RAM.
        return std::nullopt;
    }
    return std::nullopt;
}

void MemoryFilePanel::cmdLoadFileToEeprom_Click()
{
    runTransfer(QStringLiteral("LOAD FILE TO MEMORY"), [this] {
        tw::BusyPointer pointer;
        try {
            Yield();
            const QString head = QStringLiteral(" Loading the File content into the MEMORY.") + kNl;
            transfer_.BeginLoad();
            const std::optional<qint32> ran = runOnFile(
                head, {&MemoryFilePanel::LoadHexFileToEEPROM, &MemoryFilePanel::LoadS19FileToEEPROM,
                       &MemoryFilePanel::LoadBinFileToEEPROM},
                pointer);
            if (!ran)
                return;
            const qint32 r = *ran;
            // A load that ended before the file's end (no answer, a stop, a refused file)
            // is no "OK", whatever its earlier frames showed.
            if (r != 0)
                window_.showResultLabel(std::nullopt, false);
            const QString result = QStringLiteral("Importation Result");
            const QString loadTitle = QStringLiteral("Load File to EEPROM");
            QString line;
            const int refused = transfer_.RefusedBlocks();
            if (r == 0 && refused == 0) {
                tw::Dialogs::MsgBox(QStringLiteral("File Successfully Transfered"), tw::vbInformation, result);
                line = QStringLiteral(" File Successfully Transfered.");
            } else if (r == -8) {
                line = QStringLiteral(" Load File to EEPROM : reader problem.");
                if (const auto& at = transfer_.StoppedBetweenBlocks())
                    tw::SayWhereTheCloseStoppedTheRun(window_.hostWidget(), QStringLiteral("memory-file load"),
                                                      at->lastDone >= 0 ? blockText(at->lastDone) : QString(),
                                                      blockText(at->first), blockText(at->last));
            } else if (r == -3) {
                // The file is sound, only too big for this tag: the report says so as the box does.
                const QString tooBig = TooBigFileText(memoryShape().memoryBytes);
                tw::Dialogs::MsgBox(tooBig, tw::vbInformation, loadTitle);
                line = QStringLiteral(" Load File to EEPROM : ") + tooBig;
            } else if (r < 0) {
                tw::Dialogs::MsgBox(QStringLiteral("File Format Problem : please read Transfer File Help."),
                                    tw::vbInformation, loadTitle);
                line = QStringLiteral(" Load File to EEPROM : File Format Problem.");
            } else {
                tw::Dialogs::MsgBox(QStringLiteral("File Importation Failed"), tw::vbCritical, result);
                line = QStringLiteral(" File Importation Failed. Some errors occurs during File transfer process");
                if (refused > 0)
                    line += kNl + u' ' + QString::number(refused) + QStringLiteral(" blocks refused by the tag.");
                if (!transfer_.StoppedAt().isEmpty())
                    line += kNl + u' ' + transfer_.StoppedAt();
            }
            setReport(head + kNl + line + kNl);
            // Its most telling line: where the load stopped, else what the tag refused.
            sayOutcome(line.section(kNl, -1));
        } catch (const mf::TagFailure& trap) {
            // The file was sound: the tag or the link let the write down, and the user
            // learns where the memory stops holding the file.
            const QString why = QStringLiteral("File Importation Failed: ") + trap.what + QStringLiteral(" at block 0x") +
                                blockText(trap.block) + u'.';
            tw::Dialogs::MsgBox(why, tw::vbCritical, QStringLiteral("Importation Result"));
            setReport(transfer_.Report() + kNl + u' ' + why + kNl);
            sayOutcome(why);
        } catch (const mf::UnreadableFile&) {
            window_.showResultLabel(std::nullopt, false);
            tw::Dialogs::MsgBox(QStringLiteral("File Importation Failed. Please check File format."), tw::vbCritical,
                                QStringLiteral("Importation Result"));
            const QString line = QStringLiteral(" File Importation Failed. Please check file format");
            setReport(transfer_.Report() + kNl + line + kNl);
            sayOutcome(line);
        }
    });
}

// ---------------------------------------------------------------------------
// Saving

void MemoryFilePanel::cmdSaveFileFromEEPROM_Click()
{
    runTransfer(QStringLiteral("SAVE MEMORY TO FILE"), [this] {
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
            sayOutcome(QStringLiteral("File saving process error"));
            prgLoadFile->setVisible(false);
            return;
        }
        if (!name.toUpper().endsWith(QStringLiteral(".BIN")))
            name += QStringLiteral(".bin");
        std::optional<QByteArray> image;
        try {
            image = transfer_.ReadImage();
        } catch (const mf::TagFailure& trap) {
            // Nothing is written: the file keeps what it held.
            const QString why = QStringLiteral("Save EEPROM in File interrupt : ") + trap.what +
                                QStringLiteral(" at block 0x") + blockText(trap.block) + u'.';
            tw::Dialogs::MsgBox(why, tw::vbInformation, QStringLiteral("Saving process interrupt"));
            setReport(transfer_.Report() + u' ' + why + kNl);
            sayOutcome(why);
        }
        if (image) {
            const tw::SaveOutcome saved = tw::WriteWholeFile(name, *image);
            if (saved) {
                RememberFileFolder(name);
                sayOutcome(QStringLiteral("Done"));
            } else {
                Yield();
                const QString why = QStringLiteral("Error during File Saving: ") + saved.reason;
                tw::Dialogs::MsgBox(why, tw::vbOKOnly, title);
                sayOutcome(why);
            }
        } else if (transfer_.Report().endsWith(kNoTagAnswer + kNl)) {
            // The tag stopped answering (a stop has nothing more to say: nothing was saved).
            sayOutcome(LastReportLine(transfer_.Report()));
        }
        prgLoadFile->setVisible(false);
    });
}

// ---------------------------------------------------------------------------
// Comparing

qint32 MemoryFilePanel::CompareBinFileToBUFFER(const QByteArray& file) { return transfer_.CompareBinary(file); }

qint32 MemoryFilePanel::CompareS19FileToEEPROM(const mf::Lines& lines, int NbByteForAddress)
{
    return transfer_.CompareSRecord(lines, NbByteForAddress);
}

qint32 MemoryFilePanel::CompareHexFileToEEPROM(const mf::Lines& lines) { return transfer_.CompareHex(lines); }

void MemoryFilePanel::cmdCompareFileEEPROM_Click()
{
    runTransfer(QStringLiteral("COMPARE MEMORY AND FILE"), [this] {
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
            } else if (r == -3) {
                const QString tooBig = TooBigFileText(memoryShape().memoryBytes);
                tw::Dialogs::MsgBox(tooBig, tw::vbInformation, QStringLiteral("Load File to EEPROM"));
                setReport(h + QStringLiteral(" Comparaison process  : ") + tooBig + kNl);
            } else if (r < 0) {
                tw::Dialogs::MsgBox(QStringLiteral("File Format Problem : please read Transfer File Help."),
                                    tw::vbInformation, QStringLiteral("Load File to EEPROM"));
                setReport(h + QStringLiteral(" Comparaison process  : File Format Problem.") + kNl);
            } else if (r == 0) {
                transfer_.AppendAndShowLocked(h + QStringLiteral(" Comparaison OK ") + kNl + kNl);
            } else {
                tw::Dialogs::MsgBox(QStringLiteral("File Importation Failed"), tw::vbCritical,
                                    QStringLiteral("Importation Result"));
                Yield();
            }
            sayOutcome(r > 0 ? MismatchCountLine(transfer_.Report()) : LastReportLine(transfer_.Report()));
        } catch (const mf::TagFailure& trap) {
            const QString why = QStringLiteral("Comparaison interrupt : ") + trap.what + QStringLiteral(" at block 0x") +
                                blockText(trap.block) + u'.';
            tw::Dialogs::MsgBox(why, tw::vbInformation, QStringLiteral("Comparaison process interrupt"));
            transfer_.AppendAndShowLocked(u' ' + why + kNl);
            sayOutcome(why);
        } catch (const mf::UnreadableFile&) {
            // A file that cannot be read or whose fields are not hex.
            const QString text = QStringLiteral("File Importation Failed. Please check File format.");
            tw::Dialogs::MsgBox(text, tw::vbCritical, QStringLiteral("Importation Result"));
            sayOutcome(text);
        }
        prgLoadFile->setVisible(false);
    });
}

} // namespace dyntag
