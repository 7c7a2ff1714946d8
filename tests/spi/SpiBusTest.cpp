// What the bus functions write to the port and read from it, checked through the
// recording port layer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "SpiCopy.h"

namespace {

constexpr int32_t kPort = 0x378;

std::string Join(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + " " + b;
}

// The writes of one bit sent on SI from the idle-selected bus (44): SI, clock
// up, SI back to 0, clock down.
std::string SentBits(std::string_view bits)
{
    std::string trace;
    for (char bit : bits)
        trace = Join(trace, bit == '1' ? "W378=54 W378=74 W378=64 W378=44" : "W378=44 W378=64 W378=64 W378=44");
    return trace;
}

// The accesses of bits read from 44: clock up, status read, clock down.
std::string ReadBits(int count)
{
    std::string trace;
    for (int i = 0; i < count; ++i)
        trace = Join(trace, "W378=64 R379 W378=44");
    return trace;
}

// Status bytes that make the device send `bits` on SO (status bit 6); the other
// status bits are set or clear at random-looking places to show they are ignored.
std::vector<uint8_t> StatusFor(std::string_view bits)
{
    std::vector<uint8_t> status;
    for (char bit : bits)
        status.push_back(bit == '1' ? 0x40 | (status.size() % 2 ? 0x80 : 0x00) : 0xBF);
    return status;
}

class SpiBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        copy_ = std::make_unique<SpiCopy>(SpiCopy::Layer::Recording);
        ASSERT_EQ(copy_->Error(), "");
        ASSERT_EQ(copy_->spi.SPI_InitializeDriverLINX(), 1);
    }
    static void TearDownTestSuite() { copy_.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(copy_ && copy_->Error().empty());
        Forget();
    }

    // Brings the bus to 44 (idle with the chip selected) and forgets the writes.
    void FromSelected() const
    {
        api().confspi(kPort);
        api().cs0(kPort);
        Forget();
    }
    void Forget() const { copy_->ResetTrace(); }
    const SpiApi& api() const { return copy_->spi; }
    std::string Trace() const { return copy_->Trace(); }
    void Script(std::string_view bits) const { copy_->ScriptReads(StatusFor(bits)); }

    static std::unique_ptr<SpiCopy> copy_;
};

std::unique_ptr<SpiCopy> SpiBus::copy_;

TEST_F(SpiBus, ConfspiSetsEveryLineAtOnceAndSelMakesTheFallingChipSelectWithTheClockLow)
{
    api().cs0(kPort);
    api().holdte(kPort);
    Forget();
    api().confspi(kPort);
    EXPECT_EQ(Trace(), "W378=45");
    Forget();
    api().sel(kPort);
    EXPECT_EQ(Trace(), "W378=45 W378=45 W378=44");
}

TEST_F(SpiBus, FramingCallsMakeTheirEdgeWithTheClockLow)
{
    struct Case {
        const char* name;
        void (*action)(int32_t);
        const char* trace;
    };
    const SpiApi& s = api();
    // From 65 (idle bus with the clock high), so the lowered clock shows between the edges.
    const Case cases[] = {
        {"sel", s.sel, "W378=65 W378=45 W378=44"},
        {"desel", s.desel, "W378=64 W378=44 W378=45"},
        {"hold", s.hold, "W378=65 W378=45 W378=05"},
        {"dehold", s.dehold, "W378=25 W378=05 W378=45"},
    };
    for (const Case& c : cases) {
        s.confspi(kPort);
        s.sck1(kPort);
        Forget();
        c.action(kPort);
        EXPECT_EQ(Trace(), c.trace) << c.name;
    }
}

// Each line function changes its own lines only, from a bus with every used
// line low (45 after confspi, lines cleared) and from one with every line high.
TEST_F(SpiBus, EachLineFunctionChangesOnlyItsLines)
{
    struct Case {
        const char* name;
        void (*action)(int32_t);
        uint8_t fromIdle; // after confspi (45)
        uint8_t fromHigh; // from FD: every line high but the unused D1
    };
    const SpiApi& s = api();
    const Case cases[] = {
        {"cs0", s.cs0, 0x44, 0xFC},    {"cs1", s.cs1, 0x45, 0xFD},   {"wp0", s.wp0, 0x41, 0xF9},
        {"wp1", s.wp1, 0x45, 0xFD},    {"si0", s.si0, 0x45, 0xE5},   {"si1", s.si1, 0x55, 0xF5},
        {"site", s.site, 0x5D, 0xFD},  {"sck0", s.sck0, 0x45, 0xDD}, {"sck1", s.sck1, 0x65, 0xFD},
        {"hold0", s.hold0, 0x05, 0x3D}, {"hold1", s.hold1, 0x45, 0x7D},
        {"holdte", s.holdte, 0xC5, 0xFD}, {"confspi", s.confspi, 0x45, 0x45},
    };
    char expected[16];
    for (const Case& c : cases) {
        s.confspi(kPort);
        Forget();
        c.action(kPort);
        std::snprintf(expected, sizeof expected, "W378=%02X", c.fromIdle);
        EXPECT_EQ(Trace(), expected) << c.name << " from 45";

        s.confspi(kPort);
        s.site(kPort);
        s.sck1(kPort);
        s.holdte(kPort);
        Forget();
        c.action(kPort);
        std::snprintf(expected, sizeof expected, "W378=%02X", c.fromHigh);
        EXPECT_EQ(Trace(), expected) << c.name << " from FD";
    }
}

TEST_F(SpiBus, EnbtspiSendsTheLowBitsMostSignificantFirst)
{
    FromSelected();
    api().enbtspi(8, 0xA5, kPort);
    EXPECT_EQ(Trace(), SentBits("10100101"));

    FromSelected();
    api().enbtspi(3, 0xFD, kPort); // bits above count-1 are never sent
    EXPECT_EQ(Trace(), SentBits("101"));
}

TEST_F(SpiBus, SendDWordSendsUpToThirtyTwoBits)
{
    FromSelected();
    api().SendDWord(32, static_cast<int32_t>(0x80000001u), kPort);
    EXPECT_EQ(Trace(), SentBits("10000000000000000000000000000001"));

    FromSelected();
    api().SendDWord(12, 0x7FFFFA5, kPort);
    EXPECT_EQ(Trace(), SentBits("111110100101"));
}

TEST_F(SpiBus, SendDataArraySendsEachByteInOrderAndReturnsTheLength)
{
    const uint8_t bytes[] = {0xA5, 0x3C};
    FromSelected();
    EXPECT_EQ(api().SendDataArray(2, bytes, kPort), 2);
    EXPECT_EQ(Trace(), SentBits("1010010100111100"));
}

TEST_F(SpiBus, SPIsendClocksBothDataLinesTogetherWithHoldHigh)
{
    FromSelected();
    api().SPIsend(1, 1, 0, kPort);
    EXPECT_EQ(Trace(), "W378=54 W378=74 W378=54");

    FromSelected();
    api().SPIsend(1, 0, 1, kPort);
    EXPECT_EQ(Trace(), "W378=C4 W378=E4 W378=C4");

    // SI is not returned to 0 between bits; HOLD is forced high.
    api().confspi(kPort);
    api().hold0(kPort);
    api().cs0(kPort);
    Forget();
    api().SPIsend(2, 2, 3, kPort);
    EXPECT_EQ(Trace(), "W378=D4 W378=F4 W378=D4 W378=C4 W378=E4 W378=C4");
}

TEST_F(SpiBus, CountsOutsideTheInterfaceSendNothing)
{
    const uint8_t bytes[] = {0xFF};
    FromSelected();
    for (int32_t count : {0, -1, 9, 1000, INT32_MIN, INT32_MAX}) {
        api().enbtspi(count, 0xFF, kPort);
        api().SPIsend(count, 0xFF, 0xFF, kPort);
    }
    for (int32_t count : {0, -1, 33, INT32_MIN, INT32_MAX})
        api().SendDWord(count, -1, kPort);
    EXPECT_EQ(api().SendDataArray(0, bytes, kPort), 0);
    EXPECT_EQ(api().SendDataArray(-5, bytes, kPort), 0);
    EXPECT_EQ(api().SendDataArray(4, nullptr, kPort), 0);
    EXPECT_EQ(Trace(), "");
}

TEST_F(SpiBus, RdsoSamplesStatusBitSixWhileTheClockIsHigh)
{
    struct Case {
        uint8_t status;
        uint8_t bit;
    };
    for (const Case c : {Case {0x40, 1}, Case {0xFF, 1}, Case {0x00, 0}, Case {0xBF, 0}}) {
        FromSelected();
        copy_->ScriptReads({c.status});
        EXPECT_EQ(api().rdso(kPort), c.bit) << int(c.status);
        EXPECT_EQ(Trace(), "W378=64 R379 W378=44");
    }
}

TEST_F(SpiBus, ReadsTakeHoldHighFirstExceptRead1ByteP08)
{
    api().confspi(kPort);
    api().cs0(kPort);
    api().holdte(kPort); // C4: hold1 will clear the companion line
    Forget();
    Script("10100101");
    EXPECT_EQ(api().Read1Byte(kPort), 0xA5);
    EXPECT_EQ(Trace(), Join("W378=44", ReadBits(8)));

    FromSelected();
    Script("01011010");
    EXPECT_EQ(api().Read1ByteP08(kPort), 0x5A);
    EXPECT_EQ(Trace(), ReadBits(8));

    FromSelected();
    Script("100000000001");
    EXPECT_EQ(api().rnbtspi(12, kPort), 0x801);
    EXPECT_EQ(Trace(), Join("W378=44", ReadBits(12)));

    FromSelected();
    Script("10000000000000000000000000000011");
    EXPECT_EQ(static_cast<uint32_t>(api().rnbtspi(32, kPort)), 0x80000003u);

    FromSelected();
    Script("1111111100000001");
    uint8_t buffer[3] = {0xEE, 0xEE, 0xEE};
    EXPECT_EQ(api().ReadDataArray(2, buffer, kPort), 2);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0x01);
    EXPECT_EQ(buffer[2], 0xEE);
    EXPECT_EQ(Trace(), Join("W378=44", ReadBits(16)));
}

TEST_F(SpiBus, EmptyReadsWriteOnlyTheHoldByte)
{
    for (int32_t count : {0, -3, 33}) {
        api().confspi(kPort);
        api().hold0(kPort); // 05
        Forget();
        EXPECT_EQ(api().rnbtspi(count, kPort), 0) << count;
        EXPECT_EQ(Trace(), "W378=45") << count;
    }
    api().confspi(kPort);
    api().hold0(kPort);
    Forget();
    uint8_t buffer[1] = {0xEE};
    EXPECT_EQ(api().ReadDataArray(0, buffer, kPort), 0);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(Trace(), "W378=45");
}

TEST_F(SpiBus, Read1HexByteWritesLowerCaseHexWithoutLeadingZero)
{
    struct Case {
        const char* bits;
        std::u16string text;
    };
    const Case cases[] = {
        {"00000000", u"0"}, {"00001010", u"a"}, {"10100101", u"a5"}, {"11111111", u"ff"}, {"00010000", u"10"},
    };
    for (const Case& c : cases) {
        FromSelected();
        Script(c.bits);
        char16_t text[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
        EXPECT_EQ(api().Read1HexByte(text, 6, kPort), text);
        EXPECT_EQ(std::u16string(text), c.text) << c.bits;
        EXPECT_EQ(text[4], u'x') << "nothing written past the NUL";
        EXPECT_EQ(Trace(), Join("W378=44", ReadBits(8)));
    }
}

TEST_F(SpiBus, Read1HexByteNeverWritesPastTheCallersBuffer)
{
    // A buffer that cannot hold two digits and the NUL gets an empty text, and no
    // byte is taken off the bus for it.
    for (uint32_t size : {1u, 2u}) {
        FromSelected();
        char16_t text[4] = {u'x', u'x', u'x', u'x'};
        EXPECT_EQ(api().Read1HexByte(text, size, kPort), text);
        EXPECT_EQ(text[0], u'\0');
        EXPECT_EQ(text[1], u'x');
        EXPECT_EQ(Trace(), "");
    }
    FromSelected();
    char16_t untouched[1] = {u'x'};
    api().Read1HexByte(untouched, 0, kPort);
    EXPECT_EQ(untouched[0], u'x');
    EXPECT_EQ(api().Read1HexByte(nullptr, 3, kPort), nullptr);
    EXPECT_EQ(Trace(), "");

    // Exactly three characters are enough for "ff".
    Script("11111111");
    char16_t three[3] = {};
    api().Read1HexByte(three, 3, kPort);
    EXPECT_EQ(std::u16string(three), u"ff");
}

TEST_F(SpiBus, OnlyTheLowSixteenBitsOfThePortReachTheLayer)
{
    api().confspi(static_cast<int32_t>(0x12340378));
    EXPECT_EQ(Trace(), "W378=45");
    Forget();
    copy_->ScriptReads({0x40});
    EXPECT_EQ(api().rdso(static_cast<int32_t>(0xFFFF0278u)), 1);
    EXPECT_EQ(Trace(), "W278=65 R279 W278=45");
}

} // namespace
