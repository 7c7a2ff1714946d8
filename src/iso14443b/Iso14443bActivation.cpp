/*
 * Builds the REQB request from its boxes and cuts the ATQB and ATTRIB answers into the fields of a
 * view. Answers are hex text with the length byte at characters 3 and 4 and the data from
 * character 5, counted from 1. A decoder that stops early returns the view with the fields set so
 * far, so callers go by decoded, filled and hlrShown.
 */
#include "iso14443b/Iso14443bActivation.h"

#include "air/iso14443b/Iso14443bFrames.h"
#include "ndef/activation/Iso14443bActivation.h"
#include "shell/HexText.h"

namespace iso14443b {

namespace {

// Characters from..to (1-based, inclusive); nothing when the range is negative.
bool Cut(const QString& text, int from, int to, QString& out)
{
    // A length of 0 passes: 7 to 6 gives 0 characters, while 7 to 5 gives -1 and fails.
    if (to - from + 1 < 0)
        return false;
    out = tw::Mid(text, from, to - from + 1);
    return true;
}

// An ATQB is 50, PUPI (4), application data (4), protocol info (3), CRC_B (2);
// with the status byte the reader's length byte counts 15.
constexpr int kAtqbWithStatus = 0x0F;

} // namespace

QString ReqbParamByte(const std::array<QString, 8>& bits)
{
    int value = 0;
    for (size_t k = 0; k < bits.size(); ++k) {
        bool ok = false;
        const int bit = bits[k].toInt(&ok, 16);
        // Text that is no hex number leaves its bit 0. bits[0] is the lowest bit: ones at 0 and 3
        // give 1 + 8 = 9, "09".
        if (ok && (bit & 1))
            value |= 1 << k;
    }
    return tw::HexFormatN(value, 2);
}

QString ReqbRequest(const QString& afi, const std::array<QString, 8>& bits)
{
    return QStringLiteral("05") + ndefb::ReqbAfiByte(afi) + ReqbParamByte(bits);
}

AtqbView DecodeAtqb(const QString& a)
{
    AtqbView v;
    bool ok = false;
    const int length = tw::Mid(a, 3, 2).toInt(&ok, 16);
    if (!CleanShortRangeAnswer(a) || !ok || length < kAtqbWithStatus)
        return v;
    v.decoded = true;
    v.answer = tw::Mid(a, 5, 32);
    v.firstByte = tw::Mid(a, 5, 2);
    v.pupi = tw::Mid(a, 7, 8);
    v.applicationData = tw::Mid(a, 15, 8);
    v.protocolInfo = tw::Mid(a, 23, 6);
    v.crc = tw::Mid(a, 29, 4);
    return v;
}

AttribView DecodeAttrib(const QString& a)
{
    AttribView v;
    if (!CleanShortRangeAnswer(a))
        return v;
    const int l = static_cast<int>(a.size());
    const bool plain = l == 12;  // MBLI / CID, CRC_B, status: no higher-layer response
    if (!Cut(a, 5, plain ? 10 : l - 2, v.answer))
        return v;
    v.mbliCid = tw::Mid(a, 5, 2);
    v.mbli = tw::Mid(a, 5, 1);
    v.cid = tw::Mid(a, 6, 1);
    v.filled = 4;
    if (plain) {
        v.filled = 6;
        v.crc = tw::Mid(a, 7, 4);
        return v;
    }
    // With 14 characters the response is 7 to 8, the CRC 9 to 12 and the status the last two.
    if (!Cut(a, 7, l - 6, v.hlr))
        return v;
    v.hlrShown = true;
    v.filled = 5;
    if (!Cut(a, l - 5, l - 2, v.crc))
        return v;
    v.filled = 6;
    return v;
}

QString HltbAnswerText(const QString& a) { return tw::Mid(a, 5, 6); }

} // namespace iso14443b
