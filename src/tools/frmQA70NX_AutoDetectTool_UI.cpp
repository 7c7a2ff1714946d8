/*
 * Runs the detection probes over the ticked protocols, once or in a loop, and shows what each pass
 * found. The constructor lays out the shared panel beside the loop options and wires the reader
 * link's request and answer to the panel's boxes. A launch locks the controls, probes in a fixed
 * order, sums up the pass and then decides whether to go on. Ending a run goes through the
 * application-wide gStopRequested flag, which the Stop button, closing the window and the loop
 * modes themselves set, and which the run clears when it ends.
 */
#include "tools/frmQA70NX_AutoDetectTool_UI.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/NoTagVerdict.h"
#include "shell/Busy.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

using namespace tw::tools;

namespace {

// Window size at 15 twips per pixel.
constexpr int kWidth = 13455 / 15;
constexpr int kHeight = 10245 / 15;

const std::array<QString, kProtocolCount> kCaptions{
    QStringLiteral("ISO15693"),   QStringLiteral("ISO14443-A"),         QStringLiteral("ISO14443-A Topaz)"),
    QStringLiteral("ISO14443-B"), QStringLiteral("ISO14443-B (BRNxx)"), QStringLiteral("ISO18092")};

// The position of a caption becomes its button's id, which loopMode() returns and the run compares
// with its modes, so the order here must match the mode values.
const char* const kLoopCaptions[] = {
    "no loop", "infinite loop on all selected protocols", "loop on all selected protocols until a tag is found",
    "loop on all selected protocols until a tag is found, then loop on this tag only"};

} // namespace

// The probes take the panel's boxes and references to the link and the log. Members are built in
// the order the class declares them, not in the order of this list, so panel_ has to be declared
// ahead of probes_.
frmQA70NX_AutoDetectTool_UI::frmQA70NX_AutoDetectTool_UI(QWidget* parent)
    : QWidget(parent),
      link_(tw::LinkWindow::frmQA70NX_AutoDetectTool_UI, &log_),
      panel_(this, log_, kCaptions, QStringLiteral("txt_AutoDetect_"), QStringLiteral("rtfAutoDetectLogEdit")),
      probes_(DetectionWindow::AutoDetect, link_, log_, panel_.boxes())
{
    setObjectName(QStringLiteral("frmQA70NX_AutoDetectTool_UI"));
    setWindowTitle(QStringLiteral("   Auto Detect Tool  user interface  "));
    // Both callbacks capture this and write to the panel, so they must not be called once the
    // window is gone.
    link_.showRequest = [this](const QString& r) { panel_.request->setText(r); };
    link_.showAnswer = [this](const QString& a) { panel_.answer->setText(a); };

    auto* label2 = new QLabel(QStringLiteral("Select RF protocols"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    panel_.FraProtocols->setTitle(QString());
    Label1 = new QLabel(QStringLiteral("Select at least one RF protocol to be able to launch Auto Detection process"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    FraOptLoop = new QGroupBox(this);
    FraOptLoop->setObjectName(QStringLiteral("FraOptLoop"));
    loopGroup_ = new QButtonGroup(this);
    {
        auto* v = new QVBoxLayout(FraOptLoop);
        v->setSpacing(0);
        for (int i = 0; i < 4; ++i) {
            auto* o = new QRadioButton(QString::fromLatin1(kLoopCaptions[i]), FraOptLoop);
            o->setObjectName(QStringLiteral("optLoopAutoDetectionTool_%1").arg(i));
            optLoopAutoDetectionTool[size_t(i)] = o;
            loopGroup_->addButton(o, i);
            v->addWidget(o);
        }
    }
    lblTagDetectionTitle = new QLabel(QStringLiteral("Launch Auto Detection process"), this);
    lblTagDetectionTitle->setObjectName(QStringLiteral("lblTagDetectionTitle"));
    cmd_Auto_Detection_Process = new QPushButton(QStringLiteral("Launch Auto Detection"), this);
    cmd_Auto_Detection_Process->setObjectName(QStringLiteral("cmd_Auto_Detection_Process"));
    cmdStopLoop = new QPushButton(QStringLiteral("Stop Loop"), this);
    tw::StopButton(cmdStopLoop);
    cmdStopLoop->setObjectName(QStringLiteral("cmdStopLoop"));

    auto* left = new QVBoxLayout;
    left->addWidget(label2);
    left->addWidget(panel_.FraProtocols);
    left->addWidget(Label1);
    left->addWidget(FraOptLoop);
    left->addWidget(lblTagDetectionTitle);
    auto* launch = new QHBoxLayout;
    launch->addWidget(cmd_Auto_Detection_Process);
    launch->addWidget(cmdStopLoop);
    left->addLayout(launch);
    left->addWidget(panel_.FraResult);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addWidget(panel_.FraProbes, 3);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    v->addLayout(top);
    v->addWidget(panel_.FraLog, 1);

    // Connected before Form_Load(), so that ticking the boxes there already runs the handler.
    for (QCheckBox* c : panel_.chkTagDetSelectProtocols)
        connect(c, &QCheckBox::toggled, this, [this] { chkTagDetSelectProtocols_Click(); });
    connect(cmd_Auto_Detection_Process, &QPushButton::clicked, this, [this] { cmd_Auto_Detection_Process_Click(); });
    connect(cmdStopLoop, &QPushButton::clicked, this, [this] { cmdStopLoop_Click(); });

    panel_.Connect(this, probes_, link_, busy_, log_);
    Form_Load();
}

frmQA70NX_AutoDetectTool_UI::~frmQA70NX_AutoDetectTool_UI()
{
    // Gone without a close (the program ends): no yield from a half-destroyed window.
    if (!unloaded_)
        tw::App().gStopRequested = true;
}

void frmQA70NX_AutoDetectTool_UI::Form_Load()
{
    // The flag belongs to the whole application and Form_Unload() leaves it set; without this a
    // loop started in a new window would end after its first pass.
    tw::App().gStopRequested = false;
    for (QCheckBox* c : panel_.chkTagDetSelectProtocols)
        c->setChecked(true);
    optLoopAutoDetectionTool[NoLoop]->setChecked(true);
    cmdStopLoop->hide();
    resize(kWidth, kHeight);
    // Integer division puts the window at 6, 6.
    move(100 / 15, 100 / 15);
    panel_.ShapTagDetected[0]->hide();
    panel_.ShapTagDetected[1]->hide();
    log_.ClearLog();
}

void frmQA70NX_AutoDetectTool_UI::Form_Unload()
{
    // The unload work is done once, however often closing leads here; the destructor reads the
    // same flag to tell whether a close came first.
    if (unloaded_)
        return;
    unloaded_ = true;
    // A cycle under way ends after its current pass.
    tw::App().gStopRequested = true;
    tw::WaitYields(1);
}

void frmQA70NX_AutoDetectTool_UI::closeEvent(QCloseEvent* event)
{
    // A cycle under way ends after its current pass.
    tw::CloseStoppingRun(this, event, {&busy_, [] { tw::App().gStopRequested = true; }, [this] { Form_Unload(); }});
}

// checkedId() is -1 when no button is checked, which counts as the first mode.
int frmQA70NX_AutoDetectTool_UI::loopMode() const { return qMax(0, loopGroup_->checkedId()); }

void frmQA70NX_AutoDetectTool_UI::chkTagDetSelectProtocols_Click()
{
    // Launching is possible only while at least one protocol is ticked.
    bool any = false;
    for (const QCheckBox* c : panel_.chkTagDetSelectProtocols)
        any = any || c->isChecked();
    cmd_Auto_Detection_Process->setEnabled(any);
}

void frmQA70NX_AutoDetectTool_UI::EnableAutoDetectControls(bool enabled)
{
    // The Stop button is left out because it must work during a run. Locking the ticks and the
    // loop options keeps the run's choices fixed, and so the launch button can be enabled again at
    // the end without looking at the ticks.
    for (QWidget* w : std::initializer_list<QWidget*>{
             panel_.cmdISO14443A_AntiCollision, panel_.cmdISO14443A_Topaz_AntiCollision,
             panel_.cmdISO14443B_AntiCollision, panel_.cmdISO15693_AntiCollision, cmd_Auto_Detection_Process,
             FraOptLoop, panel_.cmdSaveLog, panel_.cmdClearLog})
        w->setEnabled(enabled);
    for (QCheckBox* c : panel_.chkTagDetSelectProtocols)
        c->setEnabled(enabled);
}

void frmQA70NX_AutoDetectTool_UI::cmdStopLoop_Click()
{
    // The run reads the flag after its probes, so the current pass is finished and its result
    // shown first.
    tw::App().gStopRequested = true;
    cmdStopLoop->hide();
}


void frmQA70NX_AutoDetectTool_UI::cmd_Auto_Detection_Process_Click()
{
    // A click that arrives while the window is busy is dropped, so two runs never share the reader
    // link and the boxes.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    // Enable flags of the probes that the narrowing of mode 3 can switch off
    // (Topaz has none: it runs whenever its box is ticked).
    enum Probe { P15693, P14443A, P14443B, PShortRange, PFelica, kProbes };
    // Set afresh for each launch, so the narrowing of an earlier run does not carry over.
    std::array<bool, kProbes> enabled{};
    enabled.fill(true);
    // Whether each probe's last run found a tag (a bad CRC's 99 is no find).
    std::array<bool, kProbes> foundBy{};
    bool firstFind = true;

    EnableAutoDetectControls(false);
    // A single pass ends by itself and needs no Stop button.
    if (loopMode() != NoLoop)
        cmdStopLoop->show();
    panel_.ShapTagDetected[0]->show();
    panel_.ShowVerdict(false);

    auto ticked = [this](int box) { return panel_.chkTagDetSelectProtocols[size_t(box)]->isChecked(); };
    bool anyTicked = false;
    for (int i = 0; i < kProtocolCount; ++i)
        anyTicked = anyTicked || ticked(i);

    // With nothing ticked the reader is left alone and only the cleanup at the end runs.
    if (anyTicked) {
        probes_.EchoCheck(true);
        for (;;) {
            // The pass's summary, shown when the pass is over: a summary shown
            // while it grows would lay the window out again at every find.
            QString summary;
            // Emptied for each pass, so that a tag taken away does not stay on show from the pass
            // before.
            panel_.EmptyTagBoxes();
            bool found = false;
            probes_.ForgetCollisions();
            link_.POR_ResetSet_HF2RF(true);

            const int mode = loopMode();
            // The probes in their order; in mode 3 the probe that found a tag
            // ends the pass's probing. A probe that failed (a bad CRC's 99, no
            // answer) does not: the other interfaces are still probed.
            struct Step {
                int box;
                int probe;  // index into enabled/foundBy; -1 for Topaz
                int (DetectionProbes::*run)(bool, bool);
                // Turns the probe's return value into found or not found. ISO15693 returns a
                // count, so 1 to 98 is a find and 99 is not; the short-range probe may return any
                // positive count.
                bool (*counts)(int);
                QString text;  // appended after the count
                QString name;  // on the Result line when its tags answered together
            };
            // The row order is the probing order. In mode 3 it also decides which tag wins: with
            // an ISO15693 and an ISO14443-B tag in the field, the ISO15693 row ends the pass and
            // the other tag is not probed.
            const Step steps[] = {
                {kIso15693, P15693, &DetectionProbes::ProbeISO15693, [](int r) { return r >= 1 && r <= 98; },
                 QStringLiteral(" ISO15693 "), QStringLiteral("ISO15693")},
                {kIso14443A, P14443A, &DetectionProbes::ProbeISO14443A, [](int r) { return r == 1; },
                 QStringLiteral(" ISO14443-A "), QStringLiteral("ISO14443-A")},
                {kTopaz, -1, &DetectionProbes::ProbeTopaz, [](int r) { return r == 1; },
                 QStringLiteral(" ISO14443-A Topaz"), QStringLiteral("ISO14443-A Topaz")},
                {kIso14443B, P14443B, &DetectionProbes::ProbeISO14443B, [](int r) { return r == 1; },
                 QStringLiteral(" ISO14443-B "), QStringLiteral("ISO14443-B")},
                {kShortRangeB, PShortRange, &DetectionProbes::ProbeShortRangeB, [](int r) { return r > 0; },
                 QStringLiteral(" ISO14443-B "), QStringLiteral("ISO14443-B")},
                {kIso18092, PFelica, &DetectionProbes::ProbeFelica, [](int r) { return r == 1; },
                 QStringLiteral(" FELICA"), QStringLiteral("FELICA")},
            };
            bool collided = false;
            for (const Step& s : steps) {
                // A board found gone leaves the later probes out: each would meet it at once.
                if (tw::BoardLostInRun())
                    break;
                // Topaz has index -1 and skips the enabled test, so narrowing never switches it
                // off.
                if (!ticked(s.box) || (s.probe >= 0 && !enabled[size_t(s.probe)]))
                    continue;
                // Cleared before each probe so that Collided() speaks of this probe alone; the
                // local flag below gathers the whole pass.
                probes_.ForgetCollisions();
                const int r = (probes_.*s.run)(true, true);
                // Topaz shares the ISO14443-A result.
                foundBy[size_t(s.probe >= 0 ? s.probe : P14443A)] = s.counts(r);
                // A find takes precedence over a collision: the summary names the collision only
                // when the probe's result does not count as a tag.
                if (s.counts(r)) {
                    DetectionPanel::AddResult(summary, QString::number(r) + s.text);
                    panel_.ShowVerdict(true);
                    found = true;
                } else if (probes_.Collided()) {
                    DetectionPanel::AddResult(summary, DetectionPanel::CollisionResult(s.name));
                }
                collided = collided || probes_.Collided();
                if (mode == UntilFoundThenThisTag && s.counts(r))
                    break;
            }

            // Set again from the whole pass, since the verdict shown inside the loop knows only of
            // finds and a pass may have met nothing but a collision.
            panel_.ShowVerdict(found, collided);
            panel_.ShowResult(summary, found);
            // Waiting ahead of the tests below means that a stop requested meanwhile ends the run
            // after this pass.
            tw::WaitYields(1);

            // A single pass and a finished search end through the same flag as the Stop button,
            // which leaves one exit test for all of them.
            if (mode == NoLoop)
                app.gStopRequested = true;
            if (mode == UntilFound && found)
                app.gStopRequested = true;
            // Done once, at the first find. If ISO14443-B found the tag, only its entry stays
            // enabled, and later passes run that probe and Topaz, even when the tag has left the
            // field.
            if (mode == UntilFoundThenThisTag && firstFind && found) {
                // From now on only the protocol that found the tag (and Topaz).
                enabled.fill(false);
                int chosen = -1;
                // The pass stopped at its first find, so the entry that is set belongs to that
                // probe. A Topaz find is stored under ISO14443-A, which therefore stays enabled
                // together with Topaz.
                for (int p = 0; p < kProbes && chosen < 0; ++p)
                    if (foundBy[size_t(p)])
                        chosen = p;
                if (chosen >= 0)
                    enabled[size_t(chosen)] = true;
                else
                    app.gStopRequested = true;
                firstFind = false;
            }
            if (app.gStopRequested || !tw::RunGoesOn())
                break;
        }
    }

    // Written after the loop so that it replaces the last pass's verdict, which would otherwise
    // read as a plain result of the field.
    if (tw::BoardLostInRun())
        panel_.lblTagDetection_result->setText(QString::fromLatin1(tw::kBoardLostReason));
    cmdStopLoop->hide();
    // The run may have set the flag itself, as a single pass does. Left set, it would cut the next
    // looping run down to one pass.
    app.gStopRequested = false;
    EnableAutoDetectControls(true);
}
