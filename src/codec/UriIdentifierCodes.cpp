/*
 * Translates between a URI's opening text and its one-byte identifier code by scanning one shared
 * table from the top, comparing codes in one direction and prefixes in the other.
 */
#include "codec/UriIdentifierCodes.h"

namespace ndef {

// Look rows up by their code field, not by position: 0x13 stands last, so from there on the index
// no longer follows the code.
const std::array<UriIdentifierCode, 35> UriIdentifierCodes{{
    {0x01, "http://www."},
    {0x02, "https://www."},
    {0x03, "http://"},
    {0x04, "https://"},
    {0x05, "tel:"},
    {0x06, "mailto:"},
    {0x07, "ftp://anonymous:anonymous@"},
    {0x08, "ftp://ftp."},
    {0x09, "ftps://"},
    {0x0A, "sftp://"},
    {0x0B, "smb://"},
    {0x0C, "nfs://"},
    {0x0D, "ftp://"},
    {0x0E, "dav://"},
    {0x0F, "news:"},
    {0x10, "telnet://"},
    {0x11, "imap:"},
    {0x12, "rtsp://"},
    {0x14, "pop:"},
    {0x15, "sip:"},
    {0x16, "sips:"},
    {0x17, "tftp:"},
    {0x18, "btspp://"},
    {0x19, "btl2cap://"},
    {0x1A, "btgoep://"},
    {0x1B, "tcpobex://"},
    {0x1C, "irdaobex://"},
    {0x1D, "file://"},
    {0x1E, "urn:epc:id:"},
    {0x1F, "urn:epc:tag:"},
    {0x20, "urn:epc:pat:"},
    {0x21, "urn:epc:raw:"},
    {0x22, "urn:epc:"},
    {0x23, "urn:nfc:"},
    {0x13, "urn:"},
}};

QString UriPrefixOfCode(int code)
{
    for (const UriIdentifierCode& row : UriIdentifierCodes)
        if (row.code == code)
            return QString::fromLatin1(row.prefix);
    return {};
}

namespace {

// Only ASCII letters fold: a prefix is plain ASCII, and folding other
// characters (the long s, the Kelvin sign) would let look-alikes match.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool StartsWithPrefix(const QString& uri, const char* prefix)
{
    // The length test precedes at(i), so a URI shorter than the prefix fails without a read past
    // its end. Only the URI is folded, so table prefixes must stay lower case.
    qsizetype i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= uri.size() || AsciiLower(uri.at(i).unicode()) != char16_t(prefix[i]))
            return false;
    }
    return true;
}

} // namespace

UriPrefixMatch MatchUriPrefix(const QString& uri)
{
    for (const UriIdentifierCode& row : UriIdentifierCodes)
        if (StartsWithPrefix(uri, row.prefix))
            return {row.code, qsizetype(qstrlen(row.prefix))};
    return {};
}

} // namespace ndef
