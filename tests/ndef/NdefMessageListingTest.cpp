// The type-4 windows' listing of an NDEF message: one entry per record, the
// walk's end conditions, and one log entry per record.

#include "codec/NdefMessageListing.h"
#include "shell/ExchangeLog.h"

#include <gtest/gtest.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The hex may hold blanks to set its parts apart; the test removes them before the call. entries
// are the expected texts in the order of the walk.
struct ListingCase {
    const char* what;
    const char* hex;
    QStringList entries;
};

// toHex() gives lower-case digits; upper case matches the literals these strings are joined to.
QString Hex(const QByteArray& ascii) { return QString::fromLatin1(ascii.toHex().toUpper()); }

TEST(NdefMessageListing, EntriesOfEachRecordKind)
{
    // Text payloads start with a status byte: 02 skips "en", 00 skips nothing, so 54 00 4A is "J".
    // A smart poster gives its own entry, and the walk then enters its payload, so the URI inside
    // becomes a second one. After an external type the next record is still listed ("K"), while
    // after a MIME record it is not.
    const ListingCase cases[] = {
        {"empty", "", {}},
        {"text, language skipped", "D101055402656E4869", {"Hi"}},
        {"URI tel:", "D101045505313233", {" tel:123" + CRLF}},
        {"URI code 0F", "D101045 50F313233", {" news:123" + CRLF}},
        {"URI code 24 has no prefix", "D1010455 24313233", {" 123" + CRLF}},
        {"smart poster then its URI", "D102085370D1010455053132 33",
         {"SMART POSTER record : " + CRLF, " tel:123" + CRLF}},
        {"action", "D1030161637401", {"ACTION : " + CRLF + "type : 'act'" + CRLF + "- save the action for later" + CRLF}},
        {"empty record, one entry per byte", "D00000", {"", "", ""}},
        {"a terminator after a record ends the walk", "D1010254004AFED1010254004B", {"J"}},
        {"MIME ends the walk", "D20A0354 6578742F506C61696E414243D1010254004B",
         {"type:MIME:text/plain" + CRLF + CRLF + "text/plain" + CRLF + "ABC"}},
        {"external type, then a record", "D4030261 62635859D1010254004B",
         {"TNF EXTERNAL TYPE" + CRLF + CRLF + "record type : abc" + CRLF + CRLF + "XY", "K"}},
        {"long payload length", "C101000000055402656E4869", {"Hi"}},
        {"a record longer than the data adds nothing", "D1010254004AD10105540048", {"J"}},
        {"not hex", "D10102540G4A", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString hex = QString::fromLatin1(c.hex);
        hex.remove(' ');
        const ndef::NdefListing l = ndef::ListNdefMessage(hex);
        EXPECT_EQ(l.entries, c.entries);
        QString listing;
        // The listing is the entries with two line breaks after each, empty ones included: D00000
        // gives three empty entries and so six line breaks.
        for (const auto& e : c.entries)
            listing += e + CRLF + CRLF;
        EXPECT_EQ(l.listing, listing);
    }
}

TEST(NdefMessageListing, AtMostTwentyEntries)
{
    // Each record is complete and valid, so the 20 entries come from the limit and not from an
    // early end of the walk.
    QString hex;
    for (int i = 0; i < 25; ++i)
        hex += "D1010254004A";
    EXPECT_EQ(ndef::ListNdefMessage(hex).entries.size(), 20);
}

TEST(NdefMessageListing, VcardLinesWithTheirLabels)
{
    const QByteArray lines = "BEGIN:VCARD\r\nN:A;B;;;\r\nORG:C;D\r\nTEL;TYPE=FAX:123\r\nVERSION:2.1\r\nEND:VCARD\r\n";
    const QByteArray type = "text/x-vcard";
    // The lengths are computed from the texts and take one byte each, as the SR bit in D2
    // requires, so a payload here must stay under 256 bytes. The type has 12 bytes (0C) and this
    // card 74 (4A).
    const QString hex = "D2" + Hex(QByteArray(1, char(type.size()))) + Hex(QByteArray(1, char(lines.size()))) +
                        Hex(type) + Hex(lines);
    const auto l = ndef::ListNdefMessage(hex);
    // Stops the test on any other count, since the next line reads entry 0.
    ASSERT_EQ(l.entries.size(), 1);
    // In the name each semicolon turns into a blank, so "A;B;;;" ends in three; in ORG it is kept.
    // The VERSION line leaves nothing in the entry.
    EXPECT_EQ(l.entries[0], "type:MIME:text/x-vcard" + CRLF + CRLF + CRLF + "NAME : A B   " + CRLF +
                                "ORGANISTION : C;D" + CRLF + "FAX : 123");

    // A labelled line without a value ends the walk: the record adds nothing.
    const QByteArray bad = "BEGIN:VCARD\r\nTEL;HOME\r\nEND:VCARD\r\n";
    const QString badHex = "D2" + Hex(QByteArray(1, char(type.size()))) + Hex(QByteArray(1, char(bad.size()))) +
                           Hex(type) + Hex(bad);
    EXPECT_TRUE(ndef::ListNdefMessage(badHex).entries.isEmpty());

    // Without BEGIN:VCARD the entry is empty and the walk goes on inside the payload.
    const QByteArray other = "NOTAVCARD!!";
    // The payload length 0E is 11 bytes of text plus 00, 50 and 00.
    const QString otherHex = "D2" + Hex(QByteArray(1, char(type.size()))) + "0E" + Hex(type) + Hex(other) + "00" +
                             "5000";
    const auto o = ndef::ListNdefMessage(otherHex);
    // What the walk makes of the payload bytes after the first entry is left open, so the count is
    // only a lower bound.
    ASSERT_GE(o.entries.size(), 1);
    EXPECT_EQ(o.entries[0], "");
}

TEST(NdefMessageListing, BluetoothOobData)
{
    const QByteArray type = "application/vnd.bluetooth.ep.oob";
    // OOB length 0x0012 (the payload's 18 bytes), address 01..06, local name "Spk", class of device 0C 04 24.
    const QString oob = "1200" "010203040506" "0409" + Hex("Spk") + "040D0C0424";
    const int payload = oob.size() / 2;
    const QString hex = "D2" + Hex(QByteArray(1, char(type.size()))) + Hex(QByteArray(1, char(payload))) + Hex(type) + oob;
    const auto l = ndef::ListNdefMessage(hex);
    ASSERT_EQ(l.entries.size(), 1);
    const QString t = QString::fromLatin1(type);
    // The address and the class of device are stored with the lowest byte first and shown in
    // reverse: 01..06 prints as 06..01, and 0C 04 24 as 24, 04, 0C.
    EXPECT_EQ(l.entries[0], "type:MIME:" + t + CRLF + CRLF + t + CRLF + CRLF + "Bluetooth Device Address : " + CRLF +
                                "\t06 : 05 : 04 : 03 : 02 : 01" + CRLF + "Local Name : " + CRLF + "\tSpk" + CRLF +
                                "Class of Device : " + CRLF + "\t0x24 : Service Device Class" + CRLF +
                                "\t0x04 : Major Device Class" + CRLF + "\t0x0C : Minor Device Class" + CRLF);
}

TEST(NdefMessageListing, OneLogEntryPerRecordAndBlanksRemovedFromTheCallersText)
{
    tw::ExchangeLog log;
    QString text = "D1 01 05 54 02 65 6E 48 69";
    const QString listing = ndef::NDEFMessageListing(text, log);
    // The text is passed by reference, and the caller finds it without blanks afterwards.
    EXPECT_EQ(text, "D1010554026" "56E4869");
    EXPECT_EQ(listing, "Hi" + CRLF + CRLF);
    EXPECT_TRUE(log.LogText().endsWith("\tNDEF message : \"Hi\"")) << log.LogText().toStdString();
    EXPECT_TRUE(log.LogText().startsWith(CRLF));

    tw::ExchangeLog empty;
    QString none;
    // An empty message gives an empty listing and leaves the log without an entry.
    EXPECT_TRUE(ndef::NDEFMessageListing(none, empty).isEmpty());
    EXPECT_TRUE(empty.LogText().isEmpty());
}

}  // namespace
