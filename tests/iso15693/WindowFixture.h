#pragma once

#include "DemoBoardStart.h"

// The ISO15693 window against the simulated board with ISO15693 tags in the
// field: the product as the dispatch prepares it, the field loaded through the
// control API, and what the window sent read back from the board's trace.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

#include "ListLines.h"
#include "QtPrinters.h"
#include "SimControl.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"

// UIDs as the window shows them (most significant byte first).
inline const char* kUidA = "E00241C2E3A40001";
inline const char* kUidB = "E00241C2E3A40002";
inline const char* kUidC = "E00241C2E3A4F103";
// The same UIDs in transmission order: LsbFirst.

inline int DensityOf(const std::string& product)
{
    if (product == "VLO1K")
        return 1;
    if (product == "VLO2K" || product == "VLOQ2K")
        return 2;
    if (product == "ZT52A04E")
        return 4;
    if (product == "VLOQ16KE" || product == "ZT52A16E")
        return 16;
    return 64;
}

class Iso15693Window : public ::testing::Test {
protected:
    void SetUp() override { StartOnDemoBoard(sim); }

    void TearDown() override
    {
        window.reset();
        tw::App().Reset();
    }

    // The product as the dispatch fills it, then the window loaded afresh.
    void Open(const std::string& product, const nlohmann::json& tags)
    {
        FillProduct(QString::fromStdString(product), DensityOf(product), 4, DensityOf(product) * 128, 4);
        nlohmann::json field;
        field["tags"] = tags;
        ASSERT_TRUE(sim.LoadField(field)) << sim.LastError();
        window = std::make_unique<frmQA70NX_ISO15693_UI>();
        sim.ClearTrace();
    }

    static nlohmann::json Tag(const std::string& product, const std::string& uid = kUidA,
                              nlohmann::json extra = nlohmann::json::object())
    {
        extra["type"] = "ISO15693";
        extra["product"] = product;
        extra["uid"] = uid;
        return extra;
    }

    void OpenOne(const std::string& product, nlohmann::json extra = nlohmann::json::object())
    {
        Open(product, nlohmann::json::array({Tag(product, kUidA, extra)}));
    }

    // Requests of one library function since the last trace clear.
    QStringList Requests(const std::string& fn = "QA70NXDll_SendReceive") const { return sim.RequestsOf(fn); }
    QStringList Calls() const { return sim.CallNames(); }

    // Another field under the open window; loading a field resets the board's
    // protocol, so the window's protocol is selected again.
    void ReplaceField(const nlohmann::json& tags)
    {
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", tags}})) << sim.LastError();
        window->link().ISO15693_SET_DATARATE(window->DataRateCode());
        sim.ClearTrace();
    }

    nlohmann::json TagState(int index = 0) const { return sim.TagState(index); }

    QStringList ListLines(QListWidget* list) const { return ItemTexts(list); }

    QString Log() const { return window->LogText(); }
    int LogCount(const QString& title) const { return Log().count(QStringLiteral("\t") + title + QStringLiteral("\r\n")); }

    void Range(const QString& from, const QString& to)
    {
        window->txtUserAddress[0]->setText(from);
        window->txtUserAddress[1]->setText(to);
    }

    void UserMode() { window->tabStripchoice->setCurrentIndex(1); }
    // Forty blocks of a tag holding `blocks` read into the memory list.
    QListWidget* ReadFortyBlocks(const nlohmann::json& blocks)
    {
        OpenOne("VLO2K", {{"blocks", blocks}});
        UserMode();
        Range("00", "27");
        window->cmdReadSingleBlock->click();
        return window->lstReadView;
    }
    // The address of the memory list's first line.
    QString FirstShown() const { return window->lstReadView->item(0)->text().left(4); }

    // Runs `action` at the first yield of the command that follows.
    static void DuringNextRun(std::function<void()> action, int delayMs = 0)
    {
        QTimer::singleShot(delayMs, qApp, std::move(action));
    }

    // Writes through the panel: opens it with `open`, types `data` into the first box.
    void WriteThroughPanel(QPushButton* open, const QString& data)
    {
        open->click();
        ASSERT_FALSE(window->fraPageWrite->isHidden());
        window->PWData[0]->setText(data);
        window->cmdWriteUser->click();
    }

    SimControl sim;
    tw::DialogDouble dialogs;
    std::unique_ptr<frmQA70NX_ISO15693_UI> window;
};
