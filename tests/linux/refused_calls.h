// Faults that a sandbox gives a program, for tests: system calls refused by a seccomp filter.
#pragma once

#include <string_view>

namespace ruvex::testing_support {

// From now on, this process's system call CALL fails with ERRNO, for `refusal` "CALL:ERRNO"
// (ENOSYS or EPERM): pidfd_send_signal, kill, readlinkat or newfstatat. Throws on anything else.
void Refuse(std::string_view refusal);

}  // namespace ruvex::testing_support
