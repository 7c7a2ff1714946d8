#pragma once

// The demonstration pane of the dynamic-tag window: the tag powered by the board, its
// configuration password the demos' own, the board's application on its wired side, and
// files for the loaders laid down in the temporary folder.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QPushButton>
#include <QTabBar>

#include "TransferFixture.h"
#include "dyntag/DynTagDemoPanel.h"

class DynTagDemoTest : public DynTagTransfer {
protected:
    void OpenDemo(const std::string& product, nlohmann::json host, nlohmann::json extra = nlohmann::json::object())
    {
        nlohmann::json tag = {{"vcc", true},
                              {"passwords", {dyntag::DynTagDemoPanel::ConfigurationPassword().toStdString()}},
                              {"host", std::move(host)}};
        tag.update(extra);
        Open(product, tag);
        if (HasFatalFailure())
            return;
        panel = window->demoPanel;
        window->tabStripchoice->setCurrentIndex(7);
    }
    // The binary loader with a file of these bytes.
    void LoadData(const QByteArray& bytes)
    {
        dialogs.answerText(File(QStringLiteral("demo.bin"), bytes));
        panel->cmdLoadfile_BINARY->click();
    }
    nlohmann::json Host() const { return sim.TagState(0)["host"]; }

    dyntag::DynTagDemoPanel* panel = nullptr;
};
