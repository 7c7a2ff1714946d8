// The texts every window shows for a status word, pinned per window family:
// the ISO14443-A console and the NFC-B window (one wording, "OK" listed), the
// type-4A window (its own wording), the type 4 NDEF windows (the console's
// wording, looked up as the tag sent it, "OK" not listed).
#include <gtest/gtest.h>

#include "air/isodep/IsoDepBlocks.h"
#include "air/isodep/StatusWords.h"
#include "air/isodep/IBlockExchange.h"

namespace {

// Every row sends one status word through four lookups and compares the texts with three columns.
// The console lookup and type4a::StatusWordText with the type B row are both held to the console
// column, so changing the wording in one of them alone makes the test fail. The same type4a
// function gives a different wording with the type A row, which has its own column. The NDEF
// lookup has a third column because it differs from the console for "9000" and for lower-case
// digits.
struct StatusRow {
    const char* sw;
    const char* console;  // ISO14443-A console, NFC-B window
    const char* typeA;    // type-4A window
    const char* ndef;     // type 4 NDEF windows
};

// The texts are compared character for character, so this has to match what the lookups return,
// spelling included.
const char* const kNotListed = "Error not listed (contact developper)";

// Rows are looked up independently, so their order carries no meaning. An entry of kNotListed is a
// pin like the others: 6280 and 6985 have a text in the type-4A window alone, and adding one of
// them to the console's list would fail here.
const StatusRow kRows[] = {
    {"", "No answer", "No answer", "No answer"},
    {"9000", "9000 : OK", kNotListed, kNotListed},
    {"6200", "6200 : Error status", "6200 : Error status", "6200 : Error status"},
    {"6280", kNotListed, "6280 : File overflow (Le error)", kNotListed},
    {"6282", "6282 : Offset+Le > LEN EF", "6282 : Offset+Le > LEN EF", "6282 : Offset+Le > LEN EF"},
    {"6300", "6300 : Password is required", "6300 : Password is required", "6300 : Password is required"},
    {"63C0", "63C0 : No retry available (Password)", "63C0 : Password incorrect (no retry available)",
     "63C0 : No retry available (Password)"},
    {"63C1", "63C1 : Password incorrect (remains 1 trial)", "63C1 : Password incorrect (remains 1 trial)",
     "63C1 : Password incorrect (remains 1 trial)"},
    {"63C2", "63C2 : Password incorrect (remains 2 trials)", "63C2 : Password incorrect (remains 2 trials)",
     "63C2 : Password incorrect (remains 2 trials)"},
    {"63C3", "63C3 : Password incorrect (remains 3 trials)", "63C3 : Password incorrect (remains 3 trials)",
     "63C3 : Password incorrect (remains 3 trials)"},
    {"6581", "6581 : Write fail", "6581 : Write failed", "6581 : Write fail"},
    {"6700", "6700 : Wrong length", "6700 : Wrong length", "6700 : Wrong length"},
    {"6800", "6800 : CLA incorrect", "6800 : CLA incorrect", "6800 : CLA incorrect"},
    {"6981", "6981 : Cmd incompatible with file structure (Lc error)",
     "6981 : Cmd incompatible with file structure (Lc error)",
     "6981 : Cmd incompatible with file structure (Lc error)"},
    {"6982", "6982 : Security status not satisfied", "6982 : Security status not satisfied",
     "6982 : Security status not satisfied"},
    {"6984", "6984 : Reference data not usable", "6984 : Reference data not usable",
     "6984 : Reference data not usable"},
    {"6985", kNotListed, "6985 : Conditions of use not satisfied", kNotListed},
    {"6A80", "6A80 : Incorrect param in cmd data field (Le>Mle or Lc>MLc)",
     "6A80 : Incorrect parameters in the command data field",
     "6A80 : Incorrect param in cmd data field (Le>Mle or Lc>MLc)"},
    {"6A82", "6A82 : Appli/File not found", "6A82 : Appli or File not found", "6A82 : Appli/File not found"},
    {"6A84", "6A84 : Offset+Lc > Max file size", "6A84 : File overflow (Le error)",
     "6A84 : Offset+Lc > Max file size"},
    {"6A86", "6A86 : incorrect P1/P2", "6A86 : Incorrect parameters P1-P2", "6A86 : incorrect P1/P2"},
    {"6B00", "6B00 : Wrong P1 P2 parameters", "6B00 : Wrong P1 P2 parameters", "6B00 : Wrong P1 P2 parameters"},
    {"6D00", "6D00 : INS not supported", "6D00 : INS not supported", "6D00 : INS not supported"},
    {"6E00", "6E00 : Class incorrect <> (00, A2)", "6E00 : Class not supported", "6E00 : Class incorrect <> (00, A2)"},
    {"6F00", "6F00 : Not precise diagnostics", "6F00 : Not precise diagnostics", "6F00 : Not precise diagnostics"},
    {"6A83", kNotListed, kNotListed, kNotListed},
    {"9100", kNotListed, kNotListed, kNotListed},
    // Lower-case digits: the console and the type-4A window look them up as upper case.
    {"6a82", "6A82 : Appli/File not found", "6A82 : Appli or File not found", kNotListed},
    {"63c1", "63C1 : Password incorrect (remains 1 trial)", "63C1 : Password incorrect (remains 1 trial)",
     kNotListed},
};

TEST(StatusWordTexts, EveryWindowFamilyKeepsItsWording)
{
    // The checks are EXPECTs with the status word as message, so one run reports all rows that
    // differ instead of stopping at the first.
    for (const StatusRow& r : kRows) {
        const QString sw = QString::fromLatin1(r.sw);
        EXPECT_EQ(iso14443a::StatusWordText(sw).toStdString(), r.console) << r.sw;
        // The air row passed in picks the wording: for 6A84 the type B row gives "Offset+Lc > Max
        // file size", the type A row on the next line "File overflow (Le error)".
        EXPECT_EQ(type4a::StatusWordText(sw, type4a::IsoDepAirB()).toStdString(), r.console) << r.sw;
        EXPECT_EQ(type4a::StatusWordText(sw, type4a::IsoDepAirA()).toStdString(), r.typeA) << r.sw;
        // The word goes in with its case kept: "6A82" finds its text here, while "6a82" ends at
        // kNotListed.
        EXPECT_EQ(ndef4::NdefStatusWordText(sw).toStdString(), r.ndef) << r.sw;
    }
}

}  // namespace
