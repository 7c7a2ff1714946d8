#pragma once

// The seam between the type-4A tag window (its ISO14443-A activation layer,
// its shared exchange area, log and reader link) and the ISO-DEP block layer
// that fills its "NFC TYPE 4A TAG" pane.
//
// The window implements Type4AWindowHost and hands it to the pane when it
// creates it; the pane implements Type4APane. The window never reaches inside
// the pane's controls and the pane never reaches inside the window's: what
// each needs of the other is listed here.
//
//     frmQA70NX_ZT52B_UI window;            // creates its pane through CreateType4APane
//     window.host().log().ExchangeLogEntry(...);
//     window.host().link().DEMO_QA70NX_A_reconnect_iso14443A();

#include <QString>

#include <memory>

class QLineEdit;
class QWidget;

namespace tw {
class BusyState;
class ExchangeLog;
class ReaderLink;
}  // namespace tw

namespace type4a {

// What the block layer needs of the window.
class Type4AWindowHost {
public:
    virtual ~Type4AWindowHost() = default;

    // The window's log (every exchange of the pane is logged here), its busy
    // state (a pane command holds a tw::BusyGuard on it for its run) and its
    // reader link (reconnect on DllStatus 5, logged selects, RF off).
    virtual tw::ExchangeLog& log() = 0;
    virtual tw::BusyState& busy() = 0;
    virtual tw::ReaderLink& link() = 0;

    // Enables or disables the window's command controls (the activation
    // pane's and, through Type4APane::EnableControls, the block pane's). A pane
    // command calls it with false first and with true when it ends.
    virtual void EnableButtons(bool enabled) = 0;
    // Shows or hides the window's "stop" while a block command runs.
    virtual void ShowStop(bool shown) = 0;

    // The shared exchange area: the frame-name box (the log label of the
    // current frame), the request box and the reader's answer box.
    virtual QLineEdit* txtFrameName() = 0;
    virtual QLineEdit* txtRequestFrame() = 0;
    virtual QLineEdit* txtAnswerFrame() = 0;

    // The DID shared by the activation pane's DID box, the RATS CID digit and
    // the PPS start byte: two hex digits, "00" to "0F".
    virtual QString DidValue() const = 0;

    // Runs the complete activation of the single tag in the field (RF off and
    // on, anticollision, RATS, PPS as the window's options say; the data rates
    // switched; the block number set back to 0; the NFC pane shown). Returns
    // true when the tag ended in the ISO14443-4 protocol state.
    virtual bool CompleteActivation() = 0;

    // Shows the NFC type 4A pane (as the pane button "NFC TYPE 4A TAG").
    virtual void ShowNfcPane() = 0;

    // Largest Le of one Read Binary: 246 with long frames, else 32 (set by the
    // window's Load before the pane's Load runs).
    virtual int giMaxReadLength() const = 0;

    // The product reference the window was opened for ("ZT52B64", "PLIX2KL" ...).
    virtual QString Reference() const = 0;

    // Why no block may go out: the last activation met tags answering together and
    // no SELECT has picked one since. Empty while a tag may answer.
    virtual QString CollidedActivationRefusal() const { return {}; }
};

// What the window needs of the block layer.
class Type4APane {
public:
    virtual ~Type4APane() = default;

    // The pane's own widget; the window places it in its NFC type 4A page.
    virtual QWidget* widget() = 0;

    // The block layer's part of the window's Load, run once the window has set
    // up its own part (reader configured, giMaxReadLength set): the command
    // preset "NDEF Tag Application Select", the system-file layout of the
    // reference, the analysis grids.
    virtual void Load() = 0;

    // The block pane's part of the window's EnableButtons.
    virtual void EnableControls(bool enabled) = 0;

    // The DID boxes changed (the window's DID box lost focus): tick "b4 : with
    // DID" when the value is above 0 (a value of 0 never unticks it), copy the
    // DID into the request DID boxes while it is ticked, and recompute the
    // request CRCs.
    virtual void DidChanged(const QString& didTwoDigits) = 0;

    // The block-number toggle: true while it reads "1"; SetBlockNumberZero
    // sets it back to "0" as its own click would.
    virtual bool BlockNumberIsOne() const = 0;
    virtual void SetBlockNumberZero() = 0;

    // The window's expert-feature toggle shows or hides the block layer's
    // expert controls with its own.
    virtual void ShowExpertControls(bool /*shown*/) {}

    // The window unloads: close the windows the pane opened that must go with
    // it (the Type 4A NDEF window).
    virtual void Unload() = 0;
};

// Makes the block layer's pane for a window. Until the block layer is built,
// it returns nullptr and the NFC type 4A page stays an empty container.
std::unique_ptr<Type4APane> CreateType4APane(Type4AWindowHost& host, QWidget* parent);

}  // namespace type4a
