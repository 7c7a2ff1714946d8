// What every ISO/IEC 15693 vicinity tag of the simulated field does alike: the request flags,
// addressing and the Ready/Selected/Quiet states, inventory with its 16-slot walk, the
// answer a write with the option flag holds back until the reader's EOF, the rate an answer
// goes out at, and the mandatory and extended memory commands. A family derives from it and
// adds its own command rows (custom codes, or its own form of a standard command) and its
// product table; a product row gives the memory shape and the limits.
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

// The keys of loadCommon(), "type" and "product" included.
inline constexpr std::string_view kCommonKeys =
    "type product uid dsfid dsfidLocked afi afiLocked icReference blocks lockedBlocks wornBlocks state killed "
    "initiated";

class Iso15693Core : public TagModel {
 public:
  explicit Iso15693Core(const ProductInfo& product);

  const ProductInfo& product() const { return *product_; }
  std::uint64_t uid() const { return uid_; }
  TagState state() const { return state_; }
  // The IC manufacturer code, byte 7 of the UID (behind E0); custom commands carry it.
  std::uint8_t makerCode() const { return static_cast<std::uint8_t>(uid_ >> 48); }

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

  // The reader's protocol-select parameter byte tells at which rate it listens.
  static std::optional<ReaderListening> ListeningOf(const std::vector<std::uint8_t>& selectParams);

 protected:
  struct Answer {
    Bytes frame;
    RequestFlags flags;  // the request's rate and subcarrier bits set the answer's
    bool fast = false;   // sent at the doubled rate of the fast commands
  };
  using Reply = std::optional<Answer>;

  // A request as the command handlers see it: its flags, its code and a cursor standing on
  // the first parameter (behind the maker code and the UID, when they were sent).
  struct Command {
    RequestFlags flags;
    std::uint8_t code;
    ParamCursor params;
    bool fast = false;
    std::optional<std::uint8_t> leading;  // a parameter sent before the UID
  };
  using Handler = Reply (Iso15693Core::*)(Command&);

  // How a command is addressed.
  enum class Addressing {
    Normal,         // non-addressed, addressed or selected, as the flags say
    AddressedOnly,  // silent unless the address flag names this tag (Stay Quiet, Select, Kill)
    Broadcast,      // to every tag that is not quiet; the address flag is not looked at (Initiate)
    Inventory,      // carries the inventory flag and an AFI/mask selection instead of a UID
    ParameterFirst, // one parameter byte stands before the UID (Extended Get System Info)
  };

  struct CommandRow {
    std::uint8_t code;
    Handler handler;
    unsigned needs;  // Feature bits the product must have, else the product's unknown-command error
    Addressing addressing;
    // Writes and locks with the option flag answer only at the reader's next lone EOF,
    // so that one reader can time the programming of many tags (ISO/IEC 15693-3, option flag).
    bool holdsForEof;
  };
  // A family's handler as a row's handler.
  template <typename Family>
  static constexpr Handler Row(Reply (Family::*handler)(Command&)) {
    return static_cast<Handler>(handler);
  }

  // The family's own row for a command code, looked up before the rows every tag shares.
  virtual const CommandRow* familyCommand(std::uint8_t) const { return nullptr; }

  static Reply Ok(const Command& c, Bytes payload = {});
  static Reply Error(const Command& c, TagError code);
  // Success without data, or the error when there is one.
  static Reply Outcome(const Command& c, std::optional<TagError> err);
  // The maker's fast form of a command: the answer at twice the data rate, which the tags
  // support with one subcarrier only.
  Reply fast(Command& c, Handler standard);

  // What a maker's inventory form answers behind the DSFID and UID (Inventory Read adds a
  // run of blocks); an error refuses the request, answered in the tag's slot as any answer.
  using InventoryTail = std::optional<TagError> (Iso15693Core::*)(Command&, Bytes& payload);
  // Inventory with the family's variants (Inventory Initiated, Inventory Read, fast forms).
  Reply runInventory(Command& c, bool initiatedOnly, bool fast, InventoryTail tail = nullptr);

  // The rows of the maker's shared custom commands (C0 to C3, D1, D2), for a family's
  // familyCommand() to fall back on.
  static const CommandRow* MakerCommand(std::uint8_t code);
  // The maker's custom commands that several families share. Initiate marks the tag for
  // the next Inventory Initiated; the fast forms answer at twice the data rate.
  Reply cmdInitiate(Command& c);
  Reply cmdFastInitiate(Command& c);
  Reply cmdInventoryInitiated(Command& c);
  Reply cmdFastInventoryInitiated(Command& c);
  Reply cmdFastReadSingle(Command& c);
  Reply cmdFastReadMultiple(Command& c);

  // Blocks, one handler per form; `ext` forms take two-byte block numbers and counts.
  // appendBlocks puts the blocks' bytes (each behind its security status byte under the
  // option flag) at the end of a payload, or gives the error of the first refused block.
  std::optional<TagError> appendBlocks(const Command& c, int first, int count, Bytes& payload) const;
  Reply readBlocks(Command& c, int first, int count);
  Reply readSingle(Command& c);
  Reply readMultiple(Command& c);
  Reply extReadSingle(Command& c);
  Reply extReadMultiple(Command& c);
  Reply writeBlocks(Command& c, int first, int count);
  Reply writeSingle(Command& c);
  Reply writeMultiple(Command& c);
  Reply extWriteSingle(Command& c);
  Reply extWriteMultiple(Command& c);
  Reply lockBlock(Command& c, std::optional<int> block);
  Reply cmdLockBlock(Command& c);
  Reply extLockBlock(Command& c);
  Reply blockSecurity(Command& c, bool twoByteFields);
  Reply cmdBlockSecurity(Command& c);
  Reply extBlockSecurity(Command& c);

  // System information: the standard form and the extended one with its request field.
  Reply cmdSystemInfo(Command& c);
  Reply extSystemInfo(Command& c);

  // Rules of access a family may tighten (sectors, areas, passwords).
  virtual std::uint8_t blockSecurityStatus(int block) const;
  virtual std::optional<TagError> readDenied(int block) const;
  virtual std::optional<TagError> writeDenied(int block) const;
  virtual std::optional<TagError> readRangeError(int first, int count) const;
  // A tag in the maker's untraceable mode takes no part in inventories and Initiate.
  virtual bool hiddenFromInventories() const { return false; }
  // Where the extended Get System Info's command list comes from: four bytes.
  virtual Bytes commandList() const { return Bytes(4, 0); }

  // The field-file keys every ISO15693 tag has (see README.md); a family's load() handles
  // "product" first, then calls loadCommon(), then reads its own keys. kCommonKeys names
  // them for the first row of each family's table of keys.
  void loadCommon(const nlohmann::json& entry);
  nlohmann::json saveCommon() const;

  const ProductInfo* product_;

  // Non-volatile: what the tag keeps with the field off.
  std::uint64_t uid_ = 0;
  std::uint8_t dsfid_ = 0, afi_ = 0;
  bool dsfidLocked_ = false, afiLocked_ = false;
  std::uint8_t icReference_ = 0;
  Bytes memory_;
  std::vector<bool> blockLocked_;
  std::vector<bool> worn_;  // blocks whose programming fails (a fault the field file sets)

  // Volatile: lost when the field goes off.
  bool powered_ = true;
  TagState state_ = TagState::Ready;
  bool initiated_ = false;

 private:
  static const CommandRow* SharedCommand(std::uint8_t code);
  static std::optional<Bytes> Deliver(const Reply& reply, const std::optional<ReaderListening>& reader);
  bool addressedToMe(const RequestFlags& flags, ParamCursor& params, std::uint8_t code);

  Reply cmdInventory(Command& c);
  Reply cmdStayQuiet(Command& c);
  Reply cmdSelect(Command& c);
  Reply cmdResetToReady(Command& c);
  Reply cmdWriteAfi(Command& c);
  Reply cmdLockAfi(Command& c);
  Reply cmdWriteDsfid(Command& c);
  Reply cmdLockDsfid(Command& c);

  std::optional<Answer> heldForEof_;
  struct SlotWalk {
    int mySlot = 0;
    int current = 0;
    Answer answer;
  };
  std::optional<SlotWalk> slotWalk_;
};

}  // namespace sim::iso15693
