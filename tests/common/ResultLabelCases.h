#pragma once

// The result label (lblWriteTime) of an ISO15693 family window after a failure, one case per
// row: a write, lock or state command that gets no answer never stands beside the "OK" of
// the command before it, and a range says how the whole run went. Each row runs on a fresh
// window (`open`), with its fault made through the simulated field.

#include <QLabel>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "LiftTagMidRun.h"
#include "SimControl.h"

template <class W>
struct ResultLabelCase {
    const char* name;
    nlohmann::json tag;  // what the tag holds beyond its product's defaults
    // What comes before the command: a first command that succeeds, or the range boxes.
    std::function<void(W*)> before;
    // The fault: the tag lifted after this many answered requests of the command, the
    // command's first request unanswered (0), or none (-1).
    int answered;
    std::function<void(W*)> command;
    QString label;
};

template <class W>
void ExpectResultLabels(SimControl& sim, const std::vector<ResultLabelCase<W>>& cases,
                        const std::function<W*(const ResultLabelCase<W>&)>& open)
{
    for (const ResultLabelCase<W>& c : cases) {
        SCOPED_TRACE(c.name);
        W* w = open(c);
        c.before(w);
        sim.ClearTrace();
        if (c.answered == 0) {
            ASSERT_TRUE(sim.SilenceNext(1));
        }
        std::optional<LiftTagMidRun> lift;
        if (c.answered > 0)
            lift.emplace(sim, c.answered);
        c.command(w);
        if (lift) {
            EXPECT_TRUE(lift->lifted());
        }
        EXPECT_EQ(w->lblWriteTime->text(), c.label);
        EXPECT_FALSE(w->busy());
        ASSERT_TRUE(sim.SetTagOnAntenna(0, true));
    }
}
