// The NFC Forum type 4 NDEF discovery (select the NDEF tag application,
// select the capability container, read its length and its bytes, select
// the NDEF or system file) in every window that runs it: the password and
// GPO windows, the type 4A and type 4B NDEF windows. One table of ways the
// tag answers (fully, with nothing at one step, with a lost link, with the
// older application name alone); each window's log pinned for every row.
#include <memory>

#include <QPushButton>

#include "LogTranscript.h"
#include "Type4aFixture.h"
#include "ndef/activation/Iso14443bActivation.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "type4a/frmQA70NX_ZT52B_GpoManagement.h"
#include "type4a/frmQA70NX_ZT52B_PasswordManagement.h"

namespace {

using nlohmann::json;

// One way for the tag to behave. The two middle fields go to FailNextRequest and the last is
// merged into the tag's description, so a row can break a step, change the tag, or do neither.
struct TagRow {
    const char* name;
    // With nullptr no failure is armed. Otherwise the text has to begin as the request does in the
    // log, block byte first (02 or 03), and stop before the part in which the windows differ.
    const char* failRequest;  // the first request that begins so gets `status` and no answer
    // With 1 the request is logged with an empty answer and the discovery ends there. With 5 the
    // failed attempt leaves no line: the windows select the reader protocol again and repeat the
    // same request, as the lost-link row of kPinned shows. The value is not used when failRequest
    // is null.
    int status;
    // Top-level keys given here replace the same keys of the tag that a window method builds; an
    // empty object changes nothing.
    json extra;               // more of the tag
};

// The block byte alternates between 02 and 03 along the discovery, so each prefix picks one step:
// the CC select travels in a 03 block and the file select in a 02 block, which keeps 0200A4000C02
// from matching the former. That prefix stops before the file id because the GPO window selects
// E101 and the others 0001. The CC read starts at byte 2, so 0300B00002 does not match a length
// read, which starts at byte 0 (0300B0000002).
const TagRow kRows[] = {
    {"whole", nullptr, 0, json::object()},
    {"no answer to the application select", "0200A4040007", 1, json::object()},
    {"no answer to the CC select", "0300A4000C02E103", 1, json::object()},
    {"no answer to the CC length", "0200B0000002", 1, json::object()},
    {"no answer to the CC read", "0300B00002", 1, json::object()},
    {"no answer to the file select", "0200A4000C02", 1, json::object()},
    {"lost link at the CC select", "0300A4000C02E103", 5, json::object()},
    {"older application name alone", nullptr, 0, json{{"ndefApplication", "1.0"}}},
};

// Used by the GPO window alone. In the pinned log the file comes back as 0012 65 00 000000 12, the
// 7 UID bytes, then 0800 E2: 2 + 1 + 1 + 3 + 1 + 7 + 2 + 1 = 18 = 0x12 bytes. The length and the
// UID are not given here; the simulated tag adds them. A new value here also changes the GPO text
// of the rows that reach the file read, the complete one and the lost link.
const json kSystemFile = {{"layout", "PLIX2KL"}, {"gpo", "65"},         {"counterControl", "00"},
                          {"counter", "000000"}, {"version", "12"},     {"memorySize", "0800"},
                          {"productCode", "E2"}};

// The log from the discovery's first step on: the activation before it is not its business.
std::string FromFirstIBlock(const QString& log)
{
    // The title of the first step is searched together with its leading tab, so the position found
    // lies behind the time stamp, in the middle of a line.
    const qsizetype step = log.indexOf(QStringLiteral("\tNFC SEND I-Block - Select Appli"));
    // Without that step the whole log comes back, so a run that stops during activation fails its
    // comparison with the activation lines in view.
    if (step < 0)
        return LogTranscript(log);
    // Goes back to the line end before the step and past its two characters, so the cut starts at
    // the time stamp and the pinned text opens with the stamp's placeholder. The activation lines
    // ahead provide that line end.
    return LogTranscript(log.mid(log.lastIndexOf(QStringLiteral("\r\n"), step) + 2));
}

// Runs the four windows against the simulated tag. Each window method loads its own tag, builds a
// fresh window on the stack, clicks one button and cuts the log, so no window state passes from
// row to row. The methods return text instead of checking it, which leaves the comparisons, and
// the row name in their messages, to the one test at the end.
class Type4SelectPin : public Zt52bTest {
protected:
    // The tag is a copy, so the merge leaves the caller's value as it is. The method returns void
    // because ASSERT_TRUE needs that; a failed assertion ends only Load, and the calling method
    // still goes on to open its window.
    void Load(const TagRow& row, json tag)
    {
        tag.update(row.extra);
        LoadTags({tag});
        // Armed once the tag is in the field and before the window exists, so the failure waits
        // for the discovery. The activation that runs first sends no request with such a prefix
        // and therefore does not use it up.
        if (row.failRequest) {
            ASSERT_TRUE(sim.FailNextRequest(row.failRequest, row.status));
        }
    }

    // Returns the label of the read check, a line end and the log. A complete run ends with
    // 0020000100, a verify command that carries no password; the answer 9000 gives NDEF FILE NOT
    // LOCKED FOR READ. In the rows that stop sooner the label reads RESULT.
    std::string Password(const TagRow& row)
    {
        // The size shows up in the CC read of the pinned log: 64 is 0040 there, 256 in the type 4A
        // NDEF window is 0100, and the GPO window's tag, which has no file list, gives 0400. This
        // check selects the file but does not read its message bytes.
        Load(row, Tag(kUid7, {{"files", json::array({{{"id", "0001"}, {"size", 64}, {"ndef", "D1010454026869"}}})}}));
        frmQA70NX_ZT52B_PasswordManagement w;
        // Whatever the window logs while it is built lies before this position and is left out.
        const qsizetype start = w.LogText().size();
        // The exchanges have to be over when click() returns, because the label and the log are
        // read right after it without any wait. A disabled button would ignore the click and leave
        // nothing to compare.
        w.access(frmQA70NX_ZT52B_PasswordManagement::kCheckRead).button->click();
        return w.access(frmQA70NX_ZT52B_PasswordManagement::kCheckRead).label->text().toStdString() + '\n'
            + FromFirstIBlock(w.LogText().mid(start));
    }

    // After the CC this window selects E101 instead of the NDEF file, reads the two length bytes
    // and then that many: 0012 makes the last request ask for 0x12 bytes from offset 0, the length
    // field included. Only the log is returned, without any label.
    std::string Gpo(const TagRow& row)
    {
        Load(row, Tag(kUid7, {{"systemFile", kSystemFile}}));
        frmQA70NX_ZT52B_GpoManagement w;
        const qsizetype start = w.LogText().size();
        w.cmdReadSystemFile->click();
        return FromFirstIBlock(w.LogText().mid(start));
    }

    // The message is read in two steps: the length at offset 0, then that many bytes from offset
    // 2. The 7 bytes of this file are announced as 0007, so the last request begins 0200B0000207.
    // The UID differs from that of the other type 4A methods but does not reach the pinned text,
    // since the activation lines are cut off.
    std::string NdefA(const TagRow& row)
    {
        Load(row, Tag("02840011223344", {{"files", json::array({{{"id", "0001"}, {"size", 256}, {"ndef", "D1010454026869"}}})}}));
        frmQA70NX_NDEFmessage_Type4A w;
        const qsizetype start = w.LogText().size();
        w.cmdReadNDEFmessage->click();
        return FromFirstIBlock(w.LogText().mid(start));
    }

    // This tag is described by a pupi and a plain ndef value instead of a uid and a file list. Its
    // 9 message bytes give the length 0009 and the last request 0200B0000209. Unlike the three
    // type 4A windows, this one tries the older application name D2760000850100 when
    // D2760000850101 is answered with 6A82, and the discovery then runs to its end.
    std::string NdefB(const TagRow& row)
    {
        Load(row, json{{"type", "Type4B"}, {"pupi", "4B340123"}, {"ndef", "D101055402656E4869"}});
        frmQA70NX_NDEFmessage_Type4B w;
        const qsizetype start = w.LogText().size();
        w.cmdReadNDEFmessage->click();
        return FromFirstIBlock(w.LogText().mid(start));
    }
};

// The expected texts of one row, one field for each window. The entries of kPinned are filled by
// position and all fields have the same type, so swapping two of them still compiles and compares
// each window with the other's log.
struct Pinned {
    // The label comes first, followed by a real line end; the line ends and tabs of the log behind
    // it are written out as a backslash and a letter. A stop repeats the title of the step with
    // the note Process stopped = No answer. The 6A82 answer of the older-application row leads to
    // the same note as silence does.
    const char* password;
    // Follows the password column up to the CC read, apart from the file size, and uses the same
    // stop note. Then come the E101 select, the length and the file. After the lost link both
    // columns show the same three reader lines before the CC select is repeated.
    const char* gpo;
    // A stop ends in the line NO ANSWER DURING RF COMMUNICATION, or in the one with error code
    // 6A82 when the tag knows only the older application; both close with a written-out line end
    // that complete runs do not have. After the lost link this window logs four reader lines, not
    // three: its two ISO14443-A settings are pinned with 8200 as the answer, and a line for
    // exchanges of more than 256 bytes follows them.
    const char* ndefA;
    // These requests lack the 28 that closes each type 4A request, and the answers close with a
    // single 00 instead of 080000. The second byte of an answer counts the rest: 06 covers 02,
    // 9000, two more bytes and the 00. With the older application the second select takes a 03
    // block, so the block bytes of all later steps are swapped against the complete run.
    const char* ndefB;
};

// Entries follow kRows by position. The comparison is exact, so spelling counts: CVCmd in the two
// ZT52B windows but CVCMD in the NDEF ones, and the blank after READ PASSWORD. The CC length 000F
// = 15 includes its own 2 bytes, so the next request reads 0x0D = 13 bytes from offset 2. When a
// tag's data or a step changes, the text of each row that gets that far has to change with it.
const Pinned kPinned[] = {
    {"NDEF FILE NOT LOCKED FOR READ\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F6040600010040000090002DA3080000\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02000128\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - CHECK IF READ PASSWORD \\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 03002000010028\\r\\n\\t\\t\\t<<< 80080390002D53080000",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F604060001040000009000A372080000\\r\\n<stamp>\\tNFC SEND I-Block - Select SYSTEM file (E101)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02E10128\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Read SYSTEM file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000000228\\r\\n\\t\\t\\t<<< 800A0300129000EA34080000\\r\\n<stamp>\\tNFC SEND I-Block - Read SYSTEM file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000001228\\r\\n\\t\\t\\t<<< 801A02001265000000001204A1B2C3D4E5F60800E290006004080000",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F6040600010100000090002466080000\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02000128\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000000228\\r\\n\\t\\t\\t<<< 800A0300079000C288080000\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000020728\\r\\n\\t\\t\\t<<< 800F02D10104540268699000D7D2080000",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E103\\r\\n\\t\\t\\t<<< 8006039000F53000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B0000002\\r\\n\\t\\t\\t<<< 800802000F9000658A00\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D\\r\\n\\t\\t\\t<<< 8013032000F600F6040600010400000090003D9400\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C020001\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B0000002\\r\\n\\t\\t\\t<<< 80080300099000F85700\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B0000209\\r\\n\\t\\t\\t<<< 800F02D101055402656E48699000207800"},
    {"RESULT\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n"},
    {"RESULT\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E103\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n"},
    {"RESULT\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E103\\r\\n\\t\\t\\t<<< 8006039000F53000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B0000002\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n"},
    {"RESULT\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E103\\r\\n\\t\\t\\t<<< 8006039000F53000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B0000002\\r\\n\\t\\t\\t<<< 800802000F9000658A00\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n"},
    {"RESULT\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F6040600010040000090002DA3080000\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02000128\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F604060001040000009000A372080000\\r\\n<stamp>\\tNFC SEND I-Block - Select SYSTEM file (E101)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02E10128\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\tNFC SEND I-Block - Select SYSTEM file (E101)\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F6040600010100000090002466080000\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02000128\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E103\\r\\n\\t\\t\\t<<< 8006039000F53000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B0000002\\r\\n\\t\\t\\t<<< 800802000F9000658A00\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D\\r\\n\\t\\t\\t<<< 8013032000F600F6040600010400000090003D9400\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C020001\\r\\n\\t\\t\\t<<< \\r\\n<stamp>\\t!!! NO ANSWER DURING RF COMMUNICATION\\r\\n"},
    {"NDEF FILE NOT LOCKED FOR READ\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tQA70NX CONFIGURATION : ISO14443-A protocol\\r\\n\\t\\t\\t>>> QA70NXDLL_SELECT, 02000280\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-A : CONFIG\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCmd, 0109043A005A04\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-A : INCREASE DEMOD GAIN\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCmd, 010904680101DF\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F6040600010040000090002DA3080000\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02000128\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - CHECK IF READ PASSWORD \\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 03002000010028\\r\\n\\t\\t\\t<<< 80080390002D53080000",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tQA70NX CONFIGURATION : ISO14443-A protocol\\r\\n\\t\\t\\t>>> QA70NXDLL_SELECT, 02000280\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-A : CONFIG\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCmd, 0109043A005A04\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-A : INCREASE DEMOD GAIN\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCmd, 010904680101DF\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F604060001040000009000A372080000\\r\\n<stamp>\\tNFC SEND I-Block - Select SYSTEM file (E101)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02E10128\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Read SYSTEM file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000000228\\r\\n\\t\\t\\t<<< 800A0300129000EA34080000\\r\\n<stamp>\\tNFC SEND I-Block - Read SYSTEM file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000001228\\r\\n\\t\\t\\t<<< 801A02001265000000001204A1B2C3D4E5F60800E290006004080000",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tQA70NX CONFIGURATION : ISO14443-A protocol\\r\\n\\t\\t\\t>>> QA70NXDLL_SELECT, 02000280\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-A : CONFIG\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCMD, 0109043A0004\\r\\n\\t\\t\\t<<< 8200\\r\\n<stamp>\\tISO14443-A : INCREASE DEMOD GAIN\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCMD, 010904680101\\r\\n\\t\\t\\t<<< 8200\\r\\n<stamp>\\tQA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCMD, 02 A8\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E10328\\r\\n\\t\\t\\t<<< 80080390002D53080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000000228\\r\\n\\t\\t\\t<<< 800A02000F90004445080000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D28\\r\\n\\t\\t\\t<<< 8015032000F600F6040600010100000090002466080000\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02000128\\r\\n\\t\\t\\t<<< 8008029000F109080000\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000000228\\r\\n\\t\\t\\t<<< 800A0300079000C288080000\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000020728\\r\\n\\t\\t\\t<<< 800F02D10104540268699000D7D2080000",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tQA70NX CONFIGURATION : ISO14443-B protocol\\r\\n\\t\\t\\t>>> QA70NXDLL_SELECT, 03010180\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-B : INCREASE DEMOD GAIN\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCMD, 01090468010130\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C02E103\\r\\n\\t\\t\\t<<< 8006039000F53000\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B0000002\\r\\n\\t\\t\\t<<< 800802000F9000658A00\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B000020D\\r\\n\\t\\t\\t<<< 8013032000F600F6040600010400000090003D9400\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C020001\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B0000002\\r\\n\\t\\t\\t<<< 80080300099000F85700\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B0000209\\r\\n\\t\\t\\t<<< 800F02D101055402656E48699000207800"},
    {"RESULT\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008026A82932F080000\\r\\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008026A82932F080000\\r\\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\tNote: Process stopped = No answer",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008026A82932F080000\\r\\n<stamp>\\t!!! ERROR CODE RECEIVED FROM TAG (error : 6A82 : Appli/File not found )\\r\\n",
     "<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8006026A824B4C00\\r\\n<stamp>\\tNFC SEND I-Block - Select Appli\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4040007D2760000850100\\r\\n\\t\\t\\t<<< 8006039000F53000\\r\\n<stamp>\\tNFC SEND I-Block - Select CC file (E103)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4000C02E103\\r\\n\\t\\t\\t<<< 8006029000296A00\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B0000002\\r\\n\\t\\t\\t<<< 800803000F9000218100\\r\\n<stamp>\\tNFC SEND I-Block - Read CC file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B000020D\\r\\n\\t\\t\\t<<< 8013022000F600F6040600010400000090002D1A00\\r\\n<stamp>\\tNFC SEND I-Block - Select NDEF file (0001)\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300A4000C020001\\r\\n\\t\\t\\t<<< 8006039000F53000\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file length\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200B0000002\\r\\n\\t\\t\\t<<< 80080200099000BC5C00\\r\\n<stamp>\\tNFC SEND I-Block - Read NDEF file\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0300B0000209\\r\\n\\t\\t\\t<<< 800F03D101055402656E4869900075FD00"},
};

// One test walks the whole table, so 8 rows and 4 windows give 32 runs in a single fixture, each
// of which loads its own tag first.
TEST_F(Type4SelectPin, EachWindowRunsTheDiscoveryAsItAlwaysHas)
{
    // Guards the pairing by index below: a row added to one table alone stops the build. Only the
    // counts are compared, so rows in a different order pass here and show up as failed
    // comparisons.
    static_assert(std::size(kRows) == std::size(kPinned));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        // EXPECT_EQ lets the remaining windows and rows run after a mismatch, and the row name in
        // the message tells which behaviour of the tag it was. With a std::string on one side, the
        // contents are compared, not pointers.
        EXPECT_EQ(Password(kRows[i]), kPinned[i].password) << kRows[i].name;
        EXPECT_EQ(Gpo(kRows[i]), kPinned[i].gpo) << kRows[i].name;
        EXPECT_EQ(NdefA(kRows[i]), kPinned[i].ndefA) << kRows[i].name;
        EXPECT_EQ(NdefB(kRows[i]), kPinned[i].ndefB) << kRows[i].name;
    }
}

}  // namespace
