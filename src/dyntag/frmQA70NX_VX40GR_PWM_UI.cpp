/*
 * Builds and runs the window for the PWM tags: its controls, their start values, its own handlers,
 * and the answers it gives as host to its tag commands and file transfer pane. The constructor
 * makes the controls, connects them and then fills them in Form_Load, and the later steps use
 * widgets made by the earlier ones. Behaviour shared with related windows comes from
 * Iso15693FamilyWindow. Tag work goes through RunTagCommand or RunBetweenPasses, and the
 * end-of-frame loop watches the application-wide gAutoLoop and gStopRequested, which other methods
 * here also change.
 */
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include "dyntag/DataInPagePanel.h"
#include "widgets/FrameBoxes.h"
#include "air/iso15693/Iso15693Frames.h"
#include "widgets/TagListView.h"
#include "shell/Busy.h"
#include "shell/FirmwareRevision.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/Fonts.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/NoTagVerdict.h"
#include "shell/Wait.h"

using iso15693::Yield;

namespace {

// The order is that of the panes FraMode[1] to FraMode[7]: the tab at index 4, "PWM CTRL", shows
// pane 5.
const char* const kTabCaptions[] = {"INVENTORY",     "AFI DSFID INFO", "USER AREA",    "CONFIGURATION",
                                    "PWM CTRL",      "PASSWORDS",      "FILE TRANSFER"};

// The limits of the reader's frame-size tier.
struct TierRow {
    int tier;
    // The read-multiple list offers the numbers from 1 to this one.
    int blocksNumberEntries;
    // Kept as text because the window stores the transfer's block count as a string.
    const char* fileTransferBlocks;
};
constexpr TierRow kTiers[] = {{256, 64, "32"}, {251, 61, "32"}, {32, 14, "8"}};

// A tier without a row gets the last row, the one with the smallest limits. The reference stays
// valid because the table is static.
const TierRow& TierOf(int tier)
{
    for (const TierRow& row : kTiers)
        if (row.tier == tier)
            return row;
    return kTiers[2];
}

// No rate ticked reads as the last one; STOP gives the commands back at once.
constexpr Iso15693FamilyRow kFamilyRow{.rateWhenNoneTicked = iso15693::kRateHighTwoSc, .stopEnablesCommands = true};

} // namespace

// The block text is masked with the last page index at the time of each call, so it follows the
// chosen product. With a last index of 3F, block 45 becomes "05". The mask wraps evenly only while
// the last index is one less than a power of two.
frmQA70NX_VX40GR_PWM_UI::frmQA70NX_VX40GR_PWM_UI(QWidget* parent)
    : Iso15693FamilyWindow(tw::LinkWindow::frmQA70NX_VX40GR_PWM_UI, kFamilyRow,
                           [](qint32 block) { return tw::HexFormatN(block & tw::App().gLastPageIndex, 2); }, parent),
      commands_(*this)
{
    setObjectName(QStringLiteral("frmQA70NX_VX40GR_PWM_UI"));
    log_.SetRemembersLogFolder(true);
    // This window compares the library revision with 1.2 itself: 2 or more is a long-frame reader.
    link_.LongFrameLeastDllRevision = 2;
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    // The handlers are connected before Form_Load sets the start values, so a signal that a setter
    // emits there already reaches its handler.
    buildControls();
    connectHandlers();
    Form_Load();
}

frmQA70NX_VX40GR_PWM_UI::~frmQA70NX_VX40GR_PWM_UI()
{
    // Called here and not left to the base destructor: virtual calls made during the unload still
    // reach this class's overrides, and its members still exist.
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Controls

QGroupBox* frmQA70NX_VX40GR_PWM_UI::buildDataRateFrame()
{
    FraDataRate = new QGroupBox(QStringLiteral(" Data Rate"), this);
    auto* l = new QGridLayout(FraDataRate);
    chkFastOption = new QCheckBox(QStringLiteral("Fast data rate"), FraDataRate);
    // The box is created but hidden, so code that reads it finds a valid widget that the user
    // cannot tick.
    chkFastOption->setVisible(false);
    optPourcent[0] = new QRadioButton(QStringLiteral("10%"), FraDataRate);
    optPourcent[1] = new QRadioButton(QStringLiteral("100%"), FraDataRate);
    const char* const rates[] = {"Low", "High", "Low two SC", "High two SC"};
    // Radio buttons of one parent exclude each other by default. Two groups allow one modulation
    // depth and one rate to be ticked together.
    auto* pourcent = new QButtonGroup(FraDataRate);
    auto* rate = new QButtonGroup(FraDataRate);
    // The modulation depth is a third column beside the rates: the frame is
    // lower, so the tab pages below keep their height.
    for (int i = 0; i < 2; ++i) {
        pourcent->addButton(optPourcent[i], i);
        l->addWidget(optPourcent[i], i, 2);
    }
    for (int i = 0; i < 4; ++i) {
        optDataRate[i] = new QRadioButton(QString::fromLatin1(rates[i]), FraDataRate);
        rate->addButton(optDataRate[i], i);
        // Two rates to a row: index 3, "High two SC", lands in row 1, column 1.
        l->addWidget(optDataRate[i], i / 2, i % 2);
    }
    optPourcent[0]->setChecked(true);
    // Index 1 must agree with the rate code 1 that Form_Load puts in iCurrentDataRate and in the
    // link.
    optDataRate[1]->setChecked(true);
    return FraDataRate;
}

QWidget* frmQA70NX_VX40GR_PWM_UI::buildLogArea()
{
    auto* box = new QGroupBox(QStringLiteral("LOG"), this);
    auto* l = new QGridLayout(box);
    rtfVX40GR_PWMLogEdit = log_.pane();
    rtfVX40GR_PWMLogEdit->setParent(box);
    cmdRF_OFF = new QPushButton(QStringLiteral("RF OFF"), box);
    cmdRF_ON = new QPushButton(QStringLiteral("RF ON"), box);
    cmdSendEOF = new QPushButton(QStringLiteral("send EOF"), box);
    cmdRFpor = new QPushButton(QStringLiteral("Launch RF POR"), box);
    cmdSaveLog = new QPushButton(QStringLiteral("Save Log"), box);
    cmdClearLog = new QPushButton(QStringLiteral("Clear Log"), box);
    lblLoopCount = new QLabel(box);
    // The buttons stand in one column beside the pane, close together, so
    // that the pane beside the write panel is as wide as a request and its
    // answer and keeps its lines in the window's height.
    tw::KeepLogLines(rtfVX40GR_PWMLogEdit);
    tw::KeepLogWidth(rtfVX40GR_PWMLogEdit);
    l->setVerticalSpacing(2);
    l->addWidget(rtfVX40GR_PWMLogEdit, 0, 0, 8, 1);
    // The seven widgets fill rows 0 to 6. The counter then stands at 7, the last row the pane
    // spans, and the stretch given to that empty row keeps the buttons together at the top.
    int row = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdRF_OFF, cmdRF_ON, cmdSendEOF, cmdRFpor, cmdSaveLog, cmdClearLog,
                                                      lblLoopCount})
        l->addWidget(w, row++, 1);
    l->setRowStretch(row, 1);
    l->setColumnStretch(0, 1);
    return box;
}

void frmQA70NX_VX40GR_PWM_UI::buildControls()
{
    auto* root = new QGridLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setVerticalSpacing(4);
    // The elements of a braced list are evaluated from left to right, so the boxes are made in the
    // order of their columns. The loop below needs each of them to have a layout already.
    const std::initializer_list<QWidget*> top{BuildTagInformation(&chkOptionFlag), BuildExchangeBoxes(&txt_VX40GR_PWM_request, &txt_VX40GR_PWM_answer, &txt_VX40GR_PWM_answer_Explanation, QString(),
                           QStringLiteral("request ="), QStringLiteral("answer =")), buildDataRateFrame()};
    int column = 0;
    for (QWidget* box : top) {
        box->layout()->setContentsMargins(6, 6, 6, 6);
        root->addWidget(box, 0, column++);
    }

    tabStripchoice = new QTabBar(this);
    tabStripchoice->setExpanding(false);
    tabStripchoice->setToolTip(QString());
    for (const char* caption : kTabCaptions)
        tabStripchoice->addTab(QString::fromLatin1(caption));
    tabStripchoice->setTabToolTip(0, QStringLiteral("Inventory"));
    tabStripchoice->setTabToolTip(2, QStringLiteral("User Mode"));
    auto* panes = new QWidget(this);
    auto* stack = new QStackedLayout(panes);
    // In this mode the stack does not hide the panes that are not current, so what is seen depends
    // on each pane's own visibility.
    stack->setStackingMode(QStackedLayout::StackAll);
    // Panes are numbered from 1, as in paneOfTab and gCurrentTab; the first one starts visible.
    for (int i = 1; i <= 7; ++i) {
        FraMode[i] = new QWidget(panes);
        stack->addWidget(FraMode[i]);
        FraMode[i]->setVisible(i == 1);
    }
    // The panes must be filled before the margin loop further down, because findChildren reaches
    // only the group boxes that exist when it runs.
    buildInventoryPane(FraMode[1]);
    buildInfoPane(FraMode[2]);
    buildUserAreaPane(FraMode[3]);
    buildConfigurationPane(FraMode[4]);
    buildPwmPane(FraMode[5]);
    buildPasswordPane(FraMode[6]);
    {
        auto* l = new QVBoxLayout(FraMode[7]);
        // The panel keeps a reference to this window as its host, so it must not outlive it. As a
        // child widget it is deleted with the window.
        memoryFilePanel = new dyntag::MemoryFilePanel(*this, FraMode[7]);
        // Transfers take the whole file or memory: no partial range is offered.
        memoryFilePanel->FraMemoryMapping->setVisible(false);
        l->addWidget(memoryFilePanel);
    }
    // Narrow margins inside the pages' frames: the highest page and the log
    // below it fit a laptop's screen.
    for (QGroupBox* box : panes->findChildren<QGroupBox*>())
        if (box->layout())
            box->layout()->setContentsMargins(6, 6, 6, 6);
    root->addWidget(tabStripchoice, 1, 0, 1, 3);

    lstReadView = iso15693::MemoryList::NewView(this);
    lstReadView->setFont(tw::CourierNew());
    lstReadView->setToolTip(QStringLiteral("Use the arrow keys and PgUp-PgDwn keys to navigate in memory."));
    // As wide as a block's line with its security status, beside its bar.
    lstReadView->setMinimumWidth(lstReadView->fontMetrics().horizontalAdvance(QStringLiteral("00   00   00 00 00 00 W"))
                                 + lstReadView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstReadView)
                                 + 2 * lstReadView->frameWidth());
    // A write lists each block's result: its line whole too.
    iso15693::MemoryList::KeepLineWidth(lstReadView, QStringLiteral("00   (00) No error during Prog sequence"));
    memoryList_.setList(lstReadView);
    // The read view stands beside the panes, so that the write panel and the
    // log under them leave the log as wide as a request and its answer.
    auto* middle = new QHBoxLayout;
    middle->addWidget(panes, 1);
    middle->addWidget(lstReadView);
    root->addLayout(middle, 2, 0, 1, 3);
    fraPageWrite = new dyntag::DataInPagePanel(4, 8, 1, this);
    for (QWidget* w : std::initializer_list<QWidget*>{lstReadView, fraPageWrite}) {
        // Both widgets start hidden. Keeping their space stops the panes and the log from moving
        // when they are shown. sizePolicy() returns a copy, which has to be set back.
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
        w->setVisible(false);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fraPageWrite);
    bottom->addWidget(buildLogArea(), 1);
    root->addLayout(bottom, 3, 0, 1, 3);
    root->setRowStretch(2, 1);
    root->setRowStretch(3, 1);
    root->setColumnStretch(1, 1);
}

void frmQA70NX_VX40GR_PWM_UI::connectHandlers()
{
    ConnectFamilyHandlers();
    SetTabPanes({FraMode.begin(), FraMode.end()}, fraPageWrite, fraPageWrite->mskFillPage);
    ConnectDataRateOptions();
    connect(cmdSendEOF, &QPushButton::clicked, this, [this] { cmdSendEOF_Click(); });
    connect(cmd_VX40GR_PWM_SendFrame, &QPushButton::clicked, this, [this] { cmd_VX40GR_PWM_SendFrame_Click(); });
    connect(lstReadView, &QListWidget::itemDoubleClicked, this, [this] { lstReadView_DblClick(); });

    // The clicked signal comes from the user's press and not from setChecked, so code that changes
    // the box itself must also set boolInventoryLoop.
    connect(chkLoop, &QCheckBox::clicked, this, [this] { boolInventoryLoop = chkLoop->isChecked(); });
    connect(cmdAntiCollisionVX40GR_PWM, &QPushButton::clicked, this, [this] { cmdAntiCollisionVX40GR_PWM_Click(); });
    connect(cmdAntiCollisionVX40GR_PWM_NoErase, &QPushButton::clicked, this,
            [this] { cmdAntiCollisionVX40GR_PWM_NoErase_Click(); });
    connect(chkAnticollisionAddTags, &QCheckBox::clicked, this, [this] { chkAnticollisionAddTags_Click(); });

    // One write panel serves the different writes; the mode passed here tells them apart.
    connect(cmdShowWriteSingleBlockData, &QPushButton::clicked, this, [this] { openWritePanel(kWriteSingle); });
    connect(cmdShowWriteConfig, &QPushButton::clicked, this, [this] { openWritePanel(kWriteConfiguration); });
    connect(cmdShowPresentPasswordData, &QPushButton::clicked, this, [this] { openWritePanel(kPresentPassword); });
    connect(cmdShowWritePasswordData, &QPushButton::clicked, this, [this] { openWritePanel(kWritePassword); });
    for (int i = 0; i < 2; ++i)
        connect(cmdWrte_computed_PWM_CTRL[i], &QPushButton::clicked, this, [this] { openWritePanel(kWritePwmControl); });
    connect(fraPageWrite->cmdWriteUser, &QPushButton::clicked, this, [this] { cmdWriteUser_Click(); });
    connect(fraPageWrite->cmdCancelWriteUser, &QPushButton::clicked, this, [this] { cmdCancelWriteUser_Click(); });
    connectPwmAndConfiguration();

    // These are the widgets that eventFilter tests for. A new case there has no effect until its
    // widget is added here. The label is among them because QLabel has no clicked signal.
    for (QObject* o : std::initializer_list<QObject*>{txtTransponderUID, lblChoosenTag, lstReadView,
                                                     txt_VX40GR_PWM_AnyFrame, fraPageWrite->mskFillPage})
        o->installEventFilter(this);
    WatchFamilyBoxes({txtAFIdata2write, txtDSFIDdata2write}, cboLockBlockNumber);
    // A single-address box keeps to the product's blocks; a read-multiple box to one byte
    // (the read masks it with gLastPageIndex).
    for (QLineEdit* box : txtUserSingleAddress)
        iso15693::WatchHexBox(box, [box] {
            // Worked out when the box is left, so it follows the current product: a Density of 2
            // gives 63, block 3F. A four-digit box passes -1 in place of this limit.
            const qint32 last = tw::App().gProduct.Density * 32 - 1;
            iso15693::MaskedAddressBox_LostFocus(box, box->maxLength() == 4 ? -1 : last);
        });
    iso15693::WatchHexBox(txtUserReadMultipleAddress[0], [box = txtUserReadMultipleAddress[0]] {
        iso15693::MaskedAddressBox_LostFocus(box, box->maxLength() == 2 ? 0xFF : -1);
    });

    // What EnableTagCommands switches (the window never shows "Fast data rate", so the
    // commands without a fast form go with the others).
    tagCommands_ = {tabStripchoice, FraDataRate, frmWriteTime, cmdReadSingleBlock, cmdReadMultipleBlocks,
                    FraReadMultilpleAddressRow, cmdLockBlock, cboLockBlockNumber, chkAnticollisionAddTags, cmdSelect,
                    cmdStayQuiet, cmdResetToReady, cmdInventory, FraInventoryMultiTags, cmdAntiCollisionVX40GR_PWM,
                    cmdAntiCollisionVX40GR_PWM_NoErase, cmdEraseInventoryResponseField, cmdWriteDSFID,
                    txtDSFIDdata2write, cmdLockDSFID, cmdWriteAFI, txtAFIdata2write, cmdLockAFI, cmdGetSystemInfo,
                    cmdGetMultipleBlockSecurityStatus, cmdShowWriteSingleBlockData, cmdReadALLConfig, cmdReadConfig,
                    cmdShowWriteConfig, cboConfigID, cmdShowPresentPasswordData, cmdShowWritePasswordData,
                    cboPasswordNumber, chkUse64bitPassword, cmdRFpor};
    // The two "Write PWM CTRL" buttons are left out because EnableTagCommands sets them by a rule
    // of their own. "send EOF" and the send-frame button are left out too, and so can be pressed
    // during a run; their handlers then work between two passes.
    for (int i = 0; i < 2; ++i)
        tagCommands_ << cmdReadSingleBlock_PWMctrl[i] << txtResolutionValue[i] << txtFreqValue[i]
                     << txtDutyCycleValue[i] << optEnable[i] << optDisable[i] << cmdCompute[i];
}

// ---------------------------------------------------------------------------
// Load and unload

void frmQA70NX_VX40GR_PWM_UI::Form_Load()
{
    // The order matters in places: the tier must be known before the lists that depend on it, and
    // box lengths must be set before their texts. The reader is started last.
    tw::AppState& app = tw::App();
    iSelectedPwm = 0;
    resize(951, 697);
    move(17, 17);
    iCurrentDataRate = 1;
    link_.DataRateCode = 1;
    // Holds only until the reader's tier replaces it further down.
    app.gMaxBlocksPerRead = 32;
    log_.ClearLog();
    rtfVX40GR_PWMLogEdit->setVisible(true);
    boolInventoryLoop = false;

    FraPWM12_number->setVisible(app.gProduct.Reference != u"VX40GR02K-W1");
    // Matches iSelectedPwm, set to 0 above.
    optPWM[0]->setChecked(true);
    // The text has to suit the user's separator, since ToNumber refuses a comma when the separator
    // is a point. For a separator that is neither, the whole number 62 needs none.
    const QString resolution = app.gDecimalSeparator == u"." ? QStringLiteral("62.5")
                               : app.gDecimalSeparator == u"," ? QStringLiteral("62,5") : QStringLiteral("62");
    for (QLineEdit* box : txtResolutionValue)
        box->setText(resolution);
    LoadAnticollisionControls();
    app.gRequestFlagsBase = 0;
    lblLoopCount->setText(QString());
    FraLOOP->setVisible(false);

    app.gReadViewTop = 1;
    app.gCurrentTab = 1;
    for (int i = 1; i <= 7; ++i)
        FraMode[i]->setVisible(i == 1);
    lstReadView->clear();
    cmdStopCommand->setVisible(false);

    const int tier = iso15693::CapabilityTier(app.gReaderIdn, app.gMcuRevision, app.gDllRevision);
    const TierRow& row = TierOf(tier);
    // The shared limit takes the tier itself, while the list and the transfer size come from its
    // row: tier 256 offers 64 entries and transfers 32 blocks per read.
    app.gMaxBlocksPerRead = tier;
    cboReadMultipleBlocksNumber->clear();
    for (int n = 1; n <= row.blocksNumberEntries; ++n)
        cboReadMultipleBlocksNumber->addItem(QString::number(n));
    cboReadMultipleBlocksNumber->setCurrentText(QStringLiteral("1"));
    lngFileTransferReadMultipleMaxBlocks = QString::fromLatin1(row.fileTransferBlocks);

    cboLockBlockNumber->clear();
    // For blocks 00 to 3F the list index equals the block number. F8, added after them, stands at
    // index 64, so its number must be taken from the text and not from the index.
    for (int b = 0; b <= 0x3F; ++b)
        cboLockBlockNumber->addItem(tw::HexFormatN(b, 2));
    cboLockBlockNumber->addItem(QStringLiteral("F8"));
    cboLockBlockNumber->setCurrentIndex(0);
    cboPasswordNumber->clear();
    // The leading digits are the entry's index in binary: index 2 is "10". The list starts on
    // index 3, the CFG password.
    cboPasswordNumber->addItems({QStringLiteral("00 : PWM password"), QStringLiteral("01 : AREA 1 password"),
                                 QStringLiteral("10 : AREA 2 password"), QStringLiteral("11 : CFG password")});
    cboPasswordNumber->setCurrentIndex(3);
    cboReadBlocksNumber_PWM_CTRL->clear();
    cboReadBlocksNumber_PWM_CTRL->addItems({QStringLiteral("F8"), QStringLiteral("F9")});
    cboReadBlocksNumber_PWM_CTRL->setCurrentIndex(0);
    fillConfigurationGrid();
    cboConfigID->clear();
    for (int id = 0; id <= 5; ++id)
        cboConfigID->addItem(tw::HexFormatN(id, 2));
    cboConfigID->setCurrentIndex(0);

    // Address boxes as wide as the last block index's hex digits (two for 256 bytes).
    const int digits = iso15693::AddressBoxDigits(app.gMemorySizeBytes / 4);
    // The length comes first because setText cuts a text to the box's maximum length. The handlers
    // run on leaving these boxes also read that length to choose their limit, so changing it
    // changes the check.
    for (QLineEdit* box : {txtUserSingleAddress[0], txtUserSingleAddress[1], txtUserReadMultipleAddress[0]})
        box->setMaxLength(digits);
    txtUserSingleAddress[0]->setText(QString(digits, u'0'));
    txtUserReadMultipleAddress[0]->setText(QString(digits, u'0'));
    txtUserSingleAddress[1]->setText(tw::HexFormatN(app.gLastPageIndex, digits));

    txtTransponderUID->setText(QStringLiteral("Transponder UID"));
    iso15693::SetTextColour(txt_VX40GR_PWM_AnyFrame, true);
    memoryFilePanel->chkClearLog->setChecked(true);
    // Neither builder has computed anything yet, so its write button stays off until it has bytes
    // to write.
    for (int i = 0; i < 2; ++i) {
        resetBuilderBoxes(i);
        cmdWrte_computed_PWM_CTRL[i]->setEnabled(false);
    }

    // Comes after the controls and the shared values have their start values, so the link's
    // start-up does not meet half-filled ones.
    readerSetUp();
}

void frmQA70NX_VX40GR_PWM_UI::readerSetUp()
{
    const tw::AppState& app = tw::App();
    link_.WindowStartUp(iso15693::CapabilityTier(app.gReaderIdn, app.gMcuRevision, app.gDllRevision) == 256);
}

// ---------------------------------------------------------------------------
// Tab strip, data rate, command enabling

int frmQA70NX_VX40GR_PWM_UI::paneOfTab(int tabIndex) const
{
    // QTabBar gives -1 when no tab is current; the clamp turns that into pane 1, so the result can
    // always index FraMode.
    return std::clamp(tabIndex + 1, 1, 7);
}

void frmQA70NX_VX40GR_PWM_UI::PaneShown(int)
{
    // The loop tick is not carried over to another pane.
    chkUserLoop->setChecked(false);
}

void frmQA70NX_VX40GR_PWM_UI::EnableTagCommands(bool enabled)
{
    for (QWidget* w : tagCommands_)
        w->setEnabled(enabled);
    // "Write PWM CTRL" comes back only for a builder that has computed its bytes.
    for (int i = 0; i < 2; ++i)
        cmdWrte_computed_PWM_CTRL[i]->setEnabled(
            enabled && txtPWMcontrolRegister_PERIOD_LSBbyte[i]->text() != QLatin1String("XX"));
    // Cleared on disabling as well as on enabling, so a stop left from an earlier run cannot end
    // the next one at its first test. For the same reason, a call in the middle of a loop would
    // drop a stop that the loop has not yet seen.
    tw::App().gStopRequested = false;
}

int frmQA70NX_VX40GR_PWM_UI::ISO15693_SET_DATARATE(int iDataRate)
{
    // Stored before the base class acts, so code that runs during the change already finds the new
    // rate. It is kept whatever the base class returns.
    iCurrentDataRate = iDataRate;
    return Iso15693FamilyWindow::ISO15693_SET_DATARATE(iDataRate);
}

void frmQA70NX_VX40GR_PWM_UI::cmdSendEOF_Click()
{
    // Pressed during the window's run (its inventory loop, an EOF loop under AUTO LOOP):
    // one end of frame between two of the run's passes, the run's counter left to it.
    if (busy_.busy()) {
        // This path leaves lblLoopCount and txtLOOPnumber alone, since they belong to the run in
        // progress.
        RunBetweenPasses([this] {
            txt_VX40GR_PWM_answer_Explanation->clear();
            SendEof();
        });
        return;
    }
    tw::AppState& app = tw::App();
    txt_VX40GR_PWM_answer_Explanation->clear();
    if (app.gAutoLoop)
        lblLoopCount->setText(QStringLiteral("1"));
    else
        lblLoopCount->setText(QString());
    // The body captures local variables by reference, so it must have finished before this handler
    // returns.
    RunTagCommand([&] {
        // The body runs before the condition is tested, so without AUTO LOOP exactly one end of
        // frame is sent.
        do {
            SendEof();
            if (app.gAutoLoop) {
                // The box holds the passes left and the label the pass number; 0 means no limit.
                // Starting from 3, the first pass leaves 2 in the box and the second leaves 1. The
                // third finds 1, clears gAutoLoop and puts 0 in the box, with the label at 3.
                const QString count = txtLOOPnumber->text();
                if (tw::BoardLostInRun()) {
                    // Each pass would meet the lost link at once: the loop ends as its last pass does.
                    app.gAutoLoop = false;
                    chkUserLoop->setChecked(false);
                    txtLOOPnumber->setText(QStringLiteral("0"));
                } else if (count == u"0") {
                    lblLoopCount->setText(QString::number(lblLoopCount->text().toInt() + 1));
                } else if (count == u"1") {
                    app.gAutoLoop = false;
                    chkUserLoop->setChecked(false);
                    txtLOOPnumber->setText(QStringLiteral("0"));
                } else {
                    lblLoopCount->setText(QString::number(lblLoopCount->text().toInt() + 1));
                    txtLOOPnumber->setText(QString::number(count.toInt() - 1));
                }
            }
            // Yielding just before the condition means that a stop or an unload arriving meanwhile
            // is seen before another frame is sent. Whatever follows must test unloaded_ before
            // touching the controls.
            Yield();
        } while (app.gAutoLoop && !unloaded_ && !app.gStopRequested);
        // A board found gone ended the loop: the explanation says why it stopped.
        if (!unloaded_ && tw::BoardLostInRun())
            txt_VX40GR_PWM_answer_Explanation->setText(QString::fromLatin1(tw::kBoardLostReason));
    });
}

void frmQA70NX_VX40GR_PWM_UI::cmd_VX40GR_PWM_SendFrame_Click()
{
    RunBetweenPasses([this] {
        txt_VX40GR_PWM_answer_Explanation->clear();
        // The text is read when the body runs, not when the button is pressed, so an edit made
        // while waiting for a pass is included. An empty box sends nothing.
        const QString frame = txt_VX40GR_PWM_AnyFrame->text();
        if (frame.isEmpty()) {
            Yield();
            return;
        }
        link_.SendFrame(frame, QStringLiteral("SEND FRAME"));
    });
}

// ---------------------------------------------------------------------------
// UID box, read view, key filters

// The label takes the UID box as it is typed, in transmission order.
void frmQA70NX_VX40GR_PWM_UI::lblChoosenTag_Click()
{
    tw::AppState& app = tw::App();
    // Emptied first, so a text with a character that is not hex, such as the start text
    // "Transponder UID", leaves no tag selected.
    app.gSelectedUidLsbFirst.clear();
    // A copy: typing let in by the yields below cannot change the characters being checked.
    const QString text = txtTransponderUID->text();
    for (const QChar c : text) {
        if (!tw::IsHexDigit(c))
            return;
        Yield();
    }
    QString uid;
    // Positions count from 1, so the pairs are taken from position 15 down to 1.
    // "E002112233445566" becomes "66554433221102E0".
    for (int j = 0; j < 8; ++j)
        uid += tw::Mid(text, 15 - 2 * j, 2);
    app.gSelectedUidLsbFirst = uid;
    Yield();
}

bool frmQA70NX_VX40GR_PWM_UI::eventFilter(QObject* watched, QEvent* event)
{
    // Only the label's mouse release and a refused character are consumed. The other cases do
    // their extra work and let the event go on to its widget.
    const QEvent::Type type = event->type();
    if (watched == lblChoosenTag && type == QEvent::MouseButtonRelease) {
        lblChoosenTag_Click();
        return true;
    }
    if (watched == txtTransponderUID && type == QEvent::FocusOut)
        txtTransponderUID_LostFocus();
    if (watched == lstReadView && type == QEvent::KeyPress) {
        // A code of 0 means the key does not page. For a paging key, KeyDown runs before the list
        // handles the key itself, because the event is still passed on.
        if (const int code = iso15693::MemoryList::PagingKeyCode(static_cast<QKeyEvent*>(event)->key()))
            memoryList_.KeyDown(code);
    }
    if (watched == fraPageWrite->mskFillPage && type == QEvent::FocusOut)
        mskFillPage_LostFocus();
    if (watched == txt_VX40GR_PWM_AnyFrame) {
        // Hex digits only; red while the frame does not end on a whole byte.
        if (type == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            // Keys without text, such as the arrows, and control codes, such as Backspace, are let
            // through unchecked.
            if (!t.isEmpty() && t.at(0).unicode() >= 32) {
                if (!tw::IsHexDigit(t.at(0))) {
                    QApplication::beep();
                    return true;
                }
                // The typed digit is not in the text yet, so the test looks reversed: "AB" has an
                // even length, and the coming digit makes it three, an unfinished byte.
                iso15693::SetTextColour(txt_VX40GR_PWM_AnyFrame, txt_VX40GR_PWM_AnyFrame->text().size() % 2 == 0);
            }
        } else if (type == QEvent::FocusOut) {
            const int n = int(txt_VX40GR_PWM_AnyFrame->text().size());
            // Here the text is complete, so an odd length is the unfinished case. An empty box
            // takes the same colour, as Form_Load gives it at the start.
            iso15693::SetTextColour(txt_VX40GR_PWM_AnyFrame, n == 0 || n % 2 != 0);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// DynTagHost

bool frmQA70NX_VX40GR_PWM_UI::selectFlag() const { return chk_Select_Address_flag[0]->isChecked(); }
bool frmQA70NX_VX40GR_PWM_UI::addressFlag() const { return chk_Select_Address_flag[1]->isChecked(); }
bool frmQA70NX_VX40GR_PWM_UI::optionFlag() const { return chkOptionFlag->isChecked(); }

// Passes the question on to the family class, so the host interface and the window's own commands
// read the rate buttons in the same way.
int frmQA70NX_VX40GR_PWM_UI::dataRateOption() const
{
    return Iso15693FamilyWindow::dataRateOption();
}

QString frmQA70NX_VX40GR_PWM_UI::answerBoxText() const { return txt_VX40GR_PWM_answer->text(); }
QString frmQA70NX_VX40GR_PWM_UI::explanation() const { return txt_VX40GR_PWM_answer_Explanation->text(); }
void frmQA70NX_VX40GR_PWM_UI::setExplanation(const QString& text) { txt_VX40GR_PWM_answer_Explanation->setText(text); }
void frmQA70NX_VX40GR_PWM_UI::setWriteTime(const QString& text) { lblWriteTime->setText(text); }

void frmQA70NX_VX40GR_PWM_UI::setSystemInfoLines(const QStringList& lines)
{
    // New lines replace those of the previous answer; an empty list just clears the box.
    lstSystemInfo->clear();
    lstSystemInfo->addItems(lines);
}

void frmQA70NX_VX40GR_PWM_UI::EndLoopsOnUnload()
{
    // Both flags keep loops going. gAutoLoop belongs to the whole application, so left set it
    // would outlast this window.
    boolInventoryLoop = false;
    tw::App().gAutoLoop = false;
}

void frmQA70NX_VX40GR_PWM_UI::ResetTagCounts()
{
    // The two counts are cleared together, so the cumulative one does not go on from tags counted
    // before the reset.
    lngTagCount = 0;
    lngCumulativeTagCount = 0;
}
