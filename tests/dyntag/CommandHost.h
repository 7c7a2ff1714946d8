#pragma once

#include "DemoBoardStart.h"
#include "DetectedReader.h"

// The dynamic-tag command procedures driven through a minimal host that stands where the
// dynamic-tag window will: flag and log options, the request, answer and explanation boxes,
// lblWriteTime, the register views, and a log, against a VX40GR tag of the simulated board.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QMap>

#include "SimControl.h"
#include "dyntag/DynTagCommands.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/Wait.h"

#include "QtPrinters.h"

// The tag's UID as shown and as sent.
inline const QString kUid = QStringLiteral("E002270011223344");
inline const QString kUidOnAir = QStringLiteral("44332211002702E0");

class CommandHost : public dyntag::DynTagHost {
public:
    CommandHost() : link_(tw::LinkWindow::frmQA70NX_VX40GR_UI, &log)
    {
        link_.showRequest = [this](const QString& r) { request = r; };
        link_.showAnswer = [this](const QString& a) { answer = a; };
        link_.DataRateCode = 1;
    }

    iso15693::Iso15693Link& link() override { return link_; }
    const dyntag::DynTagRevision& revision() const override { return *rev; }
    bool selectFlag() const override { return select; }
    bool addressFlag() const override { return address; }
    bool optionFlag() const override { return option; }
    int dataRateOption() const override { return dataRate; }
    bool alwaysLog() const override { return logAlways; }
    bool vx40gmLayout() const override { return gm; }
    QString answerBoxText() const override { return answer; }
    QString explanation() const override { return explain; }
    void setExplanation(const QString& t) override { explain = t; }
    void setWriteTime(const QString& t) override { writeTime = t; }
    void setMessageLength(const QString& t) override { messageLength = t; }
    void showDynamicBits(int pointer, std::optional<quint8> v) override { dynamicBits[pointer] = v; }
    void setDynCfg0D(const QString& t) override { dynCfg0D = t; }
    void showStaticRegister(int row, const QString& cell) override { staticRows[row] = cell; }
    void setSystemInfoLines(const QStringList& lines) override { systemInfo = lines; }

    const dyntag::DynTagRevision* rev = &dyntag::CurrentRevision();
    bool select = false, address = false, option = false, logAlways = true, gm = false;
    int dataRate = 1;  // High
    QString request, answer, explain, writeTime = QStringLiteral("--"), messageLength = QStringLiteral("00"),
                                       dynCfg0D = QStringLiteral("00");
    QMap<int, std::optional<quint8>> dynamicBits;
    QMap<int, QString> staticRows;
    QStringList systemInfo;
    tw::ExchangeLog log;

private:
    iso15693::Iso15693Link link_;
};

class DynTagCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartOnLongFrameReader(sim);
        tw::AppState& app = tw::App();
        app.gLastPageIndex = 255;
        app.gSelectedUidLsbFirst = kUidOnAir;
        tw::SetWaitScale(0);
    }
    void TearDown() override { sim.Reset(); }

    // One dynamic tag in the field, ISO15693 selected at high data rate.
    void Load(const std::string& product, nlohmann::json extra = nlohmann::json::object())
    {
        nlohmann::json tag = {{"type", "VX40GR"}, {"product", product}, {"uid", kUid.toStdString()}};
        tag.update(extra);
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", {tag}}})) << sim.LastError();
        host.link().ISO15693_SET_DATARATE(1);
        host.log.ClearLog();
        sim.ClearTrace();
    }

    // The requests sent since the last clear.
    QStringList Sent() const { return sim.RequestsOf("QA70NXDll_SendReceive"); }
    QStringList Items() const { return tw::App().gTagMemory.Items(); }

    SimControl sim;
    CommandHost host;
    dyntag::DynTagCommands cmd{host};
};
