#include "shell/FirmwareRevision.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace tw {
namespace {

std::optional<QList<int>> Parts(const QString& revision)
{
    if (revision.trimmed().isEmpty())
        return std::nullopt;
    QList<int> parts;
    for (const QString& part : revision.trimmed().split(u'.')) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0)
            return std::nullopt;
        parts << n;
    }
    return parts;
}

} // namespace

int CompareFirmwareRevisions(const QString& revision, const QString& other)
{
    const auto a = Parts(revision);
    const auto b = Parts(other);
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    for (qsizetype i = 0; i < std::max(a->size(), b->size()); ++i) {
        const int x = i < a->size() ? a->at(i) : 0;
        const int y = i < b->size() ? b->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool FirmwareAtLeast(const QString& revision, const QString& least)
{
    return CompareFirmwareRevisions(revision, least) >= 0;
}

} // namespace tw
