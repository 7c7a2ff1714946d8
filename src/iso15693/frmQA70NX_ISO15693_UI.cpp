/*
 * Lays out the window for ISO15693 tag commands, prepares the reader as it opens and keeps the
 * controls in step with the product, the pane and the running command. The constructor builds the
 * controls, connects them and then runs Form_Load, which fills them and exchanges the first
 * commands with the reader. Afterwards clicks go straight to the handlers, while keys and focus
 * changes of the watched boxes pass through eventFilter, which refuses wrong digits and calls the
 * lost-focus handlers. Product data, loop flags and the stop request live in the application state
 * behind tw::App(), so they must be set again for each window. layoutByProduct decides from the
 * product reference which commands are shown.
 */
#include "iso15693/frmQA70NX_ISO15693_UI.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include "shell/FirmwareRevision.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/Fonts.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/MaskBox.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"

using namespace iso15693;

namespace {

QPushButton* Button(const QString& caption, QWidget* parent)
{
    return new QPushButton(caption, parent);
}

// The box limits the length, not the kind of character; digits are checked by eventFilter for the
// boxes it watches. The width grows with the length: 2 characters give at most 40 pixels, 4 give
// 64 and 10 give 136.
QLineEdit* HexBox(const QString& text, int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setMaxLength(maxLength);
    box->setMaximumWidth(16 + 12 * maxLength);
    return box;
}

// A control that shows and hides while the window is used keeps its room,
// so nothing else moves.
// The width a list needs to show a line of `tabs` tab stops and then `chars`
// digits whole, its frame and scroll bar included.
int ListWidthFor(QListWidget* list, int tabs, int chars)
{
    // The metrics come from the font the list has at this moment, so a list with a font of its own
    // needs setFont before this call.
    const QFontMetrics fm(list->font());
    const int tabStop = 80;   // the item views' default tab distance
    // For 2 tabs and 16 digits the tabs take 160 pixels, to which the width of sixteen zeros, both
    // frame edges, the scroll bar and a margin of 12 are added.
    return tabs * tabStop + fm.horizontalAdvance(QString(chars, u'0')) + 2 * list->frameWidth()
           + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
}

void KeepPlace(QWidget* w)
{
    // The policy is read, changed in one flag and set back, so the way the control grows and
    // shrinks stays as it was. The flag has an effect only for a control that sits in a layout.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

bool IsHexKey(QChar c)
{
    return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Text colours of the UID and any-frame boxes: red for "not a whole value".
const QColor kRed(0xFF, 0, 0);

// QColor() is invalid and stands for the normal text colour, so a caller passes one value for
// either state. The normal colour is taken from the application's palette because the box's own
// palette may already hold the red.
void SetTextColour(QLineEdit* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour.isValid() ? colour
                                                : QApplication::palette().color(QPalette::Text));
    box->setPalette(p);
}

} // namespace

namespace {

// STOP gives the commands back at once.
constexpr Iso15693FamilyRow kFamilyRow{.stopEnablesCommands = true};

} // namespace

frmQA70NX_ISO15693_UI::frmQA70NX_ISO15693_UI(QWidget* parent)
    : Iso15693FamilyWindow(tw::LinkWindow::frmQA70NX_ISO15693_UI, kFamilyRow,
                           [](qint32 block) { return tw::HexFormat4(block); }, parent)
{
    setObjectName(QStringLiteral("frmQA70NX_ISO15693_UI"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    // The order matters: the handlers and the load use pointers that buildControls fills, and
    // Form_Load writes to the request and answer boxes. As the handlers are connected before the
    // load, a change the load makes to a control can already run one.
    buildControls();
    connectHandlers();
    ShowExchangeIn(txt_ISO15693_request, txt_ISO15693_answer);
    Form_Load();
}

frmQA70NX_ISO15693_UI::~frmQA70NX_ISO15693_UI()
{
    // The unload runs here, while the child controls still exist; QWidget's destructor deletes
    // them later. The wait pointer belongs to the whole application and would outlive the window
    // if it were not taken back.
    Form_Unload();
    SetBusyPointer(false);
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_ISO15693_UI::buildControls()
{
    // The root layout is created now but filled at the end of the function, once the frames it
    // places have been made. Controls get the window or a frame as parent, so Qt deletes them with
    // it.
    auto* root = new QGridLayout(this);

    // "Tag information"
    BuildTagInformation(nullptr, false, QStringLiteral("Transponder UID"));
    txtTransponderUID->setMaximumWidth(220);

    // " Data Rate"
    FraDataRate = new QGroupBox(QStringLiteral(" Data Rate"), this);
    {
        auto* l = new QGridLayout(FraDataRate);
        const char* rates[] = {"Low", "High", "Low two SC", "High two SC"};
        dataRateGroup_ = new QButtonGroup(this);
        // The group id equals the array index, so the checked id can be used to find the rate. The
        // buttons form a square: index 1 goes to row 0, column 1, and index 2 to row 1, column 0.
        for (int i = 0; i < 4; ++i) {
            optDataRate[i] = new QRadioButton(QString::fromLatin1(rates[i]), FraDataRate);
            dataRateGroup_->addButton(optDataRate[i], i);
            l->addWidget(optDataRate[i], i / 2, i % 2);
        }
        // Radio buttons with the same parent exclude each other unless they are in groups. The
        // second group lets a modulation and a data rate be checked at the same time.
        auto* percent = new QButtonGroup(this);
        optPourcent[0] = new QRadioButton(QStringLiteral("10%"), FraDataRate);
        optPourcent[1] = new QRadioButton(QStringLiteral("100%"), FraDataRate);
        percent->addButton(optPourcent[0], 0);
        percent->addButton(optPourcent[1], 1);
        chkFastOption = new QCheckBox(QStringLiteral("Fast data rate"), FraDataRate);
        l->addWidget(optPourcent[0], 0, 2);
        l->addWidget(optPourcent[1], 1, 2);
        l->addWidget(chkFastOption, 2, 0, 1, 3);
        // These choices are made before connectHandlers runs, so they start no handler. Form_Load
        // selects the matching protocol itself, and a change of the defaults has to be made in
        // both places.
        optDataRate[1]->setChecked(true);
        optPourcent[0]->setChecked(true);
    }

    // Request and answer
    auto* fra = new QWidget(this);
    {
        auto* l = new QGridLayout(fra);
        txt_ISO15693_request = new QLineEdit(fra);
        txt_ISO15693_answer = new QLineEdit(fra);
        txt_ISO15693_request->setReadOnly(true);
        txt_ISO15693_answer->setReadOnly(true);
        tw::ShowStartOfValue(txt_ISO15693_request);
        tw::ShowStartOfValue(txt_ISO15693_answer);
        l->addWidget(new QLabel(QStringLiteral("request ="), fra), 0, 0);
        l->addWidget(txt_ISO15693_request, 0, 1);
        l->addWidget(new QLabel(QStringLiteral("answer ="), fra), 1, 0);
        l->addWidget(txt_ISO15693_answer, 1, 1);
    }

    // Tab strip and panes
    tabStripchoice = new QTabBar(this);
    tabStripchoice->addTab(QStringLiteral("&Inventory"));
    tabStripchoice->addTab(QStringLiteral("&User Mode"));
    // Panes are numbered from 1, so the first tab belongs to FraMode[1] and the second to
    // FraMode[2]. Element 0 gets no widget here.
    FraMode[1] = new QWidget(this);
    FraMode[2] = new QWidget(this);

    // ---- pane 1 "&Inventory" ----
    {
        QWidget* p = FraMode[1];
        auto* l = new QGridLayout(p);
        cmdInventory = Button(QStringLiteral("Inventory"), p);
        chkLoop = new QCheckBox(QStringLiteral("Inventory loop"), p);
        tw::LoopBox(chkLoop);
        // The two buttons come back through the pointers passed in. This call has to stay ahead of
        // the grid below, which places them along with the add-tags box and the erase button.
        BuildAnticollisionControls(p, &cmdAntiCollisionIso15693, &cmdAntiCollisionIso15693_NoErase, true);
        cmdSendEOF = Button(QStringLiteral("send EOF"), p);
        cmdSelect = Button(QStringLiteral("Select"), p);
        cmdResetToReady = Button(QStringLiteral("Reset to ready"), p);
        cmdStayQuiet = Button(QStringLiteral("Stay Quiet"), p);
        cmdInitiate = Button(QStringLiteral("Initiate"), p);
        cmdInventoryInitiated = Button(QStringLiteral("Inventory Initiated"), p);
        cmd_ISO15693_SendFrame = Button(QStringLiteral("Send any frame"), p);
        txt_ISO15693_AnyFrame = new QLineEdit(p);

        FraInventoryOptions = new QGroupBox(QStringLiteral(" Inventory Options"), p);
        {
            auto* g = new QGridLayout(FraInventoryOptions);
            chkInventoryAFIOptions = new QCheckBox(QStringLiteral(" AFI option flag"), FraInventoryOptions);
            txtInventoryOptionalAFI = HexBox(QStringLiteral("00"), 2, FraInventoryOptions);
            auto* slotGroup = new QButtonGroup(this);
            optInventorySlot[0] = new QRadioButton(QStringLiteral("1 slot"), FraInventoryOptions);
            optInventorySlot[1] = new QRadioButton(QStringLiteral("16 slots"), FraInventoryOptions);
            slotGroup->addButton(optInventorySlot[0], 0);
            slotGroup->addButton(optInventorySlot[1], 1);
            optInventorySlot[0]->setChecked(true);
            g->addWidget(chkInventoryAFIOptions, 0, 0);
            g->addWidget(txtInventoryOptionalAFI, 0, 1);
            g->addWidget(optInventorySlot[0], 1, 0);
            g->addWidget(optInventorySlot[1], 1, 1);
        }
        FraInventoryParameters = new QGroupBox(QStringLiteral(" Inventory Parameters"), p);
        {
            auto* g = new QHBoxLayout(FraInventoryParameters);
            g->addWidget(new QLabel(QStringLiteral("Mask Lenght : "), FraInventoryParameters));
            txtInventoryMaskLenght = HexBox(QStringLiteral("00"), 2, FraInventoryParameters);
            g->addWidget(txtInventoryMaskLenght);
            g->addWidget(new QLabel(QStringLiteral("Mask Value"), FraInventoryParameters));
            // Index 7 leftmost: the mask reads most significant byte first.
            for (int i = 7; i >= 0; --i) {
                // Creation order is also Qt's default tab order, so the Tab key walks the mask
                // from left to right on screen although the index falls from 7 to 0.
                txtInventoryMaskValue[i] = HexBox(QStringLiteral("00"), 2, FraInventoryParameters);
                // The length starts at 00, so no mask byte is needed yet. KeepPlace reserves the
                // room of all eight boxes further down, and showing one later does not shift the
                // row.
                txtInventoryMaskValue[i]->setVisible(false);
                g->addWidget(txtInventoryMaskValue[i]);
            }
            g->addStretch();
        }
        // The doubled ampersand shows as a single one; alone it would be taken as the mark of a
        // shortcut key.
        FraINVENTORYresponse =
            new QGroupBox(QStringLiteral("  Inventory && Anticollision response  "), p);
        {
            auto* g = new QVBoxLayout(FraINVENTORYresponse);
            lstTransponderUID = new QListWidget(FraINVENTORYresponse);
            // The font is set before the width is worked out, since ListWidthFor measures with it.
            lstTransponderUID->setFont(tw::CourierNew());
            // A line: number, DSFID and UID at the list's tab stops.
            lstTransponderUID->setMinimumWidth(ListWidthFor(lstTransponderUID, 2, 16));
            g->addWidget(lstTransponderUID);
        }
        FraSystemInfo = new QGroupBox(QStringLiteral("SYSTEM INFO for one transponder"), p);
        {
            auto* g = new QGridLayout(FraSystemInfo);
            auto* ext = new QButtonGroup(this);
            optExtensionFlag[0] = new QRadioButton(QStringLiteral("Extension Flag = 0"), FraSystemInfo);
            optExtensionFlag[1] = new QRadioButton(QStringLiteral("Extension Flag = 1"), FraSystemInfo);
            ext->addButton(optExtensionFlag[0], 0);
            ext->addButton(optExtensionFlag[1], 1);
            optExtensionFlag[0]->setChecked(true);
            cmdGetSystemInfo = Button(QStringLiteral("Get System Info"), FraSystemInfo);
            lstSystemInfo = new QListWidget(FraSystemInfo);
            lstSystemInfo->setMinimumWidth(ListWidthFor(lstSystemInfo, 2, 16));   // " UID : ", two tabs, UID
            g->addWidget(optExtensionFlag[0], 0, 0);
            g->addWidget(optExtensionFlag[1], 0, 1);
            g->addWidget(cmdGetSystemInfo, 1, 0, 1, 2);
            g->addWidget(lstSystemInfo, 2, 0, 1, 2);
        }
        auto* loop = new QWidget(p);
        {
            auto* g = new QGridLayout(loop);
            g->setContentsMargins(0, 0, 0, 0);
            chkUserLoop = new QCheckBox(QStringLiteral("AUTO LOOP"), loop);
            tw::LoopBox(chkUserLoop);
            // This box takes a decimal count although HexBox makes it; eventFilter tells it apart
            // by its pointer and refuses the letters A to F there.
            txtLOOPnumber = HexBox(QStringLiteral("0"), 10, loop);
            lblLOOPnumber = new QLabel(QStringLiteral("0 for infinty loop"), loop);
            g->addWidget(chkUserLoop, 0, 0, 1, 2);
            g->addWidget(txtLOOPnumber, 1, 0);
            g->addWidget(lblLOOPnumber, 1, 1);
            // Column 2 holds nothing and takes the spare width, which keeps the count box and its
            // label together on the left.
            g->setColumnStretch(2, 1);
        }
        // Left half: the commands and their options; right half: what the
        // tags answered.
        auto* commands = new QGridLayout;
        commands->addWidget(cmdInventory, 0, 0);
        commands->addWidget(chkLoop, 0, 1);
        // Both anticollision buttons lie in the same cell, one over the other, so showing one
        // calls for hiding the other. Shown together they would cover each other.
        commands->addWidget(cmdAntiCollisionIso15693, 1, 0);
        commands->addWidget(cmdAntiCollisionIso15693_NoErase, 1, 0);
        commands->addWidget(chkAnticollisionAddTags, 1, 1);
        commands->addWidget(cmdSendEOF, 2, 0);
        commands->addWidget(cmdEraseInventoryResponseField, 2, 1);
        commands->addWidget(cmdSelect, 0, 2);
        commands->addWidget(cmdResetToReady, 1, 2);
        commands->addWidget(cmdStayQuiet, 2, 2);
        commands->addWidget(cmdInitiate, 0, 3);
        commands->addWidget(cmdInventoryInitiated, 1, 3);
        commands->addWidget(FraInventoryOptions, 3, 0, 1, 2);
        commands->addWidget(loop, 3, 2, 1, 2);
        commands->addWidget(FraInventoryParameters, 4, 0, 1, 4);
        commands->addWidget(cmd_ISO15693_SendFrame, 5, 0);
        commands->addWidget(txt_ISO15693_AnyFrame, 5, 1, 1, 3);
        // The empty row under the commands takes the spare height, so the buttons stay packed at
        // the top when the answer lists make the pane taller.
        commands->setRowStretch(6, 1);
        auto* answers = new QVBoxLayout;
        answers->addWidget(FraINVENTORYresponse, 2);
        answers->addWidget(FraSystemInfo, 3);
        l->setContentsMargins(0, 0, 0, 0);
        l->addLayout(commands, 0, 0);
        l->addLayout(answers, 0, 1);
        // Extra width goes to the answers; the command column keeps the width its buttons need.
        l->setColumnStretch(1, 1);
    }

    // ---- pane 2 "&User Mode" ----
    {
        QWidget* p = FraMode[2];
        auto* l = new QGridLayout(p);
        FraAddressRow = new QGroupBox(QStringLiteral("RF block address"), p);
        {
            auto* g = new QHBoxLayout(FraAddressRow);
            // Four is a provisional length that also sets the box's widest size, 64 pixels.
            // Form_Load replaces the length by the number of digits the memory size needs and
            // leaves the width alone.
            txtUserAddress[0] = HexBox(QStringLiteral("00"), 4, FraAddressRow);
            txtUserAddress[1] = HexBox(QStringLiteral("00"), 4, FraAddressRow);
            txtUserAddress[0]->setToolTip(QStringLiteral("enter here the Address to Write or Read from "));
            txtUserAddress[1]->setToolTip(QStringLiteral("enter here the Address to Write or Read to"));
            g->addWidget(new QLabel(QStringLiteral("from"), FraAddressRow));
            g->addWidget(txtUserAddress[0]);
            g->addWidget(new QLabel(QStringLiteral("to"), FraAddressRow));
            g->addWidget(txtUserAddress[1]);
        }
        cmdReadSingleBlock = Button(QStringLiteral("&Read Single Block"), p);
        cmdReadMultipleBlocks = Button(QStringLiteral("Read Multiple Block"), p);
        cmdShowWriteSingleBlockData = Button(QStringLiteral("&Write Single Block"), p);
        cmdShowWriteSingleBlockData->setToolTip(
            QStringLiteral("Write Enable Latch Sequence (if selected) + Page Write Operation Sequence"));
        cmdLockBlock = Button(QStringLiteral("Lock Block"), p);
        cmdGetMultipleBlockSecurityStatus = Button(QStringLiteral("Get Multiple Block Security Status"), p);
        chkLockBits = new QCheckBox(QStringLiteral("Block Locking status"), p);
        cmdStopCommand = Button(QStringLiteral("STOP"), p);
        tw::StopButton(cmdStopCommand);
        lblNbData = new QLabel(QStringLiteral("Page Size"), p);
        cboPageSize = new QComboBox(p);
        cboPageSize->setToolTip(
            QStringLiteral("In page mode, specify here the number of byte to write inside the page"));
        // The label and the list are not among the controls that keep their place, so their row
        // takes no room while both are hidden.
        lblNbData->setVisible(false);
        cboPageSize->setVisible(false);

        FraAFI = new QGroupBox(QStringLiteral("AFI"), p);
        {
            auto* g = new QHBoxLayout(FraAFI);
            cmdWriteAFI = Button(QStringLiteral("Write"), FraAFI);
            cmdLockAFI = Button(QStringLiteral("Lock"), FraAFI);
            g->addWidget(cmdWriteAFI);
            g->addWidget(cmdLockAFI);
        }
        FraDSFID = new QGroupBox(QStringLiteral("DSFID"), p);
        {
            auto* g = new QHBoxLayout(FraDSFID);
            cmdWriteDSFID = Button(QStringLiteral("Write"), FraDSFID);
            cmdLockDSFID = Button(QStringLiteral("Lock"), FraDSFID);
            g->addWidget(cmdWriteDSFID);
            g->addWidget(cmdLockDSFID);
        }
        // Write and Lock side by side, each as wide as its caption needs.
        for (QPushButton* b : {cmdWriteAFI, cmdLockAFI, cmdWriteDSFID, cmdLockDSFID})
            b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
        FraKill = new QGroupBox(QStringLiteral("KILL"), p);
        {
            auto* g = new QVBoxLayout(FraKill);
            cmdWriteKill = Button(QStringLiteral("Write Kill"), FraKill);
            cmdLockKill = Button(QStringLiteral("Lock Kill"), FraKill);
            cmdKill = Button(QStringLiteral("Kill"), FraKill);
            g->addWidget(cmdWriteKill);
            g->addWidget(cmdLockKill);
            g->addWidget(cmdKill);
        }
        FraPasswordRF = new QGroupBox(QStringLiteral("Sector password"), p);
        {
            auto* g = new QGridLayout(FraPasswordRF);
            auto* numbers = new QButtonGroup(this);
            g->addWidget(new QLabel(QStringLiteral("password number = "), FraPasswordRF), 0, 0, 1, 3);
            for (int i = 0; i < 3; ++i) {
                OptPasswordNumber[i] = new QRadioButton(QString::number(i + 1), FraPasswordRF);
                // The id is one less than the caption: the button "3" has id 2 and index 2.
                numbers->addButton(OptPasswordNumber[i], i);
                g->addWidget(OptPasswordNumber[i], 1, i);
            }
            OptPasswordNumber[0]->setChecked(true);
            cmdWriteSectorPassword = Button(QStringLiteral("Write Sector Password"), FraPasswordRF);
            cmdPresentSectorPassword = Button(QStringLiteral("Present Sector Password"), FraPasswordRF);
            cmdLockSectorPassword = Button(QStringLiteral("Lock Sector Password"), FraPasswordRF);
            g->addWidget(cmdWriteSectorPassword, 2, 0, 1, 3);
            g->addWidget(cmdPresentSectorPassword, 3, 0, 1, 3);
            g->addWidget(cmdLockSectorPassword, 4, 0, 1, 3);
        }
        FraEnergyHarvesting = new QGroupBox(QStringLiteral("Energy harvesting"), p);
        {
            auto* g = new QGridLayout(FraEnergyHarvesting);
            txtEHconfig = HexBox(QStringLiteral("00"), 2, FraEnergyHarvesting);
            txtWriteDOconfig = HexBox(QStringLiteral("00"), 2, FraEnergyHarvesting);
            txtEHstatus = HexBox(QStringLiteral("00"), 2, FraEnergyHarvesting);
            txtCheckEHenable = HexBox(QStringLiteral("00"), 2, FraEnergyHarvesting);
            // The two status boxes cannot be typed in. The two configuration boxes can, which is
            // why just those two are watched by eventFilter for keys and lost focus.
            txtEHstatus->setReadOnly(true);
            txtCheckEHenable->setReadOnly(true);
            cmdReadEHconfig = Button(QStringLiteral("Read E.H. status"), FraEnergyHarvesting);
            cmdCheckEHenable = Button(QStringLiteral("Check EH enable"), FraEnergyHarvesting);
            cmdWriteEHCfg = Button(QStringLiteral("Write E.H. config"), FraEnergyHarvesting);
            cmdSetEHenable = Button(QStringLiteral("Set EH enable"), FraEnergyHarvesting);
            cmdResetEHenable = Button(QStringLiteral("Reset EH enable"), FraEnergyHarvesting);
            cmdWriteDOconfig = Button(QStringLiteral("Write DO config"), FraEnergyHarvesting);
            g->addWidget(cmdReadEHconfig, 0, 0);
            g->addWidget(txtEHstatus, 0, 1);
            g->addWidget(cmdCheckEHenable, 0, 2);
            g->addWidget(txtCheckEHenable, 0, 3);
            g->addWidget(cmdSetEHenable, 0, 4);
            g->addWidget(cmdWriteEHCfg, 1, 0);
            g->addWidget(txtEHconfig, 1, 1);
            g->addWidget(cmdWriteDOconfig, 1, 2);
            g->addWidget(txtWriteDOconfig, 1, 3);
            g->addWidget(cmdResetEHenable, 1, 4);
        }
        // Hidden from the start because layoutByProduct sets this frame just for the products it
        // knows; for another reference the state given here remains.
        FraEnergyHarvesting->setVisible(false);

        // Block commands, then the AFI, DSFID and kill frames, then the sector
        // passwords; the energy-harvesting registers under all three.
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(FraAddressRow, 0, 0, 1, 2);
        l->addWidget(cmdReadSingleBlock, 1, 0);
        l->addWidget(cmdReadMultipleBlocks, 1, 1);
        l->addWidget(cmdShowWriteSingleBlockData, 2, 0);
        l->addWidget(cmdLockBlock, 2, 1);
        l->addWidget(cmdGetMultipleBlockSecurityStatus, 3, 0, 1, 2);
        l->addWidget(chkLockBits, 4, 0);
        l->addWidget(cmdStopCommand, 4, 1);
        // Under the block commands, the line that says more than one tag answered the last
        // of them (the result label beside the log buttons has no room for it); shown only
        // with its line, so it takes no room from the pane otherwise.
        lblCollision = new QLabel(p);
        lblCollision->setVisible(false);
        auto* pageSize = new QHBoxLayout;
        pageSize->addWidget(lblNbData);
        pageSize->addWidget(cboPageSize, 1);
        auto* under = new QVBoxLayout;
        under->addLayout(pageSize);
        under->addWidget(lblCollision);
        l->addLayout(under, 5, 0, 1, 2);
        auto* codes = new QVBoxLayout;
        codes->addWidget(FraAFI);
        codes->addWidget(FraDSFID);
        codes->addWidget(FraKill);
        codes->addStretch();
        // The frames span rows 0 to 5, next to the block commands, so that their height is shared
        // among six rows and does not push single buttons apart.
        l->addLayout(codes, 0, 2, 6, 1);
        l->addWidget(FraPasswordRF, 0, 3, 6, 1, Qt::AlignTop);
        l->addWidget(FraEnergyHarvesting, 6, 0, 1, 4);
        l->setRowStretch(7, 1);
    }
    // Both panes occupy the same row of the window, so one of them has to be hidden. The hidden
    // one still counts in the size because of KeepPlace, and a change of tab does not resize the
    // window.
    FraMode[2]->setVisible(false);

    // ---- write-data panel ----
    fraPageWrite = new QGroupBox(QStringLiteral("Data in Page"), this);
    {
        auto* g = new QGridLayout(fraPageWrite);
        // The data lines take rows 0 to 15 of the panel, one for each line, so the fill and write
        // controls start at row 16. More lines would need those rows moved down.
        for (int i = 0; i < 16; ++i) {
            PWData[i] = new QLineEdit(fraPageWrite);
            PWData[i]->setFont(tw::CourierNew());
            PWData[i]->setVisible(false);
            g->addWidget(PWData[i], i, 0, 1, 3);
        }
        lblAutoFill = new QLabel(QStringLiteral("Fill with"), fraPageWrite);
        // The mask itself checks the input: two hex digits are required, letters are raised to
        // upper case and an underscore marks an empty place. That is why eventFilter passes keys
        // for this box on without a test.
        mskFillPage = tw::NewMaskBox(QStringLiteral(">HH;_"), fraPageWrite);
        mskFillPage->setMaximumWidth(40);
        cmdWriteUser = Button(QStringLiteral("Write"), fraPageWrite);
        cmdWriteTest = Button(QStringLiteral("Write"), fraPageWrite);
        cmdCancelWriteTest = Button(QStringLiteral("Cancel"), fraPageWrite);
        cmdWriteTest->setVisible(false);
        g->addWidget(lblAutoFill, 16, 0);
        g->addWidget(mskFillPage, 16, 1);
        g->addWidget(cmdWriteUser, 17, 0);
        g->addWidget(cmdWriteTest, 17, 1);
        g->addWidget(cmdCancelWriteTest, 17, 2);
    }
    fraPageWrite->setVisible(false);

    // ---- memory list ----
    lstReadView = iso15693::MemoryList::NewView(this);
    // The list object works on this view from here on; the view itself is a child of the window.
    memoryList_.setList(lstReadView);
    lstReadView->setFont(tw::CourierNew());
    {
        // Sixteen lines of a block, address and data, without scrolling.
        lstReadView->addItem(QStringLiteral("0000   00 00 00 00 "));
        // A sample line is put in just to be measured and is removed at once. An empty list has no
        // row 0, and sizeHintForRow would return -1 for it.
        const int line = lstReadView->sizeHintForRow(0);
        lstReadView->clear();
        // The 4 is slack beyond the two frame edges. With lines of 15 pixels and a frame of 1 the
        // height is 240 + 2 + 4 = 246.
        lstReadView->setFixedHeight(16 * line + 2 * lstReadView->frameWidth() + 4);
        // The sample line has 19 characters: 4 of address, 3 blanks and 4 bytes of 3 characters
        // each. Twenty without tabs therefore holds it with one to spare.
        lstReadView->setMinimumWidth(ListWidthFor(lstReadView, 0, 20));
        // The view shows one page of lines and is moved by the paging keys that eventFilter hands
        // to lstReadView_KeyDown, not by a scroll bar.
        lstReadView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A write lists each block's result: its line whole too.
        iso15693::MemoryList::KeepLineWidth(lstReadView, QStringLiteral("0000   (00) No error during Prog sequence"));
    }

    // ---- log frame ----
    FraLog = new QGroupBox(this);
    {
        auto* g = new QGridLayout(FraLog);
        // The log object provides this pane and the window only places it. Changing the parent
        // hides a widget, and Form_Load makes it visible again.
        rtfISO15693LogEdit = log_.pane();
        rtfISO15693LogEdit->setParent(FraLog);
        cmdSaveLog = Button(QStringLiteral("Save Log"), FraLog);
        cmdClearLog = Button(QStringLiteral("Clear Log"), FraLog);
        cmdRFpor = Button(QStringLiteral("Launch RF POR"), FraLog);
        chkDisableDataLog = new QCheckBox(FraLog);
        lblWriteTime = new QLabel(FraLog);
        // A command's outcome ("(11) Block is already locked") shows in the
        // room the row leaves it; a longer one must not widen the window.
        lblWriteTime->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lblLoopCount = new QLabel(FraLog);
        tw::KeepLogLines(rtfISO15693LogEdit);
        auto* times = new QVBoxLayout;
        times->addWidget(lblWriteTime);
        times->addWidget(lblLoopCount);
        g->addWidget(rtfISO15693LogEdit, 0, 0, 1, 5);
        g->addWidget(cmdSaveLog, 1, 0);
        g->addWidget(cmdClearLog, 1, 1);
        g->addWidget(cmdRFpor, 1, 2);
        g->addWidget(chkDisableDataLog, 1, 3);
        g->addLayout(times, 1, 4);
        g->setColumnStretch(4, 1);
    }

    // Left: the tag, the data rate, the tab strip and its panes. Right: the
    // memory list over the write-data panel, both of the "User Mode" pane;
    // the "Inventory" pane takes their room too, as they are hidden there.
    // The write button takes the caption of the command that opened the panel.
    int widestWrite = 0;
    // A caption given to the write button elsewhere has to be in this list too, otherwise the
    // button may be too narrow for it or the panel may need more than its fixed width.
    for (const char* caption : {"Write Single Block", "Write AFI", "Write DSFID", "Write Password",
                                "Present Password", "Lock Password", "WRITE KILL", "LOCK KILL", "KILL"})
        widestWrite = std::max(widestWrite, cmdWriteUser->fontMetrics().horizontalAdvance(QString::fromLatin1(caption)));
    // This must precede the measuring of the panel below, because the button's minimum width is
    // part of the panel's own. The 24 pixels are for the button's edges.
    cmdWriteUser->setMinimumWidth(widestWrite + 24);
    // The memory column keeps one width, whatever the list or the panel holds.
    const int memoryWidth = std::max(lstReadView->minimumWidth(), fraPageWrite->minimumSizeHint().width());
    // The list and the panel get the same width, the larger of what each needs. If the list needs
    // 230 and the panel 260, both become 260.
    lstReadView->setFixedWidth(memoryWidth);
    fraPageWrite->setFixedWidth(memoryWidth);
    auto* memory = new QVBoxLayout;
    memory->addWidget(lstReadView);
    memory->addWidget(fraPageWrite);
    memory->addStretch();
    // Narrow margins, here and inside the panes' frames: the panes, an
    // eight-line log and the request and answer fit a laptop's screen.
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    // findChildren also goes into nested widgets, so a group box made anywhere inside a pane gets
    // the narrow margins. The loop has to run after the panes are built, and it skips boxes that
    // have no layout.
    for (QWidget* pane : {FraMode[1], FraMode[2]})
        for (QGroupBox* box : pane->findChildren<QGroupBox*>())
            if (box->layout())
                box->layout()->setContentsMargins(6, 6, 6, 6);
    for (QGroupBox* box : {frmWriteTime, FraDataRate, FraLog})
        box->layout()->setContentsMargins(6, 6, 6, 6);
    // layout() returns the base type, which has no vertical spacing of its own. The cast holds
    // because FraLog was given a QGridLayout above; another kind of layout there would make it
    // invalid.
    static_cast<QGridLayout*>(FraLog->layout())->setVerticalSpacing(2);
    fra->layout()->setContentsMargins(4, 0, 4, 0);
    fra->layout()->setSpacing(4);
    root->addWidget(frmWriteTime, 0, 0);
    root->addWidget(FraDataRate, 0, 1);
    root->addWidget(tabStripchoice, 1, 0, 1, 2);
    root->addWidget(FraMode[1], 2, 0, 1, 3);
    root->addWidget(FraMode[2], 2, 0, 1, 2);
    // The memory column spans rows 0 to 2, so the list starts level with the tag information and
    // reaches down to the bottom of the pane.
    root->addLayout(memory, 0, 2, 3, 1);
    root->addWidget(FraLog, 3, 0, 1, 3);
    root->addWidget(fra, 4, 0, 1, 3);
    root->setRowStretch(2, 1);
    // The room the "Inventory" pane needs beyond the "User Mode" pane goes to
    // the middle column, so the memory column stays as narrow as its list.
    root->setColumnStretch(1, 1);

    // These controls are shown and hidden while the window is open. One left out of the list would
    // make its layout close up or spread whenever its visibility changes.
    for (QWidget* w : std::initializer_list<QWidget*>{
             lstReadView, fraPageWrite, FraMode[1], FraMode[2], chkDisableDataLog, cmdStopCommand,
             txtLOOPnumber, lblLOOPnumber, mskFillPage, lblAutoFill, cmdWriteUser, cmdCancelWriteTest})
        KeepPlace(w);
    for (QLineEdit* box : txtInventoryMaskValue)
        KeepPlace(box);

    // Keys and focus of the hex boxes, the UID label and the memory list.
    const QList<QWidget*> filtered = {txtTransponderUID, txtUserAddress[0], txtUserAddress[1], txtEHconfig,
                                      txtWriteDOconfig,  txt_ISO15693_AnyFrame, txtLOOPnumber, lblChoosenTag,
                                      lstReadView,       mskFillPage};
    // The window filters the events of these controls before the controls see them. A box that is
    // not in the list gets neither the key test nor the lost-focus call made in eventFilter.
    for (QWidget* w : filtered)
        w->installEventFilter(this);
    WatchFamilyBoxes();
}

void frmQA70NX_ISO15693_UI::connectHandlers()
{
    // Look at what is connected here before adding a line below: Qt runs a handler twice for one
    // click when the same signal is connected to it twice.
    ConnectFamilyHandlers();
    // The whole array is handed over, element 0 included, so a pane's position in the list equals
    // its number.
    SetTabPanes({FraMode.begin(), FraMode.end()}, fraPageWrite, mskFillPage);
    // Shortens the connections below. The checked state that clicked carries is dropped, as the
    // handlers take no argument.
    auto click = [this](QPushButton* b, void (frmQA70NX_ISO15693_UI::*handler)()) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    click(cmdAntiCollisionIso15693, &frmQA70NX_ISO15693_UI::cmdAntiCollisionIso15693_Click);
    click(cmdAntiCollisionIso15693_NoErase, &frmQA70NX_ISO15693_UI::cmdAntiCollisionIso15693_NoErase_Click);
    click(cmdSendEOF, &frmQA70NX_ISO15693_UI::cmdSendEOF_Click);
    click(cmdInitiate, &frmQA70NX_ISO15693_UI::cmdInitiate_Click);
    click(cmdInventoryInitiated, &frmQA70NX_ISO15693_UI::cmdInventoryInitiated_Click);
    click(cmd_ISO15693_SendFrame, &frmQA70NX_ISO15693_UI::cmd_ISO15693_SendFrame_Click);
    click(cmdShowWriteSingleBlockData, &frmQA70NX_ISO15693_UI::cmdShowWriteSingleBlockData_Click);
    click(cmdWriteKill, &frmQA70NX_ISO15693_UI::cmdWriteKill_Click);
    click(cmdLockKill, &frmQA70NX_ISO15693_UI::cmdLockKill_Click);
    click(cmdKill, &frmQA70NX_ISO15693_UI::cmdKill_Click);
    click(cmdWriteSectorPassword, &frmQA70NX_ISO15693_UI::cmdWriteSectorPassword_Click);
    click(cmdPresentSectorPassword, &frmQA70NX_ISO15693_UI::cmdPresentSectorPassword_Click);
    click(cmdLockSectorPassword, &frmQA70NX_ISO15693_UI::cmdLockSectorPassword_Click);
    click(cmdReadEHconfig, &frmQA70NX_ISO15693_UI::cmdReadEHconfig_Click);
    click(cmdCheckEHenable, &frmQA70NX_ISO15693_UI::cmdCheckEHenable_Click);
    click(cmdWriteEHCfg, &frmQA70NX_ISO15693_UI::cmdWriteEHCfg_Click);
    click(cmdSetEHenable, &frmQA70NX_ISO15693_UI::cmdSetEHenable_Click);
    click(cmdResetEHenable, &frmQA70NX_ISO15693_UI::cmdResetEHenable_Click);
    click(cmdWriteDOconfig, &frmQA70NX_ISO15693_UI::cmdWriteDOconfig_Click);
    click(cmdWriteUser, &frmQA70NX_ISO15693_UI::cmdWriteUser_Click);
    click(cmdCancelWriteTest, &frmQA70NX_ISO15693_UI::cmdCancelWriteTest_Click);

    connect(chkLoop, &QCheckBox::toggled, this, [this](bool) { chkLoop_Click(); });
    connect(chkAnticollisionAddTags, &QCheckBox::toggled, this,
            [this](bool) { chkAnticollisionAddTags_Click(); });
    connect(chkFastOption, &QCheckBox::toggled, this, [this](bool) { chkFastOption_Click(); });
    // toggled also fires when code changes the box, not just on a user's click. PaneShown relies
    // on this: when it clears a checked box, chkUserLoop_Click runs as well. setChecked with the
    // value the box already has fires nothing.
    connect(chkUserLoop, &QCheckBox::toggled, this, [this](bool) { chkUserLoop_Click(); });
    connect(lstReadView, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { lstReadView_DblClick(); });
    ConnectDataRateOptions();
}

bool frmQA70NX_ISO15693_UI::eventFilter(QObject* watched, QEvent* event)
{
    // Tested first, so that while the address boxes are held an editing event is swallowed before
    // the digit test or any other branch can act on it. Returning true keeps the event from the
    // box.
    if (addressBoxesHeld_ && (watched == txtUserAddress[0] || watched == txtUserAddress[1]) && EditsLineBox(event))
        return true;
    // A label has no clicked signal, so the release of a mouse button over it is taken as the
    // click. Which button it was makes no difference.
    if (event->type() == QEvent::MouseButtonRelease && watched == lblChoosenTag) {
        lblChoosenTag_Click();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == lstReadView) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The list's own handling of the key follows the paging.
        const int code = iso15693::MemoryList::PagingKeyCode(key);
        // A code of 0 means the key does not page, and the list deals with it alone. Either way
        // this branch returns, so the hex test below is not reached for the memory list.
        if (code == 0)
            return false;
        lstReadView_KeyDown(code);
        // The list then moves its selection as for any key: within the sixteen
        // lines the arrows step from line to line.
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows, and control characters below 32, such as
        // Backspace with code 8, go on to the box untested. Without this exception the boxes could
        // be filled but not corrected.
        if (!text.isEmpty() && text.at(0).unicode() >= 32 && watched != mskFillPage
            && watched != lstReadView) {
            const bool decimal = watched == txtLOOPnumber;
            const QChar c = text.at(0);
            // The loop count takes decimal digits, the other watched boxes hex digits in either
            // case. The refused key is answered with a beep and swallowed, so the text does not
            // change.
            if (decimal ? !c.isDigit() : !IsHexKey(c)) {
                QApplication::beep();
                return true;
            }
            if (watched == txt_ISO15693_AnyFrame) {
                // Colour for the text as it will be once the digit is in.
                const int n = txt_ISO15693_AnyFrame->text().size();
                // n is the length before the key. With "02" in the box n is 2, the next digit
                // makes half a byte and the text turns red; with "022" n is 3, the digit completes
                // the second byte and the normal colour returns.
                SetTextColour(txt_ISO15693_AnyFrame, n % 2 == 0 ? kRed : QColor());
                // The button is enabled on the first accepted digit already, without waiting for
                // the box to lose the focus.
                cmd_ISO15693_SendFrame->setEnabled(true);
            }
        }
    }
    // The handler runs before the box itself learns of the lost focus. The event is not stopped
    // here, because the box still has to hide its caret and finish its own focus change.
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtTransponderUID)
            txtTransponderUID_LostFocus();
        else if (watched == txtUserAddress[0])
            txtUserAddress_LostFocus(0);
        else if (watched == txtUserAddress[1])
            txtUserAddress_LostFocus(1);
        else if (watched == txtEHconfig || watched == txtWriteDOconfig)
            txtEHbox_LostFocus(static_cast<QLineEdit*>(watched));
        else if (watched == txt_ISO15693_AnyFrame)
            txt_ISO15693_AnyFrame_LostFocus();
        else if (watched == txtLOOPnumber)
            txtLOOPnumber_LostFocus();
        else if (watched == mskFillPage)
            mskFillPage_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void frmQA70NX_ISO15693_UI::StopOwnRunsOnClose()
{
    // Both flags are lowered, since the window can have an inventory loop or an automatic loop
    // going. gAutoLoop is application state and would stay raised after the window has gone.
    InventoryLoop = false;
    tw::App().gAutoLoop = false;
}

void frmQA70NX_ISO15693_UI::SetBusyPointer(bool on)
{
    // Qt keeps override pointers on a stack, so each one set has to be restored exactly once. The
    // flag makes repeated calls harmless to that balance: on, on, off sets one pointer and
    // restores one.
    if (on == pointerBusy_)
        return;
    pointerBusy_ = on;
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------
// Load, unload, panes

void frmQA70NX_ISO15693_UI::Form_Load()
{
    // The load first puts state and controls at their starting values, then fits the window to the
    // product and talks to the reader last. No failed exchange ends it early: the answers are
    // logged and the next step follows.
    tw::AppState& app = tw::App();
    move(16, 16);
    resize(951, 697);

    // The code of the options as the window opens ("High", "10%"), which is
    // also what the load selects: a lost link selects that again, not the low rate.
    link_.DataRateCode = DataRateCodeFromOptions(kRateHigh, false, false);

    // Decided once and used twice: it sets the block limit here, and at the end of the load it has
    // the reader switched to frames of more than 256 bytes. The two uses have to agree, since the
    // larger limit counts on the longer frames.
    const bool longFrames = IsLongFrameReader(app.gReaderIdn, app.gDllRevision, app.gMcuRevision);
    app.gMaxBlocksPerRead = longFrames ? kMaxSecurityStatusBlocksLong : kMaxSecurityStatusBlocksShort;

    chkDisableDataLog->setVisible(false);
    chkDisableDataLog->setText(
        QStringLiteral("check this box to disable datalog and improve time to read or to write the "
                       "memory.\n(datalog slow down performances)"));

    log_.ClearLog();
    rtfISO15693LogEdit->setVisible(true);
    InventoryLoop = false;

    LoadAnticollisionControls();

    // A density above 8 needs two address bytes: 16 gives 2, while 8 itself still gives 1.
    app.gAddressBytes = app.gProduct.Density > 8 ? 2 : 1;
    // InventoryRequestOf starts its flags from this base, so a value left over from before would
    // slip into the requests of this window.
    app.gRequestFlagsBase = 0;
    cmdKill->setText(QStringLiteral("Kill\n(addressed mode only)"));
    lblLoopCount->setText(QString());
    // The count box and its label start hidden but keep their room in the pane, like the other
    // controls given to KeepPlace.
    txtLOOPnumber->setVisible(false);
    lblLOOPnumber->setVisible(false);

    // The list position and the tab number are application state as well and may hold values from
    // an earlier window, so they are put back to match the pane shown here.
    app.gReadViewTop = 1;
    app.gCurrentTab = 1;
    FraMode[1]->setVisible(true);
    lstReadView->clear();
    // The list belongs to the "User Mode" pane, whose reads show it; the
    // "Inventory" pane uses its room.
    lstReadView->setVisible(false);
    FillPageSizeList();
    cmdStopCommand->setVisible(false);

    const int digits = AddressBoxDigits(app.gMemorySizeBytes);
    // The limit is set before the texts because QLineEdit cuts a text to the length allowed at
    // that moment.
    for (QLineEdit* box : txtUserAddress)
        box->setMaxLength(digits);
    // The range starts out as the whole memory. With 4 digits and a last index of 255 the boxes
    // read "0000" and "00FF".
    txtUserAddress[0]->setText(QString(digits, u'0'));
    txtUserAddress[1]->setText(tw::HexFormatN(app.gLastPageIndex, digits));

    // The product in the application state must be chosen before the window is created: it is read
    // here, and nothing in the load asks for it again.
    layoutByProduct();
    ReaderCheckByEcho();

    // The window's own protocol select: 10% modulation, high data rate, one
    // subcarrier, the design state of the options.
    const QString select = QStringLiteral("010D");
    const tw::ReaderResult r = tw::Reader().QA70NXDll_Select(select);
    // On this status the data rate is selected again through the link, using the code stored at
    // the start of the load. That code therefore has to be set before the first exchange.
    if (r.status == 5)
        link_.ISO15693_SET_DATARATE(link_.DataRateCode);
    txt_ISO15693_request->clear();
    txt_ISO15693_answer->setText(r.answer);
    link_.LogEntry(app.gLogLabelConfiguration + QStringLiteral(" : ISO15693 10% High Datarate One Subcarrier"),
                   app.gDllKwSelect, select, r.answer);
    txt_ISO15693_request->clear();
    txt_ISO15693_answer->clear();

    // Just a reader whose identification ends in 3 gets this register write. Its answer is logged
    // and not tested, so a refusal does not hold up the load.
    if (app.gReaderIdn.endsWith(u'3')) {
        const QString xmv3 = QStringLiteral("010903610005");
        const tw::ReaderResult w = tw::Reader().QA70NXDll_CVCmd(xmv3);
        Yield();
        link_.LogEntry(QStringLiteral("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"),
                       QStringLiteral("QA70NXDLL_CVCMD"), xmv3, w.answer);
    }
    if (longFrames) {
        // Sent under the same condition that chose the larger block limit. The answer goes to the
        // log alone; a refusal does not lower the limit again.
        const tw::ReaderResult w = tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A8"));
        Yield();
        link_.LogEntry(QStringLiteral("QA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR "
                                      "MORE THAN 256 BYTES"),
                       QStringLiteral("QA70NXDLL_CVCMD"), QStringLiteral("02 A8"), w.answer);
    }
}

void frmQA70NX_ISO15693_UI::EchoOnce()
{
    // The status is not passed back, since the caller goes on either way; the answer box and the
    // log are where the outcome can be seen.
    const tw::ReaderResult r = link_.Echo();
    txt_ISO15693_answer->setText(r.answer);
    log_.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), r.answer);
}

// A live reader chip answers the echo with "5500"; a failed or wrong echo is
// tried once more, and the load goes on whatever came back.
void frmQA70NX_ISO15693_UI::ReaderCheckByEcho()
{
    // The first echo is written out here and not left to EchoOnce, because its status and text
    // decide whether a second one follows. At most two echoes are sent.
    const tw::ReaderResult r = link_.Echo();
    txt_ISO15693_answer->setText(r.answer);
    log_.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), r.answer);
    // With a failed status the text is not looked at; the second echo follows at once after the
    // yield.
    if (r.status != 0) {
        Yield();
        EchoOnce();
        return;
    }
    // The start of the answer is compared, so "5500" followed by more characters passes as well. A
    // status of 0 with any other text leads to the second echo.
    if (!r.answer.startsWith(QStringLiteral("5500")))
        EchoOnce();
    Yield();
}

void frmQA70NX_ISO15693_UI::FillPageSizeList()
{
    // Emptied first, so that a second call does not list the sizes twice.
    cboPageSize->clear();
    const int size = tw::App().gProduct.PageSize;
    // A page size of 4 gives the entries 1 to 4 and selects "4" at index 3, which presets a whole
    // page. A size of 0 leaves the list empty, and the index of -1 then means no selection.
    for (int i = 1; i <= size; ++i)
        cboPageSize->addItem(QString::number(i));
    cboPageSize->setCurrentIndex(size - 1);
}

void frmQA70NX_ISO15693_UI::layoutByProduct()
{
    const QString ref = tw::App().gProduct.Reference;
    // The product is recognised by the beginning of its reference, so whatever follows the
    // compared characters does not matter. A reference shorter than a prefix does not match it.
    // Each later group is tested only when the earlier ones have failed, so at most one of the
    // three is true.
    const bool groupA = ref.left(5) == u"VLO1K" || ref.left(5) == u"VLO2K";
    const bool groupB = !groupA && ref.left(6) == u"VLOQ2K";
    const bool groupC = !groupA && !groupB
                        && (ref.left(8) == u"VLOQ16KE" || ref.left(7) == u"VLOQ64K" || ref.left(5) == u"ZT52A");
    // The final E counts just within the third group: "VLOQ64KE" has energy harvesting, "VLOQ64K"
    // has not.
    const bool energy = groupC && ref.endsWith(u'E');

    // These settings hold for every product, and the branches below do not change them again. A
    // reference outside the three groups gets nothing more, so its other controls stay as
    // buildControls left them.
    FraAFI->setVisible(true);
    FraDSFID->setVisible(true);
    cmdGetMultipleBlockSecurityStatus->setVisible(true);
    chkLockBits->setVisible(true);
    chkLockBits->setChecked(false);
    chkFastOption->setVisible(true);
    // The first two groups share the kill, lock and initiate commands. The first adds writing and
    // locking the kill code and reading several blocks; the second adds the sector passwords
    // instead.
    if (groupA || groupB) {
        FraKill->setVisible(true);
        cmdWriteKill->setVisible(groupA);
        cmdLockKill->setVisible(groupA);
        cmdKill->setVisible(true);
        cmdLockBlock->setVisible(true);
        FraPasswordRF->setVisible(groupB);
        cmdReadSingleBlock->setVisible(true);
        cmdReadMultipleBlocks->setVisible(groupA);
        cmdInitiate->setVisible(true);
        cmdInventoryInitiated->setVisible(true);
        optExtensionFlag[0]->setVisible(false);
        // A hidden radio button keeps its state, so the choice is made here explicitly: flag 0
        // stays in force though the user cannot see it.
        optExtensionFlag[0]->setChecked(true);
        optExtensionFlag[1]->setVisible(false);
        FraEnergyHarvesting->setVisible(false);
    } else if (groupC) {
        FraKill->setVisible(false);
        cmdLockBlock->setVisible(false);
        FraPasswordRF->setVisible(true);
        lblNbData->setVisible(false);
        cboPageSize->setVisible(false);
        optExtensionFlag[0]->setVisible(energy);
        optExtensionFlag[1]->setVisible(energy);
        // With energy harvesting both buttons are shown and flag 0 is preset. Without it they are
        // hidden and flag 1 is checked, which the user then cannot change.
        optExtensionFlag[energy ? 0 : 1]->setChecked(true);
        FraEnergyHarvesting->setVisible(energy);
    }
}

void frmQA70NX_ISO15693_UI::PaneShown(int pane)
{
    // An automatic loop does not carry on into another pane. Clearing a checked box also fires
    // toggled, so chkUserLoop_Click runs and not just the tick mark goes.
    chkUserLoop->setChecked(false);
    // The box keeps its room in the log frame, so the buttons beside it do not move when the pane
    // changes.
    chkDisableDataLog->setVisible(pane == 2);
}

QList<QWidget*> frmQA70NX_ISO15693_UI::FastOffButtons() const
{
    // EnableTagCommands does not touch these buttons while the fast data rate is checked, so the
    // end of a command does not switch them back on by mistake. A new command that the fast rate
    // rules out belongs in this list.
    return {cmdInventory, cmdSelect, cmdStayQuiet, cmdResetToReady, cmdAntiCollisionIso15693,
            cmd_ISO15693_SendFrame, cmdGetSystemInfo, cmdShowWriteSingleBlockData,
            cmdGetMultipleBlockSecurityStatus, cmdWriteDSFID, cmdLockDSFID, cmdWriteAFI, cmdLockAFI,
            cmdPresentSectorPassword, cmdWriteSectorPassword, cmdLockSectorPassword, cmdReadEHconfig,
            cmdCheckEHenable, cmdWriteEHCfg, cmdSetEHenable, cmdWriteDOconfig, cmdResetEHenable,
            cmdWriteUser};
}

void frmQA70NX_ISO15693_UI::EnableTagCommands(bool enabled)
{
    // With these three off, neither the pane nor the data rate nor the tag information can be
    // changed. The STOP button is in none of the lists of this method, so it stays usable
    // throughout.
    tabStripchoice->setEnabled(enabled);
    FraDataRate->setEnabled(enabled);
    frmWriteTime->setEnabled(enabled);
    if (!chkFastOption->isChecked()) {
        for (QWidget* w : FastOffButtons())
            if (w != cmdAntiCollisionIso15693)
                w->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 cmdKill, cmdWriteKill, cmdLockKill, cmdLockBlock, cmdAntiCollisionIso15693,
                 cmdAntiCollisionIso15693_NoErase, chkAnticollisionAddTags,
                 cmdEraseInventoryResponseField})
            w->setEnabled(enabled);
    }
    // This part follows the argument whatever the data rate. Disabling a frame also blocks the
    // controls inside it, so a button in FraAFI, FraDSFID, FraKill or FraPasswordRF cannot be
    // clicked while its frame is off, even if the button itself was enabled above.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmdInitiate, cmdInventoryInitiated, FraInventoryParameters, FraInventoryOptions,
             FraSystemInfo, txt_ISO15693_AnyFrame, cmdReadSingleBlock, cmdReadMultipleBlocks,
             cboPageSize, txtUserAddress[0], txtUserAddress[1], FraAFI, FraDSFID, FraKill, chkLockBits,
             FraPasswordRF, OptPasswordNumber[0], OptPasswordNumber[1], OptPasswordNumber[2],
             txtEHconfig, txtWriteDOconfig, cmdSaveLog, cmdClearLog, lblChoosenTag, lstTransponderUID,
             lstSystemInfo, cmdRFpor})
        w->setEnabled(enabled);
    // The stop request is taken back on either call, so one made during a command does not end the
    // next. A request raised before this call is lost, and a loop that depends on it has to test
    // it earlier.
    tw::App().gStopRequested = false;
}

void frmQA70NX_ISO15693_UI::EndLoopsOnUnload()
{
    // The same two flags as in StopOwnRunsOnClose; a loop flag added to one of the two methods is
    // needed in the other as well.
    InventoryLoop = false;
    tw::App().gAutoLoop = false;
}

void frmQA70NX_ISO15693_UI::ResetTagCounts()
{
    // The count alone goes back to 0. The lines already in the tag list are not touched here and
    // have to be cleared separately.
    TagCounter = 0;
}
