#pragma once

#include <QWidget>
#include <array>

#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "type4a/SequenceLink.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

// The password window: for one NDEF file of a type-4A tag it checks whether
// reading or writing needs a password, locks, unlocks or permanently locks
// either access with the write password, and changes the read and write
// passwords. Each button runs a fixed sequence on a freshly activated tag; the
// operations that need the write password continue on that activation once
// the write-password panel's OK is pressed.
class frmQA70NX_ZT52B_PasswordManagement : public QWidget, public tw::HoldsCloseWhileRunning {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }
    explicit frmQA70NX_ZT52B_PasswordManagement(QWidget* parent = nullptr);
    ~frmQA70NX_ZT52B_PasswordManagement() override;

    static constexpr const char* kDesignCaption = " Password and Access Rights Management user interface ";

    // The access-right buttons, in the order of their rows.
    enum Access {
        kCheckRead, kSetRead, kRemoveRead, kPermanentRead,
        kCheckWrite, kSetWrite, kRemoveWrite, kPermanentWrite,
        kChangeRead, kChangeWrite, kAccessButtons
    };
    struct AccessControls {
        QPushButton* button = nullptr;
        QFrame* shape = nullptr;
        QLabel* label = nullptr;
    };

    QString LogText() const { return log_.LogText(); }
    bool isBusy() const { return busy_.busy(); }
    type4a::SequenceLink& sequence() { return seq_; }
    const AccessControls& access(Access a) const { return access_[a]; }

    void AccessButton_Click(Access a);
    void cmdWritePwdOK_Click();
    void cmdNewPwdOK_Click(bool writePassword);
    void CancelPanel();
    void cmdClearLog_Click() { log_.ClearLog(); }

    qint16 gCOMMAND = 0;

    QLabel* lblTitle;
    QGroupBox* fraPasswordManagement;
    QGroupBox* FraRead;
    QGroupBox* FraWrite;
    QGroupBox* FraChangePassword;
    QGroupBox* FraFilesForNdefUI;
    std::array<QRadioButton*, 8> optfileNbForNdefUI;
    QLabel* lblReadLock;
    QLabel* lblWriteLock;
    QGroupBox* FraWritePassword;
    QLineEdit* txtWritePassword16Bytes;
    QPushButton* cmdWritePwdOK;
    QPushButton* cmdWritePwdCancel;
    QGroupBox* FraNewWritePassword;
    QLineEdit* txtNewWritePassword16Bytes;
    QPushButton* cmdNewWritePwdOK;
    QPushButton* cmdNewWritePwdCancel;
    QGroupBox* FraNewReadPassword;
    QLineEdit* txtNewReadPassword16Bytes;
    QPushButton* cmdNewReadPwdOK;
    QPushButton* cmdNEwReadPwdCancel;
    QPushButton* cmdClearLog;
    tw::LogView* rtfPLIX2KLPasswordLogEdit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QGroupBox* Panel(const QString& prompt, QLineEdit** box, QPushButton** ok, QPushButton** cancel, bool writeBox);
    void PlacePanel(QGroupBox* panel, QPoint at);
    void Stop(Access a, const QString& note);
    void Outcome(Access a, bool success, const QString& caption, const QString& note);
    void EnableAccessButtons(bool on);
    void FieldOff();
    Access PendingAccess() const;

    tw::ExchangeLog log_;
    tw::BusyState busy_;
    type4a::SequenceLink seq_;
    std::array<AccessControls, kAccessButtons> access_;
};
