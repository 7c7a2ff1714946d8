#pragma once

#include <QString>
#include <vector>

// Joining separately built records into one NDEF message.
namespace ndef {

struct ListedRecord {
    QString hex;               // the record as built, header byte first
    bool proprietary = false;  // bytes typed by the user, written as they are
};

// The records in list order, each built record's own header given MB on the
// first and ME on the last (CF, SR, IL and TNF kept); nested records inside a
// payload stay as they are. Proprietary bytes are taken unchanged: they are
// the user's, and need not begin with a record header at all.
QString JoinNdefRecords(const std::vector<ListedRecord>& records);

} // namespace ndef
