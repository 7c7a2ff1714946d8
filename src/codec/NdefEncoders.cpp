#include "codec/NdefEncoders.h"

#include "codec/NdefBytes.h"
#include "codec/NdefRecord.h"
#include "codec/UriIdentifierCodes.h"

namespace ndef {
namespace {

const QByteArray kTypeText("T");
const QByteArray kTypeUri("U");
const QByteArray kTypeSmartPoster("Sp");

// Text record payload: the status byte says UTF-8 (bit 7 clear) and gives
// the length of the language code that follows (bits 5-0).
QByteArray TextPayload(const char* language, const QString& text)
{
    QByteArray payload;
    payload.append(char(qstrlen(language) & 0x3F));
    payload.append(language);
    payload.append(TextBytes(text));
    return payload;
}

QByteArray UriPayload(const QString& uri)
{
    const UriPrefixMatch match = MatchUriPrefix(uri);
    QByteArray payload;
    payload.append(char(match.code));
    payload.append(TextBytes(uri.mid(match.prefixLength)));
    return payload;
}

EncodeResult AsHex(const RecordBytes& record)
{
    if (!record.ok())
        return {{}, record.error};
    return {HexOf(record.bytes), NdefError::None};
}

// A nested record of a Smart Poster: MB on the first nested record, ME on the
// last unless trailing records follow (they bring their own ME).
struct Nested {
    QByteArray type;
    QByteArray payload;
};

EncodeResult SmartPoster(const std::array<Nested, 2>& ordered, const std::array<bool, 2>& present,
                         const QString& trailingRecordsHex)
{
    bool ok = false;
    const QByteArray trailing = BytesOfHex(trailingRecordsHex, &ok);
    if (!ok)
        return {{}, NdefError::HexFieldInvalid};
    int first = -1, last = -1;
    for (int i = 0; i < 2; ++i) {
        if (present[size_t(i)]) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    QByteArray posterPayload;
    for (int i = 0; i < 2; ++i) {
        if (!present[size_t(i)])
            continue;
        quint8 flags = 0;
        if (i == first)
            flags |= kFlagMB;
        if (i == last && trailing.isEmpty())
            flags |= kFlagME;
        const RecordBytes nested = BuildRecord(flags, Tnf::WellKnown, ordered[size_t(i)].type,
                                               ordered[size_t(i)].payload);
        posterPayload.append(nested.bytes);
    }
    posterPayload.append(trailing);
    return AsHex(BuildRecord(kFlagMB | kFlagME, Tnf::WellKnown, kTypeSmartPoster, posterPayload));
}

} // namespace

EncodeResult NDEFMessageFormating_TEXT(const QString& strMessageText)
{
    return AsHex(BuildRecord(kFlagMB | kFlagME, Tnf::WellKnown, kTypeText, TextPayload("en", strMessageText)));
}

EncodeResult NDEFMessageFormating_URI(const QString& strMessageUri)
{
    return AsHex(BuildRecord(kFlagMB | kFlagME, Tnf::WellKnown, kTypeUri, UriPayload(strMessageUri)));
}

EncodeResult NDEFMessageFormating_SmartPoster(const QString& strNdefMessageSpText,
                                              const QString& strNdefMessageSpUri,
                                              const QString& trailingRecordsHex)
{
    return SmartPoster({Nested{kTypeUri, UriPayload(strNdefMessageSpUri)},
                        Nested{kTypeText, TextPayload("en", strNdefMessageSpText)}},
                       {!strNdefMessageSpUri.isEmpty(), !strNdefMessageSpText.isEmpty()},
                       trailingRecordsHex);
}

EncodeResult NDEFMessageFormating_SmartPosterJa(const QString& strNdefMessageSpText,
                                                const QString& strNdefMessageSpUri,
                                                const QString& trailingRecordsHex)
{
    return SmartPoster({Nested{kTypeText, TextPayload("ja", strNdefMessageSpText)},
                        Nested{kTypeUri, UriPayload(strNdefMessageSpUri)}},
                       {!strNdefMessageSpText.isEmpty(), !strNdefMessageSpUri.isEmpty()},
                       trailingRecordsHex);
}

EncodeResult NDEFMessageFormating_MIME(const QString& payloadText, const QString& typeText, bool external)
{
    return AsHex(BuildRecord(kFlagMB | kFlagME, external ? Tnf::External : Tnf::Media, TextBytes(typeText),
                             TextBytes(payloadText)));
}

EncodeResult NDEFMessageFormating_VCARD(const VcardFields& fields, const QDateTime& revision)
{
    return AsHex(BuildRecord(kFlagMB | kFlagME, Tnf::Media, QByteArray(kVcardMediaType),
                             TextBytes(VcardText(fields, revision))));
}

EncodeResult NDEFMessageFormating_VCARDfile(const QString& vcardHex)
{
    bool ok = false;
    const QByteArray payload = BytesOfHex(vcardHex, &ok);
    if (!ok)
        return {{}, NdefError::HexFieldInvalid};
    return AsHex(BuildRecord(kFlagMB | kFlagME, Tnf::Media, QByteArray(kVcardMediaType), payload));
}

EncodeResult NDEFMessageFormating_BTpairing(const BtPairingFields& fields)
{
    const OobPayload oob = BluetoothOobPayload(fields);
    if (!oob.ok())
        return {{}, oob.error};
    return AsHex(BuildRecord(kFlagMB | kFlagME, Tnf::Media, QByteArray(kBluetoothOobMediaType), oob.bytes));
}

} // namespace ndef
