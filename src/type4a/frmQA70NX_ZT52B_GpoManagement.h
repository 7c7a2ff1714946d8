#pragma once

#include <QWidget>

#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "type4a/SequenceLink.h"

#include "shell/WidgetsForward.h"

// The GPO window: reads the system file (E101) of a type-4A tag of the ZT52B
// and PLIX lines and shows its fields, the GPO configuration byte decoded. The
// grid is chosen by the length the file declares (17 bytes: ZT52B, 18:
// PLIX2KL). It writes nothing to the tag.
class frmQA70NX_ZT52B_GpoManagement : public QWidget {
    Q_OBJECT
public:
    explicit frmQA70NX_ZT52B_GpoManagement(QWidget* parent = nullptr);
    ~frmQA70NX_ZT52B_GpoManagement() override;

    static constexpr const char* kDesignCaption = " GPO Management user interface ";

    QString LogText() const { return log_.LogText(); }
    bool isBusy() const { return busy_.busy(); }
    type4a::SequenceLink& sequence() { return seq_; }

    void cmdReadSystemFile_Click();
    void cmdClearLog_Click();

    QLabel* lblTitle;
    QGroupBox* fraPasswordManagement;
    QGroupBox* FraRead;
    QGroupBox* FraZT52BSystemFileInfo;
    QTableWidget* fgZT52BSystemFileInfo;
    QGroupBox* FraPLIX2KLSystemFileInfo;
    QTableWidget* fgPLIX2KLSystemFileInfo;
    QPushButton* cmdReadSystemFile;
    QFrame* shpCheckSetReadLockStatus;
    QLabel* lblCheckSetReadLockStatus;
    QLabel* lblReadAccessRight;
    QPushButton* cmdClearLog;
    tw::LogView* rtfGPOmanagementLogEdit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Stop(const QString& note);
    // Shows the file's fields in the grid; true when a cell changed.
    bool FillGrid(QTableWidget* grid, const QString& content, bool zt52b);

    tw::ExchangeLog log_;
    tw::BusyState busy_;
    type4a::SequenceLink seq_;
    bool readWidthsSet_ = false;  // the grids hold the widths a read gives them
};
