#pragma once

// The collision table's rows and run: a window's command with one tag of an air
// interface on the antenna and then with a second tag beside it. With one tag
// the window shows the tag's answer; with two it names the collision where its
// result goes (list, label, answer box), never an empty list, a "no tag" text
// or an answer box's old value alone. Each table of rows lives in its own test
// file and runs through RunCollisionRows.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>
#include <memory>

#include "BPrimeCard.h"
#include "ConsoleAnticollision.h"
#include "DemoBoardStart.h"
#include "SimControl.h"
#include "WindowTestEnd.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "cards/frmQA70NX_ISO18092_UI.h"
#include "cards/frmQA70NX_NDEFmessage_Type3.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5VicinityTags.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowRegistry.h"
#include "tools/DetectionPanel.h"
#include "tools/frmQA70NX_AutoDetectTool_UI.h"
#include "type4a/frmQA70NX_ZT52B_GpoManagement.h"
#include "type4a/frmQA70NX_ZT52B_PasswordManagement.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"
#include "vx40gm/Register.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/LogView.h"
#include "shell/Wait.h"

namespace collision {

using Json = nlohmann::json;

// What the window shows a user outside its log: the texts of its shown labels,
// boxes, lists, tables and check boxes (a ticked box with "[x]").
// The windows that tell the outcome of their commands in their log (the NDEF windows,
// whose exchange boxes stay hidden) have it read too.
inline QString VisibleText(QWidget* window, bool withLog)
{
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* log = qobject_cast<tw::LogView*>(w)) {
            if (withLog)
                out << log->toPlainText();
        } else if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            out << e->text();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            out << t->toPlainText();
        else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        out << item->text();
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            out << (box->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + box->text();
        }
    }
    return out.join(u'\n');
}

// The labels that show the collision line and cut it at their edge (the window laid out).
inline QStringList CutCollisionLabels(QWidget* window)
{
    QStringList cut;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || !label->text().contains(QLatin1String(tw::kCollisionLine)) ||
            label->wordWrap())
            continue;
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut << label->text();
    }
    return cut;
}

struct Row {
    const char* window;
    const char* command;
    Json tags;  // the first tag on the antenna, the second beside it
    // The window as the product dispatch leaves it (owned by the test, or by the registry).
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> run;
    const char* oneTagShows;   // a text of the one tag's answer (none: not checked here)
    bool logTellsOutcome = false;
    // What else holds after the collision (no box keeps an old value).
    std::function<void(QWidget*, const std::string& context)> afterCollision = {};
};

template <class W>
std::function<void(QWidget*)> Click(QPushButton* W::*button)
{
    return [button](QWidget* w) { (static_cast<W*>(w)->*button)->click(); };
}

// The window opened with a product of the products file, as the product dispatch fills it.
template <class W>
std::function<QWidget*()> WithProduct(const char* key)
{
    return [key] {
        tw::App().gProduct = tw::FindProductRecord(tw::ProductsFilePath(), QString::fromLatin1(key)).product;
        return static_cast<QWidget*>(new W);
    };
}

// Buttons clicked one after the other, as a user presses them in a row.
template <class W>
std::function<void(QWidget*)> Clicks(std::initializer_list<QPushButton* W::*> buttons)
{
    return [list = std::vector<QPushButton* W::*>(buttons)](QWidget* w) {
        for (QPushButton* W::*button : list)
            (static_cast<W*>(w)->*button)->click();
    };
}

// After the collision the box (a line edit or a label) says `text`.
template <class W, class Box>
std::function<void(QWidget*, const std::string&)> BoxSays(Box* W::*box, const char* text)
{
    return [box, text](QWidget* w, const std::string& context) {
        EXPECT_EQ((static_cast<W*>(w)->*box)->text(), QLatin1String(text)) << context;
    };
}

// The tag detection tool's pass over one air interface, its box alone ticked.
inline std::function<void(QWidget*)> DetectionPass(int protocol)
{
    return [protocol](QWidget* w) {
        auto* d = static_cast<frmQA70NX_AutoDetectTool_UI*>(w);
        for (int i = 0; i < tw::tools::kProtocolCount; ++i)
            d->panel().chkTagDetSelectProtocols[size_t(i)]->setChecked(i == protocol);
        d->cmd_Auto_Detection_Process->click();
    };
}

// Tags of one product whose blocks differ (equal answers would not collide).
inline Json Iso15693Tag(const char* product, const char* uid, const char* fill = "11", const char* type = "ISO15693")
{
    QStringList blocks;
    for (int i = 0; i < 4; ++i)
        blocks << QString::fromLatin1(fill).repeated(3) + QStringLiteral("%1").arg(i, 2, 10, QChar('0'));
    Json tag = {{"type", type}, {"product", product}, {"uid", uid}, {"blocks", Json::array()}};
    for (const QString& b : blocks)
        tag["blocks"].push_back(b.toStdString());
    return tag;
}

template <class Window>
QWidget* ProductWindow(const char* product, int density)
{
    FillProduct(QString::fromLatin1(product), density, 4, density * 128, 4);
    return new Window;
}

inline Json TwoTags(const char* type, const char* product, const char* uid1, const char* uid2)
{
    return Json::array({Iso15693Tag(product, uid1, "11", type), Iso15693Tag(product, uid2, "C3", type)});
}

// Two ISO14443-B type 4 cards of different PUPIs (4B340123 and 4B340456), each with a text message.
inline Json TwoType4BCards()
{
    return Json::array({{{"type", "Type4B"}, {"pupi", "4B340123"}, {"ndef", "D101055402656E4869"}},
                        {{"type", "Type4B"}, {"pupi", "4B340456"}, {"ndef", "D101055402656E486F"}}});
}

// Two B-prime cards of different serials, and the window on a board that takes their frames directly.
inline Json TwoBPrimeCards()
{
    Json cards = Json::array({BPrimeCard(), BPrimeCard()});
    cards[1]["serial"] = "5678";
    return cards;
}
inline QWidget* OpenBPrimeWindow()
{
    tw::App().gProduct = tw::FindProductRecord(tw::ProductsFilePath(), QStringLiteral("VX40GQ-PRIME")).product;
    tw::App().gMcuRevision = QStringLiteral("3.7.1");
    return new frmQA70NX_ISO14443B_BPRIME_UI;
}

inline const Json kTwoVlo2k = TwoTags("ISO15693", "VLO2K", "E00241C2E3A40001", "E00241C2E3A40003");

// The family windows' commands that reach every tag in the field: the inventory, the
// system information and a read without the address flag.
// The family window's tab whose pane holds `control`.
inline void ShowTabOf(Iso15693FamilyWindow* window, QWidget* control)
{
    for (int i = 0; i < window->tabStripchoice->count() && !control->isVisibleTo(window); ++i)
        window->tabStripchoice->setCurrentIndex(i);
}

template <class W>
void AddFamilyRows(std::vector<Row>& rows, const char* window, const Json& tags, std::function<QWidget*()> open,
                   const char* uid, std::function<void(QWidget*)> readMultiple = {}, const char* blockShown = nullptr)
{
    rows.push_back({window, "Inventory", tags, open, Click<W>(&W::cmdInventory), uid});
    rows.push_back({window, "Get System Info", tags, open,
                    [](QWidget* w) {
                        W* f = static_cast<W*>(w);
                        ShowTabOf(f, f->lstSystemInfo);
                        f->cmdGetSystemInfo->click();
                    },
                    uid});
    if (readMultiple)
        rows.push_back({window, "Read Multiple Blocks", tags, open, readMultiple, blockShown});
}

// A window opened on the demo board with one tag of `tags` on the antenna and run
// by `body`, then again with the second laid beside it once the window is open.
// `body` gets the window (laid out, so what a label shows whole can be told) and
// the number of tags; the window is deleted after unless the registry owns it.
// The same with `count` tags on the antenna, one run.
inline void WithTags(SimControl& sim, const std::string& name, const Json& tags, int count,
                     const std::function<QWidget*()>& open, const std::function<void(QPointer<QWidget>&, int)>& body)
{
    tw::DialogDouble dialogs;
    StartOnDemoBoard(sim);
    registerVx40gmWindows(tw::Windows());
    Json field = {{"tags", tags}};
    field["tags"][1]["onAntenna"] = false;
    ASSERT_TRUE(sim.LoadField(field)) << name << ": " << sim.LastError();
    QPointer<QWidget> window = open();
    ASSERT_TRUE(window) << name;
    const bool registryOwns = tw::Windows().find(window->objectName()) == window;
    window->show();
    if (count == 2) {
        ASSERT_TRUE(sim.SetTagOnAntenna(1, true)) << name;
    }
    dialogs.clear();
    body(window, count);
    if (window && !registryOwns)
        delete window.data();
    EndWindowTest(window, sim);
}

inline void WithOneTagThenTwo(SimControl& sim, const std::string& name, const Json& tags,
                              const std::function<QWidget*()>& open,
                              const std::function<void(QPointer<QWidget>&, int)>& body)
{
    for (int count = 1; count <= 2; ++count)
        WithTags(sim, name, tags, count, open, body);
}

// One row at a time: a window's command with one tag, then with two.
inline void RunCollisionRows(const std::vector<Row>& rows)
{
    SimControl sim;
    tw::SetWaitScale(0);
    for (const Row& row : rows) {
        const std::string name = std::string(row.window) + " / " + row.command;
        WithOneTagThenTwo(sim, name, row.tags, row.open, [&](QPointer<QWidget>& window, int tags) {
            row.run(window);
            // The log pane takes what came meanwhile at the next frame of the screen.
            QElapsedTimer frame;
            frame.start();
            while (frame.elapsed() < 60)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ASSERT_TRUE(window) << name;
            const QString shown = VisibleText(window, row.logTellsOutcome);
            const std::string context = name + (tags == 1 ? " (one tag)" : " (two tags)") + ":\n" + shown.toStdString();
            if (!row.oneTagShows) {
                // A window whose one-tag outcome another test pins: only what the collision changes.
                EXPECT_EQ(shown.contains(QLatin1String(tw::kCollisionLine)), tags == 2) << context;
                EXPECT_EQ(CutCollisionLabels(window), QStringList()) << context;
            } else if (tags == 1) {
                EXPECT_TRUE(shown.contains(QLatin1String(row.oneTagShows))) << context;
                EXPECT_FALSE(shown.contains(QLatin1String(tw::kCollisionLine))) << context;
            } else {
                EXPECT_TRUE(shown.contains(QLatin1String(tw::kCollisionLine))) << context;
                EXPECT_FALSE(shown.contains(QLatin1String(row.oneTagShows))) << context;
                // Tags that answered together are no empty field.
                EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("no (detected )?tag"),
                                                               QRegularExpression::CaseInsensitiveOption)))
                    << context;
                EXPECT_EQ(CutCollisionLabels(window), QStringList()) << context;
                if (row.afterCollision)
                    row.afterCollision(window, context);
            }
        });
    }
}

}  // namespace collision
