// The application of the demonstration board's microcontroller that reaches a dynamic tag
// over its wired (I2C) side and answers the reader's fast-transfer demos through the
// mailbox: the firmware-upgrade password, the chained frames of a file and the CRC-32 of
// what it received. README.md beside this file has the dialogue it keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim::vx40gr {

class HostApplication {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // One wired request of the tag: its answer (00 and data, or 01 and an error code).
  using Wired = std::function<std::optional<Bytes>(const Bytes&)>;

  // Field-file entry "host": {"password": 8 hex digits, "crcFault": bool, "silent": bool,
  // "slow": looks at the mailbox before an answer is put (0 to 100000),
  // "send": hex data, "function": "07" or "0A", "frameSize": 1 to 243}. "send" starts a
  // host-to-reader transfer (also through the control API's tag state); "sending" and
  // "waiting", as save() writes them, bring back a transfer under way; "sending": null
  // withdraws the transfer under way (takeBack then takes its frame out of the mailbox).
  void load(const nlohmann::json& entry);
  // After a withdrawal: a frame of the withdrawn file that waits unread in the mailbox
  // is taken back (the mailbox switched off and on again over the wired side).
  void takeBack(const Wired& wired);
  nlohmann::json save() const;
  bool enabled() const { return enabled_; }

  // Looks at the mailbox once: takes the reader's message and answers it, or puts the
  // answer that waits for a free mailbox.
  void step(const Wired& wired);

 private:
  void take(const Bytes& message);
  void answer(Bytes message) {
    outgoing_ = std::move(message);
    waited_ = 0;
  }

  bool enabled_ = false;
  Bytes password_{0, 0, 0, 0};
  bool crcFault_ = false;  // sends a CRC that differs from the data's
  bool silent_ = false;    // reads the reader's messages and never answers
  int slow_ = 0;           // looks at the mailbox this many times more before it puts an answer
  int waited_ = 0;
  int acknowledgesTaken_ = 0;

  // The host-to-reader transfer: the data, its frames, the next one to put.
  Bytes sending_;
  std::uint8_t sendFunction_ = 0x0A;
  int sendFrameSize_ = 243;
  int sendNext_ = 0;  // 0: no transfer; else the number of the next frame to put
  int sendCount_ = 0;
  bool awaitingCrc_ = false;
  int sendRead_ = 0;     // frames of the file the reader has read
  int unreadFrame_ = 0;  // the number of the file's frame put in the mailbox, not yet read (0: none)
  int lostFrame_ = 0;    // the first frame a switch of the mailbox emptied away unread (0: none)
  void putNextFrame();
  // What became of the frame put last once the mailbox no longer holds it.
  void followFrame(std::uint8_t mailboxControl);

  // The chained transfer being received.
  std::uint8_t function_ = 0;
  std::uint32_t totalLength_ = 0;
  int frameCount_ = 0;
  int nextFrame_ = 1;
  bool sequenceBroken_ = false;
  Bytes received_;
  std::optional<Bytes> outgoing_;
  std::uint8_t withdrawnFunction_ = 0;
  bool takeBack_ = false;  // a withdrawal waits to take its frame out of the mailbox
  int framesTaken_ = 0;
};

// CRC-32 of IEEE 802.3 (ISO-HDLC): reflected 04C11DB7, initial and final FFFFFFFF.
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes);

}  // namespace sim::vx40gr
