/*
 * Builds the window's controls, connects them and brings both the screen and the reader to their
 * starting state. The constructor runs these stages in a fixed order, because the load fills and
 * hides controls that must already exist. Afterwards control comes in through the connected click
 * handlers and through eventFilter, which routes keys and focus changes to the methods of the
 * boxes concerned. Values such as the current tab, the stop request and the read limit live in
 * tw::App(), outside the window. FastModeControls links the fast option with EnableTagCommands.
 */
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

#include "shell/SetIfChanged.h"
#include "widgets/FrameBoxes.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/FirmwareRevision.h"
#include "shell/GridColumns.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/Fonts.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"
#include "shell/LogView.h"
#include "shell/MaskBox.h"
#include "vx40gm/Vx40gmFrames.h"
#include "vx40gm/Vx40gmWidgets.h"

using iso15693::Yield;
using namespace vx40gm::widgets;

namespace {

// The order is that of the pages in FraMode, which counts from 1: caption 0 belongs to FraMode[1],
// caption 5 to FraMode[6]. A caption moved here without its page would open the wrong one.
const char* const kTabCaptions[] = {"INVENTORY", "AFI DSFID INFO", "USER AREA", "CONFIGURATION", "EAS", "KILL"};

// The configuration-register grid as the load writes it: ID and name in the first row of
// each register, one row per bit field. " " stands for a cell holding one blank.
struct GridRow {
    // Set in the first row of a register; the further rows of the same register leave it blank.
    const char* id;
    const char* name;
    // The bit range as shown text only. The characters really cut from a read come from the field
    // table behind RegisterCells, so a change of range has to be made in both places.
    const char* bits;
    const char* description;
};
// Entry r fills grid row r + 1, below the headings. RegisterCells addresses its cells by the same
// row numbers, so the order and the number of rows must agree with its table: the KID is entry 15
// here and row 16 there.
constexpr GridRow kGridRows[] = {
    {"    0h", "AREA 1 SECURITY ATTRIBUTE", "  [1:0]]", "ASS ZONE 1 ACCESS RIGHTS"},
    {" ", "", "  [2]", "AREA CONFIGURATION"},
    {" ", "", "  [7:3]", "RFU"},
    {"    1h", "AREA 2 SECURITY ATTRUBUTE", "  [1:0]", "ASS ZONE 2 ACCESS RIGHTS"},
    {"", "", "  [7:2]", "RFU"},
    {"    2h", "EAS SECURITY ACTIVATION", "  [0:0]", "AES WRITE PROTECTION"},
    {"", "", "  [7:1]", "RFU"},
    {"    3h", "COUNTER CONFIGURATION", "  [0:0]", "COUNTER ENABLE"},
    {"", "", "  [1:1]", "COUNTER CLEARED"},
    {"", "", "  [7:2]", "RFU"},
    {"    4h", "COUNTER VALUE", " [15:0]", "COUNTER VALUE"},
    {"    5h", "TAMPER CONFIGURATION", "  [0:0]", "STATE OF TAMPER"},
    {"", "", "  [7:1]", "RFU"},
    {"    6h", "LOCK CONFIGURATION", "  [0:0]", "LOCK STATUS"},
    {"", "", "  [7:1]", "RFU"},
    {"    7h", "KID", "  [7:0]", "KID"},
};
// One heading per grid column. DATA, column 3, has no member in GridRow because its text comes
// from reads.
const char* const kGridHeadings[] = {"CFG ID", "CFG IDENTIFICATION", "  BITS", "DATA", "DESCRITION"};
constexpr int kGridWidthsTwips[] = {700, 2450, 750, 900, 3200};

// Fifteen twips make one pixel, and adding 7 rounds to the nearest: 1575 gives 105, and 250 gives
// 257 / 15 = 17. It is meant for lengths of zero or more, since integer division cuts towards
// zero.
constexpr int Px(int twips) { return (twips + 7) / 15; }

} // namespace

// The block formatter handed to the base class holds the window pointer and reads
// viewAddressDigits_ at each call, so a later change in the number of digits reaches it without
// handing over a new formatter.
frmQA70NX_VX40GM_UI::frmQA70NX_VX40GM_UI(QWidget* parent)
    : Iso15693FamilyWindow(tw::LinkWindow::frmQA70NX_VX40GM_UI, Iso15693FamilyRow{.tabEndsAutoLoop = false},
                           [this](qint32 block) { return tw::HexFormatN(block, viewAddressDigits_); }, parent)
{
    setObjectName(QStringLiteral("frmQA70NX_VX40GM_UI"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    // This window compares the stored library revision with the number 1.2 itself.
    link_.LongFrameLeastDllRevision = 2;
    log_.SetRemembersLogFolder(true);
    // The order matters: connectHandlers dereferences the controls made here, and Form_Load writes
    // texts, lists and visibility into them and ends by talking to the reader.
    buildControls();
    connectHandlers();
    Form_Load();
}

// The unload runs in this destructor's body, while the members are still alive and the child
// widgets are not yet deleted; QWidget's own destructor removes those afterwards.
frmQA70NX_VX40GM_UI::~frmQA70NX_VX40GM_UI()
{
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_VX40GM_UI::buildControls()
{
    auto* root = new QGridLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setVerticalSpacing(4);

    BuildTagInformation(&chkOptionFlag, true, QStringLiteral("Transponder UID"));
    txtTransponderUID->setAlignment(Qt::AlignCenter);
    txtTransponderUID->setMinimumWidth(TextWidth(txtTransponderUID, QStringLiteral("TRANSPONDER UIDW")));

    FraDataRate = new QGroupBox(QStringLiteral(" Data Rate"), this);
    {
        auto* l = new QGridLayout(FraDataRate);
        // Both sets of radio buttons share one parent, where Qt would treat them as a single
        // exclusive set. Two button groups keep the rate and the percentage independent of each
        // other.
        dataRateGroup_ = new QButtonGroup(this);
        const char* const rates[] = {"Low", "High", "Low two SC", "High two SC"};
        for (int i = 0; i < 4; ++i) {
            optDataRate[i] = new QRadioButton(QString::fromLatin1(rates[i]), FraDataRate);
            // The id is the array index and is what idClicked later passes to optDataRate_Click.
            dataRateGroup_->addButton(optDataRate[i], i);
            // Fills column by column: "Low" and "High" stand in column 1, the two "two SC" rates
            // in column 2. Column 0 is left for the percentages.
            l->addWidget(optDataRate[i], i % 2, 1 + i / 2);
        }
        optDataRate[1]->setChecked(true);
        pourcentGroup_ = new QButtonGroup(this);
        optPourcent[0] = new QRadioButton(QStringLiteral("10%"), FraDataRate);
        optPourcent[1] = new QRadioButton(QStringLiteral("100%"), FraDataRate);
        pourcentGroup_->addButton(optPourcent[0], 0);
        pourcentGroup_->addButton(optPourcent[1], 1);
        optPourcent[0]->setChecked(true);
        l->addWidget(optPourcent[0], 0, 0);
        l->addWidget(optPourcent[1], 1, 0);
        chkFastOption = new QCheckBox(QStringLiteral("Fast data rate"), FraDataRate);
        l->addWidget(chkFastOption, 2, 0, 1, 3);
    }

    QGroupBox* Fra = BuildExchangeBoxes(&txt_VX40GM_request, &txt_VX40GM_answer, &txt_VX40GM_answer_Explanation,
                                        QString(), QStringLiteral("request ="), QStringLiteral("answer ="));
    // The label says "OK", "HS" or nothing: held at the room of the widest, a new outcome
    // repaints it and lays nothing out again (a block write empties it and sets it again).
    tw::HoldWidestText(lblWriteTime, {QStringLiteral("OK"), QStringLiteral("HS"), QStringLiteral("HSW")});
    // The cast relies on BuildExchangeBoxes laying its frame out on a grid; another kind of layout
    // there would make this line invalid. Column 1 takes the width left over.
    static_cast<QGridLayout*>(Fra->layout())->setColumnStretch(1, 1);

    tabStripchoice = new QTabBar(this);
    tabStripchoice->setExpanding(false);
    tabStripchoice->setUsesScrollButtons(true);
    for (const char* caption : kTabCaptions)
        tabStripchoice->addTab(QString::fromLatin1(caption));
    auto* pages = new QWidget(this);
    auto* stack = new QStackedLayout(pages);
    // With StackAll the layout gives all pages the same rectangle and does not choose one to show,
    // so the choice is made with setVisible. The stack is also as large as its largest page needs,
    // which keeps the window's size steady from tab to tab.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    FraMode[1] = buildInventoryPage();
    FraMode[2] = buildInfoPage();
    FraMode[3] = buildUserAreaPage();
    FraMode[4] = buildConfigurationPage();
    FraMode[5] = buildEasPage();
    FraMode[6] = buildKillPage();
    // Index 0 of FraMode gets no page here. The pages count from 1 like gCurrentTab, while the tab
    // strip counts from 0, so tab n shows FraMode[n + 1].
    for (int i = 1; i <= 6; ++i) {
        FraMode[i]->setParent(pages);
        stack->addWidget(FraMode[i]);
        // Reparenting hides a widget and adding it to the stack may show it, so visibility is set
        // last, after both.
        FraMode[i]->setVisible(i == 1);
    }

    lstReadView = iso15693::MemoryList::NewView(this);
    // The font comes before the measurements below: TextWidth and the row height use the font the
    // list has at that moment, and a font set later would leave the list at the wrong size.
    lstReadView->setFont(tw::CourierNew());
    lstReadView->setToolTip(QStringLiteral("Use the arrow keys and PgUp-PgDwn keys to navigate in memory."));
    // At least as wide as a block's line with its security status, and as wide as the
    // write panel under it: the rest of the width is the page's and the log's. The keys
    // page by sixteen lines: the list shows all sixteen, so that no line of a page is
    // out of view and only the buffer's scroll bar stands beside them.
    lstReadView->setMinimumWidth(TextWidth(lstReadView, QStringLiteral("00   00   00 00 00 00 WWW")));
    // A write lists each block's result: its line whole too.
    iso15693::MemoryList::KeepLineWidth(lstReadView, QStringLiteral("00   (00) No error during Prog sequence"));
    lstReadView->setFixedHeight(tw::ListHeightForRows(lstReadView, iso15693::MemoryList::kLines));
    // Ignored makes the layout disregard the list's own width hint; the minimum set above still
    // holds. The height is fixed, so spare height goes to the stretch under the write panel.
    lstReadView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Form_Load hides the list. Without its room kept, the write panel under it would jump and the
    // pages beside it would widen.
    KeepPlace(lstReadView);
    memoryList_.setList(lstReadView);
    // Has to run before the layouts below, which place fraPageWrite.
    buildWritePanel();

    FraLog = new QGroupBox(QStringLiteral("LOG"), this);
    {
        auto* l = new QGridLayout(FraLog);
        // The pane is not created here: log_ hands it out and writes to it, and this window only
        // gives it a place in the frame.
        rtfVX40GMLogEdit = log_.pane();
        rtfVX40GMLogEdit->setParent(FraLog);
        cmdRF_OFF = new QPushButton(QStringLiteral("RF OFF"), FraLog);
        cmdRF_ON = new QPushButton(QStringLiteral("RF ON"), FraLog);
        // The first of two buttons with this caption; the second stands on the user area page.
        // Both are connected in one loop, so both elements must be set by then.
        cmdSendEOF[0] = new QPushButton(QStringLiteral("send EOF"), FraLog);
        cmdRFpor = new QPushButton(QStringLiteral("Launch RF POR"), FraLog);
        cmdSaveLog = new QPushButton(QStringLiteral("Save Log"), FraLog);
        cmdClearLog = new QPushButton(QStringLiteral("Clear Log"), FraLog);
        lblLoopCount = new QLabel(FraLog);
        // The buttons stand in one column beside the pane, close together, so that the
        // pane is as wide as a block read's request and answer.
        auto* buttons = new QVBoxLayout;
        buttons->setSpacing(2);
        for (QWidget* w : std::initializer_list<QWidget*>{cmdRF_OFF, cmdRF_ON, cmdSendEOF[0], cmdRFpor, cmdSaveLog,
                                                          cmdClearLog, lblLoopCount})
            buttons->addWidget(w);
        buttons->addStretch(1);
        l->addLayout(buttons, 0, 0);
        l->setHorizontalSpacing(4);
        tw::KeepLogLines(rtfVX40GMLogEdit);
        tw::KeepLogWidth(rtfVX40GMLogEdit);
        l->addWidget(rtfVX40GMLogEdit, 0, 1);
        l->setColumnStretch(1, 1);
    }

    // Top: the tag's flags, the reader's data rate, the exchange boxes (these take what
    // is left); then the tab strip and the page, the log under them; at the right the
    // memory view beside the page and the write panel under the view, whose lines a
    // write lists.
    // Narrow margins in the top frames and the log's: the page and an eight-line
    // log fit a laptop's screen.
    for (QGroupBox* box : {frmWriteTime, FraDataRate, FraLog})
        box->layout()->setContentsMargins(6, 6, 6, 6);
    // Only the exchange boxes have a stretch factor, so a wider window lengthens the request and
    // answer lines and leaves the other two frames at their natural width.
    auto* top = new QHBoxLayout;
    top->addWidget(frmWriteTime);
    top->addWidget(FraDataRate);
    top->addWidget(Fra, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(tabStripchoice);
    // The pages and the log have equal stretch factors and share extra height between them.
    left->addWidget(pages, 1);
    left->addWidget(FraLog, 1);
    auto* memory = new QVBoxLayout;
    memory->addWidget(lstReadView);
    memory->addWidget(fraPageWrite);
    memory->addStretch(1);
    auto* under = new QHBoxLayout;
    under->setSpacing(4);
    under->addLayout(left, 1);
    under->addLayout(memory);
    root->addLayout(top, 0, 0);
    root->addLayout(under, 1, 0);
    root->setRowStretch(1, 1);
}

// Builds the page of tab 0. Controls are created first and laid out at the end, because the two
// columns mix controls made here with those that the base class's builders supply.
QWidget* frmQA70NX_VX40GM_UI::buildInventoryPage()
{
    QGridLayout* l = nullptr;
    QWidget* page = NewPage(&l);

    FraInventoryOptions = new QGroupBox(QStringLiteral(" Inventory Options"), page);
    InventoryOptionsFrame(FraInventoryOptions, &chkInventoryAFIOptions, &txtInventoryOptionalAFI, optInventorySlot);
    FraInventoryParameters = new QGroupBox(QStringLiteral(" Inventory Parameters"), page);
    // The last argument selects two rows of four mask boxes, which suits the narrow left column;
    // the user area page asks for a single row of eight.
    InventoryParametersFrame(FraInventoryParameters, &txtInventoryMaskLenght, txtInventoryMaskValue, false);

    cmdInventory = new QPushButton(QStringLiteral("Inventory"), page);
    chkLoop = new QCheckBox(QStringLiteral("loop"), page);
    tw::LoopBox(chkLoop);
    BuildAnticollisionControls(page, &cmdAntiCollisionVX40GM, &cmdAntiCollisionVX40GM_NoErase, false);
    cmdInitiate = new QPushButton(QStringLiteral("Initiate"), page);
    cmdInventoryInitiated = new QPushButton(QStringLiteral("Inventory Initiated"), page);
    // Room for the fast captions, so a switch to fast mode moves nothing.
    WidenForCaption(cmdInitiate, QStringLiteral("Fast Initiate"));
    // Measured while the button still carries its normal caption, so the width covers both texts
    // that ShowFastForms switches between.
    WidenForCaption(cmdInventoryInitiated, QStringLiteral("Fast Inventory Initiated"));

    QGroupBox* states = BuildStatesFrame(page, QStringLiteral("Tag states"));
    auto* frame = new QHBoxLayout;
    cmd_VX40GM_SendFrame = new QPushButton(QStringLiteral("Send any frame"), page);
    txt_VX40GM_AnyFrame = new QLineEdit(page);
    frame->addWidget(cmd_VX40GM_SendFrame);
    frame->addWidget(txt_VX40GM_AnyFrame, 1);

    // The doubled ampersand shows as one; a single one would be taken as the mark of a keyboard
    // shortcut.
    FraInventoryMultiTags = new QGroupBox(QStringLiteral("  Inventory && Anticollision response  "), page);
    {
        auto* t = new QVBoxLayout(FraInventoryMultiTags);
        lstTransponderUID = new QListWidget(FraInventoryMultiTags);
        // Room for lines of two tab stops followed by 16 digits.
        lstTransponderUID->setMinimumWidth(ListWidthFor(lstTransponderUID, 2, 16));
        t->addWidget(lstTransponderUID);
    }

    FraLOOP = new QGroupBox(QStringLiteral("AUTO LOOP"), page);
    {
        auto* a = new QHBoxLayout(FraLOOP);
        chkUserLoop = new QCheckBox(QStringLiteral("AUTO LOOP"), FraLOOP);
        tw::LoopBox(chkUserLoop);
        txtLOOPnumber = new QLineEdit(QStringLiteral("0"), FraLOOP);
        lblLOOPnumber = new QLabel(QStringLiteral("0 for infinty loop"), FraLOOP);
        a->addWidget(chkUserLoop);
        a->addWidget(txtLOOPnumber);
        a->addWidget(lblLOOPnumber);
    }
    FraLOOP->setVisible(false);

    // At the left the inventory with its options and parameters and the tag states; at
    // the right the anticollisions and the initiate commands over the list of the tags
    // they found, the free frame under it. Each side stands as one column of its own, so
    // that the page is no higher than its higher side.
    auto* inventory = new QHBoxLayout;
    inventory->addWidget(cmdInventory);
    inventory->addWidget(chkLoop);
    inventory->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addLayout(inventory);
    left->addWidget(FraInventoryOptions);
    left->addWidget(FraInventoryParameters);
    left->addWidget(states);
    left->addStretch(1);
    // The cumulative box swaps "Anticollision" for "Cumilative Anticollision" and
    // "Clear && RF POR": each pair shares its place.
    auto* anticollision = new QVBoxLayout;
    anticollision->addWidget(cmdAntiCollisionVX40GM);
    anticollision->addWidget(cmdAntiCollisionVX40GM_NoErase);
    anticollision->addWidget(chkAnticollisionAddTags);
    anticollision->addWidget(cmdEraseInventoryResponseField);
    anticollision->addStretch(1);
    auto* initiate = new QVBoxLayout;
    initiate->addWidget(cmdInitiate);
    initiate->addWidget(cmdInventoryInitiated);
    initiate->addStretch(1);
    auto* commands = new QHBoxLayout;
    commands->addLayout(anticollision);
    commands->addLayout(initiate);
    auto* right = new QVBoxLayout;
    right->addLayout(commands);
    right->addWidget(FraInventoryMultiTags, 1);
    right->addLayout(frame);
    l->addLayout(left, 0, 0);
    l->addLayout(right, 0, 2);
    l->setColumnStretch(2, 1);
    return page;
}

QWidget* frmQA70NX_VX40GM_UI::buildInfoPage()
{
    QGridLayout* l = nullptr;
    QWidget* page = NewPage(&l);
    cmdGetSystemInfo = new QPushButton(QStringLiteral("Get System Info"), page);
    lstSystemInfo = new QListWidget(page);
    // Wide enough for a line of three tab stops and 18 characters, so no horizontal scrolling is
    // needed for such a line.
    lstSystemInfo->setMinimumWidth(ListWidthFor(lstSystemInfo, 3, 18));
    // The AFI and DSFID frames: the value box, "Write" and "Lock".
    const auto identifierFrame = [page](const QString& caption, QLineEdit** box, QPushButton** write,
                                        QPushButton** lock) {
        // The lambda makes both frames alike and stores the new controls through the addresses
        // passed in. Those point to the window's members, so the controls can be connected later
        // by name.
        auto* frame = new QGroupBox(caption, page);
        auto* r = new QHBoxLayout(frame);
        // Close together: the page leaves the memory view its width.
        r->setContentsMargins(6, 6, 6, 6);
        r->setSpacing(4);
        *box = HexBox(QStringLiteral("00"), 2, frame);
        *write = new QPushButton(QStringLiteral("Write"), frame);
        *lock = new QPushButton(QStringLiteral("Lock"), frame);
        r->addWidget(*box);
        r->addWidget(*write);
        r->addWidget(*lock);
        return frame;
    };
    FraAFI = identifierFrame(QStringLiteral("AFI"), &txtAFIdata2write, &cmdWriteAFI, &cmdLockAFI);
    FraDSFID = identifierFrame(QStringLiteral("DSFID"), &txtDSFIDdata2write, &cmdWriteDSFID, &cmdLockDSFID);
    l->addWidget(cmdGetSystemInfo, 0, 0);
    // The list spans rows 1 to 3 while the two frames take rows 1 and 2. Row 3 gets the stretch,
    // so extra height lengthens the list and leaves the frames together at the top.
    l->addWidget(lstSystemInfo, 1, 0, 3, 1);
    l->addWidget(FraAFI, 1, 1, Qt::AlignTop);
    l->addWidget(FraDSFID, 2, 1, Qt::AlignTop);
    l->setRowStretch(3, 1);
    l->setColumnStretch(2, 1);
    return page;
}

QWidget* frmQA70NX_VX40GM_UI::buildUserAreaPage()
{
    QGridLayout* l = nullptr;
    QWidget* page = NewPage(&l);

    FraAddressRow = new QGroupBox(QStringLiteral("Address Block"), page);
    {
        auto* r = new QHBoxLayout(FraAddressRow);
        // Two digits are only the builder's default; Form_Load sets the real limit and the
        // starting texts from the size of the memory.
        txtUserSingleAddress[0] = AddressBox(FraAddressRow, QStringLiteral("enter here the Address to Write or Read from "));
        txtUserSingleAddress[1] = AddressBox(FraAddressRow, QStringLiteral("enter here the Address to Write or Read to"));
        cmdReadSingleBlock = new QPushButton(QStringLiteral("Read Single Block"), FraAddressRow);
        WidenForCaption(cmdReadSingleBlock, QStringLiteral("Fast Read Single Block"));
        r->addWidget(new QLabel(QStringLiteral("from"), FraAddressRow));
        r->addWidget(txtUserSingleAddress[0]);
        r->addWidget(new QLabel(QStringLiteral("to"), FraAddressRow));
        r->addWidget(txtUserSingleAddress[1]);
        r->addWidget(cmdReadSingleBlock);
        r->addStretch(1);
    }
    FraReadMultilpleAddressRow = new QGroupBox(page);
    FraReadMultilpleAddressRow->setFlat(true);
    {
        auto* r = new QHBoxLayout(FraReadMultilpleAddressRow);
        txtUserReadMultipleAddress[0] = AddressBox(FraReadMultilpleAddressRow, QStringLiteral("enter here the Address to Read from "));
        txtUserReadMultipleAddress[1] = AddressBox(FraReadMultilpleAddressRow, QString());
        // The second box is created and watched for focus like the first but put in no layout; the
        // number of blocks comes from the combo box in this row.
        txtUserReadMultipleAddress[1]->setVisible(false);
        cboReadMultipleBlocksNumber = new QComboBox(FraReadMultilpleAddressRow);
        cboReadMultipleBlocksNumber->setMinimumContentsLength(3);
        // The lists are as wide from the start as their longest entry: the page lays
        // nothing out again when it is first shown.
        cboReadMultipleBlocksNumber->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        cmdReadMultipleBlocks = new QPushButton(QStringLiteral("Read Multiple Blocks"), FraReadMultilpleAddressRow);
        WidenForCaption(cmdReadMultipleBlocks, QStringLiteral("Fast Read Multiple Blocks"));
        r->addWidget(new QLabel(QStringLiteral("from"), FraReadMultilpleAddressRow));
        r->addWidget(txtUserReadMultipleAddress[0]);
        r->addWidget(new QLabel(QStringLiteral("Blocks Number"), FraReadMultilpleAddressRow));
        r->addWidget(cboReadMultipleBlocksNumber);
        r->addWidget(cmdReadMultipleBlocks);
        r->addStretch(1);
    }
    cmdShowWriteSingleBlockData = new QPushButton(QStringLiteral("Write Single Block"), page);
    cmdSendEOF[1] = new QPushButton(QStringLiteral("send EOF"), page);
    cmdStopCommand = new QPushButton(QStringLiteral("STOP"), page);
    tw::StopButton(cmdStopCommand);
    // Form_Load hides STOP. Keeping its place means the buttons beside it do not shift when it
    // appears, which matters for a button that has to be hit in a hurry.
    KeepPlace(cmdStopCommand);

    cmdInventoryRead = new QPushButton(QStringLiteral("Inventory Read"), page);
    WidenForCaption(cmdInventoryRead, QStringLiteral("Fast Inventory Read"));
    FraInventoryReadOptions = new QGroupBox(QStringLiteral(" Inventory Options"), page);
    InventoryOptionsFrame(FraInventoryReadOptions, &chkInventoryReadAFIOptions, &txtInventoryReadOptionalAFI,
                          optInventoryReadSlot);
    FraInventoryReadParameters = new QGroupBox(QStringLiteral(" Inventory Parameters"), page);
    // One row of eight here, as the frame has the whole width of the page.
    InventoryParametersFrame(FraInventoryReadParameters, &txtInventoryReadMaskLenght, txtInventoryReadMaskValue, true);
    lstTransponderUIDinventoryRead = new QListWidget(page);
    lstTransponderUIDinventoryRead->setMinimumWidth(ListWidthFor(lstTransponderUIDinventoryRead, 2, 16));

    lblLockBlockNumber = new QLabel(QStringLiteral("Block Number"), page);
    cboLockBlockNumber = new QComboBox(page);
    cboLockBlockNumber->setMinimumContentsLength(3);
    cboLockBlockNumber->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Editable, so a block number can also be typed; the text is therefore not certain to be one
    // of the listed entries.
    cboLockBlockNumber->setEditable(true);
    cmdLockBlock = new QPushButton(QStringLiteral("Lock Block"), page);
    cmdGetMultipleBlockSecurityStatus = new QPushButton(QStringLiteral("Get N BSS"), page);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdShowWriteSingleBlockData);
    buttons->addWidget(cmdSendEOF[1]);
    buttons->addWidget(cmdStopCommand);
    buttons->addStretch(1);
    buttons->addWidget(cmdGetMultipleBlockSecurityStatus);
    buttons->addWidget(lblLockBlockNumber);
    buttons->addWidget(cboLockBlockNumber);
    buttons->addWidget(cmdLockBlock);
    auto* rows = new QGroupBox(QStringLiteral("Address Block"), page);
    auto* r = new QVBoxLayout(rows);
    r->setContentsMargins(2, 2, 2, 2);
    r->setSpacing(0);
    // The title given when the row was built is dropped because the surrounding group box now
    // carries it; flat rows inside it read as one frame.
    FraAddressRow->setTitle(QString());
    FraAddressRow->setFlat(true);
    for (QGroupBox* row : {FraAddressRow, FraReadMultilpleAddressRow}) {
        row->layout()->setContentsMargins(6, 2, 6, 2);
        r->addWidget(row);
    }
    // The block commands over the page's width; under them Inventory Read over its
    // options beside the tag it found, its parameters below.
    auto* inventoryReadCommand = new QVBoxLayout;
    // The alignment keeps the button at its natural width; otherwise the column would stretch it
    // to the width of the options frame.
    inventoryReadCommand->addWidget(cmdInventoryRead, 0, Qt::AlignLeft);
    inventoryReadCommand->addWidget(FraInventoryReadOptions);
    inventoryReadCommand->addStretch(1);
    auto* inventoryRead = new QHBoxLayout;
    inventoryRead->addLayout(inventoryReadCommand);
    inventoryRead->addWidget(lstTransponderUIDinventoryRead, 1);
    l->addWidget(rows, 0, 0);
    l->addLayout(buttons, 1, 0);
    l->addLayout(inventoryRead, 2, 0);
    l->addWidget(FraInventoryReadParameters, 3, 0);
    l->setRowStretch(4, 1);
    return page;
}

void frmQA70NX_VX40GM_UI::buildWritePanel()
{
    // The panel belongs to the window and not to a page, so it can stay beside any tab.
    fraPageWrite = new QGroupBox(QStringLiteral("Data in Page"), this);
    auto* l = new QGridLayout(fraPageWrite);
    // Sixteen boxes, two to a row: box 5 goes to row 2, column 1 and box 15 to row 7, column 1.
    // The controls below therefore start at row 8. The boxes are hidden until a write needs them.
    for (int i = 0; i < 16; ++i) {
        PWData[i] = new QLineEdit(fraPageWrite);
        PWData[i]->setFixedWidth(Px(1575));
        PWData[i]->setVisible(false);
        l->addWidget(PWData[i], i / 2, i % 2);
    }
    // Every write lays out the first box: the panel keeps its room, so opening it moves
    // nothing beside it.
    KeepPlace(PWData[0]);
    lblAutoFill = new QLabel(QStringLiteral("Fill with"), fraPageWrite);
    // As a Qt input mask this turns letters into capitals and asks for two letters or digits, with
    // an underscore in each empty place.
    mskFillPage = tw::NewMaskBox(QStringLiteral(">NN;_"), fraPageWrite);
    mskFillPage->setMaximumWidth(TextWidth(mskFillPage, QStringLiteral("WWWW")));
    cmdWriteUser = new QPushButton(QStringLiteral("Write"), fraPageWrite);
    WidenForCaption(cmdWriteUser, QStringLiteral("Write configuration"));
    cmdCancelWriteUser = new QPushButton(QStringLiteral("Cancel"), fraPageWrite);
    // Write and Cancel one under the other: the panel is no wider than the memory view.
    l->addWidget(lblAutoFill, 8, 0);
    l->addWidget(mskFillPage, 8, 1);
    l->addWidget(cmdWriteUser, 9, 0, 1, 2);
    l->addWidget(cmdCancelWriteUser, 10, 0, 1, 2);
    // The retained size takes effect on hiding, so the memory column has the same width and height
    // with the panel closed as with it open.
    KeepPlace(fraPageWrite);
    fraPageWrite->setVisible(false);
}

void frmQA70NX_VX40GM_UI::connectHandlers()
{
    // Connects the handlers the base class knows; the rest of this method adds the ones particular
    // to this window. A button must be connected in one of the two places only, or a click would
    // run its command twice.
    ConnectFamilyHandlers();
    SetTabPanes({FraMode.begin(), FraMode.end()}, fraPageWrite, mskFillPage);
    // Like the other boxes and options here this uses clicked, which is sent for the user's action
    // and not when code calls setChecked. Code can therefore set a box without starting its
    // handler.
    connect(chkLoop, &QCheckBox::clicked, this, [this] { chkLoop_Click(); });

    connect(dataRateGroup_, &QButtonGroup::idClicked, this, [this](int id) { optDataRate_Click(id); });
    connect(pourcentGroup_, &QButtonGroup::idClicked, this, [this](int id) { optPourcent_Click(id); });
    connect(chkFastOption, &QCheckBox::clicked, this, [this] { chkFastOption_Click(); });
    // The index is captured by value, so each button keeps its own number after the loop has
    // ended.
    for (int i = 0; i < 2; ++i)
        connect(cmdSendEOF[i], &QPushButton::clicked, this, [this, i] { cmdSendEOF_Click(i); });

    connect(cmdAntiCollisionVX40GM, &QPushButton::clicked, this, [this] { cmdAntiCollisionVX40GM_Click(); });
    connect(cmdAntiCollisionVX40GM_NoErase, &QPushButton::clicked, this,
            [this] { cmdAntiCollisionVX40GM_NoErase_Click(); });
    connect(chkAnticollisionAddTags, &QCheckBox::clicked, this, [this] { chkAnticollisionAddTags_Click(); });
    connect(cmdInitiate, &QPushButton::clicked, this, [this] { cmdInitiate_Click(); });
    connect(cmdInventoryInitiated, &QPushButton::clicked, this, [this] { cmdInventoryInitiated_Click(); });
    connect(cmd_VX40GM_SendFrame, &QPushButton::clicked, this, [this] { cmd_VX40GM_SendFrame_Click(); });

    connectKillPage();

    connect(cmdInventoryRead, &QPushButton::clicked, this, [this] { cmdInventoryRead_Click(); });
    connect(cmdShowWriteSingleBlockData, &QPushButton::clicked, this, [this] { cmdShowWriteSingleBlockData_Click(); });
    connect(cmdWriteUser, &QPushButton::clicked, this, [this] { cmdWriteUser_Click(); });
    connect(cmdCancelWriteUser, &QPushButton::clicked, this, [this] { cmdCancelWriteUser_Click(); });

    // Keys and focus of the hex boxes, the view's paging keys and double-click, the label.
    QList<QWidget*> watched{txtTransponderUID,           txt_VX40GM_AnyFrame, txtInventoryReadOptionalAFI,
                            txtInventoryReadMaskLenght, lstReadView,         lblChoosenTag,
                            mskFillPage};
    for (auto* box : txtInventoryReadMaskValue)
        watched << box;
    for (auto* box : txtUserSingleAddress)
        watched << box;
    for (auto* box : txtUserReadMultipleAddress)
        watched << box;
    for (QWidget* w : watched)
        w->installEventFilter(this);
    WatchFamilyBoxes({txtAFIdata2write, txtDSFIDdata2write}, cboLockBlockNumber);
    // An item view receives keys itself but mouse events on its viewport, so the list needs the
    // filter on both: paging comes through the first, the double-click through the second.
    lstReadView->viewport()->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Load and unload

void frmQA70NX_VX40GM_UI::Form_Load()
{
    tw::AppState& app = tw::App();
    move(Px(250), Px(250));
    resize(Px(14265), Px(10455));
    // Set before readerSetUp, which may pass this code to ISO15693_SET_DATARATE.
    link_.DataRateCode = 1;
    // A starting value only: fillLists, called further down, replaces it with the limit for this
    // reader and this tag.
    app.gMaxBlocksPerRead = 32;
    log_.ClearLog();
    rtfVX40GMLogEdit->setVisible(true);
    boolInventoryLoop = false;
    // No UID from another window: the selection starts empty.
    app.gSelectedUidLsbFirst.clear();
    app.gWriteUserMode = 0;
    app.gRangeOpRunning = false;

    LoadAnticollisionControls();

    // The base that commandFlags combines with the state of the option boxes. A value left from
    // before would put its bits into every request of this window.
    app.gRequestFlagsBase = 0;
    lblLoopCount->clear();
    txtLOOPnumber->setVisible(false);
    lblLOOPnumber->setVisible(false);

    app.gReadViewTop = 1;
    app.gCurrentTab = 1;
    // The handlers are already connected, so the strip's signals are held back while the tab is
    // set. Otherwise a tab change could run page code in the middle of the load; the loop below
    // sets the visible page by hand instead.
    tabStripchoice->blockSignals(true);
    tabStripchoice->setCurrentIndex(0);
    tabStripchoice->blockSignals(false);
    for (int i = 1; i <= 6; ++i)
        FraMode[i]->setVisible(i == 1);
    lstReadView->clear();
    lstReadView->setVisible(false);
    cmdStopCommand->setVisible(false);
    // The mask lengths start at "00", so no mask value box is shown. Their room is kept, and the
    // frames do not change size when boxes appear.
    for (auto* box : txtInventoryMaskValue)
        box->setVisible(false);
    for (auto* box : txtInventoryReadMaskValue)
        box->setVisible(false);

    // The lists, the grid and the last page must be filled before the reader is contacted, so the
    // window is complete if the exchanges yield to the event loop.
    fillLists();
    fillConfigurationGrid();
    loadKillPage();

    // Both block-address boxes take as many digits as the last block number needs.
    const int width = iso15693::AddressBoxDigits(app.gMemorySizeBytes / 4);
    // The limits come before the texts, because a QLineEdit cuts any text to its maximum length.
    // Under the builder's limit of 2 a three-digit address would lose its last digit.
    txtUserSingleAddress[0]->setMaxLength(width);
    txtUserSingleAddress[1]->setMaxLength(width);
    txtUserSingleAddress[0]->setText(QString(width, u'0'));
    // The range starts out as the whole memory, from block 0 to the last page index, padded to the
    // same number of digits as the first box.
    txtUserSingleAddress[1]->setText(tw::HexFormatN(app.gLastPageIndex, width));

    // Last, because it uses the data-rate code set above and writes log entries that ClearLog
    // would otherwise wipe out.
    readerSetUp();
}

void frmQA70NX_VX40GM_UI::fillLists()
{
    tw::AppState& app = tw::App();
    // The tier combines the reader, its firmware and the library, and the tag's reference narrows
    // the limits further. All of these must be known in the application state before the load.
    const int tier = iso15693::CapabilityTier(app.gReaderIdn, app.gMcuRevision, app.gDllRevision);
    const vx40gm::ReadLimits limits = vx40gm::ReadLimitsFor(tier, app.gProduct.Reference);
    cboReadMultipleBlocksNumber->clear();
    // Counts from 1, so the entry at index i stands for i + 1 blocks; code must use the text or
    // add one to the index.
    for (int i = 1; i <= limits.blockCountEntries; ++i)
        cboReadMultipleBlocksNumber->addItem(QString::number(i));
    cboReadMultipleBlocksNumber->setCurrentIndex(0);
    app.gMaxBlocksPerRead = limits.maxBlocksPerRead;

    // Sixteen entries run from "00" to "0F", sixty-four from "00" to "3F". Any reference other
    // than the one named here gets the longer list.
    const int lockBlocks = app.gProduct.Reference == QLatin1String("VX40GM512") ? 16 : 64;
    cboLockBlockNumber->clear();
    for (int i = 0; i < lockBlocks; ++i)
        cboLockBlockNumber->addItem(tw::HexFormatN(i, 2));
    cboMaskEnableEAS->clear();
    cboMaskEnableEAS->addItems({QStringLiteral("00"), QStringLiteral("08"), QStringLiteral("16")});
    cboMaskEnableEAS->setCurrentIndex(0);
    // The handler is called directly so that its effect matches the first entry from the start,
    // without waiting for the user to choose one.
    cboMaskEnableEAS_Click();
    cboReadMultipleBlocksNumber_AES->clear();
    for (int i = 1; i <= 8; ++i)
        cboReadMultipleBlocksNumber_AES->addItem(QString::number(i));
    cboReadMultipleBlocksNumber_AES->setCurrentIndex(0);
    cboConfigID->clear();
    // The register numbers 0 to 7, the range for which RegisterCells returns cells.
    for (int i = 0; i < 8; ++i)
        cboConfigID->addItem(tw::HexFormatN(i, 2));
    cboConfigID->setCurrentText(QStringLiteral("00"));
}

void frmQA70NX_VX40GM_UI::fillConfigurationGrid()
{
    const auto cell = [this](int row, int column, const char* text) {
        // The table takes ownership of the item and deletes the one it replaces, so filling a cell
        // again leaks nothing.
        fgCFG->setItem(row, column, new QTableWidgetItem(QString::fromLatin1(text)));
    };
    for (int c = 0; c < 5; ++c)
        cell(0, c, kGridHeadings[c]);
    // Table row 0 holds the headings, so the sixteen entries go to rows 1 to 16, the numbering
    // that GridCell uses.
    for (int r = 0; r < 16; ++r) {
        const GridRow& row = kGridRows[r];
        cell(r + 1, 0, row.id);
        cell(r + 1, 1, row.name);
        cell(r + 1, 2, row.bits);
        cell(r + 1, 3, "");
        cell(r + 1, 4, row.description);
    }
    // The form's widths, widened where this font needs more room for a cell's text, and the
    // data column for the widest value a read writes: seven bits, or a counter's four hex
    // digits and "h", behind their blank. The description takes what is left (below).
    QStringList values = {QStringLiteral(" 0000000"), QStringLiteral(" 1111111")};
    // In a proportional font the widest hex digit is not known beforehand, so each is tried four
    // times over, as in " AAAAh", and the widest text decides.
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        values << QStringLiteral(" ") + QString(4, digit) + QStringLiteral("h");
    QList<int> widths;
    for (const int twips : kGridWidthsTwips)
        widths << Px(twips);
    // The fixed width of the description is dropped, since that column stretches to fill the grid.
    widths.last() = 0;
    // The lists in the last argument are extra texts to measure, one list per column. Only the
    // fourth, DATA, needs them, because its cells are still empty at this point.
    tw::SizeColumns(fgCFG, widths, {{}, {}, {}, values});
    // The description, the last column, takes the rest of the grid's width, and at least
    // its texts': the grid shows every cell whole, none scrolled out of its view.
    fgCFG->horizontalHeader()->setStretchLastSection(true);
    fgCFG->setMinimumSize(tw::CellsSize(fgCFG));
}

// Replaces the first answer in the box, while the log keeps an entry for each of the two attempts.
void frmQA70NX_VX40GM_UI::echoOnce()
{
    const tw::ReaderResult r = link_.Echo();
    txt_VX40GM_answer->setText(r.answer);
    log_.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), r.answer);
}

// Echo (a live reader chip answers "5500"; a failed or wrong echo is tried once more, its
// outcome not examined), the ISO15693 select, the revision-3 chip's RF enable, the demod
// gain, and the long-frame mode of a reader that has it.
void frmQA70NX_VX40GM_UI::readerSetUp()
{
    tw::AppState& app = tw::App();
    const tw::ReaderResult r = link_.Echo();
    txt_VX40GM_answer->setText(r.answer);
    log_.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), r.answer);
    // Three outcomes: a failed exchange yields before the second echo, a good status with an
    // answer not starting "5500" repeats it at once, and a good echo just yields. All three go on
    // with the set-up below, so a reader that does not respond still gets the later commands.
    if (r.status != 0) {
        Yield();
        echoOnce();
    } else if (!r.answer.startsWith(QStringLiteral("5500"))) {
        echoOnce();
    } else {
        Yield();
    }

    const QString select = QStringLiteral("010D");
    const tw::ReaderResult s = tw::Reader().QA70NXDll_Select(select);
    // Only status 5 leads to setting the data rate again, with the code stored by Form_Load. Any
    // other status, success or failure, leaves its trace in the answer box and the log alone.
    if (s.status == 5)
        ISO15693_SET_DATARATE(link_.DataRateCode);
    txt_VX40GM_request->clear();
    txt_VX40GM_answer->setText(s.answer);
    link_.LogEntry(app.gLogLabelConfiguration + QStringLiteral(" : ISO15693 10% High Datarate One Subcarrier"),
                   app.gDllKwSelect, select, s.answer);
    // The boxes are emptied once the entry is logged, so the window opens with no request or
    // answer of its own set-up on screen.
    txt_VX40GM_request->clear();
    txt_VX40GM_answer->clear();

    const QString cvcmd = QStringLiteral("QA70NXDLL_CVCMD");
    // Decided by the last character of the reader's identification; an empty identification does
    // not match and skips the command.
    if (app.gReaderIdn.endsWith(u'3')) {
        const QString xmv3 = QStringLiteral("010903610005");
        const tw::ReaderResult w = tw::Reader().QA70NXDll_CVCmd(xmv3);
        Yield();
        link_.LogEntry(QStringLiteral("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"), cvcmd, xmv3, w.answer);
    }
    // D0 into the modulation and receiver-gain register.
    const QString gain = QStringLiteral("010904680101D0");
    // Sent to every reader, unlike the commands before and after it. Its status is not examined,
    // so a refusal shows only as the answer in the log.
    const tw::ReaderResult g = tw::Reader().QA70NXDll_CVCmd(gain);
    link_.LogEntry(QStringLiteral("INCREASE DEMOD GAIN"), QStringLiteral("QA70NXDLL_CVCmd"), gain, g.answer);
    // Tests for exactly 256, the tier that has the long-frame mode. The logged text has a space
    // between the bytes, the string sent has none.
    if (iso15693::CapabilityTier(app.gReaderIdn, app.gMcuRevision, app.gDllRevision) == 256) {
        const tw::ReaderResult w = tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A8"));
        Yield();
        link_.LogEntry(QStringLiteral("QA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES"),
                       cvcmd, QStringLiteral("02 A8"), w.answer);
    }
}

// ---------------------------------------------------------------------------
// Tab strip, command groups, STOP, loop box, log

void frmQA70NX_VX40GM_UI::PaneShown(int)
{
    // The pane number is unused: whichever tab is opened, the explanation line becomes visible
    // again.
    txt_VX40GM_answer_Explanation->setVisible(true);
}

// The controls that have no use in fast mode. ShowFastForms disables them when the option is set,
// and EnableTagCommands leaves them alone while it stays set, so a control added here follows both
// rules. The list reads the pointers at each call and is valid once the controls are built.
QList<QWidget*> frmQA70NX_VX40GM_UI::FastModeControls() const
{
    return {cmdInventory, cmdSelect, cmdStayQuiet, cmdResetToReady, FraInventoryMultiTags,
            cmdAntiCollisionVX40GM, cmdAntiCollisionVX40GM_NoErase, chkAnticollisionAddTags,
            cmdGetSystemInfo, cmdShowWriteSingleBlockData, cboLockBlockNumber, lblLockBlockNumber,
            cmdLockBlock, cmdGetMultipleBlockSecurityStatus, FraAFI, FraDSFID,
            cmdReadALLConfig, cmdReadConfig, cmdShowWriteConfig, cboConfigID,
            cmdEnableEAS[0], cmdEnableEAS[1], lblMaskEnableEAS, cboMaskEnableEAS, lblEASiDenableEAS,
            txtEASiDenableEAS[0], txtEASiDenableEAS[1], cmdShowWriteEASiD, cmdShowWriteEASconfig,
            cmdSetEAS, cmdResetEAS, cmdLockEAS, cmdShowWriteSingleBlockData_AES,
            cmdGetRandomNumber, txtRandomNumber[0], txtRandomNumber[1], cmdShowPresentPasswordData,
            cmdShowWritePasswordData, lblPasswordNumber, cboPasswordNumber, chkUse64bitPassword,
            cmdShowKill, cmdShowLockKill, cmdShowEnableUntraceableMode, cmdReadSignature};
}

// Locks or releases the controls together. STOP, the field buttons and the log are in none of the
// lists, so they stay usable while the rest is locked.
void frmQA70NX_VX40GM_UI::EnableTagCommands(bool enabled)
{
    // Locking the tab strip keeps the page from changing under a command, and disabling the
    // data-rate frame also disables the fast option inside it, so the test below sees the same
    // mode at locking and at release.
    for (QWidget* w : std::initializer_list<QWidget*>{tabStripchoice, FraDataRate, frmWriteTime})
        w->setEnabled(enabled);
    // In fast mode this group is already disabled by ShowFastForms. Without the test a release
    // would enable commands that the mode does not allow.
    if (!chkFastOption->isChecked()) {
        for (QWidget* w : FastModeControls())
            w->setEnabled(enabled);
        for (QWidget* w : std::initializer_list<QWidget*>{cmdInventoryRead, FraInventoryReadParameters,
                                                         FraInventoryReadOptions})
            w->setEnabled(enabled);
    }
    // These exist in both modes, some under a fast caption, so they follow the argument whatever
    // the option says.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdReadSingleBlock, cmdReadMultipleBlocks,
                                                     cmdReadSingleBlock_AES, cmdReadMultipleBlocks_AES,
                                                     FraAddressRow_AES, FraReadMultipleAddressRow_AES,
                                                     FraReadMultilpleAddressRow, cmdInventoryRead, cmdInitiate,
                                                     cmdInventoryInitiated, FraInventoryParameters,
                                                     FraInventoryOptions})
        w->setEnabled(enabled);
    // Cleared on locking and on release, so a STOP from one command cannot end the next. A loop
    // has to read the request before it releases the controls, or the request is lost.
    tw::App().gStopRequested = false;
}

void frmQA70NX_VX40GM_UI::chkLoop_Click()
{
    // Unticking the box clears the flag as well; Form_Load and EndLoopsOnUnload clear the flag
    // without touching the box.
    boolInventoryLoop = chkLoop->isChecked();
}

// ---------------------------------------------------------------------------
// Events

bool frmQA70NX_VX40GM_UI::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == lblChoosenTag) {
        // A label has no click signal, so the release of the mouse button stands in for one.
        // Returning true ends the event here.
        lblChoosenTag_Click();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == lstReadView->viewport()) {
        lstReadView_DblClick();
        // Returning false lets the list handle the double-click as well.
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched == lstReadView) {
        // The list's own movement of the selection follows the paging.
        if (const int code = iso15693::MemoryList::PagingKeyCode(static_cast<QKeyEvent*>(event)->key()))
            lstReadView_KeyDown(code);
        // PagingKeyCode gives 0 for a key that does not page, and such a key goes to the list
        // untouched.
        return false;
    }
    // The fill box, the list and the password choice are left out because they do not take plain
    // hex digits one by one; every other watched control gets the check below.
    if (event->type() == QEvent::KeyPress && watched != mskFillPage && watched != lstReadView &&
        watched != cboPasswordNumber) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows, and control characters, such as Backspace with
        // code 8, pass through, or the box could not be edited.
        if (!text.isEmpty() && text.at(0).unicode() >= 32) {
            if (!tw::IsHexDigit(text.at(0))) {
                QApplication::beep();
                // The key is consumed, so a character like "G" never reaches the box.
                return true;
            }
            if (watched == txt_VX40GM_AnyFrame) {
                // Coloured for the text as it will be once the digit is in.
                SetRed(txt_VX40GM_AnyFrame, txt_VX40GM_AnyFrame->text().size() % 2 == 0);
                cmd_VX40GM_SendFrame->setEnabled(true);
            }
        }
        return false;
    }
    // The named boxes are tested first and the cast to QLineEdit comes last, as it would match
    // nearly all of them. What is left for it includes the Inventory Read AFI box and its mask
    // value boxes.
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtTransponderUID)
            txtTransponderUID_LostFocus();
        else if (watched == txt_VX40GM_AnyFrame)
            txt_VX40GM_AnyFrame_LostFocus();
        else if (watched == mskFillPage)
            mskFillPage_LostFocus();
        else if (watched == txtInventoryReadMaskLenght)
            iso15693::MaskLength_LostFocus(txtInventoryReadMaskLenght, txtInventoryReadMaskValue);
        else if (watched == txtUserSingleAddress[0] || watched == txtUserSingleAddress[1])
            txtUserSingleAddress_LostFocus(watched == txtUserSingleAddress[1] ? 1 : 0);
        else if (watched == txtUserReadMultipleAddress[0] || watched == txtUserReadMultipleAddress[1])
            txtUserReadMultipleAddress_LostFocus(watched == txtUserReadMultipleAddress[1] ? 1 : 0);
        else if (watched == txtUserSingleAddress_AES[0] || watched == txtUserSingleAddress_AES[1] ||
                 watched == txtUserReadMultipleAddress_AES[0] || watched == txtUserReadMultipleAddress_AES[1])
            easAddressLostFocus(static_cast<QLineEdit*>(watched));
        else if (watched == txtRandomNumber[0] || watched == txtRandomNumber[1])
            txtRandomNumber_LostFocus(watched == txtRandomNumber[1] ? 1 : 0);
        else if (watched == cboPasswordNumber)
            cboPasswordNumber_Click();
        else if (auto* box = qobject_cast<QLineEdit*>(watched))
            optionBoxLostFocus(box);
    }
    // Reached after a focus change too, so the box still does its own work on losing focus, such
    // as hiding the cursor.
    return QWidget::eventFilter(watched, event);
}

void frmQA70NX_VX40GM_UI::EndLoopsOnUnload()
{
    // Both flags are cleared so that work which tests them sees the end and does not go on using a
    // window that is closing.
    boolInventoryLoop = false;
    tw::App().gRangeOpRunning = false;
}

void frmQA70NX_VX40GM_UI::ResetTagCounts()
{
    // The running total of the cumulative anticollision starts again from zero.
    lCumulativeTagCount = 0;
}
