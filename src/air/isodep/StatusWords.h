#pragma once

// The status words of ISO/IEC 7816-4 as type 4 tags answer them (with the
// maker's password and file-size words), and their texts: one table for
// every window that names a status word. The windows grew two wordings of
// the same words, and differ in whether 9000 has a text and in whether
// lower-case digits are looked up; each window family is a row.

#include <QString>

namespace isodep {

enum class StatusWording {
    Reader,    // the ISO14443-A console's wording, shared by the NFC-B and NDEF windows
    Type4APane // the type-4A window's own wording
};

struct StatusWordRow {
    StatusWording wording;
    bool okListed;  // 9000 is "9000 : OK"; else it is not listed
    bool anyCase;   // lower-case digits are looked up as upper case; else as sent
};

inline constexpr StatusWordRow kConsoleStatusWords{StatusWording::Reader, true, true};
inline constexpr StatusWordRow kNdefStatusWords{StatusWording::Reader, false, false};
inline constexpr StatusWordRow kType4APaneStatusWords{StatusWording::Type4APane, false, true};

// "SW : text" for a listed status word; "No answer" for the empty one;
// "Error not listed (contact developper)" for any other.
QString StatusWordText(const QString& statusWord, const StatusWordRow& row);

}  // namespace isodep

namespace iso14443a {
// The ISO14443-A console's text of a status word ("9000 : OK"); "No answer" for an empty one.
QString StatusWordText(const QString& sw);
}  // namespace iso14443a
