// Faults that a sandbox gives a program, for tests: system calls refused by a seccomp filter, and
// calls watched by one.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace ruvex::testing_support {

// From now on, the system calls that this machine's glibc makes for FUNCTION fail with ERRNO, for
// `refusal` "FUNCTION:ERRNO" (ENOSYS or EPERM): pidfd_send_signal, kill, readlinkat or fstatat
// (which stat calls too). Throws on anything else, or if the function still succeeds.
void Refuse(std::string_view refusal);

// From now on, each kill() of process `pid` is counted and not made, as one that it refuses
// would fail: a seccomp filter hands it to a handler of SIGSYS.
void CountKillsOf(pid_t pid);

// The kill() calls counted since CountKillsOf.
int CountedKills();

}  // namespace ruvex::testing_support
