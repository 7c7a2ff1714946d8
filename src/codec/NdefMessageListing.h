#pragma once

#include <QString>
#include <QStringList>

namespace tw {
class ExchangeLog;
}

// The listing of an NDEF message read from a type-4 tag's NDEF file: a walk of
// its own over a simplified record layout (header, type length, payload length,
// type; no ID field), one entry per record, at most 20 entries, ending at a
// terminator FE after a record, at a MIME record, or where a byte is missing.
namespace ndef {

struct NdefListing {
    QString listing;      // each entry followed by CR LF CR LF
    QStringList entries;  // the entries of the records completed
};

// The walk over hex text (no blanks; a last single digit is ignored).
NdefListing ListNdefMessage(const QString& hex);

// The type-4 windows' procedure: removes every blank from the caller's text,
// writes one "NDEF message : " entry per record into the window's log, and
// returns the listing.
QString NDEFMessageListing(QString& message, tw::ExchangeLog& log);

} // namespace ndef
