/*
 * Checks how records are joined into one NDEF message, how the composer's record list is filled,
 * cleared and written, and how a tab bar switches frames. The table tests hand record lists
 * straight to JoinNdefRecords and compare hex strings. The window tests work through the widgets:
 * Make builds a host window with a record list on its panel, Add fills the panel's boxes and
 * clicks the add button, and the test then looks at the list, the log and the messages the host
 * recorded. Make has to come first in a window test, because host and list are null until then.
 */
#include "NdefWindowFixture.h"

#include <QTabBar>
#include <QTextEdit>

#include "codec/NdefEncoders.h"
#include "widgets/composer/MultiRecordMessage.h"
#include "widgets/composer/NdefMessageTabs.h"
#include "widgets/composer/NdefMultiRecordList.h"

using namespace ndef;

namespace {

struct JoinCase {
    const char* name;
    // A record is given as its hex digits; the optional second value true marks proprietary bytes
    // that are not an NDEF record and have no header to change.
    std::vector<ListedRecord> records;
    QString expected;
};

class JoinRecords : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinRecords, SetsMbAndMeByPlace)
{
    EXPECT_EQ(JoinNdefRecords(GetParam().records), GetParam().expected);
}

// A text record without text: header D1 sets MB, ME and SR with TNF 1, then type length 01,
// payload length 03, type T, status 02 and the language "en". With both flags set it is a complete
// message by itself.
const QString kText = "D101035402656E";
const QString kUri = "D101015500";
const QString kMime = "D20101" "61" "42";
const QString kExt = "D40101" "61" "42";
// The payload of 10h bytes is a message of its own, a URI record of 7 bytes (91...) and a text
// record of 9 (51...). Its inner headers have to come through a join untouched.
const QString kPoster = "D102105370910103550531325101055402656E4869";

// Only the header byte differs between input and result, which is why mid(2) takes over the rest.
// MB is 80h and ME is 40h: D1 becomes 91 in first place and 51 in last, D2 in the middle loses
// both and becomes 12. C1 has SR clear and becomes 81, keeping its four-byte payload length.
// Proprietary bytes hold a place in the list but stay as they are.
INSTANTIATE_TEST_SUITE_P(Cases, JoinRecords, ::testing::Values(
    JoinCase{"one_record_keeps_both_flags", {{kText}}, kText},
    JoinCase{"two_records", {{kText}, {kUri}}, "91" + kText.mid(2) + "51" + kUri.mid(2)},
    JoinCase{"three_records", {{kText}, {kMime}, {kExt}}, "91" + kText.mid(2) + "12" + kMime.mid(2) + "54" + kExt.mid(2)},
    JoinCase{"nested_records_unchanged", {{kPoster}}, kPoster},
    JoinCase{"long_form_keeps_sr_clear", {{"C101000000035402656E"}, {kUri}}, "8101000000035402656E" "51" + kUri.mid(2)},
    JoinCase{"long_form_alone", {{"C2010000000161" "42"}}, "C2010000000161" "42"},
    JoinCase{"proprietary_bytes_unchanged", {{kText}, {"0102", true}, {kUri}}, "91" + kText.mid(2) + "0102" + "51" + kUri.mid(2)}),
    [](const auto& info) { return std::string(info.param.name); });

class MultiRecordWindow : public NdefWindowTest {
protected:
    // The list is a child of the host, so it goes when the host does and must not be deleted here.
    // emptyWrite chooses what a write does while the list is empty: write an empty record or
    // abort.
    void Make(NdefMultiRecordList::EmptyWrite emptyWrite)
    {
        host = std::make_unique<WriterDouble>(NdefPanelOptions{NdefPanelVariant::MultiRecordTag, false,
                                                               "rtfZT52bNDEFLogEdit"});
        list = new NdefMultiRecordList(*host->panel, emptyWrite, host.get());
    }
    // The type is chosen before the boxes are filled, and the add button is pressed last, so a
    // refusal by the panel shows up as an unchanged record count. option is the index checked by
    // OffersEightRecordTypes, for example 0 for Text and 7 for Proprietary data.
    void Add(int option, const std::function<void(NdefComposerPanel&)>& fill)
    {
        NdefComposerPanel& p = *host->panel;
        p.optNDEFformat[option]->click();
        fill(p);
        p.cmdAddRecordMEssage->click();
    }
    std::unique_ptr<WriterDouble> host;
    NdefMultiRecordList* list = nullptr;
};

TEST_F(MultiRecordWindow, OffersEightRecordTypes)
{
    Make(NdefMultiRecordList::EmptyWrite::EmptyRecord);
    QStringList captions;
    for (QRadioButton* o : host->panel->optNDEFformat)
        captions << o->text();
    EXPECT_EQ(captions, (QStringList{"Text", "Uri", "SmartPoster", "MIME MEDIA", "MIME vcard",
                                     "MIME Bluetooth Pairing", "MIME various", "Proprietary data"}));
    EXPECT_EQ(list->rtfMultiNdefRecords->toPlainText(), "EMPTY NDEF MESSAGE");
    host->panel->optNDEFformat[7]->click();
    EXPECT_EQ(host->panel->cmdAddRecordMEssage->text(), "ADD RECORD TO MESSAGE");
}

TEST_F(MultiRecordWindow, AddsListsAndWritesTheJoinedMessage)
{
    Make(NdefMultiRecordList::EmptyWrite::EmptyRecord);
    Add(0, [](NdefComposerPanel& p) { p.txtNdefMessageText->setPlainText("Hi"); });
    Add(1, [](NdefComposerPanel& p) { p.txtNdefMessageUri->setPlainText("tel:12"); });
    EXPECT_EQ(list->iNbNdefRecords, 2);
    const QString shown = list->rtfMultiNdefRecords->toPlainText();
    // The heading of an entry is the record number followed by 56 dashes; the decoded record
    // follows after a blank line.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("RECORD N\u00B01 ") + QString(56, u'-') + "\n\nNDEF RECORD  \nrecord type : TEXT\nHi"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("RECORD N\u00B02 ") + QString(56, u'-')));
    EXPECT_TRUE(host->panel->log().LogText().contains("\tTEXT record added"));
    EXPECT_TRUE(host->panel->log().LogText().endsWith("\tURI record added"));
    EXPECT_TRUE(host->written.empty());
    list->cmdWriteMultiNdefRecords->click();
    list->cmdWriteMultiNdefRecords->click();  // the list stays: the same message again
    ASSERT_EQ(host->written.size(), 2u);
    // "Hi" gives the payload 02 65 6E 48 69, 5 bytes, under header 91. "tel:12" is shortened to
    // prefix code 05 and the digits 31 32, 3 bytes, under header 51.
    EXPECT_EQ(host->written[0], "9101055402656E4869" "51010355053132");
    EXPECT_EQ(host->written[1], host->written[0]);
    EXPECT_TRUE(host->panel->cmdAddRecordMEssage->isEnabled());
}

TEST_F(MultiRecordWindow, ClearThenWriteWritesTheEmptyRecordInTypeFive)
{
    Make(NdefMultiRecordList::EmptyWrite::EmptyRecord);
    Add(0, [](NdefComposerPanel& p) { p.txtNdefMessageText->setPlainText("Hi"); });
    list->cmdClearMultiNDEFrecords->click();
    EXPECT_EQ(list->iNbNdefRecords, 0);
    // Records are kept from index 1, so this is the slot the cleared text record was in.
    EXPECT_TRUE(list->strNdefRecords[1].isEmpty());
    EXPECT_EQ(list->rtfMultiNdefRecords->toPlainText(), "EMPTY NDEF MESSAGE");
    list->cmdWriteMultiNdefRecords->click();
    // D00000 is the empty NDEF record: MB, ME and SR with TNF 0, and both lengths zero.
    EXPECT_EQ(host->written, (std::vector<QString>{"D00000"}));
}

TEST_F(MultiRecordWindow, EmptyListIsNotWrittenInTypeFourA)
{
    Make(NdefMultiRecordList::EmptyWrite::Abort);
    list->cmdWriteMultiNdefRecords->click();
    EXPECT_TRUE(host->written.empty());
    EXPECT_TRUE(host->panel->log().LogText().endsWith("\tWrite sequence aborted : Message empty\r\n"));
}

TEST_F(MultiRecordWindow, RefusedEntriesLeaveTheListAlone)
{
    Make(NdefMultiRecordList::EmptyWrite::Abort);
    // Three digits leave half a byte, so the entry is refused. The box of blanks below is refused
    // as well, under the frame name that the host's FrameName() returns.
    Add(7, [](NdefComposerPanel& p) { p.txtBINARYmessage->setPlainText("0A1"); });
    EXPECT_EQ(list->iNbNdefRecords, 0);
    EXPECT_TRUE(host->panel->log().LogText().contains("Byte uncompleted"));
    EXPECT_FALSE(host->panel->log().LogText().contains("PROPRIETARY record added"));
    Add(7, [](NdefComposerPanel& p) { p.txtBINARYmessage->setPlainText("  "); });
    EXPECT_EQ(list->iNbNdefRecords, 0);
    EXPECT_TRUE(host->panel->log().LogText().contains("\ttxtFrameName\r\n\t\t\tNote: ERRROR : BINARY data empty"));
    Add(7, [](NdefComposerPanel& p) { p.txtBINARYmessage->setPlainText("c0 ff ee"); });
    Add(0, [](NdefComposerPanel& p) { p.txtNdefMessageText->setPlainText(""); });
    EXPECT_EQ(list->iNbNdefRecords, 2);
    EXPECT_TRUE(host->panel->log().LogText().contains("PROPRIETARY record added"));
    list->cmdWriteMultiNdefRecords->click();
    // Blanks are dropped and the digits put in upper case. The text record stands second, so it
    // gets ME but not MB (51), although the bytes before it are no NDEF record. An empty text is
    // accepted and gives kText.
    EXPECT_EQ(host->written, (std::vector<QString>{"C0FFEE" "51" + kText.mid(2)}));
}

TEST_F(MultiRecordWindow, HoldsAHundredRecords)
{
    Make(NdefMultiRecordList::EmptyWrite::EmptyRecord);
    // Calls 0 to 99 return true and the 101st returns false. Joining changes flags and not
    // lengths, so the message has 100 times the 10 digits of kUri.
    for (int i = 0; i < 101; ++i)
        EXPECT_EQ(list->AddNdefRecordToList(kUri, false), i < 100);
    EXPECT_EQ(list->iNbNdefRecords, 100);
    EXPECT_TRUE(host->panel->log().LogText().contains("!!! RECORD NOT ADDED"));
    EXPECT_EQ(list->JoinedMessage().size(), 100 * kUri.size());
}

TEST_F(MultiRecordWindow, MimeVariousFollowsItsTnfChoice)
{
    Make(NdefMultiRecordList::EmptyWrite::EmptyRecord);
    Add(6, [](NdefComposerPanel& p) {
        p.txtMIMEvarioustype->setPlainText("a:b");
        p.txtMIMEvariousMessage->setPlainText("x");
        p.optNDEFtype[1]->click();
    });
    // Nothing is typed this time: the boxes still hold "a:b" and "x" from the first record. Only
    // the TNF differs, D4 for choice 1 and D2 for choice 0.
    Add(6, [](NdefComposerPanel& p) { p.optNDEFtype[0]->click(); });
    EXPECT_EQ(list->strNdefRecords[1], "D40301613A6278");
    EXPECT_EQ(list->strNdefRecords[2], "D20301613A6278");
    EXPECT_TRUE(host->panel->log().LogText().contains("MIME various record added"));
}

TEST(MessageTabs, ShowOnlyTheChosenTabsFrame)
{
    QWidget window;
    auto* bar = new QTabBar(&window);
    std::array<QWidget*, 4> frames{new QWidget(&window), new QWidget(&window), new QWidget(&window), new QWidget(&window)};
    NdefMessageTabs tabs(bar, {{1, "  READ WRITE CC FILE  ", frames[0]}, {2, "  READ NDEF MESSAGE  ", frames[1]},
                               {3, "  PREPARE NDEF MESSAGE  ", frames[2]}, {4, "  WRITE NDEF MESSAGE  ", frames[3]}});
    // isVisible() is false for a child of a hidden window, so the window has to be shown before
    // the frames can be compared.
    window.show();
    tabs.LoadTabs();
    bar->setCurrentIndex(3);
    // The bar counts from 0 and the tabs are numbered from 1, so index 3 selects tab 4.
    EXPECT_EQ(tabs.bytSelectedTab, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frames[size_t(i)]->isVisible(), i == 3) << i;
    // Showing a frame by hand makes a second switch detectable: had the click on the current tab
    // been acted on, this frame would be hidden again.
    frames[0]->show();
    tabs.TabNdefMessageAction_Click();  // the same tab again: nothing
    EXPECT_TRUE(frames[0]->isVisible());
    EXPECT_EQ(bar->tabText(0), "  READ WRITE CC FILE  ");
}

} // namespace
