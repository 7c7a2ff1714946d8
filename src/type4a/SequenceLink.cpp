#include "type4a/SequenceLink.h"

#include <QCoreApplication>

#include "air/iso14443a/OneTagActivation.h"
#include "air/isodep/IsoDepIBlock.h"
#include "air/isodep/Type4Discovery.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "air/isodep/IsoDepBlocks.h"

namespace type4a {

namespace {

const QString kSendReceive = QStringLiteral("QA70NXDLL_SENDRECEIVE");
constexpr long long kFieldOffYields = 1001LL * 101;

// A reader call, repeated once after the window's reconnect when the link was lost.
tw::ReaderResult SendReceive(tw::ReaderLink& link, const QString& request)
{
    tw::ReaderResult r = tw::Reader().QA70NXDll_SendReceive(request);
    if (r.status == 5) {
        link.DEMO_QA70NX_A_reconnect_iso14443A();
        r = tw::Reader().QA70NXDll_SendReceive(request);
    }
    return r;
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
    const isodep::ReaderFrame cut = isodep::CutReaderFrame(answer, true);
    if (ok)
        *ok = cut.kind != isodep::ReaderFrame::Kind::Broken;
    return cut.data;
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
    const isodep::IBlockSent sent = isodep::SendIBlock(
        iblock, isodep::kSequenceIBlocks, [this] { return link_.DEMO_QA70NX_A_reconnect_iso14443A(); },
        [this, &iblock](const QString& request, const QString& answer) {
            log_->MaskNext(PasswordMask(iblock));
            log_->ExchangeLogEntry(txtFrameName, kSendReceive, request, answer);
        });
    return sent.frame.value_or(QString());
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

isodep::Type4Port Type4PortOf(SequenceLink& s)
{
    isodep::Type4Port port;
    port.send = [&s](const QString& label, const QString& apdu) { return s.Step(label, apdu); };
    port.accept = [&s](const QString& answer) { return s.Accept(answer); };
    port.read = [&s](const QString& label, int offset, int length) -> std::optional<QString> {
        const QString answer = s.Step(label, isodep::ReadBinaryApdu(offset, length));
        if (!s.Accept(answer))
            return std::nullopt;
        return answer.mid(2, answer.size() - 6);
    };
    port.yield = [] { QCoreApplication::processEvents(); };
    return port;
}

QString ReadCapabilityContainer(SequenceLink& s, QString* cc)
{
    // The sequences read the CC in chunks of at most 32 bytes.
    constexpr int kChunk = 32;
    const isodep::CcDiscovery d = isodep::DiscoverCapabilityContainer(Type4PortOf(s), {false}, kChunk);
    switch (d.end) {
    case isodep::CcEnd::Read: break;
    case isodep::CcEnd::SelectFailed:
    case isodep::CcEnd::ReadFailed: return QLatin1String(kNoAnswer);
    case isodep::CcEnd::LengthNotHex: return QLatin1String(kErrorDuringProcess);
    case isodep::CcEnd::Empty: return QLatin1String(kEmptyMessage);
    case isodep::CcEnd::TooShort: return QLatin1String(kInvalidCcLength);
    }
    if (cc)
        *cc = d.bytes;
    return {};
}

}  // namespace type4a
