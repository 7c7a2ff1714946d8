/*
 * The tests pin the exact bytes that the Text, URI, Smart Poster, MIME, vCard and Bluetooth
 * encoders write, as upper-case hex. Parameterised suites run a table of rows through one test
 * body, while single tests cover limits, refusals and the way back through the decoder. An encoder
 * returns a result with hex and an error, so tests of good input check ok() or go straight to the
 * hex, and tests of bad input check the error. The limits that recur are one-byte lengths: a
 * payload of 255 bytes or more gets the four-byte length field, and a type or local name that
 * overflows its length byte is refused.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "codec/NdefBytes.h"
#include "codec/NdefDecoder.h"
#include "codec/NdefEncoders.h"

using namespace ndef;

namespace {

// Lets a row spell the unabbreviated rest of a URI as text: Hex("Ab") is 4162, the digits the
// encoder must end with.
QString Hex(const QString& text) { return HexOf(TextBytes(text)); }

struct TextCase {
    const char* name;
    QString text;
    QString expected;
};

class TextRecord : public ::testing::TestWithParam<TextCase> {};

// In D101055402656E4869, D1 marks the first, last and short record with a well-known type, 01 is
// the type length, 05 the payload length and 54 the type T. The payload is status byte 02 (UTF-8,
// two-letter language), 656E for "en", then 4869 for "Hi".
TEST_P(TextRecord, EncodesAsTheNfcForumTextRecord)
{
    const EncodeResult r = NDEFMessageFormating_TEXT(GetParam().text);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.hex, GetParam().expected);
}

// The payload is three bytes longer than the text. So 251 letters make 254 (FE) and keep the
// one-byte length, while 252 make 255 and switch to header C1 with length 000000FF. The last
// argument turns each row's name into the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TextRecord, ::testing::Values(
    TextCase{"two_letters", "Hi", "D101055402656E4869"},
    TextCase{"empty", "", "D101035402656E"},
    // The status byte announces UTF-8, so the bytes are UTF-8.
    TextCase{"utf8", QString::fromUtf8("\xC3\xA9"), "D101055402656EC3A9"},
    TextCase{"longest_short_form", QString(251, u'a'), "D101FE5402656E" + QString("61").repeated(251)},
    TextCase{"long_form_from_255_bytes", QString(252, u'a'), "C101000000FF5402656E" + QString("61").repeated(252)}),
    [](const auto& info) { return std::string(info.param.name); });

struct UriCase {
    const char* name;
    QString uri;
    QString expected;
};

class UriRecord : public ::testing::TestWithParam<UriCase> {};

// The payload is one identifier code followed by what the prefix leaves over: "tel:12" becomes 05
// 3132, three bytes.
TEST_P(UriRecord, AbbreviatesTheLongestMatchingPrefix)
{
    const EncodeResult r = NDEFMessageFormating_URI(GetParam().uri);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.hex, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UriRecord, ::testing::Values(
    UriCase{"tel", "tel:12", "D1010355053132"},
    UriCase{"prefix_case_ignored_rest_kept", "TEL:12", "D1010355053132"},
    UriCase{"rest_keeps_typed_case", "HTTP://www.Ab", "D101035501" + Hex("Ab")},
    UriCase{"empty", "", "D101015500"},
    UriCase{"no_prefix_written_whole", "example.com", "D1010C5500" + Hex("example.com")},
    UriCase{"https_www_before_https", "https://www.a", "D101025502" + Hex("a")},
    UriCase{"https", "https://a", "D101025504" + Hex("a")},
    UriCase{"urn_nfc", "urn:nfc:sn", "D101035523" + Hex("sn")},
    UriCase{"urn_alone", "urn:isbn", "D101055513" + Hex("isbn")},
    UriCase{"urn_epc_id_before_urn_epc", "urn:epc:id:x", "D10102551E" + Hex("x")},
    // The URI record table gives "news:" for code 0F.
    UriCase{"news", "news:comp", "D10105550F" + Hex("comp")},
    UriCase{"news_slashes_kept", "news://host", "D10107550F" + Hex("//host")},
    UriCase{"utf8_rest", QString::fromUtf8("http://www.\xC3\xA4"), "D101035501C3A4"},
    // Only ASCII letters fold: the long s is no "s".
    UriCase{"no_unicode_folding", QString::fromUtf8("http\xC5\xBF://a"), "D1010B5500" + Hex(QString::fromUtf8("http\xC5\xBF://a"))}),
    [](const auto& info) { return std::string(info.param.name); });

struct PosterCase {
    const char* name;
    bool japanese;
    QString title;
    QString uri;
    // Hex of a complete record, header included, that goes behind the URI and title records.
    QString trailing;
    QString expected;
};

class SmartPosterRecord : public ::testing::TestWithParam<PosterCase> {};

// The nested records form a message of their own inside the payload, so their first and last flags
// are set apart from those of the outer D1 record of type 5370 ("Sp").
TEST_P(SmartPosterRecord, NestsRecordsWithTheirOwnFlags)
{
    const PosterCase& c = GetParam();
    const EncodeResult r = c.japanese ? NDEFMessageFormating_SmartPosterJa(c.title, c.uri, c.trailing)
                                      : NDEFMessageFormating_SmartPoster(c.title, c.uri, c.trailing);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.hex, c.expected);
}

// A nested URI record starts with 91 when another follows it and with D1 when it is alone; a title
// that closes the payload starts with 51. With an action behind it the title drops to 11, as the
// action's 51 already carries the end flag. The lengths add up as 7 + 9 + 7 = 23 (17 hex) for the
// row with all three.
INSTANTIATE_TEST_SUITE_P(Cases, SmartPosterRecord, ::testing::Values(
    PosterCase{"uri_then_text", false, "Hi", "tel:12", "", "D102105370910103550531325101055402656E4869"},
    PosterCase{"title_alone", false, "Hi", "", "", "D102095370D101055402656E4869"},
    PosterCase{"uri_alone", false, "", "tel:12", "", "D102075370D1010355053132"},
    PosterCase{"neither", false, "", "", "", "D102005370"},
    PosterCase{"ja_with_action", true, "Hi", "tel:12", "51030161637400",
               "D10217537091010554026A6148691101035505313251030161637400"},
    PosterCase{"ja_uri_alone_with_action", true, "", "tel:12", "51030161637400",
               "D1020E537091010355053132" "51030161637400"},
    PosterCase{"ja_action_alone", true, "", "", "51030161637400", "D102075370" "51030161637400"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the name of the parameterised suite, because that one is registered under
// the prefix "Cases/".
TEST(SmartPosterRecord, PosterPayloadOf255BytesTakesTheLongForm)
{
    // URI record of 5 bytes and Text record of 250 bytes: 255 bytes in all.
    const EncodeResult r = NDEFMessageFormating_SmartPoster(QString(243, u'x'), "tel:", "");
    ASSERT_TRUE(r.ok());
    // Only the outer record goes long. The title's own payload is 3 + 243 = 246 bytes, so its
    // header stays at four bytes and the sum lands exactly on 255.
    EXPECT_TRUE(r.hex.startsWith("C102000000FF5370")) << r.hex.left(20).toStdString();
}

TEST(SmartPosterRecord, TrailingRecordThatIsNoHexIsRefused)
{
    // One bad digit pair in the trailing record refuses the whole message, although the title
    // alone could be encoded.
    EXPECT_EQ(NDEFMessageFormating_SmartPosterJa("Hi", "", "5103ZZ").error, NdefError::HexFieldInvalid);
}

TEST(MimeRecord, MediaAndExternalTypes)
{
    // 0A is the length of "text/plain" and 02 that of "AB". The flag in the third argument changes
    // nothing but the type name format in the header, D2 for media and D4 for external.
    EXPECT_EQ(NDEFMessageFormating_MIME("AB", "text/plain", false).hex, "D20A02746578742F706C61696E4142");
    EXPECT_EQ(NDEFMessageFormating_MIME("AB", "text/plain", true).hex, "D40A02746578742F706C61696E4142");
    EXPECT_TRUE(NDEFMessageFormating_MIME(QString(255, u'x'), "a/b", false).hex.startsWith("C203000000FF"));
}

TEST(MimeRecord, TypeLongerThan255BytesIsRefused)
{
    // The type length is a single byte in the short and the long form alike, so 255 is the last
    // length that fits.
    EXPECT_TRUE(NDEFMessageFormating_MIME("", QString(255, u't'), false).ok());
    const EncodeResult r = NDEFMessageFormating_MIME("", QString(256, u't'), false);
    EXPECT_EQ(r.error, NdefError::TypeTooLong);
    // A refusal leaves no partial message behind and has a text that can be shown to the user.
    EXPECT_TRUE(r.hex.isEmpty());
    EXPECT_FALSE(NdefErrorText(r.error).isEmpty());
    // Counted in bytes: 128 characters that take three bytes each do not fit either.
    EXPECT_EQ(NDEFMessageFormating_MIME("", QString(128, QChar(0x20AC)), false).error, NdefError::TypeTooLong);
}

TEST(MimeRecord, TypedTextIsWrittenAsUtf8AndDecodesBackToTheSameText)
{
    // u umlaut and the euro sign: C3 BC and E2 82 AC, in the type as in the payload.
    const QString typed = QString::fromUtf8("\xC3\xBC\xE2\x82\xAC");
    // Type length 04 covers 61 2F C3 BC and payload length 05 covers C3 BC E2 82 AC; counting
    // characters would give 3 and 2.
    EXPECT_EQ(NDEFMessageFormating_MIME(typed, QString::fromUtf8("a/\xC3\xBC"), false).hex,
              "D20405612FC3BCC3BCE282AC");
    EXPECT_TRUE(DecodeNdefMessage(NDEFMessageFormating_MIME(typed, "text/plain", false).hex)
                    .listing.contains("record type : MIME : text/plain\r\n" + typed));
    // The length byte counts bytes: 128 two-byte characters make 256 and take the long form.
    EXPECT_EQ(NDEFMessageFormating_MIME(QString(128, QChar(0xE9)), "a/b", true).hex.left(12), "C40300000100");
}

// FC cannot begin a UTF-8 sequence, so the decoder has to fall back to one character per byte and
// show 4D FC 6C as three letters.
TEST(MimeRecord, DecoderShowsBytesThatAreNoUtf8OneByOne)
{
    // A payload written by another program in a single-byte code: FC stands alone.
    EXPECT_TRUE(DecodeNdefMessage("D20A03746578742F706C61696E4DFC6C").listing.contains(QString::fromUtf8("M\xC3\xBCl")));
}

// A fixed time makes the REV line predictable, so whole cards can be compared.
const QDateTime kRevision(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

QString VcardPayloadText(const EncodeResult& r)
{
    // D2 0C <len> type(12 bytes): payload from byte 15 in the short form.
    bool ok = false;
    const QByteArray bytes = BytesOfHex(r.hex, &ok);
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not compile
    // in a function that returns one.
    EXPECT_TRUE(ok);
    // 15 is the three header bytes plus the 12-byte type; the long form has three more length
    // bytes, hence 18.
    return QString::fromUtf8(bytes.mid(r.hex.startsWith("D2") ? 15 : 18));
}

TEST(VcardRecord, OnlyTheFirstName)
{
    VcardFields f;
    f.strVcardFirstName = "Ann";
    const EncodeResult r = NDEFMessageFormating_VCARD(f, kRevision);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.hex.startsWith("D20C"));
    // Six digits skip the header, type length and payload length, which holds only for the short
    // form; the next 24 digits are the 12-byte type.
    EXPECT_EQ(r.hex.mid(6, 24), "746578742F782D7643617264");
    // Empty fields drop their whole line, but N and FN are written with their separators in place:
    // the missing title and last name leave the blanks around "Ann".
    EXPECT_EQ(VcardPayloadText(r),
              "BEGIN:VCARD\r\nVERSION:2.1\r\nN;LANGUAGE=en-us:;Ann\r\nFN: Ann  \r\n"
              "REV:20260304T050607Z\r\nEND:VCARD\r\n");
}

TEST(VcardRecord, EveryFieldInItsLine)
{
    // The fields are filled by position, so this list depends on the order in which VcardFields
    // declares them.
    VcardFields f{"Dr.", "Ann", "Lee", "ACME", "Engineer", "123", "456", "1 Main St", "Springfield",
                  "IL", "62701", "USA", "www.acme.test", "ann@acme.test"};
    const QString text = VcardPayloadText(NDEFMessageFormating_VCARD(f, kRevision));
    // ADR starts with two empty parts before the street. LABEL breaks its lines with =0D=0A
    // followed by a soft line break, and it has the postal code before the city but no state. This
    // card is longer than 254 bytes, so it also takes the helper through its long form.
    EXPECT_EQ(text,
              "BEGIN:VCARD\r\nVERSION:2.1\r\nN;LANGUAGE=en-us:Lee;Ann\r\nFN:Dr. Ann Lee \r\n"
              "ORG:ACME\r\nTITLE:Engineer\r\nTEL;WORK;VOICE:123\r\nTEL;WORK;FAX:456\r\n"
              "ADR;WORK;PREF;ENCODING=QUOTED-PRINTABLE:;;1 Main St;Springfield;IL;62701;USA\r\n"
              "LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE:1 Main St=0D=0A=\r\n62701 Springfield=0D=0A=\r\nUSA\r\n"
              "URL;WORK:www.acme.test\r\nEMAIL;PREF;INTERNET:ann@acme.test\r\n"
              "REV:20260304T050607Z\r\nEND:VCARD\r\n");
}

TEST(VcardRecord, RevisionStampIsUtc)
{
    // 12:00 at UTC+2 is 10:00 UTC.
    const QDateTime local(QDate(2026, 1, 2), QTime(12, 0, 0), QTimeZone(7200));
    // A card without any field still gets its REV line.
    EXPECT_TRUE(VcardPayloadText(NDEFMessageFormating_VCARD({}, local)).contains("REV:20260102T100000Z\r\n"));
}

TEST(VcardRecord, StateAloneGivesTheAddressLines)
{
    VcardFields f;
    f.strVcardAddressState = "IL";
    const QString text = VcardPayloadText(NDEFMessageFormating_VCARD(f, kRevision));
    // The state is the fifth part of ADR, so four semicolons come before it and two after. LABEL
    // does not contain the state; what remains is the blank between the empty postal code and
    // city.
    EXPECT_TRUE(text.contains("ADR;WORK;PREF;ENCODING=QUOTED-PRINTABLE:;;;;IL;;\r\n"));
    EXPECT_TRUE(text.contains("LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE: \r\n"));
}

TEST(VcardRecord, TypedTextIsWrittenAsUtf8AndDecodesBackToTheSameText)
{
    VcardFields f;
    f.strVcardName = QString::fromUtf8("M\xC3\xBCller \xE2\x82\xAC");
    const EncodeResult r = NDEFMessageFormating_VCARD(f, kRevision);
    // The digits are the whole N line, from "N;LANGUAGE=en-us:" to CR LF, with the umlaut as C3BC
    // and the euro sign as E282AC.
    EXPECT_TRUE(r.hex.contains("4E3B4C414E47554147453D656E2D75733A4DC3BC6C6C657220E282AC3B0D0A")) << r.hex.toStdString();
    EXPECT_TRUE(DecodeNdefMessage(r.hex).listing.contains(QString::fromUtf8("NAME : M\xC3\xBCller \xE2\x82\xAC \r\n")));
}

// The argument is already hex, so 00 and FF pass through with no text conversion. A lone digit is
// half a byte and is refused; 8192 bytes give the length 00002000.
TEST(VcardFileRecord, CarriesTheBytesUnchanged)
{
    EXPECT_EQ(NDEFMessageFormating_VCARDfile("").hex, "D20C00746578742F782D7643617264");
    EXPECT_EQ(NDEFMessageFormating_VCARDfile("00FF0D0A").hex, "D20C04746578742F782D764361726400FF0D0A");
    EXPECT_EQ(NDEFMessageFormating_VCARDfile("0").error, NdefError::HexFieldInvalid);
    const EncodeResult big = NDEFMessageFormating_VCARDfile(QString("41").repeated(8192));
    EXPECT_TRUE(big.hex.startsWith("C20C00002000746578742F782D7643617264"));
}

// Full set of fields from which each Bluetooth test switches off or changes what it needs.
BtPairingFields DemoFields()
{
    BtPairingFields f;
    f.deviceAddress = {"00", "11", "22", "33", "44", "55"};
    f.classOfDeviceOption = true;
    f.classOfDevice = {"20", "04", "14"};
    f.uuidOption = true;
    f.uuid = {"110B", "110E"};
    f.localNameOption = true;
    f.localName = "Spk";
    return f;
}

// The 32-byte media type as hex, which is why 20 follows the D2 header.
const QString kBtType = "6170706C69636174696F6E2F766E642E626C7565746F6F74682E65702E6F6F62";

TEST(BluetoothRecord, AllItems)
{
    const EncodeResult r = NDEFMessageFormating_BTpairing(DemoFields());
    ASSERT_TRUE(r.ok());
    // The payload opens with its own length, low byte first and counting itself: 2 + 6 + 5 + 5 + 6
    // = 24 (18 hex). Address, class of device and UUIDs are written in reverse byte order, so 110B
    // appears as 0B11. The items follow as name (09), class (0D) and UUIDs (03), whose length byte
    // counts the type byte too.
    EXPECT_EQ(r.hex, "D22018" + kBtType + "1800554433221100040953706B040D14042005030B110E11");
}

TEST(BluetoothRecord, EveryOptionOff)
{
    BtPairingFields f = DemoFields();
    f.classOfDeviceOption = f.uuidOption = f.localNameOption = false;
    EXPECT_EQ(NDEFMessageFormating_BTpairing(f).hex, "D22008" + kBtType + "0800554433221100");
}

struct BtFieldCase {
    const char* name;
    std::function<void(BtPairingFields&)> change;
    QString expectedPayloadOrEmpty;  // empty: refused
};

class BluetoothFields : public ::testing::TestWithParam<BtFieldCase> {};

TEST_P(BluetoothFields, AreReadAsTheirFocusLossFormsOrRefused)
{
    BtPairingFields f = DemoFields();
    // With name and class off, the payload is just the length, the address and the UUID item, 14
    // bytes (0E) if no row changes it.
    f.classOfDeviceOption = f.localNameOption = false;
    GetParam().change(f);
    const EncodeResult r = NDEFMessageFormating_BTpairing(f);
    if (GetParam().expectedPayloadOrEmpty.isEmpty()) {
        EXPECT_EQ(r.error, NdefError::HexFieldInvalid);
    } else {
        ASSERT_TRUE(r.ok());
        // Skips three header bytes, six digits, and the type; kBtType.size() already counts
        // digits, not bytes.
        EXPECT_EQ(r.hex.mid(6 + kBtType.size()), GetParam().expectedPayloadOrEmpty);
    }
}

// Short input is padded on the left: "a" is byte 0A and UUID "5" is 0005, written 0500. An empty
// UUID is left out, which shrinks the item to 03 03 0500, and with both empty the item disappears.
INSTANTIATE_TEST_SUITE_P(Cases, BluetoothFields, ::testing::Values(
    BtFieldCase{"one_digit_byte", [](BtPairingFields& f) { f.deviceAddress[5] = "a"; }, "0E000A4433221100" "05030B110E11"},
    BtFieldCase{"empty_byte_is_00", [](BtPairingFields& f) { f.deviceAddress[1] = ""; }, "0E00554433220000" "05030B110E11"},
    BtFieldCase{"short_uuid", [](BtPairingFields& f) { f.uuid = {"5", ""}; }, "0C00554433221100" "03030500"},
    BtFieldCase{"both_uuids_empty", [](BtPairingFields& f) { f.uuid = {"", ""}; }, "0800554433221100"},
    BtFieldCase{"pasted_non_hex", [](BtPairingFields& f) { f.deviceAddress[2] = "G1"; }, ""},
    BtFieldCase{"too_many_digits", [](BtPairingFields& f) { f.uuid[0] = "11223"; }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BluetoothRecord, EmptyLocalNameGivesItsBareItem)
{
    BtPairingFields f = DemoFields();
    f.classOfDeviceOption = f.uuidOption = false;
    f.localName.clear();
    // Item length 01 counts only the type byte 09, and the payload is 2 + 6 + 2 = 10 bytes (0A).
    EXPECT_EQ(NDEFMessageFormating_BTpairing(f).hex, "D2200A" + kBtType + "0A005544332211000109");
}

TEST(BluetoothRecord, LocalNameLongerThanItsLengthByteIsRefused)
{
    BtPairingFields f = DemoFields();
    // The item's length byte holds the name plus one type byte: 254 gives 255 and fits, 255 would
    // need 256.
    f.localName = QString(254, u'n');
    EXPECT_TRUE(NDEFMessageFormating_BTpairing(f).ok());
    f.localName = QString(255, u'n');
    EXPECT_EQ(NDEFMessageFormating_BTpairing(f).error, NdefError::LocalNameTooLong);
}

} // namespace
