#pragma once

// Reading the NDEF area of an NFC Forum type 2 tag as the console shows it:
// the capability container, one lock control TLV skipped, the NDEF message
// TLV, then up to 20 records as readable text. Every length the tag supplies
// is checked against the bytes read: a message longer than them ends the text
// where the bytes end.

#include <QString>

namespace iso14443a {

struct NdefAreaText {
    QString text;      // what the message box gets, CR LF line breaks
    QString link;      // the last URI or vCard URL, shown as plain text
    bool hasLink = false;
};

// The area: hex without blanks of the bytes from page 3 on (byte 0 the CC).
NdefAreaText ISO14443A_DecodeNdefArea(const QString& areaHex);

// How many area bytes (from page 3) the message needs, read from its first
// bytes: the CC, a lock control TLV and the NDEF TLV's length field. 0 when
// the first bytes hold no NDEF message TLV.
int NdefAreaBytesNeeded(const QString& areaHex);

// The last page of a type 2 tag's data area from its CC (the first four bytes
// of `fromPage3`): magic E1, then the size byte counts 8-byte units from page 4
// (NFC Forum type 2). `otherwise` when the CC is not there.
qint32 Type2LastDataPage(const QString& fromPage3, qint32 otherwise);

}  // namespace iso14443a
