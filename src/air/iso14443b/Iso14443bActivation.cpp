#include "air/iso14443b/Iso14443bActivation.h"

#include "air/iso14443b/Iso14443bAnswers.h"
#include "shell/HexText.h"

namespace iso14443b {

quint8 ReqbParam(const std::array<QString, 8>& bits)
{
    quint8 value = 0;
    for (size_t k = 0; k < bits.size(); ++k) {
        bool ok = false;
        const int bit = bits[k].toInt(&ok, 16);
        if (ok && (bit & 1))
            value |= quint8(1u << k);
    }
    return value;
}

QString ReqbParamByte(const std::array<QString, 8>& bits) { return tw::HexFormatN(ReqbParam(bits), 2); }

AtqbView DecodeAtqb(const QString& a)
{
    AtqbView v;
    if (const auto f = CutAtqb(a)) {
        v.decoded = true;
        v.answer = f->answer;
        v.firstByte = f->firstByte;
        v.pupi = f->pupi;
        v.applicationData = f->applicationData;
        v.protocolInfo = f->protocolInfo;
        v.crc = f->crc;
    }
    return v;
}

AttribView DecodeAttrib(const QString& a)
{
    AttribView v;
    const auto f = CutAttrib(a, kAttribEmptyFrameHidden);
    if (!f)
        return v;
    v.answer = f->answer;
    v.mbliCid = f->mbliCid;
    v.mbli = f->mbliCid.left(1);
    v.cid = f->mbliCid.mid(1, 1);
    v.filled = 4;
    if (!f->complete)
        return v;
    v.hlr = f->hlr;
    v.hlrShown = f->withHlr;
    v.crc = f->crc;
    v.filled = 6;
    return v;
}

QString HltbAnswerText(const QString& a) { return tw::Mid(a, 5, 6); }

} // namespace iso14443b
