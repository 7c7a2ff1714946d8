#pragma once

// The tab strip of an ISO15693-family window: each tab shows its pane alone and ends what
// the pane before had open; a tab number left by another window (the number is program-wide)
// touches none of this window's controls.

#include <QListWidget>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "shell/AppState.h"

struct TabPanes {
    std::vector<QWidget*> panes;  // index 1 on: the window's panes (0 and gaps nullptr)
    std::vector<int> paneOfTab;   // the pane each tab shows
    QWidget* writePanel;
    bool endsAutoLoop;
};

template <class W>
void ExpectEachTabShowsItsPaneAlone(W& w, const TabPanes& t, const std::function<void(W&, int pane)>& alsoShown = {})
{
    tw::AppState& app = tw::App();
    // From the last tab back to the first, each a change from the one before.
    std::vector<int> order;
    for (int tab = 1; tab < int(t.paneOfTab.size()); ++tab)
        order.push_back(tab);
    for (int tab = int(t.paneOfTab.size()) - 2; tab >= 0; --tab)
        order.push_back(tab);
    for (int tab : order) {
        const int pane = t.paneOfTab[tab];
        app.gWriteUserMode = 5;
        app.gAutoLoop = true;
        w.lstReadView->setVisible(true);
        t.writePanel->setVisible(true);
        w.tabStripchoice->setCurrentIndex(tab);
        SCOPED_TRACE(testing::Message() << "tab " << tab << ", pane " << pane);
        EXPECT_EQ(app.gCurrentTab, pane);
        for (int p = 1; p < int(t.panes.size()); ++p)
            if (t.panes[p]) {
                EXPECT_EQ(!t.panes[p]->isHidden(), p == pane) << "pane " << p;
            }
        EXPECT_TRUE(w.lstReadView->isHidden());
        EXPECT_TRUE(t.writePanel->isHidden());
        EXPECT_EQ(app.gWriteUserMode, 0);
        EXPECT_EQ(app.gAutoLoop, !t.endsAutoLoop);
        if (alsoShown)
            alsoShown(w, pane);
    }
}

// Another window left a tab number past this window's panes: choosing a tab shows its pane
// alone and hides no control besides the other panes, the memory view and the write panel.
template <class W>
void ExpectStrayTabNumberHidesNoControl(W& w, const TabPanes& t, const std::vector<QWidget*>& paneDependent = {})
{
    std::vector<QWidget*> skipped = t.panes;
    skipped.insert(skipped.end(), {w.lstReadView, t.writePanel});
    skipped.insert(skipped.end(), paneDependent.begin(), paneDependent.end());
    std::map<QWidget*, bool> hidden;
    // A scroll area's own scroll bars come and go with what it shows.
    for (QWidget* c : w.template findChildren<QWidget*>())
        if (std::find(skipped.begin(), skipped.end(), c) == skipped.end()
            && !c->objectName().startsWith(QLatin1String("qt_scrollarea")))
            hidden[c] = c->isHidden();
    tw::App().gCurrentTab = qint16(t.panes.size() + 3);
    w.tabStripchoice->setCurrentIndex(1);
    // The pane shown before goes too, though the number did not name it.
    for (int p = 1; p < int(t.panes.size()); ++p)
        if (t.panes[p]) {
            EXPECT_EQ(!t.panes[p]->isHidden(), p == t.paneOfTab[1]) << "pane " << p;
        }
    for (const auto& [c, was] : hidden)
        EXPECT_EQ(c->isHidden(), was) << c->metaObject()->className() << " " << c->objectName().toStdString();
}
