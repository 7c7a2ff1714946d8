#pragma once

// ISO14443-B frames as the short-range and B-prime windows send them: the
// reader set for ISO14443-B with the chip appending CRC_B, answers taken apart.

#include "platform/reader/ReaderCalls.h"
#include "shell/Crc.h"

#include <string>
#include <vector>

namespace b14443 {

// "80", length, frame, CRC_B, status byte.
struct Heard {
    bool answered = false;  // a frame came back
    bool clean = false;     // status 00 and the CRC right
    std::string frame;      // without CRC
    std::string status;
};

inline Heard Decode(const std::string& raw)
{
    Heard h;
    if (raw.size() < 4 || raw.substr(0, 2) != "80")
        return h;
    const size_t len = std::stoul(raw.substr(2, 2), nullptr, 16);
    if (len < 3 || raw.size() != 4 + 2 * len)
        return h;
    h.answered = true;
    h.frame = raw.substr(4, 2 * (len - 3));
    h.status = raw.substr(raw.size() - 2);
    const std::string crc = raw.substr(4 + 2 * (len - 3), 4);
    h.clean = h.status == "00" && tw::CRC_B_OfHexString(QString::fromStdString(h.frame)).toStdString() == crc;
    return h;
}

class Air : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib.ok());
        ASSERT_TRUE(lib.sim().Reset());
    }

    void Field(const std::vector<nlohmann::json>& tags, bool bPrime = false)
    {
        nlohmann::json field;
        field["tags"] = nlohmann::json(tags);
        ASSERT_TRUE(lib.sim().LoadField(field)) << lib.sim().LastError();
        ASSERT_EQ(lib.Select("03010180").answer, "0000");
        if (bPrime) {
            ASSERT_EQ(lib.CVCmd("02A5").answer, "0000");
        }
    }

    Heard Send(const std::string& frame) { return Decode(lib.SendReceive(frame).answer); }
    std::string Raw(const std::string& frame) { return lib.SendReceive(frame).answer; }
    // Field off and on again: every tag back to its power-on state.
    void FieldCycle(bool bPrime = false)
    {
        lib.Select("0000");
        lib.Select("03010180");
        if (bPrime)
            lib.CVCmd("02A5");
    }
    nlohmann::json State(int i = 0) { return lib.sim().TagState(i); }

    ReaderCalls lib;
};

}  // namespace b14443
