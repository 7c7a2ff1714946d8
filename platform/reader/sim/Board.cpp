#include "sim/Board.h"

#include "sim/JsonInput.h"
#include "sim/Names.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace sim {

namespace {

constexpr size_t kTraceEntries = 16384;

Bytes ParseRevision(const nlohmann::json& v)
{
    // [3,7,1], "3.7.1" or the hex of the answer's data bytes "030701". Each part
    // is one byte of the answer.
    Bytes out;
    if (v.is_array()) {
        for (const auto& n : v)
            out.push_back(static_cast<uint8_t>(WholeNumber(n, "mcuRevision", 0, 255)));
        return out;
    }
    if (!v.is_string())
        throw std::runtime_error("\"mcuRevision\" must be a list of numbers or a text");
    const std::string s = v.get<std::string>();
    if (s.find('.') != std::string::npos) {
        size_t pos = 0;
        while (pos <= s.size()) {
            const size_t dot = s.find('.', pos);
            const std::string part = s.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
            int n = 0;
            if (part.empty() || part.size() > 3 ||
                part.find_first_not_of("0123456789") != std::string::npos || (n = std::stoi(part)) > 255)
                throw std::runtime_error("\"mcuRevision\" \"" + s + "\" has a part that is not a number from 0 to 255");
            out.push_back(static_cast<uint8_t>(n));
            if (dot == std::string::npos)
                break;
            pos = dot + 1;
        }
        return out;
    }
    auto bytes = ParseHex(s);
    if (!bytes)
        throw std::runtime_error("mcuRevision \"" + s + "\" is neither dotted nor hex");
    return *bytes;
}

std::string LibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            return path.substr(0, slash);
    }
    return ".";
}

}  // namespace

Board& TheBoard()
{
    static Board board;
    return board;
}

const char* FnName(Fn fn)
{
    switch (fn) {
    case Fn::USBconnect: return "QA70NXDLL_USBconnect";
    case Fn::USBhandlecheck: return "QA70NXDLL_USBhandlecheck";
    case Fn::GetDLLrev: return "QA70NXDll_GetDLLrev";
    case Fn::getMCUrev: return "QA70NXDLL_getMCUrev";
    case Fn::getHardwareVersion: return "QA70NXDLL_getHardwareVersion";
    case Fn::Echo: return "QA70NXDll_Echo";
    case Fn::Idn: return "QA70NXDll_Idn";
    case Fn::ResetSPI: return "QA70NXDll_ResetSPI";
    case Fn::FieldOff: return "QA70NXDll_FieldOff";
    case Fn::SendIRQPulse: return "QA70NXDll_SendIRQPulse";
    case Fn::SendNSSPulse: return "QA70NXDll_SendNSSPulse";
    case Fn::Polling_Reading: return "QA70NXDll_Polling_Reading";
    case Fn::getInterfacePinState: return "QA70NXDLL_getInterfacePinState";
    case Fn::Select: return "QA70NXDll_Select";
    case Fn::CVCmd: return "QA70NXDll_CVCmd";
    case Fn::SendReceive: return "QA70NXDll_SendReceive";
    }
    return "";
}

constexpr Named<Chip> kChipNames[] = {
    {Chip::QA70NX, "QA70NX"}, {Chip::QB70NX, "QB70NX"}, {Chip::QC70NX, "QC70NX"},
};

std::string ChipName(Chip c) { return NameIn(kChipNames, c, "QB70NX"); }

bool ChipFromName(const std::string& name, Chip& out)
{
    const std::optional<Chip> c = ValueNamed(kChipNames, name);
    if (c)
        out = *c;
    return c.has_value();
}

Board::Board()
{
    reset();
    try {
        loadDefaultField();
    } catch (const std::exception& e) {
        // The board still works with an empty field; a person running the
        // program learns why the field is empty (the program shows the notice).
        startNotice_ = e.what();
        std::cerr << "libQA70NX: " << startNotice_ << '\n';
        reset();
    }
    fieldLoads_ = 0;  // the desk the library started with
}

std::string Board::takeStartNotice()
{
    std::string n;
    n.swap(startNotice_);
    return n;
}

namespace {
// A request as a fault matches it: blanks removed, in capitals.
std::string PlainRequest(const std::string& request)
{
    std::string plain;
    for (char c : request)
        if (c != ' ')
            plain += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return plain;
}
}  // namespace

namespace {
// A board command that reaches no tag still crosses the USB link both ways:
// the host's transfer and the board's answer take about a millisecond on a
// real board, so a program that asks again at once does not turn a processor
// round for nothing.
constexpr double kUsbRoundTripSeconds = 0.001;
// Calls further apart than this come from a program that paused between them.
constexpr auto kProgramPause = std::chrono::milliseconds(2);

// The depth of the board's calls, kept right whatever leaves the call.
struct CallDepth {
    explicit CallDepth(int& depth) : depth_(depth) { ++depth_; }
    ~CallDepth() { --depth_; }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;
    int& depth_;
};
}  // namespace

// A call that comes while the board waits inside another (the program runs
// its events meanwhile): the pins of the chip are wires beside the USB
// transfer, so their pulses reach a sleeping chip; any other call waits for
// the pipe, and is refused rather than run inside the one under way.
Answer Board::nestedCall(Fn fn)
{
    if (fn == Fn::SendIRQPulse || fn == Fn::SendNSSPulse) {
        if (asleep_)
            (fn == Fn::SendIRQPulse ? irqPulsed_ : nssPulsed_) = true;
        return {kStatusOk, "0000"};
    }
    return {kStatusBusy, ""};
}

Answer Board::call(Fn fn, const char* request)
{
    const std::string req = request ? request : "";
    if (callDepth_ > 0) {
        const Answer nested = nestedCall(fn);
        trace_.push_back({fn, req.substr(0, kMaxAnswerDigits), nested.status, nested.text});
        return nested;
    }
    const CallDepth depth(callDepth_);
    Answer a;
    const bool linkCall = fn == Fn::USBconnect || fn == Fn::USBhandlecheck;
    auto ov = std::find_if(overrides_.begin(), overrides_.end(), [fn](const auto& o) { return o.first == fn; });
    auto failed = failRequests_.end();
    if (!failRequests_.empty()) {
        const std::string plain = PlainRequest(req);
        failed = std::find_if(failRequests_.begin(), failRequests_.end(),
                              [&plain](const auto& f) { return plain.rfind(f.first, 0) == 0; });
    }
    if (failed != failRequests_.end()) {
        a.status = failed->second;
        failRequests_.erase(failed);
    } else if (ov != overrides_.end()) {
        a = ov->second;
        overrides_.erase(ov);
    } else if (!linkCall && failCalls_ > 0) {
        --failCalls_;
        a.status = failStatus_;
    } else {
        // A pause of the program between two calls is its own turn.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastCallEnd_ > kProgramPause)
            lastTurn_ = now;
        onAir_ = false;
        waited_ = false;
        linkCut_ = false;
        const size_t framesBefore = framesSent_;
        a = dispatch(fn, req);
        if (onAir_ || framesSent_ != framesBefore)
            ++airExchanges_;
        if (linkCut_) {
            // The link went (or the program ended) while the call waited: the
            // transfer never brought its answer back.
            a = {kStatusLinkLost, ""};
            linkCut_ = false;
        } else if (airTime_ && !waited_ && fn != Fn::GetDLLrev && a.status != kStatusLinkLost) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kUsbRoundTripSeconds));
        }
        lastCallEnd_ = std::chrono::steady_clock::now();
    }
    if (truncateNext_ >= 0 && !linkCall) {
        if (a.text.size() > static_cast<size_t>(truncateNext_))
            a.text.resize(static_cast<size_t>(truncateNext_));
        truncateNext_ = -1;
    }
    if (a.text.size() > kMaxAnswerDigits)
        a.text.resize(kMaxAnswerDigits);
    trace_.push_back({fn, req.size() > kMaxAnswerDigits ? req.substr(0, kMaxAnswerDigits) : req, a.status, a.text});
    while (trace_.size() > kTraceEntries)
        trace_.pop_front();
    return a;
}

Answer Board::dispatch(Fn fn, const std::string& request)
{
    switch (fn) {
    case Fn::USBconnect:
        usbOpen_ = usbPresent_;
        return {usbPresent_ ? kStatusOk : kStatusLinkLost, ""};
    case Fn::USBhandlecheck:
        if (!handleChecks_.empty()) {
            const int32_t r = handleChecks_.front();
            handleChecks_.pop_front();
            return {r, ""};
        }
        return {usbPresent_ && usbOpen_ ? kStatusOk : kStatusLinkLost, ""};
    case Fn::GetDLLrev:
        // The library's own text: it answers with the board unplugged too.
        return {profile_.dllStatus, profile_.dllRevision};
    default:
        break;
    }
    if (!usbPresent_ || !usbOpen_)
        return {kStatusLinkLost, ""};

    switch (fn) {
    case Fn::getMCUrev:
        return {kStatusOk, "00" + HexByte(static_cast<uint8_t>(profile_.mcuRevision.size())) +
                               ToHex(profile_.mcuRevision)};
    case Fn::getHardwareVersion:
        return {kStatusOk, hardwareAnswer()};
    case Fn::Echo:
        return {kStatusOk, "5500"};
    case Fn::Idn:
        return {kStatusOk, chipIdn()};
    case Fn::ResetSPI:
        resetChip();
        return {kStatusOk, "0000"};
    case Fn::FieldOff:
        return {kStatusOk, protocolSelect(Bytes{0x00, 0x00})};
    case Fn::SendIRQPulse:
    case Fn::SendNSSPulse:
        // Between calls the chip is never in a low-power state (its idle
        // command returns once it woke), so a pulse only finds it ready; one
        // made during the idle's sleep wakes it (nestedCall).
        return {kStatusOk, "0000"};
    case Fn::Polling_Reading:
        return {kStatusOk, pollingReading()};
    case Fn::getInterfacePinState:
        return {kStatusOk, "0001" + HexByte(profile_.interfacePin)};
    case Fn::Select: {
        auto bytes = ParseHex(request);
        if (!bytes || bytes->size() > 255)
            return {kStatusBadRequest, "8200"};
        Bytes cmd{0x02, static_cast<uint8_t>(bytes->size())};
        cmd.insert(cmd.end(), bytes->begin(), bytes->end());
        return {kStatusOk, chipCommand(cmd)};
    }
    case Fn::CVCmd: {
        auto bytes = ParseHex(request);
        if (!bytes || bytes->size() > 258)
            return {kStatusBadRequest, "8200"};
        if (bytes->empty())
            return {kStatusOk, "8200"};
        if ((*bytes)[0] == 0x01)
            return {kStatusOk, chipCommand(Bytes(bytes->begin() + 1, bytes->end()))};
        if ((*bytes)[0] == 0x02)
            return {kStatusOk, boardCommand(Bytes(bytes->begin() + 1, bytes->end()))};
        return {kStatusOk, "FD00"};
    }
    case Fn::SendReceive: {
        auto bytes = ParseHex(request);
        const size_t most = longFrames_ ? 767 : 255;
        if (!bytes || bytes->size() > most)
            return {kStatusBadRequest, "8200"};
        if (!chipHas(0x04))
            return {kStatusOk, "8300"};
        return {kStatusOk, sendReceive(*bytes)};
    }
    default:
        break;
    }
    return {kStatusBadRequest, ""};
}

// ---- control

void Registers::reset()
{
    analog.fill(0x00);
    analog[0x01] = 0xD3;  // ARC_B: modulation depth and receiver gain
    analog[0x04] = 0x27;  // ACC_A: demodulator sensitivity and load modulation index
    analog[0x07] = 0x00;  // HF2RF: reader mode enabled
    analogIndex = 0;
    wakeUpEvent = 0;
    timerW = {0x58, 0x04};
    autoDetectFilter = {0x00, 0x00};
    xmv3 = {0x00};
}

void Board::reset()
{
    chip_ = Chip::QB70NX;
    profile_ = IdentityProfile{};
    airTime_ = false;
    usbPresent_ = true;
    usbOpen_ = true;
    clearFaults();
    failStatus_ = kStatusLinkLost;
    longFrames_ = false;
    bPrime_ = false;
    baudRate_ = 0;
    externalField_ = false;
    outsideReader_.clear();
    detectorArmed_ = false;
    detectorFired_ = false;
    detectorLow_ = 0;
    detectorHigh_ = 0xFF;
    listenQueue_.clear();
    sentFrames_.clear();
    listedLater14443A_.clear();
    field_.clear();
    ++fieldLoads_;
    fieldFile_.clear();
    lastHeard_ = {};
    isoDepSession_ = false;
    wokeFromIdle_ = false;
    resetChip();
    trace_.clear();
    clockMicros_ = 0;
    airExchanges_ = 0;
    wiredPlan_.clear();
    rfFrames_ = 0;
    wiredDone_.clear();
}

void Board::resetChip()
{
    protocol_ = 0x00;
    selectParams_.clear();
    regs_.reset();
    listening_ = false;
    acFilterOn_ = false;
    acFilterData_.clear();
    emulationState_ = 0x00;
    updateField();
}

void Board::setUsbPresent(bool present)
{
    if (!present && usbPresent_) {
        // The board takes its power from the USB cable: pulled out, its reader
        // chip goes down with it, as after its reset, and its field with the chip.
        // Every tag on the antenna loses power; plugged back, the chip starts with
        // its field off, and the tags power up fresh at the next protocol select.
        resetChip();
    }
    usbPresent_ = present;
    if (!present)
        usbOpen_ = false;
}

void Board::failNextCalls(int count, int32_t status)
{
    failCalls_ = count < 0 ? 0 : count;
    failStatus_ = status;
}

void Board::clearFaults()
{
    failCalls_ = 0;
    handleChecks_.clear();
    badCrcNext_ = false;
    hasStatusByteNext_ = false;
    silenceNext_ = 0;
    truncateNext_ = -1;
    overrides_.clear();
    failRequests_.clear();
}

void Board::failNextRequest(const std::string& requestStart, int32_t status)
{
    const std::string start = PlainRequest(requestStart);
    if (start.empty())
        throw std::runtime_error("a request start to match is needed");
    failRequests_.push_back({start, status});
}

void Board::setHandleCheckResults(std::vector<int32_t> results)
{
    handleChecks_.assign(results.begin(), results.end());
}

void Board::queueListenFrame(const std::string& hex)
{
    auto bytes = ParseHex(hex);
    if (!bytes || bytes->empty() || bytes->size() > 253)
        throw std::runtime_error("listen frame \"" + hex + "\" is not 1 to 253 bytes of hex");
    listenQueue_.push_back(*bytes);
}

void Board::overrideNext(const std::string& fnName, int32_t status, const std::string& answer)
{
    for (int i = 0; i <= static_cast<int>(Fn::SendReceive); ++i) {
        const Fn fn = static_cast<Fn>(i);
        if (fnName == FnName(fn)) {
            overrides_.push_back({fn, Answer{status, answer.substr(0, kMaxAnswerDigits)}});
            return;
        }
    }
    throw std::runtime_error("no library function \"" + fnName + "\"");
}

namespace {

// The keys of an identity profile, in a field file or given alone.
constexpr KeyRow kProfileKeys[] = {{"", "dllRevision dllStatus mcuRevision hardwareVersion idn interfacePin"}};

// The identity `o` makes of `p`: each key it names replaces that part.
IdentityProfile ProfileOf(const nlohmann::json& o, IdentityProfile p)
{
    if (!o.is_object())
        throw std::runtime_error("the identity profile is not a JSON object");
    try {
        RefuseUnknownKeys(o, kProfileKeys);
    } catch (const UnknownKey& e) {
        throw e.within("profile");
    }
    if (o.contains("dllRevision"))
        p.dllRevision = Text(o["dllRevision"], "dllRevision");
    if (o.contains("dllStatus"))
        p.dllStatus = static_cast<int32_t>(WholeNumber(o["dllStatus"], "dllStatus", INT32_MIN, INT32_MAX));
    if (o.contains("mcuRevision"))
        p.mcuRevision = ParseRevision(o["mcuRevision"]);
    if (o.contains("hardwareVersion"))
        p.hardwareVersion = Text(o["hardwareVersion"], "hardwareVersion");
    if (o.contains("idn"))
        p.idn = Text(o["idn"], "idn");
    if (o.contains("interfacePin"))
        p.interfacePin = static_cast<uint8_t>(WholeNumber(o["interfacePin"], "interfacePin", 0, 255));
    if (p.mcuRevision.size() > 16 || p.hardwareVersion.size() > 64 || p.idn.size() > 64 ||
        p.dllRevision.size() > 64)
        throw std::runtime_error("identity profile text too long");
    return p;
}

Chip ChipOf(const nlohmann::json& v)
{
    Chip chip = Chip::QB70NX;
    if (!v.is_string() || !ChipFromName(v.get<std::string>(), chip))
        throw std::runtime_error("\"chip\" must be QA70NX, QB70NX or QC70NX, not " + KeyText(DumpJson(v), false));
    return chip;
}

// The keys of a field file; its tags, its profile and its outside reader are
// read by their own tables.
constexpr KeyRow kFieldFileKeys[] = {
    {"", "tags chip profile airTime externalField outsideReader comment wired"},
    {"wired[]", "tag afterFrames request"},
};

// A switch of the field file: absent, false.
bool SwitchOf(const nlohmann::json& file, const char* key)
{
    return file.contains(key) && Truth(file[key], key);
}

}  // namespace

void Board::setProfile(const nlohmann::json& o)
{
    profile_ = ProfileOf(o, profile_);
}

void Board::loadField(const nlohmann::json& file)
{
    if (!file.is_object())
        throw std::runtime_error("the field file is not a JSON object");
    RefuseUnknownKeys(file, kFieldFileKeys);
    // Every key is read into a desk of its own first; the board takes that desk
    // only once the whole file is good, so a refused file leaves the board as it was.
    Field tags;
    if (file.contains("tags"))
        tags.load(file["tags"]);
    OutsideReader reader;
    if (file.contains("outsideReader"))
        reader.load(file["outsideReader"]);
    const Chip chip = file.contains("chip") ? ChipOf(file["chip"]) : Chip::QB70NX;
    const IdentityProfile profile =
        file.contains("profile") ? ProfileOf(file["profile"], IdentityProfile{}) : IdentityProfile{};
    const bool airTime = SwitchOf(file, "airTime");
    const bool externalField = SwitchOf(file, "externalField");
    std::deque<WiredAction> plan = WiredPlanOf(file.value("wired", nlohmann::json::array()), tags.size());
    // A file that gives no tags at all is more likely cut short or mistyped
    // than meant as an empty desk, which it says as "tags": []; its other keys
    // are read first, so that a wrong one among them is named rather than this.
    if (!file.contains("tags"))
        throw std::runtime_error(std::string("\"tags\" is missing ") + Field::kEmptyDesk);

    reset();
    chip_ = chip;
    profile_ = profile;
    airTime_ = airTime;
    externalField_ = externalField;
    outsideReader_ = std::move(reader);
    field_ = std::move(tags);
    wiredPlan_ = std::move(plan);
}

// "wired": [{"tag": 0, "afterFrames": 2, "request": "hex"}, ...], in the order they run.
std::deque<Board::WiredAction> Board::WiredPlanOf(const nlohmann::json& list, size_t tagCount)
{
    if (!list.is_array())
        throw std::runtime_error("\"wired\" is not an array");
    std::deque<WiredAction> plan;
    for (const auto& a : list) {
        if (!a.is_object() || !a.contains("tag") || tagCount == 0)
            throw std::runtime_error("\"wired\": each action names a tag of the field by its index");
        const auto tag = static_cast<size_t>(WholeNumber(a["tag"], "wired.tag", 0, static_cast<int64_t>(tagCount) - 1));
        const int after = a.contains("afterFrames")
                              ? static_cast<int>(WholeNumber(a["afterFrames"], "wired.afterFrames", 0, 1 << 30))
                              : 0;
        std::optional<Bytes> request;
        if (a.contains("request") && a["request"].is_string())
            request = ParseHex(a["request"].get<std::string>());
        if (!request)
            throw std::runtime_error("\"wired\": each action has a request of hex digits");
        plan.push_back({tag, after, *request});
    }
    return plan;
}

void Board::advanceClock(uint64_t micros)
{
    clockMicros_ += micros;
    field_.clockTo(clockMicros_);
}

std::optional<Bytes> Board::wiredExchange(size_t tag, const Bytes& request)
{
    if (tag >= field_.size())
        throw std::runtime_error("no tag at index " + std::to_string(tag));
    auto answer = field_.tag(tag).onWired(request);
    wiredDone_.push_back({tag, request, answer});
    return answer;
}

void Board::runDueWiredActions()
{
    while (!wiredPlan_.empty() && wiredPlan_.front().afterFrames <= rfFrames_) {
        const WiredAction a = wiredPlan_.front();
        wiredPlan_.pop_front();
        wiredExchange(a.tag, a.request);
    }
}

void Board::loadDefaultField()
{
    const char* env = std::getenv("QA70NX_FIELD");
    const bool named = env && *env;
    const std::string path = named ? std::string(env) : LibraryFolder() + "/data/field.json";
    struct stat st {};
    if (!named && ::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        reset();  // no default field: an empty one
        return;
    }
    loadFieldFile(path);
}

void Board::loadFieldFile(const std::string& path)
{
    try {
        loadField(ReadJsonFile(path));
    } catch (const std::exception& e) {
        throw std::runtime_error("field file " + path + " refused: " + e.what());
    }
    // Absolute, so a watcher of the desk names the same file wherever it stands.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    fieldFile_ = error ? path : absolute.lexically_normal().string();
}

std::string Board::hardwareAnswer() const
{
    std::string hw = profile_.hardwareVersion;
    if (hw.empty())
        hw = chip_ == Chip::QA70NX ? "QD2041" : chip_ == Chip::QB70NX ? "QD2072" : "QD2063";
    const Bytes bytes(hw.begin(), hw.end());
    return lengthCoded(0x00, bytes);
}

nlohmann::json Board::saveField() const
{
    nlohmann::json j;
    j["chip"] = ChipName(chip_);
    nlohmann::json p;
    p["dllRevision"] = profile_.dllRevision;
    p["dllStatus"] = profile_.dllStatus;
    p["mcuRevision"] = ToHex(profile_.mcuRevision);
    if (!profile_.hardwareVersion.empty())
        p["hardwareVersion"] = profile_.hardwareVersion;
    if (!profile_.idn.empty())
        p["idn"] = profile_.idn;
    p["interfacePin"] = profile_.interfacePin;
    j["profile"] = p;
    j["airTime"] = airTime_;
    j["externalField"] = externalField_;
    if (outsideReader_.configured())
        j["outsideReader"] = outsideReader_.save();
    j["tags"] = field_.save();
    // The wired hosts' requests still to come, counted from now: the next
    // loading counts its frames from 0 again. A request for a tag that has
    // left the desk since has no host to send it.
    nlohmann::json plan = nlohmann::json::array();
    for (const WiredAction& a : wiredPlan_)
        if (a.tag < field_.size())
            plan.push_back({{"tag", a.tag},
                            {"afterFrames", a.afterFrames > rfFrames_ ? a.afterFrames - rfFrames_ : 0},
                            {"request", ToHex(a.request)}});
    if (!plan.empty())
        j["wired"] = plan;
    return j;
}

nlohmann::json Board::state() const
{
    nlohmann::json j;
    j["chip"] = ChipName(chip_);
    j["hardwareAnswer"] = hardwareAnswer();
    j["link"] = usbPresent_ && usbOpen_;
    j["protocol"] = HexByte(protocol_);
    j["wokeFromIdle"] = wokeFromIdle_;
    j["selectParams"] = ToHex(selectParams_);
    j["fieldOn"] = fieldOn_;
    j["longFrames"] = longFrames_;
    j["bPrime"] = bPrime_;
    j["baudRate"] = baudRate_;
    j["listening"] = listening_;
    j["externalField"] = outsideFieldPresent();
    j["outsideReader"] = outsideReader_.report();
    j["acFilter"] = acFilterOn_;
    j["acFilterData"] = ToHex(acFilterData_);
    j["emulationState"] = HexByte(emulationState_);
    j["listenQueue"] = listenQueue_.size();
    nlohmann::json sent = nlohmann::json::array();
    for (const auto& f : sentFrames_)
        sent.push_back(ToHex(f));
    j["sentFrames"] = sent;
    j["clockMicros"] = clockMicros_;
    j["airExchanges"] = airExchanges_;
    nlohmann::json wired = nlohmann::json::array();
    for (const auto& w : wiredDone_)
        wired.push_back({{"tag", w.tag}, {"request", ToHex(w.request)}, {"answer", w.answer ? ToHex(*w.answer) : ""}});
    j["wired"] = wired;
    j["wiredPending"] = wiredPlan_.size();
    j["fieldLoads"] = fieldLoads_;
    j["fieldFile"] = fieldFile_;
    j["deskChanges"] = field_.changes();
    j["lastRequest"] = lastHeard_.request;
    j["answered"] = lastHeard_.tags;
    nlohmann::json r;
    r["analogIndex"] = HexByte(regs_.analogIndex);
    r["ARC_B"] = HexByte(regs_.analog[0x01]);
    r["ACC_A"] = HexByte(regs_.analog[0x04]);
    r["HF2RF"] = HexByte(regs_.analog[0x07]);
    r["wakeUpEvent"] = HexByte(regs_.wakeUpEvent);
    r["timerW"] = ToHex(regs_.timerW);
    r["autoDetectFilter"] = ToHex(regs_.autoDetectFilter);
    r["xmv3"] = ToHex(regs_.xmv3);
    j["registers"] = r;
    return j;
}

nlohmann::json Board::tagList() const
{
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < field_.size(); ++i) {
        const TagModel& t = field_.tag(i);
        list.push_back({{"index", i}, {"type", t.type()}, {"protocol", ProtocolName(t.protocol())}, {"id", t.id()},
                        {"onAntenna", field_.onAntenna(i)}});
    }
    return list;
}

nlohmann::json Board::trace() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : trace_)
        list.push_back({{"fn", FnName(e.fn)}, {"request", e.request}, {"status", e.status}, {"answer", e.answer}});
    return list;
}

}  // namespace sim
