#pragma once

// A run that loses its tag part way: tag `index` is lifted off the antenna as soon as the
// board has taken `answered` send/receive requests since the trace was last cleared, at the
// first yield of the run after them, however the run yields.
//
//     sim.ClearTrace();
//     LiftTagMidRun lift(sim, 1);   // the first block is answered, the rest are not
//     ...click...

#include <QTimer>

#include "SimControl.h"

class LiftTagMidRun {
public:
    LiftTagMidRun(SimControl& sim, int answered, int index = 0)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, &sim, answered, index] {
            if (sim.RequestsOf("QA70NXDll_SendReceive").size() < answered)
                return;
            sim.SetTagOnAntenna(index, false);
            timer_.stop();
            lifted_ = true;
        });
        timer_.start();
    }

    bool lifted() const { return lifted_; }

private:
    QTimer timer_;
    bool lifted_ = false;
};
