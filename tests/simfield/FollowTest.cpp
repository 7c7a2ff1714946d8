// The simulated field a user handles: on the default field, each window
// opened from its menu finds the tags it is for on the antenna and does its
// main job against them; the field window lays tags on and off between
// exchanges, and a tag lifted off mid-run ends the run as a lost tag does.

#include "ScreenPicture.h"
#include "EnvironmentVariable.h"
#include "FullDisk.h"
#include "LiftTagMidRun.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "ListLines.h"
#include "QtPrinters.h"
#include "shell/ShellWindowFixture.h"

#include "ProgramWindows.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "console/ConsoleWindow.h"
#include "iso15693/Iso15693FamilyWindow.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"
#include "shell/UsageFiles.h"
#include "shell/Wait.h"
#include "simfield/FollowRule.h"
#include "tools/frmQA70NX_TagDetection_UI.h"
#include "type4a/frmQA70NX_ZT52B_PasswordManagement.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"
#include "simfield/frmSimulatedField.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMenuBar>
#include <QComboBox>
#include <QSet>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using nlohmann::json;

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString Shown(const QString& caption) { return tw::ShownCaption(caption).simplified(); }

// Every text the window shows a user: logs, lists, boxes and labels.
QString ShownTexts(QWidget* w)
{
    QStringList out;
    for (auto* e : w->findChildren<QTextEdit*>())
        out << e->toPlainText();
    for (auto* e : w->findChildren<QPlainTextEdit*>())
        out << e->toPlainText();
    for (auto* e : w->findChildren<tw::LogView*>())
        out << e->toPlainText();
    for (auto* l : w->findChildren<QListWidget*>())
        out << ItemTexts(l);
    for (auto* e : w->findChildren<QLineEdit*>())
        out << e->text();
    for (auto* l : w->findChildren<QLabel*>())
        out << l->text();
    return out.join(u'\n');
}

// A FIFO whose writer comes only while someone waits on it, in open(): a
// window that blocked there is let go, and then says something else.
class FifoWithLateWriter {
public:
    explicit FifoWithLateWriter(const QString& path) : path_(QFile::encodeName(path))
    {
        made_ = mkfifo(path_.constData(), 0600) == 0;
        if (made_)
            writer_ = std::thread([this] {
                while (!done_) {
                    // Opens only while a reader waits on the FIFO.
                    const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        ::close(fd);
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
    }
    ~FifoWithLateWriter()
    {
        done_ = true;
        if (writer_.joinable())
            writer_.join();
    }
    bool made() const { return made_; }

private:
    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> done_{false};
    std::thread writer_;
};

// The frames the board answered with a tag's answer since the trace was cleared:
// a frame exchange that heard something, or a board inventory that listed a tag.
int TagAnswers(const SimControl& sim)
{
    int n = 0;
    for (const auto& e : sim.Trace()) {
        const std::string fn = e.value("fn", std::string());
        const std::string req = e.value("request", std::string());
        const std::string ans = e.value("answer", std::string());
        if (e.value("status", -1) != 0 || ans.size() < 4)
            continue;
        const bool frame = fn == "QA70NXDll_SendReceive" || (fn == "QA70NXDll_CVCmd" && req.rfind("0104", 0) == 0);
        const bool listing = fn == "QA70NXDll_CVCmd" && (req.rfind("02A0", 0) == 0 || req.rfind("02D0", 0) == 0);
        if (frame && ans.rfind("87", 0) != 0 && ans.rfind("8", 0) == 0)
            ++n;
        else if (frame && ans.rfind("90", 0) == 0)
            ++n;
        else if (listing && ans.size() >= 6 && ans.substr(4, 2) != "00")
            ++n;
    }
    return n;
}

struct MenuCase {
    const char* item;       // the menu item, as the menu shows it
    const QString* window;
    // The main job: the buttons clicked in turn, by caption, or a step of its own.
    QStringList buttons;
    std::function<void(QWidget*)> job = nullptr;
};

const QString kAnticollision = QStringLiteral("Anticollision");
const QString kReadNdef = QStringLiteral("READ NDEF MESSAGE");

std::vector<MenuCase> Cases()
{
    using namespace tw::win;
    std::vector<MenuCase> cases;
    for (const char* p : {"VLO1K", "VLO2K", "VLOQ2K", "VLOQ64K", "ZT52A64", "ZT52A04E", "ZT52A16E", "ZT52A64E"})
        cases.push_back({p, &ISO15693, {kAnticollision}});
    for (const char* p : {"VX40GM512", "VX40GM02K"})
        cases.push_back({p, &VX40GM, {kAnticollision}});
    for (const char* p : {"VX40GM16K", "VX40GM64K", "VX40GR04K", "VX40GR16K", "VX40GR64K"})
        cases.push_back({p, &VX40GR, {kAnticollision}});
    for (const char* p : {"VX40GR02K-W1", "VX40GR02K-W2"})
        cases.push_back({p, &VX40GR_PWM, {kAnticollision}});
    cases.push_back({"PICOPASS", &PicoPass, {}, [](QWidget* w) {
                         auto* pico = static_cast<frmQA70NX_PicoPass_UI*>(w);
                         pico->cmdACTALL[1]->click();
                         pico->cmdIDENTIFY[1]->click();
                     }});
    cases.push_back({"Vicinity Tags - NDEF Message user interface", &NdefType5Vicinity, {kReadNdef}});
    cases.push_back({"NFC Type 5 - NDEF Message user interface", &NdefType5, {kReadNdef}});
    cases.push_back({"ISO14443-A Cards commands", &ISO14443A, {QStringLiteral("REQA")}});
    cases.push_back({"TOPAZ", &ISO14443A, {QStringLiteral("REQA")}});
    for (const char* p : {"ZT52B02", "ZT52B64", "PLIX2K-D", "VX40GP16K (PLIX16K)", "VX40GP02K-P (PLIX2KL-P)",
                          "VX40GP512B"})
        cases.push_back({p, &ZT52B, {QStringLiteral("One Tag Anticollision & Selection Process")}});
    // Opens on the type 4A tag; its commands wait for a password typed in.
    cases.push_back({"Password management for ZT52B & PLIX products", &ZT52B_Password, {}});
    cases.push_back({"NFC Type 2A - NDEF Message user interface", &NdefType2A, {kReadNdef}});
    cases.push_back({"NFC Type 4A - NDEF Message user interface", &NdefType4A, {kReadNdef}});
    cases.push_back({"ISO14443-B Cards commands", &ISO14443B_NFC, {QStringLiteral("REQB SENSB_REQ")}});
    cases.push_back({"ISO14443-B NFC commands", &ISO14443B_NFC, {QStringLiteral("REQB SENSB_REQ")}});
    for (const char* p : {"BRN512", "BRV512", "BRN2K", "BRN4K", "BRNQ4K", "VX40GQ512-AC", "VX40GQ512-AT",
                          "VX40GQ02K", "VX40GQ04K"})
        cases.push_back({p, &ISO14443B, {QStringLiteral("Initiate")}});
    cases.push_back({"NFC Type 4B - NDEF Message user interface", &NdefType4B, {kReadNdef}});
    cases.push_back({"ISO18092 Cards commands", &ISO18092, {QStringLiteral("POLLING command")}});
    cases.push_back({"NFC Type 3 - NDEF Message user interface", &NdefType3, {kReadNdef}});
    cases.push_back({"Auto Detect tool", &AutoDetect, {QStringLiteral("Launch Auto Detection")}});
    // Calibrated on the empty antenna, as on a bench, then the tags laid back
    // on wake the detector and every probe meets one.
    cases.push_back({"Tag Detection tool", &TagDetection, {}, [](QWidget* w) {
                         auto* t = static_cast<frmQA70NX_TagDetection_UI*>(w);
                         const QVector<bool> on = simfield::SimBoard::Antenna();
                         for (int i = 0; i < on.size(); ++i)
                             simfield::SimBoard::SetOnAntenna(i, false);
                         t->cmd_TagDetection_calibration->click();
                         for (int i = 0; i < on.size(); ++i)
                             simfield::SimBoard::SetOnAntenna(i, on[i]);
                         for (QCheckBox* c : t->panel().chkTagDetSelectProtocols)
                             c->setChecked(true);
                         t->cmd_TagDetection_Detection->click();
                     }});
    return cases;
}

class SimulatedField : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        tw::SetWaitScale(0.0);
        registerProgramWindows(tw::Windows());
        ASSERT_TRUE(sim.LoadDefaultField()) << sim.LastError();
        // The desk the program starts with.
        simfield::FollowRule::Instance().setEnabled(true);
        simfield::FollowRule::Instance().adoptDesk();
        Start();
        main->show();
        main->runPasswordDialog = [](auto&) { return 0; };
        Detect();
        Choose(1);
        Settle();
    }

    void TearDown() override
    {
        simfield::FollowRule::Instance().setEnabled(true);
        ShellWindowTest::TearDown();
    }

    QAction* Item(const QString& shown)
    {
        QList<QAction*> stack;
        for (QAction* top : main->menuBar()->actions())
            stack << top;
        while (!stack.isEmpty()) {
            QAction* a = stack.takeFirst();
            if (a->menu()) {
                stack << a->menu()->actions();
                continue;
            }
            if (Shown(a->text()) == shown)
                return a;
        }
        return nullptr;
    }

    static QPushButton* Button(QWidget* w, const QString& caption)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisibleTo(w) && b->isEnabled() && Shown(b->text()) == caption)
                return b;
        return nullptr;
    }

    std::vector<bool> Antenna() const
    {
        std::vector<bool> on;
        for (const auto& t : sim.TagList())
            on.push_back(t.value("onAntenna", true));
        return on;
    }
};

TEST_F(SimulatedField, EveryWindowOpenedFromItsMenuDoesItsJobOnTheDefaultField)
{
    for (const MenuCase& c : Cases()) {
        SCOPED_TRACE(c.item);
        for (const QString& n : tw::Windows().registeredNames())
            if (n != tw::win::Detection)
                tw::Windows().close(n);
        Settle();
        QAction* item = Item(QString::fromUtf8(c.item));
        ASSERT_NE(item, nullptr);
        if (!item->isVisible() || !item->isEnabled()) {
            ADD_FAILURE() << "the menu item is not offered";
            continue;
        }
        sim.ClearTrace();
        item->trigger();
        Settle();
        QWidget* w = tw::Windows().find(*c.window);
        ASSERT_NE(w, nullptr) << "the window did not open";

        // The follow rule laid the tags of its row on the antenna, and the window's
        // product has a tag of its own.
        const auto desk = simfield::SimBoard::Desk();
        const auto want = simfield::AntennaFor(*c.window, tw::App().gProduct.Reference, desk);
        ASSERT_TRUE(want.has_value()) << "no tag of the desk for this window";
        const auto on = Antenna();
        for (qsizetype i = 0; i < desk.size(); ++i)
            EXPECT_EQ(on[static_cast<size_t>(i)], (*want)[i]) << desk[i].type.toStdString() << " " << desk[i].id.toStdString();

        if (c.job)
            c.job(w);
        for (const QString& caption : c.buttons) {
            QPushButton* b = Button(w, caption);
            ASSERT_NE(b, nullptr) << caption.toStdString();
            b->click();
            Settle();
        }
        if (c.job || !c.buttons.isEmpty()) {
            EXPECT_GT(TagAnswers(sim), 0) << "no tag answered: " << sim.Trace().dump();
        }
        const QString texts = ShownTexts(w);
        EXPECT_FALSE(texts.contains(QStringLiteral("NO TAG"), Qt::CaseInsensitive)) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("INVENTORY FAIL"), Qt::CaseInsensitive)) << texts.toStdString();
        // The field window's line names the job's last frame by its command.
        const QString line = simfield::LastRequestLine(simfield::SimBoard::BoardState(), desk);
        EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("(request|command) [0-9A-F]{2}$"))))
            << line.toStdString();
    }
}

// The Tag Detection window asks to be calibrated before use and opens with a
// tag of each air interface on the antenna. Calibrated as asked, it measures
// the antenna without them, lays them back (its log says so) and then detects
// them.
TEST_F(SimulatedField, TagDetectionCalibratedAsItAsksDetectsTheTagsItOpenedWith)
{
    // The detection's sleeps and probes wait seconds at the air's pace; what the
    // detector finds does not change with it.
    ASSERT_TRUE(sim.SetAirTime(false));
    Item(QStringLiteral("Tag Detection tool"))->trigger();
    Settle();
    auto* t = qobject_cast<frmQA70NX_TagDetection_UI*>(tw::Windows().find(tw::win::TagDetection));
    ASSERT_NE(t, nullptr);
    const std::vector<bool> opened = Antenna();
    ASSERT_GT(std::count(opened.begin(), opened.end(), true), 1) << "a tag of each air interface";

    t->cmd_TagDetection_calibration->click();
    Settle();
    const QString log = t->log().LogText();
    EXPECT_EQ(Antenna(), opened) << "the tags are back where the opening laid them";
    const qsizetype lifted = log.indexOf(QStringLiteral("-> Tags lifted off the antenna for the calibration"));
    const qsizetype result = log.indexOf(QStringLiteral(" ---> Calibration result : "));
    const qsizetype back = log.indexOf(QStringLiteral("-> Tags laid back on the antenna : "));
    EXPECT_GE(lifted, 0) << log.toStdString();
    EXPECT_LT(lifted, result) << log.toStdString();
    EXPECT_LT(result, back) << log.toStdString();
    EXPECT_TRUE(log.mid(back).contains(QStringLiteral("VLO2K E00241C2E3A40001"))) << log.mid(back).toStdString();
    EXPECT_EQ(t->txt_TagDetection_DacDataH_value->text(), t->txt_Calibration_DacDataH_result->text());

    // Launched with the boxes as the window opened, then with every air interface ticked.
    for (const bool everyProtocol : {false, true}) {
        SCOPED_TRACE(everyProtocol ? "every protocol ticked" : "as opened");
        for (QCheckBox* c : t->panel().chkTagDetSelectProtocols)
            if (everyProtocol)
                c->setChecked(true);
        t->cmd_TagDetection_Detection->click();
        Settle();
        EXPECT_EQ(t->txt_TagDetection_WUflags->text(), QStringLiteral("02")) << "the detector woke the chip";
        EXPECT_EQ(t->panel().lblTagDetected->text(), QStringLiteral("Detected Tag"));
        if (everyProtocol) {
            EXPECT_TRUE(t->panel().lblTagDetection_result->text().contains(QStringLiteral("ISO15693")))
                << t->panel().lblTagDetection_result->text().toStdString();
        }
    }
}

TEST_F(SimulatedField, TheStatusBarButtonOpensTheFieldWindow)
{
    ASSERT_TRUE(main->cmdSimulatedField->isVisibleTo(main.get()));
    main->cmdSimulatedField->click();
    Settle();
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().find(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstDesk->rowCount(), sim.TagCount());
    EXPECT_TRUE(f->chkFollow->isChecked());
    EXPECT_TRUE(f->cboFieldFile->findText(QStringLiteral("field.json")) >= 0);
    QWidget* frame = tw::Windows().frame(tw::win::SimulatedField);
    ASSERT_NE(frame, nullptr);
    EXPECT_LE(frame->frameGeometry().bottom(), 768) << "the window opens whole on a laptop screen";
    SavePicture(*f, "frmSimulatedField");
}

// The field window left as an icon in the main window comes back, whole and
// in front, when its status-bar button is pressed.
TEST_F(SimulatedField, TheStatusBarButtonBringsBackAMinimisedFieldWindow)
{
    main->cmdSimulatedField->click();
    Settle();
    QMdiSubWindow* frame = tw::Windows().frame(tw::win::SimulatedField);
    ASSERT_NE(frame, nullptr);
    const QSize whole = frame->size();
    frame->showMinimized();
    Settle();
    ASSERT_TRUE(frame->isMinimized());
    main->cmdSimulatedField->click();
    Settle();
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->size(), whole);
    EXPECT_EQ(main->mdiArea->activeSubWindow(), frame);
}

// Lays tags on and off between exchanges through the window's check boxes
// and double-click, and names the collision on its live line.
TEST_F(SimulatedField, TagsGoOnAndOffBetweenExchangesAndTheLineNamesTheCollision)
{
    ASSERT_TRUE(sim.LoadField(json{{"tags",
                                    {{{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}},
                                     {{"type", "Type2"}, {"uid", "04A1B2C3D4E5F7"}, {"onAntenna", false}}}}}));
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lstDesk->rowCount(), 2);
    EXPECT_EQ(f->lstDesk->item(1, frmSimulatedField::kAntennaColumn)->checkState(), Qt::Unchecked);

    // Each REQA after a field reset, so every tag on the antenna is in IDLE.
    auto& reader = tw::Reader();
    auto reqa = [&] {
        reader.QA70NXDll_FieldOff();
        reader.QA70NXDll_Select(QStringLiteral("02000280"));
        const QString answer = reader.QA70NXDll_SendReceive(QStringLiteral("2607")).answer;
        f->RefreshLive();
        return answer;
    };
    EXPECT_EQ(reqa().left(4), QStringLiteral("8005"));
    EXPECT_TRUE(f->lblLastRequest->text().contains(QStringLiteral("04A1B2C3D4E5F6 answered REQA")))
        << f->lblLastRequest->text().toStdString();

    f->lstDesk->item(1, frmSimulatedField::kAntennaColumn)->setCheckState(Qt::Checked);
    EXPECT_EQ(sim.TagList()[1]["onAntenna"], true);
    reqa();
    EXPECT_EQ(f->lblLastRequest->text(), QStringLiteral("collision: 2 tags answered REQA"));

    f->lstDesk_DoubleClick(1);
    EXPECT_EQ(sim.TagList()[0]["onAntenna"], false);
    EXPECT_EQ(sim.TagList()[1]["onAntenna"], true);
    reqa();
    EXPECT_TRUE(f->lblLastRequest->text().contains(QStringLiteral("04A1B2C3D4E5F7 answered REQA")))
        << f->lblLastRequest->text().toStdString();

    f->lstDesk->item(1, frmSimulatedField::kAntennaColumn)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(reqa(), QStringLiteral("8700"));
    EXPECT_EQ(f->lblLastRequest->text(), QStringLiteral("no tag answered REQA"));
}

// The blocks of an ISO14443-4 session (the password window's I-blocks, R- and S-blocks)
// are named on the live line as the commands before them are, never by a raw byte.
TEST_F(SimulatedField, TheLineNamesTheBlocksOfACardSession)
{
    ASSERT_TRUE(sim.LoadField(json{{"tags", {{{"type", "Type4A"}, {"uid", "02840011223344"}}}}}));
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    auto window = std::make_unique<frmQA70NX_ZT52B_PasswordManagement>();
    window->show();
    window->access(frmQA70NX_ZT52B_PasswordManagement::kCheckRead).button->click();
    f->RefreshLive();
    const QString line = f->lblLastRequest->text();
    EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("answered an (I-block|R\\(ACK\\)|S\\(DESELECT\\))$"))))
        << line.toStdString();
    EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("request [0-9A-F]{2}$")))) << line.toStdString();

    // By hand: the blocks between the RATS and the S(DESELECT); after it, the same first
    // bytes are no block of a session.
    auto& reader = tw::Reader();
    const auto sent = [&](const char* request) {
        reader.QA70NXDll_SendReceive(QString::fromLatin1(request));
        f->RefreshLive();
        return f->lblLastRequest->text();
    };
    reader.QA70NXDll_FieldOff();
    reader.QA70NXDll_Select(QStringLiteral("02000280"));
    EXPECT_TRUE(sent("2607").endsWith(QLatin1String("answered REQA")));
    EXPECT_TRUE(sent("932008").endsWith(QLatin1String("answered ANTICOLLISION")));
    EXPECT_TRUE(sent("93708802840" "00E" "28").endsWith(QLatin1String("answered SELECT")));
    EXPECT_TRUE(sent("952008").endsWith(QLatin1String("answered ANTICOLLISION")));
    EXPECT_TRUE(sent("95701122334444" "28").endsWith(QLatin1String("answered SELECT")));
    EXPECT_TRUE(sent("E080" "28").endsWith(QLatin1String("answered RATS")));
    EXPECT_TRUE(sent("0200A4040007D276000085010100" "28").endsWith(QLatin1String("answered an I-block")));
    EXPECT_TRUE(sent("C2" "28").endsWith(QLatin1String("answered an S(DESELECT)")));
    EXPECT_TRUE(sent("A3" "28").endsWith(QLatin1String("request A3")));
}

// The field window's line says which window was opened last, by the menu
// item or button the user chose it by, and what that did to the antenna; each
// window opened after it says so in turn, whatever it does to the antenna.
TEST_F(SimulatedField, TheFollowLineNamesEachWindowOpenedByItsCaption)
{
    main->cmdSimulatedField->click();
    Settle();
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().find(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    struct Step {
        const char* item;  // the menu item, as the menu shows it
        bool follow;
        const char* line;
    };
    const Step steps[] = {
        {"VLO2K", true, "VLO2K opened: on the antenna VLO2K E00241C2E3A40001, VLO2K E00241C2E3A40003"},
        {"Script tool", true, "Script tool opened: the antenna is left as it is"},
        {"NFC Type 2A - NDEF Message user interface", true,
         "NFC Type 2A - NDEF Message user interface opened: on the antenna Type2 02A1B2C3D4E5F6"},
        {"VLO1K", false, "VLO1K opened: the antenna is left as it is"},
        {"ZT52B02", true, "ZT52B02 opened: on the antenna Type4A 0451A2B3C4D5E6"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        for (const QString& n : tw::Windows().registeredNames())
            if (n != tw::win::Detection && n != tw::win::SimulatedField)
                tw::Windows().close(n);
        Settle();
        f->chkFollow->setChecked(step.follow);
        QAction* item = Item(QString::fromUtf8(step.item));
        ASSERT_NE(item, nullptr);
        item->trigger();
        Settle();
        EXPECT_EQ(f->lblFollow->text(), QString::fromUtf8(step.line));
    }
    // A window opened by a button of another says the button's caption.
    auto* zt52b = qobject_cast<frmQA70NX_ZT52B_UI*>(tw::Windows().find(tw::win::ZT52B));
    ASSERT_NE(zt52b, nullptr);
    zt52b->cmdShowWindows[1]->click();  // the NFC type 4A page
    Settle();
    QPushButton* ndef = Button(zt52b, QStringLiteral("NDEF messages management"));
    ASSERT_NE(ndef, nullptr);
    ndef->click();
    Settle();
    ASSERT_NE(tw::Windows().find(tw::win::NdefType4A), nullptr);
    const QString ndefLine = QStringLiteral("NDEF messages management opened: on the antenna Type4A 0451A2B3C4D5E6");
    EXPECT_EQ(f->lblFollow->text(), ndefLine);
    // The field window opened again keeps the line of the last window.
    tw::Windows().close(tw::win::SimulatedField);
    Settle();
    main->cmdSimulatedField->click();
    Settle();
    f = qobject_cast<frmSimulatedField*>(tw::Windows().find(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblFollow->text(), ndefLine);
    // A window the program opens by itself, with no caption, that lays no tag
    // on: the line no longer names the last window.
    ASSERT_NE(tw::Windows().open(tw::win::CrcCalculation), nullptr);
    EXPECT_EQ(f->lblFollow->text(), QString());
}

// A field loaded by someone else (a test) is not the desk the rule follows.
TEST_F(SimulatedField, AFieldLoadedFromOutsideIsLeftAsItIs)
{
    ASSERT_TRUE(sim.LoadField(json{{"tags",
                                    {{{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", "E00241C2E3A40001"}},
                                     {{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}}}}}));
    Item(QStringLiteral("NFC Type 2A - NDEF Message user interface"))->trigger();
    Settle();
    EXPECT_EQ(Antenna(), (std::vector<bool>{true, true}));

    // Adopted, or loaded in the field window, it is followed.
    simfield::FollowRule::Instance().adoptDesk();
    tw::Windows().close(tw::win::NdefType2A);
    Settle();
    Item(QStringLiteral("NFC Type 2A - NDEF Message user interface"))->trigger();
    Settle();
    EXPECT_EQ(Antenna(), (std::vector<bool>{false, true}));

    // Switched off, the antenna stays as the user left it.
    simfield::FollowRule::Instance().setEnabled(false);
    tw::Windows().close(tw::win::NdefType2A);
    Settle();
    Item(QStringLiteral("VLO2K"))->trigger();
    Settle();
    EXPECT_EQ(Antenna(), (std::vector<bool>{false, true}));
}

TEST_F(SimulatedField, TheWindowSavesTheDeskWithItsFlagsAndSaysWhyASaveFailed)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    f->lstDesk_DoubleClick(0);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/desk.json");
    dialogs.answerText(path);
    f->cmdSaveDesk->click();
    ASSERT_TRUE(QFile::exists(path));
    const int tags = sim.TagCount();

    ASSERT_TRUE(sim.LoadFieldFile(path)) << sim.LastError();
    ASSERT_EQ(sim.TagCount(), tags);
    const auto on = Antenna();
    EXPECT_TRUE(on[0]);
    for (size_t i = 1; i < on.size(); ++i)
        EXPECT_FALSE(on[i]) << i;

    dialogs.clear();
    dialogs.answerText(dir.path() + QStringLiteral("/no such folder/desk.json"));
    f->cmdSaveDesk->click();
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_TRUE(dialogs.last()->text.startsWith(QStringLiteral("The desk was not saved"))) << dialogs.last()->text.toStdString();
}

// "Save the desk..." proposes a folder of the user's, never the program's or
// its data folder; the window says where the desk went, and the next save
// proposes that folder.
TEST_F(SimulatedField, SavingTheDeskProposesTheUsersFolderAndSaysWhereItWent)
{
    // A home of the test's own, with its documents folder.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    struct Restore {
        QByteArray home, config;
        QString lastFolder = tw::App().gLastFolder;
        ~Restore()
        {
            qputenv("HOME", home);
            if (!config.isEmpty())
                qputenv("XDG_CONFIG_HOME", config);
            tw::App().gLastFolder = lastFolder;
        }
    } restore{oldHome, oldConfig};
    const QString documents = QDir(home.path() + QStringLiteral("/Documents")).canonicalPath();

    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    const auto proposed = [&] {
        dialogs.clear();
        dialogs.answerText(QString());  // the user cancels
        f->cmdSaveDesk->click();
        return dialogs.questions().empty() ? QString() : QFileInfo(dialogs.questions().front().folder).path();
    };
    // The program's folder and its data folder, as the file dialogs of the
    // other windows may remember them, are passed over.
    const QString program = tw::ProgramFolder();
    for (const QString& remembered : QStringList{program + u'/', program + QStringLiteral("/data")}) {
        SCOPED_TRACE(remembered.toStdString());
        tw::App().gLastFolder = remembered;
        EXPECT_EQ(proposed(), documents);
    }
    // A folder of the user's that the other windows remember is proposed.
    QTemporaryDir mine;
    tw::App().gLastFolder = mine.path() + u'/';
    EXPECT_EQ(proposed(), QDir(mine.path()).canonicalPath());

    // Saved: the window says where, and the next save proposes that folder.
    QTemporaryDir saved;
    const QString path = saved.path() + QStringLiteral("/bench.json");
    dialogs.clear();
    dialogs.answerText(path);
    f->cmdSaveDesk->click();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << "a save that worked asks nothing";
    EXPECT_EQ(f->lblFollow->text(), QStringLiteral("The desk was saved to %1").arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(proposed(), QDir(saved.path()).canonicalPath());

    // Not saved: the window and the message say where and why.
    const QString nowhere = saved.path() + QStringLiteral("/no such folder/desk.json");
    dialogs.clear();
    dialogs.answerText(nowhere);
    f->cmdSaveDesk->click();
    ASSERT_NE(dialogs.last(), nullptr);
    const QString said = dialogs.last()->text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("The desk was not saved to %1: ").arg(QDir::toNativeSeparators(nowhere))))
        << said.toStdString();
    EXPECT_GT(said.size(), QStringLiteral("The desk was not saved to %1: ").arg(nowhere).size()) << "no reason given";
    EXPECT_EQ(f->lblFollow->text(), said);

    // With no documents folder, home.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    tw::App().gLastFolder = tw::ProgramFolder() + u'/';
    tw::Windows().close(tw::win::SimulatedField);
    Settle();
    f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(QDir(proposed()).canonicalPath(), QDir(home.path()).canonicalPath());
}

TEST_F(SimulatedField, ADeskSavedToAFullDiskKeepsTheOldFileAndSaysWhy)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/desk.json");
    for (const qint64 room : kFullDiskRooms) {
        dialogs.answerText(path);
        ExpectFullDiskKeepsTheOldFile(path, [&] { f->cmdSaveDesk->click(); }, QStringLiteral("The desk was not saved"), room);
    }
}

TEST_F(SimulatedField, LoadingAFieldFileOfTheDataFolderReplacesTheDeskAndARefusalKeepsIt)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    const int index = f->cboFieldFile->findText(QStringLiteral("field-type2.json"));
    ASSERT_GE(index, 0);
    f->cboFieldFile->setCurrentIndex(index);
    f->cmdLoadField->click();
    EXPECT_EQ(sim.TagCount(), 1);
    EXPECT_EQ(f->lstDesk->rowCount(), 1);
    // The loaded desk is followed.
    sim.SetTagOnAntenna(0, false);
    Item(QStringLiteral("NFC Type 2A - NDEF Message user interface"))->trigger();
    Settle();
    EXPECT_EQ(Antenna(), (std::vector<bool>{true}));
}

// A small desk of the user's, its second tag beside the antenna.
QString WriteUsersDesk(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QByteArray::fromStdString(
        json{{"tags",
              {{{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", "E00241C2E3A40001"}},
               {{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}, {"onAntenna", false}}}}}
            .dump()));
    return QFileInfo(path).absoluteFilePath();
}

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// The file box names the file the desk came from, however it came (named by
// QA70NX_FIELD at start, opened in the window, saved from it), and "Load"
// loads that file again, not the delivered desk.
TEST_F(SimulatedField, TheFileBoxNamesTheFileTheDeskCameFromAndLoadReloadsIt)
{
    QTemporaryDir dir;
    const QString mine = WriteUsersDesk(dir.path() + QStringLiteral("/mine.json"));
    ASSERT_FALSE(mine.isEmpty());
    const QString saved = dir.path() + QStringLiteral("/saved.json");
    const struct {
        const char* how;
        QString file;
        std::function<void(frmSimulatedField*&)> bring;  // leaves the window open on the desk of `file`
    } cases[] = {
        {"named by QA70NX_FIELD at start", mine,
         [&](frmSimulatedField*& f) {
             const EnvironmentVariable named("QA70NX_FIELD", mine);
             ASSERT_TRUE(sim.LoadDefaultField()) << sim.LastError();
             f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
         }},
        {"opened in the window", mine,
         [&](frmSimulatedField*& f) {
             ASSERT_TRUE(sim.LoadDefaultField());
             f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
             ASSERT_NE(f, nullptr);
             dialogs.answerText(mine);
             f->cmdOpenField->click();
         }},
        {"saved from the window", saved,
         [&](frmSimulatedField*& f) {
             ASSERT_TRUE(sim.LoadDefaultField());
             f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
             ASSERT_NE(f, nullptr);
             f->lstDesk_DoubleClick(1);  // the second tag alone on the antenna
             dialogs.answerText(saved);
             f->cmdSaveDesk->click();
             ASSERT_TRUE(QFile::exists(saved));
             // Opened again, the window still names it.
             tw::Windows().close(tw::win::SimulatedField);
             Settle();
             f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        dialogs.clear();
        tw::Windows().close(tw::win::SimulatedField);
        Settle();
        frmSimulatedField* f = nullptr;
        c.bring(f);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
        EXPECT_EQ(Canonical(f->cboFieldFile->currentData().toString()), Canonical(c.file));
        EXPECT_TRUE(f->cboFieldFile->currentText().contains(QFileInfo(c.file).fileName()))
            << f->cboFieldFile->currentText().toStdString();
        EXPECT_TRUE(f->cboFieldFile->currentText().contains(QDir::toNativeSeparators(QDir(dir.path()).absolutePath())))
            << "a file of the user's is named with its folder";
        Shot(f, QStringLiteral("simulated-field-desk-%1").arg(QFileInfo(c.file).baseName()));

        // The desk moved on; "Load" brings back the desk of that file.
        const std::vector<bool> inFile = Antenna();
        const int loads = sim.BoardState()["fieldLoads"].get<int>();
        f->lstDesk_DoubleClick(f->lstDesk->rowCount() - 1);  // the last tag alone on the antenna
        ASSERT_NE(Antenna(), inFile);
        f->cmdLoadField->click();
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
        EXPECT_EQ(sim.BoardState()["fieldLoads"].get<int>(), loads + 1);
        EXPECT_EQ(Antenna(), inFile);
        EXPECT_EQ(Canonical(QString::fromStdString(sim.BoardState()["fieldFile"].get<std::string>())), Canonical(c.file));
        EXPECT_EQ(Canonical(f->cboFieldFile->currentData().toString()), Canonical(c.file));
    }
    // The delivered desk loaded again: the box names it by its name.
    tw::Windows().close(tw::win::SimulatedField);
    Settle();
    ASSERT_TRUE(sim.LoadDefaultField());
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cboFieldFile->currentText(), QStringLiteral("field.json"));
}

// "Open a field file..." starts where the desk's file lies, the last desk
// saved or loaded; what is no regular file is refused as the board's loader
// refuses it, at once, and the desk and the box stay as they were.
TEST_F(SimulatedField, OpeningAFieldFileStartsWhereTheLastDeskWasSavedOrLoadedAndRefusesWhatIsNoRegularFile)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    const auto proposed = [&] {
        dialogs.clear();
        dialogs.answerText(QString());  // the user cancels
        f->cmdOpenField->click();
        const tw::DialogDouble::Question* q = dialogs.last(tw::DialogDouble::Kind::OpenFile);
        return q ? Canonical(q->folder) : QStringLiteral("(no dialog)");
    };
    EXPECT_EQ(proposed(), Canonical(frmSimulatedField::DataFolder())) << "the delivered desk's folder";

    QTemporaryDir savedIn, openedIn;
    dialogs.clear();
    dialogs.answerText(savedIn.path() + QStringLiteral("/desk.json"));
    f->cmdSaveDesk->click();
    EXPECT_EQ(proposed(), Canonical(savedIn.path()));

    const QString mine = WriteUsersDesk(openedIn.path() + QStringLiteral("/mine.json"));
    dialogs.clear();
    dialogs.answerText(mine);
    f->cmdOpenField->click();
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    ASSERT_EQ(sim.TagCount(), 2);
    EXPECT_EQ(f->lblFollow->text(), QStringLiteral("%1 loaded").arg(QDir::toNativeSeparators(mine)));
    EXPECT_EQ(proposed(), Canonical(openedIn.path()));

    const QString fifo = openedIn.path() + QStringLiteral("/desk.fifo");
    FifoWithLateWriter writer(fifo);
    ASSERT_TRUE(writer.made());
    const int loads = sim.BoardState()["fieldLoads"].get<int>();
    for (const QString& path : {fifo, savedIn.path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.clear();
        dialogs.answerText(path);
        f->cmdOpenField->click();
        ASSERT_NE(dialogs.last(), nullptr);
        const QString said = dialogs.last()->text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("The field file %1 was not loaded: ").arg(QDir::toNativeSeparators(path))))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("not a regular file"))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("The desk stays as it was."))) << said.toStdString();
        EXPECT_EQ(sim.BoardState()["fieldLoads"].get<int>(), loads) << "the desk stays";
        EXPECT_EQ(sim.TagCount(), 2);
        EXPECT_EQ(Canonical(f->cboFieldFile->currentData().toString()), Canonical(mine));
    }
}

// The field file QA70NX_FIELD names is refused when the program starts: the
// board starts with no desk, and the field window names none, not the delivered
// file it did not load; "Load" waits for a file to be chosen.
TEST_F(SimulatedField, AFieldFileRefusedAtStartLeavesTheWindowNamingNoDesk)
{
    QTemporaryDir dir;
    const QString refused = dir.path() + QStringLiteral("/refused.json");
    {
        QFile file(refused);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"chip":"QB70NX","tags":[{"type":"Type2","uid":"04A1B2C3D4E5F6"}],"chip":"QA70NX"})");
    }
    ASSERT_TRUE(sim.Reset());  // the board as the library starts
    {
        const EnvironmentVariable named("QA70NX_FIELD", refused);
        ASSERT_FALSE(sim.LoadDefaultField());
    }
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstDesk->rowCount(), 0);
    EXPECT_EQ(f->cboFieldFile->currentText(), QStringLiteral("none"));
    EXPECT_TRUE(f->cboFieldFile->currentData().toString().isEmpty());
    EXPECT_FALSE(f->cmdLoadField->isEnabled());

    // The delivered desk chosen in the box loads, and the box names it.
    f->cboFieldFile->setCurrentIndex(f->cboFieldFile->findText(QStringLiteral("field.json")));
    ASSERT_TRUE(f->cmdLoadField->isEnabled());
    f->cmdLoadField->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(f->cboFieldFile->currentText(), QStringLiteral("field.json"));
    EXPECT_GT(f->lstDesk->rowCount(), 0);
    EXPECT_EQ(f->cboFieldFile->findText(QStringLiteral("none")), -1);
}

// A desk of another board opened in the field window swaps the board, as a
// board swapped on the cable: the status bar names the board the desk holds,
// and while its chip is not the one chosen at start the window says that the
// menus are the chosen chip's until the program starts again.
TEST_F(SimulatedField, ADeskOfAnotherBoardIsNamedInTheStatusBarAndTheWindowSaysToStartAgain)
{
    // The program started on a QC70NX board, its chip chosen.
    main.reset();
    tw::Windows().clear();
    ProgramStateAtStart();
    registerProgramWindows(tw::Windows());
    ASSERT_TRUE(sim.LoadField(json{{"chip", "QC70NX"}, {"tags", json::array()}}));
    Start();
    main->show();
    Detect();
    Choose(2);
    Settle();
    ASSERT_TRUE(main->StatusBarPanel1->text().endsWith(QLatin1String("EVAL-QC70NX (QD2063) CONNECTED")))
        << main->StatusBarPanel1->text().toStdString();

    QTemporaryDir dir;
    const QString qc70nx = dir.path() + QStringLiteral("/qc70nx.json");
    {
        QFile file(qc70nx);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"chip":"QC70NX","tags":[]})");
    }
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->lblBoard->isVisibleTo(f));
    const struct {
        QString file;
        const char* board;  // as the status bar names it
        bool otherChip;
    } cases[] = {
        {frmSimulatedField::DataFolder() + QStringLiteral("/field.json"), "EVAL-QB70NX (QD2072)", true},
        {qc70nx, "EVAL-QC70NX (QD2063)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        dialogs.clear();
        dialogs.answerText(c.file);
        f->cmdOpenField->click();
        ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
        const QString status = main->StatusBarPanel1->text();
        EXPECT_TRUE(status.endsWith(QLatin1String(c.board) + QLatin1String(" CONNECTED"))) << status.toStdString();
        EXPECT_EQ(status.count(QLatin1String("CONNECTED")), 1) << status.toStdString();
        EXPECT_EQ(tw::App().gBoardName, QLatin1String(c.board));
        EXPECT_EQ(f->lblBoard->isVisibleTo(f), c.otherChip);
        if (c.otherChip) {
            const QString line = f->lblBoard->text();
            EXPECT_TRUE(line.contains(QLatin1String(c.board))) << line.toStdString();
            EXPECT_TRUE(line.contains(QLatin1String("a QB70NX chip"))) << line.toStdString();
            EXPECT_TRUE(line.contains(QLatin1String("the QC70NX's"))) << line.toStdString();
            EXPECT_TRUE(line.contains(QLatin1String("Start the program again and choose QB70NX"))) << line.toStdString();
        }
        // The next command reconnects to the board the desk holds, under its name.
        tw::Reader().QA70NXDll_Echo();
        tw::ReaderLink(tw::LinkWindow::frm_Type4A_TagEmulation_demo).DEMO_QA70NX_A_reconnect();
        EXPECT_TRUE(main->StatusBarPanel1->text().endsWith(QLatin1String(c.board) + QLatin1String(" CONNECTED")))
            << main->StatusBarPanel1->text().toStdString();
    }
    // A window opened later says it too.
    dialogs.answerText(cases[0].file);
    f->cmdOpenField->click();
    tw::Windows().close(tw::win::SimulatedField);
    Settle();
    f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->lblBoard->isVisibleTo(f));
    Shot(f, QStringLiteral("simulated-field-another-board"));
}

// A field file the board refuses for one bad key is refused as a whole: the
// message names the key and what it must be, and the desk, the link and the
// chip's field stay as they were (the tags keep the state the reader left them in).
TEST_F(SimulatedField, AFieldFileWithABadKeyIsRefusedAndTheDeskTheLinkAndTheFieldStay)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    json spoiled = sim.SaveField();
    ASSERT_EQ(spoiled["airTime"], true);
    spoiled["airTime"] = "yes";
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/spoiled.json");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(spoiled.dump()));
    }
    // The reader has woken the ISO14443-A tags: their state is part of the desk.
    ASSERT_EQ(tw::Reader().QA70NXDll_Select(QStringLiteral("02000280")).answer, QStringLiteral("0000"));
    ASSERT_TRUE(tw::Reader().QA70NXDll_SendReceive(QStringLiteral("2607")).answer.startsWith(QStringLiteral("80")));
    const std::string desk = sim.SaveField().dump();
    const json board = sim.BoardState();
    const int loads = board["fieldLoads"].get<int>();

    dialogs.clear();
    dialogs.answerText(path);
    f->cmdOpenField->click();
    ASSERT_NE(dialogs.last(), nullptr);
    const QString said = dialogs.last()->text;
    EXPECT_TRUE(said.contains(QStringLiteral("\"airTime\" must be true or false"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("The desk stays as it was."))) << said.toStdString();
    EXPECT_TRUE(sim.SaveField().dump() == desk) << "the desk changed";
    const json after = sim.BoardState();
    EXPECT_EQ(after["fieldLoads"].get<int>(), loads);
    for (const char* key : {"link", "protocol", "fieldOn"})
        EXPECT_EQ(after[key], board[key]) << key;
    EXPECT_EQ(tw::Reader().QA70NXDll_SendReceive(QStringLiteral("2607")).status, 0) << "the link stays open";
}

// A refused field file is named once in the box, followed by what the board
// refused in it: a misspelt key of a tag is refused as a misspelt key of the
// file is, naming the key and its tag, and the desk stays. What "Save the
// desk..." writes opens again as the same desk.
TEST_F(SimulatedField, ARefusedFieldFileIsNamedOnceAndASavedDeskOpensAgainAsItWas)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    // Every tag in its power-on state, as a desk loaded in the window starts.
    ASSERT_TRUE(sim.SetUsbPresent(false));
    ASSERT_TRUE(sim.SetUsbPresent(true));
    json spoiled = sim.SaveField();
    ASSERT_FALSE(spoiled["tags"].empty());
    spoiled["tags"][0]["OnAntenna"] = false;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/misspelt.json");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(spoiled.dump()));
    }
    const std::string desk = sim.SaveField().dump();
    dialogs.clear();
    dialogs.answerText(path);
    f->cmdOpenField->click();
    ASSERT_NE(dialogs.last(), nullptr);
    const QString said = dialogs.last()->text;
    const QString shown = QDir::toNativeSeparators(path);
    EXPECT_EQ(said.count(shown), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith(
        QStringLiteral("The field file %1 was not loaded: unknown key \"OnAntenna\" in tags[0] (").arg(shown)))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral(")\nThe desk stays as it was."))) << said.toStdString();
    EXPECT_EQ(sim.SaveField().dump(), desk) << "the desk changed";

    const QString saved = dir.path() + QStringLiteral("/desk.json");
    const QString savedAgain = dir.path() + QStringLiteral("/again.json");
    dialogs.clear();
    dialogs.answerText(saved);
    f->cmdSaveDesk->click();
    dialogs.answerText(saved);
    f->cmdOpenField->click();
    dialogs.answerText(savedAgain);
    f->cmdSaveDesk->click();
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    QFile first(saved), second(savedAgain);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), first.readAll());
    EXPECT_EQ(sim.SaveField().dump(), desk);
}

// Beside its tags the window names the desk's outside reader, the phone a tag
// emulation serves, or says that there is none; loading another desk shows
// that desk's.
TEST_F(SimulatedField, TheWindowNamesTheDesksOutsideReaderOrThatThereIsNone)
{
    struct Case {
        const char* what;
        const char* fieldFile;  // of data/, or null: the field below
        const char* field;
        const char* line;
    };
    const Case cases[] = {
        {"the delivered desk's phone", "field.json", nullptr,
         "Outside reader: a phone that reads the emulated tag's NDEF message, back 1 s after it left"},
        {"a delivered desk without one", "field-type2.json", nullptr,
         "Outside reader: none on this desk (a tag emulation waits for a field that never comes)"},
        {"a phone that reads once", nullptr, R"({"tags":[],"outsideReader":{"script":"ndefRead"}})",
         "Outside reader: a phone that reads the emulated tag's NDEF message, once"},
        {"a scripted reader", nullptr, R"({"tags":[],"outsideReader":{"script":"frames","frames":["26","E080"],"repeat":true,"pauseMs":250}})",
         "Outside reader: a reader that sends 2 frames to the emulated tag, back 250 ms after it left"},
        {"a bare field", nullptr, R"({"tags":[],"externalField":true})",
         "Outside reader: none, but an outside field is present (it sends nothing)"},
    };
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fieldFile) {
            const int at = f->cboFieldFile->findText(QString::fromLatin1(c.fieldFile));
            ASSERT_GE(at, 0);
            f->cboFieldFile->setCurrentIndex(at);
            f->cmdLoadField->click();
        } else {
            ASSERT_TRUE(sim.LoadField(c.field)) << sim.LastError();
            f->RefreshLive();
        }
        EXPECT_EQ(f->lblOutsideReader->text(), QString::fromLatin1(c.line));
    }
}

// Unplugged, the board's USB link fails as a pulled cable does; plugged, it connects.
TEST_F(SimulatedField, TheUsbButtonUnplugsAndPlugsTheBoard)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Shown(f->cmdUsb->text()), QStringLiteral("Unplug USB"));
    f->cmdUsb->click();
    EXPECT_EQ(tw::Reader().QA70NXDll_Echo().status, 5);
    EXPECT_EQ(Shown(f->cmdUsb->text()), QStringLiteral("Plug USB"));
    f->cmdUsb->click();
    EXPECT_EQ(tw::Reader().QA70NXDLL_USBconnect().status, 0);
    EXPECT_EQ(tw::Reader().QA70NXDll_Echo().status, 0);
}

// The board pulled out through one field window and plugged back through
// another, opened meanwhile (or after a field file was loaded): the button
// offers what the board needs, and the open window's next command reconnects
// (call, reconnect, call once) with the status bar CONNECTED again.
TEST_F(SimulatedField, ABoardPulledOutIsPluggedBackFromAnyFieldWindowAndTheNextCommandReconnects)
{
    for (const bool loadMeanwhile : {false, true}) {
        SCOPED_TRACE(loadMeanwhile ? "a field file loaded while unplugged" : "the field window opened again");
        sim.SetUsbPresent(true);
        Item(QStringLiteral("VLO1K"))->trigger();
        Settle();
        auto* iso = qobject_cast<frmQA70NX_ISO15693_UI*>(tw::Windows().find(tw::win::ISO15693));
        ASSERT_NE(iso, nullptr);
        iso->cmdInventory->click();
        ASSERT_TRUE(main->StatusBarPanel1->text().endsWith(QLatin1String(" CONNECTED")));

        auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
        ASSERT_NE(f, nullptr);
        f->cmdUsb->click();
        iso->cmdInventory->click();
        EXPECT_TRUE(main->StatusBarPanel1->text().endsWith(QLatin1String(" NOT CONNECTED")));
        if (loadMeanwhile) {
            f->cboFieldFile->setCurrentIndex(f->cboFieldFile->findText(QStringLiteral("field.json")));
            f->cmdLoadField->click();
        } else {
            tw::Windows().close(tw::win::SimulatedField);
            Settle();
            f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
            ASSERT_NE(f, nullptr);
        }
        EXPECT_EQ(Shown(f->cmdUsb->text()), QStringLiteral("Plug USB")) << "the board's own plug state";
        f->cmdUsb->click();
        EXPECT_EQ(Shown(f->cmdUsb->text()), QStringLiteral("Unplug USB"));

        sim.ClearTrace();
        iso->cmdInventory->click();
        const QStringList calls = sim.CallNames();
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_TRUE(calls.contains("QA70NXDLL_USBconnect")) << calls.join(u' ').toStdString();
        EXPECT_TRUE(main->StatusBarPanel1->text().endsWith(QLatin1String(" CONNECTED")))
            << main->StatusBarPanel1->text().toStdString();
        EXPECT_FALSE(main->StatusBarPanel1->text().endsWith(QLatin1String(" NOT CONNECTED")));
        const json last = sim.Trace().back();
        EXPECT_EQ(last.value("status", -1), 0);
        EXPECT_NE(last.value("answer", std::string()), "8300") << "a protocol is selected again";
        tw::Windows().close(tw::win::SimulatedField);
        Settle();
    }
}

// The desk's row of the dynamic tag with a wired host, chosen; -1 when none.
int SelectTheWiredHost(frmSimulatedField* f)
{
    for (int r = 0; r < f->lstDesk->rowCount(); ++r)
        if (f->lstDesk->item(r, 2)->text() == QStringLiteral("VX40GR64K")) {
            f->lstDesk->selectRow(r);
            return r;
        }
    return -1;
}

// The file a wired host sends in these tests, in `folder`; empty when it could not be written.
QString WriteHostFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/hello.bin");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("Hello reader") != 12)
        return QString();
    return path;
}

// The wired host of a dynamic tag starts a host-to-reader transfer of a file.
TEST_F(SimulatedField, AWiredHostSendsTheChosenFile)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    const int row = SelectTheWiredHost(f);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(f->cmdHostSendFile->isEnabled());
    QTemporaryDir dir;
    const QString path = WriteHostFile(dir.path());
    ASSERT_FALSE(path.isEmpty());
    dialogs.answerText(path);
    f->cmdHostSendFile->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_TRUE(f->lblFollow->text().contains(QStringLiteral("hello.bin"))) << f->lblFollow->text().toStdString();

    // A file that cannot be read says why and changes nothing.
    dialogs.clear();
    dialogs.answerText(dir.path() + QStringLiteral("/missing.bin"));
    f->cmdHostSendFile->click();
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_TRUE(dialogs.last()->text.startsWith(QStringLiteral("The host does not send missing.bin")));
}

// The user says what the host sends: a data file, or a picture, whose frames and
// acknowledge then name it as one (the reader shows it as a picture). A file the host
// has not given whole to the reader is shown until it is taken, and can be withdrawn;
// another file meanwhile is refused, never joined to it.
TEST_F(SimulatedField, WhatTheHostSendsIsChosenShownUntilTakenAndWithdrawn)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    const int row = SelectTheWiredHost(f);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(f->lblHostFile->isVisibleTo(f));
    EXPECT_FALSE(f->cmdHostWithdraw->isEnabled());
    QTemporaryDir dir;
    const QString text = WriteHostFile(dir.path());
    ASSERT_FALSE(text.isEmpty());

    // A picture must be one.
    f->cboHostSends->setCurrentIndex(1);
    dialogs.answerText(text);
    f->cmdHostSendFile->click();
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text.toStdString(), "The host does not send hello.bin: it is no JPEG picture");
    EXPECT_FALSE(sim.TagState(row)["host"].contains("sending"));

    const QString picture = dir.path() + QStringLiteral("/picture.jpg");
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("FFD8FFE000104A464946") + QByteArray(500, '\x11') + QByteArray::fromHex("FFD9"));
    }
    dialogs.clear();
    dialogs.answerText(picture);
    f->cmdHostSendFile->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(sim.TagState(row)["host"]["sending"]["function"], "07");
    EXPECT_TRUE(f->lblHostFile->isVisibleTo(f));
    EXPECT_TRUE(f->lblHostFile->text().startsWith(
        "The host of E002270000A1B2C3 sends a picture (512 bytes), not yet taken: the reader has read 0 of its 3 frames"))
        << f->lblHostFile->text().toStdString();
    EXPECT_TRUE(f->cmdHostWithdraw->isEnabled());

    // A data file while the picture is not yet taken: refused, the picture whole.
    const json picturePending = sim.TagState(row)["host"];
    const QString pictureLine = f->lblHostFile->text();
    f->cboHostSends->setCurrentIndex(0);
    dialogs.clear();
    dialogs.answerText(text);
    f->cmdHostSendFile->click();
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text.toStdString(), "The host does not send hello.bin: the host's file (a picture, 512 "
                                                  "bytes) is not yet taken: withdraw it first");
    EXPECT_EQ(sim.TagState(row)["host"], picturePending) << sim.TagState(row)["host"].dump();
    EXPECT_EQ(f->lblHostFile->text(), pictureLine);

    // Withdrawn, the data file goes.
    f->cmdHostWithdraw->click();
    dialogs.clear();
    dialogs.answerText(text);
    f->cmdHostSendFile->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(sim.TagState(row)["host"]["sending"]["function"], "0A");
    EXPECT_EQ(sim.TagState(row)["host"]["sending"]["data"], QByteArray("Hello reader").toHex().toUpper().toStdString());
    EXPECT_TRUE(f->lblHostFile->text().contains("sends data (12 bytes)")) << f->lblHostFile->text().toStdString();

    f->cmdHostWithdraw->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_FALSE(sim.TagState(row)["host"].contains("sending")) << sim.TagState(row)["host"].dump();
    EXPECT_FALSE(f->lblHostFile->isVisibleTo(f));
    EXPECT_FALSE(f->cmdHostWithdraw->isEnabled());
    EXPECT_TRUE(f->lblFollow->text().contains("withdrew its file")) << f->lblFollow->text().toStdString();
}

// A desk saved while the wired host's file waits for the reader loads back with
// the file still to send, from its first frame.
TEST_F(SimulatedField, ADeskSavedWithAHostFileNotYetSentLoadsBackWithIt)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    const int row = SelectTheWiredHost(f);
    ASSERT_GE(row, 0);
    QTemporaryDir dir;
    const QString path = WriteHostFile(dir.path());
    ASSERT_FALSE(path.isEmpty());
    dialogs.answerText(path);
    f->cmdHostSendFile->click();
    const QString saved = dir.path() + QStringLiteral("/desk.json");
    dialogs.answerText(saved);
    f->cmdSaveDesk->click();
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();

    // Another desk, then the saved one again.
    ASSERT_TRUE(sim.LoadDefaultField());
    ASSERT_FALSE(sim.TagState(row)["host"].contains("sending"));
    dialogs.answerText(saved);
    f->cmdOpenField->click();
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    const json host = sim.TagState(row)["host"];
    ASSERT_TRUE(host.contains("sending")) << host.dump();
    EXPECT_EQ(host["sending"]["data"], QByteArray("Hello reader").toHex().toUpper().toStdString());
    EXPECT_EQ(host["sending"]["next"], 1);
}

// A FIFO, a folder or a device chosen as the host's file is refused at once,
// as the field files are. A FIFO without a writer would hold the program in
// open(): the writer below comes only while someone waits on it, so a window
// that blocked is let go and then says something else.
TEST_F(SimulatedField, AHostFileThatIsNoRegularFileIsRefusedWithoutWaitingOnIt)
{
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    const int row = SelectTheWiredHost(f);
    ASSERT_GE(row, 0);
    QTemporaryDir dir;
    const QString fifo = dir.path() + QStringLiteral("/host.fifo");
    FifoWithLateWriter writer(fifo);
    ASSERT_TRUE(writer.made());
    const QString state = QString::fromUtf8(QJsonDocument(simfield::SimBoard::TagState(row)).toJson());
    for (const QString& path : {fifo, dir.path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.clear();
        dialogs.answerText(path);
        f->cmdHostSendFile->click();
        ASSERT_NE(dialogs.last(), nullptr);
        EXPECT_EQ(dialogs.last()->text.toStdString(),
                  QStringLiteral("The host does not send %1: not a regular file").arg(QFileInfo(path).fileName()).toStdString());
    }
    EXPECT_EQ(QString::fromUtf8(QJsonDocument(simfield::SimBoard::TagState(row)).toJson()).toStdString(), state.toStdString())
        << "the tag's host took something";
}

// The rows of the desk whose cells were set again, by row, while it stands.
class DeskRewrites : public QObject {
public:
    explicit DeskRewrites(QTableWidget* desk)
    {
        QAbstractItemModel* model = desk->model();
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            for (int r = from.row(); r <= to.row(); ++r)
                rows.insert(r);
        });
        const auto whole = [this] { ++reshaped; };
        connect(model, &QAbstractItemModel::rowsInserted, this, whole);
        connect(model, &QAbstractItemModel::rowsRemoved, this, whole);
        connect(model, &QAbstractItemModel::modelReset, this, whole);
    }
    QSet<int> rows;
    int reshaped = 0;
};

// A desk of thousands of tags: the window follows the board without setting
// any row again that stays as it was, and sets just the row of a tag that was
// laid on or lifted off elsewhere; another desk as large, loaded elsewhere,
// sets the rows where it differs.
TEST_F(SimulatedField, AnIdleRefreshOfALargeDeskSetsNoRowWhoseContentStays)
{
    // Tag i is 04A1B2 and i in hex, but for tag `renamed`.
    const auto desk = [](int renamed) {
        json tags = json::array();
        for (int i = 0; i < 3000; ++i) {
            char uid[15];
            std::snprintf(uid, sizeof uid, "04A1B2%08X", i == renamed ? 0xFFFFFF : i);
            tags.push_back({{"type", "Type2"}, {"uid", uid}, {"onAntenna", i % 3 == 0}});
        }
        return json{{"tags", tags}};
    };
    ASSERT_TRUE(sim.LoadField(desk(-1)));
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lstDesk->rowCount(), 3000);
    Settle();
    // Two tags laid on and off by a click on their boxes, as the view sets them.
    QAbstractItemModel* model = f->lstDesk->model();
    for (int r : {1, 3}) {
        const QModelIndex box = model->index(r, frmSimulatedField::kAntennaColumn);
        model->setData(box, box.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                       Qt::CheckStateRole);
    }
    {
        DeskRewrites watch(f->lstDesk);
        const int written = f->RowWrites();
        for (int i = 0; i < 3; ++i)
            f->RefreshLive();
        EXPECT_EQ(f->RowWrites() - written, 0) << "rows set again while the desk lay still";
        EXPECT_TRUE(watch.rows.isEmpty()) << watch.rows.size() << " rows set again";
        EXPECT_EQ(watch.reshaped, 0);
    }
    DeskRewrites watch(f->lstDesk);
    const int written = f->RowWrites();
    ASSERT_TRUE(simfield::SimBoard::SetOnAntenna(7, true));
    ASSERT_TRUE(simfield::SimBoard::SetOnAntenna(9, false));
    f->RefreshLive();
    EXPECT_EQ(f->RowWrites() - written, 2);
    EXPECT_EQ(watch.rows, (QSet<int>{7, 9}));
    EXPECT_EQ(watch.reshaped, 0);
    EXPECT_EQ(f->lstDesk->item(7, frmSimulatedField::kAntennaColumn)->checkState(), Qt::Checked);
    EXPECT_EQ(f->lstDesk->item(9, frmSimulatedField::kAntennaColumn)->checkState(), Qt::Unchecked);

    // The first desk again, but for tag 5's UID: rows 1, 3, 7 and 9 lie as
    // they first did, row 5 shows the new UID.
    ASSERT_TRUE(sim.LoadField(desk(5)));
    const int beforeLoad = f->RowWrites();
    f->RefreshLive();
    EXPECT_EQ(f->RowWrites() - beforeLoad, 5);
    EXPECT_EQ(f->lstDesk->item(5, 3)->text(), QStringLiteral("04A1B200FFFFFF"));
    for (int r : {1, 3, 7, 9})
        EXPECT_EQ(f->lstDesk->item(r, frmSimulatedField::kAntennaColumn)->checkState(),
                  r % 3 == 0 ? Qt::Checked : Qt::Unchecked) << r;
}

QStringList Lines(const QListWidget* list) { return ItemTexts(list); }

// A tag lifted off while a window reads it: from the next exchange it answers
// nothing, and the run ends as it ends for a tag that is not there.
TEST_F(SimulatedField, ATagLiftedOffMidRunEndsTheRunAsALostTagDoes)
{
    Item(QStringLiteral("VLO1K"))->trigger();
    Settle();
    auto* w = qobject_cast<frmQA70NX_ISO15693_UI*>(tw::Windows().find(tw::win::ISO15693));
    ASSERT_NE(w, nullptr);
    int vlo1k = -1;
    for (const auto& t : sim.TagList())
        if (t["onAntenna"])
            vlo1k = t["index"];
    ASSERT_GE(vlo1k, 0);
    w->tabStripchoice->setCurrentIndex(1);
    w->txtUserAddress[0]->setText(QStringLiteral("00"));
    w->txtUserAddress[1]->setText(QStringLiteral("07"));

    auto* field = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(field, nullptr);
    sim.ClearTrace();
    int exchangesBefore = -1;
    QTimer::singleShot(0, qApp, [&] {
        exchangesBefore = static_cast<int>(sim.RequestsOf("QA70NXDll_SendReceive").size());
        field->lstDesk->item(vlo1k, frmSimulatedField::kAntennaColumn)->setCheckState(Qt::Unchecked);
    });
    w->cmdReadSingleBlock->click();
    Settle();
    ASSERT_GT(exchangesBefore, 0) << "lifted before the run read a block";
    EXPECT_TRUE(w->cmdReadSingleBlock->isEnabled());
    const QStringList lifted = Lines(w->lstReadView);
    // Every exchange after the lift heard nothing.
    const auto trace = sim.Trace();
    int n = 0;
    for (const auto& e : trace) {
        if (e.value("fn", std::string()) != "QA70NXDll_SendReceive")
            continue;
        if (n++ >= exchangesBefore) {
            EXPECT_EQ(e.value("answer", std::string()), "8700") << e.dump();
        }
    }
    EXPECT_GT(n, exchangesBefore);

    // The same read with the tag off from the start ends the same way.
    w->cmdReadSingleBlock->click();
    Settle();
    const QStringList absent = Lines(w->lstReadView);
    ASSERT_FALSE(lifted.isEmpty());
    ASSERT_FALSE(absent.isEmpty());
    EXPECT_EQ(lifted.last(), absent.last());
}

// A message write that loses its tag, before its first frame or part way, never leaves
// the listing of the message it was to replace showing: every NDEF window of the
// composer, read first so that its message box lists what the tag held.
TEST_F(SimulatedField, ANdefWriteThatLosesItsTagLeavesNoListingOfTheMessageBefore)
{
    // Five windows' reads and writes, each cut at every frame in turn: what the
    // listing shows after the lost tag, not the air's pace.
    ASSERT_TRUE(sim.SetAirTime(false));
    using namespace tw::win;
    const struct {
        const char* item;
        const QString* window;
    } windows[] = {
        {"NFC Type 2A - NDEF Message user interface", &NdefType2A},
        {"NFC Type 4A - NDEF Message user interface", &NdefType4A},
        {"NFC Type 4B - NDEF Message user interface", &NdefType4B},
        {"NFC Type 5 - NDEF Message user interface", &NdefType5},
        {"Vicinity Tags - NDEF Message user interface", &NdefType5Vicinity},
    };
    for (const auto& win : windows) {
        for (const int answered : {0, 2}) {
            SCOPED_TRACE(std::string(win.item) + (answered ? ": tag lifted part way" : ": tag lifted before"));
            for (const QString& n : tw::Windows().registeredNames())
                if (n != tw::win::Detection)
                    tw::Windows().close(n);
            Settle();
            Item(QString::fromUtf8(win.item))->trigger();
            Settle();
            QWidget* w = tw::Windows().find(*win.window);
            ASSERT_NE(w, nullptr);
            Button(w, kReadNdef)->click();
            Settle();
            auto* listing = w->findChild<QTextEdit*>(QStringLiteral("rtfNdefMessageEdit"));
            ASSERT_NE(listing, nullptr);
            ASSERT_FALSE(listing->toPlainText().trimmed().isEmpty()) << "the read lists the tag's message";

            auto* panel = w->findChild<NdefComposerPanel*>();
            ASSERT_NE(panel, nullptr);
            for (int type = 0; type < panel->recordTypeCount(); ++type)
                if (panel->kindOfRecordType(type) == NdefRecordKind::Text)
                    panel->optNDEFformat[type]->setChecked(true);
            panel->txtNdefMessageText->setPlainText(QStringLiteral("a message that never arrives whole"));
            QPushButton* write = panel->cmd_Write_NDEF_message;
            if (!write) {
                panel->cmdAddRecordMEssage->click();
                Settle();
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    if (b->objectName() == QStringLiteral("cmdWriteMultiNdefRecords") ||
                        Shown(b->text()) == QStringLiteral("WRITE NDEF MESSAGE"))
                        write = b;
            }
            ASSERT_NE(write, nullptr);
            std::vector<int> on;
            for (const auto& t : sim.TagList())
                if (t["onAntenna"])
                    on.push_back(t["index"]);
            sim.ClearTrace();
            std::vector<std::unique_ptr<LiftTagMidRun>> lifts;
            for (const int i : on) {
                if (answered == 0)
                    ASSERT_TRUE(sim.SetTagOnAntenna(i, false));
                else
                    lifts.push_back(std::make_unique<LiftTagMidRun>(sim, answered, i));
            }
            write->click();
            Settle();
            for (const auto& l : lifts)
                EXPECT_TRUE(l->lifted());
            EXPECT_EQ(listing->toPlainText().trimmed(), QString());
            EXPECT_GT(sim.RequestsOf("QA70NXDll_SendReceive").size(), answered) << "the write went to the tag";
        }
    }
}

}  // namespace

namespace {

// The chip leaves an Idle ready but with no protocol, as a real one does: the field
// window's line says so, not the exchange it heard before the Idle, while a window's
// requests are refused for want of one ("8300"), until a select gives it one again.
TEST_F(SimulatedField, AfterAnIdleTheLineSaysTheChipHasNoProtocolUntilASelect)
{
    const QString noProtocol = QStringLiteral("the chip has no protocol: a window's first select, or Launch RF POR, sets it");
    ASSERT_TRUE(sim.LoadField(json{{"tags", {{{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", "E00241C2E3A40001"}}}}}));
    auto* f = qobject_cast<frmSimulatedField*>(tw::Windows().open(tw::win::SimulatedField));
    ASSERT_NE(f, nullptr);
    // The window its menu item opens.
    const auto open = [this](const char* item, const QString& window) -> QWidget* {
        QAction* a = Item(QString::fromLatin1(item));
        if (!a)
            return nullptr;
        a->trigger();
        Settle();
        return tw::Windows().find(window);
    };
    auto* tagWindow = qobject_cast<Iso15693FamilyWindow*>(open("VLO2K", tw::win::ISO15693));
    ASSERT_NE(tagWindow, nullptr);
    const auto line = [&] {
        f->RefreshLive();
        return f->lblLastRequest->text();
    };
    tagWindow->cmdInventory->click();
    EXPECT_EQ(line(), QStringLiteral("VLO2K E00241C2E3A40001 answered INVENTORY"));

    auto* console = dynamic_cast<ReaderChipConsole*>(open("QB70NX commands", tw::win::ConsoleQB70NX));
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->chooseCommand(QStringLiteral(" 07 : Idle ")));
    ReaderChipConsole::choose(console->optIDLEframe[4]);   // "wake up by Tag Detector or IRQ in pin"
    console->cmdSendCommandCode07->click();
    ASSERT_EQ(console->txtCommandCode07AnswerExplain[0]->text(), QStringLiteral("00 : result code = Device exits from Idle mode"));
    EXPECT_EQ(line(), noProtocol);

    // A window's request finds no protocol: the line stays.
    sim.ClearTrace();
    tagWindow->cmdInventory->click();
    ASSERT_EQ(sim.Trace().back().value("answer", ""), "8300");
    EXPECT_EQ(line(), noProtocol);

    // The window's data-rate option ("Low") selects the protocol again: the line names
    // no exchange from before the Idle, only what was heard since.
    tagWindow->optDataRate[0]->click();
    EXPECT_EQ(sim.BoardState()["protocol"], "01");
    EXPECT_NE(line(), noProtocol);
    EXPECT_EQ(line(), QStringLiteral("no request yet"));
    tagWindow->cmdInventory->click();
    EXPECT_EQ(line(), QStringLiteral("VLO2K E00241C2E3A40001 answered INVENTORY"));

    // The tag detection's calibration is eight Idles.
    auto* t = qobject_cast<frmQA70NX_TagDetection_UI*>(open("Tag Detection tool", tw::win::TagDetection));
    ASSERT_NE(t, nullptr);
    t->cmd_TagDetection_calibration->click();
    ASSERT_TRUE(t->log().LogText().contains(QStringLiteral("Calibration result"))) << t->log().LogText().toStdString();
    EXPECT_EQ(line(), noProtocol);
}

}  // namespace
