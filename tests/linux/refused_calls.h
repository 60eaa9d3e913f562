// Faults that a sandbox gives a program, for tests: system calls refused by a seccomp filter.
#pragma once

#include <string_view>

namespace ruvex::testing_support {

// From now on, the system calls that this machine's glibc makes for FUNCTION fail with ERRNO, for
// `refusal` "FUNCTION:ERRNO" (ENOSYS or EPERM): pidfd_send_signal, kill, readlinkat or fstatat
// (which stat calls too). Throws on anything else, or if the function still succeeds.
void Refuse(std::string_view refusal);

}  // namespace ruvex::testing_support
