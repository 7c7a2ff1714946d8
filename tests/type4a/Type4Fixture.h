#pragma once

// The block layer against the simulated board: a type-4A tag in the field,
// activated through the reader library, and a small host in place of the
// window (its log, its reconnect, its answer rate).

#include "DemoBoardStart.h"
#include "DetectedReader.h"
#include "SimControl.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "air/isodep/IsoDepEngine.h"
#include "air/isodep/Type4Commands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "QtPrinters.h"

class FixtureHost : public type4a::IsoDepEngineHost {
public:
    tw::ExchangeLog& exchangeLog() override { return log; }
    void reconnect() override
    {
        ++reconnects;
        tw::Reader().QA70NXDll_Select(QStringLiteral("02000280"));
    }
    int answerTrailerBytes() const override { return trailer; }

    tw::ExchangeLog log;
    int reconnects = 0;
    int trailer = 3;
};

class Type4Field : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartOnLongFrameReader(sim);
    }

    // The tags of the field, left in the ISO/IEC 14443-4 protocol state (or
    // in the state each names), the protocol selected.
    void Load(const nlohmann::json& tags)
    {
        nlohmann::json list = tags.is_array() ? tags : nlohmann::json::array({tags});
        for (auto& t : list)
            if (t.value("type", "") == "Type4A" && !t.contains("state"))
                t["state"] = "Protocol";
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", list}})) << sim.LastError();
        ASSERT_EQ(tw::Reader().QA70NXDll_Select("02000280").answer, "0000");
        sim.ClearTrace();
    }
    static nlohmann::json Tag(nlohmann::json extra = nlohmann::json::object())
    {
        nlohmann::json t = {{"type", "Type4A"}, {"uid", "02840011223344"}};
        t.update(extra);
        return t;
    }
    // RATS of a tag left ACTIVE: FSDI in the high nibble.
    void Rats(const QString& param)
    {
        ASSERT_TRUE(tw::Reader().QA70NXDll_SendReceive("E0" + param + "28").answer.startsWith("80"));
    }

    SimControl sim;
    FixtureHost host;
    type4a::IsoDepRequest request;
    type4a::IsoDepEngine engine{request, host};
};
