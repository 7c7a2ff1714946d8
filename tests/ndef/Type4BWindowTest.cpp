// The type 4B NDEF window against the simulated ISO14443-B type 4 card: opened
// from its menu item or from the ISO14443-B NFC window, every record type
// written and read back after REQB and ATTRIB, the older application name,
// the card's refusals and its absence.
#include "ScreenPicture.h"
#include "Type5Fixture.h"
#include "RepaintWatch.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "ndef/activation/Iso14443bActivation.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "shell/WindowNames.h"

namespace {

// The default message is one text record: type length 01, payload length 05, type 54 (T), language
// length 02, "en", then "Hi". A key in extra replaces the default of the same name, as with the
// empty "ndef" of the refusal cases.
nlohmann::json Card(nlohmann::json extra = nlohmann::json::object())
{
    nlohmann::json tag = {{"type", "Type4B"}, {"pupi", "4B340123"}, {"ndef", "D101055402656E4869"}};
    tag.update(extra);
    return tag;
}

class Type4BWindow : public Type5WindowTest<frmQA70NX_NDEFmessage_Type4B> {
protected:
    QString Stored(int file = 0) const
    {
        return QString::fromStdString(sim.TagState(0)["files"][size_t(file)]["content"].get<std::string>());
    }
    // The listing as the message box shows it (the box drops its first line break).
    static QString Shown(const QString& message) { return Decoded(message).mid(1); }
};

// A window that offers its NDEF-file options, standing for the ISO14443-B NFC window.
class NfcWindowDouble : public QWidget, public NdefFileOptionsSource {
public:
    // With the empty braces every option starts disabled; a test sets its own pattern after
    // opening the double.
    std::array<bool, 8> enabled{};
    std::array<bool, 8> NdefFileOptionsEnabled() const override { return enabled; }
};

TEST_F(Type4BWindow, MenuItemOpensTheWindowWhichSelectsIso14443B)
{
    // Dropped before ClearTrace, so that nothing the fixture's window may send while closing
    // counts among the calls of the opened one.
    window.reset();
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", {Card()}}}));
    sim.ClearTrace();
    tw::WindowRegistry& windows = tw::Windows();
    registerNdefWindows(windows);
    tw::OpenProductWindow("NFC Type 4B - NDEF Message user interface");
    auto* opened = qobject_cast<frmQA70NX_NDEFmessage_Type4B*>(windows.find(tw::win::NdefType4B));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), frmQA70NX_NDEFmessage_Type4B::kCaption);
    EXPECT_EQ(tw::App().gProduct.Reference, "Type_4B");
    EXPECT_TRUE(tw::App().gWinOpenType4B);
    EXPECT_EQ(opened->size(), QSize(15015 / 15, 10650 / 15));
    EXPECT_FALSE(opened->fraISO14443B_Anticollision->isVisibleTo(opened));
    EXPECT_FALSE(opened->FraFilesForNdefUI->isVisibleTo(opened));
    EXPECT_TRUE(opened->optfileNbForNdefUI[0]->isChecked());
    // Without the ISO14443-B NFC window to copy from, the second file option stays disabled.
    EXPECT_FALSE(opened->optfileNbForNdefUI[1]->isEnabled());
    // The load's only exchanges are the ISO14443-B select's.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"03010180"}));
    // Loading sets up the reader but does not address the card: REQB waits for a read or write.
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").isEmpty());
    EXPECT_TRUE(opened->LogText().contains("QA70NX CONFIGURATION : ISO14443-B protocol"));
    EXPECT_TRUE(opened->LogText().contains("ISO14443-B : INCREASE DEMOD GAIN")) << opened->LogText().toStdString();
    if (MorePicturesAsked())
        SavePicture(*opened, "type4b");
    windows.close(tw::win::NdefType4B);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tw::App().gWinOpenType4B);
    windows.clear();
}

TEST_F(Type4BWindow, OpenedFromTheNfcWindowItCopiesItsFileOptionsAndSelectsNothing)
{
    window.reset();
    tw::WindowRegistry& windows = tw::Windows();
    // The double is registered under the real window's name, because that is where the NDEF window
    // looks for its file options.
    windows.registerWindow(tw::win::ISO14443B_NFC, [] { return new NfcWindowDouble; });
    // The double has no Q_OBJECT macro, so qobject_cast cannot be used on it.
    auto* nfc = dynamic_cast<NfcWindowDouble*>(windows.open(tw::win::ISO14443B_NFC));
    ASSERT_NE(nfc, nullptr);
    // The pattern and the flag below must be set before the NDEF window is constructed, as it
    // takes the options over while loading.
    nfc->enabled = {true, true, true, false, false, false, false, false};
    tw::App().gWinOpenIso14443BNfc = true;
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", {Card()}}}));
    sim.ClearTrace();
    window = std::make_unique<frmQA70NX_NDEFmessage_Type4B>();
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(window->optfileNbForNdefUI[i]->isEnabled(), i < 3) << i;
    // Opened this way the window leaves the reader as it stands, so neither a call nor a log line
    // may appear.
    EXPECT_TRUE(sim.Trace().empty());
    EXPECT_TRUE(window->LogText().isEmpty());
    windows.clear();
}

TEST_F(Type4BWindow, ReadAfterTheFieldCycleReqbAndAttribDecodesTheMessage)
{
    // The identity is set before the window opens. A reader of revision 3 adds the XMV3 entry to
    // the field cycle, and the list below expects it.
    tw::App().gReaderIdn = QStringLiteral("QB70NX-3");
    Open(Card());
    window->cmdReadNDEFmessage->click();
    EXPECT_EQ(ReadBack(), Shown("D101055402656E4869"));
    // The field cycle logs RF off, its line, the select with its demodulator
    // gain and the XMV3 entry, then "RF ON"; then REQB and ATTRIB.
    const QString log = Log();
    // The tab tells the entries apart: "QA70NX RF OFF" has a space before RF, so "\tRF OFF" can
    // match only the separate line behind it.
    const QStringList order = {"QA70NX RF OFF", "\tRF OFF", "03010180", "ISO14443-B : INCREASE DEMOD GAIN",
                               "XMV3",          "\tRF ON",  "\tREQB",   "\tATTRIB",
                               "\tTAG DETECTED", "Select Appli", "Read NDEF file"};
    qsizetype at = 0;
    for (const QString& step : order) {
        const qsizetype found = log.indexOf(step, at);
        // Stops at the first missing step, since a later search would have no valid place to start
        // from.
        ASSERT_GE(found, 0) << step.toStdString() << "\n" << log.toStdString();
        at = found;
    }
    // The PUPI comes from the card's answer to REQB and goes on into ATTRIB, where it stands right
    // behind 1D in the second frame below.
    EXPECT_EQ(window->fraISO14443B_Anticollision->txtAttriBrequest_Pupi->text(), "4B340123");
    // REQB comes first, then ATTRIB, then the application select. In ATTRIB's parameters 00 04 01
    // 00, the digit 4 allows the card frames of up to 48 bytes, enough for an answer with 32 data
    // bytes.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive").mid(0, 3),
              QStringList({"050000", "1D4B34012300040100", "0200A4040007D276000085010100"}));
}

// The exchange boxes never show: the procedures find each frame in them, and
// none of their texts is laid out for display.
TEST_F(Type4BWindow, TheHiddenExchangeBoxesHoldTheLastFrameAndLayOutNone)
{
    Open(Card());
    window->cmdReadNDEFmessage->click();
    ASSERT_EQ(ReadBack(), Shown("D101055402656E4869"));
    EXPECT_TRUE(window->txtFrameName->text().startsWith("NFC SEND I-Block - Read NDEF file"));
    for (const QLineEdit* box : {window->txtFrameName, window->txtRequestFrame, window->txtAnswerFrame}) {
        EXPECT_FALSE(box->isVisibleTo(window.get()));
        // text() still gives the frame to the procedures, while displayText() is what the box
        // would draw. Setting a box back to normal echo would fail here although its text is
        // unchanged.
        EXPECT_EQ(box->displayText(), "") << box->text().toStdString();
    }
}

// A listing that fits the box goes in as it is: no scroll bar comes and goes
// around it, and nothing inside the box is laid out anew.
TEST_F(Type4BWindow, AShortListingMovesNothingInTheMessageBox)
{
    Open(Card());
    window->show();
    // Finishes the first layout and paint, so that the watch sees just what the read moves.
    QCoreApplication::processEvents();
    RepaintWatch watch(window.get());
    window->cmdReadNDEFmessage->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->rtfNdefMessageEdit->toPlainText(), Shown("D101055402656E4869"));
    EXPECT_FALSE(watch.Moved(window->rtfNdefMessageEdit)) << watch.moved.join(", ").toStdString();
    EXPECT_FALSE(window->rtfNdefMessageEdit->verticalScrollBar()->isVisible());
}

TEST_F(Type4BWindow, EveryRecordTypeOfTheComposerRoundTrips)
{
    Open(Card());
    NdefComposerPanel* p = window->panel;
    for (int i = 0; i < p->recordTypeCount(); ++i) {
        if (!p->optNDEFformat[i]->isVisibleTo(p))
            continue;
        p->optNDEFformat[i]->setChecked(true);
        FillRecordFields(p, p->kindOfRecordType(i));
        // Writes the composed record directly, without the message list the type 4A window goes
        // through.
        p->cmd_Write_NDEF_message->click();
        EXPECT_FALSE(Log().contains("!!! ")) << i << Log().right(2000).toStdString();
        const QString stored = Stored();
        // One card serves the whole loop, so a short message may be followed by the rest of a
        // longer one. The length bounds the comparison: "0009" means 18 digits from character 4
        // on.
        const int nlen = tw::HexValue(stored.left(4));
        // A length of zero would leave nothing to compare, so the test stops here.
        ASSERT_GT(nlen, 0) << i;
        EXPECT_EQ(ReadBack(), Shown(stored.mid(4, 2 * nlen))) << i;
    }
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

TEST_F(Type4BWindow, LongMessagesGoInChunksOf32BytesWithTheBlockNumberAlternating)
{
    // 300 bytes and the two length bytes need 302, so the file size is set explicitly to leave
    // room.
    Open(Card({{"ndefFileSize", 1024}}));
    const QString message = TextMessageOfBytes(300);
    Write(message);
    // 300 is 012C in hex, and 300 bytes are 600 digits.
    EXPECT_EQ(Stored().left(4 + 600), QStringLiteral("012C") + message);
    const QStringList updates = Requests().filter(QRegularExpression("^0[23]00D6"));
    ASSERT_EQ(updates.size(), 1 + 10 + 1);  // NLEN 0000, ten chunks (9 x 32 + 12), NLEN
    // The first chunk goes to offset 0002, behind the length, and carries hex 20, that is 32
    // bytes.
    EXPECT_TRUE(updates[1].startsWith("0200D6000220")) << updates[1].toStdString();
    // Nine chunks of 32 bytes lie before the tenth, so its offset is 2 + 288 = 290, hex 0122, and
    // the last 12 bytes give 0C. mid(2, 10) skips the block number.
    EXPECT_EQ(updates[10].mid(2, 10), "00D601220C") << updates[10].toStdString();
    EXPECT_EQ(ReadBack(), Shown(message));
    // Reading uses the same chunk size. The pattern counts the nine full reads that ask for hex
    // 20; the one for the last 12 bytes does not match it.
    EXPECT_EQ(Requests().filter(QRegularExpression("^0[23]00B0....20$")).size(), 9);
}

TEST_F(Type4BWindow, ACardWithTheOlderApplicationNameAloneIsReadAndWritten)
{
    Open(Card({{"ndefApplication", "1.0"}}));
    Write(QStringLiteral("D101055402656E4F6B"));
    EXPECT_EQ(ReadBack(), Shown("D101055402656E4F6B"));
    const QStringList selects = Requests().filter(QRegularExpression("^0[23]00A40400"));
    // The name ending in 0101 is tried first and refused, then the older one ending in 0100, which
    // goes without the closing length byte 00. The block number still moves on from 02 to 03,
    // because a refusal is a complete answer.
    EXPECT_EQ(selects.mid(0, 2),
              QStringList({"0200A4040007D276000085010100", "0300A4040007D2760000850100"}));
    // The first refusal is an expected step of the search and must not be logged as an error.
    EXPECT_FALSE(Log().contains("!!! "));
}

TEST_F(Type4BWindow, RefusalsAndSilenceEndWithTheirLines)
{
    // read chooses the action: true clicks the read button, false writes a short message, which
    // the write-locked file needs to show its refusal.
    struct Case {
        const char* name;
        nlohmann::json field;
        bool read;
        const char* line;
    };
    const Case cases[] = {
        {"no card", nlohmann::json::array(), true, "!!! NO TAG DETECTED DURING ANTICOLLISION"},
        {"neither name", nlohmann::json::array({Card({{"ndefApplication", false}})}), true,
         "!!! ERROR CODE RECEIVED FROM TAG (error : 6A82 : Appli/File not found )"},
        {"write-locked file", nlohmann::json::array({Card({{"files", {{{"ndef", "D101055402656E4869"}, {"write", "FF"}}}}})}), false,
         "!!! ERROR CODE RECEIVED FROM TAG (error : 6982 : Security status not satisfied )"},
        {"read-locked file", nlohmann::json::array({Card({{"files", {{{"ndef", "D101055402656E4869"}, {"read", "80"}}}}})}), true,
         "!!! ERROR CODE RECEIVED FROM TAG (error : 6982 : Security status not satisfied )"},
        {"empty file", nlohmann::json::array({Card({{"ndef", ""}})}), true, "!!! ZERO LENGTH FOUND, EMPTY MESSAGE"},
    };
    for (const Case& c : cases) {
        // Each case gets a new window after the field is loaded, so its log and message box hold
        // nothing from the case before.
        window.reset();
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", c.field}})) << c.name << sim.LastError();
        window = std::make_unique<frmQA70NX_NDEFmessage_Type4B>();
        if (c.read)
            window->cmdReadNDEFmessage->click();
        else
            Write(QStringLiteral("D101055402656E4F6B"));
        // The line passes either as a note in the log or as the log's very last text.
        EXPECT_TRUE(LogHasNote(c.line) || Log().endsWith(c.line)) << c.name << "\n" << Log().right(600).toStdString();
        EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().isEmpty()) << c.name;
    }
}

TEST_F(Type4BWindow, AWaitingTimeRequestDuringAnUpdateIsEchoedOnce)
{
    // Before answering an Update Binary (D6) the card asks for more waiting time, with 03 as the
    // multiplier.
    Open(Card({{"waitBefore", "D6"}, {"wtxm", "03"}}));
    Write(QStringLiteral("D101055402656E4F6B"));
    EXPECT_FALSE(Log().contains("!!! ")) << Log().toStdString();
    // F2 is the waiting time block, which the reader must send back with the same 03 before the
    // card answers. This short message takes three updates (length cleared, data, length), so at
    // least three echoes are due.
    EXPECT_GE(Requests().filter(QRegularExpression("^F203$")).size(), 3);
    EXPECT_EQ(ReadBack(), Shown("D101055402656E4F6B"));
}

TEST_F(Type4BWindow, TheCardTakenAwayMidWriteEndsTheWrite)
{
    Open(Card({{"ndefFileSize", 1024}}));
    // The card leaves once the fourth Update Binary has been answered: the
    // write yields after every block.
    int updates = 0;
    // The zero interval lets the lambda run at each yield of the write.
    QTimer everyYield;
    everyYield.setInterval(0);
    QObject::connect(&everyYield, &QTimer::timeout, window.get(), [&] {
        // The fourth update is the third data chunk, well before the end of the twelve a 300-byte
        // message takes. The request count can stay at four over several yields, so updates, which
        // counts these hits and not the frames, lets the field be emptied once.
        if (Requests().filter(QRegularExpression("^0[23]00D6")).size() == 4 && updates++ == 0)
            sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}});
    });
    everyYield.start();
    Write(TextMessageOfBytes(300));
    EXPECT_TRUE(LogHasNote("!!! NO ANSWER DURING RF COMMUNICATION")) << Log().right(800).toStdString();
}

}  // namespace
