#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include "shell/AccessCodeDialog.h"
#include "shell/AppState.h"
#include "shell/BoardWait.h"
#include "shell/Busy.h"
#include "shell/ConnectionStatus.h"
#include "shell/Detection.h"
#include "shell/Dialogs.h"
#include "shell/Fonts.h"
#include "shell/HexText.h"
#include "shell/OtherBoardWindows.h"
#include "shell/ProductDispatch.h"
#include "shell/QuitSignals.h"
#include "shell/ReaderLibrary.h"
#include "shell/Settings.h"
#include "shell/UsageFiles.h"
#include "shell/WindowClose.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

namespace {

const QString kDashes40(40, u'-');
const QString kDashes35(35, u'-');

struct ItemSpec {
    const char* caption;
    bool hidden = false;
};

} // namespace

MainForm::MainForm(QWidget* parent) : QMainWindow(parent)
{
    mdiArea = new QMdiArea(this);
    setCentralWidget(mdiArea);

    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier = tw::FixedPitchWithWindowLineSpacing(courier, font());
    StatusBarPanel1 = new QLabel(this);
    StatusBarPanel2 = new QLabel(QStringLiteral("version 2.3.1"), this);
    StatusBarPanel3 = new QLabel(QStringLiteral("Corvanta  "), this);
    for (QLabel* panel : {StatusBarPanel1, StatusBarPanel2, StatusBarPanel3})
        panel->setFont(courier);
    StatusBarPanel1->setObjectName(QStringLiteral("StatusBarPanel1"));
    statusBar()->addWidget(StatusBarPanel1, 1);
    StatusBarSettingsWarning = new QLabel(this);
    StatusBarSettingsWarning->setObjectName(QStringLiteral("StatusBarSettingsWarning"));
    StatusBarSettingsWarning->setStyleSheet(QStringLiteral("color: red"));
    StatusBarSettingsWarning->hide();
    statusBar()->addWidget(StatusBarSettingsWarning);
    // Where a run that a window's close stopped has ended: the window is gone.
    StatusBarRunStopped = new QLabel(this);
    StatusBarRunStopped->setObjectName(QLatin1String(tw::kRunStoppedLabelName));
    StatusBarRunStopped->hide();
    statusBar()->addWidget(StatusBarRunStopped);
    // What the user did while the board waited, still to be carried out.
    auto* heldInput = new QLabel(this);
    heldInput->setObjectName(QStringLiteral("StatusBarHeldInput"));
    heldInput->hide();
    statusBar()->addWidget(heldInput);
    tw::ShowHeldInputIn(heldInput);
    statusBar()->addPermanentWidget(StatusBarPanel2);
    statusBar()->addPermanentWidget(StatusBarPanel3);
    cmdSimulatedField = new QPushButton(QStringLiteral("Simulated field"), this);
    cmdSimulatedField->setObjectName(QStringLiteral("cmdSimulatedField"));
    cmdSimulatedField->setVisible(false);
    // As high as the panels' text, so the status bar takes no room from the windows.
    cmdSimulatedField->setFlat(true);
    cmdSimulatedField->setFixedHeight(StatusBarPanel2->sizeHint().height());
    statusBar()->addPermanentWidget(cmdSimulatedField);
    // The simulated desk is the board's own: it opens and comes forward while
    // the chip sleeps (a detection without a tag sleeps until one is laid on).
    tw::WorksWhileBoardWaits(cmdSimulatedField);
    connect(cmdSimulatedField, &QPushButton::clicked, this, [this] {
        tw::ShowWindow(tw::win::SimulatedField, cmdSimulatedField->text());
        // The field window stands for the hand on the antenna: its button
        // brings it back from an icon too.
        if (QMdiSubWindow* frame = tw::Windows().frame(tw::win::SimulatedField); frame && frame->isMinimized())
            frame->showNormal();
    });
    connect(&tw::Connection(), &tw::ConnectionStatus::textChanged, StatusBarPanel1, &QLabel::setText);

    buildMenus();

    runPasswordDialog = [](frm_Password& dialog) { return dialog.exec(); };
    endProgram = [] { QCoreApplication::exit(0); };

    tw::WindowRegistry& windows = tw::Windows();
    windows.setMdiArea(mdiArea);
    windows.registerWindow(tw::win::Detection, [this] { return new frmQA70NX_Detection(this); });
    windows.registerWindow(tw::win::DetectionVX40GN5526, [this] { return new frmVX40GN5526_Detection(this); });
    windows.registerWindow(tw::win::DetectionVX40GN5520B, [this] { return new frmVX40GN5520B_Detection(this); });
    tw::RegisterShellWindows(windows);
    tw::SetProgramEndHandler([this] { MDIForm_Terminate(); });
    // A logout, a shutdown or Ctrl+C in the terminal ends the program as its
    // close does, the write under way first.
    tw::TakeQuitSignals([this] { MDIForm_Terminate(); });
}

MainForm::~MainForm()
{
    tw::Settings::setWarningShown(nullptr);
    tw::TakeQuitSignals(nullptr);
    tw::SetProgramEndHandler(nullptr);
    tw::Windows().setMdiArea(nullptr);
}

QMenu* MainForm::addTopMenu(const QString& caption)
{
    return menuBar()->addMenu(caption);
}

void MainForm::buildMenus()
{
    auto item = [](QMenu* menu, const QString& name, const QString& caption, bool hidden = false) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setVisible(!hidden);
        return a;
    };
    // A line of dashes is an ordinary item, created disabled.
    auto items = [&](QMenu* menu, const QString& name, std::initializer_list<ItemSpec> specs,
                     const QString& dashes) {
        QVector<QAction*> list;
        int index = 0;
        for (const ItemSpec& s : specs) {
            const QString caption = s.caption ? QString::fromUtf8(s.caption) : dashes;
            QAction* a = item(menu, QStringLiteral("%1_%2").arg(name).arg(index++), caption, s.hidden);
            if (!s.caption)
                a->setEnabled(false);
            else
                connect(a, &QAction::triggered, this, [this, a] { ProductItem_Click(a); });
            list << a;
        }
        return list;
    };
    const ItemSpec D{nullptr};

    mnuQA70NXcommands = addTopMenu(QStringLiteral(" User Commands "));
    mnuShowQA70NXcommands = item(mnuQA70NXcommands, "mnuShowQA70NXcommands", "QA70NX commands");
    mnuShowQC70NXcommands = item(mnuQA70NXcommands, "mnuShowQC70NXcommands", "QC70NX commands");
    mnuShowQB70NXcommands = item(mnuQA70NXcommands, "mnuShowQB70NXcommands", "QB70NX commands");
    connect(mnuShowQA70NXcommands, &QAction::triggered, this, &MainForm::mnuShowQA70NXcommands_Click);
    connect(mnuShowQC70NXcommands, &QAction::triggered, this, &MainForm::mnuShowQC70NXcommands_Click);
    connect(mnuShowQB70NXcommands, &QAction::triggered, this, &MainForm::mnuShowQB70NXcommands_Click);

    mnuISO15693cmd = addTopMenu(QStringLiteral(" ISO15693 "));
    mnuISO15693Type0 = mnuISO15693cmd->addMenu(QStringLiteral("NFC/RFID TAGS"));
    mnuISO15693Type1 = mnuISO15693cmd->addMenu(QStringLiteral("DYNAMIC NFC TAGS"));
    mnuISO15693Type2 = mnuISO15693cmd->addMenu(QStringLiteral("OTHERS"));
    mnuISO15693Type14 = mnuISO15693cmd->addMenu(QStringLiteral("NDEF Management"));
    mnuISO15693TagsProduct = items(mnuISO15693Type0, "mnuISO15693TagsProduct",
                                   {{"VLO1K"}, {"VLO2K"}, {"VLOQ2K"}, {"VLOQ16KE", true}, {"VLOQ64K"}, D,
                                    {"VX40GM512"}, {"VX40GM02K"}, {"VX40GM16K"}, {"VX40GM64K"}},
                                   kDashes40);
    mnuISO15693DynamicTagsProduct =
        items(mnuISO15693Type1, "mnuISO15693DynamicTagsProduct",
              {{"ZT52A64"}, {"ZT52A04E"}, {"ZT52A16E"}, {"ZT52A64E"}, D, {"VX40GR04K"}, {"VX40GR16K"},
               {"VX40GR64K_cut1.1"}, {"VX40GR64K"}, D, {"VX40GR02K-W1"}, {"VX40GR02K-W2"}},
              kDashes40);
    mnuISO15693OthersProduct = items(mnuISO15693Type2, "mnuISO15693OthersProduct", {{"PICOPASS"}}, kDashes40);
    mnuISO15693NDEFproduct = items(mnuISO15693Type14, "mnuISO15693NDEFproduct",
                                   {{"Vicinity Tags - NDEF Message user interface"},
                                    {"NFC Type 5 - NDEF Message user interface"}},
                                   kDashes40);

    mnuISO14443Acmd = addTopMenu(QStringLiteral(" ISO14443-A "));
    mnuISO14443Aproduct = items(
        mnuISO14443Acmd, "mnuISO14443Aproduct",
        {{"ISO14443-A Cards commands"}, D, {"TOPAZ"}, D, {"ZT52B02"}, {"ZT52B04"}, {"ZT52B16"},
         {"ZT52B64"}, D, {"PLIX2K-D"}, {"PLIX16K", true}, {"PLIX64K", true}, {"VX40GP16K (PLIX16K)"},
         {"VX40GP64K (PLIX64K)"}, D, {"PLIX512L", true}, {"PLIX2KL", true}, {"PLIX2KL-P", true},
         {"PLIX2KL-D", true}, {"VX40GP512 (PLIX512L)"}, {"VX40GP02K (PLIX2KL)"},
         {"VX40GP02K-D (PLIX2KL-D)"}, {"VX40GP02K-P (PLIX2KL-P)"}, D, {"VX40GP512B"}, {"VX40GP02KB"},
         {"VX40GP02KB-D"}, {"VX40GP02KB-P"}, D, {"GPO management for ZT52B && PLIX products", true},
         {"Password management for ZT52B && PLIX products"}, D,
         {"NFC Type 2A - NDEF Message user interface"}, {"NFC Type 4A - NDEF Message user interface"}},
        kDashes40);

    mnuISO14443Bcmd = addTopMenu(QStringLiteral(" ISO14443-B "));
    mnuISO14443Bproduct = items(mnuISO14443Bcmd, "mnuISO14443Bproduct",
                                {{"ISO14443-B Cards commands"}, {"ISO14443-B NFC commands"}, D, {"BRN512"},
                                 {"BRV512"}, {"BRN2K"}, {"BRN4K"}, {"BRNQ4K"}, D, {"VX40GQ512-AC"},
                                 {"VX40GQ512-AT"}, {"VX40GQ02K"}, {"VX40GQ04K"}, D,
                                 {"NFC Type 4B - NDEF Message user interface"}},
                                kDashes35);

    mnuISO14443BPRIMEcmd = addTopMenu(QStringLiteral(" ISO14443-B PRIME"));
    mnuISO14443BPRIMEproduct = item(mnuISO14443BPRIMEcmd, "mnuISO14443BPRIMEproduct", "VX40GQ-PRIME");
    connect(mnuISO14443BPRIMEproduct, &QAction::triggered, this, &MainForm::mnuISO14443BPRIMEproduct_Click);

    mnuISO18092cmd = addTopMenu(QStringLiteral(" ISO18092 "));
    mnuISO18092product = items(mnuISO18092cmd, "mnuISO18092product",
                               {{"ISO18092 Cards commands"}, D, {"NFC Type 3 - NDEF Message user interface"}},
                               kDashes35);

    mnuTagEmulationcmd = addTopMenu(QStringLiteral(" Tag Emulation "));
    mnuType4ATagEmulation = item(mnuTagEmulationcmd, "mnuType4ATagEmulation",
                                 "NFC Type 4A Tag Emulation demo for QC70NX && QB70NX");
    connect(mnuType4ATagEmulation, &QAction::triggered, this, &MainForm::mnuType4ATagEmulation_Click);

    mnuTool = addTopMenu(QStringLiteral(" Tools "));
    mnuShowQA70NX_DemoKitTools = item(mnuTool, "mnuShowQA70NX_DemoKitTools", "Tool box");
    mnuCRCcalculation = item(mnuTool, "mnuCRCcalculation", "CRC calculation");
    mnuShowTagDetectionTool = item(mnuTool, "mnuShowTagDetectionTool", "Tag Detection tool");
    mnuShowAutoDetectTool = item(mnuTool, "mnuShowAutoDetectTool", "Auto Detect tool");
    mnuShowScriptTool = item(mnuTool, "mnuShowScriptTool", "Script tool");
    mnuShowMementoFile = item(mnuTool, "mnuShowMementoFile", "Memento File");
    mnuShowNDEFmessageCreatorTool =
        item(mnuTool, "mnuShowNDEFmessageCreatorTool", "NDEF Message Creator tool", true);
    connect(mnuShowQA70NX_DemoKitTools, &QAction::triggered, this, &MainForm::mnuShowQA70NX_DemoKitTools_Click);
    // A CRC is worked out here, never on the board: the tool opens while the board waits.
    tw::WorksWhileBoardWaits(mnuCRCcalculation);
    connect(mnuCRCcalculation, &QAction::triggered, this, &MainForm::mnuCRCcalculation_Click);
    connect(mnuShowTagDetectionTool, &QAction::triggered, this, &MainForm::mnuShowTagDetectionTool_Click);
    connect(mnuShowAutoDetectTool, &QAction::triggered, this, &MainForm::mnuShowAutoDetectTool_Click);
    connect(mnuShowScriptTool, &QAction::triggered, this, &MainForm::mnuShowScriptTool_Click);
    connect(mnuShowMementoFile, &QAction::triggered, this, &MainForm::mnuShowMementoFile_Click);
    connect(mnuShowNDEFmessageCreatorTool, &QAction::triggered, this,
            &MainForm::mnuShowNDEFmessageCreatorTool_Click);

    mnuHelp = addTopMenu(QStringLiteral(" Help "));
    mnuHexorelExe = item(mnuHelp, "mnuHexorelExe", "Open *.bin file with Hexorel");
    mnubackgroundcolor = item(mnuHelp, "mnubackgroundcolor", "Change background color");
    mnuScriptHelp = item(mnuHelp, "mnuScriptHelp", "Script Help");
    mnuabout = item(mnuHelp, "mnuabout", "About ...");
    // Help never needs the board: its items act while the board waits.
    tw::WorksWhileBoardWaits(mnuHelp);
    connect(mnuHexorelExe, &QAction::triggered, this, &MainForm::mnuHexorelExe_Click);
    connect(mnubackgroundcolor, &QAction::triggered, this, &MainForm::mnubackgroundcolor_Click);
    connect(mnuScriptHelp, &QAction::triggered, this, &MainForm::mnuScriptHelp_Click);
    connect(mnuabout, &QAction::triggered, this, &MainForm::mnuabout_Click);
}

QVector<QMenu*> MainForm::topMenus() const
{
    return {mnuQA70NXcommands, mnuISO15693cmd, mnuISO14443Acmd, mnuISO14443Bcmd, mnuISO14443BPRIMEcmd,
            mnuISO18092cmd,    mnuTagEmulationcmd, mnuTool,      mnuHelp};
}

void MainForm::MDIForm_Load()
{
    tw::AppState& app = tw::App();
    app.gWinOpenIso14443BNfc = app.gWinOpenZT52B = app.gWinOpenRats = false;
    app.gWinOpenType4A = app.gWinOpenType4B = false;
    app.gConsoleIsQA70NX = app.gConsoleIsQB70NX = app.gConsoleIsQC70NX = false;

    setWindowTitle(QString::fromLatin1(kCaption));
    app.SetLogLabels();

    mnuShowMementoFile->setVisible(false);
    for (QMenu* m : topMenus()) {
        if (m != mnuHelp)
            m->menuAction()->setVisible(false);
        m->menuAction()->setEnabled(false);
    }

    app.gBoardMissing = false;
    app.gDetectionPending = false;
    app.gIso14443aModGain = QStringLiteral("D3");
    app.gIso14443aTimerW = QStringLiteral("58");

    move(0, 0);
    setWindowState(windowState() | Qt::WindowMaximized);

    // The settings file holds the passwords and codes: it is made at the
    // first start for the user alone, and a file others can read is told.
    // The warning follows the file's mode while the program runs: it is
    // looked at again before each write and when the window comes to the front.
    tw::Settings::setWarningShown([this](const QString& warning) { showSettingsWarning(warning); });
    const QString settingsWarning = tw::Settings::prepareAtStart();
    if (!settingsWarning.isEmpty())
        qWarning().noquote() << settingsWarning;

    app.gBackColorText = QStringLiteral("&h") + tw::HexFormat8(qint32(backColor_), 8);
    tw::LoadUsageSettings();
    bool ok = false;
    const qint32 colour = tw::VbTextToLong(app.gBackColorText, &ok);
    // A colour text that is no number (a hand-edited file) gives the design white.
    setBackColor(ok ? quint32(colour) : kDesignBackColor);

    app.gReaderIdn.clear();
    app.gDllRevision = 0;
    app.gMcuRevision = QStringLiteral("000");

    tw::ShowWindow(tw::win::Detection, QString());
    cmdSimulatedField->setVisible(tw::Windows().isAvailable(tw::win::SimulatedField)
                                  && tw::Reader().OptionalFunction("QA70NXSim_TagList"));

    app.gDecimalSeparator = tw::GetDecimalSeparator();
    app.gPasswordAccepted = false;
    app.gPasswordPending = false;
    app.gPasswordTries = 0;
}

void MainForm::appendCaption(const QString& suffix)
{
    setWindowTitle(windowTitle() + suffix);
}

QColor MainForm::FromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 MainForm::ToBgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

void MainForm::setBackColor(quint32 bgr)
{
    backColor_ = bgr & 0x00FFFFFF;
    mdiArea->setBackground(QBrush(FromBgr(backColor_)));
}

// ---- menu handlers ---------------------------------------------------------

void MainForm::ProductItem_Click(QAction* item)
{
    tw::OpenProductWindow(item->text());
}

void MainForm::openConsole(const QString& name, bool* flag, const QAction* item)
{
    tw::AppState& app = tw::App();
    if (!tw::CloseWindowsForOpening({tw::win::ConsoleQA70NX, tw::win::ConsoleQB70NX, tw::win::ConsoleQC70NX}))
        return;
    app.gConsoleIsQA70NX = app.gConsoleIsQB70NX = app.gConsoleIsQC70NX = false;
    *flag = true;
    tw::ShowWindow(name, item->text());
}

void MainForm::mnuShowQA70NXcommands_Click()
{
    openConsole(tw::win::ConsoleQA70NX, &tw::App().gConsoleIsQA70NX, mnuShowQA70NXcommands);
}

void MainForm::mnuShowQB70NXcommands_Click()
{
    openConsole(tw::win::ConsoleQB70NX, &tw::App().gConsoleIsQB70NX, mnuShowQB70NXcommands);
}

void MainForm::mnuShowQC70NXcommands_Click()
{
    openConsole(tw::win::ConsoleQC70NX, &tw::App().gConsoleIsQC70NX, mnuShowQC70NXcommands);
}

const QStringList& MainForm::TagSet()
{
    using namespace tw::win;
    static const QStringList names = {ISO14443A,  ISO14443B,  ISO14443B_NFC, ISO18092,   ISO15693,
                                      ZT52B,      ZT52B_RATS, NdefType2A,    NdefType3,  NdefType4A,
                                      NdefType4B, NdefType5,  NdefType5Vicinity};
    return names;
}

void MainForm::mnuShowQA70NX_DemoKitTools_Click()
{
    if (!tw::CloseWindowsForOpening({tw::win::DemoKitTools}))
        return;
    tw::ShowWindow(tw::win::DemoKitTools, mnuShowQA70NX_DemoKitTools->text());
}

void MainForm::mnuCRCcalculation_Click()
{
    tw::ShowWindow(tw::win::CrcCalculation, mnuCRCcalculation->text());
}

void MainForm::mnuShowTagDetectionTool_Click()
{
    if (!tw::CloseWindowsForOpening(TagSet() + QStringList{tw::win::TagDetection, tw::win::AutoDetect}))
        return;
    tw::ShowWindow(tw::win::TagDetection, mnuShowTagDetectionTool->text());
}

void MainForm::mnuShowAutoDetectTool_Click()
{
    if (!tw::CloseWindowsForOpening(
            TagSet() + QStringList{tw::win::NdefCreator, tw::win::TagDetection, tw::win::AutoDetect}))
        return;
    tw::ShowWindow(tw::win::AutoDetect, mnuShowAutoDetectTool->text());
}

void MainForm::mnuShowScriptTool_Click()
{
    if (!tw::CloseWindowsForOpening(TagSet() + QStringList{tw::win::NdefCreator, tw::win::Script}))
        return;
    tw::ShowWindow(tw::win::Script, mnuShowScriptTool->text());
}

void MainForm::mnuShowMementoFile_Click()
{
    tw::ShowWindow(tw::win::MementoFile, mnuShowMementoFile->text());
}

void MainForm::mnuShowNDEFmessageCreatorTool_Click()
{
    tw::ShowWindow(tw::win::NdefCreator, mnuShowNDEFmessageCreatorTool->text());
}

void MainForm::mnuType4ATagEmulation_Click()
{
    tw::ShowWindow(tw::win::TagEmulationDemo, mnuType4ATagEmulation->text());
}

void MainForm::mnuHexorelExe_Click()
{
    // Started directly from the program's folder; its absence is silent.
    tw::ShellOpenFile(tw::ProgramFolder() + QStringLiteral("/Hexorel/Hexorel"), QString());
}

void MainForm::mnubackgroundcolor_Click()
{
    tw::AppState& app = tw::App();
    const quint32 previous = backColor_;
    const QColor chosen = tw::Dialogs::ChooseColor(this, FromBgr(0xFFC0C0));
    setBackColor(chosen.isValid() ? ToBgr(chosen) : previous);
    app.gBackColorText = QString::number(backColor_);
    tw::SaveUsageSettings(app.gLastFolder, app.gBackColorText);
}

void MainForm::mnuScriptHelp_Click()
{
    tw::ShowWindow(tw::win::ScriptHelp, mnuScriptHelp->text());
}

void MainForm::mnuabout_Click()
{
    tw::ShowWindow(tw::win::About, mnuabout->text());
}

void MainForm::mnuISO14443BPRIMEproduct_Click()
{
    tw::AppState& app = tw::App();
    app.gPasswordAccepted = true;
    app.gPasswordPending = true;
    app.gPasswordText = tw::ConfiguredAccessCode();
    // The dialog is modal: its answer is in when it returns, so there is no
    // waiting loop, and closing it by its frame is a cancel.
    {
        frm_Password dialog(this);
        runPasswordDialog(dialog);
    }
    app.gPasswordPending = false;
    if (app.gPasswordAccepted && !terminated_)
        tw::OpenProductWindow(mnuISO14443BPRIMEproduct->text());
}

// ---- shut-down ---------------------------------------------------------------

void MainForm::MDIForm_Terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    // A sleep of the chip under way (an Idle of seconds) ends now, as the
    // host's pulse ends it, so the run under it ends within its frame; so do
    // the sleeps of the runs until they have ended. Their exchanges are not
    // cut: a write in steps ends with the tag whole before the program ends.
    tw::EndBoardWaits();
    tw::AppState& app = tw::App();
    app.gScriptLoop = app.gIso14443BLoop = app.gFelicaLoop = false;
    app.gStopRequested = true;
    app.gEmulationStop = true;
    // A run yields to the event loop between its exchanges, so the end can come
    // in the middle of one, several calls below: its handler never returns
    // while its window's own loop flag stays set, and a reset of the reader
    // under it would cut a write short (an NDEF length erased and not written
    // back). Each window is told what its own close would tell it, and the
    // reader is reset and the program ended once the last run has returned.
    tw::WindowRegistry& windows = tw::Windows();
    QList<QWidget*> open;
    for (const QString& name : windows.registeredNames())
        if (QWidget* w = windows.find(name))
            open << w;
    tw::StopRunsAtProgramEnd(open);
    tw::WhenNoCommandRuns([self = QPointer<MainForm>(this)] {
        // Every run has ended: what talks to the board from here waits as usual
        // (EndBoardWaits cuts the waits of the runs only).
        if (!self)
            return;
        tw::Reader().QA70NXDll_ResetSPI();
        tw::Reader().QA70NXDll_Echo();
        tw::Windows().closeList({tw::win::About, tw::win::MementoFile, tw::win::ConsoleQA70NX});
        self->close();
        if (self->endProgram)
            self->endProgram();
    });
}

void MainForm::showSettingsWarning(const QString& warning)
{
    StatusBarSettingsWarning->setText(warning);
    StatusBarSettingsWarning->setToolTip(warning);
    StatusBarSettingsWarning->setVisible(!warning.isEmpty());
}

void MainForm::changeEvent(QEvent* event)
{
    // A chmod made meanwhile shows once the user is back in the program.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        tw::Settings::lookAtMode();
    QMainWindow::changeEvent(event);
}

void MainForm::closeEvent(QCloseEvent* event)
{
    MDIForm_Terminate();
    event->accept();
}
