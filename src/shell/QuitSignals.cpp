#include "shell/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tw {
namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends: the handler writes, the event loop reads. Made once and
// kept for the program's life, so that a signal arriving while a handler is
// installed always finds an open end to write to.
int gPipe[2] = {-1, -1};

void OnQuitSignal(int signal)
{
    // write() is safe in a handler; errno is the interrupted code's.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t wrote = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

void SystemHandling()
{
    for (const int s : kQuitSignals)
        std::signal(s, SIG_DFL);
}

class QuitSignalReader {
public:
    static QuitSignalReader& Instance()
    {
        static QuitSignalReader* reader = new QuitSignalReader;
        return *reader;
    }

    bool open() const { return notifier_ != nullptr; }

    void take(std::function<void()> quit)
    {
        quit_ = std::move(quit);
        // Whatever a signal taken earlier left in the pipe belongs to that
        // program's window, not to this one.
        drain();
        if (!quit_ || !notifier_) {
            SystemHandling();
            return;
        }
        struct sigaction action = {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND: the same signal again finds the system's handling,
        // even before the event loop has read the first one.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        for (const int s : kQuitSignals)
            sigaction(s, &action, nullptr);
    }

private:
    QuitSignalReader()
    {
        if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { taken(); });
    }

    // Reads what the pipe holds; true when it held a signal.
    static bool drain()
    {
        bool any = false;
        char bytes[16];
        while (::read(gPipe[0], bytes, sizeof bytes) > 0)
            any = true;
        return any;
    }

    void taken()
    {
        if (!drain())
            return;
        // Any other of the three now ends the program at once.
        SystemHandling();
        if (const std::function<void()> quit = std::exchange(quit_, {}))
            quit();
    }

    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> quit_;
};

} // namespace

void TakeQuitSignals(std::function<void()> quit)
{
    QuitSignalReader::Instance().take(std::move(quit));
}

} // namespace tw
