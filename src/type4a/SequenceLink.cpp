#include "type4a/SequenceLink.h"

#include <QCoreApplication>

#include "iso14443a/OneTagActivation.h"
#include "shell/Crc.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "type4a/IsoDepBlocks.h"

namespace type4a {

namespace {

const QString kSendReceive = QStringLiteral("QA70NXDLL_SENDRECEIVE");
constexpr long long kFieldOffYields = 1001LL * 101;

// A reader call, repeated once after the window's reconnect when the link was lost.
tw::ReaderResult SendReceive(tw::ReaderLink& link, const QString& request)
{
    return tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                             [&link] { return link.DEMO_QA70NX_A_reconnect_iso14443A(); });
}

// The log titles of the activation's steps, level by level.
const char* const kReqaTitle = "ISO14443A REQ-A : CMD 0x26";
const char* const kAnticolTitles[3] = {"ISO14443A ANTICOL 1 : CMD 0x93", "ISO14443A ANTICOL 2 : CMD 0x95 0x20",
                                       "ISO14443A ANTICOL 3 : CMD 0x97 0x20"};
const char* const kSelectTitles[3] = {"ISO14443A SELECT 1 : CMD 0x93 0x70", "ISO14443A SELECT 2 : CMD 0x95 0x70",
                                      "ISO14443A SELECT 3 : CMD 0x97 0x70"};
const char* const kRatsTitle = "ISO14443-A RATS : CMD 0xE0";
const char* const kRatsRequest = "E04028";

// Verify (20) and Change reference data (24) carry a password after Lc.
QVector<tw::MaskRange> PasswordMask(const QString& iblock)
{
    if (iblock.size() < 12)
        return {};
    if (!CarriesPassword(iblock.mid(4, 2)))
        return {};
    bool ok = false;
    const int lc = iblock.mid(10, 2).toInt(&ok, 16);
    if (!ok || lc == 0)
        return {};
    return {{6, lc}};
}

}  // namespace

QString FrameData(const QString& answer, bool* ok)
{
    if (ok)
        *ok = true;
    if (!answer.startsWith(u"80"))
        return {};
    bool read = false;
    const int length = answer.mid(2, 2).toInt(&read, 16);
    if (!read || length < 3 || answer.size() < 4 + 2 * length) {
        if (ok)
            *ok = false;
        return {};
    }
    return answer.mid(4, 2 * (length - 3));
}

QString GpoModeText(const QString& gpoByte)
{
    static const char* const kModes[8] = {"Not used", "Session Opened", "WIP", "NDEF message writing process",
                                          "Interrupt", "State control", "RF Busy", "Field detect"};
    bool ok = false;
    const int digit = gpoByte.left(1).toInt(&ok, 16);
    if (!ok || gpoByte.isEmpty())
        return {};
    return QStringLiteral("GPO : %1 & %2")
        .arg(QLatin1String(kModes[digit & 7]), digit & 8 ? QStringLiteral("Locked") : QStringLiteral("Not locked"));
}

SequenceLink::SequenceLink(tw::LinkWindow window, tw::ExchangeLog* log) : link_(window, log), log_(log)
{
    link_.showAnswer = [this](const QString& a) { txtAnswerFrame = a; };
}

void SequenceLink::LineBreak() { log_->Append(QStringLiteral("\r\n")); }

void SequenceLink::ResultLogEntry(const QString& note) { log_->Note(txtFrameName, note); }

void SequenceLink::CycleRFField()
{
    link_.DEMO_QA70NX_RF_OFF();
    tw::WaitYields(kFieldOffYields);
    log_->EventLine(QStringLiteral("RF OFF"));
    link_.DEMO_QA70NX_A_select_iso14443A();
    log_->EventLine(QStringLiteral("RF ON"));
}

Activated SequenceLink::ActivateType4Tag()
{
    LineBreak();
    CycleRFField();
    return ISO14443A_AnticolSelectRATS();
}

bool SequenceLink::ActivationRequest(const QString& title, const QString& request, QString* answer)
{
    txtFrameName = title;
    const tw::ReaderResult r = SendReceive(link_, request);
    bool ok = true;
    txtAnswerFrame = FrameData(r.answer, &ok);
    log_->ExchangeLogEntry(txtFrameName, kSendReceive, request, txtAnswerFrame);
    if (answer)
        *answer = r.answer;
    return ok;
}

Activated SequenceLink::ISO14443A_AnticolSelectRATS()
{
    iso14443a::OneTagActivationRow row;
    row.rule = iso14443a::CascadeRule::SakValue;
    bool broken = false;
    const auto send = [this, &broken](const iso14443a::ActivationStep& step) {
        using Kind = iso14443a::ActivationStepKind;
        const char* title = step.kind == Kind::Wake            ? kReqaTitle
                            : step.kind == Kind::Anticollision ? kAnticolTitles[step.level - 1]
                                                               : kSelectTitles[step.level - 1];
        QString answer;
        if (!ActivationRequest(QLatin1String(title), step.frame + tw::HexFormatN(step.flag, 2), &answer)) {
            broken = true;
            return QString();
        }
        return answer;
    };
    const iso14443a::ActivationResult result = iso14443a::ActivateOneTag(row, send);
    if (broken)
        return Activated::Broken;
    if (result.end == iso14443a::ActivationEnd::Collision)
        log_->Note(txtFrameName, QLatin1String(iso14443a::kCollisionLine));
    if (result.end != iso14443a::ActivationEnd::Selected) {
        QCoreApplication::processEvents();
        return Activated::No;
    }
    QString answer;
    const bool ok = ActivationRequest(QLatin1String(kRatsTitle), QLatin1String(kRatsRequest), &answer);
    QCoreApplication::processEvents();
    if (!ok)
        return Activated::Broken;
    return answer.startsWith(u"80") ? Activated::Yes : Activated::No;
}

QString SequenceLink::NFC_SendIblock(const QString& iblock)
{
    const QString request = iblock + QStringLiteral("28");
    const tw::ReaderResult r = SendReceive(link_, request);
    log_->MaskNext(PasswordMask(iblock));
    log_->ExchangeLogEntry(txtFrameName, kSendReceive, request, r.answer);
    if (r.answer.startsWith(u"80032800") || r.answer.startsWith(u"8000"))
        return {};
    bool ok = true;
    QString frame = FrameData(r.answer, &ok);
    if (!ok || frame.isEmpty())
        return {};
    if (frame.size() >= 8) {
        const QString body = frame.left(frame.size() - 4);
        if (tw::CRC_A_OfHexString(body).compare(frame.right(4), Qt::CaseInsensitive) == 0)
            frame = body;
    }
    return frame;
}

QString SequenceLink::Pcb() const { return tw::HexFormatN((gBlockNumberValue & 1) | 2, 2); }

QString SequenceLink::Step(const QString& title, const QString& apdu)
{
    txtFrameName = title;
    return NFC_SendIblock(Pcb() + apdu);
}

bool SequenceLink::Accept(const QString& answer, const QString& statusWord)
{
    if (!answer.endsWith(statusWord, Qt::CaseInsensitive))
        return false;
    ++gBlockNumberValue;
    return true;
}

QString ReadCapabilityContainer(SequenceLink& s, QString* cc)
{
    if (!s.Accept(s.Step(QStringLiteral("NFC SEND I-Block - Select Appli"),
                         QStringLiteral("00A4040007D276000085010100"))))
        return QLatin1String(kNoAnswer);
    if (!s.Accept(s.Step(QStringLiteral("NFC SEND I-Block - Select CC file (E103)"), QStringLiteral("00A4000C02E103"))))
        return QLatin1String(kNoAnswer);
    const QString lengthAnswer = s.Step(QStringLiteral("NFC SEND I-Block - Read CC file length"),
                                        QStringLiteral("00B0000002"));
    if (!s.Accept(lengthAnswer))
        return QLatin1String(kNoAnswer);
    const QString lengthText = lengthAnswer.mid(2, 4);
    bool ok = false;
    const int length = lengthText.toInt(&ok, 16);
    if (!ok || lengthText.size() != 4 || !tw::IsHexText(lengthText))
        return QLatin1String(kErrorDuringProcess);
    if (length == 0)
        return QLatin1String(kEmptyMessage);
    if (length < 0x000F)
        return QLatin1String(kInvalidCcLength);
    QString bytes;
    int remaining = length - 2;
    int offset = 2;
    do {
        const int count = remaining >= 32 ? 32 : remaining;
        const QString answer = s.Step(QStringLiteral("NFC SEND I-Block - Read CC file"),
                                      QStringLiteral("00B0") + tw::HexFormatN(offset, 4) + tw::HexFormatN(count, 2));
        if (!s.Accept(answer))
            return QLatin1String(kNoAnswer);
        bytes += answer.mid(2, answer.size() - 6);
        offset += count;
        remaining -= count;
        QCoreApplication::processEvents();
    } while (remaining > 0);
    if (cc)
        *cc = bytes;
    return {};
}

}  // namespace type4a
