// The type-4A tag window: controls, load and unload, the pane switch, the
// expert-feature toggle, EnableButtons, the log buttons and the reader link.
#include "type4a/frmQA70NX_ZT52B_UI.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "air/iso14443a/Iso14443aFrames.h"
#include "shell/BoardWait.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/WindowClose.h"
#include "type4a/Activation.h"

namespace {

// Twips are 1/1440 inch, so 15 of them make one pixel at 96 dpi. The sizes below are kept in twips
// and divided down in whole numbers: 14220 gives a width of 948 pixels, 17865 gives 1191 and 10440
// gives a height of 696.
constexpr int kTwipsPerPixel = 15;
constexpr int kLoadWidth = 14220 / kTwipsPerPixel;
constexpr int kNfcWidth = 17865 / kTwipsPerPixel;
constexpr int kLoadHeight = 10440 / kTwipsPerPixel;

// These two captions also hold the state of the expert toggle. ExpertFeaturesShown and
// cmdHIDECUSTOMER_Click compare the button text with them exactly, so the button must never show a
// third text.
constexpr const char* kHideFeatures = "HIDE FEATURES NOT DELIVERED TO CUSTOMER";
constexpr const char* kShowFeatures = "SHOW FEATURES NOT DELIVERED TO CUSTOMER";
// As with the expert toggle, cmdDetectGO2_Click reads the caption to learn which way to switch.
// Setting the text elsewhere changes what the next click does.
constexpr const char* kRfFieldOff = "RF field OFF";
constexpr const char* kRfFieldOn = "RF field ON";

// The RF field button's wait after the field is dropped, in yields.
constexpr long long kRfOffWaitYields = 1001LL * 101;

QPushButton* Button(const QString& caption, QWidget* parent)
{
    return new QPushButton(caption, parent);
}

// Zero switches a limit off: maxLength 0 keeps QLineEdit's own default limit, and chars 0 leaves
// the width to the layout. The two are independent, so Box(text, 0, 20, parent) is 20 characters
// wide but takes longer text. The width is measured with the letter D in the box's own font plus
// 14 pixels.
QLineEdit* Box(const QString& text, int maxLength, int chars, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (chars > 0)
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(chars, u'D')) + 14);
    return box;
}

QLabel* Label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// Builds a read-only grid that shows all its rows without scrolling. Both headers are hidden, so a
// caller that wants column titles has to write them into row 0, as layOutGrids does.
QTableWidget* StepGrid(int rows, int columns, QWidget* parent)
{
    auto* g = new QTableWidget(rows, columns, parent);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int rowHeight = g->fontMetrics().height() + 4;
    g->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The minimum is set along with the default size because a style may bring a larger minimum of
    // its own. Rows taller than rowHeight would no longer fit the fixed height worked out next.
    g->verticalHeader()->setMinimumSectionSize(rowHeight);
    // With a font height of 16, a row is 20 pixels and a grid of 10 rows is 204 pixels high. Rows
    // added later would fall outside this height, and the vertical scroll bar is switched off.
    g->setFixedHeight(rows * rowHeight + 4);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return g;
}

// A frame of the four data-rate options, "106k" marked.
QGroupBox* RateOptions(const char* caption, std::array<QRadioButton*, 4>& options, QWidget* parent)
{
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    auto* l = new QHBoxLayout(frame);
    const char* captions[] = {"106k", "212k", "424k", "848k"};
    // The position in the array carries the meaning of an option: GroupOf turns it into the button
    // id, and the data-rate handlers use that id as an index into kRateCodes. The captions must
    // therefore stay in the same order as kRateCodes.
    for (int i = 0; i < 4; ++i) {
        options[size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), frame);
        l->addWidget(options[size_t(i)]);
    }
    options[0]->setChecked(true);
    return frame;
}

// Gives each option its array position as id, which idClicked later hands to the handler as its
// index. The group belongs to owner. It does not own the buttons, which stay children of their
// frame.
template <size_t N>
QButtonGroup* GroupOf(const std::array<QRadioButton*, N>& options, QObject* owner)
{
    auto* group = new QButtonGroup(owner);
    for (size_t i = 0; i < N; ++i)
        group->addButton(options[i], int(i));
    return group;
}

// A button caption of several lines needs the height of its lines.
void FitLines(QPushButton* b, int lines)
{
    // The height follows the button's font: line spacing times the number of lines, plus 12
    // pixels. It is only a minimum, so a layout may still make the button taller.
    b->setMinimumHeight(lines * b->fontMetrics().lineSpacing() + 12);
}

}  // namespace

// The order of the steps matters. The link hooks are set first, then the controls are built and
// connected, then the block pane is created on the finished window, and Form_Load comes last
// because it uses all of them and already talks to the reader.
frmQA70NX_ZT52B_UI::frmQA70NX_ZT52B_UI(QWidget* parent)
    : QWidget(parent), log_(this), link_(tw::LinkWindow::frmQA70NX_ZT52B, &log_)
{
    setObjectName(tw::win::ZT52B);
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    // The hook looks up the text box when it is called, not here, so it may be set before
    // buildControls has created the box. By default the answers go to a hidden box. Form_Load and
    // DEMO_QA70NX_RF_OFF redirect them to the visible one for a single call.
    link_.showAnswer = [this](const QString& a) { txtAnswerFrame_temp->setText(a); };
    // Reads the two members at each call, so a rate picked later through the options is seen
    // without setting the hook again.
    link_.dataRates = [this] { return tw::DataRates{gIso14443A_request_dataRate, gIso14443A_answer_dataRate}; };
    buildControls();
    connectHandlers();
    // The pane may be null. The NFC page then stays empty, and for this reason each later use of
    // pane_ is guarded by a test.
    pane_ = type4a::CreateType4APane(*this, nfcPage);
    if (pane_) {
        auto* l = new QVBoxLayout(nfcPage);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(pane_->widget());
    }
    Form_Load();
}

// Form_Unload does its work only once, so this call does nothing when closing the window has
// already run it. The child controls it touches still exist here, because QWidget's destructor
// deletes them after this body.
frmQA70NX_ZT52B_UI::~frmQA70NX_ZT52B_UI()
{
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_ZT52B_UI::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    Framode = new QStackedWidget(this);
    iso14443aPage = buildIso14443aPage();
    // The NFC type 4A page scrolls where the block pane is larger than the window.
    nfcScroll_ = new QScrollArea(Framode);
    // Lets the page grow with the scroll area. Without it the page would keep its own size, and
    // widening the window would not give the pane more room.
    nfcScroll_->setWidgetResizable(true);
    nfcScroll_->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below takes ownership of the page.
    nfcPage = new QWidget;
    nfcPage->setObjectName(QStringLiteral("Framode_1"));
    nfcScroll_->setWidget(nfcPage);
    Framode->addWidget(iso14443aPage);
    Framode->addWidget(nfcScroll_);
    // Only the page shown sizes the window.
    connect(Framode, &QStackedWidget::currentChanged, this, [this](int index) {
        for (int i = 0; i < Framode->count(); ++i)
            Framode->widget(i)->setSizePolicy(i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                              i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    });
    // Both pages are added before the currentChanged connection is made, so the handler has not
    // run for the starting state. Page 0 keeps its normal policy, and the NFC page is set to
    // Ignored by hand here; otherwise its larger size would count in the stack until the first
    // switch.
    nfcScroll_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The stretch of 1 gives spare height to the pages, while the shared area below keeps the
    // height it asks for.
    root->addWidget(Framode, 1);
    root->addWidget(buildSharedArea());
}

// Builds the first page in two columns: single commands, answer analysis, activation and raw
// frames on the left, the complete procedures on the right. Expert controls are built here like
// the others and are only hidden afterwards, when Form_Load runs the toggle. Handlers are attached
// later in connectHandlers.
QWidget* frmQA70NX_ZT52B_UI::buildIso14443aPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Framode_0"));
    auto* cols = new QHBoxLayout(page);
    cols->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    cols->addLayout(left, 0);
    cols->addLayout(right, 1);

    auto* titleRow = new QHBoxLayout;
    lbl_title_ISO14443A = Label(QString(), page);
    QFont bold = lbl_title_ISO14443A->font();
    bold.setBold(true);
    lbl_title_ISO14443A->setFont(bold);
    // The starting caption means that the expert features are shown. This lets Form_Load call the
    // toggle once to hide them and change the caption to the other text.
    cmdHIDECUSTOMER = Button(QString::fromLatin1(kHideFeatures), page);
    titleRow->addWidget(lbl_title_ISO14443A);
    titleRow->addWidget(cmdHIDECUSTOMER);
    titleRow->addStretch();
    left->addLayout(titleRow);

    // ---- the single commands
    auto* commands = new QGroupBox(QStringLiteral(" ISO14443-A commands "), page);
    {
        auto* g = new QGridLayout(commands);
        g->setVerticalSpacing(3);
        cmd_ISO14443A_REQA = Button(QStringLiteral("SENS REQ  (REQA)"), commands);
        cmd_ISO14443A_REQA_Raw = Button(QStringLiteral("SENS REQ  (REQA)"), commands);
        cmd_ISO14443A_WUPA = Button(QStringLiteral("ALL REQ  (WUPA)"), commands);
        cmd_ISO14443A_HLTA = Button(QStringLiteral("SLP REQ  (HLTA)"), commands);
        cmd_ISO14443A_DESELECT = Button(QStringLiteral("DESELECT"), commands);
        chkloopOnREQA = new QCheckBox(QStringLiteral("loop"), commands);
        tw::LoopBox(chkloopOnREQA);
        ReqaProgressBar = new QProgressBar(commands);
        ReqaProgressBar->setRange(0, 20);
        ReqaProgressBar->setTextVisible(false);
        g->addWidget(cmd_ISO14443A_REQA, 0, 0);
        g->addWidget(cmd_ISO14443A_WUPA, 0, 1);
        g->addWidget(cmd_ISO14443A_HLTA, 0, 2);
        g->addWidget(cmd_ISO14443A_REQA_Raw, 1, 0);
        g->addWidget(chkloopOnREQA, 1, 1);
        g->addWidget(ReqaProgressBar, 1, 2);
        // The index counts from 0 and the captions from 1. One arg() call replaces both %1 marks,
        // so i = 0 gives "SDD REQ 1  (ANTICOL1)". Each column of the grid holds the two buttons of
        // one level.
        for (int i = 0; i < 3; ++i) {
            cmd_ISO14443A_Anticol[i] = Button(QStringLiteral("SDD REQ %1  (ANTICOL%1)").arg(i + 1), commands);
            cmd_ISO14443A_Select[i] = Button(QStringLiteral("SEL REQ %1  (SELECT%1)").arg(i + 1), commands);
            g->addWidget(cmd_ISO14443A_Anticol[i], 2, i);
            g->addWidget(cmd_ISO14443A_Select[i], 3, i);
        }
        auto* uidRow = new QHBoxLayout;
        uidRow->addWidget(Label(QStringLiteral("UID & BCC for SEL REQ : "), commands));
        txtUIDforSelect123 = Box(QString(), 16, 16, commands);
        uidRow->addWidget(txtUIDforSelect123);
        txtNVBforAnticol123 = Box(QStringLiteral("20"), 2, 2, commands);
        // This box is in no layout and is never shown by the code here. It only holds the value 20
        // as text and is deleted with its parent group.
        txtNVBforAnticol123->hide();
        uidRow->addStretch();
        g->addLayout(uidRow, 4, 0, 1, 2);
        g->addWidget(cmd_ISO14443A_DESELECT, 4, 2);
    }
    left->addWidget(commands);

    // ---- SENS_RES analysis
    fraSensResAnswer = new QGroupBox(QStringLiteral(" SENS REP answer"), page);
    {
        auto* g = new QGridLayout(fraSensResAnswer);
        g->setVerticalSpacing(1);
        // Places one caption and its value in a row and stores them as elements 0 and 1. The
        // design text is only a placeholder that shows the shape of the value before there is an
        // answer.
        auto pair = [&](std::array<QLabel*, 2>& l, const char* caption, const char* design, int row) {
            l[0] = Label(QString::fromLatin1(caption), fraSensResAnswer);
            l[1] = Label(QString::fromLatin1(design), fraSensResAnswer);
            g->addWidget(l[0], row, 0);
            g->addWidget(l[1], row, 1);
        };
        pair(lblSensRepFrame, "SENS REP frame = ", "XX XX", 0);
        pair(lblSensRepUID, "UID size [8:7] = ", "xx", 1);
        lblSensRepRFUbit[0] = Label(QStringLiteral("RFU size [6] = "), fraSensResAnswer);
        lblSensRepRFUbit[1] = Label(QStringLiteral("x"), fraSensResAnswer);
        lblSensRepRFUbit[2] = Label(QStringLiteral("bit frame anticollision [5:1] = "), fraSensResAnswer);
        g->addWidget(lblSensRepRFUbit[0], 2, 0);
        g->addWidget(lblSensRepRFUbit[1], 2, 1);
        // Two arrays point to the same label here: the caption of the anticollision bits is
        // reachable both as lblSensRepRFUbit[2] and as lblSensRepAnticolBits[0]. Changing it
        // through one name changes it for the other, and it goes into the grid only once.
        lblSensRepAnticolBits[0] = lblSensRepRFUbit[2];
        lblSensRepAnticolBits[1] = Label(QStringLiteral("xxxxx"), fraSensResAnswer);
        g->addWidget(lblSensRepRFUbit[2], 3, 0);
        g->addWidget(lblSensRepAnticolBits[1], 3, 1);
        pair(lblSensRepRFUbits, "RFU [16:9] = ", "xxxx", 4);
        // Each value holds the widest text it can show from the start, so a
        // new answer repaints its value and moves nothing around it.
        const std::array<QStringList, 5> longest = iso14443a::SensResTexts();
        // Values and texts are matched by position alone, so this list has to keep the order in
        // which iso14443a::SensResTexts() delivers its five lists. A swapped pair would reserve
        // the wrong width for both labels.
        const std::array<QLabel*, 5> values = {lblSensRepFrame[1], lblSensRepUID[1], lblSensRepRFUbit[1],
                                               lblSensRepAnticolBits[1], lblSensRepRFUbits[1]};
        for (size_t i = 0; i < values.size(); ++i) {
            tw::HoldWidestText(values[i], longest[i]);
            // An alignment on the cell keeps the label at its own size. Without it the grid would
            // stretch the label over the whole column.
            g->setAlignment(values[i], Qt::AlignLeft | Qt::AlignVCenter);
        }
        g->setColumnStretch(1, 1);
    }
    left->addWidget(fraSensResAnswer);

    // ---- RATS, PPS, DID
    auto* activation = new QGroupBox(QStringLiteral(" ISO14443-4 activation "), page);
    {
        auto* g = new QGridLayout(activation);
        g->setVerticalSpacing(3);
        cmd_ISO14443A_RATS = Button(QStringLiteral("RATS"), activation);
        // Starts at 4, in step with option 4 of the FSDI group that is marked further down.
        // Form_Load then runs optRatsFSDI_Click with the option that fits the reader.
        txtRATSparameter[0] = Box(QStringLiteral("4"), 1, 1, activation);
        txtRATSparameter[0]->setReadOnly(true);
        txtRATSparameter[1] = Box(QStringLiteral("0"), 1, 1, activation);
        auto* ratsRow = new QHBoxLayout;
        ratsRow->addWidget(Label(QStringLiteral("FSDI"), activation));
        ratsRow->addWidget(txtRATSparameter[0]);
        ratsRow->addWidget(Label(QStringLiteral("CID = Fill the DID value"), activation));
        ratsRow->addWidget(txtRATSparameter[1]);
        ratsRow->addWidget(Label(QStringLiteral("DID"), activation));
        txtDIDvalue[0] = Box(QStringLiteral("00"), 2, 2, activation);
        ratsRow->addWidget(txtDIDvalue[0]);
        ratsRow->addStretch();
        g->addWidget(cmd_ISO14443A_RATS, 0, 0);
        g->addLayout(ratsRow, 0, 1);

        cmd_ISO14443A_PPS = Button(QStringLiteral("PPS"), activation);
        txtPPScommand = Box(QStringLiteral("D0"), 2, 2, activation);
        txtPPS0parameter = Box(QStringLiteral("11"), 2, 2, activation);
        txtPPS1parameter[0] = Box(QStringLiteral("0"), 1, 1, activation);
        txtPPS1parameter[1] = Box(QStringLiteral("0"), 1, 1, activation);
        for (QLineEdit* b : {txtPPScommand, txtPPS0parameter, txtPPS1parameter[0], txtPPS1parameter[1]})
            b->setReadOnly(true);
        chkPPS1isTransmit = new QCheckBox(QStringLiteral("PPS1 is transmit"), activation);
        chkPPS1isTransmit->setChecked(true);
        auto* ppsRow = new QHBoxLayout;
        ppsRow->addWidget(Label(QStringLiteral("PPS"), activation));
        ppsRow->addWidget(txtPPScommand);
        ppsRow->addWidget(Label(QStringLiteral("PPS0"), activation));
        ppsRow->addWidget(txtPPS0parameter);
        ppsRow->addWidget(Label(QStringLiteral("PPS1"), activation));
        ppsRow->addWidget(txtPPS1parameter[0]);
        ppsRow->addWidget(txtPPS1parameter[1]);
        ppsRow->addWidget(chkPPS1isTransmit);
        ppsRow->addStretch();
        g->addWidget(cmd_ISO14443A_PPS, 1, 0);
        g->addLayout(ppsRow, 1, 1);

        // Expert controls: FSDI, DRI and DSI options, the RATS-answer button.
        FraRatsFSDI = new QGroupBox(QStringLiteral(" FSDI "), activation);
        // The ids run from 0 to 10 and equal the FSDI digit only up to 8. Id 9 stands for the
        // range 9 to E, and id 10 for F.
        fsdiGroup_ = new QButtonGroup(this);
        {
            auto* f = new QGridLayout(FraRatsFSDI);
            const char* captions[] = {"0(16)", "1(24)", "2(32)", "3(40)", "4(48)", "5(64)",
                                      "6(96)", "7(128)", "8(256)", "9 - E (>256)", "F(>256 && all DR)"};
            for (int i = 0; i < 11; ++i) {
                optRatsFSDI[i] = new QRadioButton(QString::fromLatin1(captions[i]), FraRatsFSDI);
                fsdiGroup_->addButton(optRatsFSDI[i], i);
                // Four options to a row: option 6 lands in row 1, column 2, and the last one,
                // option 10, in row 2, column 2.
                f->addWidget(optRatsFSDI[i], i / 4, i % 4);
            }
            optRatsFSDI[4]->setChecked(true);
        }
        g->addWidget(FraRatsFSDI, 2, 0, 1, 2);
        auto* pps1Row = new QHBoxLayout;
        lblPPS1DRI = Label(QStringLiteral("PPS1 DRI : "), activation);
        lblPPS1DSI = Label(QStringLiteral("PPS1 DSI : "), activation);
        FraDRI = RateOptions("     DRI   ", optDRI, activation);
        FraDSI = RateOptions("     DSI   ", optDSI, activation);
        driGroup_ = GroupOf(optDRI, this);
        dsiGroup_ = GroupOf(optDSI, this);
        for (auto* options : {&optDRI, &optDSI}) {
            QFont b = (*options)[0]->font();
            b.setBold(true);
            (*options)[0]->setFont(b);
        }
        pps1Row->addWidget(lblPPS1DRI);
        pps1Row->addWidget(FraDRI);
        pps1Row->addWidget(lblPPS1DSI);
        pps1Row->addWidget(FraDSI);
        g->addLayout(pps1Row, 3, 0, 1, 2);
        cmdShowRATSinterpretation = Button(QStringLiteral("Show RATS answer "), activation);
        g->addWidget(cmdShowRATSinterpretation, 4, 0);
        // The block pane's DID box and its frame: hidden from load on.
        FraDIDmanagement = new QWidget(activation);
        txtDIDvalue[1] = Box(QStringLiteral("00"), 2, 2, FraDIDmanagement);
        auto* didRow = new QHBoxLayout(FraDIDmanagement);
        didRow->setContentsMargins(0, 0, 0, 0);
        didRow->addWidget(txtDIDvalue[1]);
        g->addWidget(FraDIDmanagement, 4, 1);
    }
    left->addWidget(activation);

    // ---- raw frames
    auto* raw = new QGroupBox(QStringLiteral(" RF frame "), page);
    {
        auto* g = new QHBoxLayout(raw);
        txtSendRequestFrame = Box(QString(), 0, 0, raw);
        cmd_ISO14443A_SendFrame = Button(QStringLiteral("SEND RF frame"), raw);
        cmd_ISO14443A_SendFrame_NoCrc = Button(QStringLiteral("send rf frame (CRC calculated)"), raw);
        g->addWidget(txtSendRequestFrame, 1);
        g->addWidget(cmd_ISO14443A_SendFrame);
        g->addWidget(cmd_ISO14443A_SendFrame_NoCrc);
    }
    left->addWidget(raw);
    left->addStretch();

    // ---- anticollision processes
    FraAnticolRoutine = new QGroupBox(QStringLiteral(" Anticollision "), page);
    {
        auto* g = new QGridLayout(FraAnticolRoutine);
        g->setVerticalSpacing(3);
        cmd_ISO14443A_Anticol_Process_QA70NX =
            Button(QStringLiteral("One Tag Anticollision && Selection Process"), FraAnticolRoutine);
        cmd_ISO14443A_MultiTags_Process_QA70NX =
            Button(QStringLiteral("Multi Tags Anticollision Process"), FraAnticolRoutine);
        chkREQAorWUPA[0] = new QCheckBox(QStringLiteral("WUPA"), FraAnticolRoutine);
        chkLoopOnAnticol = new QCheckBox(QStringLiteral("Loop on Anticollision"), FraAnticolRoutine);
        tw::LoopBox(chkLoopOnAnticol);
        txtAnticolisionProcessUID = Box(QString(), 0, 20, FraAnticolRoutine);
        txtAnticolisionProcessUID->setReadOnly(true);
        // Row 0 of both grids is taken by the titles. That leaves nine rows for the steps of one
        // anticollision and, in the grid below, ten rows for tags.
        fgAnticolProcess = StepGrid(10, 3, FraAnticolRoutine);
        fgMultiTagsAnticolProcess = StepGrid(11, 2, FraAnticolRoutine);
        g->addWidget(cmd_ISO14443A_Anticol_Process_QA70NX, 0, 0);
        g->addWidget(chkREQAorWUPA[0], 0, 1);
        g->addWidget(chkLoopOnAnticol, 0, 2);
        g->addWidget(cmd_ISO14443A_MultiTags_Process_QA70NX, 1, 0);
        auto* uidRow = new QHBoxLayout;
        uidRow->addWidget(Label(QStringLiteral("UID"), FraAnticolRoutine));
        uidRow->addWidget(txtAnticolisionProcessUID);
        lblAnticolisionProcessOutcome = Label(QString(), FraAnticolRoutine);
        uidRow->addWidget(lblAnticolisionProcessOutcome);
        uidRow->addStretch();
        g->addLayout(uidRow, 2, 0, 1, 3);
        g->addWidget(fgAnticolProcess, 3, 0, 1, 3);
        g->addWidget(fgMultiTagsAnticolProcess, 4, 0, 1, 3);
        g->setColumnStretch(2, 1);
    }
    right->addWidget(FraAnticolRoutine);

    FraALLsequence = new QGroupBox(QStringLiteral(" ISO14443-A ANTICOLLISION, RATS, PPS "), page);
    {
        auto* g = new QGridLayout(FraALLsequence);
        // Created without text, because UpdateCompleteProcedureCaptions writes the caption during
        // Form_Load and again after each click on the RF or PPS box of this frame. The height for
        // four lines is reserved next, so the button does not depend on the caption being there.
        cmdIso14443ACompleteProcedure = Button(QString(), FraALLsequence);
        FitLines(cmdIso14443ACompleteProcedure, 4);
        chkREQAorWUPA[1] = new QCheckBox(QStringLiteral("WUPA"), FraALLsequence);
        chkWithPorOffOn[0] = new QCheckBox(QStringLiteral("with RF OFF ON"), FraALLsequence);
        chkWithPPS[0] = new QCheckBox(QStringLiteral("with PPS"), FraALLsequence);
        g->addWidget(cmdIso14443ACompleteProcedure, 0, 0, 3, 1);
        g->addWidget(chkWithPorOffOn[0], 0, 1);
        g->addWidget(chkWithPPS[0], 1, 1);
        g->addWidget(chkREQAorWUPA[1], 2, 1);
        g->setColumnStretch(0, 1);
    }
    right->addWidget(FraALLsequence);

    FraAnticolProcessOnSelectedUID = new QGroupBox(QStringLiteral(" Selected UID "), page);
    {
        auto* g = new QGridLayout(FraAnticolProcessOnSelectedUID);
        txtUIDtoSelectTag = Box(QString(), 20, 20, FraAnticolProcessOnSelectedUID);
        chkREQAorWUPA[2] = new QCheckBox(QStringLiteral("WUPA"), FraAnticolProcessOnSelectedUID);
        chkWithPorOffOn[1] = new QCheckBox(QStringLiteral("with RF OFF ON"), FraAnticolProcessOnSelectedUID);
        chkWithPPS[1] = new QCheckBox(QStringLiteral("with PPS"), FraAnticolProcessOnSelectedUID);
        cmdIso14443ACompleteProcedure_on_SelectedUID = Button(QString(), FraAnticolProcessOnSelectedUID);
        // The caption that Form_Load sets has three lines: the title, an empty line and "ON
        // SELECTED UID".
        FitLines(cmdIso14443ACompleteProcedure_on_SelectedUID, 3);
        auto* uidRow = new QHBoxLayout;
        uidRow->addWidget(Label(QStringLiteral("SELECTED UID"), FraAnticolProcessOnSelectedUID));
        uidRow->addWidget(txtUIDtoSelectTag);
        uidRow->addStretch();
        g->addLayout(uidRow, 0, 0, 1, 2);
        g->addWidget(cmdIso14443ACompleteProcedure_on_SelectedUID, 1, 0, 3, 1);
        g->addWidget(chkWithPorOffOn[1], 1, 1);
        g->addWidget(chkWithPPS[1], 2, 1);
        g->addWidget(chkREQAorWUPA[2], 3, 1);
        g->setColumnStretch(0, 1);
    }
    right->addWidget(FraAnticolProcessOnSelectedUID);
    right->addStretch();
    // setChecked does not emit clicked, so marking the boxes here would not run the caption
    // handlers even if they were connected. Form_Load sets the captions itself for this reason.
    for (int i = 0; i < 2; ++i) {
        chkWithPorOffOn[i]->setChecked(true);
        chkWithPPS[i]->setChecked(true);
    }
    return page;
}

// Builds the strip below the page stack, which stays visible whichever page is shown: frames, CRC,
// field button, data rates, pane buttons and, beside them, the log.
QWidget* frmQA70NX_ZT52B_UI::buildSharedArea()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("fraRFframes"));
    auto* cols = new QHBoxLayout(area);
    cols->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    cols->addLayout(g, 1);

    txtFrameName_ = Box(QString(), 0, 0, area);
    txt_ISO14443A_answer = Box(QString(), 0, 0, area);
    txtAnswerFrame_temp = Box(QString(), 0, 0, area);
    lblCRCresult = Label(QString(), area);
    // These fields take part as storage only: they are hidden and put in no layout. The element
    // type of the list is spelled out because it mixes line edits and a label, from which the
    // compiler could not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{txtFrameName_, txt_ISO14443A_answer, txtAnswerFrame_temp,
                                                       lblCRCresult})
        w->hide();
    lblrequest = Label(QStringLiteral("request"), area);
    lblanswer = Label(QStringLiteral("answer"), area);
    txtRequestFrame_ = Box(QString(), 0, 0, area);
    txtAnswerFrame_ = Box(QString(), 0, 0, area);
    g->addWidget(lblrequest, 0, 0);
    g->addWidget(txtRequestFrame_, 0, 1, 1, 4);
    g->addWidget(lblanswer, 1, 0);
    g->addWidget(txtAnswerFrame_, 1, 1, 1, 4);

    txtDataCRC = Box(QString(), 0, 12, area);
    calculCRC = Button(QStringLiteral("calcul CRC"), area);
    txtTimeForAnswer = Box(QString(), 0, 6, area);
    cmdDetectGO2 = Button(QString::fromLatin1(kRfFieldOff), area);
    auto* crcRow = new QHBoxLayout;
    crcRow->addWidget(Label(QStringLiteral("CRC_A of"), area));
    crcRow->addWidget(txtDataCRC);
    crcRow->addWidget(calculCRC);
    crcRow->addWidget(txtTimeForAnswer);
    crcRow->addStretch();
    crcRow->addWidget(cmdDetectGO2);
    g->addLayout(crcRow, 2, 0, 1, 5);

    FraDataRateSend = RateOptions("  REQUEST datarate  ", optIso14443AdataRateSend, area);
    FraDataRateRecv = RateOptions("  ANSWER datarate  ", optIso14443AdataRateRecv, area);
    sendGroup_ = GroupOf(optIso14443AdataRateSend, this);
    recvGroup_ = GroupOf(optIso14443AdataRateRecv, this);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(FraDataRateSend);
    rateRow->addWidget(FraDataRateRecv);
    rateRow->addStretch();
    g->addLayout(rateRow, 3, 0, 1, 5);

    auto* paneRow = new QHBoxLayout;
    // The third caption must stay the same as the text that cmdShowWindows_Click compares with;
    // that comparison decides whether the next click shows or hides the log.
    const char* paneCaptions[] = {"ISO14443-A ", "NFC TYPE 4A TAG", "show Log"};
    for (int i = 0; i < 3; ++i) {
        cmdShowWindows[i] = Button(QString::fromLatin1(paneCaptions[i]), area);
        paneRow->addWidget(cmdShowWindows[i]);
    }
    paneRow->addStretch();
    cmdStop = Button(QStringLiteral("stop"), area);
    tw::StopButton(cmdStop);
    paneRow->addWidget(cmdStop);
    g->addLayout(paneRow, 4, 0, 1, 5);

    auto* logCol = new QVBoxLayout;
    // The text widget comes from log_, which keeps writing to it. Here it is only placed into this
    // area and its height limited, so that an open log does not squeeze the pages.
    rtfZT52bScriptLogEdit = log_.pane();
    rtfZT52bScriptLogEdit->setParent(area);
    tw::KeepLogWidth(rtfZT52bScriptLogEdit);
    rtfZT52bScriptLogEdit->setMaximumHeight(150);
    cmdClearLog = Button(QStringLiteral("clear log"), area);
    cmdSaveLog = Button(QStringLiteral("save log"), area);
    auto* logButtons = new QHBoxLayout;
    logButtons->addWidget(cmdClearLog);
    logButtons->addWidget(cmdSaveLog);
    logButtons->addStretch();
    logCol->addWidget(rtfZT52bScriptLogEdit, 1);
    logCol->addLayout(logButtons);
    cols->addLayout(logCol, 1);
    return area;
}

// Runs once, after all the controls exist and before Form_Load. Most handlers hang on clicked or
// idClicked, which fire for the user's action but not when code marks an option, so setting up the
// controls sends nothing to the reader by accident.
void frmQA70NX_ZT52B_UI::connectHandlers()
{
    auto click = [this](QPushButton* b, void (frmQA70NX_ZT52B_UI::*handler)()) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    click(cmdHIDECUSTOMER, &frmQA70NX_ZT52B_UI::cmdHIDECUSTOMER_Click);
    // The lambdas copy i, so each button keeps its own index. A capture by reference would point
    // to a loop variable that is gone by the time of the click.
    for (int i = 0; i < 3; ++i) {
        connect(cmdShowWindows[i], &QPushButton::clicked, this, [this, i] { cmdShowWindows_Click(i); });
        connect(cmd_ISO14443A_Anticol[i], &QPushButton::clicked, this, [this, i] { cmd_ISO14443A_Anticol_Click(i); });
        connect(cmd_ISO14443A_Select[i], &QPushButton::clicked, this, [this, i] { cmd_ISO14443A_Select_Click(i); });
        connect(chkREQAorWUPA[i], &QCheckBox::clicked, this, [this, i] { chkREQAorWUPA_Click(i); });
    }
    click(cmdClearLog, &frmQA70NX_ZT52B_UI::cmdClearLog_Click);
    click(cmdSaveLog, &frmQA70NX_ZT52B_UI::cmdSaveLog_Click);
    click(cmdStop, &frmQA70NX_ZT52B_UI::cmdStop_Click);
    click(cmdDetectGO2, &frmQA70NX_ZT52B_UI::cmdDetectGO2_Click);
    click(cmd_ISO14443A_SendFrame, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_SendFrame_Click);
    click(cmd_ISO14443A_SendFrame_NoCrc, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_SendFrame_NoCrc_Click);
    click(calculCRC, &frmQA70NX_ZT52B_UI::calculCRC_Click);
    // A CRC worked out here and the log shown, hidden, cleared or saved never need the board.
    tw::WorksWhileBoardWaits({calculCRC, cmdShowWindows[2], cmdClearLog, cmdSaveLog});
    click(cmd_ISO14443A_REQA, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_REQA_Click);
    click(cmd_ISO14443A_REQA_Raw, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_REQA_Raw_Click);
    click(cmd_ISO14443A_WUPA, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_WUPA_Click);
    click(cmd_ISO14443A_HLTA, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_HLTA_Click);
    click(cmd_ISO14443A_DESELECT, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_DESELECT_Click);
    click(cmd_ISO14443A_Anticol_Process_QA70NX, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_Anticol_Process_QA70NX_Click);
    click(cmd_ISO14443A_MultiTags_Process_QA70NX,
          &frmQA70NX_ZT52B_UI::cmd_ISO14443A_MultiTags_Process_QA70NX_Click);
    click(cmdIso14443ACompleteProcedure, &frmQA70NX_ZT52B_UI::cmdIso14443ACompleteProcedure_Click);
    click(cmdIso14443ACompleteProcedure_on_SelectedUID,
          &frmQA70NX_ZT52B_UI::cmdIso14443ACompleteProcedure_on_SelectedUID_Click);
    click(cmd_ISO14443A_RATS, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_RATS_Click);
    click(cmd_ISO14443A_PPS, &frmQA70NX_ZT52B_UI::cmd_ISO14443A_PPS_Click);
    click(cmdShowRATSinterpretation, &frmQA70NX_ZT52B_UI::cmdShowRATSinterpretation_Click);
    connect(chkPPS1isTransmit, &QCheckBox::clicked, this, &frmQA70NX_ZT52B_UI::chkPPS1isTransmit_Click);
    connect(chkloopOnREQA, &QCheckBox::clicked, this, [this](bool on) { gboolLoopOnREQA = on; });
    for (int i = 0; i < 2; ++i) {
        connect(chkWithPorOffOn[i], &QCheckBox::clicked, this, [this, i] { UpdateCompleteProcedureCaptions(i); });
        connect(chkWithPPS[i], &QCheckBox::clicked, this, [this, i] { UpdateCompleteProcedureCaptions(i); });
    }
    // The ids given in GroupOf and in the FSDI loop arrive here as the handler's index.
    connect(fsdiGroup_, &QButtonGroup::idClicked, this, &frmQA70NX_ZT52B_UI::optRatsFSDI_Click);
    connect(driGroup_, &QButtonGroup::idClicked, this, &frmQA70NX_ZT52B_UI::optDRI_Click);
    connect(dsiGroup_, &QButtonGroup::idClicked, this, &frmQA70NX_ZT52B_UI::optDSI_Click);
    connect(sendGroup_, &QButtonGroup::idClicked, this, &frmQA70NX_ZT52B_UI::optIso14443AdataRateSend_Click);
    connect(recvGroup_, &QButtonGroup::idClicked, this, &frmQA70NX_ZT52B_UI::optIso14443AdataRateRecv_Click);
    connect(fgMultiTagsAnticolProcess, &QTableWidget::cellClicked, this,
            &frmQA70NX_ZT52B_UI::fgMultiTagsAnticolProcess_Click);
    // Hex boxes: keys filtered and colours set on leaving (eventFilter).
    for (QLineEdit* b : {txtSendRequestFrame, txtDataCRC, txtUIDforSelect123, txtUIDtoSelectTag, txtDIDvalue[0],
                         txtDIDvalue[1], txtRATSparameter[0], txtRATSparameter[1]})
        b->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Load and unload

void frmQA70NX_ZT52B_UI::layOutGrids()
{
    // The widths come out as 100 and 133 pixels here and 83 for the tag number below, since the
    // division drops the remainder. The last column of each grid stretches, so the width set for
    // it gives way to the space left.
    fgAnticolProcess->setColumnWidth(0, 1500 / kTwipsPerPixel);
    fgAnticolProcess->setColumnWidth(1, 2000 / kTwipsPerPixel);
    fgAnticolProcess->setColumnWidth(2, 2000 / kTwipsPerPixel);
    fgAnticolProcess->horizontalHeader()->setStretchLastSection(true);
    fgMultiTagsAnticolProcess->setColumnWidth(0, 1250 / kTwipsPerPixel);
    fgMultiTagsAnticolProcess->setColumnWidth(1, 2000 / kTwipsPerPixel);
    fgMultiTagsAnticolProcess->horizontalHeader()->setStretchLastSection(true);
    // clearContents deletes the cells but keeps the number of rows and columns. It takes the
    // titles in row 0 along, so they have to be written again after it.
    fgAnticolProcess->clearContents();
    gridRow(0, QStringLiteral(" "), QStringLiteral("request"), QStringLiteral("answer"));
    fgMultiTagsAnticolProcess->clearContents();
    fgMultiTagsAnticolProcess->setItem(0, 0, new QTableWidgetItem(QStringLiteral("TAG number")));
    fgMultiTagsAnticolProcess->setItem(0, 1, new QTableWidgetItem(QStringLiteral("UID")));
}

// Brings window, application state and reader to their starting point; the constructor calls it
// once. Controls and state come first, then the first page with a short reader selection, then the
// full configuration, then the frame size, and the block pane last, so that its Load finds
// everything else ready.
void frmQA70NX_ZT52B_UI::Form_Load()
{
    tw::AppState& app = tw::App();
    FraDIDmanagement->hide();
    app.gIso14443aModGain = QStringLiteral("DF");
    app.gIso14443aTimerW = QStringLiteral("5A");
    resize(kLoadWidth, kLoadHeight);
    app.gWinOpenZT52B = true;

    // Called as a function, not by a click: the caption built in is the "hide" one, so this call
    // hides the expert controls and leaves the "show" caption. It also reaches
    // pane_->ShowExpertControls(false) before pane_->Load() has run, so the pane has to cope with
    // that order. The toggle button itself is hidden right after.
    cmdHIDECUSTOMER_Click();
    cmdHIDECUSTOMER->hide();
    gboolLoopOnREQA = false;
    lbl_title_ISO14443A->setText(Reference() + QStringLiteral(" : ISO14443-A user interface"));
    UpdateCompleteProcedureCaptions(0);
    cmdIso14443ACompleteProcedure_on_SelectedUID->setText(
        QStringLiteral("ISO14443-A ANTICOLLISION, RATS, PPS\r\n\r\nON SELECTED UID"));
    cmdDetectGO2->setText(QString::fromLatin1(kRfFieldOff));

    log_.ClearLog();
    rtfZT52bScriptLogEdit->hide();
    cmdClearLog->hide();
    cmdSaveLog->hide();
    cmdStop->hide();
    gboolIso14443APaneShown = false;
    boolTagSelected = false;

    layOutGrids();
    FraAnticolProcessOnSelectedUID->hide();
    fgMultiTagsAnticolProcess->hide();
    QString mcu = app.gMcuRevision;
    // Without its dots, a revision such as 3.0.3 reads as 303, and the multi-tag button appears;
    // 3.0.2 gives 302 and keeps it hidden. Text that is empty or not a number converts to 0, which
    // hides the button as well.
    mcu.remove(u'.');
    cmd_ISO14443A_MultiTags_Process_QA70NX->setVisible(mcu.toInt() > 302);
    app.gLastAts.clear();

    // Set before the first reader call below, because the link's dataRates hook reads these two
    // members.
    gIso14443A_request_dataRate = tw::kRate106;
    gIso14443A_answer_dataRate = tw::kRate106;
    for (QPushButton* b : cmdShowWindows)
        b->hide();
    // Running the handler selects page 0, disables its button and configures the reader, all in
    // one path shared with a real click. It also sets gboolIso14443APaneShown, which was cleared
    // above.
    cmdShowWindows_Click(0);
    cmd_ISO14443A_Anticol_Process_QA70NX->show();
    FraDataRateSend->hide();
    FraDataRateRecv->hide();
    for (QPushButton* b : cmdShowWindows)
        b->show();
    lblrequest->setText(QStringLiteral("rf request"));
    lblanswer->setText(QStringLiteral("rf answer"));

    // The full reader configuration, its first answers in the answer box.
    link_.showAnswer = [this](const QString& a) { txtAnswerFrame_->setText(a); };
    link_.DEMO_QA70NX_A_select_iso14443A_COMPLET(tw::kRate106, tw::kRate106);
    // The hook goes back to the hidden box once the configuration is done. If it stayed on the
    // visible one, each later selection would overwrite the answer of the user's last command.
    link_.showAnswer = [this](const QString& a) { txtAnswerFrame_temp->setText(a); };

    // The frame-size option and the read length are chosen together. With long frames, option 8
    // (256 bytes by its caption) goes with reads of up to 246. Otherwise option 4 (48 bytes) goes
    // with 32. In both cases the read length stays below the frame size, and a change to one needs
    // a look at the other.
    if (tw::Type4ALongFrames()) {
        optRatsFSDI_Click(8);
        giMaxReadLength_ = 246;
    } else {
        optRatsFSDI_Click(4);
        giMaxReadLength_ = 32;
    }
    if (pane_)
        pane_->Load();
    // Controls hidden before the window is first shown: the layouts measure again.
    for (QWidget* w : findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
}

// Can be reached twice, from closeEvent and from the destructor, but acts only the first time. It
// ends the loops, resets the link to the reader, unloads the pane and then closes the NDEF window
// that depends on this one.
void frmQA70NX_ZT52B_UI::Form_Unload()
{
    if (unloaded_)
        return;
    // Set before the work begins, not after it, so that a call arriving while the steps below are
    // still running returns at once.
    unloaded_ = true;
    tw::AppState& app = tw::App();
    gboolLoopOnREQA = false;
    chkLoopOnAnticol->setChecked(false);
    tw::Reader().QA70NXDll_ResetSPI();
    tw::Reader().QA70NXDll_Echo();
    if (pane_)
        pane_->Unload();
    if (app.gWinOpenType4A) {
        // The flag is cleared before the window is closed, so code that runs during the close
        // already sees the NDEF window as not open.
        app.gWinOpenType4A = false;
        tw::Windows().close(tw::win::NdefType4A);
    }
    app.gAutoLoop = false;
    app.gWinOpenZT52B = false;
}

void frmQA70NX_ZT52B_UI::closeEvent(QCloseEvent* event)
{
    // The run under way ends after its current exchange.
    tw::CloseStoppingRun(this, event, {&busy_, [this] {
                                           // Both loop switches are cleared, the REQA flag and the
                                           // anticollision check box. Form_Unload, handed over as
                                           // the separate last step, clears them again for the
                                           // case where the window goes away without a close
                                           // event.
                                           gboolLoopOnREQA = false;
                                           chkLoopOnAnticol->setChecked(false);
                                       },
                                       [this] { Form_Unload(); }});
}

QString frmQA70NX_ZT52B_UI::Reference() const
{
    return tw::App().gProduct.Reference;
}

// ---------------------------------------------------------------------------
// Panes, expert features, enabled state, log

bool frmQA70NX_ZT52B_UI::ExpertFeaturesShown() const
{
    // The caption names what a click would do, so the offer to hide means that the features are
    // shown now.
    return cmdHIDECUSTOMER->text() == QLatin1String(kHideFeatures);
}

// Works out the new state from the caption, applies it to the expert controls of this window and
// of the pane, and writes the opposite caption last. A new expert control has to be added to this
// list, or it stays visible to everyone from load on.
void frmQA70NX_ZT52B_UI::cmdHIDECUSTOMER_Click()
{
    const bool show = cmdHIDECUSTOMER->text() == QLatin1String(kShowFeatures);
    for (QWidget* w : std::initializer_list<QWidget*>{
             chkLoopOnAnticol, FraDRI, FraDSI, lblPPS1DRI, lblPPS1DSI, FraRatsFSDI, cmdShowRATSinterpretation,
             FraDataRateSend, FraDataRateRecv, chkloopOnREQA, ReqaProgressBar, cmd_ISO14443A_REQA_Raw,
             cmd_ISO14443A_SendFrame_NoCrc})
        w->setVisible(show);
    if (pane_)
        pane_->ShowExpertControls(show);
    cmdHIDECUSTOMER->setText(QString::fromLatin1(show ? kHideFeatures : kShowFeatures));
}

// Index 0 and 1 switch the page and reconfigure the reader; index 2 only folds the log in or out
// and touches neither. Form_Load calls it directly with 0.
void frmQA70NX_ZT52B_UI::cmdShowWindows_Click(int index)
{
    switch (index) {
    case 0:
        gboolIso14443APaneShown = true;
        // The button of the page shown is disabled, which marks it as current and stops a second
        // click from configuring the reader again for nothing.
        cmdShowWindows[0]->setEnabled(false);
        cmdShowWindows[1]->setEnabled(true);
        cmdShowWindows[2]->setEnabled(true);
        Framode->setCurrentIndex(0);
        FraDataRateSend->hide();
        FraDataRateRecv->hide();
        // This page works at 106 in both directions whatever was chosen before. The members with
        // the chosen rates are left alone, so going back to the NFC page applies them again.
        DEMO_QA70NX_A_select_iso14443A(tw::kRate106, tw::kRate106);
        // Only the width belongs to the page: 948 pixels here and 1191 for the NFC page. The
        // height the user has set is kept.
        resize(kLoadWidth, height());
        break;
    case 1:
        gboolIso14443APaneShown = false;
        cmdShowWindows[1]->setEnabled(false);
        cmdShowWindows[0]->setEnabled(true);
        cmdShowWindows[2]->setEnabled(true);
        Framode->setCurrentIndex(1);
        // The data-rate frames are expert controls and also belong to this page alone, so both
        // conditions have to hold before they appear.
        FraDataRateSend->setVisible(ExpertFeaturesShown());
        FraDataRateRecv->setVisible(ExpertFeaturesShown());
        DEMO_QA70NX_A_select_NFC(gIso14443A_request_dataRate, gIso14443A_answer_dataRate);
        resize(kNfcWidth, height());
        break;
    case 2: {
        // The caption tells what the click should do, so it is read before it is changed. The log
        // pane and its two buttons share one state and are switched together.
        const bool show = cmdShowWindows[2]->text() == QLatin1String("show Log");
        rtfZT52bScriptLogEdit->setVisible(show);
        cmdClearLog->setVisible(show);
        cmdSaveLog->setVisible(show);
        cmdShowWindows[2]->setText(show ? QStringLiteral("hide Log") : QStringLiteral("show Log"));
        break;
    }
    default: break;
    }
}

// Commands switch the window off before they talk to the board and on again afterwards. Only
// switching on is held back inside a complete activation: with completeDepth_ at 1, an inner
// handler's EnableButtons(true) returns without effect, while EnableButtons(false) goes through.
// The outer procedure must bring the depth back to 0 before its own EnableButtons(true), or the
// window stays disabled.
void frmQA70NX_ZT52B_UI::EnableButtons(bool enabled)
{
    // Inside a complete activation the inner handlers leave the window disabled.
    if (enabled && completeDepth_ > 0)
        return;
    // The stop button, the two loop boxes, the pane buttons and the log buttons are not in this
    // list and keep their state during a command. That leaves the user a way to end a loop that is
    // running. Disabling a frame such as FraDRI also disables the options inside it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmd_ISO14443A_REQA_Raw, cmd_ISO14443A_REQA, cmd_ISO14443A_WUPA, cmd_ISO14443A_HLTA,
             cmd_ISO14443A_DESELECT, cmd_ISO14443A_Anticol[0], cmd_ISO14443A_Anticol[1], cmd_ISO14443A_Anticol[2],
             cmd_ISO14443A_Select[0], cmd_ISO14443A_Select[1], cmd_ISO14443A_Select[2], txtUIDforSelect123,
             cmd_ISO14443A_RATS, cmd_ISO14443A_PPS, cmdShowRATSinterpretation, txtRATSparameter[0],
             txtRATSparameter[1], txtDIDvalue[0], txtDIDvalue[1], txtPPScommand, txtPPS0parameter,
             txtPPS1parameter[0], txtPPS1parameter[1], chkPPS1isTransmit, cmd_ISO14443A_SendFrame,
             cmd_ISO14443A_SendFrame_NoCrc, cmd_ISO14443A_Anticol_Process_QA70NX, txtAnticolisionProcessUID,
             cmdIso14443ACompleteProcedure, chkREQAorWUPA[0], chkREQAorWUPA[1], chkREQAorWUPA[2], chkWithPPS[0],
             chkWithPPS[1], chkWithPorOffOn[0], chkWithPorOffOn[1], cmd_ISO14443A_MultiTags_Process_QA70NX,
             cmdIso14443ACompleteProcedure_on_SelectedUID, fgMultiTagsAnticolProcess, FraDRI, FraDSI, txtDataCRC,
             FraDataRateSend, FraDataRateRecv, calculCRC, cmdDetectGO2, FraDIDmanagement})
        w->setEnabled(enabled);
    if (pane_)
        pane_->EnableControls(enabled);
}

// The log never needs the board: these work while it waits inside a call. With no
// command running, the window's buttons stay off while the save asks and writes.
void frmQA70NX_ZT52B_UI::cmdClearLog_Click()
{
    log_.ClearLog();
}

void frmQA70NX_ZT52B_UI::cmdSaveLog_Click()
{
    const tw::FocusOnButton keep;  // its buttons go off: the focus stays on save log
    // While a command runs, the enabled state belongs to that command. Switching the buttons on
    // after the save would then open the window in the middle of an exchange, so both calls are
    // made only when nothing was running at the start. The answer is kept in a variable so that
    // the two calls stay paired.
    const bool alone = !busy_.busy();
    if (alone)
        EnableButtons(false);
    log_.SaveLog(this);
    if (alone)
        EnableButtons(true);
}

void frmQA70NX_ZT52B_UI::ShowStop(bool shown)
{
    cmdStop->setVisible(shown);
}

// Only leaves a request, once in the application state and once in busy_, and returns at once. The
// running command has to notice it and end by itself.
void frmQA70NX_ZT52B_UI::cmdStop_Click()
{
    tw::App().gStopRequested = true;
    busy_.RequestStop();
}

void frmQA70NX_ZT52B_UI::logLine(const QString& text)
{
    log_.EventLine(text);
}

// ---------------------------------------------------------------------------
// Reader link

int frmQA70NX_ZT52B_UI::DEMO_QA70NX_A_select_iso14443A(int iDataRateRequest, int iDataRateAnswer)
{
    // The three selecting wrappers return 0 whatever the reader did, so a caller cannot read
    // success from them. Answers arrive through the link's showAnswer hook. The rates are passed
    // on unchanged as the reader's rate codes, not as option indexes.
    link_.DEMO_QA70NX_A_select_iso14443A(iDataRateRequest, iDataRateAnswer);
    return 0;
}

int frmQA70NX_ZT52B_UI::DEMO_QA70NX_A_select_NFC(int iDataRateRequest, int iDataRateAnswer)
{
    link_.DEMO_QA70NX_A_select_NFC(iDataRateRequest, iDataRateAnswer);
    return 0;
}

int frmQA70NX_ZT52B_UI::DEMO_QA70NX_A_select_iso14443A_COMPLET(int iDataRateRequest, int iDataRateAnswer)
{
    link_.DEMO_QA70NX_A_select_iso14443A_COMPLET(iDataRateRequest, iDataRateAnswer);
    return 0;
}

// Unlike the wrappers above, this one hands back the link's own result.
int frmQA70NX_ZT52B_UI::DEMO_QA70NX_A_reconnect_iso14443A()
{
    return link_.DEMO_QA70NX_A_reconnect_iso14443A();
}

// Shows the answer to this one call in the visible answer box and then points the hook back to the
// hidden one, the same pattern as the configuration in Form_Load. Leaving out the last step would
// let later selections write into the visible box.
int frmQA70NX_ZT52B_UI::DEMO_QA70NX_RF_OFF()
{
    link_.showAnswer = [this](const QString& a) { txtAnswerFrame_->setText(a); };
    link_.DEMO_QA70NX_RF_OFF();
    link_.showAnswer = [this](const QString& a) { txtAnswerFrame_temp->setText(a); };
    return 0;
}

void frmQA70NX_ZT52B_UI::rfOffWait()
{
    DEMO_QA70NX_RF_OFF();
    // The argument counts yields, 1001 * 101 = 101101 of them, and not milliseconds, so the real
    // length of the wait depends on the machine. It gives the field time to drop before the caller
    // goes on.
    tw::WaitYields(kRfOffWaitYields);
}

// Switches the field on by selecting ISO14443-A at 106 in both directions, and off through
// rfOffWait. The caption is the only record of the state used here; it is changed after the reader
// call and written to the log with the same words.
void frmQA70NX_ZT52B_UI::cmdDetectGO2_Click()
{
    QString caption;
    if (cmdDetectGO2->text() == QLatin1String(kRfFieldOff)) {
        DEMO_QA70NX_A_select_iso14443A(tw::kRate106, tw::kRate106);
        caption = QString::fromLatin1(kRfFieldOn);
    } else {
        rfOffWait();
        caption = QString::fromLatin1(kRfFieldOff);
    }
    cmdDetectGO2->setText(caption);
    logLine(caption);
}

namespace {
// Ordered like the captions in RateOptions: index 0 is 106k and index 2 is 424k. Reordering one
// without the other would send a different rate from the one the user picked.
constexpr std::array<int, 4> kRateCodes = {tw::kRate106, tw::kRate212, tw::kRate424, tw::kRate848};
}

// Stores the rate for the request direction. On the ISO14443-A page that is all, since that page
// stays at 106. On the NFC page the reader is configured again at once, together with the answer
// rate in force: index 1 sends kRate212 for the request and leaves the answer rate as it was. An
// index outside the table changes nothing.
void frmQA70NX_ZT52B_UI::optIso14443AdataRateSend_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    gIso14443A_request_dataRate = kRateCodes[size_t(index)];
    if (!gboolIso14443APaneShown)
        DEMO_QA70NX_A_select_iso14443A(gIso14443A_request_dataRate, gIso14443A_answer_dataRate);
}

// The counterpart for the answer direction, with the same range check and the same rule about the
// page shown. The two directions may differ.
void frmQA70NX_ZT52B_UI::optIso14443AdataRateRecv_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    gIso14443A_answer_dataRate = kRateCodes[size_t(index)];
    if (!gboolIso14443APaneShown)
        DEMO_QA70NX_A_select_iso14443A(gIso14443A_request_dataRate, gIso14443A_answer_dataRate);
}

// ---------------------------------------------------------------------------
// Hex entry boxes

bool frmQA70NX_ZT52B_UI::eventFilter(QObject* watched, QEvent* event)
{
    // Events from an object that is not a line edit go straight to the base class, so the
    // comparisons below deal with boxes only.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows, and control characters up to 31, such as
        // backspace (8), pass through so that editing still works. Any other first character must
        // be a hex digit: G or a space beeps, and returning true keeps the key from reaching the
        // box.
        if (!text.isEmpty() && text.at(0).unicode() > 31 && !tw::IsHexDigit(text.at(0))) {
            QApplication::beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The DID and RATS boxes have handlers of their own, which get the position of the box in
        // its array. The other boxes share the general check below.
        if (box == txtDIDvalue[0] || box == txtDIDvalue[1])
            txtDIDvalue_LostFocus(box == txtDIDvalue[0] ? 0 : 1);
        else if (box == txtRATSparameter[0] || box == txtRATSparameter[1])
            txtRATSparameter_LostFocus(box == txtRATSparameter[0] ? 0 : 1);
        else {
            const QString t = box->text();
            // Two hex digits make one byte, so the text must have an even, nonzero length. "0A1B"
            // passes as two bytes, while "0A1" and an empty box count as bad.
            const bool bad = t.isEmpty() || t.size() % 2 != 0;
            QPalette p = box->palette();
            // The normal colour is taken from the window's palette and not from the box, whose own
            // text colour may still be red from an earlier check.
            p.setColor(QPalette::Text, bad ? Qt::red : palette().color(QPalette::Text));
            box->setPalette(p);
            // The CRC button follows its input box, so a calculation cannot be started from the
            // button on an empty or odd-length text that was just left.
            if (box == txtDataCRC)
                calculCRC->setEnabled(!bad);
        }
    }
    // Leaving a box is only observed, not consumed. The event goes on, so the line edit still does
    // its own work when it loses the focus, such as hiding the cursor.
    return QWidget::eventFilter(watched, event);
}
