#pragma once

// Help > Script Help (and the script tool's "Help" button): the reference of
// the script language on three pages, each with a short example script.

#include <QWidget>

#include <array>

#include "shell/WidgetsForward.h"

class frmScriptHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmScriptHelp(QWidget* parent = nullptr);

    void cmdNextPage_Click();
    void cmdPreviousPage_Click();
    int page() const { return page_; }

    QLineEdit* txtPage;
    QPushButton* cmdPreviousPage;
    QPushButton* cmdNextPage;
    // Per page: the reference frame and its "Script example" frame.
    std::array<QGroupBox*, 3> FraScriptHelp{};
    std::array<QGroupBox*, 3> FraScriptHelpExample{};

private:
    void showPage(int page);

    QStackedWidget* pages_;
    int page_ = 1;
};
