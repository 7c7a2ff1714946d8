#pragma once

#include <QDateTime>
#include <QString>

#include "codec/BluetoothOob.h"
#include "codec/NdefErrors.h"
#include "codec/VcardText.h"

// The record encoders: each turns the fields a user filled in into one NDEF
// record with MB and ME set, i.e. a complete one-record message, as upper-case
// hex text. They keep no state and show nothing; a refusal comes back as an
// error value whose text the caller shows.
namespace ndef {

struct EncodeResult {
    QString hex;
    NdefError error = NdefError::None;
    bool ok() const { return error == NdefError::None; }
};

// Well-known "T": status byte 02 (UTF-8, two-byte language), "en", the text.
EncodeResult NDEFMessageFormating_TEXT(const QString& strMessageText);

// Well-known "U": identifier code, then the URI behind the prefix it replaces.
EncodeResult NDEFMessageFormating_URI(const QString& strMessageUri);

// Well-known "Sp": nested URI record, nested Text record ("en"), then the
// trailing record(s) given as hex (empty for none). Empty texts leave their
// record out.
EncodeResult NDEFMessageFormating_SmartPoster(const QString& strNdefMessageSpText,
                                              const QString& strNdefMessageSpUri,
                                              const QString& trailingRecordsHex);
// As above with the Text record ("ja") first and the URI record second.
EncodeResult NDEFMessageFormating_SmartPosterJa(const QString& strNdefMessageSpText,
                                                const QString& strNdefMessageSpUri,
                                                const QString& trailingRecordsHex);

// Media type (TNF 2) or, when external, NFC Forum external type (TNF 4).
EncodeResult NDEFMessageFormating_MIME(const QString& payloadText, const QString& typeText, bool external);

// Media type "text/x-vCard" with the vCard 2.1 text of the fields; the REV
// stamp is `revision` (now, unless a caller fixes it).
EncodeResult NDEFMessageFormating_VCARD(const VcardFields& fields,
                                        const QDateTime& revision = QDateTime::currentDateTimeUtc());

// Media type "text/x-vCard" around ready bytes (an imported file), given as hex.
EncodeResult NDEFMessageFormating_VCARDfile(const QString& vcardHex);

// Media type "application/vnd.bluetooth.ep.oob" with the OOB pairing data.
EncodeResult NDEFMessageFormating_BTpairing(const BtPairingFields& fields);

} // namespace ndef
