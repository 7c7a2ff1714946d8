/*
 * Finds the capability container of a type 4 tag through callbacks that the caller supplies.
 * Control runs in one direction: application select, CC select, length read, then chunked reads of
 * the rest, and the first failing step ends the run with its own CcEnd value. The block number
 * lives behind the port, so results must be judged in the order the blocks were sent. SelectFile
 * also serves later selects of other files in the same application.
 */
#include "air/isodep/Type4Discovery.h"

#include <algorithm>

#include "shell/HexText.h"

namespace isodep {

namespace {

// CCLEN, the first two bytes of the CC; the rest is read from offset 2 on.
constexpr int kCcFieldsFrom = 2;
constexpr int kLengthBytes = 2;
// Mapping 2.0: a CC holds at least its 7 bytes and one 8-byte NDEF File Control TLV.
constexpr int kMinCcLength = 0x000F;

}  // namespace

QString SelectNdefApplicationApdu(bool olderName)
{
    // By name, first or only occurrence; the 2.0 select asks for the FCI (Le 00).
    return olderName ? QStringLiteral("00A4040007") + QLatin1String(kOlderNdefApplicationId)
                     : QStringLiteral("00A4040007") + QLatin1String(kNdefApplicationId) + QStringLiteral("00");
}

QString SelectFileApdu(const QString& fileId) { return QStringLiteral("00A4000C02") + fileId; }

QString ReadBinaryApdu(int offset, int length)
{
    // The offset fills P1 P2 and the length fills Le: offset 2 with length 13 gives 00B000020D.
    return QStringLiteral("00B0") + tw::HexFormatN(offset, 4) + tw::HexFormatN(length, 2);
}

QString SelectFileLabel(const char* kind, const QString& fileId)
{
    return QStringLiteral("NFC SEND I-Block - Select %1 file (%2)").arg(QLatin1String(kind), fileId);
}

CcDiscovery DiscoverCapabilityContainer(const Type4Port& port, const Type4DiscoveryRow& row, int chunk)
{
    CcDiscovery d;
    const QString appli = QLatin1String(kSelectAppliLabel);
    QString r = port.send(appli, SelectNdefApplicationApdu(false));
    // accept may move the caller's block number, so it is asked once per result. refused is
    // consulted after it has said no, and it separates an answer with an error status from no
    // answer, where a retry under the other name is pointless.
    bool accepted = port.accept(r);
    // A tag of the first mapping version knows only the older name.
    if (!accepted && row.olderNameFallback && port.refused(r)) {
        r = port.send(appli, SelectNdefApplicationApdu(true));
        accepted = port.accept(r);
    }
    if (!accepted) {
        d.end = CcEnd::SelectFailed;
        d.failedResult = r;
        return d;
    }
    if (const auto refused = SelectFile(port, "CC", QLatin1String(kCcFileId))) {
        d.end = CcEnd::SelectFailed;
        d.failedResult = *refused;
        return d;
    }
    const std::optional<QString> lengthDigits = port.read(QLatin1String(kReadCcLengthLabel), 0, kLengthBytes);
    if (!lengthDigits) {
        d.end = CcEnd::ReadFailed;
        return d;
    }
    // The text is cut to four digits, so the size test catches a short answer. IsHexText is needed
    // besides toInt, which also takes a sign such as +00F.
    const QString lengthText = lengthDigits->left(2 * kLengthBytes);
    bool ok = false;
    d.length = lengthText.toInt(&ok, 16);
    if (!ok || lengthText.size() != 2 * kLengthBytes || !tw::IsHexText(lengthText)) {
        d.end = CcEnd::LengthNotHex;
        return d;
    }
    if (d.length == 0) {
        d.end = CcEnd::Empty;
        return d;
    }
    if (d.length < kMinCcLength) {
        d.end = CcEnd::TooShort;
        return d;
    }
    // With CCLEN 0017 (23 bytes) 21 bytes remain. A chunk of 15 reads 15 bytes at offset 2, then 6
    // at offset 17. chunk must be at least 1, or remaining would not shrink.
    int remaining = d.length - kCcFieldsFrom;
    int offset = kCcFieldsFrom;
    do {
        const int count = std::min(remaining, chunk);
        const std::optional<QString> bytes = port.read(QLatin1String(kReadCcLabel), offset, count);
        if (!bytes) {
            d.end = CcEnd::ReadFailed;
            return d;
        }
        d.bytes += *bytes;
        offset += count;
        remaining -= count;
        if (port.yield)
            port.yield();
    } while (remaining > 0);
    return d;
}

// The result is inverted: an empty optional means the file is selected, a value is the failing
// answer for the caller to report.
std::optional<QString> SelectFile(const Type4Port& port, const char* kind, const QString& fileId)
{
    const QString r = port.send(SelectFileLabel(kind, fileId), SelectFileApdu(fileId));
    if (port.accept(r))
        return std::nullopt;
    return r;
}

}  // namespace isodep
