#pragma once

// The reader chip's command set as the console offers it, and what changes from
// one chip variant to the next. The console window is one design; every chip
// difference is a row or a column here, so a variant is data, not a copy.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

#include "shell/AnswerJudgement.h"

namespace tw::console {

enum class Chip { QA70NX, QB70NX, QC70NX };

// The four panels of the console; every command without a panel of its own is
// built in the generic panel, byte box by byte box.
enum class Panel { Generic, ProtocolSelect, Idle, AcFilter };

// One command of the chip's command set.
enum class DataBox { None, Wide, Narrow };
struct CommandRow {
    QString code;           // two hex digits, as the list entry carries them
    QString entry;          // list entry text, the code in characters 2 and 3
    Panel panel;
    QString title;          // generic panel title
    QStringList loadFrame;  // generic byte boxes at load (box 0 first); their count is the
                            // boxes the command saves and shows; empty for own-panel commands
    QStringList labels;     // captions of the labels under boxes 2, 3, 4 (label 2 may name the data box)
    int editableBoxes;      // bit k: byte box k can be typed into
    DataBox dataBox;        // the data box and whether it is part of the saved frame
    QString loadData;       // data box text at load
};

// Every command the console design knows, by code.
const std::vector<CommandRow>& Commands();
const CommandRow* FindCommand(const QString& code);

// Where a write-register preset takes the value byte that follows box 4.
enum class PresetValue { None, SavedAccA, SavedArcB, Fixed };

// A write-register preset: the boxes 1 to 4 it writes and the value byte.
struct WritePreset {
    QString caption;
    std::array<QString, 4> boxes1to4;
    bool box4Editable;
    PresetValue value;
    QString fixedValue;     // for PresetValue::Fixed
};

// The presets of the full design, in the QB70NX console's order; a chip's
// console offers a selection of them (ChipVariant::writePresets).
enum WritePresetId {
    kPresetAccAIndex, kPresetAccAValue, kPresetArcBIndex, kPresetArcBValue,
    kPresetSetHf2rf, kPresetResetHf2rf, kPresetTimerW, kPresetAutoDetect,
    kPresetXmv3RfEnable, kWritePresetCount
};
const std::array<WritePreset, kWritePresetCount>& WritePresets();

// The lists of the protocol-select panel, each governing one field of
// parameter byte 0 or byte 1.
enum ParamListId {
    kAppendCRC,
    kIso15693DataRate, kIso15693Delay, kIso15693Modulation, kIso15693Subcarrier,
    kIso14443AReaderTx, kIso14443AReaderRx,
    kIso14443BReaderTx, kIso14443BReaderRx,
    kIso18092ReaderTx, kIso18092ReaderRx,
    kIso18092Disregard, kIso18092SlotCounter,
    kIso14443ACardTx, kIso14443ACardRx, kIso14443ACardField, kIso14443ACardClk,
    kIso14443BCardTx, kIso14443BCardRx, kIso14443BCardField, kIso14443BCardClk,
    kIso18092CardField, kIso18092CardClk,
    kParamListCount
};

struct ParamList {
    const char* name;       // control name
    QStringList items;      // the design's items (a chip may replace them)
    QString loadItem;       // item picked at load
    int byte;               // 0 or 1
    int highBit, lowBit;    // the field's bits; equal for one-bit fields
};
const std::array<ParamList, kParamListCount>& ParamLists();

// One protocol option of the protocol-select panel.
enum ProtocolExtra { kNoExtra, kAfdtBytes12, kIso18092Byte1 };
struct ProtocolOption {
    QString caption;
    QString code;           // protocol code written into box 2
    QString editorCaption;  // caption of the byte-0 editor
    std::vector<ParamListId> lists;
    std::vector<std::pair<int, int>> rfu;   // bit groups (high, low) no list sets: one "RFU" marker each
    quint8 loadByte0;       // saved bits at console load
    bool tagEmulation;
    ProtocolExtra extra;
    QString extraCaption;   // caption of the optional-bytes editor
    // How the reader ends a frame it receives in this protocol (a SendRecv answer).
    tw::StatusTrailer answerTrailer = tw::StatusTrailer::OneByte;
};
enum ProtocolOptionId { kOptFieldOff, kOptIso15693, kOptIso14443A, kOptIso14443B, kOptIso18092,
                        kOptCardIso14443A, kOptCardIso14443B, kOptCardIso18092, kProtocolOptionCount };
// The fields of an option's byte 0, bit 7 first: the bits each list sets and
// the groups no list sets, each (high bit, low bit). Together they cover the
// eight bits once.
std::vector<std::pair<int, int>> Byte0Fields(const ProtocolOption& option);
const std::array<ProtocolOption, kProtocolOptionCount>& ProtocolOptions();
// The trailer of the reader protocol that a select with this protocol code chose;
// one status byte for a code no reader option has.
tw::StatusTrailer AnswerTrailer(const QString& protocolCode);

// What changes from chip to chip.
struct ChipVariant {
    Chip chip;
    QString windowName;     // frmQB70NX_UserInterface ...
    QString menuItem;       // "QB70NX commands"
    QString caption;
    QString placeholder;    // first entry of the command list
    QString logPaneName;
    QStringList commands;   // codes after the placeholder, in list order
    std::vector<int> protocolOptions;   // ProtocolOptionId offered, in panel order
    bool readerHeading;     // "Reader protocol code" shown
    std::vector<int> writePresets;      // WritePresetId offered, in panel order
    QString loadFrame09Index;           // box 4 of the saved 09 frame at load
    QStringList cardDataRateItems;      // items of both ISO14443-A card data-rate lists
    QString cardFieldLoadItem;          // load item of the ISO14443-A card field list
    std::vector<QStringList> writeHelp; // help texts of the 09 frame, one group per value preset
    quint8 cardLoadByte0;               // saved byte 0 of the ISO14443-A tag-emulation option at load
    bool padDataAtEnd;                  // an odd data box gets its "0" at the end, not in front
    bool lockCode02Head;                // the protocol-select row's boxes 0 to 2 cannot be typed into
    int bareValueLabelPreset;           // WritePresetId whose choice shows the "value" caption without
                                        // its box, or -1
    bool saveLogRemembersFolder;        // the next Save Log of any window opens in the folder saved to
};
const ChipVariant& Variant(Chip chip);

// The command code of a list entry: characters 2 and 3 (" 08 : RdReg " gives "08").
QString EntryCode(const QString& entry);

// Tag-emulation states of the anticollision filter, in option order.
struct EmulationState { QString caption; QString byte; };
const std::array<EmulationState, 10>& EmulationStates();
// The option whose state byte the text is, or -1.
int EmulationStateIndex(const QString& stateByte);

// Optional fields of the poll-field command: box 1 and the parameter boxes shown.
struct PollFieldOption { QString caption; QString length; QStringList boxCaptions; };
const std::array<PollFieldOption, 4>& PollFieldOptions();

// Register presets of the read-register command: the address in box 2.
struct ReadPreset { QString caption; QString address; QString boxCaption; };
const std::array<ReadPreset, 2>& ReadPresets();

// Layouts of the anticollision-filter frame.
enum AcFilterLabel { kLabelNone = 0, kLabelAtqaSak = 1, kLabelUid1 = 2, kLabelUid2 = 4,
                     kLabelUid3 = 8, kLabelState = 16 };
struct AcFilterOption {
    QString caption;
    QString length;                          // box 1
    int lastBox;                             // boxes 2..lastBox shown (1: none)
    std::vector<std::pair<int, QString>> writes;
    int labels;                              // AcFilterLabel bits
    bool statesShown, statesSelectable;
};
enum { kAcDesactivate, kAcLevel1, kAcLevel2, kAcLevel3, kAcSetState, kAcReturnState };
const std::array<AcFilterOption, 6>& AcFilterOptions();

// Example frames of the idle panel, boxes 0 to 15.
struct IdleExample { QString caption; QStringList frame; };
const std::array<IdleExample, 6>& IdleExamples();

} // namespace tw::console
