#include "air/isodep/IsoDepRequest.h"

#include "air/isodep/IsoDepBlocks.h"
#include "shell/HexText.h"

namespace type4a {

int DidOfText(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    return text.isEmpty() || !ok ? 0 : (value & 0x0F);
}


namespace {

constexpr int kBlockNumberBit = 0x01;
constexpr int kDidBit = 0x08;
constexpr int kChainingBit = 0x10;  // the NACK bit of an R-block

QString Pcb(int value) { return tw::HexFormatN(value & 0xFF, 2); }

int WithBit(int value, int bit, bool on) { return on ? value | bit : value & ~bit; }

}  // namespace

IsoDepRequest::IsoDepRequest(const IsoDepAir& air)
    : iCrc(air.startCrcs[0]), rCrc(air.startCrcs[1]), sreqCrc(air.startCrcs[2]), sresCrc(air.startCrcs[3]), air_(&air)
{
}

void IsoDepRequest::recompute(QString& crcBox, const QString& joined) const
{
    if (const auto crc = RowCrc(joined, *air_))
        crcBox = *crc;
    else if (!air_->keepsCrcBoxOnError)
        crcBox.clear();
}

QString IsoDepRequest::IBlockFields() const { return iPcb + iDid + cla + ins + p1 + p2 + lc + data + le; }
QString IsoDepRequest::IBlock() const { return withCrc(IBlockFields(), iCrc); }
QString IsoDepRequest::RBlock() const { return withCrc(rPcb + rDid, rCrc); }
QString IsoDepRequest::SReqBlock() const { return withCrc(sreqPcb + sreqDid, sreqCrc); }
QString IsoDepRequest::SResBlock() const { return withCrc(sresPcb + sresDid + sresWtxm, sresCrc); }

QStringList IsoDepRequest::boxesWithCrc(QStringList boxes, const QString& crc) const
{
    if (air_->crcBoxInFrame)
        boxes << crc;
    for (QString& box : boxes)
        box.remove(u' ');
    return boxes;
}

QStringList IsoDepRequest::IBlockBoxes() const
{
    return boxesWithCrc({iPcb, iDid, cla, ins, p1, p2, lc, data, le}, iCrc);
}
QStringList IsoDepRequest::RBlockBoxes() const { return boxesWithCrc({rPcb, rDid}, rCrc); }
QStringList IsoDepRequest::SReqBlockBoxes() const { return boxesWithCrc({sreqPcb, sreqDid}, sreqCrc); }
QStringList IsoDepRequest::SResBlockBoxes() const { return boxesWithCrc({sresPcb, sresDid, sresWtxm}, sresCrc); }

void IsoDepRequest::UpdateIBlockRequestCRC() { recompute(iCrc, IBlockFields()); }
void IsoDepRequest::UpdateRBlockRequestCRC() { recompute(rCrc, rPcb + rDid); }
void IsoDepRequest::UpdateSReqRequestCRC() { recompute(sreqCrc, sreqPcb + sreqDid); }
void IsoDepRequest::UpdateSResRequestCRC() { recompute(sresCrc, sresPcb + sresDid + sresWtxm); }

void IsoDepRequest::UpdateAllCrcs()
{
    UpdateIBlockRequestCRC();
    UpdateRBlockRequestCRC();
    UpdateSReqRequestCRC();
    UpdateSResRequestCRC();
}

void IsoDepRequest::ToggleBlockNumber()
{
    const auto i = HexNumber(iPcb);
    const auto r = HexNumber(rPcb);
    if (!i || !r)
        return;  // a PCB that is not hex: nothing changes
    blockNumber_ ^= 1;
    iPcb = Pcb(WithBit(*i, kBlockNumberBit, blockNumber_));
    rPcb = Pcb(WithBit(*r, kBlockNumberBit, blockNumber_));
    UpdateAllCrcs();
}

// chkPcbField_Click: only the bits of the option clicked change; the four
// PCBs are written back as two digits and the four CRCs recomputed.
bool IsoDepRequest::applyPcbOption(PcbOption option)
{
    const auto i = HexNumber(iPcb), r = HexNumber(rPcb), q = HexNumber(sreqPcb), s = HexNumber(sresPcb);
    if (!i || !r || !q || !s)
        return false;
    int iv = *i, rv = *r, qv = *q, sv = *s;
    switch (option) {
    case PcbOption::Did: {
        iv = WithBit(iv, kDidBit, withDid_);
        rv = WithBit(rv, kDidBit, withDid_);
        qv = WithBit(qv, kDidBit, withDid_);
        sv = WithBit(sv, kDidBit, withDid_);
        const QString did = withDid_ ? didValue : QString();
        iDid = rDid = sreqDid = sresDid = did;
        break;
    }
    case PcbOption::Chaining: iv = WithBit(iv, kChainingBit, chaining_); break;
    case PcbOption::Nak: rv = WithBit(rv, kChainingBit, nak_); break;
    }
    iPcb = Pcb(iv);
    rPcb = Pcb(rv);
    sreqPcb = Pcb(qv);
    sresPcb = Pcb(sv);
    UpdateAllCrcs();
    return true;
}

void IsoDepRequest::SetWithDid(bool on)
{
    const bool before = withDid_;
    withDid_ = on;
    if (!applyPcbOption(PcbOption::Did))
        withDid_ = before;
}

void IsoDepRequest::SetChaining(bool on)
{
    const bool before = chaining_;
    chaining_ = on;
    if (!applyPcbOption(PcbOption::Chaining))
        chaining_ = before;
}

void IsoDepRequest::SetNak(bool on)
{
    const bool before = nak_;
    nak_ = on;
    if (!applyPcbOption(PcbOption::Nak))
        nak_ = before;
}

}  // namespace type4a
