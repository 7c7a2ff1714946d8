// The NFC type 4A page's commands against the simulated tags: presets and
// options fill the I-block, "send I_block" judges the status word and shows
// the files, the select-and-read sequences read them whole, and the
// passwords and access rights change what the tag holds.

#include "Type4Fixture.h"

#include "TempConfig.h"
#include "shell/Crc.h"
#include "shell/HexText.h"
#include "shell/Settings.h"

namespace {

using namespace type4a;

// Clicks on a Type4Commands page fill the APDU boxes of a request that page and tests share;
// sending runs that request against a simulated tag, and the page turns the answer into its state.
// The tests therefore look in several places: the boxes for what a click wrote, the simulator's
// trace for what went out, the page state for what is shown, and the tag's state for what changed.
// A read sequence does the select, the length read and the data reads in one call. Order matters,
// since presets and options build on what earlier clicks left on the same page.
const char* kPwd = "5D2B8F47A1C9E36B4F7A2D95C18E6B3A";

// Holds one page at a time. The request and the engine are handed to each new page and outlive it,
// so what a page leaves in them is still there for the next.
class Commands : public Type4Field {
protected:
    // Replaces the page, which destroys the one before: a reference from an earlier call must not
    // be used after this. The kAppSelect click gives the shared request a known APDU, so a test
    // may send straight away.
    Type4Commands& Page(const QString& reference = "ZT52B64", int maxRead = 246)
    {
        page = std::make_unique<Type4Commands>(request, engine, reference, maxRead);
        page->optRequestCommand_Click(kAppSelect);
        return *page;
    }
    // The APDU boxes CLA to LE, blank-separated.
    QString Apdu() const
    {
        // Empty boxes still take their separator. A command with CLA to P2 alone ends in three
        // blanks, and a read without Lc and data has three blanks before Le, as in "00 B0 00 00
        // 02".
        return QStringList{request.cla, request.ins, request.p1, request.p2, request.lc, request.data, request.le}.join(' ');
    }
    QStringList Sent() const { return sim.RequestsOf("QA70NXDll_SendReceive"); }
    // The APDU part of each block sent (PCB and CRC, flag cut off).
    QStringList SentApdus() const
    {
        QStringList out;
        // Cuts 2 hex digits in front for the PCB and 6 behind, 4 of CRC and 2 of flag. A sent
        // string of 18 digits that starts 0200B000021E gives 18 - 8 = 10 digits: 00B000021E.
        for (const QString& s : Sent())
            out << s.mid(2, s.size() - 8);
        return out;
    }
    // Returns void because ASSERT_TRUE needs it. A failure leaves this helper but not the calling
    // test, which goes on unless it checks HasFailure().
    void SelectApplication(Type4Commands& p)
    {
        p.optRequestCommand_Click(kAppSelect);
        ASSERT_TRUE(p.cmdSendReceive_Iblock_Click()) << p.state().answerFrame.toStdString();
    }
    // The page on the tag with its application and a file (the NDEF file unless told)
    // selected, blocks followed.
    Type4Commands& FileSelected(const nlohmann::json& tag, int file = kNdefFile)
    {
        Load(tag);
        Type4Commands& p = Page();
        // With autoFollow the page toggles the block number after an exchange, so the file select
        // below goes out under the next number without a ToggleBlockNumber call.
        p.state().autoFollow = true;
        SelectApplication(p);
        p.optRequestCommand_Click(file);
        // An EXPECT, because an ASSERT cannot be used in a method that returns a reference.
        // Callers that rely on the selected file check HasFailure() afterwards.
        EXPECT_TRUE(p.cmdSendReceive_Iblock_Click()) << p.state().answerFrame.toStdString();
        return p;
    }

    TempConfig config;
    // Declared last, so it is destroyed first, while config and the fixture's base are still
    // alive.
    std::unique_ptr<Type4Commands> page;
};

TEST_F(Commands, PresetsWriteTheirApdu)
{
    struct Case {
        int preset;
        const char* apdu;
    };
    // Lc is in hex and counts the data bytes: 07 for the application's name, 02 for a file id, 10
    // for the 16 bytes of kPwd. The trailing blanks stand for empty boxes and are part of the
    // comparison.
    const Case cases[] = {
        {kAppSelect, "00 A4 04 00 07 D2760000850101 00"},
        {kCcFile, "00 A4 00 0C 02 E103 "},
        {kNdefFile, "00 A4 00 0C 02 0001 "},
        {kSystemFile, "00 A4 00 0C 02 E101 "},
        {kSignatureFile, "00 A4 00 0C 02 E100 "},
        {kVerifyRequired, "00 20 00 01 00  "},
        {kVerify, "00 20 00 01 10 5D2B8F47A1C9E36B4F7A2D95C18E6B3A "},
        {kChangeReference, "00 24 00 01 10 5D2B8F47A1C9E36B4F7A2D95C18E6B3A "},
        {kEnableVerification, "00 28 00 01   "},
        {kDisableVerification, "00 26 00 01   "},
        {kEnablePermanent, "A2 28 00 01   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        // A new page per case, because presets remember options: on a page where kEnablePermanent
        // was clicked before, kVerify would write P2 03 and not the 01 expected here.
        Type4Commands& p = Page();
        p.optRequestCommand_Click(c.preset);
        EXPECT_EQ(Apdu(), c.apdu);
        // A preset has to refresh the CRC along with the boxes; one left over from the APDU before
        // would not fit the block.
        EXPECT_EQ(request.iCrc, tw::CRC_A_OfHexString(request.IBlockFields()));
    }
}

TEST_F(Commands, PresetsRememberTheOptionsTheyChose)
{
    Type4Commands& p = Page();
    p.optRequestCommand_Click(kEnablePermanent);
    p.optRequestCommand_Click(kVerify);
    EXPECT_EQ(request.p2, "03") << "I2C pwd stays chosen although hidden";
    p.optPassword_Click(1);
    EXPECT_EQ(request.p2, "02");
    p.optRequestCommand_Click(kEnableVerification);
    p.optReadWriteAccess_Click(1);
    EXPECT_EQ(request.p2, "02");

    // The NDEF file preset takes file 1's id from the CC grid, files 2-8 by number.
    p.state().fileControl.values[2] = " 8001";
    // The grid's value carries a leading blank that must not reach the data box: " 8001" becomes
    // 8001.
    p.optRequestCommand_Click(kNdefFile);
    EXPECT_EQ(request.data, "8001");
    // The option's index counts from 0 and the file number from 1, so index 7 writes 0008.
    p.optNDEFfileNumber_Click(7);
    EXPECT_EQ(request.data, "0008");
    p.optNDEFfileNumber_Click(0);
    EXPECT_EQ(request.data, "0001") << "the option writes file 1's number, not the grid's id";

    // The password is a setting.
    ASSERT_TRUE(tw::Settings::setValue(kTagPasswordKey, "00112233445566778899AABBCCDDEEFF"));
    // The page was built before the setting was written, so this shows that the password is read
    // at the click and not kept from construction.
    p.optRequestCommand_Click(kVerify);
    EXPECT_EQ(request.data, "00112233445566778899AABBCCDDEEFF");
}

TEST_F(Commands, OperationOptionsWriteTheirApdu)
{
    Type4Commands& p = Page();
    p.optRequestCommand_Click(kCcFile);
    // Le is a single byte here, so the length 0123 can be asked for only as 23.
    p.state().readLength = "0123";
    p.OptSelectReadUpdate_Click(kReadBinary);
    EXPECT_EQ(Apdu(), "00 B0 00 00   23") << "Le from the length's low byte";
    p.optRequestCommand_Click(kNdefFile);
    // P2 moves to 02 because the file's first two bytes hold its length; the capability container
    // above is read from 00, its length included.
    p.state().readLength = "000F";
    p.OptSelectReadUpdate_Click(kReadBinary);
    EXPECT_EQ(Apdu(), "00 B0 00 02   0F") << "an NDEF file is read after its length";
    p.OptSelectReadUpdate_Click(kFileTypeUpdate);
    // With an update as the operation, the file number option yields an update, INS D6. After the
    // kNdefFile preset the same option fills in the id of a file select.
    p.optNDEFfileNumber_Click(2);
    EXPECT_EQ(Apdu(), "A2 D6 00 03 01 04 ");
    p.optRequestCommand_Click(kAppSelect);
    // The version option acts on the select that is in the boxes. For the application, version 0
    // ends the name in 00 and drops Le; for a file, further down, it turns P2 from 0C to 00.
    p.optVersionAppliNDEF_Click(0);
    EXPECT_EQ(Apdu(), "00 A4 04 00 07 D2760000850100 ");
    p.optVersionAppliNDEF_Click(1);
    EXPECT_EQ(Apdu(), "00 A4 04 00 07 D2760000850101 00");
    p.optRequestCommand_Click(kCcFile);
    p.optVersionAppliNDEF_Click(0);
    EXPECT_EQ(Apdu(), "00 A4 00 00 02 E103 ");

    const std::pair<int, const char*> ops[] = {
        {kReadLength, "00 B0 00 00   02"}, {kExtendedRead, "A2 B0 00 00   01"}, {kSendInterrupt, "A2 D6 00 1E 00  "},
        {kSetGpo, "A2 D6 00 1F 01 01 "},    {kResetGpo, "A2 D6 00 1F 01 00 "},  {kKid, "00 B0 00 DF   01"},
        {kSignature, "00 B0 00 E0   20"},
    };
    // All operations run on one page, so each has to rewrite the boxes the one before filled.
    // kResetGpo leaves CLA A2, Lc 01 and data 00; kKid must bring CLA back to 00 and empty both.
    for (const auto& [op, apdu] : ops) {
        p.OptSelectReadUpdate_Click(op);
        EXPECT_EQ(Apdu(), apdu) << op;
    }
}

TEST_F(Commands, SystemFieldOptionsFillTheReadOrUpdate)
{
    Type4Commands& p = Page("ZT52B64");
    p.optRequestCommand_Click(kSystemFile);
    p.OptSelectReadUpdate_Click(kReadBinary);
    EXPECT_EQ(Apdu(), "00 B0 00 00   01") << "read all, UID size unknown";
    // With the second box ticked, the field behind the UID starts at hex 12, which is 18: 8 bytes
    // in front of the UID plus a UID of 10.
    p.state().uid = {false, true};
    p.optReadSystemArea_Click(8);
    EXPECT_EQ(Apdu(), "00 B0 00 12   02");
    p.OptSelectReadUpdate_Click(kUpdateBinary);
    // An update of a one-byte field sets the offset 04 and Lc 01 but leaves the data box empty.
    p.optReadSystemArea_Click(3);
    EXPECT_EQ(Apdu(), "00 D6 00 04 01  ");

    Type4Commands& q = Page("PLIX2KL");
    q.optRequestCommand_Click(kSystemFile);
    EXPECT_TRUE(q.state().operationShown[kUpdateBinary]);
    q.OptSelectReadUpdate_Click(kReadBinary);
    EXPECT_EQ(Apdu(), "00 B0 00 00   12") << "the PLIX2KL file's 18 bytes with neither box ticked";
    // The same option index means another field in this layout: three bytes from offset 4, where
    // the ZT52B64 has one. Update was offered after the preset and is withdrawn for this field.
    q.optReadSystemArea_Click(3);
    EXPECT_EQ(Apdu(), "00 B0 00 04   03");
    EXPECT_FALSE(q.state().operationShown[kUpdateBinary]);
    Type4Commands& z = Page("ZT52B02");
    z.optRequestCommand_Click(kSystemFile);
    EXPECT_FALSE(z.state().operationShown[kUpdateBinary]);
}

TEST_F(Commands, SendIBlockJudgesTheStatusWord)
{
    Load(Tag());
    Type4Commands& p = Page();
    EXPECT_TRUE(p.cmdSendReceive_Iblock_Click());
    EXPECT_EQ(p.state().requestFrame, "0200A4040007D27600008501010035C0");
    EXPECT_EQ(p.state().boldFileOption, kAppSelect);

    p.optRequestCommand_Click(kNdefFile);
    // autoFollow is off on this page, so the block number is moved on by hand. The data box is
    // then written directly, without a click, and the CRC has to be recomputed last, over the
    // final fields.
    request.ToggleBlockNumber();
    request.data = "0007";
    request.UpdateIBlockRequestCRC();
    EXPECT_FALSE(p.cmdSendReceive_Iblock_Click());
    EXPECT_TRUE(p.state().answerFrame.endsWith("  ->  error : 6A82 : Appli or File not found"))
        << p.state().answerFrame.toStdString();

    // An empty array leaves no tag in the field. The file select of the step before is still in
    // the boxes and is sent again.
    Load(nlohmann::json::array());
    EXPECT_FALSE(p.cmdSendReceive_Iblock_Click());
    EXPECT_EQ(p.state().answerFrame, "  No answer");

    p.state().autoFollow = true;
    const int before = request.blockNumber();
    p.cmdSendReceive_Iblock_Click();
    EXPECT_NE(request.blockNumber(), before) << "auto follow toggles even without an answer";
}

TEST_F(Commands, ASelectMarksTheFileAndNamesTheNdefFile)
{
    Load(Tag());
    Type4Commands& p = Page();
    p.state().autoFollow = true;
    SelectApplication(p);
    p.optRequestCommand_Click(kNdefFile);
    ASSERT_TRUE(p.cmdSendReceive_Iblock_Click());
    EXPECT_EQ(p.state().boldFileOption, kNdefFile);
    EXPECT_EQ(p.state().ndefOptionCaption, "NDEF File ( 0001 )");
    // Selecting another file must also take the id out of the NDEF option's caption, or it would
    // go on naming a file that is no longer selected.
    p.optRequestCommand_Click(kCcFile);
    ASSERT_TRUE(p.cmdSendReceive_Iblock_Click());
    EXPECT_EQ(p.state().ndefOptionCaption, "NDEF File");
}

TEST_F(Commands, ReadSequenceOfTheCapabilityContainer)
{
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {8, 8}};
    for (const auto& [files, enabled] : cases) {
        SCOPED_TRACE(files);
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < files; ++i)
            list.push_back({{"size", 256}});
        Load(Tag({{"files", list}}));
        Type4Commands& p = Page();
        p.state().autoFollow = true;
        SelectApplication(p);
        p.optRequestCommand_Click(kCcFile);
        sim.ClearTrace();
        p.cmdReadAllSequence_Click();
        // The container takes 7 bytes plus 8 per file: one file gives 15, written 000F, and eight
        // give 71, written 0047. The low byte is the Le of the last read.
        const QString cclen = tw::HexFormatN(7 + 8 * files, 4);
        EXPECT_EQ(SentApdus().last(), "00B00000" + cclen.right(2)) << "the whole CC after its length";
        EXPECT_EQ(p.state().ccValues[0], " " + cclen);
        // The number of file options offered follows the count of files in the container.
        EXPECT_EQ(p.state().enabledFileOptions, enabled);
        EXPECT_EQ(p.state().fileControl.values[2], " 0001");
        EXPECT_EQ(p.state().fileControl.values[3], " 0100");
    }
}

TEST_F(Commands, ReadSequenceOfAnNdefFileInChunks)
{
    struct Case {
        int nlen;
        int maxRead;
        QStringList reads;  // the chunk APDUs
    };
    // Data starts at offset 2, behind the length. For 0x100 = 256 bytes and reads of 246, the
    // first chunk is 02/F6, the next starts at 2 + 246 = 248 = F8 and takes the remaining 10 = 0A.
    // For 0x50 = 80 bytes and reads of 32, the chunks are 32, 32 and 16.
    const Case cases[] = {
        {0x1E, 246, {"00B000021E"}},
        {0x100, 246, {"00B00002F6", "00B000F80A"}},
        {0x50, 32, {"00B0000220", "00B0002220", "00B0004210"}},
        // No largest Le known yet: one byte a chunk, never an empty one.
        {0x08, 0, {"00B0000201", "00B0000301", "00B0000401", "00B0000501", "00B0000601", "00B0000701", "00B0000801",
                   "00B0000901"}},
    };
    for (const auto& c : cases) {
        // The record has 4 header bytes and 3 bytes of language prefix before the text, so 0x1E =
        // 30 leaves 23 letters. The record's length is a single byte holding text + 3, so nlen
        // cannot go beyond 259.
        SCOPED_TRACE(c.nlen);
        // A text record filling NLEN bytes.
        const int text = c.nlen - 4 - 3;
        QString message = "D101" + tw::HexFormatN(text + 3, 2) + "5402656E";
        for (int i = 0; i < text; ++i)
            message += "41";
        ASSERT_EQ(message.size(), 2 * c.nlen);
        Load(Tag({{"ndef", message.toStdString()}, {"ndefFileSize", 1024}}));
        Type4Commands& p = Page("ZT52B64", c.maxRead);
        p.state().autoFollow = true;
        SelectApplication(p);
        p.optRequestCommand_Click(kNdefFile);
        // Clearing the trace here makes the index below work: the sequence's own file select and
        // length read are then entries 0 and 1, and the chunks start at 2.
        sim.ClearTrace();
        p.cmdReadAllSequence_Click();
        const QStringList apdus = SentApdus();
        ASSERT_GE(apdus.size(), 2 + c.reads.size());
        EXPECT_EQ(apdus.mid(2), c.reads);
        EXPECT_EQ(p.state().binaryData, message);
        // An 8-byte message holds a single letter, so the number of letters looked for is capped
        // at nlen - 7.
        EXPECT_TRUE(p.state().decodedMessage.contains(QString(std::min(4, c.nlen - 7), QChar('A'))))
            << p.state().decodedMessage.toStdString();
        EXPECT_EQ(p.state().fileFrameCaption, "  NDEF File ");
    }
}

TEST_F(Commands, AnEmptyNdefFileEndsTheSequenceAfterItsLength)
{
    Load(Tag({{"ndefFile", "0000"}}));
    Type4Commands& p = Page();
    p.state().autoFollow = true;
    SelectApplication(p);
    p.optRequestCommand_Click(kNdefFile);
    // A marker that the sequence must leave alone: with length 0000 it stops after the select and
    // the length read, before anything stores file data.
    p.state().binaryData = "untouched";
    sim.ClearTrace();
    p.cmdReadAllSequence_Click();
    EXPECT_EQ(Sent().size(), 2);
    EXPECT_EQ(p.state().binaryData, "untouched");
    EXPECT_EQ(p.state().readLength, "0000");
}

TEST_F(Commands, ARefusedChunkEndsTheLoopAndKeepsWhatWasRead)
{
    // A tag that gives the first chunk and refuses the second.
    const QString chunk(64, 'B');
    auto reply = [](const char* request, const QString& reply) {
        return nlohmann::json{{"request", request}, {"reply", reply.toStdString()}};
    };
    // The script's requests all begin with PCB 02, which fits because autoFollow stays off on this
    // page and the block number does not change. The length answer 0040 announces 64 bytes, read
    // as two chunks of 32. The "*" entry answers any other request with 6D00.
    Load(nlohmann::json{{"type", "Scripted"}, {"protocol", "ISO14443A"}, {"id", "A1"},
                        {"replies", {reply("0200A4000C020001", "029000"), reply("0200B0000002", "0200409000"),
                                     reply("0200B0000220", "02" + chunk + "9000"), reply("0200B0002220", "026982"),
                                     reply("*", "026D00")}}});
    Type4Commands& p = Page("ZT52B64", 32);
    p.optRequestCommand_Click(kNdefFile);
    p.cmdReadAllSequence_Click();
    // The four blocks are the file select, the length read, the chunk that was given and the one
    // refused.
    EXPECT_EQ(SentApdus().size(), 4) << SentApdus().join(',').toStdString();
    EXPECT_TRUE(p.state().answerFrame.endsWith("  ->  error : 6982 : Security status not satisfied"))
        << p.state().answerFrame.toStdString();
    EXPECT_EQ(p.state().binaryData, chunk) << "the refused chunk adds nothing";
}

TEST_F(Commands, ReadSequenceOfTheSystemFileOfEachLayout)
{
    struct Case {
        const char* reference;
        const char* uid;
        nlohmann::json systemFile;
        QStringList rows;
    };
    // The first row is the file's length: 0012 is 18 bytes with a 7-byte UID, and 0015 is 21
    // because a 10-byte UID adds three. The PLIX2KL layout has fewer fields, so its last two rows
    // must be empty.
    const Case cases[] = {
        {"ZT52B64", "02840011223344", {{"i2cWatchdog", "01"}, {"gpo", "12"}, {"memorySize", "1FFF"}, {"productCode", "5A"}},
         {" 0012", " 00", " 01", " 12", " 00", " 81", " 00     (1 files)", " 02840011223344", " 1FFF", " 5A"}},
        {"ZT52B16", "02840011223344556677", {{"productCode", "C4"}},
         {" 0015", " 00", " 00", " 00", " 00", " 81", " 00     (1 files)", " 02840011223344556677", " 1FFF", " C4"}},
        {"PLIX2KL", "02840011223344", {{"layout", "PLIX2KL"}, {"gpo", "85"}, {"counter", "00001A"}},
         {" 0012", " 85", " 00", " 00001A", " 12", " 02840011223344", " 1FFF", " 00", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        Load(Tag({{"uid", c.uid}, {"systemFile", c.systemFile}}));
        Type4Commands& p = Page(c.reference);
        p.state().autoFollow = true;
        SelectApplication(p);
        p.optRequestCommand_Click(kSystemFile);
        p.cmdReadAllSequence_Click();
        QStringList rows;
        // Rows are counted from 1; entry 0 is not looked at.
        for (int r = 1; r <= 10; ++r)
            rows << p.state().systemRows[r];
        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(p.state().systemAnalysisShown);
    }
}

TEST_F(Commands, ReadSequenceOfTheSignatureFile)
{
    const std::string sig = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
    Load(Tag({{"signature", sig}, {"kid", "8F"}}));
    Type4Commands& p = Page("VX40GP512B");
    p.state().autoFollow = true;
    SelectApplication(p);
    p.optRequestCommand_Click(kSignatureFile);
    p.cmdReadAllSequence_Click();
    EXPECT_EQ(p.state().binaryData.toStdString(), sig);
    EXPECT_FALSE(p.state().decodedShown);
    EXPECT_EQ(p.state().fileFrameCaption, "  Electronic Signature File ");
    // A read of the file that gets no answer shows none of the signature read before.
    p.OptSelectReadUpdate_Click(kReadBinary);
    // The silence covers one request, the read sent next. It must empty the data box, or the
    // signature from the sequence would pass for the answer to this read.
    ASSERT_TRUE(sim.SilenceNext(1));
    EXPECT_FALSE(p.cmdSendReceive_Iblock_Click());
    EXPECT_EQ(p.state().binaryData, "");

    // KID and signature from the NDEF file of a KB tag.
    Type4Commands& kb = Page("VX40GP02KB");
    kb.state().autoFollow = true;
    SelectApplication(kb);
    kb.optRequestCommand_Click(kNdefFile);
    EXPECT_TRUE(kb.state().operationShown[kKid]);
    ASSERT_TRUE(kb.cmdSendReceive_Iblock_Click());
    kb.OptSelectReadUpdate_Click(kKid);
    ASSERT_TRUE(kb.cmdSendReceive_Iblock_Click());
    // The engine's I-block row holds the answer's data without PCB and status word: the one KID
    // byte the tag was given.
    EXPECT_EQ(engine.rows().iblock.data, "8F");
}

TEST_F(Commands, PasswordsAndAccessRightsChangeTheTag)
{
    Type4Commands& p =
        FileSelected(Tag({{"files", nlohmann::json::array({nlohmann::json{{"size", 64}, {"ndef", "D1010254004A"}}})}}));
    ASSERT_FALSE(HasFailure());

    // Without a password presented first, the tag must refuse to change an access right.
    p.optRequestCommand_Click(kEnableVerification);
    EXPECT_FALSE(p.cmdSendReceive_Iblock_Click());
    EXPECT_TRUE(p.state().answerFrame.endsWith("6982 : Security status not satisfied"));

    p.optRequestCommand_Click(kVerify);
    // Option 1 sets P2 to 02. This is the password that the changes of access rights below depend
    // on.
    p.optPassword_Click(1);
    ASSERT_TRUE(p.cmdSendReceive_Iblock_Click());
    EXPECT_FALSE(p.state().requestFrame.contains(kPwd)) << "the request box is masked";
    EXPECT_FALSE(host.log.LogText().contains(kPwd)) << "so is the log";
    EXPECT_TRUE(Sent().last().contains(kPwd)) << "the frame sent is whole";

    p.optRequestCommand_Click(kEnableVerification);
    ASSERT_TRUE(p.cmdSendReceive_Iblock_Click());
    // The checks read the tag itself, so they prove that the right changed and not merely that the
    // page reported success.
    EXPECT_EQ(sim.TagState(0)["files"][0]["read"], "80");
    p.optRequestCommand_Click(kDisableVerification);
    ASSERT_TRUE(p.cmdSendReceive_Iblock_Click());
    EXPECT_EQ(sim.TagState(0)["files"][0]["read"], "00");

    p.optRequestCommand_Click(kVerifyRequired);
    p.optPassword_Click(0);
    EXPECT_TRUE(p.cmdSendReceive_Iblock_Click()) << "free read access: no password needed";

    p.optRequestCommand_Click(kEnablePermanent);
    p.optReadWriteAccess_Click(1);
    ASSERT_TRUE(p.cmdSendReceive_Iblock_Click());
    EXPECT_EQ(sim.TagState(0)["files"][0]["write"], "FF");
    // The same boxes are sent a second time. The permanent lock is already in place, so the tag
    // answers 6985 instead of repeating it.
    EXPECT_FALSE(p.cmdSendReceive_Iblock_Click());
    EXPECT_TRUE(p.state().answerFrame.endsWith("6985 : Conditions of use not satisfied"));
}

TEST_F(Commands, PermanentLockAsksAndStopsAtTheFirstFailedStep)
{
    struct Case {
        const char* writePassword;
        bool confirm;
        const char* write;
    };
    // The third tag has another write password than the page presents, so a step fails before the
    // question. The write right then stays 00, just as when the user declines.
    const Case cases[] = {
        {kPwd, true, "FF"},
        {kPwd, false, "00"},
        {"00112233445566778899AABBCCDDEEFF", true, "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writePassword) + (c.confirm ? " yes" : " no"));
        Load(Tag({{"passwords", {{"write", c.writePassword}}}}));
        Type4Commands& p = Page();
        bool asked = false;
        // The second callback is the question before the lock. It notes that it was called, which
        // tells a refusal by the user apart from a sequence that ended earlier.
        p.Command1_Click([] { return true; }, [&] {
            asked = true;
            return c.confirm;
        });
        EXPECT_EQ(sim.TagState(0)["files"][0]["write"], c.write);
        EXPECT_EQ(asked, std::string(c.writePassword) == kPwd) << "asked only when every step went through";
    }
}

TEST_F(Commands, ALengthReadWithoutAnswerLeavesNoLengthOfTheReadBefore)
{
    for (const bool lifted : {false, true}) {
        SCOPED_TRACE(lifted ? "tag lifted" : "tag silent");
        // Loads a new tag and builds a new page on every pass, so nothing of the lifted or
        // silenced tag carries over.
        Type4Commands& p = FileSelected(Tag());
        ASSERT_FALSE(HasFailure());
        p.OptSelectReadUpdate_Click(kReadLength);
        ASSERT_TRUE(p.cmdSendReceive_Iblock_Click());
        ASSERT_EQ(p.state().readLength.size(), 4) << p.state().readLength.toStdString();
        if (lifted)
            ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
        else
            ASSERT_TRUE(sim.SilenceNext(1));
        EXPECT_FALSE(p.cmdSendReceive_Iblock_Click());
        EXPECT_TRUE(p.state().answerFrame.endsWith("No answer")) << p.state().answerFrame.toStdString();
        // The length must be empty and not merely old, because kReadBinary takes its Le from it: a
        // leftover value would size the next read for a file that did not answer.
        EXPECT_EQ(p.state().readLength, "");
    }
}


TEST_F(Commands, AContainerReadWithoutAnswerShowsNoContainerOfTheReadBefore)
{
    for (const bool lifted : {false, true}) {
        SCOPED_TRACE(lifted ? "tag lifted" : "tag silent");
        Type4Commands& p = FileSelected(Tag(), kCcFile);
        ASSERT_FALSE(HasFailure());
        // 000F is 15 bytes, the whole container of a tag with one file, 7 + 8. Set by hand, it
        // spares the length read, and one read fills the grid.
        p.state().readLength = "000F";
        p.OptSelectReadUpdate_Click(kReadBinary);
        ASSERT_TRUE(p.cmdSendReceive_Iblock_Click());
        // Both must be filled before the failing read, or the checks for empty values below would
        // pass without proving anything.
        ASSERT_FALSE(p.state().ccValues[0].isEmpty());
        ASSERT_FALSE(p.state().ccData.isEmpty());
        if (lifted)
            ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
        else
            ASSERT_TRUE(sim.SilenceNext(1));
        EXPECT_FALSE(p.cmdSendReceive_Iblock_Click());
        EXPECT_EQ(p.state().ccData, "");
        // Goes through the whole grid, since a single leftover value would mix the earlier
        // container with an unanswered read.
        for (const QString& v : p.state().ccValues)
            EXPECT_EQ(v, "");
    }
}
}  // namespace
