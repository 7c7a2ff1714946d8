#include "IsoDepBoxes.h"

#include <QLineEdit>

#include "shell/SetIfChanged.h"

namespace type4a {

namespace {

template <size_t N>
void Fill(const std::array<QLineEdit*, N>& boxes, const std::array<QString, N>& texts)
{
    for (size_t k = 0; k < N; ++k)
        tw::SetTextIfChanged(boxes[k], texts[k]);
}

}  // namespace

void ShowRequestRows(const IsoDepRequest& q, const std::array<QLineEdit*, 10>& i, const std::array<QLineEdit*, 3>& r,
                     const std::array<QLineEdit*, 3>& sreq, const std::array<QLineEdit*, 4>& sres)
{
    Fill<10>(i, {q.iPcb, q.iDid, q.cla, q.ins, q.p1, q.p2, q.lc, q.data, q.le, q.iCrc});
    i[7]->setEchoMode(CarriesPassword(q.ins) ? QLineEdit::Password : QLineEdit::Normal);
    Fill<3>(r, {q.rPcb, q.rDid, q.rCrc});
    Fill<3>(sreq, {q.sreqPcb, q.sreqDid, q.sreqCrc});
    Fill<4>(sres, {q.sresPcb, q.sresDid, q.sresWtxm, q.sresCrc});
}

void ShowAnswerRows(const AnswerRows& a, const std::array<QLineEdit*, 6>& i, const std::array<QLineEdit*, 3>& r,
                    const std::array<QLineEdit*, 3>& sres, const std::array<QLineEdit*, 4>& sreq)
{
    Fill<6>(i, {a.iblock.pcb, a.iblock.did, a.iblock.data, a.iblock.sw1, a.iblock.sw2, a.iblock.crc});
    Fill<3>(r, {a.rblock.pcb, a.rblock.did, a.rblock.crc});
    Fill<3>(sres, {a.sres.pcb, a.sres.did, a.sres.crc});
    Fill<4>(sreq, {a.sreq.pcb, a.sreq.did, a.sreq.wtxm, a.sreq.crc});
}

}  // namespace type4a
