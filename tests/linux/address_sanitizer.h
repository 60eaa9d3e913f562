// Whether these tests were built with the address sanitizer, which some faults they plant leave
// no room for: an address-space limit (its shadow memory), or a /proc that is not this process's
// own (where it reads its options and, at exit, the threads it checks for leaks).
#pragma once

namespace ruvex::testing_support {

// Clang tells by __has_feature, GCC by __SANITIZE_ADDRESS__.
#if defined(__SANITIZE_ADDRESS__)
#define RUVEX_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUVEX_ADDRESS_SANITIZER
#endif
#endif
#ifdef RUVEX_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace ruvex::testing_support
