/*
 * Opens the path once and makes each check on that one descriptor, so a rename between a check and
 * the read cannot swap in another file. The size is tested twice, from fstat before the first read
 * and again as chunks arrive. Every way out returns a RegularFileRead, and the Fd guard closes the
 * descriptor on all of them.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace files {

namespace {

struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

RegularFileRead Refused(RegularFileRead::Refusal why, std::string reason)
{
    RegularFileRead r;
    r.refusal = why;
    r.reason = std::move(reason);
    return r;
}

std::string TooLarge(size_t mostBytes) { return "larger than " + std::to_string(mostBytes) + " bytes"; }

}  // namespace

RegularFileRead ReadRegularFile(const std::string& path, size_t mostBytes)
{
    using R = RegularFileRead::Refusal;
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0)
        return Refused(R::CannotOpen, std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return Refused(R::CannotRead, std::string("cannot read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Refused(R::NotRegular, "not a regular file");
    // A file of exactly mostBytes passes; one byte more is refused before its content is read.
    if (static_cast<uint64_t>(st.st_size) > mostBytes)
        return Refused(R::TooLarge, TooLarge(mostBytes));
    RegularFileRead r;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal that interrupts read() before any byte arrived is no failure, so the read
            // is made again.
            if (errno == EINTR)
                continue;
            return Refused(R::CannotRead, std::string("cannot read: ") + std::strerror(errno));
        }
        if (n == 0)
            break;
        r.bytes.append(buffer, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (r.bytes.size() > mostBytes)
            return Refused(R::TooLarge, TooLarge(mostBytes));
    }
    return r;
}

}  // namespace files
