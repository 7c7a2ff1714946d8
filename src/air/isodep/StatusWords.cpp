#include "air/isodep/StatusWords.h"

namespace isodep {

namespace {

struct StatusText {
    const char* sw;
    const char* reader;  // nullptr: not listed in that wording
    const char* pane;
};

constexpr StatusText kStatusTexts[] = {
    {"6200", "Error status", "Error status"},
    {"6280", nullptr, "File overflow (Le error)"},
    {"6282", "Offset+Le > LEN EF", "Offset+Le > LEN EF"},
    {"6300", "Password is required", "Password is required"},
    {"63C0", "No retry available (Password)", "Password incorrect (no retry available)"},
    {"63C1", "Password incorrect (remains 1 trial)", "Password incorrect (remains 1 trial)"},
    {"63C2", "Password incorrect (remains 2 trials)", "Password incorrect (remains 2 trials)"},
    {"63C3", "Password incorrect (remains 3 trials)", "Password incorrect (remains 3 trials)"},
    {"6581", "Write fail", "Write failed"},
    {"6700", "Wrong length", "Wrong length"},
    {"6800", "CLA incorrect", "CLA incorrect"},
    {"6981", "Cmd incompatible with file structure (Lc error)", "Cmd incompatible with file structure (Lc error)"},
    {"6982", "Security status not satisfied", "Security status not satisfied"},
    {"6984", "Reference data not usable", "Reference data not usable"},
    {"6985", nullptr, "Conditions of use not satisfied"},
    {"6A80", "Incorrect param in cmd data field (Le>Mle or Lc>MLc)",
     "Incorrect parameters in the command data field"},
    {"6A82", "Appli/File not found", "Appli or File not found"},
    {"6A84", "Offset+Lc > Max file size", "File overflow (Le error)"},
    {"6A86", "incorrect P1/P2", "Incorrect parameters P1-P2"},
    {"6B00", "Wrong P1 P2 parameters", "Wrong P1 P2 parameters"},
    {"6D00", "INS not supported", "INS not supported"},
    {"6E00", "Class incorrect <> (00, A2)", "Class not supported"},
    {"6F00", "Not precise diagnostics", "Not precise diagnostics"},
};

}  // namespace

QString StatusWordText(const QString& statusWord, const StatusWordRow& row)
{
    if (statusWord.isEmpty())
        return QStringLiteral("No answer");
    const QString sw = row.anyCase ? statusWord.toUpper() : statusWord;
    if (row.okListed && sw == QLatin1String("9000"))
        return sw + QStringLiteral(" : OK");
    for (const StatusText& t : kStatusTexts) {
        const char* text = row.wording == StatusWording::Reader ? t.reader : t.pane;
        if (text && sw == QLatin1String(t.sw))
            return sw + QStringLiteral(" : ") + QString::fromLatin1(text);
    }
    return QStringLiteral("Error not listed (contact developper)");
}

}  // namespace isodep

namespace iso14443a {

QString StatusWordText(const QString& sw) { return isodep::StatusWordText(sw, isodep::kConsoleStatusWords); }

}  // namespace iso14443a
