#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The messages of the fast-transfer demos, which go through the dynamic tag's mailbox
// between the reader and the board's application on the tag's wired side, and the
// small judgements the demos make on the tag's answers. Hex text, first byte first.
namespace dyntag::demo {

// Function codes of the messages.
inline constexpr const char* kR2hData = "03";
inline constexpr const char* kR2hFirmware = "04";
inline constexpr const char* kR2hImage = "09";
inline constexpr const char* kH2rImage = "07";
inline constexpr const char* kH2rData = "0A";
inline constexpr const char* kPasswordExchange = "08";
// What the application answers a password it accepts.
inline constexpr const char* kPasswordAccepted = "0801000000";

// The message type of what the board's application writes (its acknowledges and CRC
// message); the reader's own messages carry 00, its closing acknowledge 02.
inline constexpr const char* kHostMessageType = "01";

// A request the tag did not answer cleanly is sent again after this pause, and the demo
// gives up after this many resends (about ten seconds without a clean answer).
inline constexpr int kResendPeriodMs = 10;
inline constexpr int kResendBudget = 1000;

// A chained frame holds at most 256 bytes: 13 of header, so 243 of data.
inline constexpr int kChainedHeaderBytes = 13;
inline constexpr int kMaxFrames = 65535;

// Frames for `bytes` bytes of `frameSize` each, the last one short (rounded up).
qint64 FrameCount(qint64 bytes, int frameSize);
// A frame: code 00 00 01, total length (4 bytes), frame count, frame number (2 each),
// the frame's length (1 byte), its data.
QString DataFrame(const QString& code, qint64 totalLength, qint64 frameCount, qint64 frameNumber,
                  const QString& dataHex);
// The firmware-upgrade password message: 08 00 00 00, the password's length, the password.
QString PasswordMessage(const QString& passwordHex);
// The reader's closing acknowledge: code 02 status 00 00.
QString TransferAcknowledge(const QString& code, bool crcEqual);

// A refusal of the frame size before anything is written: a message longer than the
// largest the reader's mailbox list offers, or more frames than the 16-bit field counts.
std::optional<QString> FrameSizeRefusal(int frameSize, qint64 bytes, int largestMessage);

// The CRC-32 as the window shows it: the library's eight digits with the byte pairs in
// reverse order (the same call turns the shown value back).
QString ReversedPairs(const QString& eightDigits);

// The host's CRC message after the last frame of a reader-to-host transfer, read cleanly:
// its eight digits, or none for a reply of another layout.
std::optional<QString> HostCrc(const QString& answer);
// A read answer is clean when it is a frame ("80") and the reader's status byte is 00.
bool CleanRead(const QString& answer);
// The tag's busy answer to a mailbox read: its error flag and code 0F, cleanly received
// (an enabled mailbox with no message for the reader).
bool MailboxBusy(const QString& answer);
// Message byte k of a mailbox read answer (result, length and flags bytes before it).
QString MessageBytes(const QString& answer, int first, int count);
// The whole message of a mailbox read answer: between the flags byte and the tag's CRC.
QString MessageOf(const QString& answer);
// A mailbox read that brought a message: a frame (a long one too) without tag error and
// with the reader's status byte 00.
bool MessageRead(const QString& answer);
// A clean read (a long one too) whose message can be a frame of a host-to-reader
// transfer: function 07 or 0A and a chained header's length at least, whatever its number.
bool HostToReaderFrame(const QString& answer);

// An eight-character bit pattern of a register, bit 7 first: "0", "1" or "X" (ignored).
struct RegisterPattern {
    quint8 mask = 0;
    quint8 expected = 0;
    bool matches(quint8 value) const { return (value & mask) == expected; }
};
// 0 and the pattern; 240 when it is not eight characters; 241 for another character.
int ParsePattern(const QString& text, RegisterPattern& pattern);

// What one register read adds to the polling line: " " and the value, " BUSY" for a busy
// tag, " ?" for another tag error, " X" for a reader error, nothing for no frame.
QString PollToken(const QString& answer);
// The register value of a clean read without tag error.
std::optional<quint8> RegisterValue(const QString& answer);
// MB_CTRL_Dyn's HOST_PUT_MSG: the host's message waits in the mailbox for the reader.
inline constexpr quint8 kHostPutMsg = 0x02;

// Width and height of a JPEG picture from its baseline frame header (FF C0), found by
// walking the segments after the start-of-image marker; none for another picture, a
// progressive one, or a segment length of 32768 or more.
struct PictureSize {
    int width = 0;
    int height = 0;
};
std::optional<PictureSize> JpegImageSize(const QByteArray& bytes);

} // namespace dyntag::demo
