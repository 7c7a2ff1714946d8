// The type 4 application of the maker's type-4A tags, through ISO-DEP blocks:
// NDEF files and their access conditions, passwords and their session rights,
// the system file of both layouts, the signature, the maker's commands, and
// the waiting-time extension.

#include "CardFixture.h"

#include <QFileInfo>

namespace iso14443atags {
namespace {

// The tests open their cards without naming a password, so this has to equal the value the
// simulator gives to the read, write and I2C passwords by default.
const char* kPwd = "5D2B8F47A1C9E36B4F7A2D95C18E6B3A";

// Gives an offset or length as the two hex digits an APDU needs. The mask keeps the text to two
// digits and the terminator, which is what the buffer holds: 0x147 would come out as 47.
std::string Byte(int v)
{
    char b[3];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}
// It has the right length on purpose: a shorter password would be refused with 6700 and would not
// reach the comparison.
const char* kOtherPwd = "00112233445566778899AABBCCDDEEFF";

class Type4App : public IsoDepCardField {
protected:
    void Open(nlohmann::json extra = nlohmann::json::object(), const std::string& uid = "02840011223344",
              const std::string& ratsParam = "80")
    {
        Load({Card("Type4A", uid, std::move(extra))});
        Activate(ratsParam);
    }
    void SelectApp() { ASSERT_EQ(SwOf("00A4040007D2760000850101"), "9000"); }
    void SelectFile(const std::string& id) { ASSERT_EQ(SwOf("00A4000C02" + id), "9000") << id; }
    // Reference 1 is the read password, 2 the write password, and any other value is sent as 3,
    // the I2C password. The result is the bare status word, so tests can read the retries left
    // from 63Cx.
    std::string Verify(int ref, const std::string& pwd)
    {
        return SwOf("002000" + std::string(ref == 1 ? "01" : ref == 2 ? "02" : "03") + "10" + pwd);
    }
    nlohmann::json Saved() const { return sim.TagState(0); }
};

// Builds one 64-byte file per access pair, numbered from 0001 in the order given. They share an
// 11-byte message, which is why the tests expect NLEN 000B.
nlohmann::json Files(std::initializer_list<std::pair<const char*, const char*>> access)
{
    nlohmann::json files = nlohmann::json::array();
    for (const auto& [read, write] : access)
        files.push_back({{"size", 64}, {"ndef", "D1010B5503746167776572"}, {"read", read}, {"write", write}});
    return files;
}

TEST_F(Type4App, BothNdefApplicationNamesAreSelected)
{
    Open();
    EXPECT_EQ(SwOf("00A4000C02E103"), "6A82") << "no application selected yet";
    // Only the last byte of the name differs from the two accepted ones, so the whole name has to
    // be compared.
    EXPECT_EQ(SwOf("00A4040007D2760000850102"), "6A82");
    EXPECT_EQ(SwOf("00A4040007D2760000850100"), "9000") << "version 1.0, no Le";
    EXPECT_EQ(SwOf("00A4040007D276000085010100"), "9000") << "version 2.0, Le 00";
    EXPECT_EQ(SwOf("00A4000002E103"), "9000") << "P2 00 as well as 0C";
    EXPECT_EQ(SwOf("00A4000402E103"), "6A86");
}

TEST_F(Type4App, TheCapabilityContainerHasOneTlvPerNdefFile)
{
    struct Case {
        int files;
        const char* cclen;
    };
    // The length is 7 fixed bytes plus 8 for each file: 15 = 0F, 23 = 17 and 71 = 47.
    for (const Case c : {Case{1, "000F"}, Case{2, "0017"}, Case{8, "0047"}}) {
        SCOPED_TRACE(c.files);
        nlohmann::json files = nlohmann::json::array();
        // The sizes differ by one from file to file, and the second file has access bytes of its
        // own, so a TLV built from the wrong file would show.
        for (int i = 0; i < c.files; ++i)
            files.push_back({{"size", 0x100 + i}, {"read", i == 1 ? "80" : "00"}, {"write", i == 1 ? "FF" : "00"}});
        Open({{"files", files}});
        SelectApp();
        SelectFile("E103");
        const std::string cc = Apdu("00B0000002");
        EXPECT_EQ(cc, std::string(c.cclen) + "9000");
        const int length = std::stoi(c.cclen, nullptr, 16);
        // The CC gives its own length, and exactly that many bytes are read from offset 0. The
        // answer has two digits for each of them and four for the status word.
        const std::string whole = Apdu("00B00000" + std::string(Byte((length))));
        ASSERT_EQ(whole.size(), static_cast<size_t>(2 * length + 4)) << whole;
        EXPECT_EQ(whole.substr(4, 10), "2000F600F6");
        EXPECT_EQ(whole.substr(14, 16), "0406000101000000") << "file 1: id 0001, 256 bytes, free";
        if (c.files > 1) {
            EXPECT_EQ(whole.substr(30, 16), "04060002010180FF") << "file 2: id 0002, 257 bytes, 80, FF";
        }
        // Each file is reached by its id, and a missing one is not.
        SelectFile(c.files == 8 ? "0008" : c.files == 2 ? "0002" : "0001");
        // The id tried here has no file behind it: 0009 with eight files, 0003 with one or two.
        EXPECT_EQ(SwOf(c.files == 8 ? "00A4000C020009" : "00A4000C020003"), "6A82");
    }
}

// The access byte of the selected NDEF file decides what VERIFY without data
// answers, and whether READ BINARY and UPDATE BINARY go through.
TEST_F(Type4App, AccessBytesGateReadsAndWritesUntilThePasswordIsPresented)
{
    struct Case {
        const char* read;
        const char* write;
        const char* verifyRead;
        const char* verifyWrite;
        const char* readSw;
        const char* writeSw;
    };
    // VERIFY without data reports the state of a right: 9000 when no password is needed, 6300 when
    // one is, 6984 when none can help. READ BINARY and UPDATE BINARY know only 9000 and 6982, so
    // they do not tell the last two apart.
    const Case cases[] = {
        {"00", "00", "9000", "9000", "9000", "9000"},
        {"80", "80", "6300", "6300", "6982", "6982"},
        {"FE", "FF", "6984", "6984", "6982", "6982"},
        {"00", "FF", "9000", "6984", "9000", "6982"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.read) + "/" + c.write);
        Open({{"files", Files({{c.read, c.write}})}});
        SelectApp();
        SelectFile("0001");
        EXPECT_EQ(SwOf("0020000100"), c.verifyRead);
        EXPECT_EQ(SwOf("00200002"), c.verifyWrite);
        EXPECT_EQ(SwOf("00B0000002"), c.readSw);
        // The two bytes are the NLEN the file already holds, so a write that succeeds does not
        // change what later reads return.
        EXPECT_EQ(SwOf("00D6000002000B"), c.writeSw);
        // The passwords open what asks for them, never what is locked for good.
        EXPECT_EQ(Verify(1, kPwd), "9000");
        EXPECT_EQ(Verify(2, kPwd), "9000");
        const bool readLocked = std::string(c.read) == "FE";
        const bool writeLocked = std::string(c.write) == "FF";
        // Access 80 opens once its password is presented, while FE and FF stay closed although
        // both passwords were right.
        EXPECT_EQ(SwOf("00B0000002"), readLocked ? "6982" : "9000");
        EXPECT_EQ(SwOf("00D6000002000B"), writeLocked ? "6982" : "9000");
    }
}

TEST_F(Type4App, RightsEndAtDeselectAndAtFieldOff)
{
    Open({{"files", Files({{"80", "80"}})}});
    SelectApp();
    SelectFile("0001");
    ASSERT_EQ(Verify(1, kPwd), "9000");
    EXPECT_EQ(SwOf("0020000100"), "9000") << "the right is held for the session";
    EXPECT_EQ(Apdu("00B0000002"), "000B9000");

    EXPECT_EQ(Send("C2").frame(), "C2");  // DESELECT
    // A deselected card has to be activated and its application and file selected again. Otherwise
    // 6982 could not be told from a missing selection.
    Activate();
    SelectApp();
    SelectFile("0001");
    EXPECT_EQ(SwOf("00B0000002"), "6982") << "after DESELECT";

    // The right is gained anew, so that the second half tests the loss of the field alone and not
    // what DESELECT already took away.
    ASSERT_EQ(Verify(1, kPwd), "9000");
    ASSERT_EQ(tw::Reader().QA70NXDll_Select("0000").answer.toStdString(), "0000");
    ASSERT_EQ(tw::Reader().QA70NXDll_Select("02000280").answer.toStdString(), "0000");
    Activate();
    SelectApp();
    SelectFile("0001");
    EXPECT_EQ(SwOf("00B0000002"), "6982") << "after the field went off";
}

TEST_F(Type4App, AWrongPasswordCountsDownTheRetries)
{
    Open({{"files", Files({{"80", "80"}})}});
    SelectApp();
    SelectFile("0001");
    EXPECT_EQ(Verify(1, kOtherPwd), "63C2");
    EXPECT_EQ(Verify(1, kPwd), "9000") << "the right password sets the counter back";
    EXPECT_EQ(Verify(1, kOtherPwd), "63C2");
    EXPECT_EQ(Verify(1, kOtherPwd), "63C1");
    EXPECT_EQ(Verify(1, kOtherPwd), "63C0");
    // At zero even the right password is refused and does not restore the counter.
    EXPECT_EQ(Verify(1, kPwd), "63C0") << "no retry left";
    EXPECT_EQ(SwOf("00B0000002"), "6982");
    // The counters are listed as read, write, I2C. Only the first was used up, the others keep the
    // default of three.
    EXPECT_EQ(Saved()["retries"], nlohmann::json::array({0, 3, 3}));
    EXPECT_EQ(Verify(2, kPwd), "9000") << "each password has its own counter";
    EXPECT_EQ(SwOf("002000011000"), "6700") << "a password of another length";
}

TEST_F(Type4App, ARetryLimitOfFourCountsDownFrom63C3)
{
    Open({{"files", Files({{"80", "80"}})}, {"retryLimit", 4}});
    SelectApp();
    SelectFile("0001");
    EXPECT_EQ(Verify(2, kOtherPwd), "63C3");
    EXPECT_EQ(Verify(2, kPwd), "9000");
    // The right password sets the counter back to the configured limit, here 4, and not to the
    // default of three.
    EXPECT_EQ(Saved()["retries"], nlohmann::json::array({4, 4, 4}));
    EXPECT_EQ(Saved()["retryLimit"], 4);
}

TEST_F(Type4App, ChangeEnableAndDisableNeedTheWritePassword)
{
    Open({{"files", Files({{"00", "00"}})}});
    SelectApp();
    SelectFile("0001");
    // Both access bytes are 00, so reading and writing are free, yet these commands still ask for
    // the write password. Free writing does not stand in for the presented password.
    EXPECT_EQ(SwOf("0024000110" + std::string(kOtherPwd)), "6982");
    EXPECT_EQ(SwOf("00280001"), "6982");
    EXPECT_EQ(SwOf("00260002"), "6982");
    ASSERT_EQ(Verify(2, kPwd), "9000");

    EXPECT_EQ(SwOf("00280001"), "9000");  // read now asks for the password
    EXPECT_EQ(SwOf("00280002"), "9000");
    EXPECT_EQ(Saved()["files"][0]["read"], "80");
    EXPECT_EQ(Saved()["files"][0]["write"], "80");
    // Write access has meanwhile become 80, but the right gained by VERIFY still holds in this
    // session, so the command goes through.
    EXPECT_EQ(SwOf("00260001"), "9000");
    EXPECT_EQ(Saved()["files"][0]["read"], "00");

    EXPECT_EQ(SwOf("0024000110" + std::string(kOtherPwd)), "9000");
    EXPECT_EQ(Saved()["passwords"]["read"], kOtherPwd);
    // The new password counts at once: the old one costs a retry, and the new one then sets the
    // counter back.
    EXPECT_EQ(Verify(1, kPwd), "63C2") << "the old read password";
    EXPECT_EQ(Verify(1, kOtherPwd), "9000");
}

TEST_F(Type4App, PermanentStateLocksAFileForGood)
{
    Open({{"files", Files({{"00", "00"}, {"80", "00"}})}});
    SelectApp();
    SelectFile("0001");
    EXPECT_EQ(SwOf("A2280002"), "6982") << "without the write password";
    ASSERT_EQ(Verify(2, kPwd), "9000");
    EXPECT_EQ(SwOf("A2280002"), "9000");
    EXPECT_EQ(Saved()["files"][0]["write"], "FF");
    // 6985 means that the state can no longer change, even with the right password, while 6982
    // above meant that the right was missing.
    EXPECT_EQ(SwOf("A2280002"), "6985");
    EXPECT_EQ(SwOf("00260002"), "6985");
    EXPECT_EQ(SwOf("00280002"), "6985");
    EXPECT_EQ(SwOf("A2260002"), "6985") << "not undone over RF";
    EXPECT_EQ(SwOf("00D6000002000B"), "6982");
    EXPECT_EQ(Apdu("00B0000002"), "000B9000") << "still readable";

    SelectFile("0002");
    // The write password was verified while file 0001 was selected. The right outlives the change
    // of file and is enough here without another VERIFY.
    EXPECT_EQ(SwOf("A2280001"), "9000");
    EXPECT_EQ(Saved()["files"][1]["read"], "FE");
    EXPECT_EQ(SwOf("0020000100"), "6984");
    EXPECT_EQ(SwOf("00B0000002"), "6982");
    // The CC shows both.
    SelectFile("E103");
    // The first file's TLV starts at offset 7 and has its access bytes at 0D and 0E. The second
    // starts at 0F, which puts its read access at 15.
    EXPECT_EQ(Apdu("00B0000D01"), "009000");
    EXPECT_EQ(Apdu("00B0000E01"), "FF9000");
    EXPECT_EQ(Apdu("00B0001501"), "FE9000");
}

struct SystemCase {
    const char* what;
    const char* uid;
    nlohmann::json systemFile;
    const char* expected;
};

TEST_F(Type4App, TheSystemFileOfEachLayout)
{
    // The first two bytes are the length of the whole file, themselves included. With a 7-byte UID
    // both layouts come to 18 = 12, and three more UID bytes give 21 = 15. Fields that an entry
    // omits show the defaults, such as 81 for rfEnable.
    const SystemCase cases[] = {
        {"ZT52B, 7-byte UID", "02840011223344",
         {{"i2cWatchdog", "01"}, {"gpo", "12"}, {"rfEnable", "81"}, {"memorySize", "1FFF"}, {"productCode", "5A"}},
         "0012" "00011200" "81" "00" "02840011223344" "1FFF" "5A"},
        {"ZT52B, 10-byte UID", "02840011223344556677",
         {{"memorySize", "07FF"}, {"productCode", "C4"}},
         "0015" "00000000" "81" "00" "02840011223344556677" "07FF" "C4"},
        {"PLIX2KL", "02840011223344",
         {{"layout", "PLIX2KL"}, {"gpo", "85"}, {"counterControl", "01"}, {"counter", "00001A"}, {"version", "21"},
          {"memorySize", "003F"}, {"productCode", "E2"}},
         "0012" "85" "01" "00001A" "21" "02840011223344" "003F" "E2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open({{"systemFile", c.systemFile}}, c.uid);
        SelectApp();
        SelectFile("E101");
        const std::string length = Apdu("00B0000002");
        ASSERT_EQ(length.size(), 8u);
        const std::string whole = Apdu("00B00000" + length.substr(2, 2));
        EXPECT_EQ(whole, std::string(c.expected) + "9000");
        // Digit 14 of the expected text is byte 7. That is the NDEF file count in the ZT52B layout
        // and the version in the PLIX2KL one.
        EXPECT_EQ(Apdu("00B0000701"), std::string(c.expected).substr(14, 2) + "9000") << "one field at its offset";
    }
}

TEST_F(Type4App, TheNdefFileCountOfTheZt52bSystemFileFollowsTheFiles)
{
    Open({{"files", Files({{"00", "00"}, {"00", "00"}, {"00", "00"}, {"00", "00"}})}});
    SelectApp();
    SelectFile("E101");
    // The byte holds the number of files less one, so four files give 03.
    EXPECT_EQ(Apdu("00B0000701"), "039000");
}

TEST_F(Type4App, SystemFileWritesNeedTheI2cPasswordAndAWritableField)
{
    struct Case {
        const char* layout;
        const char* update;
        const char* sw;
        int offset;  // read back there (-1: nothing)
        const char* value;
    };
    // The blanks only set the data apart from the header and are removed before sending. The
    // second case writes offsets 2 and 3 in one go and reads back the latter.
    const Case cases[] = {
        {"ZT52B", "00D6000401 40", "9000", 4, "40"},
        {"ZT52B", "00D6000202 0105", "9000", 3, "05"},
        {"ZT52B", "00D6000701 05", "9000", 7, "05"},  // the NDEF file count byte
        {"ZT52B", "00D6000801 99", "6985", -1, ""},   // the UID
        {"ZT52B", "00D6000002 0099", "6985", -1, ""},  // the length
        {"PLIX2KL", "00D6000201 50", "9000", 2, "50"},
        {"PLIX2KL", "00D6000301 03", "9000", 3, "03"},
        {"PLIX2KL", "00D6000401 01", "6985", -1, ""},  // the counter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.update);
        Open({{"systemFile", {{"layout", c.layout}}}});
        SelectApp();
        SelectFile("E101");
        std::string update = c.update;
        update.erase(std::remove(update.begin(), update.end(), ' '), update.end());
        // The password is checked before the field: even an update of the UID or the length gets
        // 6982 here, and 6985 only once the password is in.
        EXPECT_EQ(SwOf(update), "6982") << "without the I2C password";
        EXPECT_EQ(Verify(3, kPwd), "9000");
        EXPECT_EQ(SwOf(update), c.sw);
        if (c.offset >= 0) {
            EXPECT_EQ(Apdu("00B000" + Byte((c.offset)) + "01"), std::string(c.value) + "9000");
        }
    }
}

TEST_F(Type4App, APlix2klGpoWithItsLockBitTakesNoWrite)
{
    Open({{"systemFile", {{"layout", "PLIX2KL"}, {"gpo", "85"}}}});
    SelectApp();
    SelectFile("E101");
    ASSERT_EQ(Verify(3, kPwd), "9000");
    // 85 has its top bit set, which locks the GPO byte. The I2C password was verified just before,
    // so the refusal comes from that bit.
    EXPECT_EQ(SwOf("00D600020110"), "6985");
    EXPECT_EQ(Apdu("00B0000201"), "859000");
}

// The counter counts the first read (control 01) or the first write (03) of an
// NDEF file in each session.
TEST_F(Type4App, ThePlix2klCounterCountsOncePerSession)
{
    // Starting at 0F makes the first count carry into the next digit. The sessions should give 10
    // and 11 for controls 01 and 03, and 0F both times for 00.
    for (const char* control : {"01", "03", "00"}) {
        SCOPED_TRACE(control);
        Open({{"systemFile", {{"layout", "PLIX2KL"}, {"counterControl", control}, {"counter", "00000F"}}}});
        const bool counts = std::string(control) != "00";
        const bool onWrite = std::string(control) == "03";
        for (int session = 0; session < 2; ++session) {
            SelectApp();
            SelectFile("0001");
            // Reads and writes are done twice, so a counter that went up on every access would
            // overshoot. Their answers are dropped because only the counter is of interest.
            Apdu("00B0000002");
            Apdu("00B0000002");
            SwOf("00D6000002000B");
            SwOf("00D6000002000B");
            SelectFile("E101");
            const int expected = 0x0F + (counts ? session + 1 : 0);
            EXPECT_EQ(Apdu("00B0000403"), "0000" + Byte((expected)) + "9000")
                << (onWrite ? "on write" : "on read");
            // DESELECT and a new activation start the next session, which lets the counter move
            // once more.
            Send("C2");
            Activate();
        }
    }
}

TEST_F(Type4App, KidSignatureAndTheSignatureFile)
{
    const std::string sig = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
    Open({{"kid", "8F"}, {"signature", sig}});
    SelectApp();
    SelectFile("0001");
    EXPECT_EQ(Apdu("00B000DF01"), "8F9000");
    // The key id at DF and the 32 signature bytes from E0 are read while the NDEF file is
    // selected. They end at 0xE0 + 0x20 = 0x100.
    EXPECT_EQ(Apdu("00B000E020"), sig + "9000");
    SelectFile("E100");
    EXPECT_EQ(Apdu("00B0000002"), "00209000");
    // In its own file the signature follows a two-byte length, so it starts at offset 2.
    EXPECT_EQ(Apdu("00B0000220"), sig + "9000");

    Open();
    SelectApp();
    EXPECT_EQ(SwOf("00A4000C02E100"), "6A82") << "a tag without a signature has no such file";
}

TEST_F(Type4App, TheMakersGpoAndFileTypeCommands)
{
    struct Case {
        const char* gpo;
        const char* apdu;
        const char* sw;
    };
    // The mode in the GPO byte decides first: 40 allows the interrupt and 50 the state control,
    // otherwise the answer is 6985. Data the command does not know gives 6A80, a file that does
    // not exist 6A82, and an unknown P2 6B00.
    const Case cases[] = {
        {"40", "A2D6001E00", "9000"},   // interrupt mode
        {"10", "A2D6001E00", "6985"},
        {"50", "A2D6001F0101", "9000"},  // state control
        {"50", "A2D6001F0102", "6A80"},
        {"40", "A2D6001F0101", "6985"},
        {"00", "A2D600010105", "9000"},  // file 1 becomes proprietary
        {"00", "A2D600030104", "6A82"},  // there is no file 3
        {"00", "A2D600010107", "6A80"},
        {"00", "A2D6002000", "6B00"},
        {"00", "A2B0000001", "9000"},    // extended read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apdu);
        Open({{"systemFile", {{"gpo", c.gpo}}}});
        SelectApp();
        SelectFile("0001");
        EXPECT_EQ(SwOf(c.apdu), c.sw);
    }
    // The status words above do not show an effect, so a fresh card is used to check that the
    // level and the file type really change in the saved state.
    Open({{"systemFile", {{"gpo", "50"}}}});
    SelectApp();
    SelectFile("0001");
    SwOf("A2D6001F0101");
    EXPECT_EQ(Saved()["gpoLevel"], true);
    SwOf("A2D600010105");
    EXPECT_EQ(Saved()["files"][0]["type"], "05");
}

TEST_F(Type4App, TheCardAsksForWaitingTimeBeforeTheCommandsTheFieldFileNames)
{
    Open({{"waitBefore", "D6"}, {"wtxm", "03"}});
    SelectApp();
    SelectFile("0001");
    EXPECT_EQ(Send("0300D6000002000B").frame(), "F203") << "S(WTX) with its WTXM";
    // The reader confirms with the same WTXM, and only then does the card send the result. The
    // first two digits, the PCB, are cut off.
    EXPECT_EQ(Send("F203").frame().substr(2), "9000") << "the answer after the S(WTX) response";
    EXPECT_EQ(Send("0200B0000002").frame().substr(2), "000B9000") << "a read goes without";
    EXPECT_FALSE(Send("F201").answered) << "an S(WTX) response that nothing waits for";
}

TEST_F(Type4App, ChainingAtFrameSize48AndRetransmissionOnNak)
{
    Open({{"ndefFile", "0040" + std::string(128, 'A')}}, "02840011223344", "40");  // FSDI 4: 48 bytes, 45 of INF
    SelectApp();
    SelectFile("0001");
    // 66 bytes and SW: 45 in a chained block, 23 after R(ACK).
    const Heard first = Send("0200B0000042");
    ASSERT_EQ(first.frame().substr(0, 2), "12");
    EXPECT_EQ(first.frame().size(), 2u + 90u);
    EXPECT_EQ(Send("B2").frame(), first.frame()) << "R(NAK) of the card's number: sent again";
    // R(ACK) with number 1 asks for the next block. It carries the remaining 21 data bytes, 42
    // digits, and the status word.
    const Heard last = Send("A3");
    EXPECT_EQ(last.frame(), "03" + std::string(42, 'A') + "9000");
}

TEST_F(Type4App, SavedStateLoadsBackAsTheSameCard)
{
    Open({{"files", Files({{"80", "FF"}, {"00", "00"}})},
          {"systemFile", {{"layout", "PLIX2KL"}, {"counter", "0A0000"}}},
          {"kid", "01"},
          {"waitBefore", "B0"}});
    nlohmann::json saved = Saved();
    saved.erase("state");  // volatile: back to IDLE when the field is loaded
    nlohmann::json entry = saved;
    // The entry needs the type name the loader takes. Only this copy is changed, and the
    // comparison uses the state as it was saved.
    entry["type"] = "Type4A";
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", {entry}}})) << sim.LastError();
    nlohmann::json again = Saved();
    again.erase("state");
    EXPECT_EQ(again, saved);
}

TEST_F(Type4App, TheDeliveredTypeFourFieldLoadsAndItsSecondFileNeedsThePassword)
{
    const QString path = QFileInfo(sim.libraryPath()).absolutePath() + "/data/field-type4a.json";
    ASSERT_TRUE(sim.LoadFieldFile(path)) << sim.LastError();
    // Open is not used here, so the test selects the reader mode itself before activating the
    // card.
    ASSERT_EQ(tw::Reader().QA70NXDll_Select("02000280").answer.toStdString(), "0000");
    Activate();
    SelectApp();
    SelectFile("0002");
    EXPECT_EQ(SwOf("00B0000002"), "6982");
    EXPECT_EQ(Verify(1, kPwd), "9000");
    // The 19 bytes of 0013 become readable with the read password, so this file's read password in
    // the field file has to be the one used here.
    EXPECT_EQ(Apdu("00B0000002"), "00139000");
    SelectFile("E100");
    EXPECT_EQ(Apdu("00B0000002"), "00209000");
}

TEST_F(Type4App, BadEntriesAreRefusedByName)
{
    const std::pair<nlohmann::json, const char*> cases[] = {
        {{{"files", Files({{"7F", "00"}})}}, "files"},
        {{{"passwords", {{"read", "0011"}}}}, "passwords.read"},
        {{{"systemFile", {{"layout", "XYZ"}}}}, "systemFile.layout"},
        {{{"signature", "0011"}}, "signature"},
        {{{"wtxm", "00"}}, "wtxm"},
        {{{"retries", {1, 2}}}, "retries"},
    };
    for (const auto& [extra, key] : cases) {
        SCOPED_TRACE(key);
        nlohmann::json card = Card("Type4A", "02840011223344", extra);
        EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {card}}}));
        // The error has to name the key at fault, with its path for nested ones such as
        // passwords.read, so that a refusal for another reason does not pass.
        EXPECT_NE(sim.LastError().find(key), std::string::npos) << sim.LastError();
    }
}

}  // namespace
}  // namespace iso14443atags
