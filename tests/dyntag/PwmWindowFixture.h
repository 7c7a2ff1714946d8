/*
 * Runs the window against a simulated reader and tag, so tests can compare what was sent, what the
 * tag now holds and what the window shows. Open() puts a tag in the field, fills the matching
 * product data in the global tw::App() state, builds the window and clears the trace. The window
 * takes its set-up from that shared state while it is built, so a test that changes a revision has
 * to call Open() again. After Open(), Requests() lists what the test's own actions sent.
 */
#pragma once

// The PWM window loaded as the product dispatch loads it, against a simulated
// VX40GR02K-W1/W2, with the helpers its tests share.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

#include "TestFiles.h"
#include "DemoBoardStart.h"
#include "DetectedReader.h"
#include "ListLines.h"
#include "MemoryListDriver.h"
#include "QtPrinters.h"
#include "SimControl.h"
#include "WindowTestEnd.h"
#include "TempConfig.h"
#include "dyntag/DataInPagePanel.h"
#include "codec/MemoryFiles.h"
#include "dyntag/Register.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"
#include "shell/Wait.h"
#include "shell/WindowRegistry.h"

inline constexpr char kPwmUid[] = "E00262A1B2C30002";

class PwmWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartOnDemoBoard(sim);
        // Firmware 3.6.4: reads of at most 32 blocks, 8 per request of the file transfer.
        tw::App().gMcuRevision = QStringLiteral("3.6.4");
        tw::App().gDecimalSeparator = QStringLiteral(".");
        tw::App().gLastFolder = dir.path() + u'/';
        tw::SetWaitScale(0);
    }
    void TearDown() override { EndWindowTest(window, sim); }

    void Field(const std::string& product, nlohmann::json extra = nlohmann::json::object())
    {
        nlohmann::json tag = {{"type", "VX40GR-PWM"}, {"product", product}, {"uid", std::string(kPwmUid)}};
        // Keys in extra replace the defaults of the same name and add the others, so a test states
        // just what differs, such as its blocks or passwords.
        tag.update(extra);
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({tag})}})) << sim.LastError();
    }
    static void Product(const std::string& product)
    {
        FillProduct(QString::fromStdString(product), 2, 4, 256, 4);
        tw::AppState& app = tw::App();
        app.gProduct.NbAdressByte = app.gProduct.NbAdressByteRF = 1;
        // 64 blocks of 4 bytes: block 3F ends at byte 63 x 4 + 3 = 255.
        app.gLastByteAddress = 255;
    }
    void Open(const std::string& product = "VX40GR02K-W2", nlohmann::json extra = nlohmann::json::object())
    {
        // A second Open() in one test destroys the old window before the field and the product
        // data change under it.
        window.reset();
        Field(product, extra);
        Product(product);
        window = std::make_unique<frmQA70NX_VX40GR_PWM_UI>();
        // Drops what the window sent while it was being built, so that request counts start from
        // zero.
        sim.ClearTrace();
    }

    QStringList Requests(const std::string& fn = "QA70NXDll_SendReceive") const { return sim.RequestsOf(fn); }
    QStringList View() const { return ItemTexts(window->lstReadView); }
    nlohmann::json Tag() { return sim.TagState(0); }
    // Panes are numbered from 1 and tab indexes from 0: Tab(5) selects index 4.
    void Tab(int pane) { window->tabStripchoice->setCurrentIndex(pane - 1); }
    // Rows count from 1 as well: Cell(8) reads grid row 7 in the value column.
    QString Cell(int row) const { return window->fgCFG->item(row - 1, 3)->text(); }
    // Opens the panel with its button, puts `data` in its first box and writes.
    void WriteThroughPanel(QPushButton* opener, const QString& data = {})
    {
        opener->click();
        ASSERT_TRUE(window->fraPageWrite->isVisibleTo(window.get()));
        // A null string, the default, keeps what the panel filled in itself, such as a computed
        // control block. An empty but non-null string would overwrite it.
        if (!data.isNull())
            window->fraPageWrite->PWData[0]->setText(data);
        window->fraPageWrite->cmdWriteUser->click();
    }
    QString File(const QString& name, const QByteArray& bytes) const { return FileIn(dir, name, bytes); }

    QTemporaryDir dir;
    TempConfig config;
    SimControl sim;
    tw::DialogDouble dialogs;
    // Declared last, so it is destroyed first, while the simulator and the dialog double it works
    // with still exist.
    std::unique_ptr<frmQA70NX_VX40GR_PWM_UI> window;
};
