/*
 * Builds, as hex text, the commands that format a DESFire EV1 card as a type 4 tag, each paired
 * with a log label and the ending its answer must have. The caller runs the version steps first,
 * takes the storage byte from the second answer, turns it into a DesfireStorage and passes that to
 * the formatting steps. One storage choice thus sizes the NDEF file and the capability container
 * that announces it. Nothing is sent or kept here, and the steps must go out in list order.
 */
#include "ndef/type4a/DesfireFormatting.h"

#include <QStringList>

namespace ndef4 {

namespace {

// 91AF means the card holds another frame for the same command, 9100 that the command is complete.
const QString kMoreFrames = QStringLiteral("91AF");
const QString kOk = QStringLiteral("9100");

// Label lines as the log shows them: each further line under the exchange's
// own indentation.
QString Lines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n\t\t\t")); }

// "EEE0" -> "E0EE", "002000" -> "002000" read as LSB first: DESFire's order.
QString LeastSignificantFirst(const QString& bigEndian)
{
    QString out;
    // Steps back one byte (two digits) at a time, so E110 becomes 10E1. The digit count must be
    // even: an odd one would lose its first digit. Empty text stays empty.
    for (qsizetype i = bigEndian.size() - 2; i >= 0; i -= 2)
        out += bigEndian.mid(i, 2);
    return out;
}

}  // namespace

DesfireStorage DesfireStorageOf(const QString& storageByte)
{
    const QString s = storageByte.toUpper();
    if (s == u"1A")
        return {QStringLiteral("8192"), QStringLiteral("002000"), QStringLiteral("2000")};
    if (s == u"18")
        return {QStringLiteral("4096"), QStringLiteral("001000"), QStringLiteral("1000")};
    // Any byte but 1A and 18 ends here, at the smallest size. 2048 is 0800h: 00 08 00 with the low
    // byte first, 0800 in the container.
    return {QStringLiteral("2048"), QStringLiteral("000800"), QStringLiteral("0800")};
}

// The fields add up to 2 + 1 + 2 + 2 + 8 = 15 bytes, the 000F at the front. The WriteData step
// repeats that length as 0F0000, so a field added here must change both.
QString DesfireCapabilityContainer(const DesfireStorage& storage)
{
    // CCLEN 000F, mapping version 2.0, MLe, MLc, then the NDEF File Control
    // TLV: T 04, L 06, file E104, its maximum size, free read and write.
    return QStringLiteral("000F20") + kDesfireMle + kDesfireMlc + QStringLiteral("0406E104") + storage.ccMaxSize +
           QStringLiteral("0000");
}

// 90AF fetches the next frame of the GetVersion begun by 9060, so no other command may come
// between. The caller reads the storage byte from the answer at index 1; keep that position.
std::vector<DesfireStep> DesfireVersionSteps()
{
    return {
        {QStringLiteral("MIFARE DESFire EV1 GetVersion command 1 (Expected response : XX XX XX XX XX XX XX 91 AF)"),
         QStringLiteral("9060000000"), kMoreFrames},
        {Lines({QStringLiteral("MIFARE DESFire EV1 GetVersion command 2 (Expected response : XX XX XX SW XX SS XX 91 AF with"),
                QStringLiteral("SW=Software Major version and SS=Storage Size where 1A=8192 bytes 18=4096 bytes 16=2048 bytes)")}),
         QStringLiteral("90AF000000"), kMoreFrames},
        {QStringLiteral("MIFARE DESFire EV1 GetVersion command 2 (Expected response : XX XX XX XX XX XX XX XX XX XX XX XX XX 91 00)"),
         QStringLiteral("90AF000000"), kOk},
    };
}

std::vector<DesfireStep> DesfireFormattingSteps(const DesfireStorage& storage)
{
    const QString fileId = QString::fromLatin1(kDesfireApplicationFileId);
    const QString access = QString::fromLatin1(kDesfireNdefAccess);
    // Already low byte first, so it enters the APDU as it is; only the label turns it round.
    const QString size = storage.fileSize;
    const QString sizeNote = QStringLiteral(" (NDEF File size = %1 Bytes)").arg(storage.sizeText);
    // Each file needs the application selected before it, and each write the file created before
    // it. The fifth APDU byte counts the data behind it and must follow any change: for
    // CreateApplication 0E = 3 (AID) + 1 + 1 + 2 (file ID) + 7 (DF name). The trailing 00 is Le
    // and is not counted.
    return {
        {QStringLiteral("SelectApplication with AID equal to 000000h (PICC level)"),
         QStringLiteral("905A00000300000000"), kOk},
        {Lines({QStringLiteral("CreateApplication using the default AID 000001h, key settings equal to 0Fh ,NumOfKeys equal to 01h,"),
                QStringLiteral("File-ID equal to %1h, DF-name equal to D2760000850101").arg(fileId)}),
         QStringLiteral("90CA00000E0100000F21") + LeastSignificantFirst(fileId) + QStringLiteral("D276000085010100"), kOk},
        {QStringLiteral("SelectApplication (Select previously created application)"),
         QStringLiteral("905A00000301000000"), kOk},
        {Lines({QStringLiteral("CreateStdDataFile with FileNo equal to 01h (CC File DESFire FID), ISO FileID equal to E103h, ComSet equal to 00h,"),
                QStringLiteral("AccessRights equal to EEEEh, FileSize bigger equal to 00000Fh")}),
         QStringLiteral("90CD0000090103E100EEEE0F000000"), kOk},
        {Lines({QStringLiteral("WriteData to write the content of the CC File with CCLEN equal to 000Fh, Mapping Version equal to 20h,"),
                QStringLiteral("MLe equal to %1h, MLc equal to %2h, and NDEF File Control TLV equal to: T=04h, L=06h, V=E1 04,")
                    .arg(QLatin1String(kDesfireMle), QLatin1String(kDesfireMlc)),
                storage.ccMaxSize + sizeNote + QStringLiteral(" 00 (free read access) 00 (free write access)")}),
         QStringLiteral("903D000016010000000F0000") + DesfireCapabilityContainer(storage) + QStringLiteral("00"), kOk},
        {Lines({QStringLiteral("CreateStdDataFile with FileNo equal to 02h (NDEF File DESFire FID), ISO FileID equal to E104h, ComSet equal to 00h,"),
                QStringLiteral("AccessRights equal to %1h, FileSize equal to %2h (%3 Bytes)")
                    .arg(access, LeastSignificantFirst(size), storage.sizeText)}),
         QStringLiteral("90CD0000090204E100") + LeastSignificantFirst(access) + size + QStringLiteral("00"), kOk, true},
        {QStringLiteral("WriteData to write the content of the NDEF File with NLEN equal to 0000h, and no NDEF Message"),
         QStringLiteral("903D00000902000000020000000000"), kOk},
    };
}

}  // namespace ndef4
