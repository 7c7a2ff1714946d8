#pragma once

// ISO14443-A activation of the NDEF windows: REQA, the anticollision and
// select cascade over up to three levels (ISO/IEC 14443-3) and, for ISO-DEP
// tags, RATS and PPS (ISO/IEC 14443-4). Every exchange fills one row of the
// window's step grid and one log entry; the run leaves the UID text and
// whether a tag was selected.

#include <QString>

#include <functional>

#include "shell/NoTagVerdict.h"

class QLineEdit;
class QTableWidget;

namespace tw {
class ExchangeLog;
}

namespace ndefa {

struct ActivationBoxes {
    QLineEdit* frameName = nullptr;   // label of the exchange under way
    QLineEdit* answerFrame = nullptr; // the accepted answer (card bytes) or ""
    QLineEdit* uid = nullptr;         // UID text, cascade tags and BCCs left out
    QTableWidget* steps = nullptr;    // rows 0 to 9, columns 0 to 2
};

struct ActivationOptions {
    bool ratsAndPps = false;   // ISO-DEP: RATS and PPS after the cascade
    bool longFrames = false;   // RATS asks for 256-byte frames (else 48)
};

class Iso14443aActivation {
public:
    using Reconnect = std::function<int()>;

    Iso14443aActivation(ActivationBoxes boxes, tw::ExchangeLog* log, Reconnect reconnect);

    // One run; true once the cascade ended with a complete UID.
    bool Run(const ActivationOptions& options, bool log = true);
    // Why the last run found no tag: silence, a collision, or the board gone.
    tw::NoTagReason Failure() const { return failure_; }

    // The card's bytes of an ISO14443-A answer: the data without the reader's
    // three-byte trailer; "" for an empty frame, a reader error or a time-out.
    static QString AcceptedAnswer(const QString& answer);

private:
    // Sends frame + flag, fills grid row `row`, logs; the accepted answer
    // (`readerAnswer` takes the reader's whole answer).
    QString exchange(int row, const QString& step, const QString& caption, const QString& frame, int flag,
                     bool log, QString* readerAnswer = nullptr);

    ActivationBoxes boxes_;
    tw::ExchangeLog* log_;
    Reconnect reconnect_;
    tw::NoTagReason failure_ = tw::NoTagReason::NoAnswer;
    bool linkLost_ = false;  // an exchange of the run found the board gone
};

}  // namespace ndefa
