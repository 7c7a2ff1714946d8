// The type 4 NDEF discovery against a scripted exchange: the steps it sends
// under their labels, where it stops and what it hands back, for the ways a
// tag answers.
#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include "air/isodep/Type4Discovery.h"

namespace {

using isodep::CcEnd;

// An exchange that answers each C-APDU from a table: "ok" + data, "refused",
// or nothing for a step it does not know (no answer).
struct ScriptedExchange {
    QMap<QString, QString> answers;
    QStringList sent;

    // The functions of the port point back to this exchange, so it must outlive the port, and
    // steps sent through any of them land in the one sent list.
    isodep::Type4Port port()
    {
        isodep::Type4Port p;
        p.send = [this](const QString& label, const QString& apdu) {
            sent << label + u' ' + apdu;
            // An APDU missing from the table gives an empty string, which accept and refused both
            // turn down. That makes no answer a third outcome beside ok and refused.
            return answers.value(apdu);
        };
        p.accept = [](const QString& r) { return r.startsWith(u"ok"); };
        p.refused = [](const QString& r) { return r == u"refused"; };
        // The port is copied into its own read function at this point, so send has to be set
        // before this line; set later, the copy would hold an empty function and the call would
        // throw.
        p.read = [p](const QString& label, int offset, int length) -> std::optional<QString> {
            const QString r = p.send(label, isodep::ReadBinaryApdu(offset, length));
            if (!r.startsWith(u"ok"))
                return std::nullopt;
            // Cuts off the two letters of "ok" and hands back the data, which may be empty.
            return r.mid(2);
        };
        return p;
    }
};

const QString kApp = "00A4040007D276000085010100";
const QString kOlderApp = "00A4040007D2760000850100";
const QString kCc = "00A4000C02E103";
const QString kLength = "00B0000002";
// A CC of 15 bytes: CCLEN 000F, mapping 2.0, MLe 003B, MLc 0034, the NDEF File Control TLV of file 0001.
const QString kCcRest = "20003B00340406000100FF0000";

struct DiscoveryCase {
    const char* name;
    QMap<QString, QString> answers;
    // Whether the older application name may be tried once the first is refused.
    bool fallback;
    int chunk;
    CcEnd end;
    // What the discovery hands back, without the two CCLEN bytes: a CCLEN of 000F gives 13 bytes
    // here.
    QString bytes;
    QStringList sent;  // the C-APDUs, without their labels
};

TEST(Type4Discovery, StopsWhereTheTagStopsAndReadsTheCcInChunks)
{
    const QMap<QString, QString> whole = {{kApp, "ok"}, {kCc, "ok"}, {kLength, "ok000F"},
                                          {"00B000020D", "ok" + kCcRest}};
    // Copies the complete exchange and changes or adds single answers, so each case differs from a
    // working tag in what its name says.
    auto with = [&whole](std::initializer_list<std::pair<QString, QString>> changes) {
        QMap<QString, QString> m = whole;
        for (const auto& [apdu, answer] : changes)
            m[apdu] = answer;
        return m;
    };
    // CCLEN 000F less its own two bytes leaves 13, read from offset 2. A chunk of 32 takes them in
    // one step of 0D; a chunk of 8 takes 08 at 0002 and then 05 at 000A. The older name goes out
    // after a refusal with the fallback allowed; silence ends the run at once, even with the
    // fallback on. 0000 is told apart from 000E, one byte below the least accepted length.
    const DiscoveryCase cases[] = {
        {"whole", whole, false, 32, CcEnd::Read, kCcRest, {kApp, kCc, kLength, "00B000020D"}},
        {"in chunks", with({{"00B0000208", "ok" + kCcRest.left(16)}, {"00B0000A05", "ok" + kCcRest.mid(16)}}), false,
         8, CcEnd::Read, kCcRest, {kApp, kCc, kLength, "00B0000208", "00B0000A05"}},
        {"application refused", with({{kApp, "refused"}}), false, 32, CcEnd::SelectFailed, {}, {kApp}},
        {"older name", with({{kApp, "refused"}, {kOlderApp, "ok"}}), true, 32, CcEnd::Read, kCcRest,
         {kApp, kOlderApp, kCc, kLength, "00B000020D"}},
        {"no answer is no refusal", with({{kApp, ""}}), true, 32, CcEnd::SelectFailed, {}, {kApp}},
        {"CC refused", with({{kCc, "refused"}}), false, 32, CcEnd::SelectFailed, {}, {kApp, kCc}},
        {"no CCLEN", with({{kLength, ""}}), false, 32, CcEnd::ReadFailed, {}, {kApp, kCc, kLength}},
        {"CCLEN 0000", with({{kLength, "ok0000"}}), false, 32, CcEnd::Empty, {}, {kApp, kCc, kLength}},
        {"CCLEN below 000F", with({{kLength, "ok000E"}}), false, 32, CcEnd::TooShort, {}, {kApp, kCc, kLength}},
        // A status word alone is no length: the CC is not read 0x9000 bytes long.
        {"CCLEN missing from the answer", with({{kLength, "ok"}}), false, 32, CcEnd::LengthNotHex, {},
         {kApp, kCc, kLength}},
        {"CCLEN not hex", with({{kLength, "ok00G0"}}), false, 32, CcEnd::LengthNotHex, {}, {kApp, kCc, kLength}},
        {"CC read fails", with({{"00B000020D", ""}}), false, 32, CcEnd::ReadFailed, {},
         {kApp, kCc, kLength, "00B000020D"}},
    };
    for (const DiscoveryCase& c : cases) {
        ScriptedExchange x{c.answers, {}};
        const isodep::CcDiscovery d = isodep::DiscoverCapabilityContainer(x.port(), {c.fallback}, c.chunk);
        EXPECT_EQ(d.end, c.end) << c.name;
        EXPECT_EQ(d.bytes, c.bytes) << c.name;
        QStringList apdus;
        // The labels have spaces in them and the APDUs have none, so the last part is the APDU.
        for (const QString& s : x.sent)
            apdus << s.section(u' ', -1);
        EXPECT_EQ(apdus, c.sent) << c.name;
        if (c.end == CcEnd::SelectFailed) {
            // A failed selection hands back the answer to the last step sent: "refused" for the CC
            // file, an empty string where nothing answered.
            EXPECT_EQ(d.failedResult, c.answers.value(c.sent.last())) << c.name;
        }
    }
}

TEST(Type4Discovery, EveryStepGoesUnderItsLabel)
{
    ScriptedExchange x{{{kApp, "ok"}, {kCc, "ok"}, {kLength, "ok000F"}, {"00B000020D", "ok" + kCcRest},
                        {"00A4000C020001", "refused"}},
                       {}};
    const isodep::Type4Port port = x.port();
    isodep::DiscoverCapabilityContainer(port, {false}, 32);
    // A refusal comes back as an optional that holds the answer, not as an empty one. The same
    // port is used again, so this step is added to those of the discovery.
    EXPECT_EQ(isodep::SelectFile(port, "NDEF", "0001"), std::optional<QString>("refused"));
    EXPECT_EQ(x.sent, (QStringList{"NFC SEND I-Block - Select Appli " + kApp,
                                   "NFC SEND I-Block - Select CC file (E103) " + kCc,
                                   "NFC SEND I-Block - Read CC file length " + kLength,
                                   "NFC SEND I-Block - Read CC file 00B000020D",
                                   "NFC SEND I-Block - Select NDEF file (0001) 00A4000C020001"}));
}

}  // namespace
