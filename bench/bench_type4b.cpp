// Writing and reading back a 4000-byte NDEF message on a simulated ISO14443-B
// type 4 card through the type 4B NDEF window's procedures, against the board
// without air time, the window shown with its log pane shown: the host time
// per I-block next to the time one 32-byte Update Binary or Read Binary block
// takes on air at 106 kbit/s. The read is the whole READ NDEF MESSAGE press,
// the decoded message laid out in the message box included; that one-off
// layout is also measured on its own and shown beside the ratio.

#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <algorithm>
#include <memory>

#include "widgets/composer/NdefComposerPanel.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"

namespace {

constexpr int kMessageBytes = 4000;

// ISO/IEC 14443-2 and -3 type B at 106 kbit/s: one etu is 128/fc (9.44 us), a
// character 10 etu, SOF 12 and EOF 10 etu; the card waits TR0 (256/fs, 302 us)
// and sends TR1 (80/fs, 94 us) before its SOF. A 32-byte Update Binary block
// is PCB, 5 header bytes, 32 data bytes and CRC_B (40 characters) answered by
// PCB, SW and CRC_B (5); a 32-byte Read Binary block is 8 characters answered
// by 37. Both come to the same air time.
double AirMicrosecondsPerBlock()
{
    constexpr double etu = 128.0 / 13.56;
    const auto frame = [](int characters) { return (12 + 10 * characters + 10) * etu; };
    return frame(40) + 302.0 + 94.0 + frame(5);
}

QString Message()
{
    // One Text record in its long form: header, type length, 4-byte payload
    // length, type "T", status, "en", then the text: words of prose.
    const int text = kMessageBytes - 10;
    QString words;
    while (words.size() < text)
        words += QStringLiteral("tagwerk reads a type 4B card ");
    words.truncate(text);
    return LongTextRecordHead(kMessageBytes) +
           QString::fromLatin1(words.toLatin1().toHex().toUpper());
}

std::unique_ptr<frmQA70NX_NDEFmessage_Type4B> OpenWindow(benchmark::State& state)
{
    if (!LoadBenchField(state, R"({"airTime":false,"tags":[{"type":"Type4B","pupi":"4B340123","ndefFileSize":4096}]})"))
        return nullptr;
    auto window = std::make_unique<frmQA70NX_NDEFmessage_Type4B>();
    window->show();
    window->panel->rtfLogEdit->setVisible(true);
    QCoreApplication::processEvents();
    return window;
}

int IBlocks(const QString& log)
{
    return int(log.count(QStringLiteral("NFC SEND I-Block")));
}

// The decoded message put into the message box and laid out, as the read ends.
double DisplayMicroseconds(frmQA70NX_NDEFmessage_Type4B& window, const QString& message)
{
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        window.rtfNdefMessageEdit->clear();
        QCoreApplication::processEvents();
        const bench::CpuTimer t;
        window.ShowDecodedMessage(message);
        QCoreApplication::processEvents();
        best = std::min(best, t.us());
    }
    return best;
}

void Run(benchmark::State& state, bool write, const char* what)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    auto clear = SimFn<SimNoArgFn>("QA70NXSim_ClearTrace");
    const QString message = Message();
    if (!write)
        window->WriteNDEFMessageType4B(message);
    const double display = write ? 0 : DisplayMicroseconds(*window, message);
    double best = 1e300;
    bool whole = true;
    for (auto _ : state) {
        window->panel->log().ClearLog();
        window->rtfNdefMessageEdit->clear();
        QCoreApplication::processEvents();
        const bench::CpuTimer t;
        if (write)
            window->WriteNDEFMessageType4B(message);
        else
            window->cmdReadNDEFmessage_Click();
        QCoreApplication::processEvents();
        const double us = t.us();
        const int blocks = IBlocks(window->LogText());
        best = std::min(best, us / std::max(1, blocks));
        whole = whole && window->LogText().count(QStringLiteral("!!! ")) == 0 &&
                (write || window->rtfNdefMessageEdit->toPlainText().contains(QStringLiteral("type 4B card")));
        clear();
    }
    if (!whole)
        state.SkipWithError("the message did not go to the card and come back whole");
    bench::ReportRatio(state, {what, best, AirMicrosecondsPerBlock(), 0.01, "us_per_block"});
    if (!write)
        bench::ReportRatio(state, {"Type 4B NDEF window, the decoded 4000-byte message laid out in its box once, vs the air time of one block",
                                   display, AirMicrosecondsPerBlock(), 0, "us"});
}

void BM_WriteNdefType4B_PaneShown(benchmark::State& state)
{
    Run(state, true, "Type 4B NDEF window, write of 4000 bytes in 32-byte I-blocks, log pane shown, vs air time");
}
BENCHMARK(BM_WriteNdefType4B_PaneShown)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadNdefType4B_PaneShown(benchmark::State& state)
{
    Run(state, false, "Type 4B NDEF window, READ NDEF MESSAGE of 4000 bytes in 32-byte I-blocks with its listing shown, log pane shown, vs air time");
}
BENCHMARK(BM_ReadNdefType4B_PaneShown)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
