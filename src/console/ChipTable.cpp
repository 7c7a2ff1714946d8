/*
 * Supplies the console with read-only tables of chip commands, parameter bits and presets, plus
 * small lookups over them. The tables are function-local statics, built on the first call and
 * returned by reference, so their rows keep their addresses. Variant selects what a chip offers by
 * command code and by protocol and preset identifier, while the details stand once in the shared
 * tables. A protocol option names its parameter lists in the same way, and Byte0Fields resolves
 * them into bit ranges. Several tables copy file-level string lists, so no other file may call
 * these functions from its own static initialisers.
 */
#include "console/ChipTable.h"

#include <algorithm>

namespace tw::console {

// The code must be unique, since FindCommand takes the first match. In the Generic rows the byte
// list starts with that code, and a second byte counts the bytes listed after it: 08 is followed
// by 03 and then 62, 01, 00. Echo-code 55 has no length byte; it uses the Generic panel too, yet
// ExplainGeneric returns no lines for it. Rows with a panel of their own leave the title and bytes
// empty.
const std::vector<CommandRow>& Commands()
{
    static const std::vector<CommandRow> rows = {
        {"01", " 01 : IDN ", Panel::Generic, "command code 01 : IDN", {"01", "00"}, {}, 0, DataBox::None, {}},
        {"02", " 02 : Protocol Select ", Panel::ProtocolSelect, {}, {}, {}, 0, DataBox::None, {}},
        {"03", " 03 : Poll Field ", Panel::Generic, "command code 03 : PollField", {"03", "00"}, {}, 0,
         DataBox::None, {}},
        {"04", " 04 : SendRecv ", Panel::Generic, "command code 04 : SendRecv", {"04", "00"},
         {"<Data> : data to be sent"}, 0, DataBox::Wide, ""},
        {"05", " 05 : Listen ", Panel::Generic, "command code 05 : Listen", {"05", "00"}, {}, 0, DataBox::None, {}},
        {"06", " 06 : Send ", Panel::Generic, "command code 06 : Send", {"06", "00"},
         {"<Data> : data to be sent"}, 0, DataBox::Wide, ""},
        {"07", " 07 : Idle ", Panel::Idle, {}, {}, {}, 0, DataBox::None, {}},
        {"08", " 08 : RdReg ", Panel::Generic, "command code 08 : RdReg", {"08", "03", "62", "01", "00"},
         {"Register Address", "Register size", "CV Reserved"}, 0, DataBox::None, {}},
        {"09", " 09 : WrReg ", Panel::Generic, "command code 09 : WrReg", {"09", "03", "68", "00", "04"},
         {"Analog Register Configuration address index", "Flag increment address after write command", "Index"}, 0,
         DataBox::Narrow, "00"},
        {"0A", " 0A : BaudRate ", Panel::Generic, "command code 0A : Set UART baud rate", {"0A", "01", "00"},
         {"<BaudRate>"}, 1 << 2, DataBox::None, {}},
        {"0D", " 0D : AC-Filter ", Panel::AcFilter, {}, {}, {}, 0, DataBox::None, {}},
        {"55", " 55 : Echo-code ", Panel::Generic, "command code 55 : Echo-code", {"55"}, {}, 0, DataBox::None, {}},
    };
    return rows;
}

// The comparison is exact and case-sensitive: "0A" is found, "0a" is not. Callers must test for
// nullptr; any other result points into the static table and is not theirs to delete.
const CommandRow* FindCommand(const QString& code)
{
    for (const CommandRow& row : Commands())
        if (row.code == code)
            return &row;
    return nullptr;
}

// The bytes follow the command code 09, and the first one is the length of the rest, including the
// value if the preset has one. Three bytes without a value give 03, as in 03 68 00 04; with a
// value they give 04, as in 04 3A 00 58 and then 04. Switching a row between PresetValue::None and
// another kind therefore means changing its length byte as well.
const std::array<WritePreset, kWritePresetCount>& WritePresets()
{
    static const std::array<WritePreset, kWritePresetCount> presets = {{
        {"Set analog register index to 0x04 (ACC_A)", {"03", "68", "00", "04"}, false, PresetValue::None, {}},
        {"Update ACC_A value (with value = XY)", {"04", "68", "01", "04"}, false, PresetValue::SavedAccA, {}},
        {"Set analog register index to 0x01 (ARC_B)", {"03", "68", "00", "01"}, false, PresetValue::None, {}},
        {"Update ARC_B value (with value = XY)", {"04", "68", "01", "01"}, false, PresetValue::SavedArcB, {}},
        {"Set HF2RF (enable Reader mode)", {"04", "68", "01", "07"}, false, PresetValue::Fixed, "00"},
        {"Reset HF2RF (disable Reader mode)", {"04", "68", "01", "07"}, false, PresetValue::Fixed, "10"},
        {"Set TimerW value 0x50-0x60 (ISO14443-A)", {"04", "3A", "00", "58"}, true, PresetValue::Fixed, "04"},
        {"Enable the AutoDetect filter (ISO18092)", {"04", "0A", "01", "02"}, false, PresetValue::Fixed, "A1"},
        {"XMV3 RF Enable", {"03", "61", "00", "05"}, false, PresetValue::None, {}},
    }};
    return presets;
}

namespace {
// The RFU entries hold their places so that an item's position equals its bit value: " 10 : 424k "
// is item 2, binary 10.
const QStringList kAReaderRates = {" 00 : 106k ", " 01 : 212k ", " 10 : RFU ", " 11 : RFU "};
const QStringList kBReaderRates = {" 00 : 106k ", " 01 : RFU ", " 10 : RFU ", " 11 : RFU "};
const QStringList kFReaderRates = {" 00 : RFU ", " 01 : 212k ", " 10 : 424k ", " 11 : RFU "};
const QStringList kACardRates = {" 00 : 106k ", " 01 : 212k ", " 10 : 424k ", " 11 : RFU "};
const QStringList kBCardRates = {" 00 : 106k ", " 01 : 212k ", " 10 : 424k ", " 11 : 847k "};
const QStringList kCardFieldItems = {" 0 : return an error if no field ", " 1 : wait for field "};

// The value is one less than the slot count and is shown as one hex digit: h = 10 gives " A : 11
// slots ", h = 15 gives " F : 16 slots ".
QStringList SlotItems()
{
    QStringList items;
    for (int h = 0; h < 16; ++h)
        items << QString(" %1 : %2 %3 ").arg(QString::number(h, 16).toUpper()).arg(h + 1)
                     .arg(h == 0 ? "slot" : "slots");
    return items;
}
} // namespace

// Rows must stay in the order of ParamListId, because Byte0Fields uses the identifier as the row
// index. The three numbers are the byte, the high bit and the low bit of the field. A field of w
// bits has 2^w items in value order, so bits 5 to 4 take four items and bits 3 to 0 take sixteen.
// The preselected text repeats one of the items character for character, blanks included.
const std::array<ParamList, kParamListCount>& ParamLists()
{
    static const std::array<ParamList, kParamListCount> lists = {{
        {"cboAppendCRC", {" 0 : No Append CRC ", " 1 : Append CRC "}, " 0 : No Append CRC ", 0, 0, 0},
        {"cboISO15693reader_DataRate", {" 00 : 26k ", " 01 : 52k ", " 10 : 6k ", " 11 : RFU "}, " 00 : 26k ", 0, 5, 4},
        {"cboISO15693reader_Delay", {" 0 : respect delay 312us ", " 1 : wait for sof "}, " 1 : wait for sof ", 0, 3, 3},
        {"cboISO15693reader_Modulation", {" 0 : 100% modulation ", " 1 : 10% modulation "}, " 1 : 10% modulation ",
         0, 2, 2},
        {"cboISO15693reader_Subcarrier", {" 0 : Single Subcarrier ", " 1 : Dual Subcarrier "},
         " 0 : Single Subcarrier ", 0, 1, 1},
        {"cboISO14443Areader_TransDataRate", kAReaderRates, " 00 : 106k ", 0, 7, 6},
        {"cboISO14443Areader_RecepDataRate", kAReaderRates, " 00 : 106k ", 0, 5, 4},
        {"cboISO14443Breader_TransDataRate", kBReaderRates, " 00 : 106k ", 0, 7, 6},
        {"cboISO14443Breader_RecepDataRate", kBReaderRates, " 00 : 106k ", 0, 5, 4},
        {"cboISO18092reader_TransDataRate", kFReaderRates, " 01 : 212k ", 0, 7, 6},
        {"cboISO18092reader_RecepDataRate", kFReaderRates, " 01 : 212k ", 0, 5, 4},
        {"cboISO18092reader_Disregard_SlotCounter", {" 0 : respect slot counter ", " 1 : search for the reply "},
         " 1 : search for the reply ", 1, 4, 4},
        {"cboISO18092reader_SlotCounter", SlotItems(), " 0 : 1 slot ", 1, 3, 0},
        {"cboISO14443Acard_TransDataRate", kACardRates, " 00 : 106k ", 0, 7, 6},
        {"cboISO14443Acard_RecepDataRate", kACardRates, " 00 : 106k ", 0, 5, 4},
        {"cboISO14443Acard_Field", {" 0 : return an error if no field ", " 1 : wait for field "},
         " 1 : wait for field ", 0, 3, 3},
        {"cboISO14443Acard_Clk", {" 0 : HFO ", " 1 : ClkRec "}, " 0 : HFO ", 0, 1, 1},
        {"cboISO14443Bcard_TransDataRate", kBCardRates, " 00 : 106k ", 0, 7, 6},
        {"cboISO14443Bcard_RecepDataRate", kBCardRates, " 00 : 106k ", 0, 5, 4},
        {"cboISO14443Bcard_Field", kCardFieldItems, " 0 : return an error if no field ", 0, 3, 3},
        {"cboISO14443Bcard_Clk", {" 0 : HFO ", " 1 : ClkRec "}, " 0 : HFO ", 0, 1, 1},
        {"cboISO18092card_Field", kCardFieldItems, " 0 : return an error if no field ", 0, 3, 3},
        {"cboISO18092card_Clk", {" 0 : HFO ", " 1 : ClkRec "}, " 0 : HFO ", 0, 1, 1},
    }};
    return lists;
}

// In each row the rfu ranges and the listed parameters together cover bits 7 to 0 once, so a field
// that moves needs its rfu range adjusted too. The default byte uses the same layout: 0x0D for
// ISO15693 sets bit 3 (wait for sof), bit 2 (10% modulation) and bit 0 (append CRC).
const std::array<ProtocolOption, kProtocolOptionCount>& ProtocolOptions()
{
    static const std::array<ProtocolOption, kProtocolOptionCount> options = {{
        {"00 : Field OFF", "00", "Field Off byte 0 configuration", {}, {{7, 0}}, 0x00, false, kNoExtra, {}},
        {"01 : ISO15693", "01", "ISO15693 reader byte 0 configuration",
         {kIso15693DataRate, kIso15693Delay, kIso15693Modulation, kIso15693Subcarrier, kAppendCRC}, {{7, 6}}, 0x0D, false,
         kNoExtra, {}},
        {"02 : ISO14443-A", "02", "ISO14443-A reader byte 0 configuration", {kIso14443AReaderTx, kIso14443AReaderRx},
         {{2, 0}, {3, 3}}, 0x00, false, kAfdtBytes12, "ISO14443-A reader byte 1 && 2 configuration",
         tw::StatusTrailer::Iso14443a},
        {"03 : ISO14443-B", "03", "ISO14443-B reader byte 0 configuration",
         {kIso14443BReaderTx, kIso14443BReaderRx, kAppendCRC}, {{3, 1}}, 0x01, false, kAfdtBytes12,
         "ISO14443-B reader byte 1 && 2 configuration"},
        {"04 : ISO18092", "04", "ISO18092 reader byte 0 configuration",
         {kIso18092ReaderTx, kIso18092ReaderRx, kAppendCRC}, {{3, 1}}, 0x51, false, kIso18092Byte1,
         "ISO18092 reader byte 1 configuration"},
        {"12 : ISO14443-A", "12", "ISO14443-A card byte 0 configuration",
         {kIso14443ACardTx, kIso14443ACardRx, kIso14443ACardField, kIso14443ACardClk}, {{0, 0}, {2, 2}}, 0x08, true, kNoExtra, {}},
        {"13 : ISO14443-B", "13", "ISO14443-B card byte 0 configuration",
         {kIso14443BCardTx, kIso14443BCardRx, kIso14443BCardField, kIso14443BCardClk, kAppendCRC}, {{2, 2}}, 0x01, true,
         kNoExtra, {}},
        {"14 : ISO18092", "14", "ISO18092 card byte 0 configuration", {kIso18092CardField, kIso18092CardClk, kAppendCRC},
         {{2, 2}, {7, 4}}, 0x01, true, kNoExtra, {}},
    }};
    return options;
}

// Gives the trailer type that SentFrame needs for reading a SendRecv answer. Card options are
// passed over, so "02" yields Iso14443a while "12", also ISO14443-A, falls through to OneByte, as
// does an unknown code.
tw::StatusTrailer AnswerTrailer(const QString& protocolCode)
{
    for (const ProtocolOption& option : ProtocolOptions())
        if (!option.tagEmulation && option.code == protocolCode)
            return option.answerTrailer;
    return tw::StatusTrailer::OneByte;
}

std::vector<std::pair<int, int>> Byte0Fields(const ProtocolOption& option)
{
    // Works on a copy, since the ranges added below must not reach the shared option table.
    std::vector<std::pair<int, int>> fields = option.rfu;
    for (ParamListId id : option.lists) {
        // Bit numbers start again in each byte: the slot counter's bits 3 to 0 belong to byte 1
        // and would collide with byte 0 fields if they were let in.
        const ParamList& list = ParamLists()[size_t(id)];
        if (list.byte == 0)
            fields.emplace_back(list.highBit, list.lowBit);
    }
    // The ranges do not overlap, so the high bit alone decides the order. Card option 14 starts as
    // 2-2, 7-4, 3-3, 1-1, 0-0 and comes out as 7-4, 3-3, 2-2, 1-1, 0-0, from the most significant
    // bit down.
    std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return fields;
}

namespace {
// X and Y are the two hex digits of the register value: 27 in ACC_A reads as 100% sensibility and
// default modulation index, 27 in ARC_B as 17% depth and 20 dB gain. Each legend exists in a
// packed form and in one with a line per value, so a changed figure has to be entered in both.
const QStringList kAccAHelp = {"where : X = Demodulator Sensibility", "0x1 = 10%   0x2 = 100%",
                               "where : Y = Load Modulation Index", "0x1 = Min   0x7 = Default   0xF = Max"};
const QStringList kArcBHelp = {"where : X = Modulation Depth", "1 = 10%   2=17%   3=25%   4=30%",
                               "5 = 33%   6=36%   D=95%", "where : Y = Receiver Gain",
                               "0 = 34 dB   1 = 32 db   3 = 27dB   7 = 20 dB   F = 8 dB"};
const QStringList kArcBHelpSeparate = {"where : X = Modulation Depth", "1 = 10%", "2 = 17%", "3 = 25%", "4 = 30%",
                                       "5 = 33%", "6 = 36%", "D = 95%", "where : Y = Receiver Gain", "0 = 34 dB",
                                       "1 = 32 dB", "3 = 27 dB", "7 = 20 dB", "F = 8 dB"};
const QStringList kAccAHelpSeparate = {"where : X = Demodulator Sensibility", "0x1 = 10%", "0x2 = 100%",
                                       "where : Y = Load Modulation Index", "0x1 = Min", "0x7 = Default", "0xF = Max"};
} // namespace

const ChipVariant& Variant(Chip chip)
{
    // The reader-only variant: it has no card protocol and leaves out Poll Field, Listen, Send and
    // AC-Filter. Its presets cover ARC_B but not ACC_A.
    static const ChipVariant qa = {
        Chip::QA70NX, "frmQA70NX_UserInterface", "QA70NX commands", "   QA70NX user interface",
        " QA70NX Command List ", "rtfQA70NXLogEdit",
        {"01", "02", "04", "07", "08", "09", "0A", "55"},
        {kOptFieldOff, kOptIso15693, kOptIso14443A, kOptIso14443B, kOptIso18092}, true,
        {kPresetArcBIndex, kPresetArcBValue, kPresetSetHf2rf, kPresetResetHf2rf, kPresetTimerW, kPresetAutoDetect,
         kPresetXmv3RfEnable},
        "01", {" 00 : 106k ", " 01 : 212k ", " 10 : 424k ", " 11 : 847k "}, " 0 : return an error if no field ",
        {kArcBHelpSeparate}, 0x00, true, true, kPresetXmv3RfEnable, false};
    // Offers all twelve rows of Commands() and all nine write presets. In its 0x08 bit 3 is set,
    // which in the ISO14443-A card byte means " 1 : wait for field ", the text given beside it;
    // the two have to change together.
    static const ChipVariant qb = {
        Chip::QB70NX, "frmQB70NX_UserInterface", "QB70NX commands", "   QB70NX user interface",
        " QB70NX Command List ", "rtfQB70NXLogEdit",
        {"01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0D", "55"},
        {kOptFieldOff, kOptIso15693, kOptIso14443A, kOptIso14443B, kOptIso18092, kOptCardIso14443A}, true,
        {kPresetAccAIndex, kPresetAccAValue, kPresetArcBIndex, kPresetArcBValue, kPresetSetHf2rf, kPresetResetHf2rf,
         kPresetTimerW, kPresetAutoDetect, kPresetXmv3RfEnable},
        "04", kACardRates, " 1 : wait for field ", {kAccAHelp, kArcBHelp}, 0x08, false, false, -1, false};
    // The card-only variant: ISO14443-A card emulation is its single protocol, so SendRecv and
    // BaudRate are absent and the rate list shrinks to 106k.
    static const ChipVariant qc = {
        Chip::QC70NX, "frmQC70NX_UserInterface", "QC70NX commands", "   QC70NX user interface",
        " QC70NX Command List ", "rtfQC70NXLogEdit",
        {"01", "02", "03", "05", "06", "07", "08", "09", "0D", "55"},
        {kOptCardIso14443A}, false,
        {kPresetAccAIndex, kPresetAccAValue},
        "04", {" 00 : 106k "}, " 1 : wait for field ", {kAccAHelpSeparate}, 0x08, true, true, -1, true};
    // There is no default label, so a compiler can warn when a new chip is not handled here.
    // QB70NX, and any value outside the enumerators, ends at the last return.
    switch (chip) {
    case Chip::QA70NX: return qa;
    case Chip::QC70NX: return qc;
    case Chip::QB70NX: break;
    }
    return qb;
}

// Expects the layout of the command labels, one blank and then two digits: " 0A : BaudRate " gives
// "0A", which FindCommand accepts. Protocol labels have no leading blank and would lose their
// first digit, so use their code field instead.
QString EntryCode(const QString& entry)
{
    return entry.mid(1, 2);
}

// The second five states repeat the first five with bit 7 set: ReadyB is 02 at index 1, ReadyB* is
// 82 at index 6.
const std::array<EmulationState, 10>& EmulationStates()
{
    static const std::array<EmulationState, 10> states = {{
        {"IDLE", "00"}, {"ReadyA", "01"}, {"ReadyB", "02"}, {"ReadyC", "03"}, {"Active", "04"},
        {"HALT", "80"}, {"ReadyA*", "81"}, {"ReadyB*", "82"}, {"ReadyC*", "83"}, {"ActiveX", "84"},
    }};
    return states;
}

// Compares text, not numbers: "80" gives 5, while "4" without its leading zero gives -1, as does a
// byte that is not in the table.
int EmulationStateIndex(const QString& stateByte)
{
    const auto& states = EmulationStates();
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].byte == stateByte)
            return int(i);
    return -1;
}

// The byte equals the number of parameters that follow it, so "02" comes with two labels.
const std::array<PollFieldOption, 4>& PollFieldOptions()
{
    static const std::array<PollFieldOption, 4> options = {{
        {"no option", "00", {}},
        {"<Flags>", "01", {"<Flags>"}},
        {"<Flags> + <Presc>", "02", {"<Flags>", "<Presc>"}},
        {"<Flags> + <Presc> + <Timer>", "03", {"<Flags>", "<Presc>", "<Timer>"}},
    }};
    return options;
}

// The first entry's 62 is also the address that the RdReg row in Commands() starts with.
const std::array<ReadPreset, 2>& ReadPresets()
{
    static const std::array<ReadPreset, 2> presets = {{
        {"0x62 : Wake-up event register", "62", "Register address for Wake-Up event register"},
        {"0x69 : read register", "69", "Register address for register"},
    }};
    return presets;
}

// The number after the hex byte is one more than that byte: 0B is 11, giving 12. For the filters
// the byte counts two ATQA bytes, one SAK byte and four per cascade level, so 7, 11 and 15. The
// pairs prefill boxes by position; 5 and 9 start the first and second level. There 88 is the
// ISO14443-A cascade tag, which says that the UID continues in the next level, so the last level
// does not get it.
const std::array<AcFilterOption, 6>& AcFilterOptions()
{
    static const std::array<AcFilterOption, 6> options = {{
        {"Desactivate", "00", 1, {}, kLabelNone, false, false},
        {"Activate for 1-cascade level filcter", "07", 8, {{5, "00"}, {9, "00"}}, kLabelAtqaSak | kLabelUid1, false,
         false},
        {"Activate for 2-cascade level filcter", "0B", 12, {{5, "88"}, {9, "00"}}, kLabelAtqaSak | kLabelUid2, false,
         false},
        {"Activate for 3-cascade level filcter", "0F", 16, {{5, "88"}, {9, "88"}}, kLabelAtqaSak | kLabelUid3, false,
         false},
        {"Set AC Filter state", "01", 2, {{2, "00"}}, kLabelState, true, true},
        {"Return AC Filter state", "02", 3, {{2, "00"}, {3, "00"}}, kLabelNone, true, false},
    }};
    return options;
}

// Each example is a whole command of 16 bytes: code 07, length 0E (14), then 14 parameters. The
// bytes must be separated by single blanks, because split(' ') turns a double blank into an empty
// entry and shifts the rest.
const std::array<IdleExample, 6>& IdleExamples()
{
    static const std::array<IdleExample, 6> examples = {{
        {"from Ready state to Hibernate state (wake up event : IRQ In)",
         QString("07 0E 08 04 00 04 00 18 00 00 00 00 00 00 00 00").split(' ')},
        {"from Ready state to Sleep state (wake up event : IRQ in pin)",
         QString("07 0E 08 01 00 38 00 18 00 00 60 00 00 00 00 00").split(' ')},
        {"from Ready state to Sleep state (wake up event : NSS pin)",
         QString("07 0E 10 01 00 38 00 18 00 00 60 00 00 00 00 00").split(' ')},
        {"from Ready state to Sleep state, back to Ready state after time out (7 sec)",
         QString("07 0E 01 21 00 38 00 18 00 60 60 00 00 00 00 08").split(' ')},
        {"wake up by Tag Detector or IRQ in pin", QString("07 0E 0A 21 00 79 01 18 00 20 60 60 64 74 3F 08").split(' ')},
        {"basic IDLE command used during the Tag Detection Calibration process",
         QString("07 0E 03 A1 00 F8 01 18 00 20 60 60 00 00 3F 01").split(' ')},
    }};
    return examples;
}

} // namespace tw::console
