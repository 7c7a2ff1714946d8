#include "codec/BluetoothOob.h"

#include "codec/NdefBytes.h"
#include "shell/HexText.h"

namespace ndef {
namespace {

// Value of a hex field of at most `digits` digits; the empty field is 0.
bool HexField(const QString& text, int digits, quint32* value)
{
    *value = 0;
    if (text.isEmpty())
        return true;
    if (text.size() > digits || !tw::IsHexText(text))
        return false;
    bool ok = false;
    *value = quint32(tw::HexValue(text, &ok));
    return ok;
}

} // namespace

OobPayload BluetoothOobPayload(const BtPairingFields& f)
{
    QByteArray body;
    // The address travels least significant byte first: the fields in reverse.
    for (int i = 5; i >= 0; --i) {
        quint32 v = 0;
        if (!HexField(f.deviceAddress[size_t(i)], 2, &v))
            return {{}, NdefError::HexFieldInvalid};
        body.append(char(v));
    }
    if (f.localNameOption) {
        const QByteArray name = TextBytes(f.localName);
        if (name.size() > 254)
            return {{}, NdefError::LocalNameTooLong};
        body.append(char(1 + name.size()));
        body.append(char(kEirCompleteLocalName));
        body.append(name);
    }
    if (f.classOfDeviceOption) {
        body.append(char(4));
        body.append(char(kEirClassOfDevice));
        for (int i = 2; i >= 0; --i) {
            quint32 v = 0;
            if (!HexField(f.classOfDevice[size_t(i)], 2, &v))
                return {{}, NdefError::HexFieldInvalid};
            body.append(char(v));
        }
    }
    if (f.uuidOption && (!f.uuid[0].isEmpty() || !f.uuid[1].isEmpty())) {
        QByteArray uuids;
        for (const QString& field : f.uuid) {
            if (field.isEmpty())
                continue;
            quint32 v = 0;
            if (!HexField(field, 4, &v))
                return {{}, NdefError::HexFieldInvalid};
            uuids.append(char(v & 0xFF));   // least significant byte first
            uuids.append(char(v >> 8));
        }
        body.append(char(1 + uuids.size()));
        body.append(char(kEirComplete16BitUuids));
        body.append(uuids);
    }
    const quint32 oobLength = quint32(body.size() + 2);
    QByteArray payload;
    payload.append(char(oobLength & 0xFF));
    payload.append(char((oobLength >> 8) & 0xFF));
    payload.append(body);
    return {payload, NdefError::None};
}

} // namespace ndef
