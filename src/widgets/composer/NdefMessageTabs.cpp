#include "widgets/composer/NdefMessageTabs.h"

#include <QTabBar>

NdefMessageTabs::NdefMessageTabs(QTabBar* bar, QVector<Tab> tabs, QObject* parent)
    : QObject(parent), TabNdefMessageAction(bar), tabs_(std::move(tabs))
{
    {
        const QSignalBlocker block(bar);
        for (const Tab& tab : tabs_)
            bar->addTab(tab.caption);
    }
    connect(bar, &QTabBar::currentChanged, this, [this](int) { TabNdefMessageAction_Click(); });
}

void NdefMessageTabs::TabNdefMessageAction_Click()
{
    const int selected = TabNdefMessageAction->currentIndex() + 1;
    if (selected == bytSelectedTab)
        return;
    bytSelectedTab = selected;
    bool known = false;
    for (const Tab& tab : tabs_)
        known = known || tab.index == selected;
    if (!known)
        return;
    for (const Tab& tab : tabs_)
        if (tab.frame)
            tab.frame->setVisible(tab.index == selected);
}
