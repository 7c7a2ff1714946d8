#include "dyntag/DynTagCommands.h"

#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Crc.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"

#include <functional>

namespace dyntag {

using iso15693::TagAnswer;

const QList<iso15693::ErrorCodeRow> kDynTagErrorRows = {{"01", "(01) MailBox not available"}};

QString ISO15693_ErrorCodeText(const QString& code)
{
    return iso15693::ISO15693_ErrorCodeText(code, kDynTagErrorRows);
}

quint16 CRC16_calculation(qint16 number_of_databytes, const QByteArray& array_of_databytes)
{
    quint16 crc = 0xFFFF;
    const int n = qMin<int>(number_of_databytes, array_of_databytes.size());
    for (int i = 0; i < n; ++i) {
        crc ^= static_cast<quint8>(array_of_databytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0x8408) : static_cast<quint16>(crc >> 1);
    }
    return static_cast<quint16>(~crc);
}

QString CRC16_HexFrame(const QString& hexFrame)
{
    const QByteArray bytes = QByteArray::fromHex(tw::RemoveBlanks(hexFrame).left(62).toLatin1());
    const quint16 crc = CRC16_calculation(static_cast<qint16>(bytes.size()), bytes);
    return tw::HexFormatN(crc & 0xFF, 2) + tw::HexFormatN(crc >> 8, 2);
}

namespace {

const QString kMaker = QString::fromLatin1(iso15693::kMakerCode);

// What a response is, by its flags byte.
enum class Kind { None, Success, TagError, Other };

Kind KindOf(const TagAnswer& a)
{
    if (!a.hasFrame || a.frame.isEmpty())
        return Kind::None;
    const QString flags = a.ResponseFlags();
    if (flags == QLatin1String("00"))
        return Kind::Success;
    if (flags == QLatin1String("01"))
        return Kind::TagError;
    return Kind::Other;
}

QString ErrorText(const TagAnswer& a) { return ISO15693_ErrorCodeText(a.Byte(1)); }
// What an item without a response says; after a collision, that more than one tag answered.
QString NoAnswerText(const TagAnswer& a) { return iso15693::WithCollisionLine(a, QStringLiteral("no detected answer")); }
QString FormatText(const TagAnswer& a) { return QStringLiteral("(") + a.ResponseFlags() + QStringLiteral(") Answer format problem"); }

// A frame kept whose status also flags a collision (its CRC held, yet more than one tag
// answered): the explanation the procedure left names the collision after it, once.
void NameCollision(DynTagHost& host, const TagAnswer& a)
{
    if (!a.hasFrame || !a.collision)
        return;
    const QString text = host.explanation();
    if (!text.endsWith(QLatin1String(tw::kCollisionLine)))
        host.setExplanation(tw::WithCollisionLine(text));
}

qint32 ResponseLength(const TagAnswer& a) { return a.hasFrame ? a.frame.size() : 0; }

// Byte k (from 0) of a hex text; past its end `missing` (two blanks where a short
// response must keep its columns, nothing in message lines).
QString ByteOrBlanks(const QString& hex, qint64 k, const QString& missing = QStringLiteral("  "))
{
    const QString b = hex.mid(int(2 * k), 2);
    return b.size() == 2 ? b : missing;
}

// One block (or register) as the read view shows it: each byte "XX "; with the security
// status (option flag) "SS   XX XX ...".
QString BlockLine(const QString& data, qint64 startByte, int blockBytes, bool withStatus,
                  const QString& missing = QStringLiteral("  "))
{
    QString text;
    qint64 at = startByte;
    if (withStatus)
        text = ByteOrBlanks(data, at++, missing) + QStringLiteral("   ");
    for (int j = 0; j < blockBytes; ++j)
        text += ByteOrBlanks(data, at + j, missing) + QLatin1Char(' ');
    return text;
}

// The first data byte and a blank: what register commands keep of their response.
QString FirstByteItem(const TagAnswer& a) { return ByteOrBlanks(a.Data(), 0) + QLatin1Char(' '); }

QString TwoBytes(qint32 v) { return iso15693::BlockNumberText(v, 2); }

// A block number (or count) field of one or two bytes, masked to its field: a block number
// beyond it never widens the request to a three-digit byte.
QString BlockField(qint32 value, int addressBytes)
{
    return iso15693::BlockNumberText(value & (addressBytes == 1 ? 0xFF : 0xFFFF), addressBytes);
}

// The response analysis every procedure shares: the item it keeps (the reader's answer
// when no response came, the error or the format text, which the explanation box shows
// too) and, for a success, what `success` makes of it. Procedures with a result label
// (`writeTime`) show "OK" on success and "HS" on a tag error.
QString Analyse(DynTagHost& host, const TagAnswer& a, const std::function<QString()>& success, bool writeTime)
{
    switch (KindOf(a)) {
    case Kind::None:
        if (writeTime)
            host.showResultLabel(std::nullopt, false);
        return iso15693::WithCollisionLine(a, host.answerBoxText());
    case Kind::Success:
        if (writeTime)
            host.showResultLabel(QStringLiteral("OK"), true);
        return success();
    case Kind::TagError:
        if (writeTime)
            host.showResultLabel(QStringLiteral("HS"), false);
        host.setExplanation(ErrorText(a));
        return ErrorText(a);
    case Kind::Other:
        if (writeTime)
            host.showResultLabel(std::nullopt, false);
        host.setExplanation(FormatText(a));
        return FormatText(a);
    }
    return QString();
}

// A success that shows "Data = " and the item.
std::function<QString()> ShowData(DynTagHost& host, const QString& item)
{
    return [&host, item] {
        host.setExplanation(QStringLiteral("Data = ") + item);
        return item;
    };
}

// A success of a write: "Done", and the item it keeps.
std::function<QString()> Done(DynTagHost& host, const QString& item)
{
    return [&host, item] {
        host.setExplanation(QStringLiteral("Done"));
        return item;
    };
}

} // namespace

// ---- shared steps ---------------------------------------------------------------------

quint8 DynTagCommands::flags(bool withOption) const
{
    iso15693::FlagRule rule;
    rule.select = host_.selectFlag();
    rule.address = host_.addressFlag();
    rule.option = withOption && host_.optionFlag();
    rule.dataRateOption = host_.dataRateOption();
    return iso15693::RequestFlags(tw::App().gRequestFlagsBase, rule);
}

QString DynTagCommands::uid() const
{
    return host_.addressFlag() ? tw::App().gSelectedUidLsbFirst : QString();
}

iso15693::Exchange DynTagCommands::run(const QString& request, const QString& title, bool log, bool acceptLong,
                                       const QVector<tw::MaskRange>& mask)
{
    iso15693::CommandExchange cmd;
    cmd.request = tw::RemoveBlanks(request);
    cmd.title = title;
    cmd.log = log;
    cmd.acceptLong = acceptLong;
    cmd.mask = mask;
    return host_.link().Run(cmd);
}

bool DynTagCommands::stopRequested() const { return tw::App().gStopRequested; }

// ---- single block reads -------------------------------------------------------------

struct DynTagCommands::SingleRead {
    const char* code;
    bool custom;
    int addressBytes;
    const char* title;
    qint32 stopValue;  // the fast forms also clear the stop request
};

qint32 DynTagCommands::singleRead(const SingleRead& row, qint32 first, qint32 count, qint32 blockSize)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    app.gTagMemory.Clear();
    const quint8 f = flags();
    const auto stop = [&] {
        if (row.custom)
            app.gStopRequested = false;
        return row.stopValue;
    };
    qint32 block = first;
    qint32 result = 0;
    for (qint32 k = 0; k < count; ++k) {
        const QString request = iso15693::BuildRequest(f, QString::fromLatin1(row.code), row.custom, uid(),
                                                       BlockField(block, row.addressBytes));
        const auto x = run(request, QString::fromLatin1(row.title), host_.alwaysLog());
        const TagAnswer& a = x.answer;
        result = ResponseLength(a);
        app.gTagMemory.AddItem(
            Analyse(host_, a, ShowData(host_, BlockLine(a.Data(), 0, blockSize, host_.optionFlag())), false));
        NameCollision(host_, a);
        iso15693::Yield();
        block = (block + 1) & app.gLastPageIndex;
        if (stopRequested())
            return stop();
    }
    if (stopRequested())
        return stop();
    return result;
}

qint32 DynTagCommands::ISO15693_ReadSingleBlock(qint32 f, qint32 n, qint32 size)
{
    return singleRead({"20", false, 1, "READ SINGLE BLOCK", -1}, f, n, size);
}
qint32 DynTagCommands::ISO15693_ExtendedReadSingleBlock(qint32 f, qint32 n, qint32 size)
{
    return singleRead({"30", false, 2, "EXTENDED READ SINGLE BLOCK", -1}, f, n, size);
}
qint32 DynTagCommands::ISO15693_FastReadSingleBlock(qint32 f, qint32 n, qint32 size)
{
    return singleRead({"C0", true, 1, "FAST READ SINGLE BLOCK", -99}, f, n, size);
}
qint32 DynTagCommands::ISO15693_FastExtendedReadSingleBlock(qint32 f, qint32 n, qint32 size)
{
    return singleRead({"C4", true, 2, "FAST EXTENDED READ SINGLE BLOCK", -99}, f, n, size);
}

// ---- block writes and locks -----------------------------------------------------------

struct DynTagCommands::BlockWrite {
    const char* code;
    int addressBytes;
    bool multiple;         // a block count field, one outcome item per block
    bool explainNoAnswer;  // Write Single Block also shows the reader's answer
    const char* title;
    bool logAlways = false;  // the locks log whatever the log option says
};

qint32 DynTagCommands::blockWrite(const BlockWrite& row, qint32 first, const QString& data, qint32 count)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    host_.beginResultLabel();
    QString params = BlockField(first, row.addressBytes);
    if (row.multiple)
        params += row.addressBytes == 1 ? tw::HexFormatN(count - 1, 2) : TwoBytes(count - 1);
    params += data;
    const auto x = run(iso15693::BuildRequest(flags(), QString::fromLatin1(row.code), false, uid(), params),
                       QString::fromLatin1(row.title), row.logAlways || host_.alwaysLog());
    const TagAnswer& a = x.answer;
    const qint32 result = ResponseLength(a);
    const QString item = Analyse(host_, a, Done(host_, QStringLiteral("(00) No error during Prog sequence")), true);
    if (KindOf(a) == Kind::None && row.explainNoAnswer)
        host_.setExplanation(item);
    NameCollision(host_, a);
    for (qint32 k = 0; k < (row.multiple ? count : 1); ++k)
        app.gTagMemory.AddItem(item);
    iso15693::Yield();
    return result;
}

qint32 DynTagCommands::ISO15693_WriteSingleBlock(qint32 block, const QString& data, qint32)
{
    return blockWrite({"21", 1, false, true, "WRITE SINGLE BLOCK"}, block, data, 1);
}
qint32 DynTagCommands::ISO15693_ExtendedWriteSingleBlock(qint32 block, const QString& data, qint32)
{
    return blockWrite({"31", 2, false, false, "EXTENDED WRITE SINGLE BLOCK"}, block, data, 1);
}
qint32 DynTagCommands::ISO15693_WriteMultipleBlocks(qint32 first, const QString& data, qint32 count)
{
    return blockWrite({"24", 1, true, false, "WRITE MULTIPLE BLOCKS"}, first, data, count);
}
qint32 DynTagCommands::ISO15693_ExtendedWriteMultipleBlocks(qint32 first, const QString& data, qint32 count)
{
    return blockWrite({"34", 2, true, false, "EXTENDED WRITE MULTIPLE BLOCKS"}, first, data, count);
}

// The locks log always and leave exactly their own outcome in the buffer.
void DynTagCommands::lock(const BlockWrite& row, qint32 block)
{
    tw::App().gTagMemory.Clear();
    blockWrite(row, block, QString(), 1);
}

void DynTagCommands::ISO15693_LockBlock(qint32 block)
{
    lock({"22", 1, false, false, host_.lockBlockTitle(), true}, block);
}
void DynTagCommands::ISO15693_ExtendedLockBlock(qint32 block)
{
    lock({"32", 2, false, false, "EXTENDED LOCK", true}, block);
}

// ---- multiple block reads and block security status ----------------------------------

struct DynTagCommands::MultipleRead {
    const char* code;
    bool custom;
    int addressBytes;
    const char* title;
};

// One request for the whole range; every outcome leaves one item per block.
qint32 DynTagCommands::multipleRead(const MultipleRead& row, qint32 first, qint32 count, qint32 blockSize)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    const QString countField =
        row.addressBytes == 1 ? tw::HexFormatN((count - 1) & 0xFF, 2) : TwoBytes(count - 1);
    const QString params = BlockField(first, row.addressBytes) + countField;
    const auto x = run(iso15693::BuildRequest(flags(), QString::fromLatin1(row.code), row.custom, uid(), params),
                       QString::fromLatin1(row.title), host_.alwaysLog(), true);
    const TagAnswer& a = x.answer;
    const bool withStatus = host_.optionFlag();
    QStringList items;
    qint32 result = 0;
    switch (KindOf(a)) {
    case Kind::None:
        for (qint32 k = 0; k < count; ++k)
            items << NoAnswerText(a);
        break;
    case Kind::Success: {
        QString text = QStringLiteral("Data = ");
        const int stride = blockSize + (withStatus ? 1 : 0);
        for (qint32 k = 0; k < count; ++k) {
            items << BlockLine(a.Data(), qint64(k) * stride, blockSize, withStatus);
            text += items.last();
        }
        host_.setExplanation(text);
        result = ResponseLength(a);
        break;
    }
    case Kind::TagError:
        for (qint32 k = 0; k < count; ++k)
            items << ErrorText(a);
        host_.setExplanation(ErrorText(a));
        break;
    case Kind::Other:
        for (qint32 k = 0; k < count; ++k)
            items << QStringLiteral("no Tag answer");
        host_.setExplanation(QStringLiteral("no Tag answer"));
        break;
    }
    NameCollision(host_, a);
    for (const QString& item : items)
        app.gTagMemory.AddItem(item);
    iso15693::Yield();
    return result;
}

qint32 DynTagCommands::ISO15693_ReadMultipleBlocks(qint32 f, qint32 n, qint32 size)
{
    return multipleRead({"23", false, 1, "READ MULTIPLE BLOCKS"}, f, n, size);
}
qint32 DynTagCommands::ISO15693_ExtendedReadMultipleBlocks(qint32 f, qint32 n, qint32 size)
{
    return multipleRead({"33", false, 2, "EXTENDED READ MULTIPLE BLOCKS"}, f, n, size);
}
qint32 DynTagCommands::ISO15693_FastReadMultipleBlocks(qint32 f, qint32 n, qint32 size)
{
    return multipleRead({"C3", true, 1, "FAST READ MULTIPLE BLOCKS"}, f, n, size);
}
qint32 DynTagCommands::ISO15693_FastExtendedReadMultipleBlocks(qint32 f, qint32 n, qint32 size)
{
    return multipleRead({"C5", true, 2, "FAST EXTENDED READ MULTIPLE BLOCKS"}, f, n, size);
}

qint32 DynTagCommands::securityStatus(bool extended, qint32 first, qint32 count)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    const int bytes = extended ? 2 : 1;
    const QString params = BlockField(first, bytes) + BlockField(count - 1, bytes);
    const auto x = run(iso15693::BuildRequest(flags(), extended ? QStringLiteral("3C") : QStringLiteral("2C"), false,
                                              uid(), params),
                       extended ? QString::fromLatin1(host_.revision().extendedSecurityStatusTitle)
                                : QStringLiteral("GET MULTIPLE BLOCK SECURITY STATUS"),
                       host_.alwaysLog(), true);
    const TagAnswer& a = x.answer;
    const Kind kind = KindOf(a);
    QString text = QStringLiteral("Data = ");
    for (qint32 k = 0; k < count; ++k) {
        QString item;
        switch (kind) {
        case Kind::None: item = NoAnswerText(a); break;
        case Kind::Success:
            item = ByteOrBlanks(a.Data(), k);
            text += QLatin1Char(' ') + item;
            break;
        case Kind::TagError: item = ErrorText(a); break;
        case Kind::Other: item = QStringLiteral("no Tag answer"); break;
        }
        app.gTagMemory.AddItem(item);
    }
    if (kind == Kind::Success)
        host_.setExplanation(text);
    else if (kind == Kind::TagError)
        host_.setExplanation(ErrorText(a));
    else if (kind == Kind::Other)
        host_.setExplanation(QStringLiteral("no Tag answer"));
    NameCollision(host_, a);
    iso15693::Yield();
    return kind == Kind::Success ? ResponseLength(a) : 0;
}

qint32 DynTagCommands::ISO15693_GetMultipleBlockSecurityStatus(qint32 f, qint32 n) { return securityStatus(false, f, n); }
qint32 DynTagCommands::ISO15693_ExtendedGetMultipleBlockSecurityStatus(qint32 f, qint32 n)
{
    return securityStatus(true, f, n);
}

// ---- mailbox --------------------------------------------------------------------------

struct DynTagCommands::Mailbox {
    bool fast;
    const DynTagRevision& revision;
    // The fast forms are the revision's own codes; a command the revision has no fast form
    // of goes out in its normal form, never with a code the tag does not know.
    const char* fastCode(char normal) const
    {
        switch (normal) {
        case 'A': return revision.fastWriteMessageCode;
        case 'B': return revision.fastReadMessageLengthCode;
        case 'C': return revision.fastReadMessageCode;
        default: return nullptr;
        }
    }
    QString code(char normal) const
    {
        if (const char* f = fast ? fastCode(normal) : nullptr)
            return QString::fromLatin1(f);
        return QLatin1Char('A') + QString(QLatin1Char(normal));
    }
    QString title(const char* normal) const
    {
        if (fast && normal == revision.readMessageTitle)
            return QString::fromLatin1(revision.fastReadMessageTitle);
        const bool fastForm = fast && ((normal == revision.readMessageLengthTitle && revision.fastReadMessageLengthCode)
                                       || (normal == revision.writeMessageTitle && revision.fastWriteMessageCode));
        return (fastForm ? QStringLiteral("FAST ") : QString()) + QString::fromLatin1(normal);
    }
};

qint32 DynTagCommands::readMessageLength(const Mailbox& row)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    app.gTagMemory.Clear();
    const auto x = run(iso15693::BuildRequest(flags(), row.code('B'), true, uid()),
                       row.title(row.revision.readMessageLengthTitle), host_.alwaysLog());
    const TagAnswer& a = x.answer;
    host_.setMessageLength(QStringLiteral("XX"));
    if (KindOf(a) == Kind::Success && a.statusByte == QLatin1String("00"))
        host_.setMessageLength(a.Byte(1));
    app.gTagMemory.AddItem(Analyse(host_, a, ShowData(host_, FirstByteItem(a)), false));
    NameCollision(host_, a);
    return stopRequested() ? -1 : ResponseLength(a);
}

qint32 DynTagCommands::readMessage(const Mailbox& row, qint32 pointer, qint32 count, qint32 blockSize)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    app.gTagMemory.Clear();
    const QString params = tw::HexFormatN(pointer, 2) + tw::HexFormatN(count - 1, 2);
    const auto x = run(iso15693::BuildRequest(flags(), row.code('C'), true, uid(), params),
                       row.title(row.revision.readMessageTitle), host_.alwaysLog(), true);
    const TagAnswer& a = x.answer;
    // The earlier revision's fast read lists one line per started four bytes asked for,
    // its error and format outcomes once per line, and blank groups past the data.
    const bool byCount = row.fast && row.revision.fastMessageLinesByCount;
    const qint32 askedLines = (count - 1) / 4 + 1;
    const auto addLines = [&](const QString& item) {
        for (qint32 i = 0; i < (byCount ? askedLines : 1); ++i)
            app.gTagMemory.AddItem(item);
    };
    qint32 result = 0;
    switch (KindOf(a)) {
    case Kind::None: app.gTagMemory.AddItem(NoAnswerText(a)); break;
    case Kind::Success: {
        const QString message = a.Data();
        const qint32 bytes = message.size() / 2;
        QString text = QStringLiteral("Data = ");
        // Lines of blockSize bytes, one per started group of four message bytes.
        const qint32 lines = byCount ? askedLines : (bytes + 3) / 4;
        const QString missing = byCount ? QStringLiteral("  ") : QString();
        for (qint32 i = 0; i < lines; ++i) {
            const QString line = BlockLine(message, qint64(i) * blockSize, blockSize, false, missing);
            app.gTagMemory.AddItem(line);
            text += line;
        }
        // The read view lists one line even for an answer without data.
        if (lines == 0 && row.revision.emptyMessageKeepsOneLine)
            app.gTagMemory.AddItem(QString());
        host_.setExplanation(text);
        result = message.size();
        break;
    }
    case Kind::TagError:
        addLines(ErrorText(a));
        host_.setExplanation(ErrorText(a));
        break;
    case Kind::Other:
        addLines(QStringLiteral("no Tag answer"));
        if (byCount)
            host_.setExplanation(QStringLiteral("no Tag answer"));
        break;
    }
    NameCollision(host_, a);
    iso15693::Yield();
    return stopRequested() ? -1 : result;
}

void DynTagCommands::writeMessage(const Mailbox& row, const QString& data, const QString& lengthField)
{
    host_.setExplanation(QString());
    host_.beginResultLabel();
    const auto x = run(iso15693::BuildRequest(flags(), row.code('A'), true, uid(), lengthField + data),
                       row.title(row.revision.writeMessageTitle), true);
    const TagAnswer& a = x.answer;
    tw::App().gTagMemory.AddItem(Analyse(host_, a, Done(host_, QString()), true));
    NameCollision(host_, a);
    iso15693::Yield();
}

qint32 DynTagCommands::ISO15693_ReadMessageLength() { return readMessageLength({false, host_.revision()}); }
qint32 DynTagCommands::ISO15693_FastReadMessageLength() { return readMessageLength({true, host_.revision()}); }
qint32 DynTagCommands::ISO15693_ReadMessage(qint32 p, qint32 n, qint32 size)
{
    return readMessage({false, host_.revision()}, p, n, size);
}
qint32 DynTagCommands::ISO15693_FastReadMessage(qint32 p, qint32 n, qint32 size)
{
    return readMessage({true, host_.revision()}, p, n, size);
}
void DynTagCommands::ISO15693_WriteMessage(const QString& d, const QString& l)
{
    writeMessage({false, host_.revision()}, d, l);
}
void DynTagCommands::ISO15693_FastWriteMessage(const QString& d, const QString& l)
{
    writeMessage({true, host_.revision()}, d, l);
}

// ---- registers ------------------------------------------------------------------------

namespace {

// The dynamic registers by pointer: the name in the log titles.
QString DynamicRegisterName(qint32 pointer)
{
    switch (pointer) {
    case 0x00: return QStringLiteral("GPO_CTRL_Dyn");
    case 0x02: return QStringLiteral("EH_CTRL_Dyn");
    case 0x0D: return QStringLiteral("MB_CTRL_Dyn");
    default: return QString();
    }
}

// Outcome of a register write (static or dynamic): the first data byte and a blank, "Done",
// and "OK" or "HS" as the block writes show them.
QString RegisterWriteOutcome(DynTagHost& host, const TagAnswer& a)
{
    return Analyse(host, a, Done(host, FirstByteItem(a)), host.revision().registerWritesShowResult);
}

} // namespace

qint32 DynTagCommands::readDynamic(bool fast, qint32 pointer)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    app.gTagMemory.Clear();
    host_.showDynamicBits(pointer, std::nullopt);
    const DynTagRevision& rev = host_.revision();
    fast = fast && rev.fastReadDynamicCode;
    const QString title = (fast ? QStringLiteral("FAST ") : QString())
                          + RevisionTitle(rev.readDynamicTitle, pointer, DynamicRegisterName(pointer));
    const QString code = QString::fromLatin1(fast ? rev.fastReadDynamicCode : rev.readDynamicCode);
    const auto x = run(iso15693::BuildRequest(flags(), code, true, uid(), tw::HexFormatN(pointer, 2)),
                       title, host_.alwaysLog());
    const TagAnswer& a = x.answer;
    const QString item = Analyse(host_, a, ShowData(host_, FirstByteItem(a)), false);
    if (KindOf(a) == Kind::Success) {
        const QString digits = a.Data().left(2);
        bool ok = false;
        const int value = digits.size() == 2 ? digits.toInt(&ok, 16) : 0;
        if (ok)
            host_.showDynamicBits(pointer, static_cast<quint8>(value));
        if (pointer == 0x0D && !fast)
            host_.setDynCfg0D(ok ? digits : QStringLiteral("XX"));
    }
    NameCollision(host_, a);
    app.gTagMemory.AddItem(item);
    return stopRequested() ? -1 : ResponseLength(a);
}

void DynTagCommands::writeDynamic(bool fast, const QString& value, qint32 pointer)
{
    host_.setExplanation(QString());
    // Emptied whatever the revision: the "OK" of an earlier command never stands beside a
    // register write, even where the revision's register writes show no outcome.
    host_.beginResultLabel();
    const DynTagRevision& rev = host_.revision();
    fast = fast && rev.fastWriteDynamicCode;
    // The fast titles open with two parentheses, as the window's log has always shown them.
    const QString title =
        fast ? QStringLiteral("FAST WRITE DYNAMIC CONFIGURATION ((") + DynamicRegisterName(pointer)
                   + QStringLiteral(" @0x") + tw::HexFormatN(pointer, 2) + QStringLiteral(")")
             : RevisionTitle(rev.writeDynamicTitle, pointer, DynamicRegisterName(pointer));
    const QString code = QString::fromLatin1(fast ? rev.fastWriteDynamicCode : rev.writeDynamicCode);
    const auto x = run(iso15693::BuildRequest(flags(), code, true, uid(), tw::HexFormatN(pointer, 2) + value),
                       title, true);
    tw::App().gTagMemory.AddItem(RegisterWriteOutcome(host_, x.answer));
    NameCollision(host_, x.answer);
    iso15693::Yield();
}

void DynTagCommands::WriteDynamicRegister02(const QString& value)
{
    host_.setExplanation(QString());
    host_.beginResultLabel();
    const DynTagRevision& rev = host_.revision();
    const auto x = run(iso15693::BuildRequest(flags(), QString::fromLatin1(rev.writeDynamicCode), true, uid(),
                                              QStringLiteral("02") + value),
                       QString::fromLatin1(rev.ehOneClickWriteTitle), true);
    Analyse(host_, x.answer, Done(host_, FirstByteItem(x.answer)), true);
    NameCollision(host_, x.answer);
    iso15693::Yield();
}

qint32 DynTagCommands::ISO15693_ReadDynamicConfiguration(qint32 pointer) { return readDynamic(false, pointer); }
qint32 DynTagCommands::ISO15693_FastReadDynamicConfiguration(qint32 pointer) { return readDynamic(true, pointer); }
void DynTagCommands::ISO15693_WriteDynamicConfiguration(const QString& v, qint32 p) { writeDynamic(false, v, p); }
void DynTagCommands::ISO15693_FastWriteDynamicConfiguration(const QString& v, qint32 p) { writeDynamic(true, v, p); }

int StaticRegisterRow(int pointer, bool vx40gmLayout)
{
    if (vx40gmLayout) {
        if (pointer >= 0x03 && pointer <= 0x0A)
            return pointer - 2;
        return pointer == 0x0F ? 9 : 0;
    }
    if (pointer >= 0x00 && pointer <= 0x0A)
        return pointer + 1;
    if (pointer >= 0x0D && pointer <= 0x0F)
        return pointer - 1;
    return 0;
}

QList<int> StaticRegisterPointers(bool vx40gmLayout)
{
    QList<int> pointers;
    for (int p = 0; p <= 0x0F; ++p)
        if (StaticRegisterRow(p, vx40gmLayout))
            pointers << p;
    return pointers;
}

qint32 DynTagCommands::ISO15693_ReadConfiguration(qint32 firstPointer, qint32 registerCount, qint32 bytes)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    app.gTagMemory.Clear();
    const quint8 f = flags();
    const bool gm = host_.vx40gmLayout();
    qint32 pointer = firstPointer;
    qint32 result = 0;
    for (qint32 k = 0; k < registerCount; ++k) {
        // A full run steps over the gaps of the map.
        if (!gm && k == 11 && registerCount == 14)
            pointer += 2;
        if (gm && k == 8)
            pointer += 4;
        const auto x = run(iso15693::BuildRequest(f, QStringLiteral("A0"), true, uid(), tw::HexFormatN(pointer, 2)),
                           QString::fromLatin1(host_.revision().readConfigurationTitle), host_.alwaysLog());
        const TagAnswer& a = x.answer;
        result = ResponseLength(a);
        const QString item = Analyse(host_, a, ShowData(host_, BlockLine(a.Data(), 0, bytes, host_.optionFlag())), false);
        const int row = StaticRegisterRow(pointer, gm);
        if (KindOf(a) == Kind::Success && row)
            host_.showStaticRegister(row, QLatin1Char(' ') + item);
        NameCollision(host_, a);
        app.gTagMemory.AddItem(item);
        iso15693::Yield();
        ++pointer;
        if (stopRequested())
            return -1;
    }
    return result;
}

void DynTagCommands::ISO15693_WriteConfiguration(const QString& value, const QString& pointer, const QString& title)
{
    host_.setExplanation(QString());
    // Emptied whatever the revision: the "OK" of an earlier command never stands beside a
    // register write, even where the revision's register writes show no outcome.
    host_.beginResultLabel();
    const QString caption = title.isEmpty() ? QString::fromLatin1(host_.revision().writeConfigurationTitle) : title;
    const auto x = run(iso15693::BuildRequest(flags(), QStringLiteral("A1"), true, uid(), pointer + value), caption, true);
    tw::App().gTagMemory.AddItem(RegisterWriteOutcome(host_, x.answer));
    NameCollision(host_, x.answer);
    iso15693::Yield();
}

qint32 DynTagCommands::ISO15693_ReadConfigurationBytes(qint32 pointer, qint32 count, qint32 bytes)
{
    tw::AppState& app = tw::App();
    host_.setExplanation(QString());
    app.gTagMemory.Clear();
    const auto x = run(iso15693::BuildRequest(flags(), QStringLiteral("A0"), true, uid(), tw::HexFormatN(pointer, 2)),
                       QStringLiteral("READ CONFIG"), true, true);
    const TagAnswer& a = x.answer;
    const bool withStatus = host_.optionFlag();
    QString text = QStringLiteral("Data = ");
    for (qint32 k = 0; k < count; ++k) {
        QString item;
        switch (KindOf(a)) {
        case Kind::None: item = NoAnswerText(a); break;
        case Kind::Success:
            item = BlockLine(a.Data(), qint64(k) * (bytes + (withStatus ? 1 : 0)), bytes, withStatus);
            text += item;
            host_.setExplanation(text);
            break;
        case Kind::TagError: item = ErrorText(a); host_.setExplanation(item); break;
        case Kind::Other: item = QStringLiteral("no Tag answer"); host_.setExplanation(item); break;
        }
        app.gTagMemory.AddItem(item);
    }
    NameCollision(host_, a);
    iso15693::Yield();
    iso15693::Yield();
    return ResponseLength(a);
}

// ---- passwords ------------------------------------------------------------------------

void DynTagCommands::password(bool write, const QString& number, const QString& password)
{
    host_.setExplanation(QString());
    host_.beginResultLabel();
    const QString uidText = uid();
    const QString request = iso15693::BuildRequest(flags(), write ? QStringLiteral("B1") : QStringLiteral("B3"), true,
                                                   uidText, number + password);
    // flags, code, maker code, UID, password number: the password's bytes follow.
    const int before = 4 + tw::RemoveBlanks(uidText).size() / 2;
    const int passwordBytes = tw::RemoveBlanks(password).size() / 2;
    const auto x = run(request, write ? QStringLiteral("WRITE PASSWORD") : QStringLiteral("PRESENT PASSWORD"), true,
                       false, {{before, passwordBytes}});
    const TagAnswer& a = x.answer;
    const QString success = write ? QStringLiteral("(00) No error during Write Password sequence")
                                  : QStringLiteral("(00) No error during Present Password sequence");
    QString item = Analyse(host_, a, Done(host_, success), true);
    if (KindOf(a) == Kind::Other && host_.passwordFormatNamesResultCode()) {
        item = QStringLiteral("(") + x.result.answer.left(2) + QStringLiteral(") Answer format problem");
        host_.setExplanation(item);
    }
    NameCollision(host_, a);
    tw::App().gTagMemory.AddItem(item);
    iso15693::Yield();
}

void DynTagCommands::ISO15693_PresentPassword(const QString& n, const QString& p) { password(false, n, p); }
void DynTagCommands::ISO15693_WritePassword(const QString& n, const QString& p) { password(true, n, p); }

// ---- states, AFI, DSFID, GPO ------------------------------------------------------------

struct DynTagCommands::Simple {
    const char* code;
    bool custom;
    bool optionBit;
    const char* title;
    bool emptyFrameIsFormat = false;  // Reset to Ready judges an accepted answer without frame too
};

void DynTagCommands::simple(const Simple& row, const QString& uidText, const QString& parameter)
{
    host_.setExplanation(QString());
    host_.beginResultLabel();
    const auto x = run(iso15693::BuildRequest(flags(row.optionBit), QString::fromLatin1(row.code), row.custom,
                                              uidText, parameter),
                       QString::fromLatin1(row.title), true);
    const TagAnswer& a = x.answer;
    Analyse(host_, a, Done(host_, QString()), true);
    if (KindOf(a) == Kind::None && row.emptyFrameIsFormat && a.hasFrame)
        host_.setExplanation(FormatText(a));
    NameCollision(host_, a);
    iso15693::Yield();
}

void DynTagCommands::ISO15693_Select(const QString& uidText) { simple({"25", false, false, "SELECT"}, uidText, {}); }
void DynTagCommands::ISO15693_ResetToReady(const QString&)
{
    simple({"26", false, false, "RESET TO READY", true}, uid(), {});
}
void DynTagCommands::ISO15693_StayQuiet(const QString&) { simple({"02", false, false, "STAY QUIET"}, uid(), {}); }
void DynTagCommands::WriteAFI(const QString& value) { simple({"27", false, true, "WRITE AFI"}, uid(), value); }
void DynTagCommands::ISO15693_LockAFI() { simple({"28", false, true, "LOCK AFI"}, uid(), {}); }
void DynTagCommands::WriteDSFID(const QString& value) { simple({"29", false, true, "WRITE DSFID"}, uid(), value); }
void DynTagCommands::ISO15693_LockDSFID() { simple({"2A", false, true, "LOCK DSFID"}, uid(), {}); }

void DynTagCommands::ManageGPO(const QString& value, const QString& title)
{
    const QByteArray t = title.toLatin1();
    simple({"A9", true, true, t.constData()}, uid(), value);
}

// ---- system information -----------------------------------------------------------------

namespace {

QStringList FrameSystemInfoLines(const TagAnswer& a, bool extended)
{
    if (!a.hasFrame || a.frame.isEmpty())
        return {};
    if (a.ResponseFlags() != QLatin1String("00"))
        return {ErrorText(a)};
    const QString tab = QStringLiteral("\t");
    const QString frame = a.frame;
    const auto b = [&](int k) { return frame.mid(2 * k, 2); };
    const QString info = b(1);
    bool ok = false;
    const int bits = info.toInt(&ok, 16);
    QStringList lines;
    lines << QStringLiteral(" INFORMATION FLAG : ") + info + QStringLiteral("h") << QString();
    QString uid;
    for (int k = 9; k >= 2; --k)
        uid += b(k);
    lines << QStringLiteral(" UID : ") + tab + tab + uid;
    int at = 10;
    if (bits & 0x01)
        lines << QStringLiteral(" DSFID : ") + tab + tab + b(at++) + QStringLiteral("h");
    if (bits & 0x02)
        lines << QStringLiteral(" AFI : ") + tab + tab + b(at++) + QStringLiteral("h");
    if (bits & 0x04) {
        const QString number = extended ? b(at + 1) + b(at) : b(at);
        at += extended ? 2 : 1;
        lines << QStringLiteral(" Block number : ") + tab + number + QStringLiteral("h");
        lines << QStringLiteral(" Block size : ") + tab + b(at++) + QStringLiteral("h");
    }
    if (bits & 0x08)
        lines << QStringLiteral(" IC reference : ") + tab + b(at++) + QStringLiteral("h");
    if (extended && (bits & 0x20))
        lines << QStringLiteral(" Cd List : ") + tab + tab + frame.mid(2 * at, 8);
    return lines;
}

} // namespace

QStringList SystemInfoLines(const TagAnswer& a, bool extended)
{
    return iso15693::WithCollisionLine(a, FrameSystemInfoLines(a, extended));
}

namespace {

// The lines, and on an error response "HS" and the error text.
void ShowSystemInfo(DynTagHost& host, const TagAnswer& a, bool extended)
{
    const QStringList lines = SystemInfoLines(a, extended);
    host.setSystemInfoLines(lines);
    if (KindOf(a) != Kind::None && KindOf(a) != Kind::Success) {
        host.setWriteTime(QStringLiteral("HS"));
        host.setExplanation(lines.value(0));
    }
    NameCollision(host, a);
}

} // namespace

void DynTagCommands::GetSystemInfo()
{
    // The "HS" of an earlier answer goes with its error text: a good answer shows neither.
    host_.setExplanation(QString());
    host_.setWriteTime(QString());
    host_.setSystemInfoLines({});
    const auto x = run(iso15693::BuildRequest(flags(), QStringLiteral("2B"), false, uid()),
                       QStringLiteral("GET SYSTEM INFO"), true);
    ShowSystemInfo(host_, x.answer, false);
    iso15693::Yield();
}

bool DynTagCommands::ExtendedGetSystemInfo(const QString& requestField)
{
    const QString field = tw::RemoveBlanks(requestField).toUpper();
    bool ok = !field.isEmpty() && field.size() <= 2;
    for (const QChar c : field)
        ok = ok && QStringLiteral("0123456789ABCDEF").contains(c);
    const int value = ok ? field.toInt(nullptr, 16) : 0;
    if (!ok) {
        tw::Dialogs::MsgBox(QStringLiteral("The Request Field must be one hexadecimal byte, 00 to FF."),
                            tw::vbExclamation, QStringLiteral("Hexadecimal Data Required"));
        return false;
    }
    host_.setExplanation(QString());
    host_.setWriteTime(QString());
    host_.setSystemInfoLines({});
    // The request field stands before the UID in this command.
    const QString request = iso15693::FlagsText(flags()) + QStringLiteral("3B") + tw::HexFormatN(value, 2) + uid();
    const auto x = run(request, QStringLiteral("EXTENDED GET SYSTEM INFO"), true);
    ShowSystemInfo(host_, x.answer, true);
    iso15693::Yield();
    return true;
}

} // namespace dyntag
