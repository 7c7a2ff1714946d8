#pragma once

// The range commands of the ISO15693 family windows over the end of a window's block
// numbers: where one-byte numbers go back to block 00 (at the product's last block), or
// where two-byte numbers go on past FF into 0100. A row names the four blocks its range
// covers, in order; after the command each line of the memory list names one of them, and
// the tag read back holds at that block what the line says, with nothing changed anywhere
// else.

#include <QListWidget>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "ListLines.h"
#include "SimControl.h"
#include "shell/HexText.h"

enum class RangeCommand { Write, WriteMultiple, Lock, SecurityStatus };

struct RangeWrapRow {
    const char* name;
    RangeCommand command;
    std::vector<int> blocks;  // the four blocks of the range, in the order it covers them
    int digits;               // of a line's block number
};

// What a window's test gives: a fresh window whose tag has `locked` blocks locked (the
// window ready for the range commands), and the row's command run with "C3" in every byte
// written.
template <class W>
struct RangeWrapWindow {
    std::function<W*(const std::vector<int>& locked)> open;
    std::function<void(W*, const RangeWrapRow&)> run;
};

template <class W>
void ExpectRangeWrap(SimControl& sim, const std::vector<RangeWrapRow>& rows, const RangeWrapWindow<W>& window)
{
    for (const RangeWrapRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<int>& blocks = row.blocks;
        // Status reads: one block before the turn and one after it locked, so a request
        // carried on past the turn reports another block than its line names.
        const std::vector<int> locked =
            row.command == RangeCommand::SecurityStatus ? std::vector<int>{blocks[0], blocks[2]} : std::vector<int>{};
        W* w = window.open(locked);
        const nlohmann::json before = sim.TagState(0);
        window.run(w, row);
        const nlohmann::json after = sim.TagState(0);
        const bool writes = row.command == RangeCommand::Write || row.command == RangeCommand::WriteMultiple;

        if (row.command == RangeCommand::Lock) {
            std::vector<int> expected = blocks;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(after["lockedBlocks"], nlohmann::json(expected));
            continue;
        }
        const QStringList lines = ItemTexts(w->lstReadView);
        ASSERT_EQ(lines.size(), 4) << lines.join(" | ").toStdString();
        for (size_t i = 0; i < blocks.size(); ++i) {
            const int b = blocks[i];
            const QString& line = lines[int(i)];
            EXPECT_EQ(line.left(row.digits + 3), tw::HexFormatN(b, row.digits) + "   ") << line.toStdString();
            const QString said = line.mid(row.digits + 3).trimmed();
            if (writes) {
                EXPECT_EQ(said, "(00) No error during Prog sequence") << line.toStdString();
            } else {
                const bool isLocked = std::find(locked.begin(), locked.end(), b) != locked.end();
                EXPECT_EQ(said != "00", isLocked) << line.toStdString();
            }
        }
        // The tag holds the bytes at the listed blocks and nowhere else.
        nlohmann::json expected = before["blocks"];
        if (writes)
            for (int b : blocks)
                expected[size_t(b)] = "C3C3C3C3";
        EXPECT_EQ(after["blocks"], expected);
    }
}
