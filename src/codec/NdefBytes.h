#pragma once

#include <QByteArray>
#include <QString>

// How the NDEF codec turns typed text into record bytes and record bytes back
// into text. Everything built from typed fields is written as UTF-8 (plain
// ASCII keeps one byte per character): Text, URI and name records announce it,
// vCard 4 (RFC 6350) requires it, and it is what readers assume for text MIME
// payloads. Imported vCard files are carried byte for byte: each byte is held
// as the character of the same code, so the record gets exactly the file's
// bytes back. Listings show valid UTF-8 as UTF-8, anything else byte by byte.
namespace ndef {

// Typed text as record bytes (UTF-8).
QByteArray TextBytes(const QString& text);

// Record bytes as text for a listing: UTF-8 when the bytes are valid UTF-8,
// otherwise one character per byte (Latin-1), so no byte is ever lost or
// replaced by a substitution mark.
QString BytesAsText(const QByteArray& bytes);

// Bytes as one character per byte, and back (an imported file's bytes). A character that no single byte can hold (only possible when the
// text was typed, not imported) is written as its UTF-8 bytes.
QString SingleByteText(const QByteArray& bytes);
QByteArray SingleByteTextBytes(const QString& text);

// Upper-case hex, two digits per byte, no separators.
QString HexOf(const QByteArray& bytes);

// Strict hex text to bytes: an even number of hex digits and nothing else.
// ok=false (empty result) otherwise. The empty text gives no bytes, ok.
QByteArray BytesOfHex(const QString& hex, bool* ok);

} // namespace ndef
