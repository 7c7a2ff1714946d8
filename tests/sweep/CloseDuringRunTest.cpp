// Closing a window while one of its runs goes on, for every kind of run a
// window has (a polling loop, a long read or write, a script line that polls,
// the emulation demo): the window is opened from its menu item, the run
// started, and the window closed through its frame (its title bar) once the
// run is under way. The close is held, not lost: the run ends at its next stop
// check, its log ends as a stopped run's does, and then the window closes.

#include "DemoFile.h"
#include "ProgramWalk.h"

#include "shell/AccessCodeDialog.h"
#include "shell/Dialogs.h"
#include "shell/Busy.h"
#include "shell/HexText.h"
#include "shell/MainForm.h"
#include "shell/ReaderLink.h"
#include "shell/WindowNames.h"

#include "cards/frmQA70NX_ISO18092_UI.h"
#include "cards/frmQA70NX_NDEFmessage_Type3.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "dyntag/DynTagDemoPanel.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "widgets/composer/NdefMultiRecordList.h"
#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "script/frmQA70NX_Script.h"
#include "tools/frmQA70NX_AutoDetectTool_UI.h"
#include "tools/frmQA70NX_TagDetection_UI.h"
#include "tools/frm_Type4A_TagEmulation_demo.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"
#include "widgets/BlockMemoryPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <QEvent>
#include <QFile>

#include <csignal>
#include <vector>

namespace {

using namespace sweep;

struct Row {
    const char* name;
    int chip;                  // 0 QA70NX, 1 QB70NX, 2 QC70NX
    const char* menu;          // the menu item's caption
    QString window;
    std::string field;         // the field file's text
    // Sets the window up and presses the button that starts the run.
    std::function<void(QWidget*)> start;
    // The run is under way far enough to close the window.
    std::function<bool(const SimControl&)> underWay;
    std::function<QString(QWidget*)> log;
    const char* logEnd;        // the log's last line once the run ended (its beginning); null: no log
    // What the tag holds is whole (a write stopped at its end); empty: the run writes nothing.
    std::function<void(const SimControl&)> expectTagWhole = {};
};

template <typename W>
std::function<QString(QWidget*)> LogOf()
{
    return [](QWidget* w) { return static_cast<W*>(w)->LogText(); };
}

std::function<bool(const SimControl&)> Sent(int n, const char* fn = "QA70NXDll_SendReceive")
{
    return [n, fn](const SimControl& s) { return s.RequestsOf(fn).size() >= n; };
}

std::string Tags(const std::string& tags) { return R"({"tags":[)" + tags + "]}"; }

const std::string kVlo2k = Tags(R"({"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"})");
const std::string kVx40gm = Tags(R"({"type":"VX40GM","product":"VX40GM512","uid":"E002A1B2C3D40010"})");
const std::string kPwm = Tags(R"({"type":"VX40GR-PWM","product":"VX40GR02K-W2","uid":"E00262A1B2C30002"})");
const std::string kVx40gr = Tags(R"({"type":"VX40GR","product":"VX40GR64K","uid":"E002270011223344"})");
const std::string kType4A =
    Tags(R"({"type":"Type4A","uid":"02840011223344","files":[{"id":"0001","size":1024,"ndef":"D1010454026869"}]})");
const std::string kZt52b = Tags(R"({"type":"Type4A","uid":"04A1B2C3D4E5F6"})");
const std::string kShortRange =
    Tags(R"({"type":"ShortRange14443B","product":"BRN512","uid":"D002330011223344","seed":7,"slot":4})");
const std::string kBPrime = Tags(R"({"type":"BPrime","serial":"1234","state":{"state":"Selected"}})");
const std::string kPicoPass = Tags(R"({"type":"PicoPass","serial":"305A1C00F7FF12E0","state":"selected"})");
const std::string kFelica = Tags(R"({"type":"FeliCa","idm":"012E4C2A11223344"})");
const std::string kEmulation =
    R"({"chip":"QB70NX","outsideReader":{"script":"ndefRead","repeat":true,"pauseMs":0},"tags":[]})";

std::function<bool(const SimControl&)> SentLike(const char* pattern)
{
    return [pattern](const SimControl& s) {
        return !s.RequestsOf("QA70NXDll_SendReceive").filter(QRegularExpression(QLatin1String(pattern))).isEmpty();
    };
}

QString LastLine(const QString& log)
{
    // The last entry's text, without the date and time a title line begins with.
    const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString last = lines.isEmpty() ? QString() : lines.last().trimmed();
    return last.mid(last.indexOf(u'\t') + 1).trimmed();
}

class CloseDuringRun : public ProgramWalk {
protected:
    // A new run of the program on the row's chip and field, the row's window
    // opened from its menu item.
    QWidget* OpenFromMenu(const Row& r)
    {
        loadField = [this, &r] { return sim.LoadField(r.field); };
        EXPECT_TRUE(StartOnChip(r.chip)) << sim.LastError();
        if (!main)
            return nullptr;
        main->runPasswordDialog = [](frm_Password& d) {   // the B-prime item asks for the access code
            d.txtPassword->setText(tw::ConfiguredAccessCode());
            d.cmdOK->click();
            return d.result();
        };
        return FromMenu(r.menu, r.window);
    }

    // The window opened from its menu item, the trace cleared after its load.
    QWidget* FromMenu(const char* menu, const QString& window)
    {
        QAction* item = MenuItem(menu);
        EXPECT_NE(item, nullptr) << menu;
        if (!item)
            return nullptr;
        item->trigger();
        Settle();
        sim.ClearTrace();
        return tw::Windows().find(window);
    }
};

// The dynamic tag powered by the board, with the demos' configuration
// password and the board's application on its wired side.
std::string DemoTag()
{
    return Tags(R"({"type":"VX40GR","product":"VX40GR64K","uid":"E002270011223344","vcc":true,"host":{},"passwords":[")" +
                dyntag::DynTagDemoPanel::ConfigurationPassword().toStdString() + R"("]})");
}


const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"script polling line", 1, "Script tool", tw::win::Script, kVlo2k,
         [](QWidget* w) {
             auto* s = static_cast<frmQA70NX_Script*>(w);
             s->rtfScriptLoadFileEdit->setPlainText(
                 QStringLiteral("QA70NX_SENDRECV_POLLING_UNTIL_ANSWER,022001,0011223344\nREM, not reached"));
             s->cmdLaunchScript->click();
         },
         Sent(3), [](QWidget* w) { return static_cast<frmQA70NX_Script*>(w)->scriptLog().LogText(); },
         ">>> !!! Script Stopped requested !!!"},
        {"ISO15693 read of 64 blocks", 1, "VLO2K", tw::win::ISO15693, kVlo2k,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_ISO15693_UI*>(w);
             t->tabStripchoice->setCurrentIndex(1);
             t->txtUserAddress[0]->setText("00");
             t->txtUserAddress[1]->setText("3F");
             t->cmdReadSingleBlock->click();
         },
         Sent(3), LogOf<frmQA70NX_ISO15693_UI>(), "<<< "},
        {"ISO15693 write of 64 blocks", 1, "VLO2K", tw::win::ISO15693, kVlo2k,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_ISO15693_UI*>(w);
             t->tabStripchoice->setCurrentIndex(1);
             t->txtUserAddress[0]->setText("00");
             t->txtUserAddress[1]->setText("3F");
             t->cmdShowWriteSingleBlockData->click();
             t->PWData[0]->setText("A5 A5 A5 A5 ");
             t->cmdWriteUser->click();
         },
         Sent(3), LogOf<frmQA70NX_ISO15693_UI>(), "<<< "},
        {"dynamic tag inventory loop", 1, "VX40GR64K", tw::win::VX40GR, kVx40gr,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_VX40GR_UI*>(w);
             t->chkLoop->click();
             t->cmdInventory->click();
         },
         Sent(3), LogOf<frmQA70NX_VX40GR_UI>(), "<<< "},
        {"dynamic tag reader-to-host demo", 1, "VX40GR64K", tw::win::VX40GR, DemoTag(),
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_VX40GR_UI*>(w);
             t->tabStripchoice->setCurrentIndex(7);
             t->demoPanel->optLogManagement[0]->setChecked(true);
             tw::DialogDouble::current()->answerText(DemoFile());
             t->demoPanel->cmdLoadfile_BINARY->click();
             t->demoPanel->cmd_START_R2H_DEMOS->click();
         },
         Sent(12), LogOf<frmQA70NX_VX40GR_UI>(), "--------------- FILE TRANSFER ENDED"},
        {"VX40GM looping inventory read", 1, "VX40GM512", tw::win::VX40GM, kVx40gm,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_VX40GM_UI*>(w);
             t->chkLoop->click();
             t->tabStripchoice->setCurrentIndex(2);
             t->cmdInventoryRead->click();
         },
         Sent(3), LogOf<frmQA70NX_VX40GM_UI>(), "<<< "},
        {"PWM tag inventory loop", 1, "VX40GR02K-W2", tw::win::VX40GR_PWM, kPwm,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_VX40GR_PWM_UI*>(w);
             t->chkLoop->click();
             t->cmdInventory->click();
         },
         Sent(3), LogOf<frmQA70NX_VX40GR_PWM_UI>(), "<<< "},
        {"type 4A NDEF write in chunks", 1, "NFC Type 4A - NDEF Message user interface", tw::win::NdefType4A, kType4A,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_NDEFmessage_Type4A*>(w);
             t->panel->optNDEFformat[0]->setChecked(true);
             t->panel->txtNdefMessageText->setPlainText(QString(900, u'x'));
             t->panel->cmdAddRecordMEssage->click();
             t->FraWriteNDEFmessage->cmdWriteMultiNdefRecords->click();
         },
         SentLike("^0[23]00D60002"), LogOf<frmQA70NX_NDEFmessage_Type4A>(), "<<< ",
         [](const SimControl& s) {
             // NLEN and the message it announces: the old one, or the new one whole.
             const std::string file = s.TagState(0)["files"][0]["content"].get<std::string>();
             const int nlen = std::stoi(file.substr(0, 4), nullptr, 16);
             const std::string message = file.substr(4, 2 * nlen);
             bool newWhole = nlen > 900 && message.size() == size_t(2 * nlen);
             for (size_t i = message.size() - 1800; newWhole && i < message.size(); i += 2)
                 newWhole = message.compare(i, 2, "78") == 0;
             EXPECT_TRUE(message == "D1010454026869" || newWhole) << file.substr(0, 80);
         }},
        {"type 4A tag REQA loop", 1, "ZT52B64", tw::win::ZT52B, kZt52b,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_ZT52B_UI*>(w);
             t->chkloopOnREQA->click();
             t->cmd_ISO14443A_REQA->click();
         },
         Sent(3), LogOf<frmQA70NX_ZT52B_UI>(), "<<< "},
        {"short-range anticollision loop", 1, "BRN512", tw::win::ISO14443B, kShortRange,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_ISO14443B_UI*>(w);
             t->chkAnticollisionLoop->setChecked(true);
             t->cmd_ISO14443B_Anticollision->click();
         },
         Sent(6), LogOf<frmQA70NX_ISO14443B_UI>(), "<<< "},
        {"B-prime read of 32 blocks", 1, "VX40GQ-PRIME", tw::win::ISO14443B_BPRIME, kBPrime,
         [](QWidget* w) { static_cast<frmQA70NX_ISO14443B_BPRIME_UI*>(w)->cmd_ISO14443Bprime_Read->click(); },
         Sent(3), LogOf<frmQA70NX_ISO14443B_BPRIME_UI>(), "<<< "},
        {"PicoPass read of 32 blocks", 1, "PICOPASS", tw::win::PicoPass, kPicoPass,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_PicoPass_UI*>(w);
             t->memory->txtUserAddress[0]->setText("F0");
             t->memory->txtUserAddress[1]->setText("0F");
             t->cmdReadUser[1]->click();
         },
         Sent(3), LogOf<frmQA70NX_PicoPass_UI>(), "<<< "},
        {"tag detection loop", 1, "Tag Detection tool", tw::win::TagDetection, Tags(""),
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_TagDetection_UI*>(w);
             t->chkLoop->setChecked(true);
             t->cmd_TagDetection_Detection->click();
         },
         Sent(6, "QA70NXDll_CVCmd"), [](QWidget* w) { return static_cast<frmQA70NX_TagDetection_UI*>(w)->log().LogText(); },
         "<<< "},
        {"auto-detect loop", 1, "Auto Detect tool", tw::win::AutoDetect, Tags(""),
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_AutoDetectTool_UI*>(w);
             t->optLoopAutoDetectionTool[frmQA70NX_AutoDetectTool_UI::InfiniteLoop]->setChecked(true);
             t->cmd_Auto_Detection_Process->click();
         },
         Sent(6), [](QWidget* w) { return static_cast<frmQA70NX_AutoDetectTool_UI*>(w)->log().LogText(); }, "<<< "},
        {"FeliCa polling loop", 1, "ISO18092 Cards commands", tw::win::ISO18092, kFelica,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_ISO18092_UI*>(w);
             t->chkReqCLoop->setChecked(true);
             t->cmd_ISO18092_Polling->click();
         },
         Sent(3), LogOf<frmQA70NX_ISO18092_UI>(), "<<< "},
        {"type 4A emulation demo", 1, "NFC Type 4A Tag Emulation demo for QC70NX && QB70NX", tw::win::TagEmulationDemo,
         kEmulation,
         [](QWidget* w) { static_cast<frm_Type4A_TagEmulation_demo*>(w)->cmd_Activate_TagEmulation->click(); },
         Sent(2, "QA70NXDll_CVCmd"), {}, nullptr},   // the demo logs no exchange
    };
    return rows;
}

TEST_F(CloseDuringRun, TheRunStopsAndThenTheWindowCloses)
{
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        QPointer<QWidget> w = OpenFromMenu(r);
        ASSERT_TRUE(w);

        bool closedUnderWay = false, closeTaken = true, held = false;
        int closeAt = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (closedUnderWay || !w || tw::RunningCommands() == 0 || !r.underWay(sim))
                return;
            closedUnderWay = true;
            closeAt = int(sim.Trace().size());
            closeTaken = tw::Windows().frame(r.window)->close();
            held = w && w->isVisible();
        });
        watch.start(0);
        // Should the close be lost, the run is stopped from its STOP button
        // after a while, so that the test ends; the row fails then.
        QElapsedTimer clock;
        clock.start();
        QTimer rescue;
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            if (clock.elapsed() < 5000 || !w)
                return;
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisible() && b->isEnabled() && b->text().contains("stop", Qt::CaseInsensitive))
                    b->click();
        });
        rescue.start(50);
        r.start(w);
        watch.stop();
        rescue.stop();

        ASSERT_TRUE(closedUnderWay) << "the run ended before it was under way: " << (w && r.log ? r.log(w).right(600).toStdString() : std::string());
        EXPECT_LT(clock.elapsed(), 5000) << "the run went on after the close";
        EXPECT_FALSE(closeTaken) << "the close is held while the run goes on";
        EXPECT_TRUE(held) << "the window stays until its run ended";
        EXPECT_LE(int(sim.Trace().size()) - closeAt, 8) << "the run ends at its next stop check";
        ASSERT_TRUE(w) << "the window outlives its run's handler";
        if (r.logEnd) {
            EXPECT_TRUE(LastLine(r.log(w)).startsWith(QLatin1String(r.logEnd))) << LastLine(r.log(w)).toStdString();
        }
        Settle();
        EXPECT_FALSE(tw::Windows().isOpen(r.window)) << "closed once the run ended";
        EXPECT_TRUE(w.isNull()) << "and deleted";
    }
}

// The program ended (its main window closed) while a window's run goes on:
// the run stops as that window's own close would stop it, a write finishing
// first, and only then is the reader reset and the event loop ended. A run
// left going under a hidden window keeps the program alive for ever.
TEST_F(CloseDuringRun, QuittingStopsTheRunThenResetsTheReaderAndEnds)
{
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        QPointer<QWidget> w = OpenFromMenu(r);
        ASSERT_TRUE(w);

        bool quitUnderWay = false;
        int endedAtQuit = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (quitUnderWay || !w || tw::RunningCommands() == 0 || !r.underWay(sim))
                return;
            quitUnderWay = true;
            main->close();
            endedAtQuit = ended;
        });
        watch.start(0);
        QElapsedTimer clock;
        clock.start();
        QTimer rescue;   // should the run go on, it is stopped so that the test ends
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            if (clock.elapsed() < 5000 || !w)
                return;
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isEnabled() && b->text().contains("stop", Qt::CaseInsensitive))
                    b->click();
        });
        rescue.start(50);
        r.start(w);
        watch.stop();
        rescue.stop();

        ASSERT_TRUE(quitUnderWay) << "the run ended before it was under way";
        EXPECT_LT(clock.elapsed(), 5000) << "the run went on after the quit";
        EXPECT_EQ(endedAtQuit, 0) << "the program waits for the run";
        Settle();
        EXPECT_EQ(ended, 1) << "the event loop is ended once the run has returned";
        EXPECT_TRUE(main->terminated());
        const QStringList calls = sim.CallNames();
        ASSERT_GE(calls.size(), 2);
        EXPECT_EQ(calls.mid(calls.size() - 2).join(u' ').toStdString(), "QA70NXDll_ResetSPI QA70NXDll_Echo")
            << "the reader is reset after the run's last exchange and the window's unload";
        EXPECT_FALSE(tw::Windows().isOpen(r.window));
        if (r.expectTagWhole)
            r.expectTagWhole(sim);
    }
}

// ---- writes in steps on a desk that takes its air time -------------------------

// What the tag of `type` (the first of the desk's) holds, in the order the
// run writes it: the NDEF message its length announces (one piece, since the
// length makes it the old message or the new), or its blocks, or what the
// host has taken of a transfer.
using Pieces = std::vector<std::string>;

struct WriteRow {
    const char* name;
    const char* menu;
    QString window;
    const char* tagType;       // the desk's tag the window works on: the first of this type
    const char* tagId;         // and of this identity (null: any)
    std::function<void(QWidget*)> start;
    // The run has sent its first data frame (the length already erased).
    std::function<bool(const SimControl&)> atFirstDataFrame;
    std::function<Pieces(const nlohmann::json& tag)> content;
    std::function<QString(QWidget*)> log;
    // The run stops at its next stop point, between two whole steps, as its
    // STOP stops it: a block range or a load leaves the blocks before that
    // point written and the rest as they were. False: the run's steps all go
    // together (an NDEF write ends with its length written back).
    bool stopsBetweenSteps = false;
    // What the main window's status bar says once the window's close has
    // stopped the run, %1 the last block done; null: nothing to check.
    const char* stopWords = nullptr;
};

// The message a TLV area announces: the NDEF TLV's value, after the null,
// lock and memory control TLVs before it (its length one byte, or FF and two).
std::string TlvMessage(const std::string& hex)
{
    size_t at = 0;
    auto byte = [&](size_t i) { return i + 2 <= hex.size() ? std::stoi(hex.substr(i, 2), nullptr, 16) : -1; };
    while (at < hex.size()) {
        const int t = byte(at);
        if (t == 0x00) {
            at += 2;
            continue;
        }
        int len = byte(at + 2);
        size_t value = at + 4;
        if (len == 0xFF) {
            len = byte(at + 4) * 256 + byte(at + 6);
            value = at + 8;
        }
        if (t < 0 || len < 0)
            return "no TLV";
        if (t == 0x03)
            return hex.size() >= value + 2 * size_t(len) ? hex.substr(value, 2 * size_t(len)) : "cut: " + hex.substr(value);
        at = value + 2 * size_t(len);
    }
    return "no NDEF TLV";
}

std::string Joined(const nlohmann::json& items)
{
    std::string all;
    for (const auto& i : items)
        all += i.get<std::string>();
    return all;
}

void TextRecord(NdefComposerPanel* p, int chars)
{
    p->optNDEFformat[0]->setChecked(true);
    p->txtNdefMessageText->setPlainText(QString(chars, u'x'));
}

// The composer's write of one text record of `chars` characters.
template <typename W>
std::function<void(QWidget*)> WriteOfOneTextRecord(int chars)
{
    return [chars](QWidget* w) {
        auto* t = static_cast<W*>(w);
        TextRecord(t->panel, chars);
        t->panel->cmd_Write_NDEF_message->click();
    };
}

std::function<bool(const SimControl&)> SentAfter(const char* pattern, int more)
{
    return [pattern, more](const SimControl& s) {
        const QStringList sent = s.RequestsOf("QA70NXDll_SendReceive");
        const QRegularExpression frame{QLatin1String(pattern)};
        for (int i = 0; i < sent.size(); ++i)
            if (frame.match(sent[i]).hasMatch())
                return sent.size() > i + more;
        return false;
    };
}

// A tag's blocks, one piece each, the blocks its state leaves out empty.
Pieces Blocks(const nlohmann::json& tag, size_t count)
{
    Pieces out(count);
    const nlohmann::json& blocks = tag["blocks"];
    for (size_t i = 0; i < count && i < blocks.size(); ++i)
        out[i] = blocks[i].get<std::string>();
    return out;
}

// The message a type 4 tag's NDEF file holds: the bytes its NLEN announces.
Pieces NdefFileMessage(const nlohmann::json& tag)
{
    const std::string file = tag["files"][0]["content"].get<std::string>();
    const size_t nlen = std::stoul(file.substr(0, 4), nullptr, 16);
    return Pieces{file.substr(4, 2 * nlen)};
}

// The message a type 3 tag holds: the Ln bytes of its data blocks, or none
// while WriteF says a writer is replacing it.
Pieces Type3Message(const nlohmann::json& tag)
{
    const nlohmann::json& blocks = tag["blocks"];
    const std::string attribute = blocks["00"].get<std::string>();
    if (attribute.substr(18, 2) != "00")
        return Pieces{"marked as being written (WriteF " + attribute.substr(18, 2) + ")"};
    const size_t ln = std::stoul(attribute.substr(22, 6), nullptr, 16);
    std::string data;
    for (int b = 1; b < 16 && data.size() < 2 * ln; ++b) {
        const std::string key = tw::HexFormatN(b, 2).toStdString();
        data += blocks.contains(key) ? blocks[key].get<std::string>() : std::string(32, '0');
    }
    return Pieces{data.substr(0, 2 * ln)};
}

// A file of `bytes` bytes of a counting pattern, for a load or a transfer.
QString PatternFile(const char* name, int bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly)) {
        QByteArray data(bytes, '\0');
        for (int i = 0; i < bytes; ++i)
            data[i] = char(i * 5 + 1);
        f.write(data);
    }
    return path;
}

const std::vector<WriteRow>& WriteRows()
{
    static const std::vector<WriteRow> rows = {
        {"type 4A NDEF write", "NFC Type 4A - NDEF Message user interface", tw::win::NdefType4A, "Type4A", nullptr,
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_NDEFmessage_Type4A*>(w);
             TextRecord(t->panel, 600);
             t->panel->cmdAddRecordMEssage->click();
             t->FraWriteNDEFmessage->cmdWriteMultiNdefRecords->click();
         },
         SentAfter("^0[23]00D60002", 0), NdefFileMessage, LogOf<frmQA70NX_NDEFmessage_Type4A>()},
        {"type 4B NDEF write", "NFC Type 4B - NDEF Message user interface", tw::win::NdefType4B, "Type4B", nullptr,
         WriteOfOneTextRecord<frmQA70NX_NDEFmessage_Type4B>(600),
         SentAfter("^0[23]00D60002", 0), NdefFileMessage, LogOf<frmQA70NX_NDEFmessage_Type4B>()},
        {"type 3 NDEF write", "NFC Type 3 - NDEF Message user interface", tw::win::NdefType3, "FeliCa", nullptr,
         WriteOfOneTextRecord<frmQA70NX_NDEFmessage_Type3>(100),
         SentLike("08[0-9A-F]{16}01[0-9A-F]{4}018001"), Type3Message, LogOf<frmQA70NX_NDEFmessage_Type3>()},
        {"type 2A NDEF write", "NFC Type 2A - NDEF Message user interface", tw::win::NdefType2A, "Type2", nullptr,
         WriteOfOneTextRecord<frmQA70NX_NDEFmessage_Type2A>(100),
         SentAfter("^A204", 1),
         [](const nlohmann::json& tag) { return Pieces{TlvMessage(Joined(tag["pages"]))}; },
         LogOf<frmQA70NX_NDEFmessage_Type2A>()},
        {"type 5 NDEF write", "NFC Type 5 - NDEF Message user interface", tw::win::NdefType5, "ISO15693",
         "E0024EC2E3A40005",  // the VLOQ16KE
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_NDEFmessage_Type5*>(w);
             TextRecord(t->panel, 100);
             t->panel->cmdAddRecordMEssage->click();
             t->records->cmdWriteMultiNdefRecords->click();
         },
         SentAfter("^0A2101", 1),
         [](const nlohmann::json& tag) { return Pieces{TlvMessage(Joined(tag["blocks"]).substr(8))}; },
         LogOf<frmQA70NX_NDEFmessage_Type5>()},
        {"ISO15693 write of 64 blocks", "VLO2K", tw::win::ISO15693, "ISO15693", "E00241C2E3A40001",
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_ISO15693_UI*>(w);
             t->tabStripchoice->setCurrentIndex(1);
             t->txtUserAddress[0]->setText("00");
             t->txtUserAddress[1]->setText("3F");
             t->cmdShowWriteSingleBlockData->click();
             for (int i = 0; i < 4; ++i)
                 t->PWData[size_t(i)]->setText("A5 5A C3 3C ");
             t->cmdWriteUser->click();
         },
         SentAfter("^[0-9A-F]{2}21", 0), [](const nlohmann::json& tag) { return Blocks(tag, 64); },
         LogOf<frmQA70NX_ISO15693_UI>(), true, "VLO2K: the block write stopped after block %1 of 00-3F at its window's close"},
        {"ISO15693 lock of 64 blocks", "VLO2K", tw::win::ISO15693, "ISO15693", "E00241C2E3A40001",
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_ISO15693_UI*>(w);
             t->tabStripchoice->setCurrentIndex(1);
             t->txtUserAddress[0]->setText("00");
             t->txtUserAddress[1]->setText("3F");
             t->cmdLockBlock->click();
         },
         SentAfter("^[0-9A-F]{2}22", 0),
         [](const nlohmann::json& tag) {
             Pieces locked(64);
             for (const auto& block : tag["lockedBlocks"])
                 if (block.get<int>() < 64)
                     locked[size_t(block.get<int>())] = "locked";
             return locked;
         },
         LogOf<frmQA70NX_ISO15693_UI>(), true, "VLO2K: the block lock stopped after block %1 of 00-3F at its window's close"},
        {"memory-file load of the PWM tag", "VX40GR02K-W2", tw::win::VX40GR_PWM, "VX40GR-PWM", "E00262A1B2C30002",
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_VX40GR_PWM_UI*>(w);
             t->tabStripchoice->setCurrentIndex(6);
             tw::DialogDouble::current()->answerText(PatternFile("pwm.bin", 256));
             t->memoryFilePanel->cmdLoadFileToEeprom->click();
         },
         SentAfter("^[0-9A-F]{2}21", 0), [](const nlohmann::json& tag) { return Blocks(tag, 64); },
         LogOf<frmQA70NX_VX40GR_PWM_UI>(), true,
         "VX40GR02K-W2: the memory-file load stopped after block %1 of 00-3F at its window's close"},
        {"dynamic tag reader-to-host transfer", "VX40GR64K", tw::win::VX40GR, "VX40GR", "E002270000A1B2C3",
         [](QWidget* w) {
             auto* t = static_cast<frmQA70NX_VX40GR_UI*>(w);
             t->tabStripchoice->setCurrentIndex(7);
             t->demoPanel->optLogManagement[0]->setChecked(true);
             tw::DialogDouble::current()->answerText(PatternFile("transfer.bin", 1000));
             t->demoPanel->cmdLoadfile_BINARY->click();
             t->demoPanel->cmd_START_R2H_DEMOS->click();
         },
         SentAfter("^[0-9A-F]{2}AA02[0-9A-F]{4}000001", 0),
         [](const nlohmann::json& tag) {
             // The host takes a message whole from the mailbox or not at all: the
             // frames it has taken, in order.
             const int taken = tag["host"].value("framesTaken", 0);
             Pieces frames(16);
             for (int i = 0; i < taken && i < 16; ++i)
                 frames[size_t(i)] = "frame " + std::to_string(i + 1);
             return frames;
         },
         LogOf<frmQA70NX_VX40GR_UI>(), true},
    };
    return rows;
}

class WriteClosed : public CloseDuringRun {
protected:
    void SetUp() override
    {
        CloseDuringRun::SetUp();
        loadField = [this] { return sim.LoadDefaultField(); };
    }

    // A new run of the program on the delivered desk, the row's tag alone on
    // the antenna, and the row's window opened from its menu item.
    QWidget* Open(const WriteRow& r)
    {
        EXPECT_TRUE(StartOnChip(1)) << sim.LastError();
        if (!main)
            return nullptr;
        tag = -1;
        const nlohmann::json list = sim.TagList();
        for (int i = 0; i < int(list.size()); ++i) {
            const nlohmann::json& t = list[size_t(i)];
            const bool its = tag < 0 && t.value("type", std::string()) == r.tagType
                             && (!r.tagId || t.value("id", std::string()) == r.tagId);
            if (its)
                tag = i;
            EXPECT_TRUE(sim.SetTagOnAntenna(i, its)) << sim.LastError();
        }
        EXPECT_GE(tag, 0) << r.tagType;
        return tag < 0 ? nullptr : FromMenu(r.menu, r.window);
    }

    int tag = -1;  // the row's tag on the desk
};

// The log a window holds as its frame is deleted (the window with it).
class LogAtDelete : public QObject {
public:
    LogAtDelete(QWidget* w, std::function<QString(QWidget*)> log) : w_(w), log_(std::move(log))
    {
        frame_ = w->parentWidget();
        while (frame_ && !qobject_cast<QMdiSubWindow*>(frame_))
            frame_ = frame_->parentWidget();
        if (frame_)
            frame_->installEventFilter(this);
    }
    QString log;
    bool deleted = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == frame_ && e->type() == QEvent::DeferredDelete && w_) {
            deleted = true;
            log = log_(w_);
        }
        return false;
    }

private:
    QPointer<QWidget> w_;
    QWidget* frame_ = nullptr;
    std::function<QString(QWidget*)> log_;
};

// Each piece the tag holds is the old one or the new one, and the new ones are
// those the run writes first: what a run stopped between two whole steps
// leaves. Pieces the run leaves as they were (a locked block) count as both.
void ExpectWholeSteps(const Pieces& before, const Pieces& after, const Pieces& now, bool stopsBetweenSteps)
{
    ASSERT_EQ(now.size(), before.size());
    ASSERT_EQ(after.size(), before.size());
    size_t written = 0;     // the pieces of the run's first steps that hold the new value
    size_t changed = 0;
    bool pastTheStop = false;
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_TRUE(now[i] == before[i] || now[i] == after[i]) << "piece " << i << " is neither old nor new: " << now[i];
        if (before[i] == after[i])
            continue;
        ++changed;
        if (now[i] == after[i]) {
            EXPECT_FALSE(pastTheStop) << "piece " << i << " written after one the run left as it was";
            ++written;
        } else {
            pastTheStop = true;
        }
    }
    if (stopsBetweenSteps) {
        EXPECT_LT(written, changed) << "the run stopped at its next stop point, as its STOP stops it";
    }
}

// On the delivered desk, which takes its air time, a window that writes a tag
// in steps (an NDEF length erased, the message, the length written back; a
// block range; a memory file loaded; a file sent to the host through the
// mailbox) is closed through its frame, or the program quit, as its first data
// frame has gone. The steps that must go together go together: an NDEF write
// goes on to its end, so the tag holds the old message or the new one whole,
// never a length of 0 over data; a block range, a load or a transfer stops at
// its next stop point, as its STOP stops it, with each block or message whole.
// The window goes once the run has ended, with nothing logged after it went,
// and a quit ends the program within 0.5 s plus the write that was on air.
TEST_F(WriteClosed, AWriteInStepsEndsWithTheTagWholeBeforeTheWindowGoes)
{
    for (const WriteRow& r : WriteRows()) {
        // What the uninterrupted write leaves, and how long it takes on air.
        Pieces oldContent, newContent;
        qint64 writeTook = 0;
        size_t steps = 1;   // the pieces the run changes
        {
            SCOPED_TRACE(std::string(r.name) + ", uninterrupted");
            QPointer<QWidget> w = Open(r);
            ASSERT_TRUE(w);
            oldContent = r.content(sim.TagState(tag));
            QElapsedTimer took;
            took.start();
            r.start(w);
            writeTook = took.elapsed();
            newContent = r.content(sim.TagState(tag));
            ASSERT_NE(newContent, oldContent) << r.log(w).right(400).toStdString();
            if (newContent.size() == 1) {
                ASSERT_GT(newContent[0].size(), 150u) << newContent[0];
            } else {
                steps = 0;   // a run of several steps, with stop points between them
                for (size_t i = 0; i < newContent.size(); ++i)
                    steps += newContent[i] != oldContent[i];
                ASSERT_GE(steps, 3u);
            }
        }
        // The window's close, the main window's, and the signals of a logout and of Ctrl+C.
        enum class End { WindowClosed, ProgramClosed, Sigterm, Sigint };
        for (const End end : {End::WindowClosed, End::ProgramClosed, End::Sigterm, End::Sigint}) {
            const bool quit = end != End::WindowClosed;
            static const char* const kEnds[] = {", window closed", ", program quit", ", SIGTERM", ", SIGINT"};
            SCOPED_TRACE(std::string(r.name) + kEnds[int(end)]);
            QPointer<QWidget> w = Open(r);
            ASSERT_TRUE(w);
            ASSERT_EQ(r.content(sim.TagState(tag)), oldContent);
            LogAtDelete logs(w, r.log);
            bool closed = false;
            QElapsedTimer sinceQuit;
            qint64 endedAfter = -1;
            main->endProgram = [&] {
                ++ended;
                endedAfter = sinceQuit.elapsed();
            };
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (closed || !w || tw::RunningCommands() == 0 || !r.atFirstDataFrame(sim))
                    return;
                closed = true;
                sinceQuit.start();
                switch (end) {
                case End::WindowClosed: tw::Windows().frame(r.window)->close(); break;
                case End::ProgramClosed: main->close(); break;
                case End::Sigterm: std::raise(SIGTERM); break;
                case End::Sigint: std::raise(SIGINT); break;
                }
            });
            watch.start(0);
            QElapsedTimer took;
            took.start();
            r.start(w);
            watch.stop();
            // The run has ended: its window has logged its last.
            const QString atRunEnd = w ? r.log(w) : QString();
            ASSERT_TRUE(closed) << "the write ended before its first data frame";
            EXPECT_LT(took.elapsed(), 10000);
            Settle();
            EXPECT_TRUE(w.isNull()) << "the window went once the run had ended";
            EXPECT_FALSE(tw::Windows().isOpen(r.window));
            if (quit) {
                EXPECT_EQ(ended, 1) << "the program ended";
                // What was on air at the quit: the whole write when its steps go
                // together, else the step under way (twice a step's mean time,
                // the uninterrupted run's time shared among its steps).
                const qint64 underWay = r.stopsBetweenSteps ? 2 * writeTook / qint64(steps) : writeTook;
                EXPECT_GE(endedAfter, 0);
                EXPECT_LE(endedAfter, 500 + underWay) << "the quit waited for more than the write under way";
            }
            const Pieces now = r.content(sim.TagState(tag));
            ExpectWholeSteps(oldContent, newContent, now, r.stopsBetweenSteps);
            if (r.stopWords && !quit) {
                // Where the close stopped it: after the last block the tag holds new.
                int lastDone = -1;
                for (size_t i = 0; i < now.size(); ++i)
                    if (now[i] == newContent[i] && oldContent[i] != newContent[i])
                        lastDone = int(i);
                ASSERT_GE(lastDone, 0);
                EXPECT_EQ(main->StatusBarRunStopped->text().toStdString(),
                          QString::fromUtf8(r.stopWords).arg(tw::HexFormatN(lastDone, 2)).toStdString());
                EXPECT_TRUE(main->StatusBarRunStopped->isVisibleTo(main.get()));
            }
            EXPECT_TRUE(logs.deleted);
            EXPECT_EQ(logs.log.size(), atRunEnd.size()) << "nothing logged after the run: "
                                                        << logs.log.mid(atRunEnd.size()).toStdString();
        }
    }
}

// The board pulled out while a window's run goes on, or before it starts: a
// loop goes on pass after pass against the lost link, a long read or write
// meets it at every block, and the window says once that the board is not
// connected, not again at each pass or block (the emulation demo, which logs
// no exchange in the window, shows its USB warning).
TEST_F(CloseDuringRun, ABoardPulledOutDuringTheRunIsSaidOnce)
{
    const QString notice = QString::fromLatin1(tw::kBoardNotConnected);
    auto said = [&](const Row& r, QWidget* w) {
        if (!r.log) {
            auto* warning = w->findChild<QLabel*>(QStringLiteral("lblWarningNoAnswerFromQC70NX"));
            return warning && warning->isVisibleTo(w) ? 1 : 0;
        }
        return int(r.log(w).count(notice));
    };
    for (const Row& r : Rows()) {
        for (const bool beforeTheRun : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (beforeTheRun ? ", pulled out before the run" : ", pulled out during it"));
            QPointer<QWidget> w = OpenFromMenu(r);
            ASSERT_TRUE(w);
            ASSERT_EQ(r.log ? said(r, w) : 0, 0);
            bool pulled = beforeTheRun && sim.SetUsbPresent(false), stopped = false;
            int saidOnStop = -1;
            QElapsedTimer clock;
            clock.start();
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (stopped || !w || tw::RunningCommands() == 0)
                    return;
                if (!pulled) {
                    if (r.underWay(sim)) {
                        pulled = sim.SetUsbPresent(false);
                        sim.ClearTrace();
                        clock.restart();
                    }
                    return;
                }
                if (sim.Trace().size() < 40 && clock.elapsed() < 3000)
                    return;   // passes or blocks enough against the lost link
                saidOnStop = said(r, w);
                stopped = true;
                tw::Windows().frame(r.window)->close();   // stops the run as the close does
            });
            watch.start(0);
            r.start(w);
            watch.stop();
            ASSERT_TRUE(pulled) << "the run ended before it was under way";
            if (!stopped && w)
                saidOnStop = said(r, w);   // the run ended by itself
            EXPECT_EQ(saidOnStop, 1);
            sim.SetUsbPresent(true);
            if (w)
                tw::Windows().frame(r.window)->close();
            Settle();
        }
    }
}

// A product chosen from the menu while a window's run goes on closes nothing and
// stops nothing: the user is told the run must end first. Closing the window then
// ends the run as above.
TEST_F(CloseDuringRun, AProductChosenDuringARunLeavesEveryWindowAsItIs)
{
    for (const Row& r : Rows()) {
        if (r.window == tw::win::Script || r.window == tw::win::TagEmulationDemo)
            continue;   // windows a product opening does not close
        SCOPED_TRACE(r.name);
        QPointer<QWidget> w = OpenFromMenu(r);
        ASSERT_TRUE(w);
        const bool isoWindow = r.window == tw::win::ISO15693;
        QAction* other = MenuItem(isoWindow ? "VLO1K" : "VLO2K");
        ASSERT_NE(other, nullptr);
        dialogs.clear();
        bool chosen = false, stillRunning = false, stillOpen = false;
        std::size_t before = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!w || tw::RunningCommands() == 0 || !r.underWay(sim))
                return;
            if (!chosen) {
                chosen = true;
                other->trigger();
                before = sim.Trace().size();
                return;
            }
            if (sim.Trace().size() > before + 2) {   // the run went on
                watch.stop();
                stillRunning = tw::RunningCommands() > 0;
                stillOpen = tw::Windows().isOpen(r.window);
                tw::Windows().frame(r.window)->close();
            }
        });
        watch.start(0);
        r.start(w);
        watch.stop();
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(stillRunning) << "the run was left to go on";
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(dialogs.messages().filter(QStringLiteral("must end first")).size(), 1)
            << dialogs.messages().join(" | ").toStdString();
        if (!isoWindow) {
            EXPECT_FALSE(tw::Windows().isOpen(tw::win::ISO15693)) << "nothing opened";
        }
        Settle();
        EXPECT_FALSE(tw::Windows().isOpen(r.window));
    }
}

} // namespace
