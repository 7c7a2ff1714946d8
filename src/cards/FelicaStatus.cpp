/*
 * Cuts the two status flags out of a FeliCa answer, tells a refusal from a success by them and
 * words them as text, with the cut turning them to upper case because the table lookup compares
 * exactly.
 */
#include "cards/FelicaStatus.h"

#include "shell/HexText.h"

namespace cards {

namespace {

struct StatusRow {
    const char* flag2;
    const char* text;
};

// Status flag 2 as the FeliCa command set defines it for Read and Write
// Without Encryption.
const StatusRow kStatusRows[] = {
    {"A1", "illegal number of services"},
    {"A2", "illegal number of blocks"},
    {"A5", "access not allowed"},
    {"A6", "illegal service code list"},
    {"A8", "illegal block number"},
};

} // namespace

QString FelicaStatusFlags(const QString& answer)
{
    return tw::Mid(answer, 23, 4).toUpper();
}

bool FelicaRefused(const QString& answer)
{
    // An answer too short to hold four flag digits does not count as a refusal.
    const QString flags = FelicaStatusFlags(answer);
    return flags.size() == 4 && flags != u"0000";
}

QString FelicaStatusText(const QString& flags)
{
    QString text = QStringLiteral("status flags ") + flags.left(2) + u' ' + flags.mid(2, 2);
    for (const StatusRow& row : kStatusRows)
        if (flags.mid(2, 2) == QLatin1String(row.flag2))
            return text + QStringLiteral(" : ") + QLatin1String(row.text);
    return text;
}

} // namespace cards
