#include "air/iso14443b/Iso14443bAnswers.h"

#include <algorithm>

#include "shell/HexText.h"

namespace iso14443b {

namespace {

bool CleanFrame(const QString& answer)
{
    return answer.startsWith(QLatin1String("80")) && answer.endsWith(QLatin1String("00")) && answer.size() >= 4;
}

// An ATQB is 12 bytes (13 extended), its CRC_B and the status byte: an answer
// shorter than that (the empty answer 8000 too) holds none.
constexpr int kAtqbAnswerLength = 0x0F;

// 80, length, MBLI / CID, CRC_B, status: an ATTRIB answer with no higher-layer response.
constexpr int kPlainAttribChars = 12;
// 80, length and the status byte.
constexpr int kFramingChars = 6;

}  // namespace

QString ReqbAfiByte(const QString& afi)
{
    bool ok = false;
    const int value = afi.trimmed().toInt(&ok, 16);
    return tw::HexFormatN(ok ? (value & 0xFF) : 0, 2);
}

QString ReqbRequest(const QString& afi, quint8 param)
{
    return QStringLiteral("05") + ReqbAfiByte(afi) + tw::HexFormatN(param, 2);
}

std::optional<AtqbFields> CutAtqb(const QString& a)
{
    if (!CleanFrame(a) || tw::HexValue(tw::Mid(a, 3, 2)) < kAtqbAnswerLength)
        return std::nullopt;
    return AtqbFields{tw::Mid(a, 5, 32), tw::Mid(a, 5, 2),  tw::Mid(a, 7, 8),
                      tw::Mid(a, 15, 8), tw::Mid(a, 23, 6), tw::Mid(a, 29, 4)};
}

std::optional<AttribFields> CutAttrib(const QString& a, const AttribRule& rule)
{
    if (!CleanFrame(a))
        return std::nullopt;
    const int l = static_cast<int>(a.size());
    if (l < kFramingChars && !rule.emptyFrameShown)
        return std::nullopt;
    AttribFields f;
    f.mbliCid = tw::Mid(a, 5, 2);
    if (l == kPlainAttribChars) {
        f.answer = tw::Mid(a, 5, 6);
        f.crc = tw::Mid(a, 7, 4);
        f.complete = true;
        return f;
    }
    f.answer = tw::Mid(a, 5, std::max(0, l - kFramingChars));
    // Under 12 characters no CRC_B follows the first byte: the answer stops
    // short of the higher-layer response.
    if (l < kPlainAttribChars)
        return f;
    f.hlr = tw::Mid(a, 7, l - kPlainAttribChars);
    f.crc = tw::Mid(a, l - 5, 4);
    f.withHlr = true;
    f.complete = true;
    return f;
}

}  // namespace iso14443b
