#pragma once

// The dynamic-tag window against one simulated VX40GR tag, for the tests of its transfer
// panes: files in a temporary folder, the tag's memory read back and set.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "TestFiles.h"
#include "DynTagWindowFixture.h"
#include "SimControl.h"
#include "TempConfig.h"
#include "Vx40grProduct.h"
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/Wait.h"
#include "shell/WindowRegistry.h"

#include "QtPrinters.h"

class DynTagTransfer : public DynTagWindow {
protected:
    void SetUp() override
    {
        DynTagWindow::SetUp();
        tw::App().gLastFolder = dir.path() + u'/';
    }

    void Open(const std::string& product, nlohmann::json extra = nlohmann::json::object(), bool withTag = true)
    {
        // The window going resets the reader link: it goes before the next one comes.
        window.reset();
        if (withTag)
            Field(product, std::move(extra));
        else
            ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}})) << sim.LastError();
        if (HasFatalFailure())
            return;
        FillVx40grProduct(product);
        tw::AppState& app = tw::App();
        app.gProduct.NbAdressByte = app.gProduct.NbAdressByteRF = app.gProduct.Density == 4 ? 1 : 2;
        app.gLastByteAddress = app.gMemorySizeBytes - 1;
        window = RevisionWindow(product);
        sim.ClearTrace();
    }

    QString File(const QString& name, const QByteArray& bytes) const { return FileIn(dir, name, bytes); }
    // The tag's user memory as the board keeps it.
    QByteArray Memory() const
    {
        QByteArray out;
        const nlohmann::json state = sim.TagState(0);
        for (const auto& b : state["blocks"])
            out += QByteArray::fromHex(QByteArray::fromStdString(b.get<std::string>()));
        return out;
    }
    void SetMemory(const QByteArray& image)
    {
        nlohmann::json blocks = nlohmann::json::array();
        for (int i = 0; i < image.size(); i += 4)
            blocks.push_back(image.mid(i, 4).toHex().toUpper().toStdString());
        ASSERT_TRUE(sim.SetTagState(0, {{"blocks", blocks}})) << sim.LastError();
    }
    QStringList Requests() const { return sim.RequestsOf("QA70NXDll_SendReceive"); }

    QStringList Boxes() const { return dialogs.messages(); }

    TempConfig config;
    QTemporaryDir dir;
};

