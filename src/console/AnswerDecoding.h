#pragma once

// The reader chip's answers as the console explains them: result and error
// codes per command in one table, and the lines each panel shows.
// An answer reads as result code RC, length byte LL (its value n) and n data bytes.

#include <QString>
#include <QStringList>

#include "shell/AnswerJudgement.h"

#include <array>
#include <optional>

namespace tw::console {

struct AnswerFields {
    QString rc;             // first two characters
    QString ll;             // characters 3 and 4; empty when the answer has no length byte
    int n = 0;              // LL as a number
    QStringList bytes;      // the data bytes that are there (at most n)
    bool hasLength() const { return !ll.isEmpty(); }
    // Data byte k as received, "??" where the answer stops short of it.
    QString byte(int k) const;
};
AnswerFields ParseAnswer(const QString& answer);

// Explanation lines 1 to 5 (index 0 to 4); a line without text stays hidden.
using ExplainLines = std::array<std::optional<QString>, 5>;

// Line 1 text for a result code of a command, from the chip's answer-code table.
std::optional<QString> ResultText(const QString& command, const QString& rc);

// What a SendRecv answer is read against: how the reader ends a frame of the
// protocol the console selected last, and the data that went out (under
// ISO14443-A it ends with the transmission flag, whose bit 5 has the reader
// append CRC_A: only then does the tag's answer carry a CRC of its own).
struct SentFrame {
    tw::StatusTrailer trailer = tw::StatusTrailer::OneByte;
    QString data;
};

ExplainLines ExplainGeneric(const QString& box0, const QString& answer, const SentFrame& sent = {});
ExplainLines ExplainProtocolSelect(const QString& answer);
ExplainLines ExplainIdle(const QString& answer);
ExplainLines ExplainAcFilter(const QString& answer);

// What the answer box finally shows: the answer, or the text that replaces it.
// Answers longer than 128 characters are refused before the status is looked at.
enum class ErrorStyle { StatusAndCode, CheckConnections };
inline const QString kNotCorrectData = QStringLiteral("Not correct data sent by DEMO BOARD");
constexpr int kMaxAnswerChars = 128;
struct AnswerVerdict {
    QString text;
    bool explain;           // status 0 and a plausible answer: decode it
};
AnswerVerdict JudgeAnswer(int status, const QString& answer, ErrorStyle style);

} // namespace tw::console
