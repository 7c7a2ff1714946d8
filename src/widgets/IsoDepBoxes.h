#pragma once

// The boxes of the ISO-DEP request and answer rows, written from the block
// layer's state: every window with the block panel shows its rows this way.

#include "air/isodep/IsoDepEngine.h"
#include "air/isodep/IsoDepRequest.h"

#include <array>
#include <functional>

class QLineEdit;
class QObject;
class QRadioButton;

namespace type4a {

// I-block PCB, DID, CLA, INS, P1, P2, LC, data, LE, CRC (the data box masked
// while the instruction carries a password); R-block and S(DESELECT) PCB, DID,
// CRC; S(WTX) response PCB, DID, WTXM, CRC.
void ShowRequestRows(const IsoDepRequest& q, const std::array<QLineEdit*, 10>& i, const std::array<QLineEdit*, 3>& r,
                     const std::array<QLineEdit*, 3>& sreq, const std::array<QLineEdit*, 4>& sres);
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
void ReadRequestRows(IsoDepRequest& q, const std::array<QLineEdit*, 10>& i, const std::array<QLineEdit*, 3>& r,
                     const std::array<QLineEdit*, 3>& sreq, const std::array<QLineEdit*, 4>& sres,
                     const RequestBoxesRead& read);
// I-block PCB, DID, data, SW1, SW2, CRC; R-block and S(DESELECT) PCB, DID,
// CRC; the card's S(WTX) PCB, DID, WTXM, CRC.
void ShowAnswerRows(const AnswerRows& a, const std::array<QLineEdit*, 6>& i, const std::array<QLineEdit*, 3>& r,
                    const std::array<QLineEdit*, 3>& sres, const std::array<QLineEdit*, 4>& sreq);

// An option of the block panel chosen (switched on): what the boxes hold goes
// back into the request first, the choice is made on it, and the rows show the
// state it left. The connection lives as long as `context`.
void ConnectChoice(QRadioButton* option, QObject* context, std::function<void()> readBoxes,
                   std::function<void()> choice, std::function<void()> showState);

}  // namespace type4a
