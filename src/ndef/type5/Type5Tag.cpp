#include "ndef/type5/Type5Tag.h"

#include <QCoreApplication>

#include <algorithm>

#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/NoTagVerdict.h"

namespace type5 {

namespace {

using iso15693::Yield;

const QString kEndOfFrame = QStringLiteral("00");
const QString kInventory = QStringLiteral("260100");
constexpr int kHighRateOneSubcarrier = 1;  // data-rate code of "010D"

const QString kNoAnswer = QStringLiteral("!!! NO ANSWER RECEIVED");
const QString kWriteFail = QStringLiteral("!!! WRITE FAIL");

QString VicinityDataLabel(int block, bool)
{
    return QStringLiteral("WRITE Blocs ") + QString::number(block) + QStringLiteral(" with DATA : ");
}

QString VicinityLengthLabel(int block) { return VicinityDataLabel(block, false); }

// HexFormatN never cuts: a block above FF shows all its digits.
QString Type5DataLabel(int block, bool extended)
{
    return (extended ? QStringLiteral("EXTENDED WRITE SINGLE BLOCK : Block 0x") + tw::HexFormatN(block, 4)
                     : QStringLiteral("WRITE SINGLE BLOCK : Block 0x") + tw::HexFormatN(block, 2))
        + QStringLiteral(" with DATA : ");
}

QString Type5LengthLabel(int block)
{
    return QStringLiteral("WRITE Block ") + QString::number(block) + QStringLiteral(" with DATA : ");
}

// Block number in two bytes, least significant first.
QString TwoBytesLsbFirst(int block)
{
    return tw::HexFormatN(block & 0xFF, 2) + tw::HexFormatN((block >> 8) & 0xFF, 2);
}

QString SpacedBytes(const QByteArray& bytes) { return tw::BytesToHex(bytes, QStringLiteral(" ")); }

} // namespace

const Type5Rules& VicinityRules()
{
    static const Type5Rules rules{
        .acceptE2 = false,
        .padDigit = u'F',
        .logCcLines = false,
        .writerCc0 = "READ CC : Blocs 0",
        .writerCc1 = "READ CC : Blocs 1 for EXTENDED CC FILE",
        .readerCc0 = "READ CC : Blocs 0",
        .readerCc1 = "READ CC : Blocs 1 for EXTENDED CC FILE",
        .ccLine0 = "",
        .ccLine1 = "",
        .dataWriteLabel = &VicinityDataLabel,
        .lengthWriteLabel = &VicinityLengthLabel,
    };
    return rules;
}

const Type5Rules& Type5WindowRules()
{
    static const Type5Rules rules{
        .acceptE2 = true,
        .padDigit = u'0',
        .logCcLines = true,
        .writerCc0 = "READ CC : Block 0",
        .writerCc1 = "READ CC : Block 1 for EXTENDED CC FILE",
        .readerCc0 = "READ CC FILE : Block 0",
        .readerCc1 = "READ EXTENDED CC FILE : Block 1",
        .ccLine0 = "CC FILE block 0 : ",
        .ccLine1 = "EXTENDED CC FILE block 1 : ",
        .dataWriteLabel = &Type5DataLabel,
        .lengthWriteLabel = &Type5LengthLabel,
    };
    return rules;
}

bool TakesTwoByteBlockNumbers(const QString& uidMsbFirst)
{
    if (uidMsbFirst.mid(2, 2) != QLatin1String("02"))
        return false;
    bool ok = false;
    const int reference = uidMsbFirst.mid(4, 2).toInt(&ok, 16);
    if (!ok)
        return false;
    // Seven groups of four references: 2C-2F, 44-47, 4C-4F, 54-57, 5C-5F, 64-67, 6C-6F.
    const int group = reference & 0xFC;
    return group == 0x2C || group == 0x44 || group == 0x4C || group == 0x54 || group == 0x5C || group == 0x64
        || group == 0x6C;
}

bool UsesExtendedCommand(int block, bool twoByte) { return !twoByte && block > 0xFF; }

QString ReadBlockRequest(int block, bool twoByte)
{
    if (twoByte)
        return QStringLiteral("0A20") + TwoBytesLsbFirst(block);
    if (UsesExtendedCommand(block, twoByte))
        return QStringLiteral("0230") + TwoBytesLsbFirst(block);
    return QStringLiteral("0220") + tw::HexFormatN(block, 2);
}

QString WriteBlockRequest(int block, const QString& data, bool twoByte, bool optionFlag)
{
    const QString flags = twoByte ? (optionFlag ? QStringLiteral("4A") : QStringLiteral("0A"))
                                  : (optionFlag ? QStringLiteral("42") : QStringLiteral("02"));
    if (twoByte)
        return flags + QStringLiteral("21") + TwoBytesLsbFirst(block) + data;
    if (UsesExtendedCommand(block, twoByte))
        return flags + QStringLiteral("31") + TwoBytesLsbFirst(block) + data;
    return flags + QStringLiteral("21") + tw::HexFormatN(block, 2) + data;
}

std::optional<int> SystemInfoMemoryBytes(const QString& frame, bool twoByteCount)
{
    bool ok = false;
    const QByteArray bytes = tw::HexToBytes(frame, &ok);
    if (!ok || bytes.size() < 2 || bytes[0] != 0)
        return std::nullopt;
    const quint8 info = quint8(bytes[1]);
    if ((info & 0x04) == 0)
        return std::nullopt;
    int at = 2 + 8 + ((info & 0x01) ? 1 : 0) + ((info & 0x02) ? 1 : 0);
    const int countBytes = twoByteCount ? 2 : 1;
    if (bytes.size() < at + countBytes + 1)
        return std::nullopt;
    int countLess1 = quint8(bytes[at]);
    if (twoByteCount)
        countLess1 |= quint8(bytes[at + 1]) << 8;
    at += countBytes;
    const int blockBytes = (quint8(bytes[at]) & 0x1F) + 1;
    return (countLess1 + 1) * blockBytes;
}

Type5Tag::Type5Tag(tw::LinkWindow window, tw::ExchangeLog* log, const Type5Rules& rules)
    : link_(window, log), log_(log), rules_(rules)
{
    // Both windows stay at the rate they opened with after a lost link, and
    // leave the long-frame option to the reconnect.
    link_.DataRateCode = kHighRateOneSubcarrier;
    link_.LongFrameStep = false;
}

void Type5Tag::NoteLine(const QString& text)
{
    log_->EventLine(text);
    log_->Append(QStringLiteral("\r\n"));
}

void Type5Tag::LoadSelect()
{
    tw::AppState& app = tw::App();
    const tw::ReaderResult echo = tw::Reader().QA70NXDll_Echo();
    if (link_.showAnswer)
        link_.showAnswer(echo.answer);
    log_->ExchangeLogEntry(QStringLiteral("QA70NX ECHO"), QStringLiteral("QA70NXDLL_ECHO"), QString(), echo.answer);
    Yield();
    const QString params = QStringLiteral("010D");
    const tw::ReaderResult select = tw::Reader().QA70NXDll_Select(params);
    if (link_.showAnswer)
        link_.showAnswer(select.answer);
    log_->ExchangeLogEntry(app.gLogLabelConfiguration + QStringLiteral(" : ISO15693 10% High Datarate One Subcarrier"),
                           app.gDllKwSelect, params, select.answer);
    if (app.gReaderIdn.endsWith(QLatin1Char('3'))) {
        const QString rfEnable = QStringLiteral("010903610005");
        const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(rfEnable);
        Yield();
        log_->ExchangeLogEntry(QStringLiteral("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"),
                               QStringLiteral("QA70NXDLL_CVCMD"), rfEnable, r.answer);
    }
}

QString Type5Tag::Inventory()
{
    const tw::ReaderResult r = link_.SendReceive(kInventory);
    if (link_.showAnswer)
        link_.showAnswer(r.answer);
    log_->ExchangeLogEntry(QStringLiteral("INVENTORY"), tw::App().gDllKwSendReceive, kInventory, r.answer);
    QString frame;
    if (r.status == 0) {
        bool ok = false;
        const int length = r.answer.mid(2, 2).toInt(&ok, 16);
        // The last of the L bytes is the reader's status byte: 00, or 01 for
        // a CRC the chip flagged, carry the tag's frame.
        if (ok && length >= 1 && r.answer.size() >= 4 + 2 * length) {
            const QString trailer = r.answer.mid(2 + 2 * length, 2);
            if (trailer == QLatin1String("00") || trailer == QLatin1String("01"))
                frame = tw::RemoveBlanks(r.answer.mid(4, 2 * (length - 1)));
        }
    } else if (r.status == 5) {
        Yield();
    }
    if (frame.isEmpty()) {
        // Two tags answering the inventory, or a board gone, are no empty field: the note says which.
        NoteLine(tw::NoTagVerdict(QStringLiteral("!!! INVENTORY FAIL : "), QStringLiteral("No tag detected in RF field"),
                                  tw::NoTagReasonOf(r, tw::StatusTrailer::OneByte)));
        return {};
    }
    // Response flags and DSFID, then the UID least significant byte first.
    const QString uid = iso15693::ReverseBytes(frame.mid(4, 16));
    NoteLine(QStringLiteral("Inventory : UID = ") + uid);
    twoByteBlockNumbers = TakesTwoByteBlockNumbers(uid);
    return uid;
}

BlockRead Type5Tag::ReadBlock(int block, const QString& label)
{
    BlockRead out;
    const iso15693::Exchange x = link_.Run({.request = ReadBlockRequest(block, twoByteBlockNumbers), .title = label});
    out.status = x.result.status;
    if (!x.answer.hasFrame) {
        out.outcome = BlockRead::Outcome::NoAnswer;
        return out;
    }
    if (x.answer.ResponseFlags() != QLatin1String("00")) {
        // The error code is the tag's answer, never the block's data.
        const QString code = x.answer.Byte(1);
        NoteLine(QStringLiteral("!!! ERROR CODE RECEIVED FROM TAG : ") + iso15693::ISO15693_ErrorCodeText(code));
        out.outcome = BlockRead::Outcome::TagError;
        return out;
    }
    bool ok = false;
    out.data = tw::HexToBytes(x.answer.Data().left(8), &ok);
    out.outcome = ok && out.data.size() == 4 ? BlockRead::Outcome::Ok : BlockRead::Outcome::Malformed;
    return out;
}

std::optional<QByteArray> Type5Tag::ReadBlockNoted(int block, const QString& label)
{
    const BlockRead r = ReadBlock(block, label);
    if (r.outcome == BlockRead::Outcome::Ok)
        return r.data;
    if (r.outcome == BlockRead::Outcome::NoAnswer)
        NoteLine(kNoAnswer);
    else if (r.outcome == BlockRead::Outcome::Malformed)
        Yield();  // an answer too short to hold the block ends the operation quietly
    return std::nullopt;
}

BlockWrite Type5Tag::WriteBlock(int block, const QString& data, bool optionFlag, const QString& label)
{
    BlockWrite out;
    const QString request = WriteBlockRequest(block, data, twoByteBlockNumbers, optionFlag);
    tw::ReaderResult r = link_.SendReceive(request);
    // With the option flag the tag holds its answer until the reader's lone
    // end of frame (ISO/IEC 15693-3, write-alike commands).
    if (optionFlag)
        r = link_.SendReceive(kEndOfFrame);
    if (link_.showAnswer)
        link_.showAnswer(r.answer);
    log_->ExchangeLogEntry(label, tw::App().gDllKwSendReceive, request, r.answer);
    out.status = r.status;
    const iso15693::TagAnswer a = iso15693::CheckAnswer(r.status, r.answer);
    // As every exchange of the block layer: more than one tag answered the write.
    if (a.collision)
        log_->Note(label, QLatin1String(tw::kCollisionLine));
    if (!a.hasFrame)
        out.outcome = BlockWrite::Outcome::NoAnswer;
    else if (a.ResponseFlags() != QLatin1String("00"))
        out.outcome = BlockWrite::Outcome::WriteFail;
    else
        out.outcome = BlockWrite::Outcome::Ok;
    return out;
}

bool Type5Tag::magicAccepted(quint8 magic) const { return magic == 0xE1 || (rules_.acceptE2 && magic == 0xE2); }

void Type5Tag::logCcLine(const char* caption, const QByteArray& bytes)
{
    if (rules_.logCcLines)
        log_->Append(QStringLiteral("\r\n\t\t\t\t") + QString::fromLatin1(caption) + SpacedBytes(bytes));
}

std::optional<ndef::Type5Cc> Type5Tag::readCc(const char* label0, const char* label1, bool forWrite)
{
    const std::optional<QByteArray> b0 = ReadBlockNoted(0, QString::fromLatin1(label0));
    if (!b0)
        return std::nullopt;
    if (!forWrite)
        logCcLine(rules_.ccLine0, *b0);
    ndef::Type5Cc cc = ndef::ParseType5Cc(*b0);
    if (!magicAccepted(cc.magic)) {
        NoteLine(forWrite ? QStringLiteral("!!! TAG NOT CONFIGURED (MAGIC NUMBER NOT FOUND IN CC FILE)")
                          : QStringLiteral("!!! TAG NOT CONFIGURED (MAGIC NUMBER OT FOUND)"));
        Yield();
        return std::nullopt;
    }
    Yield();
    if (forWrite && !cc.accessOpen()) {
        NoteLine(QStringLiteral("!!! READ & WRITE ACCESS CONDITIONS NOT SATISFIED (CC FILE)"));
        return std::nullopt;
    }
    if (cc.eightBytes()) {
        const std::optional<QByteArray> b1 = ReadBlockNoted(1, QString::fromLatin1(label1));
        if (!b1) {
            Yield();
            return std::nullopt;
        }
        if (!forWrite)
            logCcLine(rules_.ccLine1, *b1);
        cc = ndef::ParseType5Cc(*b0, *b1);
    }
    return cc;
}

QString Type5Tag::WriteNdefMessage(const QString& messageHex)
{
    if (Inventory().isEmpty())
        return {};
    const std::optional<ndef::Type5Cc> cc = readCc(rules_.writerCc0, rules_.writerCc1, true);
    if (!cc)
        return {};
    const int n = int(messageHex.size() / 2);
    // Refused before the first write: the message on the tag stays whole. A
    // container may announce more than the tag holds; the memory behind it is the
    // real bound, or the last block's write would fail after the length was zeroed.
    const int tlvBytes = ndef::NdefTlvBytes(n);
    if (tlvBytes > cc->dataAreaBytes()) {
        NoteLine(QStringLiteral("!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE (") + QString::number(tlvBytes)
                 + QStringLiteral(" bytes, CC FILE data area ") + QString::number(cc->dataAreaBytes())
                 + QStringLiteral(" bytes)"));
        return {};
    }
    if (const std::optional<int> memory = MemoryBytes()) {
        const int behindCc = *memory - 4 * cc->firstDataBlock();
        if (tlvBytes > behindCc) {
            NoteLine(QStringLiteral("!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE (") + QString::number(tlvBytes)
                     + QStringLiteral(" bytes, tag memory behind the CC FILE ") + QString::number(std::max(0, behindCc))
                     + QStringLiteral(" bytes)"));
            return {};
        }
    }
    const bool special = cc->specialFrame();
    const int first = cc->firstDataBlock();
    const QString provisional = ndef::NdefTlvImage(messageHex, true, rules_.padDigit);
    const QString final = ndef::NdefTlvImage(messageHex, false, rules_.padDigit);
    const int blocks = int(provisional.size() / 8);
    BlockWrite last;
    for (int k = 0; k < blocks; ++k) {
        const int block = first + k;
        const QString chunk = provisional.mid(8 * k, 8);
        last = WriteBlock(block, chunk, special,
                          rules_.dataWriteLabel(block, UsesExtendedCommand(block, twoByteBlockNumbers)) + chunk);
        if (last.outcome == BlockWrite::Outcome::NoAnswer) {
            NoteLine(kNoAnswer);
            return {};
        }
        if (last.outcome == BlockWrite::Outcome::WriteFail) {
            NoteLine(kWriteFail);
            return {};
        }
        Yield();
        Yield();
    }
    if (last.status != 0) {
        NoteLine(QStringLiteral("!!! ERROR DURING WRITE LENGTH"));
        return {};
    }
    const QString head = final.left(8);
    const BlockWrite length = WriteBlock(first, head, special, rules_.lengthWriteLabel(first) + head);
    if (length.outcome == BlockWrite::Outcome::NoAnswer) {
        NoteLine(kNoAnswer);
        return {};
    }
    if (length.outcome == BlockWrite::Outcome::WriteFail) {
        NoteLine(kWriteFail);
        return {};
    }
    Yield();
    Yield();
    return QString::number(length.status);
}

std::optional<int> Type5Tag::MemoryBytes()
{
    const iso15693::Exchange x = link_.Run(
        {.request = (twoByteBlockNumbers ? QStringLiteral("0A2B") : QStringLiteral("022B")), .title = QStringLiteral("GET SYSTEM INFO")});
    if (x.answer.hasFrame)
        if (const std::optional<int> bytes = SystemInfoMemoryBytes(x.answer.frame, twoByteBlockNumbers))
            return bytes;
    if (twoByteBlockNumbers)
        return std::nullopt;
    // Tags of more than 256 blocks leave the size out of the standard answer: the
    // extended command asks for it alone (request field 04).
    const iso15693::Exchange e =
        link_.Run({.request = QStringLiteral("023B04"), .title = QStringLiteral("EXTENDED GET SYSTEM INFO")});
    if (!e.answer.hasFrame)
        return std::nullopt;
    return SystemInfoMemoryBytes(e.answer.frame, true);
}

bool Type5Tag::HoldsNdefMessage()
{
    const BlockRead b0 = ReadBlock(0, QString::fromLatin1(rules_.readerCc0));
    if (b0.outcome != BlockRead::Outcome::Ok)
        return false;
    ndef::Type5Cc cc = ndef::ParseType5Cc(b0.data);
    if (!magicAccepted(cc.magic))
        return false;
    // The blocks up to the NDEF TLV's header, as the reader walks them.
    QByteArray area;
    ndef::TlvWalk walk;
    for (int b = cc.firstDataBlock(); b < cc.firstDataBlock() + 3 && walk.outcome == ndef::TlvWalk::Outcome::Incomplete;
         ++b) {
        const BlockRead r = ReadBlock(b, QStringLiteral("READ EEPROM"));
        if (r.outcome != BlockRead::Outcome::Ok)
            return false;
        area += r.data;
        walk = ndef::WalkToNdefTlv(area);
    }
    return walk.outcome == ndef::TlvWalk::Outcome::NdefMessage;
}

NdefRead Type5Tag::ReadNdefMessage()
{
    NdefRead out;
    log_->Append(QStringLiteral("\r\n"));
    if (Inventory().isEmpty())
        return out;
    const std::optional<ndef::Type5Cc> cc = readCc(rules_.readerCc0, rules_.readerCc1, false);
    if (!cc)
        return out;
    // The TLV area starts behind the container's real length, where the
    // writer put it.
    const int first = cc->firstDataBlock();
    QByteArray area;
    for (int b = first; b < first + 3; ++b) {
        const std::optional<QByteArray> data = ReadBlockNoted(b, QStringLiteral("READ EEPROM"));
        if (!data)
            return out;
        area += *data;
    }
    const ndef::TlvWalk walk = ndef::WalkToNdefTlv(area);
    switch (walk.outcome) {
    case ndef::TlvWalk::Outcome::Terminator:
    case ndef::TlvWalk::Outcome::Incomplete:
        return out;
    case ndef::TlvWalk::Outcome::Unsupported:
        NoteLine(QStringLiteral("!!! NOT SUPPORTED T FIELD IN NDEF MESSAGE"));
        return out;
    case ndef::TlvWalk::Outcome::EmptyMessage:
        NoteLine(QStringLiteral("!!! EMPTY NDEF MESSAGE FOUND"));
        return out;
    case ndef::TlvWalk::Outcome::NdefMessage:
        break;
    }
    log_->EventLine(QStringLiteral("Read NDEF msg : Length <> 0 (OK)"));
    // The blocks that hold the rest of the message, and no more: a message
    // that fills the tag to its last block reads back too.
    for (int block = first + 3; area.size() < walk.valueOffset + walk.length; ++block) {
        const std::optional<QByteArray> data = ReadBlockNoted(block, QStringLiteral("READ EEPROM"));
        if (!data)
            return out;
        area += *data;
        Yield();
    }
    out.found = true;
    out.message = tw::BytesToHex(area.mid(walk.valueOffset));
    return out;
}

} // namespace type5
