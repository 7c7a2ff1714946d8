#include "air/isodep/Type4Commands.h"

#include "air/isodep/Type4Discovery.h"
#include "codec/NdefDecoder.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/Settings.h"

#include <QCoreApplication>

#include <algorithm>

namespace type4a {

namespace {

const QString kIBlockLabel = QStringLiteral("NFC SEND I-Block");

// The KID and signature reads are offered on the NDEF file of these tags.
bool HasKidAndSignature(const QString& reference)
{
    return reference == "VX40GP02KB" || reference == "VX40GP02KB-D" || reference == "VX40GP02KB-P";
}

QString Byte(int v) { return tw::HexFormatN(v & 0xFF, 2); }

// The select of the NDEF tag application by its name: mapping 1.0's name
// alone, mapping 2.0's with Le 00.
QString ApplicationName(bool version1)
{
    return QLatin1String(version1 ? isodep::kOlderNdefApplicationId : isodep::kNdefApplicationId);
}
QString ApplicationLe(bool version1) { return version1 ? QString() : QStringLiteral("00"); }

// The data gathered without a status word that ended up in it.
QString WithoutStatusWord(const QString& data, const IsoDepAir& air)
{
    if (data.size() >= 4 && IsSuccessStatus(data.right(4), air))
        return data.left(data.size() - 4);
    return data;
}

}  // namespace

QString TagPassword()
{
    return ndef4::TagPassword();
}

Type4Variant NfcBVariant()
{
    Type4Variant v;
    v.firstFileIdFromCc = false;
    v.lastNdefOperation = kUpdateBinary;
    v.guardedReadSequence = false;
    return v;
}

Type4Commands::Type4Commands(IsoDepRequest& request, IsoDepEngine& engine, QString reference, int maxReadLength,
                             Type4Variant variant)
    : request_(request), engine_(engine), reference_(std::move(reference)), layout_(LayoutOf(reference_)),
      maxReadLength_(maxReadLength), variant_(variant)
{
    s_.operationShown.fill(true);
    s_.systemAreaEnabled.fill(true);
    // "CV reserved" of the ZT52B is read through the whole file only.
    s_.systemAreaEnabled[4] = layout_ == SystemLayout::Plix2kl;
}

void Type4Commands::writeApdu(const QString& cla, const QString& ins, const QString& p1, const QString& p2,
                              const QString& lc, const QString& data, const QString& le)
{
    request_.cla = cla;
    request_.ins = ins;
    request_.p1 = p1;
    request_.p2 = p2;
    request_.lc = lc;
    request_.data = data;
    request_.le = le;
}

void Type4Commands::showOperations(std::initializer_list<int> shown, std::initializer_list<int> hidden)
{
    for (int i : shown)
        s_.operationShown[i] = true;
    for (int i : hidden)
        s_.operationShown[i] = false;
}

// A choice made from code runs the option's handler when the choice changes.
void Type4Commands::selectOperation(int index)
{
    if (s_.operation != index)
        OptSelectReadUpdate_Click(index);
    s_.operation = index;
}

QString Type4Commands::ndefFileIdOfPreset(bool preset) const
{
    if (s_.ndefFile < 0)
        return QStringLiteral("0000");
    if (s_.ndefFile > 0)
        return tw::HexFormatN(s_.ndefFile + 1, 4);
    if (!variant_.firstFileIdFromCc)
        return preset ? QStringLiteral("E104") : QStringLiteral("0001");
    const QString cell = QString(s_.fileControl.values[2]).remove(' ');
    return cell.size() == 4 ? cell : QStringLiteral("0001");
}

QString Type4Commands::selectedFileId(bool preset) const
{
    switch (s_.command) {
    case kCcFile: return QLatin1String(isodep::kCcFileId);
    case kNdefFile: return ndefFileIdOfPreset(preset);
    case kSystemFile: return QStringLiteral("E101");
    case kSignatureFile: return QStringLiteral("E100");
    default: return {};
    }
}

void Type4Commands::optRequestCommand_Click(int index)
{
    s_.basicFunctionsShown = s_.passwordsShown = s_.readAllShown = s_.selectAppShown = false;
    s_.command = index;
    const QString password = TagPassword();
    const QString pwdReference = s_.password == 0 ? "01" : s_.password == 1 ? "02" : request_.p2;
    const QString pwdReference3 = s_.password == 2 ? "03" : pwdReference;
    switch (index) {
    case kAppSelect:
        s_.selectAppShown = s_.basicFunctionsShown = true;
        showOperations({kSelect}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        selectOperation(kSelect);
        writeApdu("00", "A4", "04", "00", "07", ApplicationName(s_.version1), ApplicationLe(s_.version1));
        break;
    case kCcFile:
    case kSystemFile:
    case kSignatureFile:
    case kNdefFile:
        s_.readAllShown = s_.basicFunctionsShown = true;
        if (index == kCcFile) {
            showOperations({kSelect, 1, 2}, {3, 4, 5, 6, 7, 8, 9, 10});
        } else if (index == kNdefFile) {
            s_.ndefAnalysisShown = true;
            s_.systemAnalysisShown = false;
            if (variant_.lastNdefOperation == kFileTypeUpdate)
                showOperations({kSelect, 1, 2, 3, 4, 5}, {6, 7, 8});
            else
                showOperations({kSelect, 1, 2, 3}, {4, 5, 6, 7, 8, 9, 10});
            if (HasKidAndSignature(reference_))
                showOperations({kKid, kSignature}, {});
        } else if (index == kSystemFile) {
            s_.systemAnalysisShown = true;
            s_.ndefAnalysisShown = false;
            showOperations({kSelect, 1, 2, 6, 7, 8}, {5, 9, 10});
            const bool writable = layout_ == SystemLayout::Plix2kl;
            s_.operationShown[kUpdateBinary] = s_.operationShown[kExtendedRead] = writable;
        } else {
            s_.ndefAnalysisShown = true;
            s_.systemAnalysisShown = false;
            showOperations({kSelect, 1, 2}, {3, 4, 5, 6, 7, 8, 9, 10});
        }
        selectOperation(kSelect);
        writeApdu("00", "A4", "00", s_.version1 ? "00" : "0C", "02", selectedFileId(true), "");
        break;
    case kVerifyRequired:
    case kVerify:
    case kChangeReference:
        s_.passwordsShown = true;
        s_.accessShown = false;
        s_.passwordShown = {true, true, false, false};
        if (index == kVerifyRequired)
            writeApdu("00", "20", "00", pwdReference, "00", "", "");
        else
            writeApdu("00", index == kVerify ? "20" : "24", "00", pwdReference3, "10", password, "");
        break;
    case kEnableVerification:
    case kDisableVerification:
    case kEnablePermanent:
        s_.accessShown = true;
        s_.passwordShown = {true, true, true, false};
        s_.password = 2;  // "I2C pwd", in the hidden password frame
        s_.access = 0;
        writeApdu(index == kEnablePermanent ? "A2" : "00", index == kDisableVerification ? "26" : "28", "00", "01", "",
                  "", "");
        break;
    default:
        return;
    }
    request_.UpdateIBlockRequestCRC();
}

void Type4Commands::OptSelectReadUpdate_Click(int index)
{
    s_.operation = index;
    if (layout_ == SystemLayout::Plix2kl)
        for (int field : {0, 3, 4, 5, 6})
            s_.systemAreaEnabled[size_t(field)] = index != kUpdateBinary;
    switch (index) {
    case kSelect:
        writeApdu("00", "A4", "00", s_.version1 ? "00" : "0C", "02", selectedFileId(), "");
        s_.readLength.clear();
        break;
    case kReadLength:
        writeApdu("00", "B0", "00", "00", "", "", "02");
        s_.readLength.clear();
        break;
    case kReadBinary:
        // Le from the length's low byte: one Read Binary carries at most 255 bytes.
        writeApdu("00", "B0", "00", s_.command == kNdefFile ? "02" : "00", "", "", s_.readLength.right(2));
        if (s_.command == kSystemFile && request_.le.isEmpty())
            optReadSystemArea_Click(s_.systemArea);
        break;
    case kUpdateBinary:
        writeApdu("00", "D6", "00", "00", "00", "", "");
        if (s_.command == kSystemFile)
            optReadSystemArea_Click(s_.systemArea);
        break;
    case kExtendedRead: writeApdu("A2", "B0", "00", "00", "", "", "01"); break;
    case kFileTypeUpdate: writeApdu("A2", "D6", "00", "00", "01", "04", ""); break;
    case kSendInterrupt: writeApdu("A2", "D6", "00", "1E", "00", "", ""); break;
    case kSetGpo: writeApdu("A2", "D6", "00", "1F", "01", "01", ""); break;
    case kResetGpo: writeApdu("A2", "D6", "00", "1F", "01", "00", ""); break;
    case kKid:
        writeApdu("00", "B0", "00", "DF", "", "", "01");
        s_.readLength.clear();
        break;
    case kSignature:
        writeApdu("00", "B0", "00", "E0", "", "", "20");
        s_.readLength.clear();
        break;
    default: break;
    }
    request_.UpdateIBlockRequestCRC();
}

void Type4Commands::optReadSystemArea_Click(int index)
{
    s_.systemArea = index;
    if (s_.operation != kReadBinary && s_.operation != kUpdateBinary)
        return;
    if (layout_ == SystemLayout::Plix2kl && index != kReadAllSystemFile)
        s_.operationShown[kUpdateBinary] = index == 1 || index == 2;
    else if (layout_ == SystemLayout::Zt52b && index == 6)
        s_.operationShown[kUpdateBinary] = true;
    const auto field = SystemFieldRequest(layout_, index, s_.uid);
    if (!field)
        return;
    if (s_.operation == kReadBinary) {
        const QString le = index == kReadAllSystemFile ? WholeSystemFileLe(layout_, s_.uid) : Byte(field->width);
        writeApdu("00", "B0", "00", Byte(field->offset), "", "", le);
    } else if (field->updatable) {
        writeApdu("00", "D6", "00", Byte(field->offset), Byte(field->width), "", "");
    }
    request_.UpdateIBlockRequestCRC();
}

void Type4Commands::optReadWriteAccess_Click(int index)
{
    s_.access = index;
    request_.p2 = index == 0 ? "01" : "02";
    request_.UpdateIBlockRequestCRC();
}

void Type4Commands::optPassword_Click(int index)
{
    s_.password = index;
    static const char* const kReferences[] = {"01", "02", "03", "00"};
    if (index >= 0 && index < 4)
        request_.p2 = kReferences[index];
    request_.UpdateIBlockRequestCRC();
}

void Type4Commands::optNDEFfileNumber_Click(int n)
{
    s_.ndefFile = n;
    s_.fileControl = NdefFileControl(s_.ccData, n);
    if (s_.command == kNdefFile && s_.operation == kSelect) {
        request_.data = tw::HexFormatN(n + 1, 4);
        request_.UpdateIBlockRequestCRC();
    } else if (s_.operation == kFileTypeUpdate) {
        request_.p1 = "00";
        request_.p2 = Byte(n + 1);
        request_.UpdateIBlockRequestCRC();
    }
}

void Type4Commands::optVersionAppliNDEF_Click(int index)
{
    s_.version1 = index == 0;
    if (s_.operation == kSelect) {
        if (s_.command == kAppSelect) {
            request_.data = ApplicationName(s_.version1);
            request_.le = ApplicationLe(s_.version1);
        } else {
            request_.p2 = s_.version1 ? "00" : "0C";
        }
    }
    request_.UpdateIBlockRequestCRC();
}

void Type4Commands::toggleIfFollowing()
{
    if (s_.autoFollow)
        request_.ToggleBlockNumber();
}

void Type4Commands::clearSystemRows()
{
    const int rows = layout_ == SystemLayout::Plix2kl ? 8 : 10;
    for (int r = 1; r <= rows; ++r)
        s_.systemRows[r].clear();
}

bool Type4Commands::cmdSendReceive_Iblock_Click()
{
    s_.requestFrame.clear();
    s_.answerFrame.clear();
    engine_.clearDataReadAll();
    if (s_.command == kNdefFile && (s_.operation == kReadBinary || s_.operation == kExtendedRead)) {
        s_.binaryData.clear();
        s_.decodedMessage.clear();
    }
    if (s_.command == kSystemFile)
        clearSystemRows();
    const QString block = QString(request_.IBlock()).remove(' ');
    // The request box never shows a password; the frame sent is unchanged.
    s_.requestFrame = block;
    if (const auto secret = PasswordBytesOf(block, request_.withDid(), request_.air().crcBoxInFrame ? 2 : 0))
        s_.requestFrame = tw::MaskHexBytes(block, {tw::MaskRange{secret->first, secret->count}});
    const QString answer = engine_.SendBlockFrame(block, kIBlockLabel);
    QCoreApplication::processEvents();
    const QString sw = StatusWordOf(answer);
    const bool success = IsSuccessStatus(sw, request_.air());
    toggleIfFollowing();
    if (success) {
        if (s_.operation == kSelect && (s_.command <= kSystemFile)) {
            s_.boldFileOption = s_.command;
            s_.ndefOptionCaption = s_.command == kNdefFile ? "NDEF File ( " + request_.data + " )" : "NDEF File";
        }
        interpret();
        s_.answerFrame = answer;
    } else if (sw.isEmpty()) {
        s_.answerFrame = answer + "  " + "No answer";
    } else {
        s_.answerFrame = answer + "  ->  error : " + StatusWordText(sw, request_.air());
    }
    return success;
}

void Type4Commands::interpret()
{
    const QString d = engine_.rows().iblock.data;
    const int cmd = s_.command;
    const int op = s_.operation;
    if (cmd == kCcFile || cmd == kNdefFile || cmd == kSignatureFile) {
        if (op == kReadLength)
            s_.readLength = d;
        else if (cmd == kCcFile && op == kReadBinary)
            showCapabilityContainer(engine_.dataReadAll());
        else if (cmd != kCcFile && (op == kReadBinary || op == kExtendedRead))
            showReadFile(cmd == kNdefFile);
        return;
    }
    if (layout_ == SystemLayout::Zt52b && cmd != kSystemFile)
        return;
    if (op == kReadLength) {
        s_.readLength = d;
        if (layout_ == SystemLayout::Zt52b) {
            const UidSizeVerdict v = UidSizeOfLength(d);
            s_.uid = v.size;
            s_.uidRed = v.red;
        }
        return;
    }
    if (op != kReadBinary)
        return;
    s_.systemAnalysisShown = true;
    s_.ndefAnalysisShown = false;
    applySystemView(layout_ == SystemLayout::Zt52b ? InterpretZt52bRead(d, s_.systemArea, s_.uid)
                                                   : InterpretPlix2klRead(d, s_.systemArea));
}

void Type4Commands::applySystemView(const SystemFileView& v)
{
    for (int r = 1; r <= 10; ++r)
        if (v.rows[r])
            s_.systemRows[r] = *v.rows[r];
    for (int t = 1; t <= 5; ++t)
        if (v.tooltips[t])
            s_.systemTooltips[t] = *v.tooltips[t];
}

void Type4Commands::showCapabilityContainer(const QString& cc)
{
    const auto view = CapabilityContainerView(cc);
    if (!view)
        return;
    s_.ccData = cc;
    s_.ccValues = view->values;
    s_.enabledFileOptions = view->enabledOptions;
    optNDEFfileNumber_Click(0);
}

void Type4Commands::showReadFile(bool decode)
{
    s_.ndefAnalysisShown = true;
    s_.systemAnalysisShown = false;
    s_.binaryData = WithoutStatusWord(engine_.dataReadAll(), request_.air());
    s_.decodedShown = decode;
    s_.decodedMessage.clear();
    if (decode)
        s_.decodedMessage = decoded(s_.binaryData);
}

QString Type4Commands::decoded(const QString& message)
{
    QString data = message;
    return messageListing ? messageListing(data) : ndef::NDEFMessageDecoding(data);
}

void Type4Commands::cmdSelectAppliSequence_Click() { cmdSendReceive_Iblock_Click(); }

void Type4Commands::cmdReadAllSequence_Click()
{
    if (!variant_.guardedReadSequence) {
        readThreeBlocks();
        return;
    }
    if (s_.command == kSystemFile && s_.systemArea != kReadAllSystemFile)
        optReadSystemArea_Click(kReadAllSystemFile);
    s_.systemArea = kReadAllSystemFile;
    selectOperation(kSelect);
    cmdSendReceive_Iblock_Click();
    const QString& a = s_.answerFrame;
    if (a.mid(2, 4) != "9000" && a.mid(4, 4) != "9000")
        return;
    selectOperation(kReadLength);
    cmdSendReceive_Iblock_Click();
    if (s_.readLength.isEmpty() || s_.readLength == "0000") {
        QCoreApplication::processEvents();
        return;
    }
    if (s_.command == kCcFile || s_.command == kSystemFile) {
        selectOperation(kReadBinary);
        cmdSendReceive_Iblock_Click();
        return;
    }
    showFileReadInChunks(readInChunks());
}

void Type4Commands::showFileReadInChunks(const QString& stopped)
{
    // The bytes before the card was lost are no file: shown as read, they
    // would pass for a short file, or decode as a message the card never held.
    s_.binaryData = stopped.isEmpty() ? engine_.dataReadAll() : stopped;
    s_.ndefAnalysisShown = true;
    if (!stopped.isEmpty()) {
        s_.decodedMessage.clear();
        return;
    }
    if (s_.command == kSignatureFile) {
        s_.decodedShown = false;
        s_.fileFrameCaption = "  Electronic Signature File ";
    } else {
        s_.decodedShown = true;
        s_.fileFrameCaption = "  NDEF File ";
        s_.decodedMessage = decoded(s_.binaryData);
    }
}

// Select, Read length and Read binary of the chosen file, each sent whatever
// the one before it got back; each operation's handler fills its request.
void Type4Commands::readThreeBlocks()
{
    if (s_.command == kSystemFile)
        s_.systemArea = kReadAllSystemFile;
    for (const int operation : {kSelect, kReadLength}) {
        OptSelectReadUpdate_Click(operation);
        cmdSendReceive_Iblock_Click();
    }
    // One Read Binary carries one byte of Le and no more than the card's MLe
    // and the reader's frame allow: a longer file is read in chunks.
    bool ok = false;
    const int length = s_.readLength.toInt(&ok, 16);
    if ((s_.command == kNdefFile || s_.command == kSignatureFile) && ok && s_.readLength.size() == 4 && length > 0) {
        showFileReadInChunks(readInChunks());
        return;
    }
    OptSelectReadUpdate_Click(kReadBinary);
    cmdSendReceive_Iblock_Click();
}

// The file after its two length bytes, in Read Binary chunks of at most the
// window's largest Le. A chunk that fails ends the loop and leaves its bytes
// out; a chunk nobody answered means the card is gone, and the result says so,
// after how many of the file's bytes.
QString Type4Commands::readInChunks()
{
    bool ok = false;
    const int length = s_.readLength.toInt(&ok, 16);
    int remaining = length;
    if (!ok)
        return {};
    selectOperation(kReadBinary);
    engine_.clearDataReadAll();
    int offset = 2;
    bool good = true;
    const int chunk = std::clamp(maxReadLength_, 1, 255);  // Le is one byte; a chunk is never empty
    while (good && remaining > 0) {
        const int d = std::min(chunk, remaining);
        remaining -= d;
        request_.p1 = Byte(offset >> 8);
        request_.p2 = Byte(offset);
        request_.le = Byte(d);
        request_.UpdateIBlockRequestCRC();
        const QString block = QString(request_.IBlock()).remove(' ');
        s_.requestFrame = block;
        const qsizetype before = engine_.dataReadAll().size();
        const QString answer = engine_.SendBlockFrame(block, kIBlockLabel);
        const QString sw = StatusWordOf(answer);
        good = IsSuccessStatus(sw, request_.air());
        QString stopped;
        if (good) {
            s_.answerFrame = answer;
        } else {
            engine_.truncateDataReadAll(before);
            s_.answerFrame = sw.isEmpty() ? answer + "  " + "No answer" : answer + "  ->  error : " + StatusWordText(sw, request_.air());
            if (sw.isEmpty())
                stopped = QStringLiteral("!!! CARD LOST : no answer after %1 of %2 bytes of the file")
                              .arg(before / 2)
                              .arg(length);
        }
        toggleIfFollowing();
        offset += d;
        QCoreApplication::processEvents();
        if (!good)
            return stopped;
    }
    return {};
}

void Type4Commands::Command1_Click(const std::function<bool()>& activate, const std::function<bool()>& confirmLock)
{
    if (!activate())
        return;
    optRequestCommand_Click(kAppSelect);
    if (!cmdSendReceive_Iblock_Click())
        return;
    optRequestCommand_Click(kNdefFile);
    if (!cmdSendReceive_Iblock_Click())
        return;
    optRequestCommand_Click(kVerify);
    optPassword_Click(1);
    if (!cmdSendReceive_Iblock_Click())
        return;
    optRequestCommand_Click(kEnablePermanent);
    optReadWriteAccess_Click(1);
    if (!confirmLock())
        return;
    cmdSendReceive_Iblock_Click();
}

}  // namespace type4a
