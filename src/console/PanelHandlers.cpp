// The idle panel, the anticollision-filter panel and the options of the
// generic panel: presets and layouts that only rewrite boxes; nothing here
// talks to the reader.

#include "console/ConsoleWindow.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "console/ByteBox.h"

using namespace tw::console;

namespace {

// The byte-box rule of the idle, anticollision-filter and generic panels:
// an emptied box reads "00"; pasted text that is no byte gives back the byte it held.
void RewriteZeroingBox(QLineEdit* box)
{
    auto* byteBox = dynamic_cast<ByteBox*>(box);
    const QString previous = RewriteByteBox(byteBox ? byteBox->entered() : QString(), true, "00");
    box->setText(RewriteByteBox(box->text(), true, previous));
}

} // namespace

void DeselectAll(const std::array<QRadioButton*, 10>& options)
{
    QButtonGroup* group = options[0]->group();
    if (group)
        group->setExclusive(false);
    for (QRadioButton* option : options)
        option->setChecked(false);
    if (group)
        group->setExclusive(true);
}

// ---- idle panel -----------------------------------------------------------------

void ReaderChipConsole::optIDLEframe_Click(int index)
{
    const QStringList& frame = IdleExamples()[size_t(index)].frame;
    for (int i = 0; i < 16; ++i)
        txtCode07Frame[size_t(i)]->setText(frame[i]);
}

void ReaderChipConsole::txtCode07Frame_LostFocus(int index)
{
    RewriteZeroingBox(txtCode07Frame[size_t(index)]);
}

// ---- anticollision-filter panel -----------------------------------------------------

void ReaderChipConsole::layoutAcFilterLabels(int labels)
{
    lblCmd0DByte[2]->setVisible(labels & kLabelAtqaSak);
    lblCmd0DByte[3]->setVisible(labels & kLabelAtqaSak);
    lblUIDcascadelevel1->setVisible(labels & kLabelUid1);
    lblUIDcascadelevel2->setVisible(labels & kLabelUid2);
    lblUIDcascadelevel3->setVisible(labels & kLabelUid3);
    lblCmd0DByteState->setVisible(labels & kLabelState);
}

void ReaderChipConsole::OptCommad0D_Click(int index)
{
    const AcFilterOption& option = AcFilterOptions()[size_t(index)];
    for (int i = 2; i < 17; ++i)
        txtCode0DFrame[size_t(i)]->hide();
    txtCode0DFrame[1]->setText(option.length);
    for (int i = 2; i <= option.lastBox; ++i)
        txtCode0DFrame[size_t(i)]->show();
    for (const auto& [box, text] : option.writes)
        txtCode0DFrame[size_t(box)]->setText(text);
    layoutAcFilterLabels(option.labels);
    fraACFilterStates->setVisible(option.statesShown);
    FraStates->setEnabled(option.statesSelectable);
    if (index == kAcSetState)
        choose(OptCommad0Dstate[0]);
    else if (index == kAcReturnState)
        DeselectAll(OptCommad0Dstate);
}

void ReaderChipConsole::OptCommad0Dstate_Click(int index)
{
    txtCode0DFrame[2]->setText(EmulationStates()[size_t(index)].byte);
}

void ReaderChipConsole::txtCode0DFrame_LostFocus(int index)
{
    RewriteZeroingBox(txtCode0DFrame[size_t(index)]);
}

// ---- generic panel ------------------------------------------------------------------

int ReaderChipConsole::selectedPollFieldOption() const
{
    for (int i = 0; i < 4; ++i)
        if (OptPollfieldOption[size_t(i)]->isChecked())
            return i;
    return 0;
}

int ReaderChipConsole::selectedWritePreset() const
{
    for (size_t i = 0; i < optCmd09WriteRegister.size(); ++i)
        if (optCmd09WriteRegister[i]->isChecked())
            return variant_.writePresets[i];
    return -1;
}

void ReaderChipConsole::applyValueBoxRule()
{
    const int preset = selectedWritePreset();
    const PresetValue value = preset >= 0 ? WritePresets()[size_t(preset)].value : PresetValue::None;
    const bool valueUpdate = value == PresetValue::SavedAccA || value == PresetValue::SavedArcB;
    txtCodeXXFrameData->setVisible(valueUpdate);
    txtCodeXXFrameData->setReadOnly(!valueUpdate);
    lblDataCmdCode09->setVisible(valueUpdate);
    lineDataHCommandCode09->setVisible(valueUpdate);
}

void ReaderChipConsole::OptPollfieldOption_Click(int index)
{
    keepPollFieldBytes();
    showPollFieldOption(index);
}

// The boxes of a poll-field option show the bytes the frame will carry: the
// length the option names and its optional bytes as last typed ("00" at first),
// never what another command left in the shared boxes.
void ReaderChipConsole::showPollFieldOption(int index)
{
    const PollFieldOption& option = PollFieldOptions()[size_t(index)];
    txtCodeXXFrame[1]->setText(option.length);
    for (int k = 0; k < 3; ++k) {
        const bool shown = k < int(option.boxCaptions.size());
        QLineEdit* box = txtCodeXXFrame[size_t(2 + k)];
        box->setVisible(shown);
        box->setReadOnly(!shown);
        lblCmdCodeXX[size_t(2 + k)]->setVisible(shown);
        if (shown) {
            box->setText(strPollFieldBytes[size_t(k)]);
            lblCmdCodeXX[size_t(2 + k)]->setText(option.boxCaptions[k]);
        }
    }
    shownPollFieldOption_ = index;
}

void ReaderChipConsole::keepPollFieldBytes()
{
    if (shownPollFieldOption_ < 0)
        return;
    const int shown = int(PollFieldOptions()[size_t(shownPollFieldOption_)].boxCaptions.size());
    for (int k = 0; k < shown; ++k) {
        const QString text = txtCodeXXFrame[size_t(2 + k)]->text();
        strPollFieldBytes[size_t(k)] = text.isEmpty() ? QStringLiteral("00") : text;
    }
}

void ReaderChipConsole::optCmd08ReadRegister_Click(int index)
{
    const ReadPreset& preset = ReadPresets()[size_t(index)];
    txtCodeXXFrame[2]->setText(preset.address);
    lblCmdCodeXX[2]->setText(preset.boxCaption);
}

void ReaderChipConsole::optCmd09WriteRegister_Click(int index)
{
    const int id = variant_.writePresets[size_t(index)];
    const WritePreset& preset = WritePresets()[size_t(id)];
    for (int k = 0; k < 4; ++k)
        txtCodeXXFrame[size_t(1 + k)]->setText(preset.boxes1to4[size_t(k)]);
    txtCodeXXFrame[4]->setReadOnly(!preset.box4Editable);
    const bool shown = preset.value != PresetValue::None;
    switch (preset.value) {
    case PresetValue::SavedAccA: txtCodeXXFrameData->setText(strSavedAccAValue); break;
    case PresetValue::SavedArcB: txtCodeXXFrameData->setText(strSavedArcBValue); break;
    case PresetValue::Fixed: txtCodeXXFrameData->setText(preset.fixedValue); break;
    case PresetValue::None: break;
    }
    txtCodeXXFrameData->setVisible(shown);
    txtCodeXXFrameData->setReadOnly(preset.value != PresetValue::SavedAccA && preset.value != PresetValue::SavedArcB);
    const bool caption = shown || id == variant_.bareValueLabelPreset;
    lblDataCmdCode09->setVisible(caption);
    lineDataHCommandCode09->setVisible(caption);
}

void ReaderChipConsole::txtCodeXXFrame_LostFocus(int index)
{
    RewriteZeroingBox(txtCodeXXFrame[size_t(index)]);
}

void ReaderChipConsole::txtCodeXXFrameData_LostFocus()
{
    const QString text = txtCodeXXFrameData->text();
    if (!IsHexDigits(text)) {
        // Only pasted text gets here: nothing is changed, the user sees why.
        refuse("Invalid Data: check for Hexadecimal format or # of data");
        return;
    }
    const QString code = currentCommandCode();
    if (code == "09") {
        // An emptied box stays so (a send then says why it does not go out).
        if (text.isEmpty())
            return;
        const auto value = WriteValueByte(text);
        if (!value) {
            refuse(WriteValueMessage());
            return;
        }
        txtCodeXXFrameData->setText(*value);
    }
    const QString data = code == "09" ? txtCodeXXFrameData->text() : PadDataBox(text, variant_.padDataAtEnd);
    txtCodeXXFrameData->setText(data);
    if (code == "04" || code == "06") {
        if (const auto length = DataLengthByte(data))
            txtCodeXXFrame[1]->setText(*length);
        else
            refuse(DataTooLongMessage(data));
    } else if (code == "09") {
        const int preset = selectedWritePreset();
        const PresetValue value = preset >= 0 ? WritePresets()[size_t(preset)].value : PresetValue::None;
        if (value == PresetValue::SavedAccA)
            strSavedAccAValue = data;
        else if (value == PresetValue::SavedArcB)
            strSavedArcBValue = data;
    }
}
