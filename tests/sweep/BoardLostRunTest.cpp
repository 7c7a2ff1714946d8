// The reader board pulled out while a run that goes on by itself is under way
// (a loop box, an AUTO LOOP, a script loop, a detection run, a demo): an
// unplugged board answers every request at once with nothing, so such a run
// would go on pass after pass as fast as the machine goes, its log growing
// without end. The run ends by itself instead, as a stopped run ends, and the
// window says where its result goes that the board is not connected; plugged
// in again, the next start runs as before.

#include "DemoFile.h"
#include "ProgramWalk.h"

#include "shell/BoardWait.h"
#include "shell/Busy.h"
#include "shell/ConnectionStatus.h"
#include "shell/NoTagVerdict.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"
#include "simfield/SimBoard.h"
#include "simfield/frmSimulatedField.h"

#include "iso15693/Iso15693FamilyWindow.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"
#include "widgets/BlockMemoryPanel.h"
#include "shell/AppState.h"
#include "cards/frmQA70NX_ISO18092_UI.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "shell/AccessCodeDialog.h"
#include "shell/MainForm.h"
#include "script/frmQA70NX_Script.h"
#include "tools/DemoKitTools.h"
#include "tools/frmQA70NX_AutoDetectTool_UI.h"
#include "tools/frmQA70NX_TagDetection_UI.h"
#include "tools/frm_Type4A_TagEmulation_demo.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"
#include "dyntag/DynTagDemoPanel.h"
#include "dyntag/MemoryFilePanel.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "shell/Dialogs.h"
#include "console/ConsoleWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace sweep;

struct LostRun {
    const char* name;
    const char* menu;  // the menu item that opens the window
    QString window;
    std::function<void(QWidget*)> start;  // returns when the run has ended
    std::function<void(QWidget*)> stop;   // the user's stop
    std::function<QString(QWidget*)> log;
    // The lines the window shows its result in (a list's lines, a label, an answer box).
    std::function<QStringList(QWidget*)> result;
    int underWay = 3;  // requests sent before the board is pulled out
    // Requests the run may still send once the board is gone: the pass under way
    // ends, each of its exchanges with its reconnect.
    int mostAfterThePull = 40;
    // What the run needs of the field before each start, beyond the delivered desk.
    std::function<void(SimControl&)> ready{};
    // The words that name the lost board where the result goes.
    const char* lostWords = tw::kBoardLostReason;
};

Iso15693FamilyWindow* Family(QWidget* w) { return static_cast<Iso15693FamilyWindow*>(w); }
frmQA70NX_ISO15693_UI* Vlo(QWidget* w) { return static_cast<frmQA70NX_ISO15693_UI*>(w); }
frmQA70NX_Script* Script(QWidget* w) { return static_cast<frmQA70NX_Script*>(w); }

std::function<QString(QWidget*)> ScriptLog()
{
    return [](QWidget* w) { return Script(w)->scriptLog().LogText(); };
}

// A log's last line, where a window that says its results in its log says them last.
QStringList LastLineOf(const QString& log)
{
    const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QStringList{} : QStringList{lines.last()};
}

// The script's log is where its results go: its last line.
std::function<QStringList(QWidget*)> ScriptLastLine()
{
    return [](QWidget* w) { return LastLineOf(Script(w)->scriptLog().LogText()); };
}

frm_Type4A_TagEmulation_demo* Emulation(QWidget* w) { return static_cast<frm_Type4A_TagEmulation_demo*>(w); }

frmQA70NX_ISO18092_UI* Felica(QWidget* w) { return static_cast<frmQA70NX_ISO18092_UI*>(w); }
frmQA70NX_TagDetection_UI* Detection(QWidget* w) { return static_cast<frmQA70NX_TagDetection_UI*>(w); }
frmQA70NX_AutoDetectTool_UI* AutoDetect(QWidget* w) { return static_cast<frmQA70NX_AutoDetectTool_UI*>(w); }

// The detection tools' result label.
QLabel* ResultLabel(QWidget* w)
{
    if (auto* d = qobject_cast<frmQA70NX_TagDetection_UI*>(w))
        return d->panel().lblTagDetection_result;
    return static_cast<frmQA70NX_AutoDetectTool_UI*>(w)->panel().lblTagDetection_result;
}

// The box ticked or unticked as a user does it, by a click.
void Tick(QAbstractButton* box, bool on)
{
    if (box->isChecked() != on)
        box->click();
}

QStringList LinesOf(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

std::function<QString(QWidget*)> FamilyLog()
{
    return [](QWidget* w) { return Family(w)->LogText(); };
}

std::function<QStringList(QWidget*)> TagList()
{
    return [](QWidget* w) { return LinesOf(Family(w)->lstTransponderUID); };
}

// A family window's loop box ticked, then the command that loops while it is.
LostRun FamilyLoop(const char* name, const char* menu, const QString& window,
               std::function<QPushButton*(QWidget*)> command, std::function<QStringList(QWidget*)> result)
{
    return {name, menu, window,
            [command](QWidget* w) {
                Tick(Family(w)->chkLoop, true);
                command(w)->click();
            },
            [](QWidget* w) { Tick(Family(w)->chkLoop, false); }, FamilyLog(), std::move(result)};
}

LostRun InventoryLoop(const char* name, const char* menu, const QString& window)
{
    return FamilyLoop(name, menu, window, [](QWidget* w) { return Family(w)->cmdInventory; }, TagList());
}

frmQA70NX_ISO14443B_UI* ShortRange(QWidget* w) { return static_cast<frmQA70NX_ISO14443B_UI*>(w); }
frmQA70NX_VX40GM_UI* Vx40gm(QWidget* w) { return static_cast<frmQA70NX_VX40GM_UI*>(w); }

std::function<QString(QWidget*)> ShortRangeLog()
{
    return [](QWidget* w) { return ShortRange(w)->LogText(); };
}

// The short-range window's block view, where its reads and writes list their blocks.
std::function<QStringList(QWidget*)> BlockView()
{
    return [](QWidget* w) { return LinesOf(ShortRange(w)->memory->lstReadView); };
}

// The block panel's editor opened on a range (or the system area), its data typed,
// then Write; the AUTO LOOP (the program's loop flag the ISO15693 window's box sets)
// on when `looped`.
std::function<void(QWidget*)> ShortRangeWrite(bool systemArea, bool looped)
{
    return [systemArea, looped](QWidget* w) {
        iso14443b::BlockMemoryPanel* m = ShortRange(w)->memory;
        m->txtUserAddress[0]->setText(QStringLiteral("00"));
        m->txtUserAddress[1]->setText(QStringLiteral("7F"));
        (systemArea ? ShortRange(w)->cmd_ISO14443B_Write_SystemAreaAddressFF : ShortRange(w)->cmd_ISO14443B_Write)->click();
        m->PWData[0]->setText(QStringLiteral("5A 5A 5A 5A "));   // the one masked box of a block
        tw::App().gAutoLoop = looped;
        m->cmdWriteUser->click();
    };
}

// A family window's range over the whole user memory, then the command.
std::function<void(QWidget*)> WholeRange(std::function<void(QWidget*)> command)
{
    return [command](QWidget* w) {
        for (QLineEdit* box : Family(w)->txtUserSingleAddress) {
            if (!box)
                continue;
            const int digits = box->maxLength();
            box->setText(QString(digits, box == Family(w)->txtUserSingleAddress[0] ? u'0' : u'F'));
        }
        command(w);
    };
}

// The write panel opened, a block's data typed, then Write over the range.
std::function<void(QWidget*)> FamilyWrite()
{
    return [](QWidget* w) {
        Family(w)->cmdShowWriteSingleBlockData->click();
        Family(w)->PWData[0]->setText(QStringLiteral("11 22 33 44 "));
        Family(w)->cmdWriteUser->click();
    };
}

std::function<QStringList(QWidget*)> ResultLabelOf()
{
    return [](QWidget* w) { return QStringList{Family(w)->lblWriteTime->text()}; };
}

frmQA70NX_ZT52B_UI* Zt52b(QWidget* w) { return static_cast<frmQA70NX_ZT52B_UI*>(w); }

using Zt52bPart = std::function<QWidget*(frmQA70NX_ZT52B_UI*)>;

// A button of the type-4A tag window with its loop box ticked: the (expert)
// "loop" of the REQA buttons or "Loop on Anticollision"; `shown` is where the
// button shows what came back (a box or a label).
LostRun Zt52bLoop(const char* name, std::function<QAbstractButton*(frmQA70NX_ZT52B_UI*)> loopBox,
                  std::function<QPushButton*(frmQA70NX_ZT52B_UI*)> button, Zt52bPart shown)
{
    return {name, "ZT52B64", tw::win::ZT52B,
            [loopBox, button](QWidget* w) {
                Tick(loopBox(Zt52b(w)), true);
                button(Zt52b(w))->click();
            },
            [loopBox](QWidget* w) { Tick(loopBox(Zt52b(w)), false); },
            [](QWidget* w) { return Zt52b(w)->LogText(); },
            [shown](QWidget* w) {
                QWidget* place = shown(Zt52b(w));
                if (auto* box = qobject_cast<QLineEdit*>(place))
                    return QStringList{box->text()};
                return QStringList{static_cast<QLabel*>(place)->text()};
            }};
}

LostRun ReqaLoop(const char* name, std::function<QPushButton*(frmQA70NX_ZT52B_UI*)> button, Zt52bPart answer)
{
    return Zt52bLoop(name, [](frmQA70NX_ZT52B_UI* z) { return z->chkloopOnREQA; }, std::move(button),
                     std::move(answer));
}

LostRun AnticolLoop(const char* name, std::function<QPushButton*(frmQA70NX_ZT52B_UI*)> button)
{
    return Zt52bLoop(name, [](frmQA70NX_ZT52B_UI* z) { return z->chkLoopOnAnticol; }, std::move(button),
                     [](frmQA70NX_ZT52B_UI* z) { return z->lblAnticolisionProcessOutcome; });
}

frmQA70NX_VX40GR_UI* DynTag(QWidget* w) { return static_cast<frmQA70NX_VX40GR_UI*>(w); }

// Where a save of the tag's memory goes.
QString SavedMemoryFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("memory.bin"));
}

// The board's application on the desk's VX40GR64K starts a host-to-reader transfer
// of 2,000 bytes, its mailbox on and empty, as the board's application leaves it.
void HostSendsData(SimControl& sim)
{
    for (int i = 0; i < sim.TagCount(); ++i) {
        nlohmann::json tag = sim.TagState(i);
        if (tag.value("product", "") != "VX40GR64K")
            continue;
        tag["host"]["send"] = std::string(4000, 'A');
        tag["host"]["function"] = "0A";
        tag["dynamicRegisters"]["MB_CTRL_Dyn"] = "01";
        tag.erase("mailbox");
        ASSERT_TRUE(sim.SetTagState(i, tag)) << sim.LastError();
        return;
    }
    FAIL() << "no VX40GR64K on the desk";
}


// A demo's verdict: the failure lines ("!!! ... !!!") its last run wrote to the log,
// the run's set-up line opening it.
std::function<QStringList(QWidget*)> DemoVerdict(std::function<QString(QWidget*)> log)
{
    return [log](QWidget* w) {
        const QString text = log(w);
        const qsizetype start = text.lastIndexOf(QLatin1String("-> DEMO SETTING"));
        return text.mid(std::max<qsizetype>(start, 0)).split(QStringLiteral("\r\n")).filter(QStringLiteral("!!!"));
    };
}

// The dynamic tag's save of its memory to a file; `result` is where it is read.
LostRun MemorySave(const char* name, std::function<QStringList(QWidget*)> result, const char* lostWords)
{
    return {name, "VX40GR64K", tw::win::VX40GR,
            [](QWidget* w) {
                tw::DialogDouble::current()->answerText(SavedMemoryFile());
                DynTag(w)->memoryFilePanel->cmdSaveFileFromEEPROM->click();
            },
            [](QWidget* w) { DynTag(w)->memoryFilePanel->cmdStopTransferFile->click(); },
            [](QWidget* w) { return DynTag(w)->log().LogText(); }, std::move(result), 3, 40, nullptr, lostWords};
}

std::vector<LostRun> Runs()
{
    return {
        InventoryLoop("VLO2K inventory loop", "VLO2K", tw::win::ISO15693),
        FamilyLoop("VLO2K anticollision loop", "VLO2K", tw::win::ISO15693,
                   [](QWidget* w) { return Vlo(w)->cmdAntiCollisionIso15693; }, TagList()),
        FamilyLoop("VLO2K anticollision loop, tags added", "VLO2K", tw::win::ISO15693,
                   [](QWidget* w) { return Vlo(w)->cmdAntiCollisionIso15693_NoErase; }, TagList()),
        {"VLO2K AUTO LOOP of Reset to ready", "VLO2K", tw::win::ISO15693,
         [](QWidget* w) {
             Tick(Family(w)->chkUserLoop, true);
             Family(w)->txtLOOPnumber->setText(QStringLiteral("0"));  // no end of its own
             Vlo(w)->cmdResetToReady->click();
         },
         [](QWidget* w) { Tick(Family(w)->chkUserLoop, false); }, FamilyLog(),
         [](QWidget* w) { return QStringList{Family(w)->lblWriteTime->text()}; }},
        InventoryLoop("VX40GM inventory loop", "VX40GM512", tw::win::VX40GM),
        InventoryLoop("VX40GR inventory loop", "VX40GR64K", tw::win::VX40GR),
        InventoryLoop("PWM tag inventory loop", "VX40GR02K-W2", tw::win::VX40GR_PWM),
        {"PWM tag AUTO LOOP of send EOF", "VX40GR02K-W2", tw::win::VX40GR_PWM,
         [](QWidget* w) {
             Tick(Family(w)->chkUserLoop, true);
             Family(w)->txtLOOPnumber->setText(QStringLiteral("0"));  // no end of its own
             static_cast<frmQA70NX_VX40GR_PWM_UI*>(w)->cmdSendEOF->click();
         },
         [](QWidget* w) { Tick(Family(w)->chkUserLoop, false); }, FamilyLog(),
         [](QWidget* w) {
             return QStringList{static_cast<frmQA70NX_VX40GR_PWM_UI*>(w)->txt_VX40GR_PWM_answer_Explanation->text()};
         }},
        {"script tool loop", "Script tool", tw::win::Script,
         [](QWidget* w) {
             Script(w)->rtfScriptLoadFileEdit->setPlainText(
                 QStringLiteral("QA70NXDLL_SELECT, 010D\nQA70NX_SENDRECV, 260100\nQA70NX_SENDRECV, 022000"));
             Script(w)->chkLoopOnScript->setChecked(true);
             Script(w)->cmdLaunchScript->click();
         },
         [](QWidget* w) { Script(w)->cmdLaunchScriptSTOP->click(); },
         ScriptLog(), ScriptLastLine()},
        {"script tool polling line", "Script tool", tw::win::Script,
         [](QWidget* w) {
             // No answer ever equals 00: the line polls until it is stopped.
             Script(w)->rtfScriptLoadFileEdit->setPlainText(QStringLiteral(
                 "QA70NXDLL_SELECT, 010D\nQA70NX_SENDRECV_POLLING_UNTIL_ANSWER, 260100, 00\nREM, polling over"));
             Script(w)->cmdLaunchScript->click();
         },
         [](QWidget* w) { Script(w)->cmdLaunchScriptSTOP->click(); },
         ScriptLog(), ScriptLastLine()},
        {"short-range anticollision loop", "BRN4K", tw::win::ISO14443B,
         [](QWidget* w) {
             Tick(ShortRange(w)->chkAnticollisionLoop, true);
             ShortRange(w)->cmd_ISO14443B_Anticollision->click();
         },
         [](QWidget* w) { Tick(ShortRange(w)->chkAnticollisionLoop, false); }, ShortRangeLog(),
         [](QWidget* w) { return QStringList{ShortRange(w)->txt_ISO14443B_answer->text()}; }},
        {"short-range AUTO LOOP read", "BRN4K", tw::win::ISO14443B,
         [](QWidget* w) {
             ShortRange(w)->memory->txtUserAddress[0]->setText(QStringLiteral("00"));
             ShortRange(w)->memory->txtUserAddress[1]->setText(QStringLiteral("7F"));
             tw::App().gAutoLoop = true;   // the program's loop flag, as the ISO15693 window's box leaves it
             ShortRange(w)->cmd_ISO14443B_Read->click();
         },
         [](QWidget* w) { ShortRange(w)->memory->cmdStopCommand->click(); }, ShortRangeLog(), BlockView()},
        {"block panel AUTO LOOP write @FF", "BRN4K", tw::win::ISO14443B, ShortRangeWrite(true, true),
         [](QWidget* w) { ShortRange(w)->memory->cmdCancelWriteTest->click(); }, ShortRangeLog(), BlockView()},
        {"block panel range write", "BRN4K", tw::win::ISO14443B, ShortRangeWrite(false, false),
         [](QWidget* w) { ShortRange(w)->memory->cmdCancelWriteTest->click(); }, ShortRangeLog(), BlockView()},
        {"VLO2K long read", "VLO2K", tw::win::ISO15693,
         WholeRange([](QWidget* w) { Family(w)->cmdReadSingleBlock->click(); }),
         [](QWidget* w) { Family(w)->cmdStopCommand->click(); }, FamilyLog(), ResultLabelOf()},
        {"VLO2K range write", "VLO2K", tw::win::ISO15693, WholeRange(FamilyWrite()),
         [](QWidget* w) { Vlo(w)->cmdCancelWriteTest->click(); }, FamilyLog(), ResultLabelOf()},
        {"VX40GM long read", "VX40GM512", tw::win::VX40GM,
         WholeRange([](QWidget* w) { Family(w)->cmdReadSingleBlock->click(); }),
         [](QWidget* w) { Family(w)->cmdStopCommand->click(); }, FamilyLog(), ResultLabelOf()},
        {"VX40GM range write", "VX40GM512", tw::win::VX40GM, WholeRange(FamilyWrite()),
         [](QWidget* w) { Vx40gm(w)->cmdCancelWriteUser->click(); }, FamilyLog(), ResultLabelOf()},
        {"tag emulation demo", "NFC Type 4A Tag Emulation demo for QC70NX && QB70NX", tw::win::TagEmulationDemo,
         [](QWidget* w) { Emulation(w)->cmd_Activate_TagEmulation->click(); },
         [](QWidget* w) { Emulation(w)->cmdStopEmergency->click(); },
         [](QWidget* w) { return Emulation(w)->RichTextBoxLog->toPlainText(); },
         [](QWidget* w) { return QStringList{Emulation(w)->txtAnswer->text()}; },
         8},   // past its set-up, waiting for a reader's field
        {"FeliCa polling loop", "ISO18092 Cards commands", tw::win::ISO18092,
         [](QWidget* w) {
             Tick(Felica(w)->chkReqCLoop, true);
             Felica(w)->cmd_ISO18092_Polling->click();
         },
         [](QWidget* w) { Tick(Felica(w)->chkReqCLoop, false); }, [](QWidget* w) { return Felica(w)->LogText(); },
         [](QWidget* w) { return QStringList{Felica(w)->txt_ISO18092_answer->text()}; }},
        {"tag detection loop", "Tag Detection tool", tw::win::TagDetection,
         [](QWidget* w) {
             Tick(Detection(w)->chkLoop, true);
             Detection(w)->cmd_TagDetection_Detection->click();
         },
         [](QWidget* w) { Tick(Detection(w)->chkLoop, false); },
         [](QWidget* w) { return Detection(w)->log().LogText(); },
         [](QWidget* w) { return QStringList{ResultLabel(w)->text()}; }, 6},
        {"auto-detect loop", "Auto Detect tool", tw::win::AutoDetect,
         [](QWidget* w) {
             AutoDetect(w)->optLoopAutoDetectionTool[frmQA70NX_AutoDetectTool_UI::InfiniteLoop]->setChecked(true);
             AutoDetect(w)->cmd_Auto_Detection_Process->click();
         },
         [](QWidget* w) { AutoDetect(w)->cmdStopLoop->click(); },
         [](QWidget* w) { return AutoDetect(w)->log().LogText(); },
         [](QWidget* w) { return QStringList{ResultLabel(w)->text()}; }, 6,
         200},   // a pass probes every air interface, each probe a few exchanges
        ReqaLoop("type-4A REQA loop", [](frmQA70NX_ZT52B_UI* z) { return z->cmd_ISO14443A_REQA; },
                 [](frmQA70NX_ZT52B_UI* z) { return z->txt_ISO14443A_answer; }),
        ReqaLoop("type-4A raw REQA loop", [](frmQA70NX_ZT52B_UI* z) { return z->cmd_ISO14443A_REQA_Raw; },
                 [](frmQA70NX_ZT52B_UI* z) { return z->txtAnswerFrame(); }),
        AnticolLoop("type-4A one-tag anticollision loop",
                    [](frmQA70NX_ZT52B_UI* z) { return z->cmd_ISO14443A_Anticol_Process_QA70NX; }),
        AnticolLoop("type-4A multi-tag anticollision loop",
                    [](frmQA70NX_ZT52B_UI* z) { return z->cmd_ISO14443A_MultiTags_Process_QA70NX; }),
        {"dynamic tag reader-to-host demo", "VX40GR64K", tw::win::VX40GR,
         [](QWidget* w) {
             DynTag(w)->tabStripchoice->setCurrentIndex(7);
             DynTag(w)->demoPanel->optLogManagement[0]->setChecked(true);
             tw::DialogDouble::current()->answerText(DemoFile());
             DynTag(w)->demoPanel->cmdLoadfile_BINARY->click();
             DynTag(w)->demoPanel->cmd_START_R2H_DEMOS->click();
         },
         [](QWidget* w) { DynTag(w)->demoPanel->cmdStop_R2H_Demo->click(); },
         [](QWidget* w) { return DynTag(w)->log().LogText(); },
         DemoVerdict([](QWidget* w) { return DynTag(w)->log().LogText(); }), 8},
        {"dynamic tag host-to-reader demo", "VX40GR64K", tw::win::VX40GR,
         [](QWidget* w) {
             DynTag(w)->tabStripchoice->setCurrentIndex(7);
             DynTag(w)->demoPanel->optDemo[4]->click();   // "H2R Data transfer"
             DynTag(w)->demoPanel->optLogManagement[0]->setChecked(true);
             DynTag(w)->demoPanel->cmd_START_H2R_DEMOS->click();
         },
         [](QWidget* w) { DynTag(w)->demoPanel->cmdStop_H2R_Demo->click(); },
         [](QWidget* w) { return DynTag(w)->log().LogText(); },
         DemoVerdict([](QWidget* w) { return DynTag(w)->log().LogText(); }), 8, 40, HostSendsData},
        // The memory-file transfers name the lost link and the block they stopped at.
        MemorySave("dynamic tag save of its memory to a file",
                   [](QWidget* w) { return QStringList{DynTag(w)->txt_VX40GR_answer_Explanation->text()}; },
                   "the USB link to the board was lost"),
        // Its small answer box, which shows each read's answer, names the lost board too.
        MemorySave("dynamic tag save of its memory to a file, its answer box",
                   [](QWidget* w) { return QStringList{DynTag(w)->memoryFilePanel->txtAnswer->text()}; },
                   tw::kBoardLostReason),
        {"PicoPass read of the whole memory", "PICOPASS", tw::win::PicoPass,
         [](QWidget* w) {
             auto* p = static_cast<frmQA70NX_PicoPass_UI*>(w);
             p->memory->txtUserAddress[0]->setText(QStringLiteral("00"));
             p->memory->txtUserAddress[1]->setText(QStringLiteral("FF"));
             p->cmdReadUser[1]->click();
         },
         [](QWidget* w) { static_cast<frmQA70NX_PicoPass_UI*>(w)->memory->cmdStopCommand->click(); },
         [](QWidget* w) { return static_cast<frmQA70NX_PicoPass_UI*>(w)->LogText(); },
         [](QWidget* w) { return LinesOf(static_cast<frmQA70NX_PicoPass_UI*>(w)->memory->lstReadView); }},
        {"B-prime read of the whole memory", "VX40GQ-PRIME", tw::win::ISO14443B_BPRIME,
         [](QWidget* w) {
             auto* p = static_cast<frmQA70NX_ISO14443B_BPRIME_UI*>(w);
             p->memory->txtUserAddress[0]->setText(QStringLiteral("00"));
             p->memory->txtUserAddress[1]->setText(QStringLiteral("1F"));
             p->cmd_ISO14443Bprime_Read->click();
         },
         [](QWidget* w) { static_cast<frmQA70NX_ISO14443B_BPRIME_UI*>(w)->memory->cmdStopCommand->click(); },
         [](QWidget* w) { return static_cast<frmQA70NX_ISO14443B_BPRIME_UI*>(w)->LogText(); },
         [](QWidget* w) { return LinesOf(static_cast<frmQA70NX_ISO14443B_BPRIME_UI*>(w)->memory->lstReadView); }},
    };
}

bool NamesLostBoard(const QStringList& lines, const char* words = tw::kBoardLostReason)
{
    return !lines.filter(QLatin1String(words), Qt::CaseInsensitive).isEmpty();
}

// A list command whose call and repeat both read "link lost" while the board is there.
struct RepeatFailing {
    const char* menu;
    QString window;
    std::function<QPushButton*(QWidget*)> command;
    // Where the window puts the outcome of a pass without a tag, beside the list.
    std::function<QStringList(QWidget*)> outcome;
};

class BoardLostRun : public ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        StartOnTheDeliveredDesk();
    }

    int Requests() const { return int(sim.Trace().size()); }

    // The window its menu item opens; null when the item or the window is not there.
    // An item that asks for the access code (the B-prime window's) is given it.
    QPointer<QWidget> Open(const char* menu, const QString& window)
    {
        QAction* item = MenuItem(menu);
        if (!item)
            return nullptr;
        main->runPasswordDialog = [](frm_Password& d) {
            d.txtPassword->setText(tw::ConfiguredAccessCode());
            d.cmdOK->click();
            return d.result();
        };
        item->trigger();
        Settle();
        return tw::Windows().find(window);
    }

    // Starts the run and, once it has sent `underWay` requests, does `then`;
    // should the run not end by itself, it is stopped after a while, so that the
    // test ends. False when it had to be stopped.
    bool RunUntilItEnds(const LostRun& r, QPointer<QWidget> w, const std::function<void()>& then)
    {
        const int before = Requests();
        bool done = false, rescued = false;
        QElapsedTimer clock;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!w || tw::RunningCommands() == 0)
                return;
            if (!done && Requests() >= before + r.underWay) {
                done = true;
                clock.start();
                then();
            } else if (done && clock.elapsed() > 3000 && !rescued) {
                rescued = true;
                r.stop(w);
            }
        });
        watch.start(0);
        r.start(w);
        watch.stop();
        EXPECT_TRUE(done) << "the run was under way";
        return !rescued;
    }

    // The command clicked once as the desk answers it, then again with its call (sent through
    // `call`) answered "link lost" twice; the list it leaves must be `listed`.
    void CheckRepeatFailing(const RepeatFailing& row, const char* call, const QStringList& listed)
    {
        SCOPED_TRACE(row.menu);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        QPointer<QWidget> w = Open(row.menu, row.window);
        ASSERT_TRUE(w) << row.menu;
        ASSERT_TRUE(sim.ClearTrace());
        row.command(w)->click();
        Settle();
        const QStringList sent = sim.RequestsOf(call);
        ASSERT_EQ(sent.size(), 1);
        ASSERT_GE(LinesOf(Family(w)->lstTransponderUID).size(), 3) << "a tag of the desk answered";

        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(sim.FailNextRequest(sent.constFirst().toStdString())) << sim.LastError();
        ASSERT_TRUE(sim.ClearTrace());
        row.command(w)->click();
        Settle();
        // The reconnect's own set-up may go through the same call.
        EXPECT_EQ(sim.RequestsOf(call).count(sent.constFirst()), 2) << "the call and its repeat";
        // Between them the reconnect found the link and selected the protocol again.
        EXPECT_TRUE(sim.CallNames().contains(QStringLiteral("QA70NXDll_Select"))) << sim.CallNames().join(u' ').toStdString();
        EXPECT_EQ(LinesOf(Family(w)->lstTransponderUID), listed)
            << LinesOf(Family(w)->lstTransponderUID).join(u'|').toStdString();
        const QStringList outcome = row.outcome(w);
        EXPECT_FALSE(NamesLostBoard(outcome)) << outcome.join(u'|').toStdString();
        EXPECT_FALSE(Family(w)->LogText().contains(QLatin1String(tw::kBoardNotConnected)));
        tw::Windows().close(row.window);
        Settle();
    }
};

TEST_F(BoardLostRun, ARunMeetingALostBoardEndsAndSaysSoThenRunsAgainOncePluggedIn)
{
    constexpr qsizetype kMostLogAfterThePull = 4000;
    for (const LostRun& r : Runs()) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        QPointer<QWidget> w = Open(r.menu, r.window);
        ASSERT_TRUE(w) << r.menu;

        if (r.ready)
            r.ready(sim);
        qsizetype logAtPull = 0;
        int requestsAtPull = 0;
        const bool endedByItself = RunUntilItEnds(r, w, [&] {
            logAtPull = r.log(w).size();
            requestsAtPull = Requests();
            sim.SetUsbPresent(false);
        });
        ASSERT_TRUE(w);
        EXPECT_TRUE(endedByItself) << "the run went on against the lost board";
        EXPECT_LE(Requests() - requestsAtPull, r.mostAfterThePull);
        EXPECT_LE(r.log(w).size() - logAtPull, kMostLogAfterThePull) << r.log(w).right(1500).toStdString();
        // The lost-board line closes the run: no reconnect or request is logged after it.
        const QString afterPull = r.log(w).mid(logAtPull);
        const qsizetype said = afterPull.lastIndexOf(QLatin1String(tw::kBoardNotConnected));
        if (said >= 0) {
            const QString afterLine = afterPull.mid(said);
            EXPECT_FALSE(afterLine.contains(QLatin1String(">>> "))) << afterPull.mid(std::max<qsizetype>(0, said - 1500)).toStdString();
        }
        const QStringList shown = r.result(w);
        EXPECT_TRUE(NamesLostBoard(shown, r.lostWords)) << shown.join(u'|').toStdString();
        EXPECT_FALSE(shown.contains(QString())) << "no empty line: " << shown.join(u'|').toStdString();
        EXPECT_EQ(tw::RunningCommands(), 0);

        // Plugged in again: the next start runs until the user stops it.
        ASSERT_TRUE(sim.SetUsbPresent(true));
        if (r.ready)
            r.ready(sim);
        const qsizetype logAtPlug = r.log(w).size();
        const bool endedAgain = RunUntilItEnds(r, w, [&] { r.stop(w); });
        EXPECT_TRUE(endedAgain);
        EXPECT_FALSE(NamesLostBoard(r.result(w), r.lostWords)) << r.result(w).join(u'|').toStdString();
        EXPECT_FALSE(r.log(w).mid(logAtPlug).contains(QLatin1String(tw::kBoardNotConnected)));
        tw::Windows().close(r.window);
        Settle();
    }
}

}  // namespace

namespace {

// A command that sends a request or a few (no loop of its own) with the board pulled out
// before the click: the place that shows its result names the lost board in one line,
// never "OK" nor the "error" lines of answers that never came; plugged in again, the
// same command no longer names it.
struct LostCommand {
    const char* name;
    const char* menu;
    QString window;
    std::function<void(QWidget*)> send;
    std::function<QStringList(QWidget*)> shown;
    int chip = 1;  // the reader chip the program starts on
    // The words that name the lost board where the result goes.
    const char* lostWords = tw::kBoardLostReason;
};

frmQA70NX_ISO14443A_UI* CardsA(QWidget* w) { return static_cast<frmQA70NX_ISO14443A_UI*>(w); }

ReaderChipConsole* Console(QWidget* w) { return static_cast<ReaderChipConsole*>(w); }

// A console's send button: its answer box and the explanation boxes it shows.
template <size_t N>
LostCommand ConsoleSend(const char* name, int chip, const char* menu, const QString& window,
                        QPushButton* ReaderChipConsole::*button, QLineEdit* ReaderChipConsole::*answer,
                        std::array<QLineEdit*, N> ReaderChipConsole::*explain)
{
    return {name, menu, window, [button](QWidget* w) { (Console(w)->*button)->click(); },
            [answer, explain](QWidget* w) {
                QStringList lines{(Console(w)->*answer)->text()};
                for (QLineEdit* box : Console(w)->*explain)
                    if (box && !box->isHidden())
                        lines << box->text();
                return lines;
            },
            chip,
            // The consoles tell a failed transaction by the reader library's own words.
            "Transaction error"};
}

std::vector<LostCommand> Commands()
{
    std::vector<LostCommand> commands = {
        {"ISO14443-A type 2 Read", "ISO14443-A Cards commands", tw::win::ISO14443A,
         [](QWidget* w) { CardsA(w)->cmd_ISO14443A_Read->click(); },
         [](QWidget* w) { return LinesOf(CardsA(w)->lstReadView); }},
        {"Topaz Read", "TOPAZ", tw::win::ISO14443A, [](QWidget* w) { CardsA(w)->cmd_ISO14443A_Read->click(); },
         [](QWidget* w) { return LinesOf(CardsA(w)->lstReadView); }},
    };
    using C = ReaderChipConsole;
    const struct {
        int chip;
        const char* menu;
        QString window;
    } consoles[] = {{0, "QA70NX commands", tw::win::ConsoleQA70NX},
                    {1, "QB70NX commands", tw::win::ConsoleQB70NX},
                    {2, "QC70NX commands", tw::win::ConsoleQC70NX}};
    for (const auto& console : consoles) {
        commands.push_back(ConsoleSend("protocol select", console.chip, console.menu, console.window, &C::cmdSendCommandCode02,
                                       &C::txtCommandCode02Answer, &C::txtCommandCode02AnswerExplain));
        commands.push_back(ConsoleSend("idle", console.chip, console.menu, console.window, &C::cmdSendCommandCode07,
                                       &C::txtCommandCode07Answer, &C::txtCommandCode07AnswerExplain));
        commands.push_back(ConsoleSend("generic frame", console.chip, console.menu, console.window, &C::cmdSendCommandCodeXX,
                                       &C::txtCommandCodeXXAnswer, &C::txtCommandCodeXXAnswerExplain));
    }
    return commands;
}

bool ReadsOk(const QStringList& lines)
{
    static const QRegularExpression ok(QStringLiteral("\\bOK\\b"));
    return !lines.filter(ok).isEmpty();
}

TEST_F(BoardLostRun, ACommandMeetingALostBoardSaysSoWhereItsResultGoes)
{
    for (const LostCommand& c : Commands()) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.menu);
        ASSERT_TRUE(StartOnChip(c.chip)) << sim.LastError();
        QPointer<QWidget> w = Open(c.menu, c.window);
        ASSERT_TRUE(w) << c.menu;

        sim.SetUsbPresent(false);
        c.send(w);
        Settle();
        ASSERT_TRUE(w);
        const QStringList shown = c.shown(w);
        EXPECT_TRUE(NamesLostBoard(shown, c.lostWords)) << shown.join(u'|').toStdString();
        EXPECT_FALSE(ReadsOk(shown)) << shown.join(u'|').toStdString();
        EXPECT_EQ(shown.size(), 1) << "the reason alone: " << shown.join(u'|').toStdString();
        EXPECT_EQ(tw::RunningCommands(), 0);

        ASSERT_TRUE(sim.SetUsbPresent(true));
        c.send(w);
        Settle();
        EXPECT_FALSE(NamesLostBoard(c.shown(w), c.lostWords)) << c.shown(w).join(u'|').toStdString();
        tw::Windows().close(c.window);
        Settle();
    }
}

}  // namespace

namespace {

// The auto detection's pass probes every air interface, each probe a few exchanges and
// each of those its reconnect: found gone, the board leaves the later probes out (and the
// short-range passes end within their slots), so the pass under way ends within a probe.
TEST_F(BoardLostRun, TheAutoDetectionPassLeavesItsLaterProbesOutOnceTheBoardIsGone)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    QAction* item = MenuItem("Auto Detect tool");
    ASSERT_NE(item, nullptr);
    item->trigger();
    Settle();
    QPointer<QWidget> w = tw::Windows().find(tw::win::AutoDetect);
    ASSERT_TRUE(w);
    const std::vector<LostRun> runs = Runs();
    const auto at = std::find_if(runs.begin(), runs.end(), [](const LostRun& run) { return run.window == tw::win::AutoDetect; });
    ASSERT_NE(at, runs.end());
    const LostRun& r = *at;
    int requestsAtPull = 0;
    EXPECT_TRUE(RunUntilItEnds(r, w, [&] {
        requestsAtPull = Requests();
        sim.SetUsbPresent(false);
    }));
    EXPECT_LE(Requests() - requestsAtPull, 40);
    EXPECT_TRUE(NamesLostBoard(r.result(w)));
}

}  // namespace

namespace {

// One call answered "link lost" while the board stays plugged in is a fault of that call,
// not the board gone: the run that met it goes on until the user stops it, its reconnect
// finding the link there, and nothing it shows names a lost board.
TEST_F(BoardLostRun, ARunWhoseCallIsAnsweredLinkLostOnceWithTheBoardThereGoesOn)
{
    constexpr int kRequestsAfterTheFault = 20;
    const char* const names[] = {"tag emulation demo"};
    const std::vector<LostRun> runs = Runs();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto at = std::find_if(runs.begin(), runs.end(),
                                     [name](const LostRun& run) { return QLatin1String(run.name) == QLatin1String(name); });
        ASSERT_NE(at, runs.end());
        const LostRun& r = *at;
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        QPointer<QWidget> w = Open(r.menu, r.window);
        ASSERT_TRUE(w) << r.menu;
        if (r.ready)
            r.ready(sim);

        const int before = Requests();
        int faultAt = -1;
        bool stopped = false;
        QElapsedTimer clock;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!w || tw::RunningCommands() == 0 || stopped)
                return;
            if (faultAt < 0 && Requests() >= before + r.underWay) {
                ASSERT_TRUE(sim.FailNextCalls(1)) << sim.LastError();
                faultAt = Requests();
                clock.start();
            } else if (faultAt >= 0 && (Requests() >= faultAt + kRequestsAfterTheFault || clock.elapsed() > 5000)) {
                stopped = true;
                r.stop(w);
            }
        });
        watch.start(0);
        r.start(w);
        watch.stop();
        ASSERT_TRUE(w);
        ASSERT_GE(faultAt, 0) << "the run was under way";
        EXPECT_TRUE(stopped) << "the run ended by itself after the one fault";
        EXPECT_GE(Requests(), faultAt + kRequestsAfterTheFault) << "the run went on sending";
        const nlohmann::json trace = sim.Trace();
        EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const nlohmann::json& e) { return e.value("status", 0) == 5; }))
            << "the fault struck";
        EXPECT_FALSE(NamesLostBoard(r.result(w), r.lostWords)) << r.result(w).join(u'|').toStdString();
        EXPECT_FALSE(r.log(w).contains(QLatin1String(tw::kBoardNotConnected)));
        EXPECT_EQ(tw::RunningCommands(), 0);
        tw::Windows().close(r.window);
        Settle();
    }
}

// The memory buffer, where these windows put "No detected answer".
QStringList TagMemory(QWidget*) { return tw::App().gTagMemory.Items(); }

std::function<QStringList(QWidget*)> NothingBeside()
{
    return [](QWidget*) { return QStringList{}; };
}

std::function<QStringList(QWidget*)> DynTagOutcome()
{
    return [](QWidget* w) { return TagMemory(w) << DynTag(w)->txt_VX40GR_answer_Explanation->text(); };
}

std::function<QStringList(QWidget*)> PwmOutcome()
{
    return [](QWidget* w) {
        return QStringList{static_cast<frmQA70NX_VX40GR_PWM_UI*>(w)->txt_VX40GR_PWM_answer_Explanation->text()};
    };
}

// A list command's call is answered "link lost", the reconnect finds the board there, and
// the repeat is answered "link lost" again: the list shows its header and, where the tags
// would stand, that no answer came; it neither stays blank nor says the board is gone,
// nor does the place where the window puts the outcome of a pass without a tag.
TEST_F(BoardLostRun, AnInventoryWhoseRepeatFailsWithTheBoardThereListsItsHeaderAndVerdict)
{
    const auto inventory = [](QWidget* w) { return Family(w)->cmdInventory; };
    const RepeatFailing windows[] = {
        {"VLO2K", tw::win::ISO15693, inventory, NothingBeside()},
        {"VX40GR64K", tw::win::VX40GR, inventory, DynTagOutcome()},
        {"VX40GR02K-W2", tw::win::VX40GR_PWM, inventory, PwmOutcome()},
        {"VX40GM512", tw::win::VX40GM, inventory,
         [](QWidget* w) { return TagMemory(w) << Vx40gm(w)->txt_VX40GM_answer_Explanation->text(); }},
    };
    for (const RepeatFailing& row : windows)
        CheckRepeatFailing(row, "QA70NXDll_SendReceive",
                           {QStringLiteral("   \tDSFID\tUID"), QStringLiteral("!!! INVENTORY FAIL : No detected answer")});
}

// The anticollision the board runs, its call failing the same way.
TEST_F(BoardLostRun, ABoardAnticollisionWhoseRepeatFailsWithTheBoardThereListsItsHeaderAndVerdict)
{
    const RepeatFailing windows[] = {
        {"VLO2K", tw::win::ISO15693, [](QWidget* w) { return Vlo(w)->cmdAntiCollisionIso15693; }, NothingBeside()},
        {"VX40GR64K", tw::win::VX40GR, [](QWidget* w) { return DynTag(w)->cmdAntiCollisionVX40GR; }, DynTagOutcome()},
        {"VX40GR02K-W2", tw::win::VX40GR_PWM,
         [](QWidget* w) { return static_cast<frmQA70NX_VX40GR_PWM_UI*>(w)->cmdAntiCollisionVX40GR_PWM; }, PwmOutcome()},
    };
    for (const RepeatFailing& row : windows)
        CheckRepeatFailing(row, "QA70NXDll_CVCmd",
                           {QStringLiteral(" Nb\tDSFID\tUID"), QStringLiteral("!!! ANTICOLLISION FAIL : No detected answer")});
}

}  // namespace

namespace {

// When the cable goes, against the call that meets it.
enum class Pull {
    BeforeTheCall,      // pulled out before the click
    DuringTheFirstTry,  // while the board waits on the first try
    // The first try finds the link lost and the reconnect's handle checks still see the
    // board: the cable goes right after them, and the repeat meets it pulled.
    AfterTheReconnect,
    // The field window's Load cuts the first try (a Load opens the link anew, as a
    // plug does); the cable goes once the reconnect has found the board again, while
    // the call sent again is under way.
    LoadThenTheResentCall,
};

const char* PullName(Pull p)
{
    switch (p) {
    case Pull::BeforeTheCall: return "unplugged before the call";
    case Pull::DuringTheFirstTry: return "unplugged during the first try";
    case Pull::AfterTheReconnect: return "unplugged after the reconnect found the board";
    case Pull::LoadThenTheResentCall: return "a Load, then unplugged during the resent call";
    }
    return "";
}

// Does `then` at the first turn of the event loop that finds `when` true.
class AtATurn {
public:
    AtATurn(std::function<bool()> when, std::function<void()> then)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, when = std::move(when), then = std::move(then)] {
            if (!when())
                return;
            timer_.stop();
            done_ = true;
            then();
        });
        timer_.start();
    }
    bool done() const { return done_; }

private:
    QTimer timer_;
    bool done_ = false;
};

// A moment inside the run: the board waits inside one of its calls, or the run,
// having had an answer from the air, yields between two of them. A run of short
// exchanges gets the board's turn only once a frame has gone by without a pause of
// the program, which a slow build may never see, so its yields count too.
bool InsideTheRun(const SimControl& sim)
{
    return tw::BoardWaiting() ||
           (tw::RunningCommands() > 0 && !sim.RequestsOf("QA70NXDll_SendReceive").isEmpty());
}

// The reconnect found the link since the trace was last cleared (a Load clears it).
bool ReconnectFoundTheLink(const SimControl& sim)
{
    for (const nlohmann::json& e : sim.Trace())
        if (e.value("fn", "") == "QA70NXDLL_USBhandlecheck" && e.value("status", -1) == 0)
            return true;
    return false;
}

// The desk of the consoles' rows: one VLO2K, the air time on.
constexpr const char* kOneVlo2kDesk =
    R"({"chip":"QB70NX","airTime":true,"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"}]})";

// A call of the table: its run, and what its window is made ready with before the
// cable is touched (a console's command chosen: the choice runs a reconnect of its own).
struct PullRow {
    LostRun run;
    std::function<void(QWidget*)> prepare = [](QWidget*) {};
    // The moments the call has no such moment in (see each row).
    std::vector<Pull> without = {};
};

// A console's send: its log's last line, where the lost board is said, and its answer box.
PullRow ConsoleRow(const char* name, const char* command, std::function<void(ReaderChipConsole*)> fill,
                   QPushButton* ReaderChipConsole::*send, QLineEdit* ReaderChipConsole::*answer,
                   std::function<void(SimControl&)> ready)
{
    LostRun run{name, "QB70NX commands", tw::win::ConsoleQB70NX,
                [send](QWidget* w) { (Console(w)->*send)->click(); }, [](QWidget*) {},
                [](QWidget* w) { return Console(w)->log().LogText(); },
                [answer](QWidget* w) {
                    return QStringList{(Console(w)->*answer)->text()} << LastLineOf(Console(w)->log().LogText());
                },
                3, 40, std::move(ready), tw::kBoardNotConnected};
    return {std::move(run), [command, fill](QWidget* w) {
                ASSERT_TRUE(Console(w)->chooseCommand(QString::fromLatin1(command)));
                fill(Console(w));
            }};
}

using Tools = frmQA70NX_DemoKit_tools;

// A call of the tool box that it repeats on a lost link: its log's last line.
PullRow ToolBoxRow(const char* name, Tools::Call call)
{
    LostRun run{name, "Tool box", tw::win::DemoKitTools,
                [call](QWidget* w) { static_cast<Tools*>(w)->call(call).button->click(); }, [](QWidget*) {},
                [](QWidget* w) { return static_cast<Tools*>(w)->log().LogText(); },
                [](QWidget* w) { return LastLineOf(static_cast<Tools*>(w)->log().LogText()); },
                3, 40, nullptr, tw::kBoardNotConnected};
    // Its calls never wait on the board: no moment during them.
    return {std::move(run), [](QWidget*) {}, {Pull::DuringTheFirstTry, Pull::LoadThenTheResentCall}};
}

// What a console's answer box keeps when its call and repeat failed: the transaction error.
QString ConsoleAnswer(const LostRun& r, QWidget* w) { return r.result(w).constFirst(); }

std::vector<PullRow> PullRows()
{
    std::vector<PullRow> rows;
    // The console's generic frame: a read of eight blocks at the low rate, which waits
    // on air for its answer (45 ms).
    rows.push_back(ConsoleRow(
        "console send", " 04 : SendRecv ",
        [](ReaderChipConsole* c) {
            c->txtCodeXXFrameData->setText(QStringLiteral("00230007"));
            c->txtCodeXXFrameData_LostFocus();
        },
        &ReaderChipConsole::cmdSendCommandCodeXX, &ReaderChipConsole::txtCommandCodeXXAnswer,
        [](SimControl& sim) {
            ASSERT_TRUE(sim.LoadField(kOneVlo2kDesk)) << sim.LastError();
            ASSERT_EQ(tw::Reader().QA70NXDll_Select(QStringLiteral("0121")).answer, QStringLiteral("0000"));
        }));
    // After a Load the read is answered at once (the Load reset the chip: no protocol),
    // with no wait to pull the cable in.
    rows.back().without = {Pull::LoadThenTheResentCall};
    // The console's Idle with a time-out of about a second.
    rows.push_back(ConsoleRow(
        "console Idle", " 07 : Idle ",
        [](ReaderChipConsole* c) {
            const QStringList frame = QStringLiteral("07 0E 01 21 00 38 00 18 00 20 60 60 00 00 3F 03").split(u' ');
            for (int i = 0; i < 16; ++i)
                c->txtCode07Frame[size_t(i)]->setText(frame[i]);
        },
        &ReaderChipConsole::cmdSendCommandCode07, &ReaderChipConsole::txtCommandCode07Answer, {}));
    const char* const runs[] = {"VLO2K inventory loop", "VX40GM inventory loop", "VX40GR inventory loop",
                                "short-range anticollision loop", "FeliCa polling loop", "type-4A REQA loop",
                                "PicoPass read of the whole memory", "B-prime read of the whole memory",
                                "script tool loop", "tag detection loop",
                                "dynamic tag save of its memory to a file"};
    const std::vector<LostRun> all = Runs();
    for (const char* name : runs) {
        const auto at = std::find_if(all.begin(), all.end(), [name](const LostRun& r) { return QLatin1String(r.name) == QLatin1String(name); });
        if (at != all.end())
            rows.push_back({*at});
        else
            ADD_FAILURE() << "no run " << name;
    }
    // The script ends at the call a Load cut, with its own error line.
    for (PullRow& row : rows)
        if (QLatin1String(row.run.name) == QLatin1String("script tool loop"))
            row.without = {Pull::LoadThenTheResentCall};
    rows.push_back(ToolBoxRow("tool box echo", Tools::Echo));
    rows.push_back(ToolBoxRow("tool box MCU revision", Tools::MCUrevision));
    rows.push_back({{"dynamic tag load of a file into its memory", "VX40GR64K", tw::win::VX40GR,
                     [](QWidget* w) {
                         static QTemporaryDir dir;
                         const QString path = dir.filePath(QStringLiteral("image.bin"));
                         QFile file(path);
                         if (file.open(QIODevice::WriteOnly))
                             file.write(QByteArray(512, '\x5A'));
                         file.close();
                         tw::DialogDouble::current()->answerText(path);
                         DynTag(w)->memoryFilePanel->cmdLoadFileToEeprom->click();
                     },
                     [](QWidget* w) { DynTag(w)->memoryFilePanel->cmdStopTransferFile->click(); },
                     [](QWidget* w) { return DynTag(w)->log().LogText(); },
                     [](QWidget* w) { return QStringList{DynTag(w)->txt_VX40GR_answer_Explanation->text()}; }, 3, 40,
                     nullptr, "the USB link to the board was lost"}});
    return rows;
}

// The row of that name.
PullRow PullRowNamed(const char* name)
{
    for (PullRow& row : PullRows())
        if (QLatin1String(row.run.name) == QLatin1String(name))
            return row;
    ADD_FAILURE() << "no row " << name;
    return {};
}

// The cable pulled before, during or after the reconnect of a call that repeats on a lost
// link: every such call ends with the words that name the lost board where its window
// says them (the consoles in their log, their answer box keeping its transaction error),
// the run ends by itself, and the status bar says NOT CONNECTED.
TEST_F(BoardLostRun, TheCablePulledBeforeDuringOrAfterTheReconnectIsSaid)
{
    const Pull pulls[] = {Pull::BeforeTheCall, Pull::DuringTheFirstTry, Pull::AfterTheReconnect,
                          Pull::LoadThenTheResentCall};
    for (const PullRow& row : PullRows())
    for (const Pull pull : pulls) {
        const LostRun& r = row.run;
        if (std::find(row.without.begin(), row.without.end(), pull) != row.without.end())
            continue;
        SCOPED_TRACE(PullName(pull));
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        QPointer<QWidget> w = Open(r.menu, r.window);
        ASSERT_TRUE(w) << r.menu;
        auto* field = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
        ASSERT_NE(field, nullptr);
        if (r.ready)
            r.ready(sim);
        row.prepare(w);

        std::vector<std::unique_ptr<AtATurn>> harm;
        const auto unplug = [field] { field->cmdUsb->click(); };
        switch (pull) {
        case Pull::BeforeTheCall: unplug(); break;
        case Pull::DuringTheFirstTry:
            harm.push_back(std::make_unique<AtATurn>([this] { return InsideTheRun(sim); }, unplug));
            break;
        case Pull::AfterTheReconnect:
            unplug();
            ASSERT_TRUE(sim.SetHandleCheckResults({0, 0}));
            break;
        case Pull::LoadThenTheResentCall: {
            harm.push_back(std::make_unique<AtATurn>([this] { return InsideTheRun(sim); }, [field] { field->cmdLoadField->click(); }));
            AtATurn* load = harm.back().get();
            harm.push_back(std::make_unique<AtATurn>([this, load] { return load->done() && ReconnectFoundTheLink(sim); }, unplug));
            break;
        }
        }
        sim.ClearTrace();
        QElapsedTimer clock;
        bool rescued = false;
        AtATurn rescue([&] { return clock.isValid() && clock.elapsed() > 8000; }, [&] {
            rescued = true;
            r.stop(w);
        });
        clock.start();
        r.start(w);
        ASSERT_TRUE(w);
        for (const auto& h : harm)
            EXPECT_TRUE(h->done()) << "the run ended before the cable went";
        harm.clear();
        EXPECT_FALSE(rescued) << "the run went on against the lost board";
        const QStringList shown = r.result(w);
        EXPECT_TRUE(NamesLostBoard(shown, r.lostWords)) << shown.join(u'|').toStdString();
        EXPECT_FALSE(tw::Connection().connected()) << tw::Connection().text().toStdString();
        if (r.window == tw::win::ConsoleQB70NX) {
            EXPECT_TRUE(ConsoleAnswer(r, w).startsWith(QLatin1String("Transaction error : "))) << ConsoleAnswer(r, w).toStdString();
        }
        EXPECT_EQ(tw::RunningCommands(), 0);
        sim.ClearFaults();
        ASSERT_TRUE(sim.SetUsbPresent(true));
        tw::Windows().close(tw::win::SimulatedField);
        tw::Windows().close(r.window);
        Settle();
    }
}

// A console call answered "link lost", and again after the reconnect found the board,
// with the board plugged in all along: the answer box keeps its transaction error, but
// nothing says the board is gone and the status bar stays CONNECTED.
TEST_F(BoardLostRun, AConsoleCallAnsweredLinkLostTwiceWithTheBoardThereNamesNoLostBoard)
{
    const struct {
        const char* row;
        const char* request;  // the start of the call that fails twice
        const char* answer;   // its answer box
    } cases[] = {{"console send", "010404", "Transaction error : Check your reader connections"},
                 {"console Idle", "01070E", "Transaction error : 5 ()"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const PullRow row = PullRowNamed(c.row);
        const LostRun* r = &row.run;
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        QPointer<QWidget> w = Open(r->menu, r->window);
        ASSERT_TRUE(w);
        if (r->ready)
            r->ready(sim);
        row.prepare(w);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(sim.FailNextRequest(c.request)) << sim.LastError();
        sim.ClearTrace();
        r->start(w);
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd").filter(QLatin1String(c.request)).size(), 2) << "the call and its repeat";
        EXPECT_EQ(ConsoleAnswer(*r, w), QLatin1String(c.answer));
        EXPECT_FALSE(r->log(w).contains(QLatin1String(tw::kBoardNotConnected))) << r->log(w).toStdString();
        EXPECT_TRUE(tw::Connection().connected()) << tw::Connection().text().toStdString();
        tw::Windows().close(r->window);
        Settle();
    }
}

// Unplug, plug, then unplug again while the console's Idle sleeps: the Idle finds the link
// closed, the reconnect finds the board and sends the Idle once more, and the cable goes
// during that sleep. Each of ten such cycles ends with the lost board in the log and the
// status bar NOT CONNECTED.
TEST_F(BoardLostRun, EveryUnplugPlugUnplugCycleDuringAConsoleIdleSaysTheLostBoard)
{
    ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
    const PullRow row = PullRowNamed("console Idle");
    const LostRun* idle = &row.run;
    QPointer<QWidget> w = Open(idle->menu, idle->window);
    ASSERT_TRUE(w);
    row.prepare(w);
    auto* field = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(field, nullptr);
    int said = 0;
    for (int cycle = 0; cycle < 10; ++cycle) {
        SCOPED_TRACE(cycle);
        if (!simfield::SimBoard::UsbPresent())
            field->cmdUsb->click();   // plugged in again after the last cycle
        field->cmdUsb->click();       // unplugged
        field->cmdUsb->click();       // plugged: the link stays closed until a reconnect
        ASSERT_TRUE(simfield::SimBoard::UsbPresent());
        Console(w)->log().ClearLog();
        sim.ClearTrace();
        AtATurn pull([this] { return tw::BoardWaiting() && ReconnectFoundTheLink(sim); }, [field] { field->cmdUsb->click(); });
        idle->start(w);
        EXPECT_TRUE(pull.done());
        const bool lost = NamesLostBoard(idle->result(w), idle->lostWords) && !tw::Connection().connected();
        EXPECT_TRUE(lost) << idle->log(w).toStdString() << tw::Connection().text().toStdString();
        said += lost ? 1 : 0;
    }
    EXPECT_EQ(said, 10);
}

}  // namespace
