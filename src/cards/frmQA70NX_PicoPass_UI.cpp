// The PicoPass window: controls, load, subcarrier selection, reader link,
// free frame, CRC calculator, the single commands, and the block reads and
// page writes over the shared memory panel.
#include "cards/frmQA70NX_PicoPass_UI.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "widgets/BoxKeys.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "shell/BoardWait.h"
#include "shell/AnswerJudgement.h"
#include "shell/ReaderSetUp.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/SetIfChanged.h"
#include "shell/ExchangeLog.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/Settings.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

using namespace cards;
using iso14443b::BoxKeys;
using iso14443b::KeyRule;

namespace {

constexpr int kRowHeight = 26;
const QColor kInactiveTitleBar(191, 205, 219);
const QColor kActiveTitleBar(153, 180, 209);
constexpr const char* kEightZeroDigits = "00000000";

void Yield()
{
    tw::WaitYields(1);
}

void Paint(QPushButton* b, const QColor& colour)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Button, colour);
    b->setPalette(p);
    b->setAutoFillBackground(true);
}

void PaintButtonFace(QPushButton* b)
{
    b->setPalette(QApplication::palette());
}

QLineEdit* Box(const QString& text, int maxLength, int chars, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setFixedWidth(QFontMetrics(box->font()).horizontalAdvance(QString(chars + 1, u'D')) + 12);
    box->setFixedHeight(kRowHeight - 2);
    return box;
}

QString Setting(const char* key)
{
    return tw::Settings::value(QString::fromLatin1(key)).toString();
}

} // namespace

frmQA70NX_PicoPass_UI::frmQA70NX_PicoPass_UI(QWidget* parent)
    : QWidget(parent), log_(this), link_(tw::LinkWindow::frmQA70NX_PicoPass_UI, &log_)
{
    setObjectName(QStringLiteral("frmQA70NX_PicoPass_UI"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    buildControls();
    connectHandlers();
    // The link's frames (RF off, the protocol again) go to the boxes as the
    // window's own exchanges do.
    link_.showRequest = [this](const QString& t) { memory->SetBoxText(txt_PicoPass_request, t); };
    link_.showAnswer = [this](const QString& t) { memory->SetBoxText(txt_PicoPass_answer, t); };
    link_.oneSubCarrierCaption = [this] { return cmdISO15693_OneSubCarrier->text(); };
    Form_Load();
}

frmQA70NX_PicoPass_UI::~frmQA70NX_PicoPass_UI()
{
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_PicoPass_UI::buildControls()
{
    auto* root = new QGridLayout(this);

    // Subcarrier selection
    FraPicopassDataRate = new QGroupBox(this);
    {
        auto* l = new QVBoxLayout(FraPicopassDataRate);
        lblISO15693_protocol = new QLabel(QStringLiteral("Click on bellow buttons to change Data Rate"), FraPicopassDataRate);
        cmdISO15693_OneSubCarrier = new QPushButton(QStringLiteral("Select ISO15693 protocol with One SubCarrier"), FraPicopassDataRate);
        cmdISO15693_TwoSubCarrier = new QPushButton(QStringLiteral("ISO15693 protocol with Two SubCarrier selected"), FraPicopassDataRate);
        const int widest = QFontMetrics(font()).horizontalAdvance(QStringLiteral("Click to select ISO15693 protocol with One SubCarrier")) + 24;
        cmdISO15693_OneSubCarrier->setMinimumWidth(widest);
        cmdISO15693_TwoSubCarrier->setMinimumWidth(widest);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cmdISO15693_OneSubCarrier);
        buttons->addWidget(cmdISO15693_TwoSubCarrier);
        l->addWidget(lblISO15693_protocol);
        l->addLayout(buttons);
    }

    // Commands: a caption column, the two opcode columns and the parameter boxes, row by row.
    FraPicoPassCommands = new QGroupBox(this);
    {
        auto* grid = new QGridLayout(FraPicoPassCommands);
        grid->setVerticalSpacing(2);
        auto column = [this](const char* caption) {
            auto* w = new QWidget(FraPicoPassCommands);
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(2);
            auto* title = new QLabel(QString::fromLatin1(caption), w);
            title->setFixedHeight(kRowHeight);
            title->setAlignment(Qt::AlignCenter);
            l->addWidget(title);
            return w;
        };
        FraOneSC[0] = column("One SC");
        FraTwoSC[0] = column("Two SC");
        FraOneSC[1] = column("");
        FraTwoSC[1] = column("");
        static_cast<QLabel*>(FraOneSC[1]->layout()->itemAt(0)->widget())->setVisible(false);
        static_cast<QLabel*>(FraTwoSC[1]->layout()->itemAt(0)->widget())->setVisible(false);
        auto* captions = new QWidget(FraPicoPassCommands);
        auto* captionColumn = new QVBoxLayout(captions);
        captionColumn->setContentsMargins(0, 0, 0, 0);
        captionColumn->setSpacing(2);
        auto* params = new QWidget(FraPicoPassCommands);
        auto* paramColumn = new QVBoxLayout(params);
        paramColumn->setContentsMargins(0, 0, 0, 0);
        paramColumn->setSpacing(2);
        auto spacer = [](QVBoxLayout* l, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setFixedHeight(kRowHeight);
            l->addWidget(w);
        };
        spacer(captionColumn, captions);
        spacer(paramColumn, params);

        txtASBN = Box(QString(), 16, 16, params);
        txtSN = Box(QString(), 16, 16, params);
        txtSERIALNB = Box(QString(), 16, 16, params);
        txtSERIALNB->setToolTip(QStringLiteral("Serial Number"));
        txtPageSel = Box(QStringLiteral("00"), 2, 2, params);
        txtPageSel->setToolTip(QStringLiteral("BOOK PAGE"));
        txtChallenge = Box(Setting(kChallengeKey), 8, 8, params);
        txtChallenge->setToolTip(QStringLiteral("CHALLENGE"));
        txtReaderSignature = Box(Setting(kReaderSignatureKey), 8, 8, params);
        txtReaderSignature->setToolTip(QStringLiteral("READER SIGNATURE"));
        txtReaderSignature->setEchoMode(QLineEdit::Password);
        txtAlgorithmResult = Box(QString(), 16, 16, params);
        txtAlgorithmResult->setToolTip(QStringLiteral("Algorithm result"));
        txtSIGN = Box(Setting(kSignKey), 8, 8, params);
        txtSIGN->setToolTip(QStringLiteral("SIGN"));
        txtSIGN->setEchoMode(QLineEdit::Password);
        for (QLineEdit* answer : {txtASBN, txtSN, txtSERIALNB, txtAlgorithmResult})
            answer->setObjectName(QStringLiteral("answerBox"));
        txtSN->setReadOnly(true);
        txtSERIALNB->setReadOnly(true);
        txtAlgorithmResult->setReadOnly(true);

        // The parameter boxes of each row.
        auto rowBoxes = [&](PicoPassRow row) -> std::vector<QWidget*> {
            switch (row) {
            case kIdentify: return {txtASBN};
            case kSelect: return {txtSN};
            case kDetect: return {txtSERIALNB};
            case kPageSel: return {txtPageSel};
            case kCheck: return {txtChallenge, txtReaderSignature, txtAlgorithmResult};
            case kUpdateSecure: return {txtSIGN};
            default: return {};
            }
        };
        for (int r = 0; r < kPicoPassRows; ++r) {
            const auto row = static_cast<PicoPassRow>(r);
            const bool update = row == kUpdate || row == kUpdateSecure;
            auto* caption = new QLabel(QString::fromLatin1(kPicoPassCommands[r].label), captions);
            caption->setFixedHeight(kRowHeight);
            captionColumn->addWidget(caption);
            for (int c = 0; c < 2; ++c) {
                QWidget* frame = c == 0 ? FraOneSC[update ? 1 : 0] : FraTwoSC[update ? 1 : 0];
                auto* b = new QPushButton(QStringLiteral("0x") + PicoPassOpcode(row, c), frame);
                b->setFixedHeight(kRowHeight);
                b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(QStringLiteral("0xAA")) + 24);
                static_cast<QVBoxLayout*>(frame->layout())->addWidget(b);
                commandButtons[r][c] = b;
            }
            auto* boxes = new QWidget(params);
            boxes->setFixedHeight(kRowHeight);
            auto* h = new QHBoxLayout(boxes);
            h->setContentsMargins(0, 0, 0, 0);
            for (QWidget* w : rowBoxes(row)) {
                w->setParent(boxes);
                h->addWidget(w);
            }
            h->addStretch();
            paramColumn->addWidget(boxes);
            if (row == kReadCheck) {
                // The UPDATE rows stand in frames of their own below the others.
                for (QVBoxLayout* l : {captionColumn, paramColumn})
                    l->addSpacing(8);
            }
        }
        for (QVBoxLayout* l : {captionColumn, paramColumn})
            l->addStretch();
        auto* oneColumn = new QVBoxLayout;
        oneColumn->setSpacing(2);
        oneColumn->addWidget(FraOneSC[0]);
        oneColumn->addSpacing(8);
        oneColumn->addWidget(FraOneSC[1]);
        oneColumn->addStretch();
        auto* twoColumn = new QVBoxLayout;
        twoColumn->setSpacing(2);
        twoColumn->addWidget(FraTwoSC[0]);
        twoColumn->addSpacing(8);
        twoColumn->addWidget(FraTwoSC[1]);
        twoColumn->addStretch();
        grid->addWidget(captions, 0, 0);
        grid->addLayout(oneColumn, 0, 1);
        grid->addLayout(twoColumn, 0, 2);
        grid->addWidget(params, 0, 3);
        grid->setColumnStretch(3, 1);
    }

    // Memory panel: address row, STOP, memory list and the page editor.
    iso14443b::BlockMemoryConfig config;
    config.pageBytes = 8;
    config.reversePage = false;
    config.addressDigits = 2;
    memory = new iso14443b::BlockMemoryPanel(this, this, config);
    cboPageSize = new QComboBox(this);
    auto* addressRow = new QWidget(this);
    {
        auto* l = new QHBoxLayout(addressRow);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(memory->FraAddressRow);
        auto* size = new QVBoxLayout;
        size->addWidget(new QLabel(QStringLiteral("Page Size"), addressRow));
        size->addWidget(cboPageSize);
        l->addLayout(size);
        l->addWidget(memory->StopPlace);
        l->addStretch();
    }

    // Free frame and CRC calculator
    Frame1 = new QGroupBox(this);
    {
        auto* l = new QGridLayout(Frame1);
        txt_PicoPass_AnyFrame = new QLineEdit(Frame1);
        cmd_PicoPass_SendFrame = new QPushButton(QStringLiteral("Send any frame"), Frame1);
        txtDataForCRC = new QLineEdit(Frame1);
        cmdCalculatePicopassCRC = new QPushButton(QStringLiteral("Calculate Picopass CRC"), Frame1);
        txtPicopassCRC = new QLineEdit(Frame1);
        txtPicopassCRC->setReadOnly(true);
        txtPicopassCRC->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("DDDDDD")) + 12);
        l->addWidget(cmd_PicoPass_SendFrame, 0, 0);
        l->addWidget(txt_PicoPass_AnyFrame, 0, 1, 1, 2);
        l->addWidget(cmdCalculatePicopassCRC, 1, 0);
        l->addWidget(txtDataForCRC, 1, 1);
        l->addWidget(txtPicopassCRC, 1, 2);
    }

    // Last exchange
    Fra = new QGroupBox(this);
    {
        auto* l = new QGridLayout(Fra);
        txt_PicoPass_request = new QLineEdit(Fra);
        txt_PicoPass_answer = new QLineEdit(Fra);
        txt_PicoPass_request->setReadOnly(true);
        txt_PicoPass_answer->setReadOnly(true);
        l->addWidget(new QLabel(QStringLiteral("request ="), Fra), 0, 0);
        l->addWidget(txt_PicoPass_request, 0, 1);
        l->addWidget(new QLabel(QStringLiteral("answer ="), Fra), 1, 0);
        l->addWidget(txt_PicoPass_answer, 1, 1);
    }

    // Log
    FraLog = new QGroupBox(this);
    {
        auto* l = new QGridLayout(FraLog);
        rtfPicoPassLogEdit = log_.pane();
        rtfPicoPassLogEdit->setParent(FraLog);
        cmdClearLog = new QPushButton(QStringLiteral("Clear Log"), FraLog);
        cmdSaveLog = new QPushButton(QStringLiteral("Save Log"), FraLog);
        // A log is saved or cleared beside the board: at once, while it waits too.
        tw::WorksWhileBoardWaits({cmdSaveLog, cmdClearLog});
        cmdResetSetH2RF = new QPushButton(QStringLiteral("Launch RF POR"), FraLog);
        tw::KeepLogLines(rtfPicoPassLogEdit);
        // The buttons in a column beside the pane.
        l->addWidget(rtfPicoPassLogEdit, 0, 0, 4, 1);
        l->addWidget(cmdClearLog, 0, 1);
        l->addWidget(cmdSaveLog, 1, 1);
        l->addWidget(cmdResetSetH2RF, 2, 1);
        l->setRowStretch(3, 1);
        l->setColumnStretch(0, 1);
    }

    auto* right = new QVBoxLayout;
    right->addWidget(Fra);
    right->addWidget(Frame1);
    right->addWidget(addressRow);
    right->addWidget(memory->ViewColumn(this), 1);

    // Narrow margins: the commands and an eight-line log fit a laptop's
    // screen under a title bar.
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    for (QGroupBox* box : {FraPicopassDataRate, FraPicoPassCommands, FraLog})
        box->layout()->setContentsMargins(6, 6, 6, 6);
    root->addWidget(FraPicopassDataRate, 0, 0);
    root->addWidget(FraPicoPassCommands, 1, 0);
    root->addWidget(FraLog, 2, 0);
    root->addLayout(right, 0, 1, 3, 1);
    root->setRowStretch(2, 1);
    root->setColumnStretch(0, 1);
    root->setColumnStretch(1, 1);
}

void frmQA70NX_PicoPass_UI::connectHandlers()
{
    auto on = [this](QPushButton* b, auto handler) { connect(b, &QPushButton::clicked, this, handler); };
    on(cmdISO15693_OneSubCarrier, [this] { cmdISO15693_OneSubCarrier_Click(); });
    on(cmdISO15693_TwoSubCarrier, [this] { cmdISO15693_TwoSubCarrier_Click(); });
    on(cmd_PicoPass_SendFrame, [this] { cmd_PicoPass_SendFrame_Click(); });
    on(cmdCalculatePicopassCRC, [this] { cmdCalculatePicopassCRC_Click(); });
    on(cmdResetSetH2RF, [this] { cmdResetSetH2RF_Click(); });
    on(cmdClearLog, [this] { cmdClearLog_Click(); });
    on(cmdSaveLog, [this] { cmdSaveLog_Click(); });
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < kPicoPassRows; ++r) {
            const auto row = static_cast<PicoPassRow>(r);
            QPushButton* b = commandButtons[r][c];
            switch (row) {
            case kReadBlock: on(b, [this, c] { cmdReadUser_Click(c); }); break;
            case kRead4Block: on(b, [this, c] { cmdRead4BlockUser_Click(c); }); break;
            case kReadCheck: on(b, [this, c] { cmdREADCHECK_Click(c); }); break;
            case kUpdate: on(b, [this, c] { cmdUPDATE_Click(c); }); break;
            case kUpdateSecure: on(b, [this, c] { cmdUPDATESECURE_Click(c); }); break;
            default: on(b, [this, row, c] { cmdSingleCommand_Click(row, c); }); break;
            }
        }
    }
    connect(cboPageSize, &QComboBox::activated, this, [this] { cboPageSize_Click(); });

    new BoxKeys(txtPageSel, KeyRule::Hex, [this] { txtPageSel_LostFocus(); });
    for (QLineEdit* box : {txtChallenge, txtReaderSignature, txtSIGN})
        new BoxKeys(box, KeyRule::Hex, [this, box] { txtEightDigits_LostFocus(box); });
    new BoxKeys(txtDataForCRC, KeyRule::Hex, [this] { txtDataForCRC_LostFocus(); });
    new BoxKeys(txt_PicoPass_AnyFrame, KeyRule::Hex,
                [this] {
                    iso14443b::ColourAnyFrameOnLeave(txt_PicoPass_AnyFrame);
                    cmd_PicoPass_SendFrame->setEnabled(true);
                },
                [this] {
                    iso14443b::ColourAnyFrameBeforeKey(txt_PicoPass_AnyFrame);
                    cmd_PicoPass_SendFrame->setEnabled(true);
                });
}

// ---------------------------------------------------------------------------
// Load, unload, enabling

void frmQA70NX_PicoPass_UI::Form_Load()
{
    tw::AppState& app = tw::App();
    iUpdateSubCarrier = 1;
    move(250 / 15, 250 / 15);
    resize(18225 / 15, 10950 / 15);

    log_.ClearLog();
    // Save Log starts where the last log of the run was saved.
    log_.SetRemembersLogFolder(true);
    rtfPicoPassLogEdit->setVisible(true);
    app.gAddressBytes = 1;
    app.gReadViewTop = 1;
    memory->lstReadView->clear();
    FillPageSizeList();
    memory->cmdStopCommand->setVisible(false);

    // As many characters as the memory's highest address has hex digits.
    const double bits = app.gMemorySizeBytes > 1 ? std::log2(double(app.gMemorySizeBytes - 1)) : 0.0;
    const int width = (static_cast<int>(tw::RoundHalfEven(bits)) - 1) / 4 + 1;
    for (QLineEdit* box : memory->txtUserAddress)
        box->setMaxLength(std::max(1, width));
    memory->txtUserAddress[0]->setText(QStringLiteral("00"));
    memory->txtUserAddress[1]->setText(QStringLiteral("01"));

    // Two-subcarrier mode, as the buttons' design state shows it.
    Paint(cmdISO15693_TwoSubCarrier, kInactiveTitleBar);
    PaintButtonFace(cmdISO15693_OneSubCarrier);
    for (auto& pair : commandButtons) {
        PaintButtonFace(pair[0]);
        Paint(pair[1], kActiveTitleBar);
    }

    checkReaderByEcho();
    link_.DEMO_QA70NX_A_select_PicoPass(false, true);
}

void frmQA70NX_PicoPass_UI::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    tw::App().gAutoLoop = false;
}

void frmQA70NX_PicoPass_UI::closeEvent(QCloseEvent* event)
{
    // The run under way ends after its current exchange.
    tw::CloseStoppingRun(this, event, {&busy_, [] {
                                           tw::AppState& app = tw::App();
                                           app.gStopRequested = true;
                                           app.gRangeOpRunning = false;
                                       },
                                       [this] { Form_Unload(); }});
}

void frmQA70NX_PicoPass_UI::EnablePicoPassControls(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmd_PicoPass_SendFrame, cmdCalculatePicopassCRC, txt_PicoPass_AnyFrame, txtSIGN, txtChallenge,
             txtReaderSignature, memory->FraAddressRow, FraPicopassDataRate, cboPageSize, memory->txtUserAddress[0],
             memory->txtUserAddress[1], cmdSaveLog, cmdClearLog, cmdResetSetH2RF})
        w->setEnabled(enabled);
    for (auto& pair : commandButtons)
        for (QPushButton* b : pair)
            b->setEnabled(enabled);
    tw::App().gStopRequested = false;
}

void frmQA70NX_PicoPass_UI::FillPageSizeList()
{
    const qint32 pageSize = tw::App().gProduct.PageSize;
    cboPageSize->clear();
    for (qint32 i = 1; i <= pageSize; ++i)
        cboPageSize->addItem(QString::number(i));
    cboPageSize->setEditable(pageSize < 1);
    if (pageSize < 1)
        cboPageSize->setEditText(QString::number(pageSize));
    else
        cboPageSize->setCurrentIndex(pageSize - 1);
}

void frmQA70NX_PicoPass_UI::cboPageSize_Click()
{
    memory->fraPageWrite->setVisible(false);
    memory->lstReadView->setVisible(false);
    memory->mskFillPage->clear();
}

// ---------------------------------------------------------------------------
// Reader link

bool frmQA70NX_PicoPass_UI::OneSubCarrierSelected() const
{
    return cmdISO15693_OneSubCarrier->text() == QLatin1String(tw::kPicoPassOneSubCarrierCaption);
}

int frmQA70NX_PicoPass_UI::DEMO_QA70NX_A_reconnect_PicoPass()
{
    return link_.DEMO_QA70NX_A_reconnect_PicoPass();
}

void frmQA70NX_PicoPass_UI::checkReaderByEcho()
{
    iso14443b::CheckReaderByEcho(log_, txt_PicoPass_answer, [this] { return DEMO_QA70NX_A_reconnect_PicoPass(); });
}

void frmQA70NX_PicoPass_UI::selectSubCarrier(int column)
{
    const bool one = column == kOneSubCarrier;
    for (QWidget* f : FraOneSC)
        f->setEnabled(one);
    for (QWidget* f : FraTwoSC)
        f->setEnabled(!one);
    QPushButton* chosen = one ? cmdISO15693_OneSubCarrier : cmdISO15693_TwoSubCarrier;
    QPushButton* other = one ? cmdISO15693_TwoSubCarrier : cmdISO15693_OneSubCarrier;
    Paint(chosen, kInactiveTitleBar);
    PaintButtonFace(other);
    chosen->setText(one ? QLatin1String(tw::kPicoPassOneSubCarrierCaption)
                        : QStringLiteral("ISO15693 protocol with Two SubCarrier selected"));
    other->setText(one ? QStringLiteral("Click to select ISO15693 protocol with Two SubCarrier")
                       : QStringLiteral("Click to select ISO15693 protocol with One SubCarrier"));
    for (auto& pair : commandButtons) {
        Paint(pair[column], kInactiveTitleBar);
        PaintButtonFace(pair[1 - column]);
    }
    checkReaderByEcho();
    link_.DEMO_QA70NX_A_select_PicoPass(one);
}

void frmQA70NX_PicoPass_UI::cmdISO15693_OneSubCarrier_Click()
{
    selectSubCarrier(kOneSubCarrier);
}

void frmQA70NX_PicoPass_UI::cmdISO15693_TwoSubCarrier_Click()
{
    selectSubCarrier(kTwoSubCarriers);
}

void frmQA70NX_PicoPass_UI::POR_ResetSet_HF2RF()
{
    link_.POR_ResetSet_HF2RF();
}

void frmQA70NX_PicoPass_UI::cmdResetSetH2RF_Click()
{
    POR_ResetSet_HF2RF();
}

void frmQA70NX_PicoPass_UI::cmdClearLog_Click()
{
    log_.ClearLog();
}

void frmQA70NX_PicoPass_UI::cmdSaveLog_Click()
{
    log_.SaveLog(this);
}

// ---------------------------------------------------------------------------
// Free frame, CRC calculator, parameter boxes

tw::RefusalView frmQA70NX_PicoPass_UI::refusalView()
{
    return {[this](const QString& t) { memory->SetBoxText(txt_PicoPass_request, t); },
            [this](const QString& t) { memory->SetBoxText(txt_PicoPass_answer, t); }, &log_};
}

tw::ReaderResult frmQA70NX_PicoPass_UI::exchange(const QString& request, const QString& label)
{
    if (tw::RefusesFrame(request, label, refusalView()))
        return tw::RefusedRequest();
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_PicoPass(); });
    memory->SetBoxText(txt_PicoPass_request, request);
    memory->SetBoxText(txt_PicoPass_answer, r.answer);
    log_.ExchangeLogEntry(label, tw::App().gDllKwSendReceive, request, r.answer);
    return r;
}

void frmQA70NX_PicoPass_UI::cmd_PicoPass_SendFrame_Click()
{
    const QString frame = txt_PicoPass_AnyFrame->text();
    if (frame.isEmpty())
        return;
    exchange(frame, QStringLiteral("SEND FRAME WITHOUT CRC"));
    Yield();
}

void frmQA70NX_PicoPass_UI::cmdCalculatePicopassCRC_Click()
{
    txtPicopassCRC->clear();
    txtPicopassCRC->setText(CRC16_HexFrame(txtDataForCRC->text()).value_or(QString()));
    Yield();
}

void frmQA70NX_PicoPass_UI::txtPageSel_LostFocus()
{
    txtPageSel->setText(iso14443b::NormaliseHexBox(txtPageSel->text(), 0xFF, 2, QStringLiteral("00")));
}

void frmQA70NX_PicoPass_UI::txtEightDigits_LostFocus(QLineEdit* box)
{
    bool ok = false;
    const qint32 value = tw::HexValue(box->text(), &ok);
    box->setText(box->text().isEmpty() || !ok ? QString::fromLatin1(kEightZeroDigits) : tw::HexFormatN(value, 8));
}

void frmQA70NX_PicoPass_UI::txtDataForCRC_LostFocus()
{
    if (txtDataForCRC->text().isEmpty())
        txtDataForCRC->setText(QStringLiteral("00"));
}

// ---------------------------------------------------------------------------
// Single commands

void frmQA70NX_PicoPass_UI::cmdSingleCommand_Click(PicoPassRow row, int index)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    EnablePicoPassControls(false);
    QString request = PicoPassOpcode(row, index);
    QVector<tw::MaskRange> masked;
    QStringList boxes;  // the typed boxes the request carries, each bytes of its own
    switch (row) {
    case kSelect:
        request += txtASBN->text();
        boxes << tw::RemoveBlanks(txtASBN->text());
        break;
    case kPageSel:
        request += txtPageSel->text() + CRC16_HexFrame(txtPageSel->text()).value_or(QString());
        boxes << tw::RemoveBlanks(txtPageSel->text());
        break;
    case kCheck: {
        const QString challenge = tw::RemoveBlanks(txtChallenge->text());
        const QString signature = tw::RemoveBlanks(txtReaderSignature->text());
        request += challenge + signature;
        boxes << challenge << signature;
        // The reader signature is a secret: never shown nor logged in the clear.
        masked.append({1 + static_cast<int>(challenge.size()) / 2, static_cast<int>(signature.size() + 1) / 2});
        break;
    }
    default: break;
    }
    request = tw::RemoveBlanks(request);
    const QString label = QString::fromLatin1(kPicoPassCommands[row].label);
    // An IDENTIFY that cards answered together gives no serial: the SELECT would reach
    // no card the user picked (unless a serial is typed), and what only a selected card
    // answers reaches none of them.
    if ((row == kSelect && card_.RefusesWithout(tw::RemoveBlanks(txtASBN->text()), label, refusalView()))
        || ((row == kPageSel || row == kCheck) && refusesWithoutCard(label))
        || tw::RefusesParts(boxes, label, refusalView()) || tw::RefusesFrame(request, label, refusalView())) {
        EnablePicoPassControls(true);
        return;
    }

    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_PicoPass(); });
    txt_PicoPass_request->setText(tw::MaskHexBytes(request, masked));
    txt_PicoPass_answer->setText(r.answer);
    log_.MaskNext(masked);
    log_.ExchangeLogEntry(label, tw::App().gDllKwSendReceive, request, r.answer);

    QLineEdit* target = nullptr;
    switch (row) {
    case kIdentify: target = txtASBN; break;
    case kSelect:
    case kPageSel: target = txtSN; break;
    case kDetect: target = txtSERIALNB; break;
    case kCheck: target = txtAlgorithmResult; break;
    default: break;
    }
    if (target)
        target->setText(SingleCommandBoxText(r.status, r.answer));
    const bool collided = r.status == 0 && tw::AnswerShowsCollision(r.answer, tw::StatusTrailer::OneByte);
    // An IDENTIFY, or a SELECT of a typed serial, that one card answers picks that card.
    if (row == kIdentify || row == kSelect)
        card_.Record(collided ? tw::ActivationOutcome::Collided
                     : SingleCommandBoxText(r.status, r.answer).isEmpty() ? tw::ActivationOutcome::NoCard
                                                                           : tw::ActivationOutcome::OneCard);
    // Cards that answered the IDENTIFY together stand in the anticollision again: the
    // serial an earlier SELECT gave names no card selected now.
    if (row == kIdentify && collided)
        tw::Blank(txtSN);
    if (collided)
        log_.Note(QString::fromLatin1(kPicoPassCommands[row].label), QLatin1String(tw::kCollisionLine));
    EnablePicoPassControls(true);
}

// ---------------------------------------------------------------------------
// Block procedures

QString frmQA70NX_PicoPass_UI::noSerialReason() const
{
    return card_.Refusal();
}

bool frmQA70NX_PicoPass_UI::refusesWithoutCard(const QString& label)
{
    return card_.Refuses(label, refusalView());
}

QString frmQA70NX_PicoPass_UI::blockExchange(const QString& request, const QString& label, bool* stored)
{
    const tw::ReaderResult r = exchange(request, label);
    const BlockAnswer checked = CheckBlockAnswer(r.status, r.answer);
    if (!checked.note.isEmpty())
        log_.Append(checked.note);
    *stored = !checked.data.isEmpty();
    return checked.data.isEmpty() ? r.answer : checked.data;
}

qint32 frmQA70NX_PicoPass_UI::readBlocks(int index, qint32 first, qint32 count, PicoPassRow row, bool crc,
                                         const char* label)
{
    tw::AppState& app = tw::App();
    app.gTagMemory.Clear();
    if (count > 0 && refusesWithoutCard(QString::fromLatin1(label) + tw::HexFormatN(first & app.gLastPageIndex, 2))) {
        app.gTagMemory.AddItem(noSerialReason());
        return 0;
    }
    qint32 lastLength = 0;
    for (qint32 i = 0; i < count; ++i) {
        const QString a = tw::HexFormatN((first + i) & app.gLastPageIndex, 2);
        const QString request = PicoPassOpcode(row, index) + a + (crc ? CRC16_HexFrame(a).value_or(QString()) : QString());
        bool data = false;
        const QString item = blockExchange(request, QString::fromLatin1(label) + a, &data);
        lastLength = data ? static_cast<qint32>(item.size()) : 0;
        app.gTagMemory.AddItem(item);
        Yield();
        // A board found gone ends the read as a stop does: every later block would meet it.
        if (app.gStopRequested || tw::BoardLostInRun())
            return -1;
    }
    return app.gStopRequested ? -1 : lastLength;
}

qint32 frmQA70NX_PicoPass_UI::PicoPass_ReadBlock(int index, qint32 first, qint32 count)
{
    return readBlocks(index, first, count, kReadBlock, true, "READ BLOCK 0x");
}

qint32 frmQA70NX_PicoPass_UI::PicoPass_Read4Blocks(int index, qint32 first, qint32 count)
{
    return readBlocks(index, first, count, kRead4Block, true, "READ BLOCK 4 BLOCKS 0x");
}

qint32 frmQA70NX_PicoPass_UI::PicoPass_ReadCheck(int index, qint32 first, qint32 count)
{
    return readBlocks(index, first, count, kReadCheck, false, "READCHECK 0x");
}

qint32 frmQA70NX_PicoPass_UI::update(int index, qint32 address, QString& page, bool secure)
{
    page = tw::RemoveBlanks(page);
    const QString a = tw::HexFormatN(address, 2);
    const QString opcode = PicoPassOpcode(secure ? kUpdateSecure : kUpdate, index);
    QVector<tw::MaskRange> masked;
    QString request;
    const QString title = secure ? QStringLiteral("UPDATESECURE") : QStringLiteral("UPDATE");
    QStringList boxes{page};
    if (secure) {
        const QString sign = tw::RemoveBlanks(txtSIGN->text());
        request = opcode + a + page + sign;
        boxes << sign;
        masked.append({2 + static_cast<int>(page.size()) / 2, static_cast<int>(sign.size() + 1) / 2});
    } else {
        // The card takes the CRC over 87, the address and the data in both columns.
        request = opcode + a + page + CRC16_HexFrame(QStringLiteral("87") + a + page).value_or(QString());
    }
    if (refusesWithoutCard(title)) {
        tw::App().gTagMemory.AddItem(noSerialReason());
        return 0;
    }
    if (tw::RefusesParts(boxes, title, refusalView()) || tw::RefusesFrame(request, title, refusalView()))
        return 0;
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_PicoPass(); });
    memory->SetBoxText(txt_PicoPass_request, tw::MaskHexBytes(request, masked));
    memory->SetBoxText(txt_PicoPass_answer, r.answer);
    log_.MaskNext(masked);
    log_.ExchangeLogEntry(title, tw::App().gDllKwSendReceive, request, r.answer);
    const BlockAnswer checked = CheckBlockAnswer(r.status, r.answer);
    if (!checked.note.isEmpty())
        log_.Append(checked.note);
    tw::App().gTagMemory.AddItem(UpdateResultText(checked.data, page, r.answer));
    Yield();
    return static_cast<qint32>(checked.data.size());
}

qint32 frmQA70NX_PicoPass_UI::PicoPass_Update(int index, qint32 address, QString& page)
{
    return update(index, address, page, false);
}

qint32 frmQA70NX_PicoPass_UI::PicoPass_UpdateSecure(int index, qint32 address, QString& page)
{
    return update(index, address, page, true);
}

// ---------------------------------------------------------------------------
// Range read and the page editor

void frmQA70NX_PicoPass_UI::rangeRead(int index, BlockProcedure procedure)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    memory->BeginRead(true);
    memory->lblMSB->setVisible(false);
    memory->lblLSB->setVisible(false);
    cboPageSize->setEnabled(false);
    app.gWriteUserMode = 0;
    QLineEdit* from = memory->txtUserAddress[0];
    QLineEdit* to = memory->txtUserAddress[1];
    if (!tw::CheckHexAddress(from->text()) || !tw::CheckHexAddress(to->text())) {
        memory->EndRead(true);
        return;
    }
    const qint32 first = tw::HexValue(from->text()) & 0xFF;
    const qint32 last = tw::HexValue(to->text()) & 0xFF;
    tw::SetTextIfChanged(from, tw::HexFormatN(first, 2));
    tw::SetTextIfChanged(to, tw::HexFormatN(last, 2));
    const qint32 count = last >= first ? last - first + 1 : last - first + 257;
    // The view keeps its lines until the read has its own: the same lines
    // again are left as they are.
    memory->lstReadView->setVisible(true);
    if ((this->*procedure)(index, first, count) < 0) {
        memory->lstReadView->clear();
        memory->ShowBoardLost();
        memory->EndRead(false);
        return;
    }
    memory->FillReadView(first, count, app.gLastPageIndex);
    memory->EndRead(true);
}

void frmQA70NX_PicoPass_UI::cmdReadUser_Click(int index)
{
    rangeRead(index, &frmQA70NX_PicoPass_UI::PicoPass_ReadBlock);
}

void frmQA70NX_PicoPass_UI::cmdRead4BlockUser_Click(int index)
{
    rangeRead(index, &frmQA70NX_PicoPass_UI::PicoPass_Read4Blocks);
}

void frmQA70NX_PicoPass_UI::cmdREADCHECK_Click(int index)
{
    rangeRead(index, &frmQA70NX_PicoPass_UI::PicoPass_ReadCheck);
}

void frmQA70NX_PicoPass_UI::openEditor(int index, qint16 mode)
{
    if (tw::RefusedInRun(busy_))
        return;
    tw::FocusOnButton keep;
    EnablePicoPassControls(false);
    iUpdateSubCarrier = static_cast<qint16>(index);
    if (!tw::CheckHexAddress(memory->txtUserAddress[0]->text()) ||
        !tw::CheckHexAddress(memory->txtUserAddress[1]->text())) {
        EnablePicoPassControls(true);
        return;
    }
    tw::App().gWriteUserMode = mode;
    // The page is always the card's 8-byte block, whatever the Page Size list shows.
    memory->OpenEditor(QStringLiteral("UPDATE"));
}

void frmQA70NX_PicoPass_UI::cmdUPDATE_Click(int index)
{
    openEditor(index, 0);
}

void frmQA70NX_PicoPass_UI::cmdUPDATESECURE_Click(int index)
{
    openEditor(index, 1);
}

void frmQA70NX_PicoPass_UI::WriteBlock(qint32 address, const QString& data)
{
    QString page = data;
    if (tw::App().gWriteUserMode == 1)
        PicoPass_UpdateSecure(iUpdateSubCarrier, address, page);
    else
        PicoPass_Update(iUpdateSubCarrier, address, page);
}

qint32 frmQA70NX_PicoPass_UI::WriteWrap() const
{
    return tw::App().gLastPageIndex;
}
