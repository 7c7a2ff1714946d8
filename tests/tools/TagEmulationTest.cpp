// The type 4A tag emulation window against the simulated board with an
// outside reader in front of the chip: set-up, the loop, the message served,
// the reader scripts, the log file, stopping and closing.

#include "AddressSanitizer.h"
#include "AddressSanitizer.h"
#include "TestFiles.h"
#include "ToolsFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <functional>
#include <optional>

#include <ctime>

#include "widgets/composer/NdefComposerPanel.h"
#include "tools/frm_Type4A_TagEmulation_demo.h"
#include "shell/LogView.h"

namespace {

using Demo = frm_Type4A_TagEmulation_demo;

const char* const kHelloRecord = "D101085402656E48656C6C6F";

class TagEmulation : public ToolsTest {
protected:
    Demo* OpenDemo(const std::string& reader, const char* chip = "QB70NX")
    {
        const std::string field = std::string(R"({"chip":")") + chip + R"(","tags":[],"outsideReader":)" + reader + "}";
        EXPECT_TRUE(sim.LoadField(field)) << sim.LastError();
        StartWithChip(std::string(chip) == "QC70NX" ? 2 : 1);
        EXPECT_TRUE(main->mnuType4ATagEmulation->isVisible());
        return Open<Demo>(main->mnuType4ATagEmulation, tw::win::TagEmulationDemo);
    }

    nlohmann::json Reader() const { return sim.BoardState()["outsideReader"]; }

    // Runs the emulation until the condition holds (checked at every yield
    // of the loop), then presses the stop button or runs `end`.
    void RunUntil(Demo* demo, std::function<bool()> done, std::function<void()> end = {})
    {
        QTimer watch;
        int passes = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (++passes > 20000 || done()) {
                watch.stop();
                if (end)
                    end();
                else
                    demo->cmdStopEmergency->click();
            }
        });
        watch.start(0);
        demo->cmd_Activate_TagEmulation->click();
        watch.stop();
        EXPECT_LE(passes, 20000) << "the emulation never reached its end";
    }

    void Configure(Demo* demo, const QString& text)
    {
        demo->panel()->txtNdefMessageText->setPlainText(text);
        demo->panel()->cmd_Write_NDEF_message->click();
    }

    QStringList Answers() const
    {
        QStringList out;
        const nlohmann::json reader = Reader();
        for (const auto& e : reader["exchanges"])
            out << QString::fromStdString(e["sent"].get<std::string>()) + u'>' +
                       QString::fromStdString(e["answer"].is_string() ? e["answer"].get<std::string>() : "?");
        return out;
    }
};

TEST_F(TagEmulation, OpensFromItsMenuWithTheDefaultTagAndTheTextKind)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->windowTitle(), QStringLiteral("   Type 4A Tag Emulation demo"));
    EXPECT_TRUE(demo->panel()->optNDEFformat[0]->isChecked());
    EXPECT_EQ(demo->panel()->recordTypeCount(), 5);
    EXPECT_TRUE(demo->cmdStopEmergency->isHidden());
    EXPECT_TRUE(demo->RichTextBoxLog->toPlainText().contains(QStringLiteral("--- QC70NX & QB70NX TAG EMULATION DEMO")));
    QApplication::processEvents();
    Shot(main.get(), QStringLiteral("tag_emulation_in_main_window"));
    Demo alone;
    ExpectLoadSize(alone, QSize(15015 / 15, 10650 / 15), QStringLiteral("tag_emulation"));
}

TEST_F(TagEmulation, OutsideReaderReadsTheConfiguredMessage)
{
    for (const char* chip : {"QB70NX", "QC70NX"}) {
        Demo* demo = OpenDemo(R"({"script":"ndefRead"})", chip);
        ASSERT_NE(demo, nullptr) << chip;
        Configure(demo, QStringLiteral("Hello"));
        EXPECT_EQ(demo->tag().abytNdefFile[1], 0x0C);
        sim.ClearTrace();
        RunUntil(demo, [this] { return Reader()["done"].get<bool>(); });
        const auto r = Reader();
        EXPECT_EQ(r["error"], "") << chip << ' ' << r.dump();
        EXPECT_EQ(r["nlen"], 12) << chip;
        EXPECT_EQ(r["ndefMessage"], kHelloRecord) << chip;
        EXPECT_EQ(r["atqa"], "4200");
        EXPECT_EQ(r["sak"], "20");
        EXPECT_EQ(r["uid"], "028412CE14443A");
        // Set-up in order, the filter loaded with the boxes' values.
        const QStringList cmds = Requests("QA70NXDll_CVCmd");
        ASSERT_GE(cmds.size(), 6);
        EXPECT_EQ(cmds.mid(0, 5), QStringList({"0155", "010903680004", "010803690100",
                                               "010D0B42002088028412CE14443A", "010300"}))
            << chip;
        EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList({"1208"}));
        // S(DESELECT): the filter goes back to halt before C2 is sent.
        const int halt = int(cmds.indexOf(QStringLiteral("010D0180")));
        const int c2 = int(cmds.indexOf(QStringLiteral("010602C228")));
        EXPECT_GE(halt, 0);
        EXPECT_GT(c2, halt);
        EXPECT_TRUE(demo->cmdStopEmergency->isHidden());
        EXPECT_TRUE(demo->cmd_Activate_TagEmulation->isEnabled());
        EXPECT_TRUE(demo->lblWarningNoAnswerFromQC70NX->isHidden());
        main.reset();
    }
}

TEST_F(TagEmulation, DefaultFieldHasAReaderThatReadsTheMessageOnFirstStart)
{
    ASSERT_TRUE(sim.LoadDefaultField()) << sim.LastError();
    StartWithChip(1);
    Demo* demo = Open<Demo>(main->mnuType4ATagEmulation, tw::win::TagEmulationDemo);
    ASSERT_NE(demo, nullptr);
    Configure(demo, QStringLiteral("Hello"));
    RunUntil(demo, [this] { return Reader()["done"].get<bool>(); });
    EXPECT_EQ(Reader()["error"], "");
    EXPECT_EQ(Reader()["ndefMessage"], kHelloRecord);
}

TEST_F(TagEmulation, ReaderScriptsGetTheEmulatedTagsAnswers)
{
    struct Case {
        const char* what;
        const char* frames;
        QStringList answers;  // sent>answer after the activation
    };
    const Case cases[] = {
        {"RATS twice and R(NACK) right after the ATS", R"(["E080","E080","B2"])",
         {"E080>0574005000", "E080>", "B2>A3"}},
        {"PPS before RATS", R"(["D01100","E080","D01100"])", {"D01100>", "E080>0574005000", "D01100>D0"}},
        {"E103 before the application", R"(["E080","0200A4000C02E103","0300B000000F"])",
         {"E080>0574005000", "0200A4000C02E103>026A82", "0300B000000F>036A82"}},
        {"a repeated I-block", R"(["E080","0200A4040007D276000085010100","0200A4040007D276000085010100","B2"])",
         {"E080>0574005000", "0200A4040007D276000085010100>029000", "0200A4040007D276000085010100>", "B2>029000"}},
        {"a bad CRC and a status byte other than 08",
         R"(["E080",{"frame":"0200A4040007D276000085010100","crc":"bad"},{"frame":"0200A4040007D276000085010100","status":"00"},"0200A4040007D276000085010100"])",
         {"E080>0574005000", "0200A4040007D276000085010100>", "0200A4040007D276000085010100>",
          "0200A4040007D276000085010100>029000"}},
        {"DESELECT before RATS", R"(["C2","E080","C2"])", {"C2>", "E080>0574005000", "C2>C2"}},
    };
    for (const Case& c : cases) {
        Demo* demo = OpenDemo(std::string(R"({"script":"frames","frames":)") + c.frames + "}");
        ASSERT_NE(demo, nullptr) << c.what;
        RunUntil(demo, [this] { return Reader()["done"].get<bool>(); });
        const QStringList all = Answers();
        // The activation's four exchanges (REQA, anticollision and select of two levels) come first.
        EXPECT_EQ(all.mid(all.size() - c.answers.size()), c.answers) << c.what << ": " << Reader().dump();
        main.reset();
    }
}

TEST_F(TagEmulation, FilterRequestTakesEachBoxAsTyped)
{
    struct Case {
        const char* what;
        int box;
        const char* text;
        const char* request;
    };
    const Case cases[] = {
        {"a UID box of four digits", 0, "0284", "010D0C42002088028484" "12CE14443A"},
        {"an empty UID box", 6, "", "010D0A42002088028412CE1444"},
    };
    for (const Case& c : cases) {
        Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
        ASSERT_NE(demo, nullptr);
        demo->txtEmulatedTagUID[size_t(c.box)]->clear();
        Type(demo->txtEmulatedTagUID[size_t(c.box)], QString::fromLatin1(c.text) + QStringLiteral("z"));
        Leave(demo->txtEmulatedTagUID[size_t(c.box)]);
        EXPECT_EQ(demo->txtEmulatedTagUID[size_t(c.box)]->text(), QString::fromLatin1(c.text));
        // Red while empty; the box is sent all the same.
        EXPECT_EQ(demo->txtEmulatedTagUID[size_t(c.box)]->palette().color(QPalette::Text) == QColor(Qt::red),
                  QString::fromLatin1(c.text).isEmpty())
            << c.what;
        sim.ClearTrace();
        RunUntil(demo, [this] { return Reader()["done"].get<bool>(); });
        EXPECT_TRUE(Requests("QA70NXDll_CVCmd").contains(QString::fromLatin1(c.request)))
            << c.what << ": " << Requests("QA70NXDll_CVCmd").join(' ').toStdString();
        main.reset();
    }
}

TEST_F(TagEmulation, FieldLossStartsOverAtRatsAndTheReaderReadsAgain)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead","repeat":true,"pauseMs":0})");
    ASSERT_NE(demo, nullptr);
    Configure(demo, QStringLiteral("Hello"));
    RunUntil(demo, [this] {
        const auto r = Reader();
        return r["reads"].get<int>() >= 2 && r["done"].get<bool>();
    });
    const auto r = Reader();
    EXPECT_EQ(r["error"], "");
    EXPECT_EQ(r["ndefMessage"], kHelloRecord);
    EXPECT_EQ(r["reads"], 2);
    EXPECT_GE(Requests("QA70NXDll_CVCmd").count(QStringLiteral("010D0100")), 1);
}

TEST_F(TagEmulation, DeadChipLeavesTheWarningAndTheButtonsBack)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    demo->cmdLogDisplayOnOff->click();
    ASSERT_TRUE(demo->gLogActive);
    sim.OverrideNext("QA70NXDll_CVCmd", 0, "");
    sim.ClearTrace();
    demo->cmd_Activate_TagEmulation->click();
    EXPECT_FALSE(demo->lblWarningNoAnswerFromQC70NX->isHidden());
    EXPECT_TRUE(demo->cmd_Activate_TagEmulation->isEnabled());
    EXPECT_TRUE(demo->cmdStopEmergency->isHidden());
    EXPECT_TRUE(Requests("QA70NXDll_Select").isEmpty());
    QFile file(Demo::LogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromLatin1(file.readAll());
    EXPECT_EQ(demo->RichTextBoxLog->toPlainText(), QString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tRESET SPI\t\t\t>>> QA70NXDll_RESETSPI, \r\n\t\t\t\t\t\t\t<<< 0000")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\tECHO\t\t\t\t>>> QA70NXDll_CVCMD, 0155\r\n\t\t\t\t\t\t\t<<< \r\n")));
}

TEST_F(TagEmulation, RunningAndStoppedTheWindowKeepsItsSizeAndItsLogItsColumns)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    QApplication::processEvents();
    const QSize loaded = demo->size();
    demo->cmdLogDisplayOnOff->click();
    QSize running;
    RunUntil(demo, [&] {
        QApplication::processEvents();
        running = demo->size();
        return Reader()["done"].get<bool>();
    });
    QApplication::processEvents();
    EXPECT_EQ(running, loaded);
    EXPECT_EQ(demo->size(), loaded);
    // The log file's lines after the stop: none wraps, so each answer stays
    // in its column under its request.
    const QTextDocument* doc = demo->RichTextBoxLog->document();
    ASSERT_GT(doc->blockCount(), 10);
    int answers = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_LE(block.layout()->lineCount(), 1) << block.text().toStdString();
        if (block.text().startsWith(QStringLiteral("\t\t\t\t\t\t\t<<< ")))
            ++answers;
    }
    EXPECT_GT(answers, 3);
}

// Each entry's label stands where the other logs put their title: at the first
// of their tab columns past the time stamp, not a space behind it. The requests
// stand in one column behind them, the longest label ("SET TYPE 4A TAG EMULATION
// MODE") kept apart from its ">>> " by more than a single blank.
TEST_F(TagEmulation, TheLogsLabelsStandInTheColumnOfTheOtherLogsTitles)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    demo->cmdLogDisplayOnOff->click();
    RunUntil(demo, [this] { return Reader()["done"].get<bool>(); });
    QApplication::processEvents();
    const QTextDocument* doc = demo->RichTextBoxLog->document();
    const QFontMetricsF fm(demo->RichTextBoxLog->font());
    const QRegularExpression stamped(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\t"));
    int entries = 0;
    std::optional<qreal> requestColumn;
    bool longest = false;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!stamped.match(text).hasMatch())
            continue;
        ++entries;
        const int tab = int(text.indexOf(u'\t'));
        const qreal stamp = fm.horizontalAdvance(text.left(tab));
        const qreal column = (std::floor(stamp / tw::LogView::kTabStop) + 1) * tw::LogView::kTabStop;
        ASSERT_NE(block.layout(), nullptr);
        const QTextLine line = block.layout()->lineForTextPosition(tab + 1);
        ASSERT_TRUE(line.isValid());
        EXPECT_NEAR(line.cursorToX(tab + 1), column, 1.0) << text.toStdString();
        const int labelEnd = int(text.indexOf(u'\t', tab + 1));
        const int request = int(text.indexOf(QLatin1String(">>> ")));
        ASSERT_GT(request, labelEnd) << text.toStdString();
        const qreal requestX = line.cursorToX(request);
        EXPECT_GE(requestX - line.cursorToX(labelEnd), fm.horizontalAdvance(QStringLiteral("  ")) - 0.5)
            << text.toStdString();
        if (!requestColumn)
            requestColumn = requestX;
        EXPECT_NEAR(requestX, *requestColumn, 1.0) << text.toStdString();
        longest = longest || text.contains(QLatin1String("\tSET TYPE 4A TAG EMULATION MODE\t"));
    }
    EXPECT_GT(entries, 3);
    EXPECT_TRUE(longest) << "the emulation mode's entry";
}

TEST_F(TagEmulation, LogOnShowsTheFileAfterTheStopLogOffKeepsThePane)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    const QString intro = demo->RichTextBoxLog->toPlainText();
    RunUntil(demo, [this] { return Reader()["done"].get<bool>(); });
    EXPECT_EQ(demo->RichTextBoxLog->toPlainText(), intro);
    main.reset();

    demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    demo->cmdLogDisplayOnOff->click();
    EXPECT_EQ(demo->cmdLogDisplayOnOff->text(), QStringLiteral("Click to stop Log"));
    RunUntil(demo, [this] { return Reader()["done"].get<bool>(); });
    QFile file(Demo::LogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("\tPOLLING READING\t\t>>> QA70NXDll_POLLING_READING, 010300\t\t [> E080 ] ")))
        << log.left(3000).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\tSEND RESPONSE\t\t\t>>> QA70NXDll_CVCMD, 0106060574005000")));
    EXPECT_TRUE(log.contains(QStringLiteral("<<< 0000\t\t\t\t\t [< 0574005000 ] ")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tSET TYPE 4A TAG EMULATION MODE\t\t>>> QA70NXDll_SELECT, 1208\r\n\t\t\t\t\t\t\t\t<<< 0000")));
    EXPECT_EQ(demo->RichTextBoxLog->toPlainText(), QString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The switch back.
    demo->cmdLogDisplayOnOff->click();
    EXPECT_FALSE(demo->gLogActive);
    EXPECT_EQ(demo->cmdLogDisplayOnOff->text(), QStringLiteral("Click to activate Log"));
}

TEST_F(TagEmulation, StopDuringTheFieldWaitSendsNoListen)
{
    Demo* demo = OpenDemo(R"({"script":"frames","frames":[]})");
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(sim.LoadField(std::string(R"({"chip":"QB70NX","tags":[]})")));  // no reader field at all
    sim.ClearTrace();
    int polls = 0;
    RunUntil(demo, [&] { return ++polls > 5; });
    EXPECT_FALSE(Requests("QA70NXDll_CVCmd").contains(QStringLiteral("010500")));
    EXPECT_TRUE(Requests("QA70NXDll_CVCmd").contains(QStringLiteral("010300")));
    EXPECT_TRUE(demo->cmd_Activate_TagEmulation->isEnabled());
}

// Waiting for an outside reader's field, the demo polls the field over and
// over; each poll crosses the board's USB link as on a real board, so the wait
// leaves the processor to others.
TEST_F(TagEmulation, WaitingForAFieldTakesLittleProcessorTime)
{
    Demo* demo = OpenDemo(R"({"script":"frames","frames":[]})");
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(sim.LoadField(std::string(R"({"chip":"QB70NX","airTime":true,"tags":[]})")));  // no reader field at all
    constexpr qint64 kWaitMs = 3000;
    const auto processorNanos = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    QElapsedTimer wall;
    qint64 startNanos = 0;
    qint64 usedNanos = -1;
    qint64 wallMs = 0;
    qsizetype polls = 0;
    QTimer::singleShot(300, demo, [&] {
        sim.ClearTrace();
        wall.start();
        startNanos = processorNanos();
        QTimer::singleShot(kWaitMs, demo, [&] {
            usedNanos = processorNanos() - startNanos;
            wallMs = wall.elapsed();
            polls = Requests("QA70NXDll_CVCmd").count(QStringLiteral("010300"));
            demo->cmdStopEmergency->click();
        });
    });
    demo->cmd_Activate_TagEmulation->click();
    ASSERT_GE(usedNanos, 0) << "the demo waited for the field until the stop";
    EXPECT_GT(polls, 0);
    EXPECT_LT(polls, wallMs) << "each poll takes the USB round trip of about a millisecond";
    // The program's own work per poll is what a sanitizer makes slower, many
    // times over: its share of the processor says nothing there.
    if (!kUnderAddressSanitizer) {
        EXPECT_LT(double(usedNanos) / 1e6, 0.10 * double(wallMs))
            << usedNanos / 1000000 << " ms of processor time in " << wallMs << " ms";
    }
}

TEST_F(TagEmulation, ClosingTheWindowEndsTheLoopFirst)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead","repeat":true,"pauseMs":0})");
    ASSERT_NE(demo, nullptr);
    QPointer<Demo> watched = demo;
    RunUntil(
        demo, [this] { return Reader()["reads"].get<int>() >= 2; }, [this] { main->mdiArea->subWindowList().at(0)->close(); });
    // The window stayed while the handler ran; it goes once the handler returned.
    EXPECT_FALSE(watched.isNull());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tw::App().gEmulationStop);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(tw::Windows().find(tw::win::TagEmulationDemo), nullptr);
}

TEST_F(TagEmulation, BluetoothDefaultsGiveTheDemoSpeakersRecord)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    NdefComposerPanel* panel = demo->panel();
    panel->txtBTLocalName->setText(QStringLiteral("typed before"));
    panel->optNDEFformat_Click(3);
    EXPECT_EQ(panel->txtBTLocalName->text(), QStringLiteral("Demo Speaker"));
    panel->cmd_Write_NDEF_message->click();
    const auto& file = demo->tag().abytNdefFile;
    // D2, type length 20, payload length, application/vnd.bluetooth.ep.oob, then the payload.
    EXPECT_EQ(file[2], 0xD2);
    EXPECT_EQ(file[3], 0x20);
    EXPECT_EQ(file[4], 31);
    EXPECT_EQ(file[5 + 0x20], 0x1F);
    EXPECT_EQ(file[5 + 0x20 + 1], 0x00);
    EXPECT_EQ((file[0] << 8) | file[1], 3 + 0x20 + 31);
}

TEST_F(TagEmulation, ImportedVcardIsTestedWhenConfiguredNotWhenImported)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    NdefComposerPanel* panel = demo->panel();
    panel->optNDEFformat_Click(4);
    const QString small = config.path() + QStringLiteral("/small.vcf");
    const QString large = config.path() + QStringLiteral("/large.vcf");
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nEND:VCARD\r\n";
    for (const auto& [path, bytes] : {std::pair{small, card}, std::pair{large, QByteArray(9000, 'x')}})
        ASSERT_TRUE(WriteFileBytes(path, bytes));
    tw::App().gLastFolder = QStringLiteral("/somewhere/");
    dialogs.answerText(large);
    panel->cmdImport_vCardFile->click();
    ASSERT_NE(dialogs.last(tw::DialogDouble::Kind::OpenFile), nullptr);
    EXPECT_TRUE(dialogs.last(tw::DialogDouble::Kind::OpenFile)->folder.isEmpty());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    panel->cmd_Write_NDEF_message->click();
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("File must have less than 0x1FFF bytes"));

    dialogs.clear();
    dialogs.answerText(small);
    panel->cmdImport_vCardFile->click();
    panel->cmd_Write_NDEF_message->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    // D2, type length, payload length, text/x-vCard, the file's bytes.
    EXPECT_EQ((demo->tag().abytNdefFile[0] << 8) | demo->tag().abytNdefFile[1], 15 + card.size());
    EXPECT_EQ(demo->tag().abytNdefFile[2], 0xD2);
}

TEST_F(TagEmulation, ConfigureRefusesWhatTheNdefFileCannotTake)
{
    Demo* demo = OpenDemo(R"({"script":"ndefRead"})");
    ASSERT_NE(demo, nullptr);
    Configure(demo, QStringLiteral("Hello"));
    // A Text record of 8190 characters does not fit behind NLEN.
    Configure(demo, QString(8190, u'x'));
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_TRUE(dialogs.last()->text.contains(QStringLiteral("8190"))) << dialogs.last()->text.toStdString();
    EXPECT_EQ(demo->tag().abytNdefFile[1], 0x0C);

    // An imported vCard: 8190 characters pass the size test, 8191 do not.
    NdefComposerPanel* panel = demo->panel();
    panel->optNDEFformat_Click(4);
    dialogs.clear();
    panel->setImportedVcardText(QString(8191, u'v'));
    panel->cmd_Write_NDEF_message->click();
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("File must have less than 0x1FFF bytes"));
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Bin File Integrity report"));
    EXPECT_EQ(demo->tag().abytNdefFile[1], 0x0C);
    dialogs.clear();
    panel->setImportedVcardText(QString(8190, u'v'));
    panel->cmd_Write_NDEF_message->click();
    // Passes the test, but its record (header and type) is over 8190 bytes.
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_NE(dialogs.last()->text, QStringLiteral("File must have less than 0x1FFF bytes"));
    dialogs.clear();
    panel->setImportedVcardText(QString(8000, u'v'));
    panel->cmd_Write_NDEF_message->click();
    EXPECT_EQ(dialogs.last(), nullptr);
    EXPECT_EQ((demo->tag().abytNdefFile[0] << 8) | demo->tag().abytNdefFile[1], 8000 + 18);  // header, type length, four length bytes, text/x-vCard
}

} // namespace

TEST_F(TagEmulation, IdlePollsAreLoggedOncePerChangeNotPerCall)
{
    struct Case {
        const char* what;
        bool field;  // an outside field that sends no frame
        std::vector<std::pair<const char*, int>> entries;  // entry -> times in the file
    };
    const Case cases[] = {
        {"no field: the field wait polls", false, {{"\tPOLL FIELD\t", 1}, {"\tLISTEN MODE\t", 0}}},
        {"a silent field: the loop polls", true,
         {{"\tPOLL FIELD\t", 1}, {"\tPOLLING READING\t", 1}, {"\tLISTEN MODE\t", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Demo* demo = OpenDemo(R"({"script":"frames","frames":[]})");
        ASSERT_NE(demo, nullptr);
        ASSERT_TRUE(sim.LoadField(std::string(R"({"chip":"QB70NX","tags":[]})")));
        ASSERT_TRUE(sim.SetExternalField(c.field));
        demo->cmdLogDisplayOnOff->click();
        sim.ClearTrace();
        RunUntil(demo, [this] { return Requests("QA70NXDll_CVCmd").count(QStringLiteral("010300")) +
                                           int(sim.RequestsOf("QA70NXDll_Polling_Reading").size()) >= 300; });
        QFile file(Demo::LogFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromLatin1(file.readAll());
        for (const auto& [entry, times] : c.entries)
            EXPECT_EQ(log.count(QString::fromLatin1(entry)), times) << entry << "\n" << log.left(3000).toStdString();
        main.reset();
    }
}

TEST(TagEmulationLogTail, ThePaneGetsTheFilesLastLinesAndALineSayingWhatIsLeftOut)
{
    const QString path = QDir::tempPath() + QStringLiteral("/tagwerk-emulation-tail-test.txt");
    auto write = [&](int lines, bool lastLineEnded) {
        QByteArray text;
        for (int i = 1; i <= lines; ++i)
            text += "line " + QByteArray::number(i) + (i < lines || lastLineEnded ? "\r\n" : "");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    };
    struct Case {
        int lines;
        bool lastLineEnded;
        int shown;
        int first;  // the first line shown
    };
    for (const Case c : {Case{5, true, 10, 1}, Case{10, true, 10, 1}, Case{11, true, 10, 2},
                         Case{25000, true, 10000, 15001}, Case{25000, false, 10000, 15001},
                         Case{30000, true, 10000, 20001}}) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, last ended " << c.lastLineEnded);
        write(c.lines, c.lastLineEnded);
        const QString pane = Demo::LogFileTail(path, c.shown);
        const QStringList got = pane.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const bool cut = c.first > 1;
        ASSERT_EQ(got.size(), std::min(c.lines, c.shown) + (cut ? 1 : 0));
        if (cut) {
            EXPECT_EQ(got.front(), QStringLiteral("[... %1 earlier lines of the log are not shown here; the whole log is in %2 ...]")
                                       .arg(c.first - 1)
                                       .arg(QDir::toNativeSeparators(path)));
        }
        EXPECT_EQ(got.at(cut ? 1 : 0), QStringLiteral("line %1").arg(c.first));
        EXPECT_EQ(got.back(), QStringLiteral("line %1").arg(c.lines));
    }
    QFile::remove(path);
    EXPECT_EQ(Demo::LogFileTail(path, 10), QString()) << "no file, nothing shown";
}
