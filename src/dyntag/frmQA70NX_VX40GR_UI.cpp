/*
 * Builds and runs the dynamic-tag window: panes behind a tab strip, a memory view that shares its
 * place with a write panel, and a log. One code path serves several silicon revisions, because
 * captions, tabs, list sizes and limits come from the row in revision_, and Form_Load then narrows
 * them by the reader's tier and the connected product. A block read goes from its click handler
 * through runRead, which switches the controls off and on again, and startRead, which checks the
 * address boxes, to commands_ and then memoryList_. The methods share the state in tw::App(),
 * above all gLastPageIndex, gCurrentTab and gStopRequested. The controls must exist before the
 * handlers are connected, and both must be in place before Form_Load runs.
 */
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "widgets/FrameBoxes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include "dyntag/DataInPagePanel.h"
#include "dyntag/DynTagDemoPanel.h"
#include "dyntag/MemoryFilePanel.h"
#include "widgets/BlockRangeBoxes.h"
#include "air/iso15693/Iso15693Frames.h"
#include "shell/FirmwareRevision.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/Fonts.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"
#include "shell/LogView.h"

using dyntag::FillNumbers;
using iso15693::Yield;

namespace dyntag {

// Refills a list with the whole numbers from first to last, both included, and picks the one equal
// to text. FillNumbers(box, 1, 4, 4) lists 1 to 4 and shows 4. If last is below first the list
// ends up empty.
void FillNumbers(QComboBox* combo, int first, int last, int text)
{
    combo->clear();
    for (int i = first; i <= last; ++i)
        combo->addItem(QString::number(i));
    // In a list that is not editable this selects the matching entry. A number outside first to
    // last matches none, so the first entry stays selected.
    combo->setCurrentText(QString::number(text));
}

// The box limits only the length of its text, to two characters. Filters that look at the digits
// are installed separately, as connectHandlers does for txtCFGAddress and txtMSGAddress.
QLineEdit* ByteBox(QWidget* parent)
{
    auto* box = new QLineEdit(QStringLiteral("00"), parent);
    box->setMaxLength(2);
    box->setMaximumWidth(44);
    return box;
}

} // namespace dyntag

namespace {

// Address boxes start two digits wide, which reaches blocks 00 to FF. chkExtendedOption_Click
// changes the width to four digits later, so the length set here is only the starting state and
// other code has to ask the box for its current one.
QLineEdit* AddressBox(QWidget* parent, const QString& tip)
{
    auto* box = new QLineEdit(QStringLiteral("00"), parent);
    box->setMaxLength(2);
    box->setToolTip(tip);
    box->setMaximumWidth(70);
    return box;
}

const QString kFromTip = QStringLiteral("enter here the Address to Write or Read from ");
const QString kToTip = QStringLiteral("enter here the Address to Write or Read to");

// The write panel in the place of the read view while it is open: the view (which takes
// no input meanwhile) stands in a holder that hides as the panel shows and shows again as
// it closes, so that what the commands make of the view itself is kept.
class HolderUnderPanel : public QObject {
public:
    // The filter is a child of the panel and is destroyed with it, so the caller keeps no pointer
    // to it. The holder is not owned and has to outlive the panel's show and hide events.
    HolderUnderPanel(QWidget* holder, QWidget* panel) : QObject(panel), holder_(holder)
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // These two events report that the panel itself was shown or hidden within its parent,
        // even while the whole window is not on screen. Plain Show and Hide events would also
        // arrive when the window is minimized or closed, and the holder would then change places
        // with a panel that was never opened.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            holder_->setVisible(event->type() == QEvent::HideToParent);
        // The events are only watched. Returning true would keep them from the panel itself.
        return false;
    }

private:
    QWidget* holder_;
};

// STOP only asks: the run gives the commands back as it ends. One wait without field resets the tags.
constexpr Iso15693FamilyRow kFamilyRow{.stopHides = false, .porWaits = 1};

} // namespace

// The block formatter given to the base class reads the address box when it is called, not now,
// since the box does not exist until buildControls has run. It follows the box's width: two digits
// normally, four while extended commands are ticked.
frmQA70NX_VX40GR_UI::frmQA70NX_VX40GR_UI(QWidget* parent, const dyntag::DynTagRevision& revision)
    : Iso15693FamilyWindow(revision.linkWindow, kFamilyRow,
                           [this](qint32 block) { return tw::HexFormatN(block, txtUserSingleAddress[0]->maxLength()); },
                           parent),
      revision_(revision), commands_(*this)
{
    setObjectName(QString::fromLatin1(revision.windowName));
    // Save Log opens next time in the folder of the last file saved.
    log_.SetRemembersLogFolder(true);
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    buildControls();
    connectHandlers();
    // The link settings taken from the revision go in before Form_Load, because Form_Load ends by
    // starting up the link.
    link_.LongFrameStep = revision_.dataRateSelectsLongFrames;
    // A row without a prefix holds null here, and the link then keeps the prefix it already has.
    if (revision_.dataRateLogPrefix)
        link_.DataRateLogPrefix = QString::fromLatin1(revision_.dataRateLogPrefix);
    Form_Load();
}

// The unloading runs in this destructor's body, while the members and controls of this class still
// exist and virtual calls still reach its own versions. In the base destructor it would be too
// late for both.
frmQA70NX_VX40GR_UI::~frmQA70NX_VX40GR_UI()
{
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_VX40GR_UI::buildControls()
{
    auto* root = new QGridLayout(this);
    // Close rows: the read view's sixteen lines and the tallest pane share the window's height.
    root->setContentsMargins(4, 2, 4, 2);
    root->setHorizontalSpacing(4);
    root->setVerticalSpacing(2);

    BuildTagInformation(&chkOptionFlag);

    QGroupBox* exchange =
        BuildExchangeBoxes(&txt_VX40GR_request, &txt_VX40GR_answer, &txt_VX40GR_answer_Explanation,
                           revision_.captionOr(dyntag::Caption::ExchangeFrame, "Request / Answer"),
                           revision_.captionOr(dyntag::Caption::RequestLabel, "Request"),
                           revision_.captionOr(dyntag::Caption::AnswerLabel, "Answer"));
    // The cast is not checked at run time: it relies on BuildExchangeBoxes giving its group box a
    // grid layout.
    static_cast<QGridLayout*>(exchange->layout())->setVerticalSpacing(3);

    tabStripchoice = new QTabBar(this);
    tabStripchoice->setExpanding(false);
    tabStripchoice->setUsesScrollButtons(true);
    // Nine captions side by side: narrower padding keeps them all in the window's width.
    tabStripchoice->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 6px; }"));
    // The number of tabs comes from the revision, while all nine panes are built in any case.
    // paneOfTab therefore checks an index against tabCount before it turns it into a pane.
    for (int i = 0; i < revision_.tabCount; ++i)
        tabStripchoice->addTab(QString::fromLatin1(revision_.tabCaptions[i]));
    auto* panes = new QWidget(this);
    auto* stack = new QStackedLayout(panes);
    // With StackAll the layout does not hide the panes that are not current. Which pane shows is
    // decided by setVisible alone, so each one is hidden as it is made.
    stack->setStackingMode(QStackedLayout::StackAll);
    // Panes are numbered from one, tabs from zero: in the full tab strip, tab 4 opens FraMode[5].
    // gCurrentTab counts as the panes do.
    for (int i = 1; i <= 9; ++i) {
        FraMode[i] = new QWidget(panes);
        stack->addWidget(FraMode[i]);
        FraMode[i]->setVisible(false);
    }

    buildInventoryPane(FraMode[1]);
    // &EEPROM
    {
        QWidget* pane = FraMode[3];
        auto* l = new QGridLayout(pane);
        txtUserSingleAddress[0] = AddressBox(pane, kFromTip);
        txtUserSingleAddress[1] = AddressBox(pane, kToTip);
        txtUserReadMultipleAddress[0] = AddressBox(pane, kFromTip);
        txtUserReadMultipleAddress[1] = AddressBox(pane, kToTip);
        // The box stays hidden because the number of blocks is chosen from the list beside it. It
        // must still exist, since startRead and addressBoxes take the boxes in pairs.
        txtUserReadMultipleAddress[1]->setVisible(false);
        cboReadMultipleBlocksNumber = new QComboBox(pane);
        cboWriteMultipleBlocksNumber = new QComboBox(pane);
        cboLockBlockNumber = new QComboBox(pane);
        chkExtendedOption = new QCheckBox(QStringLiteral("Extended commands"), pane);
        cmdReadSingleBlock = new QPushButton(QStringLiteral("Read Single Block"), pane);
        cmdReadMultipleBlocks = new QPushButton(QStringLiteral("Read Multiple Blocks"), pane);
        cmdStopCommand = new QPushButton(QStringLiteral("STOP"), pane);
        tw::StopButton(cmdStopCommand);
        // STOP is hidden except during a run. Its place is kept while it is hidden, or the pane's
        // grid would shift at the start and end of every read.
        QSizePolicy keep = cmdStopCommand->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        cmdStopCommand->setSizePolicy(keep);
        l->addWidget(new QLabel(QStringLiteral("RF block "), pane), 0, 0);
        l->addWidget(txtUserSingleAddress[0], 0, 1);
        l->addWidget(txtUserSingleAddress[1], 0, 2);
        l->addWidget(cmdReadSingleBlock, 0, 3);
        l->addWidget(new QLabel(QStringLiteral("Address Block"), pane), 1, 0);
        l->addWidget(txtUserReadMultipleAddress[0], 1, 1);
        l->addWidget(new QLabel(QStringLiteral("Blocks Number"), pane), 1, 2);
        l->addWidget(cboReadMultipleBlocksNumber, 1, 3);
        l->addWidget(cmdReadMultipleBlocks, 1, 4);
        l->addWidget(chkExtendedOption, 2, 0, 1, 2);
        cmdSendEOF[1] = new QPushButton(QStringLiteral("send EOF"), pane);
        l->addWidget(cmdSendEOF[1], 2, 2, 1, 2);
        l->addWidget(cmdStopCommand, 2, 4);
        cmdShowWriteSingleBlockData = new QPushButton(QStringLiteral("Write Single Block"), pane);
        cmdShowWriteMultipleBlocksData = new QPushButton(QStringLiteral("Write Multiple Blocks"), pane);
        txtUserWriteMultipleAddress[0] = AddressBox(pane, kFromTip);
        txtUserWriteMultipleAddress[1] = AddressBox(pane, kToTip);
        txtUserWriteMultipleAddress[1]->setVisible(false);
        l->addWidget(cmdShowWriteSingleBlockData, 0, 4);
        l->addWidget(new QLabel(QStringLiteral("Address Block"), pane), 3, 0);
        l->addWidget(txtUserWriteMultipleAddress[0], 3, 1);
        l->addWidget(new QLabel(QStringLiteral("Blocks Number"), pane), 3, 2);
        l->addWidget(cboWriteMultipleBlocksNumber, 3, 3);
        l->addWidget(cmdShowWriteMultipleBlocksData, 3, 4);
        cmdLockBlock = new QPushButton(QStringLiteral("Lock Block"), pane);
        cmdGetMultipleBlockSecurityStatus = new QPushButton(QStringLiteral("Get Multiple Blocks Security Status"), pane);
        // Form_Load lists only blocks 00 and 01, so the list is made editable to let another block
        // number be typed.
        cboLockBlockNumber->setEditable(true);
        l->addWidget(new QLabel(QStringLiteral("Block Number"), pane), 4, 2);
        l->addWidget(cboLockBlockNumber, 4, 3);
        l->addWidget(cmdLockBlock, 4, 4);
        // Under Lock Block, the other command on the blocks' security: the columns then
        // keep the extended and fast captions of the reads within the window's width.
        l->addWidget(cmdGetMultipleBlockSecurityStatus, 5, 3, 1, 2);
        l->setRowStretch(6, 1);
        l->setColumnStretch(5, 1);
    }
    buildMailboxPane(FraMode[5]);
    buildInfoPane(FraMode[2]);
    buildPasswordPane(FraMode[6]);
    buildRegisterPanes();
    // FTM DEMOS
    {
        QWidget* pane = FraMode[8];
        auto* l = new QGridLayout(pane);
        FraWarningFirmwareXMV2 = new QGroupBox(QStringLiteral("DEMO PERFORMANCE LIMITED"), pane);
        auto* w = new QVBoxLayout(FraWarningFirmwareXMV2);
        lblWarningFirmware = new QLabel(
            QStringLiteral("The QMC32 firmware of your QA70NX demonstration board is not up to date. Fast "
                           "Transfer Mode demos are limited to 56 bytes during demos. To allow up to 256 bytes, "
                           "please update your firmware wih the lastest revision available on "
                           "www.qa70nx.example (QMC32-FW)."),
            FraWarningFirmwareXMV2);
        lblWarningXMV2 = new QLabel(
            QStringLiteral("Your QA70NX demonstration board is based on XMV2 IC (IDN=NFC KQ7VLMR2). Fast "
                           "Transfer Mode demos will be limited to 56 bytes during transfers. To be able to allow "
                           "up to 256 bytes data transfer, please use a QA70NX demonstartion board with a XMV4 IC "
                           "(IDN=NFC KQ7VLMR4)."),
            FraWarningFirmwareXMV2);
        for (QLabel* label : {lblWarningFirmware, lblWarningXMV2}) {
            label->setWordWrap(true);
            w->addWidget(label);
        }
        cbo_FWUDemo_NbBytesByFrame = new QComboBox(pane);
        cboTempo = new QComboBox(pane);
        l->addWidget(FraWarningFirmwareXMV2, 0, 0, 1, 4);
        Label13 = new QLabel(QString::fromLatin1(revision_.demoFrameSizeCaption), pane);
        Label19 = new QLabel(QString::fromLatin1(revision_.demoTempoCaption), pane);
        l->addWidget(Label13, 1, 0);
        l->addWidget(cbo_FWUDemo_NbBytesByFrame, 1, 1);
        l->addWidget(Label19, 1, 2);
        l->addWidget(cboTempo, 1, 3);
        demoPanel = new dyntag::DynTagDemoPanel(*this, pane);
        l->addWidget(demoPanel, 2, 0, 1, 5);
        l->setContentsMargins(0, 2, 0, 2);
        l->setVerticalSpacing(4);
        l->setRowStretch(3, 1);
        l->setColumnStretch(4, 1);
    }
    // FILE TRANSFER
    {
        auto* l = new QVBoxLayout(FraMode[9]);
        memoryFilePanel = new dyntag::MemoryFilePanel(*this, FraMode[9]);
        l->addWidget(memoryFilePanel);
        // These are the panel's own boxes under a second name. Form_Load sets their width and
        // their range through it, so the panel has to be built first.
        txtTransferFileAddress = memoryFilePanel->txtTransferFileAddress;
    }

    // The panes stand under the tab strip without margins of their own at the sides, so
    // that their frames keep their buttons' fast captions within the window's width.
    for (int i = 1; i <= 9; ++i)
        if (QLayout* l = FraMode[i]->layout())
            l->setContentsMargins(0, 2, 0, 2);

    lstReadView = iso15693::MemoryList::NewView(this);
    lstReadView->setFont(tw::CourierNew());
    lstReadView->setToolTip(QStringLiteral("Use the arrow keys and PgUp-PgDwn keys to navigate in memory."));
    // The keys page by sixteen lines: the list shows all sixteen, so that no line of a
    // page is out of view and the list needs no scroll bar of its own beside the buffer's.
    tw::KeepListRows(lstReadView, iso15693::MemoryList::kLines);
    memoryList_.setList(lstReadView);
    // The mailbox pane lists four message bytes a line, at one-byte addresses.
    memoryList_.setLineRule([] {
        return tw::App().gCurrentTab == 5 ? iso15693::MemoryList::LineRule{4, 0xFF, 2} : iso15693::MemoryList::LineRule{};
    });

    FraLog = new QGroupBox(QStringLiteral("LOG"), this);
    {
        auto* l = new QGridLayout(FraLog);
        // The pane belongs to log_, which creates it and writes to it. Here it is only given a
        // parent and a place in the window.
        rtfVX40GRLogEdit = log_.pane();
        rtfVX40GRLogEdit->setParent(FraLog);
        cmdSaveLog = new QPushButton(QStringLiteral("Save Log"), FraLog);
        cmdClearLog = new QPushButton(QStringLiteral("Clear Log"), FraLog);
        lblLoopCount = new QLabel(FraLog);
        cmdRF_ON = new QPushButton(QStringLiteral("RF ON"), FraLog);
        cmdRF_OFF = new QPushButton(QStringLiteral("RF OFF"), FraLog);
        cmdRFpor = new QPushButton(QStringLiteral("Launch RF POR"), FraLog);
        // PaneShown hides these two on the demo pane. They keep their room while hidden, so the
        // buttons to their right stay where they are.
        for (QPushButton* b : {cmdRF_ON, cmdRF_OFF}) {
            QSizePolicy keep = b->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            b->setSizePolicy(keep);
        }
        // The buttons stand in a row under the pane, so that the pane beside the read
        // view is as wide as a request and its answer; the sixteen lines of the view
        // leave it more than its least lines in height.
        tw::KeepLogLines(rtfVX40GRLogEdit);
        tw::KeepLogWidth(rtfVX40GRLogEdit);
        l->setVerticalSpacing(4);
        // The counter numbers the columns as the widgets go in. Six widgets fill columns 0 to 5
        // and leave it at 6, so the log pane spans seven columns and the empty column 6 takes the
        // spare width, which packs the buttons to the left. A widget added to the list moves all
        // of this along by itself.
        int column = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{cmdRF_ON, cmdRF_OFF, cmdRFpor, cmdSaveLog, cmdClearLog,
                                                          lblLoopCount})
            l->addWidget(w, 1, column++);
        l->addWidget(rtfVX40GRLogEdit, 0, 0, 1, column + 1);
        l->setRowStretch(0, 1);
        l->setColumnStretch(column, 1);
    }

    FraDataRate = buildDataRateFrame();
    root->addWidget(frmWriteTime, 0, 0);
    root->addWidget(exchange, 0, 1);
    root->addWidget(FraDataRate, 0, 2);
    root->addWidget(tabStripchoice, 1, 0, 1, 3);
    root->addWidget(panes, 2, 0, 1, 3);
    // The write panel opens in the read view's place, so that the log beside them keeps
    // the width of a request and its answer. The place keeps its size while either or
    // neither shows: nothing moves when they show or hide.
    auto* shared = new QWidget(this);
    auto* place = new QStackedLayout(shared);
    // Both widgets lie in the same place and the layout hides neither. HolderUnderPanel below
    // makes sure that the holder is hidden while the panel shows.
    place->setStackingMode(QStackedLayout::StackAll);
    auto* viewHolder = new QWidget(shared);
    auto* holds = new QVBoxLayout(viewHolder);
    holds->setContentsMargins(0, 0, 0, 0);
    holds->addWidget(lstReadView);
    // The view is also hidden on its own, inside its holder: from Form_Load until the first read,
    // and after a read that failed. It needs its own retained size for those times, because the
    // holder's visibility does not change then.
    QSizePolicy keep = lstReadView->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lstReadView->setSizePolicy(keep);
    fraPageWrite = new dyntag::DataInPagePanel(4, 8, 1, shared, dyntag::DataInPagePanel::Buttons::OneUnderTheOther);
    place->addWidget(viewHolder);
    place->addWidget(fraPageWrite);
    // The pointer is not kept, since the panel owns the filter.
    new HolderUnderPanel(viewHolder, fraPageWrite);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(shared);
    bottom->addWidget(FraLog, 1);
    root->addLayout(bottom, 3, 0, 1, 3);
    root->setRowStretch(2, 1);
    root->setRowStretch(3, 1);
    root->setColumnStretch(1, 1);
}

// Runs once, after buildControls, because everything connected or collected here must already
// exist. collectCommands has to come before the first run of a command, as EnableTagCommands works
// from the lists that it fills.
void frmQA70NX_VX40GR_UI::connectHandlers()
{
    ConnectFamilyHandlers();
    SetTabPanes({FraMode.begin(), FraMode.end()}, fraPageWrite, fraPageWrite->mskFillPage);
    connectInventoryPane();
    connectDataRateAndRf();
    connectWritePanel();
    connectMailboxPane();
    connectRegisterPanes();
    connectInfoAndLocks();
    collectCommands();
    applyRevisionGridLabels();
    connect(chkExtendedOption, &QCheckBox::clicked, this, [this] { chkExtendedOption_Click(); });
    connect(lstReadView, &QListWidget::itemDoubleClicked, this, [this] { lstReadView_DblClick(); });
    for (QLineEdit* box : addressBoxes())
        iso15693::WatchAddressBox(box);
    for (QLineEdit* box : {txtCFGAddress, txtMSGAddress})
        iso15693::WatchHexBox(box, [box] { iso15693::ByteBox_LostFocus(box); });
    // Installed after the hex filters, so that it sees the boxes' events first.
    for (QLineEdit* box : {txtCFGAddress, txtUserSingleAddress[0], txtUserSingleAddress[1]})
        box->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Load and unload

bool frmQA70NX_VX40GR_UI::fastOption() const { return chkFastOption->isChecked(); }

// The answer is worked out from the product's reference at each call. Form_Load removes tabs by it
// and paneOfTab later maps the remaining ones by it, so the reference must stay the same while the
// window is open, or tabs would open the wrong panes.
bool frmQA70NX_VX40GR_UI::vx40gmLayout() const
{
    const QString& ref = tw::App().gProduct.Reference;
    return ref == u"VX40GM16K" || ref == u"VX40GM64K";
}

// Puts the controls and the shared state into their starting condition and then starts the reader.
// The order matters in several places: the product's last block is saved before it is overwritten,
// the tier is known before tabs are removed, and the reader comes last.
void frmQA70NX_VX40GR_UI::Form_Load()
{
    tw::AppState& app = tw::App();
    // The polling box is read by the demos but never offered: they poll where they must.
    demoPanel->chkWithPoillingOnRegister->setVisible(false);
    resize(951, 697);
    move(16, 16);
    app.gDemoCommandCode = QStringLiteral("03");
    // The window and the link each hold the data rate. Both start from the same code, so that the
    // choice shown and the rate in use agree.
    bytDataRate = 1;
    link_.DataRateCode = 1;
    // This is only a first value: applyTier, further down, replaces it with the limit from the
    // tier's row.
    app.gMaxBlocksPerRead = 32;
    log_.ClearLog();
    rtfVX40GRLogEdit->setVisible(true);
    boolInventoryLoop = false;
    // The product's true last block is saved before 255 replaces it, because without extended
    // commands an address has one byte. chkExtendedOption_Click puts the saved value back when the
    // box is ticked, so swapping these two lines would lose the upper blocks for good.
    lngProductLastPageIndex = app.gLastPageIndex;
    app.gLastPageIndex = 255;

    FillNumbers(cboWriteMultipleBlocksNumber, 1, 4, 4);
    cboLockBlockNumber->clear();
    cboLockBlockNumber->addItems({QStringLiteral("00"), QStringLiteral("01")});
    cboPasswordNumber->clear();
    for (int i = 0; i < revision_.passwordNumberCount; ++i)
        cboPasswordNumber->addItem(QString::fromLatin1(revision_.passwordNumbers[i]));

    // The last block follows from the density in kbit, with blocks of four bytes. For 4 kbit that
    // is 512 bytes or 128 blocks, so 7F is the last one. For 16 kbit it is 512 blocks, up to 01FF,
    // and for 64 kbit 2048 blocks, up to 07FF. The two larger sizes need four digits.
    switch (app.gProduct.Density) {
    case 4:
        // The address length is set before the text in each case, since a line edit cuts off text
        // longer than its limit.
        boolIsExtendedProduct = false;
        txtTransferFileAddress[0]->setMaxLength(2);
        txtTransferFileAddress[0]->setText(QStringLiteral("00"));
        txtTransferFileAddress[1]->setMaxLength(2);
        txtTransferFileAddress[1]->setText(QStringLiteral("7F"));
        break;
    case 16:
    case 64:
        boolIsExtendedProduct = true;
        txtTransferFileAddress[0]->setMaxLength(4);
        txtTransferFileAddress[0]->setText(QStringLiteral("0000"));
        txtTransferFileAddress[1]->setMaxLength(4);
        txtTransferFileAddress[1]->setText(app.gProduct.Density == 16 ? QStringLiteral("01FF") : QStringLiteral("07FF"));
        break;
    // Any other density leaves the boxes and boolIsExtendedProduct as they were.
    default:
        break;
    }
    // The &EEPROM "to" box: the last block that one-byte addresses reach.
    txtUserSingleAddress[1]->setText(tw::HexFormatN(std::min<qint32>(lngProductLastPageIndex, 255), 2));

    // Sets tier_, which the removal of the demo tab below and readerSetUp at the end both depend
    // on.
    applyTier();

    app.gCurrentTab = 1;
    app.gReadViewTop = 1;
    app.gRequestFlagsBase = 0;
    // Tab 7 leads to pane 8, the demos. It goes when the revision's demos need long frames and the
    // reader is in the lowest tier.
    if (tier_ == 32 && revision_.demoTabNeedsLongFrames)
        tabStripchoice->removeTab(7);
    if (vx40gmLayout()) {
        // Highest first, so the lower indices stay where they are.
        for (int tab : {7, 6, 4})
            tabStripchoice->removeTab(tab);
    }
    tabStripchoice->setCurrentIndex(0);
    // The panes are set by hand because the tab strip sends no change signal when tab 0 is already
    // the current one.
    for (int i = 1; i <= 9; ++i)
        FraMode[i]->setVisible(i == 1);
    lstReadView->clear();
    // The read view shows once a command lists into it.
    lstReadView->setVisible(false);
    cmdStopCommand->setVisible(false);

    txtTransponderUID->setText(QStringLiteral("Transponder UID"));
    fraPageWrite->setVisible(false);
    fraPageWriteMSG->setVisible(false);
    txtCFGAddress->setText(QStringLiteral("00"));
    fillStaticRegisterGrid();
    LoadAnticollisionControls();
    lngCumulativeTagCount = 0;

    // Last, since it talks to the reader and uses the tier and the data rate set above.
    readerSetUp();
}

// Works out what the connected reader can do from its identification and the two software
// revisions, then sizes every list from that tier's row. Lists are refilled from scratch, so a
// choice made earlier in them is lost.
void frmQA70NX_VX40GR_UI::applyTier()
{
    tw::AppState& app = tw::App();
    tier_ = revision_.tierOf(app.gReaderIdn, app.gMcuRevision, app.gDllRevision);
    // The last character of the identification tells the two reader chips apart: an IDN ending in
    // KQ7VLMR4 is the XMV4.
    const bool xmv4 = app.gReaderIdn.endsWith(u'4');
    // The highest tier has no limit to warn about, so the whole box goes. In tier 251 the chip is
    // named as the cause. In tier 32 it depends on the chip: with an XMV4 the firmware is the
    // cause, otherwise the chip is.
    FraWarningFirmwareXMV2->setVisible(tier_ != 256);
    if (tier_ == 251) {
        lblWarningXMV2->setVisible(true);
        lblWarningFirmware->setVisible(false);
    } else if (tier_ == 32) {
        lblWarningFirmware->setVisible(xmv4);
        lblWarningXMV2->setVisible(!xmv4);
    }
    const dyntag::RevisionTier& row = revision_.tierRow(tier_);
    app.gMaxBlocksPerRead = row.maxBlocksPerRead;
    FillNumbers(cboReadMultipleBlocksNumber, 1, row.readMultipleBlocks, 1);
    lngFileTransferReadMultipleMaxBlocks = QString::fromLatin1(row.fileTransferBlocks);
    FillNumbers(cboWriteMultipleBlocksNumber, 1, 4, 4);
    FillNumbers(cboMSGreadNbBytes, 1, row.messageReadBytes, 1);
    FillNumbers(cboMSGwriteNbBytes, 1, row.messageWriteBytes, 1);
    // The number selected at the start comes from the row separately and need not be the largest
    // one offered.
    FillNumbers(cbo_FWUDemo_NbBytesByFrame, 1, row.bytesByFrame, row.bytesByFrameText);
    FillNumbers(cboTempo, 0, 20, revision_.demoTempoDefault);
}

// Echo, the ISO15693 select of the start data rate and the reader adjustments of its chip.
void frmQA70NX_VX40GR_UI::readerSetUp()
{
    link_.WindowStartUp(tier_ == 256);
}

// ---------------------------------------------------------------------------
// Tab strip and command enabling

int frmQA70NX_VX40GR_UI::paneOfTab(int tabIndex) const
{
    // These are the panes left when tabs 7, 6 and 4 are taken out of nine: tabs 0, 1, 2, 3, 5 and
    // 8 remain, which are panes 1, 2, 3, 4, 6 and 9. So tab 4 now opens pane 6. A change to the
    // tabs that Form_Load removes has to be made here too.
    static constexpr int kGmPanes[] = {1, 2, 3, 4, 6, 9};
    if (vx40gmLayout())
        return tabIndex >= 0 && tabIndex < 6 ? kGmPanes[tabIndex] : 1;
    // An index outside the strip gives pane 1. That covers the -1 with which a tab bar reports
    // that no tab is current.
    return tabIndex >= 0 && tabIndex < revision_.tabCount ? tabIndex + 1 : 1;
}

void frmQA70NX_VX40GR_UI::PaneShown(int pane)
{
    // The demo pane has its own log management and no field buttons.
    const bool demos = pane == 8;
    cmdRF_ON->setVisible(!demos);
    cmdRF_OFF->setVisible(!demos);
    txt_VX40GR_answer_Explanation->setVisible(!demos);
    // For such a revision the fast box shows on the demo pane only while demo 3 is chosen, and on
    // every other pane regardless. Other revisions leave its visibility alone.
    if (revision_.fastBoxFollowsDemoChoice)
        chkFastOption->setVisible(!demos || demoPanel->optDemo[3]->isChecked());
}

// Sorts the controls into the lists that decide what is enabled during a run and in fast mode,
// then applies the revision's captions. alwaysSwitched_ goes off and on with each run. fastKeeps_
// does so only while the fast box is unticked. noFastForm_ names the commands that cannot be sent
// at the fast rate. A new command button has to be entered in the lists that fit it.
void frmQA70NX_VX40GR_UI::collectCommands()
{
    fastKeeps_ = {cmdInventory, chkInventoryAFIOptions, txtInventoryOptionalAFI, optInventorySlot[0],
                  optInventorySlot[1], txtInventoryMaskLenght, cmdAntiCollisionVX40GR, cmdAntiCollisionVX40GR_NoErase,
                  chkAnticollisionAddTags, cmdEraseInventoryResponseField, cmdStayQuiet, cmdSelect, cmdResetToReady,
                  lblChoosenTag, lstTransponderUID, cmd_VX40GR_SendFrame, txt_VX40GR_AnyFrame,
                  txtUserSingleAddress[0], txtUserSingleAddress[1], txtUserReadMultipleAddress[0],
                  txtUserReadMultipleAddress[1], cboReadMultipleBlocksNumber, cboWriteMultipleBlocksNumber,
                  chkOptionFlag, cmdSaveLog, cmdClearLog, cmdShowWriteSingleBlockData,
                  cmdShowWriteMultipleBlocksData, txtUserWriteMultipleAddress[0], txtUserWriteMultipleAddress[1],
                  cmdShowPresentPasswordData, cmdShowWritePasswordData, cmdManageGPO[0], cmdManageGPO[1],
                  cmdManageGPO[2], cmdLockBlock, cmdGetMultipleBlockSecurityStatus, FraAFI, FraDSFID,
                  cmdGetSystemInfo, lstSystemInfo};
    for (QLineEdit* box : txtInventoryMaskValue)
        fastKeeps_ << box;
    alwaysSwitched_ = {tabStripchoice, FraDataRate, frmWriteTime, cmdReadSingleBlock, cmdReadMultipleBlocks,
                       chkExtendedOption, cmdRFpor, cmdShowWriteDYNCFGData0x02, cmdShowWriteDYNCFGData0x0D,
                       cmdReadMSG, cmdReadMSGLEN, cmdShowWriteMSGData, cmdReadDYNCFG[1], cmdReadDYNCFG[3],
                       cmdReadDYNCFG[4]};
    noFastForm_ = {cmdInventory, FraInventoryMultiTags, cmdAntiCollisionVX40GR, cmdAntiCollisionVX40GR_NoErase,
                   cmdSelect, cmdStayQuiet, cmdResetToReady, cmdShowWriteCFGData, cmdShowWriteSingleBlockData,
                   cmdShowWriteMultipleBlocksData, cmdShowPresentPasswordData, cmdShowWritePasswordData,
                   cmdManageGPO[0], cmdManageGPO[1], cmdManageGPO[2], cmdReadAllCFG, cmdReadCFG,
                   cmdGetMultipleBlockSecurityStatus, cmdWriteDSFID, cmdLockDSFID, cmdWriteAFI, cmdLockAFI,
                   cmdGetSystemInfo, cmdExtendedGetSystemInfo, cmdLockBlock};
    // The revision's own captions; those with a fast form keep them as their normal captions.
    using dyntag::Caption;
    const std::pair<Caption, QPushButton*> buttons[] = {
        {Caption::ReadMessageLength, cmdReadMSGLEN},
        {Caption::ReadMessage, cmdReadMSG},
        {Caption::WriteMessage, cmdShowWriteMSGData},
        {Caption::ReadConfiguration, cmdReadCFG},
        {Caption::ReadAllConfiguration, cmdReadAllCFG},
        {Caption::WriteConfiguration, cmdShowWriteCFGData},
        {Caption::ReadMbCtrl, cmdReadDYNCFG[3]},
        {Caption::WriteMbCtrl, cmdShowWriteDYNCFGData0x0D},
        {Caption::ReadEhCtrl, cmdReadDYNCFG[1]},
        {Caption::WriteEhCtrl, cmdShowWriteDYNCFGData0x02},
        {Caption::ReadGpoCtrl, cmdReadDYNCFG[4]},
        {Caption::SendGpoInterrupt, cmdManageGPO[0]},
        {Caption::SetGpo, cmdManageGPO[1]},
        {Caption::ResetGpo, cmdManageGPO[2]},
        {Caption::BlockSecurityStatus, cmdGetMultipleBlockSecurityStatus},
    };
    fastCaptions_.clear();
    for (const auto& [slot, button] : buttons) {
        // A revision without a caption of its own for a button has null here, and the button keeps
        // the text and the lists it already has.
        const dyntag::ButtonCaption* own = revision_.caption(slot);
        if (!own || !button)
            continue;
        button->setText(QString::fromLatin1(own->text));
        // The normal caption is stored beside the button, after the revision's text has been set,
        // so that unticking the fast box can bring that text back.
        if (own->fastForm)
            fastCaptions_.append({button, button->text()});
        // A command the revision has no fast form of is off while "Fast data rate" is ticked,
        // as the block writes are.
        else if (alwaysSwitched_.removeAll(button) > 0) {
            noFastForm_ << button;
            fastKeeps_ << button;
        }
    }
    // Labels have no fast form, so these only need their text replaced.
    const std::pair<Caption, QLabel*> labels[] = {
        {Caption::ConfigurationPointerLabel, Label10}, {Caption::MessageLengthLabel, lblReadMSGLen},
        {Caption::MessagePointerLabel, Label7},        {Caption::MessageReadCountLabel, Label4},
        {Caption::MessageWriteCountLabel, Label11},
    };
    for (const auto& [slot, label] : labels)
        if (const dyntag::ButtonCaption* own = revision_.caption(slot))
            label->setText(QString::fromLatin1(own->text));
}

// Called with false before a run and with true after it. While the fast box is ticked neither call
// touches fastKeeps_, so a command that is off for lack of a fast form is not switched on by the
// end of a run.
void frmQA70NX_VX40GR_UI::EnableTagCommands(bool enabled)
{
    for (QWidget* w : alwaysSwitched_)
        w->setEnabled(enabled);
    // In fast mode the commands without a fast form stay as the fast box left them.
    if (!chkFastOption->isChecked())
        for (QWidget* w : fastKeeps_)
            w->setEnabled(enabled);
    // Cleared at both ends of a run, so a STOP pressed during an earlier run cannot cut the next
    // one short. A caller that needs to know whether STOP was pressed has to look before the
    // commands are enabled again.
    tw::App().gStopRequested = false;
}

// ---------------------------------------------------------------------------
// Block reads

void frmQA70NX_VX40GR_UI::chkExtendedOption_Click()
{
    tw::AppState& app = tw::App();
    const bool extended = chkExtendedOption->isChecked();
    // This is the end of memory that cmdReadMultipleBlocks_Click wraps at, so ticking the box also
    // moves the point where a read runs on from block 0.
    app.gLastPageIndex = extended ? lngProductLastPageIndex : 255;
    const int width = extended ? 4 : 2;
    // Every box that names a block takes the new width, the write-multiple pair too: a
    // two-digit 02 left in extended mode would write blocks 0002 on instead of 0200.
    for (QLineEdit* box : addressBoxes()) {
        bool ok = false;
        // The value is read before the width changes, because setMaxLength cuts off longer text.
        // Going back to two digits keeps the low byte, so 0123 becomes 23, while going to four
        // turns 23 into 0023. Text that is not a hex number is not rewritten.
        const qint32 value = tw::HexValue(box->text(), &ok);
        box->setMaxLength(width);
        if (ok)
            box->setText(tw::HexFormatN(extended ? value : (value & 0xFF), width));
    }
    bool lockOk = false;
    // Taken before the list is refilled, which replaces the text. The left side of the test has to
    // stay first, as it is the call that sets lockOk.
    const bool lockOne = tw::HexValue(cboLockBlockNumber->currentText(), &lockOk) != 0 && lockOk;
    cboLockBlockNumber->clear();
    cboLockBlockNumber->addItems(extended ? QStringList{QStringLiteral("0000"), QStringLiteral("0001")}
                                          : QStringList{QStringLiteral("00"), QStringLiteral("01")});
    cboLockBlockNumber->setCurrentIndex(lockOne ? 1 : 0);
    const QString prefix = extended ? QStringLiteral("Extended ") : QString();
    showFastCaptions(chkFastOption->isChecked());
    cmdShowWriteSingleBlockData->setText(prefix + QStringLiteral("Write Single Block"));
    cmdShowWriteMultipleBlocksData->setText(prefix + QStringLiteral("Write Multiple Blocks"));
    // The revision's own caption replaces only the base text, and the prefix for extended commands
    // still goes in front of it.
    const dyntag::ButtonCaption* bss = revision_.caption(dyntag::Caption::BlockSecurityStatus);
    cmdGetMultipleBlockSecurityStatus->setText(
        prefix + (bss ? QString::fromLatin1(bss->text) : QStringLiteral("Get Multiple Blocks Security Status")));
    cmdLockBlock->setText(prefix + QStringLiteral("Lock Block"));
}

// The single list of boxes that hold a block address. connectHandlers watches these boxes and
// chkExtendedOption_Click changes their width, so an address box left out here would stay at two
// digits in extended mode.
std::array<QLineEdit*, 6> frmQA70NX_VX40GR_UI::addressBoxes() const
{
    return {txtUserSingleAddress[0],        txtUserSingleAddress[1],        txtUserReadMultipleAddress[0],
            txtUserReadMultipleAddress[1],  txtUserWriteMultipleAddress[0], txtUserWriteMultipleAddress[1]};
}

// The frame around every block read. It takes the busy flag, switches the commands and the view
// off, runs the read and puts everything back. The read may return early at any point, for
// instance on a bad address, since the restoring is done here and not in the read.
void frmQA70NX_VX40GR_UI::runRead(const std::function<void()>& read)
{
    // STOP can only work if clicks are handled during a run, so another command may be asked for
    // before the first has returned. The guard tests false then, and the second one is dropped
    // before it touches any control.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    lblLoopCount->setText(QString());
    lstReadView->setEnabled(false);
    EnableTagCommands(false);
    tw::ShowStopOnceAFrameHasRun(cmdStopCommand);
    pointer_.set(true);
    tw::App().gWriteUserMode = 0;
    read();
    EnableTagCommands(true);
    lstReadView->setEnabled(true);
    tw::HideStop(cmdStopCommand);
    pointer_.set(false);
}

// The range of a read's address boxes, checked and rewritten; the view emptied for it.
std::optional<iso15693::BlockRange> frmQA70NX_VX40GR_UI::startRead(const std::array<QLineEdit*, 2>& boxes)
{
    // An empty result means that the boxes gave no usable range. The caller then returns without
    // sending anything, and the view keeps its earlier lines because it is cleared only further
    // down.
    std::optional<iso15693::BlockRange> range = iso15693::ReadBlockRange(boxes[0], boxes[1]);
    if (!range)
        return range;
    // Comparing the arrays compares the box pointers, so this asks which pair was passed in, not
    // what the boxes contain. Only the single-block pair goes through the extra check.
    if (boxes == txtUserSingleAddress && extendedRangeRefused(boxes))
        return std::nullopt;
    tw::AppState& app = tw::App();
    app.gCmdBlockBytes = app.gBlockSizeBytes;
    lstReadView->clear();
    lstReadView->setVisible(true);
    lblWriteTime->setText(QString());
    return range;
}

void frmQA70NX_VX40GR_UI::cmdReadSingleBlock_Click()
{
    // The extended and fast boxes together choose one of four commands, all with the same
    // arguments. A negative result lists nothing, and the view stays empty as startRead left it.
    runRead([this] {
        const std::optional<iso15693::BlockRange> range = startRead(txtUserSingleAddress);
        if (!range)
            return;
        tw::AppState& app = tw::App();
        const qint32 bytes = app.gProduct.PageSize;
        const bool extended = chkExtendedOption->isChecked();
        qint32 result = 0;
        if (chkFastOption->isChecked())
            result = extended ? commands_.ISO15693_FastExtendedReadSingleBlock(range->first, range->count, bytes)
                              : commands_.ISO15693_FastReadSingleBlock(range->first, range->count, bytes);
        else
            result = extended ? commands_.ISO15693_ExtendedReadSingleBlock(range->first, range->count, bytes)
                              : commands_.ISO15693_ReadSingleBlock(range->first, range->count, bytes);
        if (result >= 0)
            memoryList_.Fill(range->first, range->count);
    });
}

void frmQA70NX_VX40GR_UI::cmdReadMultipleBlocks_Click()
{
    runRead([this] {
        const std::optional<iso15693::BlockRange> range = startRead(txtUserReadMultipleAddress);
        if (!range)
            return;
        tw::AppState& app = tw::App();
        const qint32 first = range->first;
        // The count comes from the list, not from the range: the second address box of this pair
        // is hidden, so only range->first is used here.
        const qint32 count = cboReadMultipleBlocksNumber->currentText().toInt();
        const qint32 bytes = app.gProduct.PageSize;
        const bool extended = chkExtendedOption->isChecked();
        const bool fast = chkFastOption->isChecked();
        auto read = [&](qint32 from, qint32 n) {
            if (extended)
                return fast ? commands_.ISO15693_FastExtendedReadMultipleBlocks(from, n, bytes)
                            : commands_.ISO15693_ExtendedReadMultipleBlocks(from, n, bytes);
            return fast ? commands_.ISO15693_FastReadMultipleBlocks(from, n, bytes)
                        : commands_.ISO15693_ReadMultipleBlocks(from, n, bytes);
        };
        // Cleared once, ahead of both requests. Clearing between them would drop the blocks of the
        // first.
        app.gTagMemory.Clear();
        // A range past the last block runs on from block 0 in a second request, so every
        // line holds the block its address names.
        const qint32 toEnd = app.gLastPageIndex + 1 - first;
        // With a last block of 255, a start at FE and a count of 4, toEnd is 2: this request reads
        // blocks 254 and 255, and the next one reads 0 and 1. When the count fits, min() leaves it
        // whole and no second request follows.
        qint32 result = read(first, std::min(count, toEnd));
        // The second request is sent only if the first succeeded and STOP has not been pressed.
        // Its result then replaces the first, so the checks below judge the last request sent.
        if (count > toEnd && result >= 0 && !app.gStopRequested)
            result = read(0, count - toEnd);
        if (result == -1 || app.gStopRequested) {
            lstReadView->setEnabled(false);
            return;
        }
        Yield();
        // A failed read hides the view instead of showing empty lines. startRead shows it again at
        // the next read.
        if (result < 0)
            lstReadView->setVisible(false);
        else
            memoryList_.Fill(first, count);
        Yield();
    });
}

// ---------------------------------------------------------------------------
// DynTagHost

bool frmQA70NX_VX40GR_UI::selectFlag() const { return chk_Select_Address_flag[0]->isChecked(); }
// Entry 0 of the pair is the select flag and entry 1 the address flag. They are read from the
// boxes at each call and kept nowhere else, so a tick changed between two commands counts for the
// second.
bool frmQA70NX_VX40GR_UI::addressFlag() const { return chk_Select_Address_flag[1]->isChecked(); }
bool frmQA70NX_VX40GR_UI::optionFlag() const { return chkOptionFlag->isChecked(); }
QString frmQA70NX_VX40GR_UI::answerBoxText() const { return txt_VX40GR_answer->text(); }
QString frmQA70NX_VX40GR_UI::explanation() const { return txt_VX40GR_answer_Explanation->text(); }
// PaneShown hides this box on the demo pane, but text set meanwhile is kept and explanation()
// still returns it.
void frmQA70NX_VX40GR_UI::setExplanation(const QString& text) { txt_VX40GR_answer_Explanation->setText(text); }
// Shares its label with startRead, which empties it so that a read does not stand beside the time
// of an earlier write.
void frmQA70NX_VX40GR_UI::setWriteTime(const QString& text) { lblWriteTime->setText(text); }

// Only sets flags: the demo and inventory loops end when they next look at them, not during this
// call. The two flags work in opposite senses, one asking for a stop and the other allowing the
// loop to go on.
void frmQA70NX_VX40GR_UI::EndLoopsOnUnload()
{
    boolDemoStop = true;
    boolInventoryLoop = false;
}

void frmQA70NX_VX40GR_UI::StopOwnRunsOnClose()
{
    // A demo stops by its own flag alone, the one its stop buttons set.
    boolDemoStop = true;
}

// Sets the running total back to zero, the value it also gets in Form_Load.
void frmQA70NX_VX40GR_UI::ResetTagCounts()
{
    lngCumulativeTagCount = 0;
}
