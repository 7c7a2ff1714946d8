#pragma once

// An outside reader (a phone, a PCD) in front of the chip while it emulates a
// tag: its RF field and the frames it sends, either the NFC Forum type 4 NDEF
// read, which checks every answer, or a script of frames whose answers it
// only records. The field file names it ("outsideReader"); the board hands
// it the chip's answers and asks it for its next frame.

#include "sim/Hex.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class OutsideReader {
public:
    // A frame as the reader puts it on air: the bytes (CRC_A appended by the
    // board, spoilt when badCrc) and the status byte the chip gives it.
    struct Sent {
        Bytes bytes;
        bool badCrc = false;
        uint8_t status = 0x08;
    };

    void load(const nlohmann::json& j);  // throws on a bad description
    nlohmann::json save() const { return description_; }
    bool configured() const { return configured_; }
    void clear();
    // What the reader did and found, for the control API.
    nlohmann::json report() const;

    bool fieldOn() const { return fieldOn_; }
    // A poll of the field: a reader that repeats comes back after its field went off.
    void fieldPolled();
    // The next frame, or nothing when the reader waits for an answer or its field is off.
    std::optional<Sent> next();
    bool awaiting() const { return awaiting_; }
    // The tag's answer to the last frame (CRC_A included when the chip added
    // it), or none: the chip listened again without answering.
    void hear(const Bytes& answer);
    void silence();

private:
    enum class Mode { NdefRead, Frames };
    enum class Stage {
        Reqa, Anticollision, Select, Rats, SelectApp, SelectCc, ReadCc, SelectNdef, ReadNlen, ReadMessage,
        Deselect, Script, Done
    };

    void start();
    void finish(const std::string& error = {});
    Bytes iBlock(const Bytes& apdu);
    void onAnswer(const Bytes& frame);  // frame without CRC
    void activation(const Bytes& frame);
    void ndefStep(const Bytes& frame);
    bool checkIBlock(const Bytes& frame, Bytes& data);

    nlohmann::json description_;
    bool configured_ = false;
    Mode mode_ = Mode::NdefRead;
    nlohmann::json frames_ = nlohmann::json::array();
    bool repeat_ = false;
    int pauseMs_ = 1000;  // how long a repeating reader stays away
    std::chrono::steady_clock::time_point leftAt_{};

    bool fieldOn_ = false;
    bool awaiting_ = false;
    Stage stage_ = Stage::Done;
    std::optional<Sent> pending_;
    Bytes lastSent_;
    Bytes lastIBlock_;
    int level_ = 0;            // anticollision cascade level
    int blockNumber_ = 0;      // the reader's ISO-DEP block number
    int nacks_ = 0;
    size_t scriptIndex_ = 0;
    int mle_ = 0;
    Bytes ndefFile_;
    int nlen_ = 0;
    Bytes atqa_, sak_, uid_, message_;
    std::string error_;
    int reads_ = 0;
    nlohmann::json exchanges_ = nlohmann::json::array();
};

}  // namespace sim
