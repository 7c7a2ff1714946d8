// The type 4A NDEF window against the simulated type-4A tag: opened from its
// menu item, records composed into one message, written and read back, the
// file options and passwords as a user sets them, the reader set-up of the
// load and the unload's reset.
#include "ScreenPicture.h"
#include "Type5Fixture.h"
#include "RepaintWatch.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QTabBar>

#include "widgets/composer/NdefMessageTabs.h"
#include "widgets/composer/NdefMultiRecordList.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "shell/Busy.h"
#include "shell/WindowNames.h"

namespace {

// Holds 32 hex digits because the window refuses a read password of any other length before
// sending anything; the load test expects this same text in the write password box.
const QString kPassword = QStringLiteral("5D5C533DDAD767DB5B9EDB24B9CAD8E5");

// Keys in extra replace the defaults of the same name, as when the activation test passes another
// uid. The merge is one level deep, so an extra "files" would replace the whole array instead of
// adding to it.
nlohmann::json Type4Tag(nlohmann::json files, nlohmann::json extra = nlohmann::json::object())
{
    nlohmann::json tag = {{"type", "Type4A"}, {"uid", "02840011223344"}, {"files", std::move(files)}};
    tag.update(extra);
    return tag;
}

// The access bytes default to "00", which the tests read without a password. A read byte of "80"
// makes a read without password stop with the locked message.
nlohmann::json File(const std::string& id, int size, const std::string& ndef, const char* read = "00",
                    const char* write = "00")
{
    return {{"id", id}, {"size", size}, {"ndef", ndef}, {"read", read}, {"write", write}};
}

class Type4AWindow : public Type5WindowTest<frmQA70NX_NDEFmessage_Type4A> {
protected:
    void OpenTag() { Open(Type4Tag({File("0001", 1024, "D1010454026869"), File("0002", 256, "D101045402656E", "80", "80")})); }
    // The stored content is a hex string that begins with the two-byte message length, so the
    // message itself starts at character 4. The file argument is the position in the tag's array,
    // not the file id.
    QString Stored(int file = 0) const
    {
        return QString::fromStdString(sim.TagState(0)["files"][size_t(file)]["content"].get<std::string>());
    }
    // Composes one record of each kind given into the message list.
    void Compose(std::initializer_list<int> kinds)
    {
        NdefComposerPanel* p = window->panel;
        for (int i : kinds) {
            p->optNDEFformat[i]->setChecked(true);
            FillRecordFields(p, p->kindOfRecordType(i));
            p->cmdAddRecordMEssage->click();
        }
    }
};

TEST_F(Type4AWindow, LoadShowsTheReadTabAndSetsTheReaderUp)
{
    OpenTag();
    EXPECT_TRUE(tw::App().gWinOpenType4A);
    // isVisibleTo answers whether the widget would show if the window did, so these checks hold
    // without putting the window on screen.
    EXPECT_TRUE(window->FraReadNDEFmessage->isVisibleTo(window.get()));
    EXPECT_FALSE(window->FraPrepareNDEFmessage->isVisibleTo(window.get()));
    EXPECT_EQ(window->FraWriteNDEFmessage->rtfMultiNdefRecords->toPlainText(), "EMPTY NDEF MESSAGE");
    EXPECT_TRUE(window->optfileNbForNdefUI[0]->isChecked());
    EXPECT_FALSE(window->txtPasswordRead16Bytes->isVisibleTo(window.get()));
    EXPECT_FALSE(window->chkPresentWritePassword->isChecked());
    EXPECT_EQ(window->txtPasswordWrite16Bytes->echoMode(), QLineEdit::Password);
    // The echo mode hides the password on screen, while text() still returns the real digits.
    EXPECT_EQ(window->txtPasswordWrite16Bytes->text(), kPassword);
    // No proprietary-data record in this window.
    for (int i = 0; i < window->panel->recordTypeCount(); ++i)
        EXPECT_EQ(window->panel->optNDEFformat[i]->isVisibleTo(window->panel),
                  window->panel->kindOfRecordType(i) != NdefRecordKind::Proprietary);
    // Chip revision 4, library 1.5 and firmware 3.7.1: long frames.
    EXPECT_TRUE(window->bLongFrameMode);
    // An update carrying 246 data bytes also needs one block byte, five command bytes and two CRC
    // bytes, 254 in all, which still fits a 256-byte frame.
    EXPECT_EQ(window->lngMaxBinaryChunk, 246);
    EXPECT_TRUE(Log().contains("02000280"));
    EXPECT_TRUE(Log().contains(">>> QA70NXDLL_CVCMD, 02 A8"));
}

TEST_F(Type4AWindow, LongFramesFollowTheFirmwareRevision)
{
    // Each of the last two rows fails on one condition. Firmware 3.6.4 is just below the accepted
    // 3.6.5 although its library number is higher, and chip revision 3 stays on short frames even
    // with the newest firmware and library of the table.
    const struct {
        const char* idn;
        int dll;
        const char* mcu;
        bool longFrames;
    } cases[] = {{"IDN = QB70NX REV 4", 2, "3.6.5", true},
                 {"IDN = QB70NX REV 4", 10, "3.6.4", false},
                 {"IDN = QB70NX REV 3", 15, "3.7.1", false}};
    for (const auto& c : cases) {
        // The three revisions must be in place before OpenTag, because the window settles its
        // frame mode while it loads.
        tw::App().gReaderIdn = c.idn;
        tw::App().gDllRevision = c.dll;
        tw::App().gMcuRevision = c.mcu;
        OpenTag();
        EXPECT_EQ(window->bLongFrameMode, c.longFrames) << c.mcu;
        EXPECT_EQ(window->lngMaxBinaryChunk, c.longFrames ? 246 : 32) << c.mcu;
        EXPECT_EQ(Log().contains("02 A8"), c.longFrames) << c.mcu;
        window->cmdReadNDEFmessage->click();
        // The first digit after E0 in RATS tells the card the largest frame the reader takes: 8
        // means 256 bytes, 4 means 48. It has to agree with the chunk size, since 32 data bytes
        // plus the 8 around them make 40 and fit into 48.
        EXPECT_TRUE(Log().contains(c.longFrames ? "E08028" : "E04028")) << c.mcu;
    }
}

TEST_F(Type4AWindow, ARepeatedReadLeavesTheListingAsItStandsAndAReadWithoutTagEmptiesIt)
{
    OpenTag();
    // A hidden window paints nothing, so without show() the repaint check below would pass
    // whatever the read did.
    window->show();
    const QString first = ReadBack();
    ASSERT_FALSE(first.isEmpty());
    // Paints still pending from the first read are delivered here; otherwise the watch would count
    // them against the second one.
    QCoreApplication::processEvents();
    {
        RepaintWatch watch(window.get());
        EXPECT_EQ(ReadBack(), first);
        QCoreApplication::processEvents();
        EXPECT_FALSE(watch.Painted(window->rtfNdefMessageEdit));
    }
    // With the tag gone the old listing must not stay, or it would pass for the content of a tag
    // that is no longer there.
    ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
    EXPECT_EQ(ReadBack(), "");
}

TEST_F(Type4AWindow, TheInitialisationEmptiesTheListingOnceAndThenLeavesTheEmptyBoxAlone)
{
    OpenTag();
    window->show();
    ASSERT_FALSE(ReadBack().isEmpty());
    // The first click has a listing to remove. The watch is set up after its repaint has been
    // delivered, so it sees the second click alone, which finds the box already empty.
    window->cmdMifareInitProcedure->click();
    EXPECT_EQ(window->rtfNdefMessageEdit->toPlainText(), "");
    QCoreApplication::processEvents();
    RepaintWatch watch(window.get());
    window->cmdMifareInitProcedure->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->rtfNdefMessageEdit->toPlainText(), "");
    EXPECT_FALSE(watch.Painted(window->rtfNdefMessageEdit));
}

TEST_F(Type4AWindow, EveryRecordTypeWrittenAsOneMessageAndReadBack)
{
    OpenTag();
    NdefComposerPanel* p = window->panel;
    std::vector<int> kinds;
    // The hidden kinds are left out because a user could not choose them; in this window that is
    // the proprietary-data record.
    for (int i = 0; i < p->recordTypeCount(); ++i)
        if (p->optNDEFformat[i]->isVisibleTo(p))
            kinds.push_back(i);
    for (int i : kinds) {
        p->optNDEFformat[i]->setChecked(true);
        FillRecordFields(p, p->kindOfRecordType(i));
        p->cmdAddRecordMEssage->click();
    }
    EXPECT_EQ(window->FraWriteNDEFmessage->iNbNdefRecords, int(kinds.size()));
    // The joined message is taken before the write, so the comparison does not depend on what the
    // write does to the list.
    const QString message = window->FraWriteNDEFmessage->JoinedMessage();
    window->FraWriteNDEFmessage->cmdWriteMultiNdefRecords->click();
    EXPECT_FALSE(Log().contains("!!! ")) << Log().right(3000).toStdString();
    // The file must begin with the length in four hex digits and then the message. A message of 14
    // digits is 7 bytes and gives "0007" in front. left() cuts off what the file holds behind the
    // message.
    EXPECT_EQ(Stored().left(4 + int(message.size())), tw::HexFormatN(int(message.size() / 2), 4) + message);
    EXPECT_EQ(ReadBack(), Decoded(message).mid(1));
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

TEST_F(Type4AWindow, ClosingDuringAWriteWaitsForItAndTheMessageStandsWithItsLength)
{
    OpenTag();
    window->show();
    NdefComposerPanel* p = window->panel;
    p->optNDEFformat[0]->setChecked(true);
    FillRecordFields(p, p->kindOfRecordType(0));
    // Set after FillRecordFields, which would otherwise overwrite it. With 246 bytes to a chunk,
    // 900 characters need four chunks, so there are pauses between blocks in which the close can
    // arrive.
    p->txtNdefMessageText->setPlainText(QString(900, u'x'));   // several chunks
    p->cmdAddRecordMEssage->click();
    const QString message = window->FraWriteNDEFmessage->JoinedMessage();
    // The close comes once the first chunk went out.
    bool closed = false, openWhileWriting = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, window.get(), [&] {
        // D6 is Update Binary and 0002 the offset just behind the two length bytes, so the pattern
        // waits for the first data chunk. The leading 02 or 03 is the alternating block number.
        if (closed || Requests().filter(QRegularExpression("^0[23]00D60002")).isEmpty())
            return;
        // Set before close(), so a timer tick that arrives while close() handles events cannot
        // close the window a second time.
        closed = true;
        window->close();
        openWhileWriting = window->isVisible();
    });
    // A timer of zero interval fires each time events are processed. The lambda therefore runs
    // inside the click below, whenever the write yields.
    poll.start(0);
    window->FraWriteNDEFmessage->cmdWriteMultiNdefRecords->click();
    poll.stop();
    // Had the close not come during the write, the checks below would say nothing about waiting.
    ASSERT_TRUE(closed);
    EXPECT_TRUE(openWhileWriting) << "the close waits for the write";
    EXPECT_EQ(Stored().left(4 + int(message.size())), tw::HexFormatN(int(message.size() / 2), 4) + message);
    // A message that fits one chunk would take three updates at most: the length cleared, the
    // data, the final length. More than three shows that the write really went on over several
    // chunks.
    EXPECT_GT(Requests().filter(QRegularExpression("^0[23]00D6")).size(), 3) << Requests().join(" ").toStdString();
    // The postponed close may still be queued when the click returns, so events are processed
    // before the window is looked at.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "closed once the write ended";
}

TEST_F(Type4AWindow, ActivationEndsWithRatsAndPpsAfterEachUidSize)
{
    // A UID of 4, 7 or 10 bytes takes one, two or three cascade levels, and each level ends with
    // one select.
    const struct {
        const char* uid;
        int selects;
    } cases[] = {{"08123456", 1}, {"02840011223344", 2}, {"04A1B2C3D4E5F60708A1", 3}};
    for (const auto& c : cases) {
        Open(Type4Tag(nlohmann::json::array({File("0001", 256, "D1010454026869")}), {{"uid", c.uid}}));
        window->cmdReadNDEFmessage->click();
        EXPECT_TRUE(window->bTagDetected) << c.uid;
        EXPECT_EQ(window->txtAnticolisionProcessUID->text(), c.uid);
        // 93, 95 and 97 are the select codes of the three cascade levels, and 70 marks a select
        // with the full UID part. Anticollision frames carry another second byte and are not
        // counted.
        EXPECT_EQ(Requests().filter(QRegularExpression("^9[357]70")).size(), c.selects) << c.uid;
        // One RATS and one PPS make the two. A repeated activation would raise the number.
        EXPECT_EQ(Requests().filter(QRegularExpression("^E08028$|^D0110028$")).size(), 2) << c.uid;
        EXPECT_TRUE(Log().contains(QStringLiteral("TAG DETECTED (UID = ") + c.uid + ")\r\n"));
        EXPECT_FALSE(window->rtfNdefMessageEdit->toPlainText().isEmpty()) << c.uid;
    }
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}}));
    sim.ClearTrace();
    window->cmdReadNDEFmessage->click();
    // REQA (26) gets no answer, so neither anticollision nor RATS may follow.
    EXPECT_EQ(Requests(), QStringList{"2607"});
    EXPECT_TRUE(Log().endsWith("\t!!! NO TAG DETECTED DURING ANTICOLLISION\r\n"));
}

TEST_F(Type4AWindow, DamagedAnswerIsNoStatusWord)
{
    OpenTag();
    // The card must be activated first, because an I-block means nothing to it before RATS.
    window->cmdIso14443ACompleteProcedure_Click();
    ASSERT_TRUE(sim.BadCrcNext());
    window->txtFrameName->setText("NFC SEND I-Block - Select Appli");
    // The damaged frame still carries bytes, but they must not reach the caller, who would take
    // them for a status word such as 9000. The empty string stands for no valid answer.
    EXPECT_EQ(window->exchange().NFC_SendIblock("0200A4040007D276000085010100"), "");
    EXPECT_EQ(window->txtAnswerFrame->text(), "");
}

TEST_F(Type4AWindow, EmptyListWritesNothing)
{
    OpenTag();
    // Drops the calls of the load, so that Requests() speaks for the click alone.
    sim.ClearTrace();
    window->FraWriteNDEFmessage->cmdWriteMultiNdefRecords->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(Log().contains("Write sequence aborted : Message empty"));
}

TEST_F(Type4AWindow, PasswordBoxesShowWhileTheirBoxIsTicked)
{
    OpenTag();
    window->chkPresentReadPassword->click();
    EXPECT_TRUE(window->txtPasswordRead16Bytes->isVisibleTo(window.get()));
    window->chkPresentReadPassword->click();
    EXPECT_FALSE(window->txtPasswordRead16Bytes->isVisibleTo(window.get()));
    // Typed keys other than hex digits are dropped.
    window->txtPasswordWrite16Bytes->clear();
    // The keys go in one by one, as from a keyboard: x and G are dropped, and the small a keeps
    // its case.
    for (QChar c : QStringLiteral("1x2G3a"))
        TypeKey(window->txtPasswordWrite16Bytes, c);
    EXPECT_EQ(window->txtPasswordWrite16Bytes->text(), "123a");
}

TEST_F(Type4AWindow, SecondFileReadWithItsPasswordMasked)
{
    OpenTag();
    window->optfileNbForNdefUI[1]->setChecked(true);
    window->cmdReadNDEFmessage->click();
    // Without the box ticked the password is not presented, so the read stops at the protected
    // file.
    EXPECT_TRUE(Log().endsWith("Process stopped : NDEF File locked with Read password"));
    window->chkPresentReadPassword->click();
    window->cmdReadNDEFmessage->click();
    EXPECT_EQ(window->rtfNdefMessageEdit->toPlainText(), Decoded("D101045402656E").mid(1));
    // The password has just been sent to the tag, yet the log must not show its digits.
    EXPECT_FALSE(Log().contains(kPassword));
    // A box that does not hold 32 digits sends nothing.
    window->txtPasswordRead16Bytes->setText(kPassword.left(31));
    // Cleared after the box was shortened to 31 digits, so an empty request list proves that the
    // length is checked before the field is used.
    sim.ClearTrace();
    window->cmdReadNDEFmessage->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(Log().endsWith("!!! READ PASSWORD MUST HOLD 32 HEX DIGITS (16 BYTES)\r\n"));
}

TEST_F(Type4AWindow, FieldCycleLogsItsStepsInOrder)
{
    const struct {
        const char* idn;
        const char* mcu;
        const char* lastStep;
    } cases[] = {{"IDN = QB70NX REV 3", "3.7.1", "\tQA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"},
                 {"IDN = QB70NX REV 4", "3.6.5",
                  "\tQA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES"}};
    for (const auto& c : cases) {
        tw::App().gReaderIdn = c.idn;
        tw::App().gMcuRevision = c.mcu;
        OpenTag();
        // The load logs set-up steps of its own; left in place, they could satisfy the search
        // below.
        window->log().ClearLog();
        window->CycleRFField();
        const QStringList order = {"\tRESET SPI\r\n\t\t\t>>> QA70NXDll_RESETSPI",
                                   "\tECHO\r\n\t\t\t>>> QA70NXDll_ECHO",
                                   "\tRF OFF",
                                   "\tQA70NX CONFIGURATION : ISO14443-A protocol\r\n\t\t\t>>> QA70NXDLL_SELECT, 02000280",
                                   "\tISO14443-A : CONFIG",
                                   "\tISO14443-A : INCREASE DEMOD GAIN",
                                   c.lastStep,
                                   "\tRF ON"};
        qsizetype at = 0;
        for (const QString& entry : order) {
            // The search starts at the previous hit, so an entry logged too early is not found.
            // indexOf then returns -1, which is below at and fails the comparison.
            const qsizetype next = Log().indexOf(entry, at);
            EXPECT_GE(next, at) << c.idn << " " << entry.toStdString();
            at = next;
        }
    }
}

TEST_F(Type4AWindow, LostLinkReconnectsOnceAndRepeatsTheBlock)
{
    OpenTag();
    window->cmdIso14443ACompleteProcedure_Click();
    // The activation's frames and calls are dropped, so the counts below belong to the failed
    // block and its repeat.
    sim.ClearTrace();
    ASSERT_TRUE(sim.FailNextCalls(1));
    window->txtFrameName->setText("NFC SEND I-Block - Select Appli");
    const QString r = window->exchange().NFC_SendIblock("0200A4040007D276000085010100");
    // 02 is the block number byte of the answer and 9000 the status word for success.
    EXPECT_EQ(r, "029000");
    const QStringList sent = Requests();
    // Both frames begin with 02: the repeat keeps its block number, because the card has not
    // answered that block yet.
    EXPECT_EQ(sent.filter("0200A4040007D27600008501010028").size(), 2);
    EXPECT_EQ(sim.CallNames().filter("QA70NXDLL_USBconnect", Qt::CaseInsensitive).size(), 1);
}

TEST_F(Type4AWindow, NoTagOperationStartsWhileAnotherRuns)
{
    OpenTag();
    {
        // The guard stands for a running operation and ends with this block. The read after it
        // shows that the refusal lasts no longer than the guard.
        tw::BusyGuard running(window->panel->busy());
        window->cmdReadNDEFmessage->click();
        window->cmdMifareInitProcedure->click();
        EXPECT_TRUE(Requests().isEmpty());
    }
    window->cmdReadNDEFmessage->click();
    EXPECT_FALSE(Requests().isEmpty());
}

TEST_F(Type4AWindow, UnloadResetsTheReaderAndClearsItsFlag)
{
    OpenTag();
    sim.ClearTrace();
    window->close();
    EXPECT_FALSE(tw::App().gWinOpenType4A);
    // The whole list is compared, so an extra call or a changed order on unload fails too.
    EXPECT_EQ(sim.CallNames(), QStringList({"QA70NXDll_ResetSPI", "QA70NXDll_Echo"}));
}

TEST_F(Type4AWindow, MenuItemOpensTheWindow)
{
    // The menu makes a window of its own in the registry. The fixture's is dropped first, since
    // both would use the one gWinOpenType4A flag.
    window.reset();
    tw::WindowRegistry& windows = tw::Windows();
    registerNdefWindows(windows);
    tw::OpenProductWindow("NFC Type 4A - NDEF Message user interface");
    auto* opened = qobject_cast<frmQA70NX_NDEFmessage_Type4A*>(windows.find(tw::win::NdefType4A));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), frmQA70NX_NDEFmessage_Type4A::kCaption);
    EXPECT_EQ(tw::App().gProduct.Reference, "Type_4A");
    EXPECT_EQ(opened->size(), QSize(1000, 768));
    if (MorePicturesAsked()) {
        for (int tab = 0; tab < 3; ++tab) {
            opened->TabNdefMessageAction->setCurrentIndex(tab);
            // Each click toggles the box, which starts unticked, so tabs 0 and 2 are pictured with
            // it ticked and tab 1 without.
            opened->chkPresentWritePassword->click();
            SavePicture(*opened, QStringLiteral("type4a_%1").arg(tab));
        }
    }
    windows.close(tw::win::NdefType4A);
    QCoreApplication::processEvents();
    // The registry is shared through tw::Windows(), so its entries are removed before another test
    // registers its own.
    windows.clear();
}

}  // namespace
