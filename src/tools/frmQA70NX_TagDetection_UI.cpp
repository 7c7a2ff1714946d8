/*
 * Builds the Tag Detection window and runs its two jobs, calibrating the wake-up thresholds and
 * detecting tags. Both jobs send idle commands through sendIdleExchange and decode the answer, or
 * a register read that follows it, into wake-up flags. Calibration searches for DacDataL and
 * DacDataH and writes them into the boxes that detection reads on its next pass. Detection runs
 * the ticked protocol probes only when the flags say the detector woke the chip, then shows the
 * verdict and decides whether to loop. One busy state keeps the two jobs apart, while the loop
 * flags and the shared stop request let a running detection be ended from outside.
 */
#include "tools/frmQA70NX_TagDetection_UI.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

#include "widgets/composer/HexEntry.h"
#include "shell/BoardWait.h"
#include "shell/NoTagVerdict.h"
#include "shell/Busy.h"
#include "shell/AntennaLift.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "shell/SetIfChanged.h"
#include "shell/WindowClose.h"

using namespace tw::tools;

namespace {

// Integer divisions, which give a window of 919 by 683.
constexpr int kWidth = 13785 / 15;
constexpr int kHeight = 10245 / 15;

// One caption for each protocol box, kProtocolCount of them. The same count sizes the result and
// collision arrays of a detection pass, so a new protocol needs an entry here as well as a probe
// and a result text there.
const std::array<QString, kProtocolCount> kCaptions{
    QStringLiteral("ISO15693"),   QStringLiteral("ISO14443-A"),         QStringLiteral("ISO14443-A Topaz"),
    QStringLiteral("ISO14443-B"), QStringLiteral("ISO14443-B (BRNxx)"), QStringLiteral("ISO18092")};

// The same string serves twice: it is put into the style sheet as a colour and stored unchanged in
// the label's colour property.
const QString kGreen = QStringLiteral("rgb(0, 192, 0)");
const QString kRed = QStringLiteral("rgb(255, 0, 0)");

void Yield() { tw::WaitYields(1); }

// The text comes before the parent here, the other way round from NamedBox. Both middle arguments
// are easy to swap when copying a call.
QLineEdit* ParamBox(const QString& name, const QString& text, QWidget* parent)
{
    QLineEdit* b = NamedBox(name, parent, text);
    b->setMaximumWidth(60);
    return b;
}

// The label has no text that could give it a size, so the size is fixed. It gets its look only
// from a later call of Colour.
QLabel* WuShape(const QString& name, QWidget* parent)
{
    auto* s = NamedLabel(QString(), name, parent);
    s->setFixedSize(18, 18);
    return s;
}

// The wake-up shapes: the neutral 3-D light colour, green or red.
void Colour(QLabel* shape, const QString& colour)
{
    // The bare colour is kept beside the style sheet so that ShapeColour can give it back without
    // taking the sheet apart. An empty string stands for neutral.
    shape->setProperty("colour", colour);
    tw::SetStyleSheetIfChanged(shape, colour.isEmpty()
                                          ? QStringLiteral("background-color: palette(light); border: 1px solid gray;")
                                          : QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour));
}

} // namespace

// C++ initialises members in the order the class declares them, not in the order of this list.
// probes_ takes link_, log_ and the boxes of panel_, so those three must be declared before it.
frmQA70NX_TagDetection_UI::frmQA70NX_TagDetection_UI(QWidget* parent)
    : QWidget(parent),
      link_(tw::LinkWindow::frmQA70NX_TagDetection_UI, &log_),
      panel_(this, log_, kCaptions, QStringLiteral("txt_TagDetection_"), QStringLiteral("rtfTagDetectionLogEdit")),
      probes_(DetectionWindow::TagDetection, link_, log_, panel_.boxes())
{
    setObjectName(QStringLiteral("frmQA70NX_TagDetection_UI"));
    setWindowTitle(QStringLiteral("   Tag Detection  user interface  "));
    // Exchanges made through link_ reach the request and answer fields by these two callbacks. The
    // idle commands bypass them, and sendIdleExchange fills the same fields itself.
    link_.showRequest = [this](const QString& r) { panel_.request->setText(r); };
    link_.showAnswer = [this](const QString& a) { panel_.answer->setText(a); };

    // ---- idle parameters
    FraOptions = new QGroupBox(QStringLiteral(" IDLE command parameters"), this);
    FraOptions->setObjectName(QStringLiteral("FraOptions"));
    // The defaults are hex text, so 20 means 32 and 3F means 63.
    txtWUPeriod = ParamBox(QStringLiteral("txtWUPeriod"), QStringLiteral("20"), FraOptions);
    txtSwingsCnt = ParamBox(QStringLiteral("txtSwingsCnt"), QStringLiteral("3F"), FraOptions);
    txtTimeOut = ParamBox(QStringLiteral("txtTimeOut"), QStringLiteral("01"), FraOptions);
    txtDacStart = ParamBox(QStringLiteral("txtDacStart"), QStringLiteral("60"), FraOptions);
    txtOscStart = ParamBox(QStringLiteral("txtOscStart"), QStringLiteral("60"), FraOptions);
    chkWithReadRg = new QCheckBox(QStringLiteral("with ReadReg"), FraOptions);
    chkWithReadRg->setObjectName(QStringLiteral("chkWithReadRg"));
    {
        auto* g = new QGridLayout(FraOptions);
        g->setVerticalSpacing(2);
        const std::pair<const char*, QLineEdit*> rows[] = {{"WU Period", txtWUPeriod},
                                                           {"Swings Cnt", txtSwingsCnt},
                                                           {"Max Sleep", txtTimeOut},
                                                           {"Dac Start", txtDacStart},
                                                           {"Osc Start", txtOscStart}};
        // Three label and box pairs fit in a row. Dac Start has i = 3 and lands in row 1, columns
        // 0 and 1; Osc Start has i = 4 and takes columns 2 and 3. That leaves columns 4 and 5 of
        // row 1 for the check box, so a sixth pair would collide with it.
        int i = 0;
        for (const auto& [text, box] : rows) {
            g->addWidget(NamedLabel(QString::fromLatin1(text), QStringLiteral("lbl_") + box->objectName(), FraOptions),
                         i / 3, 2 * (i % 3));
            g->addWidget(box, i / 3, 2 * (i % 3) + 1);
            ++i;
        }
        g->addWidget(chkWithReadRg, 1, 4, 1, 2);
    }

    FraDacDataValues = new QGroupBox(QStringLiteral("  Change IDLE parameters "), this);
    FraDacDataValues->setObjectName(QStringLiteral("FraDacDataValues"));
    txt_TagDetection_DacDataL_value = ParamBox(QStringLiteral("txt_TagDetection_DacDataL_value"), QStringLiteral("00"),
                                               FraDacDataValues);
    txt_TagDetection_DacDataH_value = ParamBox(QStringLiteral("txt_TagDetection_DacDataH_value"), QStringLiteral("FF"),
                                               FraDacDataValues);
    txt_TagDetection_AInitIdx_value = ParamBox(QStringLiteral("txt_TagDetection_AInitIdx_value"), QStringLiteral("00"),
                                               FraDacDataValues);
    cmdDacDataL_minus = NamedButton(QStringLiteral("-"), QStringLiteral("cmdDacDataL_minus"), FraDacDataValues);
    cmdDacDataL_plus = NamedButton(QStringLiteral("+"), QStringLiteral("cmdDacDataL_plus"), FraDacDataValues);
    cmdDacDataH_minus = NamedButton(QStringLiteral("-"), QStringLiteral("cmdDacDataH_minus"), FraDacDataValues);
    cmdDacDataH_plus = NamedButton(QStringLiteral("+"), QStringLiteral("cmdDacDataH_plus"), FraDacDataValues);
    for (QPushButton* b : {cmdDacDataL_minus, cmdDacDataL_plus, cmdDacDataH_minus, cmdDacDataH_plus})
        b->setMaximumWidth(30);
    lbl_TagDetection_Detection_Answer =
        NamedLabel(QStringLiteral("WUFlags"), QStringLiteral("lbl_TagDetection_Detection_Answer"), FraDacDataValues);
    txt_TagDetection_WUflags = ParamBox(QStringLiteral("txt_TagDetection_WUflags"), QStringLiteral("00"), FraDacDataValues);
    // Filled by the detection run and not meant for typing, which is why it is also left out of
    // parameterBoxes_.
    txt_TagDetection_WUflags->setReadOnly(true);
    shapWuReason = WuShape(QStringLiteral("shapWuReason"), FraDacDataValues);
    {
        auto* g = new QGridLayout(FraDacDataValues);
        g->setVerticalSpacing(2);
        g->addWidget(NamedLabel(QStringLiteral("DacDataL"), QStringLiteral("lblDacDataL"), FraDacDataValues), 0, 0);
        g->addWidget(txt_TagDetection_DacDataL_value, 0, 1);
        g->addWidget(cmdDacDataL_minus, 0, 2);
        g->addWidget(cmdDacDataL_plus, 0, 3);
        g->addWidget(NamedLabel(QStringLiteral("DacDataH"), QStringLiteral("lblDacDataH"), FraDacDataValues), 1, 0);
        g->addWidget(txt_TagDetection_DacDataH_value, 1, 1);
        g->addWidget(cmdDacDataH_minus, 1, 2);
        g->addWidget(cmdDacDataH_plus, 1, 3);
        g->addWidget(NamedLabel(QStringLiteral("InitIdx"), QStringLiteral("lblInitIdx"), FraDacDataValues), 0, 4);
        g->addWidget(txt_TagDetection_AInitIdx_value, 0, 5);
        g->addWidget(lbl_TagDetection_Detection_Answer, 1, 4);
        g->addWidget(txt_TagDetection_WUflags, 1, 5);
        g->addWidget(shapWuReason, 1, 6);
    }

    // ---- calibration
    lblCalibrationTitle = NamedLabel(
        QStringLiteral("Calibrate your QA70NX demonstration board before using \"Tag Detection\" Tool"),
        QStringLiteral("lblCalibrationTitle"), this);
    lblCalibrationTitle->setWordWrap(true);
    cmd_TagDetection_calibration = NamedButton(QStringLiteral("Calibration"), QStringLiteral("cmd_TagDetection_calibration"), this);
    FraCalibrationResults = new QGroupBox(QStringLiteral(" Calibration results : "), this);
    FraCalibrationResults->setObjectName(QStringLiteral("FraCalibrationResults"));
    lblDacDataL_result = NamedLabel(QStringLiteral("DacDataL"), QStringLiteral("lblDacDataL_result"), FraCalibrationResults);
    lblDacDataH_result = NamedLabel(QStringLiteral("DacDataH"), QStringLiteral("lblDacDataH_result"), FraCalibrationResults);
    txt_Calibration_DacDataL_result =
        ParamBox(QStringLiteral("txt_Calibration_DacDataL_result"), QString(), FraCalibrationResults);
    txt_Calibration_DacDataH_result =
        ParamBox(QStringLiteral("txt_Calibration_DacDataH_result"), QString(), FraCalibrationResults);
    txt_Calibration_DacDataL_result->setReadOnly(true);
    txt_Calibration_DacDataH_result->setReadOnly(true);
    {
        auto* g = new QGridLayout(FraCalibrationResults);
        g->addWidget(lblDacDataL_result, 0, 0);
        g->addWidget(txt_Calibration_DacDataL_result, 0, 1);
        g->addWidget(lblDacDataH_result, 0, 2);
        g->addWidget(txt_Calibration_DacDataH_result, 0, 3);
    }
    lbl_TagDetection_Calibration_Answer =
        NamedLabel(QStringLiteral("WUFlags"), QStringLiteral("lbl_TagDetection_Calibration_Answer"), this);
    txt_TagDetection_Calibr_WUflags = ParamBox(QStringLiteral("txt_TagDetection_Calibr_WUflags"), QStringLiteral("00"), this);
    txt_TagDetection_Calibr_WUflags->setReadOnly(true);
    shapCalibration_WuReason = WuShape(QStringLiteral("shapCalibration_WuReason"), this);
    // Both shapes must exist by now. This first call gives them the neutral look and sets the
    // property that ShapeColour reads.
    Colour(shapWuReason, QString());
    Colour(shapCalibration_WuReason, QString());

    // ---- detection
    FraQA70NX_detectTag = new QGroupBox(QStringLiteral("Launch Tag Detection process"), this);
    FraQA70NX_detectTag->setObjectName(QStringLiteral("FraQA70NX_detectTag"));
    cmd_TagDetection_Detection =
        NamedButton(QStringLiteral("Launch Tag Detection"), QStringLiteral("cmd_TagDetection_Detection"), FraQA70NX_detectTag);
    // The group makes the two options exclusive, so the detection run needs to look only at button
    // 0: checked means true, unchecked means false.
    auto* wuGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        pot_TagDetection_AWuCycleEnd[size_t(i)] = new QRadioButton(
            i == 0 ? QStringLiteral("WuCycleEnd = true") : QStringLiteral("WuCycleEnd = false"), FraQA70NX_detectTag);
        pot_TagDetection_AWuCycleEnd[size_t(i)]->setObjectName(QStringLiteral("pot_TagDetection_AWuCycleEnd_%1").arg(i));
        wuGroup->addButton(pot_TagDetection_AWuCycleEnd[size_t(i)], i);
        // The option is read as each pass begins: chosen during a loop (the
        // chip sleeping too), it counts from the next pass.
        tw::WorksWhileBoardWaits(pot_TagDetection_AWuCycleEnd[size_t(i)]);
    }
    chkLoop_While_detection = new QCheckBox(QStringLiteral("loop until a tag is detected"), FraQA70NX_detectTag);
    tw::LoopBox(chkLoop_While_detection);
    chkLoop_While_detection->setObjectName(QStringLiteral("chkLoop_While_detection"));
    chkLoop = new QCheckBox(QStringLiteral("loop"), FraQA70NX_detectTag);
    tw::LoopBox(chkLoop);
    chkLoop->setObjectName(QStringLiteral("chkLoop"));
    auto* protocolsNote = NamedLabel(QStringLiteral("note : if no protocol selected, tag detection only"),
                                  QStringLiteral("lblProtocolsNote"), FraQA70NX_detectTag);
    // The frame is a member of the panel, but it is shown inside this group and so becomes its
    // child. The group itself is not disabled during a run, so the protocol boxes have to be
    // disabled one by one.
    panel_.FraProtocols->setParent(FraQA70NX_detectTag);
    {
        auto* g = new QGridLayout(FraQA70NX_detectTag);
        g->setVerticalSpacing(2);
        g->addWidget(cmd_TagDetection_Detection, 0, 0);
        g->addWidget(pot_TagDetection_AWuCycleEnd[0], 0, 1);
        g->addWidget(pot_TagDetection_AWuCycleEnd[1], 0, 2);
        g->addWidget(chkLoop_While_detection, 1, 1);
        g->addWidget(chkLoop, 1, 2);
        g->addWidget(panel_.FraProtocols, 2, 0, 1, 3);
        g->addWidget(protocolsNote, 3, 0, 1, 3);
    }

    // ---- the window
    auto* calibration = new QGridLayout;
    calibration->addWidget(lblCalibrationTitle, 0, 0, 1, 4);
    calibration->addWidget(cmd_TagDetection_calibration, 1, 0);
    calibration->addWidget(FraCalibrationResults, 1, 1, 2, 1);
    calibration->addWidget(lbl_TagDetection_Calibration_Answer, 1, 2);
    calibration->addWidget(txt_TagDetection_Calibr_WUflags, 2, 2);
    calibration->addWidget(shapCalibration_WuReason, 2, 3);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addLayout(calibration);
    left->addWidget(FraOptions);
    left->addWidget(FraDacDataValues);
    left->addWidget(FraQA70NX_detectTag);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(panel_.FraProbes);
    right->addWidget(panel_.FraResult);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    v->addLayout(top);
    // Only the log has a stretch factor in this column, so it takes the spare height when the
    // window grows.
    v->addWidget(panel_.FraLog, 1);

    // ---- the eight parameter boxes: hex keys only, a byte once left
    parameterBoxes_ = {txtWUPeriod,
                       txtSwingsCnt,
                       txtTimeOut,
                       txtDacStart,
                       txtOscStart,
                       txt_TagDetection_DacDataL_value,
                       txt_TagDetection_DacDataH_value,
                       txt_TagDetection_AInitIdx_value};
    // Leaving a box rewrites its value as two digits, so 5 becomes 05. An empty box stays empty,
    // and the request then carries whatever BoxByte makes of empty text.
    for (QLineEdit* box : parameterBoxes_)
        new ndef::HexEntryFilter(box, [box] {
            if (!box->text().isEmpty())
                box->setText(tw::HexFormatN(BoxByte(box->text()), 2));
        });

    connect(cmd_TagDetection_calibration, &QPushButton::clicked, this, [this] { cmd_TagDetection_calibration_Click(); });
    connect(cmd_TagDetection_Detection, &QPushButton::clicked, this, [this] { cmd_TagDetection_Detection_Click(); });
    connect(cmdDacDataL_minus, &QPushButton::clicked, this, [this] { cmdDacDataL_minus_Click(); });
    connect(cmdDacDataL_plus, &QPushButton::clicked, this, [this] { cmdDacDataL_plus_Click(); });
    connect(cmdDacDataH_minus, &QPushButton::clicked, this, [this] { cmdDacDataH_minus_Click(); });
    connect(cmdDacDataH_plus, &QPushButton::clicked, this, [this] { cmdDacDataH_plus_Click(); });
    // toggled also fires when the program changes a box, which clicked does not. The two loop
    // handlers depend on this: unticking the other box from code runs its handler and clears its
    // flag.
    connect(chkLoop, &QCheckBox::toggled, this, [this] { chkLoop_Click(); });
    connect(chkLoop_While_detection, &QCheckBox::toggled, this, [this] { chkLoop_While_detection_Click(); });

    panel_.Connect(this, probes_, link_, busy_, log_);
    // Comes last because it sets the options, hides the panel's shapes and clears the log, all of
    // which must have been built before.
    Form_Load();
}

frmQA70NX_TagDetection_UI::~frmQA70NX_TagDetection_UI()
{
    // Gone without a close (the program ends): no yield from a half-destroyed window.
    if (!unloaded_)
        tw::App().gStopRequested = true;
}

void frmQA70NX_TagDetection_UI::Form_Load()
{
    // No loop box is ticked yet, so both flags start false. From here on the toggled handlers keep
    // them in step with the boxes.
    bLoopDetection = false;
    bLoopUntilDetected = false;
    // A stop request left by a closed window must not cut this window's
    // short-range probes short.
    tw::App().gStopRequested = false;
    pot_TagDetection_AWuCycleEnd[0]->setChecked(true);
    resize(kWidth, kHeight);
    move(100 / 15, 100 / 15);
    panel_.ShapTagDetected[0]->hide();
    panel_.ShapTagDetected[1]->hide();
    log_.ClearLog();
    // A chip of revision 0 reports its wake-up source only in register 62.
    const bool revision0 = tw::Mid(tw::App().gReaderIdn, 18, 1) == QStringLiteral("0");
    // On revision 0 the box is ticked and hidden, so each idle command is followed by the register
    // read and the user cannot turn that off. On other revisions the box is visible and starts
    // unticked.
    chkWithReadRg->setChecked(revision0);
    chkWithReadRg->setVisible(!revision0);
}

void frmQA70NX_TagDetection_UI::Form_Unload()
{
    // The flag is set before the yield at the end, so a second call arriving during that yield
    // returns at once. It also tells the destructor and the end of a detection run that the window
    // has been unloaded.
    if (unloaded_)
        return;
    unloaded_ = true;
    // A detection run ends after its current pass; a calibration runs to its end.
    tw::App().gStopRequested = true;
    bLoopDetection = false;
    bLoopUntilDetected = false;
    Yield();
}

// The first action only asks a run to end and leaves unloaded_ alone; the second does the
// unloading. With both loop flags cleared, a detection pass reaches its final break even if it
// gets past the RunGoesOn test.
void frmQA70NX_TagDetection_UI::closeEvent(QCloseEvent* event)
{
    // A detection run ends after its current pass; a calibration runs to its end.
    tw::CloseStoppingRun(this, event, {&busy_, [this] {
                                           tw::App().gStopRequested = true;
                                           bLoopDetection = false;
                                           bLoopUntilDetected = false;
                                       },
                                       [this] { Form_Unload(); }});
}

// Gives an empty string for a neutral shape, and also for a label that Colour has never touched,
// since an unset property converts to empty text.
QString frmQA70NX_TagDetection_UI::ShapeColour(const QLabel* shape) { return shape->property("colour").toString(); }

// The boxes are read afresh for each idle command. Their frame is disabled during a run, so all
// the steps of one calibration work with the same values. The Max Sleep value comes from the box
// named txtTimeOut.
IdleParameters frmQA70NX_TagDetection_UI::idleParameters() const
{
    IdleParameters p;
    p.wuPeriod = BoxByte(txtWUPeriod->text());
    p.oscStart = BoxByte(txtOscStart->text());
    p.dacStart = BoxByte(txtDacStart->text());
    p.swingsCnt = BoxByte(txtSwingsCnt->text());
    p.maxSleep = BoxByte(txtTimeOut->text());
    return p;
}

// The common path of both idle commands and of the register read. It shows the request before
// sending, so the field already holds it while the reader is working.
QString frmQA70NX_TagDetection_UI::sendIdleExchange(const QString& request, bool logIt)
{
    panel_.request->setText(request);
    // The blanks are removed only from the copy that is sent; the panel and the log keep the
    // readable form.
    const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(tw::RemoveBlanks(request));
    // After a reconnect the answer of the failed exchange still goes to the panel, the log and the
    // caller, who has to judge it by its flags.
    if (r.status == 5)
        link_.DEMO_QA70NX_A_reconnect();  // the command is not sent again
    panel_.answer->setText(r.answer);
    if (logIt)
        log_.UntitledEntry(QStringLiteral("QA70NXDll_CVCmd"), request, r.answer);
    return r.answer;
}

// Takes a step index, not the DacDataH byte. The byte is four times the index, so 0 to 63 covers
// 0x00 to 0xFC.
QString frmQA70NX_TagDetection_UI::SendCalibrationIdleCommand(quint8 dacDataHIndex, bool logIt)
{
    return sendIdleExchange(CalibrationIdleRequest(idleParameters(), dacDataHIndex), logIt);
}

// The thresholds are passed in by the caller, while the other idle parameters are read from their
// boxes here.
QString frmQA70NX_TagDetection_UI::SendDetectionIdleCommand(bool wuCycleEnd, quint8 dacDataL, quint8 dacDataH,
                                                             bool logIt)
{
    return sendIdleExchange(DetectionIdleRequest(idleParameters(), wuCycleEnd, dacDataL, dacDataH), logIt);
}

// Its answer goes through WakeUpFlags just like an idle answer, so the callers simply put it in
// place of the idle answer.
QString frmQA70NX_TagDetection_UI::ReadWakeUpEventRegister(bool logIt)
{
    return sendIdleExchange(kReadWakeUpEventRequest, logIt);
}

// The loop boxes and the two WuCycleEnd options are left out on purpose: they may be changed while
// a run is going, and the loop looks at them in each pass. Everything whose value must hold still
// for a whole run belongs in this list.
void frmQA70NX_TagDetection_UI::EnableTagDetectionControls(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmd_TagDetection_calibration, cmd_TagDetection_Detection, panel_.cmdISO14443B_AntiCollision,
             panel_.cmdISO15693_AntiCollision, FraOptions, FraDacDataValues, FraCalibrationResults, panel_.cmdSaveLog,
             panel_.cmdClearLog})
        w->setEnabled(enabled);
    for (QCheckBox* c : panel_.chkTagDetSelectProtocols)
        c->setEnabled(enabled);
}

void frmQA70NX_TagDetection_UI::note(const QString& text)
{
    // Each note is set off by an empty line and a time stamp, so the steps of a run stand out
    // between the logged exchanges.
    log_.Append(QStringLiteral("\r\n\r\n") + tw::LogTimeStamp() + u'\t' + QStringLiteral(">>> ") + text);
}

// ---- threshold boxes ----------------------------------------------------------

void frmQA70NX_TagDetection_UI::cmdDacDataL_minus_Click()
{
    // An empty result from ThresholdMinus or ThresholdPlus means there is no new value, and the
    // box keeps its text. This holds for all four threshold buttons.
    if (auto v = ThresholdMinus(txt_TagDetection_DacDataL_value->text()))
        txt_TagDetection_DacDataL_value->setText(*v);
}

void frmQA70NX_TagDetection_UI::cmdDacDataL_plus_Click()
{
    if (auto v = ThresholdPlus(txt_TagDetection_DacDataL_value->text()))
        txt_TagDetection_DacDataL_value->setText(*v);
}

void frmQA70NX_TagDetection_UI::cmdDacDataH_minus_Click()
{
    if (auto v = ThresholdMinus(txt_TagDetection_DacDataH_value->text()))
        txt_TagDetection_DacDataH_value->setText(*v);
}

void frmQA70NX_TagDetection_UI::cmdDacDataH_plus_Click()
{
    if (auto v = ThresholdPlus(txt_TagDetection_DacDataH_value->text()))
        txt_TagDetection_DacDataH_value->setText(*v);
}

void frmQA70NX_TagDetection_UI::chkLoop_Click()
{
    // Ticking this box unticks the other, whose own handler then clears bLoopUntilDetected, so at
    // most one flag stays true. Unticking does not touch the other box, so the two handlers cannot
    // chase each other.
    bLoopDetection = chkLoop->isChecked();
    if (bLoopDetection)
        chkLoop_While_detection->setChecked(false);
}

void frmQA70NX_TagDetection_UI::chkLoop_While_detection_Click()
{
    // The mirror image of chkLoop_Click. Both boxes may be off, which means a single pass.
    bLoopUntilDetected = chkLoop_While_detection->isChecked();
    if (bLoopUntilDetected)
        chkLoop->setChecked(false);
}

// ---- calibration ----------------------------------------------------------------

void frmQA70NX_TagDetection_UI::cmd_TagDetection_calibration_Click()
{
    // The guard holds busy_ until the function returns, by whichever way. A click that arrives
    // during one of the yields below finds it taken and does nothing.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    lbl_TagDetection_Calibration_Answer->show();
    txt_TagDetection_Calibr_WUflags->show();
    shapCalibration_WuReason->show();
    EnableTagDetectionControls(false);
    probes_.EchoCheck(true);

    // The thresholds are found around the level of the antenna without a tag:
    // tags measured with it would read as the empty antenna and never wake the
    // chip. Where the program lays the tags it lifts them for the measurement.
    const tw::LiftedTags lifted = tw::LiftTagsOffAntenna();
    if (!lifted.names.isEmpty())
        note(QStringLiteral("-> Tags lifted off the antenna for the calibration, which measures the antenna without a tag : ") +
             lifted.names);

    const bool readReg = chkWithReadRg->isChecked();
    // With the register read switched on, the idle answer is logged but not used for the decision;
    // the flags then come from the register alone.
    auto flagsAt = [&](int index) {
        QString answer = SendCalibrationIdleCommand(quint8(index), true);
        if (readReg)
            answer = ReadWakeUpEventRegister(true);
        return WakeUpFlags(answer);
    };
    const QString problem = QStringLiteral("-> Calibration process stopped : read register value problem");
    // Empty as long as the calibration may go on. Failures set it instead of returning, so every
    // outcome reaches the end of the function, where the tags are laid back and the controls
    // enabled again.
    QString stop;

    note(QStringLiteral("-> 1st step : VERIFY detection with DacDataH=0x00 (min value)"));
    // The two checks prove that there is a switching point to look for: the chip must be woken by
    // the detector at 0x00 and must time out at 0xFC. If both ends behaved alike, the search
    // between them would have no meaning.
    QString flags = flagsAt(0);
    if (flags == kWokeByTimeout)
        stop = QStringLiteral("-> Calibration process stopped : no detection observed with DacDataH=0x00");
    else if (flags != kWokeByDetector)
        stop = problem;

    if (stop.isEmpty()) {
        Yield();
        Yield();
        note(QStringLiteral("-> 2nd step : VERIFY no detection with DacDataH=0xFC (max value)"));
        // Index 63 is the top of the range: 4 * 63 = 252 = 0xFC.
        flags = flagsAt(63);
        if (flags == kWokeByDetector)
            stop = QStringLiteral("-> Calibration process stopped : detection observed with DacDataH=0xFC");
        else if (flags != kWokeByTimeout)
            stop = problem;
    }

    if (stop.isEmpty()) {
        Yield();
        // Cleared only after both checks have passed, so a failure there leaves the previous
        // result on show. A failure during the search leaves these two empty, while the threshold
        // boxes used by detection keep their old values.
        txt_Calibration_DacDataL_result->clear();
        txt_Calibration_DacDataH_result->clear();
        CalibrationSearch search;
        // The numbering goes on from the two checks, hence the start at 3. The search chooses each
        // index from the readings it has been given so far.
        for (int step = 3; !search.done(); ++step) {
            const int k = search.nextIndex();
            note(QStringLiteral("-> ") + QString::number(step) +
                 (step == 3 ? QStringLiteral("rd step : Calibration with DacDataH=0x")
                            : QStringLiteral("th step : Calibration with DacDataH=0x")) +
                 tw::HexFormatN((4 * k) & 0xFF, 2));
            // For an index of 32, for example, the note above names 0x80, since 4 * 32 = 128.
            flags = flagsAt(k);
            Yield();
            txt_TagDetection_Calibr_WUflags->setText(flags);
            if (flags == kWokeByTimeout) {
                Colour(shapCalibration_WuReason, QString());
            } else if (flags == kWokeByDetector) {
                Colour(shapCalibration_WuReason, kGreen);
            } else {
                // Neither a timeout nor the detector: the reading cannot be used. The break comes
                // before take, so it never enters the search, and a set stop keeps the result from
                // being written.
                Colour(shapCalibration_WuReason, kRed);
                stop = problem;
                break;
            }
            // The search learns only whether the detector woke the chip; a false here can only
            // mean a timeout.
            search.take(flags == kWokeByDetector);
        }
        if (stop.isEmpty()) {
            const Thresholds t = search.result();
            const QString low = tw::HexFormatN(t.dacDataL, 2);
            const QString high = tw::HexFormatN(t.dacDataH, 2);
            lblDacDataL_result->setText(QStringLiteral("DacDataL = "));
            lblDacDataH_result->setText(QStringLiteral("DacDataH = "));
            txt_Calibration_DacDataL_result->setText(low);
            txt_Calibration_DacDataH_result->setText(high);
            // The result is also copied into the boxes that detection reads, so the next detection
            // run uses it without any further step by the user.
            txt_TagDetection_DacDataL_value->setText(low);
            txt_TagDetection_DacDataH_value->setText(high);
            note(QStringLiteral(" ---> Calibration result : DacDataL = 0x") + low + QStringLiteral(" / DacDataH = 0x") +
                 high + QStringLiteral("\r\n"));
        }
    }
    if (!stop.isEmpty())
        note(stop);
    // Reached after success and failure alike. layBack is empty when there is nothing to lay back,
    // and calling an empty function object would throw.
    if (lifted.layBack) {
        lifted.layBack();
        note(QStringLiteral("-> Tags laid back on the antenna : ") + lifted.names);
    }
    EnableTagDetectionControls(true);
}

// ---- detection ------------------------------------------------------------------

void frmQA70NX_TagDetection_UI::cmd_TagDetection_Detection_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    EnableTagDetectionControls(false);
    panel_.ShapTagDetected[0]->show();
    panel_.ShowVerdict(false);

    auto ticked = [this](int box) { return panel_.chkTagDetSelectProtocols[size_t(box)]->isChecked(); };
    int tickedCount = 0;
    // Counted once for the whole run. The protocol boxes are disabled until the run ends, so the
    // count stays true for each pass.
    for (int i = 0; i < kProtocolCount; ++i)
        tickedCount += ticked(i) ? 1 : 0;

    probes_.EchoCheck(true);
    for (;;) {
        // Stands inside the loop, so a pass repeated by continue starts from the same reset as the
        // first one.
        link_.POR_ResetSet_HF2RF(true);
        panel_.lblTagDetection_result->clear();
        // A pass the detector does not wake runs no probe, and the cards an
        // earlier pass found may be gone.
        panel_.EmptyTagBoxes();
        Colour(shapWuReason, QString());
        txt_TagDetection_WUflags->clear();

        // Read in each pass, because this option stays usable during the run. The thresholds are
        // read here too, but their frame is disabled, so they do not change between passes.
        const bool wuCycleEnd = pot_TagDetection_AWuCycleEnd[0]->isChecked();
        QString answer = SendDetectionIdleCommand(wuCycleEnd, BoxByte(txt_TagDetection_DacDataL_value->text()),
                                                  BoxByte(txt_TagDetection_DacDataH_value->text()), true);
        Yield();
        if (chkWithReadRg->isChecked())
            answer = ReadWakeUpEventRegister(true);
        Yield();
        const QString flags = WakeUpFlags(answer);
        txt_TagDetection_WUflags->setText(flags);
        // Stricter than in calibration, where a timeout is a normal reading and stays neutral:
        // here anything but a wake-up by the detector is red.
        Colour(shapWuReason, flags == kWokeByDetector ? kGreen : kRed);

        bool detected = false;
        bool collidedAny = false;
        probes_.ForgetCollisions();
        if (flags == kWokeByDetector) {
            // All zero at the start, so a protocol that is not ticked counts as having found
            // nothing and adds no text.
            std::array<int, kProtocolCount> results{};
            // Which probes met tags answering together.
            std::array<bool, kProtocolCount> collided{};
            const auto probe = [&](int box, const std::function<int()>& run) {
                // The collision record is emptied before each probe, so that what Collided says
                // afterwards belongs to this protocol alone. collidedAny gathers the answers for
                // the verdict. The parameter run hides the busy guard of the same name within this
                // lambda.
                probes_.ForgetCollisions();
                results[size_t(box)] = run();
                collided[size_t(box)] = probes_.Collided();
                collidedAny = collidedAny || probes_.Collided();
            };
            if (ticked(kIso15693))
                probe(kIso15693, [this] { return probes_.ProbeISO15693(true, true); });
            if (ticked(kIso14443A))
                probe(kIso14443A, [this] { return ISO14443A_DetectTags(true, true); });
            if (ticked(kTopaz))
                probe(kTopaz, [this] { return ISO14443A_Topaz_DetectTags(true, true); });
            if (ticked(kIso14443B))
                probe(kIso14443B, [this] { return probes_.ProbeISO14443B(true, true); });
            if (ticked(kShortRangeB)) {
                // The short-range chips are counted apart from the REQB card:
                // a field can hold both kinds.
                probe(kShortRangeB, [this] { return probes_.ProbeShortRangeB(true, true); });
                Yield();
            }
            if (ticked(kIso18092))
                probe(kIso18092, [this] { return Felica_DetectTags(true, true); });

            QString text;
            // A protocol that found no tag but met tags answering together is named with
            // the collision in place of a count.
            const auto collision = [&](int box, const char* name) {
                if (collided[size_t(box)])
                    DetectionPanel::AddResult(text, DetectionPanel::CollisionResult(QString::fromLatin1(name)));
            };
            // Only counts from 1 to 98 are taken as tags. A result of 0 or 99, for example, adds
            // no count and leaves just the collision entry, if there was one.
            if (results[kIso15693] >= 1 && results[kIso15693] <= 98) {
                DetectionPanel::AddResult(text, QString::number(results[kIso15693]) + QStringLiteral(" ISO15693 "));
                detected = true;
            } else {
                collision(kIso15693, "ISO15693");
            }
            // This probe, like the Topaz and FeliCa ones, counts as a find only when it returns
            // exactly 1; it is not treated as a number of tags.
            if (results[kIso14443A] == 1) {
                DetectionPanel::AddResult(text, QStringLiteral("1 ISO14443-A "));
                detected = true;
            } else {
                collision(kIso14443A, "ISO14443-A");
            }
            if (results[kTopaz] == 1) {
                DetectionPanel::AddResult(text, QStringLiteral("1 ISO14443-A TOPAZ"));
                detected = true;
            } else {
                collision(kTopaz, "ISO14443-A TOPAZ");
            }
            // Both kinds are reported under the same name but as separate entries. One card of
            // each gives two entries of 1 ISO14443-B, not one entry of 2.
            for (const int b : {kIso14443B, kShortRangeB}) {
                if (results[size_t(b)] > 0) {
                    DetectionPanel::AddResult(text, QString::number(results[size_t(b)]) + QStringLiteral(" ISO14443-B "));
                    detected = true;
                } else {
                    collision(b, "ISO14443-B");
                }
            }
            if (results[kIso18092] == 1) {
                DetectionPanel::AddResult(text, QStringLiteral("1 FELICA"));
                detected = true;
            } else {
                collision(kIso18092, "FELICA");
            }
            // With no protocol ticked, the wake-up itself is the detection and the result text
            // stays empty. With protocols ticked, a wake-up in which no probe finds a tag leaves
            // detected false, so a loop until detection goes on.
            if (tickedCount == 0)
                detected = true;  // tag detection only
            panel_.ShowResult(text, detected);
        }
        // Outside the wake-up branch, so a pass that ran no probe also replaces the verdict of the
        // pass before it.
        panel_.ShowVerdict(detected, collidedAny);

        Yield();
        // A board found gone ends the loop as a stop does, the loop box unticked.
        if (!tw::RunGoesOn(chkLoop))
            break;
        // The flags are read at the end of each pass, so a loop box ticked or unticked during the
        // run still counts. The plain loop goes on whatever was found.
        if (bLoopDetection)
            continue;
        Yield();
        // Goes on only while nothing has been detected. A collision alone does not set detected,
        // so it does not end this loop. With neither flag set, the first pass falls through to the
        // break.
        if (bLoopUntilDetected && !detected)
            continue;
        break;
    }
    // Written after the loop, so it replaces whatever the last pass left in the result label.
    if (tw::BoardLostInRun())
        panel_.lblTagDetection_result->setText(QString::fromLatin1(tw::kBoardLostReason));
    // The run has acted on a stop request its probes saw; one from closing
    // the window stays.
    if (!unloaded_ && !tw::ClosePending(this))
        tw::App().gStopRequested = false;
    EnableTagDetectionControls(true);
}

// ---- probes -----------------------------------------------------------------------

int frmQA70NX_TagDetection_UI::ISO14443A_DetectTags(bool boolDisplay, bool boolConfigure)
{
    // The three functions from here on only forward to probes_. They use the same object as the
    // direct calls, so collisions they meet are seen by the detection pass too.
    return probes_.ProbeISO14443A(boolDisplay, boolConfigure);
}

int frmQA70NX_TagDetection_UI::ISO14443A_Topaz_DetectTags(bool boolDisplay, bool boolConfigure)
{
    return probes_.ProbeTopaz(boolDisplay, boolConfigure);
}

int frmQA70NX_TagDetection_UI::Felica_DetectTags(bool boolDisplay, bool boolConfigure)
{
    return probes_.ProbeFelica(boolDisplay, boolConfigure);
}

