#pragma once

// What the window tests of the reader windows share: the program's state as
// after detecting a long-frame reader, the product as the dispatch prepares
// it, the field loaded through the control API, what the window sent read
// back from the board's trace, and small drivers of the window's boxes.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

#include <functional>
#include <vector>

#include "DemoBoardStart.h"
#include "DetectedReader.h"
#include "ListLines.h"
#include "KeyPresses.h"
#include "LogTranscript.h"
#include "SimControl.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"

#include "QtPrinters.h"

class ReaderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartOnDemoBoard(sim);
    }

    void TearDown() override { tw::App().Reset(); }

    // The product's record as the dispatch finds it in the products file.
    static void ProductRecord(const QString& reference)
    {
        const tw::ProductLookup found = tw::FindProductRecord(tw::ProductsFilePath(), reference);
        ASSERT_EQ(found.status, tw::ProductLookup::Status::Found) << reference.toStdString();
        tw::App().gProduct = found.product;
    }

    // The product and its geometry as the dispatch fills them.
    static void Product(const QString& reference)
    {
        ProductRecord(reference);
        if (HasFatalFailure())
            return;
        tw::ProductGeometry g;
        QString problem;
        ASSERT_TRUE(tw::ComputeGeometry(tw::App().gProduct, &g, &problem)) << problem.toStdString();
        tw::AppState& app = tw::App();
        app.gMemorySizeBytes = g.memorySizeBytes;
        app.gBlockSizeBytes = g.blockSizeBytes;
        app.gLastByteAddress = g.lastByteAddress;
        app.gLastPageIndex = g.lastPageIndex;
    }

    void LoadTags(const std::vector<nlohmann::json>& tags)
    {
        nlohmann::json field;
        field["tags"] = nlohmann::json(tags);
        ASSERT_TRUE(sim.LoadField(field)) << sim.LastError();
    }

    // Requests of one library function since the last trace clear.
    QStringList Requests(const std::string& fn = "QA70NXDll_SendReceive") const { return sim.RequestsOf(fn); }
    QStringList Calls() const { return sim.CallNames(); }

    static QStringList Lines(QListWidget* list) { return ItemTexts(list); }

    // Log titles in order: the text after the entry's tab on each date line.
    static QStringList Titles(const QString& log) { return LogTitles(log); }

    // Runs `action` at the first yield of the command that follows.
    static void DuringNextRun(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

    // Runs `action` once, at the first yield of a run at which `when` holds.
    void OnceWhen(std::function<bool()> when, std::function<void()> action)
    {
        auto* timer = new QTimer(&watchers_);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, when = std::move(when), action = std::move(action)] {
            if (!when())
                return;
            timer->stop();
            action();
        });
        timer->start(0);
    }
    // The number of log entries with this title.
    static int Entries(const QString& log, const QString& title) { return Titles(log).count(title); }

    static void Type(QWidget* w, const QString& text) { TypeKeys(w, text); }
    static void Key(QWidget* w, int key) { PressKey(w, key); }
    static void Leave(QWidget* w) { LeaveBox(w); }

    QObject watchers_;
    SimControl sim;
    tw::DialogDouble dialogs;
};
