#pragma once

// Test access to the simulated reader board behind libQA70NX.so: the library
// in the program's folder, opened by the same absolute path as the program's
// binding (tw::Reader()), so both drive one board.
//
//     SimControl sim;                      // fails the test when the library is missing
//     sim.Reset();
//     sim.LoadField(R"({"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E002..."}]})");
//     sim.FailNextCalls(1);                // the next call returns 5
//     ...drive the window...
//     auto state = sim.TagState(0);        // nlohmann::json of the tag

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SimControl {
public:
    SimControl();

    bool ok() const { return ok_; }
    QString libraryPath() const;
    // The control API's last refusal.
    std::string LastError() const;

    // Every call returns true when the board took it.
    bool Reset();                                  // defaults, empty field
    bool LoadField(const std::string& json);       // field-file text
    bool LoadField(const char* json) { return LoadField(std::string(json)); }
    bool LoadField(const nlohmann::json& field);
    bool LoadFieldFile(const QString& path);
    bool LoadDefaultField();
    // The delivered desk with its air time off: every exchange returns at once.
    // For a test or benchmark that clicks thousands of commands on the desk and
    // checks what the windows do, not the air's pace (the delivered files ask
    // for the air time, as a real board takes it).
    bool LoadDefaultFieldWithoutAirTime();
    nlohmann::json SaveField() const;
    bool SetChip(const std::string& chip);         // "QA70NX", "QB70NX", "QC70NX"
    bool SetProfile(const nlohmann::json& overrides);
    bool SetProfileText(const std::string& text);  // as a person writes it
    bool SetAirTime(bool on);
    bool SetUsbPresent(bool present);

    bool FailNextCalls(int count, int32_t status = 5);
    bool SetHandleCheckResults(const std::vector<int32_t>& results);
    bool BadCrcNext();
    bool StatusByteNext(int value);
    bool SilenceNext(int count = 1);
    bool TruncateNext(int chars);
    bool QueueListenFrame(const std::string& hex);
    // The next call of the named library function returns exactly this.
    bool OverrideNext(const std::string& function, int32_t status, const std::string& answer);
    // The next call whose request begins with requestStart returns status (5: the link is lost).
    bool FailNextRequest(const std::string& requestStart, int32_t status = 5);
    bool SetExternalField(bool on);
    bool ClearFaults();  // every fault above that has not struck yet

    int TagCount() const;
    nlohmann::json TagList() const;
    nlohmann::json TagState(int index) const;
    bool SetTagState(int index, const nlohmann::json& state);
    bool SetTagStateText(int index, const std::string& text);
    // Lays tag index on the antenna or lifts it off (the desk keeps it).
    bool SetTagOnAntenna(int index, bool on);
    nlohmann::json BoardState() const;
    // One request of tag index's wired (I2C) host, as hex: the answer ("" when the tag has
    // no wired side), or nullopt when the board refused the request.
    std::optional<std::string> Wired(int index, const std::string& hex);
    // Moves the tags' clock on.
    bool AdvanceClock(int micros);
    // Every library call since the last reset: [{"fn","request","status","answer"}].
    nlohmann::json Trace() const;
    bool ClearTrace();
    // From the trace: the requests of one library function, and the names of every call.
    QStringList RequestsOf(const std::string& function) const;
    QStringList CallNames() const;

private:
    bool ok_ = false;
};
