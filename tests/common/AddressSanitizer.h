#pragma once

// Whether the tests run under AddressSanitizer: its allocator keeps freed
// blocks in a quarantine (the resident size then says nothing) and it slows
// the program's own work many times over (its processor time says little).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
