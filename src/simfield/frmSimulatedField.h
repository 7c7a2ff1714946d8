#pragma once

// The simulated board's field window: the desk of tags, which lie on the
// antenna, the last request and who answered it, the field files, the wired
// hosts' actions and the board's USB plug. It is no window of the reader's
// program: it stands for the hand that places tags on a real antenna.

#include "simfield/SimBoard.h"

#include <QJsonObject>
#include <QPair>
#include <QVector>
#include <QWidget>

#include "shell/WidgetsForward.h"
class QTimer;

class frmSimulatedField : public QWidget {
    Q_OBJECT
public:
    explicit frmSimulatedField(QWidget* parent = nullptr);

    QTableWidget* lstDesk;
    QCheckBox* chkFollow;
    QComboBox* cboFieldFile;
    QPushButton* cmdLoadField;
    QPushButton* cmdOpenField;
    QPushButton* cmdSaveDesk;
    QPushButton* cmdHostSendFile;
    // What the host sends: a data file (for "H2R Data transfer") or a picture (for
    // "H2R Image transfer"), which its acknowledge then names as one.
    QComboBox* cboHostSends;
    // The host's file that the reader has not taken whole, and its withdrawal.
    QLabel* lblHostFile;
    QPushButton* cmdHostWithdraw;
    QPushButton* cmdUsb;
    QLabel* lblLastRequest;
    QLabel* lblOutsideReader;
    QLabel* lblFollow;
    // Says when the desk's board carries another chip than the one the program
    // was started for: its menus are those of the chip chosen at start.
    QLabel* lblBoard;

    // Column of the "on the antenna" check boxes.
    static constexpr int kAntennaColumn = 0;

    // The desk read again from the board (after a load, a follow, a test).
    void Refresh();
    // The live line and the check boxes, as the board has them now.
    void RefreshLive();
    // Rows whose box or cells the window has set since it opened: a refresh
    // sets only the rows that changed, so a desk lying still costs no row.
    int RowWrites() const { return rowWrites_; }

    // "Load": the file the box names, loaded again.
    void cmdLoadField_Click();
    // Any field file, chosen in a file dialog that opens where the desk's file lies.
    void cmdOpenField_Click();
    void cmdSaveDesk_Click();
    // The folder "Save the desk..." proposes.
    QString DeskFolder() const;
    // The field file the desk came from: the one the board loaded (the one
    // QA70NX_FIELD named, a delivered one, one the user opened), or the file
    // the desk was saved to since; empty for a desk given as text.
    static QString DeskFile();
    void cmdHostSendFile_Click();
    // The selected tag's host gives up the file it was sending, and takes back its
    // frame that the reader has not read.
    void cmdHostWithdraw_Click();
    void cmdUsb_Click();
    void lstDesk_DoubleClick(int row);
    void lstDesk_ItemChanged(QTableWidgetItem* item);

    // The field files of the program's data folder, by name.
    static QStringList FieldFiles();
    // The data folder of those files.
    static QString DataFolder();

private:
    QVector<simfield::DeskTag> desk_;
    bool filling_ = false;
    QPair<int, qint64> deskMark_{-1, -1};  // the board's desk as the rows show it
    QString deskFolder_;                    // where the desk was last saved
    int rowWrites_ = 0;
    QTimer* live_;
    void updateButtons();
    // The line of the hosts' files under way, read again when the board has exchanged
    // since (or `always`).
    void showHostFiles(const QJsonObject& boardState, bool always = false);
    QString hostFilesMark_;
    QVector<bool> hostSending_;  // by desk row: its host has a file under way
    // The box lists the delivered field files and the desk's own file, and
    // names the desk's file; filled again only when that file changed.
    void showDeskFile();
    QString shownDeskFile_;
    // Loads the field file, or says why the board refused it (the desk stays).
    void loadFieldFile(const QString& path);
    // The line of the desk's board, shown when its chip is not the one chosen at start.
    void showBoard(const QJsonObject& boardState);
    // The row's box shows whether the tag lies on the antenna; true when it
    // was set (a box that shows it already is left alone).
    bool showOnAntenna(int row, bool on);
};
