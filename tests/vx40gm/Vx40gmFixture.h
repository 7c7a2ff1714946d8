#pragma once

// The VX40GM window against the simulated board with VX40GM tags in the field: opened
// through the product dispatch as the menu opens it, the field loaded through the control
// API, and what the window sent read back from the board's trace.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTableWidget>

#include "DemoBoardStart.h"
#include "DetectedReader.h"
#include "ListLines.h"
#include "QtPrinters.h"
#include "SimControl.h"
#include "WindowTestEnd.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"
#include "shell/Wait.h"
#include "shell/WindowRegistry.h"
#include "shell/Crc.h"
#include "shell/HexText.h"
#include "vx40gm/Register.h"
#include "vx40gm/Vx40gmWidgets.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

namespace vx40gmtest {

// UIDs as the window shows them (most significant byte first); their low nibbles put them
// in slots 0, 1 and 2 of a 16-slot inventory.
inline const char* kUidA = "E002A1B2C3D40010";
inline const char* kUidB = "E002A1B2C3D40021";
inline const char* kUidC = "E002A1B2C3D40032";

using ::LsbFirst;

inline nlohmann::json GmTag(const std::string& product, const std::string& uid = kUidA,
                            nlohmann::json extra = nlohmann::json::object())
{
    extra["type"] = "VX40GM";
    extra["product"] = product;
    extra["uid"] = uid;
    return extra;
}

// Blocks of a tag, block n holding n n n n.
inline nlohmann::json NumberedBlocks(int count)
{
    nlohmann::json blocks = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        blocks.push_back(QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).repeated(4).toUpper().toStdString());
    return blocks;
}

class Vx40gmWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartOnDemoBoard(sim);
        tw::SetWaitScale(0);
        registerVx40gmWindows(tw::Windows());
    }
    void TearDown() override { EndWindowTest(window, sim); }

    static void UseReader(const Reader& r) { UseDetectedReader(r); }

    // The field, then the product chosen from the menu: the dispatch opens the window.
    void Open(const std::string& product, const nlohmann::json& tags)
    {
        nlohmann::json field;
        field["tags"] = tags;
        ASSERT_TRUE(sim.LoadField(field)) << sim.LastError();
        sim.ClearTrace();
        tw::OpenProductWindow(QString::fromStdString(product));
        window = qobject_cast<frmQA70NX_VX40GM_UI*>(tw::Windows().find(QStringLiteral("frmQA70NX_VX40GM_UI")));
        ASSERT_NE(window, nullptr);
        sim.ClearTrace();
    }
    void OpenOne(const std::string& product, nlohmann::json extra = nlohmann::json::object())
    {
        Open(product, nlohmann::json::array({GmTag(product, kUidA, extra)}));
    }

    QStringList Requests(const std::string& fn = "QA70NXDll_SendReceive") const
    {
        return sim.RequestsOf(fn);
    }
    static QStringList Lines(const QListWidget* list) { return ItemTexts(list); }
    static QStringList Buffer()
    {
        QStringList out;
        tw::AppState& app = tw::App();
        for (int i = 1; i <= app.gTagMemory.Size(); ++i)
            out << app.gTagMemory.Contenu(i);
        return out;
    }
    // Types a UID into the UID box and leaves it, as a user selects a tag by hand.
    void SelectUid(const QString& uid)
    {
        window->txtTransponderUID->setText(uid);
        window->txtTransponderUID_LostFocus();
    }
    void SetRange(const QString& from, const QString& to)
    {
        window->txtUserSingleAddress[0]->setText(from);
        window->txtUserSingleAddress[1]->setText(to);
    }

    SimControl sim;
    tw::DialogDouble dialogs;
    frmQA70NX_VX40GM_UI* window = nullptr;
};

} // namespace vx40gmtest

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
