// The FTM demos' request side alone, over a scripted reader: the requests each revision
// sends, when a request goes again, how a wait for the host ends.

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>

#include "dyntag/DynTagDemoEngine.h"
#include "dyntag/DynTagDemos.h"
#include "dyntag/DynTagRevision.h"

namespace {

using Check = dyntag::DynTagDemoEngine::Check;

// A reader that answers from a script (the last answer again once it runs out) and keeps
// what the engine sent, showed, logged and selected.
struct ScriptedReader {
    // Answers are taken from the front, one for each request. Left empty, as in the request table,
    // the reader falls back on the default answer in last.
    std::deque<tw::ReaderResult> script;
    // Starts as a clean answer with register value 01, so a test that scripts nothing gets its one
    // request accepted at the first try, be it a read or a write. It is overwritten by each
    // scripted answer taken.
    tw::ReaderResult last{0, QStringLiteral("8005000100AA00")};
    QStringList sent, shown, logged, failures;
    QList<int> pauses, rates;
    int retries = 0;
    // Counts the engine's own calls to stop. The stopped callback looks at this too, so once the
    // engine has ended its run it is told so when it asks again.
    int stops = 0;
    // Stands for the user's stop. A test sets it before the run, and it is kept apart from stops
    // so that the count shows what the engine itself did.
    bool stopRequested = false;
    bool fastOption = false;
    QString uid;
    // Read and written by the engine through two callbacks, so a rate it selects is the rate it
    // reads back next.
    int dataRateCode = 1;
    // Where set, answers each request in place of the script.
    std::function<tw::ReaderResult(const QString&)> respond;

    // Queues the answers behind those already waiting, all with the same status. A status other
    // than 0 plays a failed exchange, as the lost link test does with an empty answer and 5.
    void answer(std::initializer_list<const char*> answers, int status = 0)
    {
        for (const char* a : answers)
            script.push_back({status, QString::fromLatin1(a)});
    }

    // The callbacks hold a pointer to this object. It must outlive the engine and must not be
    // moved or copied while they are in use, which is why each test declares its reader before its
    // engine.
    dyntag::DynTagDemoEngine::Io io()
    {
        dyntag::DynTagDemoEngine::Io io;
        io.sendReceive = [this](const QString& request) {
            // Recorded before an answer is chosen, so requests that get a failure or no answer are
            // counted as well.
            sent << request;
            if (respond)
                return respond(request);
            // The last answer stays in force after the queue is empty. A script of one 8700
            // therefore answers five polls in a row with 8700.
            if (!script.empty()) {
                last = script.front();
                script.pop_front();
            }
            return last;
        };
        // Keeps the request as it is displayed, apart from sent, so that a test can compare the
        // masked text with the bytes that really went out.
        io.show = [this](const QString& request, const QString&) { shown << request; };
        io.countRetry = [this] { ++retries; };
        io.log = [this](const QString& text) { logged << text; };
        io.failure = [this](const QString& text) { failures << text; };
        io.stopped = [this] { return stopRequested || stops > 0; };
        io.stop = [this] { ++stops; };
        io.pollStarting = [] {};
        // Notes the wait and returns at once. Tests check the pauses asked for, and a run of a
        // thousand resends takes no real time.
        io.pause = [this](qint32 ms) { pauses << ms; };
        io.yield = [] {};
        io.requestFlags = [] { return QStringLiteral("02"); };
        io.addressedUid = [this] { return uid; };
        io.fastOption = [this] { return fastOption; };
        io.keyword = [] { return QStringLiteral("SendReceive"); };
        io.dataRateCode = [this] { return dataRateCode; };
        // Keeps the list of selections and also changes the current code. Without the second step
        // the engine would go on reading the old rate after its own change.
        io.selectDataRate = [this](int code) {
            rates << code;
            dataRateCode = code;
        };
        return io;
    }
};

// One engine call and the one frame it must give. The frame is written in full: the flags 02 from
// the reader's callback, the request code, a second 02, then the parameters.
struct RequestCase {
    const char* name;
    bool earlier;  // the earlier silicon revision's row
    bool fast;     // the window's fast option, the demo leaving the rate to it
    std::function<void(dyntag::DynTagDemoEngine&)> run;
    const char* request;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in a
// failure in place of the raw bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class DemoEngineRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(DemoEngineRequest, SendsTheRevisionsFrame)
{
    const RequestCase& c = GetParam();
    ScriptedReader reader;
    reader.fastOption = c.fast;
    // The window's fast option has put the reader in the fast mode (code 4).
    reader.dataRateCode = c.fast ? 4 : 1;
    // A new engine for each row, so no row inherits a rate or a given-up state from another.
    dyntag::DynTagDemoEngine engine(c.earlier ? dyntag::EarlierRevision() : dyntag::CurrentRevision(), reader.io());
    engine.BeginRun();
    c.run(engine);
    // An assertion that ends the test, because the next line reads element 0. It also shows that
    // the default answer caused no resend.
    ASSERT_EQ(reader.sent.size(), 1);
    EXPECT_EQ(reader.sent[0], QLatin1String(c.request));
}

using E = dyntag::DynTagDemoEngine;
// A code means nothing without its revision: AE writes a dynamic register on the current one and
// reads it on the earlier one, while AD is the current dynamic read and the earlier fast mailbox
// read. The fast forms replace AD, AE and AA by CD, CE and CA on the current revision, and the
// earlier rows keep their codes with the option on. The mailbox length is the byte count less one:
// A5B6 gives 01, A5 gives 00.
INSTANTIATE_TEST_SUITE_P(
    Frames, DemoEngineRequest,
    ::testing::Values(
        RequestCase{"static write", false, false, [](E& e) { e.WriteStaticRegister("0D", "01", "T"); }, "02A1020D01"},
        RequestCase{"dynamic read", false, false, [](E& e) { e.ReadDynamicRegister("0D", "T"); }, "02AD020D"},
        RequestCase{"dynamic read, fast form", false, true, [](E& e) { e.ReadDynamicRegister("0D", "T"); },
                    "02CD020D"},
        RequestCase{"earlier dynamic read, no fast form", true, true,
                    [](E& e) { e.ReadDynamicRegister("0D", "T"); }, "02AE020D"},
        RequestCase{"dynamic write", false, false, [](E& e) { e.WriteDynamicRegister("0D", "01", "T"); },
                    "02AE020D01"},
        RequestCase{"dynamic write, fast form", false, true, [](E& e) { e.WriteDynamicRegister("0D", "01", "T"); },
                    "02CE020D01"},
        RequestCase{"mailbox write: length less one, then the data", false, false,
                    [](E& e) { e.WriteMailbox("A5B6", "T"); }, "02AA0201A5B6"},
        RequestCase{"mailbox write, fast form", false, true, [](E& e) { e.WriteMailbox("A5", "T"); }, "02CA0200A5"},
        RequestCase{"earlier mailbox write keeps AA", true, true, [](E& e) { e.WriteMailbox("A5", "T"); },
                    "02AA0200A5"},
        RequestCase{"mailbox read", false, false, [](E& e) { e.ReadMailbox("00", "00", "T"); }, "02AC020000"},
        RequestCase{"fast mailbox read", false, false, [](E& e) { e.FastReadMailbox("00", "00", "T"); },
                    "02CC020000"},
        RequestCase{"earlier fast mailbox read", true, false, [](E& e) { e.FastReadMailbox("00", "00", "T"); },
                    "02AD020000"},
        RequestCase{"present password", false, false,
                    [](E& e) { e.PresentPassword("0011223344556677", "00", "T"); }, "02B302000011223344556677"}));

// The UID goes between the second 02 and the password number, so the password starts at character
// 24 instead of 8. A mask at a fixed place would cover part of the UID and leave part of the
// password readable.
TEST(DemoEngine, AnAddressedRequestCarriesTheUidAndMasksThePasswordAfterIt)
{
    ScriptedReader reader;
    reader.uid = QStringLiteral("0102030405060708");
    dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), reader.io());
    engine.PresentPassword("1122334455667788", "00", "PRESENT PASSWORD CONFIG");
    EXPECT_EQ(reader.sent.value(0), "02B3020102030405060708001122334455667788");
    EXPECT_EQ(reader.shown.value(0), "02B302010203040506070800****************");
    ASSERT_EQ(reader.logged.size(), 1);
    // The log is a separate way out for the request and has to be masked as well as the display.
    // The label must still be there, so that the entry tells which password was presented.
    EXPECT_FALSE(reader.logged[0].contains("1122334455667788"));
    EXPECT_TRUE(reader.logged[0].contains("PRESENT PASSWORD CONFIG"));
}

TEST(DemoEngine, TheFirmwarePasswordsFourBytesAreMasked)
{
    ScriptedReader reader;
    dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), reader.io());
    // Message bytes 0 to 4 are the exchange head, 5 to 8 the password.
    engine.WriteFirmwarePassword("0A00000004DEADBEEF", "PRESENT PASSWORD FOR FWU");
    // The message has nine bytes, hence the length 08. The mask begins after four request bytes
    // and five head bytes, that is at character 18, and covers the last eight characters.
    EXPECT_EQ(reader.sent.value(0), "02AA02080A00000004DEADBEEF");
    EXPECT_EQ(reader.shown.value(0), "02AA02080A00000004********");
}

// The check tells which kind of answer the text is judged as, since a read carries data where a
// write has none.
struct RetryCase {
    const char* answer;
    Check check;
    bool retry;
};

class DemoEngineRetry : public ::testing::TestWithParam<RetryCase> {};

// The judgement is a static function of the text and the check alone, so no engine or reader is
// set up here.
TEST_P(DemoEngineRetry, JudgesTheAnswer)
{
    const RetryCase& c = GetParam();
    EXPECT_EQ(dyntag::DynTagDemoEngine::RetryNeeded(QLatin1String(c.answer), c.check), c.retry) << c.answer;
}

// The last byte is not enough to judge by: 80040000AA01 is resent for its final 01, but
// 8005010FAAAA00 ends in 00 and is resent for the error flag 01 in its third byte. A first byte of
// A0 is accepted like 80.
INSTANTIATE_TEST_SUITE_P(Answers, DemoEngineRetry,
                         ::testing::Values(RetryCase{"8700", Check::Write, true},
                                           RetryCase{"80040000AA00", Check::Write, false},
                                           RetryCase{"80040000AA01", Check::Write, true},
                                           RetryCase{"8005010FAAAA00", Check::Read, true},  // mailbox busy
                                           RetryCase{"80050012AAAA00", Check::Read, false},
                                           RetryCase{"A0050012AAAA00", Check::Read, false},  // long read
                                           RetryCase{"8700", Check::Read, true}));

// Two answers of 8700 cost two resends, each after a pause of 10, and the third request is
// accepted. The whole exchange leaves one log entry, so a long wait does not flood the log.
TEST(DemoEngine, ANoAnswerIsResentAtThePollPeriodAndLoggedOnceWithTheLastAnswer)
{
    ScriptedReader reader;
    reader.answer({"8700", "8700", "80040000AA00"});
    dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), reader.io());
    engine.WriteStaticRegister("0D", "01", "WRITE CONFIG MB_EN = 01");
    EXPECT_EQ(reader.sent.size(), 3);
    EXPECT_EQ(reader.retries, 2);
    EXPECT_EQ(reader.pauses, (QList<int>{10, 10}));
    ASSERT_EQ(reader.logged.size(), 1);
    EXPECT_TRUE(reader.logged[0].endsWith("<<< 80040000AA00"));
    EXPECT_EQ(engine.Answer(), "80040000AA00");
    EXPECT_FALSE(engine.GaveUp());
}

// A lost link is treated unlike a missing answer: nothing is sent again, the engine calls stop
// once and writes one failure line. The given-up state then lasts until BeginRun clears it.
TEST(DemoEngine, ALinkLostAfterTheReconnectEndsTheRun)
{
    ScriptedReader reader;
    reader.answer({""}, 5);
    dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), reader.io());
    engine.WriteMailbox("A5", "SEND FRAME");
    EXPECT_EQ(reader.sent.size(), 1);
    EXPECT_TRUE(engine.GaveUp());
    EXPECT_EQ(reader.stops, 1);
    ASSERT_EQ(reader.failures.size(), 1);
    EXPECT_TRUE(reader.failures[0].endsWith("!!! USB LINK LOST AFTER RECONNECTION : DEMO ENDED !!!"));
    // A new run starts with nothing given up.
    engine.BeginRun();
    EXPECT_FALSE(engine.GaveUp());
}

// A wait for one register value. The pattern has eight characters, one for each bit from the
// highest down, where X takes either value. The reads field counts the requests sent, with 0 for a
// pattern refused beforehand.
struct PollCase {
    const char* name;
    const char* pattern;
    std::vector<const char*> answers;
    bool stopAtOnce;
    int result;
    int reads;
    const char* logEnd;  // the end of the last log entry
};

void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class DemoEnginePoll : public ::testing::TestWithParam<PollCase> {};

TEST_P(DemoEnginePoll, WaitsForTheRegister)
{
    const PollCase& c = GetParam();
    ScriptedReader reader;
    for (const char* a : c.answers)
        reader.script.push_back({0, QString::fromLatin1(a)});
    reader.stopRequested = c.stopAtOnce;
    dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), reader.io());
    // The 5 is the limit of reads, as the last row shows with its five requests and result 244.
    EXPECT_EQ(engine.PollDynamicRegisterPattern(QLatin1String(c.pattern), 5, 10, "POLLING"), c.result);
    EXPECT_EQ(reader.sent.size(), c.reads);
    // One of the two lists must have an entry, or last() below would be called on an empty list. A
    // failure line takes precedence over the log when both exist.
    ASSERT_FALSE(reader.logged.isEmpty() && reader.failures.isEmpty());
    const QString last = reader.failures.isEmpty() ? reader.logged.last() : reader.failures.last();
    EXPECT_TRUE(last.endsWith(QLatin1String(c.logEnd))) << last.toStdString();
}

// XXXXXX11 asks for both low bits. Value 01 has one of them, so the wait goes on. The second
// answer has 0F in the value's place, which would match, but its error flag makes it no value at
// all. Value 03 on the third read ends the wait with 0. A stop by the user is noticed after one
// read, and a bad pattern is refused before any.
INSTANTIATE_TEST_SUITE_P(
    Waits, DemoEnginePoll,
    ::testing::Values(
        PollCase{"the host's message comes on the third read", "XXXXXX11",
                 {"8005000100AA00", "8005010FAAAA00", "8005000300AA00"}, false, 0, 3, " 03"},
        PollCase{"a pattern of the wrong length", "XX11", {}, false, 240, 0,
                 "!!! Script Error : No Data found for this dll command !!! "},
        PollCase{"a pattern with other characters", "XXXXXX1Z", {}, false, 241, 0,
                 "!!! Script Error : Data format must be 0 1 or X !!! "},
        PollCase{"stopped by the user", "XXXXXX11", {"8005000100AA00"}, true, 243, 1, "POLLING STOPPED BY USER"},
        PollCase{"never a clean answer", "XXXXXX11", {"8700"}, false, 244, 5,
                 "!!! NO CLEAN ANSWER FROM THE TAG DURING 5 POLLS : DEMO ENDED !!!"}));

// Entering takes the code from 17 to 20 and leaving puts 17 back. The repeated calls add nothing
// to the list, so a demo may call either again without losing the rate to return to.
TEST(DemoEngine, TheFastRateIsSelectedOnceAndLeftForTheWindowsRate)
{
    ScriptedReader reader;
    reader.fastOption = true;
    reader.dataRateCode = 17;  // 100% modulation, high rate
    dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), reader.io());
    engine.BeginRun();
    engine.SetFastRate(true);
    engine.SetFastRate(true);
    EXPECT_TRUE(engine.FastCodes());
    engine.LeaveFastRate();
    // The window's option is still on at this point. The option by itself does not give the fast
    // codes once the reader is back at 17.
    EXPECT_FALSE(engine.FastCodes());
    engine.LeaveFastRate();
    EXPECT_EQ(reader.rates, (QList<int>{20, 17}));
}

// A mailbox read of a host-to-reader frame: flags, function and type, six more message
// bytes, frame count and number, data length, data, then the tag's CRC and the status.
QString HostAnswer(const char* function, const char* count, const char* number, const char* length, const char* data)
{
    // The second byte stays 0F whatever data are passed in. Count and number take two bytes each
    // and the length one, so callers must pass four, four and two hex digits to keep the fields in
    // place.
    return QStringLiteral("800F00") + QLatin1String(function) + QStringLiteral("34000000000000") +
           QLatin1String(count) + QLatin1String(number) + QLatin1String(length) + QLatin1String(data) +
           QStringLiteral("AAAA00");
}

// The length counts data bytes: 02 fits ABCD. With 03 the third byte would have to come from the
// CRC that follows, so the whole message is refused rather than cut short.
TEST(DemoHostFrame, TakesTheDataOnlyFromAWholeMessage)
{
    const std::optional<dyntag::HostFrame> frame = dyntag::ParseHostFrame(HostAnswer("12", "0003", "0001", "02", "ABCD"));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->count, 3);
    EXPECT_EQ(frame->number, 1);
    EXPECT_EQ(frame->data, "ABCD");
    const QString refused[] = {
        HostAnswer("12", "0003", "0001", "03", "ABCD"),  // a length past the message
        HostAnswer("12", "0003", "0001", "02", "ABZZ"),  // data that are not hex
        HostAnswer("1Z", "0003", "0001", "02", "ABCD"),  // a function that is not hex
        HostAnswer("12", "00G3", "0001", "02", "ABCD"),  // a count that is not hex
        QStringLiteral("8005000100AA00"),                // too short for the fields
        QStringLiteral("8700"),
    };
    for (const QString& answer : refused)
        EXPECT_FALSE(dyntag::ParseHostFrame(answer).has_value()) << answer.toStdString();
}

// The three fields follow the 00 flag byte: A5, B1 and 01. An answer that ends after the function,
// or has a character that is not hex in the status, gives no verdict at all instead of one with
// zeros.
TEST(DemoHostFrame, TheVerdictIsFunctionTypeAndStatus)
{
    const std::optional<dyntag::HostVerdict> v = dyntag::ParseHostVerdict("800700A5B10100AAAA00");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->function, 0xA5);
    EXPECT_EQ(v->type, 0xB1);
    EXPECT_EQ(v->status, 0x01);
    EXPECT_FALSE(dyntag::ParseHostVerdict("800700A5").has_value());
    EXPECT_FALSE(dyntag::ParseHostVerdict("800700A5B1X100AAAA00").has_value());
}

// The first number is the frame expected, the second the one that came. With 3 expected, the
// arrival of 8 leaves 3 to 7 missing, and the arrival of 4 leaves just frame 3. A lower number is
// no gap and gets its own wording.
TEST(DemoHostFrame, MissingFramesNameTheGap)
{
    EXPECT_EQ(dyntag::MissingFrames(3, 4), "FRAME 3");
    EXPECT_EQ(dyntag::MissingFrames(3, 8), "FRAMES 3 TO 7");
    EXPECT_EQ(dyntag::MissingFrames(3, 2), "FRAME 2 OUT OF ORDER, FRAME 3");
}

// A board's application on the tag's wired side as the demos see it through the reader:
// writes answered cleanly unless their code is refused, the mailbox register always
// showing the host's message (which also reads as the reader's message taken), and the
// mailbox reads answered from a queue of messages.
struct WiredHost {
    ScriptedReader reader;
    // Held by reference, and used to tell the codes apart when answering. It must be the same
    // revision the engine is given, or register reads would be answered as something else.
    const dyntag::DynTagRevision& rev;
    // Each message is handed out once, in order. After the last one a mailbox read gets 8700,
    // which the engine takes as no answer.
    std::deque<QString> mailbox;
    QString refusedCode;  // the request code the tag refuses with an error
    // Step and state share one number, so step 4 in state 1 would be 41. This works as long as the
    // states stay below 10.
    QList<int> steps;     // step * 10 + state, in order
    QStringList reports, windowLog;
    QList<dyntag::DynTagDemoEngine::HostDelivery> delivered;

    // The answering function captures this object, so a WiredHost must stay where it was built.
    explicit WiredHost(const dyntag::DynTagRevision& revision) : rev(revision)
    {
        reader.respond = [this](const QString& request) {
            const QString code = request.mid(2, 2);
            // Tested first, so that a refused code is refused even where it would otherwise get a
            // register value or a mailbox message.
            if (code == refusedCode)
                return tw::ReaderResult{0, QStringLiteral("8005010FAAAA00")};
            // Compared with the revision's own code, since AE must get a register value on the
            // earlier revision but a plain write answer on the current one. The value 03 has both
            // low bits set.
            if (code == QLatin1String(rev.readDynamicCode))
                return tw::ReaderResult{0, QStringLiteral("8005000300AA00")};
            if (code == u"AC" || code == u"CC" || code == QLatin1String(rev.fastReadMessageCode)) {
                const QString m = mailbox.empty() ? QStringLiteral("8700") : mailbox.front();
                if (!mailbox.empty())
                    mailbox.pop_front();
                return tw::ReaderResult{0, m};
            }
            return tw::ReaderResult{0, QStringLiteral("80040000AA00")};
        };
    }

    dyntag::DynTagDemoEngine::RunView view()
    {
        // Builds the window's side of a run. Steps, reports and log lines are kept for the test,
        // while ticks and progress are dropped and polling is switched off with a period of 0.
        dyntag::DynTagDemoEngine::RunView v;
        v.step = [this](int step, dyntag::DynTagDemoEngine::StepState state) { steps << step * 10 + int(state); };
        v.tick = [](int) {};
        v.progress = [](qint64, qint64) {};
        v.remaining = [](qint64) {};
        v.report = [this](const QString& text) { reports << text; };
        v.windowLog = [this](const QString& text) { windowLog << text; };
        v.withPolling = [] { return false; };
        v.pollPeriod = [] { return 0; };
        return v;
    }

    // The codes of the requests sent, in order.
    QStringList codes() const
    {
        QStringList out;
        for (const QString& r : reader.sent)
            out << r.mid(2, 2);
        return out;
    }
    // True if the step failed at any time in the run, wherever the entry stands in the list.
    bool failed(int step) const { return steps.contains(step * 10 + int(dyntag::DynTagDemoEngine::StepState::Failed)); }
};

// The host's CRC message after the last frame: function, 01 00 00 04, the CRC.
QString HostCrcMessage(const char* crc)
{
    return QStringLiteral("8010000301000004") + QLatin1String(crc) + QStringLiteral("AAAA00");
}

// One run up to its end. The end of the last request tells where the engine stopped, which the
// report alone would not prove: after a refusal nothing further may be sent.
struct ReaderToHostCase {
    const char* name;
    bool earlier;
    bool firmware;
    const char* refusedCode;  // none: every write is taken
    std::vector<const char*> mailbox;
    int failedStep;  // -1: none
    const char* lastReport;
    const char* lastRequestEnd;
};

void PrintTo(const ReaderToHostCase& c, std::ostream* os) { *os << c.name; }

class DemoEngineReaderToHost : public ::testing::TestWithParam<ReaderToHostCase> {};

TEST_P(DemoEngineReaderToHost, RunsTheDemoToItsVerdict)
{
    const ReaderToHostCase& c = GetParam();
    const dyntag::DynTagRevision& rev = c.earlier ? dyntag::EarlierRevision() : dyntag::CurrentRevision();
    WiredHost host(rev);
    host.refusedCode = QLatin1String(c.refusedCode);
    // The word CRC in a row stands for the host's full message with DEADBEEF; other entries are
    // used as they are written.
    for (const char* m : c.mailbox)
        host.mailbox.push_back(QLatin1String(m) == u"CRC" ? HostCrcMessage("DEADBEEF") : QLatin1String(m));
    dyntag::DynTagDemoEngine engine(rev, host.reader.io());
    engine.BeginRun();
    dyntag::DynTagDemoEngine::ReaderToHost run;
    run.code = QLatin1String(c.firmware ? dyntag::demo::kR2hFirmware : dyntag::demo::kR2hData);
    run.firmware = c.firmware;
    // Eight bytes of data in frames of four make two frames.
    run.frameSize = 4;
    run.data = QStringLiteral("0011223344556677");
    run.shownSize = 8;
    run.configurationPassword = QStringLiteral("0000000000000000");
    // Given as a function and not as text, so the engine asks for it when it needs it. The data
    // run in the next test leaves it unset.
    run.firmwarePassword = [] { return QStringLiteral("12345678"); };
    // The window shows the file's CRC as the revision writes it.
    run.shownCrc = rev.demoCrcPairsReversed ? dyntag::demo::ReversedPairs("DEADBEEF") : QStringLiteral("DEADBEEF");
    engine.RunReaderToHost(run, host.view());

    // Checks the steps that must not fail as well as the one that must. With -1 no step matches,
    // so all five have to be free of failures.
    for (int step = 1; step <= 5; ++step)
        EXPECT_EQ(host.failed(step), step == c.failedStep) << "step " << step;
    ASSERT_FALSE(host.reports.isEmpty());
    EXPECT_TRUE(host.reports.last().contains(QLatin1String(c.lastReport))) << host.reports.last().toStdString();
    EXPECT_TRUE(host.reader.sent.last().endsWith(QLatin1String(c.lastRequestEnd))) << host.reader.sent.last().toStdString();
}

// The acknowledge is a five-byte message, hence its length 04. Its third byte is 00 for a matching
// CRC and 01 for a differing one, and its first is 03 for data and 04 for firmware. Refusing A1
// stops the current revision at its first such write, register 00 with B0, and the earlier one at
// 0D with 01. A refused firmware password ends on the mailbox read, so no frame has gone out.
INSTANTIATE_TEST_SUITE_P(
    Runs, DemoEngineReaderToHost,
    ::testing::Values(
        // The acknowledge names the demo, 02, and 00 for a CRC that matched.
        ReaderToHostCase{"two frames and a matching CRC", false, false, "", {"CRC"}, -1,
                         "---> TRANSFER DONE SUCCESSFULLY ", "AA02040302000000"},
        ReaderToHostCase{"the earlier revision, two frames", true, false, "", {"CRC"}, -1,
                         "---> TRANSFER DONE SUCCESSFULLY ", "AA02040302000000"},
        ReaderToHostCase{"a CRC that differs is acknowledged as such", false, false, "",
                         {"801000030100000401234567AAAA00"}, 4, "---> DATA CORRUPTION DURING DATA TRANSFER",
                         "AA02040302010000"},
        ReaderToHostCase{"the configuration password refused", false, false, "B3", {}, 1,
                         "!!! ERROR DETECTED DURING PRESENT PASSWORD!!!", "0000000000000000"},
        ReaderToHostCase{"the mailbox enable refused", false, false, "A1", {}, 1,
                         "!!! ERROR DETECTED DURING WRITE CONFIG GPO!!!", "00B0"},
        ReaderToHostCase{"the earlier revision writes no GPO", true, false, "A1", {}, 1,
                         "!!! ERROR DETECTED DURING WRITE CONFIG MB_EN!!!", "0D01"},
        ReaderToHostCase{"the dynamic register refused", false, false, "AE", {}, 1,
                         "!!! ERROR DETECTED DURING WRITE DYN REGSITER @00!!!", "0D00"},
        ReaderToHostCase{"a frame refused", false, false, "AA", {}, 3, "!!! ERROR DETECTED DURING WRITE MSG!!!",
                         "0300000100000008000200010400112233"},
        ReaderToHostCase{"the firmware password accepted", false, true, "", {"800800080100000000AAAA00", "CRC"}, -1,
                         "---> TRANSFER DONE SUCCESSFULLY ", "AA02040402000000"},
        ReaderToHostCase{"the firmware password refused: no frame goes", false, true, "",
                         {"800800080100000100AAAA00"}, 2, "!!! ERROR DETECTED : FWU DEMO PASSWORD ERROR!!!",
                         "0000"}));

TEST(DemoEngine, ReaderToHostSendsTheMailboxSetUpThenEachFrameInTurn)
{
    // Covers the order of the requests, where the table above checks how runs end. Each wait takes
    // a single register read here because the host's answer satisfies it at once.
    WiredHost host(dyntag::CurrentRevision());
    host.mailbox.push_back(HostCrcMessage("DEADBEEF"));
    dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), host.reader.io());
    engine.BeginRun();
    dyntag::DynTagDemoEngine::ReaderToHost run;
    run.code = QLatin1String(dyntag::demo::kR2hData);
    run.frameSize = 4;
    run.data = QStringLiteral("0011223344556677");
    run.shownSize = 8;
    run.configurationPassword = QStringLiteral("0000000000000000");
    run.shownCrc = dyntag::demo::ReversedPairs("DEADBEEF");
    engine.RunReaderToHost(run, host.view());
    // Password, GPO, MB_EN, watchdog, the register's two writes; frame 1 and the host's
    // read of it; frame 2 and the wait for its CRC; the CRC read and the acknowledge.
    EXPECT_EQ(host.codes(), (QStringList{"B3", "A1", "A1", "A1", "AE", "AE", "AA", "AD", "AA", "AD", "AC", "AA"}));
    // The frame reads 03, 00 00 01, the total size 00000008, the frame count 0002, the number
    // 0001, the length 04 and then the data. In the second frame just the number and the data
    // differ.
    EXPECT_TRUE(host.reader.sent[6].endsWith("03000001000000080002000104" "00112233"));
    EXPECT_TRUE(host.reader.sent[8].endsWith("03000001000000080002000204" "44556677"));
    ASSERT_EQ(host.windowLog.size(), 1);
    EXPECT_TRUE(host.windowLog[0].endsWith("---> CRC SENT BY HOST= DEADBEEF"));
}

// A host-to-reader frame of the data demo as the mailbox read answers it.
QString H2rFrame(const char* count, const char* number, const char* length, const char* data)
{
    return HostAnswer(dyntag::demo::kH2rData, count, number, length, data);
}

// The two flags are separate: delivered says whether the received data reach the callback,
// deliveryTaken what the callback then returns. A run can deliver its data and still end in an
// error.
struct HostToReaderCase {
    const char* name;
    bool earlier;
    std::vector<QString> mailbox;
    bool deliveryTaken;
    int failedStep;
    const char* lastReport;
    bool delivered;
};

void PrintTo(const HostToReaderCase& c, std::ostream* os) { *os << c.name; }

class DemoEngineHostToReader : public ::testing::TestWithParam<HostToReaderCase> {};

TEST_P(DemoEngineHostToReader, TakesTheHostsFramesToItsVerdict)
{
    const HostToReaderCase& c = GetParam();
    const dyntag::DynTagRevision& rev = c.earlier ? dyntag::EarlierRevision() : dyntag::CurrentRevision();
    WiredHost host(rev);
    for (const QString& m : c.mailbox)
        host.mailbox.push_back(m);
    dyntag::DynTagDemoEngine engine(rev, host.reader.io());
    engine.BeginRun();
    engine.RunHostToReader(QLatin1String(dyntag::demo::kH2rData), host.view(),
                           [&](const dyntag::DynTagDemoEngine::HostDelivery& d) {
                               // Stored before the answer is returned, so a delivery that is
                               // turned down is still counted.
                               host.delivered << d;
                               return c.deliveryTaken;
                           });
    for (int step = 3; step <= 5; ++step)
        EXPECT_EQ(host.failed(step), step == c.failedStep) << "step " << step;
    ASSERT_FALSE(host.reports.isEmpty());
    EXPECT_TRUE(host.reports.last().contains(QLatin1String(c.lastReport))) << host.reports.last().toStdString();
    // Ends the test on a mismatch, so that element 0 is read only when it exists. A count of 2
    // would mean the same transfer was handed over twice.
    ASSERT_EQ(host.delivered.size(), c.delivered ? 1 : 0);
    // Three bytes and two bytes make five, and three zero bytes fill them up to eight, the next
    // multiple of four.
    if (c.delivered) {
        // The two frames joined and filled to whole words.
        EXPECT_EQ(host.delivered[0].received, "A1A2A3B1B2000000");
        EXPECT_EQ(host.delivered[0].bytes, QByteArray::fromHex("A1A2A3B1B2000000"));
        EXPECT_EQ(host.delivered[0].function, 0x0A);
    }
}

// Function 0A, type 01, status 00. The rows below change one byte at a time: status 01 reports a
// failed check, and type 00 marks a message that is not the host's verdict.
const QString kVerdictOk = QStringLiteral("8007000A0100AAAA00");
// Frames are followed by number. Frame 3 after frame 1 ends the run and names frame 2. Frame 1
// read twice is passed over, and the data delivered are the same as without the repeat. Before the
// first frame, other messages are read past, so leftovers in the mailbox do not end a run. The
// length 09 over three bytes of data fails step 3.
INSTANTIATE_TEST_SUITE_P(
    Runs, DemoEngineHostToReader,
    ::testing::Values(
        HostToReaderCase{"two frames and the host's CRC check passed", false,
                         {H2rFrame("0002", "0001", "03", "A1A2A3"), H2rFrame("0002", "0002", "02", "B1B2"), kVerdictOk},
                         true, -1, "---> TRANSFER DONE SUCCESSFULLY ", true},
        HostToReaderCase{"the earlier revision's host", true,
                         {H2rFrame("0002", "0001", "03", "A1A2A3"), H2rFrame("0002", "0002", "02", "B1B2"), kVerdictOk},
                         true, -1, "---> TRANSFER DONE SUCCESSFULLY ", true},
        HostToReaderCase{"the host's CRC check failed", false,
                         {H2rFrame("0002", "0001", "03", "A1A2A3"), H2rFrame("0002", "0002", "02", "B1B2"),
                          QStringLiteral("8007000A0101AAAA00")},
                         true, 4, "---> DATA CORRUPTION DURING DATA TRANSFER", false},
        HostToReaderCase{"the reader's own message is no verdict", false,
                         {H2rFrame("0002", "0001", "03", "A1A2A3"), H2rFrame("0002", "0002", "02", "B1B2"),
                          QStringLiteral("8007000A0000AAAA00")},
                         true, 4, "!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!", false},
        HostToReaderCase{"a frame skipped", false,
                         {H2rFrame("0003", "0001", "03", "A1A2A3"), H2rFrame("0003", "0003", "02", "B1B2")}, true, 3,
                         "!!! FRAMES LOST IN THE MAILBOX : FRAME 2 NOT RECEIVED !!!", false},
        // A message left from before (the desk's own, the host's verdict of the last run)
        // is no frame yet: it is read again until the host's first frame is there.
        HostToReaderCase{"a message that is no frame is read again until the first frame", false,
                         {QStringLiteral("8005000100AA00"), QStringLiteral("80090048656C6C6FAAAA00"),
                          QStringLiteral("8009000A01000000AAAA00"), H2rFrame("0002", "0001", "03", "A1A2A3"),
                          H2rFrame("0002", "0002", "02", "B1B2"), kVerdictOk},
                         true, -1, "---> TRANSFER DONE SUCCESSFULLY ", true},
        HostToReaderCase{"a frame read again is no next frame", false,
                         {H2rFrame("0002", "0001", "03", "A1A2A3"), H2rFrame("0002", "0001", "03", "A1A2A3"),
                          QStringLiteral("8005010FAAAA00"), H2rFrame("0002", "0002", "02", "B1B2"), kVerdictOk},
                         true, -1, "---> TRANSFER DONE SUCCESSFULLY ", true},
        // The transfer it was running failed.
        HostToReaderCase{"a frame whose length runs past its message ends in the error trap", false,
                         {HostAnswer(dyntag::demo::kH2rData, "0001", "0001", "09", "A1A2A3")}, true, 3,
                         "!!! SOFTWARE ENDED DUE TO ERROR CODE DETECTED !!!", false},
        HostToReaderCase{"data that cannot be shown end in the error trap", false,
                         {H2rFrame("0002", "0001", "03", "A1A2A3"), H2rFrame("0002", "0002", "02", "B1B2"), kVerdictOk},
                         false, -1, "!!! SOFTWARE ENDED DUE TO ERROR CODE DETECTED !!!", true}));


// Messages that are the tag's clean answers but never the host's frame: the budget of
// resends runs out, and the line says the host sent nothing (the tag answered each read).
TEST(DemoEngine, AHostThatSendsNothingEndsTheRunSayingSo)
{
    struct Case {
        const char* what;
        QString answer;
        const char* line;
    } cases[] = {
        {"the host's verdict of the last run", QStringLiteral("8009000A01000000AAAA00"),
         "!!! THE TAG ANSWERED BUT NO HOST FRAME CAME AFTER 1000 RESENDS : DEMO ENDED !!!"},
        {"an empty mailbox, busy", QStringLiteral("8005010FAAAA00"),
         "!!! THE TAG ANSWERED BUT NO HOST FRAME CAME AFTER 1000 RESENDS : DEMO ENDED !!!"},
        {"no tag", QStringLiteral("8700"), "!!! NO CLEAN ANSWER FROM THE TAG AFTER 1000 RESENDS : DEMO ENDED !!!"},
    };
    for (const Case& c : cases) {
        WiredHost host(dyntag::CurrentRevision());
        // The first read and 1000 resends. With fewer messages the queue would run dry and the
        // last answers would be 8700, which changes the failure line being tested.
        for (int i = 0; i < 1001; ++i)
            host.mailbox.push_back(c.answer);
        // A reference to the reader's own list, so it shows the lines the run adds later.
        const QStringList& failures = host.reader.failures;
        dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), host.reader.io());
        engine.BeginRun();
        engine.RunHostToReader(QLatin1String(dyntag::demo::kH2rData), host.view(),
                               [](const dyntag::DynTagDemoEngine::HostDelivery&) { return true; });
        // The budget running out is told once, not for each resend. An error answer still counts
        // as the tag having answered; just 8700 gives the line about no clean answer.
        ASSERT_EQ(failures.size(), 1) << c.what;
        EXPECT_TRUE(failures[0].endsWith(QLatin1String(c.line))) << c.what << ": " << failures[0].toStdString();
        EXPECT_EQ(host.reader.sent.size(), 1001) << c.what;
        EXPECT_TRUE(host.reports.last().contains("!!! ERROR DETECTED DURING READ MSG!!!")) << c.what;
        EXPECT_TRUE(host.delivered.isEmpty()) << c.what;
    }
}

// Two tags answering together: the reader flags the collision in its status byte. The
// demo names it and ends at once, whatever request collided.
TEST(DemoEngine, ACollidedAnswerIsNamedAndNeverResent)
{
    // The final byte 02 is what marks the collision. The rest looks like an ordinary clean
    // message, so the status has to be judged before the content is used.
    const QString collided = QStringLiteral("800A000A0000000000AAAA02");
    struct Case {
        const char* what;
        bool hostToReader;
        const char* lastReport;
    } cases[] = {{"a mailbox read", true, "!!! ERROR DETECTED DURING READ MSG!!!"},
                 {"the configuration password", false, "!!! ERROR DETECTED DURING PRESENT PASSWORD!!!"}};
    for (const Case& c : cases) {
        WiredHost host(dyntag::CurrentRevision());
        // Replaces the answers set up by the constructor, so the very first request of either run
        // collides. The lambda refers to collided, which outlives the host.
        host.reader.respond = [&](const QString&) { return tw::ReaderResult{0, collided}; };
        const QStringList& failures = host.reader.failures;
        dyntag::DynTagDemoEngine engine(dyntag::CurrentRevision(), host.reader.io());
        engine.BeginRun();
        if (c.hostToReader) {
            engine.RunHostToReader(QLatin1String(dyntag::demo::kH2rData), host.view(),
                                   [](const dyntag::DynTagDemoEngine::HostDelivery&) { return true; });
        } else {
            // The CRC and the shown size are left unset, because this run must end on its first
            // request, the password.
            dyntag::DynTagDemoEngine::ReaderToHost run;
            run.code = QLatin1String(dyntag::demo::kR2hData);
            run.frameSize = 4;
            run.data = QStringLiteral("00112233");
            run.configurationPassword = QStringLiteral("0000000000000000");
            engine.RunReaderToHost(run, host.view());
        }
        // One request and no more, in contrast to 8700, which is resent up to the limit. Asking
        // again would only make both tags answer together once more.
        EXPECT_EQ(host.reader.sent.size(), 1) << c.what;
        ASSERT_EQ(failures.size(), 1) << c.what;
        EXPECT_TRUE(failures[0].endsWith("!!! COLLISION: MORE THAN ONE TAG ANSWERED : DEMO ENDED !!!"))
            << c.what << ": " << failures[0].toStdString();
        ASSERT_FALSE(host.reports.isEmpty()) << c.what;
        EXPECT_TRUE(host.reports.last().contains(QLatin1String(c.lastReport))) << c.what;
    }
}

} // namespace
