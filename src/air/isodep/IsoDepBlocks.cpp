#include "air/isodep/IsoDepBlocks.h"

#include "shell/Crc.h"

#include <QByteArray>

namespace type4a {

namespace {

// The cleaned text of an answer: "SOF", "EOF" and blanks removed.
QString Cleaned(const QString& block)
{
    QString t = block;
    t.remove(QStringLiteral("SOF")).remove(QStringLiteral("EOF")).remove(' ');
    return t;
}

// Byte k (1-based) and bytes from..to (1-based, inclusive) of a cleaned text.
QString ByteAt(const QString& t, int k) { return t.mid(2 * (k - 1), 2); }
QString Bytes(const QString& t, int from, int to) { return to < from ? QString() : t.mid(2 * (from - 1), 2 * (to - from + 1)); }

// Bytes at..at+1 are the CRC of bytes 1..at-1.
bool CrcAt(const QString& t, int at, const IsoDepAir& air)
{
    if (at < 2)
        return false;
    const QString crc = air.crcOfHex(Bytes(t, 1, at - 1));
    return !crc.isEmpty() && crc.compare(Bytes(t, at, at + 1), Qt::CaseInsensitive) == 0;
}

int ValueOf(const QString& twoDigits) { return twoDigits.size() == 2 ? HexNumber(twoDigits).value_or(-1) : -1; }

}  // namespace

const IsoDepAir& IsoDepAirA()
{
    static const IsoDepAir air{&tw::CRC_A_OfHexString, " 08", true, true, true, isodep::kType4APaneStatusWords,
                               {"35C0", "E6D7", "E0B4", "1851"}, {"28", true, false, false}, true};
    return air;
}

const IsoDepAir& IsoDepAirB()
{
    static const IsoDepAir air{&tw::CRC_B_OfHexString, "", false, false, false, isodep::kConsoleStatusWords,
                               {"B7D4", "6076", "6615", "FF40"}, {"", false, false, false}, false};
    return air;
}

bool CarriesPassword(const QString& ins)
{
    const QString i = ins.toUpper();
    return i == u"20" || i == u"24";
}

std::optional<int> HexNumber(const QString& digits)
{
    bool ok = false;
    const int v = digits.toInt(&ok, 16);
    if (!ok || digits.isEmpty())
        return std::nullopt;
    return v;
}

std::optional<QString> RowCrc(const QString& joined, const IsoDepAir& air)
{
    const qsizetype n = joined.size() / 2;
    if (n == 0)
        return std::nullopt;
    const QString crc = air.crcOfHex(joined.left(2 * n));
    if (crc.isEmpty())
        return std::nullopt;
    return crc;
}

IBlockAnswer ShowIBlockAnswer(const QString& block, bool withDid, const IsoDepAir& air)
{
    const QString t = Cleaned(block);
    const int n = static_cast<int>(t.size() / 2);
    IBlockAnswer a;
    if (withDid) {
        if (n < 6)
            return a;
        a.pcb = ByteAt(t, 1);
        a.did = ByteAt(t, 2);
        if (CrcAt(t, 5, air)) {
            a.sw1 = ByteAt(t, 3);
            a.sw2 = ByteAt(t, 4);
            a.crc = Bytes(t, 5, 6);
        } else if (CrcAt(t, n - 1, air)) {
            // A chained block carries no status word: all of it is data.
            const bool chained = ValueOf(a.pcb) >= 0 && (ValueOf(a.pcb) & 0x10);
            a.data = Bytes(t, 3, chained ? n - 2 : n - 4);
            a.crc = Bytes(t, n - 1, n);
        } else if (ValueOf(a.pcb) != 0) {
            a.data = Bytes(t, 3, n);
        } else {
            a = {};
        }
        return a;
    }
    if (n < 4)
        return a;
    if (CrcAt(t, 4, air)) {
        a.pcb = ByteAt(t, 1);
        a.sw1 = ByteAt(t, 2);
        a.sw2 = ByteAt(t, 3);
        a.crc = Bytes(t, 4, 5);
        return a;
    }
    const int pcb = ValueOf(ByteAt(t, 1));
    if (pcb >= 0 && (pcb & 0x10)) {
        a.pcb = ByteAt(t, 1);
        a.data = Bytes(t, 2, n - 2);
        return a;
    }
    if (!CrcAt(t, n - 1, air))
        return a;
    a.pcb = ByteAt(t, 1);
    a.sw1 = ByteAt(t, n - 3);
    a.sw2 = ByteAt(t, n - 2);
    a.crc = Bytes(t, n - 1, n);
    const bool success = (a.sw1 + a.sw2) == "9000" || (air.successOnSw1Of90 && a.sw1 == "90");
    a.data = Bytes(t, 2, success ? n - 4 : n - 2);
    return a;
}

RBlockAnswer ShowRBlockAnswer(const QString& block, bool withDid, const IsoDepAir& air)
{
    const QString t = Cleaned(block);
    const int n = static_cast<int>(t.size() / 2);
    RBlockAnswer a;
    if (n < 3 || n > 4)
        return a;
    a.pcb = ByteAt(t, 1);
    a.crc = t.right(4);
    if (withDid && n == 4)
        a.did = ByteAt(t, 2);
    return a;
}

SResAnswer ShowSResAnswer(const QString& block, bool withDid, const IsoDepAir& air)
{
    const QString t = Cleaned(block);
    const int n = static_cast<int>(t.size() / 2);
    SResAnswer a;
    const int crcAt = withDid ? 3 : 2;
    if (n < crcAt + 1 || !CrcAt(t, crcAt, air))
        return a;
    a.pcb = ByteAt(t, 1);
    if (withDid)
        a.did = ByteAt(t, 2);
    a.crc = Bytes(t, crcAt, crcAt + 1);
    return a;
}

SReqAnswer ShowSReqAnswer(const QString& block, bool withDid, const IsoDepAir& air)
{
    const QString t = Cleaned(block);
    const int n = static_cast<int>(t.size() / 2);
    SReqAnswer a;
    const int crcAt = withDid ? 4 : 3;
    if (n < crcAt + 1 || !CrcAt(t, crcAt, air))
        return a;
    a.pcb = ByteAt(t, 1);
    if (withDid)
        a.did = ByteAt(t, 2);
    a.wtxm = ByteAt(t, crcAt - 1);
    a.crc = Bytes(t, crcAt, crcAt + 1);
    return a;
}

BlockKind KindOfBlock(const QString& block)
{
    const int pcb = ValueOf(Cleaned(block).left(2));
    if (pcb < 0 || pcb == 0xFF)
        return BlockKind::Unknown;
    if ((pcb & 0xF0) == 0x00)
        return BlockKind::IBlock;
    if ((pcb & 0xF0) == 0x10)
        return BlockKind::ChainedIBlock;
    if ((pcb & 0xE0) == 0xA0)
        return BlockKind::RBlock;
    if ((pcb & 0xF0) == 0xF0)
        return BlockKind::WtxRequest;
    if ((pcb & 0xF0) == 0xC0)
        return BlockKind::Deselect;
    return BlockKind::Unknown;
}

QString KindLabel(BlockKind kind)
{
    switch (kind) {
    case BlockKind::IBlock:
    case BlockKind::ChainedIBlock: return QStringLiteral("I-block answer");
    case BlockKind::RBlock: return QStringLiteral("R-block answer");
    case BlockKind::WtxRequest: return QStringLiteral("S-block WTX answer");
    case BlockKind::Deselect: return QStringLiteral("S-block DESELECT answer");
    case BlockKind::Unknown: break;
    }
    return QStringLiteral("Unknown answer");
}

std::optional<QString> BlockOfReaderAnswer(const QString& readerAnswer, int trailerBytes)
{
    if (readerAnswer.startsWith(QStringLiteral("80032800")) || readerAnswer.startsWith(QStringLiteral("8000")))
        return QString();
    if (!readerAnswer.startsWith(QStringLiteral("80")))
        return std::nullopt;
    const int length = ValueOf(readerAnswer.mid(2, 2));
    if (length < trailerBytes)
        return QString();  // no room for the tag's block: no answer
    return readerAnswer.mid(4, 2 * (length - trailerBytes));
}

QString StatusWordOf(const QString& block)
{
    if (block.size() < 8)
        return block.left(4);
    return block.mid(block.size() - 8, 4);
}

bool IsSuccessStatus(const QString& statusWord, const IsoDepAir& air)
{
    return air.successOnSw1Of90 ? statusWord.left(2) == QStringLiteral("90") : statusWord == QStringLiteral("9000");
}

QString StatusWordText(const QString& statusWord, const IsoDepAir& air)
{
    return isodep::StatusWordText(statusWord, air.statusWords);
}

}  // namespace type4a
