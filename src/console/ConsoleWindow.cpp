// The console window: opening, command selection with the frame memory of the
// generic panel, the log buttons and the link check.

#include "console/ConsoleWindow.h"

#include <QCloseEvent>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "console/ByteBox.h"
#include "shell/AppState.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"
#include "shell/WindowClose.h"

using namespace tw::console;

namespace {

tw::LinkWindow LinkRow(Chip chip)
{
    switch (chip) {
    case Chip::QA70NX: return tw::LinkWindow::frmQA70NX_UserInterface;
    case Chip::QC70NX: return tw::LinkWindow::frmQC70NX_UserInterface;
    case Chip::QB70NX: break;
    }
    return tw::LinkWindow::frmQB70NX_UserInterface;
}

} // namespace

ReaderChipConsole::ReaderChipConsole(Chip chip, QWidget* parent)
    : QWidget(parent), variant_(Variant(chip)),
      link_(std::make_unique<tw::ReaderLink>(LinkRow(chip), &log_))
{
    log_.SetRemembersLogFolder(variant_.saveLogRemembersFolder);
    buildWindow();
    Form_Load();
}

ReaderChipConsole::~ReaderChipConsole()
{
    // Form_Unload: a script loop does not outlive the console.
    tw::App().gScriptLoop = false;
    // The boxes outlive this part of the window: a focus lost while they go
    // must not run a handler of a console that is no more.
    for (QLineEdit* line : findChildren<QLineEdit*>())
        if (auto* box = dynamic_cast<ByteBox*>(line))
            box->onLeave = nullptr;
}

frmQA70NX_UserInterface::frmQA70NX_UserInterface(QWidget* parent) : ReaderChipConsole(Chip::QA70NX, parent) {}
frmQB70NX_UserInterface::frmQB70NX_UserInterface(QWidget* parent) : ReaderChipConsole(Chip::QB70NX, parent) {}
frmQC70NX_UserInterface::frmQC70NX_UserInterface(QWidget* parent) : ReaderChipConsole(Chip::QC70NX, parent) {}

// ---- choices from code ------------------------------------------------------

void ReaderChipConsole::choose(QRadioButton* option)
{
    option->setChecked(true);
    if (QButtonGroup* group = option->group())
        emit group->idClicked(group->id(option));
}

void ReaderChipConsole::pick(QComboBox* list, const QString& item)
{
    const int index = list->findText(item);
    if (index < 0)
        return;
    list->setCurrentIndex(index);
    emit list->activated(index);
}

bool ReaderChipConsole::chooseCommand(const QString& entryText)
{
    const int index = cboQA70NX_CommandList->findText(entryText);
    if (index < 0)
        return false;
    cboQA70NX_CommandList->setCurrentIndex(index);
    emit cboQA70NX_CommandList->activated(index);
    return true;
}

// ---- opening ------------------------------------------------------------------

void ReaderChipConsole::Form_Load()
{
    tw::AppState& app = tw::App();
    app.gScriptLoop = false;
    move(100 / 15, 100 / 15);
    resize(13545 / 15, 10545 / 15);
    setWindowTitle(variant_.caption);
    log_.ClearLog();
    rtfLogEdit->show();
    app.gBRNQChipId = "00";

    FraCommandCode02->hide();
    FraByte0Config->hide();
    FraByte1Config->hide();
    FraByte12Config->hide();
    FraFelicaByte23Config->hide();
    for (int i = 0; i < 7; ++i)
        setByteBoxVisible(i, false);
    cmdSendCommandCode02->hide();
    for (QWidget* w : {static_cast<QWidget*>(lblCommandCode02Request), static_cast<QWidget*>(lblCommandCode02Answer),
                       static_cast<QWidget*>(txtCommandCode02Request), static_cast<QWidget*>(txtCommandCode02Answer)})
        w->hide();
    const QStringList row02 = {"02", "00", "00", "00", "00", "00", "00"};
    for (int i = 0; i < 7; ++i) {
        txtCode02Frame[i]->setText(row02[i]);
        txtCode02Frame[i]->setReadOnly(variant_.lockCode02Head && i < 3);
    }

    // The frame memory of the generic panel, before the list's first selection
    // (which saves nothing, the placeholder naming no command).
    strSavedFrame.clear();
    strSavedData.clear();
    for (const CommandRow& row : Commands()) {
        if (row.panel != Panel::Generic)
            continue;
        QStringList frame = row.loadFrame;
        if (row.code == "09")
            frame[4] = variant_.loadFrame09Index;
        strSavedFrame[row.code] = frame;
        if (row.dataBox != DataBox::None)
            strSavedData[row.code] = row.loadData;
    }
    strSavedAccAValue = "00";
    strSavedArcBValue = "00";

    // The idle frame of the first example, and the anticollision filter's start state.
    for (int i = 0; i < 16; ++i)
        txtCode07Frame[i]->setText(IdleExamples()[0].frame[i]);
    optIDLEframe[0]->setChecked(true);
    txtCode0DFrame[0]->setText("0D");
    txtCode0DFrame[1]->setText("00");
    txtCode0DFrame[2]->setText("44");
    txtCode0DFrame[3]->setText("03");
    txtCode0DFrame[4]->setText("20");
    for (int i = 5; i < 17; ++i)
        txtCode0DFrame[i]->setText("00");
    for (int i = 2; i < 17; ++i)
        txtCode0DFrame[i]->hide();
    layoutAcFilterLabels(kLabelNone);
    fraACFilterStates->hide();
    OptCommad0Dstate[5]->setChecked(true);

    strPreviousCommandEntry = variant_.placeholder;
    cboQA70NX_CommandList->clear();
    cboQA70NX_CommandList->addItem(variant_.placeholder);
    for (const QString& code : variant_.commands)
        cboQA70NX_CommandList->addItem(FindCommand(code)->entry);
    chooseCommand(variant_.placeholder);

    // The protocol-select lists with their load items; each pick writes its bits.
    for (int k = 0; k < 8; ++k) {
        txtBitsByte0[k]->setText("0");
        txtBitsByte1[k]->setText("0");
    }
    for (int id = 0; id < kParamListCount; ++id) {
        QComboBox* box = paramList[size_t(id)];
        const ParamList& def = ParamLists()[size_t(id)];
        QStringList items = def.items;
        QString loadItem = def.loadItem;
        if (id == kIso14443ACardTx || id == kIso14443ACardRx)
            items = variant_.cardDataRateItems;
        if (id == kIso14443ACardField)
            loadItem = variant_.cardFieldLoadItem;
        box->clear();
        box->addItems(items);
        pick(box, loadItem);
    }

    for (int option = 0; option < kProtocolOptionCount; ++option) {
        QStringList& bits = protocolBits(option);
        bits.clear();
        const quint8 byte0 = option == kOptCardIso14443A ? variant_.cardLoadByte0
                                                         : ProtocolOptions()[size_t(option)].loadByte0;
        for (int k = 0; k < 8; ++k)
            bits << QString::number((byte0 >> k) & 1);
    }
    setBitEditorProtocol(-1);
    // The optional bytes are off until their boxes are ticked.
    for (int i = 0; i < 2; ++i) {
        lblByte12[size_t(i)]->setEnabled(false);
        txtByte12Configuration[size_t(i)]->setEnabled(false);
        txtFelicaByte23Configuration[size_t(i)]->setEnabled(false);
    }
    lblFelicaByte23->setEnabled(false);
    OptFelicaByte23optional->setEnabled(false);
    for (QLineEdit* bit : txtBitsByte1)
        bit->setEnabled(false);
    txtByte1Configuration->setEnabled(false);
    list(kIso18092Disregard)->setEnabled(false);
    list(kIso18092SlotCounter)->setEnabled(false);

    // Default options of the generic panel's frames.
    OptPollfieldOption[0]->setChecked(true);
    optCmd08ReadRegister[0]->setChecked(true);
    if (!optCmd09WriteRegister.empty())
        optCmd09WriteRegister[0]->setChecked(true);
    lblDataCmdCode09->hide();
    lineDataHCommandCode09->hide();
}

// ---- command selection --------------------------------------------------------

void ReaderChipConsole::saveGenericFrame(const QString& code)
{
    const CommandRow* row = FindCommand(code);
    if (!row || row->panel != Panel::Generic)
        return;
    QStringList frame;
    for (int i = 0; i < int(row->loadFrame.size()); ++i)
        frame << txtCodeXXFrame[i]->text();
    strSavedFrame[code] = frame;
    if (row->dataBox != DataBox::None)
        strSavedData[code] = txtCodeXXFrameData->text();
}

void ReaderChipConsole::resetPanels()
{
    for (QWidget* panel : {static_cast<QWidget*>(FraCommandCodeXX), static_cast<QWidget*>(FraCommandCode02),
                           static_cast<QWidget*>(FraCommandCode07), static_cast<QWidget*>(FraCommandCode0D)})
        panel->hide();
    for (QWidget* sub : {static_cast<QWidget*>(FraCmd03PollfieldOptions),
                         static_cast<QWidget*>(FraCmd05AdditionalButtons),
                         static_cast<QWidget*>(fraCmd08SelectRegister), static_cast<QWidget*>(fraCmd09SelectRegister),
                         static_cast<QWidget*>(FraCommandCode0Abaudrate), static_cast<QWidget*>(lblCommand02Uart)})
        sub->hide();
    for (const SendPanel* panel : {&panelXX_, &panel02_, &panel07_, &panel0D_})
        clearPanel(*panel);
    for (int i = 1; i < 5; ++i) {
        txtCodeXXFrame[i]->hide();
        lblCmdCodeXX[i]->hide();
    }
    txtCodeXXFrameData->hide();
    lblDataCmdCode09->hide();
    lineDataHCommandCode09->hide();
    for (QLineEdit* box : txtCodeXXFrame)
        box->setReadOnly(true);
}

void ReaderChipConsole::showGenericCommand(const CommandRow& row)
{
    lblCommandCodeXX->setText(row.title);
    const QStringList& frame = strSavedFrame[row.code];
    for (int i = 0; i < int(frame.size()); ++i) {
        txtCodeXXFrame[i]->setText(frame[i]);
        txtCodeXXFrame[i]->show();
        lblCmdCodeXX[i]->show();
        txtCodeXXFrame[i]->setReadOnly(!(row.editableBoxes & (1 << i)));
    }
    for (int k = 0; k < int(row.labels.size()); ++k)
        lblCmdCodeXX[2 + k]->setText(row.labels[k]);
    if (row.dataBox == DataBox::Wide) {
        // The data of 04 and 06 takes the place of box 2, captioned by label 2.
        txtCodeXXFrameData->setText(strSavedData[row.code]);
        txtCodeXXFrameData->setReadOnly(false);
        txtCodeXXFrameData->setFixedWidth(4215 / 15);
        txtCodeXXFrameData->setMaxLength(32767);
        txtCodeXXFrameData->show();
        lblCmdCodeXX[2]->show();
    } else if (row.dataBox == DataBox::Narrow) {
        txtCodeXXFrameData->setText(strSavedData[row.code]);
        txtCodeXXFrameData->setFixedWidth(495 / 15);
        txtCodeXXFrameData->setMaxLength(kWriteValueDigits);
        applyValueBoxRule();
    }
    if (row.code == "03") {
        showPollFieldOption(selectedPollFieldOption());
        FraCmd03PollfieldOptions->show();
    }
    else if (row.code == "05")
        FraCmd05AdditionalButtons->show();
    else if (row.code == "08")
        fraCmd08SelectRegister->show();
    else if (row.code == "09")
        fraCmd09SelectRegister->show();
    else if (row.code == "0A") {
        FraCommandCode0Abaudrate->show();
        lblCommand02Uart->show();
    }
    FraCommandCodeXX->show();
}

void ReaderChipConsole::cboQA70NX_CommandList_Click()
{
    saveGenericFrame(EntryCode(strPreviousCommandEntry));
    keepPollFieldBytes();
    shownPollFieldOption_ = -1;
    resetPanels();

    const QString entry = cboQA70NX_CommandList->currentText();
    if (const CommandRow* row = FindCommand(EntryCode(entry))) {
        switch (row->panel) {
        case Panel::Generic:
            showGenericCommand(*row);
            break;
        case Panel::ProtocolSelect:
            showProtocolOptions();
            FraCommandCode02->show();
            break;
        case Panel::Idle:
            FraIdleDatasheetExamples->show();
            FraCommandCode07->show();
            break;
        case Panel::AcFilter:
            FraCommandCode0D->show();
            choose(OptCommad0D[kAcDesactivate]);
            break;
        }
    }
    strPreviousCommandEntry = entry;
    checkLink();
}

void ReaderChipConsole::checkLink()
{
    const qint32 first = tw::Reader().QA70NXDLL_USBhandlecheck().status;
    const qint32 second = tw::Reader().QA70NXDLL_USBhandlecheck().status;
    if (first != 0 && second != 6)
        DEMO_QA70NX_A_reconnect_UserInterface();
}

int ReaderChipConsole::DEMO_QA70NX_A_reconnect_UserInterface()
{
    return link_->DEMO_QA70NX_A_reconnect_UserInterface();
}

QString ReaderChipConsole::currentCommandCode() const
{
    return EntryCode(cboQA70NX_CommandList->currentText());
}

// ---- log --------------------------------------------------------------------------

void ReaderChipConsole::cmdClearLog_Click()
{
    log_.ClearLog();
}

void ReaderChipConsole::cmdSaveLog_Click()
{
    log_.SaveLog(this);
}

// A command under way runs to its end; the window closes then.
void ReaderChipConsole::closeEvent(QCloseEvent* event)
{
    tw::CloseStoppingRun(this, event, {&busy_, {}, {}});
}
