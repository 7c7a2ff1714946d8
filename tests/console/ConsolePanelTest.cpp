// The protocol-select, idle and anticollision-filter panels: the frames their
// options build, and what goes out when they are sent.

#include "ScreenPicture.h"
#include "ConsoleFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>

using namespace tw::console;

namespace {

// The request row as the panel shows it: the visible boxes in order.
QString Shown02(ReaderChipConsole& w)
{
    // isHidden() tells whether a box was hidden on purpose, even in a window that was never shown,
    // as in many of these tests; isVisible() would be false for the whole row there.
    QStringList texts;
    for (QLineEdit* box : w.txtCode02Frame)
        if (!box->isHidden())
            texts << box->text();
    return texts.join(' ');
}

// The array index is the bit number, so the loop runs downwards to give the byte as it is written:
// 0D reads "00001101", with box 0 last.
QString Bits(const std::array<QLineEdit*, 8>& bits)
{
    QString text;
    for (int k = 7; k >= 0; --k)
        text += bits[size_t(k)]->text();
    return text;
}

} // namespace

// Checks which protocol options each chip's console offers: six on QB70NX, five on QA70NX, and the
// card option alone on QC70NX. The headings over the reader and card options go with the options
// they head.
TEST_F(ConsoleTest, ProtocolOptionsPerChip)
{
    auto visible = [](ReaderChipConsole& w) {
        QStringList shown;
        for (QRadioButton* o : w.OptProtocolCode)
            if (!o->isHidden())
                shown << o->text();
        return shown;
    };
    {
        // Open() destroys the console opened before it, so a reference to a console ends with its
        // block.
        auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
        w.chooseCommand(" 02 : Protocol Select ");
        EXPECT_EQ(visible(w), QStringList({"00 : Field OFF", "01 : ISO15693", "02 : ISO14443-A", "03 : ISO14443-B",
                                           "04 : ISO18092", "12 : ISO14443-A"}));
        EXPECT_FALSE(w.lblReaderProtocol->isHidden());
        EXPECT_FALSE(w.lblCardProtocol->isHidden());
        // Before the first choice only the options show.
        EXPECT_TRUE(w.cmdSendCommandCode02->isHidden());
        EXPECT_TRUE(w.txtCode02Frame[0]->isHidden());
    }
    {
        auto& w = Open<frmQA70NX_UserInterface>("QA70NX");
        w.chooseCommand(" 02 : Protocol Select ");
        EXPECT_EQ(visible(w).size(), 5);
        EXPECT_TRUE(w.lblCardProtocol->isHidden());
    }
    {
        auto& w = Open<frmQC70NX_UserInterface>("QC70NX");
        w.chooseCommand(" 02 : Protocol Select ");
        EXPECT_EQ(visible(w), QStringList({"12 : ISO14443-A"}));
        EXPECT_TRUE(w.lblReaderProtocol->isHidden());
        // With one option on offer, the row still waits for a click before it is built: command
        // 02, length 02, protocol 12, then byte 0 as 08.
        Click(w.OptProtocolCode[kOptCardIso14443A]);
        EXPECT_EQ(Shown02(w), "02 02 12 08");
        EXPECT_EQ(w.list(kIso14443ACardTx)->count(), 1);
        EXPECT_EQ(w.list(kIso14443ACardTx)->currentText(), " 00 : 106k ");
        EXPECT_EQ(w.txtLabelByte0->text(), "ISO14443-A card byte 0 configuration");
        sim.ClearTrace();
        Click(w.cmdSendCommandCode02);
        // The library receives the row without its blanks, after a leading 01.
        EXPECT_EQ(CommandRequests(), QStringList({"0102021208"}));
        EXPECT_EQ(Line(w.txtCommandCode02AnswerExplain[0]), "00 : result code = OK");
    }
}

// Walks the options once, in order, without touching any bits. That matters because an option
// keeps edited bits, so a default frame can only be seen on an option whose bits nobody changed.
TEST_F(ConsoleTest, FirstChoiceOfEachOptionGivesItsDefaultRequest)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    const std::pair<int, const char*> cases[] = {
        {kOptFieldOff, "02 02 00 00"}, {kOptIso15693, "02 02 01 0D"},   {kOptIso14443A, "02 02 02 00"},
        {kOptIso14443B, "02 02 03 01"}, {kOptIso18092, "02 02 04 51"}, {kOptCardIso14443A, "02 02 12 08"},
    };
    for (const auto& [option, request] : cases) {
        Click(w.OptProtocolCode[size_t(option)]);
        EXPECT_EQ(Shown02(w), request) << option;
        // Clearing the trace before the click leaves the one request of this option to compare,
        // not those of the options before it.
        sim.ClearTrace();
        Click(w.cmdSendCommandCode02);
        // For ISO15693 the row "02 02 01 0D" goes out as "010202010D". The request box below shows
        // the same bytes with a blank in front and without the leading 01.
        EXPECT_EQ(CommandRequests(), QStringList({"01" + QString(request).remove(' ')})) << option;
        EXPECT_EQ(w.txtCommandCode02Request->text(), " " + QString(request).remove(' '));
    }
}

// Follows one byte through the three places that show it: the bit boxes, the lists beside them and
// box 3 of the request row. The steps build on one another, so the expected value at each step
// includes the edits made before it.
TEST_F(ConsoleTest, ByteZeroBitEditor)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptIso15693]);
    // 0D has bits 3, 2 and 0 set, which is why the delay, modulation and CRC lists below stand at
    // 1 while the data rate and subcarrier lists stand at 0.
    EXPECT_EQ(Bits(w.txtBitsByte0), "00001101");
    EXPECT_EQ(w.txtByte0Configuration->text(), "0D");
    EXPECT_EQ(w.txtLabelByte0->text(), "ISO15693 reader byte 0 configuration");
    EXPECT_EQ(w.list(kIso15693DataRate)->currentText(), " 00 : 26k ");
    EXPECT_EQ(w.list(kIso15693Delay)->currentText(), " 1 : wait for sof ");
    EXPECT_EQ(w.list(kIso15693Modulation)->currentText(), " 1 : 10% modulation ");
    EXPECT_EQ(w.list(kIso15693Subcarrier)->currentText(), " 0 : Single Subcarrier ");
    EXPECT_EQ(w.list(kAppendCRC)->currentText(), " 1 : Append CRC ");
    EXPECT_FALSE(w.list(kIso15693DataRate)->isHidden());
    EXPECT_TRUE(w.list(kIso14443AReaderTx)->isHidden());

    // A two-bit list sets its higher bit from its first digit.
    ReaderChipConsole::pick(w.list(kIso15693DataRate), " 10 : 6k ");
    // The digits "10" go to bits 5 and 4, so 00001101 becomes 00101101, or 2D.
    EXPECT_EQ(w.txtByte0Configuration->text(), "2D");
    EXPECT_EQ(w.txtCode02Frame[3]->text(), "2D");

    // A bit cleared by hand is kept for the option across other options.
    Type(w.txtBitsByte0[0], "0");
    // Clearing bit 0 takes 2D to 2C, and it reaches the row without a list being touched.
    EXPECT_EQ(w.txtCode02Frame[3]->text(), "2C");
    // The detour shows that ISO14443-B starts from its own 01 and that the 2C of ISO15693 survives
    // it. The CRC list must follow the restored bit 0, or list and byte would disagree.
    Click(w.OptProtocolCode[kOptIso14443B]);
    EXPECT_EQ(Shown02(w), "02 02 03 01");
    Click(w.OptProtocolCode[kOptIso15693]);
    EXPECT_EQ(w.txtBitsByte0[0]->text(), "0");
    EXPECT_EQ(w.txtByte0Configuration->text(), "2C");
    EXPECT_EQ(w.list(kAppendCRC)->currentText(), " 0 : No Append CRC ");

    // Bit boxes take only 0 and 1; an emptied one reads 0.
    Type(w.txtBitsByte0[7], "7");
    EXPECT_EQ(w.txtBitsByte0[7]->text(), "0");
    Type(w.txtBitsByte0[7], "1");
    // Bit 7 adds 80 to 2C, which gives AC. Emptying the box afterwards clears the bit again, so
    // the byte is back at 2C for the next step.
    EXPECT_EQ(w.txtCode02Frame[3]->text(), "AC");
    Type(w.txtBitsByte0[7], "");
    EXPECT_EQ(w.txtBitsByte0[7]->text(), "0");

    // A byte typed into box 3 holds until the bits rebuild it.
    Type(w.txtCode02Frame[3], "a");
    EXPECT_EQ(w.txtCode02Frame[3]->text(), "0A");
    EXPECT_EQ(w.txtByte0Configuration->text(), "2C");
    // The delay bit is already 1 in 2C, so this pick changes no bit. It still makes the editor
    // write its byte into the row, over the typed 0A.
    ReaderChipConsole::pick(w.list(kIso15693Delay), " 1 : wait for sof ");
    EXPECT_EQ(w.txtCode02Frame[3]->text(), "2C");

    // Bits changed under Field OFF are forgotten.
    Click(w.OptProtocolCode[kOptFieldOff]);
    // Bit 3 alone is 08. The change takes effect while Field OFF is chosen, but leaving the option
    // and coming back gives 00, unlike ISO15693 above.
    Type(w.txtBitsByte0[3], "1");
    EXPECT_EQ(Shown02(w), "02 02 00 08");
    Click(w.OptProtocolCode[kOptIso14443A]);
    Click(w.OptProtocolCode[kOptFieldOff]);
    EXPECT_EQ(Shown02(w), "02 02 00 00");
    EXPECT_EQ(tw::App().gBitEditorProtocol, 99);
}

// The fields of byte 0 as "7:6 5:4 3 2 1 0", bit 7 first.
QString FieldsText(const std::vector<std::pair<int, int>>& fields)
{
    // A field of one bit prints as its number and a wider one as high:low, so {5,4} and {3,3} give
    // "5:4 3". The diagram test compares whole diagrams with this text and also uses it to find a
    // single field.
    QStringList out;
    for (const auto& [high, low] : fields)
        out << (high == low ? QString::number(high) : QStringLiteral("%1:%2").arg(high).arg(low));
    return out.join(' ');
}

// For each option, checks the diagram against the table in three steps: the fields it joins, the
// lines it draws for them, and the place of the list or RFU label that belongs to each field. The
// lists and labels that an option does not name must be hidden.
TEST_F(ConsoleTest, EachOptionDrawsItsFieldDiagramWithItsListsBesideTheirBits)
{
    // The fields and RFU entries use the notation of FieldsText. The k-th RFU entry belongs to the
    // k-th label, so {"2:0", "3"} puts label 0 at bits 2 to 0 and label 1 at bit 3.
    struct Case {
        int option;
        const char* caption;
        const char* fields;               // what the diagram joins
        std::vector<ParamListId> lists;   // shown
        std::vector<const char*> rfu;     // the fields the "RFU" labels 0 and 1 mark
        const char* firstFrame;
    };
    const Case cases[] = {
        {kOptFieldOff, "Field Off byte 0 configuration", "7:0", {}, {"7:0"}, "02 02 00 00"},
        {kOptIso15693, "ISO15693 reader byte 0 configuration", "7:6 5:4 3 2 1 0",
         {kIso15693DataRate, kIso15693Delay, kIso15693Modulation, kIso15693Subcarrier, kAppendCRC}, {"7:6"},
         "02 02 01 0D"},
        {kOptIso14443A, "ISO14443-A reader byte 0 configuration", "7:6 5:4 3 2:0",
         {kIso14443AReaderTx, kIso14443AReaderRx}, {"2:0", "3"}, "02 02 02 00"},
        {kOptIso14443B, "ISO14443-B reader byte 0 configuration", "7:6 5:4 3:1 0",
         {kIso14443BReaderTx, kIso14443BReaderRx, kAppendCRC}, {"3:1"}, "02 02 03 01"},
        {kOptIso18092, "ISO18092 reader byte 0 configuration", "7:6 5:4 3:1 0",
         {kIso18092ReaderTx, kIso18092ReaderRx, kAppendCRC}, {"3:1"}, "02 02 04 51"},
        {kOptCardIso14443A, "ISO14443-A card byte 0 configuration", "7:6 5:4 3 2 1 0",
         {kIso14443ACardTx, kIso14443ACardRx, kIso14443ACardField, kIso14443ACardClk}, {"0", "2"}, "02 02 12 08"},
        {kOptCardIso14443B, "ISO14443-B card byte 0 configuration", "7:6 5:4 3 2 1 0",
         {kIso14443BCardTx, kIso14443BCardRx, kIso14443BCardField, kIso14443BCardClk, kAppendCRC}, {"2"},
         "02 02 13 01"},
        {kOptCardIso18092, "ISO18092 card byte 0 configuration", "7:4 3 2 1 0",
         {kIso18092CardField, kIso18092CardClk, kAppendCRC}, {"2", "7:4"}, "02 02 14 01"},
    };
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    // The positions checked below exist only once the window is shown and laid out. The minimum
    // size gives the panel room whatever the size hint says.
    w.resize(w.sizeHint().expandedTo(QSize(1000, 700)));
    w.show();
    w.chooseCommand(" 02 : Protocol Select ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The one handler serves every option, offered by the chip or not.
        Click(w.OptProtocolCode[size_t(c.option)]);
        // Choosing an option shows and hides widgets, which leaves the layout out of date.
        // Handling the pending events and then activating the layout brings the geometry up to
        // date before it is read.
        QApplication::processEvents();
        w.FraByte0Config->layout()->activate();
        EXPECT_EQ(w.txtLabelByte0->text(), c.caption);
        EXPECT_EQ(Shown02(w), c.firstFrame);
        const FieldDiagram* diagram = w.fieldDiagramByte0;
        ASSERT_FALSE(diagram->isHidden());
        EXPECT_EQ(FieldsText(diagram->fields()), c.fields);

        // One connector per bit, long for a one-bit field; a bracket and a
        // stub per field of several bits.
        int longs = 0, shorts = 0, brackets = 0, stubs = 0;
        // The lines carry no kind, so their ends tell them apart: a vertical line is a bracket, a
        // line from the left edge is a connector, and what remains is a stub. The vertical test
        // comes first, so that a bracket is never taken for a connector.
        for (const auto& line : diagram->lines()) {
            if (line.from.x() == line.to.x())
                ++brackets;
            else if (line.from.x() == 0)
                (line.to.x() == diagram->width() ? longs : shorts) += 1;
            else
                ++stubs;
        }
        // The expected counts come from the fields. ISO15693 with "7:6 5:4 3 2 1 0" has four
        // one-bit fields and two groups, so it needs four long connectors, four short ones, two
        // brackets and two stubs.
        int oneBit = 0, bits = 0, groups = 0;
        for (const auto& [high, low] : diagram->fields()) {
            bits += high - low + 1;
            (high == low ? oneBit : groups) += 1;
        }
        EXPECT_EQ(bits, 8) << "the fields cover the byte once";
        EXPECT_EQ(longs, oneBit);
        EXPECT_EQ(shorts, 8 - oneBit);
        EXPECT_EQ(brackets, groups);
        EXPECT_EQ(stubs, groups);

        // Each field's list or label stands where its connector or stub ends.
        auto standsAt = [&](QWidget* what, const std::pair<int, int>& field) {
            // Both points are mapped into the frame around them, since a widget's own coordinates
            // cannot be compared with another's. The heights may differ by 3 pixels, and the
            // widget may not begin left of the diagram's right edge.
            const int middle = what->mapTo(w.FraByte0Config, what->rect().center()).y();
            const int meet = diagram->mapTo(w.FraByte0Config, QPoint(0, diagram->fieldMeetY(field))).y();
            EXPECT_NEAR(middle, meet, 3) << what->objectName().toStdString();
            EXPECT_GE(what->mapTo(w.FraByte0Config, QPoint(0, 0)).x(),
                      diagram->mapTo(w.FraByte0Config, QPoint(diagram->width(), 0)).x());
        };
        for (int id = 0; id < kParamListCount; ++id) {
            const bool expected = std::find(c.lists.begin(), c.lists.end(), id) != c.lists.end();
            const ParamList& def = ParamLists()[size_t(id)];
            // Lists that set another byte have no place beside this diagram, so their visibility
            // is not checked here.
            if (def.byte != 0)
                continue;
            // The check runs both ways: a list missing from the table fails when it shows, just as
            // a listed one fails when it is hidden.
            EXPECT_EQ(!w.list(ParamListId(id))->isHidden(), expected) << def.name;
            if (expected)
                standsAt(w.list(ParamListId(id)), {def.highBit, def.lowBit});
        }
        for (size_t k = 0; k < w.lblBitsByte0.size(); ++k) {
            QLabel* rfu = w.lblBitsByte0[k];
            // Labels past the end of the RFU entries must be hidden, or one would still mark a
            // field of the option chosen before.
            EXPECT_EQ(!rfu->isHidden(), k < c.rfu.size()) << k;
            if (k < c.rfu.size()) {
                EXPECT_EQ(rfu->text(), "RFU");
                const auto field = std::find_if(diagram->fields().begin(), diagram->fields().end(), [&](const auto& f) {
                    return FieldsText({f}) == c.rfu[k];
                });
                // ASSERT ends the test when no field matches, since the next line dereferences the
                // iterator.
                ASSERT_NE(field, diagram->fields().end()) << c.rfu[k];
                standsAt(rfu, *field);
            }
        }
        // One picture is enough here, that of the last option in the table, and it is taken only
        // on request.
        if (c.option == kOptCardIso18092 && MorePicturesAsked())
            SavePicture(w, "console_field_diagram");
    }
}

// Checks the card options 13 and 14 first through what their lists offer, then through the bytes
// those lists build, and last through switching between the two, where neither may take over the
// other's bits.
TEST_F(ConsoleTest, CardOptions13And14SetTheirBitsThroughTheirOwnLists)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    struct ListCase {
        ParamListId id;
        QStringList items;
        const char* atLoad;
    };
    const QStringList rates = {" 00 : 106k ", " 01 : 212k ", " 10 : 424k ", " 11 : 847k "};
    const QStringList field = {" 0 : return an error if no field ", " 1 : wait for field "};
    const QStringList clock = {" 0 : HFO ", " 1 : ClkRec "};
    // The lists are read before any option is clicked, so this pins what they hold as soon as the
    // panel opens.
    for (const ListCase& l : {ListCase{kIso14443BCardTx, rates, " 00 : 106k "},
                              ListCase{kIso14443BCardRx, rates, " 00 : 106k "},
                              ListCase{kIso14443BCardField, field, " 0 : return an error if no field "},
                              ListCase{kIso14443BCardClk, clock, " 0 : HFO "},
                              ListCase{kIso18092CardField, field, " 0 : return an error if no field "},
                              ListCase{kIso18092CardClk, clock, " 0 : HFO "}}) {
        QStringList items;
        for (int i = 0; i < w.list(l.id)->count(); ++i)
            items << w.list(l.id)->itemText(i);
        EXPECT_EQ(items, l.items) << ParamLists()[size_t(l.id)].name;
        EXPECT_EQ(w.list(l.id)->currentText(), l.atLoad) << ParamLists()[size_t(l.id)].name;
    }

    Click(w.OptProtocolCode[kOptCardIso14443B]);
    EXPECT_EQ(w.list(kAppendCRC)->currentText(), " 1 : Append CRC ");
    ReaderChipConsole::pick(w.list(kIso14443BCardTx), " 11 : 847k ");
    ReaderChipConsole::pick(w.list(kIso14443BCardRx), " 10 : 424k ");
    ReaderChipConsole::pick(w.list(kIso14443BCardField), " 1 : wait for field ");
    ReaderChipConsole::pick(w.list(kIso14443BCardClk), " 1 : ClkRec ");
    // Starting from the default 01, the rate 11 adds C0, the rate 10 adds 20, and the field and
    // clock choices add 08 and 02. Together they give EB, with the unused bit 2 still 0.
    EXPECT_EQ(Bits(w.txtBitsByte0), "11101011");
    EXPECT_EQ(Shown02(w), "02 02 13 EB");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode02);
    EXPECT_EQ(CommandRequests(), QStringList({"01020213EB"}));

    Click(w.OptProtocolCode[kOptCardIso18092]);
    ReaderChipConsole::pick(w.list(kIso18092CardField), " 1 : wait for field ");
    ReaderChipConsole::pick(w.list(kIso18092CardClk), " 1 : ClkRec ");
    // The default 01 with 08 and 02 added gives 0B; the rates picked under option 13 leave no
    // trace in it.
    EXPECT_EQ(Shown02(w), "02 02 14 0B");
    // Each option keeps its own bits.
    Click(w.OptProtocolCode[kOptCardIso14443B]);
    EXPECT_EQ(Shown02(w), "02 02 13 EB");
    Click(w.OptProtocolCode[kOptCardIso18092]);
    EXPECT_EQ(Shown02(w), "02 02 14 0B");
}

// The length box counts the bytes after itself, so a row shows two boxes more than its length
// says. Ticking the AFDT option must raise a typed length by two and unticking must lower it by
// two, whatever length the user started from.
TEST_F(ConsoleTest, AfdtBytesAfterATypedLengthAddAndRemoveExactlyTwo)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptIso14443A]);
    // For a typed 01 the row shows three boxes; the tick makes the length 03 and shows five, and
    // unticking returns to 01. A typed 04 would need length 06, which is eight boxes, so that tick
    // is refused.
    struct Case {
        const char* typed;
        const char* ticked;     // what the row shows ticked; empty: the tick is refused
        const char* unticked;
        const char* sent;       // the request sent while ticked
    } cases[] = {
        {"01", "02 03 02 00 00", "02 01 02", "0102030200" "00"},
        {"03", "02 05 02 00 00 00 00", "02 03 02 00 00", "0102050200" "000000"},
        {"00", "02 02 02 00", "02 00", "01020202" "00"},
        {"04", "", "02 04 02 00 00 00", ""},
    };
    for (const Case& c : cases) {
        // The option stays unticked between cases, so each case starts from the typed length
        // alone.
        Type(w.txtCode02Frame[1], c.typed);
        // Clearing the recorded dialogs makes the single message box counted below the refusal of
        // this case.
        dialogs.clear();
        w.OptByte12optional->click();
        if (*c.ticked) {
            EXPECT_TRUE(w.OptByte12optional->isChecked()) << c.typed;
            EXPECT_EQ(Shown02(w), c.ticked) << c.typed;
            sim.ClearTrace();
            Click(w.cmdSendCommandCode02);
            EXPECT_EQ(CommandRequests(), QStringList({c.sent})) << c.typed;
            // The second click removes the two bytes again, so both branches reach the checks
            // below unticked and with the typed length.
            w.OptByte12optional->click();
        } else {
            // The row has no box for two more bytes: the tick is refused and said so.
            EXPECT_FALSE(w.OptByte12optional->isChecked()) << c.typed;
            EXPECT_FALSE(w.txtByte12Configuration[0]->isEnabled()) << c.typed;
            EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1) << c.typed;
        }
        EXPECT_FALSE(w.OptByte12optional->isChecked()) << c.typed;
        EXPECT_EQ(Shown02(w), c.unticked) << c.typed;
    }
}

// Walks through the optional bytes of the reader protocols and the lengths they give. The steps
// share one window, because much of what is checked is what carries over from one option to the
// next.
TEST_F(ConsoleTest, OptionalParameterBytes)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 02 : Protocol Select ");

    // ISO14443-A with the AFDT bytes, carried over to ISO14443-B.
    Click(w.OptProtocolCode[kOptIso14443A]);
    EXPECT_FALSE(w.txtByte12Configuration[0]->isEnabled());
    w.OptByte12optional->click();
    // Two bytes more take the length from 02 to 04. They start at 00 and can be edited only while
    // the option is ticked.
    EXPECT_EQ(Shown02(w), "02 04 02 00 00 00");
    EXPECT_TRUE(w.txtByte12Configuration[0]->isEnabled());
    Type(w.txtByte12Configuration[0], "12");
    Type(w.txtByte12Configuration[1], "34");
    EXPECT_EQ(Shown02(w), "02 04 02 00 12 34");
    Click(w.OptProtocolCode[kOptIso14443B]);
    // The tick and the typed 12 34 move over to ISO14443-B, while the protocol and byte 0 become
    // that option's own 03 and 01.
    EXPECT_EQ(Shown02(w), "02 04 03 01 12 34");
    // Qt reads a single ampersand in a title as a shortcut mark, so the doubled one stands for one
    // ampersand on the screen.
    EXPECT_EQ(w.FraByte12Config->title(), "ISO14443-B reader byte 1 && 2 configuration");
    w.OptByte12optional->click();
    EXPECT_EQ(Shown02(w), "02 02 03 01");

    // ISO18092: slot counter, then the AFDT bytes 2 and 3.
    Click(w.OptProtocolCode[kOptIso18092]);
    // Bytes 2 and 3 can only follow byte 1, so their option stays disabled until the slot counter
    // has put byte 1 into the frame.
    EXPECT_FALSE(w.OptFelicaByte23optional->isEnabled());
    w.chkiso18092_SlotCounterByte1->click();
    // The slot counter adds one byte, 10, and the length becomes 03. The list below sets only the
    // lower digit: A, for 11 slots, turns 10 into 1A.
    EXPECT_EQ(Shown02(w), "02 03 04 51 10");
    ReaderChipConsole::pick(w.list(kIso18092SlotCounter), " A : 11 slots ");
    EXPECT_EQ(Shown02(w), "02 03 04 51 1A");
    // Going back to one slot restores 10, which the expected frames below count on.
    ReaderChipConsole::pick(w.list(kIso18092SlotCounter), " 0 : 1 slot ");
    w.OptFelicaByte23optional->click();
    EXPECT_EQ(Shown02(w), "02 05 04 51 10 00 00");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode02);
    EXPECT_EQ(CommandRequests(), QStringList({"010205045110" "0000"}));
    // Taking byte 1 away takes bytes 2 and 3 with it, from length 05 straight to 02, and the AFDT
    // option is unticked and disabled again. Otherwise they would slide into the place of byte 1.
    w.chkiso18092_SlotCounterByte1->click();
    EXPECT_EQ(Shown02(w), "02 02 04 51");
    EXPECT_FALSE(w.OptFelicaByte23optional->isChecked());
    EXPECT_FALSE(w.OptFelicaByte23optional->isEnabled());

    // A byte typed into box 4 under ISO18092 also becomes AFDT byte 1.
    w.chkiso18092_SlotCounterByte1->click();
    Type(w.txtCode02Frame[4], "5");
    EXPECT_EQ(w.txtCode02Frame[4]->text(), "05");
    EXPECT_EQ(w.txtByte12Configuration[0]->text(), "05");
    // The slot counter's own box keeps its 10; only the row and the AFDT box took the typed 05.
    EXPECT_EQ(w.txtByte1Configuration->text(), "10");

    // An emptied request box stays empty and copies nothing.
    Type(w.txtCode02Frame[4], "");
    EXPECT_EQ(w.txtCode02Frame[4]->text(), "");
    EXPECT_EQ(w.txtByte12Configuration[0]->text(), "05");
}

// Moves between options whose optional bytes differ, then compares the row with what goes out. A
// byte left over from the previous option would show as an extra box or a wrong length. The walk
// runs on the consoles of two chips.
TEST_F(ConsoleTest, TheRowShowsWhatIsSentAfterTheOptionalBytesWereLeft)
{
    for (const Chip chip : {Chip::QB70NX, Chip::QA70NX}) {
        ReaderChipConsole& w = Open(chip);
        w.chooseCommand(" 02 : Protocol Select ");
        Click(w.OptProtocolCode[kOptIso18092]);
        w.chkiso18092_SlotCounterByte1->click();
        w.OptFelicaByte23optional->click();
        EXPECT_EQ(Shown02(w), "02 05 04 51 10 00 00");
        Click(w.OptProtocolCode[kOptIso15693]);
        // ISO15693 has no optional bytes, so the three that ISO18092 had added leave the row and
        // the length falls from 05 to 02.
        EXPECT_EQ(Shown02(w), "02 02 01 0D");
        // Coming back unticks "AFDT optional": the byte 1 stays, bytes 2 and 3 go.
        Click(w.OptProtocolCode[kOptIso18092]);
        EXPECT_FALSE(w.OptFelicaByte23optional->isChecked());
        EXPECT_EQ(Shown02(w), "02 03 04 51 10");
        sim.ClearTrace();
        Click(w.cmdSendCommandCode02);
        // The slot counter is still ticked, so 10 is sent after byte 0, and the length 03 counts
        // protocol, byte 0 and byte 1.
        EXPECT_EQ(CommandRequests(), QStringList({"0102030451" "10"}));
        // The same after the AFDT bytes of the ISO14443 readers.
        Click(w.OptProtocolCode[kOptIso14443A]);
        w.OptByte12optional->click();
        Click(w.OptProtocolCode[kOptIso18092]);
        // The AFDT tick made under ISO14443-A adds nothing here: ISO18092 shows its own byte 1
        // only.
        EXPECT_EQ(Shown02(w), "02 03 04 51 10");
        Click(w.OptProtocolCode[kOptIso14443B]);
        // That tick was kept meanwhile, so ISO14443-B appears with the two AFDT bytes already in
        // its row.
        EXPECT_EQ(Shown02(w), "02 04 03 01 00 00");
    }
}

// Covers the lengths at the edge: one too large for the row, zero, and none at all. The first is
// refused when the box is left, the last when the frame is sent.
TEST_F(ConsoleTest, LengthBoxCannotNameMoreBoxesThanTheRowHas)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 02 : Protocol Select ");
    Click(w.OptProtocolCode[kOptIso15693]);
    // A length of 6 would call for eight boxes, counting the command and the length box
    // themselves.
    Type(w.txtCode02Frame[1], "6");
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    EXPECT_EQ(w.txtCode02Frame[1]->text(), "02");   // the length it held comes back
    // A length the row can hold shows the boxes it names.
    Type(w.txtCode02Frame[1], "0");
    // With length 00 only the command and the length remain. The frame is still sent, so the board
    // and not the window decides on it.
    EXPECT_EQ(Shown02(w), "02 00");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode02);
    EXPECT_EQ(CommandRequests(), QStringList({"010200"}));
    EXPECT_EQ(Line(w.txtCommandCode02AnswerExplain[0]), "-");   // 82: the chip wants a protocol
    // An emptied length box is not sent.
    Type(w.txtCode02Frame[1], "");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode02);
    // The trace was cleared before the click, so an empty list proves that nothing reached the
    // library. The message box counted next is the second of this test, after the refused length
    // 6.
    EXPECT_TRUE(CommandRequests().isEmpty());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 2);
}

// The idle frame has a fixed size: 0E names 14 data bytes, which with the command and the length
// makes 16 boxes. The example options fill the boxes, and Send must take over exactly what stands
// in them.
TEST_F(ConsoleTest, IdlePanelSendsAllSixteenBoxes)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 07 : Idle ");
    EXPECT_EQ(Row(w.txtCode07Frame), "07 0E 08 04 00 04 00 18 00 00 00 00 00 00 00 00");
    Click(w.optIDLEframe[4]);
    EXPECT_EQ(Row(w.txtCode07Frame), "07 0E 0A 21 00 79 01 18 00 20 60 60 64 74 3F 08");
    // The example before left 64 in box 12 and 3F in box 14. Both must return to 00, which shows
    // that an example also writes its zeros.
    Click(w.optIDLEframe[1]);
    EXPECT_EQ(w.txtCode07Frame[12]->text(), "00");
    EXPECT_EQ(w.txtCode07Frame[14]->text(), "00");
    // A value typed by hand gives way to the next example too: box 9 goes from the typed 7 to 60.
    Type(w.txtCode07Frame[9], "7");
    Click(w.optIDLEframe[3]);
    EXPECT_EQ(w.txtCode07Frame[9]->text(), "60");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode07);
    EXPECT_EQ(CommandRequests(), QStringList({"01070E0121003800180060600000000008"}));
    EXPECT_EQ(Line(w.txtCommandCode07AnswerExplain[0]), "00 : result code = Device exits from Idle mode");
    EXPECT_EQ(Line(w.txtCommandCode07AnswerExplain[1]), "01 : length of data (1)");
    // The log sets the leading 01 apart with a blank, unlike the request in the trace, and ends
    // with the answer shown on the panel.
    EXPECT_TRUE(w.log().LogText().endsWith(">>> QA70NXDll_CVCmd, 01 070E0121003800180060600000000008\r\n\t\t\t<<< " +
                                          w.txtCommandCode07Answer->text()));
}

TEST_F(ConsoleTest, IdleCaptionsShowWholeUnderTheirBoxes)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    // Without being shown and having its events handled, the window would have no final geometry
    // to compare.
    w.show();
    w.chooseCommand(" 07 : Idle ");
    QApplication::processEvents();
    EXPECT_EQ(w.FraIdleDatasheetExamples->title(), "IDLE frame examples");
    for (int i = 0; i < 16; ++i) {
        QLabel* caption = w.lblCmd07Byte[size_t(i)];
        QLineEdit* box = w.txtCode07Frame[size_t(i)];
        // A label narrower than its size hint would cut its text off.
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
        // Both rectangles are relative to the parent widget, so comparing them relies on the
        // caption and its box having the same parent.
        const QRect c = caption->geometry();
        const QRect b = box->geometry();
        EXPECT_LE(std::abs(c.center().x() - b.center().x()), 2) << caption->text().toStdString();
        EXPECT_GT(c.top(), b.bottom()) << caption->text().toStdString();
        // Comparing only with the captions before it tests each pair once and never a caption with
        // itself.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(c.intersects(w.lblCmd07Byte[size_t(j)]->geometry()))
                << caption->text().toStdString() << " / " << w.lblCmd07Byte[size_t(j)]->text().toStdString();
    }
}

// Checks how the row changes between cascade levels. A frame carries 44 03 20 and then 4, 8 or 12
// UID bytes, so its length is 07, 0B or 0F. The 88 appears in box 5 for two levels and in boxes 5
// and 9 for three.
TEST_F(ConsoleTest, AcFilterLayoutsForOneTwoAndThreeCascadeLevels)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 0D : AC-Filter ");
    auto shown = [&w] {
        QStringList texts;
        for (QLineEdit* box : w.txtCode0DFrame)
            if (!box->isHidden())
                texts << box->text();
        return texts.join(' ');
    };
    EXPECT_EQ(shown(), "0D 00");
    Click(w.OptCommad0D[kAcLevel2]);
    EXPECT_EQ(shown(), "0D 0B 44 03 20 88 00 00 00 00 00 00 00");
    EXPECT_FALSE(w.lblUIDcascadelevel2->isHidden());
    EXPECT_TRUE(w.lblUIDcascadelevel1->isHidden());
    EXPECT_FALSE(w.lblCmd0DByte[2]->isHidden());
    Click(w.OptCommad0D[kAcLevel3]);
    EXPECT_EQ(shown(), "0D 0F 44 03 20 88 00 00 00 88 00 00 00 00 00 00 00");
    EXPECT_FALSE(w.lblUIDcascadelevel3->isHidden());
    // Coming down from three levels is the telling order: box 5 still holds 88 at that point and
    // has to go back to 00.
    Click(w.OptCommad0D[kAcLevel1]);
    EXPECT_EQ(shown(), "0D 07 44 03 20 00 00 00 00");   // no cascade tag left in a one-level UID
    EXPECT_FALSE(w.lblUIDcascadelevel1->isHidden());
    EXPECT_TRUE(w.fraACFilterStates->isHidden());

    // UID bytes typed under one level are there again after two levels.
    Type(w.txtCode0DFrame[6], "a1");
    Type(w.txtCode0DFrame[7], "b2");
    Type(w.txtCode0DFrame[8], "c3");
    // Two levels put 88 into box 5 but leave boxes 6 to 8 alone, so the return to one level finds
    // A1 B2 C3 there, with 00 before them.
    Click(w.OptCommad0D[kAcLevel2]);
    Click(w.OptCommad0D[kAcLevel1]);
    EXPECT_EQ(shown(), "0D 07 44 03 20 00 A1 B2 C3");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode0D);
    EXPECT_EQ(CommandRequests(), QStringList({"010D0744032000A1B2C3"}));
    EXPECT_EQ(Line(w.txtCommandCode0DAnswerExplain[0]),
              "00 : result code = Device is successfully Activated / Disactivated");
}

TEST_F(ConsoleTest, AcFilterLabelsStandUnderTheBoxesTheyName)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.show();
    w.chooseCommand(" 0D : AC-Filter ");
    // A label names the boxes from first to last, counted from 0 along the row; a one-level UID
    // covers boxes 5 to 8.
    struct Field { QLabel* label; int first, last; };
    const std::pair<int, std::vector<Field>> layouts[] = {
        {kAcLevel1, {{w.lblCmd0DByte[2], 2, 3}, {w.lblCmd0DByte[3], 4, 4}, {w.lblUIDcascadelevel1, 5, 8}}},
        {kAcLevel2, {{w.lblCmd0DByte[2], 2, 3}, {w.lblCmd0DByte[3], 4, 4}, {w.lblUIDcascadelevel2, 5, 12}}},
        {kAcLevel3, {{w.lblCmd0DByte[2], 2, 3}, {w.lblCmd0DByte[3], 4, 4}, {w.lblUIDcascadelevel3, 5, 16}}},
        {kAcSetState, {{w.lblCmd0DByteState, 2, 2}}},
    };
    for (const auto& [option, fields] : layouts) {
        Click(w.OptCommad0D[size_t(option)]);
        QApplication::processEvents();
        for (const Field& f : fields) {
            // isVisible() works here because the window is shown, and it also fails when a parent
            // of the label is hidden.
            ASSERT_TRUE(f.label->isVisible()) << f.label->text().toStdString();
            EXPECT_GE(f.label->width(), f.label->sizeHint().width()) << f.label->text().toStdString();
            // A label over several boxes only has to be centred somewhere within them, so the test
            // compares its centre with the outer edges of the first and last box.
            const int centre = f.label->geometry().center().x();
            EXPECT_GE(centre, w.txtCode0DFrame[size_t(f.first)]->geometry().left()) << f.label->text().toStdString();
            EXPECT_LE(centre, w.txtCode0DFrame[size_t(f.last)]->geometry().right()) << f.label->text().toStdString();
            EXPECT_GT(f.label->geometry().top(), w.txtCode0DFrame[size_t(f.first)]->geometry().bottom());
        }
    }
}

// Sets a state, asks for it again and expects the board to return the one set last. The state
// buttons serve both ways: as input while setting and as display after the answer.
TEST_F(ConsoleTest, AcFilterStatesAreSetAndReadBack)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.chooseCommand(" 0D : AC-Filter ");
    Click(w.OptCommad0D[kAcSetState]);
    EXPECT_FALSE(w.fraACFilterStates->isHidden());
    EXPECT_TRUE(w.FraStates->isEnabled());
    EXPECT_TRUE(w.OptCommad0Dstate[0]->isChecked());
    Click(w.OptCommad0Dstate[7]);   // ReadyB*
    EXPECT_EQ(Row(w.txtCode0DFrame, 3), "0D 01 82");
    // This second choice replaces 82, so the frame sent next carries the state that is expected
    // back as 81.
    Click(w.OptCommad0Dstate[6]);   // ReadyA*
    Click(w.cmdSendCommandCode0D);

    // The stray value in box 2 shows that choosing the return option writes its own 00 there and
    // does not keep what was typed.
    Type(w.txtCode0DFrame[2], "ff");
    Click(w.OptCommad0D[kAcReturnState]);
    EXPECT_EQ(Row(w.txtCode0DFrame, 4), "0D 02 00 00");
    EXPECT_FALSE(w.FraStates->isEnabled());
    // No state may look chosen before the board has answered, or an old choice would pass for the
    // answer.
    for (QRadioButton* state : w.OptCommad0Dstate)
        EXPECT_FALSE(state->isChecked());
    Click(w.cmdSendCommandCode0D);
    // 81 is the value of the ReadyA* button set above, so the matching button is checked again,
    // this time because of the answer.
    EXPECT_EQ(Line(w.txtCommandCode0DAnswerExplain[2]), "81");
    EXPECT_TRUE(w.OptCommad0Dstate[6]->isChecked());
    // The returned state stands in box 2: sending again asks with it.
    EXPECT_EQ(w.txtCode0DFrame[2]->text(), "81");
    sim.ClearTrace();
    Click(w.cmdSendCommandCode0D);
    EXPECT_EQ(CommandRequests(), QStringList({"010D028100"}));
}

// The explanation of an answer is read from its start, whole, in the panels
// where a long line comes: the generic panel after a frame nothing answers.
TEST_F(ConsoleTest, ExplanationLinesShowWholeFromTheirStart)
{
    // An empty data text types nothing, and a preset of -1 clicks none of the write-register
    // options.
    struct Case { const char* command; const char* data; int preset; const char* first; };
    const Case cases[] = {
        // The line a user could not read: "87" first, then the whole text.
        {" 04 : SendRecv ", "022000", -1, "87 : error code = Frame wait time out or no TAG"},
        // Under the write-register presets, which take most of the panel.
        {" 09 : WrReg ", "", 6, "00 : result code = Data was successfully sent"},
    };
    for (const Case& c : cases) {
        auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
        w.show();
        // ISO15693 selected, with nothing in the field to answer.
        w.chooseCommand(" 02 : Protocol Select ");
        Click(w.OptProtocolCode[kOptIso15693]);
        // The protocol must be sent and not just chosen, since the exchange that follows depends
        // on what the board has selected.
        Click(w.cmdSendCommandCode02);
        w.chooseCommand(c.command);
        if (*c.data)
            Type(w.txtCodeXXFrameData, c.data);
        if (c.preset >= 0)
            Click(w.optCmd09WriteRegister[size_t(c.preset)]);
        Click(w.cmdSendCommandCodeXX);
        QApplication::processEvents();
        for (QLineEdit* line : w.txtCommandCodeXXAnswerExplain) {
            if (line->isHidden())
                continue;
            // A line edit scrolls to keep its cursor in view, so a cursor left at the end of a
            // long text would hide the beginning.
            EXPECT_EQ(line->cursorPosition(), 0) << c.command << line->text().toStdString();
            // The 8 pixels leave room for the frame and margins of the box on top of the width of
            // the text itself.
            EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()) + 8, line->width())
                << c.command << line->text().toStdString();
        }
        EXPECT_EQ(Line(w.txtCommandCodeXXAnswerExplain[0]), c.first) << c.command;
    }
}

// Looks at the gap between the texts of two neighbouring captions, which can run together to the
// eye even when their labels do not overlap.
TEST_F(ConsoleTest, AcFilterCaptionsStandApart)
{
    auto& w = Open<frmQB70NX_UserInterface>("QB70NX");
    w.show();
    w.chooseCommand(" 0D : AC-Filter ");
    QApplication::processEvents();
    // Where each caption's text starts and ends, centred in its label.
    auto text = [](QLabel* label) {
        // A label may be wider than its text, so the ends are worked out from the centre: a centre
        // at 100 and a text 60 wide give 70 to 130.
        const int width = label->fontMetrics().horizontalAdvance(label->text());
        const int left = label->geometry().center().x() - width / 2;
        return std::pair{left, left + width};
    };
    const auto [codeLeft, codeRight] = text(w.lblCmd0DByte[0]);
    const auto [lengthLeft, lengthRight] = text(w.lblCmd0DByte[1]);
    // The gap has to be at least two blanks wide in the caption's own font, so the limit grows
    // with the font and is no fixed number of pixels.
    EXPECT_GE(lengthLeft - codeRight, 2 * w.lblCmd0DByte[0]->fontMetrics().horizontalAdvance(u' '))
        << "command code ends at " << codeRight << ", length of data starts at " << lengthLeft;
}
