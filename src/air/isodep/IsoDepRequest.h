#pragma once

// The request rows of the ISO-DEP block panel as texts, exactly as the boxes
// hold them (not re-formatted): the I-block, the R-block, the S(DESELECT)
// request and the S(WTX) response, each with its CRC_A box, and the PCB
// options that set and clear bits across the rows (block number b1, DID b4,
// chaining / NACK b5). The pane's boxes show these texts.

#include "air/isodep/IsoDepBlocks.h"
#include "air/isodep/Type4Discovery.h"

#include <QString>
#include <QStringList>

namespace type4a {

// The DID (CID) a DID box's text gives: its low four bits; an empty or non-hex
// text gives 0. CID 15 is reserved by ISO/IEC 14443-4, so 0F is no DID: the
// window refuses it with kReservedDidWarning and keeps the DID it had.
int DidOfText(const QString& text);
inline constexpr int kReservedDid = 0x0F;
inline constexpr const char* kReservedDidWarning =
    "DID 0F is reserved (CID 15, ISO/IEC 14443-4): please choose a DID from 00 to 0E";

class IsoDepRequest {
public:
    explicit IsoDepRequest(const IsoDepAir& air = IsoDepAirA());
    const IsoDepAir& air() const { return *air_; }

    // I-block row: PCB, DID, CLA, INS, P1, P2, LC, data, LE, CRC; it starts as
    // the select of the NDEF application.
    QString iPcb = "02", iDid, cla = "00", ins = "A4", p1 = "04", p2 = "00", lc = "07",
            data = isodep::kNdefApplicationId, le = "00", iCrc = "35C0";
    // R-block row.
    QString rPcb = "A2", rDid, rCrc = "E6D7";
    // S(DESELECT) request row.
    QString sreqPcb = "C2", sreqDid, sreqCrc = "E0B4";
    // S(WTX) response row.
    QString sresPcb = "F2", sresDid, sresWtxm = "00", sresCrc = "1851";
    // txtDIDvalue(1): the DID the DID boxes take while "b4 : with DID" is ticked.
    QString didValue = "00";

    // The block number shown on the toggle ("0" or "1").
    int blockNumber() const { return blockNumber_; }
    bool withDid() const { return withDid_; }
    bool chaining() const { return chaining_; }
    bool nak() const { return nak_; }

    // Each row's CRC box = CRC_A of its joined boxes; a row without a whole
    // byte or with a pair that is not hex keeps its CRC box.
    void UpdateIBlockRequestCRC();
    void UpdateRBlockRequestCRC();
    void UpdateSReqRequestCRC();
    void UpdateSResRequestCRC();
    void UpdateAllCrcs();

    // cmd_Request_PCB_BlockNumber_Click: toggles b1 of the I- and R-block PCBs.
    void ToggleBlockNumber();
    // chkPcbField_Click for "b4 : with DID", "b5 : chaining for I-Block" and
    // "b5 : ACK/NACK (R-Block)". A PCB box that is not hex changes nothing.
    void SetWithDid(bool on);
    void SetChaining(bool on);
    void SetNak(bool on);

    // The blocks as the rows join them (boxes in frame order, then the CRC box
    // where the air interface sends it).
    QString IBlock() const;
    QString RBlock() const;
    QString SReqBlock() const;
    QString SResBlock() const;
    // The I-block row without its CRC box.
    QString IBlockFields() const;
    // The boxes each block is joined from, in frame order (blanks left out): each
    // holds bytes of its own, so each must be whole hex bytes for the block to go.
    QStringList IBlockBoxes() const;
    QStringList RBlockBoxes() const;
    QStringList SReqBlockBoxes() const;
    QStringList SResBlockBoxes() const;

private:
    enum class PcbOption { Did, Chaining, Nak };
    QString withCrc(const QString& fields, const QString& crc) const { return air_->crcBoxInFrame ? fields + crc : fields; }
    QStringList boxesWithCrc(QStringList boxes, const QString& crc) const;
    void recompute(QString& crcBox, const QString& joined) const;
    bool applyPcbOption(PcbOption option);

    const IsoDepAir* air_;
    int blockNumber_ = 0;
    bool withDid_ = false;
    bool chaining_ = false;
    bool nak_ = false;
};

}  // namespace type4a
