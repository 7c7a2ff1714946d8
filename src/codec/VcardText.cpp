/*
 * Builds the card by appending one property after another to a single string in a fixed order. A
 * property whose fields are all empty is left out, while BEGIN, VERSION, REV and END are written
 * regardless, so empty input still gives a four-line card.
 */
#include "codec/VcardText.h"

namespace ndef {

QString VcardText(const VcardFields& f, const QDateTime& revision)
{
    const QString crlf = QStringLiteral("\r\n");
    // Quoted-printable soft line break: "=0D=0A" is the line break inside the
    // value and the "=" before the real CR LF continues the value.
    const QString qpBreak = QStringLiteral("=0D=0A=") + crlf;
    QString t;
    t += QStringLiteral("BEGIN:VCARD") + crlf;
    t += QStringLiteral("VERSION:2.1") + crlf;
    if (!f.strVcardFirstName.isEmpty() || !f.strVcardName.isEmpty())
        t += QStringLiteral("N;LANGUAGE=en-us:") + f.strVcardName + u';' + f.strVcardFirstName + crlf;
    // A title alone is enough for FN but not for N above. The blanks are fixed: an empty title
    // with "Ann" and "Lee" gives "FN: Ann Lee ".
    if (!f.strVcardTitle.isEmpty() || !f.strVcardFirstName.isEmpty() || !f.strVcardName.isEmpty())
        t += QStringLiteral("FN:") + f.strVcardTitle + u' ' + f.strVcardFirstName + u' ' + f.strVcardName + u' ' + crlf;
    if (!f.strVcardOrganisation.isEmpty())
        t += QStringLiteral("ORG:") + f.strVcardOrganisation + crlf;
    if (!f.strVcardJobTitle.isEmpty())
        t += QStringLiteral("TITLE:") + f.strVcardJobTitle + crlf;
    if (!f.strVcardPhoneNumber.isEmpty())
        t += QStringLiteral("TEL;WORK;VOICE:") + f.strVcardPhoneNumber + crlf;
    if (!f.strVcardFaxNumber.isEmpty())
        t += QStringLiteral("TEL;WORK;FAX:") + f.strVcardFaxNumber + crlf;
    const bool anyAddress = !f.strVcardAddressStreet.isEmpty() || !f.strVcardAddressCity.isEmpty()
        || !f.strVcardAddressState.isEmpty() || !f.strVcardAddressZIP.isEmpty()
        || !f.strVcardAddressCountry.isEmpty();
    if (anyAddress) {
        // ADR is positional: ";;" leaves the post office box and extended address empty, so the
        // street lands third, and an empty part must keep its semicolon.
        t += QStringLiteral("ADR;WORK;PREF;ENCODING=QUOTED-PRINTABLE:;;") + f.strVcardAddressStreet + u';'
            + f.strVcardAddressCity + u';' + f.strVcardAddressState + u';' + f.strVcardAddressZIP + u';'
            + f.strVcardAddressCountry + crlf;
        t += QStringLiteral("LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE:");
        if (!f.strVcardAddressStreet.isEmpty())
            t += f.strVcardAddressStreet + qpBreak;
        t += f.strVcardAddressZIP + u' ' + f.strVcardAddressCity;
        if (!f.strVcardAddressCity.isEmpty())
            t += qpBreak;
        t += f.strVcardAddressCountry + crlf;
    }
    if (!f.strVcardUrl.isEmpty())
        t += QStringLiteral("URL;WORK:") + f.strVcardUrl + crlf;
    if (!f.strVcardEmail.isEmpty())
        t += QStringLiteral("EMAIL;PREF;INTERNET:") + f.strVcardEmail + crlf;
    // The quoted 'Z' is literal text, so toUTC() has to come first: 14:30:05 at UTC+2 ends up as
    // T123005Z.
    t += QStringLiteral("REV:") + revision.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")) + crlf;
    t += QStringLiteral("END:VCARD") + crlf;
    return t;
}

} // namespace ndef
