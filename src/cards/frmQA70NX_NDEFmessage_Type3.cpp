// The type 3 NDEF window: controls, load, the RF cycle before every read and
// write, the FeliCa frames of the tag access, READ NDEF MESSAGE and the
// write of the composed message.
#include "cards/frmQA70NX_NDEFmessage_Type3.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "codec/NdefDecoder.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/FrameRefusal.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

using namespace cards;

namespace {

// Yields after each exchange, and the RF cycle's pause with the field off.
constexpr long long kExchangeWaitYields = 10001;
// The product is 101101 yields, about ten times the wait after an exchange. The LL suffix makes
// the multiplication run in long long.
constexpr long long kRfOffWaitYields = 1001LL * 101;
// The select's request code for 212 kbit/s.
constexpr int kRate212Code = 16;

// Service codes are written in the byte order they have in the frame. This one goes with the data
// block reads and with each write, the write of the attribute block included.
const QString kNdefService = QStringLiteral("0900");
// Used only to read the attribute block, never to write it.
const QString kAttributeService = QStringLiteral("0B00");
// Block list element of block 0, the attribute block. Data blocks start at 1 and get their
// elements from BlockElement.
const QString kAttributeElement = QStringLiteral("8000");

// A Smart Poster's action record "do the action" (type "act", payload 00),
// the last record of the poster.
const QString kActionRecord = QStringLiteral("51030161637400");

void Yield()
{
    tw::WaitYields(1);
}

} // namespace

// buildControls has to come first: the link's log, its callbacks and Form_Load all use the panel
// and boxes it creates.
frmQA70NX_NDEFmessage_Type3::frmQA70NX_NDEFmessage_Type3(QWidget* parent)
    : QWidget(parent), link_(tw::LinkWindow::frmQA70NX_NDEFmessage_Type3)
{
    setObjectName(QStringLiteral("frmQA70NX_NDEFmessage_Type3"));
    setWindowTitle(QString::fromLatin1(kCaption));
    buildControls();
    link_.setLog(&panel->log());
    link_.showAnswer = [this](const QString& t) { txtAnswerFrame->setText(t); };
    // Asked through a callback, so the link gets the state of the button at the time of the call
    // and not a copy from construction.
    link_.iso18092Rate212 = [this] { return optIso18092datarate[0]->isChecked(); };
    Form_Load();
}

// A window closed before it is destroyed has already run Form_Unload; the unloaded_ flag turns
// this second call into a no-op.
frmQA70NX_NDEFmessage_Type3::~frmQA70NX_NDEFmessage_Type3()
{
    Form_Unload();
}

tw::ExchangeLog& frmQA70NX_NDEFmessage_Type3::log()
{
    return panel->log();
}

QString frmQA70NX_NDEFmessage_Type3::LogText() const
{
    return panel->log().LogText();
}

void frmQA70NX_NDEFmessage_Type3::buildControls()
{
    auto* root = new QVBoxLayout(this);
    auto* framode = new QGroupBox(this);
    framode->setObjectName(QStringLiteral("Framode_0"));
    auto* v = new QVBoxLayout(framode);

    auto* title = new QLabel(QStringLiteral("NFC Type 3 - NDEF Message user interface"), framode);
    title->setObjectName(QStringLiteral("lbl_title_ISO14443B_2"));
    QFont big = title->font();
    big.setBold(true);
    title->setFont(big);

    // These three boxes are working storage as well as controls: exchange() writes request and
    // answer into them and reads both back for sending, logging and returning.
    txtRequestFrame = ndef::HiddenExchangeBox(framode, QStringLiteral("txtRequestFrame"));
    txtAnswerFrame = ndef::HiddenExchangeBox(framode, QStringLiteral("txtAnswerFrame"));
    txtFrameName = ndef::HiddenExchangeBox(framode, QStringLiteral("txtFrameName"));

    FraIso18092DataRateSetting = new QGroupBox(framode);
    {
        auto* l = new QHBoxLayout(FraIso18092DataRateSetting);
        optIso18092datarate[0] = new QRadioButton(QStringLiteral("datarate 212k"), FraIso18092DataRateSetting);
        optIso18092datarate[1] = new QRadioButton(QStringLiteral("datarate 424k"), FraIso18092DataRateSetting);
        // Form_Load hides this frame, so the user cannot change the choice. It has to agree with
        // CycleRFField, which selects 212 kbit/s in both directions.
        optIso18092datarate[0]->setChecked(true);
        l->addWidget(optIso18092datarate[0]);
        l->addWidget(optIso18092datarate[1]);
    }

    NdefPanelOptions options;
    options.variant = NdefPanelVariant::SingleRecordTag;
    options.smartPosterJa = true;
    options.logPaneName = QStringLiteral("rtfISO18092NDEFLogEdit");
    panel = new NdefComposerPanel(*this, options, framode);

    cmdReadNDEFmessage = new QPushButton(QStringLiteral("READ NDEF MESSAGE"), framode);
    chkAddActNDEFrecord = new QCheckBox(QStringLiteral("add ACT NDEF record"), framode);
    rtfNdefMessageEdit = new QPlainTextEdit(framode);
    rtfNdefMessageEdit->setReadOnly(true);
    rtfNdefMessageEdit->setMinimumHeight(90);
    rtfNdefMessageEdit->setMaximumHeight(170);
    // A long record shows on its own line, as the log panes show theirs.
    rtfNdefMessageEdit->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(chkAddActNDEFrecord);
    top->addWidget(FraIso18092DataRateSetting);
    auto* read = new QHBoxLayout;
    read->addWidget(cmdReadNDEFmessage, 0, Qt::AlignTop);
    read->addWidget(rtfNdefMessageEdit, 1);
    v->addLayout(top);
    v->addWidget(panel, 1);
    v->addLayout(read);
    for (QLineEdit* hidden : {txtRequestFrame, txtAnswerFrame, txtFrameName})
        v->addWidget(hidden);
    root->addWidget(framode);

    connect(cmdReadNDEFmessage, &QPushButton::clicked, this, [this] { cmdReadNDEFmessage_Click(); });
}

// ---------------------------------------------------------------------------
// Load, unload, buttons

void frmQA70NX_NDEFmessage_Type3::Form_Load()
{
    // Sizes are in twips, 15 to a pixel at 96 dpi. The window opens at x = 88 (1325 / 15 rounded
    // down), 1001 pixels wide and 710 high.
    move(1325 / 15, 0);
    resize(15015 / 15, 10650 / 15);
    tw::AppState& app = tw::App();
    panel->LoadPanel();
    panel->log().ClearLog();
    panel->log().SetRemembersLogFolder(true);
    panel->rtfLogEdit->setVisible(true);
    rtfNdefMessageEdit->clear();
    rtfNdefMessageEdit->setVisible(true);
    rtfNdefMessageEdit->setReadOnly(true);
    app.gVcardTextBox = panel->rtfVCARDTextEdit;
    panel->rtfVCARDTextEdit->clear();
    panel->rtfVCARDTextEdit->setReadOnly(false);
    tagDetected = false;
    FraIso18092DataRateSetting->setVisible(false);
}

void frmQA70NX_NDEFmessage_Type3::Form_Unload()
{
    // Reached from both the close path and the destructor; the body may take effect once only,
    // since gAutoLoop is shared by the whole application and a late second call could stop another
    // window's loop.
    if (unloaded_)
        return;
    unloaded_ = true;
    tw::App().gAutoLoop = false;
}

void frmQA70NX_NDEFmessage_Type3::closeEvent(QCloseEvent* event)
{
    // Hands over three things: the busy state that tells whether a run is on, the way to ask a
    // loop to stop, and the unload.
    tw::CloseStoppingRun(this, event, {&busy_, [] { tw::App().gAutoLoop = false; }, [this] { Form_Unload(); }});
}

void frmQA70NX_NDEFmessage_Type3::EnableButtons(bool enabled)
{
    cmdReadNDEFmessage->setEnabled(enabled);
    panel->EnablePanelControls(enabled);
}

QString frmQA70NX_NDEFmessage_Type3::FrameName() const
{
    return txtFrameName->text();
}

QString frmQA70NX_NDEFmessage_Type3::SmartPosterTrailingRecord() const
{
    // An empty string means no extra record. The action record's first byte, 51, includes the NDEF
    // message-end bit (40), so no other record may follow it in the poster.
    return chkAddActNDEFrecord->isChecked() ? kActionRecord : QString();
}

// ---------------------------------------------------------------------------
// Reader link

int frmQA70NX_NDEFmessage_Type3::DEMO_QA70NX_RF_OFF()
{
    link_.DEMO_QA70NX_RF_OFF();
    return 0;
}

int frmQA70NX_NDEFmessage_Type3::DEMO_QA70NX_A_select_iso18092(int iDataRateRequest, int iDataRateAnswer)
{
    link_.DEMO_QA70NX_A_select_iso18092(iDataRateRequest, iDataRateAnswer);
    return 0;
}

int frmQA70NX_NDEFmessage_Type3::DEMO_QA70NX_A_reconnect_iso18092()
{
    return link_.DEMO_QA70NX_A_reconnect_iso18092();
}

void frmQA70NX_NDEFmessage_Type3::logLine(const QString& text)
{
    panel->log().EventLine(text);
}

// Taking the field away cuts the power of a passive card, so the card starts afresh for the
// polling that follows. The pause must stay between off and select, or the card may not lose its
// state. An IDm from before the cycle should not be reused; both callers poll right after it.
void frmQA70NX_NDEFmessage_Type3::CycleRFField()
{
    DEMO_QA70NX_RF_OFF();
    tw::WaitYields(kRfOffWaitYields);
    logLine(QStringLiteral("RF OFF"));
    DEMO_QA70NX_A_select_iso18092(kRate212Code, kRate212Code);
    logLine(QStringLiteral("RF ON"));
}

// ---------------------------------------------------------------------------
// FeliCa frames

QString frmQA70NX_NDEFmessage_Type3::exchange(const QString& requestWithBlanks, const QString& label)
{
    txtRequestFrame->setText(requestWithBlanks);
    // Blanks only make the request readable in the box and the log; the reader gets the digits
    // without them.
    const QString request = tw::RemoveBlanks(txtRequestFrame->text());
    if (tw::RefusesFrame(request, label,
                         {[this](const QString& t) { txtRequestFrame->setText(t); },
                          [this](const QString& t) { txtAnswerFrame->setText(t); }, &panel->log()})) {
        lastResult_ = tw::RefusedRequest();
        return {};
    }
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_iso18092(); });
    lastResult_ = r;
    txtAnswerFrame->setText(r.answer);
    // Logs the box text, so the entry shows the request with its blanks although it was sent
    // without.
    panel->log().ExchangeLogEntry(label, tw::App().gDllKwSendReceive, txtRequestFrame->text(), txtAnswerFrame->text());
    return txtAnswerFrame->text();
}

// Builds the part that reads and writes share: command code, IDm, one service, the block count and
// the block elements. Reading the attribute block gives "06 <IDm>01 0B00 01 8000". The IDm must
// come from a successful polling; with an empty one the frame would be 16 digits short, which is
// why callers stop when tagDetected is false.
QString frmQA70NX_NDEFmessage_Type3::blockRequest(const QString& code, const QString& serviceCodeList,
                                                  const QString& numberOfBlocks, const QString& blockList) const
{
    return code + u' ' + idm + QStringLiteral("01 ") + serviceCodeList + u' ' + numberOfBlocks + u' ' + blockList;
}

void frmQA70NX_NDEFmessage_Type3::Type3_Polling()
{
    // Cleared before the exchange, so that a poll without a usable answer cannot leave the
    // previous card's IDm in place for later requests.
    idm.clear();
    tagDetected = false;
    const QString answer = exchange(QStringLiteral("00 12FC 00 00 "), QStringLiteral("POLLING COMMAND"));
    // Cards answering in the one time slot merge their IDms: the status byte flags it
    // and the answer fails its check, so no card is taken.
    pollingFailure = tw::NoTagReasonOf(lastResult_, tw::StatusTrailer::OneByte);
    if (Type3AnswerPassed(answer)) {
        // tw::Mid counts from 1: the IDm is the 8 bytes in digits 7 to 22, after three leading
        // bytes.
        idm = tw::Mid(answer, 7, 16);
        tagDetected = true;
    }
    tw::WaitYields(kExchangeWaitYields);
}

QString frmQA70NX_NDEFmessage_Type3::noTagLine(const QString& prefix) const
{
    // The reason comes from the latest Type3_Polling, so this is meaningful only after a poll that
    // found no tag.
    return tw::NoTagVerdict(prefix, QStringLiteral("NO TAG DETECTED DURING POLLING"), pollingFailure);
}

void frmQA70NX_NDEFmessage_Type3::Type3_ReadAttributeBlock(const QString& serviceCodeList,
                                                           const QString& numberOfBlocks, const QString& blockList)
{
    // Emptied first, so a status of "00" from an earlier read cannot pass for the result of this
    // one.
    attribute = {};
    const QString answer = exchange(blockRequest(QStringLiteral("06"), serviceCodeList, numberOfBlocks, blockList),
                                    QStringLiteral("READ First block"));
    attribute = CutAttributeBlock(answer);
    tw::WaitYields(kExchangeWaitYields);
}

void frmQA70NX_NDEFmessage_Type3::Type3_ReadDataBlocks(const QString& serviceCodeList, const QString& numberOfBlocks,
                                                       const QString& blockList)
{
    // Both stay empty when the answer does not pass its check. The caller's comparison of
    // blockStatus with "00" then fails, which makes a missing answer and a bad status the same
    // case.
    blockData.clear();
    blockStatus.clear();
    const QString answer = exchange(blockRequest(QStringLiteral("06"), serviceCodeList, numberOfBlocks, blockList),
                                    QStringLiteral("READ other blocks"));
    if (Type3AnswerPassed(answer)) {
        // The block count the card returned, not the one requested, sets the cut. With n = 2 the
        // data is digits 29 to 92 (64 digits, 32 bytes) and the status byte is digits 93 and 94.
        const qint32 n = tw::HexValue(tw::Mid(answer, 27, 2));
        blockData = tw::Mid(answer, 29, 32 * n);
        blockStatus = tw::Mid(answer, 29 + 32 * n, 2);
    }
    tw::WaitYields(kExchangeWaitYields);
}

void frmQA70NX_NDEFmessage_Type3::Type3_WriteBlock(const QString& serviceCodeList, const QString& numberOfBlocks,
                                                   const QString& blockList, const QString& data)
{
    // Empty flags mean that no valid answer came. They differ from "00", so the write then counts
    // as failed.
    writeStatusFlag1.clear();
    writeStatusFlag2.clear();
    const QString answer =
        exchange(blockRequest(QStringLiteral("08"), serviceCodeList, numberOfBlocks, blockList) + u' ' + data,
                 QStringLiteral("WRITE"));
    if (Type3AnswerPassed(answer)) {
        // The two status flags follow the IDm directly: digits 23-24 and 25-26.
        writeStatusFlag1 = tw::Mid(answer, 23, 2);
        writeStatusFlag2 = tw::Mid(answer, 25, 2);
    }
    tw::WaitYields(kExchangeWaitYields);
}

// ---------------------------------------------------------------------------
// Read and write of the NDEF message

bool frmQA70NX_NDEFmessage_Type3::attributeReadFailed()
{
    // Each call reads block 0 again and replaces the attribute member, so the values used
    // afterwards are those the tag holds now. True means failure, with an empty status counted as
    // one.
    Type3_ReadAttributeBlock(kAttributeService, QStringLiteral("01"), kAttributeElement);
    return attribute.status != u"00";
}

// Writes the message in an order that lets a reader notice a broken update: mark block 0 with
// WriteF 0F, write the data blocks, then write block 0 again with WriteF 00 and the new length.
// The returned string is empty on every path; the outcome is told by the log, and by a message box
// when the tag's attributes rule the write out.
QString frmQA70NX_NDEFmessage_Type3::WriteNDEFMessageType3(const QString& message)
{
    // A write asked for while a read runs is ignored, as a read asked for during a write.
    tw::BusyGuard run(busy_);
    if (!run)
        return {};
    // The listing shown is of the message this write replaces.
    rtfNdefMessageEdit->clear();
    const QString hex = tw::RemoveBlanks(message);
    // Two hex digits make a byte, so this is the message length in bytes.
    const qint64 length = hex.size() / 2;
    auto notWritten = [this](const QString& why) {
        logLine(QStringLiteral("!!! NDEF MESSAGE NOT WRITTEN : ") + why);
        return QString();
    };
    // Once WriteF 0F is on the tag, a reader takes no message from it until the final block.
    const QString markedNote = QStringLiteral(" ; THE TAG STAYS MARKED AS BEING WRITTEN (WriteF 0F)");
    // Reads the flags when called, so it must be used before another Type3_WriteBlock replaces
    // them. Block 0 stands for the attribute block.
    auto refusedBlock = [this](qint32 block) {
        return QStringLiteral("BLOCK %1 NOT WRITTEN (status flags %2 %3)")
            .arg(tw::HexFormatN(block, 4), writeStatusFlag1, writeStatusFlag2);
    };
    CycleRFField();
    Type3_Polling();
    // Without a card's IDm the reads and writes that follow would reach no card.
    if (!tagDetected) {
        logLine(noTagLine(QStringLiteral("!!! NDEF MESSAGE NOT WRITTEN : ")));
        return {};
    }
    if (attributeReadFailed())
        return notWritten(QStringLiteral("NO ANSWER DURING RF COMMUNICATION"));
    // Refused before anything is written: a read-only tag, or a message past the tag's room.
    const QString refusal = Type3WriteRefusal(attribute, length);
    if (!refusal.isEmpty()) {
        logLine(QStringLiteral("!!! ") + refusal);
        tw::Dialogs::MsgBox(refusal, tw::vbExclamation);
        return {};
    }
    Yield();
    auto written = [this] { return writeStatusFlag1 == u"00" && writeStatusFlag2 == u"00"; };

    // WriteF 0F marks the update as running while the data blocks change.
    Type3_WriteBlock(kNdefService, QStringLiteral("01"), kAttributeElement,
                     AttributeBlockText(attribute, QStringLiteral("0F"), attribute.ln));
    // No marked note here: the tag has not confirmed the 0F. Failures after this point add the
    // note.
    if (!written())
        return notWritten(refusedBlock(0));
    // Besides refreshing the attributes, this shows that the tag still answers before the first
    // data block is changed.
    if (attributeReadFailed())
        return notWritten(QStringLiteral("NO ANSWER DURING RF COMMUNICATION") + markedNote);
    txtFrameName->setText(QStringLiteral("NFC SEND I-Block - Write NDEF file"));
    // Ln takes three bytes, so 40 bytes become 000028. The narrowing cast relies on the room check
    // made by Type3WriteRefusal above.
    const QString newLn = tw::HexFormatN(static_cast<qint32>(length), 6);

    qint32 block = 1;
    qint64 offset = 0;
    qint64 remaining = length;
    // A 40-byte message takes three rounds, with remaining at 40, 24 and 8, and ends at -8. An
    // empty message still writes block 1, filled with zeros.
    do {
        // A block is written as a whole 16 bytes, so a short tail is filled up with zeros. In the
        // third round offset is 32, the cut starts at digit 65, and 8 remaining bytes get 16 zero
        // digits after them.
        const QString data = tw::Mid(hex, static_cast<int>(2 * offset + 1), 32).leftJustified(32, u'0');
        Type3_WriteBlock(kNdefService, QStringLiteral("01"), BlockElement(block), data);
        if (!written())
            return notWritten(refusedBlock(block) + markedNote);
        ++block;
        offset += 16;
        remaining -= 16;
        Yield();
    } while (remaining > 0);

    // The final attribute block is built from this read, so it must succeed before the mark is
    // lifted.
    if (attributeReadFailed())
        return notWritten(QStringLiteral("NO ANSWER DURING RF COMMUNICATION") + markedNote);
    Yield();
    // Lifting the mark and setting the new length happen in one block write, after all data
    // blocks. Done earlier, a reader could take a length whose data is not there yet.
    Type3_WriteBlock(kNdefService, QStringLiteral("01"), kAttributeElement,
                     AttributeBlockText(attribute, QStringLiteral("00"), newLn));
    if (!written())
        return notWritten(refusedBlock(0) + markedNote);
    // The result is not needed, as the message is already complete; the read leaves attribute and
    // the log with what the tag now holds.
    attributeReadFailed();
    txtFrameName->setText(QStringLiteral("NFC SEND I-Block - Write NDEF file length"));
    logLine(QStringLiteral("NDEF MESSAGE WRITTEN : %1 bytes").arg(length));
    Yield();
    return {};
}

// Polls for a card, takes the length from the attribute block, then collects the data blocks in
// groups until that length is covered and decodes the result. Each failure leaves through the fail
// lambda, which empties the listing and logs the reason.
void frmQA70NX_NDEFmessage_Type3::cmdReadNDEFmessage_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::ExchangeLog& log = panel->log();
    // The listing box keeps what it shows until the read ends: empty after a
    // failure, else the new listing, so that the same message read again
    // neither lays the box out again nor repaints it.
    auto fail = [this, &log](const QString& text) {
        tw::SetTextIfChanged(rtfNdefMessageEdit, QString());
        logLine(text);
        log.Append(QStringLiteral("\r\n"));
        Yield();
    };
    log.Append(QStringLiteral("\r\n"));
    CycleRFField();
    Type3_Polling();
    if (!tagDetected)
        return fail(noTagLine(QStringLiteral("!!! ")));
    logLine(QStringLiteral("TAG DETECTED"));
    log.Append(QStringLiteral("\r\n"));
    txtFrameName->setText(QStringLiteral("NFC SEND I-Block - Select CC file (E103)"));
    if (attributeReadFailed())
        return fail(QStringLiteral("!!! NO ANSWER DURING RF COMMUNICATION"));
    if (const QString problem = AttributeBlockProblem(attribute); !problem.isEmpty())
        return fail(QStringLiteral("!!! ") + problem);
    Yield();
    txtFrameName->setText(QStringLiteral("NFC SEND I-Block - Read NDEF file"));

    // Ln is in bytes and Nmaxb in blocks of 16: with Nmaxb 13 the limit is 208, so a length of 209
    // is refused.
    const qint64 ln = tw::HexValue(attribute.ln);
    // A corrupt length would send hundreds of thousands of requests: a length
    // past the tag's own room is refused before any data block is read.
    if (ln > tw::HexValue(attribute.nmaxb) * 16)
        return fail(QStringLiteral("!!! NDEF MESSAGE LENGTH (Ln) LARGER THAN THE TAG'S DATA BLOCKS (Nmaxb)"));
    qint64 remaining = ln;
    qint32 block = 1;
    QString collected;
    // The body runs at least once, even for Ln 0; the cut after the loop then leaves an empty
    // message.
    do {
        const int n = BlocksForRemaining(remaining);
        QString elements;
        // Elements name consecutive blocks: with block = 5 and n = 4 they are 5 to 8, and the next
        // round starts at 9.
        for (int i = 0; i < n; ++i)
            elements += BlockElement(block + i);
        block += n;
        // The count field is two digits made by putting one 0 in front, so n must stay below 10; a
        // larger group would need different formatting. It must also match the number of elements.
        Type3_ReadDataBlocks(kNdefService, u'0' + QString::number(n), elements);
        if (blockStatus != u"00")
            return fail(QStringLiteral("!!! NO ANSWER DURING RF COMMUNICATION"));
        collected += blockData;
        // Counts the blocks requested, so the last round may take this below zero, which ends the
        // loop.
        remaining -= 16 * n;
        Yield();
    } while (remaining > 0);

    // Drops the filling of the last block: with Ln 40, three blocks bring 96 digits and the first
    // 80 are the message.
    QString message = collected.left(static_cast<int>(2 * ln));
    ShowListing(ndef::NDEFMessageDecoding(message));
    Yield();
}

void frmQA70NX_NDEFmessage_Type3::ShowListing(const QString& listing)
{
    // The box turns line ends into its own form, so its text can differ from the listing it was
    // given. Hence shown_ gets both, the listing and the text the box reports.
    if (shown_.ShowsAgain(rtfNdefMessageEdit, rtfNdefMessageEdit->toPlainText(), listing))
        return;
    rtfNdefMessageEdit->setPlainText(listing);
    // Must follow setPlainText, because it records the text as the box gives it back.
    shown_.Took(listing, rtfNdefMessageEdit->toPlainText());
}
