// The type 4A NDEF window's "Mifare Desfire EV1 Initialization Procedure":
// a blank DESFire EV1 card formatted as an NFC Forum type 4 tag.
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTextEdit>

#include "air/isodep/IBlockExchange.h"
#include "ndef/type4a/DesfireFormatting.h"
#include "shell/ExchangeLog.h"
#include "shell/SetIfChanged.h"

namespace {

// A card that keeps asking for more time is given up on after this many
// S(WTX) answered.
constexpr int kMaxWaitingTimeEchoes = 16;

}  // namespace

void frmQA70NX_NDEFmessage_Type4A::DesfireInitializationProcedure()
{
    tw::ExchangeLog& out = log();
    auto status = [&out](const QString& text, bool finalBreak = true) {
        out.EventLine(text);
        if (finalBreak)
            out.Append(QStringLiteral("\r\n"));
    };
    auto end = [] { QCoreApplication::processEvents(); };

    // Each accepted step moves the block number on; the answers to the
    // card's waiting-time requests do not.
    int blocks = 0;
    auto run = [&](const ndef4::DesfireStep& step) {
        txtFrameName->setText(step.label);
        const QString pcb = blocks % 2 == 0 ? QStringLiteral("02") : QStringLiteral("03");
        QString r = exchange().NFC_SendIblock(pcb + step.apdu);
        if (step.waitingTime && !r.endsWith(step.expected) && r.startsWith(u"F2")) {
            txtFrameName->setText(QStringLiteral("WTX request"));
            for (int i = 0; i < kMaxWaitingTimeEchoes && r.startsWith(u"F2"); ++i)
                r = exchange().NFC_SendIblock(r);
        }
        if (!r.endsWith(step.expected))
            return std::optional<QString>();
        ++blocks;
        return std::optional<QString>(r);
    };

    out.Append(QStringLiteral("\r\n"));
    // An empty box stays as it is: nothing to lay out or paint again.
    tw::SetTextIfChanged(rtfNdefMessageEdit, QString());
    status(QStringLiteral("---------- ANTICOLLISION ----------"), false);
    cmdIso14443ACompleteProcedure_Click();
    if (!bTagDetected) {
        status(ndef4::NoTagDuringAnticollision(activationFailure()));
        return end();
    }
    status(TagDetectedText());
    status(QStringLiteral("---------- GET VERSION PROCEDURE (AN11004) ----------"));

    const std::vector<ndef4::DesfireStep> version = ndef4::DesfireVersionSteps();
    ndef4::DesfireStorage storage;
    for (size_t i = 0; i < version.size(); ++i) {
        const std::optional<QString> r = run(version[i]);
        if (!r) {
            status(QStringLiteral("Error occured during Get Version procedure"), false);
            return end();
        }
        if (i == 1) {
            // PCB, then the data: the fourth byte is the software major
            // version, the sixth the storage size.
            if (r->size() < 14) {
                status(QStringLiteral("!!! SYSTEM ERROR DETECTED DURING PROCESS"));
                return end();
            }
            const QString sw = r->mid(8, 2);
            const QString ss = r->mid(12, 2);
            storage = ndef4::DesfireStorageOf(ss);
            out.Append(QStringLiteral("\r\n\t\t\t-> SW = ") + sw + QStringLiteral("\r\n\t\t\t-> SS = ") + ss +
                       QStringLiteral(" (") + storage.sizeText + QStringLiteral(" bytes) "));
        }
    }

    out.Append(QStringLiteral("\r\n"));
    status(QStringLiteral("---------- INITIALISED FORMATING PROCEDURE FOR MIFARE DESFIRE EV1 (AN11004) ----------"));
    for (const ndef4::DesfireStep& step : ndef4::DesfireFormattingSteps(storage)) {
        if (!run(step)) {
            status(QStringLiteral("Error occured during INITIALIZATION procedure"), false);
            return end();
        }
    }
    status(QStringLiteral("--> Initialization procedure PASSED successfully"));
    end();
}
