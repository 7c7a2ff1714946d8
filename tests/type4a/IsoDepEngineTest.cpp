// SendBlockFrame against the simulated tags: what reaches the reader and the
// log, the automatic R(ACK) of a chain and S(WTX) response, the limits of
// both, and the answer rows.

#include "Type4Fixture.h"

#include "shell/Crc.h"

namespace {

using namespace type4a;

QString WithCrc(const QString& hex) { return hex + tw::CRC_A_OfHexString(hex); }

// Gives the tests their suite name; Load, Tag, Rats, sim, host, request and engine are inherited.
class Engine : public Type4Field {};

// The spaces between the boxes are kept for the log but removed for the reader, which gets the
// digits in one run with the flag 08 behind the CRC.
TEST_F(Engine, TheDefaultIBlockGoesAsOneRunOfDigitsWithFlag08)
{
    Load(Tag());
    const QString answer = engine.SendBlockFrame("02 00 A4 04 00 07 D2760000850101 00 35C0", "NFC SEND I-Block");
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), QStringList{"0200A4040007D27600008501010035C008"});
    EXPECT_TRUE(host.log.LogText().contains(">>> QA70NXDLL_SENDRECEIVE, 02 00 A4 04 00 07 D2760000850101 00 35C0 08"))
        << host.log.LogText().toStdString();
    EXPECT_EQ(answer, WithCrc("029000"));
    EXPECT_EQ(engine.rows().iblock.sw1, "90");
    EXPECT_EQ(engine.rows().iblock.pcb, "02");
}

// The reader's 8700 carries no block, so the caller gets an empty string and can find the reason
// only in the log.
TEST_F(Engine, NoTagGivesAnEmptyAnswerAndEmptyRows)
{
    Load(nlohmann::json::array());
    EXPECT_TRUE(engine.SendBlockFrame(request.IBlock(), "NFC SEND I-Block").isEmpty());
    EXPECT_TRUE(engine.rows().iblock.pcb.isEmpty());
    EXPECT_TRUE(host.log.LogText().contains("<<< 8700")) << host.log.LogText().toStdString();
}

TEST_F(Engine, AChainIsFollowedWithRAcksAndItsDataGathered)
{
    // FSD 48: the 66 bytes come in two blocks.
    Load(Tag({{"state", "Active"}, {"ndefFile", "0040" + std::string(128, 'A')}}));
    // The high digit 4 of the RATS parameter selects a frame size of 48 bytes. The file is 2
    // length bytes and 64 data bytes, the 42 hex asked for below, and so does not fit into one
    // frame.
    Rats("40");
    EXPECT_EQ(engine.SendBlockFrame(WithCrc("0200A4040007D2760000850101"), "x"), WithCrc("029000"));
    // The number is toggled by hand between the blocks, since each new I-block must carry the
    // other number: 02, 03, then 02 again for the read.
    request.ToggleBlockNumber();
    EXPECT_EQ(engine.SendBlockFrame(WithCrc("0300A4000C020001"), "x"), WithCrc("039000"));
    request.ToggleBlockNumber();
    // Gathered data and trace are cleared after the two selects, so that dataReadAll holds the
    // file alone and sent[0] is the read, sent[1] the acknowledgement.
    engine.clearDataReadAll();
    sim.ClearTrace();
    const QString answer = engine.SendBlockFrame(WithCrc("0200B0000042"), "NFC SEND I-Block");
    EXPECT_EQ(answer.left(2), "03");
    EXPECT_EQ(engine.dataReadAll(), "0040" + QString(128, 'A')) << "both blocks' data, the status word left out";
    const QStringList sent = sim.RequestsOf("QA70NXDll_SendReceive");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], WithCrc("A3") + "08") << "the R(ACK) with the chained block's number";
    // It was 0 for the read; the engine toggled it while following the chain, so the caller's next
    // block starts from the number the engine left.
    EXPECT_EQ(request.blockNumber(), 1);
    EXPECT_TRUE(host.log.LogText().contains("NFC SEND I-Block (chaining)"));
}

// With the request at 0, PCB 12 carries the same number, so it is toggled and the acknowledgement
// is A3. PCB 13 carries 1, which does not match, so the number stays and A2 goes out.
TEST_F(Engine, BlockNumberFollowsOnlyWhenTheChainedBlockCarriesTheCurrentOne)
{
    // A tag that answers every block with a chained block of number 1, then 0.
    for (const char* pcb : {"12", "13"}) {
        SCOPED_TRACE(pcb);
        Load(nlohmann::json{{"type", "Scripted"}, {"protocol", "ISO14443A"}, {"id", "A1"},
                            {"replies", {{{"request", "*"}, {"reply", std::string(pcb) + "AA"}}}}});
        // A new request and engine for each PCB, so that the number left by the first chain does
        // not reach the second.
        IsoDepRequest r;
        IsoDepEngine e(r, host);
        // The first R(ACK) goes with the number toggled from 0 when the block carries 0 (PCB 12).
        r.ToggleBlockNumber();
        // The second toggle brings the number back to 0, the value both cases start from.
        r.ToggleBlockNumber();
        sim.ClearTrace();
        e.SendBlockFrame(r.IBlock(), "x");
        const QStringList sent = sim.RequestsOf("QA70NXDll_SendReceive");
        // The scripted tag never ends its chain, so more requests follow; only the first
        // acknowledgement matters here.
        ASSERT_GE(sent.size(), 2);
        EXPECT_EQ(sent[1], std::string(pcb) == "12" ? WithCrc("A3") + "08" : WithCrc("A2") + "08");
    }
}

// 12AA is a chained block and F201 a waiting time request, each repeated for whatever is sent. The
// count is limit + 1 because the caller's own block comes before the automatic ones. Without the
// limits SendBlockFrame would not return from such a tag.
TEST_F(Engine, EndlessChainsAndWaitingTimeRequestsStopAtTheirLimits)
{
    const std::pair<const char*, int> cases[] = {{"12AA", kMaxChainedBlocks}, {"F201", kMaxWaitingTimeRounds}};
    for (const auto& [reply, limit] : cases) {
        SCOPED_TRACE(reply);
        Load(nlohmann::json{{"type", "Scripted"}, {"protocol", "ISO14443A"}, {"id", "A1"},
                            {"replies", {{{"request", "*"}, {"reply", reply}}}}});
        host.log.ClearLog();
        engine.SendBlockFrame(request.IBlock(), "NFC SEND I-Block");
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive").size(), limit + 1);
        EXPECT_TRUE(host.log.LogText().contains(QString::number(limit))) << host.log.LogText().toStdString();
    }
}

// The tag asks for more time before the command D6. The engine copies the WTXM 05 from the request
// into the S(WTX) response, F205 with its CRC, and hands the caller only the block that comes
// after it.
TEST_F(Engine, AWaitingTimeRequestIsAnsweredWithItsWtxm)
{
    Load(Tag({{"waitBefore", "D6"}, {"wtxm", "05"}}));
    engine.SendBlockFrame(WithCrc("0200A4040007D2760000850101"), "x");
    engine.SendBlockFrame(WithCrc("0300A4000C020001"), "x");
    sim.ClearTrace();
    const QString answer = engine.SendBlockFrame(WithCrc("0200D6000002000B"), "NFC SEND I-Block");
    EXPECT_EQ(answer, WithCrc("029000")) << "the block that answers the S(WTX) response";
    const QStringList sent = sim.RequestsOf("QA70NXDll_SendReceive");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], WithCrc("F205") + "08");
    EXPECT_EQ(request.sresWtxm, "05");
    EXPECT_EQ(engine.rows().sreq.wtxm, "05") << "the response keeps the request's row";
    EXPECT_TRUE(host.log.LogText().contains("NFC SEND SWTX_Block"));
}

// The NAK option is set back by the answer, not by sending: once an I-block has arrived, the next
// R-block is an acknowledgement again.
TEST_F(Engine, APlainIBlockAnswerSetsTheRBlockOptionBackToAck)
{
    Load(Tag());
    request.SetNak(true);
    ASSERT_EQ(request.rPcb, "B2");
    engine.SendBlockFrame(request.IBlock(), "x");
    EXPECT_FALSE(request.nak());
    EXPECT_EQ(request.rPcb, "A2");
}

// The one failed call stays hidden from the caller: one reconnect, the same block again, and its
// answer is returned as usual.
TEST_F(Engine, ALostLinkIsReconnectedAndTheBlockSentOnceMore)
{
    Load(Tag());
    ASSERT_TRUE(sim.FailNextCalls(1));
    EXPECT_EQ(engine.SendBlockFrame(request.IBlock(), "x"), WithCrc("029000"));
    EXPECT_EQ(host.reconnects, 1);
}

// The R(ACK) carries number 0, the number of the block the tag sent last, so the tag repeats that
// block instead of going on. The deselect comes last because it halts the tag.
TEST_F(Engine, DeselectAndRBlockAnswersFillTheirRows)
{
    Load(Tag());
    engine.SendBlockFrame(request.IBlock(), "x");
    EXPECT_EQ(engine.SendBlockFrame(request.RBlock(), "NFC SEND R-Block").left(2), "02")
        << "an R(ACK) of the tag's own number: the last block again";
    EXPECT_EQ(engine.SendBlockFrame(request.SReqBlock(), "NFC SEND S-REQ Block"), "C2E0B4");
    EXPECT_EQ(engine.rows().sres.pcb, "C2");
    EXPECT_EQ(sim.TagState(0).value("state", ""), "Halt");
}

// The mask has one asterisk per digit, 32 for the 16 bytes, so the log still shows the length.
// Only the logged text is masked; the frame to the reader must keep the password.
TEST_F(Engine, PasswordsAreMaskedInTheLogAndSentWhole)
{
    Load(Tag());
    const QString pwd = "5D2B8F47A1C9E36B4F7A2D95C18E6B3A";
    engine.SendBlockFrame(request.IBlock(), "x");
    engine.SendBlockFrame(WithCrc("030020000110" + pwd), "NFC SEND I-Block");
    EXPECT_FALSE(host.log.LogText().contains(pwd));
    EXPECT_TRUE(host.log.LogText().contains(QString(32, '*')));
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").last().contains(pwd));
}

}  // namespace
