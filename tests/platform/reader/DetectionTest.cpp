// The start-up detection sequence against the board's identity profiles: the
// default passes every check and enables long frames; each threshold can be hit.

#include "ReaderCalls.h"

#include <algorithm>

namespace {

// What the detection window concludes from the board's answers, computed the
// way it reads them.
struct Detection {
    bool ok = false;
    int dllNumber = 0;
    bool usbConnectCalled = false;
    std::string mcu;          // dotted
    std::string hardware;     // "N.A." when not read
    std::string boardName;
    std::string idn;          // text, empty when none
    int spiResets = 0;
    bool longFramesNotice = false;  // a notice is shown with the chip choice
};

int HexValue(const std::string& s) { return static_cast<int>(std::stoul(s, nullptr, 16)); }

Detection Detect(ReaderCalls& lib)
{
    Detection d;
    Call rev = lib.answerCall("QA70NXDll_GetDLLrev");
    auto fail = [&d] { d.ok = false; return d; };
    if (rev.status != 0 && rev.status != 6)
        return fail();
    std::string three = rev.answer.substr(0, 3);
    three.erase(std::remove(three.begin(), three.end(), '.'), three.end());
    d.dllNumber = std::stoi(three);
    if (d.dllNumber < 3)
        return fail();
    if (d.dllNumber > 4) {
        d.usbConnectCalled = true;
        if (lib.linkCall("QA70NXDLL_USBconnect") != 0)
            return fail();
    }
    Call mcu = lib.answerCall("QA70NXDLL_getMCUrev");
    if (mcu.status != 0 || mcu.answer.substr(0, 2) != "00")
        return fail();
    const int n = HexValue(mcu.answer.substr(2, 2));
    for (int i = 0; i < n; ++i) {
        if (i)
            d.mcu += ".";
        d.mcu += std::to_string(HexValue(mcu.answer.substr(4 + 2 * i, 2)));
    }
    d.hardware = "N.A.";
    if (d.dllNumber >= 9) {
        Call hw = lib.answerCall("QA70NXDLL_getHardwareVersion");
        if (hw.status != 0)
            return fail();
        if (hw.answer.substr(0, 2) == "00") {
            d.hardware.clear();
            const int m = HexValue(hw.answer.substr(2, 2));
            for (int i = 0; i < m; ++i)
                d.hardware += static_cast<char>(HexValue(hw.answer.substr(4 + 2 * i, 2)));
            const std::string code = d.hardware.substr(0, 6);
            d.boardName = code == "QD2041"   ? "QA70NX demonstration board (QD2041)"
                          : code == "QD2072" ? "EVAL-QB70NX (QD2072)"
                          : code == "QD2063" ? "EVAL-QC70NX (QD2063)"
                                             : "DEMO BOARD";
        }
    }
    Call echo = lib.answerCall("QA70NXDll_Echo");
    if (echo.status != 0 || echo.answer.substr(0, 4) != "5500") {
        lib.answerCall("QA70NXDll_ResetSPI");
        ++d.spiResets;
    }
    Call idn = lib.answerCall("QA70NXDll_Idn");
    if (idn.answer.empty() || idn.status != 0 || idn.answer.substr(0, 2) == "FD") {
        lib.answerCall("QA70NXDll_ResetSPI");
        ++d.spiResets;
    }
    idn = lib.answerCall("QA70NXDll_Idn");
    int32_t idnStatus = idn.status;
    if (idn.answer.empty() || idn.status != 0) {
        idnStatus = lib.answerCall("QA70NXDll_ResetSPI").status;
        ++d.spiResets;
    }
    if (idnStatus != 0 || idn.answer.substr(0, 2) != "00")
        return fail();
    const int len = HexValue(idn.answer.substr(2, 2));
    for (int i = 0; i < len - 2; ++i) {
        const int c = HexValue(idn.answer.substr(4 + 2 * i, 2));
        if (c == 0)
            break;
        d.idn += static_cast<char>(c);
    }
    std::string digits = d.mcu;
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    d.longFramesNotice = !(d.dllNumber >= 12 && std::stoi(digits) >= 371 && !d.idn.empty() && d.idn.back() == '4');
    d.ok = true;
    return d;
}

class DetectionSequence : public ReaderTest {};

TEST_F(DetectionSequence, DefaultProfilePassesEveryCheckWithoutNotice)
{
    const Detection d = Detect(lib);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.dllNumber, 15);
    EXPECT_TRUE(d.usbConnectCalled);
    EXPECT_EQ(d.mcu, "3.7.1");
    EXPECT_EQ(d.hardware, "QD2072");
    EXPECT_EQ(d.boardName, "EVAL-QB70NX (QD2072)");
    EXPECT_EQ(d.idn.back(), '4');
    EXPECT_EQ(d.spiResets, 0);
    EXPECT_FALSE(d.longFramesNotice);
}

TEST_F(DetectionSequence, EachChipNamesItsBoard)
{
    const std::pair<const char*, const char*> chips[] = {
        {"QA70NX", "QA70NX demonstration board (QD2041)"},
        {"QB70NX", "EVAL-QB70NX (QD2072)"},
        {"QC70NX", "EVAL-QC70NX (QD2063)"},
    };
    for (const auto& [chip, name] : chips) {
        sim().Reset();
        sim().SetChip(chip);
        const Detection d = Detect(lib);
        EXPECT_TRUE(d.ok) << chip;
        EXPECT_EQ(d.boardName, name);
        EXPECT_FALSE(d.longFramesNotice) << chip;
    }
}

TEST_F(DetectionSequence, LibraryRevisionTooLowFails)
{
    sim().SetProfile({{"dllRevision", "0.2"}});
    const Detection d = Detect(lib);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.dllNumber, 2);
}

TEST_F(DetectionSequence, LibraryRevisionThresholds)
{
    sim().SetProfile({{"dllRevision", "0.4"}});
    Detection d = Detect(lib);
    EXPECT_TRUE(d.ok);
    EXPECT_FALSE(d.usbConnectCalled);
    EXPECT_EQ(d.hardware, "N.A.");
    EXPECT_TRUE(d.longFramesNotice);

    sim().SetProfile({{"dllRevision", "0.8"}});
    d = Detect(lib);
    EXPECT_TRUE(d.usbConnectCalled);
    EXPECT_EQ(d.hardware, "N.A.");

    sim().SetProfile({{"dllRevision", "1.1"}});
    d = Detect(lib);
    EXPECT_EQ(d.hardware, "QD2072");
    EXPECT_TRUE(d.longFramesNotice);

    sim().SetProfile({{"dllRevision", "1.2"}, {"dllStatus", 6}});
    d = Detect(lib);
    EXPECT_TRUE(d.ok);
    EXPECT_FALSE(d.longFramesNotice);
}

TEST_F(DetectionSequence, LibraryStatusOtherThanZeroOrSixFails)
{
    sim().SetProfile({{"dllStatus", 3}});
    EXPECT_FALSE(Detect(lib).ok);
}

TEST_F(DetectionSequence, OldFirmwareShowsTheNotice)
{
    sim().SetProfile({{"mcuRevision", "3.7.0"}});
    const Detection d = Detect(lib);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.mcu, "3.7.0");
    EXPECT_TRUE(d.longFramesNotice);
}

TEST_F(DetectionSequence, OldChipRevisionShowsTheNotice)
{
    sim().SetProfile({{"idn", "NFC KQ7VLMR3"}});
    Detection d = Detect(lib);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.idn, "NFC KQ7VLMR3");
    EXPECT_TRUE(d.longFramesNotice);
}

TEST_F(DetectionSequence, IdentityBeginningFdIsAskedAgainAfterAnSpiReset)
{
    sim().OverrideNext("QA70NXDll_Idn", 0, "FD00");
    const Detection d = Detect(lib);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.spiResets, 1);
    EXPECT_FALSE(d.idn.empty());
}

TEST_F(DetectionSequence, UnpluggedBoardFailsAtTheUsbConnect)
{
    sim().SetUsbPresent(false);
    EXPECT_FALSE(Detect(lib).ok);
    sim().SetUsbPresent(true);
    EXPECT_TRUE(Detect(lib).ok);
}

TEST_F(DetectionSequence, HardwareTextOfFiveCharactersIsADemoBoard)
{
    sim().SetProfile({{"hardwareVersion", "QD204"}});
    EXPECT_EQ(Detect(lib).boardName, "DEMO BOARD");
}

}  // namespace
