// The script commands for ISO14443-A cards (the ISO14443-3 cascade, APDUs in
// ISO14443-4 I-blocks, the master-file scan), for the short-range ISO14443-B
// tags (initiate and select with the chip ID) and for FeliCa cards (a frame
// and a later check of its answer).


#include "air/iso14443a/OneTagActivation.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptLanguage.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLink.h"

namespace tw::script {

namespace {

bool Answered(const QString& answer) { return answer.startsWith(QLatin1String("80")); }

// The reader's transmission flag of ISO-DEP blocks: 8 bits with CRC_A appended.
constexpr const char* kWithCrc = "28";
} // namespace

using I = ScriptInterpreter;

// ---- ISO14443-A ------------------------------------------------------------------------

I::Outcome ScriptInterpreter::AnticolSelect(const Line& line, const CommandRow&)
{
    if (line.args() > 0)
        return fail(line, msg::kTooMuchData);
    ISO14443A_AnticolSelect123();
    // The first I-block after the cascade goes out with PCB 02.
    session_.strIBlockPcb = QStringLiteral("03");
    return Outcome::Next;
}

void ScriptInterpreter::ISO14443A_AnticolSelect123()
{
    append(kCrLf + Head() + kArrow + QStringLiteral("QA70NXDLL_ANTICOLSELECT123") + kCrLf + kCrLf +
           QStringLiteral("\t------ ISO14443-A STARTING ANTICOLISION ALGORITHM ------") + kCrLf);
    auto send = [this](const QString& label, const QString& request) {
        ReaderResult r = sendReceive(request);
        if (r.status == 5) {
            link_.DEMO_QA70NX_A_reconnect_script_iso14443A();
            r = sendReceive(request);
        }
        log_.ExchangeLogEntry(label, App().gDllKwSendReceive, request, r.answer);
        return r.answer;
    };
    const QString end = kCrLf + kCrLf + QStringLiteral("\t------ ISO14443-A END OF ANTICOLISION ALGORITHM ------") +
                        kAnswerIndent + u' ';

    // The script tries the wake-up twice before it gives up; the next level
    // follows when the level's UID part begins with the cascade tag.
    iso14443a::OneTagActivationRow row;
    row.rule = iso14443a::CascadeRule::CascadeTag;
    row.wakeAttempts = 2;
    const auto step = [&send](const iso14443a::ActivationStep& s) {
        using Kind = iso14443a::ActivationStepKind;
        const QString n = QString::number(s.level);
        const QString label = s.kind == Kind::Wake            ? QStringLiteral("ISO14443-A REQA")
                              : s.kind == Kind::Anticollision ? QStringLiteral("ISO14443-A ANTICOL ") + n
                                                              : QStringLiteral("ISO14443-A SELECT ") + n;
        return send(label, s.frame + HexFormatN(s.flag, 2));
    };
    const iso14443a::ActivationResult result = iso14443a::ActivateOneTag(row, step);
    switch (result.end) {
    case iso14443a::ActivationEnd::Selected:
        YieldOnce();
        append(kCrLf + kCrLf + QStringLiteral("\t\t\t--> UID = ") + result.uid + kAnswerIndent +
               QStringLiteral("--> TAG selected"));
        append(end);
        return;
    case iso14443a::ActivationEnd::Collision:
        append(kCrLf + kCrLf + QStringLiteral("\t\t\t--> ") + QLatin1String(iso14443a::kCollisionLine));
        append(end);
        return;
    case iso14443a::ActivationEnd::NoAnswer:
    case iso14443a::ActivationEnd::NotSelected:
        // Nothing woke: the algorithm ends; a later step that went silent leaves it there.
        if (result.lastStep == iso14443a::ActivationStepKind::Wake)
            append(end);
        return;
    }
}

void ScriptInterpreter::TogglePcb()
{
    session_.strIBlockPcb = session_.strIBlockPcb == QLatin1String("02") ? QStringLiteral("03") : QStringLiteral("02");
}

I::Outcome ScriptInterpreter::SendApdu(const Line& line, const CommandRow& row)
{
    if (line.args() != 1)
        return fail(line, msg::kNoData);
    const QString& apdu = line.arg(1);
    if (QString f = HexFieldFault(apdu); !f.isEmpty())
        return fail(line, f);
    TogglePcb();
    const QString request = session_.strIBlockPcb + apdu + QLatin1String(kWithCrc);
    const auto r = exchange(line, row.onLost, [&] { return sendReceive(request); });
    append(Head() + kArrow + line.keyword() + kSep + apdu + kAnswerIndent + kArrow + line.keyword() + kSep + request +
           kAnswerIndent + kAnswerMark + r->answer);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::SendApduTest(const Line& line, const CommandRow& row)
{
    if (line.args() != 2)
        return fail(line, msg::kNoData);
    const QString& apdu = line.arg(1);
    const QString& expected = line.arg(2);
    if (QString f = HexFieldFault(apdu); !f.isEmpty())
        return fail(line, f);
    if (QString f = HexFieldFault(expected); !f.isEmpty())
        return fail(line, f);
    TogglePcb();
    const QString request = session_.strIBlockPcb + apdu + QLatin1String(kWithCrc);
    const auto r = exchange(line, row.onLost, [&] { return sendReceive(request); });
    if (!r)
        return Outcome::End;
    QString entry = Head() + kArrow + line.keyword() + kSep + apdu + kSep + expected + kAnswerIndent + kAnswerMark +
                    r->answer;
    if (Answered(r->answer)) {
        const IBlockFields f = SplitIBlockAnswer(r->answer);
        const QString fieldHead = kCrLf + QStringLiteral("\t\t\t\t");
        const QString mark = f.data == expected
                                 ? QString()
                                 : QStringLiteral("    ") + QString(54, u'!') + QStringLiteral(" <--- ERROR DETECTED ");
        entry += fieldHead + QStringLiteral(" - BN : \t\t\t") + f.bn + fieldHead + QStringLiteral(" - DATA : \t\t\t") +
                 f.data + mark + fieldHead + QStringLiteral(" - CRC : \t\t\t") + f.crc + fieldHead +
                 QStringLiteral(" - PROTOCOL BYTES : \t") + f.protocol;
    }
    append(entry);
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::MasterFileScan(const Line& line, const CommandRow& row)
{
    // The expected data is the scan's only argument and stands in every entry.
    if (line.args() < 1)
        return fail(line, msg::kNoData);
    const QString& expected = line.arg(1);
    session_.strIBlockPcb = QStringLiteral("03");
    int good = 0;
    int bad = 0;
    for (int n = 0x01; n <= 0xFF; ++n) {
        // SELECT FILE 3Fnn by file identifier (ISO/IEC 7816-4: CLA 00, INS A4,
        // P1 00, P2 0C, Lc 02), in an I-block.
        const QString id = QStringLiteral("3F") + HexFormatN(n, 2);
        const QString request = session_.strIBlockPcb + QStringLiteral("00A4000C02") + id + QLatin1String(kWithCrc);
        const auto r = exchange(line, row.onLost, [&] { return sendReceive(request); });
        QString entry = Head() + kArrow + session_.strIBlockPcb + QStringLiteral(" 00A4000C02 ") + id +
                        QStringLiteral(" 28") + kSep + expected + kAnswerIndent + kAnswerMark + r->answer;
        if (Answered(r->answer)) {
            const QString data = SplitIBlockAnswer(r->answer).data;
            if (data == expected) {
                YieldOnce();
                entry += QStringLiteral("\t\t\t") + kAnswerMark + data + QStringLiteral("    ") + QString(45, u'!') +
                         QStringLiteral(" <--- GOOD ");
                ++good;
            } else {
                entry += QStringLiteral("\t\t\t") + kAnswerMark + data;
                ++bad;
            }
            YieldOnce();
            TogglePcb();
        } else {
            entry += QStringLiteral("    !!!!!!!!!!!! COMMUNICATION ERROR ");
        }
        append(entry);
        YieldOnce();
    }
    append(Head() + QStringLiteral(">>> Good = ") + QString::number(good) + kAnswerIndent +
           QStringLiteral("<<< Fail = ") + QString::number(bad));
    return Outcome::Next;
}

// ---- short-range ISO14443-B ------------------------------------------------------------

I::Outcome ScriptInterpreter::BrnInitiate(const Line& line, const CommandRow& row)
{
    if (line.args() > 0)
        return fail(line, msg::kTooMuchData);
    // INITIATE (06 00): the tag answers its chip ID.
    const auto r = exchange(line, row.onLost, [this] { return sendReceive(QStringLiteral("0600")); });
    AppState& app = App();
    app.gBRNQChipId = Mid(r->answer, 5, 2);
    append(Head() + kArrow + line.keyword() + kAnswerIndent + kAnswerMark + r->answer + QStringLiteral(" (Chip_ID = ") +
           app.gBRNQChipId + u')');
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::BrnSelect(const Line& line, const CommandRow& row)
{
    if (line.args() > 0)
        return fail(line, msg::kTooMuchData);
    const QString chipId = App().gBRNQChipId;
    // SELECT (0E) with the chip ID of the last initiate.
    const auto r = exchange(line, row.onLost, [&] { return sendReceive(QStringLiteral("0E") + chipId); });
    append(Head() + kArrow + line.keyword() + QStringLiteral(" (Chip_ID = ") + chipId + u')' + kAnswerIndent +
           kAnswerMark + r->answer);
    return Outcome::Next;
}

// ---- FeliCa --------------------------------------------------------------------------------

I::Outcome ScriptInterpreter::SendRecvFelica(const Line& line, const CommandRow& row)
{
    strLastFelicaAnswer.clear();
    if (line.args() != 1)
        return fail(line, msg::kNoData);
    const QString& frame = line.arg(1);
    if (QString f = HexFieldFault(frame); !f.isEmpty())
        return fail(line, f);
    const auto r = exchange(line, row.onLost, [&] { return sendReceive(frame); });
    if (!r)
        return Outcome::End;
    append(Head() + kArrow + line.keyword() + kSep + frame + kAnswerIndent + kAnswerMark + r->answer);
    if (Answered(r->answer))
        strLastFelicaAnswer = FelicaFrame(r->answer);   // without the reader's status byte
    return Outcome::Next;
}

I::Outcome ScriptInterpreter::RemResFelica(const Line& line, const CommandRow&)
{
    // This line keeps its blanks and letter case: only the expected answer
    // loses its blanks.
    if (line.args() != 3)
        return fail(line, msg::kNoData);
    const QString expectedFrame = RemoveBlanks(line.arg(3));
    Line shown = line;
    shown.fields[3] = expectedFrame;
    shown.text = shown.fields.join(u',');
    if (QString f = HexFieldFault(expectedFrame); !f.isEmpty())
        return fail(shown, f);
    // Its third byte is the length of the frame: the n - 1 bytes after it are
    // what the card must have answered.
    bool ok = false;
    const int n = Mid(expectedFrame, 5, 2).toInt(&ok, 16);
    if (expectedFrame.size() < 6 || !ok || n < 1)
        return fail(shown, msg::kFelicaLength);
    const QString expected = Mid(expectedFrame, 7, 2 * (n - 1));
    const QString verdict = expected == strLastFelicaAnswer ? QStringLiteral("OK : EXPECTED ANSWER")
                                                            : QStringLiteral("HS : ANSWER DIFFERENT");
    append(Head() + line.keyword() + kSep + line.arg(1) + kSep + line.arg(2) + kSep + expectedFrame +
           QStringLiteral("  <<<<< ") + verdict);
    return Outcome::Next;
}

} // namespace tw::script
