#include "iso14443a/frmQA70NX_ISO14443A_UI.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedLayout>
#include <QStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "air/iso14443a/Iso14443aFrames.h"
#include "shell/BoardWait.h"
#include "shell/AppState.h"
#include "shell/Fonts.h"
#include "shell/GridColumns.h"
#include "shell/ListRows.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/MaskBox.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

namespace {

QLineEdit* Box(QWidget* parent, const QString& text = {}, int maxLength = 0, int width = 0)
{
    auto* b = new QLineEdit(text, parent);
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

QPushButton* Button(QWidget* parent, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// A value the console shows: read-only text without a frame, scrolled when
// longer than its room. A new value does not lay the window out again.
QLineEdit* Value(QWidget* parent)
{
    auto* v = new QLineEdit(parent);
    v->setReadOnly(true);
    v->setFrame(false);
    v->setFocusPolicy(Qt::ClickFocus);
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    v->setMinimumWidth(v->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    QPalette p = v->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    v->setPalette(p);
    tw::ShowStartOfValue(v);
    return v;
}

// Keeps a stacked layout's page on a panel while the panel is shown, on the
// other page while it is hidden: the panel is shown and hidden as any other.
class ShownInPlace : public QObject {
public:
    ShownInPlace(QStackedLayout* stack, QWidget* otherwise, QWidget* panel)
        : QObject(panel), stack_(stack), otherwise_(otherwise), panel_(panel)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == panel_ && event->type() == QEvent::ShowToParent)
            stack_->setCurrentWidget(panel_);
        else if (watched == panel_ && event->type() == QEvent::HideToParent && stack_->currentWidget() == panel_)
            stack_->setCurrentWidget(otherwise_);
        return false;
    }

private:
    QStackedLayout* stack_;
    QWidget* otherwise_;
    QWidget* panel_;
};

// Eight bit boxes, bit 7 first, in four rows from `row`: bits 7 and 6, 5 and 4,
// the three boxes without caption (3 to 1), then bit 0.
void PlaceBitBoxes(QGridLayout* g, int row, const std::array<QCheckBox*, 8>& boxes)
{
    g->addWidget(boxes[7], row, 0, 1, 2);
    g->addWidget(boxes[6], row + 1, 0);
    g->addWidget(boxes[5], row + 1, 1);
    g->addWidget(boxes[4], row + 2, 0);
    auto* unnamed = new QHBoxLayout;
    for (int i = 3; i >= 1; --i)
        unnamed->addWidget(boxes[i]);
    unnamed->addStretch();
    g->addLayout(unnamed, row + 2, 1);
    g->addWidget(boxes[0], row + 3, 0, 1, 2);
}

// The grid's columns hold whole what the two processes write, in the font they
// are drawn with: a step's name; a SELECT with its CRC_A (9 bytes); the
// reader's whole answer to an ANTICOLLISION (10 bytes: result code and length,
// the UID part and its BCC, the three trailer bytes). The grid is as wide as
// its columns: none scrolls out of view.
void SizeProcessGrid(QTableWidget* grid)
{
    // A blank and the frame's digits, the widest digit throughout.
    const auto frames = [](int bytes) {
        QStringList texts;
        for (const QChar c : QStringLiteral("0123456789ABCDEF"))
            texts << u' ' + QString(2 * bytes, c);
        return texts;
    };
    const QStringList names = {QStringLiteral("  ANTICOL 3"), QStringLiteral("  SELECT 3"), QStringLiteral("  WUP A"),
                               QStringLiteral("  REQ A")};
    tw::SizeColumns(grid, {0, 0, 0}, {names, frames(9), frames(10)});
    grid->setMinimumWidth(tw::CellsSize(grid).width());
}

}  // namespace

bool frmQA70NX_ISO14443A_UI::TopazMode() { return tw::App().gProduct.Reference == u"TOPAZ"; }

frmQA70NX_ISO14443A_UI::frmQA70NX_ISO14443A_UI(QWidget* parent)
    : QWidget(parent), log_(this), link_(tw::LinkWindow::frmQA70NX_ISO14443A_UI, &log_),
      // The console's lines: the page And the last page index, in four digits.
      memoryList_([](qint32 page) { return tw::HexFormat4(page); })
{
    setObjectName(QStringLiteral("frmQA70NX_ISO14443A_UI"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    buildControls();
    connectHandlers();
    link_.showRequest = [this](const QString& t) { txt_ISO14443A_request->setText(t); };
    link_.showAnswer = [this](const QString& t) { txt_ISO14443A_answer->setText(t); };
    link_.topazMode = [] { return TopazMode(); };
    Form_Load();
}

frmQA70NX_ISO14443A_UI::~frmQA70NX_ISO14443A_UI() = default;

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_ISO14443A_UI::buildControls()
{
    // The design's 8-point font: the console's many panels fit its load size.
    // Its fixed-pitch lists and boxes take their size from it as well.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(tw::WithWindowLineSpacing(small));
    auto* root = new QGridLayout(this);
    root->setSpacing(4);

    // Title and STOP.
    lbl_title_ISO14443A = Caption(this, QStringLiteral("ISO14443-A user interface"));
    QFont titleFont = lbl_title_ISO14443A->font();
    titleFont.setBold(true);
    lbl_title_ISO14443A->setFont(titleFont);
    // STOP comes and goes with every run: its place in the title row is kept
    // whether it shows or not, so the panels under the row stay where they are.
    auto* stopPlace = new QWidget(this);
    cmdStopCommand = Button(stopPlace, QStringLiteral("STOP"));
    tw::StopButton(cmdStopCommand);
    stopPlace->setFixedSize(cmdStopCommand->sizeHint());
    cmdStopCommand->setGeometry(QRect(QPoint(0, 0), stopPlace->size()));
    cmdStopCommand->hide();

    // Activation: wake-up, halt, cascade levels, Topaz, RATS and PPS.
    FraActivation = new QGroupBox(this);
    {
        auto* g = new QGridLayout(FraActivation);
        using W = frmQA70NX_ISO14443A_UI;
        // The ISO14443-A buttons and the Topaz ones share their cells: a mode shows one of each.
        struct ButtonPlace {
            QPushButton* W::*button;
            const char* caption;
            int row, column;
        };
        const auto placeButtons = [this, g](std::initializer_list<ButtonPlace> places) {
            for (const ButtonPlace& p : places) {
                this->*p.button = Button(FraActivation, QString::fromLatin1(p.caption));
                g->addWidget(this->*p.button, p.row, p.column);
            }
        };
        placeButtons({{&W::cmd_ISO14443A_REQA, "REQA", 0, 0},
                      {&W::cmd_ISO14443A_WUPA, "WUPA", 0, 1},
                      {&W::cmd_ISO14443A_HLTA, "HLTA", 0, 2},
                      {&W::cmd_ISO14443A_TOPAZ_REQA, "REQA", 0, 0},
                      {&W::cmd_ISO14443A_TOPAZ_RID, "RID", 0, 1}});
        static const char* anticol[] = {"Anticol1", "Anticol2", "Anticol 3"};
        for (int i = 0; i < 3; ++i) {
            cmd_ISO14443A_Anticol[i] = Button(FraActivation, QString::fromLatin1(anticol[i]));
            cmd_ISO14443A_Select[i] = Button(FraActivation, QStringLiteral("Select %1").arg(i + 1));
            g->addWidget(cmd_ISO14443A_Anticol[i], 1, i);
            g->addWidget(cmd_ISO14443A_Select[i], 2, i);
        }
        // Each box with its caption on its left.
        struct BoxPlace {
            QLabel* W::*caption;
            const char* captionText;
            QLineEdit* W::*box;
            const char* text;
            int maxLength, width;
            int row, column, columnSpan;
        };
        static const BoxPlace boxes[] = {
            {&W::lblAnticolArg, "NVB =", &W::txtISO14443A_Anticol_Arg, "20", 0, 40, 1, 3, 1},
            {&W::lblISO14443A_DataForSelect, "data for Select ", &W::txtUIDforSelect123, "", 0, 0, 3, 0, 4},
            {&W::lblHR0_TOPAZ, "HR0 =", &W::txtHR0_TOPAZ, "", 2, 40, 4, 0, 1},
            {&W::lblHR1_TOPAZ, "HR1 =", &W::txtHR1_TOPAZ, "", 2, 40, 4, 2, 1},
            {&W::lblUID_TOPAZ, "UID =", &W::txtUID_cmdSelect, "", 0, 0, 5, 0, 4},
        };
        for (const BoxPlace& p : boxes) {
            this->*p.caption = Caption(FraActivation, QString::fromLatin1(p.captionText));
            this->*p.box = Box(FraActivation, QString::fromLatin1(p.text), p.maxLength, p.width);
            g->addWidget(this->*p.caption, p.row, p.column);
            g->addWidget(this->*p.box, p.row, p.column + 1, 1, p.columnSpan);
        }
        lblUIDcollision_TOPAZ = Caption(FraActivation, QString());
        lblUIDcollision_TOPAZ->hide();
        g->addWidget(lblUIDcollision_TOPAZ, 6, 0, 1, 5);
        placeButtons({{&W::cmd_ISO14443A_TOPAZ_Write_E, "Write_E", 7, 0},
                      {&W::cmd_ISO14443A_TOPAZ_Write_NE, "Write_NE", 7, 1}});

        cmd_ISO14443A_RATS = Button(FraActivation, QStringLiteral("RATS"));
        txtRATS_parameter = Box(FraActivation, QStringLiteral("80"), 2, 40);
        cmd_ISO14443A_PPS = Button(FraActivation, QStringLiteral("PPS"));
        txtPPS_parameter[0] = Box(FraActivation, QStringLiteral("11"), 2, 40);
        txtPPS_parameter[1] = Box(FraActivation, QStringLiteral("00"), 2, 40);
        auto* rats = new QHBoxLayout;
        rats->addWidget(cmd_ISO14443A_RATS);
        rats->addWidget(txtRATS_parameter);
        rats->addSpacing(8);
        rats->addWidget(cmd_ISO14443A_PPS);
        rats->addWidget(txtPPS_parameter[0]);
        rats->addWidget(txtPPS_parameter[1]);
        rats->addStretch();
        g->addLayout(rats, 8, 0, 1, 5);
    }

    // Anticollision processes and the SENS_RES panel.
    FraAnticolRoutine = new QGroupBox(QStringLiteral("      ISO14443-A anticollision process      "), this);
    {
        auto* g = new QGridLayout(FraAnticolRoutine);
        cmd_ISO14443A_Anticol_Process = Button(FraAnticolRoutine, QStringLiteral("Anticollision Process"));
        cmd_ISO14443A_Anticol_Process_NEW =
            Button(FraAnticolRoutine, QStringLiteral("One Tag Anticollision && Selection Process"));
        chkREQAorWUPA = new QCheckBox(QStringLiteral("WUPA"), FraAnticolRoutine);
        fgAnticolProcess = new QTableWidget(8, 3, FraAnticolRoutine);
        fgAnticolProcess->setObjectName(QStringLiteral("fgAnticolProcess"));
        fgAnticolProcess->horizontalHeader()->hide();
        fgAnticolProcess->verticalHeader()->hide();
        fgAnticolProcess->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lblUID = Caption(FraAnticolRoutine, QStringLiteral("UID"));
        txtAnticolisionProcessUID = Box(FraAnticolRoutine);
        txtAnticolisionProcessUID->setReadOnly(true);
        // Frames in the fixed-pitch font of the memory list, a little smaller:
        // a column holds as many digits whichever they are, and a whole
        // answer to an ANTICOLLISION beside its request in the left column.
        QFont gridSize = small;
        gridSize.setPointSizeF(7.5);
        fgAnticolProcess->setFont(tw::CourierNew(gridSize));
        const int rowHeight = fgAnticolProcess->fontMetrics().height() + 2;
        fgAnticolProcess->verticalHeader()->setMinimumSectionSize(rowHeight);
        fgAnticolProcess->verticalHeader()->setDefaultSectionSize(rowHeight);
        fgAnticolProcess->setFixedHeight(8 * rowHeight + 2 * fgAnticolProcess->frameWidth());
        fgAnticolProcess->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fgAnticolProcess->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        SizeProcessGrid(fgAnticolProcess);
        // The UID found beside the process's own button.
        auto* process = new QHBoxLayout;
        process->addWidget(cmd_ISO14443A_Anticol_Process);
        process->addWidget(chkREQAorWUPA);
        process->addWidget(lblUID);
        process->addWidget(txtAnticolisionProcessUID, 1);
        txtAnticolisionProcessUID->setMinimumWidth(
            txtAnticolisionProcessUID->fontMetrics().horizontalAdvance(QStringLiteral("0123456789ABCD")) + 8);
        g->addLayout(process, 0, 0, 1, 3);
        g->addWidget(cmd_ISO14443A_Anticol_Process_NEW, 1, 0, 1, 3);
        g->addWidget(fgAnticolProcess, 2, 0, 1, 3);

        // The SENS_RES answer of the one-tag process stands with the response
        // analysis: the answers' decoded fields in one column.
        fraSensResAnswer = new QGroupBox(QStringLiteral(" SENS REP answer"), this);
        auto* s = new QGridLayout(fraSensResAnswer);
        static const char* titles[] = {"SENS REP frame = ", "UID size [8:7] = ", "RFU size [6] = ",
                                       "bit frame anticollision [5:1] = ", "RFU [16:9] = "};
        std::array<QLabel**, 5> values = {&lblSensRepFrame, &lblSensRepUID, &lblSensRepRFUbit,
                                          &lblSensRepAnticolBits, &lblSensRepRFUbits};
        static const char* rest[] = {"XX XX", "xx", "x", "xxxxx", "xxxx"};
        // Row, column, caption span and value span, in the width of the
        // analysis column: the frame and the RFU bit; the upper RFU field; the
        // UID size, whose value names the size in words, across the panel; the
        // anticollision bits, whose caption is long.
        static const int places[][4] = {{0, 0, 1, 1}, {2, 0, 1, 3}, {0, 2, 1, 1}, {3, 0, 2, 2}, {1, 0, 1, 1}};
        for (int i = 0; i < 5; ++i) {
            s->addWidget(Caption(fraSensResAnswer, QString::fromLatin1(titles[i])), places[i][0], places[i][1], 1,
                         places[i][2]);
            *values[i] = Caption(fraSensResAnswer, QString::fromLatin1(rest[i]));
            s->addWidget(*values[i], places[i][0], places[i][1] + places[i][2], 1, places[i][3]);
        }
        // Each value holds the widest text it can show from the start, so a new
        // answer repaints its value and moves nothing around it.
        const std::array<QStringList, 5> longest = iso14443a::SensResTexts();
        for (int i = 0; i < 5; ++i)
            tw::HoldWidestText(*values[i], longest[size_t(i)]);
        s->setColumnMinimumWidth(1, 48);
        s->setColumnStretch(3, 1);
    }

    // NFC type 2 tag: read, write, address boxes, memory list, write panel.
    FraISO14443Atype2 = new QGroupBox(QStringLiteral("  NFC TYPE 2 TAG  "), this);
    {
        auto* g = new QGridLayout(FraISO14443Atype2);
        cmd_ISO14443A_Read = Button(FraISO14443Atype2, QStringLiteral("Read"));
        cmd_ISO14443A_Read->setToolTip(QStringLiteral("Read Memory"));
        cmd_ISO14443A_Write = Button(FraISO14443Atype2, QStringLiteral("Write"));
        cmd_ISO14443A_Write_compatibility = Button(FraISO14443Atype2, QStringLiteral("Compatibility Write"));
        const QString writeTip =
            QStringLiteral("Write Enable Latch Sequence (if selected) + Page Write Operation Sequence");
        cmd_ISO14443A_Write->setToolTip(writeTip);
        cmd_ISO14443A_Write_compatibility->setToolTip(writeTip);
        FraAddressRow = new QGroupBox(QStringLiteral(" Block address "), FraISO14443Atype2);
        auto* a = new QHBoxLayout(FraAddressRow);
        for (int i = 0; i < 2; ++i) {
            txtUserAddress[i] = Box(FraAddressRow, QStringLiteral("00"), 2, 40);
            txtUserAddress[i]->setToolTip(QStringLiteral("enter here the Address to Write or Read from "));
            a->addWidget(txtUserAddress[i]);
        }
        lstReadView = iso15693::MemoryList::NewView(FraISO14443Atype2);
        lstReadView->setFont(tw::CourierNew(small));
        lstReadView->setToolTip(QStringLiteral("Use the arrow keys and PgUp-PgDwn keys to navigate in memory."));
        memoryList_.setList(lstReadView);
        lstReadView->installEventFilter(this);
        // A line whole ("0004   03 0D D1 01 ") beside the list's scroll bar.
        lstReadView->setMinimumWidth(lstReadView->fontMetrics().horizontalAdvance(QString(20, u'0'))
                                     + lstReadView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstReadView)
                                     + 2 * lstReadView->frameWidth());
        // Sixteen lines in view: the lines the paging keys move over.
        lstReadView->setFixedHeight(tw::ListHeightForRows(lstReadView, 16));
        // The sixteen lines beside the buttons and the address boxes.
        g->addWidget(lstReadView, 0, 0, 5, 1);
        g->addWidget(cmd_ISO14443A_Read, 0, 1);
        g->addWidget(cmd_ISO14443A_Write, 1, 1);
        g->addWidget(cmd_ISO14443A_Write_compatibility, 2, 1);
        g->addWidget(FraAddressRow, 3, 1);
        g->setRowStretch(4, 1);
        g->setColumnStretch(0, 1);

        fraPageWrite = new QGroupBox(QStringLiteral("Data in Page"), FraISO14443Atype2);
        auto* w = new QGridLayout(fraPageWrite);
        const QFont fixed = tw::CourierNew(small);
        for (int i = 0; i < 16; ++i) {
            PWData[i] = new QLineEdit(fraPageWrite);
            PWData[i]->setFont(fixed);
            PWData[i]->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QStringLiteral("00 00 00 00 ")) + 12);
            PWData[i]->hide();
            w->addWidget(PWData[i], i / 2, i % 2);  // two a row, in reading order
        }
        lblAutoFill = Caption(fraPageWrite, QStringLiteral("Fill with"));
        mskFillPage = tw::NewMaskBox(QStringLiteral(">HH;_"), fraPageWrite);
        mskFillPage->setFixedWidth(48);
        txtPageSize = Box(fraPageWrite, QStringLiteral("4"), 0, 40);
        txtPageSize->setReadOnly(true);
        cmdWriteUser = Button(fraPageWrite, QStringLiteral("Write"));
        cmdCancelWriteTest = Button(fraPageWrite, QStringLiteral("Cancel"));
        auto* fill = new QHBoxLayout;
        fill->addWidget(lblAutoFill);
        fill->addWidget(mskFillPage);
        fill->addWidget(txtPageSize);
        fill->addStretch();
        w->addLayout(fill, 8, 0, 1, 2);
        w->addWidget(cmdWriteUser, 9, 0);
        w->addWidget(cmdCancelWriteTest, 9, 1);
        // The rows stay together at the top of the room the panel is given.
        w->setRowStretch(10, 1);
        fraPageWrite->hide();
    }

    // NFC type 4 tag: one APDU in an I-block.
    FraSendAPDU = new QGroupBox(QStringLiteral("  NFC TYPE 4 TAG : send && receive APDU  "), this);
    {
        auto* g = new QGridLayout(FraSendAPDU);
        // The panel stands in a column: the request in two rows of fields
        // (the header bytes, then the data, LE and its CRC), the answer in one,
        // each field under its caption; the send row, the options and the examples.
        const auto fields = [this](std::initializer_list<std::pair<const char*, QLineEdit*>> boxes) {
            auto* f = new QGridLayout;
            int column = 0;
            for (const auto& [title, box] : boxes) {
                f->addWidget(Caption(FraSendAPDU, QString::fromLatin1(title)), 0, column);
                f->addWidget(box, 1, column++);
            }
            return f;
        };
        std::array<QLineEdit**, 10> request = {&txt_request_IBlock_PCB, &txt_request_IBlock_DID,
                                               &txt_request_IBlock_CLA, &txt_request_IBlock_INS,
                                               &txt_request_IBlock_P1,  &txt_request_IBlock_P2,
                                               &txt_request_IBlock_LC,  &txt_request_IBlock_data,
                                               &txt_request_IBlock_LE,  &txt_request_IBlock_CRC};
        for (int i = 0; i < 10; ++i)
            *request[i] = Box(FraSendAPDU, {}, 0, i == 7 ? 0 : (i == 9 ? 48 : 34));
        txt_request_IBlock_PCB->setText(QStringLiteral("02"));
        txt_request_IBlock_CRC->setText(QStringLiteral("35C0"));
        txt_request_IBlock_data->setMinimumWidth(120);
        std::array<QLineEdit**, 6> answer = {&txt_answer_IBlock_PCB, &txt_answer_IBlock_DID,
                                             &txt_answer_IBlock_Data, &txt_answer_IBlock_SW1,
                                             &txt_answer_IBlock_SW2, &txt_answer_IBlock_CRC};
        for (QLineEdit** box : answer) {
            *box = Box(FraSendAPDU);
            (*box)->setReadOnly(true);
        }
        for (QLineEdit* box : {txt_answer_IBlock_PCB, txt_answer_IBlock_DID, txt_answer_IBlock_SW1,
                               txt_answer_IBlock_SW2})
            box->setFixedWidth(34);
        txt_answer_IBlock_CRC->setFixedWidth(48);
        QGridLayout* header = fields({{"PCB", txt_request_IBlock_PCB}, {"(DID)", txt_request_IBlock_DID},
                                      {"CLA", txt_request_IBlock_CLA}, {"INS", txt_request_IBlock_INS},
                                      {"P1", txt_request_IBlock_P1}, {"P2", txt_request_IBlock_P2},
                                      {"LC", txt_request_IBlock_LC}});
        header->setColumnStretch(7, 1);
        QGridLayout* body = fields({{"DATA", txt_request_IBlock_data}, {"LE", txt_request_IBlock_LE},
                                    {"CRC", txt_request_IBlock_CRC}});
        body->setColumnStretch(0, 1);
        QGridLayout* reply = fields({{"PCB", txt_answer_IBlock_PCB}, {"(DID)", txt_answer_IBlock_DID},
                                     {"DATA", txt_answer_IBlock_Data}, {"SW1", txt_answer_IBlock_SW1},
                                     {"SW2", txt_answer_IBlock_SW2}, {"CRC", txt_answer_IBlock_CRC}});
        reply->setColumnStretch(2, 1);
        g->addWidget(Caption(FraSendAPDU, QStringLiteral("APDU")), 0, 0, Qt::AlignTop);
        g->addWidget(Caption(FraSendAPDU, QStringLiteral("request")), 0, 0, Qt::AlignBottom);
        g->addLayout(header, 0, 1);
        g->addLayout(body, 1, 1);
        g->addWidget(Caption(FraSendAPDU, QStringLiteral("answer")), 2, 0, Qt::AlignBottom);
        g->addLayout(reply, 2, 1);
        lblStatusWord = Value(FraSendAPDU);
        cmdSendReceive_Iblock = Button(FraSendAPDU, QStringLiteral("send APDU request"));
        cmd_Request_PCB_BlockNumber = Button(FraSendAPDU, QStringLiteral("0"));
        cmd_Request_PCB_BlockNumber->setFixedWidth(34);
        chkAutoFollowBlockNumber = new QCheckBox(QStringLiteral("auto follow BlockNumber"), FraSendAPDU);
        chkPcbField = new QCheckBox(QStringLiteral("optional DID"), FraSendAPDU);
        txtDIDvalue = Box(FraSendAPDU, QStringLiteral("00"), 2, 34);
        // The block number beside the send button; the DID and the answer's
        // status word under them.
        auto* send = new QHBoxLayout;
        send->addWidget(cmdSendReceive_Iblock);
        send->addWidget(cmd_Request_PCB_BlockNumber);
        send->addWidget(chkAutoFollowBlockNumber);
        send->addStretch();
        auto* options = new QHBoxLayout;
        options->addWidget(chkPcbField);
        options->addWidget(txtDIDvalue);
        options->addWidget(lblStatusWord, 1);
        g->addLayout(send, 3, 0, 1, 2);
        g->addLayout(options, 4, 0, 1, 2);
        auto* examples = new QGroupBox(QStringLiteral("   APDU examples   "), FraSendAPDU);
        auto* e = new QGridLayout(examples);
        static const char* presets[] = {"APDU test", "Select Application", "Select CC file (E103)",
                                        "Select NDEF file  (0001)", "read binary (5 bytes) ",
                                        "update binary (5 bytes)"};
        for (int i = 0; i < 6; ++i) {
            optAPDUexample[i] = new QRadioButton(QString::fromLatin1(presets[i]), examples);
            e->addWidget(optAPDUexample[i], i / 2, i % 2);
        }
        g->addWidget(examples, 5, 0, 1, 2);
        g->setColumnStretch(1, 1);
    }

    // NDEF of a type 2 tag.
    FraNDEFiso14443A = new QGroupBox(this);
    {
        auto* g = new QGridLayout(FraNDEFiso14443A);
        cmdReadNdefIso1443A = Button(FraNDEFiso14443A, QStringLiteral("Read NDEF"));
        txtNDEFmessage = new QTextEdit(FraNDEFiso14443A);
        txtNDEFmessage->setReadOnly(true);
        txtNDEFmessage->setAcceptRichText(false);
        // One line at least, so that the link's row fits in the column.
        txtNDEFmessage->setMinimumHeight(txtNDEFmessage->fontMetrics().lineSpacing() + 8);
        // At most six lines, so the room left goes to the memory list.
        txtNDEFmessage->setMaximumHeight(6 * txtNDEFmessage->fontMetrics().lineSpacing() + 8);
        lblDetectedUrl = Caption(FraNDEFiso14443A, QStringLiteral("URL : "));
        lblInternetLink = Value(FraNDEFiso14443A);
        lblDetectedUrl->hide();
        lblInternetLink->hide();
        // The button beside the message; the link's caption under them and
        // the link under it across the frame's width, so that a link of a
        // site's page reads whole, in rows the message gives up when a link
        // shows: a read that shows a link never makes the window larger.
        g->addWidget(cmdReadNdefIso1443A, 0, 0, Qt::AlignTop);
        g->addWidget(txtNDEFmessage, 0, 1);
        g->addWidget(lblDetectedUrl, 1, 0);
        g->addWidget(lblInternetLink, 2, 0, 1, 2);
        g->setColumnStretch(1, 1);
        g->setRowStretch(0, 1);
        g->setVerticalSpacing(2);
    }

    // Transmission flag.
    fraISO14443A_QA70NX_TransmissionFlag = new QGroupBox(QStringLiteral(" QA70NX ISO14443-A Transmission flag"), this);
    {
        auto* g = new QGridLayout(fraISO14443A_QA70NX_TransmissionFlag);
        g->addWidget(Caption(fraISO14443A_QA70NX_TransmissionFlag, QStringLiteral("Transmission Flag : ")), 0, 0);
        txt_ISO14443A_transFlag = Box(fraISO14443A_QA70NX_TransmissionFlag, QStringLiteral("00"), 2, 40);
        g->addWidget(txt_ISO14443A_transFlag, 0, 1);
        static const char* captions[] = {"nb of significant bits in last byte", "", "", "", "4 - RFU",
                                         "5 - append CRC", "6 - SplitFrame",
                                         "7 - RFU (use EOF instead of P for Topaz)"};
        for (int i = 7; i >= 0; --i) {
            chk_QA70NX_transmission_flag[i] =
                new QCheckBox(QString::fromLatin1(captions[i]), fraISO14443A_QA70NX_TransmissionFlag);
            chk_QA70NX_transmission_flag[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        PlaceBitBoxes(g, 1, chk_QA70NX_transmission_flag);
    }

    // Response analysis.
    fraISO14443A_answer_analysis = new QGroupBox(QStringLiteral(" QA70NX ISO14443-A Response analysis"), this);
    {
        auto* g = new QGridLayout(fraISO14443A_answer_analysis);
        static const char* captions[] = {"result code : ", "lenght : ", "data received from tag : ",
                                         "error status : ", "index of 1st byte (collision) : ",
                                         "index of 1st bit (collision) : "};
        // The result code and the length share the first row; the data
        // received takes the panel's width, on the row under its caption.
        for (int i = 0; i < 6; ++i) {
            lblISO14443A_answer_analysis[i] = Caption(fraISO14443A_answer_analysis, QString::fromLatin1(captions[i]));
            lblAnswerAnalysis[i] = Value(fraISO14443A_answer_analysis);
        }
        auto* code = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            code->addWidget(lblISO14443A_answer_analysis[i]);
            code->addWidget(lblAnswerAnalysis[i], 1);
        }
        g->addLayout(code, 0, 0, 1, 2);
        g->addWidget(lblISO14443A_answer_analysis[2], 1, 0);
        // Room for a READ's sixteen bytes and their CRC.
        lblAnswerAnalysis[2]->setMinimumWidth(
            lblAnswerAnalysis[2]->fontMetrics().horizontalAdvance(QStringLiteral("0123456789ABCDEF").repeated(3).left(36))
            + 8);
        g->addWidget(lblAnswerAnalysis[2], 2, 0, 1, 2);
        for (int i = 3; i < 6; ++i) {
            g->addWidget(lblISO14443A_answer_analysis[i], i, 0);
            g->addWidget(lblAnswerAnalysis[i], i, 1);
        }
        g->setColumnStretch(1, 1);
        static const char* bits[] = {"nb significant bits for 1st byte ", "", "", "", "parity error",
                                     "CRC error", "RFU", "collision detected"};
        for (int i = 7; i >= 0; --i) {
            chk_respflag[i] = new QCheckBox(QString::fromLatin1(bits[i]), fraISO14443A_answer_analysis);
            chk_respflag[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        PlaceBitBoxes(g, 6, chk_respflag);
    }

    // Raw frame, request and answer.
    auto* raw = new QGroupBox(this);
    {
        auto* g = new QGridLayout(raw);
        txt_ISO14443A_AnyFrame = Box(raw);
        cmd_ISO14443A_SendFrame = Button(raw, QStringLiteral("Send any frame"));
        txt_ISO14443A_request = Box(raw);
        txt_ISO14443A_answer = Box(raw);
        g->addWidget(txt_ISO14443A_AnyFrame, 0, 0, 1, 2);
        g->addWidget(cmd_ISO14443A_SendFrame, 0, 2);
        g->addWidget(Caption(raw, QStringLiteral("request =")), 1, 0);
        g->addWidget(txt_ISO14443A_request, 1, 1, 1, 2);
        g->addWidget(Caption(raw, QStringLiteral("answer =")), 2, 0);
        g->addWidget(txt_ISO14443A_answer, 2, 1, 1, 2);
    }

    // Log.
    FraLog = new QGroupBox(this);
    {
        auto* g = new QGridLayout(FraLog);
        rtfISO14443ALogEdit = log_.pane();
        rtfISO14443ALogEdit->setParent(FraLog);
        txtRequestFrame = Box(FraLog);
        txtAnswerFrame = Box(FraLog);
        txtFrameName = Box(FraLog);
        cmdClearLog = Button(FraLog, QStringLiteral("Clear Log"));
        cmdSaveLog = Button(FraLog, QStringLiteral("Save Log"));
        // A log is saved or cleared beside the board: at once, while it waits too.
        tw::WorksWhileBoardWaits({cmdSaveLog, cmdClearLog});
        cmdRFpor = Button(FraLog, QStringLiteral("RF POR"));
        // Eight lines of log, each a block read's request and answer whole;
        // the request and answer boxes, the frame's name and the three
        // buttons in one row under it.
        tw::KeepLogLines(rtfISO14443ALogEdit);
        tw::KeepLogWidth(rtfISO14443ALogEdit);
        auto* row = new QHBoxLayout;
        row->addWidget(Caption(FraLog, QStringLiteral("request")));
        row->addWidget(txtRequestFrame, 1);
        row->addWidget(Caption(FraLog, QStringLiteral("answer")));
        row->addWidget(txtAnswerFrame, 1);
        row->addWidget(txtFrameName, 1);
        // The buttons as wide as their captions: the boxes take the rest.
        for (QPushButton* b : {cmdClearLog, cmdSaveLog, cmdRFpor}) {
            b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
            row->addWidget(b);
        }
        g->addWidget(rtfISO14443ALogEdit, 0, 0);
        g->addLayout(row, 1, 0);
        g->setRowStretch(0, 1);
        for (QLineEdit* box : {txtRequestFrame, txtAnswerFrame, txtFrameName})
            box->setMinimumWidth(60);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(lbl_title_ISO14443A);
    top->addStretch();
    top->addWidget(cmdStopCommand->parentWidget());
    // Three columns: the card's activation, anticollision and APDU; the
    // title and STOP over the type 2 tag, its NDEF and the raw frame; the
    // flag, the response analysis and the SENS_RES answer. The log lies
    // under the two on the right, as wide as a block read's lines.
    auto* left = new QVBoxLayout;
    left->addWidget(FraActivation);
    left->addWidget(FraAnticolRoutine);
    left->addWidget(FraSendAPDU);
    // The room to spare stays under the panels, which keep their size.
    left->addStretch(1);
    // Under the type 2 tag, the NDEF and raw-frame panels, or "Data in Page"
    // in their place while it is open (the console waits for its Write or
    // Cancel meanwhile), so the memory list keeps its sixteen lines.
    auto* underType2 = new QWidget(this);
    auto* stack = new QStackedLayout(underType2);
    auto* panels = new QWidget(underType2);
    {
        auto* v = new QVBoxLayout(panels);
        v->addWidget(FraNDEFiso14443A, 1);
        v->addWidget(raw);
    }
    stack->addWidget(panels);
    if (TopazMode()) {
        // The Topaz console's column under its commands is free: "Data in
        // Page" opens there, under the Write_E and Write_NE that open it, with
        // room for a block of single bytes.
        fraPageWrite->setParent(this);
        left->insertWidget(1, fraPageWrite);
    } else {
        fraPageWrite->setParent(underType2);
        stack->addWidget(fraPageWrite);
        fraPageWrite->installEventFilter(new ShownInPlace(stack, panels, fraPageWrite));
    }
    auto* middle = new QVBoxLayout;
    middle->addLayout(top);
    middle->addWidget(FraISO14443Atype2);
    middle->addWidget(underType2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(fraISO14443A_QA70NX_TransmissionFlag);
    right->addWidget(fraISO14443A_answer_analysis);
    right->addWidget(fraSensResAnswer);
    right->addStretch();
    root->addLayout(left, 0, 0, 2, 1);
    root->addLayout(middle, 0, 1);
    root->addLayout(right, 0, 2);
    root->addWidget(FraLog, 1, 1, 1, 2);
    root->setRowStretch(0, 1);
    root->setColumnStretch(1, 1);
    root->setColumnStretch(2, 1);

    // Keys and focus of the hex boxes.
    QList<QWidget*> filtered = {txtUIDforSelect123, txtUID_cmdSelect, txt_ISO14443A_transFlag,
                                txt_ISO14443A_AnyFrame, txtRATS_parameter, txtPPS_parameter[0],
                                txtPPS_parameter[1], txtUserAddress[0], txtUserAddress[1],
                                txt_request_IBlock_PCB, txt_request_IBlock_DID, txt_request_IBlock_CLA,
                                txt_request_IBlock_INS, txt_request_IBlock_P1, txt_request_IBlock_P2,
                                txt_request_IBlock_LC, txt_request_IBlock_data, txt_request_IBlock_LE,
                                txtDIDvalue, mskFillPage};
    for (QWidget* w : filtered)
        w->installEventFilter(this);

    // Requests and answers shown by the commands keep their start in view.
    for (QLineEdit* box : {txt_ISO14443A_request, txt_ISO14443A_answer, txtRequestFrame, txtAnswerFrame})
        connect(box, &QLineEdit::textChanged, box, [box] {
            if (!box->hasFocus())
                box->setCursorPosition(0);
        });

    // Tight margins, so the panels fit the load size; the window never shrinks
    // below what its panels need (the frame scrolls then).
    for (QLayout* l : findChildren<QLayout*>()) {
        // A layout inside another adds no margin of its own.
        const int margin = l->parent() && l->parent()->isWidgetType() ? 4 : 0;
        l->setContentsMargins(margin, margin, margin, margin);
        l->setSpacing(3);
    }
    root->setSizeConstraint(QLayout::SetMinimumSize);
}

void frmQA70NX_ISO14443A_UI::connectHandlers()
{
    auto click = [this](QPushButton* b, void (frmQA70NX_ISO14443A_UI::*handler)()) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    using W = frmQA70NX_ISO14443A_UI;
    click(cmdClearLog, &W::cmdClearLog_Click);
    click(cmdSaveLog, &W::cmdSaveLog_Click);
    click(cmdRFpor, &W::cmdRFpor_Click);
    click(cmdStopCommand, &W::cmdStopCommand_Click);
    click(cmd_ISO14443A_SendFrame, &W::cmd_ISO14443A_SendFrame_Click);
    click(cmd_ISO14443A_REQA, &W::cmd_ISO14443A_REQA_Click);
    click(cmd_ISO14443A_WUPA, &W::cmd_ISO14443A_WUPA_Click);
    click(cmd_ISO14443A_HLTA, &W::cmd_ISO14443A_HLTA_Click);
    for (int i = 0; i < 3; ++i) {
        connect(cmd_ISO14443A_Anticol[i], &QPushButton::clicked, this, [this, i] { cmd_ISO14443A_Anticol_Click(i); });
        connect(cmd_ISO14443A_Select[i], &QPushButton::clicked, this, [this, i] { cmd_ISO14443A_Select_Click(i); });
    }
    click(cmd_ISO14443A_Anticol_Process, &W::cmd_ISO14443A_Anticol_Process_Click);
    click(cmd_ISO14443A_Anticol_Process_NEW, &W::cmd_ISO14443A_Anticol_Process_NEW_Click);
    click(cmd_ISO14443A_RATS, &W::cmd_ISO14443A_RATS_Click);
    click(cmd_ISO14443A_PPS, &W::cmd_ISO14443A_PPS_Click);
    click(cmd_ISO14443A_TOPAZ_REQA, &W::cmd_ISO14443A_TOPAZ_REQA_Click);
    click(cmd_ISO14443A_TOPAZ_RID, &W::cmd_ISO14443A_TOPAZ_RID_Click);
    click(cmd_ISO14443A_TOPAZ_Write_E, &W::cmd_ISO14443A_TOPAZ_Write_E_Click);
    click(cmd_ISO14443A_TOPAZ_Write_NE, &W::cmd_ISO14443A_TOPAZ_Write_NE_Click);
    // A UID the user types names one tag again.
    connect(txtUID_cmdSelect, &QLineEdit::textEdited, this, [this] { showTopazCollision(false); });
    click(cmd_ISO14443A_Read, &W::cmd_ISO14443A_Read_Click);
    click(cmd_ISO14443A_Write, &W::cmd_ISO14443A_Write_Click);
    click(cmd_ISO14443A_Write_compatibility, &W::cmd_ISO14443A_Write_compatibility_Click);
    click(cmdWriteUser, &W::cmdWriteUser_Click);
    click(cmdCancelWriteTest, &W::cmdCancelWriteTest_Click);
    click(cmdSendReceive_Iblock, &W::cmdSendReceive_Iblock_Click);
    click(cmd_Request_PCB_BlockNumber, &W::cmd_Request_PCB_BlockNumber_Click);
    click(cmdReadNdefIso1443A, &W::cmdReadNdefIso1443A_Click);
    connect(chkPcbField, &QCheckBox::toggled, this, [this](bool) { chkPcbField_Click(); });
    for (int i = 0; i < 6; ++i)
        connect(optAPDUexample[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optAPDUexample_Click(i);
        });
    connect(lstReadView, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { lstReadView_DblClick(); });
}

namespace {

void SetTextColour(QLineEdit* box, bool red)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, red ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
    box->setPalette(p);
}

// Two hex digits of the low byte of a box's value; "00" for an empty box or
// pasted text that is no hex number.
QString LowByteText(const QString& text)
{
    bool ok = false;
    const qint32 v = tw::HexValue(text.trimmed(), &ok);
    return tw::HexFormatN(ok ? (v & 0xFF) : 0, 2);
}

}  // namespace

bool frmQA70NX_ISO14443A_UI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstReadView) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int code = iso15693::MemoryList::PagingKeyCode(static_cast<QKeyEvent*>(event)->key());
        if (code == 0)
            return false;
        const qint32 top = tw::App().gReadViewTop;
        lstReadView_KeyDown(code);
        // A key that moved the sixteen lines has done its work; any other is the list's.
        return tw::App().gReadViewTop != top;
    }
    if (event->type() == QEvent::KeyPress && watched != mskFillPage) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).unicode() >= 32) {
            if (!tw::IsHexDigit(text.at(0))) {
                QApplication::beep();
                return true;
            }
            if (watched == txt_ISO14443A_AnyFrame) {
                // The colour of the text once the digit is in: red while it holds no whole bytes.
                SetTextColour(txt_ISO14443A_AnyFrame, txt_ISO14443A_AnyFrame->text().size() % 2 == 0);
                cmd_ISO14443A_SendFrame->setEnabled(true);
            }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (box == txt_ISO14443A_AnyFrame) {
            const qsizetype n = box->text().size();
            SetTextColour(box, n == 0 || n % 2 == 1);
            cmd_ISO14443A_SendFrame->setEnabled(true);
        } else if (box == txt_ISO14443A_transFlag) {
            if (!box->text().isEmpty())
                box->setText(LowByteText(box->text()));
        } else if (box == txtRATS_parameter || box == txtPPS_parameter[0] || box == txtPPS_parameter[1]) {
            box->setText(LowByteText(box->text()));
        } else if (box == txtUserAddress[0]) {
            txtUserAddress_LostFocus(0);
        } else if (box == txtUserAddress[1]) {
            txtUserAddress_LostFocus(1);
        } else if (box == txtDIDvalue) {
            txtDIDvalue_LostFocus();
        } else if (box == mskFillPage) {
            mskFillPage_LostFocus();
        } else if (box == txt_request_IBlock_data) {
            box->setText(tw::RemoveBlanks(box->text()));
            SetTextColour(box, box->text().size() % 2 == 1);
            QFont f = box->font();
            f.setPointSize(box->text().size() <= 16 ? 10 : 8);
            box->setFont(f);
            UpdateIBlockRequestCRC();
        } else if (box != txtUIDforSelect123 && box != txtUID_cmdSelect) {
            UpdateIBlockRequestCRC();  // the other APDU request boxes
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQA70NX_ISO14443A_UI::closeEvent(QCloseEvent* event)
{
    tw::CloseStoppingRun(this, event, {&busy_, [] { tw::App().gStopRequested = true; },
                                       [] { tw::WaitYields(1); }});   // the unload's one yield
}

// ---------------------------------------------------------------------------
// Load, modes, RF POR, STOP, log

void frmQA70NX_ISO14443A_UI::Form_Load()
{
    tw::AppState& app = tw::App();
    app.gScriptLoop = false;
    move(7, 7);
    resize(kLoadWidth, kLoadHeight);

    log_.ClearLog();
    app.gAddressBytes = 1;
    lstReadView->clear();
    app.gReadViewTop = 1;

    // The start box holds as many digits as the memory's page numbers need.
    const int digits = iso14443a::StartAddressDigits(app.gMemorySizeBytes);
    txtUserAddress[0]->setMaxLength(digits);
    txtUserAddress[0]->setText(QString(digits, u'0'));
    txtUserAddress[1]->setText(tw::HexFormatN(app.gLastPageIndex, txtUserAddress[1]->maxLength()));

    const bool topaz = TopazMode();
    FraSendAPDU->setVisible(!topaz);
    lbl_title_ISO14443A->setText(topaz ? QStringLiteral("TOPAZ user interface")
                                       : QStringLiteral("ISO14443-A user interface"));
    echo();
    if (topaz)
        link_.DEMO_QA70NX_A_select_iso14443A_TOPAZ();
    else
        link_.DEMO_QA70NX_A_select_iso14443A();
    showMode();

    SizeProcessGrid(fgAnticolProcess);
    clearGrid();
    txt_ISO14443A_request->clear();
    txt_ISO14443A_answer->clear();
}

// The echo check of the load: a failed first echo, or one that is not "5500",
// is tried once more.
void frmQA70NX_ISO14443A_UI::echo()
{
    auto once = [this] {
        const tw::ReaderResult r = tw::WithReconnect([] { return tw::Reader().QA70NXDll_Echo(); },
                                                     [this] { return reconnect(TopazMode()); });
        txt_ISO14443A_answer->setText(r.answer);
        log_.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), r.answer);
        return r;
    };
    const tw::ReaderResult first = once();
    if (first.status != 0) {
        tw::WaitYields(1);
        once();
    } else {
        if (!first.answer.startsWith(u"5500"))
            once();
        tw::WaitYields(1);
    }
}

// The reconnect of the mode the window runs in: Topaz selects its own protocol again.
int frmQA70NX_ISO14443A_UI::reconnect(bool topaz)
{
    return topaz ? link_.DEMO_QA70NX_A_reconnect_iso14443A_TOPAZ() : link_.DEMO_QA70NX_A_reconnect_iso14443A();
}

void frmQA70NX_ISO14443A_UI::showMode()
{
    const bool topaz = TopazMode();
    for (QWidget* w : std::initializer_list<QWidget*>{
             FraSendAPDU, FraAnticolRoutine, fraSensResAnswer, cmd_ISO14443A_REQA, cmd_ISO14443A_WUPA,
             cmd_ISO14443A_HLTA,
             cmd_ISO14443A_Anticol[0], cmd_ISO14443A_Anticol[1], cmd_ISO14443A_Anticol[2],
             cmd_ISO14443A_Select[0], cmd_ISO14443A_Select[1], cmd_ISO14443A_Select[2], cmd_ISO14443A_Write,
             cmd_ISO14443A_Write_compatibility, lblISO14443A_DataForSelect, txtUIDforSelect123, lblAnticolArg,
             txtISO14443A_Anticol_Arg, lblISO14443A_answer_analysis[3], lblISO14443A_answer_analysis[4],
             lblISO14443A_answer_analysis[5], lblAnswerAnalysis[3], lblAnswerAnalysis[4], lblAnswerAnalysis[5]})
        w->setVisible(!topaz);
    for (QCheckBox* c : chk_respflag)
        c->setVisible(!topaz);
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmd_ISO14443A_TOPAZ_REQA, cmd_ISO14443A_TOPAZ_RID, lblHR0_TOPAZ, txtHR0_TOPAZ, lblHR1_TOPAZ,
             txtHR1_TOPAZ, lblUID_TOPAZ, txtUID_cmdSelect, cmd_ISO14443A_TOPAZ_Write_E,
             cmd_ISO14443A_TOPAZ_Write_NE})
        w->setVisible(topaz);
    // The Topaz column keeps the collision line's room, so that a RID that
    // collides moves none of the commands under it.
    QSizePolicy policy = lblUIDcollision_TOPAZ->sizePolicy();
    policy.setRetainSizeWhenHidden(topaz);
    lblUIDcollision_TOPAZ->setSizePolicy(policy);
}

void frmQA70NX_ISO14443A_UI::RF_POR()
{
    // Field off, 40 ms for the tags to lose their power, the mode's protocol again.
    link_.POR_ResetSet_HF2RF();
}

void frmQA70NX_ISO14443A_UI::cmdStopCommand_Click()
{
    // EnableConsoleButtons clears the flag, so it comes first.
    EnableConsoleButtons(true);
    // The read being stopped keeps the addresses it started from: its address
    // boxes come back on, read-only until it ends.
    if (busy_.busy())
        setAddressBoxesLocked(true);
    tw::App().gStopRequested = true;
    cmdStopCommand->hide();
}

void frmQA70NX_ISO14443A_UI::EnableConsoleButtons(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmd_ISO14443A_Read, cmd_ISO14443A_Write, cmd_ISO14443A_Write_compatibility,
             cmd_ISO14443A_TOPAZ_Write_E, cmd_ISO14443A_TOPAZ_Write_NE, cmd_ISO14443A_Anticol[0],
             cmd_ISO14443A_Anticol[1], cmd_ISO14443A_Anticol[2], cmd_ISO14443A_Select[0], cmd_ISO14443A_Select[1],
             cmd_ISO14443A_Select[2], cmd_ISO14443A_REQA, cmd_ISO14443A_WUPA, cmd_ISO14443A_HLTA,
             cmd_ISO14443A_SendFrame, txtUID_cmdSelect, txtUserAddress[0], txtUserAddress[1],
             txt_ISO14443A_AnyFrame, cmdSaveLog, cmdClearLog, cmd_ISO14443A_Anticol_Process, cmdRFpor})
        w->setEnabled(enabled);
    tw::App().gStopRequested = false;
}

void frmQA70NX_ISO14443A_UI::cmdClearLog_Click() { log_.ClearLog(); }

void frmQA70NX_ISO14443A_UI::cmdSaveLog_Click()
{
    if (log_.isEmpty())
        return;
    tw::BusyCursor pointer;
    log_.SaveLog(this);
}
