#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "air/iso15693/Iso15693Frames.h"
#include "shell/ExchangeLog.h"
#include "shell/FrameRefusal.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"

// The reader side of every ISO15693 window: the protocol select for a
// data-rate code with its reader adjustments, the reconnect after a lost USB
// link, and the exchanges, each repeated once after the link is repaired.
// A window makes one Iso15693Link with its log and its row of the reader-link
// table, and hooks its request and answer boxes to it.
namespace iso15693 {

// One yield to the event loop, where a long command lets other events run.
void Yield();

// What one command exchange writes where.
struct CommandExchange {
    QString request{};          // sent as it is
    QString title{};            // log title
    QString keyword{};          // library keyword of the log; empty: the send/receive one
    bool log = true;            // entry and CRC note (false: the datalog is switched off)
    bool showBoxes = true;      // request and answer boxes
    bool acceptLong = false;    // "A0"/"C0" answers carry data too
    QVector<tw::MaskRange> mask{}; // bytes of the request never shown or logged (passwords)
};

struct Exchange {
    tw::ReaderResult result;
    TagAnswer answer;
};

class Iso15693Link {
public:
    Iso15693Link(tw::LinkWindow window, tw::ExchangeLog* log);

    std::function<void(const QString&)> showRequest;  // the window's request box
    std::function<void(const QString&)> showAnswer;   // the window's answer box
    // The window's status line, told after each answer: the collision line when more
    // than one tag answered, else nothing.
    std::function<void(const QString&)> showCollision;

    tw::ExchangeLog* log() const { return log_; }

    // The data-rate code last passed to ISO15693_SET_DATARATE; selected again
    // after every lost link.
    int DataRateCode = 0;
    // The least library revision of a long-frame reader (IsLongFrameReader): the
    // stored number 12 for 1.2, or 2 for a window that compares with 1.2 itself.
    qint32 LongFrameLeastDllRevision = 12;

    // Whether the data-rate select ends with the long-frame option of a
    // long-frame reader; the NDEF windows' select leaves it to the reconnect.
    bool LongFrameStep = true;
    // The first words of the data-rate select's log label (empty: the program's
    // configuration label).
    QString DataRateLogPrefix;

    // Selects ISO15693 with the parameter byte of the code (logged, even with
    // the datalog off), then the reader adjustments: the register write of a
    // revision-3 chip (logged) and the long-frame option of a long-frame
    // reader (not logged). A code outside the table selects nothing. Returns 0.
    int ISO15693_SET_DATARATE(int iDataRate);

    // USB connect and the two handle checks; status bar kept up to date.
    // 0 when the link is present, 5 when it stays lost.
    int DEMO_QA70NX_A_reconnect_iso15693(bool boolSpeed = false,
                                         const QString& strProtocolSelectParameters = {});

    // Library calls with the repair of a lost link: on status 5 the protocol
    // is selected again for DataRateCode and the same call is made once more.
    // A request that is not whole hex bytes is refused with the data warning and not sent:
    // the result is RefusedRequest(); so is a send/receive that names its tag while none is
    // picked (AddressRefusal), without the warning.
    tw::ReaderResult SendReceive(const QString& request);
    tw::ReaderResult CVCmd(const QString& request);
    tw::ReaderResult Select(const QString& request);
    tw::ReaderResult Echo();

    // One command procedure's exchange: send with the repair, request and
    // answer boxes, log entry with its CRC note, and the answer checks; an
    // answer of more than one tag is noted in the log and told to showCollision.
    // A request that is not whole hex bytes is not sent: the data warning, and the
    // boxes and the log say why (tw::ShowFrameRefusal); nor is one that names its tag
    // while none is picked (AddressRefusal), which the boxes and the log say alike.
    Exchange Run(const CommandExchange& cmd);

    // A frame the user typed, sent as it stands (no flags, no CRC added), shown in the
    // request and answer boxes and logged under `title`. A frame that is not whole hex
    // bytes never goes out: after the data warning the request box is emptied, the answer
    // box and the log say why it was not sent, and no entry shows it as sent.
    tw::ReaderResult SendFrame(const QString& frame, const QString& title);
    // The window's request and answer boxes and its log, where a request the window
    // refuses to send says why (tw::RefusesFrame, tw::RefusesParts).
    tw::RefusalView refusalView() const;

    // "Clear && RF POR": the field off, then back at 100% modulation, high data rate and
    // one subcarrier whatever the window's own choice, so that every tag restarts from
    // power-on; both selects logged, the request and answer boxes cleared at the end.
    void FieldPowerOnReset();
    // The window's own RF off (its reader-link row), logged.
    void RfOff();

    // The start of a tag window: the echo check (a live reader chip answers "5500"; a
    // failed or other echo is tried once more), the ISO15693 select "010D" (10%, high data
    // rate, one subcarrier) with its log entry, the register write of a revision-3 chip and,
    // with `longFrames`, the board's option for frames over 256 bytes (both logged).
    void WindowStartUp(bool longFrames);

    // A log entry (standard layout) with the given masks.
    void LogEntry(const QString& title, const QString& keyword, const QString& request,
                  const QString& answer, const QVector<tw::MaskRange>& mask = {});

    // True (the warning shown) when the request is not whole hex bytes.
    static bool Refuses(const QString& request);
    // Why a request that names its tag (NamesItsTag) is not sent while no tag is picked
    // (tw::MissingAddressReason); empty when it may go. A refusal ends the run that asked
    // for it as a STOP does (gStopRequested): its next requests would miss their tag alike.
    static QString AddressRefusal(const QString& request);
    // The same rule before a command starts (a panel of typed data, a warning, several
    // requests): true, the refusal shown in the boxes and the log under `title`, when the
    // command would name its tag while none is picked.
    bool RefusesMissingAddress(bool namesItsTag, const QString& title);
    static tw::ReaderResult RefusedRequest() { return tw::RefusedRequest(); }
    // The status of a request that was never sent.
    static constexpr qint32 kRefusedStatus = tw::kRefusedStatus;

private:
    tw::ReaderResult withRepair(const std::function<tw::ReaderResult()>& call);

    tw::ReaderLink link_;
    tw::ExchangeLog* log_;
};

} // namespace iso15693
