#pragma once

#include <QDialog>
#include <QString>

#include "shell/Settings.h"
#include "shell/WidgetsForward.h"

namespace tw {
// Setting that holds the access code of the ISO14443-B prime window, and the
// value delivered with the program.
inline constexpr const char* kAccessCodeKey = "AccessCodes/ISO14443BPrime";
inline const QString kAccessCodeSetting = QString::fromLatin1(kAccessCodeKey);
inline const QString kAccessCodeDefault = QString::fromLatin1(DeliveredValue(kAccessCodeKey));
QString ConfiguredAccessCode();
} // namespace tw

// The access-code dialog in front of the ISO14443-B prime window. Modal; the
// typed code is hidden; closing it by its frame counts as "Annuler". Three
// wrong entries in one run end the program.
class frm_Password : public QDialog {
    Q_OBJECT
public:
    explicit frm_Password(QWidget* parent = nullptr);
    ~frm_Password() override;

    QLabel* lblASMPassword;
    QLabel* lblASMPassword2;
    QLabel* lblLabels1;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Caption for a number of wrong entries so far.
    static QString TrialCaption(int tries);

protected:
    void reject() override;   // frame close box and Escape: as "Annuler"
};
