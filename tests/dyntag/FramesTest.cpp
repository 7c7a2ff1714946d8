// The requests of the command procedures, byte for byte, as the worked frames of the
// commands give them (data rate "High", no flag box ticked unless the row says so).

#include "CommandHost.h"

#include <functional>

namespace {

// Pairs calls of the command procedures with the exact hex request each must produce. A row's
// lambda sets the flags it needs on the host, then calls one procedure. The parameterised test
// loads a tag, runs the lambda, puts the UID on air in place of the "{UID}" mark and compares the
// text with the last request sent. A separate test pins the CRC and its byte order.
struct FrameCase {
    const char* name;
    std::function<void(dyntag::DynTagCommands&, CommandHost&)> run;
    QString expected;  // "{UID}" stands for the UID on air
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FrameCase. Failures then show the row's name and not the raw bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

using C = dyntag::DynTagCommands;
using H = CommandHost;

// Block numbers of the extended commands go out low byte first, and counts as one less than the
// number: block 0x102 with 16 blocks gives 0201 and 0F00. One-byte commands keep only the low byte
// of the block, so 0x1FF becomes FF.
const FrameCase kFrames[] = {
    {"ReadSingleBlock", [](C& c, H&) { c.ISO15693_ReadSingleBlock(5, 1, 4); }, "022005"},
    {"ExtendedReadSingleBlock", [](C& c, H&) { c.ISO15693_ExtendedReadSingleBlock(0x105, 1, 4); }, "02300501"},
    {"FastReadSingleBlock", [](C& c, H&) { c.ISO15693_FastReadSingleBlock(5, 1, 4); }, "02C00205"},
    {"FastExtendedReadSingleBlock", [](C& c, H&) { c.ISO15693_FastExtendedReadSingleBlock(0x105, 1, 4); }, "02C4020501"},
    {"ExtendedWriteSingleBlock", [](C& c, H&) { c.ISO15693_ExtendedWriteSingleBlock(0x123, "11 22 33 44", 4); },
     "0231230111223344"},
    {"WriteMultipleBlocksAtLowRate",
     [](C& c, H& h) {
         // Rate 0 clears the 02 bit of the flags byte, so the frame starts with 00. Two blocks
         // give the count byte 01.
         h.dataRate = 0;
         c.ISO15693_WriteMultipleBlocks(0x10, "01 02 03 04 05 06 07 08", 2);
     },
     "002410010102030405060708"},
    {"ExtendedWriteMultipleBlocks", [](C& c, H&) { c.ISO15693_ExtendedWriteMultipleBlocks(0x105, QString(24, '0'), 3); },
     "023405010200" + QString(24, '0')},
    {"AddressedExtendedLock",
     [](C& c, H& h) {
         // The address flag adds 20 to the flags (02 becomes 22) and puts the UID between the
         // command byte and the block number, here 0x200 sent as 0002.
         h.address = true;
         c.ISO15693_ExtendedLockBlock(0x200);
     },
     "2232{UID}0002"},
    {"ReadMessageLength", [](C& c, H&) { c.ISO15693_ReadMessageLength(); }, "02AB02"},
    {"FastReadMessageLength", [](C& c, H&) { c.ISO15693_FastReadMessageLength(); }, "02CB02"},
    {"ReadMessage", [](C& c, H&) { c.ISO15693_ReadMessage(0, 8, 4); }, "02AC020007"},
    {"ReadMessageOf256Bytes", [](C& c, H&) { c.ISO15693_ReadMessage(0x10, 256, 4); }, "02AC0210FF"},
    {"FastReadMessage", [](C& c, H&) { c.ISO15693_FastReadMessage(0, 8, 4); }, "02CC020007"},
    {"WriteMessage", [](C& c, H&) { c.ISO15693_WriteMessage("11 22 33", "02"); }, "02AA0202112233"},
    {"FastWriteMessage", [](C& c, H&) { c.ISO15693_FastWriteMessage("11 22 33", "02"); }, "02CA0202112233"},
    {"ReadDynamicConfiguration", [](C& c, H&) { c.ISO15693_ReadDynamicConfiguration(0x0D); }, "02AD020D"},
    {"WriteDynamicConfiguration", [](C& c, H&) { c.ISO15693_WriteDynamicConfiguration("01", 0x02); }, "02AE020201"},
    {"FastWriteDynamicConfiguration", [](C& c, H&) { c.ISO15693_FastWriteDynamicConfiguration("01", 0x0D); },
     "02CE020D01"},
    {"ReadConfiguration", [](C& c, H&) { c.ISO15693_ReadConfiguration(0, 1, 1); }, "02A00200"},
    {"WriteConfiguration", [](C& c, H&) { c.ISO15693_WriteConfiguration("41", "0D"); }, "02A1020D41"},
    {"AddressedPresentPassword",
     [](C& c, H& h) {
         // In the commands that carry an extra 02 after the command byte, the UID follows that 02,
         // not the command byte itself.
         h.address = true;
         c.ISO15693_PresentPassword("01", "11 22 33 44 55 66 77 88");
     },
     "22B302{UID}011122334455667788"},
    {"ReadMultipleBlocks", [](C& c, H&) { c.ISO15693_ReadMultipleBlocks(0x0A, 3, 4); }, "02230A02"},
    {"FastReadMultipleBlocks", [](C& c, H&) { c.ISO15693_FastReadMultipleBlocks(0x0A, 3, 4); }, "02C3020A02"},
    {"ExtendedReadMultipleBlocks", [](C& c, H&) { c.ISO15693_ExtendedReadMultipleBlocks(0x102, 16, 4); },
     "023302010F00"},
    {"FastExtendedReadMultipleBlocks", [](C& c, H&) { c.ISO15693_FastExtendedReadMultipleBlocks(0x102, 16, 4); },
     "02C50202010F00"},
    {"ReadMultipleOf128Blocks", [](C& c, H&) { c.ISO15693_ExtendedReadMultipleBlocks(0, 128, 4); }, "023300007F00"},
    {"SelectCarriesTheUidWithoutAddressFlag", [](C& c, H&) { c.ISO15693_Select(kUidOnAir); }, "0225{UID}"},
    {"ResetToReadyIgnoresTheOptionFlag",
     [](C& c, H& h) {
         // With the option bit the flags would read 42; the expected 02 shows that this command
         // leaves it out. The UID passed in is not sent either, as the address flag is off.
         h.option = true;
         c.ISO15693_ResetToReady(kUidOnAir);
     },
     "0226"},
    {"GetSystemInfo", [](C& c, H&) { c.GetSystemInfo(); }, "022B"},
    {"AddressedExtendedGetSystemInfoHasItsFieldBeforeTheUid",
     [](C& c, H& h) {
         // The request field comes before the UID here, while the other addressed rows put their
         // parameters after it. The lower-case "3f" goes out as 3F.
         h.address = true;
         c.ExtendedGetSystemInfo("3f");
     },
     "223B3F{UID}"},
    {"GetMultipleBlockSecurityStatus", [](C& c, H&) { c.ISO15693_GetMultipleBlockSecurityStatus(0x10, 4); },
     "022C1003"},
    {"ExtendedGetMultipleBlockSecurityStatus",
     [](C& c, H&) { c.ISO15693_ExtendedGetMultipleBlockSecurityStatus(0x123, 4); }, "023C23010300"},
    {"OneByteBlockNumbersAreMaskedToTheirByte",
     [](C& c, H&) { c.ISO15693_GetMultipleBlockSecurityStatus(0x100, 2); }, "022C0001"},
    {"OneByteReadBlockNumbersAreMaskedToTheirByte", [](C& c, H&) { c.ISO15693_ReadMultipleBlocks(0x1FF, 1, 4); },
     "0223FF00"},
    {"WriteAfi", [](C& c, H&) { c.WriteAFI("00"); }, "022700"},
    {"AddressedWriteDsfid",
     [](C& c, H& h) {
         h.address = true;
         c.WriteDSFID("A5");
     },
     "2229{UID}A5"},
    {"LockAfiWithOptionFlag",
     [](C& c, H& h) {
         h.option = true;
         c.ISO15693_LockAFI();
     },
     "4228"},
    {"ManageGpoResetWithOptionAndSelectAtHighTwoSubcarriers",
     [](C& c, H& h) {
         // The flags add up to 53: option 40, select 10, high rate 02 and two subcarriers 01. The
         // descriptive text passed as second argument does not appear in the frame.
         h.option = h.select = true;
         h.dataRate = 3;
         c.ManageGPO("01", "MANAGE GPO (Reset GPO)");
     },
     "53A90201"},
};

class CommandFrames : public DynTagCommandTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(CommandFrames, GoOutByteForByte)
{
    Load("VX40GR64K");
    const FrameCase& c = GetParam();
    c.run(cmd, host);
    const QStringList sent = Sent();
    // QStringList::last needs a non-empty list, so a procedure that sent nothing must stop the
    // test here. Only the last request is compared; earlier ones would go unnoticed.
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), QString(c.expected).replace("{UID}", kUidOnAir));
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(DynTag, CommandFrames, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DynTagCrc, HexFrameIsLowByteFirst)
{
    // The nine ASCII digits are the usual check input for a CRC. The hex text below spells the
    // same bytes, so both calls must agree: 0x906E goes out as 6E then 90.
    EXPECT_EQ(dyntag::CRC16_calculation(9, QByteArray("123456789")), 0x906E);
    EXPECT_EQ(dyntag::CRC16_HexFrame("313233343536373839"), "6E90");
}

} // namespace
