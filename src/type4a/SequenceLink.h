#pragma once

// The exchange the password and GPO windows run their fixed sequences on: a
// fresh RF cycle, the ISO/IEC 14443-3 activation (REQA, anticollision and
// SELECT over up to three cascade levels) with RATS, then ISO/IEC 14443-4
// I-blocks carrying the sequence's APDUs, every step logged in the carrying
// window's log. One implementation; the window it is made for picks its
// reader-link row and its log.

#include <QString>

#include "air/isodep/Type4Discovery.h"
#include "shell/ReaderLink.h"

namespace tw {
class ExchangeLog;
}

namespace type4a {

// How an activation ended.
enum class Activated {
    Yes,      // RATS answered
    No,       // a step had no frame, or a fourth cascade level was asked for
    Broken,   // an answer too short to split into frame and trailer
};

// The frame data of a reader answer: the bytes between the length byte and
// the three-byte ISO14443-A status trailer. ok=false when the answer begins
// "80" but its length is below 3 or runs past the answer's end; an answer with
// another result code has no frame data (empty, ok=true).
QString FrameData(const QString& answer, bool* ok = nullptr);

// The GPO configuration byte (two hex digits) as its mode text; empty when the
// text is no hex digit.
QString GpoModeText(const QString& gpoByte);

class SequenceLink {
public:
    SequenceLink(tw::LinkWindow window, tw::ExchangeLog* log);

    tw::ReaderLink& link() { return link_; }

    // Title of the current step: the label of every entry and note.
    QString txtFrameName;
    // Block counter: bit 0 is the block number of the next I-block.
    qint16 gBlockNumberValue = 0;

    // Line break, RF cycle, activation.
    Activated ActivateType4Tag();
    Activated ISO14443A_AnticolSelectRATS();
    // Field off, pause, field on in ISO14443-A; logged.
    void CycleRFField();

    // One I-block (PCB + APDU, no CRC) with flag 28. The tag's frame with its
    // CRC_A removed when it verifies; empty when no frame came. A Verify or a
    // Change reference data is logged with its data masked.
    QString NFC_SendIblock(const QString& iblock);

    // "02" or "03" from the counter.
    QString Pcb() const;
    // One step of a sequence: the title, then PCB + APDU. Returns the answer.
    QString Step(const QString& title, const QString& apdu);
    // The answer ends in the status word; the counter moves on when it does.
    bool Accept(const QString& answer, const QString& statusWord = QStringLiteral("9000"));

    // A note under the current step's title.
    void ResultLogEntry(const QString& note);
    // A line break in the log.
    void LineBreak();

private:
    // One activation request, logged with its frame data; false when the
    // answer could not be split. `answer` takes the reader's whole answer.
    bool ActivationRequest(const QString& title, const QString& request, QString* answer = nullptr);

    tw::ReaderLink link_;
    tw::ExchangeLog* log_;
    QString txtAnswerFrame;   // frame data of the last activation step
};

// The sequence's exchange as the type 4 NDEF discovery's port.
isodep::Type4Port Type4PortOf(SequenceLink& s);

// The opening every sequence shares: NDEF Tag Application, capability
// container selected, its length read and the rest of it read in chunks of at
// most 32 bytes. Returns the stop note, or empty when the CC was read (then
// *cc holds its bytes after the length, as hex).
QString ReadCapabilityContainer(SequenceLink& s, QString* cc = nullptr);

// Stop notes.
inline constexpr const char* kNoAnswer = "Process stopped = No answer";
inline constexpr const char* kEmptyMessage = "Process stopped = EMPTY NDEF MESSAGE";
inline constexpr const char* kInvalidCcLength = "Process stopped = INVALID CC LENGTH";
inline constexpr const char* kAnticolStopped = "Anticollision Process stopped";
inline constexpr const char* kErrorDuringProcess = "Error during process";

}  // namespace type4a
