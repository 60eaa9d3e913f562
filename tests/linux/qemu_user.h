// Whether the tests run under qemu-user, as a cross build's tests do (tests/CMakeLists.txt tells
// them in RUVEX_TEST_UNDER_QEMU_USER), and the limits of qemu-user that some tests cannot pass.
#pragma once

#include <cstdlib>
#include <string_view>

namespace ruvex::testing_support {

inline bool UnderQemuUser() {
  const char* const said = std::getenv("RUVEX_TEST_UNDER_QEMU_USER");
  return said != nullptr && std::string_view{said} == "1";
}

inline constexpr std::string_view kQemuRefusesSeccomp =
    "qemu-user refuses seccomp filters (EINVAL): no system call can be refused under it";
inline constexpr std::string_view kQemuThreadPerProcess =
    "qemu-user starts a host thread for each emulated process: at the process limit the emulated "
    "program aborts";
inline constexpr std::string_view kQemuNamesTheExeLink =
    "under qemu-user a process's exe link is qemu-user's file, not the program's: its file's "
    "name cannot be seen";
inline constexpr std::string_view kQemuMemoryPerProcess =
    "qemu-user takes about 4.7 MB for each emulated process: 5,000 of them would take 23 GB";

}  // namespace ruvex::testing_support
