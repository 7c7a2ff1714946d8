#include "sim/Board.h"

namespace sim {

Board& TheBoard()
{
    static Board board;
    return board;
}

Board::Board() {}

Answer Board::call(Fn fn, const char* request)
{
    return dispatch(fn, request ? request : "");
}

Answer Board::dispatch(Fn, const std::string&) { return {1, ""}; }

void Board::reset() {}
void Board::loadField(const nlohmann::json&) {}
void Board::loadDefaultField() {}
nlohmann::json Board::saveField() const { return {}; }
void Board::setProfile(const nlohmann::json&) {}
void Board::setUsbPresent(bool present) { usbPresent_ = present; }
void Board::failNextCalls(int count, int32_t status) { failCalls_ = count; failStatus_ = status; }
void Board::setHandleCheckResults(std::vector<int32_t> r) { handleChecks_.assign(r.begin(), r.end()); }
void Board::queueListenFrame(const std::string&) {}
nlohmann::json Board::state() const { return {}; }
nlohmann::json Board::tagList() const { return nlohmann::json::array(); }

std::string ChipName(Chip c)
{
    switch (c) {
    case Chip::QA70NX: return "QA70NX";
    case Chip::QB70NX: return "QB70NX";
    case Chip::QC70NX: return "QC70NX";
    }
    return "QB70NX";
}

bool ChipFromName(const std::string& name, Chip& out)
{
    for (Chip c : {Chip::QA70NX, Chip::QB70NX, Chip::QC70NX})
        if (ChipName(c) == name) {
            out = c;
            return true;
        }
    return false;
}

}  // namespace sim
