#include "shell/Busy.h"

#include <QApplication>
#include <QCursor>

namespace tw {

BusyGuard::BusyGuard(BusyState& state) : state_(state)
{
    if (state_.busy_)
        return;
    state_.busy_ = true;
    state_.stop_ = false;
    owner_ = true;
}

BusyGuard::~BusyGuard()
{
    if (owner_)
        state_.busy_ = false;
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

} // namespace tw
