#include "shell/AntennaLift.h"

namespace tw {

namespace {
std::function<LiftedTags()>& Lifter()
{
    static std::function<LiftedTags()> lifter;
    return lifter;
}
}  // namespace

void SetAntennaLifter(std::function<LiftedTags()> lifter) { Lifter() = std::move(lifter); }

LiftedTags LiftTagsOffAntenna()
{
    if (!Lifter())
        return {};
    return Lifter()();
}

}  // namespace tw
