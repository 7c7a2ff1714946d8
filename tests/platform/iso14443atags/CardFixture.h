#pragma once

// A field of simulated ISO14443-A cards, spoken to through the reader library
// as the program speaks to it: the protocol select, then send/receive of a
// frame followed by its transmission flag.

#include "FieldCard.h"
#include "SimControl.h"
#include "shell/ReaderLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace iso14443atags {

// The reader's answer after an ISO14443-A frame taken apart: "80", length, the
// card's bytes (CRC included when the card sent one), then the trailer of
// error status, collision byte and collision bit.
struct Heard {
    std::string raw;
    bool answered = false;
    std::string bytes;   // the card's bytes as hex, CRC_A included when sent
    int status = -1;     // ErrorStatus
    int collisionByte = 0;
    int collisionBit = 0;
    bool collision() const { return status >= 0 && (status & 0x80); }
    bool crcError() const { return status >= 0 && (status & 0x20); }
    // The bytes without the two CRC bytes of a clean frame.
    std::string frame() const { return crcError() || bytes.size() < 4 ? bytes : bytes.substr(0, bytes.size() - 4); }
};

inline Heard Decode(const std::string& raw)
{
    Heard h;
    h.raw = raw;
    if (raw.size() < 10 || raw.substr(0, 2) != "80")
        return h;
    const int len = std::stoi(raw.substr(2, 2), nullptr, 16);
    if (len < 3 || raw.size() < static_cast<size_t>(4 + 2 * len))
        return h;
    h.answered = true;
    h.bytes = raw.substr(4, 2 * (len - 3));
    const std::string t = raw.substr(4 + 2 * (len - 3), 6);
    h.status = std::stoi(t.substr(0, 2), nullptr, 16);
    h.collisionByte = std::stoi(t.substr(2, 2), nullptr, 16);
    h.collisionBit = std::stoi(t.substr(4, 2), nullptr, 16);
    return h;
}

class CardField : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok());
        ASSERT_TRUE(sim.Reset());
    }

    void Load(const nlohmann::json& cards, const std::string& select = "02000280")
    {
        // One card in braces is the card itself, several are a list.
        const nlohmann::json list = cards.is_array() ? cards : nlohmann::json::array({cards});
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", list}})) << sim.LastError();
        ASSERT_EQ(tw::Reader().QA70NXDll_Select(QString::fromStdString(select)).answer.toStdString(), "0000");
    }

    // A frame and its transmission flag: 07 short frame, 08 whole bytes
    // without CRC, 28 with the reader's CRC_A, A8 Topaz.
    Heard Send(const std::string& frame, const std::string& flag = "28")
    {
        return Decode(tw::Reader().QA70NXDll_SendReceive(QString::fromStdString(frame + flag)).answer.toStdString());
    }
    std::string Raw(const std::string& frame, const std::string& flag = "28")
    {
        return tw::Reader().QA70NXDll_SendReceive(QString::fromStdString(frame + flag)).answer.toStdString();
    }
    Heard Reqa() { return Send("26", "07"); }
    Heard Wupa() { return Send("52", "07"); }

    // Anticollision and select of every cascade level of the one card that
    // answers; returns the SAK of the last level and gathers the UID.
    std::string SelectAll(std::string* uid = nullptr)
    {
        std::string gathered, sak;
        for (int level = 0; level < 3; ++level) {
            static const char* sel[] = {"93", "95", "97"};
            const Heard part = Send(std::string(sel[level]) + "20", "08");
            EXPECT_TRUE(part.answered && !part.collision()) << part.raw;
            if (!part.answered)
                return {};
            const std::string p = part.bytes.substr(0, 10);
            gathered += p.substr(0, 2) == "88" ? p.substr(2, 6) : p.substr(0, 8);
            sak = Send(std::string(sel[level]) + "70" + p).frame();
            if (!(std::stoi(sak, nullptr, 16) & 0x04))
                break;
        }
        if (uid)
            *uid = gathered;
        return sak;
    }

    std::string State(int index = 0) const { return sim.TagState(index).value("state", ""); }

    SimControl sim;
};

// A card in the ISO/IEC 14443-4 protocol state, spoken to in I-blocks.
class IsoDepCardField : public CardField {
protected:
    // Wake-up, selection and RATS (FSD from the parameter, CID 0); the block
    // number starts at 0.
    void Activate(const std::string& ratsParam = "80")
    {
        Wupa();
        ASSERT_EQ(SelectAll(), "20");
        ASSERT_TRUE(Send("E0" + ratsParam).answered);
        number_ = 0;
    }
    // One command APDU in one I-block; the answer's INF (response APDU).
    std::string Apdu(const std::string& apdu)
    {
        const std::string pcb = number_ ? "03" : "02";
        number_ ^= 1;
        const Heard h = Send(pcb + apdu);
        if (!h.answered || h.frame().size() < 2)
            return "(no answer)";
        return h.frame().substr(2);
    }
    std::string SwOf(const std::string& apdu)
    {
        const std::string r = Apdu(apdu);
        return r.size() >= 4 ? r.substr(r.size() - 4) : r;
    }

    int number_ = 0;
};

}  // namespace iso14443atags
