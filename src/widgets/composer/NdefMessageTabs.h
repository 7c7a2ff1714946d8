#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

class QTabBar;

// The tab strip of the multi-record windows: each tab shows one of the
// window's working frames (read, prepare, write; the type 5 window also its
// capability container).
class NdefMessageTabs : public QObject {
    Q_OBJECT
public:
    struct Tab {
        int index;        // from 1
        QString caption;  // two blanks before and after the words
        QWidget* frame;
    };

    NdefMessageTabs(QTabBar* bar, QVector<Tab> tabs, QObject* parent = nullptr);

    // The window's load: the first tab counts as the one shown last.
    void LoadTabs() { bytSelectedTab = 1; }

    // Shows the frame of the selected tab; the same tab again does nothing.
    void TabNdefMessageAction_Click();

    QTabBar* TabNdefMessageAction;
    int bytSelectedTab = 1;

private:
    QVector<Tab> tabs_;
};
