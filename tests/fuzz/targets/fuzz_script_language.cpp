// Script text as a user's file brings it: lines are split, normalised and cut
// into fields without harm, a normalised line holds no line end or tab, and
// the answer helpers read any answer text within its bounds.

#include "FuzzInput.h"
#include "script/ScriptLanguage.h"

#include <QCoreApplication>

namespace ts = tw::script;

namespace {

// QCoreApplication keeps references to argc and argv for as long as it lives, hence the statics.
// The object is not deleted and serves the later inputs too; an application that already exists is
// left in place.
void EnsureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_script_language";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

}  // namespace

// The input is a mode byte, the answer, the expected answer, then the script text. The mode's bits
// are shared: 0x0E takes the Uid parameter set (bit 0 clear), long codes (bit 1), a true flag for
// PollingDone (bit 2) and a cut length of 0x0E >> 2 = 3.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureApplication();
    twfuzz::FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const QString answer = twfuzz::Latin1(in.chunk());
    const QString expected = twfuzz::Latin1(in.chunk());
    const std::string raw = in.rest();
    const QString text = twfuzz::Latin1(raw);

    for (const QString& line : ts::ScriptLines(text)) {
        const QString normal = ts::NormaliseLine(line);
        TWFUZZ_CHECK(!normal.contains(u'\r') && !normal.contains(u'\n') && !normal.contains(u'\t'), raw);
        // REM and BREAK lines are exempt, as they may keep blanks and lower case.
        if (!normal.startsWith(QLatin1String("REM")) && !normal.startsWith(QLatin1String("BREAK")))
            TWFUZZ_CHECK(!normal.contains(u' ') && normal == normal.toUpper(), raw);
        const QStringList fields = ts::SplitFields(normal);
        TWFUZZ_CHECK(fields.isEmpty() == normal.isEmpty(), raw);
        // Joining must give the line back, so empty fields count: "A,,B" has to split into three.
        if (!fields.isEmpty())
            TWFUZZ_CHECK(fields.join(u',') == normal, raw);
        for (const QString& field : fields) {
            ts::ParameterOfName(field);
            ts::ReplaceParameters(field, mode & 1 ? ts::ParameterSet::Full : ts::ParameterSet::Uid);
            ts::HexFieldFault(field);
            ts::WaitValueFault(field);
            ts::TempoValueFault(field);
            // PatternBits is called just for a field in which PatternFault finds nothing.
            if (ts::PatternFault(field).isEmpty()) {
                const ts::BitPattern bits = ts::PatternBits(field);
                // No value bit may lie outside the mask: value 5A with mask F0 would fail, since
                // 5A & 0F leaves 0A.
                TWFUZZ_CHECK((bits.value & ~bits.mask) == 0, raw);
                ts::JudgeMailbox(answer, bits);
            }
        }
    }

    const bool longCodes = mode & 2;
    const int start = static_cast<int8_t>(in.byte());
    TWFUZZ_CHECK(ts::Cut(answer, start, mode >> 2).size() <= answer.size(), raw);
    const int length = ts::AnswerLength(answer, longCodes);
    TWFUZZ_CHECK(length >= 0 && length <= 512 + 255, raw);
    TWFUZZ_CHECK(ts::DataPart(answer, longCodes).size() <= answer.size(), raw);
    ts::VerdictText(ts::JudgeAnswer(answer, expected, longCodes));
    ts::PollingDone(answer, expected, mode & 4);
    const ts::IBlockFields f = ts::SplitIBlockAnswer(answer);
    // The four parts are measured together, so they can't hold more characters than the answer
    // they were cut from.
    TWFUZZ_CHECK(f.bn.size() + f.data.size() + f.crc.size() + f.protocol.size() <= answer.size(), raw);
    TWFUZZ_CHECK(ts::FelicaFrame(answer).size() <= answer.size(), raw);
    return 0;
}
