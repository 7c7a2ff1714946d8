#pragma once

#include <QByteArray>
#include <QString>

// How the NDEF codec turns typed text into record bytes and record bytes back
// into text. Text, URI and name records announce UTF-8, so their typed text is
// written as UTF-8 (plain ASCII keeps one byte per character). MIME types and
// payloads and vCard text carry no such announcement and take one byte per
// character (Latin-1), as do imported vCard files: each byte is held as the
// character of the same code, so the record gets exactly the file's bytes back.
namespace ndef {

// Typed text of a Text, URI or name record as record bytes (UTF-8).
QByteArray TextBytes(const QString& text);

// Record bytes as text for a listing: UTF-8 when the bytes are valid UTF-8,
// otherwise one character per byte (Latin-1), so no byte is ever lost or
// replaced by a substitution mark.
QString BytesAsText(const QByteArray& bytes);

// Bytes as one character per byte, and back (a file's bytes, MIME and vCard
// text). A character that no single byte can hold (only possible when the
// text was typed, not imported) is written as its UTF-8 bytes.
QString SingleByteText(const QByteArray& bytes);
QByteArray SingleByteTextBytes(const QString& text);

// Upper-case hex, two digits per byte, no separators.
QString HexOf(const QByteArray& bytes);

// Strict hex text to bytes: an even number of hex digits and nothing else.
// ok=false (empty result) otherwise. The empty text gives no bytes, ok.
QByteArray BytesOfHex(const QString& hex, bool* ok);

} // namespace ndef
