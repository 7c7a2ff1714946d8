#include "type4a/SequenceLink.h"

#include <QCoreApplication>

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
    tw::ReaderResult r = tw::Reader().QA70NXDll_SendReceive(request);
    if (r.status == 5) {
        link.DEMO_QA70NX_A_reconnect_iso14443A();
        r = tw::Reader().QA70NXDll_SendReceive(request);
    }
    return r;
}

struct ActivationStep {
    const char* title;
    const char* command;   // before the frame data of the anticollision, for a SELECT
    const char* flag;
};
const ActivationStep kReqa{"ISO14443A REQ-A : CMD 0x26", "26", "07"};
const ActivationStep kAnticol[3] = {{"ISO14443A ANTICOL 1 : CMD 0x93", "9320", "08"},
                                    {"ISO14443A ANTICOL 2 : CMD 0x95 0x20", "9520", "08"},
                                    {"ISO14443A ANTICOL 3 : CMD 0x97 0x20", "9720", "08"}};
const ActivationStep kSelect[3] = {{"ISO14443A SELECT 1 : CMD 0x93 0x70", "9370", "28"},
                                   {"ISO14443A SELECT 2 : CMD 0x95 0x70", "9570", "28"},
                                   {"ISO14443A SELECT 3 : CMD 0x97 0x70", "9770", "28"}};
const ActivationStep kRats{"ISO14443-A RATS : CMD 0xE0", "E040", "28"};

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

bool SequenceLink::ActivationRequest(const QString& title, const QString& request)
{
    txtFrameName = title;
    const tw::ReaderResult r = SendReceive(link_, request);
    bool ok = true;
    txtAnswerFrame = FrameData(r.answer, &ok);
    log_->ExchangeLogEntry(txtFrameName, kSendReceive, request, txtAnswerFrame);
    return ok;
}

Activated SequenceLink::ISO14443A_AnticolSelectRATS()
{
    const auto send = [this](const ActivationStep& step, const QString& data = {}) {
        return ActivationRequest(QLatin1String(step.title),
                                 QLatin1String(step.command) + data + QLatin1String(step.flag));
    };
    if (!send(kReqa))
        return Activated::Broken;
    if (txtAnswerFrame.isEmpty())
        return Activated::No;
    for (int level = 0; level < 3; ++level) {
        QCoreApplication::processEvents();
        if (!send(kAnticol[level]))
            return Activated::Broken;
        if (txtAnswerFrame.isEmpty())
            return Activated::No;
        if (!send(kSelect[level], txtAnswerFrame))
            return Activated::Broken;
        if (txtAnswerFrame.isEmpty())
            return Activated::No;
        const QString sak = txtAnswerFrame.left(2).toUpper();
        const bool next = sak == u"04" || (level == 0 && sak == u"24");
        if (!next)
            break;
        if (level == 2) {
            QCoreApplication::processEvents();
            return Activated::No;
        }
    }
    txtFrameName = QLatin1String(kRats.title);
    const QString request = QLatin1String(kRats.command) + QLatin1String(kRats.flag);
    const tw::ReaderResult r = SendReceive(link_, request);
    bool ok = true;
    txtAnswerFrame = FrameData(r.answer, &ok);
    log_->ExchangeLogEntry(txtFrameName, kSendReceive, request, txtAnswerFrame);
    QCoreApplication::processEvents();
    if (!ok)
        return Activated::Broken;
    return r.answer.startsWith(u"80") ? Activated::Yes : Activated::No;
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
