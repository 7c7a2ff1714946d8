#pragma once

#include <QString>
#include <optional>

namespace iso15693 {

// What the result label of the ISO15693 family windows (lblWriteTime) says after a write,
// lock or state command. It is emptied when the command starts, so a command that gets no
// answer never stands beside the "OK" of the one before. A range (one command per block)
// says how the whole run went: "OK" only when every block succeeded, else the outcome of
// the first block that did not, which a later success never covers (empty when that block
// got no answer).
class ResultLabel {
public:
    // A command starts: the label is emptied, unless it is one block of an open range.
    void BeginCommand();
    // A range starts (the label is emptied) and ends; the commands between are its blocks.
    void BeginRun();
    void EndRun();
    // One exchange's outcome: its label (nullopt: no answer, or none to show) and whether
    // the tag did what was asked.
    void Add(const std::optional<QString>& label, bool success);

    const QString& Text() const { return text_; }

private:
    QString text_;
    bool failed_ = false;
    bool inRun_ = false;
};

} // namespace iso15693
