// The NDEF codec on the two largest messages the program composes: a message
// of 100 records (the multi-record list's capacity) and an imported vCard of
// 8 KiB (the import limit), each encoded and decoded; and the decoder next to
// Qt's own NDEF parser (QNdefMessage::fromByteArray after a hex conversion,
// used here and in the codec's tests only) in the same run.
#include "BenchMain.h"
#include <QByteArray>
#include <QCoreApplication>
#include <QNdefMessage>
#include <QString>
#include <benchmark/benchmark.h>

#include <vector>

#include "codec/NdefBytes.h"
#include "codec/NdefDecoder.h"
#include "codec/NdefEncoders.h"
#include "widgets/composer/MultiRecordMessage.h"

namespace {

// Text, URI and Smart Poster records by turns, as a user would add them.
std::vector<ndef::ListedRecord> HundredRecords()
{
    std::vector<ndef::ListedRecord> records;
    for (int i = 0; i < 100; ++i) {
        const QString n = QString::number(i);
        switch (i % 3) {
        case 0: records.push_back({ndef::NDEFMessageFormating_TEXT("Record number " + n).hex}); break;
        case 1: records.push_back({ndef::NDEFMessageFormating_URI("https://www.example.com/item/" + n).hex}); break;
        default: records.push_back({ndef::NDEFMessageFormating_SmartPoster("Poster " + n, "tel:+4930" + n, "").hex}); break;
        }
    }
    return records;
}

// A contact card of exactly 8192 bytes: a vCard 2.1 head, notes to fill it up, its end.
QByteArray VcardFile()
{
    QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;LANGUAGE=en-us:Lee;Ann\r\nFN:Dr. Ann Lee \r\n"
                      "ORG:ACME\r\nTEL;WORK;VOICE:+49301234\r\nEMAIL;PREF;INTERNET:ann@example.com\r\n";
    const QByteArray end = "END:VCARD\r\n";
    while (card.size() + end.size() < 8192) {
        QByteArray line = "NOTE:" + QByteArray(60, 'n') + "\r\n";
        line.truncate(qMin<qsizetype>(line.size(), 8192 - end.size() - card.size()));
        if (line.size() >= 2)
            line.replace(line.size() - 2, 2, "\r\n");
        card += line;
    }
    return card + end;
}

void BM_Encode100Records(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ndef::JoinNdefRecords(HundredRecords()));
}

// The listing stops after its 20 records: the bytes counted are those the
// walk read up to there, not the whole message.
void BM_Decode100RecordMessage(benchmark::State& state)
{
    const QString message = ndef::JoinNdefRecords(HundredRecords());
    qsizetype read = 0;
    for (auto _ : state) {
        const ndef::DecodeResult r = ndef::DecodeNdefMessage(message);
        read = r.bytesRead;
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * read);
    state.counters["records_listed"] = ndef::DecodeNdefMessage(message).records;
    state.counters["bytes_of_message"] = double(message.size() / 2);
}

// What the multi-record list does: one decode per added record.
void BM_DecodeEachOf100Records(benchmark::State& state)
{
    const std::vector<ndef::ListedRecord> records = HundredRecords();
    for (auto _ : state)
        for (const ndef::ListedRecord& r : records)
            benchmark::DoNotOptimize(ndef::DecodeNdefMessage(r.hex));
}

void BM_EncodeVcard8KiB(benchmark::State& state)
{
    const QString imported = ndef::SingleByteText(VcardFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ndef::NDEFMessageFormating_VCARDfile(ndef::HexOf(ndef::SingleByteTextBytes(imported))));
    state.SetBytesProcessed(state.iterations() * 8192);
}

void BM_DecodeVcard8KiB(benchmark::State& state)
{
    const QString message = ndef::NDEFMessageFormating_VCARDfile(ndef::HexOf(VcardFile())).hex;
    for (auto _ : state)
        benchmark::DoNotOptimize(ndef::DecodeNdefMessage(message));
    state.SetBytesProcessed(state.iterations() * 8192);
}

// Qt's parser on the bytes of the same hex text: the conversion, then the parse.
QNdefMessage QtParse(const QString& hex)
{
    return QNdefMessage::fromByteArray(QByteArray::fromHex(hex.toLatin1()));
}

void DecodeNextToQt(benchmark::State& state, const char* what, const QString& message, double goal, int calls)
{
    if (QtParse(message).isEmpty())
        state.SkipWithError("Qt does not read the message");
    for (auto _ : state) {
        const auto [ours, qt] = bench::TimeByTurns([&] { benchmark::DoNotOptimize(ndef::DecodeNdefMessage(message)); },
                                                   [&] { benchmark::DoNotOptimize(QtParse(message)); }, calls, 15);
        bench::ReportRatio(state, {what, ours / 1000, qt / 1000, goal, "us"});
    }
}

void BM_Ratio_DecodeVcard8KiBVsQt(benchmark::State& state)
{
    DecodeNextToQt(state, "NDEF decode of an 8 KiB vCard record from hex text vs Qt fromByteArray + fromHex",
                   ndef::NDEFMessageFormating_VCARDfile(ndef::HexOf(VcardFile())).hex, 2.0, 20);
}
BENCHMARK(BM_Ratio_DecodeVcard8KiBVsQt)->Iterations(1)->Unit(benchmark::kMillisecond);

// Small messages: shown beside Qt; their goal is to be no slower than before.
void BM_Ratio_DecodeTextRecordVsQt(benchmark::State& state)
{
    DecodeNextToQt(state, "NDEF decode of a Text record vs Qt", ndef::NDEFMessageFormating_TEXT("Hello, tag").hex, 0, 2000);
}
BENCHMARK(BM_Ratio_DecodeTextRecordVsQt)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Ratio_DecodeSmartPosterVsQt(benchmark::State& state)
{
    DecodeNextToQt(state, "NDEF decode of a Smart Poster vs Qt",
                   ndef::NDEFMessageFormating_SmartPoster("Poster", "https://www.example.com/", "").hex, 0, 2000);
}
BENCHMARK(BM_Ratio_DecodeSmartPosterVsQt)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK(BM_Encode100Records);
BENCHMARK(BM_Decode100RecordMessage);
BENCHMARK(BM_DecodeEachOf100Records);
BENCHMARK(BM_EncodeVcard8KiB);
BENCHMARK(BM_DecodeVcard8KiB);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

