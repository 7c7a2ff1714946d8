// The NDEF decoder over any bytes, in both listing forms: it stops, lists at
// most its record limit and never reads outside the message. What the encoders write from any text
// decodes whole.

#include "FuzzInput.h"
#include "codec/NdefBytes.h"
#include "codec/NdefDecoder.h"
#include "codec/NdefEncoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    twfuzz::FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const std::string raw = in.rest();
    if (mode & 1) {
        // Bytes from a tag.
        const QString hex = ndef::HexOf(QByteArray::fromStdString(raw));
        const ndef::DecodeResult r = ndef::DecodeNdefMessage(hex);
        TWFUZZ_CHECK(r.records <= ndef::kMaxListedRecords, hex.toStdString());
        // The NFC-B window's form walks the same records and may end sooner.
        const ndef::DecodeResult c = ndef::DecodeNdefMessage(hex, ndef::ListingForm::Compact);
        TWFUZZ_CHECK(c.records <= r.records, hex.toStdString());
        // What a person pastes: blanks, lower case, stray characters.
        QString pasted = twfuzz::Latin1(raw);
        ndef::NDEFMessageDecoding(pasted);
        return 0;
    }
    // Round trips through the encoders.
    const QString text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    ndef::EncodeResult e;
    switch ((mode >> 1) % 4) {
    case 0: e = ndef::NDEFMessageFormating_TEXT(text); break;
    case 1: e = ndef::NDEFMessageFormating_URI(text); break;
    case 2: e = ndef::NDEFMessageFormating_MIME(text, QStringLiteral("text/plain"), false); break;
    default: e = ndef::NDEFMessageFormating_SmartPoster(text, QStringLiteral("tel:0123"), QString()); break;
    }
    if (!e.ok())
        return 0;
    const ndef::DecodeResult r = ndef::DecodeNdefMessage(e.hex);
    TWFUZZ_CHECK(r.stop == ndef::DecodeStop::EndOfData || r.stop == ndef::DecodeStop::VcardLineWithoutColon,
                 e.hex.toStdString());
    TWFUZZ_CHECK(r.records >= 1, e.hex.toStdString());
    return 0;
}
