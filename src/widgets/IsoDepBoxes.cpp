/*
 * Moves text between the ISO-DEP request and answer structures and the rows of line edits,
 * matching the two by array position alone. A choice in the panel runs the full circle: the boxes
 * are read into the request, the request is changed, and the rows are written again.
 */
#include "widgets/IsoDepBoxes.h"

#include <QLineEdit>
#include <QRadioButton>

#include <tuple>

#include "shell/SetIfChanged.h"

namespace type4a {

namespace {

// N must equal the box array's size, but a shorter list of texts still compiles and blanks the
// last boxes.
template <size_t N>
void Fill(const std::array<QLineEdit*, N>& boxes, const std::array<QString, N>& texts)
{
    for (size_t k = 0; k < N; ++k)
        tw::SetTextIfChanged(boxes[k], texts[k]);
}

}  // namespace

void ShowRequestRows(const IsoDepRequest& q, const IsoDepRowControls& c)
{
    // The names refer to the arrays in `c`; nothing is copied.
    const auto& [i, r, sreq, sres] = std::tie(c.iBlockRequest, c.rBlockRequest, c.sReqRequest, c.sResRequest);
    Fill<10>(i, {q.iPcb, q.iDid, q.cla, q.ins, q.p1, q.p2, q.lc, q.data, q.le, q.iCrc});
    i[7]->setEchoMode(CarriesPassword(q.ins) ? QLineEdit::Password : QLineEdit::Normal);
    Fill<3>(r, {q.rPcb, q.rDid, q.rCrc});
    Fill<3>(sreq, {q.sreqPcb, q.sreqDid, q.sreqCrc});
    Fill<4>(sres, {q.sresPcb, q.sresDid, q.sresWtxm, q.sresCrc});
}

void ReadRequestRows(IsoDepRequest& q, const IsoDepRowControls& c, const RequestBoxesRead& read)
{
    const auto& [i, r, sreq, sres] = std::tie(c.iBlockRequest, c.rBlockRequest, c.sReqRequest, c.sResRequest);
    q.iPcb = i[0]->text();
    q.cla = i[2]->text();
    q.ins = i[3]->text();
    q.p1 = i[4]->text();
    q.p2 = i[5]->text();
    q.lc = i[6]->text();
    q.data = i[7]->text();
    q.le = i[8]->text();
    q.rPcb = r[0]->text();
    q.sreqPcb = sreq[0]->text();
    q.sresPcb = sres[0]->text();
    q.sresWtxm = sres[2]->text();
    if (read.crcs) {
        q.iCrc = i[9]->text();
        q.rCrc = r[2]->text();
        q.sreqCrc = sreq[2]->text();
        q.sresCrc = sres[3]->text();
    }
    // Without a DID in the blocks, the request keeps the DID texts it had.
    if (read.didsWithDid && q.withDid()) {
        q.iDid = i[1]->text();
        q.rDid = r[1]->text();
        q.sreqDid = sreq[1]->text();
        q.sresDid = sres[1]->text();
    }
}

void ShowAnswerRows(const AnswerRows& a, const IsoDepRowControls& c)
{
    // S(DESELECT) comes first here with three boxes, S(WTX) second with four, as in the request
    // rows, though sres and sreq swap roles.
    const auto& [i, r, sres, sreq] = std::tie(c.iBlockAnswer, c.rBlockAnswer, c.sResAnswer, c.sReqAnswer);
    Fill<6>(i, {a.iblock.pcb, a.iblock.did, a.iblock.data, a.iblock.sw1, a.iblock.sw2, a.iblock.crc});
    Fill<3>(r, {a.rblock.pcb, a.rblock.did, a.rblock.crc});
    Fill<3>(sres, {a.sres.pcb, a.sres.did, a.sres.crc});
    Fill<4>(sreq, {a.sreq.pcb, a.sreq.did, a.sreq.wtxm, a.sreq.crc});
}

void ConnectChoice(QRadioButton* option, QObject* context, std::function<void()> readBoxes,
                   std::function<void()> choice, std::function<void()> showState)
{
    // Switching options toggles two buttons, one off and one on; only the one going on acts.
    // Reading comes first because showState may overwrite typed text.
    QObject::connect(option, &QRadioButton::toggled, context, [=](bool on) {
        if (!on)
            return;
        readBoxes();
        choice();
        showState();
    });
}

}  // namespace type4a
