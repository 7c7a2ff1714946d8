/*
 * Builds the demo pane and lends its widgets, log and stop flag to DynTagDemoEngine, which does
 * the exchanges with the tag. Choosing a demo runs optDemo_Click, which lays out the pane for it
 * and sets the function code; a reader-to-host demo then needs a file, which the loaders check and
 * leave in strDemoFileData as hex text before START comes on. Both START handlers follow the same
 * order: take the busy guard, check the tag, beginRun, heading, the engine's run with runView's
 * callbacks, endRun. The engine calls back through engineIo and runView while it runs, so those
 * lambdas work on the live widgets. A stop is no more than a flag, window_.boolDemoStop, which the
 * engine reads through stopped().
 */
#include "dyntag/DynTagDemoPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QStandardPaths>

#include "dyntag/DynTagDemoEngine.h"
#include "dyntag/DynTagDemos.h"
#include "dyntag/MemoryFilePanel.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "air/iso15693/Iso15693Frames.h"
#include "shell/BoardWait.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Crc32Library.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/SaveFile.h"
#include "shell/Settings.h"
#include "shell/UsageFiles.h"
#include "shell/Wait.h"

using iso15693::Yield;

namespace dyntag {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The largest file the binary loaders take.
constexpr qint64 kDemoFileMaxBytes = 1000000;
// Indents the second line of a log entry, the one that carries ">>> " and the file name or the
// CRC.
const QString kTabs = QStringLiteral("\t\t\t");

// The position is the demo's index throughout: kDemoCodes and optDemo share it, and optDemo_Click
// takes 1 for the firmware demo, 2 for the picture and 3 upward for host to reader. A change of
// order here must be made in those places too.
const char* const kDemoCaptions[] = {"R2H Data Transfer", "R2H Firmware Upgrade", "R2H Image Transfer",
                                     "H2R Image transfer", "H2R Data transfer"};
// Same order as kDemoCaptions; the chosen entry goes into the application's gDemoCommandCode,
// where both START handlers pick it up.
const char* const kDemoCodes[] = {demo::kR2hData, demo::kR2hFirmware, demo::kR2hImage, demo::kH2rImage,
                                  demo::kH2rData};
// The two step hints of each reader-to-host demo before its START (the host-to-reader
// demos leave them as they are, in their hidden frame).
struct StartHints {
    // Shown in Label18.
    const char* software;
    // Shown in lblExplanations_2.
    const char* start;
};
// Has rows for indexes 0 to 2 only. optDemo_Click reads it for the reader-to-host demos alone;
// index 3 would lie past its end.
const StartHints kStartHints[] = {
    {"2) LAUNCH TESSEL SOFTWARE", "3) CLICK TO LAUNCH DATA TRANSFER DEMO"},
    {"3) LAUNCH TESSEL SOFTWARE", "4) CLICK TO LAUNCH FIRWARE UPGRADE DEMO"},
    {"2) LAUNCH TESSEL SOFTWARE", "3) CLICK TO LAUNCH DATA TRANSFER DEMO"},
};
// The position is the step number that setStep and the engine's step callbacks use. optDemo_Click
// hides step 1 for the host-to-reader demos and shows step 2 for the firmware demo only, without
// renumbering the others.
const char* const kStepCaptions[] = {"START", "Configure MAILBOX", "Send Password (FWU Demo)",
                                     "Transfer Data through MAILBOX", "Compare CRC", "END"};

} // namespace

QString DynTagDemoPanel::ConfigurationPassword()
{
    // The tag's configuration password: the one setting the password pane offers too.
    return frmQA70NX_VX40GR_UI::DefaultTagPassword();
}

QString DynTagDemoPanel::FirmwareUpgradePassword()
{
    // The digits the eight password lists start from: the password the board's
    // firmware-upgrade demo expects, a setting rather than a built-in value.
    constexpr const char* kKey = "dyntag/firmwareUpgradePassword";
    // Stands in when the setting has the wrong length or holds something other than hex digits.
    const QString fallback = QString::fromLatin1(tw::DeliveredValue(kKey));
    const QString value = tw::Settings::value(QString::fromLatin1(kKey)).toString();
    // Upper case matters: the digit lists hold "A" to "F", and the preset is matched against their
    // entries by exact text, so a lower-case "a" would select nothing.
    return value.size() == 8 && tw::IsHexText(value) ? value.toUpper() : fallback;
}

// The engine is made before the controls exist. That works because engineIo only stores lambdas
// that look the widgets up when called, so nothing may run a demo until buildControls has
// returned. The engine also keeps a reference to the window's revision, which must outlive the
// panel.
DynTagDemoPanel::DynTagDemoPanel(frmQA70NX_VX40GR_UI& window, QWidget* parent)
    : QWidget(parent), window_(window), engine_(window.revision(), engineIo())
{
    setObjectName(QStringLiteral("DynTagDemoPanel"));
    buildControls();
    // Without a choice the pane stands as for the data transfer, which START then runs.
    if (window.revision().demoChosenAtLoad)
        optDemo[0]->setChecked(true);
    // When the button was checked just above, its toggled signal has already made this call; the
    // second pass sets the same state again. Without a chosen button this is the only call, and it
    // gives the pane its layout and the function code.
    optDemo_Click(0);
}

// Runs once, from the constructor. Controls that come and go share grid cells or keep their room
// while hidden, so that switching demos or starting a run moves the rest of the pane as little as
// possible.
void DynTagDemoPanel::buildControls()
{
    auto* root = new QGridLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* demos = new QGroupBox(QStringLiteral("FAST TRANSFER MODE DEMO"), this);
    {
        auto* l = new QVBoxLayout(demos);
        for (int i = 0; i < 5; ++i) {
            optDemo[i] = new QRadioButton(QString::fromLatin1(kDemoCaptions[i]), demos);
            l->addWidget(optDemo[i]);
            // The choice only shows the demo's steps and names the code a
            // running demo sends in its later messages: it is taken while the
            // board waits too.
            tw::WorksWhileBoardWaits(optDemo[i]);
            // A new choice toggles two buttons, the one left and the one taken. Acting on the
            // checked one only keeps the index of the demo left behind from being set again.
            connect(optDemo[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    optDemo_Click(i);
            });
        }
    }

    // Read by both directions' demos before each frame.
    chkWithPoillingOnRegister = new QCheckBox(QStringLiteral("With polling on Dynamic Register"), demos);
    demos->layout()->addWidget(chkWithPoillingOnRegister);

    auto* file = FraVX40GRdemos0 = new QGroupBox(this);
    {
        auto* l = new QGridLayout(file);
        cmdLoadfile_BINARY = new QPushButton(QStringLiteral("LOAD BINARY FILE"), file);
        txtFileSize = new QLineEdit(file);
        txtFileSize->setReadOnly(true);
        lblFileSizeBytes = new QLabel(file);
        // The label is empty until a file is loaded; reserving the width of "BYTES" keeps the
        // column from growing at that moment.
        lblFileSizeBytes->setMinimumWidth(QFontMetrics(lblFileSizeBytes->font()).horizontalAdvance(QStringLiteral("BYTES")));
        txtCRCresultFromFile = new QLineEdit(file);
        txtCRCresultFromFile->setReadOnly(true);
        cmdLoadfile_JPEG = new QPushButton(QStringLiteral("LOAD JPEG FILE"), file);
        lblExplanations_1 = new QLabel(QStringLiteral("1) PLEASE,SELECT A BINARY FILE"), file);
        lblImageSize = new QLabel(QStringLiteral("IMAGE SIZE = "), file);
        txtImageSizeWidth = new QLineEdit(file);
        txtImageSizeHeightWidth = new QLineEdit(file);
        txtImageSizeHeight = new QLineEdit(file);
        auto* size = new QHBoxLayout;
        size->addWidget(lblImageSize);
        for (QLineEdit* box : {txtImageSizeWidth, txtImageSizeHeightWidth, txtImageSizeHeight}) {
            box->setReadOnly(true);
            size->addWidget(box);
        }
        txtImageSizeHeightWidth->setMaximumWidth(30);
        l->addWidget(lblExplanations_1, 0, 0, 1, 3);
        // Both load buttons lie in the same cell; optDemo_Click shows the JPEG one for the picture
        // demo and this one otherwise.
        l->addWidget(cmdLoadfile_BINARY, 1, 0, 1, 3);
        l->addWidget(cmdLoadfile_JPEG, 1, 0, 1, 3);
        l->addLayout(size, 5, 0, 1, 3);
        l->addWidget(new QLabel(QStringLiteral("FILE SIZE = "), file), 2, 0);
        l->addWidget(txtFileSize, 2, 1);
        l->addWidget(lblFileSizeBytes, 2, 2);
        l->addWidget(new QLabel(QStringLiteral("CRC OF FILE = "), file), 3, 0);
        l->addWidget(txtCRCresultFromFile, 3, 1);
        fraPasswordForFWU = new QGroupBox(QStringLiteral("2) PASSWORD FOR FWU DEMO"), file);
        auto* p = new QGridLayout(fraPasswordForFWU);
        for (int i = 0; i < 8; ++i) {
            cboPassword[i] = new QComboBox(fraPasswordForFWU);
            // Sixteen entries, "0" to "F", in the upper case that FirmwareUpgradePassword returns.
            for (int d = 0; d < 16; ++d)
                cboPassword[i]->addItem(QString::number(d, 16).toUpper());
            // Two rows of four, read left to right and then down: digit 5 lands in row 1, column
            // 1.
            p->addWidget(cboPassword[i], i / 4, i % 4);
        }
        p->setHorizontalSpacing(3);
        // Two close rows: with the password shown the column stays as low as the others.
        p->setVerticalSpacing(1);
        const QString preset = FirmwareUpgradePassword();
        for (int i = 0; i < 8; ++i) {
            // Set while the box is still not editable, when setCurrentText selects the matching
            // list entry. On an editable box it would only change the text of the edit line and
            // leave the selected entry as it was.
            cboPassword[i]->setCurrentText(preset.mid(i, 1));
            // The chosen digit shows masked; the list shows the digits while one is chosen.
            cboPassword[i]->setEditable(true);
            // Keeps typing out of the edit line, so currentText, from which the password is put
            // together at the run, can only be an entry of the list.
            cboPassword[i]->lineEdit()->setReadOnly(true);
            cboPassword[i]->lineEdit()->setEchoMode(QLineEdit::Password);
        }
        l->addWidget(fraPasswordForFWU, 4, 0, 1, 3);
    }

    auto* run = FraVX40GRdemosSuite = new QGroupBox(this);
    {
        auto* l = new QGridLayout(run);

        cmd_START_R2H_DEMOS = new QPushButton(QStringLiteral("START R2H DATA TRANSFER"), run);
        cmdStop_R2H_Demo = new QPushButton(QStringLiteral("CLICK TO STOP THE DEMO"), run);
        tw::StopButton(cmdStop_R2H_Demo);
        // The same policy serves the STOP button and the progress bar: both are hidden between
        // runs but keep their place, so the frame does not jump at START and at the end.
        QSizePolicy keep = cmdStop_R2H_Demo->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        cmdStop_R2H_Demo->setSizePolicy(keep);
        cmdStop_R2H_Demo->setVisible(false);
        VX40GR_R2Hdemo_ProgressBar = new QProgressBar(run);
        VX40GR_R2Hdemo_ProgressBar->setTextVisible(false);
        VX40GR_R2Hdemo_ProgressBar->setSizePolicy(keep);
        VX40GR_R2Hdemo_ProgressBar->setVisible(false);
        lblNbBytesTransfered = new QLabel(run);
        Label18 = new QLabel(QStringLiteral("3) LAUNCH DEMO ON VX40GR-VOYAGER"), run);
        lblExplanations_2 = new QLabel(QStringLiteral("4) CLICK TO LAUNCH FIRMWARE UPGRADE DEMO"), run);
        l->addWidget(Label18, 0, 0, 1, 2);
        l->addWidget(lblExplanations_2, 1, 0, 1, 2);
        // STOP under START, so that the three columns of the panel fit the
        // window's width.
        l->addWidget(cmd_START_R2H_DEMOS, 2, 0);
        l->addWidget(cmdStop_R2H_Demo, 3, 0);
        l->addWidget(VX40GR_R2Hdemo_ProgressBar, 4, 0, 1, 2);
        l->addWidget(lblNbBytesTransfered, 5, 0, 1, 2);
    }

    auto* line = new QGroupBox(this);
    {
        auto* l = new QGridLayout(line);
        for (int i = 0; i < 6; ++i) {
            chkDemoTimeLine[i] = new QCheckBox(QString::fromLatin1(kStepCaptions[i]), line);
            // The third state, the half tick, marks the step that is running now.
            chkDemoTimeLine[i]->setTristate(true);
            // The boxes are a display: mouse and keyboard focus are kept out, so their ticks
            // change only through setStep and the tick callback.
            chkDemoTimeLine[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
            chkDemoTimeLine[i]->setFocusPolicy(Qt::NoFocus);
            // Filled down the column first: steps 0 to 2 on the left, 3 to 5 on the right, so step
            // 4 stands in row 1, column 1.
            l->addWidget(chkDemoTimeLine[i], i % 3, i / 3);
        }
        lblTimeMeasurement = new QLabel(QStringLiteral("TIME : "), line);
        l->addWidget(lblTimeMeasurement, 3, 0, 1, 2);
    }

    FraH2R = new QGroupBox(this);
    {
        auto* l = new QGridLayout(FraH2R);
        cmd_START_H2R_DEMOS = new QPushButton(QStringLiteral("START H2R DATA TRANSFER"), FraH2R);
        cmdStop_H2R_Demo = new QPushButton(QStringLiteral("CLICK TO STOP THE DEMO"), FraH2R);
        tw::StopButton(cmdStop_H2R_Demo);
        QSizePolicy keep = cmdStop_H2R_Demo->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        cmdStop_H2R_Demo->setSizePolicy(keep);
        cmdStop_H2R_Demo->setVisible(false);
        VX40GR_H2Rdemo_ProgressBar = new QProgressBar(FraH2R);
        VX40GR_H2Rdemo_ProgressBar->setTextVisible(false);
        VX40GR_H2Rdemo_ProgressBar->setSizePolicy(keep);
        VX40GR_H2Rdemo_ProgressBar->setVisible(false);
        lblH2RBytesNumber = new QLabel(QStringLiteral("BYTES NUMBER =  "), FraH2R);
        txtH2RBytesNumber = new QLineEdit(FraH2R);
        lblH2RBytesNumberBytes = new QLabel(QStringLiteral("BYTES"), FraH2R);
        lblH2Rcrc = new QLabel(QStringLiteral("CRC =  "), FraH2R);
        txtH2Rcrc = new QLineEdit(FraH2R);
        pict_H2R_demo = new QLabel(FraH2R);
        pict_H2R_demo->setMinimumSize(100, 75);
        // The picture is stretched to the label's size, whatever its own proportions.
        pict_H2R_demo->setScaledContents(true);
        rtfDemoR2HEdit = new QPlainTextEdit(FraH2R);
        rtfDemoR2HEdit->setReadOnly(true);
        // Hidden until showDelivery has data to show, and hidden again when the next
        // host-to-reader run starts; their room is kept meanwhile.
        for (QWidget* w : std::initializer_list<QWidget*>{lblH2RBytesNumber, txtH2RBytesNumber, lblH2RBytesNumberBytes,
                                                         lblH2Rcrc, txtH2Rcrc, pict_H2R_demo, rtfDemoR2HEdit}) {
            QSizePolicy p = w->sizePolicy();
            p.setRetainSizeWhenHidden(true);
            w->setSizePolicy(p);
            w->setVisible(false);
        }
        txtH2RBytesNumber->setReadOnly(true);
        txtH2Rcrc->setReadOnly(true);
        l->addWidget(new QLabel(QStringLiteral("1) CLICK TO LAUNCH FIRWARE UPGRADE DEMO"), FraH2R), 0, 0, 1, 4);
        l->addWidget(new QLabel(QStringLiteral("2) LAUNCH DEMO ON VX40GR-VOYAGER"), FraH2R), 1, 0, 1, 4);
        // The received picture or data beside the counters, not under them:
        // the panel stays as low as the tab pages beside it.
        l->addWidget(cmd_START_H2R_DEMOS, 2, 0, 1, 3);
        l->addWidget(cmdStop_H2R_Demo, 3, 0, 1, 3);
        l->addWidget(VX40GR_H2Rdemo_ProgressBar, 4, 0, 1, 3);
        l->addWidget(lblH2RBytesNumber, 5, 0);
        l->addWidget(txtH2RBytesNumber, 5, 1);
        l->addWidget(lblH2RBytesNumberBytes, 5, 2);
        l->addWidget(lblH2Rcrc, 6, 0);
        l->addWidget(txtH2Rcrc, 6, 1);
        // Shares its cell with the text box that follows; showDelivery makes only one of the two
        // visible, by the function code the host sent.
        l->addWidget(pict_H2R_demo, 2, 3, 5, 1);
        l->addWidget(rtfDemoR2HEdit, 2, 3, 5, 1);
        l->setColumnStretch(3, 1);
    }

    FraLogManagement = new QGroupBox(QStringLiteral(" LOG MANAGEMENT "), this);
    {
        auto* l = new QVBoxLayout(FraLogManagement);
        // The order gives the numbers logOption returns: 0 logs at once, 1 collects for the end, 2
        // leaves the exchanges out.
        const char* captions[] = {"Always display Log ", "Displayed Log at the end of the demo.", "Do not display log"};
        for (int i = 0; i < 3; ++i) {
            optLogManagement[i] = new QRadioButton(QString::fromLatin1(captions[i]), FraLogManagement);
            l->addWidget(optLogManagement[i]);
        }
        optLogManagement[2]->setChecked(true);
    }
    FraRetryNumber = new QGroupBox(QStringLiteral("  DEBUG WINDOW   "), this);
    {
        auto* l = new QHBoxLayout(FraRetryNumber);
        txtRetryNumber = new QLineEdit(QStringLiteral("0"), FraRetryNumber);
        txtRetryNumber->setReadOnly(true);
        l->addWidget(new QLabel(QStringLiteral("Retry number = "), FraRetryNumber));
        l->addWidget(txtRetryNumber);
    }
    // The resend counter stays out of sight until countRetry has something to count.
    QSizePolicy keep = FraRetryNumber->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    FraRetryNumber->setSizePolicy(keep);
    FraRetryNumber->setVisible(false);

    // Three columns of their own, so that the panel is as high as its
    // highest column, not as the rows of all three.
    demos->layout()->setSpacing(2);
    FraLogManagement->layout()->setSpacing(2);
    auto* choices = new QVBoxLayout;
    choices->addWidget(demos);
    choices->addWidget(FraLogManagement);
    choices->addStretch();
    auto* source = new QVBoxLayout;
    source->addWidget(file, 1);
    source->addWidget(FraH2R, 1);
    source->addWidget(FraRetryNumber);
    run->layout()->setSpacing(2);
    static_cast<QGridLayout*>(line->layout())->setVerticalSpacing(2);
    static_cast<QGridLayout*>(line->layout())->setHorizontalSpacing(2);
    line->layout()->setContentsMargins(6, 6, 6, 6);
    auto* progress = new QVBoxLayout;
    progress->addWidget(run);
    progress->addWidget(line);
    progress->addStretch();
    // Narrow margins inside the frames: the three columns and their frames
    // fit the window's width in every demo.
    for (QGroupBox* box : findChildren<QGroupBox*>())
        if (box->layout())
            box->layout()->setContentsMargins(6, 6, 6, 6);
    // Has to come after the loop: findChildren goes down into nested frames, so the loop has just
    // given this one the wider margins as well.
    fraPasswordForFWU->layout()->setContentsMargins(6, 3, 6, 3);
    root->setHorizontalSpacing(2);
    root->addLayout(choices, 0, 0);
    root->addLayout(source, 0, 1);
    root->addLayout(progress, 0, 2);
    // Extra width goes to the middle column, which holds the file frame or the received data.
    root->setColumnStretch(1, 1);

    connect(cmdLoadfile_BINARY, &QPushButton::clicked, this, [this] { cmdLoadfile_BINARY_Click(); });
    connect(cmdLoadfile_JPEG, &QPushButton::clicked, this, [this] { cmdLoadfile_JPEG_Click(); });
    connect(cmd_START_R2H_DEMOS, &QPushButton::clicked, this, [this] { cmd_START_R2H_DEMOS_Click(); });
    connect(cmdStop_R2H_Demo, &QPushButton::clicked, this, [this] { cmdStop_R2H_Demo_Click(); });
    // Both STOP buttons use one handler, since there is a single stop flag for either direction.
    connect(cmdStop_H2R_Demo, &QPushButton::clicked, this, [this] { cmdStop_R2H_Demo_Click(); });
    connect(cmd_START_H2R_DEMOS, &QPushButton::clicked, this, [this] { cmd_START_H2R_DEMOS_Click(); });
}

// ---------------------------------------------------------------------------
// Demo choice and data

void DynTagDemoPanel::setStep(int step, StepState state)
{
    // The step must be 0 to 5, the positions of kStepCaptions. Palette and font are changed as
    // copies and take effect when they are set back at the end.
    QCheckBox* box = chkDemoTimeLine[step];
    QPalette palette = box->palette();
    QFont font = box->font();
    switch (state) {
    case StepState::Idle:
        box->setCheckState(Qt::Unchecked);
        // A default palette drops the colour of the last run, so the box goes back to the
        // inherited text colour.
        palette = QPalette();
        font.setBold(false);
        break;
    case StepState::Running:
        box->setCheckState(Qt::PartiallyChecked);
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
        font.setBold(true);
        break;
    case StepState::Done:
        box->setCheckState(Qt::Checked);
        palette.setColor(QPalette::WindowText, QColor(0x00, 0xC0, 0x00));
        font.setBold(false);
        break;
    // The tick is left as it stood: a step that fails while running keeps its half tick, unless
    // the tick callback fills it in, which in turn leaves the red alone.
    case StepState::Failed:
        // No longer running: red, without the running step's emphasis.
        palette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
        font.setBold(false);
        break;
    }
    box->setPalette(palette);
    box->setFont(font);
}

// What the last run left in view: its time line, its time and its resend count.
void DynTagDemoPanel::clearLastRun()
{
    // Also resets the steps hidden for the current demo, so that none reappears with old marks
    // when another demo is chosen.
    for (int i = 0; i < 6; ++i)
        setStep(i, StepState::Idle);
    lblTimeMeasurement->clear();
    lblNbBytesTransfered->clear();
    FraRetryNumber->setVisible(false);
    // Must be a number and not empty, because countRetry adds one to what the box holds.
    txtRetryNumber->setText(QStringLiteral("0"));
}

// Puts the pane in the starting state of the demo with this index. Anything loaded for the
// previous choice is dropped from view and has to be loaded again.
void DynTagDemoPanel::optDemo_Click(int index)
{
    clearLastRun();
    lblFileSizeBytes->clear();
    txtFileSize->clear();
    txtCRCresultFromFile->clear();
    // Comes on again only once a loader has accepted a file, so a file taken for one demo is not
    // started under the code of another.
    cmd_START_R2H_DEMOS->setEnabled(false);
    // The START handlers take the code from here and not from the radio buttons, so a choice has
    // no effect on the run until this has been set.
    tw::App().gDemoCommandCode = QString::fromLatin1(kDemoCodes[index]);
    for (QLineEdit* box : {txtImageSizeWidth, txtImageSizeHeightWidth, txtImageSizeHeight})
        box->clear();
    const bool firmware = index == 1;
    const bool picture = index == 2;
    fraPasswordForFWU->setVisible(firmware);
    chkDemoTimeLine[2]->setVisible(firmware);
    const bool h2r = index >= 3;
    if (!h2r) {
        Label18->setText(QString::fromLatin1(kStartHints[index].software));
        lblExplanations_2->setText(QString::fromLatin1(kStartHints[index].start));
    }
    FraVX40GRdemos0->setVisible(!h2r);
    FraVX40GRdemosSuite->setVisible(!h2r);
    FraH2R->setVisible(h2r);
    chkDemoTimeLine[1]->setVisible(!h2r);
    cmdLoadfile_BINARY->setVisible(!picture);
    cmdLoadfile_JPEG->setVisible(picture);
    for (QWidget* w : std::initializer_list<QWidget*>{lblImageSize, txtImageSizeWidth, txtImageSizeHeightWidth,
                                                     txtImageSizeHeight})
        w->setVisible(picture);
    // Only the host-to-reader demos read fast.
    if (window_.revision().fastBoxFollowsDemoChoice && window_.FraMode[8]->isVisibleTo(&window_))
        window_.chkFastOption->setVisible(h2r);
}

// Returns the chosen name, or an empty string when the dialog was cancelled or the file is empty
// or missing. The tag commands are switched off here and left off: the caller has to switch them
// on again on every way out.
QString DynTagDemoPanel::chooseDemoFile(const QString& filter)
{
    window_.EnableTagCommands(false);
    // Goes off before the dialog opens, so cancelling it also means that a file must be loaded
    // before the next START.
    cmd_START_R2H_DEMOS->setEnabled(false);
    // A new file starts a new demo: the last run's marks go.
    clearLastRun();
    txtFileSize->clear();
    lblFileSizeBytes->clear();
    txtCRCresultFromFile->clear();
    Yield();
    const QString name = tw::Dialogs::GetOpenFileName(&window_, QString(), tw::App().gLastFolder, filter).trimmed();
    Yield();
    // QFileInfo gives size 0 for a file that does not exist, so a mistyped name ends here as well.
    if (name.isEmpty() || QFileInfo(name).size() == 0)
        return QString();
    RememberFileFolder(name);
    return name;
}

// Takes accepted bytes as the demo's data: size, hex text and CRC are set together. The CRC comes
// first, so when it cannot be computed the function returns false with the boxes and the data
// untouched.
bool DynTagDemoPanel::takeData(const QString& name, const QByteArray& bytes)
{
    const QString crc = tw::DLLCompute_CRC32_Text(bytes);
    if (crc.isEmpty())
        return false;
    txtFileSize->setText(QString::number(bytes.size()));
    lblFileSizeBytes->setText(QStringLiteral("BYTES"));
    window_.log().Append(DemoLogLine(QStringLiteral("FILE SELECTED ")) + kCrLf + kTabs + QStringLiteral(">>> ") + name);
    // Two digits per byte: the bytes 01 AB 0C become "01AB0C". START gets the byte count back by
    // halving the length, here 6 / 2 = 3.
    strDemoFileData = QString::fromLatin1(bytes.toHex().toUpper());
    // The byte order depends on the revision. The box is also the source of the CRC handed to the
    // engine at START, so what is shown is what the run works with.
    txtCRCresultFromFile->setText(window_.revision().demoCrcPairsReversed ? demo::ReversedPairs(crc) : crc);
    window_.log().Append(DemoLogLine(QStringLiteral("FILE CRC")) + kCrLf + kTabs + QStringLiteral(">>> ") +
                         txtCRCresultFromFile->text());
    return true;
}

void DynTagDemoPanel::cmdLoadfile_BINARY_Click()
{
    // The load and START handlers share one busy state. When the guard is refused, the handler
    // leaves before any box or button is changed.
    tw::BusyGuard run(window_.busyState());
    if (!run)
        return;
    // A cancelled dialog arrives as an empty name, on which loadPlainFile returns without a
    // message; the tag commands come back on in either case.
    loadPlainFile(chooseDemoFile(QStringLiteral("Binary File (*.bin)|*.bin|")), false);
    window_.EnableTagCommands(true);
}

// Checks the size, reads, pads if asked, and hands the bytes to takeData. START is enabled only at
// the very end, so every refusal on the way leaves it off.
void DynTagDemoPanel::loadPlainFile(const QString& name, bool padToWords)
{
    tw::BusyPointer pointer;
    pointer.set(true);
    const DynTagRevision& rev = window_.revision();
    const QString failed = QStringLiteral("File Importation Failed");
    const QString title = QString::fromLatin1(rev.demoLoadTitle);
    if (name.isEmpty())
        return;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        Yield();
        tw::Dialogs::MsgBox(failed, tw::vbCritical, title);
        return;
    }
    // The size is judged before the file is read: a huge file is never held in memory.
    const qint64 length = padToWords ? (f.size() + 3) / 4 * 4 : f.size();
    if (length > kDemoFileMaxBytes) {
        // The length is shown as at least six hex digits: 1000001 bytes appear as 0x0F4241.
        tw::Dialogs::MsgBox(failed, tw::vbCritical,
                            QStringLiteral("File length exceed MAX (0x") +
                                QString::number(length, 16).toUpper().rightJustified(6, u'0') + u')');
        return;
    }
    // With padding the read may ask for up to three bytes more than the file holds and gets just
    // those that exist. The result is therefore compared with the file's size, which catches a
    // read that broke off.
    QByteArray bytes = f.read(length);
    if (bytes.size() != f.size()) {
        Yield();
        tw::Dialogs::MsgBox(failed, tw::vbCritical, title);
        return;
    }
    // Adds the zero bytes up to the rounded length; without padding the two lengths are equal and
    // nothing is added.
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    // A plain binary must have an even number of bytes, so 7 bytes are refused, while the same 7
    // padded to 8 pass. The test comes before takeData, so a refused file does not replace the
    // data held.
    if ((!padToWords && bytes.size() % 2 != 0) || !takeData(name, bytes)) {
        Yield();
        tw::Dialogs::MsgBox(failed, tw::vbCritical, title);
        return;
    }
    tw::Dialogs::MsgBox(QString::fromLatin1(rev.demoLoadedText), tw::vbInformation, title);
    cmd_START_R2H_DEMOS->setEnabled(true);
}

void DynTagDemoPanel::cmdLoadfile_JPEG_Click()
{
    tw::BusyGuard run(window_.busyState());
    if (!run)
        return;
    for (QLineEdit* box : {txtImageSizeWidth, txtImageSizeHeightWidth, txtImageSizeHeight})
        box->clear();
    const QString name =
        chooseDemoFile(QStringLiteral("JPEG File (*.jpeg)|*.jpeg|") + QStringLiteral("JPG File (*.jpg)|*.jpg|"));
    const DynTagRevision& rev = window_.revision();
    // Both branches switch the tag commands back on, since chooseDemoFile has switched them off.
    if (!rev.demoPictureAnalysed) {
        // This revision's loader sends the picture as it is, padded to whole words.
        loadPlainFile(name, true);
        window_.EnableTagCommands(true);
        return;
    }
    tw::BusyPointer pointer;
    pointer.set(true);
    const QString title = QStringLiteral("IMAGE FILE ANALYSIS");
    // A lambda called on the spot, so that each failed check can simply return and still reach the
    // line after it that switches the tag commands back on.
    [&] {
        if (name.isEmpty())
            return;
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) {
            Yield();
            tw::Dialogs::MsgBox(QStringLiteral("Image file corrupted, critical error detected"), tw::vbCritical, title);
            return;
        }
        // Judged before the read, so an oversized picture is not loaded into memory; its size is
        // shown to explain the refusal.
        if (f.size() > rev.demoPictureMaxBytes) {
            txtFileSize->setText(QString::number(f.size()));
            tw::Dialogs::MsgBox(QStringLiteral("Image file length exceed maximum size : 200k bytes MAX"), tw::vbCritical,
                                title);
            return;
        }
        // The picture goes in whole 4-byte words, the last one filled with 00.
        QByteArray bytes = f.readAll();
        // The outer remainder turns a full word of padding into none: 5 bytes get (4 - 1) % 4 = 3
        // more, 8 bytes get (4 - 0) % 4 = 0.
        bytes.append(QByteArray((4 - bytes.size() % 4) % 4, '\0'));
        const std::optional<demo::PictureSize> size = demo::JpegImageSize(bytes);
        if (!size) {
            tw::Dialogs::MsgBox(QStringLiteral("Image file format error"), tw::vbCritical, title);
            return;
        }
        // Shown before the limits are tested, so the user also sees the dimensions of a picture
        // that is refused.
        txtImageSizeHeight->setText(QString::number(size->height));
        txtImageSizeHeightWidth->setText(QStringLiteral("x"));
        txtImageSizeWidth->setText(QString::number(size->width));
        // The limits are tied to the orientation: 320 wide by 240 high passes, 240 wide by 320
        // high does not.
        if (size->width > 320 || size->height > 240) {
            tw::Dialogs::MsgBox(QStringLiteral("Image size exceed LCD dimensions : MAX 240 x 320"), tw::vbCritical, title);
            return;
        }
        // Comes after every check on the picture, so the data held changes only for one that can
        // be sent.
        if (!takeData(name, bytes)) {
            Yield();
            tw::Dialogs::MsgBox(QStringLiteral("Image file corrupted, critical error detected"), tw::vbCritical, title);
            return;
        }
        cmd_START_R2H_DEMOS->setEnabled(true);
        tw::Dialogs::MsgBox(QStringLiteral("CRC calculated, you can now start R2H Data Transfer"), tw::vbInformation,
                            title);
    }();
    window_.EnableTagCommands(true);
}

// Ends nothing by itself: the run goes on until the engine next asks stopped(). beginRun clears
// the flag for the following run.
void DynTagDemoPanel::cmdStop_R2H_Demo_Click() { window_.boolDemoStop = true; }

// Brings the host-to-reader choices in line with the tier each time the pane is shown. During a
// run it leaves them alone, because beginRun has disabled all five buttons and endRun applies the
// same rule afterwards.
void DynTagDemoPanel::showEvent(QShowEvent* event)
{
    // The host-to-reader demos need the long frames of the highest capability tier.
    if (!window_.busy())
        for (int i : {3, 4})
            optDemo[i]->setEnabled(window_.tier() == 256);
    QWidget::showEvent(event);
}

// ---------------------------------------------------------------------------
// Request operations

int DynTagDemoPanel::logOption() const
{
    // The index of the checked button; buildControls checks the last one, so a run started without
    // a choice has option 2.
    for (int i = 0; i < 3; ++i)
        if (optLogManagement[i]->isChecked())
            return i;
    return 0;
}

// Takes the ordinary log entries of a run. The choice is read at each entry, but beginRun disables
// its buttons, so it stays the same until endRun.
void DynTagDemoPanel::logByOption(const QString& text)
{
    switch (logOption()) {
    case 0: window_.log().Append(text); break;
    case 1: strDemoLog += text; break;
    // The entry is dropped, but the yield stays, so a run without a log still gives way at these
    // points.
    default: Yield(); break;
    }
}

bool DynTagDemoPanel::stopped() const
{
    // The demos have their own stop, set by their two stop buttons and by the window's
    // close: the program-wide STOP of the tag commands (which a close or another window's
    // STOP leaves set until the next command clears it) is not theirs, and would stop every
    // later demo of a window opened again at its first exchange.
    return window_.boolDemoStop;
}

QString DynTagDemoPanel::answerBox() const { return window_.txt_VX40GR_answer->text(); }

// Ties the engine to this window. Most entries read the window or the panel at the moment of the
// call, so the lambdas are stored once and serve every run; they capture the panel and must not be
// used after it is gone.
DynTagDemoEngine::Io DynTagDemoPanel::engineIo()
{
    DynTagDemoEngine::Io io;
    io.sendReceive = [this](const QString& request) {
        // A request that would name no tag (none picked any more) is not sent, and the run
        // ends as at a stop: every later request would miss its tag alike.
        if (!iso15693::Iso15693Link::AddressRefusal(request).isEmpty())
            window_.boolDemoStop = true;
        return window_.link().SendReceive(request);
    };
    io.show = [this](const QString& request, const QString& answer) {
        window_.txt_VX40GR_request->setText(request);
        window_.txt_VX40GR_answer->setText(answer);
    };
    io.countRetry = [this] { countRetry(); };
    io.log = [this](const QString& text) { logByOption(text); };
    io.failure = [this](const QString& text) { failureLine(text); };
    io.stopped = [this] { return stopped(); };
    io.stop = [this] { window_.boolDemoStop = true; };
    io.pollStarting = [this] { cmdStop_R2H_Demo->setVisible(true); };
    // Milliseconds become the thousandfold value that WaitYields is given: 20 becomes 20000.
    // Widening first keeps the product from overflowing 32 bits, which it would from 2147484 ms
    // on.
    io.pause = [](qint32 waitMs) { tw::WaitYields(qint64(waitMs) * 1000); };
    io.yield = [] { Yield(); };
    // Worked out in beginRun, so each request of a run starts with the same flags.
    io.requestFlags = [this] { return strDemoRequestFlags; };
    // An empty string tells the engine to leave the UID out of the request, as the flags then
    // address no tag.
    io.addressedUid = [this] { return window_.addressFlag() ? tw::App().gSelectedUidLsbFirst : QString(); };
    io.fastOption = [this] { return window_.chkFastOption->isChecked(); };
    io.keyword = [] { return tw::App().gDllKwSendReceive; };
    io.dataRateCode = [this] { return window_.link().DataRateCode; };
    io.selectDataRate = [this](int code) { window_.link().ISO15693_SET_DATARATE(code); };
    return io;
}

void DynTagDemoPanel::countRetry()
{
    FraRetryNumber->setVisible(true);
    // The box itself is the counter; beginRun and clearLastRun set it back to 0.
    txtRetryNumber->setText(QString::number(txtRetryNumber->text().toLongLong() + 1));
}

// Unlike logByOption, this writes under option 2 as well: with the log off, failures still reach
// the window. Under option 1 they join the collected log, so they keep their place among the
// exchanges. The option is the one beginRun stored.
void DynTagDemoPanel::failureLine(const QString& text)
{
    if (runOption_ == 1)
        strDemoLog += text;
    else
        window_.log().Append(text);
}

// This and the wrappers after it add nothing of their own: resends, log entries and the answer are
// the engine's work.
void DynTagDemoPanel::VX40GR_DEMO_PresentPassword(const QString& strPassword, const QString& strPasswordNumber,
                                                  const QString& strLog)
{
    engine_.PresentPassword(strPassword, strPasswordNumber, strLog);
}

void DynTagDemoPanel::VX40GR_DEMO_WriteStaticRegister(const QString& address, const QString& value,
                                                      const QString& strLog)
{
    engine_.WriteStaticRegister(address, value, strLog);
}

void DynTagDemoPanel::VX40GR_DEMO_ReadDynamicRegister(const QString& address, const QString& strLog)
{
    engine_.ReadDynamicRegister(address, strLog);
}

void DynTagDemoPanel::VX40GR_DEMO_WriteDynamicRegister(const QString& address, const QString& value,
                                                       const QString& strLog)
{
    engine_.WriteDynamicRegister(address, value, strLog);
}

void DynTagDemoPanel::VX40GR_DEMO_WriteMailbox(const QString& strData2Transfer, const QString& strLog)
{
    engine_.WriteMailbox(strData2Transfer, strLog);
}

void DynTagDemoPanel::VX40GR_DEMO_ReadMailbox(const QString& index, const QString& count, const QString& strLog)
{
    engine_.ReadMailbox(index, count, strLog);
}

void DynTagDemoPanel::VX40GR_DEMO_FastReadMailbox(const QString& index, const QString& count, const QString& strLog)
{
    engine_.FastReadMailbox(index, count, strLog);
}

int DynTagDemoPanel::PollDynamicRegisterPattern(const QString& pattern, qint32 maxPolls, qint32 waitMs,
                                                const QString& label)
{
    return engine_.PollDynamicRegisterPattern(pattern, maxPolls, waitMs, label);
}

int DynTagDemoPanel::PollUntilHostReadMessage(qint32 maxPolls, qint32 waitMs)
{
    return engine_.PollUntilHostReadMessage(maxPolls, waitMs);
}

// ---------------------------------------------------------------------------
// Reader-to-host demos

void DynTagDemoPanel::cmd_START_R2H_DEMOS_Click()
{
    // The guard, the tag and the frame size are all settled before beginRun, so each of these
    // returns leaves nothing to undo.
    tw::BusyGuard run(window_.busyState());
    if (!run || !tagPicked())
        return;
    // toInt gives 0 for empty or non-numeric text, and the check below judges that value like any
    // other.
    const int frameSize = window_.cbo_FWUDemo_NbBytesByFrame->currentText().toInt();
    const qint64 total = strDemoFileData.size() / 2;
    // The frame size is checked before anything is written, and fixed for the run.
    if (const std::optional<QString> refusal =
            demo::FrameSizeRefusal(frameSize, total, window_.cboMSGwriteNbBytes->count())) {
        tw::Dialogs::MsgBox(*refusal, tw::vbExclamation, QStringLiteral("FAST TRANSFER MODE DEMO"));
        return;
    }
    const qint64 frameCount = demo::FrameCount(total, frameSize);
    // Read once, so that the heading, the engine's view and endRun agree on it.
    const int option = logOption();

    beginRun(VX40GR_R2Hdemo_ProgressBar);
    lblNbBytesTransfered->setText(txtFileSize->text() + QStringLiteral(" remaining bytes "));
    QElapsedTimer elapsed;
    elapsed.start();
    // One more than the number of frames; the engine's progress callback sets the range anew with
    // every report.
    VX40GR_R2Hdemo_ProgressBar->setRange(0, int(frameCount + 1));
    VX40GR_R2Hdemo_ProgressBar->setValue(0);
    // beginRun has just marked START as running; with the clock and the bar set up, that step is
    // over.
    setStep(0, StepState::Done);
    heading(option);

    DynTagDemoEngine::ReaderToHost r2h;
    r2h.code = tw::App().gDemoCommandCode;
    // Taken from the button, not from the code; it decides whether the run is treated as the
    // firmware demo.
    r2h.firmware = optDemo[1]->isChecked();
    r2h.frameSize = frameSize;
    r2h.data = strDemoFileData;
    r2h.shownSize = txtFileSize->text().toLongLong();
    r2h.configurationPassword = ConfigurationPassword();
    // Read when the engine asks for it, not at START: the eight digits are joined in box order, so
    // 0, 1, 2 up to 7 give "01234567".
    r2h.firmwarePassword = [this] {
        QString password;
        for (QComboBox* box : cboPassword)
            password += box->currentText();
        return password;
    };
    r2h.shownCrc = txtCRCresultFromFile->text();
    engine_.RunReaderToHost(r2h, runView(option, VX40GR_R2Hdemo_ProgressBar));

    // The engine's run returns no result, so this follows success, failure and stop alike and
    // undoes what beginRun did.
    endRun(VX40GR_R2Hdemo_ProgressBar, option, elapsed);
}

bool DynTagDemoPanel::tagPicked()
{
    // A demo's requests carry the UID while "Address Flag" is ticked: without a picked tag
    // none of them would name one, and the demo does not start.
    return !window_.link().RefusesMissingAddress(window_.addressFlag(), QStringLiteral("FAST TRANSFER MODE DEMO"));
}

// The progress bar is passed in because each direction has its own; everything else in the view is
// common to both.
DynTagDemoEngine::RunView DynTagDemoPanel::runView(int option, QProgressBar* progress)
{
    DynTagDemoEngine::RunView view;
    view.step = [this](int step, StepState state) { setStep(step, state); };
    // Sets the tick only and leaves the colour, so a step already marked red stays red.
    view.tick = [this](int step) { chkDemoTimeLine[step]->setCheckState(Qt::Checked); };
    view.progress = [progress](qint64 value, qint64 maximum) {
        progress->setRange(0, int(maximum));
        progress->setValue(int(value));
    };
    view.remaining = [this](qint64 bytes) {
        lblNbBytesTransfered->setText(QString::number(bytes) + QStringLiteral(" remaining bytes "));
    };
    // Outcome lines take the route of the failures, so they are shown even when the log is off.
    view.report = [this](const QString& text) { failureLine(text); };
    view.windowLog = [this](const QString& text) { window_.log().Append(text); };
    view.withPolling = [this] { return chkWithPoillingOnRegister->isChecked(); };
    view.pollPeriod = [this] { return qint32(window_.cboTempo->currentText().toInt()); };
    view.logAtEnd = option == 1;
    return view;
}

// Puts the window in its running state, and endRun must follow to release it. The log choice, the
// demo choice and the load buttons are locked, because changing them would alter the data or the
// log of the run under way.
void DynTagDemoPanel::beginRun(QProgressBar* progress)
{
    FraRetryNumber->setVisible(false);
    txtRetryNumber->setText(QStringLiteral("0"));
    for (QRadioButton* o : optLogManagement)
        o->setEnabled(false);
    progress->setVisible(true);
    // Both STOP buttons are shown whatever the direction; the one that does not belong to it lies
    // in a frame optDemo_Click has hidden.
    cmdStop_R2H_Demo->setVisible(true);
    cmdStop_H2R_Demo->setVisible(true);
    for (QRadioButton* o : optDemo)
        o->setEnabled(false);
    cmdLoadfile_BINARY->setEnabled(false);
    cmdLoadfile_JPEG->setEnabled(false);
    for (int i = 0; i < 6; ++i)
        setStep(i, StepState::Idle);
    lblTimeMeasurement->clear();
    // Otherwise the entries of the previous run would be shown again at the end of this one.
    strDemoLog.clear();
    setStep(0, StepState::Running);
    // The last stop leaves the flag set. It has to be cleared before the first exchange, or the
    // new run would end at once.
    window_.boolDemoStop = false;
    engine_.BeginRun();
    // Kept for failureLine, which has no option passed to it.
    runOption_ = logOption();
    // The window's flag choices are turned into the flags text once per run, and io.requestFlags
    // hands out that same text for each request.
    iso15693::FlagRule rule;
    rule.select = window_.selectFlag();
    rule.address = window_.addressFlag();
    rule.option = window_.optionFlag();
    rule.dataRateOption = window_.dataRateOption();
    strDemoRequestFlags = iso15693::FlagsText(iso15693::RequestFlags(tw::App().gRequestFlagsBase, rule));
}

// Writes straight to the window's log whatever the option, so even a run without a log leaves its
// start there, with a note on why the entries are missing or come later.
void DynTagDemoPanel::heading(int option)
{
    tw::ExchangeLog& log = window_.log();
    log.Append(kCrLf + DemoLogLine(QStringLiteral("---- STARTING FIRMWARE UPGRADE DEMO ----")) + kCrLf);
    if (option == 2)
        log.Append(tw::LogTimeStamp() + u'\t' + QStringLiteral("(NO LOG option checked)") + kCrLf);
    else if (option == 1)
        log.Append(tw::LogTimeStamp() + u'\t' + QStringLiteral("(DISPLAY LOG AT THE END OF THE DEMO option checked)") +
                   kCrLf);
}

// Puts back what beginRun changed, after any outcome. The step marks and the resend count stay in
// view until the next run, choice or file.
void DynTagDemoPanel::endRun(QProgressBar* progress, int option, const QElapsedTimer& elapsed)
{
    tw::ExchangeLog& log = window_.log();
    Yield();
    const QString ended = kCrLf + DemoLogLine(QStringLiteral("--------------- FILE TRANSFER ENDED ---------------"));
    // The collected entries are written in one piece ahead of the closing line, so the log reads
    // in the order of the run.
    if (option == 1)
        log.Append(strDemoLog + ended);
    else
        log.Append(ended);
    // Nanoseconds over 1e8 are tenths of a second, rounded first; the tenths are then rounded to
    // whole seconds, ties to even. The two stages can differ from a single one: 3.46 s becomes 35
    // tenths, then 3.5, and shows as 4.
    const double seconds = tw::RoundHalfEven(tw::RoundHalfEven(double(elapsed.nsecsElapsed()) / 1e8) / 10.0);
    lblTimeMeasurement->setText(QStringLiteral("TIME = ") + QString::number(qint64(seconds)) + QStringLiteral(" s"));
    progress->setValue(0);
    progress->setVisible(false);
    cmdStop_R2H_Demo->setVisible(false);
    cmdStop_H2R_Demo->setVisible(false);
    for (QRadioButton* o : optLogManagement)
        o->setEnabled(true);
    // The rule of showEvent, needed here again because beginRun disabled all five buttons and
    // showEvent changes nothing while the window is busy.
    const bool h2rOffered = window_.tier() == 256;
    for (int i = 0; i < 5; ++i)
        optDemo[i]->setEnabled(i < 3 || h2rOffered);
    cmdLoadfile_BINARY->setEnabled(true);
    cmdLoadfile_JPEG->setEnabled(true);
    // Gives the reader back the window's data rate, which the run may have changed for its fast
    // exchanges.
    engine_.EndRun();
}

void DynTagDemoPanel::cmd_START_H2R_DEMOS_Click()
{
    tw::BusyGuard run(window_.busyState());
    if (!run || !tagPicked())
        return;
    const int option = logOption();
    beginRun(VX40GR_H2Rdemo_ProgressBar);
    // The last delivery is cleared before the run starts, so a run that fails leaves no older
    // picture, text or CRC that could pass for its result.
    pict_H2R_demo->clear();
    pict_H2R_demo->setVisible(false);
    rtfDemoR2HEdit->clear();
    rtfDemoR2HEdit->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lblH2RBytesNumber, lblH2RBytesNumberBytes, lblH2Rcrc,
                                                     txtH2RBytesNumber, txtH2Rcrc})
        w->setVisible(false);
    txtH2RBytesNumber->clear();
    txtH2Rcrc->clear();
    QElapsedTimer elapsed;
    elapsed.start();
    // The number of frames is not known yet, as the host's frames carry it; the engine sets the
    // real range through the progress callback.
    VX40GR_H2Rdemo_ProgressBar->setRange(0, 1);
    VX40GR_H2Rdemo_ProgressBar->setValue(0);
    setStep(0, StepState::Done);
    heading(option);
    // showDelivery is called from inside this run, once the host has confirmed the CRC; when it
    // returns false, the engine ends the run as failed.
    engine_.RunHostToReader(tw::App().gDemoCommandCode, runView(option, VX40GR_H2Rdemo_ProgressBar),
                            [this](const DynTagDemoEngine::HostDelivery& d) { return showDelivery(d); });
    endRun(VX40GR_H2Rdemo_ProgressBar, option, elapsed);
}

// Shows the confirmed data as text or as a picture. It returns false only on the picture's way: no
// folder, no saved file, or a file that cannot be decoded. Size and CRC are in view by then in any
// case.
bool DynTagDemoPanel::showDelivery(const DynTagDemoEngine::HostDelivery& delivery)
{
    // Counts the padded bytes, so a delivery that did not fill its last word shows a slightly
    // larger number.
    txtH2RBytesNumber->setText(QString::number(delivery.bytes.size()));
    txtH2Rcrc->setText(delivery.crc);
    for (QWidget* w : std::initializer_list<QWidget*>{lblH2RBytesNumber, lblH2RBytesNumberBytes, lblH2Rcrc,
                                                     txtH2RBytesNumber, txtH2Rcrc})
        w->setVisible(true);
    // Goes by the function the host sent, written as two hex digits like the demo codes, and not
    // by the demo chosen in the window. Any code other than the picture's is shown as hex text.
    if (tw::HexFormatN(qint32(delivery.function), 2) != QLatin1String(demo::kH2rImage)) {
        rtfDemoR2HEdit->setPlainText(delivery.received);
        rtfDemoR2HEdit->setVisible(true);
        return true;
    }
    // The program's current folder, unless the revision asks for the user's data folder.
    QDir folder = QDir::current();
    if (window_.revision().pictureInUserDataFolder) {
        folder.setPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        // The path "." stands for the folder itself: the user's data folder need not exist yet,
        // and saving into it would then fail.
        if (!folder.mkpath(QStringLiteral(".")))
            return false;
    }
    // One fixed name, so the next picture goes to the same path; copy the file first if it is to
    // be kept.
    const QString path = folder.filePath(QStringLiteral("downloaded_picture.jpg"));
    if (!tw::SaveWholeFile(path, delivery.bytes, QStringLiteral("The picture could not be saved")))
        return false;
    // Loaded back from the saved file, so what is shown is what was stored. Bytes that do not
    // decode give a null pixmap and count as a failure, with the file left on the disk.
    const QPixmap picture(path);
    if (picture.isNull())
        return false;
    pict_H2R_demo->setPixmap(picture);
    pict_H2R_demo->setVisible(true);
    return true;
}

} // namespace dyntag
