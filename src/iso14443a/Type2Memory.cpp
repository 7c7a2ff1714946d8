// Memory of the tag in the field: NFC type 2 READ, WRITE and COMPATIBILITY
// WRITE with the memory list and the "Data in Page" panel, and the Topaz
// commands that share them.

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "air/iso14443a/Iso14443aFrames.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"
#include "shell/NoTagVerdict.h"
#include "shell/ScreenRate.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"

using namespace iso14443a;

namespace {
constexpr int kModeWrite = 8;
constexpr int kModeCompatibilityWrite = 9;
constexpr int kModeTopazWriteE = 10;
constexpr int kModeTopazWriteNE = 11;
// A read that is not sent lists the one line that says why.
constexpr qint32 kRefusedLines = 1;

QString PageByte(qint32 page) { return tw::HexFormatN(page, 2); }

// A run of many exchanges repaints the window once per screen frame, not at
// every yield: painting the whole console costs more than a READ on air.
// Updates held and released repaint the whole window, so a run that ends
// within its first frame is not held: it paints only what it changed.
class FramePace {
public:
    explicit FramePace(QWidget* window) : window_(window) { timer_.start(); }
    ~FramePace() { window_->setUpdatesEnabled(true); }
    void beforeYield()
    {
        const bool paint = timer_.elapsed() >= tw::ScreenFrameMs(window_);
        if (paint)
            timer_.restart();
        if (!paint && !pacing_)
            return;
        pacing_ = true;
        window_->setUpdatesEnabled(paint);
    }

private:
    QWidget* window_;
    QElapsedTimer timer_;
    bool pacing_ = false;
};

// Bytes of an answer text as entries of the memory list: two digits and a blank each.
QString SpacedBytes(const QString& hex)
{
    QString out;
    for (int i = 0; i + 1 < hex.size(); i += 2)
        out += hex.mid(i, 2) + u' ';
    return out;
}
}  // namespace

void frmQA70NX_ISO14443A_UI::setAddressBoxesLocked(bool locked)
{
    txtUserAddress[0]->setReadOnly(locked);
    txtUserAddress[1]->setReadOnly(locked);
}

// Steps of one type 2 command: flag 28 shown, panel cleared, the frame and the
// flag box sent (blanks removed), shown, logged. A READ's answer is analysed
// here: its panel is filled (or, for no frame, cleared) once the answer is in,
// so a run of READs rewrites only the boxes whose text changes.
QString frmQA70NX_ISO14443A_UI::type2Exchange(const QString& frame, const QString& label, bool analyse)
{
    ISO14443A_ShowTransmissionFlag(kFlagCrc);
    if (!analyse) {
        txt_ISO14443A_answer->clear();
        clearAnalysis();
    }
    const QString answer =
        exchange(tw::RemoveBlanks(frame + txt_ISO14443A_transFlag->text()), label, false, {txt_ISO14443A_transFlag->text()});
    if (analyse) {
        if (answer.startsWith(u"80") && !answer.startsWith(u"8000"))
            ISO14443A_ShowResponseAnalysis(answer, false);
        else
            clearAnalysis();
    }
    if (answer.startsWith(u"8000"))
        tw::WaitYields(1);
    return answer;
}

qint32 frmQA70NX_ISO14443A_UI::ISO14443A_Type2Read(qint32 start, qint32 count, qint32 bytesPerLine, quint8)
{
    tw::AppState& app = tw::App();
    app.gTagMemory.Clear();
    if (refusesCollidedActivation(QStringLiteral("ISO14443-A READ"))) {
        app.gTagMemory.AddItem(collidedActivationRefusal());
        return kRefusedLines;
    }
    qint32 result = 0;
    FramePace pace(this);
    for (qint32 k = 0; k < count; ++k) {
        const QString answer = type2Exchange(QStringLiteral("30") + PageByte(start + k),
                                             QStringLiteral("ISO14443-A READ"), true);
        if (!answer.startsWith(u"8000")) {
            result = 16;
            if (answer.startsWith(u"80")) {
                const QString data = TransmitFrameData(answer);
                if (answer.endsWith(u"00"))
                    learnType2Size(start + k, data);
                for (int i = 0; i < 4; ++i) {
                    if (answer.endsWith(u"00"))
                        app.gTagMemory.AddItem(SpacedBytes(data.mid(8 * i, 2 * bytesPerLine)));
                    else
                        app.gTagMemory.AddItem(QStringLiteral("error detected "));
                }
            } else {
                for (int i = 0; i < 4; ++i)
                    app.gTagMemory.AddItem(QStringLiteral("error"));
            }
        }
        pace.beforeYield();
        tw::WaitYields(1);
        // A board found gone ends the read as a stop does: every later page would meet it.
        if (app.gStopRequested || tw::BoardLostInRun())
            return -1;
    }
    return app.gStopRequested ? -1 : result;
}

QString frmQA70NX_ISO14443A_UI::ISO14443A_Type2ReadText(qint32 page)
{
    if (refusesCollidedActivation(QStringLiteral("ISO14443-A READ")))
        return QStringLiteral("error");
    const QString answer = type2Exchange(QStringLiteral("30") + PageByte(page),
                                         QStringLiteral("ISO14443-A READ"), true);
    QString text;
    if (answer.startsWith(u"8000")) {
        text.clear();
    } else if (answer.startsWith(u"80")) {
        // The 16 data bytes; a shorter frame gives what it holds.
        text = answer.endsWith(u"00") ? SpacedBytes(tw::Left(TransmitFrameData(answer), 32))
                                      : QStringLiteral("error detected ");
    } else {
        text = QStringLiteral("error");
    }
    tw::WaitYields(1);
    return text;
}

qint32 frmQA70NX_ISO14443A_UI::lastTagAddress()
{
    constexpr qint32 kTopazLastByte = 0x77;   // static memory: blocks 0 to E of 8 bytes
    constexpr qint32 kType2LastPage = 0xFF;
    return TopazMode() ? kTopazLastByte : kType2LastPage;
}

qint32 frmQA70NX_ISO14443A_UI::listedPage(qint32 page) const
{
    if (TopazMode())
        return page;
    return type2Pages_ > 0 ? page % type2Pages_ : page & 0xFF;
}

// A READ answers four pages from its address and goes on from page 0 past the
// tag's end. Page 0 holds UID0-UID2 and BCC0 (ISO/IEC 14443-3: BCC0 = 88 xor
// UID0 xor UID1 xor UID2), so a later page of the answer equal to it shows
// where the tag wrapped. A CC (page 3, magic E1) gives the least the tag holds
// (its data area), never its end: a tag has often more pages than the CC
// announces, so a wrap is looked for only past that area.
void frmQA70NX_ISO14443A_UI::learnType2Size(qint32 start, const QString& data)
{
    if (start <= 3 && start + 3 >= 3) {
        const QString cc = data.mid(8 * (3 - start), 8);
        bool ok = false;
        const int size = cc.mid(4, 2).toInt(&ok, 16);
        if (cc.startsWith(QLatin1String("E1"), Qt::CaseInsensitive) && ok && size > 0)
            type2LeastPages_ = std::max(type2LeastPages_, std::min(4 + 2 * size, 0x100));
    }
    const QString uid = txtAnticolisionProcessUID->text();
    if (uid.size() == 14 && start > 0) {
        bool ok = false;
        const int bcc0 = 0x88 ^ uid.mid(0, 2).toInt(&ok, 16) ^ uid.mid(2, 2).toInt(&ok, 16) ^ uid.mid(4, 2).toInt(&ok, 16);
        const QString page0 = uid.left(6) + tw::HexFormatN(bcc0, 2);
        const QString page1 = uid.mid(6, 8);   // UID3-UID6
        for (int k = 1; k < 4; ++k) {
            const bool zero = data.mid(8 * k, 8).compare(page0, Qt::CaseInsensitive) == 0;
            const bool one = k == 3 || data.mid(8 * (k + 1), 8).compare(page1, Qt::CaseInsensitive) == 0;
            if (zero && one && ok && start + k >= type2LeastPages_) {
                type2Pages_ = start + k;
                return;
            }
        }
    }
}

void frmQA70NX_ISO14443A_UI::listTagMemoryLines(qint32 start, int count)
{
    // Each line under the page it holds.
    memoryList_.FillItems(count, [this, start](qint32 item) { return tw::HexFormat4(listedPage(start + item - 1)); });
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Read_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    lstReadView->setEnabled(false);
    EnableConsoleButtons(false);
    tw::ShowStopOnceAFrameHasRun(cmdStopCommand);
    tw::BusyCursor pointer;
    fraPageWrite->hide();
    tw::Blank(mskFillPage);
    app.gWriteUserMode = 0;

    auto finish = [this] {
        setAddressBoxesLocked(false);
        if (!lstReadView->isHidden())
            lstReadView->setEnabled(true);
        EnableConsoleButtons(true);
        tw::HideStop(cmdStopCommand);
    };
    if (!tw::CheckHexAddress(txtUserAddress[0]->text()) || !tw::CheckHexAddress(txtUserAddress[1]->text())) {
        finish();
        return;
    }
    const qint32 start = std::min(tw::HexValue(txtUserAddress[0]->text()), lastTagAddress());
    tw::SetTextIfChanged(txtUserAddress[0], tw::HexFormatN(start, 2));
    tw::SetTextIfChanged(txtUserAddress[1], tw::HexFormatN(start, 2));
    lstReadView->setVisible(true);
    const bool topaz = TopazMode();
    const qint32 result = topaz ? ISO14443A_TopazRead(start, 1, app.gProduct.PageSize, app.gAddressBytes)
                                : ISO14443A_Type2Read(start, 1, app.gProduct.PageSize, app.gAddressBytes);
    const bool boardLost = tw::BoardLostInRun();
    if (result > 0 && !boardLost) {
        listTagMemoryLines(start, topaz || result == kRefusedLines ? 1 : 4);
        finish();
        return;
    }
    if (boardLost) {
        // The pages met the lost link: the list says so in place of their "error" lines.
        app.gTagMemory.Clear();
        memoryList_.FillItems(0, [](qint32) { return QString(); });
        tw::ShowLines(lstReadView, {QString::fromLatin1(tw::kBoardLostReason)});
    } else {
        lstReadView->clear();
    }
    lstReadView->setEnabled(false);
    setAddressBoxesLocked(false);
    EnableConsoleButtons(true);
    tw::HideStop(cmdStopCommand);
}

void frmQA70NX_ISO14443A_UI::txtUserAddress_LostFocus(int index)
{
    // Held within the tag's addresses, as reads and writes are.
    QLineEdit* box = txtUserAddress[index];
    bool ok = false;
    const qint32 value = box->text().isEmpty() ? 0 : tw::HexValue(box->text(), &ok);
    box->setText(tw::HexFormatN(std::min(ok ? value : 0, lastTagAddress()), box->maxLength()));
}

void frmQA70NX_ISO14443A_UI::lstReadView_KeyDown(int keyCode) { memoryList_.KeyDown(keyCode); }

void frmQA70NX_ISO14443A_UI::lstReadView_DblClick()
{
    QListWidgetItem* item = lstReadView->currentItem();
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(item ? item->text() : QString());
}

// ---- the "Data in Page" panel ----------------------------------------------------------

void frmQA70NX_ISO14443A_UI::openType2Write(int mode)
{
    openWritePanel(mode, mode == kModeWrite ? 4 : 16,
                   mode == kModeWrite ? QStringLiteral("Write") : QStringLiteral("Write Compatibility"));
}

void frmQA70NX_ISO14443A_UI::openTopazWrite(int mode) { openWritePanel(mode, 1, QStringLiteral("Write")); }

// Opens "Data in Page" for a write of byteCount bytes; the console stays
// disabled until the panel's Write or Cancel.
void frmQA70NX_ISO14443A_UI::openWritePanel(int mode, int byteCount, const QString& writeCaption)
{
    tw::FocusOnButton keep;
    txtPageSize->setText(QString::number(byteCount));
    EnableConsoleButtons(false);
    if (!tw::CheckHexAddress(txtUserAddress[0]->text()) || !tw::CheckHexAddress(txtUserAddress[1]->text())) {
        EnableConsoleButtons(true);
        return;
    }
    tw::App().gWriteUserMode = static_cast<qint16>(mode);
    txtUserAddress[0]->setReadOnly(true);
    txtUserAddress[1]->setReadOnly(false);
    cmdWriteUser->setText(writeCaption);
    SetupPageWriteBoxes(byteCount);
    lstReadView->setEnabled(false);
    mskFillPage->clear();
    fraPageWrite->show();
    PWData[0]->setFocus();
}

namespace {
// Last box and its byte count for n bytes: 4-byte boxes, the last one shorter.
void BoxLayout(int n, bool topaz, int blockBytes, int* last, int* rest)
{
    if (topaz || blockBytes <= 0) {
        *last = n - 1;
        *rest = 0;
        return;
    }
    *last = (n - 1) / blockBytes;
    *rest = (n - 1) % blockBytes;
}
QString Repeat(const QString& s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}
}  // namespace

void frmQA70NX_ISO14443A_UI::SetupPageWriteBoxes(int byteCount)
{
    for (QLineEdit* box : PWData) {
        box->hide();
        box->setEnabled(true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmdWriteUser, cmdCancelWriteTest, mskFillPage, lblAutoFill})
        w->setEnabled(true);
    int last = 0, rest = 0;
    BoxLayout(std::max(1, byteCount), TopazMode(), tw::App().gBlockSizeBytes, &last, &rest);
    last = std::min(last, 15);
    const int full = TopazMode() ? 1 : tw::App().gBlockSizeBytes;
    for (int i = 0; i <= last; ++i) {
        const int bytes = i < last ? full : rest + 1;
        PWData[i]->setInputMask(QStringLiteral(">") + Repeat(QStringLiteral("HH "), bytes) + QStringLiteral(";_"));
        PWData[i]->setText(Repeat(QStringLiteral("00 "), bytes));
        PWData[i]->show();
    }
}

void frmQA70NX_ISO14443A_UI::mskFillPage_LostFocus()
{
    const QString fill = mskFillPage->displayText();
    if (fill == u"__")
        return;
    const QString s = fill + u' ';
    if (!tw::CheckHexData(s, true))
        return;
    int last = 0, rest = 0;
    const bool topaz = TopazMode();
    BoxLayout(std::max(1, txtPageSize->text().toInt()), topaz, tw::App().gBlockSizeBytes, &last, &rest);
    last = std::min(last, 15);
    const int full = topaz ? 1 : tw::App().gBlockSizeBytes;
    for (int i = 0; i <= last; ++i)
        PWData[i]->setText(Repeat(s, i < last ? full : rest + 1));
}

void frmQA70NX_ISO14443A_UI::cmdWriteUser_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    EnableConsoleButtons(false);
    tw::BusyCursor pointer;
    for (QLineEdit* box : PWData)
        box->setEnabled(false);
    cmdWriteUser->setEnabled(false);
    if (!tw::CheckHexAddress(txtUserAddress[0]->text())) {
        setAddressBoxesLocked(false);
        EnableConsoleButtons(true);
        return;
    }
    const qint32 start = std::min(tw::HexValue(txtUserAddress[0]->text()), lastTagAddress());
    const int n = txtPageSize->text().toInt();
    const bool topaz = TopazMode();
    const int last = std::min(15, topaz ? n - 1 : (n - 1) / std::max<int>(1, app.gBlockSizeBytes));
    QString data;
    for (int i = 0; i <= last; ++i)
        data += PWData[i]->displayText();
    if (!tw::CheckHexData(data, true)) {
        for (QLineEdit* box : PWData)
            box->setEnabled(true);
        cmdWriteUser->setEnabled(true);
        return;
    }
    lstReadView->clear();
    lstReadView->setVisible(true);
    app.gTagMemory.Clear();
    switch (app.gWriteUserMode) {
    case kModeWrite: ISO14443A_Type2Write(start, data, n, app.gAddressBytes); break;
    case kModeTopazWriteE: ISO14443A_TopazWriteE(start, data, n, app.gAddressBytes); break;
    case kModeTopazWriteNE: ISO14443A_TopazWriteNE(start, data, n, app.gAddressBytes); break;
    case kModeCompatibilityWrite:
    default: ISO14443A_Type2CompatibilityWrite(start, data, n, app.gAddressBytes); break;
    }
    tw::WaitYields(1);
    const qint32 end = tw::HexValue(txtUserAddress[1]->text());
    if (start + 1 != end + 1) {
        lstReadView->setEnabled(false);
        fraPageWrite->hide();
        setAddressBoxesLocked(false);
        EnableConsoleButtons(true);
        return;
    }
    listTagMemoryLines(start, 1);
    tw::WaitYields(2);
    cmdWriteUser->setEnabled(true);
    for (QLineEdit* box : PWData)
        box->setEnabled(true);
    fraPageWrite->hide();
    mskFillPage->clear();
    EnableConsoleButtons(true);
    setAddressBoxesLocked(false);
}

void frmQA70NX_ISO14443A_UI::cmdCancelWriteTest_Click()
{
    fraPageWrite->hide();
    mskFillPage->clear();
    EnableConsoleButtons(true);
    setAddressBoxesLocked(false);
}

void frmQA70NX_ISO14443A_UI::ISO14443A_Type2Write(qint32 page, const QString& data, qint32, quint8)
{
    if (refusesCollidedActivation(QStringLiteral("ISO14443-A WRITE"))) {
        tw::App().gTagMemory.AddItem(collidedActivationRefusal());
        return;
    }
    const QString answer = type2Exchange(QStringLiteral("A2") + PageByte(page) + data, QStringLiteral("ISO14443-A WRITE"));
    if (!answer.startsWith(u"8000")) {
        tw::App().gTagMemory.AddItem(Type2WriteOutcome(answer));
        tw::WaitYields(1);
    }
}

void frmQA70NX_ISO14443A_UI::ISO14443A_Type2CompatibilityWrite(qint32 page, const QString& data, qint32, quint8)
{
    if (refusesCollidedActivation(QStringLiteral("ISO14443-A COMPATIBILITY WRITE"))) {
        tw::App().gTagMemory.AddItem(collidedActivationRefusal());
        return;
    }
    const QString first = type2Exchange(QStringLiteral("A0") + PageByte(page),
                                        QStringLiteral("ISO14443-A COMPATIBILITY WRITE"));
    // The second frame is sent only after the tag acknowledged the first; a
    // NAK there is the outcome, reported with its value.
    const QString firstOutcome = Type2WriteOutcome(first);
    if (firstOutcome != QLatin1String(kWriteOk)) {
        if (!first.startsWith(u"8000"))
            tw::App().gTagMemory.AddItem(firstOutcome);
        return;
    }
    const QString request = tw::RemoveBlanks(data) + QStringLiteral("28");
    const tw::ReaderResult r = sendReceive(request);
    txt_ISO14443A_request->setText(request);
    txt_ISO14443A_answer->setText(r.answer);
    log_.Append(QStringLiteral("\r\n\t\t\t>>> ") + tw::App().gDllKwSendReceive + QStringLiteral(", ") + request +
                QStringLiteral("\r\n\t\t\t<<< ") + r.answer);
    if (r.answer.startsWith(u"8000")) {
        tw::WaitYields(1);
        return;
    }
    tw::App().gTagMemory.AddItem(Type2WriteOutcome(r.answer));
    tw::WaitYields(1);
}

// ---- Topaz --------------------------------------------------------------------------

// A Topaz has no anticollision: every tag in the field answers RID at once, and
// the reader reads the OR of their answers. Such a UID is no tag's, and the
// commands that name a tag by it would reach none.
void frmQA70NX_ISO14443A_UI::showTopazCollision(bool collided)
{
    topazUidCollided_ = collided;
    lblUIDcollision_TOPAZ->setText(collided ? QLatin1String(tw::kCollisionLine) : QString());
    lblUIDcollision_TOPAZ->setVisible(collided && TopazMode());
}

bool frmQA70NX_ISO14443A_UI::refusesCollidedUid(const QString& label)
{
    if (!topazUidCollided_)
        return false;
    const QString line = tw::WithCollisionLine(QStringLiteral("RID gave no UID"));
    log_.Note(label, line);
    tw::App().gTagMemory.AddItem(line);
    topazListsRefusal_ = true;
    return true;
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_TOPAZ_REQA_Click()
{
    for (QLineEdit* b : {txtHR0_TOPAZ, txtHR1_TOPAZ, txtUID_cmdSelect, txt_ISO14443A_answer})
        b->clear();
    showTopazCollision(false);
    clearAnalysis();
    ISO14443A_ShowTransmissionFlag(kFlagShortFrame);
    const QString answer = exchange(QStringLiteral("2607"), QStringLiteral("ISO14443-A TOPAZ REQA"), true);
    if (answer.startsWith(u"8000"))
        tw::WaitYields(1);
    else
        ISO14443A_ShowResponseAnalysis(answer, true);
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_TOPAZ_RID_Click()
{
    for (QLineEdit* b : {txtHR0_TOPAZ, txtHR1_TOPAZ, txtUID_cmdSelect, txt_ISO14443A_answer})
        b->clear();
    showTopazCollision(false);
    clearAnalysis();
    ISO14443A_ShowTransmissionFlag(kFlagTopaz);
    const QString label = QStringLiteral("ISO14443-A TOPAZ RID");
    const QString answer = exchange(QStringLiteral("78000000000000") + txt_ISO14443A_transFlag->text(), label, true,
                                    {txt_ISO14443A_transFlag->text()});
    if (answer.startsWith(u"8000")) {
        tw::WaitYields(1);
        return;
    }
    if (!answer.startsWith(u"80"))
        return;
    ISO14443A_ShowResponseAnalysis(answer, true);
    if (tw::AnswerShowsCollision(answer, tw::StatusTrailer::Iso14443a)) {
        showTopazCollision(true);
        log_.Note(label, QLatin1String(tw::kCollisionLine));
        return;
    }
    // HR0, HR1 and UID0-3 when the answer holds them all.
    if (answer.size() < 16)
        return;
    txtHR0_TOPAZ->setText(tw::Mid(answer, 5, 2));
    txtHR1_TOPAZ->setText(tw::Mid(answer, 7, 2));
    txtUID_cmdSelect->setText(tw::Mid(answer, 9, 8));
    // The collision that refused the last READ or write is over: its line goes.
    if (topazListsRefusal_) {
        tw::App().gTagMemory.Clear();
        lstReadView->clear();
        topazListsRefusal_ = false;
    }
}

qint32 frmQA70NX_ISO14443A_UI::ISO14443A_TopazRead(qint32 start, qint32 count, qint32, quint8)
{
    tw::AppState& app = tw::App();
    app.gTagMemory.Clear();
    ISO14443A_ShowTransmissionFlag(kFlagTopaz);
    clearExchangeBoxes();
    clearAnalysis();
    if (refusesCollidedUid(QStringLiteral("ISO14443-A TOPAZ READ")))
        return 1;
    topazListsRefusal_ = false;
    qint32 lines = 0;
    for (qint32 k = 0; k < count; ++k) {
        const QString request = QStringLiteral("01") + PageByte(start + k) + QStringLiteral("00") +
                                txtUID_cmdSelect->text() + txt_ISO14443A_transFlag->text();
        const QString answer = exchange(request, QStringLiteral("ISO14443-A TOPAZ READ"), true,
                                        {txtUID_cmdSelect->text(), txt_ISO14443A_transFlag->text()});
        if (answer.startsWith(u"8000")) {
            tw::WaitYields(1);
        } else if (answer.startsWith(u"80")) {
            ISO14443A_ShowResponseAnalysis(answer, true);
            app.gTagMemory.AddItem(answer.endsWith(u"00") ? tw::Mid(answer, 7, 2) + u' '
                                                          : QStringLiteral("error detected "));
            ++lines;
        } else {
            app.gTagMemory.AddItem(QStringLiteral("error"));
            ++lines;
        }
        tw::WaitYields(1);
        if (app.gStopRequested || tw::BoardLostInRun())
            return -1;
    }
    return app.gStopRequested ? -1 : lines;
}

void frmQA70NX_ISO14443A_UI::topazWrite(const char* command, qint32 address, const QString& data)
{
    ISO14443A_ShowTransmissionFlag(kFlagTopaz);
    clearExchangeBoxes();
    clearAnalysis();
    const QString request = tw::RemoveBlanks(QString::fromLatin1(command) + PageByte(address) + data +
                                             txtUID_cmdSelect->text() + txt_ISO14443A_transFlag->text());
    const QString label = QString::fromLatin1(command) == u"53" ? QStringLiteral("ISO14443-A TOPAZ WRITE_E")
                                                               : QStringLiteral("ISO14443-A TOPAZ WRITE_NE");
    if (refusesCollidedUid(label))
        return;
    topazListsRefusal_ = false;
    const QString answer =
        exchange(request, label, true, {tw::RemoveBlanks(data), txtUID_cmdSelect->text(), txt_ISO14443A_transFlag->text()});
    if (answer.startsWith(u"8000")) {
        tw::WaitYields(1);
    } else if (answer.startsWith(u"80") && answer.endsWith(u"00")) {
        ISO14443A_ShowResponseAnalysis(answer, true);
        tw::App().gTagMemory.AddItem(QString::fromLatin1(kWriteOk));
    } else {
        tw::App().gTagMemory.AddItem(QString::fromLatin1(kWriteError));
    }
    tw::WaitYields(1);
}

void frmQA70NX_ISO14443A_UI::ISO14443A_TopazWriteE(qint32 address, const QString& data, qint32, quint8)
{
    topazWrite("53", address, data);
}

void frmQA70NX_ISO14443A_UI::ISO14443A_TopazWriteNE(qint32 address, const QString& data, qint32, quint8)
{
    topazWrite("1A", address, data);
}
