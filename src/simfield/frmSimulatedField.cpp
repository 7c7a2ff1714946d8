#include "simfield/frmSimulatedField.h"

#include "simfield/FollowRule.h"

#include "shell/SaveFile.h"
#include "shell/ConnectionStatus.h"
#include "shell/Detection.h"
#include "shell/Dialogs.h"
#include "shell/AppState.h"
#include "shell/UsageFiles.h"

#include "RegularFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("Simulated field");
// A host-to-reader transfer is a demonstration of the mailbox, not a bulk copy.
constexpr size_t kMostHostFileBytes = 64 * 1024;

const QString kFieldFileFilter = QStringLiteral("Field file (*.json)|*.json|All files (*.*)|*.*");

// What the host can send, as the fast-transfer demos take it: the function code of its
// frames and acknowledge (07 makes the reader show the data as a picture).
struct HostSendKind {
    const char* caption;
    const char* function;
    const char* named;   // how the host file line names it
    const char* filter;  // the file dialog's
};
const HostSendKind kHostSendKinds[] = {
    {"a data file (H2R Data transfer)", "0A", "data", "All files (*.*)|*.*"},
    {"a picture (H2R Image transfer)", "07", "a picture",
     "JPEG picture (*.jpg;*.jpeg)|*.jpg;*.jpeg|All files (*.*)|*.*"},
};

// A JPEG file starts with its start-of-image marker.
bool IsJpeg(const QByteArray& data) { return data.startsWith("\xFF\xD8"); }

// What a tag's state says of its host's file under way: frames still to put or unread in
// the mailbox, or all given and the reader's CRC awaited.
struct HostFile {
    QString named;  // as the line names it
    qint64 bytes = 0;
    qint64 frames = 0;
    qint64 read = 0;       // frames the reader has read
    bool untaken = false;  // a frame still to put, waiting to be put or unread in the mailbox
    qint64 lost = 0;       // the first frame a switch of the mailbox emptied away unread (0: none)
};

std::optional<HostFile> HostFileOf(const QJsonObject& state)
{
    const QJsonObject host = state.value(QStringLiteral("host")).toObject();
    const QJsonObject sending = host.value(QStringLiteral("sending")).toObject();
    if (sending.isEmpty())
        return std::nullopt;
    HostFile f;
    f.named = QStringLiteral("a file");
    for (const HostSendKind& k : kHostSendKinds)
        if (sending.value(QStringLiteral("function")).toString() == QLatin1String(k.function))
            f.named = QLatin1String(k.named);
    f.bytes = sending.value(QStringLiteral("data")).toString().size() / 2;
    const qint64 frameSize = std::max(1, sending.value(QStringLiteral("frameSize")).toInt(243));
    f.frames = (f.bytes + frameSize - 1) / frameSize;
    const qint64 next = sending.value(QStringLiteral("next")).toInteger(1);
    // The host counts a frame when the reader has read it to its end, not when it puts the
    // next one: a frame the mailbox emptied away or gave back unread is none the reader took.
    f.read = sending.value(QStringLiteral("read")).toInteger(0);
    f.lost = sending.value(QStringLiteral("lost")).toInteger(0);
    f.untaken = next <= f.frames || sending.value(QStringLiteral("unread")).toInteger(0) > 0 ||
                host.contains(QStringLiteral("waiting"));
    return f;
}

// The line of a host's file under way, from its tag's state; empty when it sends none.
QString HostFileLine(const QString& tagId, const QJsonObject& state)
{
    const std::optional<HostFile> f = HostFileOf(state);
    if (!f)
        return {};
    QString line;
    if (f->untaken)
        line = QStringLiteral("The host of %1 sends %2 (%3 bytes), not yet taken: the reader has read %4 of its %5 frames")
                   .arg(tagId, f->named)
                   .arg(f->bytes)
                   .arg(f->read)
                   .arg(f->frames);
    else if (f->read >= f->frames)
        return QStringLiteral("The host of %1 sent %2 (%3 bytes): the reader took every frame, the host waits for its "
                              "CRC")
            .arg(tagId, f->named)
            .arg(f->bytes);
    else
        line = QStringLiteral("The host of %1 sent %2 (%3 bytes): the reader has read %4 of its %5 frames, the host "
                              "waits for its CRC")
                   .arg(tagId, f->named)
                   .arg(f->bytes)
                   .arg(f->read)
                   .arg(f->frames);
    // The reader's reader-to-host demos switch the mailbox off and on in their set-up, which
    // empties it: a host frame that lay there unread is gone, and the file with it.
    if (f->lost > 0)
        line += QStringLiteral("; its frame %1 was lost at the mailbox's switch before the reader read it: the file "
                               "must be sent again")
                    .arg(f->lost);
    return line;
}

// The file the desk was last saved to, with the board's load it was saved
// from: until another field is loaded, the desk stands in that file (a field
// window opened again names it too).
struct SavedDesk {
    int fieldLoads = -1;
    QString path;
};
SavedDesk& LastSave()
{
    static SavedDesk saved;
    return saved;
}

// How messages name a field file: a delivered one by its name, any other by its path.
QString ShownFieldFile(const QString& path)
{
    const QFileInfo info(path);
    return QFileInfo(info.absolutePath()).canonicalFilePath() == QFileInfo(frmSimulatedField::DataFolder()).canonicalFilePath()
               ? info.fileName()
               : QDir::toNativeSeparators(info.absoluteFilePath());
}

// The chip the user chose at start, or none yet.
QString ChosenChip()
{
    const tw::AppState& app = tw::App();
    if (!app.gChipChosen)
        return {};
    return app.gChipIsQA70NX ? QStringLiteral("QA70NX") : app.gChipIsQB70NX ? QStringLiteral("QB70NX")
                                                                              : QStringLiteral("QC70NX");
}

// The board's name as the detection names it, from what its hardware answers.
QString BoardNameOf(const QJsonObject& boardState, QString* hardware)
{
    if (!tw::DecodeHardwareText(boardState.value(QStringLiteral("hardwareAnswer")).toString(), hardware))
        return {};
    return frmQA70NX_Detection::BoardNameOf(*hardware);
}

// The box's entry for a desk that came from no file: the board refused the
// file it was to start with, found none, or was given its desk as text.
const QString kNoFieldFile = QStringLiteral("none");

}  // namespace

frmSimulatedField::frmSimulatedField(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    lstDesk = new QTableWidget(0, 5, this);
    lstDesk->setObjectName(QStringLiteral("lstDesk"));
    lstDesk->setHorizontalHeaderLabels({QStringLiteral("on the antenna"), QStringLiteral("Family"),
                                        QStringLiteral("Product"), QStringLiteral("UID"), QStringLiteral("Holds")});
    lstDesk->verticalHeader()->setVisible(false);
    lstDesk->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDesk->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDesk->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDesk->horizontalHeader()->setStretchLastSection(true);
    lstDesk->setToolTip(QStringLiteral("Double-click a tag to lay it alone on the antenna"));
    layout->addWidget(lstDesk, 1);

    lblOutsideReader = new QLabel(this);
    lblOutsideReader->setObjectName(QStringLiteral("lblOutsideReader"));
    lblOutsideReader->setWordWrap(true);
    layout->addWidget(lblOutsideReader);

    chkFollow = new QCheckBox(QStringLiteral("Follow the window opened"), this);
    chkFollow->setObjectName(QStringLiteral("chkFollow"));
    chkFollow->setChecked(simfield::FollowRule::Instance().enabled());
    layout->addWidget(chkFollow);

    lblBoard = new QLabel(this);
    lblBoard->setObjectName(QStringLiteral("lblBoard"));
    lblBoard->setWordWrap(true);
    lblBoard->setStyleSheet(QStringLiteral("color: red"));
    lblBoard->hide();
    layout->addWidget(lblBoard);

    lblLastRequest = new QLabel(this);
    lblLastRequest->setObjectName(QStringLiteral("lblLastRequest"));
    layout->addWidget(lblLastRequest);
    lblFollow = new QLabel(simfield::FollowRule::Instance().lastAction(), this);
    lblFollow->setObjectName(QStringLiteral("lblFollow"));
    lblFollow->setWordWrap(true);
    layout->addWidget(lblFollow);

    auto* files = new QHBoxLayout;
    files->addWidget(new QLabel(QStringLiteral("Field file"), this));
    cboFieldFile = new QComboBox(this);
    cboFieldFile->setObjectName(QStringLiteral("cboFieldFile"));
    // A file of the user's is named with its folder: the box keeps the width
    // of the row, not of the longest path.
    cboFieldFile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboFieldFile->setMinimumContentsLength(16);
    files->addWidget(cboFieldFile, 1);
    cmdLoadField = new QPushButton(QStringLiteral("Load"), this);
    cmdLoadField->setObjectName(QStringLiteral("cmdLoadField"));
    files->addWidget(cmdLoadField);
    cmdOpenField = new QPushButton(QStringLiteral("Open a field file..."), this);
    cmdOpenField->setObjectName(QStringLiteral("cmdOpenField"));
    files->addWidget(cmdOpenField);
    cmdSaveDesk = new QPushButton(QStringLiteral("Save the desk..."), this);
    cmdSaveDesk->setObjectName(QStringLiteral("cmdSaveDesk"));
    files->addWidget(cmdSaveDesk);
    layout->addLayout(files);

    lblHostFile = new QLabel(this);
    lblHostFile->setObjectName(QStringLiteral("lblHostFile"));
    lblHostFile->setWordWrap(true);
    layout->addWidget(lblHostFile);

    auto* board = new QHBoxLayout;
    cmdHostSendFile = new QPushButton(QStringLiteral("Host sends a file to the reader..."), this);
    cmdHostSendFile->setObjectName(QStringLiteral("cmdHostSendFile"));
    board->addWidget(cmdHostSendFile);
    cboHostSends = new QComboBox(this);
    cboHostSends->setObjectName(QStringLiteral("cboHostSends"));
    for (const HostSendKind& k : kHostSendKinds)
        cboHostSends->addItem(QLatin1String(k.caption));
    cboHostSends->setToolTip(QStringLiteral("What the host sends: the demo its frames are for"));
    board->addWidget(cboHostSends);
    cmdHostWithdraw = new QPushButton(QStringLiteral("Withdraw the host's file"), this);
    cmdHostWithdraw->setObjectName(QStringLiteral("cmdHostWithdraw"));
    board->addWidget(cmdHostWithdraw);
    board->addStretch(1);
    cmdUsb = new QPushButton(QStringLiteral("Unplug USB"), this);
    cmdUsb->setObjectName(QStringLiteral("cmdUsb"));
    board->addWidget(cmdUsb);
    layout->addLayout(board);

    connect(chkFollow, &QCheckBox::toggled, this, [](bool on) { simfield::FollowRule::Instance().setEnabled(on); });
    connect(cmdLoadField, &QPushButton::clicked, this, &frmSimulatedField::cmdLoadField_Click);
    connect(cboFieldFile, &QComboBox::currentIndexChanged, this, &frmSimulatedField::updateButtons);
    connect(cmdOpenField, &QPushButton::clicked, this, &frmSimulatedField::cmdOpenField_Click);
    connect(cmdSaveDesk, &QPushButton::clicked, this, &frmSimulatedField::cmdSaveDesk_Click);
    connect(cmdHostSendFile, &QPushButton::clicked, this, &frmSimulatedField::cmdHostSendFile_Click);
    connect(cmdHostWithdraw, &QPushButton::clicked, this, &frmSimulatedField::cmdHostWithdraw_Click);
    connect(cmdUsb, &QPushButton::clicked, this, &frmSimulatedField::cmdUsb_Click);
    connect(lstDesk, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { lstDesk_DoubleClick(row); });
    connect(lstDesk, &QTableWidget::itemChanged, this, &frmSimulatedField::lstDesk_ItemChanged);
    connect(lstDesk, &QTableWidget::itemSelectionChanged, this, &frmSimulatedField::updateButtons);
    connect(&simfield::FollowRule::Instance(), &simfield::FollowRule::applied, this, [this](const QString& action) {
        lblFollow->setText(action);
        RefreshLive();
    });

    Refresh();

    // The line follows the exchanges of the other windows as they happen.
    live_ = new QTimer(this);
    live_->setInterval(250);
    connect(live_, &QTimer::timeout, this, &frmSimulatedField::RefreshLive);
    live_->start();

    resize(760, 460);
}

QString frmSimulatedField::DataFolder() { return tw::ProgramFolder() + QStringLiteral("/data"); }

QStringList frmSimulatedField::FieldFiles()
{
    return QDir(DataFolder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

QString frmSimulatedField::DeskFile()
{
    const QJsonObject state = simfield::SimBoard::BoardState();
    const int loads = state.value(QStringLiteral("fieldLoads")).toInt(-1);
    if (loads >= 0 && LastSave().fieldLoads == loads)
        return LastSave().path;
    return state.value(QStringLiteral("fieldFile")).toString();
}

void frmSimulatedField::showDeskFile()
{
    const QString desk = DeskFile();
    if (desk == shownDeskFile_ && cboFieldFile->count() > 0)
        return;
    shownDeskFile_ = desk;
    const QString deskCanonical = QFileInfo(desk).canonicalFilePath();
    cboFieldFile->clear();
    int current = -1;
    for (const QString& name : FieldFiles()) {
        const QString path = DataFolder() + u'/' + name;
        cboFieldFile->addItem(name, path);
        cboFieldFile->setItemData(cboFieldFile->count() - 1, QDir::toNativeSeparators(path), Qt::ToolTipRole);
        if (!deskCanonical.isEmpty() && QFileInfo(path).canonicalFilePath() == deskCanonical)
            current = cboFieldFile->count() - 1;
    }
    if (!desk.isEmpty() && current < 0) {
        const QFileInfo info(desk);
        cboFieldFile->insertItem(0, QStringLiteral("%1 in %2").arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())),
                                 info.absoluteFilePath());
        cboFieldFile->setItemData(0, QDir::toNativeSeparators(info.absoluteFilePath()), Qt::ToolTipRole);
        current = 0;
    }
    // A desk that came from no file (the file named at start refused, or none
    // found) is named as none, never as a file it did not come from.
    if (current < 0) {
        cboFieldFile->insertItem(0, kNoFieldFile, QString());
        cboFieldFile->setItemData(0, QStringLiteral("The desk came from no field file"), Qt::ToolTipRole);
        current = 0;
    }
    cboFieldFile->setCurrentIndex(current);
}

namespace {

// Where the board's desk stands: a new load, or a change of the loaded one.
QPair<int, qint64> DeskMarkOf(const QJsonObject& boardState)
{
    return {boardState.value(QStringLiteral("fieldLoads")).toInt(-1),
            boardState.value(QStringLiteral("deskChanges")).toInteger(-1)};
}

// The cell shows the text; a cell that shows it already is left alone.
// True when the cell was set.
bool ShowCell(QTableWidget* table, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = table->item(row, column)) {
        if (item->text() == text)
            return false;
        item->setText(text);
        return true;
    }
    table->setItem(row, column, new QTableWidgetItem(text));
    return true;
}

}  // namespace

bool frmSimulatedField::showOnAntenna(int row, bool on)
{
    QTableWidgetItem* box = lstDesk->item(row, kAntennaColumn);
    if (!box) {
        box = new QTableWidgetItem;
        box->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        lstDesk->setItem(row, kAntennaColumn, box);
        return true;
    }
    const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
    if (box->checkState() == state)
        return false;
    box->setCheckState(state);
    return true;
}

void frmSimulatedField::Refresh()
{
    deskMark_ = DeskMarkOf(simfield::SimBoard::BoardState());
    desk_ = simfield::SimBoard::Desk();
    filling_ = true;
    // Rows that stay as they were are not set again: a large desk read again
    // after one tag came or went sets that row, not every row.
    const bool reshaped = lstDesk->rowCount() != desk_.size();
    lstDesk->setRowCount(static_cast<int>(desk_.size()));
    for (int r = 0; r < desk_.size(); ++r) {
        const simfield::DeskTag& t = desk_[r];
        bool written = showOnAntenna(r, t.onAntenna);
        const QString family = t.type == t.protocol ? t.type : t.type + QStringLiteral(" (") + t.protocol + u')';
        const QStringList cells{family, t.product, t.id, t.holds};
        for (int c = 0; c < cells.size(); ++c)
            written |= ShowCell(lstDesk, r, c + 1, cells[c]);
        rowWrites_ += written ? 1 : 0;
    }
    filling_ = false;
    if (reshaped)
        lstDesk->resizeColumnsToContents();
    const std::optional<QByteArray> saved = simfield::SimBoard::SaveFieldJson();
    lblOutsideReader->setText(simfield::OutsideReaderLine(saved ? QJsonDocument::fromJson(*saved).object() : QJsonObject()));
    showDeskFile();
    showBoard(simfield::SimBoard::BoardState());
    showHostFiles(simfield::SimBoard::BoardState(), true);
    RefreshLive();
}

void frmSimulatedField::showHostFiles(const QJsonObject& boardState, bool always)
{
    // A host's file moves on with the reader's exchanges, and changes with the desk.
    const QString mark = QStringLiteral("%1/%2/%3")
                             .arg(boardState.value(QStringLiteral("airExchanges")).toInteger(-1))
                             .arg(boardState.value(QStringLiteral("deskChanges")).toInteger(-1))
                             .arg(boardState.value(QStringLiteral("fieldLoads")).toInteger(-1));
    if (!always && mark == hostFilesMark_ && hostSending_.size() == desk_.size())
        return;
    hostFilesMark_ = mark;
    hostSending_ = QVector<bool>(desk_.size(), false);
    QStringList lines;
    for (int r = 0; r < desk_.size(); ++r) {
        if (!desk_[r].wiredHost)
            continue;
        const QString line = HostFileLine(desk_[r].id, simfield::SimBoard::TagState(desk_[r].index));
        hostSending_[r] = !line.isEmpty();
        if (!line.isEmpty())
            lines << line;
    }
    lblHostFile->setText(lines.join(u'\n'));
    lblHostFile->setVisible(!lines.isEmpty());
}

void frmSimulatedField::showBoard(const QJsonObject& boardState)
{
    const QString chosen = ChosenChip();
    const QString chip = boardState.value(QStringLiteral("chip")).toString();
    QString hardware;
    const QString board = BoardNameOf(boardState, &hardware);
    const bool other = !chosen.isEmpty() && !chip.isEmpty() && chip != chosen;
    lblBoard->setText(other ? QStringLiteral("The desk's board is %1, with a %2 chip: the menus are the %3's, chosen at "
                                             "start. Start the program again and choose %2 for the %2's menus.")
                                  .arg(board.isEmpty() ? QStringLiteral("another board") : board, chip, chosen)
                            : QString());
    lblBoard->setVisible(other);
}

void frmSimulatedField::RefreshLive()
{
    const QJsonObject state = simfield::SimBoard::BoardState();
    lblLastRequest->setText(simfield::LastRequestLine(state, desk_));
    // The desk is read again only when the board says it moved: a desk of
    // thousands of tags that lies still costs one look at the board's state.
    const QPair<int, qint64> mark = DeskMarkOf(state);
    if (mark != deskMark_) {
        const QVector<bool> antenna = simfield::SimBoard::Antenna();
        if (antenna.size() != desk_.size() || mark.first != deskMark_.first) {
            Refresh();  // another desk, or tags came or went (a field file's arrivals and departures)
            return;
        }
        deskMark_ = mark;
        filling_ = true;
        for (int r = 0; r < antenna.size(); ++r) {
            desk_[r].onAntenna = antenna[r];
            rowWrites_ += showOnAntenna(r, antenna[r]) ? 1 : 0;
        }
        filling_ = false;
    }
    showHostFiles(state);
    updateButtons();
}

void frmSimulatedField::updateButtons()
{
    const int row = lstDesk->currentRow();
    cmdHostSendFile->setEnabled(row >= 0 && row < desk_.size() && desk_[row].wiredHost);
    cmdHostWithdraw->setEnabled(row >= 0 && row < hostSending_.size() && hostSending_[row]);
    cmdLoadField->setEnabled(!cboFieldFile->currentData().toString().isEmpty());
    // The board's own plug state: another field window may have pulled it.
    cmdUsb->setText(simfield::SimBoard::UsbPresent() ? QStringLiteral("Unplug USB") : QStringLiteral("Plug USB"));
}

void frmSimulatedField::lstDesk_ItemChanged(QTableWidgetItem* item)
{
    if (filling_ || !item || item->column() != kAntennaColumn)
        return;
    const int row = item->row();
    if (row < 0 || row >= desk_.size())
        return;
    const bool on = item->checkState() == Qt::Checked;
    if (!simfield::SimBoard::SetOnAntenna(desk_[row].index, on)) {
        // Refused: the box shows where the tag still lies.
        filling_ = true;
        item->setCheckState(desk_[row].onAntenna ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
        tw::Dialogs::MsgBox(simfield::SimBoard::LastError(), tw::vbExclamation, kTitle);
    }
    RefreshLive();
}

void frmSimulatedField::lstDesk_DoubleClick(int row)
{
    if (row < 0 || row >= desk_.size())
        return;
    for (int r = 0; r < desk_.size(); ++r)
        simfield::SimBoard::SetOnAntenna(desk_[r].index, r == row);
    RefreshLive();
}

void frmSimulatedField::cmdLoadField_Click()
{
    const QString path = cboFieldFile->currentData().toString();
    if (!path.isEmpty())
        loadFieldFile(path);
}

void frmSimulatedField::cmdOpenField_Click()
{
    // Where the desk's file lies: the last desk saved or loaded.
    const QString desk = DeskFile();
    const QString folder = desk.isEmpty() ? DeskFolder() : QFileInfo(desk).absolutePath();
    const QString path = tw::Dialogs::GetOpenFileName(this, QStringLiteral("Load a field file"), folder, kFieldFileFilter);
    if (!path.isEmpty())
        loadFieldFile(path);
}

void frmSimulatedField::loadFieldFile(const QString& path)
{
    const QString shown = ShownFieldFile(path);
    // The board reads the file only when it is a regular file, and says why not.
    const QString why = simfield::SimBoard::LoadFieldFile(path);
    if (!why.isEmpty()) {
        tw::Dialogs::MsgBox(QStringLiteral("The field file %1 was not loaded: %2\nThe desk stays as it was.")
                                .arg(shown, why),
                            tw::vbExclamation, kTitle);
        return;
    }
    simfield::FollowRule::Instance().adoptDesk();
    lblFollow->setText(QStringLiteral("%1 loaded").arg(shown));
    // The desk may hold another board, as a board swapped on the cable: the
    // status bar names the one now plugged in, as the detection would.
    QString hardware;
    const QString board = BoardNameOf(simfield::SimBoard::BoardState(), &hardware);
    if (!board.isEmpty() && tw::Connection().BoardRenamed(board)) {
        tw::AppState& app = tw::App();
        app.gHardwareVersion = hardware;
        app.gBoardName = board;
    }
    Refresh();
}

QString frmSimulatedField::DeskFolder() const
{
    // The user's own folder, never the program's (nor its data folder): the
    // folder of the last desk saved here, else the one the program remembers
    // from its file dialogs, else the documents folder, else home.
    const QString program = QDir(tw::ProgramFolder()).canonicalPath();
    const auto inProgram = [&](const QString& path) {
        return !program.isEmpty() && (path == program || path.startsWith(program + u'/'));
    };
    for (const QString& folder : {deskFolder_, tw::App().gLastFolder,
                                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isDir() && !inProgram(info.canonicalFilePath()))
            return info.canonicalFilePath();
    }
    return QDir::homePath();
}

void frmSimulatedField::cmdSaveDesk_Click()
{
    const QString path = tw::Dialogs::GetSaveFileName(this, QStringLiteral("Save the desk as a field file"),
                                                      DeskFolder() + QStringLiteral("/desk.json"),
                                                      QStringLiteral("Field file (*.json)|*.json"));
    if (path.isEmpty())
        return;
    const auto text = simfield::SimBoard::SaveFieldJson();
    QString why;
    if (!text) {
        why = simfield::SimBoard::LastError();
    } else if (const tw::SaveOutcome saved = tw::WriteWholeFile(path, *text); !saved) {
        why = saved.reason;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (!why.isEmpty()) {
        const QString failed = QStringLiteral("The desk was not saved to %1: %2").arg(shown, why);
        lblFollow->setText(failed);
        tw::Dialogs::MsgBox(failed, tw::vbExclamation, kTitle);
        return;
    }
    deskFolder_ = QFileInfo(path).absolutePath();
    LastSave() = {simfield::SimBoard::FieldLoads(), QFileInfo(path).absoluteFilePath()};
    showDeskFile();
    lblFollow->setText(QStringLiteral("The desk was saved to %1").arg(shown));
}

void frmSimulatedField::cmdHostSendFile_Click()
{
    const int row = lstDesk->currentRow();
    if (row < 0 || row >= desk_.size() || !desk_[row].wiredHost)
        return;
    const HostSendKind& kind = kHostSendKinds[std::clamp(cboHostSends->currentIndex(), 0, 1)];
    const QString path = tw::Dialogs::GetOpenFileName(this, QStringLiteral("File the host sends to the reader"),
                                                      QString(), QLatin1String(kind.filter));
    if (path.isEmpty())
        return;
    // Looked at before it is read: a FIFO or a device chosen here must not
    // hold the program in open() or read() (the field files are read alike).
    const files::RegularFileRead file = files::ReadRegularFile(QFile::encodeName(path).toStdString(), kMostHostFileBytes);
    QString why;
    QByteArray data;
    if (file.refusal == files::RegularFileRead::Refusal::TooLarge)
        why = QStringLiteral("the host sends at most %1 bytes").arg(kMostHostFileBytes);
    else if (!file)
        why = QString::fromLocal8Bit(file.reason);
    else if (file.bytes.empty())
        why = QStringLiteral("the file is empty");
    else
        data = QByteArray::fromStdString(file.bytes);
    // The reader shows what a picture's acknowledge names as one: it must be a picture.
    if (why.isEmpty() && QLatin1String(kind.function) == u"07" && !IsJpeg(data))
        why = QStringLiteral("it is no JPEG picture");
    QJsonObject state = simfield::SimBoard::TagState(desk_[row].index);
    // The host puts one file's frames at a time: a second file started over one the reader
    // has not taken whole would follow a frame of the first in the mailbox, and the reader
    // would join the two.
    if (const std::optional<HostFile> under = HostFileOf(state); why.isEmpty() && under && under->untaken)
        why = QStringLiteral("the host's file (%1, %2 bytes) is not yet taken: withdraw it first")
                  .arg(under->named)
                  .arg(under->bytes);
    if (why.isEmpty()) {
        QJsonObject host = state.value(QStringLiteral("host")).toObject();
        host.insert(QStringLiteral("send"), QString::fromLatin1(data.toHex().toUpper()));
        host.insert(QStringLiteral("function"), QLatin1String(kind.function));
        state.insert(QStringLiteral("host"), host);
        why = simfield::SimBoard::SetTagState(desk_[row].index, state);
    }
    if (!why.isEmpty()) {
        tw::Dialogs::MsgBox(QStringLiteral("The host does not send %1: %2").arg(QFileInfo(path).fileName(), why),
                            tw::vbExclamation, kTitle);
        return;
    }
    lblFollow->setText(QStringLiteral("The host of %1 puts %2 (%3 bytes) in the mailbox for the reader")
                           .arg(desk_[row].id, QFileInfo(path).fileName())
                           .arg(data.size()));
    showHostFiles(simfield::SimBoard::BoardState(), true);
    updateButtons();
}

void frmSimulatedField::cmdHostWithdraw_Click()
{
    const int row = lstDesk->currentRow();
    if (row < 0 || row >= hostSending_.size() || !hostSending_[row])
        return;
    const QString why = simfield::SimBoard::SetTagState(
        desk_[row].index, QJsonObject{{QStringLiteral("host"), QJsonObject{{QStringLiteral("sending"), QJsonValue::Null}}}});
    if (!why.isEmpty()) {
        tw::Dialogs::MsgBox(QStringLiteral("The host of %1 keeps its file: %2").arg(desk_[row].id, why),
                            tw::vbExclamation, kTitle);
        return;
    }
    lblFollow->setText(QStringLiteral("The host of %1 withdrew its file: the mailbox holds no frame of it").arg(desk_[row].id));
    showHostFiles(simfield::SimBoard::BoardState(), true);
    updateButtons();
}

void frmSimulatedField::cmdUsb_Click()
{
    simfield::SimBoard::SetUsbPresent(!simfield::SimBoard::UsbPresent());
    updateButtons();
}
