#pragma once

// What the fuzz targets share: the input read as a small stream of choices
// and texts, and a check that stops the run loudly when an invariant breaks
// (libFuzzer keeps the input that did it).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace twfuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    // One byte, 0 once the input is used up.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Up to n bytes.
    std::string bytes(size_t n)
    {
        n = std::min(n, size_ - pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    // A text whose length is the next byte (or two bytes when long is asked).
    std::string chunk(bool longForm = false)
    {
        size_t n = byte();
        if (longForm)
            n = n << 8 | byte();
        return bytes(n);
    }
    std::string rest() { return bytes(size_ - pos_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

inline QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

[[noreturn]] inline void Broken(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "invariant broken: %s\n%s\n", what, detail.c_str());
    std::abort();
}

#define TWFUZZ_CHECK(cond, detail)                          \
    do {                                                    \
        if (!(cond))                                        \
            ::twfuzz::Broken(#cond, std::string(detail));   \
    } while (0)

}  // namespace twfuzz
