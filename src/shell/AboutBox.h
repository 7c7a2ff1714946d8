#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The address of the maker's NFC and RFID product page behind the about box's link.
inline constexpr const char* kMakerProductPage = "https://www.corvanta.example/nfc-rfid";

// The about box: which boards the program serves, its version, and a link to
// the maker's product page.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* Label4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lblInternetLink;
    QLabel* lblDisclaimer;
    QLabel* Picture1;
    QLabel* Picture2;
    QPushButton* cmdOK;

    void Form_Load();
    void lblInternetLink_Click();
    void cmdOK_Click();

protected:
    // The boards' variants differ only in what their load writes.
    struct LoadTexts {
        QString caption;
        QString title;
    };
    frmAbout(const LoadTexts& texts, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load(const LoadTexts& texts);
};
