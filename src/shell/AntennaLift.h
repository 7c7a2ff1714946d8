#pragma once

// A measurement of the empty antenna (the tag detector's calibration) needs
// every tag off the reader's antenna. Where the program itself lays the tags
// (the simulated board's field) it lifts them for the measurement and lays
// them back after; with a real board nothing moves and the user lifts them.

#include <QString>

#include <functional>

namespace tw {

struct LiftedTags {
    QString names;                  // the tags lifted, for the log; empty: none
    std::function<void()> layBack;  // lays them back as they lay; empty: nothing to do
};

// The hand that can move tags: set by the simulated field, none otherwise.
void SetAntennaLifter(std::function<LiftedTags()> lifter);

// Lifts every tag off the antenna where the program can (nothing lifted elsewhere).
LiftedTags LiftTagsOffAntenna();

}  // namespace tw
