// One ISO/IEC 15693 vicinity tag of the VLO, VLOQ or ZT52A lines, as the simulated reader
// board's field holds it: non-volatile memory and locks, the volatile state machine
// (Ready, Selected, Quiet; Killed for good), and the answer to each request frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/TagModel.h"

#include "Iso15693Errors.h"
#include "Iso15693Products.h"
#include "Iso15693Request.h"

namespace sim::iso15693 {

enum class TagState { Ready, Selected, Quiet, Killed };

// How the reader listens for the answer: a tag's answer reaches the reader only when it is
// sent at the data rate and with the subcarriers the reader was selected for.
struct ReaderListening {
  bool highDataRate = true;
  bool twoSubcarriers = false;
  bool fast = false;  // the reader expects the doubled rate of the maker's fast commands
};

// The field file's "type" of every product of this family; "product" names the product.
inline constexpr const char* kFamilyType = "ISO15693";

class Iso15693Tag : public TagModel {
 public:
  // A VLO2K with the delivered state until load() says otherwise.
  Iso15693Tag();
  explicit Iso15693Tag(const ProductInfo& product);

  const ProductInfo& product() const { return *product_; }
  std::uint64_t uid() const { return uid_; }
  TagState state() const { return state_; }

  // TagModel: the board's view of the tag.
  std::string type() const override { return kFamilyType; }
  Protocol protocol() const override { return Protocol::ISO15693; }
  std::string id() const override;
  // The field came up or went down. Going down forgets everything volatile: the tag
  // returns to Ready at the next power-on (a killed tag stays killed).
  void powerOn() override;
  void powerOff() override;
  std::optional<std::vector<std::uint8_t>> onFrame(const Frame& in) override;
  bool powered() const { return powered_; }

  // One request frame (flags, command, parameters; no CRC). The answer frame without CRC,
  // or nullopt when the tag keeps silent. A request at a rate the reader does not listen
  // to is still executed; only its answer is lost (without `reader` every answer arrives).
  std::optional<Bytes> request(const Bytes& frame, const std::optional<ReaderListening>& reader = std::nullopt);

  // A lone end-of-frame from the reader: it moves a 16-slot inventory to its next slot and
  // releases the answer that a write with the option flag holds back.
  std::optional<Bytes> endOfFrame(const std::optional<ReaderListening>& reader = std::nullopt);

  // Field-file state (see README.md for the keys). load() throws std::invalid_argument
  // with a readable message on a malformed value and then leaves the tag unchanged;
  // save() writes every key load() reads.
  void load(const nlohmann::json& entry) override;
  nlohmann::json save() const override;

  // The reader's protocol-select parameter byte tells at which rate it listens.
  static std::optional<ReaderListening> ListeningOf(const std::vector<std::uint8_t>& selectParams);

 private:
  struct Answer {
    Bytes frame;
    RequestFlags flags;  // the request's rate and subcarrier bits set the answer's
    bool fast = false;   // sent at the doubled rate of the fast commands
  };
  using Reply = std::optional<Answer>;
  struct Command;
  using Handler = Reply (Iso15693Tag::*)(Command&);
  struct CommandRow;
  static const CommandRow* FindCommand(std::uint8_t code);
  // Applies an entry key by key; load() runs it on a copy.
  void applyEntry(const nlohmann::json& entry);

  static std::optional<Bytes> Deliver(const Reply& reply, const std::optional<ReaderListening>& reader);
  bool addressedToMe(const RequestFlags& flags, ParamCursor& params, std::uint8_t code);

  static Reply Ok(const Command& c, Bytes payload = {});
  static Reply Error(const Command& c, TagError code);

  // Inventory and its maker's variants.
  Reply runInventory(Command& c, bool initiatedOnly, bool fast);
  Reply cmdInventory(Command& c);
  Reply cmdInventoryInitiated(Command& c);
  Reply cmdFastInventoryInitiated(Command& c);
  Reply cmdInitiate(Command& c);
  Reply cmdFastInitiate(Command& c);

  // State commands.
  Reply cmdStayQuiet(Command& c);
  Reply cmdSelect(Command& c);
  Reply cmdResetToReady(Command& c);

  // Blocks.
  Reply readBlocks(Command& c, int first, int count);
  Reply readSingle(Command& c);
  Reply readMultiple(Command& c);
  Reply fast(Command& c, Handler standard);
  Reply cmdReadSingle(Command& c);
  Reply cmdFastReadSingle(Command& c);
  Reply cmdReadMultiple(Command& c);
  Reply cmdFastReadMultiple(Command& c);
  Reply cmdWriteSingle(Command& c);
  Reply cmdLockBlock(Command& c);
  Reply cmdBlockSecurity(Command& c);

  // AFI, DSFID, system information.
  Reply cmdWriteAfi(Command& c);
  Reply cmdLockAfi(Command& c);
  Reply cmdWriteDsfid(Command& c);
  Reply cmdLockDsfid(Command& c);
  Reply cmdSystemInfo(Command& c);

  // Passwords, sectors and the kill code.
  Reply cmdWritePassword(Command& c);
  Reply cmdLockSectorOrKill(Command& c);
  Reply cmdPresentPassword(Command& c);
  Reply cmdKill(Command& c);

  // Energy-harvesting registers.
  Reply cmdReadEhConfig(Command& c);
  Reply cmdWriteEhConfig(Command& c);
  Reply cmdSetResetEh(Command& c);
  Reply cmdCheckEh(Command& c);
  Reply cmdWriteDoConfig(Command& c);

  // Rules of access, one piece each.
  std::uint8_t blockSecurityStatus(int block) const;
  bool sectorAllows(int block, bool write) const;
  std::optional<TagError> readDenied(int block) const;
  std::optional<TagError> writeDenied(int block) const;
  std::optional<TagError> readRangeError(int first, int count) const;

  const ProductInfo* product_;

  // Non-volatile: what the tag keeps with the field off.
  std::uint64_t uid_ = 0;
  std::uint8_t dsfid_ = 0, afi_ = 0;
  bool dsfidLocked_ = false, afiLocked_ = false;
  std::uint8_t icReference_ = 0;
  Bytes memory_;
  std::vector<bool> blockLocked_;
  std::vector<bool> worn_;  // blocks whose programming fails (a fault the field file sets)
  std::vector<std::uint8_t> sectorStatus_;
  std::vector<Bytes> passwords_;  // numbers 1 to 3 at index 0 to 2
  Bytes killCode_;
  bool killLocked_ = false;
  std::uint8_t killProtectStatus_ = 0;
  std::uint8_t ehConfig_ = 0, doConfig_ = 0;
  bool ehEnabled_ = false;
  bool vccOn_ = false;

  // Volatile: lost when the field goes off.
  bool powered_ = true;
  TagState state_ = TagState::Ready;
  bool initiated_ = false;
  int presentedPassword_ = 0;  // 0: none
  std::optional<Answer> heldForEof_;
  struct SlotWalk {
    int mySlot = 0;
    int current = 0;
    Answer answer;
  };
  std::optional<SlotWalk> slotWalk_;
};

}  // namespace sim::iso15693
