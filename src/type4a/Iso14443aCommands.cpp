// The ISO14443-A pane's exchanges: the frame transmission, the raw frames and
// the CRC calculator, the single commands of ISO/IEC 14443-3 and -4, the one-tag
// and selected-UID processes, the board's multi-tag anticollision, RATS and
// PPS, and the two complete activations.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <optional>

#include "air/iso14443a/Iso14443aFrames.h"
#include "air/iso14443a/OneTagActivation.h"
#include "shell/AppState.h"
#include "shell/Crc.h"
#include "shell/Dialogs.h"
#include "shell/AnswerJudgement.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/NoTagVerdict.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "type4a/Activation.h"
#include "air/isodep/IsoDepRequest.h"
#include "type4a/frmQA70NX_ZT52B_RATS_UI.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"

using namespace type4a;

namespace {

constexpr const char* kTraceIndent = "\r\n\t\t\t";
// The REQA loop's wait between two requests, in yields.
constexpr long long kReqaLoopYields = 1001LL * 1001;
// The multi-tag process's wait after dropping the field, in yields.
constexpr long long kMultiTagFieldWaitYields = 1001LL * 101;
constexpr int kMultiTagRows = 10;

void Yield()
{
    tw::WaitYields(1);
}

// REQ-A once, or again and again while "loop on REQ-A" stays ticked and STOP
// is not pressed: `request` sends one and says whether the loop may go on; the
// progress bar (shown for the run when `barShown`) moves once per request. A
// loop that finds the reader board gone ends there, `answerBox` saying so
// rather than showing the last empty answer.
template <typename Request>
void LoopOnReqa(QProgressBar* bar, bool barShown, bool& loopOnReqa, const tw::BusyState& busy, QLineEdit* answerBox,
                Request request)
{
    bar->setValue(0);
    if (barShown)
        bar->show();
    do {
        if (!request())
            break;
        Yield();
        bar->setValue((bar->value() + 1) % 20);
        if (!loopOnReqa)
            break;
        tw::WaitYields(kReqaLoopYields);
    } while (loopOnReqa && !busy.StopRequested());
    if (tw::BoardLostInRun())
        answerBox->setText(QString::fromLatin1(tw::kBoardLostReason));
    loopOnReqa = false;
    bar->setValue(0);
    if (barShown)
        bar->hide();
}

}  // namespace

// A command of the window: busy for its run (a click meanwhile is ignored),
// the command controls disabled around it.
// A handler that a complete activation runs as one of its steps runs inside
// that activation's busy state.
class Zt52bCommand {
public:
    explicit Zt52bCommand(frmQA70NX_ZT52B_UI& w) : w_(w)
    {
        if (!w.innerStep_)
            guard_.emplace(w.busy());
        if (*this)
            w_.EnableButtons(false);
    }
    ~Zt52bCommand()
    {
        if (*this)
            w_.EnableButtons(true);
    }
    explicit operator bool() const { return !guard_ || bool(*guard_); }

private:
    frmQA70NX_ZT52B_UI& w_;
    std::optional<tw::BusyGuard> guard_;
};

// ---------------------------------------------------------------------------
// Frame transmission

QString frmQA70NX_ZT52B_UI::transmit(QString& frame, bool sdd)
{
    const iso14443a::FrameKind kind = iso14443a::TransmitFrameKind(frame);
    frame = kind.frame;
    const QString logged = frame + QStringLiteral(" ") + tw::HexFormatN(kind.flag, 2);
    const QString sent = frame;
    txt_ISO14443A_answer->clear();
    const QString request = tw::RemoveBlanks(logged);
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_iso14443A(); });
    txtAnswerFrame_->setText(r.answer);
    lastReaderAnswer_ = r.answer;
    log_.ExchangeLogEntry(txtFrameName_->text(), tw::App().gDllKwSendReceive, logged, r.answer);
    // An "80" answer shorter than its own status trailer carries no frame.
    const QString answer = iso14443a::TransmitFrameData(r.answer);
    txt_ISO14443A_answer->setText(answer);
    if (sdd && !answer.isEmpty())
        txtUIDforSelect123->setText(answer);
    Yield();
    txtRequestFrame_->setText(sent);
    txtAnswerFrame_->setText(answer);
    return answer;
}

QString frmQA70NX_ZT52B_UI::ISO14443A_TransmitFrame(QString& frame)
{
    return transmit(frame, false);
}

QString frmQA70NX_ZT52B_UI::ISO14443A_TransmitSddFrame(QString& frame)
{
    return transmit(frame, true);
}

void frmQA70NX_ZT52B_UI::clearSensRes()
{
    for (QLabel* l : {lblSensRepRFUbits[1], lblSensRepUID[1], lblSensRepRFUbit[1], lblSensRepAnticolBits[1]})
        l->clear();
}

void frmQA70NX_ZT52B_UI::ShowSensRes(const QString& answer)
{
    const iso14443a::SensRes s = answer.isEmpty() ? iso14443a::NoSensRes() : iso14443a::DecodeSensRes(answer);
    lblSensRepFrame[1]->setText(s.frame);
    lblSensRepUID[1]->setText(s.uidSize);
    lblSensRepRFUbit[1]->setText(s.rfuBit);
    lblSensRepAnticolBits[1]->setText(s.anticolBits);
    lblSensRepRFUbits[1]->setText(s.rfuBits);
}

namespace {
// Two whole SENS_RES bytes, or the analysis cannot run.
bool SensResReadable(const QString& answer)
{
    return answer.isEmpty() || (answer.size() >= 4 && tw::IsHexText(answer.left(4)));
}
}  // namespace

// A raw frame's answer: a SENS_RES when it holds two whole bytes (or none),
// else no valid RF frame.
void frmQA70NX_ZT52B_UI::showRawFrameAnswer(const QString& answer)
{
    if (!SensResReadable(answer)) {
        txtAnswerFrame_->setText(QStringLiteral("ERROR : RF FRAME NOT VALID"));
        Yield();
        return;
    }
    ShowSensRes(answer);
    Yield();
}

// A raw frame goes as its kind makes it, blanks left out: it must be whole hex bytes, or
// nothing is sent and the frame boxes and the log say why.
bool frmQA70NX_ZT52B_UI::refusesRawFrame(const QString& typed)
{
    return tw::RefusesFrame(tw::RemoveBlanks(iso14443a::TransmitFrameKind(typed).frame), txtFrameName_->text(),
                            frameRefusalView());
}

QString frmQA70NX_ZT52B_UI::CollidedActivationRefusal() const { return activation_.Refusal(); }

bool frmQA70NX_ZT52B_UI::refusesCollidedActivation(const QString& label)
{
    return activation_.Refuses(label, frameRefusalView());
}

tw::RefusalView frmQA70NX_ZT52B_UI::frameRefusalView()
{
    const auto answer = [this](const QString& t) {
        txt_ISO14443A_answer->setText(t);
        txtAnswerFrame_->setText(t);
    };
    return {[this](const QString& t) { txtRequestFrame_->setText(t); }, answer, &log_};
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_SendFrame_Click()
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    txtFrameName_->setText(QStringLiteral("ISO14443A SEND FRAME"));
    QString frame = txtSendRequestFrame->text();
    if (refusesRawFrame(frame))
        return;
    showRawFrameAnswer(ISO14443A_TransmitFrame(frame));
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_SendFrame_NoCrc_Click()
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    txtFrameName_->setText(QStringLiteral("SEND FRAME WITHOUT CRC"));
    if (refusesRawFrame(txtSendRequestFrame->text()))
        return;
    const iso14443a::FrameKind kind = iso14443a::TransmitFrameKind(txtSendRequestFrame->text());
    const QString withFlag = kind.frame + QStringLiteral(" ") + tw::HexFormatN(kind.flag, 2);
    const QString request = tw::RemoveBlanks(withFlag);
    txt_ISO14443A_answer->clear();
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_iso14443A(); });
    log_.ExchangeLogEntry(txtFrameName_->text(), tw::App().gDllKwSendReceive, request, r.answer);
    const QString answer = iso14443a::TransmitFrameData(r.answer);
    txt_ISO14443A_answer->setText(answer);
    Yield();
    txtRequestFrame_->setText(withFlag);
    txtAnswerFrame_->setText(answer);
    showRawFrameAnswer(answer);
}

void frmQA70NX_ZT52B_UI::calculCRC_Click()
{
    const QString data = txtDataCRC->text();
    if (data.isEmpty() || data.size() % 2 != 0) {
        lblCRCresult->clear();
        txtTimeForAnswer->clear();
        Yield();
        return;
    }
    const QString crc = tw::IsHexText(data) ? tw::CRC_A_OfHexString(data) : QString();
    if (crc.isEmpty()) {
        Yield();
        lblCRCresult->clear();
        txtTimeForAnswer->setText(QStringLiteral("ERROR"));
        QPalette p = txtDataCRC->palette();
        p.setColor(QPalette::Text, Qt::red);
        txtDataCRC->setPalette(p);
        Yield();
        return;
    }
    lblCRCresult->setText(crc);
    txtTimeForAnswer->setText(crc);
    Yield();
}

// ---------------------------------------------------------------------------
// Single commands

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_REQA_Click()
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    LoopOnReqa(ReqaProgressBar, ExpertFeaturesShown(), gboolLoopOnREQA, busy_, txt_ISO14443A_answer, [this] {
        clearSensRes();
        txtFrameName_->setText(QStringLiteral("ISO14443-A REQ-A"));
        QString frame = QStringLiteral("26");
        const QString answer = ISO14443A_TransmitFrame(frame);
        if (!SensResReadable(answer))
            return false;   // a SENS_RES of one byte: the command ends quietly
        ShowSensRes(answer);
        return true;
    });
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_REQA_Raw_Click()
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    LoopOnReqa(ReqaProgressBar, true, gboolLoopOnREQA, busy_, txtAnswerFrame_, [this] {
        txtFrameName_->setText(QStringLiteral("ISO14443-A REQ-A"));
        const QString request = QStringLiteral("2607");
        const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                     [this] { return DEMO_QA70NX_A_reconnect_iso14443A(); });
        txtRequestFrame_->clear();
        txtAnswerFrame_->setText(r.answer);
        log_.ExchangeLogEntry(txtFrameName_->text(), tw::App().gDllKwSendReceive, request, r.answer);
        return true;
    });
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_WUPA_Click()
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    clearSensRes();
    txtFrameName_->setText(QStringLiteral("ISO14443-A WUP-A"));
    QString frame = QStringLiteral("52");
    const QString answer = ISO14443A_TransmitFrame(frame);
    if (SensResReadable(answer))
        ShowSensRes(answer);
}

// A command of one frame whose answer is only shown and logged.
void frmQA70NX_ZT52B_UI::sendWithCrc(const QString& name, const QString& frameBytes)
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    txtFrameName_->setText(name);
    QString frame = frameBytes + tw::CRC_A_OfHexString(frameBytes);
    ISO14443A_TransmitFrame(frame);
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_HLTA_Click()
{
    sendWithCrc(QStringLiteral("ISO14443-A HLT-A"), QStringLiteral("5000"));
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_DESELECT_Click()
{
    sendWithCrc(QStringLiteral("ISO14443-A DESELECT"), QStringLiteral("C2"));
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_Anticol_Click(int index)
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    QString frame = iso14443a::SelectCode(index + 1) + QStringLiteral("20");
    txtFrameName_->setText(QStringLiteral("ISO14443-A ANTICOL %1").arg(index + 1));
    ISO14443A_TransmitSddFrame(frame);
    if (tw::AnswerShowsCollision(lastReaderAnswer_, tw::StatusTrailer::Iso14443a)) {
        activation_.Collided();
        log_.Note(txtFrameName_->text(), QLatin1String(tw::kCollisionLine));
    }
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_Select_Click(int index)
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    const QString uid = tw::RemoveBlanks(txtUIDforSelect123->text());
    txtFrameName_->setText(QStringLiteral("ISO14443-A SELECT %1").arg(index + 1));
    // Half a byte cannot go on air: nothing is sent, the box shows red and the frame
    // boxes and the log say why.
    if (tw::RefusesParts({uid}, txtFrameName_->text(), frameRefusalView())) {
        QPalette p = txtUIDforSelect123->palette();
        p.setColor(QPalette::Text, Qt::red);
        txtUIDforSelect123->setPalette(p);
        return;
    }
    QString frame = iso14443a::SelectCode(index + 1) + QStringLiteral("70") + uid;
    frame += tw::CRC_A_OfHexString(frame);
    ISO14443A_TransmitFrame(frame);
    // A SAK from one tag: that tag is selected.
    activation_.Record(tw::OutcomeOfAnswer(lastReaderAnswer_, tw::StatusTrailer::Iso14443a));
}

void frmQA70NX_ZT52B_UI::chkREQAorWUPA_Click(int index)
{
    const bool on = chkREQAorWUPA[size_t(index)]->isChecked();
    for (QCheckBox* b : chkREQAorWUPA)
        b->setChecked(on);
}

// ---------------------------------------------------------------------------
// One-tag and selected-UID processes

void frmQA70NX_ZT52B_UI::gridRow(int row, const QString& name, const QString& request, const QString& answer)
{
    fgAnticolProcess->setItem(row, 0, new QTableWidgetItem(name));
    fgAnticolProcess->setItem(row, 1, new QTableWidgetItem(QStringLiteral(" ") + request));
    fgAnticolProcess->setItem(row, 2, new QTableWidgetItem(QStringLiteral(" ") + answer));
}

void frmQA70NX_ZT52B_UI::traceLines(const QString& first, const QString& answer)
{
    log_.Append(QString::fromLatin1(kTraceIndent) + first + QString::fromLatin1(kTraceIndent) +
                QStringLiteral(" <-- ") + answer);
}

// The one-tag and multi-tag buttons: their grid shown, the selected-UID frame
// hidden or shown, one pass, and more while "Loop on Anticollision" is ticked.
void frmQA70NX_ZT52B_UI::runProcessButton(bool multiTag)
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    FraAnticolProcessOnSelectedUID->setVisible(multiTag);
    do {
        fgAnticolProcess->setVisible(!multiTag);
        fgMultiTagsAnticolProcess->setVisible(multiTag);
        if (multiTag)
            ISO14443A_MultiTagsAnticolProcess(true);
        else
            ISO14443A_AnticollisionProcess(false);
    } while (chkLoopOnAnticol->isChecked() && tw::RunGoesOn(chkLoopOnAnticol) && !busy_.StopRequested());
    // Found gone, the board ends the loop as the box's unticking does; the
    // process's outcome line says why.
    if (tw::BoardLostInRun())
        lblAnticolisionProcessOutcome->setText(QString::fromLatin1(tw::kBoardLostReason));
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_Anticol_Process_QA70NX_Click()
{
    runProcessButton(false);
}

namespace {
struct WakeUp {
    QString frame, name, row, trace;
};
WakeUp WakeUpOf(bool wupa)
{
    if (wupa)
        return {QStringLiteral("52"), QStringLiteral("cstr_ISO14443A_Cmd_WUPA REQ-A"), QStringLiteral("  WUP A"),
                QStringLiteral(" --> WUP A : sof 52 eof")};
    return {QStringLiteral("26"), QStringLiteral("ISO14443A REQ-A"), QStringLiteral("  REQ A"),
            QStringLiteral(" --> REQ A : 26")};
}
}  // namespace

// Sends SELECT of a level; true when the tag ends selected, and `next` tells
// whether the process goes on to the next level.
bool frmQA70NX_ZT52B_UI::selectStep(int level, const QString& request, bool trace)
{
    txtRequestFrame_->setText(request);
    txtFrameName_->setText(QStringLiteral("ISO14443A SELECT %1").arg(level));
    QString frame = request;
    const QString answer = ISO14443A_TransmitFrame(frame);
    gridRow(2 * level + 1, QStringLiteral("  SELECT %1").arg(level), request, txt_ISO14443A_answer->text());
    if (trace)
        traceLines(QStringLiteral(" --> SELECT %1 : ").arg(level) + request, answer);
    if (answer.isEmpty())
        return false;
    switch (AfterSelect(level, answer.left(2))) {
    case AfterSak::Selected:
        boolTagSelected = true;
        activation_.OneCardActivated();
        Yield();
        return false;
    case AfterSak::NotSelected: return false;
    case AfterSak::NextLevel: Yield(); return true;
    }
    return false;
}

void frmQA70NX_ZT52B_UI::ISO14443A_AnticollisionProcess(bool trace)
{
    (void)trace;   // this window's only caller writes no trace lines
    boolTagSelected = false;
    txtAnticolisionProcessUID->clear();
    lblAnticolisionProcessOutcome->clear();
    fgAnticolProcess->clearContents();

    iso14443a::OneTagActivationRow row;
    row.wupa = chkREQAorWUPA[0]->isChecked();
    row.rule = iso14443a::CascadeRule::SakValue;
    row.wakeAttempts = iso14443a::WakeAttempts(activation_);
    const WakeUp wake = WakeUpOf(row.wupa);
    const auto send = [this, &wake](const iso14443a::ActivationStep& step) {
        using Kind = iso14443a::ActivationStepKind;
        QString frame = step.frame;
        QString name;
        int gridLine = 1;
        switch (step.kind) {
        case Kind::Wake:
            txtFrameName_->setText(wake.name);
            name = wake.row;
            break;
        case Kind::Anticollision:
            txtFrameName_->setText(QStringLiteral("ISO14443A ANTICOL %1").arg(step.level));
            name = QStringLiteral("  ANTICOL %1").arg(step.level);
            gridLine = 2 * step.level;
            break;
        case Kind::Select:
            frame += tw::CRC_A_OfHexString(frame);
            txtFrameName_->setText(QStringLiteral("ISO14443A SELECT %1").arg(step.level));
            name = QStringLiteral("  SELECT %1").arg(step.level);
            gridLine = 2 * step.level + 1;
            break;
        }
        const QString request = frame;
        txtRequestFrame_->setText(request);
        const QString data = ISO14443A_TransmitFrame(frame);
        gridRow(gridLine, name, request, txt_ISO14443A_answer->text());
        if (step.kind == Kind::Wake) {
            if (!SensResReadable(data))
                return QString();
            ShowSensRes(data);
        }
        return lastReaderAnswer_;
    };
    const iso14443a::ActivationResult result = iso14443a::ActivateOneTag(row, send);
    txtAnticolisionProcessUID->setText(result.uid);
    boolTagSelected = result.end == iso14443a::ActivationEnd::Selected;
    activation_.Record(iso14443a::OutcomeOf(result));
    if (result.end == iso14443a::ActivationEnd::Collision) {
        // Said beside the UID box: the log stays hidden by default.
        lblAnticolisionProcessOutcome->setText(QLatin1String(iso14443a::kCollisionLine));
        log_.Note(txtFrameName_->text(), QLatin1String(iso14443a::kCollisionLine));
    }
    Yield();
}

void frmQA70NX_ZT52B_UI::ISO14443A_AnticolProcessOnSelectedUID(bool trace)
{
    boolTagSelected = false;
    txtAnticolisionProcessUID->clear();
    lblAnticolisionProcessOutcome->clear();
    fgAnticolProcess->clearContents();
    const SelectParts parts = SelectPartsOfUid(txtUIDtoSelectTag->text());
    if (!parts.ok)
        return;

    const WakeUp wake = WakeUpOf(chkREQAorWUPA[2]->isChecked());
    QString sensRes;
    for (int attempt = 0; attempt < iso14443a::WakeAttempts(activation_) && sensRes.isEmpty(); ++attempt) {
        txtRequestFrame_->setText(wake.frame);
        txtFrameName_->setText(wake.name);
        QString frame = wake.frame;
        sensRes = ISO14443A_TransmitFrame(frame);
        gridRow(1, wake.row, wake.frame, txt_ISO14443A_answer->text());
        if (trace)
            traceLines(wake.trace, sensRes);
    }
    if (!SensResReadable(sensRes))
        return;
    ShowSensRes(sensRes);
    if (sensRes.isEmpty())
        return;
    for (int level = 1; level <= 3; ++level) {
        QString select = iso14443a::SelectCode(level) + QStringLiteral("70") + parts.part[size_t(level - 1)];
        select += tw::CRC_A_OfHexString(select);
        if (!selectStep(level, select, trace))
            return;
    }
}

// ---------------------------------------------------------------------------
// Multi-tag anticollision through the board

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_MultiTags_Process_QA70NX_Click()
{
    runProcessButton(true);
}

void frmQA70NX_ZT52B_UI::fieldOffAndOn()
{
    cmdDetectGO2->setText(QStringLiteral("RF field OFF"));
    logLine(QStringLiteral(">>> RF field OFF"));
    DEMO_QA70NX_RF_OFF();
    tw::WaitYields(kMultiTagFieldWaitYields);
    cmdDetectGO2->setText(QStringLiteral("RF field ON"));
    logLine(QStringLiteral(">>> RF field ON & ISO14443-A CONFIGURATION"));
    DEMO_QA70NX_A_select_iso14443A(tw::kRate106, tw::kRate106);
}

void frmQA70NX_ZT52B_UI::ISO14443A_MultiTagsAnticolProcess(bool logFlag)
{
    boolTagSelected = false;
    // The board's anticollision tells the tags apart: a collision the one-tag
    // process met is no longer the window's last word.
    lblAnticolisionProcessOutcome->clear();
    fgMultiTagsAnticolProcess->clearContents();
    txtRequestFrame_->clear();
    txtFrameName_->clear();
    fgMultiTagsAnticolProcess->setItem(0, 0, new QTableWidgetItem(QStringLiteral("TAG number")));
    fgMultiTagsAnticolProcess->setItem(0, 1, new QTableWidgetItem(QStringLiteral("UID")));
    fieldOffAndOn();

    // Fills rows from `row` on with the list's entries; false ends the run
    // (an entry that cannot be read, or an eleventh tag).
    int row = 1;
    auto list = [&](const BoardTagList& tags, int wanted) {
        for (int i = 0; i < int(tags.entries.size()); ++i) {
            if (row > kMultiTagRows)
                return false;
            fgMultiTagsAnticolProcess->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
            fgMultiTagsAnticolProcess->setItem(row, 1, new QTableWidgetItem(tags.entries[i]));
            ++row;
        }
        return tags.complete && int(tags.entries.size()) == wanted;
    };
    // The board counts every tag it found; the grid shows ten, and an answer
    // the window cannot read leaves the rest out: the log says so.
    int found = 0;
    auto sayWhenCut = [&] {
        const int shown = row - 1;
        if (shown < found)
            log_.Append(QString::fromLatin1(kTraceIndent) +
                        QStringLiteral(" --> Multi Tags Anticollision process : list cut, %1 of %2 tags shown")
                            .arg(shown)
                            .arg(found));
    };
    auto errorEnd = [&] {
        if (logFlag)
            log_.Append(QString::fromLatin1(kTraceIndent) +
                        QStringLiteral(" --> Multi Tags Anticollision process : error handle"));
        sayWhenCut();
        Yield();
    };

    const QString d0 = QStringLiteral("02 D0");
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_CVCmd(d0); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_iso14443A(); });
    if (logFlag) {
        txtAnswerFrame_->setText(r.answer);
        log_.ExchangeLogEntry(QStringLiteral("Multi Tags Anticollision process : "), tw::App().gDllKwCVCmd, d0,
                              r.answer);
    }
    BoardTagList first = ParseBoardTagList(r.answer, 0);
    found = first.count;
    if (first.listed) {
        if (!first.complete)
            return errorEnd();
        const int wanted = std::min(first.count, 5);
        first = ParseBoardTagList(r.answer, wanted);
        if (!list(first, wanted))
            return errorEnd();
        if (first.count > 5) {
            const QString d1 = QStringLiteral("02 D1");
            const tw::ReaderResult next = tw::Reader().QA70NXDll_CVCmd(d1);
            if (logFlag)
                traceLines(QStringLiteral(" --> Multi Tags Anticollision process (next tags): "), next.answer);
            BoardTagList rest = ParseBoardTagList(next.answer, 0);
            if (rest.listed) {
                if (!rest.complete)
                    return errorEnd();
                rest = ParseBoardTagList(next.answer, rest.count);
                if (!list(rest, rest.count))
                    return errorEnd();
            }
        }
    }
    sayWhenCut();
    fieldOffAndOn();
    Yield();
}

void frmQA70NX_ZT52B_UI::fgMultiTagsAnticolProcess_Click(int row, int column)
{
    const QTableWidgetItem* item = fgMultiTagsAnticolProcess->item(row, column);
    txtUIDtoSelectTag->setText(item ? item->text() : QString());
}

// ---------------------------------------------------------------------------
// RATS and PPS

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_RATS_Click()
{
    Zt52bCommand run(*this);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    auto ratsWindow = [] {
        return qobject_cast<frmQA70NX_ZT52B_RATS_UI*>(tw::Windows().load(tw::win::ZT52B_RATS));
    };
    if (app.gWinOpenRats)
        if (auto* w = ratsWindow())
            w->ClearFields();
    if (refusesCollidedActivation(QStringLiteral("ISO14443-A RATS"))) {
        app.gLastAts.clear();
        return;
    }
    // The ATS kept for the answer window is this RATS's: one without answer keeps none
    // of an earlier one for the window to show again.
    app.gLastAts.clear();
    QString frame = QStringLiteral("E0") + txtRATSparameter[0]->text() + txtRATSparameter[1]->text();
    frame += tw::CRC_A_OfHexString(frame);
    txtFrameName_->setText(QStringLiteral("ISO14443-A RATS"));
    const QString answer = ISO14443A_TransmitFrame(frame);
    if (answer.isEmpty() || !app.gWinOpenRats)
        return;
    const AtsSplit ats = SplitAts(answer);
    app.gLastAts = ats.tlValue >= 5 ? answer : QString();
    if (auto* w = ratsWindow())
        w->FillFields(answer);
}

void frmQA70NX_ZT52B_UI::cmd_ISO14443A_PPS_Click()
{
    Zt52bCommand run(*this);
    if (!run || refusesCollidedActivation(QStringLiteral("ISO14443-A PPS")))
        return;
    QString frame = txtPPScommand->text() + txtPPS0parameter->text();
    if (chkPPS1isTransmit->isChecked())
        frame += txtPPS1parameter[0]->text() + txtPPS1parameter[1]->text();
    frame += tw::CRC_A_OfHexString(frame);
    txtFrameName_->setText(QStringLiteral("ISO14443-A PPS"));
    ISO14443A_TransmitFrame(frame);
}

void frmQA70NX_ZT52B_UI::optRatsFSDI_Click(int index)
{
    txtRATSparameter[0]->setText(index > 9 ? QStringLiteral("F") : tw::HexFormatN(index, 1));
}

namespace {
void Embolden(const std::array<QRadioButton*, 4>& options, int index)
{
    for (int i = 0; i < 4; ++i) {
        QFont f = options[size_t(i)]->font();
        f.setBold(i == index);
        options[size_t(i)]->setFont(f);
    }
}
}  // namespace

void frmQA70NX_ZT52B_UI::optDRI_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    Embolden(optDRI, index);
    Embolden(optIso14443AdataRateRecv, index);
    int pps1 = tw::HexValue(txtPPS1parameter[1]->text());
    pps1 = (pps1 & ~0x3) | index;
    optIso14443AdataRateSend[size_t(index)]->setChecked(true);
    optIso14443AdataRateSend_Click(index);
    txtPPS1parameter[1]->setText(tw::HexFormatN(pps1, 1));
}

void frmQA70NX_ZT52B_UI::optDSI_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    Embolden(optDSI, index);
    Embolden(optIso14443AdataRateSend, index);
    int pps1 = tw::HexValue(txtPPS1parameter[1]->text());
    pps1 = (pps1 & ~0xC) | (index << 2);
    optIso14443AdataRateRecv[size_t(index)]->setChecked(true);
    optIso14443AdataRateRecv_Click(index);
    txtPPS1parameter[1]->setText(tw::HexFormatN(pps1, 1));
}

void frmQA70NX_ZT52B_UI::chkPPS1isTransmit_Click()
{
    int pps0 = tw::HexValue(txtPPS0parameter->text());
    const bool on = chkPPS1isTransmit->isChecked();
    pps0 = on ? (pps0 | 0x10) : (pps0 & 0xEF);
    txtPPS1parameter[0]->setEnabled(on);
    txtPPS1parameter[1]->setEnabled(on);
    txtPPS0parameter->setText(tw::HexFormatN(pps0, 2));
}

QString frmQA70NX_ZT52B_UI::DidValue() const
{
    return txtDIDvalue[1]->text();
}

void frmQA70NX_ZT52B_UI::txtDIDvalue_LostFocus(int index)
{
    QLineEdit* box = txtDIDvalue[size_t(index)];
    const QString text = box->text().toUpper();
    box->setText(text);
    // Text that is no hex (pasted) counts as an empty box.
    int did = DidOfText(text);
    if (did == kReservedDid) {
        tw::Dialogs::MsgBox(QLatin1String(kReservedDidWarning), tw::vbExclamation);
        did = DidOfText(txtDIDvalue[size_t(1 - index)]->text());   // the other box still holds the DID in use
    }
    for (QLineEdit* b : txtDIDvalue)
        b->setText(tw::HexFormatN(did, 2));
    txtRATSparameter[1]->setText(tw::HexFormatN(did, 1));
    txtPPScommand->setText(QStringLiteral("D") + tw::HexFormatN(did, 1));
    if (pane_)
        pane_->DidChanged(txtDIDvalue[1]->text());
    Yield();
}

void frmQA70NX_ZT52B_UI::txtRATSparameter_LostFocus(int index)
{
    QLineEdit* box = txtRATSparameter[size_t(index)];
    bool ok = false;
    const int value = tw::HexValue(box->text(), &ok);
    box->setText(ok ? tw::HexFormatN(value, 1) : QStringLiteral("0"));
}

void frmQA70NX_ZT52B_UI::cmdShowRATSinterpretation_Click()
{
    tw::ShowWindow(tw::win::ZT52B_RATS, cmdShowRATSinterpretation->text());
}

// ---------------------------------------------------------------------------
// Complete activation

void frmQA70NX_ZT52B_UI::UpdateCompleteProcedureCaptions(int pair)
{
    const bool rf = chkWithPorOffOn[size_t(pair)]->isChecked();
    const bool pps = chkWithPPS[size_t(pair)]->isChecked();
    cmdIso14443ACompleteProcedure->setText(CompleteProcedureCaption(rf, pps, false));
    cmdIso14443ACompleteProcedure_on_SelectedUID->setText(CompleteProcedureCaption(rf, pps, true));
}

void frmQA70NX_ZT52B_UI::cmdIso14443ACompleteProcedure_Click()
{
    runComplete(0);
}

void frmQA70NX_ZT52B_UI::cmdIso14443ACompleteProcedure_on_SelectedUID_Click()
{
    runComplete(1);
}

bool frmQA70NX_ZT52B_UI::CompleteActivation()
{
    runComplete(0);
    return completeReached_;
}

void frmQA70NX_ZT52B_UI::runComplete(int pair)
{
    tw::BusyGuard guard(busy_);
    if (!guard)
        return;
    EnableButtons(false);
    ++completeDepth_;
    completeReached_ = false;
    auto end = [this] {
        --completeDepth_;
        EnableButtons(true);
    };
    // The inner handlers run as their own clicks would, inside this run.
    const auto runInner = [this](void (frmQA70NX_ZT52B_UI::*handler)()) {
        innerStep_ = true;
        (this->*handler)();
        innerStep_ = false;
    };

    if (chkWithPorOffOn[size_t(pair)]->isChecked()) {
        if (cmdDetectGO2->text() != QLatin1String("RF field OFF"))
            cmdDetectGO2_Click();
        cmdDetectGO2_Click();
    }
    if (pair == 0) {
        runInner(&frmQA70NX_ZT52B_UI::cmd_ISO14443A_Anticol_Process_QA70NX_Click);
    } else {
        ISO14443A_AnticolProcessOnSelectedUID(true);
    }
    if (!boolTagSelected)
        return end();

    runInner(&frmQA70NX_ZT52B_UI::cmd_ISO14443A_RATS_Click);
    const QString ratsRequest = txtRequestFrame_->text();
    const QString ats = txt_ISO14443A_answer->text();
    gridRow(8, QStringLiteral("  RATS"), tw::RemoveBlanks(ratsRequest), ats);
    bool ok = false;
    const int tl = tw::HexValue(tw::RemoveBlanks(ats).left(2), &ok);
    if (!ok || tl < 5)
        return end();
    Yield();
    if (chkWithPPS[size_t(pair)]->isChecked()) {
        runInner(&frmQA70NX_ZT52B_UI::cmd_ISO14443A_PPS_Click);
        const QString ppsRequest = tw::RemoveBlanks(txtRequestFrame_->text());
        const QString ppsAnswer = txt_ISO14443A_answer->text();
        gridRow(9, QStringLiteral("  PPS"), ppsRequest, ppsAnswer);
        // Both procedures go on when the tag echoes the PPS start byte sent.
        if (tw::RemoveBlanks(ppsAnswer).left(2) != ppsRequest.left(2) || ppsAnswer.isEmpty()) {
            Yield();
            return end();
        }
    }
    DEMO_QA70NX_A_select_iso14443A(gIso14443A_request_dataRate, gIso14443A_answer_dataRate);
    if (pane_ && pane_->BlockNumberIsOne())
        pane_->SetBlockNumberZero();
    cmdShowWindows_Click(1);
    completeReached_ = true;
    Yield();
    end();
}
