#pragma once

// The one road of an ISO-DEP block to the activated tag (SendBlockFrame): the
// block sent with transmission flag 08 (its CRC_A is in the block), the
// exchange logged, the tag's block cut from the reader's answer and shown in
// the answer rows by its PCB, a chained I-block answered with the R(ACK) of
// the request rows and an S(WTX) request with the S(WTX) response. The
// replies go round a loop, at most 64 chained blocks and 16 waiting-time
// rounds per send.

#include "air/isodep/IsoDepBlocks.h"
#include "air/isodep/IsoDepRequest.h"
#include "shell/FrameRefusal.h"

#include <QString>

namespace tw {
class ExchangeLog;
}

namespace type4a {

// What the engine needs of its window.
class IsoDepEngineHost {
public:
    virtual ~IsoDepEngineHost() = default;
    virtual tw::ExchangeLog& exchangeLog() = 0;
    // The window's reconnect after a lost USB link (status 5).
    virtual void reconnect() = 0;
    // The reader's trailer after the tag's block: 3 at the 106 kbit/s answer
    // rate (the ISO14443-A status bytes), else 1.
    virtual int answerTrailerBytes() const { return 3; }
    // The window's STOP: a chain or waiting-time round ends after the
    // exchange under way.
    virtual bool stopRequested() const { return false; }
    // Why no block may go out: the activation that should have picked the card met
    // cards answering together, so a block would reach none or several of them.
    // Empty while a card may answer.
    virtual QString missingCardReason() const { return {}; }
};

inline constexpr int kMaxChainedBlocks = 64;
inline constexpr int kMaxWaitingTimeRounds = 16;

// The four answer rows.
struct AnswerRows {
    IBlockAnswer iblock;
    RBlockAnswer rblock;
    SResAnswer sres;
    SReqAnswer sreq;
};

class IsoDepEngine {
public:
    IsoDepEngine(IsoDepRequest& request, IsoDepEngineHost& host) : request_(request), host_(host) {}

    // One block (blanks allowed) under a log label; returns the block that
    // ends the exchange (empty when nothing usable came back).
    QString SendBlockFrame(const QString& block, const QString& label);
    // A block joined from typed boxes goes out only when each box, and so the block, is
    // whole hex bytes; else true, nothing sent, and the view (the window's log when it
    // names none) says why under `label` (tw::RefusesParts).
    bool RefusesBlock(const QStringList& boxes, const QString& label, tw::RefusalView view);

    const AnswerRows& rows() const { return rows_; }
    // gstrDataReadAll: the data of every I-block answer shown since the last clear.
    const QString& dataReadAll() const { return dataReadAll_; }
    void clearDataReadAll() { dataReadAll_.clear(); }
    // Keeps the first n characters (a failed read's bytes are left out).
    void truncateDataReadAll(qsizetype n) { dataReadAll_.truncate(n); }
    // The reader's answer of the last exchange, as the library gave it.
    const QString& lastReaderAnswer() const { return lastReaderAnswer_; }

private:
    QString exchange(const QString& block, const QString& label);
    bool stoppedByUser(const QString& label);

    IsoDepRequest& request_;
    IsoDepEngineHost& host_;
    AnswerRows rows_;
    QString dataReadAll_;
    QString lastReaderAnswer_;
};

// Byte ranges of a block that the log must not show: the data of a VERIFY or
// CHANGE REFERENCE DATA (INS 20, 24), the tag's passwords, up to the block's
// CRC of crcBytes (none where the reader appends it).
struct SecretBytes {
    int first = 0;
    int count = 0;
};
std::optional<SecretBytes> PasswordBytesOf(const QString& block, bool withDid, int crcBytes = 2);

}  // namespace type4a
