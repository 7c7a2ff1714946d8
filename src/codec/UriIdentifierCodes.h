#pragma once

#include <array>

#include <QString>
#include <QtGlobal>

// The URI record abbreviates a well-known scheme prefix to one identifier code
// (NFC Forum URI record type definition); code 00 means "no prefix".
namespace ndef {

struct UriIdentifierCode {
    quint8 code;
    const char* prefix;
};

// The 35 prefixes in the order the encoder tries them: wherever one prefix
// begins with another the longer stands first ("urn:" last), so the first
// row that matches is the longest matching prefix.
extern const std::array<UriIdentifierCode, 35> UriIdentifierCodes;

// The prefix a code stands for; the empty text for 00 and codes above 23h.
QString UriPrefixOfCode(int code);

struct UriPrefixMatch {
    quint8 code = 0;
    qsizetype prefixLength = 0;  // characters of the URI the code replaces
};

// The identifier code for a URI: the first row whose prefix equals the URI's
// beginning, compared without regard to ASCII letter case.
UriPrefixMatch MatchUriPrefix(const QString& uri);

} // namespace ndef
