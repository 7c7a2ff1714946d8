#include "IsoDepPane.h"

#include "widgets/IsoDepBoxes.h"

#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLink.h"
#include "shell/SetIfChanged.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace type4a {

namespace {

// Data box limit: 247 bytes with long frames (reader revision 4, library 1.2
// or later, firmware above 3.6.4), else 51.
int DataBoxLimit()
{
    const tw::AppState& app = tw::App();
    const bool longFrames = app.gReaderIdn.endsWith('4') && app.gDllRevision >= 12 &&
                            QString(app.gMcuRevision).remove('.').toInt() >= 365;
    return longFrames ? 247 : 51;
}

QLineEdit* HexBox(QWidget* parent, int maxDigits, int width = 28)
{
    auto* box = new QLineEdit(parent);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]*"), box));
    if (maxDigits > 0)
        box->setMaxLength(maxDigits);
    box->setMinimumWidth(width);
    return box;
}

QLineEdit* AnswerBox(QWidget* parent, int width = 28)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setMinimumWidth(width);
    tw::ShowStartOfValue(box);
    return box;
}

// Every row in sight, at a compact row height.
void FitRows(QTableWidget* grid)
{
    constexpr int kRowHeight = 20;
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    int shown = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        shown += grid->isRowHidden(r) ? 0 : 1;
    const int header = grid->horizontalHeader()->isHidden() ? 0 : grid->horizontalHeader()->sizeHint().height();
    grid->setMinimumHeight(shown * kRowHeight + header + 2 * grid->frameWidth() + 2);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QTableWidget* Grid(QWidget* parent, const QStringList& offsets, const QStringList& names)
{
    auto* grid = new QTableWidget(static_cast<int>(names.size()), 3, parent);
    grid->setHorizontalHeaderLabels({"File offset", "Meaning", "Value"});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < names.size(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(offsets.value(r)));
        grid->setItem(r, 1, new QTableWidgetItem(names[r]));
        grid->setItem(r, 2, new QTableWidgetItem());
    }
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    FitRows(grid);
    return grid;
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
}

void Check(QAbstractButton* b, bool on)
{
    if (!b)
        return;
    const QSignalBlocker block(b);
    b->setChecked(on);
}

const char* const kCommandCaptions[20] = {
    "NDEF Tag Application Select", "Capacity Container File", "NDEF File", "System File", nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, "Verify (check if pwd required)", "Verify (present password)",
    "Change reference data", "Enable Verification Requirement", "Disable Verification Requirement",
    "Enable Permanent State", nullptr, nullptr, "Electronic Signature  File",
};

const char* const kOperationCaptions[kOperations] = {
    "Select", "Read Binary (length)", "Read Binary", "Update Binary", "Extended Read Binary", "File Type Update",
    "Send Interrupt GPO", "State Control  : Set GPO", "State Control  : Reset GPO", "KID", "Electronic Signature",
};

const QStringList kZt52bRows = {"length", "i2c protect", "i2c wdg", "GPO", "CV reserved", "RF enable", "NDEF File Nb",
                                "UID", "Memory Size", "Product Code"};
const QStringList kPlix2klRows = {"length", "GPO", "CNTR_CRTL", "COUNTER", "VERSION", "UID", "Memory Size",
                                  "Product Code"};

}  // namespace

IsoDepPane::IsoDepPane(Type4AWindowHost& host, QWidget* parent)
    : QWidget(parent), host_(host), engine_(request_, *this),
      commands_(request_, engine_, host.Reference(), host.giMaxReadLength())
{
    build();
}

IsoDepPane::~IsoDepPane()
{
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

tw::ExchangeLog& IsoDepPane::exchangeLog() { return host_.log(); }
void IsoDepPane::reconnect() { host_.link().DEMO_QA70NX_A_reconnect_iso14443A(); }

void IsoDepPane::onChosen(QRadioButton* option, std::function<void()> handler)
{
    ConnectChoice(option, this, [this] { readBoxes(); }, std::move(handler), [this] { showState(); });
}

void IsoDepPane::run(const std::function<void()>& command)
{
    tw::BusyGuard guard(host_.busy());
    if (!guard)
        return;
    readBoxes();
    host_.EnableButtons(false);
    host_.ShowStop(true);
    command();
    host_.ShowStop(false);
    host_.EnableButtons(true);
    showState();
}

// The page scrolls inside the window's pane area, which is smaller than all
// of its rows, options and views together.
void IsoDepPane::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    auto* top = new QHBoxLayout;
    auto* blocks = new QVBoxLayout;
    blocks->addWidget(buildRequestRows());
    blocks->addWidget(buildAnswerRows());
    // The rows keep their height beside a higher column of commands.
    blocks->addStretch();
    top->addLayout(blocks, 3);
    top->addWidget(buildCommands(), 2);
    layout->addLayout(top);
    layout->addWidget(buildViews());
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // What the chosen preset shows and hides keeps its room: choosing a preset or a file
    // moves no button of the page.
    for (QWidget* w : std::initializer_list<QWidget*>{FraBasicFunctions, FraPasswords, FraReadWriteAccess,
                                                      cmdSelectAppliSequence, cmdReadAllSequence,
                                                      FraSYSTEMfileAnalysis, FraNDEFfileAnalysis,
                                                      lblNDEFreadResultNDEFdecoded, rtfNDEFreadResultNDEFdecoded})
        tw::KeepRoomWhenHidden(w);
    for (QRadioButton* option : OptSelectReadUpdate)
        tw::KeepRoomWhenHidden(option);
    for (QRadioButton* option : optPassword)
        tw::KeepRoomWhenHidden(option);
    // The file option of the last read is bold: each preset takes its bold width from the
    // start, so that the bold moving to another moves no column.
    for (QRadioButton* option : optRequestCommand) {
        if (!option)
            continue;
        const QFont plain = option->font();
        QFont bold = plain;
        bold.setBold(true);
        option->setFont(bold);
        const int width = option->sizeHint().width();
        option->setFont(plain);
        option->setMinimumWidth(std::max(width, option->sizeHint().width()));
    }
}

QWidget* IsoDepPane::buildRequestRows()
{
    auto* box = new QGroupBox("REQUEST", this);
    auto* g = new QGridLayout(box);
    const QStringList titles = {"PCB", "(DID)", "CLA", "INS", "P1", "P2", "LC", "DATA", "LE", "CRC"};
    for (int c = 0; c < titles.size(); ++c)
        g->addWidget(new QLabel(titles[c], box), 0, c + 1);
    g->addWidget(new QLabel("  I_block", box), 1, 0);
    for (int i = 0; i < 10; ++i) {
        iBlockRequest[i] = HexBox(box, i == 7 ? 2 * DataBoxLimit() : i == 9 ? 4 : 2, i == 7 ? 140 : i == 9 ? 40 : 28);
        g->addWidget(iBlockRequest[i], 1, i + 1);
    }
    iBlockRequest[9]->setValidator(nullptr);  // the CRC box takes any four characters
    iBlockRequest[1]->setReadOnly(true);
    g->addWidget(new QLabel("  R_block", box), 2, 0);
    g->addWidget(new QLabel("  S_block", box), 3, 0);
    g->addWidget(new QLabel("  S_block", box), 4, 0);
    for (int i = 0; i < 3; ++i) {
        rBlockRequest[i] = HexBox(box, i == 2 ? 4 : 2, i == 2 ? 40 : 28);
        sReqRequest[i] = HexBox(box, i == 2 ? 4 : 2, i == 2 ? 40 : 28);
        g->addWidget(rBlockRequest[i], 2, i == 2 ? 10 : i + 1);
        g->addWidget(sReqRequest[i], 3, i == 2 ? 10 : i + 1);
    }
    for (int i = 0; i < 4; ++i) {
        sResRequest[i] = HexBox(box, i == 3 ? 4 : 2, i == 3 ? 40 : 28);
        g->addWidget(sResRequest[i], 4, i == 3 ? 10 : i == 2 ? 9 : i + 1);
    }
    g->addWidget(new QLabel("WTX", box), 5, 9);
    for (QLineEdit* crc : {rBlockRequest[2], sReqRequest[2], sResRequest[3]})
        crc->setValidator(nullptr);
    for (QLineEdit* did : {rBlockRequest[1], sReqRequest[1], sResRequest[1]})
        did->setReadOnly(true);

    auto edited = [this] {
        readBoxes();
        request_.UpdateAllCrcs();
        showState();
    };
    for (auto* b : iBlockRequest)
        connect(b, &QLineEdit::editingFinished, this, edited);
    for (auto* b : rBlockRequest)
        connect(b, &QLineEdit::editingFinished, this, edited);
    for (auto* b : sReqRequest)
        connect(b, &QLineEdit::editingFinished, this, edited);
    for (auto* b : sResRequest)
        connect(b, &QLineEdit::editingFinished, this, edited);
    // The data box: blanks out, Lc from its bytes for an Update Binary.
    connect(iBlockRequest[7], &QLineEdit::editingFinished, this, [this] {
        readBoxes();
        request_.data.remove(' ');
        if (request_.data.size() % 2 == 0 && commands_.state().operation == kUpdateBinary)
            request_.lc = tw::HexFormatN(static_cast<int>(request_.data.size() / 2), 2);
        request_.UpdateIBlockRequestCRC();
        showState();
    });

    auto* buttons = new QHBoxLayout;
    cmdSendReceive_Iblock = new QPushButton("send I_block", box);
    cmdSendReceive_Rblock = new QPushButton("send R_block", box);
    cmdSendReceive_S_DSLT_REQ = new QPushButton("send S(DES)", box);
    cmdSendReceive_S_WTX_RES = new QPushButton("send S(WTX)", box);
    for (auto* b : {cmdSendReceive_Iblock, cmdSendReceive_Rblock, cmdSendReceive_S_DSLT_REQ, cmdSendReceive_S_WTX_RES}) {
        buttons->addWidget(b);
        commandButtons_.push_back(b);
    }
    connect(cmdSendReceive_Iblock, &QPushButton::clicked, this, [this] {
        run([this] {
            host_.txtFrameName()->setText("NFC SEND I-Block");
            commands_.cmdSendReceive_Iblock_Click();
        });
    });
    connect(cmdSendReceive_Rblock, &QPushButton::clicked, this,
            [this] { run([this] { sendBlock(request_.RBlockBoxes(), "NFC SEND R-Block"); }); });
    connect(cmdSendReceive_S_DSLT_REQ, &QPushButton::clicked, this,
            [this] { run([this] { sendBlock(request_.SReqBlockBoxes(), "NFC SEND S-REQ Block"); }); });
    connect(cmdSendReceive_S_WTX_RES, &QPushButton::clicked, this,
            [this] { run([this] { sendBlock(request_.SResBlockBoxes(), "NFC SEND S-RES Block"); }); });

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel("Block Number", box));
    cmd_Request_PCB_BlockNumber = new QPushButton("0", box);
    chkAutoFollowBlockNumber = new QCheckBox("auto follow B.N.", box);
    chkAckNack = new QCheckBox("b5 : ACK/NACK (R-Block)", box);
    cmd_RBlock_Chaining = new QPushButton("0 : Ack", box);
    sendLocked_.insert(sendLocked_.end(), {cmd_Request_PCB_BlockNumber, chkAutoFollowBlockNumber, chkAckNack,
                                           cmd_RBlock_Chaining});
    for (QWidget* w : std::initializer_list<QWidget*>{cmd_Request_PCB_BlockNumber, chkAutoFollowBlockNumber, chkAckNack,
                                                      cmd_RBlock_Chaining})
        options->addWidget(w);
    options->addStretch();
    connect(cmd_Request_PCB_BlockNumber, &QPushButton::clicked, this, [this] {
        readBoxes();
        request_.ToggleBlockNumber();
        showState();
    });
    connect(chkAutoFollowBlockNumber, &QCheckBox::toggled, this,
            [this](bool on) { commands_.state().autoFollow = on; });
    connect(chkAckNack, &QCheckBox::toggled, this, [this](bool on) {
        readBoxes();
        request_.SetNak(on);
        showState();
    });
    connect(cmd_RBlock_Chaining, &QPushButton::clicked, this, [this] {
        readBoxes();
        request_.SetNak(!request_.nak());
        showState();
    });
    g->addLayout(buttons, 6, 0, 1, 11);
    g->addLayout(options, 7, 0, 1, 11);
    buildRequestExperts(box, g, 8);
    return box;
}

QWidget* IsoDepPane::buildAnswerRows()
{
    auto* box = new QGroupBox("ANSWER", this);
    auto* g = new QGridLayout(box);
    const QStringList titles = {"PCB", "(DID)", "DATA", "SW1", "SW2", "CRC"};
    for (int c = 0; c < titles.size(); ++c)
        g->addWidget(new QLabel(titles[c], box), 0, c + 1);
    const QStringList rows = {"  I_block", "  R_block", "  S(DSLT)_RES", "  S(WTX)_REQ"};
    for (int r = 0; r < rows.size(); ++r)
        g->addWidget(new QLabel(rows[r], box), r + 1, 0);
    for (int i = 0; i < 6; ++i) {
        iBlockAnswer[i] = AnswerBox(box, i == 2 ? 200 : 28);
        g->addWidget(iBlockAnswer[i], 1, i + 1);
    }
    for (int i = 0; i < 3; ++i) {
        rBlockAnswer[i] = AnswerBox(box);
        sResAnswer[i] = AnswerBox(box);
        g->addWidget(rBlockAnswer[i], 2, i == 2 ? 6 : i + 1);
        g->addWidget(sResAnswer[i], 3, i == 2 ? 6 : i + 1);
    }
    for (int i = 0; i < 4; ++i) {
        sReqAnswer[i] = AnswerBox(box);
        g->addWidget(sReqAnswer[i], 4, i == 3 ? 6 : i == 2 ? 3 : i + 1);
    }
    g->setColumnStretch(3, 1);
    buildAnswerExperts(box, g);
    buildNdefWindowButton(box, g);
    return box;
}

QWidget* IsoDepPane::buildCommands()
{
    auto* column = new QWidget(this);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);

    auto* presets = new QGroupBox("Commands", column);
    auto* pg = new QGridLayout(presets);
    int row = 0;
    for (int i = 0; i < 20; ++i) {
        if (!kCommandCaptions[i])
            continue;
        optRequestCommand[i] = new QRadioButton(kCommandCaptions[i], presets);
        pg->addWidget(optRequestCommand[i], row % 6, row / 6);
        ++row;
        onChosen(optRequestCommand[i], [this, i] { commands_.optRequestCommand_Click(i); });
    }
    v->addWidget(presets);
    sendLocked_.push_back(presets);

    FraBasicFunctions = new QGroupBox(column);
    auto* bg = new QGridLayout(FraBasicFunctions);
    for (int i = 0; i < kOperations; ++i) {
        OptSelectReadUpdate[i] = new QRadioButton(kOperationCaptions[i], FraBasicFunctions);
        bg->addWidget(OptSelectReadUpdate[i], i % 6, i / 6);
        onChosen(OptSelectReadUpdate[i], [this, i] { commands_.OptSelectReadUpdate_Click(i); });
    }
    lblReadLength = new QLabel(FraBasicFunctions);
    lblReadLength->setMinimumWidth(40);
    bg->addWidget(lblReadLength, 5, 1);
    v->addWidget(FraBasicFunctions);

    auto* rights = new QHBoxLayout;
    FraPasswords = new QGroupBox("   Passwords   ", column);
    auto* pw = new QGridLayout(FraPasswords);
    const char* const pwd[] = {"read pwd", "write pwd", "I2C pwd", "no pwd"};
    for (int i = 0; i < 4; ++i) {
        optPassword[i] = new QRadioButton(pwd[i], FraPasswords);
        pw->addWidget(optPassword[i], i / 2, i % 2);
        onChosen(optPassword[i], [this, i] { commands_.optPassword_Click(i); });
    }
    txtTemporaryPasswordStore = new QLineEdit(TagPassword(), FraPasswords);
    txtTemporaryPasswordStore->setMaxLength(32);
    txtTemporaryPasswordStore->setEchoMode(QLineEdit::Password);  // a password is never shown
    txtTemporaryPasswordStore->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]*"), txtTemporaryPasswordStore));
    cmdCopyPwdStorage = new QPushButton("click to copy PWD storage", FraPasswords);
    pw->addWidget(txtTemporaryPasswordStore, 2, 0, 1, 2);
    pw->addWidget(cmdCopyPwdStorage, 3, 0, 1, 2);
    txtTemporaryPasswordStore->installEventFilter(this);
    connect(cmdCopyPwdStorage, &QPushButton::clicked, this, [this] { copyPassword(); });
    rights->addWidget(FraPasswords);

    FraReadWriteAccess = new QGroupBox("   Access rights   ", column);
    auto* ag = new QVBoxLayout(FraReadWriteAccess);
    const char* const access[] = {"read right", "write right"};
    for (int i = 0; i < 2; ++i) {
        optReadWriteAccess[i] = new QRadioButton(access[i], FraReadWriteAccess);
        ag->addWidget(optReadWriteAccess[i]);
        onChosen(optReadWriteAccess[i], [this, i] { commands_.optReadWriteAccess_Click(i); });
    }
    rights->addWidget(FraReadWriteAccess);
    v->addLayout(rights);

    auto* files = new QGroupBox("Available NDEF && proprietary files", column);
    auto* fg = new QHBoxLayout(files);
    for (int i = 0; i < kFileOptions; ++i) {
        optNDEFfileNumber[i] = new QRadioButton(QString::number(i + 1), files);
        fg->addWidget(optNDEFfileNumber[i]);
        onChosen(optNDEFfileNumber[i], [this, i] { commands_.optNDEFfileNumber_Click(i); });
    }
    v->addWidget(files);
    sendLocked_.insert(sendLocked_.end(), {FraBasicFunctions, FraPasswords, FraReadWriteAccess, files});

    auto* sequences = new QHBoxLayout;
    cmdSelectAppliSequence = new QPushButton("select Appli", column);
    cmdReadAllSequence = new QPushButton("select && read sequence", column);
    sequences->addWidget(cmdSelectAppliSequence);
    sequences->addWidget(cmdReadAllSequence);
    commandButtons_.push_back(cmdSelectAppliSequence);
    commandButtons_.push_back(cmdReadAllSequence);
    connect(cmdSelectAppliSequence, &QPushButton::clicked, this,
            [this] { run([this] { commands_.cmdSelectAppliSequence_Click(); }); });
    connect(cmdReadAllSequence, &QPushButton::clicked, this,
            [this] { run([this] { commands_.cmdReadAllSequence_Click(); }); });
    v->addLayout(sequences);
    v->addWidget(buildLockButtons(column));
    v->addStretch();
    return column;
}

QWidget* IsoDepPane::buildViews()
{
    auto* views = new QWidget(this);
    auto* h = new QHBoxLayout(views);
    h->setContentsMargins(0, 0, 0, 0);

    FraCCfileAnalysis = new QGroupBox("  CC file  ", views);
    auto* cc = new QVBoxLayout(FraCCfileAnalysis);
    fgCCfileData = Grid(FraCCfileAnalysis, {"0x0000", "0x0002", "0x0003", "0x0005"},
                        {"CC file length", "Mapping version", "Max bytes (read)", "Max bytes (written)"});
    fgNdefFileControl = Grid(FraCCfileAnalysis, {"0x0007", "0x0008", "0x0009", "0x000B", "0x000D", "0x000E"},
                             {"T field", "L field", "Field ID", "Max NDEF file size", "Read access", "Write access"});
    cc->addWidget(fgCCfileData);
    cc->addWidget(fgNdefFileControl);
    h->addWidget(FraCCfileAnalysis);

    FraSYSTEMfileAnalysis = new QGroupBox("  SYSTEM file  ", views);
    auto* sg = new QGridLayout(FraSYSTEMfileAnalysis);
    fgSystemFile = new QTableWidget(11, 2, FraSYSTEMfileAnalysis);
    fgSystemFile->verticalHeader()->hide();
    fgSystemFile->horizontalHeader()->hide();
    fgSystemFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 2; ++c)
            fgSystemFile->setItem(r, c, new QTableWidgetItem());
    fgSystemFile->horizontalHeader()->setStretchLastSection(true);
    sg->addWidget(fgSystemFile, 0, 0, 11, 1);
    sg->setVerticalSpacing(0);
    for (int i = 0; i < 11; ++i) {
        optReadSystemArea[i] = new QRadioButton(i == kReadAllSystemFile ? "read all system file" : "", FraSYSTEMfileAnalysis);
        sg->addWidget(optReadSystemArea[i], i, 1);
        onChosen(optReadSystemArea[i], [this, i] { commands_.optReadSystemArea_Click(i); });
    }
    chkUIDsize[0] = new QCheckBox("7 bits UID", FraSYSTEMfileAnalysis);
    chkUIDsize[1] = new QCheckBox("10 bits UID", FraSYSTEMfileAnalysis);
    sg->addWidget(chkUIDsize[0], 11, 0);
    sg->addWidget(chkUIDsize[1], 11, 1);
    for (int i = 0; i < 2; ++i)
        connect(chkUIDsize[i], &QCheckBox::toggled, this, [this, i](bool on) {
            (i == 0 ? commands_.state().uid.uid7 : commands_.state().uid.uid10) = on;
        });
    h->addWidget(FraSYSTEMfileAnalysis);

    FraNDEFfileAnalysis = new QGroupBox("  File ", views);
    auto* ng = new QVBoxLayout(FraNDEFfileAnalysis);
    ng->addWidget(new QLabel(" Binary data :", FraNDEFfileAnalysis));
    rtfNDEFreadResult = new QPlainTextEdit(FraNDEFfileAnalysis);
    rtfNDEFreadResult->setReadOnly(true);
    ng->addWidget(rtfNDEFreadResult);
    lblNDEFreadResultNDEFdecoded = new QLabel(" NDEF message :", FraNDEFfileAnalysis);
    ng->addWidget(lblNDEFreadResultNDEFdecoded);
    rtfNDEFreadResultNDEFdecoded = new QPlainTextEdit(FraNDEFfileAnalysis);
    rtfNDEFreadResultNDEFdecoded->setReadOnly(true);
    ng->addWidget(rtfNDEFreadResultNDEFdecoded);
    h->addWidget(FraNDEFfileAnalysis, 1);
    return views;
}

void IsoDepPane::Load()
{
    commands_.setMaxReadLength(host_.giMaxReadLength());
    const bool plix = commands_.layout() == SystemLayout::Plix2kl;
    const QStringList& rows = plix ? kPlix2klRows : kZt52bRows;
    for (int r = 0; r < 11; ++r) {
        SetCell(fgSystemFile, r, 0, r == 0 ? QString() : rows.value(r - 1));
        fgSystemFile->setRowHidden(r, r == 0 || r > rows.size());  // row 0 is the heading row
    }
    FitRows(fgSystemFile);
    for (int i = 0; i < 10; ++i)
        optReadSystemArea[i]->setVisible(i < rows.size());
    optRequestCommand[kSignatureFile]->setVisible(host_.Reference() == "VX40GP512B");
    Check(optRequestCommand[kAppSelect], true);
    Check(optReadSystemArea[kReadAllSystemFile], true);
    commands_.optRequestCommand_Click(kAppSelect);
    showState();
}

void IsoDepPane::EnableControls(bool enabled)
{
    for (QAbstractButton* b : commandButtons_)
        b->setEnabled(enabled);
    for (QWidget* w : sendLocked_)
        w->setEnabled(enabled);
    FraChainingManagement->setEnabled(enabled);
    cmdShowLockManagement->setEnabled(enabled);
}

void IsoDepPane::DidChanged(const QString& didTwoDigits)
{
    readBoxes();
    request_.didValue = didTwoDigits;
    if (HexNumber(didTwoDigits).value_or(0) > 0 && !request_.withDid())
        request_.SetWithDid(true);
    else if (request_.withDid())
        request_.SetWithDid(true);  // the DID boxes take the new value
    request_.UpdateAllCrcs();
    showState();
}

void IsoDepPane::SetBlockNumberZero()
{
    if (request_.blockNumber() == 1)
        request_.ToggleBlockNumber();
    showState();
}

void IsoDepPane::sendBlock(const QStringList& boxes, const QString& label)
{
    host_.txtFrameName()->setText(label);
    const tw::RefusalView view{[this](const QString& t) { host_.txtRequestFrame()->setText(t); },
                               [this](const QString& t) { host_.txtAnswerFrame()->setText(t); }, nullptr};
    if (engine_.RefusesBlock(boxes, label, view))
        return;
    const QString sent = boxes.join(QString());
    host_.txtRequestFrame()->setText(sent);
    host_.txtAnswerFrame()->setText(engine_.SendBlockFrame(sent, label));
}

void IsoDepPane::copyPassword()
{
    readBoxes();
    request_.data = txtTemporaryPasswordStore->text();
    request_.UpdateIBlockRequestCRC();
    showState();
}

void IsoDepPane::readBoxes()
{
    ReadRequestRows(request_, *this, {true, false});
}

void IsoDepPane::showState()
{
    const IsoDepRequest& q = request_;
    ShowRequestRows(q, *this);
    cmd_Request_PCB_BlockNumber->setText(QString::number(q.blockNumber()));
    Check(chkAckNack, q.nak());
    cmd_RBlock_Chaining->setText(q.nak() ? "1: NAck" : "0 : Ack");

    ShowAnswerRows(engine_.rows(), *this);

    const Type4PaneState& s = commands_.state();
    if (!s.requestFrame.isEmpty() || !s.answerFrame.isEmpty()) {
        tw::SetTextIfChanged(host_.txtRequestFrame(), s.requestFrame);
        tw::SetTextIfChanged(host_.txtAnswerFrame(), s.answerFrame);
    }
    for (int i = 0; i < 20; ++i) {
        if (!optRequestCommand[i])
            continue;
        Check(optRequestCommand[i], s.command == i);
        QFont f = optRequestCommand[i]->font();
        f.setBold(i == s.boldFileOption);
        optRequestCommand[i]->setFont(f);
    }
    optRequestCommand[kNdefFile]->setText(s.ndefOptionCaption);
    FraBasicFunctions->setVisible(s.basicFunctionsShown);
    for (int i = 0; i < kOperations; ++i) {
        OptSelectReadUpdate[i]->setVisible(s.operationShown[i]);
        Check(OptSelectReadUpdate[i], s.operation == i);
    }
    lblReadLength->setText(s.readLength);
    FraPasswords->setVisible(s.passwordsShown);
    for (int i = 0; i < 4; ++i) {
        optPassword[i]->setVisible(s.passwordShown[i]);
        optPassword[i]->setEnabled(s.passwordShown[i]);
        Check(optPassword[i], s.password == i);
    }
    FraReadWriteAccess->setVisible(s.accessShown);
    for (int i = 0; i < 2; ++i)
        Check(optReadWriteAccess[i], s.access == i);
    for (int i = 0; i < kFileOptions; ++i) {
        optNDEFfileNumber[i]->setEnabled(i < std::max(1, s.enabledFileOptions));
        Check(optNDEFfileNumber[i], s.ndefFile == i);
    }
    syncNdefWindowFileOptions();
    cmdSelectAppliSequence->setVisible(s.selectAppShown);
    cmdReadAllSequence->setVisible(s.readAllShown);

    for (int r = 0; r < 4; ++r)
        SetCell(fgCCfileData, r, 2, s.ccValues[r]);
    for (int r = 0; r < 6; ++r) {
        SetCell(fgNdefFileControl, r, 0, s.fileControl.offsets[r].isEmpty() ? fgNdefFileControl->item(r, 0)->text()
                                                                            : s.fileControl.offsets[r]);
        SetCell(fgNdefFileControl, r, 2, s.fileControl.values[r]);
    }
    FraSYSTEMfileAnalysis->setVisible(s.systemAnalysisShown || !s.ndefAnalysisShown);
    FraNDEFfileAnalysis->setVisible(s.ndefAnalysisShown || !s.systemAnalysisShown);
    for (int r = 1; r <= 10; ++r)
        SetCell(fgSystemFile, r, 1, s.systemRows[r]);
    for (int t = 1; t <= 5; ++t)
        optReadSystemArea[t]->setToolTip(s.systemTooltips[t]);
    for (int i = 0; i < 11; ++i) {
        Check(optReadSystemArea[i], s.systemArea == i);
        optReadSystemArea[i]->setEnabled(s.systemAreaEnabled[size_t(i)]);
    }
    for (int i = 0; i < 2; ++i) {
        Check(chkUIDsize[i], i == 0 ? s.uid.uid7 : s.uid.uid10);
        tw::SetStyleSheetIfChanged(chkUIDsize[i], s.uidRed ? QStringLiteral("color: rgb(255, 0, 0)") : QString());
    }
    FraNDEFfileAnalysis->setTitle(s.fileFrameCaption);
    tw::SetTextIfChanged(rtfNDEFreadResult, s.binaryData);
    tw::SetTextIfChanged(rtfNDEFreadResultNDEFdecoded, s.decodedMessage);
    lblNDEFreadResultNDEFdecoded->setVisible(s.decodedShown);
    rtfNDEFreadResultNDEFdecoded->setVisible(s.decodedShown);
    showExpertState();
}

}  // namespace type4a
