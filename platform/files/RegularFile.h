#pragma once

// Files a person names (a field file, a file a host sends) are read only when
// they are regular files of a bounded size: a FIFO without a writer would hold
// the reader in open() until one came, a device never ends, a folder is no
// file. Plain C++, for the board's library and for the program alike.

#include <cstddef>
#include <string>

namespace files {

struct RegularFileRead {
    enum class Refusal { None, CannotOpen, NotRegular, TooLarge, CannotRead };
    Refusal refusal = Refusal::None;
    std::string bytes;   // the whole file when read
    std::string reason;  // why not, without the path (the caller names the file)
    explicit operator bool() const { return refusal == Refusal::None; }
};

// The whole content of the regular file at `path` when it holds at most
// `mostBytes`; anything else is refused at once, without blocking on it.
RegularFileRead ReadRegularFile(const std::string& path, size_t mostBytes);

}  // namespace files
