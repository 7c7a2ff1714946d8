#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "dyntag/DynTagRevision.h"
#include "shell/MaskedHex.h"
#include "shell/ReaderLibrary.h"

// The FTM demos with no widgets: each demo's run from the mailbox set-up to its verdict,
// the demo's custom requests over the ISO15693 flags and maker code, resent until the
// reader answers cleanly, the mailbox register polled, and the run given up when the tag
// or the board has gone. The view gives it the reader exchange and its boxes, log and
// stop through Io, and its time line and progress through RunView.
namespace dyntag {

class DynTagDemoEngine {
public:
    // What an answer must be for the request not to be sent again: a write wants the tag's
    // clean status; a read wants a frame and no busy mailbox.
    enum class Check { Write, Read };

    struct Io {
        std::function<tw::ReaderResult(const QString&)> sendReceive;  // with the link's repair
        std::function<void(const QString& request, const QString& answer)> show;
        std::function<void()> countRetry;
        std::function<void(const QString&)> log;      // an entry, by the log option
        std::function<void(const QString&)> failure;  // a failure line
        std::function<bool()> stopped;                // the user's STOP or the window closing
        std::function<void()> stop;                   // ends the run: the flag its steps read
        std::function<void()> pollStarting;           // a register wait begins (STOP shown)
        std::function<void(qint32 ms)> pause;
        std::function<void()> yield;
        std::function<QString()> requestFlags;        // the flags byte as two digits
        std::function<QString()> addressedUid;        // the UID, LSB first, or empty
        std::function<bool()> fastOption;             // the window's fast option
        std::function<QString()> keyword;             // the library keyword of the log
        std::function<int()> dataRateCode;            // the window's last rate select
        std::function<void(int code)> selectDataRate;
    };

    DynTagDemoEngine(const DynTagRevision& revision, Io io);

    // A step of the demo's time line (START, mailbox set-up, password, transfer, CRC, END).
    enum class StepState { Idle, Running, Done, Failed };
    // What a whole demo run shows besides the exchanges: the time line, the progress, the
    // outcome lines, and the window's options it reads while it runs.
    struct RunView {
        std::function<void(int step, StepState state)> step;
        std::function<void(int step)> tick;  // the step's box ticked, whatever its colour
        std::function<void(qint64 value, qint64 maximum)> progress;
        std::function<void(qint64 bytes)> remaining;  // bytes still to send
        std::function<void(const QString&)> report;   // outcome and failure lines, by the run's option
        std::function<void(const QString&)> windowLog;
        std::function<bool()> withPolling;  // "With polling on Dynamic Register"
        std::function<qint32()> pollPeriod; // the window's tempo in ms
        bool logAtEnd = false;              // the demo log shown at the run's end
    };

    // A reader-to-host demo: the mailbox configured, the firmware password presented where
    // the demo asks for it, the file sent in chained frames with the waits for the host,
    // the host's CRC compared with the file's and acknowledged.
    struct ReaderToHost {
        QString code;  // the demo's function code
        bool firmware = false;
        int frameSize = 0;
        QString data;  // the file as hex text
        qint64 shownSize = 0;  // the size the window shows, counted down per frame
        QString configurationPassword;
        std::function<QString()> firmwarePassword;  // the eight digits chosen
        QString shownCrc;  // the file's CRC as the window shows it
    };
    void RunReaderToHost(const ReaderToHost& run, const RunView& view);

    // What the host sent in a host-to-reader demo, its CRC confirmed by the host.
    struct HostDelivery {
        qint64 function = 0;
        QByteArray bytes;  // padded to whole words
        QString crc;
        QString received;  // the same as hex text
    };
    // A host-to-reader demo: the host's frames read from the mailbox in order, their CRC
    // sent back, the host's verdict read. `delivered` shows data the host confirmed;
    // false ends the run in the error trap.
    void RunHostToReader(const QString& code, const RunView& view,
                         const std::function<bool(const HostDelivery&)>& delivered);

    // A new run: nothing given up, the reader at the rate the window left (its fast mode
    // when "Fast data rate" has selected it).
    void BeginRun();
    // The rate back to the window's at the run's end.
    void EndRun();

    // One request with its resends and its log entry; the password bytes of `mask` shown
    // as stars in the box and the log. The answer is left in Answer().
    void Exchange(const QString& code, const QString& fastCode, const QString& parameters, const QString& title,
                  Check check, const QVector<tw::MaskRange>& mask = {}, bool blankLine = false);

    void PresentPassword(const QString& password, const QString& number, const QString& title);
    void WriteStaticRegister(const QString& address, const QString& value, const QString& title);
    void ReadDynamicRegister(const QString& address, const QString& title);
    void WriteDynamicRegister(const QString& address, const QString& value, const QString& title);
    void WriteMailbox(const QString& data, const QString& title);
    // Writes the nine-byte password message of the firmware-upgrade demo, its four password
    // bytes masked.
    void WriteFirmwarePassword(const QString& message, const QString& title);
    void ReadMailbox(const QString& index, const QString& count, const QString& title);
    void FastReadMailbox(const QString& index, const QString& count, const QString& title);

    // Reads the mailbox register until it matches `pattern` (bits 0, 1 or X, b7 first):
    // 0 on a match, 240/241 for a pattern that is no pattern, 243 stopped, 244 given up.
    int PollDynamicRegisterPattern(const QString& pattern, qint32 maxPolls, qint32 waitMs, const QString& label);
    // Reads the mailbox register until the host has read the reader's message:
    // 0, 98 given up, 99 stopped.
    int PollUntilHostReadMessage(qint32 maxPolls, qint32 waitMs);

    // The reader's data rate for the demo's exchanges: the fast mode or the window's rate.
    void SetFastRate(bool fast);
    void LeaveFastRate();
    // The fast command forms, used only while the reader listens at the fast rate.
    bool FastCodes() const;

    // The request's start: flags, code, maker code and, addressed, the UID.
    QString RequestHead(const QString& code) const;
    static bool RetryNeeded(const QString& answer, Check check);
    // A read answer whose message is the one the reader wrote last.
    bool OwnMessage(const QString& answer) const;
    // While a host-to-reader demo waits for the host's next frame: a clean read that holds
    // none yet (the reader's own message, the frame taken last, or, before the first
    // frame, any message that is no host-to-reader frame: a message left from before,
    // the host's verdict of an earlier run), read again as a busy mailbox is.
    bool NotYetTheHostsFrame(const QString& answer) const;
    // The revision's code, or its fast form where the revision has one.
    QString CodeFor(const char* code, const char* fastForm) const;
    // The first byte of a password that follows flags, code, maker code and the UID.
    int PasswordFirstByte() const;

    const QString& Answer() const { return answer_; }
    bool GaveUp() const { return gaveUp_; }
    bool LastPollMatched() const { return lastPollMatched_; }

private:
    bool linkStillLost(const tw::ReaderResult& r);
    void giveUp(const QString& why);
    // The answer shows a collision: the demo given up, the collision named.
    bool collided();
    void closingEntry(const QString& subject, const QString& message);
    void show(const QString& request, const tw::ReaderResult& r);
    // The run's time line, keeping the step that runs now: a failure marks that step, the
    // one the run could not finish.
    RunView trackSteps(const RunView& view);
    void failStep(const RunView& view, int step, const QString& message);

    const DynTagRevision& rev_;
    Io io_;
    QString answer_;
    // The run gave up (no clean answer, the link lost for good); the reader at the fast
    // rate; the last register wait ended on its pattern.
    bool gaveUp_ = false;
    std::optional<bool> fastRate_;  // none: the rate the window left
    std::optional<bool> windowFast_;  // the window's rate when the run began
    // The last message the reader wrote to the mailbox: the tag keeps it once the host has
    // taken it, and a read then answers it; it is never the host's.
    QString lastWritten_;
    qint64 awaitedFrame_ = 0;  // the host's frame a mailbox read waits for (0: none)
    QString lastFrameRead_;    // the message of the host's frame taken last in this run
    bool lastPollMatched_ = false;
    int runningStep_ = -1;
};

// A host-to-reader frame as the mailbox read answers it: the frame count and number
// (four digits each) and the frame's data bytes.
struct HostFrame {
    qint64 count = 0;
    qint64 number = 0;
    QString data;
};
// None when a field is short or not hex, or the data would run past the message (into
// the tag's CRC and the reader's status byte).
std::optional<HostFrame> ParseHostFrame(const QString& answer);

// The host's closing message: function, message type and status.
struct HostVerdict {
    qint64 function = 0;
    qint64 type = 0;
    qint64 status = 0;
};
std::optional<HostVerdict> ParseHostVerdict(const QString& answer);

// The frames a skip left out, from `first` to `next` - 1: "FRAME 3", "FRAMES 3 TO 7", or
// the order fault when the number went back.
QString MissingFrames(qint64 first, qint64 next);

// CR LF, the stamp, TAB and the text: one line of a demo's log.
QString DemoLogLine(const QString& text);

} // namespace dyntag
