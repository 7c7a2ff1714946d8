// "Mifare Desfire EV1 Initialization Procedure" of the type 4A NDEF window
// against the simulated DESFire EV1 card: the steps as sent, the storage
// sizes, the failures, the card's waiting-time requests, and the formatted
// card then written and read as a type 4 tag.
#include "Type5Fixture.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "ndef/type4a/DesfireFormatting.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"

namespace {

using nlohmann::json;

// Describes a blank simulated card. Keys in extra are added to the description or replace those
// already there, so a test names only what differs, such as {"storage", "16"}.
json Desfire(json extra = json::object())
{
    json card = {{"type", "DESFireEV1"}, {"uid", "04516273849506"}};
    card.update(extra);
    return card;
}

// The CC's size field and the size sent when the file is created must describe the same number of
// bytes, or the card would announce a file it does not have.
TEST(DesfireSteps, TheStorageByteSizesTheNdefFile)
{
    // Take 1A: 8192 is 2000h, sent as the three bytes 00 20 00 and written in the CC as 20 00. In
    // these sizes only the middle of the three bytes is set, so the sent value reads the same in
    // either byte order. 16 and 1C share one size.
    const struct {
        const char* ss;
        const char* text;
        const char* sent;
        const char* cc;
    } cases[] = {{"1A", "8192", "002000", "2000"},
                 {"18", "4096", "001000", "1000"},
                 {"16", "2048", "000800", "0800"},
                 {"1C", "2048", "000800", "0800"}};
    for (const auto& c : cases) {
        const ndef4::DesfireStorage s = ndef4::DesfireStorageOf(c.ss);
        EXPECT_EQ(s.sizeText, c.text) << c.ss;
        EXPECT_EQ(s.fileSize, c.sent) << c.ss;
        EXPECT_EQ(s.ccMaxSize, c.cc) << c.ss;
    }
}

TEST(DesfireSteps, TheOpenValuesAreSentAsTheLabelsSay)
{
    // The steps run from F1 to F7, so steps[i] is F(i+1). The size is asserted next because the
    // checks after it index into the list.
    const auto steps = ndef4::DesfireFormattingSteps(ndef4::DesfireStorageOf("1A"));
    ASSERT_EQ(steps.size(), 7u);
    // F2: application file E110 sent 10 E1.
    EXPECT_EQ(steps[1].apdu, "90CA00000E0100000F2110E1D276000085010100");
    EXPECT_TRUE(steps[1].label.endsWith("\r\n\t\t\tFile-ID equal to E110h, DF-name equal to D2760000850101"));
    // F5: the CC with MLe 003B.
    EXPECT_EQ(steps[4].apdu, "903D000016010000000F0000" "000F20003B00340406E10420000000" "00");
    EXPECT_TRUE(steps[4].label.contains("MLe equal to 003Bh, MLc equal to 0034h"));
    EXPECT_TRUE(steps[4].label.endsWith("2000 (NDEF File size = 8192 Bytes) 00 (free read access) 00 (free write access)"));
    // F6: access rights EEE0 sent E0 EE, the only step that waits.
    EXPECT_EQ(steps[5].apdu, "90CD0000090204E100E0EE00200000");
    EXPECT_TRUE(steps[5].label.endsWith("AccessRights equal to EEE0h, FileSize equal to 002000h (8192 Bytes)"));
    // Just one step may have its waiting-time requests expected, so the flag is checked on all
    // seven and not only on F6.
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].waitingTime, i == 5) << i;
}

// Adds to the window fixture what the formatting tests share: starting the procedure, picking the
// card's blocks out of the trace and looking into the card afterwards.
class DesfireWindow : public Type5WindowTest<frmQA70NX_NDEFmessage_Type4A> {
protected:
    void Format() { window->cmdMifareInitProcedure->click(); }
    // The I-blocks sent (PCB first), without the reader's flag.
    QStringList IBlocks() const
    {
        // Requests with another first byte, such as those of the activation, are left out. F2 is
        // let through too, so answers to waiting-time requests count in the size of this list.
        // chopped(2) drops the flag, which is one byte or two hex digits.
        QStringList out;
        for (const QString& r : sim.RequestsOf("QA70NXDll_SendReceive"))
            if (r.startsWith(u"02") || r.startsWith(u"03") || r.startsWith(u"F2"))
                out << r.chopped(2);
        return out;
    }
    // Reads the card's state anew on each call. It is meant for a card that already holds an
    // application, as it takes the first one.
    json App() const { return sim.TagState(0)["applications"][0]; }
};

// Each size gets a card and a window of its own, so a block number or log text from one run cannot
// carry over to the next.
TEST_F(DesfireWindow, ABlankCardIsFormattedForEachStorageSize)
{
    const struct {
        const char* ss;
        const char* text;
        int ndefSize;
    } cases[] = {{"1A", "8192", 8192}, {"18", "4096", 4096}, {"16", "2048", 2048}, {"1C", "2048", 2048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ss);
        Open(Desfire({{"storage", c.ss}}));
        Format();
        EXPECT_TRUE(Log().contains(QStringLiteral("\t\t\t-> SW = 01\r\n\t\t\t-> SS = ") + c.ss + " (" + c.text +
                                   " bytes) \r\n"));
        EXPECT_TRUE(Log().endsWith("\t--> Initialization procedure PASSED successfully\r\n"));
        QStringList pcbs;
        for (const QString& b : IBlocks())
            pcbs << b.left(2);
        // Ten blocks: three GetVersion frames and the seven steps. The block number toggles with
        // each one, starting at 02.
        EXPECT_EQ(pcbs.join(' '), "02 03 02 03 02 03 02 03 02 03");
        EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").last().endsWith("28"));
        // Asserted, since the file checks below make sense only once the application exists.
        // files[0] is the CC and files[1] the NDEF file.
        ASSERT_EQ(App()["dfName"], "D2760000850101");
        EXPECT_EQ(App()["isoFileId"], "E110");
        EXPECT_EQ(App()["files"][1]["size"], c.ndefSize);
        EXPECT_EQ(App()["files"][1]["access"], "EEE0");
        // Length 000F, version 20, MLe 003B, MLc 0034, then the control block 04 06 with file
        // E104, its size and two zero bytes for free read and write access.
        EXPECT_EQ(App()["files"][0]["content"], std::string("000F20003B00340406E104") +
                                                    ndef4::DesfireStorageOf(c.ss).ccMaxSize.toStdString() + "0000");
        EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().isEmpty());
        window.reset();
    }
}

// The field is loaded by hand because it holds no tag at all. The trace is cleared after the
// window is built, so only requests made by the procedure itself are counted.
TEST_F(DesfireWindow, NoCardSendsNoIBlock)
{
    ASSERT_TRUE(sim.LoadField(json{{"tags", json::array()}}));
    window = std::make_unique<frmQA70NX_NDEFmessage_Type4A>();
    sim.ClearTrace();
    Format();
    EXPECT_TRUE(Log().contains("\t---------- ANTICOLLISION ----------"));
    EXPECT_TRUE(Log().endsWith("\t!!! NO TAG DETECTED DURING ANTICOLLISION\r\n"));
    EXPECT_TRUE(IBlocks().isEmpty());
}

// Because the log must end with the error text and the blocks are counted, a step sent after the
// failure would be noticed.
TEST_F(DesfireWindow, AFailedStepEndsTheRunThere)
{
    // A type 4 tag that is no DESFire refuses GetVersion (G1).
    Open({{"type", "Type4A"}, {"uid", "04516273849506"}});
    Format();
    EXPECT_TRUE(Log().endsWith("\tError occured during Get Version procedure"));
    EXPECT_EQ(IBlocks().size(), 1);

    // A card already holding application 000001 refuses CreateApplication (F2).
    Open(Desfire({{"applications", json::array({{{"aid", "000001"}}})}}));
    Format();
    EXPECT_TRUE(Log().endsWith("\tError occured during INITIALIZATION procedure"));
    EXPECT_EQ(IBlocks().size(), 5) << "three GetVersion frames, F1 and F2";
    // The application that was there before is still the only one.
    EXPECT_EQ(sim.TagState(0)["applications"].size(), 1u);
}

TEST_F(DesfireWindow, TheNdefFilesCreationWaitsAsLongAsTheCardAsks)
{
    // waitBefore names the start of the command that the card delays: 90 CD with file 02 is step
    // F6.
    Open(Desfire({{"waitBefore", {"90CD0000090204"}}}));
    Format();
    const QStringList blocks = IBlocks();
    // The ten blocks of a normal run and one answer to the card. Three GetVersion frames and F1 to
    // F6 take indexes 0 to 8, the answer is 9 and F7 is 10. The answer is no I-block, so it must
    // not toggle the block number: F6 went out as 02 and F7 follows as 03.
    ASSERT_EQ(blocks.size(), 11);
    EXPECT_EQ(blocks[9], "F201") << "the card's request sent back as it came";
    EXPECT_EQ(blocks[10].left(2), "03") << "F7 keeps its block number";
    EXPECT_TRUE(Log().contains("\tWTX request\r\n"));
    EXPECT_TRUE(Log().endsWith("\t--> Initialization procedure PASSED successfully\r\n"));

    // A card asking for ever is given up on after 16 answers.
    Open(Desfire({{"waitBefore", {"90CD0000090204"}}, {"endlessWtx", true}}));
    Format();
    EXPECT_EQ(IBlocks().filter(QRegularExpression("^F2")).size(), 16);
    EXPECT_TRUE(Log().endsWith("\tError occured during INITIALIZATION procedure"));
}

TEST_F(DesfireWindow, TheDeliveredDesfireFieldHoldsABlankCardTheWindowFormats)
{
    // The field file is looked up beside the simulator library, so the test does not depend on the
    // working directory.
    ASSERT_TRUE(sim.LoadFieldFile(QFileInfo(sim.libraryPath()).absolutePath() + "/data/field-desfire.json"))
        << sim.LastError();
    window = std::make_unique<frmQA70NX_NDEFmessage_Type4A>();
    Format();
    EXPECT_TRUE(Log().contains("-> SS = 1A (8192 bytes) "));
    EXPECT_TRUE(Log().endsWith("PASSED successfully\r\n"));
}

TEST_F(DesfireWindow, TheFormattedCardTakesAndGivesBackAMessage)
{
    Open(Desfire({{"storage", "16"}}));
    Format();
    // Without a formatted card there is no NDEF file to write to, so the rest would fail for the
    // wrong reason.
    ASSERT_TRUE(Log().endsWith("PASSED successfully\r\n"));
    const QString message = QStringLiteral("D1010F5402656E48656C6C6F2C20776F726C64");
    window->WriteNDEFMessageType4A(message);
    // The file starts with the message length in two bytes: 4 bytes of header and type plus 15 of
    // payload make 19, or 0013. Only the start is compared, as the file is 2048 bytes long.
    EXPECT_EQ(QString::fromStdString(App()["files"][1]["content"].get<std::string>()).left(4 + message.size()),
              "0013" + message);
    window->cmdReadNDEFmessage->click();
    EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().contains("Hello, world"));

    // A message longer than one frame goes in pieces no longer than the CC's
    // MLc, and comes back in pieces no longer than its MLe.
    const QString text(200, u'x');
    // CB is 203: the status byte, two letters of language and 200 characters. With 4 bytes in
    // front the message has 207, or CF, against an MLc of 52 and an MLe of 59.
    const QString longMessage = QStringLiteral("D101CB5402656E") + QString(text.toLatin1().toHex()).toUpper();
    window->WriteNDEFMessageType4A(longMessage);
    EXPECT_EQ(QString::fromStdString(App()["files"][1]["content"].get<std::string>()).left(4 + longMessage.size()),
              "00CF" + longMessage);
    window->cmdReadNDEFmessage->click();
    EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().contains(text));
}

}  // namespace
