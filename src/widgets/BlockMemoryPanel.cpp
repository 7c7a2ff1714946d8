#include "widgets/BlockMemoryPanel.h"

#include <QApplication>

#include <algorithm>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/BoxKeys.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "shell/Busy.h"
#include "shell/AppState.h"
#include "shell/Fonts.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"
#include "shell/NoTagVerdict.h"
#include "shell/MaskBox.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"

namespace iso14443b {

namespace {

constexpr int kViewLines = 16;

void Yield()
{
    tw::WaitYields(1);
}

// A widget shown or hidden within a layout has every layout up to the window
// run again. A button that comes and goes (STOP) stands in a place of its size
// with no layout of its own instead: the place stays, the layouts stay.
class ButtonPlace : public QWidget {
public:
    using QWidget::QWidget;
    void hold(QPushButton* button)
    {
        button_ = button;
        setSizePolicy(button->sizePolicy());
    }
    QSize sizeHint() const override { return button_->sizeHint(); }
    QSize minimumSizeHint() const override { return button_->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { button_->setGeometry(rect()); }

private:
    QPushButton* button_ = nullptr;
};

} // namespace

BlockMemoryPanel::BlockMemoryPanel(QWidget* window, BlockMemoryHost* host, BlockMemoryConfig config)
    : QObject(window), host_(host), config_(std::move(config)),
      lines_([](qint32 block) { return tw::HexFormat4(block); })
{
    FraAddressRow = new QGroupBox(config_.addressCaption, window);
    {
        auto* l = new QHBoxLayout(FraAddressRow);
        for (int i = 0; i < 2; ++i) {
            txtUserAddress[i] = new QLineEdit(QStringLiteral("00"), FraAddressRow);
            txtUserAddress[i]->setMaxLength(2);
            txtUserAddress[i]->setFixedWidth(40);
            new BoxKeys(txtUserAddress[i], KeyRule::Hex, [this, i] { txtUserAddress_LostFocus(i); });
        }
        l->addWidget(new QLabel(QStringLiteral("from"), FraAddressRow));
        l->addWidget(txtUserAddress[0]);
        l->addWidget(new QLabel(QStringLiteral("to"), FraAddressRow));
        l->addWidget(txtUserAddress[1]);
        l->addStretch();
    }
    auto* stopPlace = new ButtonPlace(window);
    cmdStopCommand = new QPushButton(QStringLiteral("STOP"), stopPlace);
    tw::StopButton(cmdStopCommand);
    stopPlace->hold(cmdStopCommand);
    StopPlace = stopPlace;
    cmdStopCommand->setVisible(false);

    lstReadView = iso15693::MemoryList::NewView(window);
    lstReadView->setFont(tw::CourierNew());
    lines_.setList(lstReadView);
    // Block addresses stand one apart, under the mask of the read that listed them.
    lines_.setLineRule([this] { return iso15693::MemoryList::LineRule{1, viewMask_, 4}; });
    lstReadView->installEventFilter(this);
    lstReadView->setVisible(false);
    // Sixteen lines show at once: the paging keys move the view by them.
    const int line = QFontMetrics(lstReadView->font()).lineSpacing() + 2;
    lstReadView->setFixedHeight(kViewLines * line + 2 * lstReadView->frameWidth() + 4);
    lstReadView->setMinimumWidth(QFontMetrics(lstReadView->font()).horizontalAdvance(QString(30, u'0')));
    lblMSB = new QLabel(QStringLiteral("MSB"), window);
    lblLSB = new QLabel(QStringLiteral("LSB"), window);
    lblMSB->setVisible(false);
    lblLSB->setVisible(false);

    fraPageWrite = new QGroupBox(QStringLiteral("Data in Page"), window);
    {
        auto* l = new QVBoxLayout(fraPageWrite);
        auto* boxes = new QHBoxLayout;
        for (size_t i = 0; i < PWData.size(); ++i) {
            PWData[i] = new QLineEdit(fraPageWrite);
            PWData[i]->setVisible(false);
            boxes->addWidget(PWData[i]);
        }
        PWData[0]->setMinimumWidth(QFontMetrics(PWData[0]->font()).horizontalAdvance(QStringLiteral("00 00 00 00 __")));
        l->addLayout(boxes);
        auto* fill = new QHBoxLayout;
        lblAutoFill = new QLabel(QStringLiteral("Fill with"), fraPageWrite);
        mskFillPage = tw::NewMaskBox(QStringLiteral(">NN;_"), fraPageWrite);
        mskFillPage->setFixedWidth(40);
        fill->addWidget(lblAutoFill);
        fill->addWidget(mskFillPage);
        fill->addStretch();
        l->addLayout(fill);
        // Write above Cancel: the write button's caption names the block, and
        // both side by side are wider than the memory column.
        auto* buttons = new QVBoxLayout;
        cmdWriteUser = new QPushButton(QStringLiteral("Write"), fraPageWrite);
        cmdCancelWriteTest = new QPushButton(QStringLiteral("Cancel"), fraPageWrite);
        buttons->addWidget(cmdWriteUser);
        buttons->addWidget(cmdCancelWriteTest);
        l->addLayout(buttons);
    }
    fraPageWrite->setVisible(false);
    mskFillPage->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{lstReadView, lblMSB, lblLSB})
        KeepPlaceWhenHidden(w);

    connect(cmdStopCommand, &QPushButton::clicked, this, [this] { cmdStopCommand_Click(); });
    connect(cmdWriteUser, &QPushButton::clicked, this, [this] { cmdWriteUser_Click(); });
    connect(cmdCancelWriteTest, &QPushButton::clicked, this, [this] { cmdCancelWriteTest_Click(); });
    connect(lstReadView, &QListWidget::itemDoubleClicked, this, [this] { lstReadView_DblClick(); });
}

void KeepPlaceWhenHidden(QWidget* w)
{
    QSizePolicy keep = w->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    w->setSizePolicy(keep);
}

bool BlockMemoryPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mskFillPage && event->type() == QEvent::FocusOut)
        mskFillPage_LostFocus();
    if (watched == lstReadView && event->type() == QEvent::KeyPress) {
        if (const int code = iso15693::MemoryList::PagingKeyCode(static_cast<QKeyEvent*>(event)->key())) {
            const qint32 top = tw::App().gReadViewTop;
            lstReadView_KeyDown(code);
            // A key that moved the view has done its work; any other is the list's.
            return tw::App().gReadViewTop != top;
        }
    }
    return QObject::eventFilter(watched, event);
}

// A screen shows some 60 frames a second; a block takes more than a
// millisecond on air, and writing and painting the boxes for each one would
// cost more host time than the exchange itself.
void BlockMemoryPanel::SetBoxText(QLineEdit* box, const QString& text)
{
    if (!pacing_) {
        tw::SetTextIfChanged(box, text);
        return;
    }
    auto it = std::find_if(pending_.begin(), pending_.end(), [box](const auto& p) { return p.first == box; });
    if (it == pending_.end())
        pending_.emplace_back(box, text);
    else
        it->second = text;
    constexpr qint64 kFrameMs = 16;
    if (!lastShown_.isValid() || lastShown_.elapsed() >= kFrameMs)
        showPendingTexts();
}

void BlockMemoryPanel::showPendingTexts()
{
    for (const auto& [box, text] : pending_)
        tw::SetTextIfChanged(box, text);
    pending_.clear();
    lastShown_.restart();
}

void BlockMemoryPanel::setPacing(bool on)
{
    showPendingTexts();
    pacing_ = on;
    // A walk that ends within its first frame shows only its last texts: a
    // box whose text is the one it had before is not rewritten at all.
    if (on)
        lastShown_.restart();
    else
        lastShown_.invalidate();
}

PacedBoxTexts::PacedBoxTexts(BlockMemoryPanel& panel) : panel_(panel)
{
    panel_.setPacing(true);
}

PacedBoxTexts::~PacedBoxTexts()
{
    panel_.setPacing(false);
}

QWidget* BlockMemoryPanel::ViewColumn(QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* l = new QGridLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lblMSB, 0, 0, Qt::AlignLeft);
    l->addWidget(lblLSB, 0, 1, Qt::AlignRight);
    l->addWidget(lstReadView, 1, 0, 1, 2);
    l->addWidget(fraPageWrite, 2, 0, 1, 2);
    l->setRowStretch(3, 1);
    return column;
}

// ---------------------------------------------------------------------------
// Read view

void BlockMemoryPanel::FillReadView(qint32 start, qint32 count, qint32 addressMask)
{
    viewMask_ = addressMask;
    lines_.FillItems(count, [start, addressMask](qint32 item) { return tw::HexFormat4((start + item - 1) & addressMask); });
}

bool BlockMemoryPanel::ShowBoardLost()
{
    if (!tw::BoardLostInRun())
        return false;
    tw::App().gTagMemory.Clear();
    lines_.FillItems(0, [](qint32) { return QString(); });
    lstReadView->setVisible(true);
    tw::ShowLines(lstReadView, {QString::fromLatin1(tw::kBoardLostReason)});
    return true;
}

void BlockMemoryPanel::lstReadView_KeyDown(int keyCode)
{
    lines_.KeyDown(keyCode);
}

void BlockMemoryPanel::lstReadView_DblClick()
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (QListWidgetItem* item = lstReadView->currentItem())
        clipboard->setText(item->text());
}

// ---------------------------------------------------------------------------
// Address boxes

void BlockMemoryPanel::lockAddressBoxes(bool locked)
{
    txtUserAddress[0]->setReadOnly(locked);
    txtUserAddress[1]->setReadOnly(locked);
}

void BlockMemoryPanel::BeginRead(bool showStop)
{
    if (showStop)
        lstReadView->setEnabled(false);
    host_->EnableButtons(false);
    if (showStop) {
        lblMSB->setVisible(true);
        lblLSB->setVisible(true);
        cmdStopCommand->setVisible(true);
    }
    host_->SetBusyPointer(true);
    fraPageWrite->setVisible(false);
    tw::Blank(mskFillPage);
    // Boxes the window's commands switched off take no typing already; only a
    // box left on is locked (locking repaints it).
    for (QLineEdit* box : txtUserAddress)
        if (box->isEnabled())
            box->setReadOnly(true);
    setPacing(true);
}

void BlockMemoryPanel::EndRead(bool listed)
{
    setPacing(false);
    lockAddressBoxes(false);
    if (!listed)
        lstReadView->setEnabled(false);
    else if (!lstReadView->isHidden())
        lstReadView->setEnabled(true);
    host_->EnableButtons(true);
    host_->SetBusyPointer(false);
    cmdStopCommand->setVisible(false);
}

void BlockMemoryPanel::txtUserAddress_LostFocus(int index)
{
    QLineEdit* box = txtUserAddress[static_cast<size_t>(index)];
    // Text that is no hex (only pasting brings it) counts as an empty box.
    const int digits = config_.addressDigits > 0 ? config_.addressDigits : box->maxLength();
    box->setText(NormaliseHexBox(box->text(), host_->AddressBoxMask(), digits, tw::HexFormatN(0, digits)));
}

// ---------------------------------------------------------------------------
// Page-write editor

QString BlockMemoryPanel::FillText() const
{
    const QString t = mskFillPage->text();
    return t.isEmpty() ? QStringLiteral("__") : t.leftJustified(2, u'_');
}

void BlockMemoryPanel::SetupPageWriteBoxes(int byteCount)
{
    for (QLineEdit* box : PWData) {
        box->setVisible(false);
        box->setEnabled(true);
    }
    for (QWidget* w : {static_cast<QWidget*>(cmdWriteUser), static_cast<QWidget*>(cmdCancelWriteTest),
                       static_cast<QWidget*>(mskFillPage), static_cast<QWidget*>(lblAutoFill)}) {
        w->setEnabled(true);
        w->setVisible(true);
    }
    PWData[0]->setInputMask(QString());
    PWData[0]->clear();
    PWData[0]->setInputMask(u'>' + QStringLiteral("NN ").repeated(byteCount) + QStringLiteral(";_"));
    PWData[0]->setText(QStringLiteral("00 ").repeated(byteCount));
    PWData[0]->setVisible(true);
}

void BlockMemoryPanel::OpenEditor(const QString& writeCaption)
{
    txtUserAddress[0]->setReadOnly(true);
    txtUserAddress[1]->setReadOnly(false);
    cmdWriteUser->setText(writeCaption);
    SetupPageWriteBoxes(config_.pageBytes);
    lstReadView->setEnabled(false);
    mskFillPage->clear();
    fraPageWrite->setVisible(true);
    PWData[0]->setFocus();
}

void BlockMemoryPanel::mskFillPage_LostFocus()
{
    if (FillText() == u"__")
        return;
    const QString fill = FillText() + u' ';
    if (!tw::CheckHexData(fill, true))
        return;
    PWData[0]->setText(fill.repeated(config_.pageBytes));
}

QString BlockMemoryPanel::PageData() const
{
    const QString text = PWData[0]->text();
    QString data;
    for (int i = 0; i < config_.pageBytes; ++i) {
        const int byte = config_.reversePage ? config_.pageBytes - 1 - i : i;
        data += tw::Mid(text, 1 + 3 * byte, 2);
    }
    return data;
}

void BlockMemoryPanel::setPageBoxesEnabled(bool on)
{
    for (QLineEdit* box : PWData)
        box->setEnabled(on);
}

void BlockMemoryPanel::normalEnd()
{
    cmdWriteUser->setEnabled(true);
    setPageBoxesEnabled(true);
    fraPageWrite->setVisible(false);
    mskFillPage->clear();
    host_->EnableButtons(true);
    host_->SetBusyPointer(false);
    lockAddressBoxes(false);
}

// One pass over the range; false when Cancel (or closing the window) ended it
// before the last block.
bool BlockMemoryPanel::walkRange(qint32 start, qint32 wrap, const QString& data)
{
    tw::AppState& app = tw::App();
    lstReadView->clear();
    lstReadView->setVisible(true);
    app.gTagMemory.Clear();
    qint32 address = start;
    bool reachedEnd = false;
    do {
        host_->WriteBlock(address, data);
        Yield();
        if ((tw::HexValue(txtUserAddress[1]->text()) & wrap) == address) {
            app.gRangeOpRunning = false;
            reachedEnd = true;
        }
        address = address >= wrap ? 0 : address + 1;
    } while (app.gRangeOpRunning && tw::RunGoesOn());
    return reachedEnd;
}

void BlockMemoryPanel::cmdWriteUser_Click()
{
    tw::BusyGuard run(host_->Busy());
    if (!run)
        return;
    tw::AppState& app = tw::App();
    host_->EnableButtons(false);
    host_->SetBusyPointer(true);
    setPageBoxesEnabled(false);
    cmdWriteUser->setEnabled(false);

    const bool once = host_->WriteOnceAtSystemArea();
    if (!once) {
        const QString from = txtUserAddress[0]->text();
        const QString to = txtUserAddress[1]->text();
        if (!tw::CheckHexAddress(from) || !tw::CheckHexAddress(to)
            || !host_->AcceptWriteRange(tw::HexValue(from), tw::HexValue(to))) {
            // The address is refused: the editor stays, its data boxes off.
            cmdWriteUser->setEnabled(true);
            lockAddressBoxes(false);
            host_->EnableButtons(true);
            host_->SetBusyPointer(false);
            return;
        }
    }
    const QString data = PageData();
    app.gRangeOpRunning = true;
    // Every way out of the write paints the boxes again.
    const PacedBoxTexts paced(*this);
    if (!tw::CheckHexData(data, false)) {
        // The data is refused: the editor stays open for a correction.
        setPageBoxesEnabled(true);
        cmdWriteUser->setEnabled(true);
        host_->EnableButtons(false);
        host_->SetBusyPointer(false);
        return;
    }

    if (once) {
        do {
            lstReadView->clear();
            lstReadView->setVisible(true);
            app.gTagMemory.Clear();
            host_->WriteBlock(0xFF, data);
            Yield();
            FillReadView(0xFF, 1, 0xFF);
            Yield();
            app.gRangeOpRunning = true;
            Yield();
        } while (app.gAutoLoop && tw::RunGoesOn());
        ShowBoardLost();
        normalEnd();
        return;
    }

    do {
        const qint32 wrap = host_->WriteWrap();
        const qint32 start = tw::HexValue(txtUserAddress[0]->text()) & wrap;
        const qint32 end = tw::HexValue(txtUserAddress[1]->text()) & wrap;
        const qint32 count = WrappedCount(start, end, wrap);
        if (!walkRange(start, wrap, data)) {
            ShowBoardLost();
            lstReadView->setEnabled(false);
            cmdWriteUser->setEnabled(true);
            lockAddressBoxes(false);
            host_->EnableButtons(true);
            host_->SetBusyPointer(false);
            return;
        }
        FillReadView(start, count, wrap);
        Yield();
        app.gRangeOpRunning = true;
        Yield();
    } while (app.gAutoLoop && tw::RunGoesOn());
    ShowBoardLost();
    normalEnd();
}

void BlockMemoryPanel::cmdCancelWriteTest_Click()
{
    tw::AppState& app = tw::App();
    app.gRangeOpRunning = false;
    fraPageWrite->setVisible(false);
    mskFillPage->clear();
    app.gAutoLoop = false;
    host_->EnableButtons(true);
    lockAddressBoxes(false);
}

// The read under way sees the request after its current block; the commands
// come back when it has ended.
void BlockMemoryPanel::cmdStopCommand_Click()
{
    tw::App().gStopRequested = true;
    cmdStopCommand->setVisible(false);
}

} // namespace iso14443b
