// Valid messages that a plain walk gets wrong: records of the kinds the
// listing does not show still carry lengths and a payload, vCard lines end in
// more than one way, and a Bluetooth payload's last item is as much an item as
// the others.
#include <gtest/gtest.h>

#include <QNdefMessage>
#include <QNdefNfcTextRecord>
#include <QNdefRecord>

#include "codec/NdefBytes.h"
#include "codec/NdefDecoder.h"

#include "DecodeCase.h"

using namespace ndef;

namespace {

const QString R = QStringLiteral("\r\nNDEF RECORD  \r\n");
const QString kTextHi = "5101055402656E4869";  // a Text record "Hi" (ME, SR)
const QString kTextListing = R + "record type : TEXT\r\nHi";

class SoundListing : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SoundListing, OfAValidMessage)
{
    ExpectListing(GetParam());
}

std::string CaseName(const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; }

// Empty, unknown, unchanged and reserved records: nothing listed, but stepped
// over whole.
INSTANTIATE_TEST_SUITE_P(UnlistedRecords, SoundListing, ::testing::Values(
    // The empty message as the type 5 window writes it: one record.
    DecodeCase{"empty_record", "D00000", R, DecodeStop::EndOfData, 1},
    DecodeCase{"empty_record_then_text", "900000" + kTextHi, R + kTextListing, DecodeStop::EndOfData, 2},
    DecodeCase{"empty_record_in_the_long_form", "000000000000" + kTextHi, R + kTextListing, DecodeStop::EndOfData, 2},
    DecodeCase{"unknown_with_payload", "950003414243" + kTextHi, R + kTextListing, DecodeStop::EndOfData, 2},
    DecodeCase{"unknown_with_id", "9D000201AA4142" + kTextHi, R + kTextListing, DecodeStop::EndOfData, 2},
    DecodeCase{"reserved_in_the_long_form_with_a_type", "8701000000025841" "42" + kTextHi, R + kTextListing,
                DecodeStop::EndOfData, 2},
    // A chunked media record: its middle and last chunks are of TNF 6.
    DecodeCase{"unchanged_chunks", "B20A02746578742F706C61696E4142" "3600024344" "56000145",
                R + "record type : MIME : text/plain\r\nAB\r\n" + R + R, DecodeStop::EndOfData, 3},
    // Payload bytes are no terminator and no header.
    DecodeCase{"terminator_byte_inside_a_payload", "950002FEFE" + kTextHi, R + kTextListing, DecodeStop::EndOfData, 2},
    DecodeCase{"terminator_after_an_empty_record", "D00000FE" + kTextHi, R, DecodeStop::Terminator, 1},
    DecodeCase{"payload_past_the_end", "9500054142", R, DecodeStop::Truncated, 0},
    DecodeCase{"payload_length_missing", "1000", R, DecodeStop::Truncated, 0},
    DecodeCase{"length_of_2_gib", "0500800000004142", R, DecodeStop::Truncated, 0},
    DecodeCase{"id_past_the_end", "18000005AA", R, DecodeStop::Truncated, 0},
    DecodeCase{"not_hex_inside_a_payload", "15000241ZZ", R, DecodeStop::NotHex, 0},
    // Each such record still counts toward the 20 listed.
    DecodeCase{"twenty_first_unknown_record_not_listed", QString("15000141").repeated(21), R.repeated(20),
                DecodeStop::RecordLimit, 20}),
    CaseName);

TEST(UnlistedRecords, QtBuiltEmptyAndUnknownRecordsListAsBlocksOfTheirOwn)
{
    QNdefRecord unknown;
    unknown.setTypeNameFormat(QNdefRecord::Unknown);
    unknown.setPayload(QByteArray("\x51\x01\x00", 3));  // reads like a header if not stepped over
    QNdefNfcTextRecord text;
    text.setText("Hi");
    text.setLocale("en");
    QNdefMessage message;
    message << QNdefRecord() << unknown << text;
    const DecodeResult r = DecodeNdefMessage(HexOf(message.toByteArray()));
    EXPECT_EQ(r.listing.toStdString(), (R + R + kTextListing).toStdString());
    EXPECT_EQ(r.records, 3);
}

// A vCard record around the given card text.
QString VcardRecord(const QByteArray& card)
{
    const QByteArray type = "text/x-vCard";
    return HexOf(QByteArray(1, char(0x92)) + char(type.size()) + char(card.size()) + type + card);
}

const QString V = R + "record type : MIME : text/x-vcard\r\n\r\n";

// Each vCard line is listed whole, whatever ends it.
INSTANTIATE_TEST_SUITE_P(VcardLineEnds, SoundListing, ::testing::Values(
    DecodeCase{"crlf", VcardRecord("BEGIN:VCARD\r\nN:Lee;Ann\r\nTITLE:Boss\r\nEND:VCARD\r\n"),
                  V + "\r\nNAME : Lee Ann\r\nTITLE : Boss\r\n", DecodeStop::EndOfData},
    DecodeCase{"line_feed_alone", VcardRecord("BEGIN:VCARD\nN:Lee;Ann\nTITLE:Boss\nEND:VCARD\n"),
                  V + "\r\nNAME : Lee Ann\r\nTITLE : Boss\r\n", DecodeStop::EndOfData},
    DecodeCase{"one_character_value", VcardRecord("BEGIN:VCARD\nN:x\nEND:VCARD\n"), V + "\r\nNAME : x\r\n",
                  DecodeStop::EndOfData},
    DecodeCase{"mixed_line_ends", VcardRecord("BEGIN:VCARD\r\nN:a\nTEL:1\r\nURL:u\n\nEMAIL:e\r\n"),
                  V + "\r\nNAME : a\r\nTEL : 1\r\nURL : u\r\nEMAIL : e\r\n", DecodeStop::EndOfData},
    DecodeCase{"last_line_without_line_end", VcardRecord("BEGIN:VCARD\r\nN:a\r\nTITLE:Boss"),
                  V + "\r\nNAME : a\r\nTITLE : Boss\r\n", DecodeStop::EndOfData},
    DecodeCase{"last_line_without_line_end_before_a_record", VcardRecord("BEGIN:VCARD\r\nTITLE:Boss") + kTextHi,
                  V + "\r\nTITLE : Boss\r\n" + kTextListing, DecodeStop::EndOfData},
    // A carriage return that ends the payload takes nothing of the next record.
    DecodeCase{"carriage_return_last_before_a_record", VcardRecord("BEGIN:VCARD\r\nN:a\r") + kTextHi,
                  V + "\r\nNAME : a\r\n" + kTextListing, DecodeStop::EndOfData, 2},
    DecodeCase{"carriage_return_alone", VcardRecord("BEGIN:VCARD\rN:a\rTEL:1\rEND:VCARD\r"),
                  V + "\r\nNAME : a\r\nTEL : 1\r\n", DecodeStop::EndOfData},
    DecodeCase{"soft_line_break_before_a_line_feed_alone",
                  VcardRecord("BEGIN:VCARD\nLABEL;WORK:1 Main=0D=0A=\nUSA\nEND:VCARD\n"),
                  V + "\r\nLABEL : 1 Main\n\tUSA\r\n", DecodeStop::EndOfData},
    DecodeCase{"named_last_line_without_colon", VcardRecord("BEGIN:VCARD\r\nTEL;WORK"), V + "\r\nTEL : ",
                  DecodeStop::VcardLineWithoutColon},
    // The message ends inside a line that the payload says goes on.
    DecodeCase{"message_cut_inside_a_line", VcardRecord("BEGIN:VCARD\r\nN:a\r\nTITLE:Boss").chopped(2),
                  V + "\r\nNAME : a", DecodeStop::Truncated}),
    CaseName);

// A Bluetooth pairing record around the given payload.
QString BtRecord(const QString& payloadHex)
{
    const QByteArray type = "application/vnd.bluetooth.ep.oob";
    return HexOf(QByteArray(1, char(0x92)) + char(type.size()) + char(payloadHex.size() / 2) + type) + payloadHex;
}

const QString kBtHead = R + "record type : MIME : application/vnd.bluetooth.ep.oob\r\n"
                            "Bluetooth Device Address : \r\n\t00 : 11 : 22 : 33 : 44 : 55\r\n";
const QString kAddress = "554433221100";

// Every item the payload holds whole is listed.
INSTANTIATE_TEST_SUITE_P(BluetoothItems, SoundListing, ::testing::Values(
    DecodeCase{"last_item_of_two_bytes", BtRecord("0F00" + kAddress + "040953706B" "0109"),
               kBtHead + "Local Name : \r\n\tSpk\r\nLocal Name : \r\n\t\r\n\r\n", DecodeStop::EndOfData},
    DecodeCase{"last_item_of_three_bytes", BtRecord("0B00" + kAddress + "020941"),
               kBtHead + "Local Name : \r\n\tA\r\n\r\n", DecodeStop::EndOfData},
    DecodeCase{"class_of_device_last", BtRecord("0D00" + kAddress + "040D201404"),
               kBtHead + "Class of Device : \r\n\t0x04 : Service Device Class\r\n\t0x14 : Major Device Class"
                         "\r\n\t0x20 : Minor Device Class\r\n\r\n", DecodeStop::EndOfData},
    DecodeCase{"items_then_next_record", BtRecord("1000" + kAddress + "0109" "0503" "0B11" "0E11") + kTextHi,
               kBtHead + "Local Name : \r\n\t\r\n16bit Service Class UUID list : \r\n\t0x110B\t0x110E\r\n\r\n"
                   + kTextListing, DecodeStop::EndOfData},
    // An OOB length beyond the payload: the items stop with the payload.
    DecodeCase{"oob_length_past_the_payload", BtRecord("2000" + kAddress + "0209" "41") + kTextHi,
               kBtHead + "Local Name : \r\n\tA\r\n\r\n" + kTextListing, DecodeStop::EndOfData},
    DecodeCase{"name_past_the_payload", BtRecord("0D00" + kAddress + "0609" "53706B") + kTextHi, kBtHead,
               DecodeStop::Truncated},
    DecodeCase{"uuids_past_the_payload", BtRecord("0D00" + kAddress + "0503" "0B110E") + kTextHi, kBtHead,
               DecodeStop::Truncated},
    DecodeCase{"class_past_the_payload", BtRecord("0B00" + kAddress + "040D20") + kTextHi, kBtHead,
               DecodeStop::Truncated},
    // A length byte whose item type would lie past the payload.
    DecodeCase{"lone_last_byte", BtRecord("0B00" + kAddress + "0109" "01") + kTextHi,
               kBtHead + "Local Name : \r\n\t\r\n", DecodeStop::Truncated}),
    CaseName);

} // namespace
