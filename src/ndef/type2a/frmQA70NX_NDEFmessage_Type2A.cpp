// The type 2A NDEF window: controls, load, the RF cycle and activation before
// every tag operation, the NDEF read, the write of the composed message and
// the capability container's initialisation.
#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "air/iso14443a/Iso14443aFrames.h"
#include "codec/NdefDecoder.h"
#include "widgets/composer/HexEntry.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "widgets/composer/TextBoxes.h"
#include "ndef/TagInitialisation.h"
#include "ndef/type2a/Type2Layout.h"
#include "shell/FrameRefusal.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"

using namespace type2a;

namespace {

// Appended by exchange as the last byte of each request: a READ of block 4 goes out as 300428.
constexpr int kFlagCrc = 0x28;

const QString kNoTagPrefix = QStringLiteral("!!! ");
const QString kNoTag = QStringLiteral("NO TAG DETECTED DURING ANTICOLLISION ");
const QString kNoAnswer = QStringLiteral("!!! NO ANSWER RECEIVED");

void Yield()
{
    tw::WaitYields(1);
}

// A READ returns four blocks, so the captions name all of them: 4 gives "4 5 6 7".
QString Blocks(int first)
{
    return QStringLiteral("%1 %2 %3 %4").arg(first).arg(first + 1).arg(first + 2).arg(first + 3);
}

}  // namespace

frmQA70NX_NDEFmessage_Type2A::frmQA70NX_NDEFmessage_Type2A(QWidget* parent)
    : Iso14443aNdefWindow(tw::LinkWindow::frmQA70NX_NDEFmessage_Type2A,
                          NdefPanelOptions{.variant = NdefPanelVariant::SingleRecordTag, .mimeHidden = true}, parent)
{
    setObjectName(QStringLiteral("frmQA70NX_NDEFmessage_Type2A"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Form_Load comes second because loading works on controls that must exist by then.
    buildControls();
    Form_Load();
}

void frmQA70NX_NDEFmessage_Type2A::buildControls()
{
    FraTagInitialization = new QGroupBox(this);
    FraTagInitialization->setObjectName(QStringLiteral("FraTagInitialization"));
    {
        auto* g = new QGridLayout(FraTagInitialization);
        cmdInitializeYourType2ATag = new QPushButton(QStringLiteral("INITIALIZES YOUR TYPE 2A NFC TAG"));
        cmdInitializeYourType2ATag->setObjectName(QStringLiteral("cmdInitializeYourType2ATag"));
        txtVersion = new QLineEdit(QStringLiteral("00"));
        txtVersion->setObjectName(QStringLiteral("txtVersion"));
        txtDataAreaSize = new QLineEdit(QStringLiteral("00"));
        txtDataAreaSize->setObjectName(QStringLiteral("txtDataAreaSize"));
        // Each box stands for one byte of the CC, hence the two-digit limit; the filter's callback
        // rewrites the entry through FormatByteBox.
        for (QLineEdit* box : {txtVersion, txtDataAreaSize}) {
            box->setMaxLength(2);
            box->setMaximumWidth(48);
            new ndef::HexEntryFilter(box, [box] { box->setText(ndef::FormatByteBox(box->text())); });
        }
        auto* warning = new QLabel(QStringLiteral("This function will modify the CC File of your Tag"));
        warning->setAlignment(Qt::AlignCenter);
        warning->setWordWrap(true);
        // One column, so that the composer beside it keeps its room.
        g->addWidget(cmdInitializeYourType2ATag, 0, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Version : ")), 1, 0);
        g->addWidget(txtVersion, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Data memory size in bytes \\ 8 : ")), 2, 0);
        g->addWidget(txtDataAreaSize, 2, 1);
        g->addWidget(warning, 3, 0, 1, 2);
    }

    LayOut(QStringLiteral("NFC Type 2A - NDEF Message user interface"), QStringLiteral("lbl_title_ISO14443A_2"),
           {FraTagInitialization}, {FraAnticolRoutine});

    connect(cmdReadNDEFmessage, &QPushButton::clicked, this, [this] { cmdReadNDEFmessage_Click(); });
    connect(cmdInitializeYourType2ATag, &QPushButton::clicked, this, [this] { cmdInitializeYourType2ATag_Click(); });
}

// ---------------------------------------------------------------------------
// Load, unload, buttons

void frmQA70NX_NDEFmessage_Type2A::Form_Load()
{
    move(1325 / 15, 0);
    resize(15015 / 15, 10650 / 15);
    LoadCommon();
    // Selects ISO 14443 A on the reader with the current data rates while the window is still
    // being constructed, so this precedes any click on its buttons.
    link_.DEMO_QA70NX_A_select_iso14443A(gIso14443A_request_dataRate, gIso14443A_answer_dataRate);
}

void frmQA70NX_NDEFmessage_Type2A::EnableButtons(bool enabled)
{
    txtAnticolisionProcessUID->setEnabled(enabled);
    cmdIso14443ACompleteProcedure->setEnabled(enabled);
    cmdReadNDEFmessage->setEnabled(enabled);
    cmdInitializeYourType2ATag->setEnabled(enabled);
    panel->EnablePanelControls(enabled);
}

// Supplies this window's texts to the base class's activation. The tag operations call it before
// their first exchange and give up when it returns false.
bool frmQA70NX_NDEFmessage_Type2A::activate()
{
    return Iso14443aNdefWindow::activate(kNoTagPrefix, kNoTag);
}

// ---------------------------------------------------------------------------
// Type 2 frames

QString frmQA70NX_NDEFmessage_Type2A::exchange(const QString& frame, const QString& caption)
{
    const QString request = frame + tw::HexFormatN(kFlagCrc, 2);
    if (tw::RefusesFrame(request, caption,
                         {nullptr, [this](const QString& t) { txtAnswerFrame->setText(t); }, &panel->log()}))
        return {};
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return link_.DEMO_QA70NX_A_reconnect_iso14443A(); });
    txtAnswerFrame->setText(r.answer);
    panel->log().ExchangeLogEntry(caption, tw::App().gDllKwSendReceive, request, txtAnswerFrame->text());
    return txtAnswerFrame->text();
}

QString frmQA70NX_NDEFmessage_Type2A::read(int block, const QString& caption)
{
    return exchange(QStringLiteral("30") + tw::HexFormatN(block, 2), caption);
}

// The frame is A2, the block number and four data bytes: block 4 with 03000000 becomes
// A20403000000 before the flag byte. An outcome other than kWriteOk is noted here, so callers just
// stop.
bool frmQA70NX_NDEFmessage_Type2A::write(int block, const QString& data, const QString& caption)
{
    const QString answer = exchange(QStringLiteral("A2") + tw::HexFormatN(block, 2) + data, caption);
    if (iso14443a::Type2WriteOutcome(answer) == QLatin1String(iso14443a::kWriteOk))
        return true;
    note(QStringLiteral("!!! WRITE OF BLOC (%1) NOT ACKNOWLEDGED BY THE TAG").arg(block));
    return false;
}

// Reads the capability container first, because its size byte decides how many READs follow. `ok`
// turns true only after the last of them; until then the image may hold just the first part of the
// area, so callers must test `ok` before they use it.
frmQA70NX_NDEFmessage_Type2A::DataArea frmQA70NX_NDEFmessage_Type2A::readDataArea(const QString& ccCaption,
                                                                                  const QString& failedRead)
{
    // An empty `failedRead` reads quietly: the caller only asks what is there.
    const bool notes = !failedRead.isEmpty();
    DataArea area;
    const QString cc = read(0, ccCaption);
    if (!cc.startsWith(QStringLiteral("80"))) {
        if (notes)
            note(kNoAnswer);
        return area;
    }
    // The CC is block 3, which lies 12 bytes or 24 digits into the data of this READ. The data
    // starts at position 5, so the magic number E1 is at 29 and the size, the third CC byte, at
    // 33.
    if (tw::Mid(cc, 29, 2) != QStringLiteral("E1")) {
        if (notes)
            note(QStringLiteral("!!! TAG NOT CONFIGURED (MAGIC NUMBER OT FOUND)"));
        return area;
    }
    // The size byte counts units of 8 bytes: 12 in hex is 18 units, so 144 bytes and 9 reads.
    area.sizeBytes = 8 * tw::HexValue(tw::Mid(cc, 33, 2));
    const int reads = DataAreaReads(area.sizeBytes);
    // Counting from 1 skips blocks 0 to 3, so image offset 0 is the first byte of block 4 and TLV
    // offsets count from there. Each READ adds 16 bytes, so the image can run past sizeBytes,
    // which is why the walk gets that limit too.
    for (int i = 1; i <= reads; ++i) {
        const QString answer = read(4 * i, QStringLiteral("READ Blocs (") + Blocks(4 * i) + u')');
        if (!answer.startsWith(QStringLiteral("80"))) {
            if (notes)
                note(failedRead);
            return area;
        }
        area.image += tw::Mid(answer, 5, 32);
        Yield();
    }
    area.ok = true;
    return area;
}

// ---------------------------------------------------------------------------
// Tag operations

QString frmQA70NX_NDEFmessage_Type2A::WriteNDEFMessageType2A(const QString& message)
{
    if (!activate())
        return {};
    const DataArea area = readDataArea(QStringLiteral("READ CC (0 1 2 3)"), kNoAnswer);
    if (!area.ok)
        return {};
    const TlvWalk walk = WalkTlvs(area.image, area.sizeBytes);
    Yield();
    const int first = walk.insertAt / 4 + kFirstDataBlock;
    // A block number has to fit in one byte: insert offset 1004 falls in block 255, while 1008
    // would need block 256.
    if (first > kLastBlock) {
        note(QStringLiteral("!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE AND START ADDRESS"));
        return {};
    }
    // `first` is computed as PlanWrite computes its first block, so this READ starts at the block
    // the plan starts with. Its first 8 data digits go to the plan, which keeps the bytes in front
    // of the TLV.
    const QString prefix = read(first, QStringLiteral("READ 4 Blocs (") + Blocks(first) + u')');
    if (!prefix.startsWith(QStringLiteral("80"))) {
        note(kNoAnswer);
        return {};
    }
    const WritePlan plan = PlanWrite(message, walk.insertAt, tw::Mid(prefix, 5, 8), area.sizeBytes);
    if (plan.tooBig) {
        panel->log().Append(QStringLiteral("\r\n") + tw::LogTimeStamp() + u'\t' +
                            QStringLiteral("!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE AND START ADDRESS"));
        return {};
    }
    // These blocks carry a length of zero. Once that length is on the tag, a write that fails
    // further on leaves an empty NDEF message there, not a half-written one.
    for (const BlockWrite& w : plan.provisional) {
        if (!write(w.block, w.data, QStringLiteral("WRITE Bloc (%1) WITH DATA ").arg(w.block) + w.data))
            return {};
        Yield();
    }
    // The real length goes out last, after every message block was acknowledged, because it is
    // what makes the message visible to a reader.
    for (const BlockWrite& w : plan.length)
        if (!write(w.block, w.data, QStringLiteral("WRITE Length @ Bloc (%1) WITH DATA ").arg(w.block) + w.data))
            return {};
    Yield();
    return QStringLiteral("0");
}

void frmQA70NX_NDEFmessage_Type2A::cmdReadNDEFmessage_Click()
{
    // The read and the initialisation leave the buttons on but keep the window
    // busy: no other tag operation starts in their yields.
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    panel->log().Append(QStringLiteral("\r\n"));
    // The box shows what the read found once it ended: the listing, or
    // nothing when the read brought no message.
    std::optional<QString> found;
    // The lambda runs on every way out, so an early return shows std::nullopt. It is declared
    // after `run` and therefore fires before the busy state is released.
    const auto show = qScopeGuard([&] { ShowDecodedMessage(found); });
    if (!activate())
        return;
    const DataArea area = readDataArea(QStringLiteral("READ Blocs (0 1 2 3)"), QStringLiteral("!!! NO ANSWER FROM TAG"));
    if (!area.ok)
        return;
    const TlvWalk walk = WalkTlvs(area.image, area.sizeBytes);
    Yield();
    if (!walk.found) {
        note(QStringLiteral("!!! NO NDEF MESSAGE"));
        return;
    }
    StoredMessage stored = MessageAt(area.image, walk.ndefAt);
    if (stored.empty) {
        note(QStringLiteral("!!! EMPTY NDEF MESSAGE"));
        return;
    }
    found = stored.message;
}

void frmQA70NX_NDEFmessage_Type2A::cmdInitializeYourType2ATag_Click()
{
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    ShowDecodedMessage(std::nullopt);   // the listing of an earlier read no longer stands
    // The version and size boxes are bytes of the CC: half a byte in one would shift the other.
    if (tw::RefusesParts({txtVersion->text(), txtDataAreaSize->text()}, QStringLiteral("WRITE Bloc 0 (CC file)"),
                         {[this](const QString& t) { txtRequestFrame->setText(t); },
                          [this](const QString& t) { txtAnswerFrame->setText(t); }, &panel->log()}))
        return;
    if (!activate())
        return;
    // InitialiseTag gets the tag-specific steps as callbacks, and these exchange frames, so
    // activation has to come first. The CC fills one block: version 10 and size 12 give E1101200.
    ndef::InitialiseTag({
        .cc = QStringLiteral("E1") + txtVersion->text() + txtDataAreaSize->text() + QStringLiteral("00"),
        .emptyMessage = QStringLiteral("03000000"),
        .holdsMessage = [this] { return holdsMessage(); },
        .writeCc = [this](const QString& cc) { return write(3, cc, QStringLiteral("WRITE Bloc 0 (CC file) WITH DATA ") + cc); },
        .writeEmptyMessage =
            [this](const QString& empty) {
                // Block 4 is the first data block; it receives an NDEF TLV of length zero, filled
                // up to four bytes with zeros.
                return write(4, empty, QStringLiteral("WRITE Bloc 1 (Initialized NDEF file) WITH DATA ") + empty);
            },
        // Pages 3 to 6 in one READ: the CC and the page after it.
        .readBack = [this]() -> std::optional<std::pair<QString, QString>> {
            const QString back = read(3, QStringLiteral("READ CC (3 4 5 6)"));
            if (!back.startsWith(QStringLiteral("80")))
                return std::nullopt;
            // Block 3 takes 8 digits from position 5, and block 4 the next 8 from position 13.
            return std::pair{tw::Mid(back, 5, 8), tw::Mid(back, 13, 8)};
        },
        .note = [this](const QString& line) { note(line); },
    });
}

// Whether the data area holds an NDEF TLV with a message in it (read as the
// read button reads it; a tag not yet configured holds none).
bool frmQA70NX_NDEFmessage_Type2A::holdsMessage()
{
    const DataArea area = readDataArea(QStringLiteral("READ Blocs (0 1 2 3)"), QString());
    if (!area.ok)
        return false;
    const TlvWalk walk = WalkTlvs(area.image, area.sizeBytes);
    // ndefAt counts only when `found` is true, so that test must come first; otherwise MessageAt
    // would take offset 0 for an NDEF TLV.
    return walk.found && !MessageAt(area.image, walk.ndefAt).empty;
}
