#pragma once

#include <QString>

#include "shell/ReaderLink.h"

// The silicon revisions of the dynamic tag as rows: what one command layer, one window and
// one demo engine make different for each. The current VX40GR line is the first row; the
// earlier 64-kbit revision (VX40GR64K_cut1.1) moved the custom codes of its dynamic
// registers one up (AD became its fast mailbox read) and has no fast forms beyond the block
// reads and that one.
namespace dyntag {

// One capability tier of a revision's window: the limits it gives the combo boxes.
struct RevisionTier {
    int tier;              // the ISO15693 layer's tier: 256, 251 or 32
    int maxBlocksPerRead;  // gMaxBlocksPerRead (block security status per request)
    int readMultipleBlocks;
    int messageReadBytes;
    int messageWriteBytes;
    int bytesByFrame;
    int bytesByFrameText;
    const char* fileTransferBlocks;
};

// A static register as the configuration pane shows it: its name and its bit names, b0
// first and separated by "|" (nullptr: the pane shows no bit view for it).
struct RegisterLabel {
    const char* name;
    const char* bits;
};

// The buttons, write-frame captions and labels that a revision names its own way.
enum class Caption {
    ReadMessageLength,
    ReadMessage,
    WriteMessage,
    ReadConfiguration,
    ReadAllConfiguration,
    WriteConfiguration,
    ReadMbCtrl,
    WriteMbCtrl,
    ReadEhCtrl,
    WriteEhCtrl,
    ReadGpoCtrl,
    SendGpoInterrupt,
    SetGpo,
    ResetGpo,
    BlockSecurityStatus,
    // The Write button of the page-write frame in the register write modes.
    WriteConfigurationFrame,
    WriteMbCtrlFrame,
    WriteEhCtrlFrame,
    // Labels: the static register pointer box's, the mailbox length box's, the mailbox
    // pointer box's and the message read and write count lists'.
    ConfigurationPointerLabel,
    MessageLengthLabel,
    MessagePointerLabel,
    MessageReadCountLabel,
    MessageWriteCountLabel,
    // Frames and labels around the panes: the request / answer frame and its two labels,
    // and the frames of the GPO commands, of EH_CTRL_Dyn and of GPO_CTRL_Dyn.
    ExchangeFrame,
    RequestLabel,
    AnswerLabel,
    GpoFrame,
    EhCtrlFrame,
    GpoCtrlFrame,
};

// One button's caption; with fastForm "Fast data rate" puts "Fast " before it.
struct ButtonCaption {
    Caption button;
    const char* text;
    bool fastForm;
};

struct DynTagRevision {
    const char* windowName;
    tw::LinkWindow linkWindow;
    // Tab captions, pane 1 first; the panes past the last caption are not shown.
    const char* const* tabCaptions;
    int tabCount;

    // "RF OFF" resets the reader's SPI link and echoes (else: a select of no protocol).
    bool rfOffBySpiReset;
    // The data-rate select: its log label's first words (nullptr: the program's
    // configuration label), and whether a long-frame reader gets its long-frame option
    // after it (else only at load).
    const char* dataRateLogPrefix;
    bool dataRateSelectsLongFrames;

    // The static registers' names and bit names by pointer 00 to 0F where the revision
    // names them its own way (nullptr: those of the current line).
    const struct RegisterLabel* staticRegisterLabels;

    // The captions of the buttons named here (the others keep the window's own), and with
    // fastForm those that "Fast data rate" switches beside the block reads.
    const ButtonCaption* captions;
    int captionCount;

    // The help grids' labels where the revision has its own: the header of the bit-name
    // column, the static table's three headers, and the bit names of the EH, MB and GPO
    // control registers, b0 first and separated by "|" ("": a grid without labels).
    // nullptr: the window's own.
    const char* bitGridHeader;
    const char* const* staticGridHeaders;
    const char* ehCtrlBits;
    const char* mbCtrlBits;
    const char* gpoCtrlBits;

    // The password numbers the PASSWORD pane offers (the first two characters of each are
    // the number), and their count.
    const char* const* passwordNumbers;
    int passwordNumberCount;
    // "Write Dynamic Register (0x02)" writes the byte of its value box at once, under this
    // log title (nullptr: the button opens the write panel in its register mode).
    const char* ehOneClickWriteTitle;
    // The log title of every Manage GPO button (nullptr: each button's own).
    const char* manageGpoTitle;
    // The request-field grid's flag texts for a set and a cleared bit, b0 first (nullptr:
    // the grid shows the bit names whatever their state).
    const char* const* requestFieldSetTexts;
    const char* const* requestFieldClearedTexts;
    // The MB_CTRL_Dyn value box takes a hex byte from the user (else it only shows the
    // register's last read).
    bool mbCtrlBoxEditable;

    // Custom codes (after the flags byte; the maker code follows).
    const char* readDynamicCode;
    const char* writeDynamicCode;
    const char* fastReadMessageCode;
    // The fast forms of the mailbox length, the message write and the dynamic register read
    // and write (nullptr: the revision has none, and its buttons are off in fast mode).
    const char* fastReadMessageLengthCode;
    const char* fastWriteMessageCode;
    const char* fastReadDynamicCode;
    const char* fastWriteDynamicCode;
    // The revision has the fast forms of the mailbox length, the message write and the
    // dynamic registers (CA, CB, CD, CE).
    bool fastRegisterForms;

    // Log titles. %p stands for the pointer (two hex digits), %n for the dynamic register's name.
    const char* readMessageLengthTitle;
    const char* readMessageTitle;
    const char* fastReadMessageTitle;
    const char* writeMessageTitle;
    const char* readConfigurationTitle;
    const char* writeConfigurationTitle;
    const char* readDynamicTitle;
    const char* writeDynamicTitle;
    const char* extendedSecurityStatusTitle;

    // Outcome rules.
    // Register writes show "OK" / "HS" in the result label.
    bool registerWritesShowResult;
    // Fast Read Message lists (count - 1) \ 4 + 1 lines, byte groups past the data blank,
    // and error or format outcomes once per line.
    bool fastMessageLinesByCount;
    // A Read Message answered without data keeps one empty line for the read view.
    bool emptyMessageKeepsOneLine;

    // Capability tiers (256, 251, 32) of the window.
    const RevisionTier* tiers;
    int tierCount;
    // Long frames give the wide tier whatever the reader chip (else only a revision-2 chip).
    bool wideTierForAnyChip;
    // Without long frames the demos' tab is removed.
    bool demoTabNeedsLongFrames;
    // A click on a flag box sets the demo frame list to 1 to this many bytes, addressed or
    // not (0: the tier's list less the UID's room).
    int addressedFrameBytes;
    int plainFrameBytes;
    // The captions of the demos' frame size and poll period settings.
    const char* demoFrameSizeCaption;
    const char* demoTempoCaption;
    int demoTempoDefault;  // ms
    // The first demo ("R2H Data Transfer") is chosen when the window opens (else none is,
    // and START runs the data transfer all the same).
    bool demoChosenAtLoad;
    // On the demos' pane "Fast data rate" follows the demo: the host-to-reader demos, the
    // only ones that read fast, show it when chosen, and the pane shows it again only for
    // "H2R Image transfer" (else it shows on every pane).
    bool fastBoxFollowsDemoChoice;
    // Demo steps that differ.
    bool demoWritesGpo;             // the mailbox configuration also writes the GPO register
    bool demoRateSwitchPerFastRead; // fast mode only around each fast mailbox read
    bool demoPollsWithoutAsking;    // the waits for the host need no "With polling" tick
    // The host-to-reader demos take the host's verdict once it has read the CRC message
    // and close with the reader's acknowledge.
    bool demoFinalH2RAcknowledge;
    // The received picture goes to the per-user data folder (else the working folder).
    bool pictureInUserDataFolder;
    // The demo file loaders: the title and text of the binary loader's outcome, the
    // picture loader's limit (of its length padded to whole words) and whether it reads
    // the picture's size, and whether the file's CRC-32 is shown with its byte pairs
    // reversed (else as the CRC library gives it, which the host then reports alike).
    const char* demoLoadTitle;
    const char* demoLoadedText;
    int demoPictureMaxBytes;
    bool demoPictureAnalysed;
    bool demoCrcPairsReversed;

    const RevisionTier& tierRow(int tier) const;
    // The revision's caption of a button (nullptr: the window's own).
    const ButtonCaption* caption(Caption button) const;
    // The revision's caption, or `own`, the window's.
    QString captionOr(Caption button, const char* own) const;
    // The tier (256, 251 or 32) of the reader that is detected.
    int tierOf(const QString& readerIdn, const QString& mcuRevision, qint32 dllRevision) const;
};

const DynTagRevision& CurrentRevision();
const DynTagRevision& EarlierRevision();

// The log title with its pointer and register name put in.
QString RevisionTitle(const char* pattern, int pointer, const QString& registerName = QString());

} // namespace dyntag
