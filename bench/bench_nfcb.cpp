// Reading a 240-byte NDEF message with "select && read sequence" of the
// ISO14443-B NFC window, log pane shown, against the simulated board without
// air time. The card's answer comes in blocks of the 48-byte frame size that
// ATTRIB grants by default, each asked for with an R(ACK): the host time per
// block exchange next to the time the exchanges take on air at 106 kbit/s.

#include "BenchMain.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <string>

#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"

namespace {

constexpr int kMessage = 240;
constexpr int kFrame = 48;  // FSD of ATTRIB's Param 2 "04"

// One ISO14443-B frame on air at 106 kbit/s (ISO/IEC 14443-2/-3): 10 etu a
// byte (start, 8 data bits, stop), SOF of 12 etu and EOF of 10 etu.
double FrameMicroseconds(int bytes) { return (10.0 * bytes + 22.0) * 128.0 / 13.56; }
// TR0 and TR1 at their smallest (64 and 80 subcarrier periods).
constexpr double kTurnaroundMicroseconds = (64.0 + 80.0) * 16.0 / 13.56;

// Select, Read length, then the Read binary whose answer (PCB, data, SW1
// SW2, CRC_B) is cut into frames of at most kFrame bytes.
struct AirOfSequence {
    int exchanges = 0;
    double micros = 0;
};
AirOfSequence SequenceOnAir()
{
    AirOfSequence a;
    const auto exchange = [&a](int request, int answer) {
        ++a.exchanges;
        a.micros += FrameMicroseconds(request) + kTurnaroundMicroseconds + FrameMicroseconds(answer);
    };
    exchange(1 + 5 + 2 + 2, 1 + 2 + 2);   // Select E104 / 0001
    exchange(1 + 5 + 2, 1 + 2 + 2 + 2);   // Read length
    int left = kMessage + 2;              // the data and the status word
    const int inf = kFrame - 3;           // PCB and CRC_B around each block's INF
    exchange(1 + 5 + 2, 1 + std::min(left, inf) + 2);
    for (left -= inf; left > 0; left -= inf)
        exchange(1 + 2, 1 + std::min(left, inf) + 2);  // R(ACK), next block
    return a;
}

void BM_NdefFileThroughTheReadSequence(benchmark::State& state)
{
    // One short Text record of 240 bytes: D1 01, payload length EC, type 54,
    // then status 02, "en" and 233 letters.
    std::string message = "D101EC5402656E";
    while (message.size() < 2 * kMessage)
        message += "41";
    const std::string field = R"({"airTime":false,"tags":[{"type":"Type4B","pupi":"4B340123","ndef":")" + message +
                              R"("}]})";
    if (!LoadBenchField(state, field.c_str()))
        return;
    frmQA70NX_ISO14443B_NFC_UI window;
    window.show();
    window.cmd_ISO14443B_ReqBWupB->click();
    window.cmd_ISO14443B_Attrib->click();
    window.cmdShowWindows[1]->click();
    window.cmdShowWindows[2]->click();  // the log pane shown
    window.cmdSendReceive_Iblock->click();
    window.optRequestCommand[type4a::kNdefFile]->click();
    QCoreApplication::processEvents();
    const AirOfSequence air = SequenceOnAir();
    const double best = BestCpuMicrosecondsPerBlock(
        state, air.exchanges, [&] { window.cmdClearLog->click(); }, [&] { window.cmdReadAllSequence->click(); });
    if (window.rtfNDEFreadResult->toPlainText().size() != 2 * kMessage)
        state.SkipWithError(("the sequence did not read the whole message: " + window.txtAnswerFrame->text().right(60).toStdString() + " " + std::to_string(window.rtfNDEFreadResult->toPlainText().size())).c_str());
    bench::ReportRatio(state, {"ISO14443-B NFC window, select && read sequence of a 240-byte NDEF message in "
                               "48-byte frames, log pane shown, vs air time",
                               best, air.micros / air.exchanges, 0.01, "us_per_block"});
}
BENCHMARK(BM_NdefFileThroughTheReadSequence)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
