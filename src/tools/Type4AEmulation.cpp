/*
 * Answers a reader's frames as a type 4A tag would. The state machine checks the frame's status
 * byte and CRC, strips them, and sends what is left by its first byte to the RATS, PPS, deselect,
 * ACK/NACK or APDU answer. The APDU answers share the block number, the last answer and the
 * selected file, so the order of frames matters: RATS first, then an application SELECT, a file
 * SELECT, and reads or updates. An empty string means that the tag stays silent.
 */
#include "tools/Type4AEmulation.h"

#include <QCoreApplication>

#include "air/isodep/Type4Discovery.h"
#include "shell/Crc.h"
#include "shell/HexText.h"

namespace tw::tools {

namespace {

// NFC Forum type 4 tag mapping 2.0: CCLEN 000F, version 20, MLe 0030,
// MLc 0030, NDEF file control TLV 04 06: file 0001, 8192 bytes, read and
// write access granted.
constexpr std::array<uint8_t, 15> kCcContent{0x00, 0x0F, 0x20, 0x00, 0x30, 0x00, 0x30, 0x04,
                                             0x06, 0x00, 0x01, 0x20, 0x00, 0x00, 0x00};
// Positions in the CC of the last two bytes, the access conditions; 00 grants access, and another
// value makes the read or update of the NDEF file answer 6982.
constexpr int kCcReadAccess = 13;
constexpr int kCcWriteAccess = 14;

const QString kApplication = QLatin1String(isodep::kNdefApplicationId);
const QString kApplicationWithLe = kApplication + QStringLiteral("00");
const QString kCcFileId = QLatin1String(isodep::kCcFileId);
const QString kNdefFileId = QStringLiteral("0001");
const QString kCcFile = QStringLiteral("CCFILE");
const QString kNdefFile = QStringLiteral("NDEFFILE");
const QString kNoFile = QStringLiteral("NONE");

// Byte n (1-based) of a frame, 0 when the frame is shorter.
int At(const QByteArray& frame, int n) { return n <= frame.size() ? static_cast<uint8_t>(frame[n - 1]) : 0; }

// The APDU answers leave the event loop a turn, as every answer built while
// the reader waits does.
void YieldTwice()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

Type4AEmulatedTag::Type4AEmulatedTag()
{
    // Fills the first 15 of the 64 bytes; the rest stay zero.
    std::copy(kCcContent.begin(), kCcContent.end(), abytCcFile.begin());
}

void Type4AEmulatedTag::ResetProtocolState()
{
    // Starting at 1 lets the first I-block, 02 with number 0, count as new. Starting at 0 would
    // make it look like a repeat and leave it unanswered.
    gPICCNFCT4_BlockNumber = 1;
    gPICCNFCT4_LastAnswer.clear();
    gPICC14A_RATSanswered = false;
    gPICC14A_PPSclosed = false;
}

bool Type4AEmulatedTag::ConfigureNdefMessage(const QByteArray& message)
{
    if (message.size() > kMaxNdefMessageBytes)
        return false;
    // NLEN goes in high byte first: a message of 300 bytes stores 01 2C, and its text starts at
    // offset 2. The size test comes before any write, so a refused message changes nothing.
    abytNdefFile[0] = static_cast<uint8_t>(message.size() >> 8);
    abytNdefFile[1] = static_cast<uint8_t>(message.size() & 0xFF);
    std::copy(message.begin(), message.end(), abytNdefFile.begin() + 2);
    return true;
}

QString Type4AEmulatedTag::Type4A_Request_Response_stateMachine(const QString& strRequest)
{
    // The chip's status byte 08 marks a clean frame (whole last byte, CRC and
    // parity good); the CRC_A is checked here all the same.
    bool ok = false;
    const QByteArray received = HexToBytes(strRequest, &ok);
    // Four bytes are the least that can hold one frame byte, two CRC bytes and the status byte,
    // which also makes frame[0] below valid.
    if (!ok || strRequest.size() % 2 != 0 || received.size() < 4 || static_cast<uint8_t>(received.back()) != 0x08)
        return {};
    const QByteArray frame = received.left(received.size() - 3);
    const QString crc = BytesToHex(received.mid(received.size() - 3, 2));
    if (CRC_A_OfBytes(frame, qint32(frame.size())) != crc)
        return {};
    const QString hex = BytesToHex(frame);
    const uint8_t pcb = static_cast<uint8_t>(frame[0]);
    // RATS and PPS are taken before the activation test because their own answers check the state
    // they need.
    if (pcb == 0xE0)
        return PICC14A_RATS_ANSWER(hex);
    if (pcb == 0xD0)
        return PICC14A_PPS_ANSWER(hex);
    if (!gPICC14A_RATSanswered)
        return {};
    // Any other block after RATS ends the time for a PPS, even a block that the switch leaves
    // unanswered.
    gPICC14A_PPSclosed = true;
    switch (pcb) {
    case 0xC2: return PICC7816_DESELECT_ANSWER();
    case 0xA2:
    case 0xA3: return PICC7816_ACK_ANSWER(HexFormatN(pcb, 2));
    case 0xB2:
    case 0xB3: return PICC7816_NACK_ANSWER(HexFormatN(pcb, 2));
    case 0x02:
    case 0x03: break;
    default: return {};  // chaining, CID, S(WTX), PPS with a CID: not served
    }
    // A repeated I-block (the number of the last one answered) gets nothing.
    if ((pcb & 0x01) == gPICCNFCT4_BlockNumber)
        return {};
    // Flipped before the answer is built, so that IBlock() carries the request's own number: from
    // 1, request 02 flips it to 0 and the answer starts with 02; the next new block must be 03.
    gPICCNFCT4_BlockNumber ^= 1;
    QString answer;
    // At() gives 0 for a missing byte, so the size test keeps a lone PCB from passing as class 00.
    // The class is judged before the instruction.
    if (At(frame, 2) != 0x00 || frame.size() < 2)
        answer = IBlock({}, "6E00");
    else if (frame.size() >= 3 && At(frame, 3) == 0xB0)
        answer = PICCNFCT4_ReadBinary_ANSWER(hex);
    else if (frame.size() >= 3 && At(frame, 3) == 0xD6)
        answer = PICCNFCT4_UpdateBinary_ANSWER(hex);
    else if (frame.size() >= 3 && At(frame, 3) == 0xA4)
        answer = PICCNFCT4_Select_ANSWER(hex);
    else
        answer = IBlock({}, "6D00");
    // Kept whole, PCB included, so that an ACK or NACK can have it sent again unchanged.
    if (!answer.isEmpty())
        gPICCNFCT4_LastAnswer = answer;
    return answer;
}

QString Type4AEmulatedTag::PICC14A_RATS_ANSWER(const QString& strRequest)
{
    Q_UNUSED(strRequest);  // FSDI and CID are not looked at
    // A second RATS stays unanswered until ResetProtocolState() runs.
    if (gPICC14A_RATSanswered)
        return {};
    gPICC14A_RATSanswered = true;
    return QString::fromLatin1(kAts);
}

QString Type4AEmulatedTag::PICC14A_PPS_ANSWER(const QString& strRequest)
{
    Q_UNUSED(strRequest);  // the data rate stays 106 kbit/s
    if (!gPICC14A_RATSanswered || gPICC14A_PPSclosed)
        return {};
    gPICC14A_PPSclosed = true;
    return QStringLiteral("D0");
}

QString Type4AEmulatedTag::PICC7816_DESELECT_ANSWER()
{
    // The callback is optional; when set, it runs while the protocol state is still the old one.
    if (AcFilterReturnHalt)
        AcFilterReturnHalt();
    ResetProtocolState();
    return QStringLiteral("C2");
}

QString Type4AEmulatedTag::PICC7816_ACK_ANSWER(const QString& strFirstByte)
{
    // The block number is the lowest bit of the R-block: A2 carries 0, A3 carries 1. An ACK with
    // the other number gets no answer.
    const int number = HexValue(strFirstByte) & 0x01;
    if (number != gPICCNFCT4_BlockNumber)
        return {};
    if (!gPICCNFCT4_LastAnswer.isEmpty())
        return gPICCNFCT4_LastAnswer;
    // Reached when no I-block has been answered since the reset: the number is then 1, so A3 is
    // answered with A3.
    return HexFormatN(0xA2 | gPICCNFCT4_BlockNumber, 2);
}

QString Type4AEmulatedTag::PICC7816_NACK_ANSWER(const QString& strFirstByte)
{
    const int number = HexValue(strFirstByte) & 0x01;
    // After an answer to I-block 02 the number is 0: B2 gets that answer again, while B3 gets A2,
    // which tells the reader that its last block did not arrive.
    if (number == gPICCNFCT4_BlockNumber && !gPICCNFCT4_LastAnswer.isEmpty())
        return gPICCNFCT4_LastAnswer;
    return HexFormatN(0xA2 | gPICCNFCT4_BlockNumber, 2);
}

QString Type4AEmulatedTag::IBlock(const QByteArray& data, const char* statusWord) const
{
    // With number 1, no data and status 9000 this gives "039000".
    return HexFormatN(0x02 | gPICCNFCT4_BlockNumber, 2) + BytesToHex(data) + QString::fromLatin1(statusWord);
}

QString Type4AEmulatedTag::PICCNFCT4_ReadBinary_ANSWER(const QString& strRequest)
{
    const QByteArray frame = HexToBytes(strRequest);
    // The frame still begins with its PCB, so P1 and P2 are bytes 4 and 5 and Le is byte 6.
    const int offset = (At(frame, 4) << 8) | At(frame, 5);
    const int le = At(frame, 6);
    // The order of the tests decides the status word: offset 1FF0 with Le 20 ends at 8208, past
    // 8192, and gives 6282 whatever file is selected. The range tests also keep the copies below
    // inside their arrays.
    QString answer;
    if (offset + le > kNdefFileBytes)
        answer = IBlock({}, "6282");
    else if (offset >= kNdefFileBytes)
        answer = IBlock({}, "6A86");
    else if (le > kMaxLe)
        answer = IBlock({}, "6A80");
    else if (frame.size() != 6)
        answer = IBlock({}, "6700");
    else if (gPICCNFCT4_Fileselected == kCcFile) {
        // The CC file's content ends at CCLEN: a range past it reads nothing.
        if (offset + le > kCcContentBytes)
            answer = IBlock({}, "6282");
        else
            answer = IBlock(QByteArray(reinterpret_cast<const char*>(abytCcFile.data()) + offset, le), "9000");
    } else if (gPICCNFCT4_Fileselected == kNdefFile) {
        if (abytCcFile[kCcReadAccess] != 0x00)
            answer = IBlock({}, "6982");
        else
            answer = IBlock(QByteArray(reinterpret_cast<const char*>(abytNdefFile.data()) + offset, le), "9000");
    } else {
        // "NONE", or no SELECT yet: no file to read.
        answer = IBlock({}, "6A82");
    }
    YieldTwice();
    return answer;
}

QString Type4AEmulatedTag::PICCNFCT4_UpdateBinary_ANSWER(const QString& strRequest)
{
    const QByteArray frame = HexToBytes(strRequest);
    const int offset = (At(frame, 4) << 8) | At(frame, 5);
    const int lc = At(frame, 6);
    // mid() returns fewer bytes when the frame is cut short, which the test against lc below turns
    // into 6700.
    const QByteArray data = frame.mid(6, lc);
    QString answer;
    if (frame.size() < 6 || data.size() < lc)
        answer = IBlock({}, "6700");
    else if (offset + lc > kNdefFileBytes)
        answer = IBlock({}, "6A84");
    else if (offset >= kNdefFileBytes)
        answer = IBlock({}, "6A86");
    else if (lc > kMaxLe)
        answer = IBlock({}, "6A80");
    else if (gPICCNFCT4_Fileselected == kNdefFile) {
        if (abytCcFile[kCcWriteAccess] != 0x00) {
            answer = IBlock({}, "6982");
        } else {
            // offset + lc is at most 8192 here, so the copy stays inside the file. A write at
            // offset 0 also replaces NLEN.
            std::copy(data.begin(), data.end(), abytNdefFile.begin() + offset);
            answer = IBlock({}, "9000");
        }
    } else if (gPICCNFCT4_Fileselected == kCcFile) {
        // The CC file can be read but not updated by the reader.
        answer = IBlock({}, "6981");
    } else {
        answer = IBlock({}, "6A82");
    }
    YieldTwice();
    return answer;
}

QString Type4AEmulatedTag::PICCNFCT4_Select_ANSWER(const QString& strRequest)
{
    const QByteArray frame = HexToBytes(strRequest);
    const int p1 = At(frame, 4);
    const int p2 = At(frame, 5);
    const int lc = At(frame, 6);
    const QString data = BytesToHex(frame.mid(6, lc));
    const int end = 6 + lc;
    // One byte behind the data is accepted only for the application SELECT: with Lc 07 the frame
    // may have 13 bytes, or 14 with Le. A file SELECT must end exactly at its data.
    const bool validLength = frame.size() >= 6 &&
                             (frame.size() == end || (frame.size() == end + 1 && data == kApplication));
    QString answer;
    if (!validLength) {
        gPICCNFCT4_Fileselected = kNoFile;
        answer = IBlock({}, "6700");
    } else if (p1 == 0x04 && p2 == 0x00 && (data == kApplication || data == kApplicationWithLe)) {
        // The file selection is left as it was; a file SELECT is refused with 6A82 until this flag
        // is set.
        gPICCNFCT4_Appliselected = true;
        answer = IBlock({}, "9000");
    } else if (p1 == 0x00 && p2 == 0x0C && gPICCNFCT4_Appliselected &&
               (data == kCcFileId || data == kNdefFileId)) {
        gPICCNFCT4_Fileselected = data == kCcFileId ? kCcFile : kNdefFile;
        answer = IBlock({}, "9000");
    } else {
        // A failed SELECT drops the file chosen before, so later reads give 6A82, but the
        // application stays selected.
        gPICCNFCT4_Fileselected = kNoFile;
        answer = IBlock({}, "6A82");
    }
    YieldTwice();
    return answer;
}

} // namespace tw::tools
