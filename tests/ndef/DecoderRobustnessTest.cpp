// The decoder reads bytes that come from tags and from what people paste: cut,
// padded, lying about their lengths or plain noise. It must never read outside
// the message, never loop without end, and stop with what it listed so far.
#include <gtest/gtest.h>

#include <random>

#include <QElapsedTimer>

#include "codec/NdefBytes.h"
#include "codec/NdefDecoder.h"
#include "codec/NdefEncoders.h"

using namespace ndef;

namespace {

// The heading that opens each record in the listing. It is written even for empty input, so every
// listing must start with it.
const QString R = QStringLiteral("\r\nNDEF RECORD  \r\n");

// One message for each kind of record the encoders build, used whole, cut, damaged and as seeds
// for the random test. The text of 300 characters is there for the four-byte length, and the smart
// posters for records nested in a payload.
std::vector<QString> EncodedMessages()
{
    VcardFields card{"Dr.", "Ann", "Lee", "ACME", "CTO", "1", "2", "St", "City", "S", "Z", "C", "u", "e"};
    BtPairingFields bt;
    bt.deviceAddress = {"01", "02", "03", "04", "05", "06"};
    bt.classOfDeviceOption = bt.uuidOption = bt.localNameOption = true;
    bt.classOfDevice = {"24", "24", "14"};
    bt.uuid = {"110B", "1101"};
    bt.localName = "Speaker";
    return {
        NDEFMessageFormating_TEXT("Hello world").hex,
        NDEFMessageFormating_TEXT(QString(300, u't')).hex,
        NDEFMessageFormating_URI("https://www.example.com/a").hex,
        NDEFMessageFormating_SmartPoster("Title", "tel:0123", "").hex,
        NDEFMessageFormating_SmartPosterJa("Title", "tel:0123", "51030161637400").hex,
        NDEFMessageFormating_MIME("payload", "text/plain", false).hex,
        NDEFMessageFormating_MIME("payload", "acme:x", true).hex,
        NDEFMessageFormating_VCARD(card).hex,
        NDEFMessageFormating_BTpairing(bt).hex,
    };
}

// Cuts at every digit, odd positions included, so a byte can be split in half. What is listed must
// be a beginning of the full listing: a cut may lose text but must not change or invent any. A cut
// message may end as truncated or as plain end of data, depending on where it falls.
TEST(DecoderRobustness, EveryTruncationListsAPrefixOfTheWholeListing)
{
    for (const QString& hex : EncodedMessages()) {
        const DecodeResult whole = DecodeNdefMessage(hex);
        ASSERT_EQ(whole.stop, DecodeStop::EndOfData) << hex.toStdString();
        for (qsizetype digits = 0; digits < hex.size(); ++digits) {
            const DecodeResult cut = DecodeNdefMessage(hex.left(digits));
            ASSERT_TRUE(whole.listing.startsWith(cut.listing)) << hex.left(digits).toStdString();
            ASSERT_TRUE(cut.listing.startsWith(R));
            ASSERT_TRUE(cut.stop == DecodeStop::Truncated || cut.stop == DecodeStop::EndOfData)
                << hex.left(digits).toStdString();
        }
    }
}

TEST(DecoderRobustness, APairThatIsNoHexEndsTheWalkWhereItStands)
{
    for (const QString& hex : EncodedMessages()) {
        const DecodeResult whole = DecodeNdefMessage(hex);
        // Makes sure that the whole message is walked, so that a damaged pair at any position is
        // bound to be met.
        ASSERT_EQ(whole.bytesRead, hex.size() / 2);
        for (qsizetype k = 0; k < hex.size() / 2; ++k) {
            QString bad = hex;
            // The damaged digit alternates between the first and the second of the pair, and the
            // bad character between G and one outside ASCII. For k = 3 that is index 7 and the
            // character E9h. The bytes before the pair count as read, the pair itself does not.
            bad[2 * k + (k % 2)] = k % 3 ? QChar(u'G') : QChar(0xE9);
            const DecodeResult r = DecodeNdefMessage(bad);
            ASSERT_EQ(int(r.stop), int(DecodeStop::NotHex)) << bad.toStdString();
            ASSERT_EQ(r.bytesRead, k) << bad.toStdString();
            ASSERT_TRUE(whole.listing.startsWith(r.listing)) << bad.toStdString();
        }
    }
}

TEST(DecoderRobustness, LengthsThatRunPastTheEndStopAtTheEnd)
{
    const QString vcardType = "746578742F782D7643617264";
    // The lengths claim far more than is there, for the type, the payload, the ID and a field
    // inside the Bluetooth data. The first case announces 0FFFFFFFh bytes and brings four. The two
    // vCard cases differ in their end: after a complete line the data just ends, within a started
    // one it is truncated.
    const std::vector<std::pair<QString, DecodeStop>> cases{
        {"C1010FFFFFFF5402656E41", DecodeStop::Truncated},
        // A four-byte length of 80000000h or more reads negative: no text.
        {"C101FFFFFFFF5502", DecodeStop::EndOfData},
        {"D2FF01746578742F", DecodeStop::Truncated},
        {"D20CFF" + vcardType + HexOf("BEGIN:VCARD"), DecodeStop::EndOfData},
        {"D20CFF" + vcardType + HexOf("BEGIN:VCARD\r\nN"), DecodeStop::Truncated},
        {"D22003" + HexOf("application/vnd.bluetooth.ep.oob") + "FFFF00", DecodeStop::Truncated},
        {"D9010AFF54", DecodeStop::Truncated},
    };
    for (const auto& [hex, stop] : cases) {
        QElapsedTimer timer;
        timer.start();
        const DecodeResult r = DecodeNdefMessage(hex);
        EXPECT_EQ(int(r.stop), int(stop)) << hex.toStdString();
        // Guards against a loop that counts through the claimed length instead of stopping at the
        // real end.
        EXPECT_LT(timer.elapsed(), 200);
    }
}

// The walk goes on past a record that carries the message-end flag, so padding is read as further
// records. 500 zero bytes would give 83 empty records of six bytes each, and the record limit is
// what ends the listing.
TEST(DecoderRobustness, PaddingAfterTheMessage)
{
    const QString text = NDEFMessageFormating_TEXT("Hi").hex;
    const DecodeResult zeros = DecodeNdefMessage(text + QString("00").repeated(500));
    EXPECT_EQ(zeros.records, kMaxListedRecords);
    EXPECT_EQ(zeros.stop, DecodeStop::RecordLimit);
    const DecodeResult ones = DecodeNdefMessage(text + QString("FF").repeated(500));
    EXPECT_LE(ones.records, kMaxListedRecords);
    EXPECT_TRUE(ones.listing.startsWith(R + "record type : TEXT\r\nHi"));
}

TEST(DecoderRobustness, RandomMessagesNeverCrashAndStayBounded)
{
    // The fixed seed gives the same sequence on each run, so a failing message can be produced
    // again.
    std::mt19937 rng(20261221);
    const QString digits = "0123456789ABCDEFabcdef";
    const QString noise = "0123456789ABCDEF GZ\r\n-";
    const std::vector<QString> seeds = EncodedMessages();
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 3000; ++round) {
        QString hex;
        switch (round % 3) {
        case 0: {  // random bytes
            const int n = int(rng() % 400);
            for (int i = 0; i < 2 * n; ++i)
                hex += digits.at(int(rng() % 16));
            break;
        }
        case 1: {  // an encoded message with some bytes changed
            hex = seeds[rng() % seeds.size()];
            // Up to five digits are replaced by other valid ones. The text stays hex, so the
            // damage lands in flags, lengths and contents and gets past the hex check.
            for (int flips = int(rng() % 6); flips > 0; --flips)
                hex[qsizetype(rng() % hex.size())] = digits.at(int(rng() % 16));
            break;
        }
        default: {  // characters that are no hex at all, mixed in
            const int n = int(rng() % 300);
            for (int i = 0; i < n; ++i)
                hex += noise.at(int(rng() % noise.size()));
            break;
        }
        }
        const DecodeResult r = DecodeNdefMessage(hex);
        ASSERT_TRUE(r.listing.startsWith(R)) << hex.toStdString();
        ASSERT_LE(r.records, kMaxListedRecords);
        // Every listed character comes from a byte read or from a fixed label.
        ASSERT_LT(r.listing.size(), 2000 + 8 * hex.size()) << hex.toStdString();
        QString copy = hex;
        // The wrapper must do no more than drop blanks and decode. Line breaks and other noise are
        // left in for the decoder to stop at, so just the blanks are removed on the right-hand
        // side.
        EXPECT_EQ(NDEFMessageDecoding(copy), DecodeNdefMessage(QString(hex).remove(u' ')).listing);
    }
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace
