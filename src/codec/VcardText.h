#pragma once

#include <QDateTime>
#include <QString>

// The vCard 2.1 contact card that the composer's vCard fields describe.
namespace ndef {

struct VcardFields {
    QString strVcardTitle;          // honorific ("Mr.", "Dr.")
    QString strVcardFirstName;
    QString strVcardName;           // family name
    QString strVcardOrganisation;
    QString strVcardJobTitle;
    QString strVcardPhoneNumber;
    QString strVcardFaxNumber;
    QString strVcardAddressStreet;
    QString strVcardAddressCity;
    QString strVcardAddressState;
    QString strVcardAddressZIP;
    QString strVcardAddressCountry;
    QString strVcardUrl;
    QString strVcardEmail;
};

// The card's text, every line ended by CR LF. Values go in as typed. The REV
// stamp is the given instant in UTC ("Z"), so a reader in another time zone
// reads the right moment.
QString VcardText(const VcardFields& fields, const QDateTime& revision);

} // namespace ndef
