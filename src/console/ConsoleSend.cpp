// Sending the console's frames and explaining the chip's answers; the buttons
// that call the reader library directly.

#include "console/ConsoleWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "shell/Busy.h"
#include "shell/FrameRefusal.h"
#include "shell/Dialogs.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"
#include "shell/Wait.h"

using namespace tw::console;

namespace {

// The chip gets a moment of event processing before each frame.
constexpr long long kYieldsBeforeSend = 1000;

template <size_t N>
QStringList Texts(const std::array<QLineEdit*, N>& boxes)
{
    QStringList texts;
    for (QLineEdit* box : boxes)
        texts << box->text();
    return texts;
}

} // namespace

void ReaderChipConsole::refuse(const QString& message)
{
    tw::Dialogs::MsgBox(message, tw::vbExclamation, variant_.caption.trimmed());
}

void ReaderChipConsole::clearPanel(const SendPanel& panel)
{
    panel.request->clear();
    panel.answer->clear();
    for (int i = 0; i < panel.explainCount; ++i) {
        panel.explain[i]->clear();
        panel.explain[i]->hide();
    }
}

void ReaderChipConsole::showExplanation(const SendPanel& panel, const ExplainLines& lines)
{
    for (int i = 0; i < panel.explainCount; ++i) {
        if (!lines[size_t(i)])
            continue;
        panel.explain[i]->setText(*lines[size_t(i)]);
        // Read from its start: the code comes first.
        panel.explain[i]->setCursorPosition(0);
        panel.explain[i]->setToolTip(*lines[size_t(i)]);
        panel.explain[i]->show();
    }
}

bool ReaderChipConsole::sendFrame(const SendPanel& panel, const Request& request,
                                  const std::function<ExplainLines(const QString&)>& explain)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return false;
    clearPanel(panel);
    if (!request.ok()) {
        refuse(request.refusal);
        return false;
    }
    const QString wire = WireRequest(request.text);
    // A box left with half a byte or a non-hex character (text set past its rules) makes
    // no command the chip should run: nothing goes out, and the panel and the log say why.
    if (tw::RefusesFrame(wire, QStringLiteral("QA70NXDll_CVCmd"),
                         {[&panel](const QString& t) { panel.request->setText(t); },
                          [&panel](const QString& t) { panel.answer->setText(t); }, &log_}))
        return false;
    panel.request->setText(request.text.mid(2));
    tw::WaitYields(kYieldsBeforeSend);

    // Link lost: reconnect and repeat once, whatever the reconnect found.
    const tw::ReaderResult result = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_CVCmd(wire); },
                                                      [this] { return DEMO_QA70NX_A_reconnect_UserInterface(); });
    const AnswerVerdict verdict = JudgeAnswer(result.status, result.answer, panel.errorStyle);
    panel.answer->setText(verdict.text);
    if (verdict.explain)
        showExplanation(panel, explain(result.answer));
    log_.UntitledEntry(QStringLiteral("QA70NXDll_CVCmd"), request.text, verdict.text);
    return true;
}

void ReaderChipConsole::cmdSendCommandCode02_Click()
{
    const Request request = AssembleCounted(Texts(txtCode02Frame));
    // The protocol the select names (box 2), remembered once the chip takes it.
    const QString protocol = WireRequest(request.text).mid(6, 2);
    sendFrame(panel02_, request, [this, protocol](const QString& answer) {
        if (ParseAnswer(answer).rc == QLatin1String("00"))
            strSelectedProtocol = protocol;
        return ExplainProtocolSelect(answer);
    });
}

void ReaderChipConsole::cmdSendCommandCode07_Click()
{
    sendFrame(panel07_, AssembleIdle(Texts(txtCode07Frame)), ExplainIdle);
}

void ReaderChipConsole::cmdSendCommandCode0D_Click()
{
    // Its state options change before the frame's own guard would refuse it.
    if (tw::RefusedInRun(busy_))
        return;
    const bool stateQuery = OptCommad0D[kAcReturnState]->isChecked();
    if (stateQuery)
        DeselectAll(OptCommad0Dstate);
    if (!sendFrame(panel0D_, AssembleCounted(Texts(txtCode0DFrame)), ExplainAcFilter) || !stateQuery)
        return;
    // The state the chip returned becomes the chosen one, as if the user chose it.
    if (!txtCommandCode0DAnswerExplain[2]->isHidden()) {
        const int state = EmulationStateIndex(txtCommandCode0DAnswerExplain[2]->text());
        if (state >= 0)
            choose(OptCommad0Dstate[size_t(state)]);
    }
}

void ReaderChipConsole::cmdSendCommandCodeXX_Click()
{
    GenericFrame frame;
    for (int i = 0; i < 5; ++i)
        frame.boxes[size_t(i)] = txtCodeXXFrame[i]->text();
    frame.data = txtCodeXXFrameData->text();
    frame.pollFieldOption = selectedPollFieldOption();
    const int preset = selectedWritePreset();
    frame.presetCarriesValue = preset >= 0 && WritePresets()[size_t(preset)].value != PresetValue::None;
    const SentFrame sent{AnswerTrailer(strSelectedProtocol), frame.data};
    sendFrame(panelXX_, AssembleGeneric(frame),
              [this, sent](const QString& answer) { return ExplainGeneric(txtCodeXXFrame[0]->text(), answer, sent); });
}

// ---- buttons that call the library directly --------------------------------------

void ReaderChipConsole::directCall(const std::function<tw::ReaderResult()>& call, QLineEdit* answerBox,
                                   const QString& keyword)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    showDirectCall(call, answerBox, keyword);
}

void ReaderChipConsole::pinPulse(const std::function<tw::ReaderResult()>& call, QLineEdit* answerBox,
                                 const QString& keyword)
{
    showDirectCall(call, answerBox, keyword);
}

void ReaderChipConsole::showDirectCall(const std::function<tw::ReaderResult()>& call, QLineEdit* answerBox,
                                       const QString& keyword)
{
    const tw::ReaderResult result = tw::WithReconnect(call, [this] { return DEMO_QA70NX_A_reconnect_UserInterface(); });
    answerBox->setText(result.answer);
    log_.UntitledEntry(keyword, result.answer);
}

void ReaderChipConsole::cmdEcho_Click()
{
    directCall([] { return tw::Reader().QA70NXDll_Echo(); }, txtEchoAnswer, QStringLiteral("QA70NXDLL_ECHO"));
}

void ReaderChipConsole::cmdSendIRQPulse_Click()
{
    pinPulse([] { return tw::Reader().QA70NXDll_SendIRQPulse(); }, txtSendIRQPulseAnswer,
             QStringLiteral("QA70NXDLL_PULSE_IRQ_IN"));
}

void ReaderChipConsole::cmdNegativePulseOn_SPI_NSS_Click()
{
    pinPulse([] { return tw::Reader().QA70NXDll_SendNSSPulse(); }, txtNegPulse_SPI_NSS_Answer,
             QStringLiteral("QA70NXDLL_NSS_PULSE"));
}

void ReaderChipConsole::cmdListen_Echo_Click()
{
    directCall([] { return tw::Reader().QA70NXDll_Echo(); }, txtAnswerListen_Echo, QStringLiteral("QA70NXDll_Echo"));
}

void ReaderChipConsole::cmdListen_PollingReading_Click()
{
    directCall([] { return tw::Reader().QA70NXDll_Polling_Reading(); }, txtAnswerListen_PollingReading,
               QStringLiteral("QA70NXDll_Polling_Reading"));
}
