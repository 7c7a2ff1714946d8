// Field files and identity profiles of any text: the board takes them or
// refuses them with a message; one it takes saves to a text that loads back
// and saves to the same text again. Before it is saved, the desk meets what a
// session does to it: frames in every protocol (each tag family woken,
// activated and asked to read and write), tags laid on and lifted off the
// antenna, the field switched off and on, the chip's idle command (tags come
// and go), the wired hosts, the clock and the outside field, and tag states
// given through the control API: any text (a refused one changes nothing), and
// a tag's own state given back (taken, the tag as it was).
//
// A refused text changes nothing: the desk it was tried on, which differs from
// the board's defaults in every part a field file sets, saves to the same text
// after as before; and the refusal names what was wrong in the board's words.
//
// Input: a mode byte (bit 0: the text is a profile), the text up to the first
// NUL byte, then the session's steps, each a byte of choice and its operands.

#include "FuzzInput.h"
#include "QA70NX.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every part of it away from the defaults, so a refusal that resets any part shows.
const char kDeskBefore[] = R"({"chip":"QA70NX",
  "profile":{"idn":"the desk before","interfacePin":0,"mcuRevision":"3.9.1"},
  "airTime":true,"externalField":true,"outsideReader":{"script":"ndefRead","repeat":true},
  "tags":[{"type":"Scripted","protocol":"ISO15693","id":"kept"},
          {"type":"Type2","uid":"04A1B2C3D4E5F6","onAntenna":false,"arrivesAtIdle":2}]})";

std::string Saved()
{
    std::vector<char> out(1 << 16);
    int32_t n = QA70NXSim_SaveFieldJson(out.data(), static_cast<int32_t>(out.size()));
    if (n >= static_cast<int32_t>(out.size())) {
        out.resize(static_cast<size_t>(n) + 1);
        n = QA70NXSim_SaveFieldJson(out.data(), static_cast<int32_t>(out.size()));
    }
    return std::string(out.data(), static_cast<size_t>(n));
}

std::string TagState(int32_t index)
{
    std::vector<char> out(1 << 16);
    int32_t n = QA70NXSim_TagState(index, out.data(), static_cast<int32_t>(out.size()));
    if (n >= static_cast<int32_t>(out.size())) {
        out.resize(static_cast<size_t>(n) + 1);
        n = QA70NXSim_TagState(index, out.data(), static_cast<int32_t>(out.size()));
    }
    return std::string(out.data(), static_cast<size_t>(n > 0 ? n : 0));
}

std::string LastError()
{
    char text[512];
    QA70NXSim_LastError(text, sizeof text);
    return text;
}

// A text that is no JSON is refused in the parser's words (a number too large
// for a double among them); a JSON text in the board's own, naming the key,
// never as the JSON library's "type must be string, but is number".
// A refusal in the board's words is also one line that reads left to right:
// a control character, a line or paragraph separator or a bidirectional mark
// of the text it names (a key, a tag's number) is shown escaped, never as it
// came (U+200E-U+200F, U+2028-U+202E and U+2066-U+2069 in UTF-8).
bool OneLineLeftToRight(const std::string& why)
{
    for (size_t i = 0; i < why.size(); ++i) {
        const auto c = static_cast<unsigned char>(why[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xE2 && i + 2 < why.size()) {
            const auto second = static_cast<unsigned char>(why[i + 1]);
            const auto third = static_cast<unsigned char>(why[i + 2]);
            if (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xA8 && third <= 0xAE)))
                return false;
            if (second == 0x81 && third >= 0xA6 && third <= 0xA9)
                return false;
        }
    }
    return true;
}

bool ToldInTheBoardsWords(const std::string& why)
{
    const bool notJson =
        why.find("parse_error") != std::string::npos || why.find("out_of_range.406") != std::string::npos;
    return notJson || (why.find("json.exception") == std::string::npos && OneLineLeftToRight(why));
}

// A field file the board takes gives its tags, an empty desk as "tags": [];
// one without them is more likely spoilt than meant empty. (A text Qt reads
// otherwise than the board, such as one past Qt's nesting limit, is passed over.)
bool GivesItsTags(const std::string& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    return !doc.isObject() || doc.object().value(QStringLiteral("tags")).isArray();
}

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

// The frame of an answer "80 <length> <frame...>", as hex, or empty.
std::string FrameOf(const std::string& answer)
{
    if (answer.size() < 4 || answer.compare(0, 2, "80") != 0)
        return {};
    return answer.substr(4);
}

struct Protocol {
    const char* select;        // QA70NXDll_Select request
    const char* wake;          // the frame that wakes its tags
    std::vector<const char*> commands;  // frames a session sends after, with operands appended
};

// Frames for the ISO14443-A protocol end with the transmission flag: 07 a
// short frame, 08 whole bytes, 28 whole bytes with CRC.
const Protocol kProtocols[] = {
    {"010D", "260100",
     {"022000", "02210011223344", "02230003", "022B", "022200", "022700", "022800", "0202", "02A0", "02A1",
      "02A2", "02B1", "02B2", "02B3", "02C0", "02C1", "02AA", "02AB", "02AC", "02AD", "0226", "0225"}},
    {"02000280", "2607",
     {"520728", "3000", "A204", "A0", "E050", "0200A4040007D2760000850101", "0200B0000010", "0200D60000",
      "0300A4000C02E103", "60", "1B", "3A0010", "C2", "B2", "50", "9320", "00", "0100",
      // native DESFire commands in I-blocks: version, application, keys, files, transactions
      "0260", "025A", "02AA", "020A", "02CA", "02CD", "02CB", "023D", "02BD", "020C", "02DC", "02C7", "02A7",
      "02FC", "026F", "0245", "0354", "02AF"}},
    {"03010180", "050000", {"1D", "050008", "0200A4040007D2760000850101", "0200B0000010", "0200D60000", "C2", "50"}},
    {"0451", "0600FFFF0100", {"06", "10", "14", "0C", "04", "1006"}},
};
constexpr size_t kProtocolCount = sizeof kProtocols / sizeof kProtocols[0];

class Session {
public:
    explicit Session(twfuzz::FuzzInput& in) : in_(in) {}

    // Each protocol once, its tags woken and activated, then the steps of the input.
    void run()
    {
        for (size_t p = 0; p < kProtocolCount; ++p)
            activate(p);
        for (int step = 0; step < 64 && !in_.empty(); ++step)
            this->step();
    }

private:
    std::string send(const std::string& hex)
    {
        QA70NXDll_SendReceive(hex.c_str(), answer_);
        return answer_;
    }

    void select(size_t p)
    {
        QA70NXDll_Select(kProtocols[p].select, answer_);
        protocol_ = p;
    }

    // Wakes the protocol's tags and takes the first one as far as its
    // application layer goes: anticollision and select (A), ATTRIB (B),
    // polling then a read by its IDm (FeliCa), an inventory (ISO15693).
    void activate(size_t p)
    {
        select(p);
        const std::string woke = FrameOf(send(kProtocols[p].wake));
        switch (p) {
        case 0:
            if (woke.size() >= 20)  // flags, DSFID, UID: a read of block 0 by that UID
                send("2220" + woke.substr(4, 16) + "00");
            break;
        case 1:
            // Each cascade level: four UID bytes and their BCC, then the SAK
            // says whether another level follows.
            for (const char* level : {"93", "95", "97"}) {
                const std::string uid = FrameOf(send(std::string(level) + "2008"));
                if (uid.size() < 10)
                    break;
                const std::string sak = FrameOf(send(level + ("70" + uid.substr(0, 10)) + "28"));
                if (sak.size() < 2 || sak.compare(0, 2, "04") != 0) {
                    send("E05028");
                    break;
                }
            }
            break;
        case 2:
            if (woke.size() >= 10)  // 50 and the PUPI
                send("1D" + woke.substr(2, 8) + "00080100");
            break;
        case 3:
            if (woke.size() >= 18)  // 01 and the IDm: a read of one block of service 000B
                send("1006" + woke.substr(2, 16) + "010B00018000");
            break;
        default:
            break;
        }
    }

    // The steps a session may take, in any order.
    void step()
    {
        const uint8_t choice = in_.byte();
        switch (choice % 14) {
        case 0:
            activate(in_.byte() % kProtocolCount);
            break;
        case 1:
        case 2:
        case 3: {
            // A command of the protocol selected, its operands from the input.
            const Protocol& p = kProtocols[protocol_];
            std::string frame = p.commands[in_.byte() % p.commands.size()] + Hex(in_.chunk());
            if (protocol_ == 1)
                frame += (choice & 0x10) ? "08" : "28";
            send(frame);
            break;
        }
        case 4:
            send(Hex(in_.chunk()));  // any frame at all
            break;
        case 5: {
            const int32_t count = QA70NXSim_TagCount();
            if (count > 0)
                QA70NXSim_SetTagOnAntenna(in_.byte() % count, (choice & 0x10) ? 1 : 0);
            break;
        }
        case 6:
            if (choice & 0x10)
                QA70NXDll_FieldOff(answer_);
            else
                QA70NXDll_Select("0000", answer_);
            break;
        case 7:
            // The chip's idle command: the tags of the desk that come or go do.
            QA70NXDll_CVCmd(("01070E" + Hex(in_.bytes(14)) + std::string(28, '0')).substr(0, 34).c_str(), answer_);
            break;
        case 8: {
            const int32_t count = QA70NXSim_TagCount();
            if (count > 0) {
                char out[4097];
                QA70NXSim_WiredExchange(in_.byte() % count, Hex(in_.chunk()).c_str(), out, sizeof out);
            }
            break;
        }
        case 9: {
            const int32_t high = in_.byte();
            QA70NXSim_AdvanceClock(high << 12 | in_.byte() << 4);
            break;
        }
        case 10:
            QA70NXSim_SetExternalField((choice & 0x10) ? 1 : 0);
            break;
        case 11:
            // A command to the reader chip or the board (registers, inventories).
            QA70NXDll_CVCmd((((choice & 0x10) ? "01" : "02") + Hex(in_.chunk())).c_str(), answer_);
            break;
        case 12: {
            // A tag's state of any text: taken, or refused in the board's
            // words with the desk as it was.
            const int32_t count = QA70NXSim_TagCount();
            if (count <= 0)
                break;
            const int32_t index = in_.byte() % count;
            const std::string state = in_.chunk(true);
            const std::string desk = Saved();
            if (QA70NXSim_SetTagState(index, state.c_str()) != 0) {
                const std::string why = LastError();
                TWFUZZ_CHECK(!why.empty(), state);
                TWFUZZ_CHECK(ToldInTheBoardsWords(why), state + "\n" + why);
                TWFUZZ_CHECK(Saved() == desk, state + "\n" + why);
            }
            break;
        }
        case 13: {
            // A tag's own state given back, as the field window does to send a
            // host's file: taken, and the tag gives the same state again.
            const int32_t count = QA70NXSim_TagCount();
            if (count <= 0)
                break;
            const int32_t index = in_.byte() % count;
            const std::string state = TagState(index);
            TWFUZZ_CHECK(QA70NXSim_SetTagState(index, state.c_str()) == 0, state + "\n" + LastError());
            TWFUZZ_CHECK(TagState(index) == state, state + "\n" + TagState(index));
            break;
        }
        default:
            break;
        }
    }

    twfuzz::FuzzInput& in_;
    size_t protocol_ = 0;
    char answer_[QA70NX_ANSWER_CAPACITY] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    twfuzz::FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const std::string all = in.rest();
    const size_t end = all.find('\0');
    const std::string text = all.substr(0, end);
    const std::string steps = end == std::string::npos ? std::string() : all.substr(end + 1);
    QA70NXSim_Reset();
    TWFUZZ_CHECK(QA70NXSim_LoadFieldJson(kDeskBefore) == 0, LastError());
    const std::string before = Saved();
    const bool profile = (mode & 1) != 0;
    const bool taken = profile ? QA70NXSim_SetProfile(text.c_str()) == 0 : QA70NXSim_LoadFieldJson(text.c_str()) == 0;
    if (!taken) {
        TWFUZZ_CHECK(!LastError().empty(), text);
        const std::string after = Saved();
        TWFUZZ_CHECK(after == before, text + "\n" + LastError() + "\n" + after);
        TWFUZZ_CHECK(ToldInTheBoardsWords(LastError()), text + "\n" + LastError());
        return 0;
    }
    if (!profile)
        TWFUZZ_CHECK(GivesItsTags(text), text);
    if (profile) {
        // The session of a profile runs on the board's own empty desk, at full speed.
        QA70NXSim_Reset();
        TWFUZZ_CHECK(QA70NXSim_SetProfile(text.c_str()) == 0, text + "\n" + LastError());
    }
    // The long-frame command reads the firmware revision the profile gave.
    char answer[QA70NX_ANSWER_CAPACITY];
    QA70NXDll_CVCmd("02A8", answer);
    twfuzz::FuzzInput script(reinterpret_cast<const uint8_t*>(steps.data()), steps.size());
    Session(script).run();
    const std::string first = Saved();
    TWFUZZ_CHECK(QA70NXSim_LoadFieldJson(first.c_str()) == 0, first + "\n" + LastError());
    const std::string second = Saved();
    TWFUZZ_CHECK(first == second, first + "\n" + second);
    return 0;
}
