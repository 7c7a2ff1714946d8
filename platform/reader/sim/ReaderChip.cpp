// The reader chip's command set: what each command answers, per chip variant.

#include "sim/Board.h"

#include <algorithm>

namespace sim {

namespace {

// Result codes of the chip.
const char* const kOk = "0000";
const char* const kBadLength = "8200";
const char* const kBadProtocol = "8300";
const char* const kNoField = "8F00";

struct ChipRow {
    Chip chip;
    std::vector<uint8_t> commands;
    std::vector<uint8_t> protocols;
    const char* idn;
};

// The QA70NX is a reader only, the QC70NX a tag emulator only, the QB70NX both.
const ChipRow kChips[] = {
    {Chip::QA70NX, {0x01, 0x02, 0x04, 0x07, 0x08, 0x09, 0x0A, 0x10, 0x55}, {0x00, 0x01, 0x02, 0x03, 0x04},
     "NFC KQ7VLMR4"},
    {Chip::QB70NX, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x10, 0x55},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x12}, "NFC KQ9HLMR4"},
    {Chip::QC70NX, {0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0D, 0x55}, {0x00, 0x12}, "NFC KQ9XLMR4"},
};

const ChipRow& RowOf(Chip c)
{
    for (const auto& r : kChips)
        if (r.chip == c)
            return r;
    return kChips[1];
}

// Wake-up sources of the idle command's WFU flags byte.
constexpr uint8_t kWakeTimeout = 0x01;
constexpr uint8_t kWakeTagDetect = 0x02;
constexpr uint8_t kWakeFieldDetect = 0x04;
constexpr uint8_t kWakeIrq = 0x08;
constexpr uint8_t kWakeNss = 0x10;
// How long a sleep that only a pin can end lasts before the board pulses IRQ in.
constexpr double kPinWakeSeconds = 0.2;
// A sleep that only its detector (or a pin) ends is slept in waits this long, one
// after the other, until it does.
constexpr double kDetectorWaitSeconds = 1.0;


}  // namespace

bool Board::chipHas(uint8_t code) const
{
    const auto& c = RowOf(chip_).commands;
    return std::find(c.begin(), c.end(), code) != c.end();
}

bool Board::chipHasProtocol(uint8_t code) const
{
    const auto& p = RowOf(chip_).protocols;
    return std::find(p.begin(), p.end(), code) != p.end();
}

std::string Board::chipIdn() const
{
    const std::string text = profile_.idn.empty() ? RowOf(chip_).idn : profile_.idn;
    Bytes id(text.begin(), text.end());
    id.push_back(0x00);
    // The identity ends with the CRC of the chip's ROM, sent like a frame CRC.
    AppendCrc(id, CrcKind::Iso13239);
    return lengthCoded(0x00, id);
}

std::string Board::chipCommand(const Bytes& cmd)
{
    // code, length, parameters: the length must count the parameters.
    if (cmd.empty())
        return kBadLength;
    const uint8_t code = cmd[0];
    if (!chipHas(code))
        return kBadProtocol;
    if (code == 0x55)
        return "5500";
    if (cmd.size() < 2)
        return kBadLength;
    const size_t len = cmd[1];
    if (cmd.size() - 2 != len)
        return kBadLength;
    const Bytes params(cmd.begin() + 2, cmd.end());
    switch (code) {
    case 0x01:
        return len == 0 ? chipIdn() : kBadLength;
    case 0x02: return protocolSelect(params);
    case 0x03: return pollField(params);
    case 0x04: return sendReceive(params);
    case 0x05: return listen(params);
    case 0x06: return send(params);
    case 0x07: return idle(params);
    case 0x08: return readRegister(params);
    case 0x09: return writeRegister(params);
    case 0x0A: return baudRate(params);
    case 0x0D: return acFilter(params);
    case 0x10:
        // The reader front end's adjustment table (the PicoPass set-up of a
        // revision 4 chip writes one): taken whole; the simulated receiver
        // has no analog stage for it to tune.
        return len == 0 ? kBadLength : kOk;
    default: break;
    }
    return kBadProtocol;
}

std::string Board::protocolSelect(const Bytes& params)
{
    if (params.size() < 2 || params.size() > 5)
        return kBadLength;
    const uint8_t code = params[0];
    if (!chipHasProtocol(code))
        return kBadProtocol;
    // Parameter bytes each protocol takes: byte 0, then the optional ones
    // (ISO14443 frame waiting bytes; ISO18092 slot counter, then its two).
    const size_t n = params.size() - 1;
    const bool countOk = code == 0x02 || code == 0x03 ? (n == 1 || n == 3)
                         : code == 0x04               ? (n == 1 || n == 2 || n == 4)
                                                      : n == 1;
    if (!countOk)
        return kBadLength;
    // A protocol select ends the board's B-prime framing; board command A5
    // turns it on again.
    bPrime_ = false;
    if (code == 0x00) {
        protocol_ = 0x00;
        selectParams_.clear();
        listening_ = false;
        updateField();
        return kOk;
    }
    // Data-rate codes the chip does not have (the "RFU" values). ISO14443-A
    // and -B run at 106, 212, 424 and 848 kbit/s each way (bits 7:6 and 5:4);
    // ISO18092 has no fourth rate; the QC70NX emulates tags at 106 kbit/s only.
    const uint8_t b0 = params[1];
    const bool rate848 = ((b0 >> 6) & 0x03) == 0x03 || ((b0 >> 4) & 0x03) == 0x03;
    if (code == 0x01 && ((b0 >> 4) & 0x03) == 0x03)
        return kBadProtocol;
    if (code == 0x04 && rate848)
        return kBadProtocol;
    if (code == 0x12 && chip_ == Chip::QC70NX && (b0 & 0xF0) != 0)
        return kBadProtocol;
    protocol_ = code;
    selectParams_.assign(params.begin() + 1, params.end());
    listening_ = false;
    wokeFromIdle_ = false;
    if (code == 0x12)
        emulationState_ = 0x00;
    updateField();
    return kOk;
}

std::string Board::pollField(const Bytes& params)
{
    if (params.size() > 3)
        return kBadLength;
    // Waiting for the field to appear or vanish ends at once: the outside
    // reader's field is what it is.
    outsideReader_.fieldPolled();
    return std::string("0001") + (outsideFieldPresent() ? "01" : "00");
}

std::string Board::listen(const Bytes& params)
{
    if (!params.empty())
        return kBadLength;
    if (protocol_ != 0x12)
        return kBadProtocol;
    const bool waitForField = !selectParams_.empty() && (selectParams_[0] & 0x08);
    if (!outsideFieldPresent() && !waitForField)
        return kNoField;
    // Listening again without having sent an answer leaves the reader without one.
    outsideReader_.silence();
    listening_ = true;
    return kOk;
}

std::string Board::send(const Bytes& params)
{
    // data + transmission flag
    if (params.empty())
        return kBadLength;
    if (protocol_ != 0x12)
        return kBadProtocol;
    Bytes frame(params.begin(), params.end() - 1);
    const uint8_t flag = params.back();
    if (flag & 0x20)
        AppendCrc(frame, CrcKind::A);
    sentFrames_.push_back(frame);
    ++framesSent_;
    while (sentFrames_.size() > 64)
        sentFrames_.pop_front();
    outsideReader_.hear(frame);
    return kOk;
}

std::string Board::pollingReading()
{
    if (!listening_)
        return "";
    while (!listenQueue_.empty()) {
        Bytes frame = listenQueue_.front();
        listenQueue_.pop_front();
        if (acFilterOn_ && acFilterTakes(frame))
            continue;  // the chip answered the anticollision itself
        listening_ = false;
        // The frame as the chip hands it over: the outside reader's frame, its
        // CRC_A and the chip's status byte (08: whole last byte, CRC good).
        AppendCrc(frame, CrcKind::A);
        frame.push_back(0x08);
        return lengthCoded(0x80, frame);
    }
    if (outsideReader_.configured())
        return outsideReaderFrame();
    if (externalField_)
        return "";
    listening_ = false;
    return kNoField;
}

// The anticollision filter plays the ISO14443-3 part of the emulated tag on its
// own: REQA/WUPA, anticollision and select per cascade level, HLTA. Only what
// an active tag hears goes on to the host.
bool Board::acFilterTakes(const Bytes& frame)
{
    const uint8_t state = emulationState_;
    const bool halted = state == 0x80;
    const uint8_t star = state & 0x80;  // states entered from HALT
    const int levels = static_cast<int>((acFilterData_.size() - 3) / 4);
    auto reply = [this](Bytes answer, bool crc) {
        if (crc)
            AppendCrc(answer, CrcKind::A);
        sentFrames_.push_back(std::move(answer));
        ++framesSent_;
        while (sentFrames_.size() > 64)
            sentFrames_.pop_front();
    };
    auto uidPart = [this](int level) {
        Bytes part(acFilterData_.begin() + 3 + 4 * level, acFilterData_.begin() + 7 + 4 * level);
        part.push_back(static_cast<uint8_t>(part[0] ^ part[1] ^ part[2] ^ part[3]));
        return part;
    };
    if (frame.size() == 1 && (frame[0] == 0x26 || frame[0] == 0x52)) {
        if ((frame[0] == 0x26 && state != 0x00) || (frame[0] == 0x52 && state != 0x00 && !halted))
            return true;  // not for a tag in this state
        emulationState_ = halted ? 0x81 : 0x01;
        reply(Bytes(acFilterData_.begin(), acFilterData_.begin() + 2), false);
        return true;
    }
    if (frame.size() == 2 && frame[0] == 0x50 && frame[1] == 0x00) {
        emulationState_ = 0x80;
        return true;
    }
    const uint8_t ready = state & 0x7F;
    if (frame.size() >= 2 && (frame[0] == 0x93 || frame[0] == 0x95 || frame[0] == 0x97)) {
        const int level = (frame[0] - 0x93) / 2;
        if (ready != level + 1 || level >= levels)
            return true;
        if (frame[1] == 0x20) {
            reply(uidPart(level), false);
        } else if (frame[1] == 0x70 && frame.size() == 7 && Bytes(frame.begin() + 2, frame.end()) == uidPart(level)) {
            const bool more = level + 1 < levels;
            reply(Bytes{static_cast<uint8_t>(more ? 0x04 : acFilterData_[2])}, true);
            emulationState_ = static_cast<uint8_t>(star | (more ? level + 2 : 0x04));
        }
        return true;
    }
    return ready != 0x04;  // only an active tag passes frames on
}

std::string Board::idle(const Bytes& params)
{
    if (params.size() != 14)
        return kBadLength;
    const uint8_t wfu = params[0];
    const uint8_t wuPeriod = params[7];
    const uint8_t dacL = params[10];
    const uint8_t dacH = params[11];
    const uint8_t maxSleep = params[13];
    field_.idleCall();  // tags may come or go while the chip sleeps
    // Low power leaves the RF off at once; the chip wakes up ready, without a
    // protocol. A tag laid on meanwhile finds no field.
    protocol_ = 0x00;
    selectParams_.clear();
    listening_ = false;
    wokeFromIdle_ = true;
    // The exchange heard before the sleep is over with the field: once a select
    // gives the chip a protocol again, only what is heard since is the air's.
    lastHeard_ = {};
    updateField();
    // What wakes the chip, looked at when it goes to sleep and all the time
    // it sleeps: a host's pulse on IRQ_IN (always), on SPI NSS (when enabled),
    // the tag detector's measurement of the antenna outside DacDataL..DacDataH,
    // an outside reader's field.
    irqPulsed_ = false;
    nssPulsed_ = false;
    auto source = [&]() -> uint8_t {
        if (irqPulsed_)
            return kWakeIrq;
        if (nssPulsed_ && (wfu & kWakeNss))
            return kWakeNss;
        const uint8_t amplitude = detectorLevel();
        if ((wfu & kWakeTagDetect) && (amplitude < dacL || amplitude > dacH))
            return kWakeTagDetect;
        if ((wfu & kWakeFieldDetect) && outsideFieldPresent())
            return kWakeFieldDetect;
        return 0;
    };
    uint8_t woke = source();
    if (!woke) {
        // The time-out comes after MaxSleep + 1 wake-up periods of
        // (WUPeriod + 1) x 256 ticks of the chip's 32 kHz low-power clock.
        // Without it, a chip whose tag detector or field detector is armed
        // sleeps until that detector fires, a pulse comes or the cable goes,
        // however long that is: the desk's field window lays the tag on
        // meanwhile. A sleep that only a pin can end lasts until the host
        // pulses it; the board pulses IRQ_IN itself after a bounded wait, so
        // such a call never hangs for a pulse nobody sends. Without the air
        // time (or a program to take its turn meanwhile) nothing can come
        // during the sleep, and it ends at once as on the pins.
        const bool timeout = wfu & kWakeTimeout;
        const bool detector = wfu & (kWakeTagDetect | kWakeFieldDetect);
        const auto woken = [&] { return (woke = source()) != 0; };
        asleep_ = true;
        if (timeout) {
            waitOnBoard((maxSleep + 1.0) * (wuPeriod + 1.0) * 256.0 / 32000.0, woken);
        } else if (detector && sleepsUntilWoken()) {
            while (!woke && !linkCut_ && sleepsUntilWoken())
                waitOnBoard(kDetectorWaitSeconds, woken);
        } else {
            waitOnBoard(kPinWakeSeconds, woken);
        }
        asleep_ = false;
        if (!woke)
            woke = timeout ? kWakeTimeout : (wfu & kWakeNss) && !(wfu & kWakeIrq) ? kWakeNss : kWakeIrq;
    }
    regs_.wakeUpEvent = woke;
    return "0001" + HexByte(woke);
}

std::string Board::readRegister(const Bytes& params)
{
    // address, size, flag
    if (params.size() != 3 || params[1] == 0 || params[1] > 16)
        return kBadLength;
    const uint8_t addr = params[0];
    const size_t size = params[1];
    Bytes data;
    for (size_t i = 0; i < size; ++i) {
        switch (addr) {
        case 0x62: data.push_back(regs_.wakeUpEvent); break;
        case 0x69: data.push_back(regs_.analog[static_cast<uint8_t>(regs_.analogIndex + i)]); break;
        case 0x68: data.push_back(regs_.analogIndex); break;
        case 0x3A: data.push_back(i < regs_.timerW.size() ? regs_.timerW[i] : 0x00); break;
        case 0x0A: data.push_back(i < regs_.autoDetectFilter.size() ? regs_.autoDetectFilter[i] : 0x00); break;
        case 0x61: data.push_back(i < regs_.xmv3.size() ? regs_.xmv3[i] : 0x00); break;
        default: data.push_back(0x00); break;
        }
    }
    return lengthCoded(0x00, data);
}

std::string Board::writeRegister(const Bytes& params)
{
    // address, flag (increment the index after the write), data
    if (params.size() < 3)
        return kBadLength;
    const uint8_t addr = params[0];
    const uint8_t flag = params[1];
    const Bytes data(params.begin() + 2, params.end());
    switch (addr) {
    case 0x68:
        // The first byte sets the index; with the flag, the bytes after it go to
        // the indexed analog registers.
        regs_.analogIndex = data[0];
        if (flag & 0x01) {
            uint8_t index = regs_.analogIndex;
            for (size_t i = 1; i < data.size(); ++i)
                regs_.analog[index++] = data[i];
        } else if (data.size() != 1) {
            return kBadLength;
        }
        break;
    case 0x69:
        for (size_t i = 0; i < data.size(); ++i)
            regs_.analog[static_cast<uint8_t>(regs_.analogIndex + i)] = data[i];
        break;
    case 0x3A: regs_.timerW = data; break;
    case 0x0A: regs_.autoDetectFilter = data; break;
    case 0x61: regs_.xmv3 = data; break;
    case 0x62: regs_.wakeUpEvent = data[0]; break;
    default: break;
    }
    updateField();  // the HF2RF register switches the reader's RF
    return kOk;
}

std::string Board::baudRate(const Bytes& params)
{
    if (params.size() != 1)
        return kBadLength;
    baudRate_ = params[0];
    // The chip answers at the new rate with its pseudo-response.
    return "55";
}

std::string Board::acFilter(const Bytes& params)
{
    switch (params.size()) {
    case 0:  // deactivate
        acFilterOn_ = false;
        acFilterData_.clear();
        return kOk;
    case 1:  // set the tag-emulation state
        emulationState_ = params[0];
        return kOk;
    case 2:  // return the state
        return "0001" + HexByte(emulationState_);
    case 7:   // ATQA, SAK, UID of one cascade level
    case 11:  // two
    case 15:  // three
        acFilterOn_ = true;
        acFilterData_ = params;
        emulationState_ = 0x00;
        return kOk;
    default:
        return kBadLength;
    }
}

}  // namespace sim
