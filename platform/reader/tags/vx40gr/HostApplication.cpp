#include "HostApplication.h"

#include "sim/JsonInput.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "tags/iso15693/Iso15693Json.h"

namespace sim::vx40gr {

namespace {

constexpr std::uint8_t kMbEnable = 0x01, kHostPutMsg = 0x02, kRfPutMsg = 0x04, kRfMissMsg = 0x20,
                       kHostCurrentMsg = 0x40;
constexpr std::uint8_t kPasswordExchange = 0x08;

std::uint32_t BigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

// A chained frame of a host-to-reader transfer of this function (not one of the host's answers).
bool FrameOf(std::uint8_t function, const std::vector<std::uint8_t>& m) {
  return m.size() >= 13 && m[0] == function && m[1] == 0x00 && m[3] == 0x01;
}

}  // namespace

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void HostApplication::load(const nlohmann::json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("VX40GR tag: \"host\" must be an object");
  enabled_ = true;
  if (entry.contains("password")) {
    const auto& p = entry["password"];
    if (!p.is_string() || p.get<std::string>().size() != 8)
      throw std::invalid_argument("VX40GR tag: \"host.password\" must be 8 hex digits");
    password_ = iso15693::json::HexBytes(p, "host.password", 4);
  }
  if (entry.contains("crcFault")) crcFault_ = iso15693::json::Flag(entry["crcFault"], "host.crcFault");
  if (entry.contains("silent")) silent_ = iso15693::json::Flag(entry["silent"], "host.silent");
  if (entry.contains("slow")) {
    slow_ = static_cast<int>(sim::WholeNumber(entry["slow"], "host.slow", 0, 100000));
  }
  // What the host took so far, as save() reports it.
  if (entry.contains("framesTaken"))
    framesTaken_ = static_cast<int>(sim::WholeNumber(entry["framesTaken"], "host.framesTaken", 0, INT32_MAX));
  if (entry.contains("acknowledgesTaken"))
    acknowledgesTaken_ =
        static_cast<int>(sim::WholeNumber(entry["acknowledgesTaken"], "host.acknowledgesTaken", 0, INT32_MAX));
  if (entry.contains("function")) sendFunction_ = iso15693::json::HexBytes(entry["function"], "host.function", 1)[0];
  if (entry.contains("frameSize")) {
    sendFrameSize_ = static_cast<int>(sim::WholeNumber(entry["frameSize"], "host.frameSize", 1, 243));
  }
  // A transfer under way, as save() writes it: its data, its framing and the next
  // frame to put, so a desk saved before the reader took the whole file loads back
  // with the file still to send. A "send" beside it starts another file instead,
  // framed by "function" and "frameSize".
  if (entry.contains("sending") && entry["sending"].is_null()) {
    // The file withdrawn: no frame more, none waiting to be put, and the one put but not
    // read yet taken back by takeBack. A "send" beside it starts another file.
    if (outgoing_ && FrameOf(sendFunction_, *outgoing_)) outgoing_.reset();
    takeBack_ = sendNext_ > 0;
    withdrawnFunction_ = sendFunction_;
    sending_.clear();
    sendNext_ = 0;
    sendCount_ = 0;
    awaitingCrc_ = false;
    sendRead_ = unreadFrame_ = lostFrame_ = 0;
  } else if (entry.contains("sending") && !entry.contains("send")) {
    const auto& t = entry["sending"];
    if (!t.is_object() || !t.contains("data") || !t.contains("next"))
      throw std::invalid_argument("VX40GR tag: \"host.sending\" must hold \"data\" and \"next\"");
    const auto& d = t["data"];
    if (!d.is_string() || d.get<std::string>().empty() || d.get<std::string>().size() % 2)
      throw std::invalid_argument("VX40GR tag: \"host.sending.data\" must be hex bytes");
    Bytes data = iso15693::json::HexBytes(d, "host.sending.data", d.get<std::string>().size() / 2);
    const std::uint8_t function =
        t.contains("function") ? iso15693::json::HexBytes(t["function"], "host.sending.function", 1)[0] : 0x0A;
    const int frameSize =
        t.contains("frameSize") ? static_cast<int>(sim::WholeNumber(t["frameSize"], "host.sending.frameSize", 1, 243)) : 243;
    const int count = static_cast<int>((data.size() + static_cast<std::size_t>(frameSize) - 1) / static_cast<std::size_t>(frameSize));
    // Past the last frame, the transfer waits for the reader's CRC of it.
    const int next = static_cast<int>(sim::WholeNumber(t["next"], "host.sending.next", 1, count + 1));
    // The frame that lies unread in the mailbox, and how many the reader read before it.
    const int unread = t.contains("unread")
                           ? static_cast<int>(sim::WholeNumber(t["unread"], "host.sending.unread", 0, next - 1))
                           : 0;
    const int read = t.contains("read") ? static_cast<int>(sim::WholeNumber(t["read"], "host.sending.read", 0, next - 1))
                                        : std::max(0, next - 1 - (unread > 0 ? 1 : 0));
    const int lost =
        t.contains("lost") ? static_cast<int>(sim::WholeNumber(t["lost"], "host.sending.lost", 0, next - 1)) : 0;
    sending_ = std::move(data);
    sendFunction_ = function;
    sendFrameSize_ = frameSize;
    sendCount_ = count;
    sendNext_ = next;
    awaitingCrc_ = next == count + 1;
    sendRead_ = read;
    unreadFrame_ = unread;
    lostFrame_ = lost;
  }
  if (entry.contains("waiting")) {
    const auto& w = entry["waiting"];
    if (!w.is_string() || w.get<std::string>().empty() || w.get<std::string>().size() % 2 ||
        w.get<std::string>().size() > 2 * 256)
      throw std::invalid_argument("VX40GR tag: \"host.waiting\" must be a message of 1 to 256 hex bytes");
    answer(iso15693::json::HexBytes(w, "host.waiting", w.get<std::string>().size() / 2));
  }
  if (entry.contains("send")) {
    const auto& d = entry["send"];
    if (!d.is_string() || d.get<std::string>().empty() || d.get<std::string>().size() % 2)
      throw std::invalid_argument("VX40GR tag: \"host.send\" must be hex bytes");
    sending_ = iso15693::json::HexBytes(d, "host.send", d.get<std::string>().size() / 2);
    sendCount_ = static_cast<int>((sending_.size() + sendFrameSize_ - 1) / sendFrameSize_);
    sendNext_ = 1;
    awaitingCrc_ = false;
    sendRead_ = unreadFrame_ = lostFrame_ = 0;
  }
}

nlohmann::json HostApplication::save() const {
  nlohmann::json j = {{"password", iso15693::json::HexText(password_)},
                      {"crcFault", crcFault_},
                      {"silent", silent_},
                      {"slow", slow_},
                      {"framesTaken", framesTaken_},
                      {"acknowledgesTaken", acknowledgesTaken_},
                      {"framesSent", sendNext_ > 0 ? sendNext_ - 1 : 0}};
  if (sendNext_ > 0)
    j["sending"] = {{"data", iso15693::json::HexText(sending_)},
                    {"function", iso15693::json::ByteText(sendFunction_)},
                    {"frameSize", sendFrameSize_},
                    {"next", sendNext_},
                    {"read", sendRead_},
                    {"unread", unreadFrame_},
                    {"lost", lostFrame_}};
  if (outgoing_) j["waiting"] = iso15693::json::HexText(*outgoing_);
  return j;
}

// The host's frame leaves the mailbox in one of three ways, which MB_CTRL_Dyn tells
// apart: the reader read it to its last byte (the mailbox is free, HOST_CURRENT_MSG still
// names the host's message), the watchdog gave it back unread (RF_MISS_MSG), or MB_EN was
// switched off (and on), which empties the mailbox and clears every bit. Only the first is
// a frame the reader took. The host goes on with its next frame whichever it was, as the
// freed mailbox asks; the reader then finds the gap, and a file that lost a frame at a
// switch can only reach it whole when sent again.
void HostApplication::followFrame(std::uint8_t mb) {
  if (unreadFrame_ == 0) return;
  const bool on = mb & kMbEnable;
  if (on && (mb & kHostPutMsg)) return;  // still there
  if (on && (mb & kRfMissMsg)) {
    // given back unread by the watchdog
  } else if (on && (mb & kHostCurrentMsg)) {
    ++sendRead_;
  } else if (lostFrame_ == 0) {
    lostFrame_ = unreadFrame_;  // emptied away by the switch
  }
  unreadFrame_ = 0;
}

void HostApplication::step(const Wired& wired) {
  if (!enabled_) return;
  const auto ctrl = wired({0x20, 0x0D});
  if (!ctrl || ctrl->size() != 2 || (*ctrl)[0] != 0x00) return;
  const std::uint8_t mb = (*ctrl)[1];
  followFrame(mb);
  if (!(mb & kMbEnable)) return;
  if (mb & kRfPutMsg) {
    const auto length = wired({0x32});
    if (!length || length->size() != 2 || (*length)[0] != 0x00) return;
    const auto message = wired({0x31, 0x00, (*length)[1]});
    if (!message || message->empty() || (*message)[0] != 0x00) return;
    take(Bytes(message->begin() + 1, message->end()));
    return;
  }
  if (!outgoing_ && sendNext_ > 0 && sendNext_ <= sendCount_ && !(mb & kHostPutMsg)) putNextFrame();
  // A slow host lets the reader look in vain a while before its answer is there.
  if (outgoing_ && waited_ < slow_) {
    ++waited_;
    return;
  }
  if (outgoing_ && !(mb & kHostPutMsg)) {
    Bytes request(outgoing_->size() + 2);
    request[0] = 0x30;
    request[1] = static_cast<std::uint8_t>(outgoing_->size() - 1);
    std::copy(outgoing_->begin(), outgoing_->end(), request.begin() + 2);
    const auto put = wired(request);
    if (put && !put->empty() && (*put)[0] == 0x00) {
      if (FrameOf(sendFunction_, *outgoing_) && sendNext_ > 0)
        unreadFrame_ = static_cast<int>(BigEndian(*outgoing_, 10, 2));
      outgoing_.reset();
    }
  }
}

void HostApplication::takeBack(const Wired& wired) {
  if (!takeBack_) return;
  takeBack_ = false;
  // Only a frame of the withdrawn file that the reader has not read: the host's other
  // messages (the desk's own) and the reader's stay.
  const auto ctrl = wired({0x20, 0x0D});
  if (!ctrl || ctrl->size() != 2 || (*ctrl)[0] != 0x00 || !((*ctrl)[1] & kHostPutMsg)) return;
  const auto length = wired({0x32});
  if (!length || length->size() != 2 || (*length)[0] != 0x00) return;
  const auto message = wired({0x31, 0x00, (*length)[1]});
  if (!message || message->empty() || (*message)[0] != 0x00) return;
  const Bytes m(message->begin() + 1, message->end());
  if (!FrameOf(withdrawnFunction_, m)) return;
  // The tag offers no way to take one message back: a change of MB_EN empties the mailbox.
  wired({0x21, 0x0D, 0x00});
  wired({0x21, 0x0D, kMbEnable});
}

void HostApplication::putNextFrame() {
  const std::size_t from = static_cast<std::size_t>(sendNext_ - 1) * static_cast<std::size_t>(sendFrameSize_);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(sendFrameSize_), sending_.size() - from);
  const auto total = static_cast<std::uint32_t>(sending_.size());
  Bytes frame{sendFunction_, 0x00, 0x00, 0x01,
              static_cast<std::uint8_t>(total >> 24), static_cast<std::uint8_t>(total >> 16),
              static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total),
              static_cast<std::uint8_t>(sendCount_ >> 8), static_cast<std::uint8_t>(sendCount_),
              static_cast<std::uint8_t>(sendNext_ >> 8), static_cast<std::uint8_t>(sendNext_),
              static_cast<std::uint8_t>(n)};
  frame.insert(frame.end(), sending_.begin() + static_cast<std::ptrdiff_t>(from),
               sending_.begin() + static_cast<std::ptrdiff_t>(from + n));
  answer(std::move(frame));
  awaitingCrc_ = sendNext_ == sendCount_;
  ++sendNext_;
}

// The reader's messages: the password exchange, a chained frame, the closing acknowledge,
// the reader's CRC-32 of a host-to-reader transfer.
void HostApplication::take(const Bytes& m) {
  if (silent_ || m.size() < 5) return;
  if (awaitingCrc_ && m[1] == 0x00 && m[3] == 0x00 && m.size() == 5u + m[4]) {
    // The reader's CRC-32 of the data it received, padded with 00 to whole 4-byte words.
    Bytes padded = sending_;
    padded.resize((padded.size() + 3) / 4 * 4, 0x00);
    const std::uint32_t crc = Crc32(padded);
    const Bytes expected{static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
                         static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
    const bool equal = Bytes(m.begin() + 5, m.end()) == expected && !crcFault_;
    awaitingCrc_ = false;
    sendNext_ = 0;
    answer({sendFunction_, 0x01, static_cast<std::uint8_t>(equal ? 0x00 : 0x01), 0x00, 0x00});
    return;
  }
  if (m[0] == kPasswordExchange && m[1] == 0x00 && m[3] == 0x00 && m.size() == 5u + m[4]) {
    const bool accepted = Bytes(m.begin() + 5, m.end()) == password_;
    answer({kPasswordExchange, 0x01, static_cast<std::uint8_t>(accepted ? 0x00 : 0x01), 0x00, 0x00});
    return;
  }
  if (m[1] == 0x02) {  // the reader's acknowledge closes the transfer
    ++acknowledgesTaken_;
    return;
  }
  if (m[3] != 0x01 || m.size() < 13) return;
  ++framesTaken_;
  const std::uint32_t total = BigEndian(m, 4, 4);
  const int count = static_cast<int>(BigEndian(m, 8, 2));
  const int number = static_cast<int>(BigEndian(m, 10, 2));
  const std::size_t length = m[12];
  if (number == 1) {
    function_ = m[0];
    totalLength_ = total;
    frameCount_ = count;
    nextFrame_ = 1;
    sequenceBroken_ = false;
    received_.clear();
  }
  // A frame out of order, of another transfer or whose length is not what it carries
  // spoils the transfer: the CRC sent at its end then shows it.
  if (number != nextFrame_ || m[0] != function_ || total != totalLength_ || count != frameCount_ ||
      m.size() != 13 + length)
    sequenceBroken_ = true;
  received_.insert(received_.end(), m.begin() + 13, m.end());
  ++nextFrame_;
  if (number < frameCount_) return;
  std::uint32_t crc = Crc32(received_);
  if (sequenceBroken_ || received_.size() != totalLength_ || crcFault_) crc = ~crc;
  answer({function_, 0x01, 0x00, 0x00, 0x04, static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
          static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
}

}  // namespace sim::vx40gr
