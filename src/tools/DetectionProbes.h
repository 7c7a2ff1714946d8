#pragma once

// The presence probes of the two detection tools: one probe per air
// interface, each telling whether a tag of its kind answers in the field and
// showing what identifies it. Both tools carry the same probes, working on
// their own boxes, log and reader link; where the tools differ (which result
// box is emptied first, whether the ISO14443-A probe resets the RF first) the
// difference is a row of the table in DetectionProbes.cpp.
//
// A probe returns 0 when nothing was found, 1 for a card, a count for the
// ISO15693 and short-range ISO14443-B probes, and 99 for an ISO15693 frame
// whose CRC is wrong. boolDisplay logs every exchange; boolSelectProtocol
// selects the probe's protocol and writes its reader registers first.

#include <QString>

#include <array>
#include <functional>

class QLineEdit;

namespace tw {
class ExchangeLog;
class ReaderLink;
struct ReaderResult;
} // namespace tw

namespace tw::tools {

enum class DetectionWindow { AutoDetect, TagDetection };

inline constexpr int kSlotBoxes = 16;
// ProbeISO15693's result for a flagged inventory answer whose CRC is wrong.
inline constexpr int kBadCrcResult = 99;

// The boxes a probe writes.
struct ProbeBoxes {
    QLineEdit* request = nullptr;
    QLineEdit* answer = nullptr;
    QLineEdit* iso15693 = nullptr;   // txtISO15693DetectTags
    QLineEdit* iso14443a = nullptr;  // txtISO14443ADetectTags
    QLineEdit* topaz = nullptr;      // txtISO14443ATopazDetectTags
    QLineEdit* reqb = nullptr;       // txt_ISO14443B_REQB_result
    std::array<QLineEdit*, kSlotBoxes> slotBoxes{};  // txt_ISO14443B_anticollision_result
    QLineEdit* felica = nullptr;     // txtFelicaDetectTags
};

// A short-range ISO14443-B answer that names a chip: result code 80, at least
// one data byte (the chip ID), and the closing status byte 00.
bool IsCleanShortRangeAnswer(const QString& answer);
// The inventory answer of one ISO15693 tag: result code 80, length 0D
// (flags, DSFID, UID, CRC, reader status).
bool IsFullInventoryAnswer(const QString& answer);
// The firmware from which the ISO15693 probe uses the board's anticollision.
inline constexpr const char* kBoardAnticollisionFirmware = "1.4.1";
// The UIDs of the board's ISO15693 anticollision answer, most significant
// byte first, as many as the answer holds whole records for, at most its count.
QStringList BoardAnticollisionUids(const QString& answer);

class DetectionProbes {
public:
    DetectionProbes(DetectionWindow window, ReaderLink& link, ExchangeLog& log, const ProbeBoxes& boxes);

    int ProbeISO15693(bool boolDisplay, bool boolSelectProtocol);
    int ProbeISO14443A(bool boolDisplay, bool boolSelectProtocol);
    int ProbeTopaz(bool boolDisplay, bool boolSelectProtocol);
    int ProbeISO14443B(bool boolDisplay, bool boolSelectProtocol);
    int ProbeShortRangeB(bool boolDisplay, bool boolSelectProtocol);
    int ProbeFelica(bool boolDisplay, bool boolSelectProtocol);
    void ISO14443B_Select_forAnticollision(const QString& strChipID, bool boolDisplay);

    // The reader check that opens a detection run: an echo, and a second one
    // when the first failed or did not answer "5500". It never stops anything.
    enum class EchoReconnect { Plain, Topaz };
    void EchoCheck(bool boolDisplay, EchoReconnect reconnect = EchoReconnect::Plain);

    // Whether a probe since the last ForgetCollisions met tags answering together: its
    // box names the collision, and the pass's verdict must not read as an empty field.
    bool Collided() const { return collided_; }
    void ForgetCollisions() { collided_ = false; }

    // The short-range probe stops after this many passes even while chips
    // keep answering (a chip that never goes quiet would hold it forever).
    static constexpr int kMaxShortRangePasses = 16;

private:
    enum class Call { Select, CVCmd, SendReceive };
    enum class Rc { None, Plain, Iso15693, A, Topaz, B, Felica };
    struct Step {
        Call call = Call::SendReceive;
        QString request{};
        Rc reconnect = Rc::None;
        bool repeat = true;         // the call is made again after a reconnect
        QString label{};
        QString keyword{};
        QString logged{};           // the request as the log shows it; empty: as sent
        bool showsRequest = true;   // false: the request box is emptied
        bool yieldBefore = false;
        bool yieldAfter = false;
    };
    ReaderResult exchange(const Step& step, bool boolDisplay);
    int reconnect(Rc which);
    // The call; on a lost link the reconnect and, when repeat, the call once more.
    ReaderResult withReconnect(const std::function<ReaderResult()>& call, Rc which, bool repeat);
    void xmv3Step(bool boolDisplay);
    void clearBoxes();
    void shortRangeSelectSequence(bool boolDisplay);
    void recordChip(int slot, const QString& chipId, bool boolDisplay);
    // A probe's answer more than one tag sent: the box (after `before`, a slot box's
    // number) and the log name the collision.
    void collision(QLineEdit* box, const QString& label, const QString& before = QString());

    DetectionWindow window_;
    ReaderLink& link_;
    ExchangeLog& log_;
    ProbeBoxes boxes_;
    bool collided_ = false;
};

} // namespace tw::tools
