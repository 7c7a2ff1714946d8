#include "air/isodep/IsoDepEngine.h"

#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"

#include <QCoreApplication>

namespace type4a {

namespace {

bool IsWtxResponse(const QString& block)
{
    const QString t = QString(block).remove(' ');
    return t.size() >= 2 && t[0].toUpper() == 'F';
}

int BlockNumberOf(const QString& block)
{
    bool ok = false;
    const int pcb = block.left(2).toInt(&ok, 16);
    return ok ? pcb & 0x01 : -1;
}

}  // namespace

std::optional<SecretBytes> PasswordBytesOf(const QString& block, bool withDid, int crcBytes)
{
    const QString t = QString(block).remove(' ');
    const int header = withDid ? 2 : 1;  // PCB [DID]
    const int n = static_cast<int>(t.size() / 2);
    if (n < header + 6)
        return std::nullopt;
    if (!CarriesPassword(t.mid(2 * (header + 1), 2)))
        return std::nullopt;
    // CLA INS P1 P2 Lc, then the password up to the CRC.
    const int first = header + 5;
    if (n - crcBytes - first <= 0)
        return std::nullopt;
    return SecretBytes{first, n - crcBytes - first};
}

// One exchange: the block and its flag to the reader, one repeat after a lost
// link, the log entry, and the tag's block.
QString IsoDepEngine::exchange(const QString& block, const QString& label)
{
    QCoreApplication::processEvents();
    if (!IsWtxResponse(block))
        rows_ = AnswerRows{};
    const IsoDepAir& air = request_.air();
    const QString flag = QString::fromLatin1(air.transmissionFlag);
    const QString request = QString(block + flag).remove(' ');
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { host_.reconnect(); return 0; });
    lastReaderAnswer_ = r.answer;
    tw::ExchangeLog& log = host_.exchangeLog();
    if (const auto secret = PasswordBytesOf(block, request_.withDid(), air.crcBoxInFrame ? 2 : 0))
        log.MaskNext({tw::MaskRange{secret->first, secret->count}});
    log.ExchangeLogEntry(label, tw::App().gDllKwSendReceive, block + flag, r.answer);
    const auto tagBlock = BlockOfReaderAnswer(r.answer, host_.answerTrailerBytes());
    if (!tagBlock)
        return QString();  // a reader error or a time-out: no answer
    return QString(*tagBlock).remove(QStringLiteral("SOF")).remove(QStringLiteral("EOF"));
}

// STOP ends the automatic replies after the exchange under way.
bool IsoDepEngine::stoppedByUser(const QString& label)
{
    if (!host_.stopRequested())
        return false;
    host_.exchangeLog().Note(label, QStringLiteral("stopped by the user: no automatic reply"));
    return true;
}

bool IsoDepEngine::RefusesBlock(const QStringList& boxes, const QString& label, tw::RefusalView view)
{
    if (!view.log)
        view.log = &host_.exchangeLog();
    return tw::RefusesAfterCollision(host_.missingCardReason(), label, view) || tw::RefusesParts(boxes, label, view) || tw::RefusesFrame(boxes.join(QString()), label, view);
}

QString IsoDepEngine::SendBlockFrame(const QString& blockText, const QString& labelText)
{
    QString block = blockText;
    QString label = labelText;
    QString answer;
    int chained = 0;
    int waits = 0;
    for (;;) {
        answer = exchange(block, label);
        if (answer.isEmpty())
            return answer;

        const bool withDid = request_.withDid();
        const IsoDepAir& air = request_.air();
        switch (KindOfBlock(answer)) {
        case BlockKind::IBlock:
            request_.SetNak(false);
            rows_.iblock = ShowIBlockAnswer(answer, withDid, air);
            dataReadAll_ += rows_.iblock.data;
            return answer;
        case BlockKind::ChainedIBlock:
            rows_.iblock = ShowIBlockAnswer(answer, withDid, air);
            dataReadAll_ += rows_.iblock.data;
            if (stoppedByUser(label))
                return answer;
            if (++chained > kMaxChainedBlocks) {
                host_.exchangeLog().Note(label, QStringLiteral("more than %1 chained blocks: the chain is not followed further")
                                                    .arg(kMaxChainedBlocks));
                return answer;
            }
            // The next block of the chain is asked with the tag's block number.
            if (BlockNumberOf(answer) == request_.blockNumber())
                request_.ToggleBlockNumber();
            block = request_.RBlock();
            label = QStringLiteral("NFC SEND I-Block (chaining)");
            continue;
        case BlockKind::RBlock:
            rows_.rblock = ShowRBlockAnswer(answer, withDid, air);
            return answer;
        case BlockKind::WtxRequest: {
            rows_.sreq = ShowSReqAnswer(answer, withDid, air);
            if (rows_.sreq.wtxm.isEmpty())
                return answer;
            if (stoppedByUser(label))
                return answer;
            if (++waits > kMaxWaitingTimeRounds) {
                host_.exchangeLog().Note(label, QStringLiteral("more than %1 waiting-time requests: not answered")
                                                    .arg(kMaxWaitingTimeRounds));
                return answer;
            }
            request_.sresWtxm = rows_.sreq.wtxm;
            request_.UpdateSResRequestCRC();
            block = request_.SResBlock();
            label = QStringLiteral("NFC SEND SWTX_Block");
            continue;
        }
        case BlockKind::Deselect:
            rows_.sres = ShowSResAnswer(answer, withDid, air);
            return answer;
        case BlockKind::Unknown:
            return answer;
        }
    }
}

}  // namespace type4a
