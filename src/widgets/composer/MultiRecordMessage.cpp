/*
 * Joins records built one at a time into a single message by rewriting the header byte of each
 * built record.
 */
#include "widgets/composer/MultiRecordMessage.h"

#include "codec/NdefRecord.h"
#include "shell/HexText.h"

namespace ndef {

QString JoinNdefRecords(const std::vector<ListedRecord>& records)
{
    QString message;
    const size_t n = records.size();
    for (size_t i = 0; i < n; ++i) {
        const ListedRecord& r = records[i];
        bool ok = false;
        const qint32 header = r.hex.size() >= 2 ? tw::HexValue(r.hex.left(2), &ok) : 0;
        if (r.proprietary || !ok) {
            message += r.hex;
            continue;
        }
        // Both flags are cleared before the position sets them: three records that each begin with
        // D1 come out as 91, 11 and 51.
        quint8 h = quint8(header) & quint8(~(kFlagMB | kFlagME));
        if (i == 0)
            h |= kFlagMB;
        if (i == n - 1)
            h |= kFlagME;
        message += tw::HexFormatN(h, 2) + r.hex.mid(2);
    }
    return message;
}

} // namespace ndef
