/*
 * Turns inventory answers into the lines of a tag list and turns the text of the UID box into the
 * selected tag. ListInventoryAnswer logs and checks an answer, then returns a header with either a
 * tag line or a failure text. TagLine and TagListHolds share one rule: a tag line ends with the 16
 * digits of its UID. The two UidBox functions write gSelectedUidLsbFirst, which the address checks
 * of Iso15693Link read before a request goes out.
 */
#include "air/iso15693/TagList.h"

#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/NoTagVerdict.h"
#include "shell/ReaderLink.h"

namespace iso15693 {

namespace {
const QString kTab = QStringLiteral("\t");
const QString kNoAnswer = QStringLiteral("No detected answer");
}

QString InventoryRequestOf(bool afi, const QString& afiValue, bool oneSlot, int dataRateOption,
                           const QString& maskLength, const QStringList& masks)
{
    // The AFI choice goes into the flags and into the request below, and both must come from the
    // same `afi`, so that the flags announce exactly the fields that follow.
    const quint8 flags = InventoryFlags(tw::App().gRequestFlagsBase, afi, oneSlot, dataRateOption);
    return BuildInventoryRequest(flags, QStringLiteral("01"), false, afi, afiValue, maskLength, masks);
}

InventoryListing ListInventoryAnswer(Iso15693Link& link, const QString& request, const tw::ReaderResult& result)
{
    link.LogEntry(QStringLiteral("INVENTORY"), tw::App().gDllKwSendReceive, request, result.answer);
    const TagAnswer answer = CheckAnswer(result.status, result.answer);
    if (!answer.crcNote.isEmpty() && link.log())
        link.log()->Append(answer.crcNote);
    if (answer.collision && link.log())
        link.log()->Note(QStringLiteral("INVENTORY"), QLatin1String(tw::kCollisionLine));
    // "Link lost" after the reconnect and its repeat: the board is named gone only when the
    // reconnect found its USB link absent; found there, the board simply brought no answer.
    if (result.status == tw::kLinkAbsent) {
        if (tw::LinkStayedLost(result))
            return {TagListBoardLost(false, QStringLiteral("!!! INVENTORY FAIL : ")), InventoryBoardLost()};
        return {TagListVerdict(false, InventoryNoAnswer()), kNoAnswer};
    }
    // Starts as the header and one empty line. A parsed tag adds a third line and leaves `failure`
    // unset; in the other cases `failure` is set and no tag line is added.
    QStringList lines = TagListHeader(false);
    std::optional<QString> failure;
    // Tags that answered together are no silent field: the collision alone is said.
    if (!answer.hasFrame)
        failure = tw::NoTagVerdict(QString(), kNoAnswer,
                                   answer.collision ? tw::NoTagReason::Collision : tw::NoTagReason::NoAnswer);
    else if (const std::optional<InventoryTag> tag = ParseInventoryFrame(answer))
        lines << TagLine(QStringLiteral("   "), *tag);
    else
        failure = WithCollisionLine(answer,
                                    u'(' + answer.ResponseFlags() + QStringLiteral(") Answer format problem"));
    // Under the tag a frame still gave, or in its place: more than one tag answered.
    return {WithCollisionLine(answer, lines), failure};
}

QString TagLine(const QString& number, const InventoryTag& tag)
{
    return number + kTab + tag.dsfid + kTab + tag.uidMsbFirst;
}

QString NumberedTagLine(int number, const InventoryTag& tag)
{
    // The blank and two hex digits make three characters, as wide as " Nb" and as the blanks of an
    // unnumbered line.
    return TagLine(u' ' + tw::HexFormatN(number, 2), tag);
}

QStringList TagListHeader(bool numbered)
{
    return {(numbered ? QStringLiteral(" Nb") : QStringLiteral("   ")) + kTab + QStringLiteral("DSFID") + kTab
                + QStringLiteral("UID"),
            QString()};
}

QStringList TagListVerdict(bool numbered, const QString& verdict)
{
    // Only the first header line is kept, so the verdict takes the place of the empty second one
    // and the list has two lines.
    return {TagListHeader(numbered).constFirst(), verdict};
}

QStringList TagListBoardLost(bool numbered, const QString& prefix)
{
    return TagListVerdict(numbered, tw::NoTagVerdict(prefix, QString(), tw::NoTagReason::BoardLost));
}

QString InventoryBoardLost()
{
    return tw::NoTagVerdict(QStringLiteral("!!! INVENTORY FAIL : "), QString(), tw::NoTagReason::BoardLost);
}

QString NoAnswerVerdict(const QString& prefix)
{
    return tw::NoTagVerdict(prefix, kNoAnswer, tw::NoTagReason::NoAnswer);
}

QString InventoryNoAnswer() { return NoAnswerVerdict(QStringLiteral("!!! INVENTORY FAIL : ")); }

bool TagListHolds(const QStringList& lines, const QString& uidMsbFirst)
{
    // The comparison is exact, case included. The header line has only 13 characters, so right(16)
    // returns it whole and it never equals a 16-digit UID. Pass a full UID: an empty one would
    // match the empty line under the header.
    for (const QString& line : lines)
        if (line.right(16) == uidMsbFirst)
            return true;
    return false;
}

std::optional<QString> TagListOverflow(const QString& lastLine)
{
    const QString text = QString::fromLatin1(kBoardAnticollisionOverflowText);
    if (lastLine == text)
        return std::nullopt;
    return text;
}

UidBoxState UidBox_LostFocus(const QString& text)
{
    tw::AppState& app = tw::App();
    // Raised to upper case before the tests, so a UID or the initial text typed in small letters
    // is recognised as well.
    const QString t = text.toUpper();
    if (t.isEmpty()) {
        app.gSelectedUidLsbFirst.clear();
        return {t, true};
    }
    if (t.size() == 16 && tw::IsHexText(t)) {
        // The box shows the most significant byte first and requests carry the least significant
        // first: "E004010012345678" is stored as "78563412000104E0".
        app.gSelectedUidLsbFirst = ReverseBytes(t);
        return {t, false};
    }
    if (t == QLatin1String("TRANSPONDER UID"))
        return {t, false};
    // A half-typed UID must not leave the former tag selected, or the next addressed request would
    // go to a tag the box no longer shows.
    app.gSelectedUidLsbFirst.clear();
    return {t, true};
}

bool UidBox_Apply(const QString& text)
{
    tw::AppState& app = tw::App();
    // Emptied before the test, so a refused text leaves no former selection behind. This holds for
    // the initial text "TRANSPONDER UID" too, which UidBox_LostFocus lets pass.
    app.gSelectedUidLsbFirst.clear();
    const bool whole = text.size() == 16 && tw::IsHexText(text);
    if (whole)
        app.gSelectedUidLsbFirst = ReverseBytes(text.toUpper());
    return !whole;
}

} // namespace iso15693
