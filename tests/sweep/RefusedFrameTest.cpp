// Every box whose text goes into a frame: a request holding half a byte or a
// character that is no hex digit goes nowhere, nothing the window shows or logs
// reads as if it had been sent, and the window says why in the same words
// everywhere. One row per window and box, opened from its product.

#include "ProductWindowTest.h"

#include "cards/frmQA70NX_ISO18092_UI.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "ndef/activation/Iso14443bActivation.h"
#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "type4a/IsoDepPane.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "shell/AppState.h"

namespace {

// What one refusal is read from: the button pressed, the window's request and
// answer boxes, the title its log line carries.
struct Target {
    // Must not be null, as the test asserts it before the click. The request and answer pointers
    // may be null, and the seeding and checks of such a box are then skipped.
    QPushButton* send = nullptr;
    QLineEdit* request = nullptr;
    QLineEdit* answer = nullptr;
    // Has to match the end of the title the window logs, because the test looks for this text
    // followed directly by " : " and the refusal. "SEND FRAME" would also be found inside
    // "ISO14443A SEND FRAME".
    QString title;
};

// Holds no widget pointers, just functions that take the open window. The table can therefore be
// built before any window exists and outlive each one that is closed.
struct RefusalRow {
    const char* what;
    // Has to lead the dispatch to the window registered under the name in the next field. The test
    // opens by caption but finds and closes by name.
    const char* product;   // the caption the dispatch opens the window for
    QString window;
    // Puts the typed text where the request takes it (the other boxes as they are).
    std::function<Target(QWidget*, const QString&)> fill;
    // Gives the whole log text; the test takes its length before the click and reads what was
    // added behind it.
    std::function<QString(QWidget*)> log;
};

// Erases the window class so that rows of different windows fit in one vector. The cast result is
// used unchecked, so W must be the class of the window the row names, or a base of it.
template <class W>
std::function<QString(QWidget*)> LogOf()
{
    return [](QWidget* w) { return qobject_cast<W*>(w)->LogText(); };
}

// Wraps a function written for one window class into the signature the table stores. W cannot be
// deduced from a lambda, so callers name it, and the same unchecked cast applies as for the log.
template <class W>
std::function<Target(QWidget*, const QString&)> Fill(std::function<Target(W*, const QString&)> f)
{
    return [f](QWidget* w, const QString& typed) { return f(qobject_cast<W*>(w), typed); };
}

// The typed text in one box of the window, its button pressed. Each control is a
// member of the window or a call that finds it.
template <class W>
RefusalRow BoxRow(const char* what, const char* product, const QString& window, std::function<QLineEdit*(W*)> box,
                  std::function<QPushButton*(W*)> send, std::function<QLineEdit*(W*)> request,
                  std::function<QLineEdit*(W*)> answer, const char* title)
{
    // The accessors are std::function because that accepts a pointer to a data member
    // (&A::txtRATS_parameter) as well as a lambda, for controls that sit in an array, in a pane or
    // behind a call. They are captured by copy; the title is captured as a bare pointer, which
    // holds because the rows pass string literals.
    return {what, product, window, Fill<W>([=](W* w, const QString& typed) {
                // The box function runs first, before the text is set and before the other
                // controls are looked up. A row can use it to prepare the window, as the EAS row
                // does with its mask.
                box(w)->setText(typed);
                return Target{send(w), request(w), answer(w), QString::fromLatin1(title)};
            }),
            LogOf<W>()};
}

// Gives null when the window's pane is of another class, and the rows that call it dereference the
// result at once. It is called at fill time, so it sees the pane the window has at that moment.
type4a::IsoDepPane* Pane(frmQA70NX_ZT52B_UI* w) { return dynamic_cast<type4a::IsoDepPane*>(w->nfcPane()); }

// For buttons kept in a std::array of any size, whose elements a pointer to member cannot name.
// The rows use it for the first cascade level, hence titles such as "ISO14443-A ANTICOL 1" and
// "ISO14443-A SELECT 1".
template <class W, size_t N>
std::function<QPushButton*(W*)> First(std::array<QPushButton*, N> W::*buttons)
{
    return [buttons](W* w) { return (w->*buttons)[0]; };
}

// The inventory of an ISO15693-family window with one mask byte (or the AFI
// option ticked), the typed text in that box: the leaving rule never ran on it.
template <class W>
RefusalRow InventoryRow(const char* what, const char* product, const QString& window, bool afi,
                        QLineEdit* W::*request, QLineEdit* W::*answer)
{
    // Every box involved is written on each fill, so a value left by the case before, or by the
    // window's defaults, cannot be what gets refused.
    return {what, product, window, Fill<W>([=](W* w, const QString& typed) {
                w->chkInventoryAFIOptions->setChecked(afi);
                // With AFI under test this box takes the bad text and the mask is zeroed below;
                // otherwise it gets a valid byte. One box at a time is wrong, which ties the
                // refusal to that box.
                w->txtInventoryOptionalAFI->setText(afi ? typed : QStringLiteral("00"));
                // The mask length counts bits: 08 asks for one mask byte, so the first value box
                // belongs to the request, and 00 asks for no mask at all.
                w->txtInventoryMaskLenght->setText(afi ? QStringLiteral("00") : QStringLiteral("08"));
                w->txtInventoryMaskValue[0]->setText(afi ? QStringLiteral("00") : typed);
                // The pair is passed in as member pointers because its names differ from window to
                // window, while the inventory controls carry the same names in each class this
                // template is used with.
                return Target{w->cmdInventory, w->*request, w->*answer, QStringLiteral("INVENTORY")};
            }),
            LogOf<W>()};
}

// The table is built on the first call and kept for the rest of the run, so the reference handed
// out stays valid.
const std::vector<RefusalRow>& Rows()
{
    using A = frmQA70NX_ISO14443A_UI;
    using Z = frmQA70NX_ZT52B_UI;
    using B = frmQA70NX_ISO14443B_UI;
    using N = frmQA70NX_ISO14443B_NFC_UI;
    using P = frmQA70NX_ISO14443B_BPRIME_UI;
    using F = frmQA70NX_ISO18092_UI;
    using C = frmQA70NX_PicoPass_UI;
    using V = frmQA70NX_ISO15693_UI;
    using R = frmQA70NX_VX40GR_UI;
    using W = frmQA70NX_VX40GR_PWM_UI;
    using G = frmQA70NX_VX40GM_UI;
    // This window gives its request and answer boxes through calls, so its rows share these two
    // lambdas where the others pass pointers to members.
    const auto ZtRequest = [](Z* w) { return w->txtRequestFrame(); };
    const auto ZtAnswer = [](Z* w) { return w->txtAnswerFrame(); };
    using D = frmQA70NX_VX40GR_REVA_UI;
    using T = frmQA70NX_NDEFmessage_Type2A;
    using Q = frmQA70NX_NDEFmessage_Type4B;
    // To add a row, give a box whose text reaches the frame when the named button is pressed, with
    // the remaining boxes valid as the window opens. The test expects the same two refusal texts
    // from each row.
    static const std::vector<RefusalRow> rows = {
        BoxRow<A>("ISO14443-A free frame", "ISO14443-A Cards commands", tw::win::ISO14443A,
                  &A::txt_ISO14443A_AnyFrame, &A::cmd_ISO14443A_SendFrame,
                  &A::txt_ISO14443A_request, &A::txt_ISO14443A_answer, "SEND FRAME"),
        BoxRow<A>("ISO14443-A RATS parameter", "ISO14443-A Cards commands", tw::win::ISO14443A,
                  &A::txtRATS_parameter, &A::cmd_ISO14443A_RATS,
                  &A::txt_ISO14443A_request, &A::txt_ISO14443A_answer, "ISO14443-A RATS"),
        BoxRow<A>("ISO14443-A NVB", "ISO14443-A Cards commands", tw::win::ISO14443A,
                  &A::txtISO14443A_Anticol_Arg, First(&A::cmd_ISO14443A_Anticol),
                  &A::txt_ISO14443A_request, &A::txt_ISO14443A_answer, "ISO14443-A ANTICOL 1"),
        BoxRow<A>("ISO14443-A UID to select", "ISO14443-A Cards commands", tw::win::ISO14443A,
                  &A::txtUIDforSelect123, First(&A::cmd_ISO14443A_Select),
                  &A::txt_ISO14443A_request, &A::txt_ISO14443A_answer, "ISO14443-A SELECT 1"),
        BoxRow<Z>("type-4A free frame", "ZT52B64", tw::win::ZT52B, &Z::txtSendRequestFrame, &Z::cmd_ISO14443A_SendFrame,
                  ZtRequest, ZtAnswer, "ISO14443A SEND FRAME"),
        BoxRow<Z>("type-4A free frame without CRC", "ZT52B64", tw::win::ZT52B, &Z::txtSendRequestFrame,
                  &Z::cmd_ISO14443A_SendFrame_NoCrc, ZtRequest, ZtAnswer, "SEND FRAME WITHOUT CRC"),
        BoxRow<Z>("type-4A UID to select", "ZT52B64", tw::win::ZT52B, &Z::txtUIDforSelect123,
                  First(&Z::cmd_ISO14443A_Select), ZtRequest, ZtAnswer, "ISO14443-A SELECT 1"),
        BoxRow<Z>("type-4A I-block LC", "ZT52B64", tw::win::ZT52B, [](Z* w) { return Pane(w)->iBlockRequest[6]; },
                  [](Z* w) { return Pane(w)->cmdSendReceive_Iblock; }, ZtRequest, ZtAnswer, "NFC SEND I-Block"),
        BoxRow<Z>("type-4A R-block PCB", "ZT52B64", tw::win::ZT52B, [](Z* w) { return Pane(w)->rBlockRequest[0]; },
                  [](Z* w) { return Pane(w)->cmdSendReceive_Rblock; }, ZtRequest, ZtAnswer, "NFC SEND R-Block"),
        BoxRow<A>("ISO14443-A console I-block LC", "ISO14443-A Cards commands", tw::win::ISO14443A,
                  &A::txt_request_IBlock_LC, &A::cmdSendReceive_Iblock,
                  &A::txt_ISO14443A_request, &A::txt_ISO14443A_answer, "SEND APDU"),
        BoxRow<B>("short-range free frame", "BRN512", tw::win::ISO14443B,
                  &B::txt_ISO14443B_AnyFrame, &B::cmd_ISO14443B_SendFrame,
                  &B::txt_ISO14443B_request, &B::txt_ISO14443B_answer, "SEND FRAME"),
        BoxRow<B>("short-range chip ID", "BRN512", tw::win::ISO14443B,
                  &B::txt_ISO14443B_ChipID, &B::cmd_ISO14443B_Select,
                  &B::txt_ISO14443B_request, &B::txt_ISO14443B_answer, "SELECT"),
        BoxRow<N>("NFC-B free frame", "ISO14443-B NFC commands", tw::win::ISO14443B_NFC,
                  &N::txt_ISO14443BNFC_AnyFrame, &N::cmd_ISO14443BNFC_SendFrame,
                  &N::txtRequestFrame, &N::txtAnswerFrame, "SEND FRAME"),
        BoxRow<N>("NFC-B HLTB PUPI", "ISO14443-B NFC commands", tw::win::ISO14443B_NFC,
                  &N::txtHLTBrequest_Pupi, &N::cmd_ISO14443B_HLTB, &N::txtRequestFrame, &N::txtAnswerFrame, "HLTB"),
        BoxRow<N>("NFC-B I-block LC", "ISO14443-B NFC commands", tw::win::ISO14443B_NFC,
                  [](N* w) { return w->iBlockRequest[6]; }, &N::cmdSendReceive_Iblock,
                  &N::txtRequestFrame, &N::txtAnswerFrame, "NFC SEND I-Block"),
        BoxRow<N>("NFC-B S(WTX) WTXM", "ISO14443-B NFC commands", tw::win::ISO14443B_NFC,
                  [](N* w) { return w->sResRequest[2]; }, &N::cmdSendReceive_S_WTX_RES,
                  &N::txtRequestFrame, &N::txtAnswerFrame, "NFC SEND S-RES Block"),
        BoxRow<P>("B' free frame", "VX40GQ-PRIME", tw::win::ISO14443B_BPRIME,
                  &P::txt_ISO14443Bprime_AnyFrame, &P::cmd_ISO14443Bprime_SendFrame,
                  &P::txt_ISO14443Bprime_request, &P::txt_ISO14443Bprime_answer, "SEND FRAME"),
        BoxRow<P>("B' IDENTIFY slot box", "VX40GQ-PRIME", tw::win::ISO14443B_BPRIME,
                  [](P* w) { return w->txt_Identify_NB[0]; }, &P::cmd_ISO14443Bprime_IDENTIFY,
                  &P::txt_ISO14443Bprime_request, &P::txt_ISO14443Bprime_answer, "IDENTIFY"),
        BoxRow<P>("B' SELECT serial box", "VX40GQ-PRIME", tw::win::ISO14443B_BPRIME,
                  [](P* w) { return w->txtSelect_Serial[1]; }, &P::cmd_ISO14443Bprime_Select,
                  &P::txt_ISO14443Bprime_request, &P::txt_ISO14443Bprime_answer, "SELECT"),
        BoxRow<F>("FeliCa free frame", "ISO18092 Cards commands", tw::win::ISO18092,
                  &F::txt_ISO18092_AnyFrame, &F::cmd_ISO18092_SendFrame,
                  &F::txt_ISO18092_request, &F::txt_ISO18092_answer, "SEND FRAME"),
        BoxRow<F>("FeliCa polling request box", "ISO18092 Cards commands", tw::win::ISO18092,
                  [](F* w) { return w->txtPollingRequest[1]; }, &F::cmd_ISO18092_Polling,
                  &F::txt_ISO18092_request, &F::txt_ISO18092_answer, "POLLING COMMAND"),
        BoxRow<C>("PicoPass free frame", "PICOPASS", tw::win::PicoPass,
                  &C::txt_PicoPass_AnyFrame, &C::cmd_PicoPass_SendFrame,
                  &C::txt_PicoPass_request, &C::txt_PicoPass_answer, "SEND FRAME WITHOUT CRC"),
        BoxRow<C>("PicoPass CHECK challenge", "PICOPASS", tw::win::PicoPass, &C::txtChallenge,
                  [](C* w) { return w->cmdCHECK[0]; }, &C::txt_PicoPass_request, &C::txt_PicoPass_answer, "CHECK"),
        BoxRow<C>("PicoPass SELECT serial number", "PICOPASS", tw::win::PicoPass, &C::txtASBN,
                  [](C* w) { return w->cmdSELECT[0]; }, &C::txt_PicoPass_request, &C::txt_PicoPass_answer, "SELECT"),
        BoxRow<D>("dynamic-tag register 02", "VX40GR64K_cut1.1", tw::win::VX40GR_REVA, &D::txtDynCFG_0x02,
                  &D::cmdShowWriteDYNCFGData0x02, &D::txt_VX40GR_request, &D::txt_VX40GR_answer,
                  "WRITE DYNAMIC CFG (Address 0x02)"),
        BoxRow<T>("type-2 NDEF CC version", "NFC Type 2A - NDEF Message user interface", tw::win::NdefType2A,
                  &T::txtVersion, &T::cmdInitializeYourType2ATag, &T::txtRequestFrame, &T::txtAnswerFrame,
                  "WRITE Bloc 0 (CC file)"),
        BoxRow<G>("VX40GM EAS ID", "VX40GM02K", tw::win::VX40GM,
                  [](G* w) {
                      // Chosen before the box is returned, and so before the bad text is typed. It
                      // is set again for each case, since both run in the same window.
                      w->cboMaskEnableEAS->setCurrentText(QStringLiteral("08"));
                      return w->txtEASiDenableEAS[0];
                  },
                  [](G* w) { return w->cmdEnableEAS[1]; }, &G::txt_VX40GM_request, &G::txt_VX40GM_answer, "ENABLE EAS"),
        BoxRow<Q>("type-4B NDEF ATTRIB PUPI", "NFC Type 4B - NDEF Message user interface", tw::win::NdefType4B,
                  [](Q* w) { return w->fraISO14443B_Anticollision->txtAttriBrequest_Pupi; },
                  [](Q* w) { return w->fraISO14443B_Anticollision->cmd_ISO14443B_Attrib; }, &Q::txtRequestFrame,
                  &Q::txtAnswerFrame, "ATTRIB"),
        InventoryRow<V>("ISO15693 inventory mask", "VLO2K", tw::win::ISO15693,
                        false, &V::txt_ISO15693_request, &V::txt_ISO15693_answer),
        InventoryRow<V>("ISO15693 inventory AFI", "VLO2K", tw::win::ISO15693,
                        true, &V::txt_ISO15693_request, &V::txt_ISO15693_answer),
        InventoryRow<R>("dynamic-tag inventory mask", "VX40GR16K", tw::win::VX40GR,
                        false, &R::txt_VX40GR_request, &R::txt_VX40GR_answer),
        InventoryRow<R>("dynamic-tag inventory AFI", "VX40GR16K", tw::win::VX40GR,
                        true, &R::txt_VX40GR_request, &R::txt_VX40GR_answer),
        InventoryRow<W>("PWM inventory mask", "VX40GR02K-W1", tw::win::VX40GR_PWM,
                        false, &W::txt_VX40GR_PWM_request, &W::txt_VX40GR_PWM_answer),
        InventoryRow<W>("PWM inventory AFI", "VX40GR02K-W1", tw::win::VX40GR_PWM,
                        true, &W::txt_VX40GR_PWM_request, &W::txt_VX40GR_PWM_answer),
        InventoryRow<G>("VX40GM inventory mask", "VX40GM02K", tw::win::VX40GM,
                        false, &G::txt_VX40GM_request, &G::txt_VX40GM_answer),
        InventoryRow<G>("VX40GM inventory AFI", "VX40GM02K", tw::win::VX40GM,
                        true, &G::txt_VX40GM_request, &G::txt_VX40GM_answer),
    };
    return rows;
}

// Adds nothing to the fixture it derives from. It gives the two tests a suite name of their own,
// and they work with the inherited simulator and dialog double.
class RefusedFrame : public ProductWindowTest {};

} // namespace

// Runs both bad texts through each row, in one opening of the window. A failed ASSERT ends the
// whole test, so the rows after it are not run; a failed EXPECT lets the sweep go on.
TEST_F(RefusedFrame, ARequestThatIsNotWholeHexBytesIsNeitherSentNorLoggedAsSentAndTheWindowSaysWhy)
{
    // Each text breaks one rule. "5" is a valid digit but an odd count; "G5" has an even count of
    // two, so the digit check alone can refuse it.
    const struct {
        const char* typed;
        // The count in the first text is that of the typed box and not of the assembled frame:
        // rows whose other boxes add bytes to the request still have to say "1 digits".
        const char* why;
    } cases[] = {{"5", "NOT SENT : 1 digits, a frame is whole bytes (an even number of digits)"},
                 {"G5", "NOT SENT : a frame holds hexadecimal digits only"}};
    for (const RefusalRow& row : Rows()) {
        SCOPED_TRACE(row.what);
        // Going through the product dispatch sets the window up as it is for a user who picks that
        // product, instead of constructing the class directly.
        tw::OpenProductWindow(QString::fromLatin1(row.product));
        QWidget* w = tw::Windows().find(row.window);
        ASSERT_NE(w, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            // Filled anew for each case, so the controls are looked up again after the refusal
            // before.
            const Target t = row.fill(w, QString::fromLatin1(c.typed));
            ASSERT_NE(t.send, nullptr);
            // Both boxes get old-looking content, so that the checks after the click show the
            // refusal replaced it, and not that the boxes happened to be empty. This comes after
            // the fill, which may itself change them.
            if (t.request)
                t.request->setText(QStringLiteral("0000"));
            if (t.answer)
                t.answer->setText(QStringLiteral("8000"));
            // Opening the window and filling its boxes may already have called the simulator.
            // Clearing here leaves the click as the one source of what the trace holds below.
            ASSERT_TRUE(sim.ClearTrace());
            dialogs.clear();
            // The log is not cleared; its length marks where this click's text starts, which keeps
            // the "NOT SENT" line of the case before out of the checks.
            const qsizetype before = row.log(w).size();
            // click() does nothing on a disabled button. Such a row would pass the checks that
            // nothing was sent, but fail on the missing dialog and log line.
            t.send->click();
            // Requests can leave through either of two library calls, so both have to be empty for
            // the click to count as refused.
            EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").isEmpty());
            EXPECT_TRUE(sim.RequestsOf("QA70NXDll_CVCmd").isEmpty());
            // Exactly one: a refusal without a warning fails, and so does one that is reported
            // twice.
            EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1) << "the data warning";
            const QString entry = row.log(w).mid(before);
            // This is the mark a sent request carries in the log, so its absence shows that the
            // refusal is not logged as an exchange.
            EXPECT_FALSE(entry.contains(QStringLiteral(">>> "))) << entry.toStdString();
            // For the first row and "5" the entry must hold "SEND FRAME : NOT SENT : 1 digits, a
            // frame is whole bytes (an even number of digits)". Other text around it is allowed.
            EXPECT_TRUE(entry.contains(t.title + QStringLiteral(" : ") + QLatin1String(c.why))) << entry.toStdString();
            if (t.request) {
                // A null QString compares equal to an empty one, so this asks for an empty box.
                EXPECT_EQ(t.request->text(), QString()) << "nothing was sent";
            }
            if (t.answer) {
                // The box is compared as a whole: it holds the reason without the title that the
                // log puts in front.
                EXPECT_EQ(t.answer->text(), QLatin1String(c.why));
            }
        }
        // Closed after both cases, so the second one also shows that a window which has just
        // refused a request refuses the next one too.
        tw::Windows().close(row.window);
    }
}


namespace {

// A window of the ISO15693 family with its request and answer boxes and its log.
struct FamilyRow {
    // Also compared with a command's notIn to skip a pair, so the spelling has to be the same in
    // both tables.
    const char* product;
    QString window;
    // The boxes are reached through functions because each window class has its own names for
    // them. Controls and log that the family shares are used through the common base class
    // instead.
    std::function<QLineEdit*(QWidget*)> request;
    std::function<QLineEdit*(QWidget*)> answer;
};

// W is the class that declares the two boxes, which may be a base of the window opened: the
// VX40GR64K_cut1.1 row uses the boxes of frmQA70NX_VX40GR_UI. The cast is used unchecked.
template <class W>
FamilyRow Family(const char* product, const QString& window, QLineEdit* W::*request, QLineEdit* W::*answer)
{
    return {product, window, [request](QWidget* w) { return qobject_cast<W*>(w)->*request; },
            [answer](QWidget* w) { return qobject_cast<W*>(w)->*answer; }};
}

} // namespace

// With "Address Flag" ticked and no tag picked, a command of an ISO15693-family window
// would go out with the flag and no UID, and the tags would take the bytes behind the
// command for one: it is not sent, and the window says so as for every refused request,
// in its answer box and its log; a Select, which always names its tag, alike. A picked UID
// that is not the tag's eight bytes names no tag either: the program-wide UID another window
// left short, or with a character that is no hex digit, is refused in the same words.
TEST_F(RefusedFrame, ACommandThatNamesNoPickedTagIsNotSentAndTheWindowSaysWhy)
{
    using V = frmQA70NX_ISO15693_UI;
    using R = frmQA70NX_VX40GR_UI;
    using W = frmQA70NX_VX40GR_PWM_UI;
    using G = frmQA70NX_VX40GM_UI;
    // Each window is run with each command and each UID: 5 windows by 6 commands, less the one
    // skipped pair, make 29, and with 4 UIDs 116 clicks.
    const FamilyRow windows[] = {
        Family<V>("VLO2K", tw::win::ISO15693, &V::txt_ISO15693_request, &V::txt_ISO15693_answer),
        Family<R>("VX40GR16K", tw::win::VX40GR, &R::txt_VX40GR_request, &R::txt_VX40GR_answer),
        Family<R>("VX40GR64K_cut1.1", tw::win::VX40GR_REVA, &R::txt_VX40GR_request, &R::txt_VX40GR_answer),
        Family<W>("VX40GR02K-W1", tw::win::VX40GR_PWM, &W::txt_VX40GR_PWM_request, &W::txt_VX40GR_PWM_answer),
        Family<G>("VX40GM02K", tw::win::VX40GM, &G::txt_VX40GM_request, &G::txt_VX40GM_answer),
    };
    using F = Iso15693FamilyWindow;
    const struct {
        const char* what;
        // A pointer to a member of the common base, so one command table serves all the windows.
        QPushButton* F::*button;
        // Whether the address flag is ticked for the click. Select runs with it off, to show that
        // its refusal does not depend on the flag.
        bool addressFlag;
        // The ISO15693 window asks for the address flag and a UID before its Select, in a
        // message box of its own ("addressed mode only").
        const char* notIn = nullptr;
    } commands[] = {
        {"Get System Info", &F::cmdGetSystemInfo, true},
        {"Read Single Block", &F::cmdReadSingleBlock, true},
        {"Read Multiple Blocks", &F::cmdReadMultipleBlocks, true},
        {"Block security status", &F::cmdGetMultipleBlockSecurityStatus, true},
        {"Reset to ready", &F::cmdResetToReady, true},
        {"Select", &F::cmdSelect, false, "VLO2K"},
    };
    // UIDs are held lowest byte first: E00241C2E3A40001 becomes 0100A4E3C24102E0, sixteen digits.
    // The last two rows are that value with its final digit dropped, which fails on length, and
    // with it replaced by G, which has the right length but fails on the digit.
    const struct {
        const char* what;
        const char* uidLsbFirst;
    } picked[] = {
        {"no UID", ""},
        // What the PWM window's "Detected Tag" leaves of a typed "0123".
        {"four digits", "2301"},
        {"fifteen digits", "0100A4E3C24102E"},
        {"a character that is no hex digit", "0100A4E3C24102EG"},
    };
    const QString why = QStringLiteral("NOT SENT : pick a tag in the inventory list first");
    // One tag lies in the field, the one whose UID the damaged values come from, so the refusals
    // are not the effect of an empty field.
    LoadTags({{{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", "E00241C2E3A40001"}}});
    for (const FamilyRow& row : windows) {
        SCOPED_TRACE(row.product);
        tw::OpenProductWindow(QString::fromLatin1(row.product));
        // Casting to the family's base gives null both for a window that was not found and for one
        // of another class, so the assertion below covers both.
        auto* w = qobject_cast<F*>(tw::Windows().find(row.window));
        ASSERT_NE(w, nullptr);
        for (const auto& c : commands) {
            // Compared as QLatin1String because == on two const char pointers would compare
            // addresses and not the text.
            if (c.notIn && QLatin1String(c.notIn) == QLatin1String(row.product))
                continue;
            SCOPED_TRACE(c.what);
            for (const auto& uid : picked) {
                SCOPED_TRACE(uid.what);
                // Cleared before the program-wide UID is set, so that nothing the clearing sets
                // off can overwrite the value under test. The box is empty in all four cases, and
                // just the program-wide value differs.
                w->txtTransponderUID->clear();
                tw::App().gSelectedUidLsbFirst = QString::fromLatin1(uid.uidLsbFirst);
                // Written in both directions, since Select comes after five commands that left the
                // flag ticked in the same window.
                w->chk_Select_Address_flag[1]->setChecked(c.addressFlag);
                // Old content again, put in for every UID because the refusal before emptied this
                // box and left its reason in the answer box.
                row.request(w)->setText(QStringLiteral("0000"));
                row.answer(w)->setText(QStringLiteral("8700"));
                ASSERT_TRUE(sim.ClearTrace());
                dialogs.clear();
                const qsizetype before = w->LogText().size();
                (w->*c.button)->click();
                // On failure the requests that did go out are printed, which shows whether a
                // command left with the flag and no UID.
                EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").isEmpty())
                    << sim.RequestsOf("QA70NXDll_SendReceive").join(' ').toStdString();
                // Unlike a box with bad hex digits, a missing tag is reported without a dialog.
                // That is also why the Select of the VLO2K window, which asks in a message box, is
                // left out.
                EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
                const QString entry = w->LogText().mid(before);
                EXPECT_FALSE(entry.contains(QStringLiteral(">>> "))) << entry.toStdString();
                // Counted and not just looked for, so a reason logged twice fails. The " : " in
                // front asks for the separator behind a title, though the title itself is not
                // checked here.
                EXPECT_EQ(entry.count(QStringLiteral(" : ") + why), 1) << entry.toStdString();
                EXPECT_EQ(row.request(w)->text(), QString()) << "nothing was sent";
                EXPECT_EQ(row.answer(w)->text(), why);
            }
        }
        tw::Windows().close(row.window);
    }
}
