#include "refused_calls.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ruvex::testing_support {
namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture known for this machine"
#endif

const std::map<std::string_view, long> kCalls{
    {"pidfd_send_signal", SYS_pidfd_send_signal},
    {"kill", SYS_kill},
    {"readlinkat", SYS_readlinkat},
    {"newfstatat", SYS_newfstatat},
};
const std::map<std::string_view, int> kErrors{{"ENOSYS", ENOSYS}, {"EPERM", EPERM}};

template <typename Value>
Value Lookup(const std::map<std::string_view, Value>& table, std::string_view key) {
  const auto found = table.find(key);
  if (found == table.end()) {
    throw std::invalid_argument("unknown: " + std::string{key});
  }
  return found->second;
}

}  // namespace

void Refuse(std::string_view refusal) {
  const auto colon = refusal.find(':');
  const long call = Lookup(kCalls, refusal.substr(0, colon));
  const int error = Lookup(kErrors, colon == refusal.npos ? "" : refusal.substr(colon + 1));
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  // Filters stack: each refusal adds one.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    throw std::runtime_error("cannot set a seccomp filter");
  }
}

}  // namespace ruvex::testing_support
