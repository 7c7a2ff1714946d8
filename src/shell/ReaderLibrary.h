#pragma once

#include "shell/ProgramLibrary.h"

// The program's binding to the reader library libQA70NX.so, the only path to
// the reader board. The library is loaded from the program's own folder (never
// through the search path) at the first call; every call is synchronous.
//
// Each method is named after the library function it calls and returns the
// function's status and its answer text (read up to the first NUL of a
// 4097-character buffer). When the library cannot be loaded or lacks a
// function, the status is kReaderNotLoaded and the answer empty; errorText()
// tells why.
//
//     auto r = tw::Reader().QA70NXDll_SendReceive("260100");
//
// A lost USB link (status 5) is retried once after the window's reconnect by
// tw::WithReconnect (shell/ReaderLink.h).

#include <QString>
#include <QtGlobal>

namespace tw {

// The answer buffer handed to every call: 4096 hex digits and the NUL.
constexpr int kAnswerCapacity = 4097;
// Status of every call when the library is not there.
constexpr qint32 kReaderNotLoaded = -1;
// Status of a call made while the board waits inside another (from the event
// loop it runs meanwhile): the call was not sent, the board answers one at a
// time (see shell/BoardWait). Its answer is empty; a log names it.
constexpr qint32 kNotSentBoardBusy = -2;
// Status of a call whose wait the program ended (its window closed, the
// program ends): its answer never came, and nothing repeats it.
constexpr qint32 kWaitCut = -3;
// What a log says in place of the empty answer of a call that was not sent.
inline constexpr const char* kNotSentWords = "NOT SENT : the reader board is busy with another call";

struct ReaderResult {
    qint32 status = -1;
    QString answer;
};

class ReaderLibrary {
public:
    // Binds to libQA70NX.so in QCoreApplication::applicationDirPath(), found at
    // the first call.
    ReaderLibrary();
    // Binds to the library at an absolute path (tests).
    explicit ReaderLibrary(const QString& absolutePath);
    ~ReaderLibrary();
    ReaderLibrary(const ReaderLibrary&) = delete;
    ReaderLibrary& operator=(const ReaderLibrary&) = delete;

    ReaderResult QA70NXDLL_USBconnect();
    ReaderResult QA70NXDLL_USBhandlecheck();
    ReaderResult QA70NXDll_GetDLLrev();
    ReaderResult QA70NXDLL_getMCUrev();
    ReaderResult QA70NXDLL_getHardwareVersion();
    ReaderResult QA70NXDll_Echo();
    ReaderResult QA70NXDll_Idn();
    ReaderResult QA70NXDll_ResetSPI();
    ReaderResult QA70NXDll_FieldOff();
    ReaderResult QA70NXDll_SendIRQPulse();
    ReaderResult QA70NXDll_SendNSSPulse();
    ReaderResult QA70NXDll_Polling_Reading();
    ReaderResult QA70NXDLL_getInterfacePinState();
    ReaderResult QA70NXDll_Select(const QString& request);
    ReaderResult QA70NXDll_CVCmd(const QString& request);
    ReaderResult QA70NXDll_SendReceive(const QString& request);

    // The library's absolute path, whether it is loaded (tries to load it), and
    // why it could not be loaded (empty while all is well).
    QString libraryPath() const;
    bool isLoaded();
    QString errorText() const { return error_; }

    // A function the loaded library exports beyond the sixteen (the simulated
    // board's control API), or nullptr: the real board's library has none.
    void* OptionalFunction(const char* name);

    // The library file's name in the program's folder.
    static QString LibraryFileName() { return QStringLiteral("libQA70NX.so"); }

private:
    struct Functions;
    bool load();
    void tellStartNotice();
    ReaderResult callVoid(int index);
    ReaderResult callAnswer(int index);
    ReaderResult callRequest(int index, const QString& request);

    QString path_;
    QString error_;
    ProgramLibrary library_{QStringLiteral("The reader library")};
    bool tried_ = false;
    Functions* fns_ = nullptr;
};

// The program's one binding.
ReaderLibrary& Reader();

// Whether the binding's last call was refused unsent (kNotSentBoardBusy), and
// an answer as a log shows it: the refusal's words in place of the empty
// answer of such a call.
bool LastCallNotSent();
QString AnswerOrNotSent(const QString& answer);

// What the binding's calls cost, while someone counts them (the benchmarks
// take the board's own time out of a click's): the calls, those of them that
// went to the tags (SendReceive), and the processor time spent inside the
// library. Counting is off unless switched on.
struct ReaderCallTally {
    bool counting = false;
    quint64 calls = 0;
    quint64 exchanges = 0;
    qint64 libraryNanos = 0;
};
ReaderCallTally& ReaderCalls();

// For the length of its life, the processor time is the library's in the
// tally: for the simulated board's own control functions, which the program's
// desk window calls beside the sixteen.
class InsideReaderLibrary {
public:
    InsideReaderLibrary();
    ~InsideReaderLibrary();
    InsideReaderLibrary(const InsideReaderLibrary&) = delete;
    InsideReaderLibrary& operator=(const InsideReaderLibrary&) = delete;

private:
    qint64 start_ = -1;  // -1: not counting
};

}  // namespace tw
