/*
 * Holds the differences between two revisions of the tag as constant rows and looks values up in
 * them. CurrentRevision and EarlierRevision hand out references to rows that live as long as the
 * program, so a caller can keep them. tierOf turns the detected reader into a tier number, tierRow
 * turns that number into limits, and RevisionTitle fills in the title patterns that the rows
 * carry.
 */
#include "dyntag/DynTagRevision.h"

#include "iso15693/Iso15693Frames.h"
#include "shell/HexText.h"

namespace dyntag {

namespace {

// A single & marks a shortcut letter and && shows one ampersand. The tabCount beside this table in
// its row has to equal the number of entries, since the pointer carries no length.
const char* const kCurrentTabs[] = {"&INVENTORY", "AFI DSFID INFO", "&EEPROM", "CONFIGURATION REGISTERS", "FTM",
                                    "PASSWORD", "ENERGY HARVESTING && GPO", "FTM DEMOS", "FILE TRANSFER"};
// Eight captions, so the ninth pane is not shown for this revision.
const char* const kEarlierTabs[] = {"&INVENTORY", "AFI DSFID INFO", "&EEPROM", "CONFIG", "FTM",
                                    "PASSWORD", "ENERGY HARVESTING && GPO", "DEMOS"};

// The index is the register's pointer: the two RFU rows hold places 0B and 0C and keep MB at 0D.
// Removing one would shift the names after it.
const RegisterLabel kEarlierRegisters[16] = {
    {"GPO", "RF User En|RF Busy En|RF Interrupt En|Field Change En|RF Put Msg En|RF Get Msg En|RF Write En|RFU"},
    {"IT_DURATION", nullptr},
    {"EH", "EH MODE"},
    {"RFMNGT", "RF DISABLE|RF SLEEP"},
    {"RFZ1SS", nullptr},
    {"EndZ1", nullptr},
    {"RFZ2SS", nullptr},
    {"EndZ2", nullptr},
    {"RFZ3SS", nullptr},
    {"EndZ3", nullptr},
    {"RFZ4SS", nullptr},
    {"RFU", nullptr},
    {"RFU", nullptr},
    {"MB", "MB_MODE"},
    {"MB_WDG", nullptr},
    {"LCK_CFG", nullptr},
};

// tier, Get N BSS blocks, read multiple blocks, message read / write bytes, bytes by demo
// frame (list end, preset), file transfer blocks.
constexpr RevisionTier kCurrentTiers[] = {
    {256, 256, 128, 256, 256, 256, 243, "32"},
    {251, 251, 61, 251, 251, 251, 238, "32"},
    {32, 32, 14, 56, 56, 44, 43, "8"},
};
// The earlier revision's wide tier stops at 250 blocks and 242 written message bytes.
constexpr RevisionTier kEarlierTiers[] = {
    {256, 256, 75, 256, 256, 256, 243, "32"},
    {251, 250, 50, 256, 242, 243, 243, "32"},
    {32, 32, 14, 56, 56, 44, 44, "8"},
};

// Initialisers must stay in the order of the struct's members, and a member left out is nullptr, 0
// or false. tierCount has to match the length of the tier table.
const DynTagRevision kCurrent{
    .windowName = "frmQA70NX_VX40GR_UI",
    .linkWindow = tw::LinkWindow::frmQA70NX_VX40GR_UI,
    .tabCaptions = kCurrentTabs,
    .tabCount = 9,
    .rfOffBySpiReset = false,
    .dataRateLogPrefix = nullptr,
    .dataRateSelectsLongFrames = true,
    .staticRegisterLabels = nullptr,
    .readDynamicCode = "AD",
    .writeDynamicCode = "AE",
    .fastReadMessageCode = "CC",
    .fastRegisterForms = true,
    .readMessageLengthTitle = "READ MESSAGE LENGTH (MB_LEN_Dyn)",
    .readMessageTitle = "READ MESSAGE (MB_Dyn Bytes)",
    .fastReadMessageTitle = "FAST READ MESSAGE (MB_Dyn Bytes)",
    .writeMessageTitle = "WRITE MESSAGE (MB_Dyn Bytes)",
    .readConfigurationTitle = "READ CONFIGURATION (STATIC REGISTER)",
    .writeConfigurationTitle = "WRITE CONFIGURATION (STATIC REGISTER)",
    .readDynamicTitle = "READ DYNAMIC CONFIGURATION (%n @0x%p)",
    .writeDynamicTitle = "WRITE DYNAMIC CONFIGURATION (%n @0x%p)",
    .extendedSecurityStatusTitle = "EXTENDED GET MULTIPLE BLOCK SECURITY STATUS",
    .registerWritesShowResult = true,
    .fastMessageLinesByCount = false,
    .emptyMessageKeepsOneLine = false,
    .tiers = kCurrentTiers,
    .tierCount = 3,
    .wideTierForAnyChip = false,
    .demoTabNeedsLongFrames = false,
    .addressedFrameBytes = 0,
    .plainFrameBytes = 0,
    .demoWritesGpo = true,
    .demoRateSwitchPerFastRead = false,
    .demoPollsWithoutAsking = false,
    .demoFinalH2RAcknowledge = false,
    .pictureInUserDataFolder = false,
};

// AD reads a dynamic register in the row above but is the fast mailbox read here, and AE changes
// from write to read. A command must therefore take its code from the row of the tag in use.
const DynTagRevision kEarlier{
    .windowName = "frmQA70NX_VX40GR_REVA_UI",
    .linkWindow = tw::LinkWindow::frmQA70NX_VX40GR_REVA_UI,
    .tabCaptions = kEarlierTabs,
    .tabCount = 8,
    .rfOffBySpiReset = true,
    .dataRateLogPrefix = "QA70NX PROTOCOL",
    .dataRateSelectsLongFrames = false,
    .staticRegisterLabels = kEarlierRegisters,
    .readDynamicCode = "AE",
    .writeDynamicCode = "AF",
    .fastReadMessageCode = "AD",
    .fastRegisterForms = false,
    .readMessageLengthTitle = "READ MSG LEN",
    .readMessageTitle = "READ MSG",
    .fastReadMessageTitle = "FAST READ MSG",
    .writeMessageTitle = "WRITE MSG",
    .readConfigurationTitle = "READ CFG",
    .writeConfigurationTitle = "WRITE CFG",
    .readDynamicTitle = "READ DYNAMIC REGISTER (0x%p)",
    .writeDynamicTitle = "WRITE DYNAMIC CFG",
    .extendedSecurityStatusTitle = "GET EXTENDED MULTIPLE BLOCK SECURITY STATUS",
    .registerWritesShowResult = false,
    .fastMessageLinesByCount = true,
    .emptyMessageKeepsOneLine = true,
    .tiers = kEarlierTiers,
    .tierCount = 3,
    .wideTierForAnyChip = true,
    .demoTabNeedsLongFrames = true,
    .addressedFrameBytes = 35,
    .plainFrameBytes = 44,
    .demoWritesGpo = false,
    .demoRateSwitchPerFastRead = true,
    .demoPollsWithoutAsking = true,
    .demoFinalH2RAcknowledge = true,
    .pictureInUserDataFolder = true,
};

} // namespace

// An unknown tier gets the last row, which has the narrowest limits in both tables; that row must
// stay last, and a table needs at least one.
const RevisionTier& DynTagRevision::tierRow(int tier) const
{
    for (int i = 0; i < tierCount; ++i)
        if (tiers[i].tier == tier)
            return tiers[i];
    return tiers[tierCount - 1];
}

int DynTagRevision::tierOf(const QString& readerIdn, const QString& mcuRevision, qint32 dllRevision) const
{
    const int tier = iso15693::CapabilityTier(readerIdn, mcuRevision, dllRevision);
    const bool longFrames = iso15693::McuRevisionNumber(mcuRevision) >= 365 && dllRevision >= 2;
    // Raises 32 to 251, not to 256: with MCU revision 365 and library revision 2, a reader of tier
    // 32 gets 251 in the earlier row and stays at 32 in the current one. Both numbers must reach
    // their threshold.
    if (tier == 32 && wideTierForAnyChip && longFrames)
        return 251;
    return tier;
}

const DynTagRevision& CurrentRevision() { return kCurrent; }
const DynTagRevision& EarlierRevision() { return kEarlier; }

QString RevisionTitle(const char* pattern, int pointer, const QString& registerName)
{
    // With pointer 2 and the name EH_CTRL_Dyn, "(%n @0x%p)" becomes "(EH_CTRL_Dyn @0x02)". A
    // pattern without marks comes back unchanged, and %n vanishes when no name is given.
    QString title = QString::fromLatin1(pattern);
    title.replace(QLatin1String("%p"), tw::HexFormatN(pointer, 2));
    title.replace(QLatin1String("%n"), registerName);
    return title;
}

} // namespace dyntag
