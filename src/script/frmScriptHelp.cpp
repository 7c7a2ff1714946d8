#include "script/frmScriptHelp.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "script/ScriptLanguage.h"
#include "shell/Fonts.h"

namespace {

// One reference row: the text, then the syntax in a column of its own; rows
// without syntax are headings or notes ("  " in front indents a note).
struct HelpRow {
    const char* text;
    const char* syntax = "";
};

struct HelpPage {
    const char* title;
    std::initializer_list<HelpRow> rows;
    std::initializer_list<const char*> example;
};

// clang-format off
const HelpPage kPages[] = {
    {"Available commands on Script tool ",
     {{"Comment :", "REM, note"},
      {"Wait (max 9999999) :", "WAIT, 1000"},
      {"Put Breakpoint on script flow :", "BREAK"},
      {"Put Breakpoint with information :", "BREAK, information"},
      {"Clear log :", "CLEAR_LOG"},
      {"Jump to a defined label :", "JUMP_TO_LABEL, label_name"},
      {"Label definition for JUMP_TO_LABEL command :", "LABEL, label_name"},
      {"Set tempo for polling (default value = 100 ms) :", "SET_TEMPO_FOR_POLLING, TIME"},
      {"    Parameters for Tempo : TIME = Integer value in ms"},
      {"COMMANDS FROM DLL : "},
      {"Echo to QA70NX :", "QA70NXDLL_ECHO"},
      {"Send IDN request :", "QA70NXDLL_IDN"},
      {"Send select request :", "QA70NXDLL_SELECT, data*"},
      {"Send Send/Receive request :", "QA70NXDLL_SENDRECEIVE, data*"},
      {"Send transparent command :", "QA70NXDLL_CVCMD, 01 + data*"},
      {"QA70NX Field Off :", "QA70NXDLL_FIELDOFF"},
      {"Get Dll revision :", "QA70NXDLL_GETDLLREV"},
      {"Get MCU revision :", "QA70NXDLL_GETMCUREV"},
      {"Get HARDWARE revision :", "QA70NXDLL_GETHARDWAREVERSION"},
      {"Reset SPI :", "QA70NXDLL_RESETSPI"},
      {"Send Pulse IRQ in :", "QA70NXDLL_SENDIRQPULSE"},
      {"Send NSS Pulse :", "QA70NXDLL_SENDNSSPULSE"},
      {"Get Interface Pin State :", "QA70NXDLL_GETINTERFACEPINSTATE"},
      {"QA70NX Polling + Reading :", "QA70NXDLL_POLLING_READING"},
      {"DEMO-QA70NX-A USB Connect :", "QA70NXDLL_USBCONNECT"},
      {"DEMO-QA70NX-A USB Handle check :", "QA70NXDLL_USBHANDLECHECK      *data = hexadecimal formated value "}},
     {"REM, send ECHO request", "QA70NXDLL_ECHO", "REM, send IDN request with CVCMD request",
      "QA70NXDLL_CVCMD, 010100", "REM, select ISO15693 protocol with High datarate one subcarrier",
      "QA70NXDLL_SELECT, 010D", "REM, send ISO15693 Read Single block @01", "QA70NXDLL_SENDRECEIVE, 022001"}},
    {"Specific tools on Script tool ",
     {{"Comment :", "REM, note"},
      {"Wait UNTIL an expected answer after SENDRECV request :",
       "QA70NX_SENDRECV_POLLING_UNTIL_ANSWER, REQUEST, EXPECTED_ANSWER"},
      {"Wait WHILE an expected answer after SENDRECV request :",
       "QA70NX_SENDRECV_POLLING_WHILE_ANSWER, REQUEST, EXPECTED_ANSWER"},
      {"COMPARE answer with an expected answer after SENDRECV request :",
       "QA70NX_SENDRECV_WITH_VERIFY, REQUEST, EXPECTED_ANSWER"},
      {"VX40GR :"},
      {"READ MAILBOX DYN CFG UNTIL SELECTED BITS <> FROM EXPECTED VALUES :",
       "QA70NX_POLLING_MB_DYN_CFG, EXPECTED_BITS_VALUE*"},
      {"    * EXPECTED_BITS_VALUE FORMAT = XXXX1XX0 with b7b6b5b4b3b2b1b0 "},
      {"    POLLING RETURN VALUES : BUSY (010F) or CRC:CRC ERROR or X:NO ANSWER or READ DATA or ?"}},
     {"REM, LOOP on request until the answer will be compliant with expected answer",
      "QA70NX_SENDRECV_POLLING_UNTIL_ANSWER, 022001, 001234567887",
      "REM, LOOP on request while the answer will be compliant with expected answer",
      "QA70NX_SENDRECV_POLLING_WHILE_ANSWER, 022001, 8700",
      "REM,Send ISO15693 read single block command and compare with answer \"00 11 22 33 44\"",
      "QA70NX_SENDRECV_WITH_VERIFY, 022001, 0011223344",
      "REM,Send ISO15693 read single block command and compare with answer \"8700\" (=no answer for qa70nx)",
      "QA70NX_SENDRECV_WITH_VERIFY, 022001, 8700",
      "REM,POLLING ON READ MB DYN CFG UNTIL BIT3 VALUE EQUAL TO '1'",
      "QA70NX_POLLING_MB_DYN_CFG, XXXX1XXX"}},
    {"Custom commands on Script tool ",
     {{"ISO14443-A :"},
      {"Anticolision  ISO14443-A :", "QA70NX_ISO14443-A_AnticolSelect123"},
      {"Send APDU  ISO14443-A :", "QA70NX_ISO14443-A_SEND_APDU + data*"},
      {"ISO14443-B :"},
      {"Initiate for BRNxx (save Chip_Id value) :", "QA70NX_BRNxx_Initiate"},
      {"Select for BRNxx with Chip_Id :", "QA70NX_BRNxx_Select"},
      {"    Chip_Id_data default value = 0x00"},
      {"ISO15693 :"},
      {"Send INVENTORY & Store UID in _UID variable :", "QA70NX_ISO15693_INVENTORY_1SLOT"},
      {"Send ISO15693 EOF :", "QA70NX_ISO15693_EOF"},
      {"Send ISO15693 EOF AND VERIFY ANSWER:", "QA70NX_ISO15693_EOF_WITH_VERIFY, EXPECTED_value"},
      {"PARAMETERS :"},
      {"DISPLAY value stored in *parameter variable :", "QA70NX_DISPLAY_PARAMETER, parameter*"},
      {"Set a specific value  in *parameter variable :", "QA70NX_SET_PARAMETER, *parameter, 01020304050602E0"},
      {"Use *parameter in Send Receive command :", "QA70NX_SENDRECV, 2220_UID_00"},
      {"Use *parameter in Send Receive command :", "QA70NX_SENDRECV_WITH_VERIFY, 260100, _BADUID_"},
      {"*parameter possibilities = _UID_  , _BADUID_ , _PWD1_ , _PDW2_ , _PWD3_ , _PWD4_"}},
     {"REM, Invetory 1 slot command to store UID in _UID_ variable", "QA70NX_ISO15693_INVENTORY_1SLOT",
      "REM, read single block command with the UID stored", "QA70NXDLL_SENDRECEIVE, 2220_UID_00"}},
};
// clang-format on

QLabel* Text(const QString& text, const QFont& font, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The three columns of default values under page 3; the passwords masked.
QString DefaultsText()
{
    using namespace tw::script;
    const QString pwd = ShownValue(Parameter::Pwd1, DefaultPasswordValue());
    auto cell = [](const QString& s) { return s.leftJustified(42, u' '); };
    return cell(QStringLiteral("_UID_ default value = ") + kDefaultUid) +
           cell(QStringLiteral("_PWD1_ default value = ") + pwd) + QStringLiteral("_PWD3_ default value = ") + pwd +
           u'\n' + cell(QStringLiteral("_BADUID_ default value = ") + kDefaultBadUid) +
           cell(QStringLiteral("_PWD2_ default value = ") + pwd) + QStringLiteral("_PWD4_ default value = ") + pwd;
}

} // namespace

frmScriptHelp::frmScriptHelp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmScriptHelp"));
    setWindowTitle(QStringLiteral("   Script Help"));
    const QFont fixed = tw::WithWindowLineSpacing(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    pages_ = new QStackedWidget(this);
    static const char* const kFrameNames[] = {"FraScriptHelp_page1", "FraScriptHelp_Page2", "FraScriptHelp_Page3"};
    for (int p = 0; p < 3; ++p) {
        const HelpPage& page = kPages[p];
        auto* holder = new QWidget(pages_);
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);

        auto* frame = new QGroupBox(QString::fromLatin1(page.title), holder);
        frame->setObjectName(QLatin1String(kFrameNames[p]));
        auto* rows = new QVBoxLayout(frame);
        rows->setSpacing(1);
        // The syntax stands in a column: the texts are padded with blanks in
        // the monospace font.
        int column = 0;
        for (const HelpRow& r : page.rows)
            if (*r.syntax)
                column = std::max(column, int(qstrlen(r.text)));
        for (const HelpRow& r : page.rows) {
            QString line = QString::fromLatin1(r.text);
            if (*r.syntax)
                line = line.leftJustified(column + 2, u' ') + QString::fromLatin1(r.syntax);
            rows->addWidget(Text(line, fixed, frame));
        }
        if (p == 2)
            rows->addWidget(Text(DefaultsText(), fixed, frame));
        FraScriptHelp[size_t(p)] = frame;

        auto* example = new QGroupBox(QStringLiteral(" Script example"), holder);
        example->setObjectName(QStringLiteral("FraScriptHelpExample_Page%1").arg(p + 1));
        auto* lines = new QVBoxLayout(example);
        lines->setSpacing(1);
        for (const char* l : page.example)
            lines->addWidget(Text(QString::fromLatin1(l), fixed, example));
        FraScriptHelpExample[size_t(p)] = example;

        v->addWidget(frame);
        v->addWidget(example);
        v->addStretch(1);
        pages_->addWidget(holder);
    }

    txtPage = new QLineEdit(QStringLiteral("page 1/3"), this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setReadOnly(true);
    txtPage->setAlignment(Qt::AlignCenter);
    txtPage->setFixedWidth(QFontMetrics(txtPage->font()).horizontalAdvance(QStringLiteral("page 3/3")) + 24);
    cmdPreviousPage = new QPushButton(QStringLiteral("Previous"), this);
    cmdPreviousPage->setObjectName(QStringLiteral("cmdPreviousPage"));
    cmdNextPage = new QPushButton(QStringLiteral("Next "), this);
    cmdNextPage->setObjectName(QStringLiteral("cmdNextPage"));

    auto* nav = new QHBoxLayout;
    nav->addStretch(1);
    nav->addWidget(cmdPreviousPage);
    nav->addWidget(txtPage);
    nav->addWidget(cmdNextPage);
    nav->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->addWidget(pages_, 1);
    v->addLayout(nav);

    connect(cmdNextPage, &QPushButton::clicked, this, [this] { cmdNextPage_Click(); });
    connect(cmdPreviousPage, &QPushButton::clicked, this, [this] { cmdPreviousPage_Click(); });

    showPage(1);
    // Load size: the largest page, whole.
    resize(sizeHint());
}

void frmScriptHelp::showPage(int page)
{
    page_ = page;
    pages_->setCurrentIndex(page - 1);
    txtPage->setText(QStringLiteral("page %1/3").arg(page));
    cmdPreviousPage->setEnabled(page > 1);
    cmdNextPage->setEnabled(page < 3);
}

void frmScriptHelp::cmdNextPage_Click()
{
    if (page_ < 3)
        showPage(page_ + 1);
}

void frmScriptHelp::cmdPreviousPage_Click()
{
    if (page_ > 1)
        showPage(page_ - 1);
}
