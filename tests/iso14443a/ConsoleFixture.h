/*
 * Puts a console window in front of a simulated board and gives tests short ways to read both
 * sides. SetUp resets the simulator and the application state shared through tw::App(); the test
 * then calls Open or OpenType2, which loads the field and builds the window. The helpers use the
 * window without a check, so one of these must come first. Requests and TagState ask the
 * simulator, the other readers take their text from the window's widgets and log.
 */
#pragma once

// The ISO14443-A console against the simulated board with ISO14443-A cards in
// the field: the product as the dispatch prepares it, the field loaded through
// the control API, what the window sent read back from the board's trace.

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
#include <QTableWidget>
#include <QTextEdit>

#include <memory>

#include "DetectedReader.h"
#include "SimControl.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"

#include "FieldCard.h"
#include "ListLines.h"
#include "QtPrinters.h"

// Page 0 of this tag reads 02 A1 B2 99: three UID bytes and their check byte, 88 ^ 02 ^ A1 ^ B2 =
// 99.
inline const char* kType2Uid = "02A1B2C3D4E5F6";

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok());
        sim.Reset();
        tw::AppState& app = tw::App();
        app.Reset();
        app.SetLogLabels();
        app.gReaderIdn = QStringLiteral("IDN = QB70NX REV 4");
        app.gBoardName = QStringLiteral("QB70NX DEMO BOARD");
        app.gIso14443aTimerW = QStringLiteral("58");
        app.gIso14443aModGain = QStringLiteral("D3");
    }
    void TearDown() override
    {
        // The window goes before the state is reset, so its destructor cannot leave anything
        // behind in it.
        window.reset();
        tw::App().Reset();
    }

    // "ISO14443-A" (1 kbit, 4-byte pages) or "TOPAZ" (1 kbit, 8-byte blocks), as
    // the products file has them.
    void Open(const nlohmann::json& cards, const std::string& product = "ISO14443-A")
    {
        const int pageSize = product == "TOPAZ" ? 8 : 4;
        FillProduct(QString::fromStdString(product), 1, pageSize, 128, pageSize);
        // A single card is wrapped into a list; an empty array stays one and means no tag.
        const nlohmann::json list = cards.is_array() ? cards : nlohmann::json::array({cards});
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", list}})) << sim.LastError();
        // On a second Open the new window is built before the old one is destroyed.
        window = std::make_unique<frmQA70NX_ISO14443A_UI>();
        sim.ClearTrace();
    }
    void OpenType2(nlohmann::json extra = nlohmann::json::object())
    {
        Open(Card("Type2", kType2Uid, std::move(extra)));
    }

    QStringList Requests(const std::string& fn = "QA70NXDll_SendReceive") const { return sim.RequestsOf(fn); }
    QString Log() const { return window->LogText(); }
    // The tab and line end make the whole title match, not a part of a longer one.
    int LogCount(const QString& title) const { return Log().count(QStringLiteral("\t") + title + QStringLiteral("\r\n")); }
    QStringList Analysis() const
    {
        QStringList out;
        for (QLineEdit* l : window->lblAnswerAnalysis)
            out << l->text();
        return out;
    }
    QString RespFlags() const
    {
        QString bits;
        // Bit 7 comes first, so box 6 alone gives 01000000.
        for (int i = 7; i >= 0; --i)
            bits += window->chk_respflag[i]->isChecked() ? u'1' : u'0';
        return bits;
    }
    QString FlagBoxes() const
    {
        QString bits;
        for (int i = 7; i >= 0; --i)
            bits += window->chk_QA70NX_transmission_flag[i]->isChecked() ? u'1' : u'0';
        return bits;
    }
    QStringList ListLines() const { return ItemTexts(window->lstReadView); }
    QString Grid(int row, int column) const
    {
        // A cell never filled has no item and reads as empty.
        auto* item = window->fgAnticolProcess->item(row, column);
        return item ? item->text() : QString();
    }
    // Gives the last filled row from 1 to 7, not a count: rows 1 and 3 filled give 3.
    int GridRows() const
    {
        int rows = 0;
        for (int r = 1; r < 8; ++r)
            if (!Grid(r, 0).isEmpty())
                rows = r;
        return rows;
    }
    nlohmann::json TagState(int index = 0) const { return sim.TagState(index); }
    // Wakes and selects the one card in the field.
    void Activate() { window->cmd_ISO14443A_Anticol_Process_NEW->click(); }

    SimControl sim;
    tw::DialogDouble dialogs;
    std::unique_ptr<frmQA70NX_ISO14443A_UI> window;
};
