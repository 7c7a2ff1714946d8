#pragma once

#include "DetectedReader.h"

// The short-range and B-prime windows against the simulated board: the product
// as the dispatch prepares it, the field loaded through the control API, and
// what the window sent read back from the board's trace.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "SimControl.h"
#include "iso14443b/BoxKeys.h"
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "{\"" << l.join("\", \"").toStdString() << "\"}";
}

inline const char* kChipUid = "D002330011223344";

// A short-range chip of the field file.
inline nlohmann::json Chip(const std::string& product, nlohmann::json extra = nlohmann::json::object(),
                           const std::string& uid = kChipUid)
{
    nlohmann::json t = {{"type", "ShortRange14443B"}, {"product", product}, {"uid", uid}, {"seed", 7}};
    t.update(extra);
    return t;
}

// A B-prime tag of the field file: block n holds n and A0 + n % 16, EXT block n E0 and n.
inline nlohmann::json BPrimeCard()
{
    nlohmann::json blocks = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) {
        char t[5];
        std::snprintf(t, sizeof t, "%02X%02X", i, 0xA0 + i % 16);
        blocks.push_back(t);
    }
    nlohmann::json ext = nlohmann::json::array();
    for (int i = 0; i < 8; ++i) {
        char t[5];
        std::snprintf(t, sizeof t, "E0%02X", i);
        ext.push_back(t);
    }
    return {{"type", "BPrime"}, {"serial", "1234"}, {"blocks", blocks}, {"ext", ext}};
}

class Iso14443bWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok());
        sim.Reset();
        StateAfterDetectingLongFrameReader();
        tw::App().gBoardName = QStringLiteral("QB70NX DEMO BOARD");
    }

    void TearDown() override
    {
        shortRange.reset();
        bPrime.reset();
        tw::App().Reset();
    }

    // The product and its geometry as the dispatch fills them.
    static void Product(const QString& reference)
    {
        const tw::ProductLookup found = tw::FindProductRecord(tw::ProductsFilePath(), reference);
        ASSERT_EQ(found.status, tw::ProductLookup::Status::Found) << reference.toStdString();
        tw::ProductGeometry g;
        QString problem;
        ASSERT_TRUE(tw::ComputeGeometry(found.product, &g, &problem)) << problem.toStdString();
        tw::AppState& app = tw::App();
        app.gProduct = found.product;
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

    void OpenShortRange(const QString& product, const std::vector<nlohmann::json>& tags)
    {
        Product(product);
        LoadTags(tags);
        shortRange = std::make_unique<frmQA70NX_ISO14443B_UI>();
        sim.ClearTrace();
    }


    void OpenBPrime(const std::vector<nlohmann::json>& tags, const QString& mcuRevision = QStringLiteral("3.7.1"))
    {
        Product(QStringLiteral("VX40GQ-PRIME"));
        tw::App().gMcuRevision = mcuRevision;
        LoadTags(tags);
        bPrime = std::make_unique<frmQA70NX_ISO14443B_BPRIME_UI>();
        sim.ClearTrace();
    }

    // Requests of one library function since the last trace clear.
    QStringList Requests(const std::string& fn = "QA70NXDll_SendReceive") const { return sim.RequestsOf(fn); }
    QStringList Calls() const { return sim.CallNames(); }

    static QStringList Lines(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // Log titles in order: the text after the entry's tab on each date line.
    static QStringList Titles(const QString& log)
    {
        QStringList out;
        for (const QString& line : log.split(QStringLiteral("\r\n"))) {
            if (line.startsWith(u'\t') || line.isEmpty())
                continue;
            out << line.mid(line.indexOf(u'\t') + 1);
        }
        return out;
    }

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

    static void Type(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
    static void Key(QWidget* w, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    static void Leave(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }

    QObject watchers_;
    SimControl sim;
    tw::DialogDouble dialogs;
    std::unique_ptr<frmQA70NX_ISO14443B_UI> shortRange;
    std::unique_ptr<frmQA70NX_ISO14443B_BPRIME_UI> bPrime;
};
