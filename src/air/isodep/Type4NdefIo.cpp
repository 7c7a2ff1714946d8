/*
 * Reads and writes NDEF messages on a type 4 tag over I-blocks. Both operations check the password
 * boxes, activate the tag, read the capability container, select the NDEF file, present a password
 * if there is one, and then move the data in chunks. The steps share blockNumber_, which must
 * advance once per block the tag has answered and accepted, since send derives the next PCB from
 * it. A step that fails writes its own status line, so its callers just return. The profile
 * switches the variations between callers, and the host supplies the user's choices.
 */
#include "air/isodep/Type4NdefIo.h"

#include <algorithm>

#include "air/isodep/Type4Discovery.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/Settings.h"
#include "shell/Wait.h"

namespace ndef4 {

namespace {

// NFC Forum type 4 tag: the fields of the CC as offsets into the CC text
// read from CC offset 2 on.
constexpr int kCcFieldsFrom = 2;
// Byte offsets within the CC. The text starts at offset 2, so a field begins at character 2 *
// (offset - 2): the file identifier at 9 begins at character 14.
constexpr int kCcMleAt = 3, kCcMlcAt = 5, kCcFileIdAt = 9, kCcMaxSizeAt = 11;
// Mapping 2.0: MLe is at least 000F.
constexpr int kMinMle = 0x000F;
constexpr int kNlenBytes = 2;
constexpr int kMaxNlen = 0xFFFF;
constexpr int kPasswordBytes = 16;
// Counts bytes of the block from the PCB as byte 0; presentPassword uses it as the start of the
// range to mask.
constexpr int kPasswordDataAt = 6;
constexpr int kMaxWaitingTimeExtensions = 16;  // PCB, CLA, INS, P1, P2, Lc, then the password

const QString kErrorPrefix = QStringLiteral("error : ");
const QString kNoAnswer = QStringLiteral("!!! NO ANSWER DURING RF COMMUNICATION");
const QString kSystemError = QStringLiteral("!!! SYSTEM ERROR DETECTED DURING PROCESS");
const QString kSecurityNotSatisfied = QStringLiteral("error : 6982");

// Matches the status words 63C2, 63C1 and 63C0, whose last digit is the number of tries left.
// Other error codes take the general path.
bool WrongPassword(const QString& result)
{
    return result.startsWith(QLatin1String("error : 63C2")) || result.startsWith(QLatin1String("error : 63C1"))
        || result.startsWith(QLatin1String("error : 63C0"));
}

// The response data of an accepted block: between the PCB and the status word.
QString ResponseData(const QString& result)
{
    // Two characters of PCB and four of status word are cut off: 02D1019000 leaves D101. Anything
    // under six characters cannot hold both and gives an empty text.
    return result.size() >= 6 ? result.mid(2, result.size() - 6) : QString();
}

// mid returns fewer digits when the CC ends early, so the size test turns a truncated field into
// nothing instead of a smaller number.
std::optional<int> HexField(const QString& cc, int ccOffset, int bytes)
{
    const QString digits = cc.mid(2 * (ccOffset - kCcFieldsFrom), 2 * bytes);
    bool ok = false;
    const int value = digits.toInt(&ok, 16);
    if (!ok || digits.size() != 2 * bytes)
        return std::nullopt;
    return value;
}

}  // namespace

QString TagPassword()
{
    return tw::Settings::value(QString::fromLatin1(kTagPasswordKey)).toString();
}

QString MaskedPassword(const QString& password)
{
    // One asterisk per character: the label that reaches the frame name shows the length of the
    // password but not its digits.
    return QString(password.size(), u'*');
}

QString NoTagDuringAnticollision(tw::NoTagReason reason)
{
    return tw::NoTagVerdict(QStringLiteral("!!! "), QStringLiteral("NO TAG DETECTED DURING ANTICOLLISION"), reason);
}

Type4NdefIo::Type4NdefIo(const Type4Profile& profile, IBlockExchange& exchange, tw::ExchangeLog& log,
                         Type4NdefHost& host)
    : profile_(profile), exchange_(exchange), log_(log), host_(host)
{
}

QString Type4NdefIo::send(const QString& label, const QString& apdu, const QVector<tw::MaskRange>& masked)
{
    host_.SetFrameName(label);
    // The PCB alternates with the block number, 02 for even and 03 for odd. send does not advance
    // the number itself; that is left to the code that judges the result, because a failed block
    // must not move it.
    const QString pcb = blockNumber_ % 2 == 0 ? QStringLiteral("02") : QStringLiteral("03");
    QString r = exchange_.NFC_SendIblock(pcb + apdu, masked);
    // S(WTX): the tag needs more time. The response repeats its WTXM, and the
    // tag's next block answers the command; a tag that keeps asking is given
    // up on after a bound.
    for (int i = 0; i < kMaxWaitingTimeExtensions && r.startsWith(QLatin1String("F2")); ++i)
        r = exchange_.NFC_SendIblock(r);
    return r;
}

bool Type4NdefIo::Succeeded(const QString& result)
{
    return result.endsWith(QLatin1String("9000"));
}

void Type4NdefIo::statusLine(const QString& text, bool finalBreak)
{
    log_.EventLine(text);
    if (finalBreak)
        log_.Append(QStringLiteral("\r\n"));
}

void Type4NdefIo::commonFailure(const QString& result)
{
    // A result with the error prefix carries a status word from the tag. Any other failure text is
    // reported as no answer.
    if (result.startsWith(kErrorPrefix))
        statusLine(QStringLiteral("!!! ERROR CODE RECEIVED FROM TAG (") + result + QStringLiteral(" )"));
    else
        statusLine(kNoAnswer);
}

bool Type4NdefIo::activate()
{
    // Reset ahead of the activation because a freshly activated tag expects its first I-block with
    // number 0, whatever the last session ended on.
    blockNumber_ = 0;
    if (!host_.ActivateTag()) {
        statusLine(NoTagDuringAnticollision(host_.ActivationFailure()));
        return false;
    }
    statusLine(host_.TagDetectedText());
    return true;
}

std::optional<QString> Type4NdefIo::readBinary(const QString& label, int offset, int length, bool sw1_90,
                                               const char* lockedLine)
{
    const QString r = send(label, QStringLiteral("00B0") + tw::HexFormatN(offset, 4) + tw::HexFormatN(length, 2));
    // With sw1_90 set, a status word such as 9001 is accepted as well. The size test makes sure
    // that the last four characters are not part of the PCB.
    const bool ok = Succeeded(r) || (sw1_90 && r.size() >= 6 && r.right(4).startsWith(QLatin1String("90")));
    if (!ok) {
        // The special line needs a text from the caller, a profile that wants it and status 6982;
        // otherwise the failure is reported the general way.
        if (lockedLine && profile_.lockedLines && r.startsWith(kSecurityNotSatisfied))
            statusLine(QString::fromLatin1(lockedLine), false);
        else
            commonFailure(r);
        return std::nullopt;
    }
    // Advanced before the length check: the tag has accepted the block even if it sent too few
    // bytes. Surplus bytes are cut off at the end, so a caller gets exactly the length it asked
    // for.
    ++blockNumber_;
    const QString data = ResponseData(r);
    if (data.size() < 2 * length) {
        statusLine(QStringLiteral("!!! SHORT ANSWER RECEIVED FROM TAG (%1 bytes instead of %2)")
                       .arg(data.size() / 2)
                       .arg(length));
        return std::nullopt;
    }
    return data.left(2 * length);
}

std::optional<int> Type4NdefIo::readLength(const QString& label, const char* lockedLine)
{
    // Passes false for sw1_90, so the length counts only with status 9000, even where the profile
    // is laxer for the data reads.
    const std::optional<QString> digits = readBinary(label, 0, kNlenBytes, false, lockedLine);
    if (!digits)
        return std::nullopt;
    bool hex = false;
    const int length = digits->toInt(&hex, 16);
    if (!hex) {
        statusLine(kSystemError);
        return std::nullopt;
    }
    return length;
}

// The callbacks capture this, so the port must not outlive the object. accept and refused change
// blockNumber_, which means that a result may be put to each of them just once.
isodep::Type4Port Type4NdefIo::port()
{
    isodep::Type4Port p;
    p.send = [this](const QString& label, const QString& apdu) { return send(label, apdu); };
    p.accept = [this](const QString& result) {
        if (!Succeeded(result))
            return false;
        ++blockNumber_;
        return true;
    };
    // A refusal is still an I-block from the tag, so the number has to move on, or the retry with
    // the older name would go out with a used number. A result without the error prefix leaves it
    // alone.
    p.refused = [this](const QString& result) {
        if (!result.startsWith(kErrorPrefix))
            return false;
        ++blockNumber_;
        return true;
    };
    p.read = [this](const QString& label, int offset, int length) { return readBinary(label, offset, length); };
    p.yield = [] { tw::WaitYields(1); };
    return p;
}

std::optional<Type4NdefIo::Cc> Type4NdefIo::readCapabilityContainer()
{
    // The CC's own MLe is not known yet, so the CC is read with the host's limit or the fixed
    // chunk.
    const int limit = profile_.ccBoundChunks ? host_.MaxBinaryChunk() : profile_.fixedChunk;
    const isodep::CcDiscovery d = isodep::DiscoverCapabilityContainer(port(), {profile_.olderAidFallback}, limit);
    switch (d.end) {
    case isodep::CcEnd::Read: break;
    case isodep::CcEnd::SelectFailed: commonFailure(d.failedResult); return std::nullopt;
    // No status line here, because readBinary has already written one.
    case isodep::CcEnd::ReadFailed: return std::nullopt;
    case isodep::CcEnd::LengthNotHex: statusLine(kSystemError); return std::nullopt;
    case isodep::CcEnd::Empty: statusLine(QStringLiteral("!!! CC FILE ZERO LENGTH FOUND")); return std::nullopt;
    case isodep::CcEnd::TooShort:
        statusLine(QStringLiteral("!!! CC FILE TOO SHORT (CCLEN = ") + tw::HexFormatN(d.length, 4) + u')');
        return std::nullopt;
    }
    const QString& text = d.bytes;

    Cc cc;
    cc.fileId = text.mid(2 * (kCcFileIdAt - kCcFieldsFrom), 4);
    // mle, mlc and maxSize are filled in only under ccBoundChunks. WriteNDEFMessage compares
    // against maxSize under sizeCheck, so a profile that sets sizeCheck needs ccBoundChunks too.
    if (!profile_.ccBoundChunks)
        return cc;
    const auto mle = HexField(text, kCcMleAt, 2);
    const auto mlc = HexField(text, kCcMlcAt, 2);
    const auto maxSize = HexField(text, kCcMaxSizeAt, 2);
    if (!mle || !mlc || !maxSize) {
        statusLine(kSystemError);
        return std::nullopt;
    }
    // Chunks bounded by an MLe below the mapping's minimum or an MLc of 0
    // would never cover the file.
    if (*mle < kMinMle) {
        statusLine(QStringLiteral("!!! CC FILE MLe BELOW 000F (MLe = ") + tw::HexFormatN(*mle, 4) + u')');
        return std::nullopt;
    }
    if (*mlc == 0) {
        statusLine(QStringLiteral("!!! CC FILE MLc ZERO (MLc = 0000)"));
        return std::nullopt;
    }
    cc.mle = *mle;
    cc.mlc = *mlc;
    cc.maxSize = *maxSize;
    return cc;
}

QString Type4NdefIo::chosenFileId(const QString& ccFileId) const
{
    // 0 takes the file named in the CC. A positive choice is shifted by one, so 1 gives 0002 and 2
    // gives 0003, and a negative one gives 0001.
    const int chosen = host_.ChosenNdefFile();
    if (chosen == 0)
        return ccFileId;
    if (chosen > 0)
        return tw::HexFormatN(chosen + 1, 4);
    return QStringLiteral("0001");
}

bool Type4NdefIo::selectNdefFile(const QString& fileId)
{
    if (const auto refused = isodep::SelectFile(port(), "NDEF", fileId)) {
        commonFailure(*refused);
        return false;
    }
    return true;
}

bool Type4NdefIo::checkPasswordBoxes()
{
    if (!profile_.passwords)
        return true;
    // Both boxes are checked for a read as well as for a write, and before the tag is activated,
    // so a malformed entry stops the run with no block sent. A box without a password is passed
    // over.
    for (PasswordRef ref : {PasswordRef::Write, PasswordRef::Read}) {
        const std::optional<QString> p = host_.PresentedPassword(ref);
        if (p && (p->size() != 2 * kPasswordBytes || !tw::IsHexText(*p))) {
            statusLine(QStringLiteral("!!! ") + (ref == PasswordRef::Read ? QStringLiteral("READ") : QStringLiteral("WRITE"))
                       + QStringLiteral(" PASSWORD MUST HOLD 32 HEX DIGITS (16 BYTES)"));
            return false;
        }
    }
    return true;
}

bool Type4NdefIo::presentPassword(PasswordRef ref, bool writing)
{
    // Having no password to present counts as success, so the callers go straight on to the file
    // access.
    const std::optional<QString> password = profile_.passwords ? host_.PresentedPassword(ref) : std::nullopt;
    if (!password)
        return true;
    const bool read = ref == PasswordRef::Read;
    const QString label = QStringLiteral("NFC SEND I-Block - PRESENT ") + (read ? QStringLiteral("READ") : QStringLiteral("WRITE"))
        + QStringLiteral(" PASSWORD (") + MaskedPassword(*password) + u')';
    // Lc is fixed at 10 hex, 16 bytes, which holds because checkPasswordBoxes has required 32
    // digits. The mask range starts at the first password byte and covers half as many bytes as
    // there are digits.
    const QString r = send(label, QStringLiteral("002000") + tw::HexFormatN(int(ref), 2) + QStringLiteral("10") + *password,
                           {{kPasswordDataAt, int(password->size() / 2)}});
    if (Succeeded(r)) {
        ++blockNumber_;
        return true;
    }
    // Tested first, because a wrong password also starts with the general error prefix and would
    // otherwise get the general text.
    if (WrongPassword(r))
        statusLine(read ? QStringLiteral("Process stopped : Wrong read password sent")
                        : QStringLiteral("Process stopped : Wrong write password sent"),
                   false);
    else if (writing && r.startsWith(kErrorPrefix))
        statusLine(QStringLiteral("Process stopped : Error detected"), false);
    else if (writing)
        statusLine(kNoAnswer);
    else
        commonFailure(r);
    return false;
}

// Sets the file length to 0, writes the data, and writes the real length last. If the run breaks
// off in between, the tag holds an empty file, not a length that covers half a message.
bool Type4NdefIo::WriteNDEFMessage(const QString& message)
{
    // Two digits make a byte, so an odd last digit is dropped: five digits give 2 bytes.
    const int bytes = int(message.size() / 2);
    const QString whole = message.left(2 * bytes);
    if (!checkPasswordBoxes())
        return false;
    // Without sizeCheck the one bound is what the two-byte length field can express. It needs
    // nothing from the tag, so it comes before the activation.
    if (!profile_.sizeCheck && bytes > kMaxNlen) {
        statusLine(QStringLiteral("!!! NDEF MESSAGE SIZE (%1 bytes) BIGGER THAN AN NDEF FILE HOLDS (%2 bytes)")
                       .arg(bytes)
                       .arg(kMaxNlen));
        return false;
    }
    if (!activate())
        return false;
    const std::optional<Cc> cc = readCapabilityContainer();
    if (!cc)
        return false;
    const QString fileId = chosenFileId(cc->fileId);
    // The file's maximum size includes its two length bytes: with 0100 (256) a message may have
    // 254 bytes. This has to wait for the CC, but still comes before the file is touched.
    if (profile_.sizeCheck && bytes > cc->maxSize - kNlenBytes) {
        statusLine(QStringLiteral("!!! NDEF MESSAGE SIZE (%1 bytes) BIGGER THAN AVAILABLE MEMORY SIZE (%2 bytes ) ")
                       .arg(bytes)
                       .arg(cc->maxSize - kNlenBytes));
        return false;
    }
    if (!selectNdefFile(fileId) || !presentPassword(PasswordRef::Write, true))
        return false;

    // Update Binary at offset 0 with two zero bytes. It is also the first write access, so a
    // missing write password shows up here, before any data is sent.
    const QString erased = send(QStringLiteral("NFC SEND I-Block - Erase NDEF file length"),
                                QStringLiteral("00D60000020000"));
    if (!Succeeded(erased)) {
        if (profile_.lockedLines && erased.startsWith(kSecurityNotSatisfied))
            statusLine(QStringLiteral("Process stopped : NDEF File locked with Write password"), false);
        else
            commonFailure(erased);
        return false;
    }
    ++blockNumber_;

    // Writes are bounded by MLc and reads by MLe; the host's limit applies on top of either.
    const int limit = profile_.ccBoundChunks ? std::min(cc->mlc, host_.MaxBinaryChunk()) : profile_.fixedChunk;
    const QString writeLabel = QStringLiteral("NFC SEND I-Block - Write NDEF file");
    int offset = kNlenBytes;
    int remaining = bytes;
    do {
        const int lc = std::min(remaining, limit);
        // File offsets start after the length field and message offsets at 0, hence the
        // subtraction. 250 bytes with a limit of 100 go out as 100 at offset 2, 100 at 102 and 50
        // at 202.
        const QString r = send(writeLabel, QStringLiteral("00D6") + tw::HexFormatN(offset, 4) + tw::HexFormatN(lc, 2)
                                         + whole.mid(2 * (offset - kNlenBytes), 2 * lc));
        if (!Succeeded(r)) {
            commonFailure(r);
            return false;
        }
        ++blockNumber_;
        offset += lc;
        remaining -= lc;
        tw::WaitYields(1);
    } while (remaining > 0);

    // This makes the message valid: for 250 bytes it writes 00FA at offset 0.
    const QString length = send(QStringLiteral("NFC SEND I-Block - Write NDEF file length"),
                                QStringLiteral("00D6000002") + tw::HexFormatN(bytes, 4));
    if (!Succeeded(length)) {
        commonFailure(length);
        return false;
    }
    ++blockNumber_;

    // The check below reads the file, so it needs the read password. The message already stands in
    // the tag by now, so a false result from here on does not mean that nothing was written.
    if (!presentPassword(PasswordRef::Read, true))
        return false;
    const std::optional<int> back = readLength(QStringLiteral("NFC SEND I-Block - Read NDEF file length"),
                                               "NDEF File cannot be verified  : NDEF file locked with read password");
    if (!back)
        return false;
    tw::WaitYields(1);
    // The read-back checks that a length stands, not which.
    if (*back == 0) {
        statusLine(QString::fromLatin1(profile_.readBackEmpty));
        return false;
    }
    return true;
}

std::optional<QString> Type4NdefIo::ReadNDEFMessage()
{
    log_.Append(QStringLiteral("\r\n"));
    if (!checkPasswordBoxes())
        return std::nullopt;
    if (!activate())
        return std::nullopt;
    const std::optional<Cc> cc = readCapabilityContainer();
    if (!cc)
        return std::nullopt;
    if (!selectNdefFile(chosenFileId(cc->fileId)) || !presentPassword(PasswordRef::Read, false))
        return std::nullopt;

    // The length decides how much is read, so it comes first; a read-locked file shows up here and
    // gets its own line.
    const std::optional<int> length = readLength(QStringLiteral("NFC SEND I-Block - Read NDEF file length"),
                                                 "Process stopped : NDEF File locked with Read password");
    if (!length)
        return std::nullopt;
    const int nlen = *length;
    if (nlen == 0) {
        statusLine(QStringLiteral("!!! ZERO LENGTH FOUND, EMPTY MESSAGE"));
        return std::nullopt;
    }

    // nlen is at least 1 at this point, so the loop always has something to ask for. The bound
    // must be positive, which is why readCapabilityContainer turns down a small MLe.
    const int limit = profile_.ccBoundChunks ? std::min(cc->mle, host_.MaxBinaryChunk()) : profile_.fixedChunk;
    QString message;
    int offset = kNlenBytes;
    int remaining = nlen;
    do {
        const int le = std::min(remaining, limit);
        const std::optional<QString> chunk =
            readBinary(QStringLiteral("NFC SEND I-Block - Read NDEF file"), offset, le, profile_.dataSw1_90);
        // The parts read so far are dropped, so the caller gets the whole message or nothing.
        if (!chunk)
            return std::nullopt;
        message += *chunk;
        offset += le;
        remaining -= le;
        tw::WaitYields(1);
    } while (remaining > 0);
    return message;
}

}  // namespace ndef4
