#include "script/frmQA70NX_Script.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "script/ScriptLanguage.h"
#include "shell/BoardWait.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/Fonts.h"
#include "shell/LogView.h"
#include "shell/SaveFile.h"
#include "shell/UsageFiles.h"
#include "shell/WindowClose.h"
#include "shell/WindowNames.h"

namespace {

// Load size at 15 twips per pixel.
constexpr int kWidth = 15525 / 15;
constexpr int kHeight = 10290 / 15;

using tw::script::YieldOnce;

QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A chosen file's folder goes to the usage file when it is a new one.
void RememberFolder(const QString& fileName)
{
    const tw::AppState& app = tw::App();
    const QString folder = tw::FolderOfFile(fileName);
    if (folder != app.gLastFolder)
        tw::SaveUsageSettings(folder, app.gBackColorText);
}

} // namespace

frmQA70NX_Script::frmQA70NX_Script(QWidget* parent)
    : QWidget(parent), link_(tw::LinkWindow::frmQA70NX_Script, &log_)
{
    setObjectName(QStringLiteral("frmQA70NX_Script"));
    setWindowTitle(QStringLiteral("   QA70NX script tool"));

    const QFont fixed = tw::WithWindowLineSpacing(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    rtfScriptLoadFileEdit = new QPlainTextEdit(this);
    rtfScriptLoadFileEdit->setObjectName(QStringLiteral("rtfScriptLoadFileEdit"));
    rtfScriptLoadFileEdit->setFont(fixed);
    rtfScriptLoadFileEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    rtfScriptLogEdit = log_.pane();
    rtfScriptLogEdit->setParent(this);
    rtfScriptLogEdit->setObjectName(QStringLiteral("rtfScriptLogEdit"));

    lblFraScriptAutomation = new QLabel(QStringLiteral("Script Automation"), this);
    lblFraScriptAutomation->setObjectName(QStringLiteral("lblFraScriptAutomation"));
    lblFraScriptAutomation->setAlignment(Qt::AlignCenter);
    QFont title = lblFraScriptAutomation->font();
    title.setBold(true);
    lblFraScriptAutomation->setFont(title);
    lblLoopCount = new QLabel(this);
    lblLoopCount->setObjectName(QStringLiteral("lblLoopCount"));
    lblLoopCount->setAlignment(Qt::AlignCenter);

    cmdScriptLoad = Button(QStringLiteral("Load Script"), "cmdScriptLoad", this);
    cmdScriptLoadSTOP = Button(QStringLiteral("Stop Load Script"), "cmdScriptLoadSTOP", this);
    tw::StopButton(cmdScriptLoadSTOP);
    cmdScriptSave = Button(QStringLiteral("Save Script"), "cmdScriptSave", this);
    cmdStopPolling = Button(QStringLiteral("Stop polling"), "cmdStopPolling", this);
    tw::StopButton(cmdStopPolling);
    cmdLaunchScript = Button(QStringLiteral("Launch Script"), "cmdLaunchScript", this);
    cmdLaunchScriptSTOP = Button(QStringLiteral("STOP"), "cmdLaunchScriptSTOP", this);
    tw::StopButton(cmdLaunchScriptSTOP);
    chkLoopOnScript = new QCheckBox(QStringLiteral("LOOP ON SCRIPT"), this);
    tw::LoopBox(chkLoopOnScript);
    chkLoopOnScript->setObjectName(QStringLiteral("chkLoopOnScript"));
    txtLOOPnumber = new QLineEdit(QStringLiteral("0"), this);
    txtLOOPnumber->setObjectName(QStringLiteral("txtLOOPnumber"));
    txtLOOPnumber->setToolTip(QStringLiteral("enter the number of LOOP"));
    txtLOOPnumber->setAlignment(Qt::AlignCenter);
    lblLOOPnumber = new QLabel(QStringLiteral("0 for infinity loop"), this);
    lblLOOPnumber->setObjectName(QStringLiteral("lblLOOPnumber"));
    lblLOOPnumber->setAlignment(Qt::AlignCenter);
    cmdShowHelpScript = Button(QStringLiteral("Help"), "cmdShowHelpScript", this);
    cmdSaveScriptLog = Button(QStringLiteral("Save Log"), "cmdSaveScriptLog", this);
    cmdEraseScriptLog = Button(QStringLiteral("Clear Log"), "cmdEraseScriptLog", this);

    // The editor above the log, the buttons in a column on the right; each
    // STOP button takes the place of the button whose run it stops.
    auto* texts = new QVBoxLayout;
    texts->addWidget(rtfScriptLoadFileEdit, 1);
    texts->addWidget(rtfScriptLogEdit, 1);
    auto* column = new QVBoxLayout;
    column->addWidget(lblFraScriptAutomation);
    column->addWidget(lblLoopCount);
    column->addSpacing(8);
    for (QWidget* w : {static_cast<QWidget*>(cmdScriptLoad), static_cast<QWidget*>(cmdScriptLoadSTOP),
                       static_cast<QWidget*>(cmdScriptSave)})
        column->addWidget(w);
    column->addSpacing(16);
    column->addWidget(cmdStopPolling);
    column->addWidget(cmdLaunchScript);
    column->addWidget(cmdLaunchScriptSTOP);
    column->addWidget(chkLoopOnScript);
    column->addWidget(txtLOOPnumber);
    column->addWidget(lblLOOPnumber);
    column->addSpacing(16);
    column->addWidget(cmdShowHelpScript);
    column->addStretch(1);
    column->addWidget(cmdSaveScriptLog);
    column->addWidget(cmdEraseScriptLog);
    // "Stop polling" and the pass counter keep their room while hidden: the
    // buttons below them stay where they are when they show during a run.
    for (QWidget* w : {static_cast<QWidget*>(cmdStopPolling), static_cast<QWidget*>(lblLoopCount)}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }
    lblLoopCount->setMinimumHeight(lblLoopCount->fontMetrics().lineSpacing());
    auto* columnBox = new QWidget(this);
    columnBox->setObjectName(QStringLiteral("fraScriptButtons"));
    columnBox->setLayout(column);
    columnBox->setFixedWidth(170);
    column->setContentsMargins(0, 0, 0, 0);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 6, 6, 6);
    h->addLayout(texts, 1);
    h->addWidget(columnBox);

    connect(cmdScriptLoad, &QPushButton::clicked, this, [this] { cmdScriptLoad_Click(); });
    connect(cmdScriptLoadSTOP, &QPushButton::clicked, this, [this] { cmdScriptLoadSTOP_Click(); });
    connect(cmdScriptSave, &QPushButton::clicked, this, [this] { cmdScriptSave_Click(); });
    connect(cmdLaunchScript, &QPushButton::clicked, this, [this] { cmdLaunchScript_Click(); });
    connect(cmdLaunchScriptSTOP, &QPushButton::clicked, this, [this] { cmdLaunchScriptSTOP_Click(); });
    connect(chkLoopOnScript, &QCheckBox::toggled, this, [this] { chkLoopOnScript_Click(); });
    connect(cmdStopPolling, &QPushButton::clicked, this, [this] { cmdStopPolling_Click(); });
    connect(cmdEraseScriptLog, &QPushButton::clicked, this, [this] { cmdEraseScriptLog_Click(); });
    connect(cmdSaveScriptLog, &QPushButton::clicked, this, [this] { cmdSaveScriptLog_Click(); });
    tw::WorksWhileBoardWaits({cmdSaveScriptLog, cmdEraseScriptLog});  // the log never needs the board
    connect(cmdShowHelpScript, &QPushButton::clicked, this, [this] { cmdShowHelpScript_Click(); });
    tw::WorksWhileBoardWaits(cmdShowHelpScript);  // Help never needs the board

    Form_Load();
}

frmQA70NX_Script::~frmQA70NX_Script()
{
    if (!unloaded_)
        tw::App().gScriptLoop = false;
}

void frmQA70NX_Script::Form_Load()
{
    move(100 / 15, 100 / 15);
    resize(kWidth, kHeight);
    tw::AppState& app = tw::App();
    app.gScriptLoop = false;
    app.gStopRequested = false;
    log_.ClearLog();
    rtfScriptLoadFileEdit->clear();
    rtfScriptLoadFileEdit->setReadOnly(false);
    app.gBRNQChipId = QStringLiteral("00");
    tw::script::ResetParameters();
    session_ = {};
    cmdScriptLoadSTOP->hide();
    cmdStopPolling->hide();
    cmdLaunchScriptSTOP->hide();
    lblLoopCount->hide();
    txtLOOPnumber->hide();
    lblLOOPnumber->hide();
}

void frmQA70NX_Script::Form_Unload()
{
    unloaded_ = true;
    tw::App().gScriptLoop = false;
}

void frmQA70NX_Script::closeEvent(QCloseEvent* event)
{
    // A run or a load under way is stopped like STOP (which ends a polling line too).
    tw::CloseStoppingRun(this, event, {&busy_, [] { tw::App().gStopRequested = true; }, [this] { Form_Unload(); }});
}

void frmQA70NX_Script::EnableScriptButtons(bool enabled)
{
    for (QPushButton* b : {cmdSaveScriptLog, cmdEraseScriptLog, cmdScriptLoad, cmdScriptSave, cmdLaunchScript})
        b->setEnabled(enabled);
}

// ---- files ---------------------------------------------------------------------------

void frmQA70NX_Script::cmdScriptLoad_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    YieldOnce();
    EnableScriptButtons(false);
    YieldOnce();
    tw::AppState& app = tw::App();
    const QString name =
        tw::Dialogs::GetOpenFileName(this, QString(), app.gLastFolder, QStringLiteral("Text File (*.txt)|*.txt|"))
            .trimmed();
    YieldOnce();
    {
        tw::BusyCursor pointer;
        QFile file(name);
        if (!name.isEmpty() && file.size() > 0 && file.open(QIODevice::ReadOnly)) {
            rtfScriptLoadFileEdit->clear();
            RememberFolder(name);
            // One script line per line of the file, LF or CR LF ended; a line
            // end after the last line adds no empty line.
            QStringList fileLines = QString::fromLatin1(file.readAll()).split(u'\n');
            if (!fileLines.isEmpty() && fileLines.back().isEmpty())
                fileLines.removeLast();
            cmdScriptLoad->hide();
            cmdScriptLoadSTOP->show();
            QString text;
            bool stopped = false;
            for (qsizetype i = 0; i < fileLines.size(); ++i) {
                QString fileLine = fileLines[i];
                if (fileLine.endsWith(u'\r'))
                    fileLine.chop(1);
                text += fileLine;
                if (i + 1 < fileLines.size())
                    text += u'\n';
                YieldOnce();
                if (app.gStopRequested) {
                    app.gStopRequested = false;
                    stopped = true;
                    break;
                }
            }
            if (!stopped)
                rtfScriptLoadFileEdit->setPlainText(text);
        }
        YieldOnce();
    }
    cmdScriptLoadSTOP->hide();
    cmdScriptLoad->show();
    EnableScriptButtons(true);
}

void frmQA70NX_Script::cmdScriptLoadSTOP_Click() { tw::App().gStopRequested = true; }

void frmQA70NX_Script::cmdScriptSave_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    EnableScriptButtons(false);
    const QString text = rtfScriptLoadFileEdit->toPlainText();
    if (!text.isEmpty()) {
        tw::BusyCursor pointer;
        const QString name = tw::Dialogs::GetSaveFileName(this, QString(), tw::App().gLastFolder,
                                                          QStringLiteral("txt File (*.txt)|*.txt"))
                                 .trimmed();
        YieldOnce();
        if (!name.isEmpty()) {
            // A script file is single-byte text (it is read back as Latin-1):
            // a character beyond it would come back as "?", so it is refused.
            QString out = text;
            out.replace(u'\n', QStringLiteral("\r\n"));
            const auto beyond = std::find_if(out.cbegin(), out.cend(), [](QChar c) { return c.unicode() > 0xFF; });
            if (beyond != out.cend()) {
                tw::Dialogs::MsgBox(QStringLiteral("The script could not be saved: it holds \"%1\", a character a "
                                                   "script file cannot hold (only Latin-1 characters).")
                                        .arg(*beyond),
                                    tw::vbExclamation, QStringLiteral("Save Script"));
            } else if (tw::SaveWholeFile(name, out.toLatin1(), QStringLiteral("The script could not be saved"),
                                         QStringLiteral("Save Script"))) {
                RememberFolder(name);
            }
        }
    }
    EnableScriptButtons(true);
}

// The log never needs the board: these work while it waits inside a call. With no
// script running, the script's buttons stay off while the save asks and writes.
void frmQA70NX_Script::cmdSaveScriptLog_Click()
{
    const tw::FocusOnButton keep;  // its buttons go off: the focus stays on Save Log
    const bool alone = !busy_.busy();
    if (alone)
        EnableScriptButtons(false);
    log_.SaveLog(this);
    if (alone)
        EnableScriptButtons(true);
}

void frmQA70NX_Script::cmdEraseScriptLog_Click()
{
    log_.ClearLog();
}

// ---- the run ----------------------------------------------------------------------------

void frmQA70NX_Script::cmdLaunchScript_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    EnableScriptButtons(false);
    cmdLaunchScript->hide();
    cmdLaunchScriptSTOP->show();
    const QString text = rtfScriptLoadFileEdit->toPlainText();
    if (!text.isEmpty())
        rtfScriptLoadFileEdit->setReadOnly(true);
    tw::script::ScriptInterpreter interpreter{*this, session_, link_};
    interpreter.Run(text);
    rtfScriptLoadFileEdit->setReadOnly(false);
    cmdLaunchScriptSTOP->hide();
    cmdLaunchScript->show();
    EnableScriptButtons(true);
}

void frmQA70NX_Script::cmdLaunchScriptSTOP_Click() { tw::App().gStopRequested = true; }

void frmQA70NX_Script::cmdStopPolling_Click() { session_.bStopPolling = true; }

void frmQA70NX_Script::chkLoopOnScript_Click()
{
    const bool ticked = chkLoopOnScript->isChecked();
    tw::App().gScriptLoop = ticked;
    txtLOOPnumber->setVisible(ticked);
    lblLOOPnumber->setVisible(ticked);
}

void frmQA70NX_Script::cmdShowHelpScript_Click() { tw::ShowWindow(tw::win::ScriptHelp, cmdShowHelpScript->text()); }

// ---- what the interpreter shows -----------------------------------------------------------

void frmQA70NX_Script::showStopPolling(bool shown) { cmdStopPolling->setVisible(shown); }
QString frmQA70NX_Script::loopCountText() const { return txtLOOPnumber->text(); }
void frmQA70NX_Script::setLoopCountText(const QString& text) { txtLOOPnumber->setText(text); }
void frmQA70NX_Script::setPassCount(const QString& text) { lblLoopCount->setText(text); }
void frmQA70NX_Script::showPassCount(bool shown) { lblLoopCount->setVisible(shown); }

void frmQA70NX_Script::endLooping()
{
    chkLoopOnScript->setChecked(false);   // clears gScriptLoop and hides the count box
    txtLOOPnumber->setText(QStringLiteral("0"));
}
