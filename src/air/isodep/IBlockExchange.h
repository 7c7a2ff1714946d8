#pragma once

// One ISO-DEP I-block of the type 4 NDEF windows (ISO/IEC 14443-4): the
// block the caller built goes to the reader, the exchange goes to the log,
// and the reader's answer is judged into what the NDEF procedures go on
// with. The two air interfaces differ in their row (type4a::IsoDepAirA/B):
// who adds the CRC, what the reader's trailer holds, which status words count
// as accepted.
//
//     ndef4::IBlockExchange io{type4a::IsoDepAirA(), boxes, &log, reconnect};
//     QString r = io.NFC_SendIblock("0200A4040007D276000085010100");
//     // "" no usable answer, "error : ..." refused, else PCB + data + SW

#include <QString>
#include <QVector>

#include <functional>

#include "air/isodep/IsoDepBlocks.h"
#include "shell/ExchangeLog.h"

namespace ndef4 {

using type4a::IsoDepAir;

// What a reader's answer gives the caller, and what the window's answer box
// shows after the exchange.
struct IBlockJudgement {
    QString result;     // "", "error : " + text, or PCB + data + SW (no blanks, no CRC)
    QString answerBox;  // "", "  No answer" or "  ->  error : " + text
};

// The text of a status word of a type 4 NDEF exchange; "No answer" for the
// empty one, "Error not listed (contact developper)" for one not listed.
QString NdefStatusWordText(const QString& statusWord);

// The reader's answer (upper-case hex) judged as the air interface's row says.
IBlockJudgement JudgeIBlockAnswer(const QString& readerAnswer, const IsoDepAir& air);

// The window's side of an exchange: where its label comes from and where the
// request and the answer are shown (widgets/IBlockBoxes gives the three boxes
// of the NDEF windows).
struct ExchangeBoxes {
    std::function<QString()> frameName;               // label of the exchange, written by the caller
    std::function<void()> clearFrames;                // request and answer emptied at the start
    std::function<int()> answerCapacity;              // the longest answer the window holds
    std::function<void(const QString&)> showAnswer;   // the judgement's text for the answer box
};

class IBlockExchange {
public:
    using Reconnect = std::function<int()>;

    IBlockExchange(const IsoDepAir& air, ExchangeBoxes boxes, tw::ExchangeLog* log, Reconnect reconnect);

    const IsoDepAir& air() const { return *air_; }

    // Sends one block (PCB + INF, hex, no CRC); on a lost link (status 5)
    // reconnects once and sends it again. `masked` are byte ranges of the
    // block (PCB = byte 0) that the log shows as '*'.
    QString NFC_SendIblock(const QString& frame, const QVector<tw::MaskRange>& masked = {});

private:
    const IsoDepAir* air_;
    ExchangeBoxes boxes_;
    tw::ExchangeLog* log_;
    Reconnect reconnect_;
};

}  // namespace ndef4
