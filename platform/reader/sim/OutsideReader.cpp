/*
 * Plays a reader that activates a tag and then either reads its NDEF message or sends a list of
 * scripted frames. One frame is in flight at a time: next() hands out pending_, then hear() or
 * silence() closes that exchange, and onAnswer() moves stage_ on and sets the next pending_ or
 * calls finish(). Calls to hear() or silence() with nothing awaited are ignored. load() checks the
 * whole description first, and the script steps rely on that when they convert hex without testing
 * the result. After finish() the field stays off until fieldPolled() starts a repeat or a new
 * description is loaded.
 */
#include "sim/OutsideReader.h"

#include "sim/JsonInput.h"

#include <stdexcept>

namespace sim {

namespace {

// Limits how many exchanges are recorded for the report; the dialogue itself goes on past it.
constexpr size_t kMostExchanges = 512;
constexpr int kMostNacks = 2;  // R(NACK)s without an answer before the reader gives up

// The keys of an outside reader and of each step of its "frames" script.
constexpr KeyRow kOutsideReaderKeys[] = {
    {"", "script frames repeat pauseMs comment"},
    {"frames[]", "frame status crc fieldOff"},
};

// SELECT by name (P1 04) with the seven-byte identifier of the NDEF tag application, then Le 00.
const Bytes kSelectApp{0x00, 0xA4, 0x04, 0x00, 0x07, 0xD2, 0x76, 0x00, 0x00, 0x85, 0x01, 0x01, 0x00};

// Refuses empty text too, which is how load() rejects a step object without a "frame": it passes
// an empty string here.
Bytes Hex(const std::string& text, const char* what)
{
    auto b = ParseHex(text);
    if (!b || b->empty() || b->size() > 253)
        throw std::runtime_error(std::string("outside reader: ") + what + " \"" + text + "\" is not 1 to 253 bytes of hex");
    return *b;
}

}  // namespace

void OutsideReader::clear()
{
    *this = OutsideReader{};
}

// Everything is read into a local reader that replaces this one at the very end, so a description
// that throws leaves the present reader and its dialogue as they were.
void OutsideReader::load(const nlohmann::json& j)
{
    if (!j.is_object())
        throw std::runtime_error("\"outsideReader\" is not a JSON object");
    OutsideReader r;
    try {
        RefuseUnknownKeys(j, kOutsideReaderKeys);
    } catch (const UnknownKey& e) {
        // Puts the place inside the entry: a bad key in "frames[2]" is reported in
        // "outsideReader.frames[2]".
        throw e.within("outsideReader");
    }
    // A missing "script" means ndefRead. A value that is not a text is dumped, cut to 64 bytes, so
    // that the refusal below can show it.
    const std::string script = !j.contains("script")       ? std::string("ndefRead")
                               : j["script"].is_string() ? j["script"].get<std::string>()
                                                         : DumpJson(j["script"]).substr(0, 64);
    if (script == "ndefRead") {
        r.mode_ = Mode::NdefRead;
    } else if (script == "frames") {
        r.mode_ = Mode::Frames;
        if (!j.contains("frames") || !j["frames"].is_array())
            throw std::runtime_error("outside reader: the \"frames\" script needs a \"frames\" array");
        for (const auto& step : j["frames"]) {
            if (step.is_string()) {
                // Called for its exception alone; the steps are stored as JSON and converted again
                // when they are sent.
                Hex(step.get<std::string>(), "frame");
                continue;
            }
            if (!step.is_object())
                throw std::runtime_error("outside reader: a frame step is neither hex text nor an object");
            // A step that turns the field off sends nothing, so its other values are not looked
            // at.
            if (step.contains("fieldOff") && Truth(step["fieldOff"], "fieldOff"))
                continue;
            Hex(step.contains("frame") ? Text(step["frame"], "frame") : std::string(), "frame");
            if (step.contains("status"))
                Hex(Text(step["status"], "status"), "status");
            // Checks the type, as reading a value of another type as a text in onAnswer() would
            // throw in mid-dialogue.
            if (step.contains("crc"))
                Text(step["crc"], "crc");
        }
        r.frames_ = j["frames"];
    } else {
        throw std::runtime_error("outside reader: \"script\" must be ndefRead or frames, not \"" + script + "\"");
    }
    r.repeat_ = j.contains("repeat") && Truth(j["repeat"], "repeat");
    if (j.contains("pauseMs")) {
        // An unsigned number too large for int64_t turns negative in the conversion and is refused
        // by the test below 0. The upper bound also makes the later conversion to int fit.
        if (!j["pauseMs"].is_number_integer() || j["pauseMs"].get<int64_t>() < 0 ||
            j["pauseMs"].get<int64_t>() > 600000)
            throw std::runtime_error("outside reader: \"pauseMs\" is not a whole number from 0 to 600000");
        r.pauseMs_ = j["pauseMs"].get<int>();
    }
    r.description_ = j;
    r.configured_ = true;
    r.start();
    *this = std::move(r);
}

// Begins a read from the first activation frame, 26 (REQA), which waits in pending_ until next()
// takes it. Block number, cascade level and script position must return to 0 here, since a repeat
// runs on the same object.
void OutsideReader::start()
{
    fieldOn_ = true;
    awaiting_ = false;
    stage_ = Stage::Reqa;
    pending_ = Sent{{0x26}};
    level_ = 0;
    blockNumber_ = 0;
    nacks_ = 0;
    scriptIndex_ = 0;
    uid_.clear();
    message_.clear();
    error_.clear();
    ++reads_;
}

// An empty error leaves error_ untouched, so a caller may set it beforehand, as the deselect step
// does. The time noted here is where the pause before a repeat starts.
void OutsideReader::finish(const std::string& error)
{
    if (!error.empty())
        error_ = error;
    stage_ = Stage::Done;
    pending_.reset();
    awaiting_ = false;
    fieldOn_ = false;
    leftAt_ = std::chrono::steady_clock::now();
}

// No timer runs: a repeat begins at the first poll at least pauseMs_ after finish(), so polls that
// come rarely lengthen the pause.
void OutsideReader::fieldPolled()
{
    if (configured_ && !fieldOn_ && repeat_ &&
        std::chrono::steady_clock::now() - leftAt_ >= std::chrono::milliseconds(pauseMs_))
        start();
}

std::optional<OutsideReader::Sent> OutsideReader::next()
{
    if (!fieldOn_ || awaiting_ || !pending_)
        return std::nullopt;
    Sent s = *pending_;
    pending_.reset();
    lastSent_ = s.bytes;
    awaiting_ = true;
    // A null answer marks an exchange still open; silence() turns it into an empty text and hear()
    // into the answer's hex without its CRC.
    if (exchanges_.size() < kMostExchanges)
        exchanges_.push_back({{"sent", ToHex(s.bytes)}, {"answer", nullptr}});
    return s;
}

void OutsideReader::hear(const Bytes& answer)
{
    if (!awaiting_)
        return;
    // Answers of the ISO14443-4 part carry a CRC_A; the anticollision's ATQA
    // and UID parts none.
    const bool withCrc = stage_ != Stage::Reqa && stage_ != Stage::Anticollision;
    Bytes frame = answer;
    if (withCrc) {
        // The minimum of 3 leaves at least one byte once the CRC is cut off. silence() must run
        // while awaiting_ is still set, or it would return at once and the dialogue would stall.
        if (!EndsWithCrc(answer, CrcKind::A, 3)) {
            silence();  // a frame the reader cannot read is no answer
            return;
        }
        frame.resize(frame.size() - 2);
    }
    awaiting_ = false;
    if (!exchanges_.empty())
        exchanges_.back()["answer"] = ToHex(frame);
    onAnswer(frame);
}

void OutsideReader::silence()
{
    if (!awaiting_)
        return;
    awaiting_ = false;
    if (!exchanges_.empty())
        exchanges_.back()["answer"] = "";
    // A script goes on after silence: the empty answer just triggers its next step.
    if (stage_ == Stage::Script) {
        onAnswer({});
        return;
    }
    // Relies on the order of the Stage values, with the activation stages up to Select coming
    // before the rest; onAnswer() makes the same comparison.
    if (stage_ <= Stage::Select) {
        finish("no answer to the activation");
        return;
    }
    // ISO/IEC 14443-4: a missing answer is asked for again with R(NACK).
    if (stage_ == Stage::Rats || stage_ == Stage::Deselect || nacks_ >= kMostNacks) {
        finish("no answer after " + std::to_string(nacks_) + " R(NACK)");
        return;
    }
    ++nacks_;
    // B2 or B3 by the current block number. With a limit of 2, the third silence in a row for one
    // block ends the read.
    pending_ = Sent{{static_cast<uint8_t>(0xB2 | blockNumber_)}};
}

// Puts the block's first byte, 02 or 03 by the block number, before the command and keeps a copy
// in lastIBlock_ for sending again. The number changes in checkIBlock(), once a good answer is in.
Bytes OutsideReader::iBlock(const Bytes& apdu)
{
    Bytes b{static_cast<uint8_t>(0x02 | blockNumber_)};
    b.insert(b.end(), apdu.begin(), apdu.end());
    lastIBlock_ = b;
    return b;
}

void OutsideReader::onAnswer(const Bytes& frame)
{
    if (stage_ <= Stage::Select) {
        activation(frame);
        return;
    }
    if (stage_ == Stage::Script) {
        // Reached with the answer to the last step, or right after activation when the list is
        // empty.
        if (scriptIndex_ >= frames_.size()) {
            finish();
            return;
        }
        const auto& step = frames_[scriptIndex_++];
        if (step.is_object() && step.value("fieldOff", false)) {
            finish();
            return;
        }
        Sent s;
        if (step.is_string()) {
            s.bytes = *ParseHex(step.get<std::string>());
        } else {
            s.bytes = *ParseHex(step.value("frame", std::string()));
            // "bad" is the one value with an effect; any other text leaves the CRC flag unset.
            s.badCrc = step.value("crc", std::string()) == "bad";
            // The first byte is used and further ones are ignored; load() made sure there is one.
            if (step.contains("status"))
                s.status = (*ParseHex(step["status"].get<std::string>()))[0];
        }
        pending_ = s;
        return;
    }
    ndefStep(frame);
}

// Runs once per cascade level through Anticollision and Select, each level adding three or four
// bytes to uid_.
void OutsideReader::activation(const Bytes& frame)
{
    const uint8_t cascade[3] = {0x93, 0x95, 0x97};
    switch (stage_) {
    case Stage::Reqa:
        if (frame.size() != 2) {
            finish("no ATQA");
            return;
        }
        atqa_ = frame;
        stage_ = Stage::Anticollision;
        pending_ = Sent{{cascade[level_], 0x20}};
        return;
    case Stage::Anticollision: {
        // The fifth byte must be the XOR of the first four: 88 04 12 34 needs AA. From that part
        // uid_ gets 04 12 34, as the 88 is dropped.
        if (frame.size() != 5 || (frame[0] ^ frame[1] ^ frame[2] ^ frame[3]) != frame[4]) {
            finish("bad UID part at cascade level " + std::to_string(level_ + 1));
            return;
        }
        lastSent_ = frame;
        Bytes select{cascade[level_], 0x70};
        select.insert(select.end(), frame.begin(), frame.end());
        // A cascade tag 88 announces the next level: its three bytes follow it.
        uid_.insert(uid_.end(), frame[0] == 0x88 ? frame.begin() + 1 : frame.begin(), frame.begin() + 4);
        stage_ = Stage::Select;
        pending_ = Sent{select};
        return;
    }
    case Stage::Select:
        if (frame.size() != 1) {
            finish("no SAK at cascade level " + std::to_string(level_ + 1));
            return;
        }
        // Bit 04 of the SAK says the UID is not complete. The limit on level_ keeps the index
        // inside the three cascade codes.
        if ((frame[0] & 0x04) && level_ < 2) {
            ++level_;
            stage_ = Stage::Anticollision;
            pending_ = Sent{{cascade[level_], 0x20}};
            return;
        }
        sak_ = frame;
        if (mode_ == Mode::Frames) {
            stage_ = Stage::Script;
            // No frame is awaited here, so an empty answer starts the script's first step. The
            // stage must be Script before the call. This path comes before the 14443-4 test, so a
            // script sends its own RATS if it wants a session.
            onAnswer({});
            return;
        }
        if (!(frame[0] & 0x20)) {
            finish("the SAK announces no ISO/IEC 14443-4");
            return;
        }
        stage_ = Stage::Rats;
        pending_ = Sent{{0xE0, 0x80}};
        return;
    default: return;
    }
}

// Accepts an unchained I-block with the current number and status 9000, and gives the bytes
// between: 02 00 0F 90 00 yields 00 0F. Number and NACK count change on success alone; on failure
// the read is already finished and the caller must just return.
bool OutsideReader::checkIBlock(const Bytes& frame, Bytes& data)
{
    if (frame.size() < 3 || frame[0] != (0x02 | blockNumber_)) {
        finish("unexpected block " + ToHex(frame) + " for I-block " + std::to_string(blockNumber_));
        return false;
    }
    const uint8_t sw1 = frame[frame.size() - 2];
    const uint8_t sw2 = frame.back();
    if (sw1 != 0x90 || sw2 != 0x00) {
        finish("status word " + ToHex(Bytes{sw1, sw2}));
        return false;
    }
    data.assign(frame.begin() + 1, frame.end() - 2);
    blockNumber_ ^= 1;
    nacks_ = 0;
    return true;
}

void OutsideReader::ndefStep(const Bytes& frame)
{
    Bytes data;
    if (stage_ == Stage::Rats) {
        // The first byte of an ATS is its length, itself included, so 05 must open a frame of five
        // bytes.
        if (frame.empty() || frame[0] != frame.size()) {
            finish("bad ATS " + ToHex(frame));
            return;
        }
        stage_ = Stage::SelectApp;
        pending_ = Sent{iBlock(kSelectApp)};
        return;
    }
    if (stage_ == Stage::Deselect) {
        if (frame != Bytes{0xC2})
            error_ = "no S(DESELECT) answer";
        finish();
        return;
    }
    // An R(ACK) answering an R(NACK): the tag never got the I-block; send it again.
    if (frame.size() == 1 && (frame[0] & 0xFE) == 0xA2) {
        if (nacks_ == 0 || (frame[0] & 0x01) != blockNumber_) {
            finish("R(ACK) " + ToHex(frame) + " instead of an answer");
            return;
        }
        pending_ = Sent{lastIBlock_};
        return;
    }
    if (!checkIBlock(frame, data))
        return;
    // The stage names the command this answer belongs to; each case sets the next stage together
    // with its command.
    switch (stage_) {
    case Stage::SelectApp:
        stage_ = Stage::SelectCc;
        pending_ = Sent{iBlock({0x00, 0xA4, 0x00, 0x0C, 0x02, 0xE1, 0x03})};
        return;
    case Stage::SelectCc:
        stage_ = Stage::ReadCc;
        pending_ = Sent{iBlock({0x00, 0xB0, 0x00, 0x00, 0x0F})};
        return;
    case Stage::ReadCc:
        // CCLEN, version, MLe, MLc, then the NDEF file control TLV 04 06.
        if (data.size() < 15 || data[7] != 0x04) {
            finish("bad capability container " + ToHex(data));
            return;
        }
        // At least 1, because an MLe of 0 would make every read below ask for 0 bytes.
        mle_ = std::max(1, (data[3] << 8) | data[4]);
        ndefFile_ = {data[9], data[10]};
        stage_ = Stage::SelectNdef;
        pending_ = Sent{iBlock({0x00, 0xA4, 0x00, 0x0C, 0x02, ndefFile_[0], ndefFile_[1]})};
        return;
    case Stage::SelectNdef:
        stage_ = Stage::ReadNlen;
        pending_ = Sent{iBlock({0x00, 0xB0, 0x00, 0x00, 0x02})};
        return;
    case Stage::ReadNlen:
    case Stage::ReadMessage: {
        // Both stages share the code below, which asks for the next piece. An NLEN of 0 goes
        // straight to the deselect.
        if (stage_ == Stage::ReadNlen) {
            if (data.size() != 2) {
                finish("bad NLEN " + ToHex(data));
                return;
            }
            nlen_ = (data[0] << 8) | data[1];
            stage_ = Stage::ReadMessage;
        } else {
            message_.insert(message_.end(), data.begin(), data.end());
        }
        const int done = static_cast<int>(message_.size());
        if (done >= nlen_) {
            stage_ = Stage::Deselect;
            pending_ = Sent{{0xC2}};
            return;
        }
        // The message starts after the two NLEN bytes. With NLEN 100 and MLe 59, the first read
        // takes 59 bytes at offset 2 and the second 41 at offset 61. The limit FF keeps Le in one
        // byte.
        const int offset = 2 + done;
        const int le = std::min({mle_, nlen_ - done, 0xFF});
        pending_ = Sent{iBlock({0x00, 0xB0, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset & 0xFF),
                                static_cast<uint8_t>(le)})};
        return;
    }
    default: return;
    }
}

nlohmann::json OutsideReader::report() const
{
    nlohmann::json j;
    j["configured"] = configured_;
    j["fieldOn"] = fieldOn_;
    // Also true after a failed read, where "error" tells the difference, and during the pause
    // before a repeat.
    j["done"] = configured_ && stage_ == Stage::Done;
    j["reads"] = reads_;
    j["atqa"] = ToHex(atqa_);
    j["sak"] = ToHex(sak_);
    j["uid"] = ToHex(uid_);
    j["nlen"] = nlen_;
    j["ndefMessage"] = ToHex(message_);
    j["error"] = error_;
    j["exchanges"] = exchanges_;
    return j;
}

}  // namespace sim
