#include "air/iso15693/ResultLabel.h"

namespace iso15693 {

void ResultLabel::BeginCommand()
{
    if (inRun_)
        return;
    text_.clear();
    failed_ = false;
}

void ResultLabel::BeginRun()
{
    text_.clear();
    failed_ = false;
    inRun_ = true;
}

void ResultLabel::EndRun() { inRun_ = false; }

void ResultLabel::Add(const std::optional<QString>& label, bool success)
{
    // A command on its own says its own outcome.
    if (!inRun_)
        failed_ = false;
    if (failed_)
        return;
    text_ = label.value_or(QString());
    failed_ = !success;
}

} // namespace iso15693
