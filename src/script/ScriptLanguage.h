#pragma once

// The script language without the reader: how a line is normalised and split,
// the parameters and their replacement, the checks of hexadecimal arguments,
// and the judges of answers that the check and polling commands share. Pure
// functions over text, except where a check yields to the event loop once per
// accepted character (as the language's checks have always done, so a long
// argument never freezes the window).

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tw::script {

// ---- the texts every command shares ----------------------------------------

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kAnswerIndent = QStringLiteral("\r\n\t\t\t");
inline const QString kArrow = QStringLiteral(">>> ");
inline const QString kSep = QStringLiteral(", ");
inline const QString kAnswerMark = QStringLiteral("<<< ");

// One yield to the event loop, as the run makes between its steps.
void YieldOnce();

namespace msg {
inline const QString kNotRecognized =
    QStringLiteral("!!! Script Error : Command not recognized !!! PLEASE SEE SCRIPT HELP FOR COMMAND SYNTAX.");
inline const QString kTooMuchData = QStringLiteral("!!! Script Error : Too much Data parameters !!! ");
inline const QString kNoData = QStringLiteral("!!! Script Error : No Data found for this dll command !!! ");
inline const QString kNotHex = QStringLiteral("!!! Script Error : Data not in Hexadecimal format !!! ");
inline const QString kOdd = QStringLiteral("!!! Script Error : Data not compliant with dll command !!! ");
inline const QString kWaitTooLong =
    QStringLiteral("!!! Script Error : Wait value is more than maximun accepted : 9999999 !!! ");
inline const QString kNotInteger = QStringLiteral("!!! Script Error : Data must be in INTEGER format !!! ");
inline const QString kTempoTooLong =
    QStringLiteral("!!! Script Error : Tempo value is more than maximun accepted : 2147483647 !!! ");
inline const QString kFirstByte =
    QStringLiteral("!!! Script Error : 1st byte needed to be equal to '01' or '02' !!! ");
inline const QString kLostLink = QStringLiteral(
    "!!! Error : Protocol Select to be implemented (not in the script or USB disconnected) !!! ");
inline const QString kParameterName = QStringLiteral("!!! Script Error : Parameter name error !!! ");
inline const QString kNoUidStored = QStringLiteral("!!! Script Error : NO UID STORED in _UID_ !!! ");
inline const QString kPattern = QStringLiteral("!!! Script Error : Data format must be 0 1 or X !!! ");
inline const QString kFelicaLength = QStringLiteral(
    "!!! Script Error : Expected FeliCa answer needs a third byte (its length) of 01 or more !!! ");
inline const QString kLoopCount =
    QStringLiteral("!!! Script Error : LOOP number must be a whole number !!! ");
inline const QString kStopped = QStringLiteral("!!! Script Stopped requested !!! ");
// A run that met a board gone ends after the line that met it.
inline const QString kStoppedBoardLost = QStringLiteral("!!! Script Stopped : the reader board is not connected !!! ");
inline const QString kLabelNotFound = QStringLiteral("WARNING : LABEL NOT FOUND AT THE END OF SCRIPT FILE");
} // namespace msg

// ---- lines -------------------------------------------------------------------

// The line as the interpreter reads it: line ends and tabs removed; unless it
// begins with "REM" or "BREAK" (case-sensitive), every blank removed and the
// rest upper-cased.
QString NormaliseLine(const QString& raw);
// The normalised line split at every comma; no field at all for an empty line.
QStringList SplitFields(const QString& line);
// The editor's text as the run's list of raw lines: split at every carriage
// return of the text with CR LF line ends, so every line after the first
// keeps its line feed in front (an empty editor line is a lone line feed).
QStringList ScriptLines(const QString& editorText);

// ---- parameters ----------------------------------------------------------------

enum class Parameter { Uid, BadUid, Pwd1, Pwd2, Pwd3, Pwd4 };
inline constexpr int kParameterCount = 6;

// "_UID_", "_BADUID_", "_PWD1_" .. "_PWD4_".
QString ParameterName(Parameter p);
std::optional<Parameter> ParameterOfName(const QString& name);
bool IsPassword(Parameter p);
// The parameter's value as a log shows it: passwords masked.
QString ShownValue(Parameter p, const QString& value);

// The delivered start value of the four passwords, a setting with that default.
QString DefaultPasswordValue();
inline const QString kDefaultUid = QStringLiteral("AB896745230102E0");
inline const QString kDefaultBadUid = QStringLiteral("00000000000002E0");

// The six values, read and written in AppState.
QString& ParameterValue(Parameter p);
// Load: the start values.
void ResetParameters();

enum class ParameterSet { Full, Uid };

// An argument with the names of a set replaced: what is sent and what a log
// shows (the same text, with every password value masked).
struct Replaced {
    QString sent;
    QString shown;
    // A name the argument holds whose value is empty: `_UID_` after an inventory
    // that tags answered together, which stored no tag's UID.
    QString empty = {};
};
Replaced ReplaceParameters(const QString& argument, ParameterSet set);
inline Replaced Unreplaced(const QString& argument) { return {argument, argument}; }

// ---- argument checks ---------------------------------------------------------

// The hex-field test: the message of the first fault (empty, a character other
// than 0-9 and A-F, an odd count), or the empty text. Yields once per accepted
// character.
QString HexFieldFault(const QString& text);
// The same test of a replaced argument, after the one for a parameter it names
// that holds no value: the request would go out without the tag's UID, to no
// tag the script meant.
QString ArgumentFault(const Replaced& argument);
// WAIT's value: digits only, at most seven.
QString WaitValueFault(const QString& text);
// SET_TEMPO_FOR_POLLING's value: digits only, within 32 bits.
QString TempoValueFault(const QString& text);
// A mailbox pattern: eight characters of 0, 1 and X.
QString PatternFault(const QString& text);

// Mask and expected value of a mailbox pattern (character 1 is bit 7).
struct BitPattern {
    quint8 mask = 0;
    quint8 value = 0;
};
BitPattern PatternBits(const QString& pattern);

// ---- answers -------------------------------------------------------------------

// Mid$ that never reads before the frame: start below 1 or a length below 1
// give the empty text; past the end gives what the text holds.
QString Cut(const QString& text, int start, int length);

// The length byte of an answer (characters 3 and 4), with 256 after A0 and
// 512 after C0 when longCodes is set; 0 when it is not hex.
int AnswerLength(const QString& answer, bool longCodes);
// The received frame without its last three bytes: characters from 5 on,
// 2 x (L - 3) of them, cut where the text ends; empty when L is below 3.
QString DataPart(const QString& answer, bool longCodes);

// The answer checks of the verify commands and of the end of frame with verify.
enum class Verdict { Match, NoAnswer, Different, ProtocolByte, ErrorCode };
// longCodes: A0 and C0 count as received frames, with their length extension.
Verdict JudgeAnswer(const QString& answer, const QString& expected, bool longCodes);
// The verdict's log text (23 blanks, 13 '<', the verdict).
QString VerdictText(Verdict v);

// Polling until / while: whether this answer ends the polling.
bool PollingDone(const QString& answer, const QString& expected, bool untilAnswer);

// Mailbox polling: the mark a poll writes and whether the register matched.
struct MailboxMark {
    QString mark;
    bool done = false;
};
MailboxMark JudgeMailbox(const QString& answer, const BitPattern& pattern);

// Fields of an ISO14443-4 I-block answer: the block's PCB, the response APDU,
// the CRC_A and the reader's three status bytes.
struct IBlockFields {
    QString bn, data, crc, protocol;
};
IBlockFields SplitIBlockAnswer(const QString& answer);

// The FeliCa frame of an answer: the L - 1 bytes after the header.
QString FelicaFrame(const QString& answer);

// The elapsed-time text of the polling commands: milliseconds with one decimal
// at most, in the user's decimal separator, and " ms".
QString PollingTimeText(qint64 elapsedNanos);

} // namespace tw::script
