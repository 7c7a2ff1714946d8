/*
 * Feeds hex messages to the NDEF decoder and compares the listing that comes back, and in places
 * the reason for stopping, with exact expected text. Table cases go through ExpectListing, the
 * vCard ones after their card text has been wrapped in a media record. Two tests decode what the
 * encoders produce, which ties the wording of the listing to the layout the encoders write. The
 * last part does the same for the compact listing, which has other separators and another rule for
 * ending. Expected strings are put together from shared heads, so a change to one head shifts each
 * case built on it.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "codec/NdefBytes.h"
#include "codec/NdefDecoder.h"
#include "codec/NdefEncoders.h"

#include "DecodeCase.h"

using namespace ndef;

namespace {

const QString R = QStringLiteral("\r\nNDEF RECORD  \r\n");  // head of every record block
// Turns a readable type name or card text into the hex digits that the decoder takes as input.
QString Hex(const QByteArray& text) { return HexOf(text); }

class Listing : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Listing, ShowsEachRecordItCanRead)
{
    ExpectListing(GetParam());
}

// D1 is the header (MB, ME, SR, TNF 1), then type length 01, payload length 05 and type 54, "T".
// The payload is 02 (a language code of two bytes), 65 6E "en" and 48 69 "Hi".
const QString kTextHi = "D101055402656E4869";

// The block head is listed before the record proves readable, so empty input still gives one head
// and stops as Truncated. A text or URI cut short keeps the characters read so far. The ME flag
// does not end the walk: bytes after a record marked as last are read as another record. In the
// smart poster, payload length 10 (16 bytes) covers a URI record of 7 bytes and a Text record of
// 9, and each gets a head of its own. The handover record lists only its head before the records
// in its payload.
INSTANTIATE_TEST_SUITE_P(Cases, Listing, ::testing::Values(
    DecodeCase{"empty", "", R, DecodeStop::Truncated},
    DecodeCase{"not_hex_from_the_first_byte", "ZZ0000", R, DecodeStop::NotHex},
    DecodeCase{"text_without_its_language", kTextHi, R + "record type : TEXT\r\nHi", DecodeStop::EndOfData},
    DecodeCase{"lower_case_hex", kTextHi.toLower(), R + "record type : TEXT\r\nHi", DecodeStop::EndOfData},
    DecodeCase{"lone_last_digit_ignored", kTextHi + "F", R + "record type : TEXT\r\nHi", DecodeStop::EndOfData},
    DecodeCase{"utf8_text", "D101055402656EC3A9", R + "record type : TEXT\r\n" + QString::fromUtf8("\xC3\xA9"), DecodeStop::EndOfData},
    DecodeCase{"utf16_text_shown_byte_by_byte", "D101075482656E00480069",
               R + "record type : TEXT\r\n" + QString::fromLatin1("\0H\0i", 4), DecodeStop::EndOfData},
    DecodeCase{"uri_with_prefix", "D1010855016578616D706C65",
               R + "record type : RTD_URI \r\n http://www.example\r\n", DecodeStop::EndOfData},
    DecodeCase{"uri_code_00", "D101035500" "6162", R + "record type : RTD_URI \r\n ab\r\n", DecodeStop::EndOfData},
    DecodeCase{"uri_code_above_23", "D101035524" "6162", R + "record type : RTD_URI \r\n ab\r\n", DecodeStop::EndOfData},
    DecodeCase{"uri_news", "D10105550F" "636F6D70", R + "record type : RTD_URI \r\n news:comp\r\n", DecodeStop::EndOfData},
    DecodeCase{"smart_poster_lists_its_nested_records", "D102105370910103550531325101055402656E4869",
               R + "SMART POSTER record : \r\n" + R + "record type : RTD_URI \r\n tel:12\r\n" + R
                   + "record type : TEXT\r\nHi", DecodeStop::EndOfData},
    DecodeCase{"action_do", "D1030161637400", R + "record type : ACT\r\n- do the action\r\n", DecodeStop::EndOfData},
    DecodeCase{"action_save", "D1030161637401", R + "record type : ACT\r\n- save the action for later\r\n", DecodeStop::EndOfData},
    DecodeCase{"action_open", "D1030161637402", R + "record type : ACT\r\n- open the action\r\n", DecodeStop::EndOfData},
    DecodeCase{"action_3_lists_nothing_under_it", "D1030161637403", R + "record type : ACT\r\n", DecodeStop::EndOfData},
    DecodeCase{"flags_change_nothing", "3101055402656E4869", R + "record type : TEXT\r\nHi", DecodeStop::EndOfData},
    // IL set: the ID length follows the payload length and the ID the type.
    DecodeCase{"id_is_skipped", "D901050254" "6964" "02656E4869", R + "record type : TEXT\r\nHi", DecodeStop::EndOfData},
    DecodeCase{"long_form_text", "C101000000055402656E4869", R + "record type : TEXT\r\nHi", DecodeStop::EndOfData},
    DecodeCase{"handover_select_payload_read_as_records", "D102074873" "D1010355053132",
               R + R + "record type : RTD_URI \r\n tel:12\r\n", DecodeStop::EndOfData},
    // Two zero bytes: the header and type length of an empty record whose
    // four-byte payload length is missing.
    DecodeCase{"trailing_zeros_start_an_empty_record", kTextHi + "0000", R + "record type : TEXT\r\nHi" + R, DecodeStop::Truncated},
    DecodeCase{"terminator_ends_the_listing", kTextHi + "FE" + kTextHi, R + "record type : TEXT\r\nHi", DecodeStop::Terminator},
    DecodeCase{"text_cut_short", "D101055402656E48", R + "record type : TEXT\r\nH", DecodeStop::Truncated},
    DecodeCase{"uri_cut_short_keeps_prefix", "D10105550561", R + "record type : RTD_URI \r\n tel:a", DecodeStop::Truncated},
    DecodeCase{"not_hex_inside_a_text", "D101055402656E48ZZ", R + "record type : TEXT\r\nH", DecodeStop::NotHex},
    DecodeCase{"negative_payload_length_lists_no_text", "C101800000005402656E",
               R + "record type : TEXT\r\n", DecodeStop::EndOfData},
    DecodeCase{"language_longer_than_payload", "D101015403656E6A", R + "record type : TEXT\r\n", DecodeStop::EndOfData},
    DecodeCase{"mime_known_top_level", "D20A02746578742F706C61696E4142",
               R + "record type : MIME : text/plain\r\nAB\r\n", DecodeStop::EndOfData},
    DecodeCase{"mime_type_lower_cased", "D20A02544558542F504C41494E4142",
               R + "record type : MIME : text/plain\r\nAB\r\n", DecodeStop::EndOfData},
    DecodeCase{"mime_other_top_level_on_its_own_line", "D20301782F7941",
               R + "record type : MIME : \r\nx/y\r\nA\r\n", DecodeStop::EndOfData},
    DecodeCase{"bluetooth_type_with_suffix_is_plain_mime", "D22101" + Hex("application/vnd.bluetooth.ep.oob2") + "41",
               R + "record type : MIME : application/vnd.bluetooth.ep.oob2\r\nA\r\n", DecodeStop::EndOfData},
    DecodeCase{"external_type", "D40602" "61636D653A78" "4142",
               R + "TNF EXTERNAL TYPE\r\nrecord type : acme:x\r\nAB\r\n", DecodeStop::EndOfData},
    DecodeCase{"bluetooth_two_byte_payload_read_as_next_record", "D22002" + Hex("application/vnd.bluetooth.ep.oob") + "D000" "00",
               R + "record type : MIME : application/vnd.bluetooth.ep.oob\r\n\r\n" + R, DecodeStop::EndOfData}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is reported as a stop reason of its own, so a caller can tell a full listing from the
// end of the data.
TEST(Listing, TwentyFirstRecordIsNotListed)
{
    // Each copy is a complete short URI record: header 11, type length 01, payload length 01, type
    // 55 "U" and prefix code 00 with no text after it. Only the number of records can therefore
    // stop the walk.
    const DecodeResult r = DecodeNdefMessage(QString("1101015500").repeated(21));
    EXPECT_EQ(r.records, kMaxListedRecords);
    EXPECT_EQ(r.stop, DecodeStop::RecordLimit);
    EXPECT_EQ(r.listing.count("NDEF RECORD  "), 20);
}

// The function takes the caller's string by reference and changes it, so a caller that still needs
// the spaced text must keep a copy.
TEST(Listing, DecodingRemovesTheBlanksFromTheCallersText)
{
    QString message = "D1 01 05 54 02 65 6E 48 69";
    EXPECT_EQ(NDEFMessageDecoding(message), R + "record type : TEXT\r\nHi");
    // The nine byte pairs are left without the blanks between them, which is the same text as
    // kTextHi.
    EXPECT_EQ(message, kTextHi);
}

// A vCard record around the given card text.
QString VcardRecord(const QByteArray& card, const QByteArray& type = "text/x-vCard")
{
    // Header D2 means MB, ME, SR and TNF 2, a media type. With SR set, the payload length is a
    // single byte, so a card given here may hold at most 255 bytes; a longer one would have its
    // length cut to the low byte. The lengths must precede the type, and the type the card.
    QByteArray record;
    record.append(char(0xD2));
    record.append(char(type.size()));
    record.append(char(card.size()));
    return Hex(record + type + card);
}

// The default type is written "text/x-vCard", but the decoder lower-cases types before listing
// them. Each listed property begins with its own line break, which is why expected texts go on
// with another "\r\n" after this head.
const QString V = R + "record type : MIME : text/x-vcard\r\n\r\n";

// Unlike DecodeCase, this holds the card as plain text; the test body builds the record around it,
// so the cases need no hand-counted lengths.
struct VcardCase {
    const char* name;
    QByteArray card;
    QString listing;
    // Tells a card that was read to its end from one that broke off, which the listing alone may
    // not show.
    DecodeStop stop;
};

class VcardListing : public ::testing::TestWithParam<VcardCase> {};

TEST_P(VcardListing, NamesTheKnownProperties)
{
    const VcardCase& c = GetParam();
    // The card becomes a whole message here, so these cases also pass through the record header
    // and the media type check before any vCard line is read.
    ExpectListing({c.name, VcardRecord(c.card), c.listing, c.stop});
}

// BEGIN, END and NOTE lines add nothing, so a card with only these lists the head and one line
// end. In N each semicolon becomes a blank: "Lee;Ann;;;" gives "Lee Ann" and three trailing
// blanks, while ORG keeps its semicolons. A property's label is listed before its colon is looked
// for, so "TEL;WORK" leaves "TEL : " and ends the decoding, and the EMAIL line after it is not
// reached. BEGIN must be in upper case, or not even the type line appears.
INSTANTIATE_TEST_SUITE_P(Cases, VcardListing, ::testing::Values(
    VcardCase{"note_skipped", "BEGIN:VCARD\r\nNOTE:x\r\nEND:VCARD\r\n", V + "\r\n", DecodeStop::EndOfData},
    VcardCase{"name_semicolons_become_blanks", "BEGIN:VCARD\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n",
              V + "\r\nNAME : Lee Ann   " + "\r\n", DecodeStop::EndOfData},
    VcardCase{"org_keeps_semicolons", "BEGIN:VCARD\r\nORG:ACME;R&D\r\nEND:VCARD\r\n",
              V + "\r\nORGANISTION : ACME;R&D\r\n", DecodeStop::EndOfData},
    VcardCase{"fax_in_any_case", "BEGIN:VCARD\r\nTEL;work;fax:1\r\nTEL;CELL:2\r\nEND:VCARD\r\n",
              V + "\r\nFAX : 1\r\nTEL : 2\r\n", DecodeStop::EndOfData},
    VcardCase{"email_with_parameter", "BEGIN:VCARD\r\nEMAIL;INTERNET:a@b.c\r\nEND:VCARD\r\n",
              V + "\r\nEMAIL : a@b.c\r\n", DecodeStop::EndOfData},
    VcardCase{"line_ended_by_line_feed_alone_keeps_its_last_character", "BEGIN:VCARD\r\nTITLE:Boss\nEND:VCARD\r\n",
              V + "\r\nTITLE : Boss\r\n", DecodeStop::EndOfData},
    VcardCase{"named_line_without_colon_ends_everything", "BEGIN:VCARD\r\nTEL;WORK\r\nEMAIL:a@b\r\nEND:VCARD\r\n",
              V + "\r\nTEL : ", DecodeStop::VcardLineWithoutColon},
    VcardCase{"lower_case_begin_lists_nothing", "begin:vcard", R, DecodeStop::EndOfData},
    VcardCase{"terminator_byte_inside_stops_the_card", "BEGIN:VCARD\r\nN:a\xFE\xFE", V + "\r\n", DecodeStop::Terminator},
    VcardCase{"quoted_printable_continuation", "BEGIN:VCARD\r\nLABEL;WORK:1 Main=0D=0A=\r\nUSA\r\nEND:VCARD\r\n",
              V + "\r\nLABEL : 1 Main\n\tUSA\r\n", DecodeStop::EndOfData}),
    [](const auto& info) { return std::string(info.param.name); });

// The type is matched without regard to case or to what follows the semicolon, yet the parameters
// stay in the listed type. The card has no END line, so the end of the payload closes the listing.
TEST(VcardListing, TypeInAnyCaseWithParametersIsAVcard)
{
    const DecodeResult r = DecodeNdefMessage(VcardRecord("BEGIN:VCARD\r\nN:x\r\n", "TEXT/X-VCARD;charset=utf-8"));
    EXPECT_EQ(r.listing, R + "record type : MIME : text/x-vcard;charset=utf-8\r\n\r\n\r\nNAME : x\r\n");
}

TEST(VcardListing, CardOfTheEncoderRoundTrips)
{
    // The fields are given by position, so their order must match VcardFields. The empty ones show
    // up as extra blanks, such as the two between "Springfield" and "12345" in the address.
    VcardFields f{"", "John", "Doe", "ACME;R&D", "", "123", "456", "1 Main St", "Springfield", "",
                  "12345", "USA", "", "j@x.org"};
    // The time is fixed so that the encoder's input does not depend on the clock; no line of the
    // listing shows it.
    const EncodeResult e = NDEFMessageFormating_VCARD(f, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(DecodeNdefMessage(e.hex).listing.toStdString(),
              (V + "\r\nNAME : Doe John\r\nFORMATED NAME :  John Doe \r\nORGANISTION : ACME;R&D"
                   "\r\nTEL : 123\r\nFAX : 456\r\nADDRESS :   1 Main St Springfield  12345 USA"
                   "\r\nLABEL : 1 Main St\n\t12345 Springfield\n\tUSA\r\nEMAIL : j@x.org\r\n")
                  .toStdString());
}

// The address is listed in reading order, although the payload stores it with the last byte first,
// as 55 44 33 22 11 00.
const QString kBtListingHead = R + "record type : MIME : application/vnd.bluetooth.ep.oob\r\n"
                                   "Bluetooth Device Address : \r\n\t00 : 11 : 22 : 33 : 44 : 55\r\n";

// Encoder and decoder must reverse the byte order in the same way, since the values below come
// back as they were entered.
TEST(BluetoothListing, RecordOfTheEncoderListsAddressAndItems)
{
    BtPairingFields f;
    f.deviceAddress = {"00", "11", "22", "33", "44", "55"};
    // Each optional item has to be switched on before its value is expected in the listing.
    f.classOfDeviceOption = f.uuidOption = f.localNameOption = true;
    f.classOfDevice = {"20", "04", "14"};
    f.uuid = {"110B", "110E"};
    f.localName = "Spk";
    EXPECT_EQ(DecodeNdefMessage(NDEFMessageFormating_BTpairing(f).hex).listing.toStdString(),
              (kBtListingHead + "Local Name : \r\n\tSpk\r\n"
                                "Class of Device : \r\n\t0x20 : Service Device Class\r\n\t0x04 : Major Device Class"
                                "\r\n\t0x14 : Minor Device Class\r\n"
                                "16bit Service Class UUID list : \r\n\t0x110B\t0x110E\r\n\r\n")
                  .toStdString());
}

TEST(BluetoothListing, LastTwoByteItemIsDecoded)
{
    // OOB length = payload length: the items fill the payload after the
    // length and the address, a last item of two bytes too.
    const QString payload = "0A00" "554433221100" "0109";
    // Type length 20 is the 32 characters of the type name, and payload length 0A is 2 bytes of
    // OOB length, 6 of address and 2 of item. The item 01 09 has a length of 1, which counts just
    // the type byte, so the name is empty.
    const QString hex = "D2200A" + Hex("application/vnd.bluetooth.ep.oob") + payload;
    const DecodeResult r = DecodeNdefMessage(hex);
    EXPECT_EQ(r.listing, kBtListingHead + "Local Name : \r\n\t\r\n\r\n");
    EXPECT_EQ(r.stop, DecodeStop::EndOfData);
}

TEST(BluetoothListing, UnknownItemTypeListsAnEmptyLine)
{
    // OOB length other than the payload's: the count starts at 8.
    const QString payload = "0B00" "554433221100" "0277" "0109";
    // Payload length 0C is 12: 2 bytes of OOB length, 6 of address and 4 for the items, while the
    // OOB length says 11.
    const QString hex = "D2200C" + Hex("application/vnd.bluetooth.ep.oob") + payload;
    // Type 77 leaves a bare line end, and the 01 09 right after it is listed as an empty local
    // name.
    EXPECT_EQ(DecodeNdefMessage(hex).listing, kBtListingHead + "\r\nLocal Name : \r\n\t\r\n\r\n");
}

} // namespace

namespace {

// The NFC-B window's form of the listing.
using CompactCase = DecodeCase;

class CompactListing : public ::testing::TestWithParam<CompactCase> {};

TEST_P(CompactListing, ShowsRecordsBareAndEndsAtTheFirstMediaType)
{
    // The form must be passed explicitly; the same bytes give a different text and may stop
    // elsewhere than in the full listing.
    ExpectListing(GetParam(), ListingForm::Compact);
}

// Payload length 04 covers prefix code 05, listed as "tel:", and the digits 31 32 33.
const QString kUriTel = "D1010455053132" "33";
const QString kMimeAb = "D20A02746578742F706C61696E4142";  // text/plain "AB"

// Records are listed without a head and are separated by blank lines. A media record ends the
// walk, so the URI after it is not listed; mid(2) and prepend("51") only swap that URI's header
// for one without MB. A record whose payload runs out is dropped whole: 51 01 FF 55 announces 255
// bytes and has none, so nothing of it appears, whereas the full form keeps what it could read.
INSTANTIATE_TEST_SUITE_P(Cases, CompactListing, ::testing::Values(
    CompactCase{"text_alone", "D101055402656E4869", "Hi\r\n\r\n", DecodeStop::EndOfData},
    CompactCase{"uri_tel", kUriTel, " tel:123\r\n\r\n\r\n", DecodeStop::EndOfData},
    CompactCase{"text_mime_uri_stops_after_the_mime", "9101055402656E4869" "520A02746578742F706C61696E4142" + kUriTel.mid(2).prepend("51"),
                "Hi\r\n\r\ntype:MIME:text/plain\r\n\r\ntext/plain\r\nAB\r\n\r\n", DecodeStop::MediaRecord},
    CompactCase{"external", "D40A016578742E636F6D3A7478A1",
                "TNF EXTERNAL TYPE\r\n\r\nrecord type : ext.com:tx\r\n\r\n" + QString(QChar(0xA1)) + "\r\n\r\n",
                DecodeStop::EndOfData},
    CompactCase{"a_record_cut_short_is_left_out", "9101055402656E4869" "5101FF55", "Hi\r\n\r\n", DecodeStop::Truncated},
    CompactCase{"terminator", "D101055402656E4869FE", "Hi\r\n\r\n", DecodeStop::Terminator}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompactListingEnd, TheLastRecordIsToldAndTwentyRecordsAreTheMost)
{
    const DecodeResult end = DecodeNdefMessage("D101055402656E4869FE", ListingForm::Compact);
    // The last record's text comes without the blank lines that follow it in the listing, and the
    // terminator after it does not clear it.
    EXPECT_EQ(end.lastRecord, "Hi");
    QString many;
    for (int i = 0; i < 21; ++i)
        many += "110102540041";  // short Text records "A" without a language
    // The 21 records are each complete, with payload length 02 for the status byte 00 and "A", so
    // only the limit can end this walk.
    const DecodeResult r = DecodeNdefMessage(many, ListingForm::Compact);
    EXPECT_EQ(r.records, 20);
    EXPECT_EQ(int(r.stop), int(DecodeStop::RecordLimit));
}

}  // namespace
