#pragma once

#include <QString>

// Board firmware revisions ("3.6.3", "1.3.10") compared part by part, each
// part a decimal number, so 1.3.10 is later than 1.3.9. A missing part counts
// as 0 ("1.4" is "1.4.0"). A text that is no revision (empty, "3.x.1") is
// older than every revision: a board whose firmware is not known yet gets the
// oldest firmware's path.
namespace tw {

// Below 0, 0 or above 0 as `revision` is older than, the same as or later than `other`.
int CompareFirmwareRevisions(const QString& revision, const QString& other);
bool FirmwareAtLeast(const QString& revision, const QString& least);

} // namespace tw
