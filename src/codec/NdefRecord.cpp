#include "codec/NdefRecord.h"

namespace ndef {

RecordBytes BuildRecord(quint8 mbMe, Tnf tnf, const QByteArray& type, const QByteArray& payload)
{
    if (type.size() > 255)
        return {{}, NdefError::TypeTooLong};
    const bool shortForm = TakesShortForm(payload.size());
    QByteArray out;
    out.reserve(6 + type.size() + payload.size());
    out.append(char((mbMe & (kFlagMB | kFlagME)) | (shortForm ? kFlagSR : 0) | quint8(tnf)));
    out.append(char(type.size()));
    const quint32 length = quint32(payload.size());
    if (shortForm) {
        out.append(char(length));
    } else {
        out.append(char(length >> 24));
        out.append(char(length >> 16));
        out.append(char(length >> 8));
        out.append(char(length));
    }
    out.append(type);
    out.append(payload);
    return {out, NdefError::None};
}

} // namespace ndef
