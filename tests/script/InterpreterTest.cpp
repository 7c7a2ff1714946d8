// The run of a script in the script tool: the line grammar, the flow
// commands, the argument errors, passes, jumps and stopping.

#include "script/ScriptFixture.h"

#include <QElapsedTimer>

#include <ctime>

#include "shell/Wait.h"

using namespace tw::script;

// With no line to execute, the run must still go through its normal end: the start button is
// usable again and STOP is hidden, so an early return that skips the restoring of the buttons
// fails here.
TEST_F(ScriptTest, AnEmptyEditorRunsNothing)
{
    EXPECT_EQ(Run(QString()), QString());
    EXPECT_TRUE(sim.Trace().empty());
    EXPECT_TRUE(window->cmdLaunchScript->isEnabled());
    EXPECT_FALSE(window->cmdLaunchScriptSTOP->isVisibleTo(window));
}

TEST_F(ScriptTest, CommentsKeepWhatTheUserWroteAndLowerCaseCommandsRun)
{
    // A comment is split at its commas with the blanks kept and joined again with a comma and a
    // blank, so "REM, a" is logged with two blanks. Lower-case "rem, a" misses the case-sensitive
    // comment test, is normalised to "REM,A" and is therefore logged with one. Neither gets the
    // ">>> " of a command that is carried out.
    EXPECT_EQ(Run(QStringLiteral("REM, a, b\nrem, a\nqa70nxdll_echo")),
              Entry(QStringLiteral("REM,  a,  b")) + Entry(QStringLiteral("REM, A")) +
                  Entry(QStringLiteral(">>> QA70NXDLL_ECHO")) + AnswerLine(QStringLiteral("5500")));
}

TEST_F(ScriptTest, LinesThatAreNoCommandEndTheRun)
{
    // The first and last rows fail on the blank before the comma: these lines are kept as typed,
    // so their first field is "BREAK " or "REM_RES_FELICA " and equals no keyword. "REMARK" shows
    // that a keyword has to match as a whole, not by its beginning.
    const struct {
        const char* line;
        const char* logged;
    } cases[] = {
        {"BREAK , info", "BREAK , info"},
        {"VX40GN5520B_ECHO", "VX40GN5520B_ECHO"},
        {"REMARK", "REMARK"},
        {"REM_RES_FELICA , a, b, 0102050A", "REM_RES_FELICA , a, b, 0102050A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(QString::fromLatin1(c.line) + QStringLiteral("\nQA70NX_ECHO")),
                  Error(QString::fromLatin1(c.logged), msg::kNotRecognized))
            << c.line;
    }
    // The trace is not cleared between the rows, so this one check covers the echo placed after
    // each bad line.
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_Echo").isEmpty());
}

TEST_F(ScriptTest, ArgumentCountsAreCheckedPerCommandClass)
{
    // A trailing comma yields an empty second field, and that counts as an argument:
    // "QA70NX_ECHO," has too much data. Commands that need arguments want an exact count and
    // answer a surplus with the same message as a lack, as "QA70NX_SELECT,010D,00" shows.
    const struct {
        const char* line;
        QString message;
        const char* logged = nullptr;   // the line as the error shows it, when not normalised alone
    } cases[] = {
        {"QA70NX_ECHO,01", msg::kTooMuchData},
        {"QA70NX_ECHO,", msg::kTooMuchData},
        {"QA70NX_ISO15693_INVENTORY_1SLOT,", msg::kTooMuchData},
        {"QA70NX_ISO14443-A_ANTICOLSELECT123,", msg::kTooMuchData},
        {"QA70NX_BRNXX_SELECT,00", msg::kTooMuchData},
        {"QA70NX_ISO15693_EOF,00", msg::kTooMuchData},
        {"QA70NX_ISO15693_EOF_WITH_VERIFY,00,00", msg::kTooMuchData},
        {"QA70NX_ISO15693_EOF_WITH_VERIFY", msg::kNoData},
        {"QA70NX_SELECT", msg::kNoData},
        {"QA70NX_SELECT,010D,00", msg::kNoData},
        {"QA70NX_SENDRECV,", msg::kNoData},
        {"QA70NX_SENDRECV_WITH_VERIFY,022001", msg::kNoData},
        {"QA70NX_SENDRECV_POLLING_UNTIL_ANSWER,022001", msg::kNoData},
        {"QA70NX_SET_PARAMETER,_UID_", msg::kNoData},
        {"QA70NX_ISO14443-A_SEND_APDU_TEST,00A4", msg::kNoData},
        {"QA70NX_ISO14443-A_SEND_APDU_TEST_MASTERFILE", msg::kNoData},
        {"REM_RES_FELICA, a, 0102050A0B0C0D", msg::kNoData},
        {"QA70NX_SELECT,01G0", msg::kNotHex},
        {"QA70NX_SELECT,_UID_", msg::kNotHex},
        {"QA70NX_SELECT,010", msg::kOdd},
        {"QA70NX_CVCMD,030100", msg::kFirstByte},
        {"QA70NX_SET_PARAMETER,_PWD5_,00", msg::kParameterName},
        {"QA70NX_DISPLAY_PARAMETER,UID", msg::kParameterName},
        {"QA70NX_SET_PARAMETER,_UID_,_BADUID_", msg::kNotHex},
        {"QA70NX_SET_PARAMETER,_UID_,123", msg::kOdd},
        {"QA70NX_SENDRECV_WITH_VERIFY,022001,_PWD1_", msg::kNotHex},
        {"QA70NX_SENDRECV_POLLING_UNTIL_ANSWER,02_PWD1_,8700", msg::kNotHex},
        {"QA70NX_POLLING_MB_DYN_CFG,XXXX2XXX", msg::kPattern},
        {"QA70NX_ISO14443-A_SEND_APDU,00A4G4", msg::kNotHex},
        {"QA70NX_ISO14443-A_SEND_APDU,00A404000", msg::kOdd},
        {"REM_RES_FELICA, a, b, 0102050a0b 0c0d", msg::kNotHex, "REM_RES_FELICA, a, b,0102050a0b0c0d"},
        {"REM_RES_FELICA, a, b, 0102", msg::kFelicaLength, "REM_RES_FELICA, a, b,0102"},
        {"REM_RES_FELICA, a, b, 010200", msg::kFelicaLength, "REM_RES_FELICA, a, b,010200"},
    };
    for (const auto& c : cases) {
        // NormaliseLine leaves REM lines as they are, but REM_RES_FELICA takes the blanks out of
        // its hex argument before it checks it, and the error shows that form. Its lower-case
        // digits stay and fail the hex test, hence the written-out text in those rows.
        const QString logged = c.logged ? QString::fromLatin1(c.logged) : NormaliseLine(QString::fromLatin1(c.line));
        EXPECT_EQ(Run(QString::fromLatin1(c.line) + QStringLiteral("\nQA70NX_ECHO")), Error(logged, c.message))
            << c.line;
    }
    EXPECT_TRUE(sim.Trace().empty()) << "nothing is sent for a line in error";
    // The table holds several QA70NX_SET_PARAMETER lines for _UID_ with a bad or missing value, so
    // a value has to pass its check before it is stored.
    EXPECT_EQ(tw::App().gScriptUid, kDefaultUid) << "a script error changes no parameter";
}

TEST_F(ScriptTest, WaitAndTempoTakeWholeNumbersOnly)
{
    // Zero is a valid value for both commands. WAIT stops at seven digits, so 12345678 is too long
    // by its eighth. The last tempo is 2 to the power of 32, which would wrap to 0 if it were cut
    // to 32 bits instead of refused.
    const struct {
        const char* line;
        QString message;   // empty: runs
    } cases[] = {
        {"WAIT,0", {}},
        {"WAIT,9999", {}},
        {"WAIT,12345678", msg::kWaitTooLong},
        {"WAIT,1A", msg::kNotHex},
        {"WAIT", msg::kNoData},
        {"WAIT,", msg::kNoData},
        {"SET_TEMPO_FOR_POLLING,0", {}},
        {"SET_TEMPO_FOR_POLLING,1.5", msg::kNotInteger},
        {"SET_TEMPO_FOR_POLLING,", msg::kNoData},
        {"SET_TEMPO_FOR_POLLING,4294967296", msg::kTempoTooLong},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        const QString log = Run(line);
        // A row without a message is searched for "Error" and not compared as a whole, because the
        // two commands log a good line differently: SET_TEMPO_FOR_POLLING adds an answer line and
        // WAIT does not.
        if (c.message.isEmpty())
            EXPECT_FALSE(log.contains(QStringLiteral("Error"))) << c.line << log.toStdString();
        else
            EXPECT_EQ(log, Error(line, c.message)) << c.line;
    }
    // The log repeats 0250 as typed while the answer says 250: the leading zero is dropped and the
    // number is read as decimal, not as octal, which would give 168.
    EXPECT_EQ(Run(QStringLiteral("WAIT, 15\nSET_TEMPO_FOR_POLLING, 0250")),
              Entry(QStringLiteral("WAIT, 15")) + Entry(QStringLiteral(">>> SET_TEMPO_FOR_POLLING, 0250")) +
                  AnswerLine(QStringLiteral("TEMPO DURING POLLING = 250 ms")));
}

TEST_F(ScriptTest, BreakAsksBeforeTheRunGoesOn)
{
    EXPECT_EQ(Run(QStringLiteral("BREAK, info\nBREAK\nQA70NX_ECHO")),
              Entry(QStringLiteral("BREAK,  info")) + Entry(QStringLiteral("BREAK")) +
                  Entry(QStringLiteral(">>> QA70NX_ECHO")) + AnswerLine(QStringLiteral("5500")));
    // This has to be an ASSERT, since the last check reads through the pointer to the latest
    // dialog and needs one to exist.
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 2);
    // The text after the comma goes into the question with its leading blank, followed by " = ". A
    // BREAK without a field drops both, so its question begins with the blank before "Click".
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral(" info = Click OK to continue the script sequence ... "),
                                               QStringLiteral(" Click OK to continue the script sequence ... ")}));
    EXPECT_EQ(dialogs.last()->title, QStringLiteral(" BREAK ON SCRIPT "));
}

TEST_F(ScriptTest, EmptyEditorLinesShowAsEmptyLogLinesBlankLinesDoNot)
{
    // The editor text falls into the four pieces "REM, a", a bare line feed, a line feed with
    // three blanks, and "REM, b" with its line feed. The bare feed alone writes an empty log line,
    // so it must be recognised before normalising, which turns both middle pieces into empty text.
    EXPECT_EQ(Run(QStringLiteral("REM, a\n\n   \nREM, b")),
              Entry(QStringLiteral("REM,  a")) + QStringLiteral("\r\n") + Entry(QStringLiteral("REM,  b")));
}

TEST_F(ScriptTest, JumpsSkipToTheirLabelDownOrInTheNextPass)
{
    // The search writes one dot for each line it passes over: the echo and the label with another
    // name give "..". The label matches although it was typed as "here" in the jump, because both
    // lines are upper-cased first.
    EXPECT_EQ(Run(QStringLiteral("JUMP_TO_LABEL, here\nQA70NX_ECHO\nLABEL,elsewhere\nLABEL, HERE\nREM, x")),
              Entry(QStringLiteral(">>> JUMP_TO_LABEL, HERE\r\n\t\t\t<<< Looking for LABEL = HERE ")) +
                  QStringLiteral("..") + Entry(QStringLiteral(">>> LABEL, HERE\r\n\t\t\t<<< JUMP TO LABEL HERE OK")) +
                  Entry(QStringLiteral("REM,  x")));
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_Echo").isEmpty());

    // A label reached in the normal course of the run does nothing but log that it was ignored.
    // The jump then searches downwards from its own line, passes the echo for one dot and reaches
    // the end of the script without a match.
    const QString up = QStringLiteral("LABEL,TOP\nREM, once\nJUMP_TO_LABEL,TOP\nQA70NX_ECHO");
    EXPECT_EQ(Run(up), Entry(QStringLiteral(">>> LABEL, TOP\r\n\t\t\t<<< LABEL TOP FOUND BUT NOT TAKEN INTO ACCOUNT")) +
                           Entry(QStringLiteral("REM,  once")) +
                           Entry(QStringLiteral(">>> JUMP_TO_LABEL, TOP\r\n\t\t\t<<< Looking for LABEL = TOP ")) +
                           QStringLiteral(".") + Entry(QStringLiteral(">>> ") + msg::kLabelNotFound));

    // Looping, the label above is found in the next pass, which the search
    // costs: the jump of the last pass finds none.
    window->chkLoopOnScript->setChecked(true);
    window->txtLOOPnumber->setText(QStringLiteral("3"));
    const QString looped = Run(up);
    // Pass 1 runs the comment and ends searching. Pass 2 finds TOP, runs the comment and searches
    // again, and pass 3 does the same but has no pass after it. That makes two successful jumps,
    // three comments and one failed search at the end, so the search state must survive the change
    // of pass.
    EXPECT_EQ(looped.count(QStringLiteral("JUMP TO LABEL TOP OK")), 2);
    EXPECT_EQ(looped.count(QStringLiteral("REM,  once")), 3);
    EXPECT_TRUE(looped.endsWith(QStringLiteral(".") + Entry(QStringLiteral(">>> ") + msg::kLabelNotFound)))
        << looped.toStdString();
}

TEST_F(ScriptTest, LoopCountRunsThatManyPasses)
{
    // The counter starts at 0 in the first pass, so after three passes it shows 2.
    const struct {
        const char* count;
        int passes;
        const char* counter;
    } cases[] = {{"1", 1, "0"}, {"3", 3, "2"}};
    for (const auto& c : cases) {
        // The end of a counted loop unticks the box, sets the count back to 0 and hides the field,
        // as the checks below show, so every row has to set up its loop afresh.
        window->chkLoopOnScript->setChecked(true);
        EXPECT_TRUE(window->txtLOOPnumber->isVisibleTo(window));
        window->txtLOOPnumber->setText(QString::fromLatin1(c.count));
        sim.ClearTrace();
        Run(QStringLiteral("QA70NX_ECHO\n\n"));
        Shot(window, QStringLiteral("script-tool-after-%1-passes").arg(c.passes));
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_Echo").size(), c.passes) << c.count;
        EXPECT_EQ(window->lblLoopCount->text(), QString::fromLatin1(c.counter)) << c.count;
        EXPECT_FALSE(window->chkLoopOnScript->isChecked());
        EXPECT_FALSE(tw::App().gScriptLoop);
        EXPECT_EQ(window->txtLOOPnumber->text(), QStringLiteral("0"));
        EXPECT_FALSE(window->txtLOOPnumber->isVisibleTo(window));
    }
}

TEST_F(ScriptTest, AnEndlessLoopCountsPassesUntilStopped)
{
    window->chkLoopOnScript->setChecked(true);
    window->txtLOOPnumber->setText(QStringLiteral("0"));
    // A loop count of 0 sets no limit, so the run ends through this callback alone. It must be
    // queued before Run, which does not return until the script is over, and it queues itself
    // again until the fourth echo is in the trace.
    int echoes = 0;
    // STOP once the fourth pass has begun.
    std::function<void()> poll = [&] {
        if (sim.RequestsOf("QA70NXDll_Echo").size() >= 4)
            window->cmdLaunchScriptSTOP->click();
        else
            Soon(poll);
    };
    Soon(poll);
    const QString log = Run(QStringLiteral("QA70NX_ECHO"));
    echoes = int(sim.RequestsOf("QA70NXDll_Echo").size());
    // Exactly four shows that STOP takes effect before a fifth pass can send its echo. The counter
    // reads 3 because the first pass counts as 0.
    EXPECT_EQ(echoes, 4);
    EXPECT_EQ(window->lblLoopCount->text(), QStringLiteral("3"));
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral(">>> ") + msg::kStopped))) << log.toStdString();
    // The request is used up by the run it ended. The loop box stays ticked, unlike after a
    // counted loop that came to its end.
    EXPECT_FALSE(tw::App().gStopRequested);
    EXPECT_TRUE(window->chkLoopOnScript->isChecked());
}

TEST_F(ScriptTest, ALoopCountThatIsNoWholeNumberEndsTheRun)
{
    window->chkLoopOnScript->setChecked(true);
    window->txtLOOPnumber->setText(QStringLiteral("x2"));
    const QString log = Run(QStringLiteral("QA70NX_ECHO"));
    // The count is read after the first pass and not at the start, so one echo goes out before
    // "x2" is refused. The start button must come back on this way out as well.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Echo").size(), 1);
    EXPECT_TRUE(log.contains(msg::kLoopCount)) << log.toStdString();
    EXPECT_TRUE(window->cmdLaunchScript->isEnabled());
}

TEST_F(ScriptTest, StopDuringAWaitEndsTheRunAfterIt)
{
    // The click is queued and can arrive only if the wait handles events. The value is the longest
    // that WAIT accepts, and the echo behind it must not be sent once STOP has been seen.
    Soon([this] { window->cmdLaunchScriptSTOP->click(); });
    EXPECT_EQ(Run(QStringLiteral("WAIT,9999999\nQA70NX_ECHO")),
              Entry(QStringLiteral("WAIT, 9999999")) + Entry(QStringLiteral(">>> ") + msg::kStopped));
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_Echo").isEmpty());
}

TEST_F(ScriptTest, AStopLeftByAnotherWindowDoesNotEndTheNextRun)
{
    // The stop flag belongs to the whole application, so a run has to clear it at its start or it
    // would end before its first line.
    tw::App().gStopRequested = true;
    EXPECT_EQ(Run(QStringLiteral("REM, a\nREM, b")), Entry(QStringLiteral("REM,  a")) + Entry(QStringLiteral("REM,  b")));
}

TEST_F(ScriptTest, ClearLogEmptiesTheLogAndTheRunGoesOn)
{
    Run(QStringLiteral("REM, before"));
    // The second script is started by hand and the whole log is compared: neither the entry of the
    // earlier run nor one for CLEAR_LOG itself may remain, and the argument of CLEAR_LOG is
    // ignored.
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("CLEAR_LOG, ignored\nREM, after"));
    window->cmdLaunchScript->click();
    EXPECT_EQ(Stamped(LogText()), Entry(QStringLiteral("REM,  after")));
}

TEST_F(ScriptTest, TimeStampsAreMonthDayYearOnEveryLocale)
{
    // The default locale holds for the whole process, so it is put back before the check, ahead of
    // whatever test comes next. German dates use dots, which the dashes in the pattern would
    // reveal.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("REM, x"));
    window->cmdLaunchScript->click();
    QLocale::setDefault(before);
    static const QRegularExpression entry(QStringLiteral("^\\r\\n\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\\tREM,  x$"));
    EXPECT_TRUE(entry.match(LogText()).hasMatch()) << LogText().toStdString();
}

namespace {
// The clock adds up the processor time of all threads of the process and stands still while they
// sleep. Seconds and nanoseconds are joined as milliseconds: 1 s and 500,000,000 ns give 1500.0.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Waits at their real length for the test's time.
struct RealWaits {
    // The destructor also runs when a failed ASSERT leaves the test early, so real waits do not
    // leak into later tests. It sets the scale to 0.0 and not to its former value, so two of these
    // must not be nested.
    RealWaits() { tw::SetWaitScale(1.0); }
    ~RealWaits() { tw::SetWaitScale(0.0); }
};
} // namespace

TEST_F(ScriptTest, AWaitSleepsWithoutSpendingProcessorTime)
{
    RealWaits real;
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("WAIT,1000000"));
    QElapsedTimer wall;
    const double cpuBefore = ProcessCpuMs();
    wall.start();
    window->cmdLaunchScript->click();
    const double cpu = ProcessCpuMs() - cpuBefore;
    // WAIT counts microseconds, so 1000000 is one second. The 10 ms below that allow for timer
    // rounding, while the processor limit of 50 ms rules out a loop that spins until the time is
    // up.
    EXPECT_GE(wall.elapsed(), 990);
    EXPECT_LT(cpu, 50.0) << "a wait of one second cost " << cpu << " ms of processor time";
    EXPECT_TRUE(LogText().contains(QStringLiteral("WAIT, 1000000")));
}

TEST_F(ScriptTest, StopEndsARealWaitAtOnce)
{
    RealWaits real;
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("WAIT,9999999\nQA70NX_ECHO"));
    // The timer fires inside the wait, 100 ms into roughly ten seconds, so the wait must both
    // handle events and look at the stop flag while it lasts, not just after it.
    QTimer::singleShot(100, window, [this] { window->cmdLaunchScriptSTOP->click(); });
    QElapsedTimer wall;
    wall.start();
    window->cmdLaunchScript->click();
    EXPECT_LT(wall.elapsed(), 1000) << "a wait of ten seconds went on after STOP";
    EXPECT_TRUE(LogText().contains(msg::kStopped));
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_Echo").isEmpty());
}

TEST_F(ScriptTest, StopPollingEndsALongPollingTempoAtOnce)
{
    RealWaits real;
    // Ten seconds between two polls of a tag that never answers as hoped.
    window->rtfScriptLoadFileEdit->setPlainText(
        QStringLiteral("SET_TEMPO_FOR_POLLING,10000\nQA70NX_SENDRECV_POLLING_UNTIL_ANSWER,022001,0011223344"));
    QTimer::singleShot(300, window, [this] { window->cmdStopPolling->click(); });
    QElapsedTimer wall;
    wall.start();
    window->cmdLaunchScript->click();
    EXPECT_LT(wall.elapsed(), 2000) << "the tempo wait went on after Stop polling";
    EXPECT_TRUE(LogText().contains(QStringLiteral("POLLING STOPPED BY USER"))) << LogText().toStdString();
}
