// Qt's own NDEF classes are an independent implementation of the NFC Forum
// formats: whatever the codec writes must parse with them into the intended
// records, and whatever they write must list correctly with the decoder.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QNdefMessage>
#include <QNdefNfcSmartPosterRecord>
#include <QNdefNfcTextRecord>
#include <QNdefNfcUriRecord>
#include <QNdefRecord>
#include <QUrl>

#include "codec/NdefBytes.h"
#include "codec/NdefDecoder.h"
#include "codec/NdefEncoders.h"
#include "widgets/composer/MultiRecordMessage.h"

using namespace ndef;

namespace {

// A wrong header shows up here as a missing record or a different record count, so callers check
// size() before they look into a record.
QNdefMessage ParseWithQt(const QString& hex)
{
    bool ok = false;
    const QByteArray bytes = BytesOfHex(hex, &ok);
    EXPECT_TRUE(ok) << hex.toStdString();
    return QNdefMessage::fromByteArray(bytes);
}

// Builds records for which the tests use no specialised Qt class, such as media and external
// types.
QNdefRecord QtRecord(QNdefRecord::TypeNameFormat tnf, const QByteArray& type, const QByteArray& payload)
{
    QNdefRecord record;
    record.setTypeNameFormat(tnf);
    record.setType(type);
    record.setPayload(payload);
    return record;
}

// Sends Qt's bytes through hex into the decoder, the reverse direction of ParseWithQt.
QString Listing(const QNdefMessage& message) { return DecodeNdefMessage(HexOf(message.toByteArray())).listing; }

// Heading the decoder puts before each record, nested ones included. It brings its own line break,
// so a text record listed before it needs none.
const QString R = QStringLiteral("\r\nNDEF RECORD  \r\n");

TEST(QtReadsOurRecords, Text)
{
    // The literal is split before "e" because a hex escape takes every hex digit that follows:
    // "\x9Fe" would be read as one escape. The 300 letters bring in the four-byte length.
    for (const QString& text : {QString("Hi"), QString(""), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"), QString(300, u'x')}) {
        const QNdefMessage m = ParseWithQt(NDEFMessageFormating_TEXT(text).hex);
        ASSERT_EQ(m.size(), 1);
        ASSERT_TRUE(m.at(0).isRecordType<QNdefNfcTextRecord>());
        const QNdefNfcTextRecord record(m.at(0));
        EXPECT_EQ(record.text(), text);
        EXPECT_EQ(record.locale(), "en");
        EXPECT_EQ(record.encoding(), QNdefNfcTextRecord::Utf8);
    }
}

// Qt expands the identifier code with its own table, so a wrong code comes back as a different
// prefix and the comparison with the original URI fails.
TEST(QtReadsOurRecords, UriWithEveryIdentifierCode)
{
    const QStringList uris{"http://www.a.b", "https://www.a.b", "http://a.b", "https://a.b", "tel:12", "mailto:a@b",
                           "ftp://anonymous:anonymous@a", "ftp://ftp.a", "ftps://a", "sftp://a", "smb://a", "nfs://a",
                           "ftp://a", "dav://a", "news:comp.lang", "telnet://a", "imap:a", "rtsp://a", "urn:a:b", "pop:a",
                           "sip:a", "sips:a", "tftp:a", "btspp://a", "btl2cap://a", "btgoep://a", "tcpobex://a",
                           "irdaobex://a", "file://a", "urn:epc:id:a", "urn:epc:tag:a", "urn:epc:pat:a",
                           "urn:epc:raw:a", "urn:epc:a", "urn:nfc:a", "geo:1,2"};
    for (const QString& uri : uris) {
        const QNdefMessage m = ParseWithQt(NDEFMessageFormating_URI(uri).hex);
        ASSERT_EQ(m.size(), 1) << uri.toStdString();
        ASSERT_TRUE(m.at(0).isRecordType<QNdefNfcUriRecord>()) << uri.toStdString();
        EXPECT_EQ(QNdefNfcUriRecord(m.at(0)).uri().toString(), uri);
    }
}

TEST(QtReadsOurRecords, SmartPoster)
{
    const QNdefMessage m = ParseWithQt(NDEFMessageFormating_SmartPoster("Title", "https://www.qt.io", "").hex);
    ASSERT_EQ(m.size(), 1);
    ASSERT_TRUE(m.at(0).isRecordType<QNdefNfcSmartPosterRecord>());
    const QNdefNfcSmartPosterRecord poster(m.at(0));
    EXPECT_EQ(poster.uri(), QUrl("https://www.qt.io"));
    ASSERT_EQ(poster.titleCount(), 1);
    // The title is found only under the language the encoder wrote, "en" here and "ja" in the
    // Japanese variant below.
    EXPECT_EQ(poster.title("en"), "Title");

    const QNdefNfcSmartPosterRecord ja(
        ParseWithQt(NDEFMessageFormating_SmartPosterJa("T", "tel:1", "51030161637400").hex).at(0));
    EXPECT_EQ(ja.uri(), QUrl("tel:1"));
    EXPECT_EQ(ja.title("ja"), "T");
    EXPECT_TRUE(ja.hasAction());
    // The trailing record is 51 03 01, the type 616374 ("act") and one payload byte 00, which Qt
    // reads as DoAction.
    EXPECT_EQ(ja.action(), QNdefNfcSmartPosterRecord::DoAction);
}

struct MediaCase {
    QString hex;
    QNdefRecord::TypeNameFormat tnf;
    QByteArray type;
    // Compared as a prefix, so a row need not repeat a long payload or know the revision time of a
    // vCard.
    QByteArray payloadStart;
};

// Each row goes through one loop that checks type name format, type, start of payload and total
// size.
TEST(QtReadsOurRecords, MediaExternalVcardAndBluetooth)
{
    VcardFields card;
    card.strVcardFirstName = "Ann";
    // Class of device and UUIDs stay at their defaults, which are off: the expected payload length
    // 0D is 2 + 6 + 5, for the length field, the address and the name item.
    BtPairingFields bt;
    bt.deviceAddress = {"00", "11", "22", "33", "44", "55"};
    bt.localNameOption = true;
    bt.localName = "Spk";
    const std::vector<MediaCase> cases{
        {NDEFMessageFormating_MIME("AB", "text/plain", false).hex, QNdefRecord::Mime, "text/plain", "AB"},
        {NDEFMessageFormating_MIME(QString(400, u'z'), "text/plain", false).hex, QNdefRecord::Mime, "text/plain", "zzz"},
        {NDEFMessageFormating_MIME("x", "acme.com:t", true).hex, QNdefRecord::ExternalRtd, "acme.com:t", "x"},
        {NDEFMessageFormating_VCARD(card).hex, QNdefRecord::Mime, "text/x-vCard", "BEGIN:VCARD\r\nVERSION:2.1\r\n"},
        {NDEFMessageFormating_VCARDfile(HexOf("BEGIN:VCARD")).hex, QNdefRecord::Mime, "text/x-vCard", "BEGIN:VCARD"},
        {NDEFMessageFormating_BTpairing(bt).hex, QNdefRecord::Mime, "application/vnd.bluetooth.ep.oob",
         QByteArray::fromHex("0D005544332211000409")},
    };
    for (const MediaCase& c : cases) {
        const QNdefMessage m = ParseWithQt(c.hex);
        ASSERT_EQ(m.size(), 1) << c.hex.left(40).toStdString();
        EXPECT_EQ(m.at(0).typeNameFormat(), c.tnf);
        EXPECT_EQ(m.at(0).type(), c.type);
        EXPECT_TRUE(m.at(0).payload().startsWith(c.payloadStart)) << c.hex.left(40).toStdString();
        // Checks that nothing stands before or behind the record. Three bytes are the header, type
        // length and payload length; from 255 bytes on the length field has four bytes and adds
        // three. "AB" gives 2 + 3 + 10 = 15 bytes and the 400 letters 400 + 3 + 10 + 3 = 416.
        EXPECT_EQ(m.at(0).payload().size() + 3 + c.type.size() + (m.at(0).payload().size() <= 254 ? 0 : 3),
                  c.hex.size() / 2);
    }
}

TEST(QtReadsOurRecords, VcardBuiltFromAnImportedFileKeepsEveryByte)
{
    // Every byte value once, so that 00, line breaks and the range above 7F are all covered; 256
    // bytes also need the long form.
    QByteArray file;
    for (int b = 0; b < 256; ++b)
        file.append(char(b));
    // One character stands for one byte in both directions. Converting this text as UTF-8 instead
    // would turn each byte from 80 up into two.
    const QString text = SingleByteText(file);  // as the import holds it
    const QNdefMessage m = ParseWithQt(NDEFMessageFormating_VCARDfile(HexOf(SingleByteTextBytes(text))).hex);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.at(0).payload(), file);
}

TEST(QtReadsOurRecords, JoinedMessagesCarryTheirFlagsRight)
{
    // Each encoder returns a complete message whose record is marked both first and last, so
    // joining has to rewrite the flags. The third record has the long header, and the poster
    // contains nested records with flags of their own.
    const std::vector<ListedRecord> records{{NDEFMessageFormating_TEXT("one").hex},
                                            {NDEFMessageFormating_URI("tel:2").hex},
                                            {NDEFMessageFormating_MIME(QString(300, u'3'), "text/plain", false).hex},
                                            {NDEFMessageFormating_SmartPoster("four", "tel:4", "").hex}};
    // Qt ends a message at the first record with ME: all four are read only
    // when MB and ME sit on the first and the last record alone.
    const QNdefMessage m = ParseWithQt(JoinNdefRecords(records));
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(QNdefNfcTextRecord(m.at(0)).text(), "one");
    EXPECT_EQ(QNdefNfcUriRecord(m.at(1)).uri(), QUrl("tel:2"));
    EXPECT_EQ(m.at(2).payload(), QByteArray(300, '3'));
    // The title can be read only if the nested records came through the joining intact.
    EXPECT_EQ(QNdefNfcSmartPosterRecord(m.at(3)).title(), "four");
    // The empty message of the type 5 window: one empty record.
    const QNdefMessage empty = ParseWithQt("D00000");
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty.at(0).typeNameFormat(), QNdefRecord::Empty);
}

TEST(OurDecoderReadsQtRecords, TextUriAndMimeInOneMessage)
{
    QNdefNfcTextRecord text;
    text.setText(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"));
    // The listing shows the text without its language, so "de" does not appear in the expected
    // string.
    text.setLocale("de");
    QNdefNfcUriRecord uri;
    uri.setUri(QUrl("https://www.qt.io/nfc"));
    const QNdefRecord mime = QtRecord(QNdefRecord::Mime, "text/plain", "plain");
    const QNdefRecord external = QtRecord(QNdefRecord::ExternalRtd, "qt.io:demo", "ext");
    QNdefMessage message;
    message << text << uri << mime << external;
    // The full listing is compared, which also fixes the order of the records, the blank before
    // the URI and the extra line that sets an external type apart from a MIME type.
    EXPECT_EQ(Listing(message).toStdString(),
              (R + "record type : TEXT\r\n" + QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e") + R
               + "record type : RTD_URI \r\n https://www.qt.io/nfc\r\n" + R
               + "record type : MIME : text/plain\r\nplain\r\n" + R
               + "TNF EXTERNAL TYPE\r\nrecord type : qt.io:demo\r\next\r\n")
                  .toStdString());
}

// The checks after the heading use contains(), because Qt decides in which order it writes the
// nested records.
TEST(OurDecoderReadsQtRecords, SmartPosterWithAction)
{
    QNdefNfcSmartPosterRecord poster;
    poster.setUri(QUrl("tel:0123"));
    poster.addTitle("Call", "en", QNdefNfcTextRecord::Utf8);
    poster.setAction(QNdefNfcSmartPosterRecord::SaveAction);
    QNdefMessage message;
    message << poster;
    const QString listing = Listing(message);
    EXPECT_TRUE(listing.startsWith(R + "SMART POSTER record : \r\n")) << listing.toStdString();
    EXPECT_TRUE(listing.contains(R + "record type : RTD_URI \r\n tel:0123\r\n"));
    EXPECT_TRUE(listing.contains(R + "record type : TEXT\r\nCall"));
    EXPECT_TRUE(listing.contains(R + "record type : ACT\r\n- save the action for later\r\n"));
    // One heading for the poster itself and one each for the URI, title and action, so no nested
    // record is lost or listed twice.
    EXPECT_EQ(listing.count("NDEF RECORD  "), 4);
}

TEST(OurDecoderReadsQtRecords, LongRecordsInBothForms)
{
    // The sizes lie on both sides of the limit of the one-byte length, plus one far above it.
    // Whichever form Qt picks, the listing must show the payload in full and nothing of the length
    // field.
    for (int size : {254, 255, 256, 1000}) {
        QNdefMessage message;
        message << QtRecord(QNdefRecord::Mime, "image/png", QByteArray(size, 'p'));
        EXPECT_EQ(Listing(message), R + "record type : MIME : image/png\r\n" + QString(size, u'p') + "\r\n") << size;
    }
}

TEST(OurDecoderReadsQtRecords, EveryUriCodeQtAbbreviates)
{
    // A sample of codes, with overlapping prefixes such as "urn:" and "urn:nfc:" side by side.
    for (const char* uri : {"http://www.x", "https://x", "tel:1", "mailto:a@b", "news:x", "urn:nfc:x", "urn:x",
                            "file://x", "sips:x", "btgoep://x"}) {
        QNdefNfcUriRecord record;
        record.setUri(QUrl(uri));
        QNdefMessage message;
        message << record;
        // The decoder has to put the prefix back in front of the rest, with exactly one blank
        // before it.
        EXPECT_EQ(Listing(message), R + "record type : RTD_URI \r\n " + QString(uri) + "\r\n") << uri;
    }
}

} // namespace
