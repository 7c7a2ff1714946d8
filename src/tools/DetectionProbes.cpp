/*
 * Runs the reader command sequences that look for tags, one probe per protocol, and puts what they
 * find in the tool's boxes. A probe can first select and configure its protocol; when told not to,
 * it relies on the reader already being set to it. Nearly all commands pass through exchange,
 * which sends, reconnects if the reader is gone, fills the request and answer boxes and logs. The
 * probes then read the answer back from the answer box, not from the returned result, so that box
 * must exist for anything to be detected. A probe returns how many tags it identified, with
 * collided_ set aside for tags that answered together.
 */
#include "tools/DetectionProbes.h"

#include "shell/Busy.h"

#include "air/iso14443a/OneTagActivation.h"
#include "air/iso15693/Iso15693Frames.h"

#include <QLineEdit>
#include <QStringList>

#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/FirmwareRevision.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"

namespace tw::tools {

namespace {

void Yield() { tw::WaitYields(1); }

const QString kSelectKw = QStringLiteral("QA70NXDLL_SELECT");
const QString kCvCmdKw = QStringLiteral("QA70NXDLL_CVCMD");
const QString kSendReceiveKw = QStringLiteral("QA70NXDLL_SENDRECEIVE");
const QString kXmv3 = QStringLiteral("010903610005");
const QString kXmv3Label = QStringLiteral("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE");

// Where the two tools' probes differ.
struct WindowRow {
    // The key RowOf searches by; the flags below are read by the probes while they run, not at
    // construction.
    DetectionWindow window;
    bool emptiesIso15693First;   // the board method appends to an emptied box
    bool cutsSlotBoxesFirst;     // short-range slots start from their numbers
    bool emptiesReqbFirst;       // the REQB box is emptied before REQB
    bool resetsBeforeIso14443A;  // RF power-on reset before the ISO14443-A select
    // A failed or collided REQC rewrites the box anyway, so this matters while the exchange runs
    // and for an accepted answer too short to hold card data, which leaves the box as it was.
    bool emptiesFelicaFirst;
};

// The flags are positional, in the order WindowRow declares them. A new field put between two
// others shifts the values after it, and since all are bool the table still compiles; new fields
// belong at the end, where a row that omits them gets false.
constexpr WindowRow kWindows[] = {
    {DetectionWindow::AutoDetect, false, false, false, false, false},
    {DetectionWindow::TagDetection, true, true, true, true, true},
};

// Finds the row by its window value, so the order of the table is free except for its first entry,
// which also serves a window without a row of its own: that one gets no emptying and no reset.
const WindowRow& RowOf(DetectionWindow w)
{
    for (const WindowRow& r : kWindows)
        if (r.window == w)
            return r;
    return kWindows[0];
}

bool ChipRevision3()
{
    // The revision is the last character of the identification text. The empty test has to come
    // first, because back() may not be called on an empty QString.
    const QString& idn = tw::App().gReaderIdn;
    return !idn.isEmpty() && idn.back() == u'3';
}

// Looks at the first byte alone, so an answer with no data, 8000, passes as well; ProbeTopaz tests
// for that case before it relies on this.
bool ResultCode80(const QString& answer) { return answer.startsWith(QStringLiteral("80")); }

// Most exchanges of a pass show the text a box already holds (an empty
// request, a slot's number): such a box is left alone.
void SetText(QLineEdit* box, const QString& text)
{
    // A null box is skipped here and reads as empty text in Text below, so a tool may leave out a
    // tag box without the probes having to check.
    if (box)
        tw::SetTextIfChanged(box, text);
}

QString Text(const QLineEdit* box) { return box ? box->text() : QString(); }

} // namespace

bool IsCleanShortRangeAnswer(const QString& answer)
{
    // Needs at least three bytes: 80, the length and a closing 00. For example 80 04 5A, two CRC
    // bytes and 00 passes, while the same answer ending in another status fails. The size test
    // also guarantees that characters 5 and 6, where ProbeShortRangeB reads the chip ID, are
    // there.
    return answer.size() >= 6 && ResultCode80(answer) && answer.endsWith(QStringLiteral("00"));
}

bool IsFullInventoryAnswer(const QString& answer)
{
    // 80, length 0D, flags, DSFID, eight UID bytes, CRC and reader status.
    return answer.size() == 4 + 2 * 0x0D && answer.startsWith(QStringLiteral("800D"));
}

// Returns the UIDs most significant byte first, in the order the board lists them. A count that
// does not read as hex gives an empty list.
QStringList BoardAnticollisionUids(const QString& answer)
{
    // 80, length, count, then per tag one byte and the UID least significant
    // byte first.
    QStringList uids;
    bool ok = false;
    // Mid counts characters from 1: 1 and 2 hold the code 80, 3 and 4 the length, 5 and 6 the
    // count.
    const int count = HexValue(Mid(answer, 5, 2), &ok);
    if (!ok)
        return uids;
    for (int k = 0; k < count; ++k) {
        // The count byte is only an upper limit, since an answer cut short ends the list at the
        // last complete tag. Each tag takes 18 characters after the first six, so the first needs
        // 24 characters in all and the second 42.
        if (answer.size() < 24 + 18 * k)
            break;
        QString uid;
        // Walks the UID's eight bytes backwards, for the first tag from position 23 down to 9.
        // Bytes sent as 88 77 66 55 44 33 22 E0 come out as E022334455667788.
        for (int pos = 23 + 18 * k; pos >= 9 + 18 * k; pos -= 2)
            uid += Mid(answer, pos, 2);
        uids << uid;
    }
    return uids;
}

DetectionProbes::DetectionProbes(DetectionWindow window, ReaderLink& link, ExchangeLog& log,
                                 const ProbeBoxes& boxes)
    : window_(window), link_(link), log_(log), boxes_(boxes)
{
}

// Maps a step's reconnect kind to the link's method that also restores the matching protocol.
// Rc::None, or a kind not handled here, reports the link as absent.
int DetectionProbes::reconnect(Rc which)
{
    switch (which) {
    case Rc::None: break;
    case Rc::Plain: return link_.DEMO_QA70NX_A_reconnect();
    case Rc::Iso15693: return link_.DEMO_QA70NX_A_reconnect_iso15693(false);
    case Rc::A: return link_.DEMO_QA70NX_A_reconnect_iso14443A();
    case Rc::Topaz: return link_.DEMO_QA70NX_A_reconnect_iso14443A_TOPAZ();
    case Rc::B: return link_.DEMO_QA70NX_A_reconnect_iso14443B();
    case Rc::Felica: return link_.DEMO_QA70NX_A_reconnect_Felica();
    }
    return tw::kLinkAbsent;
}

// Three ways to run a call: without any reconnect, with tw::WithReconnect when the call is to be
// repeated afterwards, or with a reconnect alone.
ReaderResult DetectionProbes::withReconnect(const std::function<ReaderResult()>& call, Rc which, bool repeat)
{
    if (which == Rc::None)
        return call();
    if (repeat)
        return tw::WithReconnect(call, [this, which] { return reconnect(which); });
    // The reconnect here prepares the reader for the next command only. The caller still gets the
    // first, failed result, and the status of the reconnect itself is dropped.
    const ReaderResult r = call();
    if (r.status == tw::kLinkAbsent)
        reconnect(which);
    return r;
}

// The common path of a command: send, show, log. The status goes back to the caller, while the
// answer is also left in the answer box, where the next exchange overwrites it; a probe has to
// read it before sending again.
ReaderResult DetectionProbes::exchange(const Step& step, bool boolDisplay)
{
    if (step.yieldBefore)
        Yield();
    // May run twice when the step is repeated after a reconnect. It refers to the step rather than
    // holding it, so it must not outlive this function.
    auto call = [&step] {
        switch (step.call) {
        case Call::Select: return tw::Reader().QA70NXDll_Select(step.request);
        case Call::CVCmd: return tw::Reader().QA70NXDll_CVCmd(step.request);
        case Call::SendReceive: break;
        }
        return tw::Reader().QA70NXDll_SendReceive(step.request);
    };
    const ReaderResult r = withReconnect(call, step.reconnect, step.repeat);
    if (step.yieldAfter)
        Yield();
    // Written after the call and whatever its status, so a failed command cannot leave an earlier
    // answer for the probe to judge. Steps that hide their request empty the request box instead.
    SetText(boxes_.request, step.showsRequest ? step.request : QString());
    SetText(boxes_.answer, r.answer);
    // The logged text, when given, replaces the request in the log only. Some steps use it to show
    // a blank that the command sent does not contain, so the two strings have to be changed
    // together.
    if (boolDisplay)
        log_.ExchangeLogEntry(step.label, step.keyword, step.logged.isEmpty() ? step.request : step.logged,
                              Text(boxes_.answer));
    return r;
}

// Calls the reader directly instead of through exchange: no reconnect is tried and the boxes stay
// untouched. That is why the probes can call it before or after clearBoxes with the same outcome.
void DetectionProbes::xmv3Step(bool boolDisplay)
{
    if (!ChipRevision3())
        return;
    const ReaderResult r = tw::Reader().QA70NXDll_CVCmd(kXmv3);
    Yield();
    if (boolDisplay)
        log_.ExchangeLogEntry(kXmv3Label, kCvCmdKw, kXmv3, r.answer);
}

void DetectionProbes::clearBoxes()
{
    SetText(boxes_.request, QString());
    SetText(boxes_.answer, QString());
}

// The probes only set collided_ and none clears it, so a collision met in one protocol outlasts
// the probes run after it. The text in before goes ahead of the collision line; the slot boxes use
// it to keep their number.
void DetectionProbes::collision(QLineEdit* box, const QString& label, const QString& before)
{
    collided_ = true;
    SetText(box, before + QLatin1String(tw::kCollisionLine));
    // The boxes are narrower than the line: it reads from its start.
    if (box)
        box->setCursorPosition(0);
    log_.Note(label, QLatin1String(tw::kCollisionLine));
}

// Sends a second echo when the first fails or answers with something other than 5500. The outcome
// of the second is not examined and nothing is returned, so the caller's next command runs either
// way.
void DetectionProbes::EchoCheck(bool boolDisplay, EchoReconnect which)
{
    const Rc rc = which == EchoReconnect::Topaz ? Rc::Topaz : Rc::Plain;
    auto echo = [&] {
        // The cycle's echo is not repeated after a reconnect; the Topaz probe's is.
        const ReaderResult r = withReconnect([] { return tw::Reader().QA70NXDll_Echo(); }, rc,
                                             which == EchoReconnect::Topaz);
        SetText(boxes_.answer, r.answer);
        if (boolDisplay)
            log_.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), Text(boxes_.answer));
        return r;
    };
    const ReaderResult first = echo();
    // After a failed call the pause comes before the second echo; after an unexpected answer the
    // echo goes out at once and the pause follows.
    if (first.status != 0) {
        Yield();
        echo();
    } else if (!first.answer.startsWith(QStringLiteral("5500"))) {
        echo();
        Yield();
    } else {
        Yield();
    }
}

// ---- ISO15693 ---------------------------------------------------------------

int DetectionProbes::ProbeISO15693(bool boolDisplay, bool boolSelectProtocol)
{
    // The result is the number of tags, or kBadCrcResult for a one-slot answer whose frame did not
    // hold. Where the row does not empty the box, the board method adds its UIDs to whatever the
    // box holds, so it counts on DetectionPanel::EmptyTagBoxes at the start of a pass.
    if (RowOf(window_).emptiesIso15693First)
        SetText(boxes_.iso15693, QString());
    if (boolSelectProtocol) {
        // The reconnect selects 010D itself: no repeat.
        exchange({.call = Call::Select, .request = QStringLiteral("010D"), .reconnect = Rc::Iso15693,
                  .repeat = false,
                  .label = QStringLiteral("QA70NX CONFIGURATION : ISO15693 High Datarate One Subcarrier"),
                  .keyword = kSelectKw, .showsRequest = false},
                 boolDisplay);
        clearBoxes();
        xmv3Step(boolDisplay);
    }

    int result = 0;
    // Firmware older than kBoardAnticollisionFirmware gets a plain inventory, which can name one
    // tag at most; from that revision on the board resolves several tags itself.
    if (!tw::FirmwareAtLeast(tw::App().gMcuRevision, QLatin1String(kBoardAnticollisionFirmware))) {
        // One-slot inventory: flags 26, Inventory 01, mask length 00.
        const ReaderResult r = exchange({.call = Call::SendReceive, .request = QStringLiteral("260100"),
                                         .reconnect = Rc::Iso15693, .label = QStringLiteral("INVENTORY"),
                                         .keyword = kSendReceiveKw, .yieldBefore = true, .yieldAfter = true},
                                        boolDisplay);
        const QString a = Text(boxes_.answer);
        if (r.status != 0 || !IsFullInventoryAnswer(a)) {
            SetText(boxes_.iso15693, QString());
            return 0;
        }
        // A frame the reader flagged: its CRC decides whether the UID holds.
        const iso15693::TagAnswer answer = iso15693::CheckAnswer(r.status, a);
        if (boolDisplay && !answer.crcNote.isEmpty())
            log_.Append(answer.crcNote);
        // More than one tag answered the one slot, whether their frame's CRC held or not.
        collided_ = collided_ || answer.collision;
        if (boolDisplay && answer.collision)
            log_.Note(QStringLiteral("INVENTORY"), QLatin1String(tw::kCollisionLine));
        // Flags and DSFID, then the UID least significant byte first.
        const QString uid = iso15693::ReverseBytes(answer.frame.mid(4, 16));
        // QString::mid counts from 0, unlike Mid: offset 4 in the frame skips two characters each
        // of flags and DSFID, and 16 characters are the eight UID bytes. The UID is used only if
        // the frame held; otherwise the distinct result tells a damaged answer from no tag at all.
        SetText(boxes_.iso15693, answer.hasFrame ? QStringLiteral("UID = ") + uid : QString());
        return answer.hasFrame ? 1 : kBadCrcResult;
    }

    // The board's own anticollision: A0, one parameter byte, flags 26.
    const ReaderResult r = exchange({.call = Call::CVCmd, .request = QStringLiteral("02A00126"),
                                     .reconnect = Rc::Iso15693, .label = QStringLiteral("ANTICOLLISION ALGO"),
                                     .keyword = kCvCmdKw, .yieldBefore = true, .yieldAfter = true},
                                    boolDisplay);
    const QString a = Text(boxes_.answer);
    if (r.status != 0 || !ResultCode80(a)) {
        SetText(boxes_.iso15693, QString());
    } else {
        // Each UID is added with a blank before it. The result is the number of UIDs read in full,
        // which can be lower than the board's count.
        const QStringList uids = BoardAnticollisionUids(a);
        QString text = Text(boxes_.iso15693);
        for (const QString& uid : uids)
            text += u' ' + uid;
        if (!uids.isEmpty())
            SetText(boxes_.iso15693, text);
        result = int(uids.size());
    }
    // Every tag found back to Ready, whatever the anticollision gave.
    exchange({.call = Call::SendReceive, .request = QStringLiteral("0226"), .reconnect = Rc::Iso15693,
              .label = QStringLiteral("RESET TO READY"), .keyword = kSendReceiveKw, .yieldAfter = true},
             boolDisplay);
    // Counted before the reset to ready, whose own answer has by now replaced the anticollision's
    // in the answer box.
    return result;
}

// ---- ISO14443-A and Topaz -----------------------------------------------------

int DetectionProbes::ProbeISO14443A(bool boolDisplay, bool boolSelectProtocol)
{
    const AppState& app = tw::App();
    if (boolSelectProtocol) {
        // Must precede the select and register steps, which set up the protocol that the
        // activation below uses.
        if (RowOf(window_).resetsBeforeIso14443A)
            link_.POR_ResetSet_HF2RF(boolDisplay);
        exchange({.call = Call::Select, .request = QStringLiteral("02000280"), .reconnect = Rc::A,
                  .label = QStringLiteral("QA70NX CONFIGURATION : ISO14443-A protocol"), .keyword = kSelectKw,
                  .showsRequest = false},
                 boolDisplay);
        exchange({.call = Call::CVCmd, .request = QStringLiteral("0109043A00") + app.gIso14443aTimerW + "04",
                  .label = QStringLiteral("QA70NX CONFIGURATION : "), .keyword = kCvCmdKw, .showsRequest = false},
                 boolDisplay);
        exchange({.call = Call::CVCmd, .request = QStringLiteral("010904680101") + app.gIso14443aModGain,
                  .label = QStringLiteral("QA70NX INCREASE DEMO GAIN : "), .keyword = kCvCmdKw,
                  .logged = QStringLiteral("01 0904680101") + app.gIso14443aModGain, .showsRequest = false},
                 boolDisplay);
        xmv3Step(boolDisplay);
        clearBoxes();
    }

    SetText(boxes_.iso14443a, QString());
    iso14443a::OneTagActivationRow row;
    row.rule = iso14443a::CascadeRule::CascadeTag;
    // Declared outside rf so that it still names the last step sent once the activation returns;
    // the collision note uses it to say whether REQA, ANTICOL or SELECT met several cards.
    QString label;
    // Sends one activation step and hands its answer back to ActivateOneTag, which chooses the
    // next. The flag follows the frame as two hex digits: frame 26 with flag 7 would go out as
    // 2607, the request ProbeTopaz writes in full.
    const auto rf = [&](const iso14443a::ActivationStep& step) {
        using Kind = iso14443a::ActivationStepKind;
        const QString n = QString::number(step.level);
        label = step.kind == Kind::Wake            ? QStringLiteral("ISO14443-A REQA")
                : step.kind == Kind::Anticollision ? QStringLiteral("ISO14443-A ANTICOL ") + n
                                                   : QStringLiteral("ISO14443-A SELECT ") + n;
        exchange({.call = Call::SendReceive, .request = step.frame + tw::HexFormatN(step.flag, 2), .reconnect = Rc::A,
                  .label = label, .keyword = kSendReceiveKw},
                 boolDisplay);
        Yield();
        return Text(boxes_.answer);
    };
    const iso14443a::ActivationResult result = iso14443a::ActivateOneTag(row, rf);
    // Returns 0 like a pass without a card; collided_ is what tells the two apart.
    if (result.end == iso14443a::ActivationEnd::Collision) {
        collision(boxes_.iso14443a, label);
        return 0;
    }
    // The UID is shown for any other ending, but only a completed selection counts as a tag.
    SetText(boxes_.iso14443a, result.uid);
    return result.end == iso14443a::ActivationEnd::Selected ? 1 : 0;
}

int DetectionProbes::ProbeTopaz(bool boolDisplay, bool boolSelectProtocol)
{
    const AppState& app = tw::App();
    if (boolSelectProtocol) {
        // Done for both tools here, without asking the window's row. The echo check follows so
        // that the reader has been tried, and reconnected if absent, before the select.
        link_.POR_ResetSet_HF2RF(boolDisplay);
        EchoCheck(boolDisplay, EchoReconnect::Topaz);
        exchange({.call = Call::Select, .request = QStringLiteral("02000300"), .reconnect = Rc::Topaz,
                  .label = app.gLogLabelConfiguration + QStringLiteral(" : TOPAZ (ISO14443-A) protocol"),
                  .keyword = app.gDllKwSelect, .showsRequest = false},
                 boolDisplay);
        exchange({.call = Call::CVCmd, .request = QStringLiteral("0109043A00") + app.gIso14443aTimerW + "04",
                  .label = QStringLiteral("ISO14443-A TOPAZ : CONFIG"), .keyword = QStringLiteral("QA70NXDLL_CVCmd"),
                  .showsRequest = false},
                 boolDisplay);
        exchange({.call = Call::CVCmd, .request = QStringLiteral("010904680101") + app.gIso14443aModGain,
                  .label = QStringLiteral("ISO14443-A TOPAZ : INCREASE DEMOD GAIN"),
                  .keyword = QStringLiteral("QA70NXDLL_CVCmd"), .showsRequest = false},
                 boolDisplay);
        xmv3Step(boolDisplay);
        clearBoxes();
    }

    SetText(boxes_.topaz, QString());
    exchange({.call = Call::SendReceive, .request = QStringLiteral("2607"), .reconnect = Rc::A,
              .label = QStringLiteral("ISO14443-A TOPAZ REQA"), .keyword = kSendReceiveKw},
             boolDisplay);
    Yield();
    // Without an answer to REQA no RID is sent.
    if (!ResultCode80(Text(boxes_.answer)))
        return 0;
    // RID: command 78 and six zero bytes in Topaz framing, CRC by the reader.
    exchange({.call = Call::SendReceive, .request = QStringLiteral("78000000000000A8"), .reconnect = Rc::Topaz,
              .label = QStringLiteral("ISO14443-A TOPAZ RID"), .keyword = kSendReceiveKw},
             boolDisplay);
    const QString a = Text(boxes_.answer);
    // Code 80 with length 00 carries no data, yet would pass the ResultCode80 test below.
    if (a.startsWith(QStringLiteral("8000"))) {
        Yield();
        Yield();
        return 0;
    }
    Yield();
    if (!ResultCode80(a))
        return 0;
    // Topaz cards have no anticollision: two of them answer the RID together.
    if (tw::AnswerShowsCollision(a, tw::StatusTrailer::Iso14443a)) {
        collision(boxes_.topaz, QStringLiteral("ISO14443-A TOPAZ RID"));
        return 0;
    }
    // HR0 and HR1, then the four first UID bytes.
    SetText(boxes_.topaz, Mid(a, 9, 8));
    // Counted from 1, characters 1 to 4 are code and length and 5 to 8 are HR0 and HR1, so the UID
    // bytes start at 9.
    return 1;
}

// ---- ISO14443-B -------------------------------------------------------------

void DetectionProbes::shortRangeSelectSequence(bool boolDisplay)
{
    // Shared by ProbeShortRangeB and ProbeISO14443B. Unlike the other probes' set-up, each step
    // shows its request until clearBoxes empties the boxes again.
    exchange({.call = Call::Select, .request = QStringLiteral("03010180"), .reconnect = Rc::B,
              .label = QStringLiteral("QA70NX CONFIGURATION : ISO14443-B protocol"), .keyword = kSelectKw,
              .yieldBefore = true, .yieldAfter = true},
             boolDisplay);
    clearBoxes();
    exchange({.call = Call::CVCmd, .request = QStringLiteral("01090468010130"), .reconnect = Rc::B,
              .label = QStringLiteral("QA70NX CONFIGURATION : DEMO GAIN"), .keyword = kCvCmdKw,
              .logged = QStringLiteral("01 090468010130"), .yieldBefore = true},
             boolDisplay);
    clearBoxes();
    xmv3Step(boolDisplay);
}

// Sends 0E and the chip ID, so 0E5A for chip 5A. A selected chip no longer answers the slot
// commands, which leaves the slots to the chips not yet found. The answer is not judged: the chip
// counts once its slot answer was accepted.
void DetectionProbes::ISO14443B_Select_forAnticollision(const QString& strChipID, bool boolDisplay)
{
    exchange({.call = Call::SendReceive, .request = QStringLiteral("0E") + strChipID, .reconnect = Rc::B,
              .label = QStringLiteral("SELECT ChipID = ") + strChipID, .keyword = kSendReceiveKw},
             boolDisplay);
}

void DetectionProbes::recordChip(int slot, const QString& chipId, bool boolDisplay)
{
    QLineEdit* box = boxes_.slotBoxes[size_t(slot)];
    // The first four characters of a slot box are its number and have to survive. Chip 5A puts
    // "ChipID = 5A" after them, replacing anything else there; chip C1 found in the same slot on a
    // later pass makes it "ChipID = 5A / C1".
    const QString text = Text(box);
    if (text.contains(QStringLiteral("ChipID = ")))
        SetText(box, text + QStringLiteral(" / ") + chipId);
    else
        SetText(box, Left(text, 4) + QStringLiteral("ChipID = ") + chipId);
    ISO14443B_Select_forAnticollision(chipId, boolDisplay);
}

// Resets the chips to inventory, initiates them, then goes through the 16 slots pass after pass,
// selecting each chip as it is found. The answers to the first two commands are not checked, as
// silence shows up in the slots anyway.
int DetectionProbes::ProbeShortRangeB(bool boolDisplay, bool boolSelectProtocol)
{
    if (boolSelectProtocol)
        shortRangeSelectSequence(boolDisplay);
    if (RowOf(window_).cutsSlotBoxesFirst)
        for (QLineEdit* box : boxes_.slotBoxes)
            SetText(box, Left(Text(box), 4));
    auto rf = [&](const QString& request, const QString& label, bool yields) {
        exchange({.call = Call::SendReceive, .request = request, .reconnect = Rc::B, .label = label,
                  .keyword = kSendReceiveKw, .yieldBefore = yields, .yieldAfter = yields},
                 boolDisplay);
        return Text(boxes_.answer);
    };
    rf(QStringLiteral("0C"), QStringLiteral("RESET TO INVENTORY"), false);
    rf(QStringLiteral("0600"), QStringLiteral("INITIATE"), true);

    // Counts accepted slot answers, not distinct chip IDs. A stop request is looked at between
    // passes, so a pass already begun still goes through its slots; a lost board ends the slots as
    // well.
    int count = 0;
    // A board found gone ends the passes as a stop does, within the slots too.
    for (int pass = 0; pass < kMaxShortRangePasses && !tw::App().gStopRequested && !tw::BoardLostInRun(); ++pass) {
        // Set only by an accepted answer: a pass that brought nothing but silence or collisions is
        // the last.
        bool answered = false;
        // The marker puts the slot number in the high digit and 6 in the low one: slot 1 sends 16,
        // slot 15 sends F6.
        for (int slot = 0; slot < kSlotBoxes && !tw::BoardLostInRun(); ++slot) {
            // PCALL16 opens the 16 slots, a slot marker N (N6) each further one.
            const QString a = slot == 0 ? rf(QStringLiteral("0604"), QStringLiteral("PCALL16"), true)
                                        : rf(HexFormatN(slot * 16 + 6, 2),
                                             QStringLiteral("SLOT MARKER (%1)").arg(slot), true);
            // Chips that answered in one slot together name none: the slot's box
            // says so (after its number) rather than stay empty.
            if (tw::AnswerShowsCollision(a, tw::StatusTrailer::OneByte)) {
                QLineEdit* box = boxes_.slotBoxes[size_t(slot)];
                collision(box, QStringLiteral("SLOT %1").arg(slot), Left(Text(box), 4));
                continue;
            }
            if (!IsCleanShortRangeAnswer(a))
                continue;
            recordChip(slot, Mid(a, 5, 2), boolDisplay);
            ++count;
            answered = true;
        }
        Yield();
        if (!answered)
            break;
    }
    return count;
}

// Gives 1 or 0, never a higher count, because REQB opens a single slot. A collision also gives 0
// and is kept in collided_.
int DetectionProbes::ProbeISO14443B(bool boolDisplay, bool boolSelectProtocol)
{
    if (boolSelectProtocol)
        shortRangeSelectSequence(boolDisplay);
    if (RowOf(window_).emptiesReqbFirst)
        SetText(boxes_.reqb, QString());
    // REQB: APf 05, AFI 00 (every family), parameter 00 (one slot).
    exchange({.call = Call::SendReceive, .request = QStringLiteral("050000"), .reconnect = Rc::B,
              .label = QStringLiteral("REQB"), .keyword = kSendReceiveKw},
             boolDisplay);
    const QString a = Text(boxes_.answer);
    int result = 0;
    if (IsCleanShortRangeAnswer(a)) {
        // From the length byte to the end of the ATQB, without CRC and status.
        if (a.size() > 10)
            SetText(boxes_.reqb, Mid(a, 3, int(a.size()) - 10));
        result = 1;
    } else if (tw::AnswerShowsCollision(a, tw::StatusTrailer::OneByte)) {
        // Merged ATQBs are no card's.
        collision(boxes_.reqb, QStringLiteral("REQB"));
    } else {
        SetText(boxes_.reqb, QString());
    }
    Yield();
    return result;
}

// ---- FeliCa -----------------------------------------------------------------

int DetectionProbes::ProbeFelica(bool boolDisplay, bool boolSelectProtocol)
{
    if (RowOf(window_).emptiesFelicaFirst)
        SetText(boxes_.felica, QString());
    // Each of these steps overwrites the answer box, so clearBoxes removes the last one's answer
    // before REQC goes out.
    if (boolSelectProtocol) {
        // ISO18092 at 212 kbit/s; the reconnect selects it itself.
        exchange({.call = Call::Select, .request = QStringLiteral("0451100500"), .reconnect = Rc::Felica,
                  .repeat = false, .label = QStringLiteral("QA70NX CONFIGURATION : FELICA mode"),
                  .keyword = kSelectKw, .showsRequest = false},
                 boolDisplay);
        exchange({.call = Call::CVCmd, .request = QStringLiteral("01090468010150"),
                  .label = QStringLiteral("QA70NX CONFIGURATION : IndexMod & Gain"), .keyword = kCvCmdKw,
                  .logged = QStringLiteral("01 090468010150"), .showsRequest = false},
                 boolDisplay);
        exchange({.call = Call::CVCmd, .request = QStringLiteral("0109040A0102A1"),
                  .label = QStringLiteral("QA70NX CONFIGURATION : Auto FDet"), .keyword = kCvCmdKw,
                  .logged = QStringLiteral("01 09040A0102A1"), .showsRequest = false},
                 boolDisplay);
        clearBoxes();
        xmv3Step(boolDisplay);
    }
    // REQC: polling 00, any system FFFF, request code 00, one time slot.
    const ReaderResult r = exchange({.call = Call::SendReceive, .request = QStringLiteral("00FFFF0000"),
                                     .reconnect = Rc::Felica, .repeat = false, .label = QStringLiteral("REQC"),
                                     .keyword = kSendReceiveKw, .yieldBefore = true, .yieldAfter = true},
                                    boolDisplay);
    const QString a = Text(boxes_.answer);
    // REQC is not repeated after a reconnect, so a reader that was absent gives no card this time
    // even if the reconnect succeeds.
    if (r.status != 0 || !ResultCode80(a)) {
        SetText(boxes_.felica, QString());
        return 0;
    }
    // Cards answering in the one time slot merge their IDms and PMms.
    if (tw::AnswerShowsCollision(a, tw::StatusTrailer::OneByte)) {
        collision(boxes_.felica, QStringLiteral("REQC"));
        return 0;
    }
    // Leaves out the four characters of code and length in front and the last six: of 44
    // characters, 5 to 38 are shown. The test keeps the length above zero; a shorter answer still
    // counts as a card.
    if (a.size() > 10)
        SetText(boxes_.felica, Mid(a, 5, int(a.size()) - 10));
    return 1;
}

} // namespace tw::tools
