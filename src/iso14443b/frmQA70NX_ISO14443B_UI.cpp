// The short-range ISO14443-B window: controls, load, reader set-up, log and
// RF power-on reset, and the short-range exchange every tag command uses.
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "widgets/BoxKeys.h"
#include "widgets/CaptionedBoxes.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "shell/ReaderSetUp.h"
#include "shell/AppState.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/AnswerJudgement.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

using namespace iso14443b;

namespace {

constexpr int kSlotColumnWidth = 1575 / 15;   // twips to pixels

void Yield()
{
    tw::WaitYields(1);
}

QPushButton* Button(const char* caption, QWidget* parent)
{
    return new QPushButton(QString::fromLatin1(caption), parent);
}

} // namespace

frmQA70NX_ISO14443B_UI::frmQA70NX_ISO14443B_UI(QWidget* parent)
    : Iso14443bBlockWindow(parent, tw::LinkWindow::frmQA70NX_ISO14443B_UI)
{
    setObjectName(QStringLiteral("frmQA70NX_ISO14443B_UI"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    buildControls();
    runControls_ = {cmd_ISO14443B_Anticollision, cmd_ISO14443B_Initiate, cmd_ISO14443B_Select,
                    cmd_ISO14443B_ResetToInventory, cmd_ISO14443B_SlotMarker, cmd_ISO14443B_Pcall16,
                    cmd_ISO14443B_Completion, cmd_ISO14443B_GetUID, txt_ISO14443B_ChipID, txt_ISO14443B_SN[0],
                    txt_ISO14443B_SN[1], txt_ISO14443B_SN[2], txt_ISO14443B_SN[3], txt_ISO14443B_UID,
                    cmd_ISO14443B_Read, cmd_ISO14443B_Read_SystemAreaAddressFF, cmd_ISO14443B_Write,
                    cmd_ISO14443B_Write_SystemAreaAddressFF, memory->txtUserAddress[0], memory->txtUserAddress[1],
                    cmd_ISO14443B_SendFrame, txt_ISO14443B_AnyFrame, cmdSaveLog, cmdClearLog, cmdResetSetH2RF};
    connectHandlers();
    // The link's frames (RF off, the protocol again) go to the boxes as the
    // window's own exchanges do.
    link_.showRequest = [this](const QString& t) { memory->SetBoxText(txt_ISO14443B_request, t); };
    link_.showAnswer = [this](const QString& t) { memory->SetBoxText(txt_ISO14443B_answer, t); };
    Form_Load();
}

frmQA70NX_ISO14443B_UI::~frmQA70NX_ISO14443B_UI()
{
    // Deleted without a close (with the main window): unloaded without the
    // yield, which must not run on a window being taken apart.
    unload(false);
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_ISO14443B_UI::buildControls()
{
    auto* root = new QGridLayout(this);
    // Narrow margins: the anticollision grid and a whole answer side by side.
    root->setContentsMargins(4, 4, 4, 4);
    root->setHorizontalSpacing(4);

    auto* title = new QLabel(QStringLiteral("ISO14443-B Cards user interface :"), this);
    title->setObjectName(QStringLiteral("lbl_title_ISO14443B_2"));
    QFont big = title->font();
    big.setBold(true);
    title->setFont(big);

    // Command frame
    Frame1 = new QGroupBox(this);
    {
        auto* l = new QGridLayout(Frame1);
        cmd_ISO14443B_Initiate = Button("Initiate", Frame1);
        cmd_ISO14443B_Pcall16 = Button("Pcall16", Frame1);
        cmd_ISO14443B_SlotMarker = Button("Slot Marker (SN)", Frame1);
        cmd_ISO14443B_Select = Button("Select(Chip_Id)", Frame1);
        cmd_ISO14443B_GetUID = Button("Get UID", Frame1);
        cmd_ISO14443B_Completion = Button("Completion", Frame1);
        cmd_ISO14443B_ResetToInventory = Button("Reset to Inventory", Frame1);
        txt_ISO14443B_ChipID = Box(QStringLiteral("00"), 2, 40, Frame1);
        txt_ISO14443B_UID = Box(QString(), 16, 0, Frame1);
        txt_ISO14443B_UID->setReadOnly(true);
        txt_ISO14443B_UID->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QString(18, u'D')));
        auto* sn = new QHBoxLayout;
        sn->addWidget(new QLabel(QStringLiteral("SN = "), Frame1));
        // Left to right SN(3) .. SN(0): the slot number reads most significant bit first.
        for (int i = 3; i >= 0; --i) {
            txt_ISO14443B_SN[i] = Box(QStringLiteral("0"), 1, 24, Frame1);
            sn->addWidget(txt_ISO14443B_SN[i]);
        }
        sn->addStretch();
        auto* chip = new QHBoxLayout;
        chip->addWidget(new QLabel(QStringLiteral("Chip Id ="), Frame1));
        chip->addWidget(txt_ISO14443B_ChipID);
        chip->addStretch();
        auto* uid = new QHBoxLayout;
        uid->addWidget(new QLabel(QStringLiteral("UID ="), Frame1));
        uid->addWidget(txt_ISO14443B_UID);
        l->addWidget(cmd_ISO14443B_Initiate, 0, 0);
        l->addWidget(cmd_ISO14443B_Pcall16, 0, 1);
        l->addWidget(cmd_ISO14443B_SlotMarker, 0, 2);
        l->addLayout(sn, 0, 3);
        l->addWidget(cmd_ISO14443B_Select, 1, 0);
        l->addLayout(chip, 1, 1);
        l->addWidget(cmd_ISO14443B_GetUID, 1, 2);
        l->addLayout(uid, 1, 3);
        l->addWidget(cmd_ISO14443B_Completion, 2, 0);
        l->addWidget(cmd_ISO14443B_ResetToInventory, 2, 1);
    }

    // Request and answer (each box under its label, so that the column beside
    // the command frame holds a whole answer), and any frame under the commands
    auto* exchange = new QWidget(this);
    auto* anyFrame = new QWidget(this);
    {
        auto* l = new QVBoxLayout(exchange);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        txt_ISO14443B_request = new QLineEdit(QStringLiteral("Text1"), exchange);
        txt_ISO14443B_answer = new QLineEdit(QStringLiteral("Text1"), exchange);
        txt_ISO14443B_request->setReadOnly(true);
        txt_ISO14443B_answer->setReadOnly(true);
        // The boxes hold the longest answer of the window whole: GET UID's
        // result code, length, eight UID bytes, CRC and status (26 digits).
        for (QLineEdit* box : {txt_ISO14443B_request, txt_ISO14443B_answer})
            box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(26, u'D')) + 8);
        l->addWidget(new QLabel(QStringLiteral("request ="), exchange));
        l->addWidget(txt_ISO14443B_request);
        l->addWidget(new QLabel(QStringLiteral("answer ="), exchange));
        l->addWidget(txt_ISO14443B_answer);
        l->addStretch();
        auto* a = new QHBoxLayout(anyFrame);
        a->setContentsMargins(0, 0, 0, 0);
        txt_ISO14443B_AnyFrame = new QLineEdit(anyFrame);
        cmd_ISO14443B_SendFrame = Button("Send any frame", anyFrame);
        a->addWidget(cmd_ISO14443B_SendFrame);
        a->addWidget(txt_ISO14443B_AnyFrame, 1);
    }

    // Anticollision
    FraAnticol = new QGroupBox(this);
    {
        auto* l = new QGridLayout(FraAnticol);
        l->setContentsMargins(4, 4, 4, 4);
        cmd_ISO14443B_Anticollision = Button("ISO14443-B Anticollision", FraAnticol);
        chkAnticollisionLoop = new QCheckBox(QStringLiteral("Loop"), FraAnticol);
        tw::LoopBox(chkAnticollisionLoop);
        fgISO14443Banticol = new QTableWidget(3, 6, FraAnticol);
        fgISO14443Banticol->horizontalHeader()->setVisible(false);
        fgISO14443Banticol->verticalHeader()->setVisible(false);
        fgISO14443Banticol->setEditTriggers(QAbstractItemView::NoEditTriggers);
        fgISO14443Banticol->setSelectionMode(QAbstractItemView::NoSelection);
        fgISO14443Banticol->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fgISO14443Banticol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 3; ++r)
                fgISO14443Banticol->setItem(r, c, new QTableWidgetItem);
        // A cell holds "15:  ChipID = DD " and "15:  collision " whole.
        QFont cellFont = fgISO14443Banticol->font();
        cellFont.setPointSizeF(cellFont.pointSizeF() * 0.85);
        fgISO14443Banticol->setFont(cellFont);
        const QFontMetrics cellMetrics(cellFont);
        slotColumnWidth_ = std::max(
            {kSlotColumnWidth, cellMetrics.horizontalAdvance(QStringLiteral("15:  ChipID = DD ")) + 8,
             cellMetrics.horizontalAdvance(QStringLiteral("15: ") + QLatin1String(kSlotCollision)) + 8});
        const int rowHeight = fgISO14443Banticol->verticalHeader()->defaultSectionSize();
        fgISO14443Banticol->setFixedSize(6 * slotColumnWidth_ + 2 * fgISO14443Banticol->frameWidth(),
                                         3 * rowHeight + 2 * fgISO14443Banticol->frameWidth());
        l->addWidget(cmd_ISO14443B_Anticollision, 0, 0);
        l->addWidget(chkAnticollisionLoop, 0, 1);
        l->addWidget(fgISO14443Banticol, 1, 0, 1, 3);
    }

    // Block commands and memory
    memory = new BlockMemoryPanel(this, this, BlockMemoryConfig{});
    auto* blocks = new QWidget(this);
    {
        auto* l = new QGridLayout(blocks);
        l->setContentsMargins(0, 0, 0, 0);
        cmd_ISO14443B_Read = Button("&Read Single Block", blocks);
        cmd_ISO14443B_Read_SystemAreaAddressFF = Button("&Read system area @FF", blocks);
        cmd_ISO14443B_Write = Button("Write Single Block", blocks);
        cmd_ISO14443B_Write_SystemAreaAddressFF = Button("Write Single Block @FF", blocks);
        l->addWidget(memory->FraAddressRow, 0, 0, 2, 1);
        l->addWidget(cmd_ISO14443B_Read, 0, 1);
        l->addWidget(cmd_ISO14443B_Read_SystemAreaAddressFF, 1, 1);
        l->addWidget(cmd_ISO14443B_Write, 0, 2);
        l->addWidget(cmd_ISO14443B_Write_SystemAreaAddressFF, 1, 2);
        l->addWidget(memory->StopPlace, 0, 3);
    }
    QWidget* view = memory->ViewColumn(this);

    // Log frame
    FraLog = new QGroupBox(this);
    {
        auto* l = new QGridLayout(FraLog);
        rtfISO14443BLogEdit = log_.pane();
        rtfISO14443BLogEdit->setParent(FraLog);
        cmdClearLog = Button("Clear Log", FraLog);
        cmdSaveLog = Button("Save Log", FraLog);
        cmdResetSetH2RF = Button("RF POR", FraLog);
        l->addWidget(rtfISO14443BLogEdit, 0, 0, 1, 4);
        l->addWidget(cmdClearLog, 1, 0);
        l->addWidget(cmdSaveLog, 1, 1);
        l->addWidget(cmdResetSetH2RF, 1, 3);
    }

    root->addWidget(title, 0, 0, 1, 2);
    root->addWidget(Frame1, 1, 0);
    root->addWidget(exchange, 1, 1);
    root->addWidget(anyFrame, 2, 0);
    root->addWidget(FraAnticol, 3, 0);
    root->addWidget(view, 2, 1, 4, 1);
    root->addWidget(blocks, 4, 0);
    root->addWidget(FraLog, 5, 0);
    root->setRowStretch(5, 1);
    root->setColumnStretch(0, 1);
}

void frmQA70NX_ISO14443B_UI::connectHandlers()
{
    auto on = [this](QPushButton* b, void (frmQA70NX_ISO14443B_UI::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(cmd_ISO14443B_Initiate, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Initiate_Click);
    on(cmd_ISO14443B_Pcall16, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Pcall16_Click);
    on(cmd_ISO14443B_SlotMarker, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_SlotMarker_Click);
    on(cmd_ISO14443B_Select, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Select_Click);
    on(cmd_ISO14443B_GetUID, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_GetUID_Click);
    on(cmd_ISO14443B_Completion, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Completion_Click);
    on(cmd_ISO14443B_ResetToInventory, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_ResetToInventory_Click);
    on(cmd_ISO14443B_SendFrame, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_SendFrame_Click);
    on(cmd_ISO14443B_Anticollision, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Anticollision_Click);
    on(cmd_ISO14443B_Read, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Read_Click);
    on(cmd_ISO14443B_Read_SystemAreaAddressFF, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Read_SystemAreaAddressFF_Click);
    on(cmd_ISO14443B_Write, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Write_Click);
    on(cmd_ISO14443B_Write_SystemAreaAddressFF, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Write_SystemAreaAddressFF_Click);
    connectAlike();

    new BoxKeys(txt_ISO14443B_ChipID, KeyRule::Hex, [this] { txt_ISO14443B_ChipID_LostFocus(); });
    for (int i = 0; i < 4; ++i)
        new BoxKeys(txt_ISO14443B_SN[i], KeyRule::Bit, [this, i] { txt_ISO14443B_SN_LostFocus(i); });
    new BoxKeys(txt_ISO14443B_AnyFrame, KeyRule::Hex, [this] { txt_ISO14443B_AnyFrame_LostFocus(); },
                [this] {
                    ColourAnyFrameBeforeKey(txt_ISO14443B_AnyFrame);
                    cmd_ISO14443B_SendFrame->setEnabled(true);
                });
}

QString frmQA70NX_ISO14443B_UI::SlotCell(int slot) const
{
    return fgISO14443Banticol->item(slot % 3, slot / 3)->text();
}

// ---------------------------------------------------------------------------
// Load, unload, reader link

void frmQA70NX_ISO14443B_UI::Form_Load()
{
    tw::AppState& app = tw::App();
    app.gIso14443BLoop = false;
    loadAlike(rtfISO14443BLogEdit);

    // The "from" box takes as many zeros as the address needs hex digits,
    // within its two characters.
    const double bits = app.gMemorySizeBytes > 1 ? std::log2(double(app.gMemorySizeBytes - 1)) : 0.0;
    const int b = static_cast<int>(tw::RoundHalfEven(bits));
    memory->txtUserAddress[0]->setText(QString(std::max(0, (b - 1) / 4) + 1, u'0').left(2));
    memory->txtUserAddress[1]->setText(tw::HexFormatN(app.gLastPageIndex, 2));

    setUpReader(txt_ISO14443B_request, txt_ISO14443B_answer, [this] { return DEMO_QA70NX_A_reconnect_iso14443B(); });

    const QBrush buttonFace = QApplication::palette().button();
    for (int c = 0; c < 6; ++c)
        fgISO14443Banticol->setColumnWidth(c, slotColumnWidth_);
    labelSlots();
    fgISO14443Banticol->item(1, 5)->setBackground(buttonFace);
    fgISO14443Banticol->item(2, 5)->setBackground(buttonFace);
}

void frmQA70NX_ISO14443B_UI::labelSlots()
{
    for (int n = 0; n < 16; ++n)
        fgISO14443Banticol->item(n % 3, n / 3)->setText(QString::number(n) + QStringLiteral(": "));
}

void frmQA70NX_ISO14443B_UI::Form_Unload()
{
    unload(true);
}

void frmQA70NX_ISO14443B_UI::unload(bool yield)
{
    if (unloaded_)
        return;
    unloaded_ = true;
    tw::App().gIso14443BLoop = false;
    if (yield)
        Yield();
}

void frmQA70NX_ISO14443B_UI::closeEvent(QCloseEvent* event)
{
    // The run under way ends after its current exchange.
    tw::CloseStoppingRun(this, event, {&busy_, [this] {
                                           closing_ = true;
                                           StopRuns();
                                       },
                                       [this] { Form_Unload(); }});
}

int frmQA70NX_ISO14443B_UI::DEMO_QA70NX_A_reconnect_iso14443B()
{
    return link_.DEMO_QA70NX_A_reconnect_iso14443B();
}

void frmQA70NX_ISO14443B_UI::POR_ResetSet_HF2RF()
{
    link_.POR_ResetSet_HF2RF();
}

// ---------------------------------------------------------------------------
// The short-range exchange

tw::RefusalView frmQA70NX_ISO14443B_UI::refusalView()
{
    return {[this](const QString& t) { memory->SetBoxText(txt_ISO14443B_request, t); },
            [this](const QString& t) { memory->SetBoxText(txt_ISO14443B_answer, t); }, &log_};
}

QString frmQA70NX_ISO14443B_UI::ShortRangeExchange(const QString& request, const QString& label,
                                                   const QStringList& parts)
{
    const tw::RefusalView view = refusalView();
    if (tw::RefusesParts(parts, label, view) || tw::RefusesFrame(request, label, view))
        return {};
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_iso14443B(); });
    memory->SetBoxText(txt_ISO14443B_request, request);
    memory->SetBoxText(txt_ISO14443B_answer, r.answer);
    log_.ExchangeLogEntry(label, tw::App().gDllKwSendReceive, request, r.answer);
    // Chips answering in the same slot merge their frames: no chip's answer.
    if (tw::AnswerShowsCollision(r.answer, tw::StatusTrailer::OneByte))
        log_.Note(label, QLatin1String(tw::kCollisionLine));
    return r.answer;
}
