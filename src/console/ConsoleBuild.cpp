// The console's controls, built once: the command list, the four panels that
// share one place, the log pane and its buttons.

#include "console/ConsoleWindow.h"

#include "shell/BoardWait.h"

#include <algorithm>

#include <QButtonGroup>
#include <QFont>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "console/ByteBox.h"
#include "shell/LogView.h"

using namespace tw::console;

namespace {

// Places and sizes of the window, given in twips, at 15 twips per pixel.
constexpr int Px(int twips) { return twips / 15; }

// An empty name leaves the object name unset, so only labels given a name can later be found with
// findChild. The parent owns the label, and the caller still has to place it in a layout.
QLabel* Label(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// The index is used twice: as the number in the object name and as the button's id in the group.
// Index 3 with the name "OptProtocolCode" gives "OptProtocolCode(3)", and a click on it makes the
// group report 3. The click handlers take that id as their index, so it must match the position in
// the table the caption comes from. Without an explicit id, QButtonGroup would hand out negative
// numbers.
QRadioButton* Option(const QString& caption, const QString& name, int index, QButtonGroup* group, QWidget* parent)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QString("%1(%2)").arg(name).arg(index));
    group->addButton(o, index);
    return o;
}

// Only creates and names the button; the caller connects its click and places it.
QPushButton* Button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// A column of a frame row: the byte box above its caption label.
QWidget* BoxColumn(QLineEdit* box, QLabel* label, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    box->setFixedWidth(34);
    box->setAlignment(Qt::AlignCenter);
    v->addWidget(box, 0, Qt::AlignHCenter);
    // The label may be null, which gives a column with the box alone. Otherwise the caption wraps
    // within 64 pixels, so a long caption grows downwards instead of pushing the neighbouring
    // boxes apart.
    if (label) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFixedWidth(64);
        v->addWidget(label, 0, Qt::AlignHCenter);
    }
    // The stretch takes the spare height below the caption, so the boxes of neighbouring columns
    // stay level even when their captions wrap to different numbers of lines.
    v->addStretch();
    return column;
}

// The eight bit rows of a byte editor, its title and its byte row (or a
// column of options) stand close together, so the editors fit the panel's
// height whole.
void TightBitRows(QLayout* grid)
{
    // A grid keeps separate horizontal and vertical spacing, and setSpacing would change both.
    // Only the vertical one goes to zero here, so the bit numbers, boxes and lists keep the gaps
    // between their columns. A box layout has a single spacing, which is set directly.
    if (auto* g = qobject_cast<QGridLayout*>(grid))
        g->setVerticalSpacing(0);
    else
        grid->setSpacing(0);
    grid->setContentsMargins(4, 2, 4, 2);
}

} // namespace

// Makes a byte box of two hex digits, or with bitBox a box for one binary digit. The console is
// the parent at first; once the layout that holds the box is installed on a panel, Qt moves the
// box under that panel. onLeave may be empty, as it is for the bit boxes of byte 1.
QLineEdit* ReaderChipConsole::makeByteBox(const QString& name, std::function<void()> onLeave, bool bitBox)
{
    auto* box = new ByteBox(bitBox ? ByteBox::Filter::Bit : ByteBox::Filter::Hex, bitBox ? 1 : 2, this);
    box->setObjectName(name);
    box->onLeave = std::move(onLeave);
    return box;
}

// Read-only line for text that the console shows, not the user. As with the byte boxes, the
// console is its first parent until a panel's layout takes it over.
QLineEdit* ReaderChipConsole::makeAnswerLine(const QString& name)
{
    auto* line = new QLineEdit(this);
    line->setObjectName(name);
    line->setReadOnly(true);
    return line;
}

// Builds the request and answer block of a panel and hands the new lines back through the
// reference parameters. The code goes into the object names: "02" gives "txtCommandCode02Request"
// and "txtCommandCode02AnswerExplain(0)". The two label pointers are optional and may be null. The
// returned layout has no parent, so the caller must add it to one of its own, which also brings
// the lines under the panel.
QGridLayout* ReaderChipConsole::answerRows(QWidget* panel, const QString& code, QLineEdit*& request,
                                           QLineEdit*& answer, QLineEdit** explain, int count, QLabel** requestLabel,
                                           QLabel** answerLabel)
{
    const QString prefix = "txtCommandCode" + code;
    auto* form = new QGridLayout;
    QLabel* rl = Label("Request : ", panel, "lblCommandCode" + code + "Request");
    QLabel* al = Label("Answer : ", panel, "lblCommandCode" + code + "Answer");
    request = makeAnswerLine(prefix + "Request");
    answer = makeAnswerLine(prefix + "Answer");
    form->addWidget(rl, 0, 0);
    form->addWidget(request, 0, 1);
    form->addWidget(al, 1, 0);
    form->addWidget(answer, 1, 1);
    // Explanation line i stands in row 2 + i, under the answer. The array behind explain must have
    // room for count entries; with a count of 0 the pointer is not touched, so the generic panel
    // can pass null.
    for (int i = 0; i < count; ++i) {
        explain[i] = makeAnswerLine(QString("%1AnswerExplain(%2)").arg(prefix).arg(i));
        form->addWidget(explain[i], 2 + i, 1);
    }
    if (requestLabel)
        *requestLabel = rl;
    if (answerLabel)
        *answerLabel = al;
    return form;
}

// Creates all controls, then adjusts them in passes, and the order matters. The panels come first
// because the later passes search the console for its layouts, line edits and combo boxes. The
// general pass sets one spacing and margin everywhere, so the exceptions have to follow it. The
// answer-line records at the end copy pointers that the panel builders fill in. variant_ must be
// set before the call, since names and presets are read from it.
void ReaderChipConsole::buildWindow()
{
    setObjectName(variant_.windowName);
    Frame2 = new QWidget(this);
    Frame2->setObjectName("Frame2");
    // Down to the log's lower edge: under a screen's title bars the window
    // gives way to there without a scroll bar.
    Frame2->setGeometry(8, 8, Px(13545) - 24, Px(7200) + Px(2295) + 4);

    cboQA70NX_CommandList = new QComboBox(Frame2);
    cboQA70NX_CommandList->setObjectName("cboQA70NX_CommandList");
    cboQA70NX_CommandList->setEditable(false);
    // The height of 24 pixels ends where the panels begin: their top is Px(360), which is 360 / 15
    // = 24. A taller list would cover the upper edge of the panel.
    cboQA70NX_CommandList->setGeometry(0, 0, Px(4455), 24);
    // QComboBox emits activated when the user picks an entry, even the current one again, but not
    // when code sets the index. Picking a command a second time therefore runs the handler again,
    // while a change made by code has to call it itself.
    connect(cboQA70NX_CommandList, &QComboBox::activated, this, [this](int) { cboQA70NX_CommandList_Click(); });

    // In pixels the place is 857 wide and 441 high and starts at 24, so it ends at 465, 15 above
    // the log pane at 480. The four panels lie on top of each other here, so one at a time should
    // be visible.
    const QRect panelPlace(0, Px(360), Px(12855), Px(6615));
    // The builders run in the order written. Each panel is moved into Frame2 before it gets its
    // geometry, because the coordinates count from the parent's corner. The explicit hide is
    // needed as well: child widgets that are not explicitly hidden appear together with their
    // window, which would show all four panels at once.
    for (QWidget* panel : {buildGenericPanel(), buildProtocolSelectPanel(), buildIdlePanel(), buildAcFilterPanel()}) {
        panel->setParent(Frame2);
        panel->setGeometry(panelPlace);
        panel->hide();
    }

    // The pane is obtained from log_ and not created here; this method only gives it a parent, the
    // chip's object name and its place.
    rtfLogEdit = log_.pane();
    rtfLogEdit->setParent(Frame2);
    rtfLogEdit->setObjectName(variant_.logPaneName);
    rtfLogEdit->setGeometry(Px(240), Px(7200), Px(9735), Px(2295));
    cmdSaveLog = Button("Save Log", "cmdSaveLog", Frame2);
    // The buttons stand 16 pixels right of the pane: 16 + 649 + 16 = 681. With a width of 100 they
    // end at 781, inside the 879 pixels of Frame2. The second one starts 40 pixels lower, which
    // leaves 12 between them.
    cmdSaveLog->setGeometry(Px(240) + Px(9735) + 16, Px(7200), 100, 28);
    cmdClearLog = Button("Clear Log", "cmdClearLog", Frame2);
    cmdClearLog->setGeometry(Px(240) + Px(9735) + 16, Px(7200) + 40, 100, 28);
    connect(cmdSaveLog, &QPushButton::clicked, this, [this] { cmdSaveLog_Click(); });
    connect(cmdClearLog, &QPushButton::clicked, this, [this] { cmdClearLog_Click(); });
    // The log is the console's own: saving or clearing it never waits for the board.
    tw::WorksWhileBoardWaits(cmdSaveLog);
    tw::WorksWhileBoardWaits(cmdClearLog);

    // Compact controls, so the panels keep the places the window gives them.
    QFont compact = Frame2->font();
    // One point smaller, but not below 6: a font of 9 points becomes 8, one of 6.5 becomes 6. A
    // font sized in pixels reports -1 as its point size, and the lower bound turns that into 6 as
    // well, so setPointSizeF does not get a negative value.
    compact.setPointSizeF(std::max(6.0, compact.pointSizeF() - 1.0));
    // Children inherit the font from Frame2, so this one call reaches the panels, which have been
    // moved under it by now.
    Frame2->setFont(compact);
    // The search is recursive and also finds layouts nested in other layouts. Spacing and margins
    // that a builder set earlier are overwritten here, and on a grid setSpacing replaces both
    // directions. A layout that needs other values must get them after this loop, as the ones
    // below do.
    for (QLayout* layout : findChildren<QLayout*>()) {
        layout->setSpacing(3);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    // The search by type also finds the byte boxes, which are line edits too. Only the height is
    // fixed here; widths set by the builders stay as they are.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setFixedHeight(20);
    // The command list is left out because its height of 24 pixels was matched to the top of the
    // panels.
    for (QComboBox* box : findChildren<QComboBox*>())
        if (box != cboQA70NX_CommandList)
            box->setFixedHeight(20);
    // The AC-filter captions stand apart, two blanks at least between them.
    if (auto* row = FraCommandCode0D->findChild<QGridLayout*>("AcFilterRow"))
        row->setHorizontalSpacing(2 * FraCommandCode0D->fontMetrics().horizontalAdvance(u' '));
    // These calls must stay after the general pass, which would otherwise put the spacing of 3 and
    // the margins of 4 back between the bit rows.
    TightBitRows(FraByte0Config->layout());
    TightBitRows(FraByte1Config->layout());
    // The protocol options' column, over the byte editors, as well.
    if (auto* options = findChild<QGroupBox*>("FraProtocolCodeReader"))
        TightBitRows(options->layout());
    // The write-register presets, with the explanation lines under them.
    if (auto* presets = qobject_cast<QGridLayout*>(fraCmd09SelectRegister->layout()))
        presets->setVerticalSpacing(1);

    using tw::console::ErrorStyle;
    // Each record holds the request line, the answer line, the first explanation line with their
    // count, and the way errors are shown. It copies the pointers as they are now, so the panels
    // must already be built. The count has to equal the number of lines the builder made: 3 for
    // 02, 2 for 07, 3 for 0D and 5 for the generic panel.
    panel02_ = {txtCommandCode02Request, txtCommandCode02Answer, txtCommandCode02AnswerExplain.data(), 3,
                ErrorStyle::StatusAndCode};
    panel07_ = {txtCommandCode07Request, txtCommandCode07Answer, txtCommandCode07AnswerExplain.data(), 2,
                ErrorStyle::StatusAndCode};
    panel0D_ = {txtCommandCode0DRequest, txtCommandCode0DAnswer, txtCommandCode0DAnswerExplain.data(), 3,
                ErrorStyle::StatusAndCode};
    panelXX_ = {txtCommandCodeXXRequest, txtCommandCodeXXAnswer, txtCommandCodeXXAnswerExplain.data(), 5,
                ErrorStyle::CheckConnections};
}

// Builds one panel for all commands without their own. The option groups for 03, 05, 08, 09 and 0A
// are all created here, one below the other, and none is hidden by this method. The frame row
// comes first, then the send button with the answers beside the option groups, and the explanation
// lines last across the full width.
QWidget* ReaderChipConsole::buildGenericPanel()
{
    FraCommandCodeXX = new QGroupBox(this);
    FraCommandCodeXX->setObjectName("FraCommandCodeXX");
    auto* outer = new QVBoxLayout(FraCommandCodeXX);
    lblCommandCodeXX = Label(QString(), FraCommandCodeXX, "lblCommandCodeXX");
    outer->addWidget(lblCommandCodeXX);

    // The frame row: five byte boxes, the data box after box 1 (wide) or box 4 (narrow).
    auto* row = new QWidget(FraCommandCodeXX);
    row->setObjectName("rowCodeXX");
    row->setMinimumHeight(90);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // The lambda captures i by value, so each box reports its own index after the loop has ended;
    // a captured reference would be dangling by then.
    for (int i = 0; i < 5; ++i) {
        txtCodeXXFrame[i] = makeByteBox(QString("txtCodeXXFrame(%1)").arg(i), [this, i] { txtCodeXXFrame_LostFocus(i); });
        // The boxes start locked. CommandRow::editableBoxes tells per command which ones may be
        // typed into, one bit per box: a mask of 20 is 4 + 16 and stands for boxes 2 and 4.
        txtCodeXXFrame[i]->setReadOnly(true);
        lblCmdCodeXX[i] = Label(QString(), row, QString("lblCmdCodeXX(%1)").arg(i));
        // BoxColumn fixes the caption at 64 pixels, so the wider value below has to be set after
        // this call or it would be lost.
        h->addWidget(BoxColumn(txtCodeXXFrame[i], lblCmdCodeXX[i], row));
        // Wide enough for the longest word of a caption ("Configuration", "<BaudRate>").
        lblCmdCodeXX[i]->setFixedWidth(96);
    }
    // The first two captions are the same for every command, so they are set once. Those of boxes
    // 2, 3 and 4 start empty, as they come from CommandRow::labels.
    lblCmdCodeXX[0]->setText("command code");
    lblCmdCodeXX[1]->setText("length of data");
    // Created directly because makeByteBox offers only lengths of 1 and 2, while this box takes
    // the data of a whole frame. The leave handler is set through the ByteBox pointer, since
    // onLeave belongs to that class.
    auto* dataBox = new ByteBox(ByteBox::Filter::Hex, 0, row);
    dataBox->setObjectName("txtCodeXXFrameData");
    dataBox->onLeave = [this] { txtCodeXXFrameData_LostFocus(); };
    txtCodeXXFrameData = dataBox;
    auto* dataColumn = new QWidget(row);
    auto* dv = new QVBoxLayout(dataColumn);
    dv->setContentsMargins(0, 0, 0, 0);
    dv->addWidget(txtCodeXXFrameData);
    lineDataHCommandCode09 = new QFrame(dataColumn);
    lineDataHCommandCode09->setObjectName("lineDataHCommandCode09");
    lineDataHCommandCode09->setFrameShape(QFrame::HLine);
    dv->addWidget(lineDataHCommandCode09);
    lblDataCmdCode09 = Label("value", dataColumn, "lblDataCmdCode09");
    dv->addWidget(lblDataCmdCode09);
    dv->addStretch();
    // The data column is added after the five byte columns, so at build time it stands behind box
    // 4, the place for a narrow data box. The stretch after it keeps the row packed to the left.
    h->addWidget(dataColumn, 0, Qt::AlignTop);
    h->addStretch(1);
    outer->addWidget(row);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    cmdSendCommandCodeXX = Button("Send frame", "cmdSendCommandCodeXX", FraCommandCodeXX);
    connect(cmdSendCommandCodeXX, &QPushButton::clicked, this, [this] { cmdSendCommandCodeXX_Click(); });
    left->addWidget(cmdSendCommandCodeXX, 0, Qt::AlignLeft);
    // No explanation lines are requested here. This panel makes its own further down, where they
    // can span both columns instead of only the left one.
    left->addLayout(answerRows(FraCommandCodeXX, "XX", txtCommandCodeXXRequest, txtCommandCodeXXAnswer, nullptr, 0));
    left->addStretch();
    body->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    // Poll field optional fields (03).
    FraCmd03PollfieldOptions = new QGroupBox("Pollfield optional fields", FraCommandCodeXX);
    FraCmd03PollfieldOptions->setObjectName("FraCmd03PollfieldOptions");
    {
        auto* v = new QVBoxLayout(FraCmd03PollfieldOptions);
        auto* group = new QButtonGroup(FraCmd03PollfieldOptions);
        // The bound must equal the size of PollFieldOptions(), since the button id doubles as the
        // index into that table.
        for (int i = 0; i < 4; ++i) {
            OptPollfieldOption[i] = Option(PollFieldOptions()[i].caption, "OptPollfieldOption", i, group,
                                           FraCmd03PollfieldOptions);
            v->addWidget(OptPollfieldOption[i]);
        }
        // idClicked reports clicks, not a change of the checked state, so code can preselect a
        // button with setChecked without running the handler.
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { OptPollfieldOption_Click(i); });
    }
    right->addWidget(FraCmd03PollfieldOptions);

    // Listen buttons (05).
    FraCmd05AdditionalButtons = new QGroupBox(FraCommandCodeXX);
    FraCmd05AdditionalButtons->setObjectName("FraCmd05AdditionalButtons");
    {
        auto* g = new QGridLayout(FraCmd05AdditionalButtons);
        cmdListen_Echo = Button("Send Echo command", "cmdListen_Echo", FraCmd05AdditionalButtons);
        cmdListen_PollingReading = Button("QA70NX Polling + Reading", "cmdListen_PollingReading",
                                          FraCmd05AdditionalButtons);
        // The two listen buttons have answer lines of their own, separate from the request and
        // answer lines of the panel.
        txtAnswerListen_Echo = makeAnswerLine("txtAnswerListen_Echo");
        txtAnswerListen_PollingReading = makeAnswerLine("txtAnswerListen_PollingReading");
        g->addWidget(cmdListen_Echo, 0, 0);
        g->addWidget(Label("Answer : ", FraCmd05AdditionalButtons, "lblAnswerListen_Echo"), 0, 1);
        g->addWidget(txtAnswerListen_Echo, 0, 2);
        g->addWidget(cmdListen_PollingReading, 1, 0);
        g->addWidget(Label("Answer : ", FraCmd05AdditionalButtons, "lblAnswerListen_PollingReading"), 1, 1);
        g->addWidget(txtAnswerListen_PollingReading, 1, 2);
        g->addWidget(Label("Available in script tool as \"QA70NXDLL_POLLING_READING\"", FraCmd05AdditionalButtons,
                           "Label26"),
                     2, 0, 1, 3);
        connect(cmdListen_Echo, &QPushButton::clicked, this, [this] { cmdListen_Echo_Click(); });
        connect(cmdListen_PollingReading, &QPushButton::clicked, this, [this] { cmdListen_PollingReading_Click(); });
    }
    right->addWidget(FraCmd05AdditionalButtons);

    // Read-register presets (08).
    fraCmd08SelectRegister = new QGroupBox("Select register", FraCommandCodeXX);
    fraCmd08SelectRegister->setObjectName("fraCmd08SelectRegister");
    {
        auto* v = new QVBoxLayout(fraCmd08SelectRegister);
        auto* group = new QButtonGroup(fraCmd08SelectRegister);
        // The two options are written out instead of looped because the explanation of each answer
        // stands directly under its option. Ids 0 and 1 still match the entries of ReadPresets().
        optCmd08ReadRegister[0] = Option(ReadPresets()[0].caption, "optCmd08ReadRegister", 0, group,
                                         fraCmd08SelectRegister);
        v->addWidget(optCmd08ReadRegister[0]);
        v->addWidget(Label("-> answer = 01 : wake-up by timeout", fraCmd08SelectRegister));
        v->addWidget(Label("-> answer = 02 : wake-up by tag detect", fraCmd08SelectRegister));
        optCmd08ReadRegister[1] = Option(ReadPresets()[1].caption, "optCmd08ReadRegister", 1, group,
                                         fraCmd08SelectRegister);
        v->addWidget(optCmd08ReadRegister[1]);
        for (const char* help : {"-> answer = XY : ", "where : X = Depth", "where : Y = Gain"})
            v->addWidget(Label(help, fraCmd08SelectRegister));
        auto* note = Label("Before reading a register, uses Write Register command to select the register to read "
                           "(Set Register Index : command 0x09)",
                           fraCmd08SelectRegister);
        note->setWordWrap(true);
        v->addWidget(note);
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { optCmd08ReadRegister_Click(i); });
    }
    right->addWidget(fraCmd08SelectRegister);

    // Write-register presets (09): the chip's own selection of them.
    fraCmd09SelectRegister = new QGroupBox("Write register command", FraCommandCodeXX);
    fraCmd09SelectRegister->setObjectName("fraCmd09SelectRegister");
    {
        // The presets in one column, the meaning of the value bytes beside them.
        auto* g = new QGridLayout(fraCmd09SelectRegister);
        auto* group = new QButtonGroup(fraCmd09SelectRegister);
        // Each chip's list starts with its pairs of index and value-update presets, one
        // help group per pair: a group starts level with its pair, whose presets move
        // down below the group before it.
        int row = 0;
        // row is the next free line of the preset column and helpRow that of the help column. Take
        // two help groups of 4 and 5 lines: the first fills rows 0 to 3 beside presets in rows 0
        // and 1. At i = 2 row is 2 and helpRow is 4, so both become 4, and the second pair goes to
        // rows 4 and 5 beside help in rows 4 to 8.
        int helpRow = 0;
        for (size_t i = 0; i < variant_.writePresets.size(); ++i) {
            const size_t pair = i / 2;
            // Only the first preset of a pair places help, and only while groups are left. Presets
            // after the last group simply follow one another in the left column.
            if (i % 2 == 0 && pair < variant_.writeHelp.size()) {
                row = std::max(row, helpRow);
                helpRow = row;
                for (const QString& text : variant_.writeHelp[pair])
                    g->addWidget(Label(text, fraCmd09SelectRegister), helpRow++, 1);
            }
            // The chip's list holds WritePresetId values, while the button id is the position in
            // that list. For a chip offering kPresetAccAIndex, kPresetAccAValue and kPresetTimerW,
            // the third button has id 2 although kPresetTimerW is 6. A handler must therefore go
            // through variant_.writePresets to reach the preset. The ids are not range-checked
            // here.
            const WritePreset& preset = WritePresets()[size_t(variant_.writePresets[i])];
            auto* o = Option(preset.caption, "optCmd09WriteRegister", int(i), group, fraCmd09SelectRegister);
            // Appending keeps the vector index equal to the button id. That holds as long as the
            // vector is empty when the panel is built.
            optCmd09WriteRegister.push_back(o);
            g->addWidget(o, row++, 0);
        }
        // The stretch goes to the first row below both columns, so spare height gathers at the
        // bottom and does not pull the presets away from their help texts.
        g->setRowStretch(std::max(helpRow, row), 1);
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { optCmd09WriteRegister_Click(i); });
    }
    right->addWidget(fraCmd09SelectRegister);

    // Baud rate (0A).
    FraCommandCode0Abaudrate = new QGroupBox(FraCommandCodeXX);
    FraCommandCode0Abaudrate->setObjectName("FraCommandCode0Abaudrate");
    {
        // Plain labels for reading only: this group has no control and no handler, and it
        // calculates nothing from the byte boxes.
        auto* v = new QVBoxLayout(FraCommandCode0Abaudrate);
        for (const char* text : {"New baud rate = <BaudRate>*2+2", "255 : 13.56/512 ~26.48Kbps",
                                 "254 : 13.56/510 ~26.59Kbps", "...", "117 : 13.56/236 ~57.7Kbps", "...",
                                 "2 : 13.56/6 ~2.26Mbps", "1 : RFU", "0 : RFU"})
            v->addWidget(Label(text, FraCommandCode0Abaudrate));
    }
    right->addWidget(FraCommandCode0Abaudrate);
    lblCommand02Uart = Label(" * IMPORTANT : DEMO-QA70NX-A delivered in SPI version (please contact CV to switch it "
                             "to UART mode)",
                             FraCommandCodeXX, "lblCommand02Uart");
    lblCommand02Uart->setWordWrap(true);
    right->addWidget(lblCommand02Uart);
    right->addStretch();
    body->addLayout(right, 3);
    outer->addLayout(body);

    // The explanation lines take the panel's whole width, under the options,
    // so a line of the answer-code table reads whole.
    auto* lines = new QVBoxLayout;
    // The loop follows the size of the array, while panelXX_ in buildWindow states its count as 5.
    // Both must change together.
    for (size_t i = 0; i < txtCommandCodeXXAnswerExplain.size(); ++i) {
        txtCommandCodeXXAnswerExplain[i] = makeAnswerLine(QString("txtCommandCodeXXAnswerExplain(%1)").arg(i));
        lines->addWidget(txtCommandCodeXXAnswerExplain[i]);
    }
    outer->addLayout(lines);
    outer->addStretch(1);
    return FraCommandCodeXX;
}

// Builds the protocol options on the left, the frame boxes with the answers on the right, and the
// byte editors below. The byte 0 editor creates the parameter lists for both editors, so it has to
// be built before the byte 1 editor, which takes over its two lists.
QWidget* ReaderChipConsole::buildProtocolSelectPanel()
{
    FraCommandCode02 = new QGroupBox(this);
    FraCommandCode02->setObjectName("FraCommandCode02");
    auto* outer = new QVBoxLayout(FraCommandCode02);
    outer->addWidget(Label("command code 02 : Protocol Select", FraCommandCode02, "Label6"));

    auto* top = new QHBoxLayout;
    auto* options = new QGroupBox(FraCommandCode02);
    options->setObjectName("FraProtocolCodeReader");
    {
        auto* v = new QVBoxLayout(options);
        auto* group = new QButtonGroup(options);
        lblReaderProtocol = Label("Reader protocol code", options, "lblReaderProtocol");
        v->addWidget(lblReaderProtocol);
        for (int i = 0; i < kProtocolOptionCount; ++i) {
            // The second heading goes in just before the first tag-emulation option. This relies
            // on ProtocolOptionId keeping the reader options in front and the tag-emulation
            // options together behind them.
            if (i == kOptCardIso14443A) {
                lblCardProtocol = Label("Tag emulation", options, "lblCardProtocol");
                v->addWidget(lblCardProtocol);
            }
            // All eight options are created whatever the chip offers, so here the button id is the
            // ProtocolOptionId itself, unlike the write-register presets, whose ids are positions
            // in the chip's selection.
            OptProtocolCode[i] = Option(ProtocolOptions()[i].caption, "OptProtocolCode", i, group, options);
            v->addWidget(OptProtocolCode[i]);
        }
        v->addStretch();
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { OptProtocolCode_Click(i); });
    }
    top->addWidget(options);

    auto* right = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    const char* captions[7] = {"command code", "length of data", "protocol code", "byte 0", "byte 1", "byte 2",
                               "byte 3"};
    // Boxes 0 to 2 hold the command code, the length and the protocol code; the parameter bytes
    // follow. Byte n is therefore in box n + 3: byte 0 in box 3, byte 3 in box 6.
    for (int i = 0; i < 7; ++i) {
        txtCode02Frame[i] = makeByteBox(QString("txtCode02Frame(%1)").arg(i), [this, i] { txtCode02Frame_LostFocus(i); });
        row->addWidget(BoxColumn(txtCode02Frame[i], Label(captions[i], FraCommandCode02), FraCommandCode02));
    }
    row->addStretch();
    cmdSendCommandCode02 = Button("send frame", "cmdSendCommandCode02", FraCommandCode02);
    connect(cmdSendCommandCode02, &QPushButton::clicked, this, [this] { cmdSendCommandCode02_Click(); });
    row->addWidget(cmdSendCommandCode02, 0, Qt::AlignTop);
    right->addLayout(row);
    right->addLayout(answerRows(FraCommandCode02, "02", txtCommandCode02Request, txtCommandCode02Answer,
                                txtCommandCode02AnswerExplain.data(), 3, &lblCommandCode02Request,
                                &lblCommandCode02Answer));
    top->addLayout(right, 1);
    outer->addLayout(top);

    // The byte editors.
    auto* editors = new QHBoxLayout;
    FraByte0Config = new QGroupBox(FraCommandCode02);
    FraByte0Config->setObjectName("FraByte0Config");
    {
        auto* g = new QGridLayout(FraByte0Config);
        txtLabelByte0 = Label("Protocol byte 0 configuration", FraByte0Config, "txtLabelByte0");
        g->addWidget(txtLabelByte0, 0, 0, 1, 4);
        // The array index is the bit number, while the rows run from the top down: bit 7 is in row
        // 1 and bit 0 in row 8. Row 0 holds the title and row 9 the whole byte.
        for (int bit = 7; bit >= 0; --bit) {
            const int r = 1 + (7 - bit);
            g->addWidget(Label(QString::number(bit), FraByte0Config), r, 0);
            txtBitsByte0[bit] = makeByteBox(QString("txtBitsByte0(%1)").arg(bit), [this, bit] { txtBitsByte0_LostFocus(bit); },
                                            true);
            txtBitsByte0[bit]->setFixedWidth(22);
            txtBitsByte0[bit]->setAlignment(Qt::AlignCenter);
            g->addWidget(txtBitsByte0[bit], r, 1);
        }
        // The field diagram between the bit boxes and what sets them.
        fieldDiagramByte0 = new FieldDiagram(txtBitsByte0, FraByte0Config);
        // The diagram covers the eight bit rows in the column between the boxes and the lists. It
        // is handed the array of bit boxes, so it is created after the loop that fills them.
        g->addWidget(fieldDiagramByte0, 1, 2, 8, 1);
        // Both markers start in the row of bit 7, which is only a starting place.
        // ProtocolOption::rfu asks for one marker per group, so two markers suffice for options
        // with up to two such groups.
        for (int k = 0; k < 2; ++k) {
            lblBitsByte0[k] = Label("RFU", FraByte0Config, QString("lblBitsByte0(%1)").arg(k));
            g->addWidget(lblBitsByte0[k], 1, 3);
        }
        // Creates one combo box per ParamListId, so paramList can be indexed by the id. A list for
        // byte 0 stands beside its bits: a field of bits 5 to 4 starts in row 1 + (7 - 5) = 3 and
        // spans 5 - 4 + 1 = 2 rows. Lists of different protocols may land in the same cells, so
        // only those of the chosen option should be visible.
        for (int id = 0; id < kParamListCount; ++id) {
            const ParamList& def = ParamLists()[size_t(id)];
            // A list for byte 1 starts without a parent and is not placed in this grid. It gets
            // both in the byte 1 editor below, so a new list for byte 1 must be added to the loop
            // there, or nothing would own or show it.
            auto* box = new QComboBox(def.byte == 0 ? static_cast<QWidget*>(FraByte0Config) : nullptr);
            box->setObjectName(def.name);
            box->setEditable(false);
            paramList[size_t(id)] = box;
            connect(box, &QComboBox::activated, this, [this, id](int) { ParamList_Click(id); });
            // Beside the bits it sets, level with the field's connector or stub.
            if (def.byte == 0)
                g->addWidget(box, 1 + (7 - def.highBit), 3, def.highBit - def.lowBit + 1, 1, Qt::AlignVCenter);
        }
        g->addWidget(Label("byte 0 = ", FraByte0Config), 9, 0, 1, 2);
        txtByte0Configuration = makeByteBox("txtByte0Configuration", [this] { txtByte0Configuration_LostFocus(); });
        txtByte0Configuration->setFixedWidth(34);
        g->addWidget(txtByte0Configuration, 9, 2, Qt::AlignLeft);
        // Room to spare goes to the lists, so the bit numbers stay by their boxes.
        g->setColumnStretch(3, 1);
    }
    editors->addWidget(FraByte0Config);

    auto* extra = new QVBoxLayout;
    FraByte1Config = new QGroupBox("ISO18092 reader byte 1 configuration", FraCommandCode02);
    FraByte1Config->setObjectName("FraByte1Config");
    {
        auto* g = new QGridLayout(FraByte1Config);
        chkiso18092_SlotCounterByte1 = new QCheckBox("check to send Slot Counter parameter (byte 1)", FraByte1Config);
        chkiso18092_SlotCounterByte1->setObjectName("chkiso18092_SlotCounterByte1");
        // toggled also fires when code changes the check mark, unlike activated and idClicked,
        // which the lists and radio buttons use. Setting this box from code therefore runs the
        // handler if the state really changes.
        connect(chkiso18092_SlotCounterByte1, &QCheckBox::toggled, this, [this] { chkiso18092_SlotCounterByte1_Click(); });
        g->addWidget(chkiso18092_SlotCounterByte1, 0, 0, 1, 3);
        for (int bit = 7; bit >= 0; --bit) {
            const int r = 1 + (7 - bit);
            g->addWidget(Label(QString::number(bit), FraByte1Config), r, 0);
            // The bit boxes of byte 1 have no leave handler and start at "0". The whole byte in
            // row 9 does have one.
            txtBitsByte1[bit] = makeByteBox(QString("txtBitsByte1(%1)").arg(bit), nullptr, true);
            txtBitsByte1[bit]->setFixedWidth(22);
            txtBitsByte1[bit]->setAlignment(Qt::AlignCenter);
            txtBitsByte1[bit]->setText("0");
            g->addWidget(txtBitsByte1[bit], r, 1);
        }
        g->addWidget(Label("RFU", FraByte1Config), 1, 2);
        // The two lists exist already, made in the byte 0 loop. Each takes the row of its field's
        // highest bit, by the same formula as there, but without spanning the rows of the lower
        // bits.
        for (ParamListId id : {kIso18092Disregard, kIso18092SlotCounter}) {
            paramList[size_t(id)]->setParent(FraByte1Config);
            g->addWidget(paramList[size_t(id)], 1 + (7 - ParamLists()[size_t(id)].highBit), 2);
        }
        g->addWidget(Label("byte 1 = ", FraByte1Config), 9, 0, 1, 2);
        txtByte1Configuration = makeByteBox("txtByte1Configuration", [this] { txtByte1Configuration_LostFocus(); });
        txtByte1Configuration->setFixedWidth(34);
        g->addWidget(txtByte1Configuration, 9, 2, Qt::AlignLeft);
    }
    editors->addWidget(FraByte1Config);

    FraByte12Config = new QGroupBox(FraCommandCode02);
    FraByte12Config->setObjectName("FraByte12Config");
    {
        auto* g = new QGridLayout(FraByte12Config);
        OptByte12optional = new QCheckBox("AFDT optional bytes 1 && 2", FraByte12Config);
        OptByte12optional->setObjectName("OptByte12optional");
        connect(OptByte12optional, &QCheckBox::toggled, this, [this] { OptByte12optional_Click(); });
        g->addWidget(OptByte12optional, 0, 0, 1, 2);
        // Index i stands for parameter byte i + 1. The "00" is put in at build time, so the boxes
        // hold a full byte before the user types anything.
        for (int i = 0; i < 2; ++i) {
            lblByte12[i] = Label(i == 0 ? "byte 1 = " : "byte 2 = ", FraByte12Config);
            txtByte12Configuration[i] = makeByteBox(QString("txtByte12Configuration(%1)").arg(i),
                                                    [this, i] { txtByte12Configuration_LostFocus(i); });
            txtByte12Configuration[i]->setFixedWidth(34);
            txtByte12Configuration[i]->setText("00");
            g->addWidget(lblByte12[i], 1 + i, 0);
            g->addWidget(txtByte12Configuration[i], 1 + i, 1, Qt::AlignLeft);
        }
    }
    extra->addWidget(FraByte12Config);

    FraFelicaByte23Config = new QGroupBox("ISO18092 reader bytes 2 && 3 configuration", FraCommandCode02);
    FraFelicaByte23Config->setObjectName("FraFelicaByte23Config");
    {
        auto* g = new QGridLayout(FraFelicaByte23Config);
        OptFelicaByte23optional = new QCheckBox("AFDT optional", FraFelicaByte23Config);
        OptFelicaByte23optional->setObjectName("OptFelicaByte23optional");
        connect(OptFelicaByte23optional, &QCheckBox::toggled, this, [this] { OptFelicaByte23optional_Click(); });
        g->addWidget(OptFelicaByte23optional, 0, 0, 1, 3);
        // A label shows its text as it is: the caption's "&&" stands for one "&".
        lblFelicaByte23 = Label("bytes 2 & 3 = ", FraFelicaByte23Config);
        g->addWidget(lblFelicaByte23, 1, 0);
        // Here index i stands for parameter byte i + 2, one further than in the AFDT boxes above.
        // Both boxes share one row behind a common label.
        for (int i = 0; i < 2; ++i) {
            txtFelicaByte23Configuration[i] = makeByteBox(QString("txtFelicaByte23Configuration(%1)").arg(i),
                                                          [this, i] { txtFelicaByte23Configuration_LostFocus(i); });
            txtFelicaByte23Configuration[i]->setFixedWidth(34);
            txtFelicaByte23Configuration[i]->setText("00");
            g->addWidget(txtFelicaByte23Configuration[i], 1, 1 + i);
        }
    }
    extra->addWidget(FraFelicaByte23Config);
    extra->addStretch();
    editors->addLayout(extra);
    editors->addStretch();
    outer->addLayout(editors, 1);
    return FraCommandCode02;
}

// Builds the frame row of 16 boxes, with the send button, the answers and the example frames with
// their test buttons below. The examples also have 16 entries, one per box, so a change to the row
// has to be made in the IdleExamples table too.
QWidget* ReaderChipConsole::buildIdlePanel()
{
    FraCommandCode07 = new QGroupBox(this);
    FraCommandCode07->setObjectName("FraCommandCode07");
    auto* outer = new QVBoxLayout(FraCommandCode07);
    outer->addWidget(Label("command code 07 : Idle", FraCommandCode07));
    const char* captions[16] = {"command code", "length of data", "<WFUFlags>", "EnterCrlL", "EnterCrlH",
                                "WUCtrlL", "WUCtrlH", "LeaveCtrlL", "LeaveCtrlH", "<WUPeriod>", "<OscStart>",
                                "<DacStart>", "<DacDataL>", "<DacDataH>", "<SwingsCnt>", "<MaxSleep>"};
    // The captions are wider than their boxes: they stand on two staggered
    // rows, each centred under its box with the width of two boxes, so that
    // every caption shows whole. Box i takes the half-columns 1 + 2i and 2 + 2i.
    auto* row = new QGridLayout;
    for (int i = 0; i < 16; ++i) {
        txtCode07Frame[i] = makeByteBox(QString("txtCode07Frame(%1)").arg(i), [this, i] { txtCode07Frame_LostFocus(i); });
        // The command code and the length, boxes 0 and 1, cannot be typed into; the other 14 can.
        txtCode07Frame[i]->setReadOnly(i < 2);
        txtCode07Frame[i]->setFixedWidth(34);
        txtCode07Frame[i]->setAlignment(Qt::AlignCenter);
        row->addWidget(txtCode07Frame[i], 0, 1 + 2 * i, 1, 2, Qt::AlignHCenter);
        lblCmd07Byte[i] = Label(captions[i], FraCommandCode07, QString("lblCmd07Byte(%1)").arg(i));
        lblCmd07Byte[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Box 3 takes columns 7 and 8, and its caption, in row 2, takes columns 6 to 9. Box 1 is
        // the neighbour in that caption row with columns 2 to 5, so the two captions meet without
        // overlapping.
        row->addWidget(lblCmd07Byte[i], 1 + i % 2, 2 * i, 1, 4, Qt::AlignHCenter);
    }
    // The caption of box 15 takes columns 30 to 33, which makes 34 columns. Equal stretch keeps
    // them alike in width, so each caption stays centred under its box.
    for (int c = 0; c < 34; ++c)
        row->setColumnStretch(c, 1);
    outer->addLayout(row);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    cmdSendCommandCode07 = Button("Send frame", "cmdSendCommandCode07", FraCommandCode07);
    connect(cmdSendCommandCode07, &QPushButton::clicked, this, [this] { cmdSendCommandCode07_Click(); });
    left->addWidget(cmdSendCommandCode07, 0, Qt::AlignLeft);
    left->addLayout(answerRows(FraCommandCode07, "07", txtCommandCode07Request, txtCommandCode07Answer,
                               txtCommandCode07AnswerExplain.data(), 2));
    left->addStretch();
    body->addLayout(left, 1);

    FraIdleDatasheetExamples = new QGroupBox("IDLE frame examples", FraCommandCode07);
    FraIdleDatasheetExamples->setObjectName("FraIdleDatasheetExamples");
    {
        auto* g = new QGridLayout(FraIdleDatasheetExamples);
        auto* group = new QButtonGroup(FraIdleDatasheetExamples);
        g->addWidget(Label("see the reader chip's datasheet and its application note", FraIdleDatasheetExamples), 0, 0,
                     1, 2);
        // The examples take rows 1 to 6, between the notes in rows 0 and 7. More examples would
        // have to move the second note and the three buttons below it down.
        for (int i = 0; i < 6; ++i) {
            optIDLEframe[i] = Option(IdleExamples()[i].caption, "optIDLEframe", i, group, FraIdleDatasheetExamples);
            g->addWidget(optIDLEframe[i], 1 + i, 0, 1, 2);
        }
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { optIDLEframe_Click(i); });
        g->addWidget(Label("For the values of DacDataH see the datasheet and the application note", FraIdleDatasheetExamples),
                     7, 0, 1, 2);
        cmdEcho = Button("Echo", "cmdEcho", FraIdleDatasheetExamples);
        cmdSendIRQPulse = Button("Negative pulse on IRQ in", "cmdSendIRQPulse", FraIdleDatasheetExamples);
        cmdNegativePulseOn_SPI_NSS = Button("Negative Pulse on SPI NSS", "cmdNegativePulseOn_SPI_NSS",
                                            FraIdleDatasheetExamples);
        txtEchoAnswer = makeAnswerLine("txtEchoAnswer");
        txtSendIRQPulseAnswer = makeAnswerLine("txtSendIRQPulseAnswer");
        txtNegPulse_SPI_NSS_Answer = makeAnswerLine("txtNegPulse_SPI_NSS_Answer");
        g->addWidget(cmdEcho, 8, 0);
        g->addWidget(txtEchoAnswer, 8, 1);
        g->addWidget(cmdSendIRQPulse, 9, 0);
        g->addWidget(txtSendIRQPulseAnswer, 9, 1);
        g->addWidget(cmdNegativePulseOn_SPI_NSS, 10, 0);
        g->addWidget(txtNegPulse_SPI_NSS_Answer, 10, 1);
        // The pins' pulses reach the chip beside the USB transfer, so they wake
        // it from the console's own Idle.
        tw::WorksWhileBoardWaits(cmdSendIRQPulse);
        tw::WorksWhileBoardWaits(cmdNegativePulseOn_SPI_NSS);
        // Of the three buttons only the two pulses are marked to work while the board waits; Echo
        // is not.
        connect(cmdEcho, &QPushButton::clicked, this, [this] { cmdEcho_Click(); });
        connect(cmdSendIRQPulse, &QPushButton::clicked, this, [this] { cmdSendIRQPulse_Click(); });
        connect(cmdNegativePulseOn_SPI_NSS, &QPushButton::clicked, this, [this] { cmdNegativePulseOn_SPI_NSS_Click(); });
    }
    body->addWidget(FraIdleDatasheetExamples, 1);
    outer->addLayout(body, 1);
    return FraCommandCode07;
}

// Builds the frame row with its field captions, then the layout options with the send button and
// answers, and the tag-emulation states beside them. Options and states have separate button
// groups, so choosing in one does not clear the choice in the other.
QWidget* ReaderChipConsole::buildAcFilterPanel()
{
    FraCommandCode0D = new QGroupBox(this);
    FraCommandCode0D->setObjectName("FraCommandCode0D");
    auto* outer = new QVBoxLayout(FraCommandCode0D);
    outer->addWidget(Label("command code 0D : Activate / Desactivate anti-collision filter", FraCommandCode0D));

    // The boxes in a row; each field's label under the boxes it names (the
    // labels of one place are never shown together).
    auto* row = new QGridLayout;
    row->setObjectName("AcFilterRow");
    // The longest frame sets the number of boxes: 2 for the command code and the length, 2 for
    // <ATQA>, 1 for <SAK> and 12 for a UID at cascade level 3, which makes 17.
    for (int i = 0; i < 17; ++i) {
        txtCode0DFrame[i] = makeByteBox(QString("txtCode0DFrame(%1)").arg(i), [this, i] { txtCode0DFrame_LostFocus(i); });
        txtCode0DFrame[i]->setReadOnly(i < 2);
        txtCode0DFrame[i]->setFixedWidth(34);
        txtCode0DFrame[i]->setAlignment(Qt::AlignCenter);
        row->addWidget(txtCode0DFrame[i], 0, i, Qt::AlignHCenter);
    }
    // Column 17 lies behind the last box and takes all the spare width, so the boxes stay together
    // on the left.
    row->setColumnStretch(17, 1);
    lblCmd0DByte[0] = Label("command code", FraCommandCode0D, "lblCmd0DByte(0)");
    lblCmd0DByte[1] = Label("length of data", FraCommandCode0D, "lblCmd0DByte(1)");
    lblCmd0DByte[2] = Label("<ATQA> ", FraCommandCode0D, "lblCmd0DByte(2)");
    lblCmd0DByte[3] = Label("<SAK>", FraCommandCode0D, "lblCmd0DByte(3)");
    lblCmd0DByteState = Label("<STATE>", FraCommandCode0D, "lblCmd0DByteState");
    lblUIDcascadelevel1 = Label("UID for cascade level 1", FraCommandCode0D, "lblUIDcascadelevel1");
    lblUIDcascadelevel2 = Label("UID for cascade level 2", FraCommandCode0D, "lblUIDcascadelevel2");
    lblUIDcascadelevel3 = Label("UID for cascade level 3", FraCommandCode0D, "lblUIDcascadelevel3");
    // Each entry gives the caption, its first box and how many boxes it spans. The three UID
    // captions all start at box 5 and cover 4, 8 or 12 boxes, so level 2 reaches box 12 and level
    // 3 box 16. <STATE> shares box 2 with <ATQA>.
    const std::pair<QLabel*, std::pair<int, int>> fields[] = {
        {lblCmd0DByte[0], {0, 1}},     {lblCmd0DByte[1], {1, 1}},      {lblCmd0DByte[2], {2, 2}},
        {lblCmd0DByteState, {2, 1}},   {lblCmd0DByte[3], {4, 1}},      {lblUIDcascadelevel1, {5, 4}},
        {lblUIDcascadelevel2, {5, 8}}, {lblUIDcascadelevel3, {5, 12}},
    };
    for (const auto& [label, place] : fields) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        row->addWidget(label, 1, place.first, 1, place.second, Qt::AlignHCenter | Qt::AlignTop);
    }
    outer->addLayout(row);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* options = new QGroupBox(FraCommandCode0D);
    options->setObjectName("FraCommad0DOptions");
    {
        auto* v = new QVBoxLayout(options);
        auto* group = new QButtonGroup(options);
        // The ids 0 to 5 match both the entries of AcFilterOptions() and the values kAcDesactivate
        // to kAcReturnState, so that table and enum must keep the same order.
        for (int i = 0; i < 6; ++i) {
            OptCommad0D[i] = Option(AcFilterOptions()[i].caption, "OptCommad0D", i, group, options);
            v->addWidget(OptCommad0D[i]);
        }
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { OptCommad0D_Click(i); });
    }
    left->addWidget(options);
    cmdSendCommandCode0D = Button("Send frame", "cmdSendCommandCode0D", FraCommandCode0D);
    connect(cmdSendCommandCode0D, &QPushButton::clicked, this, [this] { cmdSendCommandCode0D_Click(); });
    left->addWidget(cmdSendCommandCode0D, 0, Qt::AlignLeft);
    left->addLayout(answerRows(FraCommandCode0D, "0D", txtCommandCode0DRequest, txtCommandCode0DAnswer,
                               txtCommandCode0DAnswerExplain.data(), 3));
    left->addStretch();
    body->addLayout(left, 1);

    fraACFilterStates = new QGroupBox("Tag Emulation states", FraCommandCode0D);
    fraACFilterStates->setObjectName("fraACFilterStates");
    {
        auto* v = new QVBoxLayout(fraACFilterStates);
        // The buttons sit in a box of their own inside the titled one, so they can be disabled as
        // a group while the frame around them stays visible and enabled. AcFilterOption likewise
        // keeps statesShown and statesSelectable apart.
        FraStates = new QGroupBox(fraACFilterStates);
        FraStates->setObjectName("FraStates");
        auto* g = new QGridLayout(FraStates);
        auto* group = new QButtonGroup(FraStates);
        for (int i = 0; i < 10; ++i) {
            OptCommad0Dstate[i] = Option(EmulationStates()[i].caption, "OptCommad0Dstate", i, group, FraStates);
            // The ten states fill two columns of five from the top down: state 4 is the last of
            // the first column, and state 7 goes to row 7 % 5 = 2 in column 7 / 5 = 1. The id
            // stays the index into EmulationStates().
            g->addWidget(OptCommad0Dstate[i], i % 5, i / 5);
        }
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { OptCommad0Dstate_Click(i); });
        v->addWidget(FraStates);
    }
    body->addWidget(fraACFilterStates);
    outer->addLayout(body, 1);
    return FraCommandCode0D;
}
