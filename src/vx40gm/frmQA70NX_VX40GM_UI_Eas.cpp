// The VX40GM window's EAS tab: Set, Reset and Lock EAS, Enable EAS with its ID mask, the
// writes of the EAS ID and configuration through the "Data in Page" panel, and the EAS
// area's blocks F8 to FF (the range write shown; its block reads kept hidden).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "shell/Busy.h"
#include "shell/FrameRefusal.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "vx40gm/Vx40gmWidgets.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"
#include "widgets/FrameBoxes.h"

using iso15693::Yield;
using namespace vx40gm::widgets;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Each widget takes the page, or a child of it, as parent, so Qt deletes them together with the
// page and the members only point at them. cboMaskEnableEAS gets no items here, so its
// currentText() stays empty until it is filled.
QWidget* frmQA70NX_VX40GM_UI::buildEasPage()
{
    QGridLayout* l = nullptr;
    QWidget* page = NewPage(&l);
    cmdSetEAS = new QPushButton(QStringLiteral("Set EAS"), page);
    cmdResetEAS = new QPushButton(QStringLiteral("Reset EAS"), page);
    cmdLockEAS = new QPushButton(QStringLiteral("Lock EAS"), page);
    cmdEnableEAS[0] = new QPushButton(QStringLiteral("Enable EAS with option flag=0"), page);
    cmdEnableEAS[1] = new QPushButton(QStringLiteral("Enable EAS with option flag=1"), page);
    lblMaskEnableEAS = new QLabel(QStringLiteral("Mask"), page);
    cboMaskEnableEAS = new QComboBox(page);
    cboMaskEnableEAS->setMinimumContentsLength(3);
    lblEASiDenableEAS = new QLabel(QStringLiteral("EAS ID"), page);
    // The loop variable is a reference to the array element, so the assignment stores the new box
    // in txtEASiDenableEAS itself. A plain pointer copy would leave the members unset.
    for (QLineEdit*& box : txtEASiDenableEAS) {
        box = new QLineEdit(QStringLiteral("00"), page);
        box->setMaxLength(2);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(TextWidth(box, QStringLiteral("WWW")));
        // The lambda captures the pointer by value, so it still names its own box once the loop
        // has moved on.
        iso15693::WatchHexBox(box, [box] { iso15693::ByteBox_LostFocus(box); });
    }
    cmdShowWriteEASiD = new QPushButton(QStringLiteral("Write EAS ID"), page);
    cmdShowWriteEASconfig = new QPushButton(QStringLiteral("Write EAS Config"), page);

    auto* commands = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSetEAS, cmdResetEAS, cmdLockEAS})
        commands->addWidget(w);
    commands->addStretch(1);
    // Under the mask "16" the right box goes first on air; under "08" it stands alone.
    auto* enable = new QHBoxLayout;
    enable->addWidget(cmdEnableEAS[0]);
    enable->addWidget(cmdEnableEAS[1]);
    enable->addWidget(lblMaskEnableEAS);
    enable->addWidget(cboMaskEnableEAS);
    enable->addWidget(lblEASiDenableEAS);
    enable->addWidget(txtEASiDenableEAS[1]);
    enable->addWidget(txtEASiDenableEAS[0]);
    enable->addStretch(1);
    auto* writes = new QHBoxLayout;
    writes->addWidget(cmdShowWriteEASiD);
    writes->addWidget(cmdShowWriteEASconfig);
    writes->addStretch(1);
    l->addLayout(commands, 0, 0);
    l->addLayout(enable, 1, 0);
    l->addLayout(writes, 2, 0);
    l->addWidget(buildEasAreaRows(page), 3, 0);
    // Row 4 holds nothing and takes all the spare height, which keeps the four filled rows
    // together at the top.
    l->setRowStretch(4, 1);

    connect(cmdSetEAS, &QPushButton::clicked, this, [this] { cmdSetEAS_Click(); });
    connect(cmdResetEAS, &QPushButton::clicked, this, [this] { cmdResetEAS_Click(); });
    connect(cmdLockEAS, &QPushButton::clicked, this, [this] { cmdLockEAS_Click(); });
    // The button's index is captured by value and is later used as the option flag, so
    // cmdEnableEAS[1] has to remain the button labelled with flag 1.
    for (int i = 0; i < 2; ++i)
        connect(cmdEnableEAS[i], &QPushButton::clicked, this, [this, i] { cmdEnableEAS_Click(i); });
    // Qt also emits this signal when the first item goes into an empty list, because the index
    // moves from -1 to 0. The ID boxes therefore follow the mask as soon as the list is filled,
    // without a click.
    connect(cboMaskEnableEAS, &QComboBox::currentIndexChanged, this, [this] { cboMaskEnableEAS_Click(); });
    connect(cmdShowWriteEASiD, &QPushButton::clicked, this, [this] { cmdShowWriteEASiD_Click(); });
    connect(cmdShowWriteEASconfig, &QPushButton::clicked, this, [this] { cmdShowWriteEASconfig_Click(); });
    return page;
}

// The EAS area's address rows: "from" and "to" with the range write, and the block reads
// that the design keeps hidden.
QWidget* frmQA70NX_VX40GM_UI::buildEasAreaRows(QWidget* page)
{
    auto* rows = new QWidget(page);
    auto* v = new QVBoxLayout(rows);
    v->setContentsMargins(0, 0, 0, 0);
    FraAddressRow_AES = new QGroupBox(QStringLiteral("Address Block"), rows);
    {
        auto* r = new QHBoxLayout(FraAddressRow_AES);
        txtUserSingleAddress_AES[0] = AddressBox(FraAddressRow_AES, QStringLiteral("first block of the EAS area"));
        txtUserSingleAddress_AES[1] = AddressBox(FraAddressRow_AES, QStringLiteral("last block of the EAS area"));
        // The range starts out as F8 to FF, which is FF - F8 + 1 = 8 blocks.
        txtUserSingleAddress_AES[0]->setText(QStringLiteral("F8"));
        txtUserSingleAddress_AES[1]->setText(QStringLiteral("FF"));
        cmdReadSingleBlock_AES = new QPushButton(QStringLiteral("Read Single Block"), FraAddressRow_AES);
        cmdShowWriteSingleBlockData_AES = new QPushButton(QStringLiteral("Write Single Block"), FraAddressRow_AES);
        r->addWidget(new QLabel(QStringLiteral("from"), FraAddressRow_AES));
        r->addWidget(txtUserSingleAddress_AES[0]);
        r->addWidget(new QLabel(QStringLiteral("to"), FraAddressRow_AES));
        r->addWidget(txtUserSingleAddress_AES[1]);
        r->addWidget(cmdReadSingleBlock_AES);
        r->addWidget(cmdShowWriteSingleBlockData_AES);
        r->addStretch(1);
    }
    FraReadMultipleAddressRow_AES = new QGroupBox(QStringLiteral("Address Block"), rows);
    {
        auto* r = new QHBoxLayout(FraReadMultipleAddressRow_AES);
        txtUserReadMultipleAddress_AES[0] = AddressBox(FraReadMultipleAddressRow_AES, QString());
        txtUserReadMultipleAddress_AES[1] = AddressBox(FraReadMultipleAddressRow_AES, QString());
        txtUserReadMultipleAddress_AES[0]->setText(QStringLiteral("F8"));
        txtUserReadMultipleAddress_AES[1]->setText(QStringLiteral("FF"));
        cboReadMultipleBlocksNumber_AES = new QComboBox(FraReadMultipleAddressRow_AES);
        cboReadMultipleBlocksNumber_AES->setMinimumContentsLength(3);
        cmdReadMultipleBlocks_AES = new QPushButton(QStringLiteral("Read Multiple Blocks"), FraReadMultipleAddressRow_AES);
        r->addWidget(new QLabel(QStringLiteral("from"), FraReadMultipleAddressRow_AES));
        r->addWidget(txtUserReadMultipleAddress_AES[0]);
        r->addWidget(txtUserReadMultipleAddress_AES[1]);
        r->addWidget(new QLabel(QStringLiteral("Blocks Number"), FraReadMultipleAddressRow_AES));
        r->addWidget(cboReadMultipleBlocksNumber_AES);
        r->addWidget(cmdReadMultipleBlocks_AES);
        r->addStretch(1);
    }
    cmdStopCommand_AES = new QPushButton(QStringLiteral("STOP"), rows);
    tw::StopButton(cmdStopCommand_AES);
    KeepPlace(cmdStopCommand_AES);
    v->addWidget(FraAddressRow_AES);
    v->addWidget(FraReadMultipleAddressRow_AES);
    v->addWidget(cmdStopCommand_AES, 0, Qt::AlignLeft);
    // Hidden by design; nothing shows them again.
    cmdReadSingleBlock_AES->setVisible(false);
    FraReadMultipleAddressRow_AES->setVisible(false);
    cmdStopCommand_AES->setVisible(false);

    // The window becomes event filter for all four address boxes, so their events pass through its
    // eventFilter first. A new address box in this area has to join this list to be handled like
    // the others.
    for (QLineEdit* box : {txtUserSingleAddress_AES[0], txtUserSingleAddress_AES[1], txtUserReadMultipleAddress_AES[0],
                           txtUserReadMultipleAddress_AES[1]})
        box->installEventFilter(this);
    connect(cmdShowWriteSingleBlockData_AES, &QPushButton::clicked, this,
            [this] { cmdShowWriteSingleBlockData_AES_Click(); });
    connect(cmdReadSingleBlock_AES, &QPushButton::clicked, this, [this] { cmdReadSingleBlock_AES_Click(); });
    connect(cmdReadMultipleBlocks_AES, &QPushButton::clicked, this, [this] { cmdReadMultipleBlocks_AES_Click(); });
    connect(cmdStopCommand_AES, &QPushButton::clicked, this, [this] { cmdStopCommand_AES_Click(); });
    return rows;
}

// Leaving an EAS-area box: empty is block 00, any other value is taken modulo 256.
void frmQA70NX_VX40GM_UI::easAddressLostFocus(QLineEdit* box)
{
    // The empty text is tested first, so HexValue is never asked to convert it. The mask keeps the
    // low byte: a value of 1F8 becomes F8.
    const qint32 value = box->text().isEmpty() ? 0 : tw::HexValue(box->text()) & 0xFF;
    box->setText(tw::HexFormatN(value, 2));
}

// ---------------------------------------------------------------------------
// Set, Reset, Lock and Enable EAS

void frmQA70NX_VX40GM_UI::easCommand(const QString& title, const std::function<void()>& procedure)
{
    // The shared path of Set, Reset, Lock and Enable EAS. The UID requirement is checked before
    // listedRead starts, so a refusal sends nothing and leaves the list as it was. The title
    // passed in serves this check only; the command's own title is set where the command is built.
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), title))
        return;
    // The procedure is captured by reference, and the callers pass a temporary that ends with
    // their statement. This holds only while listedRead runs the lambda before it returns; a
    // deferred run would need a copy.
    listedRead([this, &procedure]() -> std::optional<QStringList> {
        procedure();
        // The flag is tested after the command because the window can be unloaded while the
        // command runs. Returning nullopt then gives listedRead no lines, and bufferLines is not
        // called.
        if (unloaded_)
            return std::nullopt;
        return bufferLines(QStringLiteral("       "));
    });
}

void frmQA70NX_VX40GM_UI::cmdSetEAS_Click()
{
    easCommand(QStringLiteral("SET EAS"), [this] { ISO15693_SetEAS(); });
}

void frmQA70NX_VX40GM_UI::cmdResetEAS_Click()
{
    easCommand(QStringLiteral("RESET EAS"), [this] { ISO15693_ResetEAS(); });
}

// Locking EAS cannot be undone: only an OK sends it.
void frmQA70NX_VX40GM_UI::cmdLockEAS_Click()
{
    // A run in progress is refused before the warning opens, so the user is not asked to confirm a
    // lock that could not be sent.
    if (tw::RefusedInRun(busy_))
        return;
    const QString warning = QStringLiteral("Warning : ") + kCrLf + QStringLiteral("You are going to lock the EAS features. ") +
                            kCrLf + QStringLiteral("There is no way to unloak EAS features after this.") + kCrLf +
                            QStringLiteral("please, remenber it !");
    // The test is for OK and not for Cancel, so closing the box in any other way also counts as a
    // refusal.
    if (tw::Dialogs::MsgBox(warning, tw::vbOKCancel | tw::vbExclamation, QStringLiteral("VX40GM : Lock EAS command")) !=
        tw::vbOK) {
        // A refusal sends no command, so the window's state is set here by hand: tag commands
        // enabled, the read list disabled and pointer_ set to false. easCommand is not reached on
        // this path.
        EnableTagCommands(true);
        lstReadView->setEnabled(false);
        pointer_.set(false);
        return;
    }
    easCommand(QStringLiteral("LOCK AES"), [this] { ISO15693_LockEAS(); });
}

void frmQA70NX_VX40GM_UI::cmdEnableEAS_Click(int index)
{
    // The 8 and the page size travel through ISO15693_EnableEAS to longCommand as the line count
    // and the bytes per line. The page size is read when the command runs, not when the button is
    // connected.
    easCommand(QStringLiteral("ENABLE EAS"), [this, index] { ISO15693_EnableEAS(8, tw::App().gProduct.PageSize, index); });
}

// Builds the request that the EAS commands hand to shortCommand. Set, Reset and Lock pass empty
// parameters and showsMissing false; the two writes pass their data and true. Fields of
// ShortCommand not assigned here keep their initial values.
frmQA70NX_VX40GM_UI::ShortCommand frmQA70NX_VX40GM_UI::EasCommand(const char* code, const QString& parameters,
                                                                   const char* title, bool showsMissing)
{
    frmQA70NX_VX40GM_UI::ShortCommand c;
    c.code = QString::fromLatin1(code);
    c.parameters = parameters;
    c.title = QString::fromLatin1(title);
    c.showsMissing = showsMissing;
    return c;
}

void frmQA70NX_VX40GM_UI::ISO15693_SetEAS()
{
    // The tag memory is emptied before the command, so entries of an earlier read are gone by the
    // time easCommand collects its lines. Reset and Lock do the same.
    tw::App().gTagMemory.Clear();
    shortCommand(EasCommand("A2", QString(), "SET EAS", false));
}

void frmQA70NX_VX40GM_UI::ISO15693_ResetEAS()
{
    tw::App().gTagMemory.Clear();
    shortCommand(EasCommand("A3", QString(), "RESET EAS", false));
}

void frmQA70NX_VX40GM_UI::ISO15693_LockEAS()
{
    tw::App().gTagMemory.Clear();
    shortCommand(EasCommand("A4", QString(), "LOCK AES", false));
}

// The data text becomes the command's parameters unchanged, so it must already be complete hex
// bytes in the order they are to be sent. The second argument is ignored, and the result is that
// of shortCommand.
qint32 frmQA70NX_VX40GM_UI::ISO15693_WriteEASID(const QString& data, qint32)
{
    return shortCommand(EasCommand("A7", data, "WRITE EAS ID", true));
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_WriteEASConfiguration(const QString& data, qint32)
{
    return shortCommand(EasCommand("A8", data, "WRITE EAS CONFIG", true));
}

// Button 1 sets the option flag and sends the mask: "00" alone, "08" and the shown box,
// "16" (10 on air) and the left box before the right one. Button 0 sends neither.
qint32 frmQA70NX_VX40GM_UI::ISO15693_EnableEAS(qint32 lineCount, qint32 bytesPerLine, int optionFlagIndex)
{
    // With index 0 both variables stay empty: no mask is sent, and the check of the ID boxes has
    // nothing to examine.
    QString parameters;
    QStringList idBoxes;
    if (optionFlagIndex == 1) {
        // Only "00" and "08" are compared. Every other text, an empty one included, takes the
        // two-box branch and is sent as mask 10, so a new mask value in the list needs a branch of
        // its own.
        const QString mask = cboMaskEnableEAS->currentText();
        if (mask == QLatin1String("00"))
            parameters = QStringLiteral("00");
        else if (mask == QLatin1String("08"))
            idBoxes = {txtEASiDenableEAS[0]->text()};
        else
            idBoxes = {txtEASiDenableEAS[1]->text(), txtEASiDenableEAS[0]->text()};
        // The mask byte is derived from the number of boxes. With 12 in the right box and 34 in
        // the left, mask 08 gives "0812" and mask 16 gives "103412". The test for an empty list
        // protects the "00" set above, which would otherwise be replaced by "10".
        if (!idBoxes.isEmpty())
            parameters = (idBoxes.size() == 1 ? QStringLiteral("08") : QStringLiteral("10")) + idBoxes.join(QString());
    }
    // Each ID box is a byte of its own: half a byte in one would shift the other.
    if (tw::RefusesParts(idBoxes, QStringLiteral("ENABLE EAS"), link_.refusalView()))
        return 0;
    // The last argument is the option flag, true for button 1 only, so flag and mask always go
    // together. This point is reached only when the ID boxes were accepted; a refusal has already
    // returned 0 without sending.
    return longCommand(QStringLiteral("A5"), parameters, QStringLiteral("ENABLE EAS"), lineCount, bytesPerLine,
                       optionFlagIndex == 1);
}

void frmQA70NX_VX40GM_UI::cboMaskEnableEAS_Click()
{
    // Keeps on screen exactly the boxes that ISO15693_EnableEAS will read: none under "00", the
    // right one under "08", both otherwise. The two methods have to change together, or a hidden
    // box would be sent.
    const QString mask = cboMaskEnableEAS->currentText();
    const bool none = mask == QLatin1String("00");
    lblEASiDenableEAS->setVisible(!none);
    txtEASiDenableEAS[0]->setVisible(!none);
    txtEASiDenableEAS[1]->setVisible(!none && mask != QLatin1String("08"));
}

// ---------------------------------------------------------------------------
// The writes through the "Data in Page" panel

void frmQA70NX_VX40GM_UI::cmdShowWriteEASiD_Click()
{
    // The first number differs in each call that opens the panel: 8 here, 9 for the EAS
    // configuration, 15 for the EAS area's blocks and 14 for the configuration registers. A new
    // write needs an unused one.
    openWritePanel(8, QStringLiteral("Write EAD ID"), QStringLiteral("Data in Page"), 2, txtUserSingleAddress,
                   txtUserSingleAddress[0]);
}

void frmQA70NX_VX40GM_UI::cmdShowWriteEASconfig_Click()
{
    openWritePanel(9, QStringLiteral("Write EAD CONFIG"), QStringLiteral("Data in Page"), 1, txtUserSingleAddress,
                   txtUserSingleAddress[0]);
}

void frmQA70NX_VX40GM_UI::cmdShowWriteSingleBlockData_AES_Click()
{
    // Unlike the two writes above, this one hands over the EAS area's own address boxes, so the
    // panel works with the F8 to FF row and not with txtUserSingleAddress.
    openWritePanel(15, QStringLiteral("Write Single Block"), QStringLiteral("Data in Page"), 4, txtUserSingleAddress_AES,
                   txtUserSingleAddress_AES[0]);
}

// ---------------------------------------------------------------------------
// The hidden block reads of the EAS area

void frmQA70NX_VX40GM_UI::cmdReadSingleBlock_AES_Click()
{
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), readTitle(false)))
        return;
    // The lambda returns true only once the list has been filled; false tells runRangeRead that
    // the read did not complete.
    runRangeRead(
        txtUserSingleAddress_AES,
        [this] {
            // The boxes are converted inside the lambda, so the range is the one they hold when
            // the read starts.
            const qint32 first = tw::HexValue(txtUserSingleAddress_AES[0]->text());
            const qint32 last = tw::HexValue(txtUserSingleAddress_AES[1]->text());
            // Block numbers wrap at FF: a range from FE to 01 reads FE, FF, 00 and 01.
            const qint32 count = last >= first ? last - first + 1 : last - first + 257;
            // The count runs from 1 to 256. F8 to FF gives 255 - 248 + 1 = 8, FE to 01 gives 1 -
            // 254 + 257 = 4, and F8 to F7 gives 247 - 248 + 257 = 256, which is every block once.
            const qint32 r = readSingleBlocks(first, count, tw::App().gProduct.PageSize, chkFastOption->isChecked(), 0xFF);
            // A negative result leaves before fillEasView, so the list is not given block numbers
            // for data that did not arrive.
            if (r < 0)
                return false;
            fillEasView(first, count);
            return true;
        },
        true);
}

void frmQA70NX_VX40GM_UI::cmdReadMultipleBlocks_AES_Click()
{
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), readTitle(true)))
        return;
    runRangeRead(
        txtUserReadMultipleAddress_AES,
        [this] {
            tw::AppState& app = tw::App();
            const qint32 first = tw::HexValue(txtUserReadMultipleAddress_AES[0]->text());
            // The number of blocks comes from the list, not from the second address box. It is
            // read as decimal, while the first block is hex; toInt gives 0 for an empty text.
            const qint32 count = cboReadMultipleBlocksNumber_AES->currentText().toInt();
            const qint32 bytes = app.gProduct.PageSize;
            // The fast option is looked up at each call, so the two requests of a wrapped run each
            // follow the check box as it stands at that moment.
            const auto read = [&](qint32 from, qint32 n) {
                return chkFastOption->isChecked() ? ISO15693_FastReadMultipleBlocks(from, n, bytes)
                                                  : ISO15693_ReadMultipleBlocks(from, n, bytes);
            };
            // Cleared once, ahead of both requests. Clearing inside the read helper would throw
            // away the blocks up to FF when the second request starts.
            app.gTagMemory.Clear();
            // A run through FF goes on from block 00 in a request of its own.
            const qint32 toEnd = 0x100 - first;
            // For first F8 and count 16, toEnd is 256 - 248 = 8: this request reads F8 to FF, and
            // the next reads 16 - 8 = 8 blocks, 00 to 07. With count 8 the run ends exactly at FF
            // and no second request is made.
            qint32 r = read(first, std::min(count, toEnd));
            if (count > toEnd && r >= 0 && !app.gStopRequested && !unloaded_)
                r = read(0, count - toEnd);
            // The same conditions are tested again because a stop or an unload can also come
            // during the second request. In each of these cases the list is not filled.
            if (r < 0 || app.gStopRequested || unloaded_)
                return false;
            fillEasView(first, count);
            return true;
        },
        true);
}

// STOP: the commands come back first, then the running read ends after its block.
void frmQA70NX_VX40GM_UI::cmdStopCommand_AES_Click()
{
    EnableTagCommands(true);
    // This flag is what the multiple-block read tests between its two requests and before filling
    // the list; busy_ is told separately. Both have to be set for a stop to reach either kind of
    // check.
    tw::App().gStopRequested = true;
    busy_.RequestStop();
    cmdStopCommand_AES->setVisible(false);
}

// The lines of an EAS-area run: block numbers modulo 256, the last sixteen of a longer run.
void frmQA70NX_VX40GM_UI::fillEasView(qint32 first, qint32 count)
{
    // Items are numbered from 1, hence the - 1. With first F8, item 8 is FF, and item 9 is 248 + 9
    // - 1 = 256, masked to 00, in step with the wrap of the reads.
    memoryList_.FillItems(count, [first](qint32 item) { return tw::HexFormatN((first + item - 1) & 0xFF, 2); });
}
