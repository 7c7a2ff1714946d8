// The reader board pulled out while a run that goes on by itself is under way
// (a loop box, an AUTO LOOP, a script loop, a detection run, a demo): an
// unplugged board answers every request at once with nothing, so such a run
// would go on pass after pass as fast as the machine goes, its log growing
// without end. The run ends by itself instead, as a stopped run ends, and the
// window says where its result goes that the board is not connected; plugged
// in again, the next start runs as before.

#include "DemoFile.h"
#include "ProgramWalk.h"

#include "shell/Busy.h"
#include "shell/NoTagVerdict.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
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

// The script's log is where its results go: its last line.
std::function<QStringList(QWidget*)> ScriptLastLine()
{
    return [](QWidget* w) {
        const QStringList lines = Script(w)->scriptLog().LogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QStringList{} : QStringList{lines.last()};
    };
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
