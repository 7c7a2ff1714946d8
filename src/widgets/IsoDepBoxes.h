#pragma once

// The boxes of the ISO-DEP request and answer rows, written from the block
// layer's state: every window with the block panel shows its rows this way.

#include "air/isodep/IsoDepEngine.h"
#include "air/isodep/IsoDepRequest.h"

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QObject;
class QRadioButton;

namespace type4a {

// The boxes of the request and answer rows and the rows' send buttons, named
// as the windows with the block panel name them.
struct IsoDepRowControls {
    std::array<QLineEdit*, 10> iBlockRequest{};  // PCB, DID, CLA, INS, P1, P2, LC, data, LE, CRC
    std::array<QLineEdit*, 3> rBlockRequest{};   // PCB, DID, CRC
    std::array<QLineEdit*, 3> sReqRequest{};     // S(DESELECT) request: PCB, DID, CRC
    std::array<QLineEdit*, 4> sResRequest{};     // S(WTX) response: PCB, DID, WTXM, CRC
    std::array<QLineEdit*, 6> iBlockAnswer{};    // PCB, DID, data, SW1, SW2, CRC
    std::array<QLineEdit*, 3> rBlockAnswer{};    // PCB, DID, CRC
    std::array<QLineEdit*, 3> sResAnswer{};      // the card's S(DESELECT): PCB, DID, CRC
    std::array<QLineEdit*, 4> sReqAnswer{};      // the card's S(WTX): PCB, DID, WTXM, CRC
    QPushButton* cmdSendReceive_Iblock = nullptr;
    QPushButton* cmdSendReceive_Rblock = nullptr;
    QPushButton* cmdSendReceive_S_DSLT_REQ = nullptr;
    QPushButton* cmdSendReceive_S_WTX_RES = nullptr;
};

// The request rows written from the request: I-block PCB, DID, CLA, INS, P1,
// P2, LC, data, LE, CRC (the data box masked while the instruction carries a
// password); R-block and S(DESELECT) PCB, DID, CRC; S(WTX) response PCB, DID,
// WTXM, CRC.
void ShowRequestRows(const IsoDepRequest& q, const IsoDepRowControls& c);
// Which request boxes a window reads back into the request besides PCB, the
// APDU and WTXM: the type-4A pane its CRC boxes (they go on air with the
// block); the NFC-B window, whose reader adds the CRC_B, its DID boxes while
// the blocks carry a DID.
struct RequestBoxesRead {
    bool crcs;
    bool didsWithDid;
};
// The boxes' texts back into the request. A masked data box still holds the
// password the user typed: masking hides it on screen, it does not replace it.
void ReadRequestRows(IsoDepRequest& q, const IsoDepRowControls& c, const RequestBoxesRead& read);
// The answer rows: I-block PCB, DID, data, SW1, SW2, CRC; R-block and
// S(DESELECT) PCB, DID, CRC; the card's S(WTX) PCB, DID, WTXM, CRC.
void ShowAnswerRows(const AnswerRows& a, const IsoDepRowControls& c);

// An option of the block panel chosen (switched on): what the boxes hold goes
// back into the request first, the choice is made on it, and the rows show the
// state it left. The connection lives as long as `context`.
void ConnectChoice(QRadioButton* option, QObject* context, std::function<void()> readBoxes,
                   std::function<void()> choice, std::function<void()> showState);

}  // namespace type4a
