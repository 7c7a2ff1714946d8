#pragma once

// A field of simulated ISO15693 tags, spoken to through the reader library exactly as the
// program speaks to it: protocol select, send/receive, and the lone EOF of the command call.

#include "SimControl.h"
#include "shell/Crc.h"
#include "shell/ReaderLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace iso15693tags {

// The UID shown most significant byte first, and as it goes on air.
inline const std::string kUid = "E002AABBCCDDEEFF";
inline const std::string kUidOnAir = "FFEEDDCCBBAA02E0";

// One tag entry of the field file.
inline nlohmann::json Tag(const std::string& product, nlohmann::json extra = nlohmann::json::object(),
                          const std::string& uid = kUid) {
  nlohmann::json t = {{"type", "ISO15693"}, {"product", product}, {"uid", uid}};
  if (extra.is_object()) t.update(extra);
  return t;
}

// A reader answer taken apart: "80"/"A0"/"C0", length, tag frame, CRC, status byte.
struct Heard {
  std::string raw;
  bool answered = false;     // a frame came back
  bool clean = false;        // status byte 00 and the tag's CRC right
  std::string frame;         // tag frame without CRC
  std::string statusByte;
};

inline Heard Decode(const std::string& raw) {
  Heard h;
  h.raw = raw;
  if (raw.size() < 4) return h;
  const std::string code = raw.substr(0, 2);
  int extra = code == "A0" ? 256 : code == "C0" ? 512 : 0;
  if (code != "80" && !extra) return h;
  const int len = std::stoi(raw.substr(2, 2), nullptr, 16) + extra;
  if (len < 3 || raw.size() < static_cast<size_t>(4 + 2 * len)) return h;
  h.answered = true;
  h.frame = raw.substr(4, 2 * (len - 3));
  const std::string crc = raw.substr(4 + 2 * (len - 3), 4);
  h.statusByte = raw.substr(4 + 2 * (len - 1), 2);
  h.clean = h.statusByte == "00" && tw::CRC16_HexString(QString::fromStdString(h.frame)).toStdString() == crc;
  return h;
}

// One exchange of a table of cases: the request (hex, blanks allowed; "{UID}" stands for
// the tag's UID on air; "EOF" sends a lone end-of-frame; "SELECT xx" a protocol select) and
// the tag frame expected ("-" when no tag answers, "*" for any answer).
struct Step {
  std::string request;
  std::string expected;
};

// A case of such a table: one tag of a product, with field-file keys of its own.
struct Case {
  const char* name;
  const char* product;
  nlohmann::json extra;
  std::vector<Step> steps;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline std::string WithUid(std::string text) {
  for (size_t at; (at = text.find("{UID}")) != std::string::npos;) text.replace(at, 5, kUidOnAir);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

class TagField : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(sim.Reset());
  }

  // Loads the tags and selects ISO15693 at 10% modulation, high data rate, one subcarrier.
  void Load(const nlohmann::json& tags, const std::string& select = "010D") {
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", tags}})) << sim.LastError();
    Select(select);
  }
  void Select(const std::string& params) {
    ASSERT_EQ(tw::Reader().QA70NXDll_Select(QString::fromStdString(params)).status, 0);
  }
  // Field off and on again: every tag goes through its power-on reset.
  void FieldCycle() {
    Select("0000");
    Select("010D");
  }

  Heard Send(const std::string& request) {
    return Decode(tw::Reader().QA70NXDll_SendReceive(QString::fromStdString(request)).answer.toStdString());
  }
  Heard Eof() { return Decode(tw::Reader().QA70NXDll_CVCmd(QStringLiteral("010400")).answer.toStdString()); }

  // The tag frame of a clean answer; "-" when no tag answered; the raw answer otherwise.
  std::string Exchange(const std::string& request) { return Summary(Send(request)); }
  static std::string Summary(const Heard& h) {
    if (!h.answered) return h.raw == "8700" ? "-" : "raw:" + h.raw;
    return h.clean ? h.frame : "unclean:" + h.raw;
  }

  nlohmann::json State(int index = 0) { return sim.TagState(index); }

  // Runs the steps in order and checks each answer.
  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (step.request.rfind("SELECT ", 0) == 0) {
        Select(step.request.substr(7));
        continue;
      }
      const std::string got = step.request == "EOF" ? Summary(Eof()) : Exchange(WithUid(step.request));
      if (step.expected != "*") {
        EXPECT_EQ(got, WithUid(step.expected)) << "request " << step.request;
      }
    }
  }

  SimControl sim;
};

}  // namespace iso15693tags
