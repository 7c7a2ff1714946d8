/*
 * Echoes the reader to see that it responds, puts it into ISO14443-B with register writes after
 * the select, and sets the shared AppState flags that stop runs. Answers go to the window's log
 * and, for most calls, its boxes; no status is returned to the caller. The echo and the select
 * reconnect through the caller's hook, while the register writes go straight to the reader.
 */
#include "shell/ReaderSetUp.h"

#include <QLineEdit>

#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "shell/Wait.h"

namespace iso14443b {

void CheckReaderByEcho(tw::ExchangeLog& log, QLineEdit* answerBox, const Reconnect& reconnect)
{
    auto echo = [&] {
        const tw::ReaderResult r = tw::WithReconnect([] { return tw::Reader().QA70NXDll_Echo(); }, reconnect);
        answerBox->setText(r.answer);
        log.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), r.answer);
        return r;
    };
    const tw::ReaderResult first = echo();
    // The second echo is shown and logged like the first, but its result is not tested.
    if (first.status != 0) {
        tw::WaitYields(1);
        echo();
    } else if (!first.answer.startsWith(QLatin1String("5500"))) {
        echo();
        tw::WaitYields(1);
    } else {
        tw::WaitYields(1);
    }
}

void SelectIso14443B(tw::ExchangeLog& log, QLineEdit* requestBox, QLineEdit* answerBox, const Reconnect& reconnect)
{
    const tw::AppState& app = tw::App();
    // Rate byte 01 leaves bits 7:4 at 0, so request and answer both run at 106 kbit/s.
    const QString select = QStringLiteral("03010180");
    tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_Select(select); }, reconnect);
    requestBox->clear();
    answerBox->setText(r.answer);
    log.ExchangeLogEntry(app.gLogLabelConfiguration + QStringLiteral(" : ISO14443-B protocol"), app.gDllKwSelect,
                         select, r.answer);
    requestBox->clear();
    answerBox->clear();

    r = tw::Reader().QA70NXDll_CVCmd(QStringLiteral("01090468010130"));
    requestBox->clear();
    answerBox->setText(r.answer);
    log.ExchangeLogEntry(QStringLiteral("QA70NX CONFIGURATION : INCREASE DEMOD GAIN"), QStringLiteral("QA70NXDLL_CVCMD"),
                         QStringLiteral("01 090468010130"), r.answer);
    requestBox->clear();
    answerBox->clear();

    // An empty gReaderIdn fails this test, so the write is skipped.
    if (app.gReaderIdn.endsWith(u'3')) {
        const QString xmv3 = QStringLiteral("010903610005");
        r = tw::Reader().QA70NXDll_CVCmd(xmv3);
        tw::WaitYields(1);
        log.ExchangeLogEntry(QStringLiteral("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"),
                             QStringLiteral("QA70NXDLL_CVCMD"), xmv3, r.answer);
    }
}

void StopRuns()
{
    // Only flags change here; nothing waits for a run to end.
    tw::AppState& app = tw::App();
    app.gStopRequested = true;
    app.gRangeOpRunning = false;
    app.gAutoLoop = false;
    app.gIso14443BLoop = false;
}

} // namespace iso14443b
