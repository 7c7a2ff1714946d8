// Each command of the simulated ISO15693 tags, its answer on success and each error code,
// as a table of short exchanges through the reader library.

#include "Iso15693TagFixture.h"

#include <algorithm>

namespace iso15693tags {
namespace {

// For rows that need no special memory, locks or passwords: the tag keeps the defaults that Tag
// gives it.
const nlohmann::json kNone = nlohmann::json::object();

// A row holds the test name, the product, JSON keys that change the tag, and the steps as pairs of
// request and expected answer. An answer starts with its flags byte: 00 and data on success, 01
// and an error code on failure; "-" means silence. {UID} marks the place of the tag's own UID, and
// a SELECT step changes the reader's settings instead of sending a request. Limits follow the
// product: VLO2K ends at block 3F, so 02233E02, three blocks from 3E, runs past the end and gets
// 0110.
const Case kCases[] = {
    // Read Single Block: block number, option flag for the security status, the end of memory.
    {"ReadSingleBlock", "VLO2K", {{"blocks", {"00000000", "11223344"}}}, {{"022001", "0011223344"}}},
    {"ReadSingleBlockWithSecurityStatus", "VLO2K", {{"blocks", {"11223344"}}, {"lockedBlocks", {0}}},
     {{"422000", "000111223344"}}},
    {"ReadPastLastBlockIs10", "VLO2K", kNone, {{"022040", "0110"}}},
    {"ReadWithoutBlockNumberIs02", "VLO2K", kNone, {{"0220", "0102"}}},
    {"ReadTwoByteBlockNumberWithExtensionFlag", "ZT52A64", {{"blocks", {"AABBCCDD"}}},
     {{"0A200000", "00AABBCCDD"}, {"0A20FF07", "0000000000"}, {"0A200008", "0110"}}},
    {"AddressedReadNamesTheTag", "VLO2K", {{"blocks", {"01020304"}}},
     {{"2220{UID}00", "0001020304"}, {"22200000000000000000E000", "-"}}},

    // Write Single Block and Lock Block.
    {"WriteSingleBlockThenRead", "VLO2K", kNone, {{"02210511223344", "00"}, {"022005", "0011223344"}}},
    {"WriteWithThreeDataBytesIs02", "VLO2K", kNone, {{"022105112233", "0102"}}},
    {"WriteIntoLockedBlockIs12", "VLO2K", {{"lockedBlocks", {5}}}, {{"02210511223344", "0112"}}},
    {"WriteIntoWornBlockIs13", "VLO2K", {{"wornBlocks", {5}}}, {{"02210511223344", "0113"}}},
    {"WritePastLastBlockIs10", "VLO1K", kNone, {{"02212011223344", "0110"}}},
    {"LockBlockTwiceIs11", "VLO2K", kNone, {{"022205", "00"}, {"022205", "0111"}, {"02210511223344", "0112"}}},
    {"LockWornBlockIs14", "VLO2K", {{"wornBlocks", {6}}}, {{"022206", "0114"}}},
    {"LockBlockUnknownToSectorProductsIs01", "ZT52A16E", kNone, {{"0A220500", "0101"}}},

    // Read Multiple Blocks: count less one, security status per block, limits.
    {"ReadMultipleBlocks", "VLO2K", {{"blocks", {"00000000", "11111111", "22222222", "33333333"}}},
     {{"02230102", "00111111112222222233333333"}, {"42230101", "00001111111100222222 22"}}},
    {"ReadMultiplePastLastBlockIs10", "VLO2K", kNone, {{"02233E02", "0110"}}},
    {"ReadMultipleOf33BlocksIs10", "VLO2K", kNone, {{"02230020", "0110"}, {"0223001F", "*"}}},
    {"ReadMultipleAcrossSectorIs10", "ZT52A04E", kNone, {{"02231E03", "0110"}, {"02232003", "00" "00000000" "00000000" "00000000" "00000000"}}},

    // Get Multiple Block Security Status.
    {"BlockSecurityStatusOfLockedBlocks", "VLO2K", {{"lockedBlocks", {1, 3}}}, {{"022C0003", "0000010001"}}},
    {"BlockSecurityStatusTwoByteFieldsWithExtension", "ZT52A64", {{"sectorSecurity", {"00", "0B"}}},
     {{"0A2C1F000100", "00000B"}}},
    {"BlockSecurityStatusPastLastBlockIs10", "VLO2K", kNone, {{"022C3E02", "0110"}}},

    // AFI and DSFID with their locks.
    {"WriteAndLockAfi", "VLO2K", kNone,
     {{"022707", "00"}, {"0228", "00"}, {"022708", "0112"}, {"0228", "0111"}, {"02270708", "0102"}}},
    {"WriteAndLockDsfid", "VLO2K", kNone,
     {{"022955", "00"}, {"022A", "00"}, {"022956", "0112"}, {"022A", "0111"}, {"260100", "0055{UID}"}}},

    // Get System Info per product.
    {"SystemInfoVlo2k", "VLO2K", {{"afi", "12"}, {"dsfid", "34"}}, {{"022B", "000F{UID}34123F0341"}}},
    {"SystemInfoVlo1k", "VLO1K", kNone, {{"022B", "000F{UID}00001F0340"}}},
    {"SystemInfoZt52a04e", "ZT52A04E", kNone, {{"022B", "000F{UID}00007F035A"}, {"0A2B", "000F{UID}00007F00035A"}}},
    {"SystemInfoLargeProductWithoutExtensionOmitsSize", "VLOQ16KE", kNone,
     {{"022B", "000B{UID}00004E"}, {"0A2B", "000F{UID}0000FF01034E"}}},
    {"SystemInfo64kNeedsExtensionFlag", "ZT52A64", kNone, {{"022B", "0103"}, {"0A2B", "000F{UID}0000FF07032D"}}},
    {"SystemInfoWithOptionFlagIs03", "VLO2K", kNone, {{"422B", "0103"}}},

    // Unknown commands and other makers' custom commands.
    {"UnknownCommandIs01", "VLO2K", kNone, {{"0235", "0101"}}},
    {"CustomCommandOfAnotherMakerIsIgnored", "VLO2K", kNone, {{"02C00400", "-"}}},

    // Fast commands: doubled data rate, heard only by a reader in fast mode; one subcarrier.
    {"FastReadSingleBlockNeedsFastReader", "VLO2K", {{"blocks", {"CAFEF00D"}}},
     {{"02C00200", "-"}, {"SELECT 011D", ""}, {"02C00200", "00CAFEF00D"}, {"022000", "-"}}},
    {"FastReadWithTwoSubcarriersIs03", "VLO2K", kNone, {{"SELECT 011D", ""}, {"03C00200", "0103"}}},
    {"FastReadMultipleBlocks", "VLO2K", {{"blocks", {"01010101", "02020202"}}},
     {{"SELECT 011D", ""}, {"02C3020001", "000101010102020202"}}},

    // The answer goes out at the rate the request flags ask; the reader must listen there.
    {"LowDataRateNeedsLowRateReader", "VLO2K", kNone,
     {{"002000", "-"}, {"SELECT 012D", ""}, {"002000", "0000000000"}, {"022000", "-"}}},
    {"TwoSubcarriersNeedTwoSubcarrierReader", "VLO2K", kNone,
     {{"032000", "-"}, {"SELECT 010F", ""}, {"032000", "0000000000"}, {"022000", "-"}}},

    // Sector passwords: present, write, lock sector, read and write protection.
    {"PresentRightAndWrongPassword", "VLOQ2K", {{"passwords", {"11111111"}}},
     {{"02B3020111111111", "00"}, {"02B3020112345678", "010F"}, {"02B3020411111111", "0110"}}},
    {"WritePasswordOnlyWhilePresented", "VLOQ2K", kNone,
     {{"02B1020299999999", "010F"}, {"02B3020200000000", "00"}, {"02B1020299999999", "00"},
      {"02B3020299999999", "00"}}},
    {"ProtectedSectorRefusesReadAndWriteUntilPasswordPresented", "ZT52A16E",
     {{"sectorSecurity", {"0B"}}, {"passwords", {"01020304"}}},
     {{"0A200000", "0115"}, {"0A2100000A0B0C0D", "0112"}, {"0A202000", "0000000000"},
      {"02B3020101020304", "00"}, {"0A2100000A0B0C0D", "00"}, {"0A200000", "000A0B0C0D"}}},
    {"ReadFreeWriteNeverSector", "VLOQ2K", {{"sectorSecurity", {"05"}}},
     {{"022000", "0000000000"}, {"02210001020304", "0112"}}},
    {"LockSectorThenOnlyItsPasswordChangesIt", "VLOQ2K", kNone,
     {{"02B202000B", "00"}, {"02B2020000", "0111"}, {"02B3020100000000", "00"}, {"02B2020000", "00"},
      {"02B202020B", "0110"}}},
    {"LockSectorTwoByteSectorNumberWithExtension", "ZT52A64", kNone, {{"0AB202020001", "00"}, {"0AB202400001", "0110"}}},
    {"SectorPasswordsUnknownToVlo2kAre01", "VLO2K", kNone, {{"02B3020100000000", "0101"}}},

    // Kill code: write, lock, kill (addressed only).
    {"KillCodeWriteLockAndKill", "VLO2K", kNone,
     {{"02B1020001020304", "00"}, {"82B2020001", "00"}, {"82B2020001", "0111"}, {"02B1020005060708", "0112"},
      {"02A6020001020304", "-"}, {"22A602{UID}0001020305", "010F"}, {"22A602{UID}0001020304", "00"},
      {"260100", "-"}, {"2220{UID}00", "-"}}},
    {"KillWithNeverWrittenCodeIs0F", "VLOQ2K", kNone, {{"22A602{UID}0000000000", "010F"}}},
    {"KillUnknownToSectorProductsIs01", "ZT52A64", kNone, {{"22A602{UID}0001020304", "0101"}}},

    // Energy-harvesting registers.
    {"EnergyHarvestingRegisters", "ZT52A16E", kNone,
     {{"02A002", "0000"}, {"02A10205", "00"}, {"02A002", "0005"}, {"02A302", "0004"}, {"02A20201", "00"},
      {"02A302", "0007"}, {"02A20200", "00"}, {"02A302", "0004"}, {"02A40203", "00"}}},
    {"EnergyHarvestingWriteWithoutValueIs02", "ZT52A04E", kNone, {{"02A102", "0102"}}},
    {"EnergyHarvestingUnknownToVlo2kIs01", "VLO2K", kNone, {{"02A002", "0101"}}},

    // States: Stay Quiet is never answered; a quiet tag hears only addressed requests.
    {"StayQuietThenOnlyAddressedRequests", "VLO2K", kNone,
     {{"2202{UID}", "-"}, {"260100", "-"}, {"022000", "-"}, {"2220{UID}00", "0000000000"},
      {"2226{UID}", "00"}, {"260100", "0000{UID}"}}},
    {"SelectedTagAnswersSelectFlag", "VLO2K", kNone,
     {{"122000", "-"}, {"2225{UID}", "00"}, {"122000", "0000000000"}, {"0226", "00"}, {"122000", "-"}}},
    {"SelectWithoutUidIsNotAnswered", "VLO2K", kNone, {{"0225", "-"}}},
    {"StateCommandWithOptionFlagIs03", "VLO2K", kNone, {{"6225{UID}", "0103"}, {"4226", "0103"}}},

    // Initiate and Inventory Initiated.
    {"InventoryInitiatedOnlyAfterInitiate", "VLO2K", kNone,
     {{"26D10200", "-"}, {"02D202", "0000{UID}"}, {"26D10200", "0000{UID}"}}},
    {"FastInitiateNeedsFastReader", "VLO2K", kNone,
     {{"02C202", "-"}, {"SELECT 011D", ""}, {"02C202", "0000{UID}"}, {"26C10200", "0000{UID}"}}},
};

// TagField already brings the gtest base class, so only the parameter interface is added. Deriving
// from TestWithParam as well would bring in a second ::testing::Test and make its members
// ambiguous. A Case is the parameter, which lets one test body serve the whole table.
class CommandAnswers : public TagField, public ::testing::WithParamInterface<Case> {};

// gtest makes a new fixture object for each row, and the row's tag is loaded before its first
// step, so no row may count on what another did. Whatever a row needs has to come from its extra
// keys or from its own earlier steps: WriteIntoLockedBlockIs12 starts with block 5 locked through
// lockedBlocks, while LockBlockTwiceIs11 locks it with a command.
TEST_P(CommandAnswers, AnswerAsTheStandardAndTheProductSay) {
  const Case& c = GetParam();
  // The field holds exactly one tag. Most requests in the table carry no UID, and with several
  // tags such a request could be answered by more than one and collide. The explicit array call
  // keeps the braces from being read as anything but a list, even with a single entry.
  Load(nlohmann::json::array({Tag(c.product, c.extra)}));
  // The steps of a row share one tag and one reader, so their order is part of the test. In
  // WritePasswordOnlyWhilePresented the write first fails with 010F, succeeds once the old
  // password has been presented, and the last step proves that the new one is in force. Reader
  // settings last too: after SELECT 011D the fast read is heard, but the plain read 022000 that
  // follows is not.
  Run(c.steps);
}

// ValuesIn turns each row into a test of its own, so a new row runs without further registration.
// The lambda uses the row's name instead of its index, which gives names such as
// Iso15693Tags/CommandAnswers.AnswerAsTheStandardAndTheProductSay/ReadSingleBlock that can be
// picked with a filter. gtest accepts only letters, digits and underscores there and stops on a
// duplicate, so row names must be unique and free of spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Iso15693Tags, CommandAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace iso15693tags
