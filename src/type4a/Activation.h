#pragma once

// The pure part of the type-4A window's activation layer: the BCC and the
// select parts of a known UID, the cascade rule after a SELECT answer, the
// board's list of tags and the fixed-position split of an ATS. Every split is
// bounds-checked: a field an answer is too short for is reported, never read.

#include <QString>
#include <QStringList>
#include <array>

namespace type4a {

// XOR of the text's bytes, taken pairwise from the first digit (a last lone
// digit is left out), as two hex digits; "00" over no bytes. ok=false when a
// pair is not hex.
QString BCC_OfHexString(const QString& text, bool* ok = nullptr);

// The UID part and BCC of each cascade level for a known UID (hex, first byte
// first): 4 bytes give one part, 7 two, 10 three, each UID part but the last
// led by the cascade tag 88 (ISO/IEC 14443-3). Any other byte count gives
// ok=false. A lone last digit stays in the part it falls in.
struct SelectParts {
    std::array<QString, 3> part;
    bool ok = false;
};
SelectParts SelectPartsOfUid(const QString& uid);

// What a SELECT answer's SAK (two hex digits) of a cascade level leads to:
// "04" or "24" after level 1 and "04" after level 2 ask for the next level;
// "04" after level 3 leaves the tag unselected; any other value completes it.
enum class AfterSak { NextLevel, Selected, NotSelected };
AfterSak AfterSelect(int level, const QString& sak);

// The board's answer to its anticollision requests: "80" (or, for more than
// 255 bytes after long-frame mode, "A0" or "C0"), a length, a count,
// then 11-byte entries (UID length L in 4, 7, 10, then the UID padded to 10
// bytes). `entries` holds the UIDs of the first `wanted` entries as far as the
// answer holds them; `complete` is false when an entry or the count could not
// be read (the list stops there).
struct BoardTagList {
    bool listed = false;    // the answer begins "80", "A0" or "C0"
    int count = 0;
    QStringList entries;
    bool complete = true;
};
BoardTagList ParseBoardTagList(const QString& answer, int wanted);

// An ATS split at fixed character positions, whatever T0 announces: TL 1-2,
// T0 3-4, TA 5-6, TB 7-8, TC 9-10, the historical bytes from 11 (TL x 2 - 10
// digits), the CRC the 4 digits after TL bytes. `fields` counts the interface
// bytes T0, TA, TB, TC that read as hex bytes, in order (the split stops at the
// first that does not); the rest is only filled when all four did.
struct AtsSplit {
    QString tl, t0, ta, tb, tc, history, crc;
    int tlValue = -1;      // -1: TL does not read as hex
    int fields = 0;
};
AtsSplit SplitAts(const QString& ats);

// The step list of a complete activation: "RF OFF RF ON" (when the field is
// cycled), "ANTICOLLISION", "RATS", "PPS" (when sent), joined by CR LF.
QString CompleteProcedureCaption(bool rfOffOn, bool pps, bool onSelectedUid);

}  // namespace type4a
