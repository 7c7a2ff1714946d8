#pragma once

// The dynamic-tag window loaded as the product dispatch loads it, against a field of
// simulated VX40GR tags, with the helpers its tests share.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QLineEdit>
#include <QListWidget>

#include <memory>

#include "DemoBoardStart.h"
#include "KeyPresses.h"
#include "ListLines.h"
#include "QtPrinters.h"
#include "SimControl.h"
#include "WindowTestEnd.h"
#include "Vx40grProduct.h"
#include "dyntag/DataInPagePanel.h"
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/Wait.h"
#include "shell/WindowRegistry.h"

inline constexpr char kTagUid[] = "E002270011223344";

class DynTagWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartOnDemoBoard(sim);
        tw::SetWaitScale(0);
    }
    void TearDown() override { EndWindowTest(window, sim); }

    // The demonstration board detected afresh with this reader on it.
    static void UseReader(const Reader& r)
    {
        StateAfterDetectingDemoBoard();
        UseDetectedReader(r);
    }

    void Field(const std::string& product, nlohmann::json extra = nlohmann::json::object())
    {
        nlohmann::json tag = {{"type", "VX40GR"}, {"product", product}, {"uid", std::string(kTagUid)}};
        tag.update(extra);
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", {tag}}})) << sim.LastError();
    }

    // The product as the dispatch prepares it, then the window loaded afresh.
    void Open(const std::string& product, nlohmann::json extra = nlohmann::json::object())
    {
        Field(product, extra);
        Load(product);
    }

    // Several tags of one product, given by their UIDs (most significant byte first).
    void OpenWithTags(const std::string& product, const std::vector<std::string>& uids)
    {
        nlohmann::json tags = nlohmann::json::array();
        for (const std::string& uid : uids)
            tags.push_back({{"type", "VX40GR"}, {"product", product}, {"uid", uid}});
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", tags}})) << sim.LastError();
        Load(product);
    }

    void Load(const std::string& product)
    {
        FillVx40grProduct(product);
        sim.ClearTrace();
        window = RevisionWindow(product);
    }

    // The byte typed into the page panel's fill box, the box then left.
    static void FillPage(dyntag::DataInPagePanel* panel, const QString& byte)
    {
        panel->mskFillPage->setText(byte);
        LeaveBox(panel->mskFillPage);
    }

    QStringList Requests(const std::string& fn = "QA70NXDll_SendReceive") const { return sim.RequestsOf(fn); }
    static QStringList Lines(const QListWidget* list) { return ItemTexts(list); }
    QStringList TagLines() const { return Lines(window->lstTransponderUID); }
    QStringList View() const { return Lines(window->lstReadView); }

    SimControl sim;
    tw::DialogDouble dialogs;
    std::unique_ptr<frmQA70NX_VX40GR_UI> window;
};

