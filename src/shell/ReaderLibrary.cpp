#include "shell/ReaderLibrary.h"

#include "shell/BoardWait.h"
#include "shell/Dialogs.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <vector>

namespace tw {

namespace {

using VoidFn = int32_t (*)();
using AnswerFn = int32_t (*)(char*);
using RequestFn = int32_t (*)(const char*, char*);

// The sixteen functions in one table: indexes 0-1 take nothing, 2-12 an
// answer buffer, 13-15 a request and an answer buffer.
constexpr std::array<const char*, 16> kNames = {
    "QA70NXDLL_USBconnect", "QA70NXDLL_USBhandlecheck",
    "QA70NXDll_GetDLLrev", "QA70NXDLL_getMCUrev", "QA70NXDLL_getHardwareVersion",
    "QA70NXDll_Echo", "QA70NXDll_Idn", "QA70NXDll_ResetSPI", "QA70NXDll_FieldOff",
    "QA70NXDll_SendIRQPulse", "QA70NXDll_SendNSSPulse", "QA70NXDll_Polling_Reading",
    "QA70NXDLL_getInterfacePinState",
    "QA70NXDll_Select", "QA70NXDll_CVCmd", "QA70NXDll_SendReceive",
};
enum : int {
    iUSBconnect, iUSBhandlecheck, iGetDLLrev, iGetMCUrev, iGetHardwareVersion, iEcho, iIdn,
    iResetSPI, iFieldOff, iSendIRQPulse, iSendNSSPulse, iPollingReading,
    iGetInterfacePinState, iSelect, iCVCmd, iSendReceive,
};

qint64 ThreadNanos()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Runs one library call, counted when counting is on.
template <typename Call>
int32_t Counted(int index, Call&& call)
{
    ReaderCallTally& tally = ReaderCalls();
    if (!tally.counting)
        return call();
    int32_t status = 0;
    {
        const InsideReaderLibrary inside;
        status = call();
    }
    ++tally.calls;
    if (index == iSendReceive)
        ++tally.exchanges;
    return status;
}

// The chip's IRQ_IN and SPI NSS pins are wires beside the USB transfer: their
// pulses reach the chip while the board waits inside another call (that is how
// the host wakes a sleeping chip).
bool IsWire(int index) { return index == iSendIRQPulse || index == iSendNSSPulse; }

bool gLastNotSent = false;

// One library call as the binding sends it. A call made while another is under
// way (from the event loop the board runs inside its wait) is not sent: the
// board answers one call at a time. A call whose wait the program cut (its
// window closes, the program ends) never brought its answer back.
template <typename Call>
int32_t Sent(int index, Call&& call)
{
    if (BoardCallUnderWay()) {
        if (!IsWire(index)) {
            gLastNotSent = true;
            return kNotSentBoardBusy;
        }
        return Counted(index, call);
    }
    gLastNotSent = false;
    const BoardCall underWay;
    const int32_t status = Counted(index, call);
    return status == 5 && underWay.cut() ? kWaitCut : status;
}

QString AnswerText(std::vector<char>& buffer)
{
    // The answer ends at the first NUL; the last character is one whatever the
    // library wrote.
    buffer.back() = '\0';
    return QString::fromLatin1(buffer.data());
}

}  // namespace

struct ReaderLibrary::Functions {
    std::array<void*, 16> fn{};
};

// The program's folder is known only once the application object exists, so
// the path is found at the first call, not when the binding is made.
ReaderLibrary::ReaderLibrary() = default;

ReaderLibrary::ReaderLibrary(const QString& absolutePath)
    : path_(absolutePath)
{
}

ReaderLibrary::~ReaderLibrary() { delete fns_; }

QString ReaderLibrary::libraryPath() const
{
    return path_.isEmpty() ? ProgramLibrary::PathBesideProgram(LibraryFileName()) : path_;
}

bool ReaderLibrary::isLoaded()
{
    return load();
}

bool ReaderLibrary::load()
{
    if (tried_)
        return fns_ != nullptr;
    if (path_.isEmpty()) {
        path_ = libraryPath();
        if (path_.isEmpty()) {
            error_ = QStringLiteral("The reader library is looked for before the program's folder is known");
            return false;  // tried again at the next call
        }
    }
    tried_ = true;
    if (!library_.Open(path_)) {
        error_ = library_.ErrorText();
        return false;
    }
    auto* fns = new Functions;
    for (size_t i = 0; i < kNames.size(); ++i) {
        fns->fn[i] = library_.Resolve(kNames[i]);
        if (!fns->fn[i]) {
            error_ = library_.ErrorText();
            delete fns;
            library_.Close();
            return false;
        }
    }
    fns_ = fns;
    tellStartNotice();
    RegisterBoardWait(*this);
    return true;
}

void* ReaderLibrary::OptionalFunction(const char* name)
{
    if (!load())
        return nullptr;
    return library_.Resolve(name);
}

void ReaderLibrary::tellStartNotice()
{
    // The simulated board tells why it refused its field file (the real
    // library has no such function, so nothing is shown with it).
    using NoticeFn = int32_t (*)(char*, int32_t);
    auto notice = reinterpret_cast<NoticeFn>(library_.Resolve("QA70NXSim_StartNotice"));
    if (!notice)
        return;
    std::vector<char> buffer(kAnswerCapacity, '\0');
    notice(buffer.data(), kAnswerCapacity);
    buffer.back() = '\0';
    const QString text = QString::fromUtf8(buffer.data());
    if (!text.isEmpty())
        Dialogs::MsgBox(text + QStringLiteral("\nThe simulated board runs with an empty field."), vbExclamation,
                        QStringLiteral("Simulated field"));
}

ReaderResult ReaderLibrary::callVoid(int index)
{
    ReaderResult r{kReaderNotLoaded, {}};
    if (!load())
        return r;
    r.status = Sent(index, [&] { return reinterpret_cast<VoidFn>(fns_->fn[index])(); });
    return r;
}

ReaderResult ReaderLibrary::callAnswer(int index)
{
    ReaderResult r{kReaderNotLoaded, {}};
    if (!load())
        return r;
    std::vector<char> buffer(kAnswerCapacity, '\0');
    r.status = Sent(index, [&] { return reinterpret_cast<AnswerFn>(fns_->fn[index])(buffer.data()); });
    r.answer = AnswerText(buffer);
    return r;
}

ReaderResult ReaderLibrary::callRequest(int index, const QString& request)
{
    ReaderResult r{kReaderNotLoaded, {}};
    if (!load())
        return r;
    const QByteArray req = request.toLatin1();
    std::vector<char> buffer(kAnswerCapacity, '\0');
    r.status = Sent(index, [&] { return reinterpret_cast<RequestFn>(fns_->fn[index])(req.constData(), buffer.data()); });
    r.answer = AnswerText(buffer);
    return r;
}

ReaderResult ReaderLibrary::QA70NXDLL_USBconnect() { return callVoid(iUSBconnect); }
ReaderResult ReaderLibrary::QA70NXDLL_USBhandlecheck() { return callVoid(iUSBhandlecheck); }
ReaderResult ReaderLibrary::QA70NXDll_GetDLLrev() { return callAnswer(iGetDLLrev); }
ReaderResult ReaderLibrary::QA70NXDLL_getMCUrev() { return callAnswer(iGetMCUrev); }
ReaderResult ReaderLibrary::QA70NXDLL_getHardwareVersion() { return callAnswer(iGetHardwareVersion); }
ReaderResult ReaderLibrary::QA70NXDll_Echo() { return callAnswer(iEcho); }
ReaderResult ReaderLibrary::QA70NXDll_Idn() { return callAnswer(iIdn); }
ReaderResult ReaderLibrary::QA70NXDll_ResetSPI() { return callAnswer(iResetSPI); }
ReaderResult ReaderLibrary::QA70NXDll_FieldOff() { return callAnswer(iFieldOff); }
ReaderResult ReaderLibrary::QA70NXDll_SendIRQPulse() { return callAnswer(iSendIRQPulse); }
ReaderResult ReaderLibrary::QA70NXDll_SendNSSPulse() { return callAnswer(iSendNSSPulse); }
ReaderResult ReaderLibrary::QA70NXDll_Polling_Reading() { return callAnswer(iPollingReading); }
ReaderResult ReaderLibrary::QA70NXDLL_getInterfacePinState() { return callAnswer(iGetInterfacePinState); }
ReaderResult ReaderLibrary::QA70NXDll_Select(const QString& request) { return callRequest(iSelect, request); }
ReaderResult ReaderLibrary::QA70NXDll_CVCmd(const QString& request) { return callRequest(iCVCmd, request); }
ReaderResult ReaderLibrary::QA70NXDll_SendReceive(const QString& request) { return callRequest(iSendReceive, request); }

bool LastCallNotSent() { return gLastNotSent; }

QString AnswerOrNotSent(const QString& answer)
{
    return answer.isEmpty() && gLastNotSent ? QString::fromLatin1(kNotSentWords) : answer;
}

ReaderLibrary& Reader()
{
    static ReaderLibrary library;
    return library;
}

InsideReaderLibrary::InsideReaderLibrary()
{
    if (ReaderCalls().counting)
        start_ = ThreadNanos();
}

InsideReaderLibrary::~InsideReaderLibrary()
{
    if (start_ >= 0 && ReaderCalls().counting)
        ReaderCalls().libraryNanos += ThreadNanos() - start_;
}

ReaderCallTally& ReaderCalls()
{
    static ReaderCallTally tally;
    return tally;
}

}  // namespace tw
