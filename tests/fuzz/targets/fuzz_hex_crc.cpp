// The hex and CRC helpers over any text: hex that reads back writes the same
// digits, a number written as Basic writes it reads back to itself, a CRC_A
// appended to its bytes leaves the residue 0000, and CRC_B is the CRC-16 of
// ISO/IEC 13239 computed the other way.

#include "FuzzInput.h"
#include "shell/Crc.h"
#include "shell/HexText.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    twfuzz::FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const std::string raw = in.rest();
    const QString text = twfuzz::Latin1(raw);

    bool ok = false;
    const QByteArray bytes = tw::HexToBytes(text, &ok);
    if (ok) {
        // A lone last character is ignored whatever it is; the pairs before
        // it are hex digits (upper-cased only then: "ß" upper-cases to "SS").
        QString digits = tw::RemoveBlanks(text);
        digits.truncate(digits.size() / 2 * 2);
        digits = digits.toUpper();
        TWFUZZ_CHECK(tw::BytesToHex(bytes) == digits, raw);
        const QString crcA = tw::CRC_A_OfHexString(digits);
        TWFUZZ_CHECK(crcA.size() == 4, raw);
        if (!digits.isEmpty()) {
            TWFUZZ_CHECK(tw::CRC_A_OfHexString(digits + crcA) == "0000", raw);
            TWFUZZ_CHECK(tw::CRC_B_OfHexString(digits) == tw::CRC16_HexString(digits), raw);
            TWFUZZ_CHECK(tw::CRC_A_OfBytes(bytes, static_cast<qint32>(bytes.size())) == crcA, raw);
        }
    } else {
        TWFUZZ_CHECK(bytes.isEmpty(), raw);
    }
    tw::CRC16_HexString(text);
    tw::CRC_B_OfHexString(text);
    tw::CRC_A_OfBytes(QByteArray::fromStdString(raw), static_cast<qint32>(mode) - 8);

    const qint32 v = tw::VbTextToLong(text, &ok);
    if (ok)
        TWFUZZ_CHECK(tw::VbTextToLong("&h" + tw::VbHex(v)) == v, raw);
    const qint32 h = tw::HexValue(text, &ok);
    if (ok) {
        TWFUZZ_CHECK(tw::HexValue(tw::VbHex(h)) == h, raw);
        TWFUZZ_CHECK(tw::HexFormatN(h, 1 + mode % 8).size() >= 1 + mode % 8, raw);
    }
    tw::IsHexText(text);
    tw::Mid(text, static_cast<int8_t>(mode), static_cast<int8_t>(mode) / 3);

    // Any double, NaN and infinities included, converts with a defined result.
    double d = 0;
    if (raw.size() >= sizeof d) {
        std::memcpy(&d, raw.data(), sizeof d);
        const qint32 n = tw::CLngRound(d, &ok);
        if (ok)
            TWFUZZ_CHECK(std::fabs(static_cast<double>(n) - d) <= 0.5, raw);
    }
    return 0;
}
