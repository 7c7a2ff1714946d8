#include "shell/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tw {
namespace {
double gScale = 1.0;
}

void SetWaitScale(double scale) { gScale = scale < 0 ? 0 : scale; }
double WaitScale() { return gScale; }

void WaitYields(long long yields)
{
    const long long micros = static_cast<long long>(static_cast<double>(yields) * gScale);
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents();
    } while (timer.nsecsElapsed() / 1000 < micros);
}

} // namespace tw
