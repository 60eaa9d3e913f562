#include "refused_calls.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ruvex::testing_support {
namespace {

// The architecture a filter sees the calls of, for each of Debian's.
#if defined(__x86_64__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#elif defined(__arm__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__  // armel, armhf
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_ARM;
#elif defined(__mips__) && _MIPS_SIM == _ABI64 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_MIPSEL64;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_PPC64LE;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_RISCV64;
#elif defined(__s390x__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_S390X;
#else
#error "no seccomp architecture known for this machine"
#endif

// The calls glibc's fstatat and stat make. 64-bit machines have newfstatat. 32-bit ones, and
// mips64, whose newfstatat gives 32-bit times, call statx first and the older call only where
// statx is missing (ENOSYS): there a filter must refuse both. Each this machine has is refused.
const std::vector<long> kStatCalls{
    SYS_statx,
#ifdef SYS_fstatat64
    SYS_fstatat64,
#endif
#ifdef SYS_newfstatat
    SYS_newfstatat,
#endif
};

struct Refusable {
  std::vector<long> calls;
  std::function<int()> use;  // the function as the kill command calls it: -1 once refused
};

const std::map<std::string_view, Refusable> kFunctions{
    {"pidfd_send_signal",
     {{SYS_pidfd_send_signal},
      [] { return static_cast<int>(::syscall(SYS_pidfd_send_signal, -1, 0, nullptr, 0)); }}},
    {"kill", {{SYS_kill}, [] { return ::kill(::getpid(), 0); }}},
    {"readlinkat",
     {{SYS_readlinkat},
      [] {
        char path[64];
        return static_cast<int>(::readlinkat(AT_FDCWD, "/proc/self/exe", path, sizeof path));
      }}},
    {"fstatat",
     {kStatCalls,
      [] {
        struct stat status {};
        return ::fstatat(AT_FDCWD, "/", &status, 0);
      }}},
};
const std::map<std::string_view, int> kErrors{{"ENOSYS", ENOSYS}, {"EPERM", EPERM}};

template <typename Value>
const Value& Lookup(const std::map<std::string_view, Value>& table, std::string_view key) {
  const auto found = table.find(key);
  if (found == table.end()) {
    throw std::invalid_argument("unknown: " + std::string{key});
  }
  return found->second;
}

// Seccomp's filters look at each argument as 64 bits: a pid_t is their low 32.
constexpr std::size_t kFirstArgumentLowHalf =
    offsetof(seccomp_data, args) + (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);

volatile sig_atomic_t countedKills = 0;

void SetFilter(const std::vector<sock_filter>& program) {
  const sock_fprog filter{static_cast<unsigned short>(program.size()),
                          const_cast<sock_filter*>(program.data())};
  // Filters stack: each adds one.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    throw std::runtime_error("cannot set a seccomp filter");
  }
}

}  // namespace

void CountKillsOf(pid_t pid) {
  struct sigaction action {};
  action.sa_handler = [](int) { countedKills = countedKills + 1; };
  if (::sigaction(SIGSYS, &action, nullptr) != 0) {
    throw std::runtime_error("cannot handle SIGSYS");
  }
  SetFilter({
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_kill, 0, 2),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFirstArgumentLowHalf),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(pid), 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
  });
}

int CountedKills() { return countedKills; }

void Refuse(std::string_view refusal) {
  const auto colon = refusal.find(':');
  const std::string_view function = refusal.substr(0, colon);
  const Refusable& refused = Lookup(kFunctions, function);
  const int error = Lookup(kErrors, colon == refusal.npos ? "" : refusal.substr(colon + 1));
  std::vector<sock_filter> program{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  // Each refused call jumps past the rest and the allowing return, to the refusing one.
  const std::size_t count = refused.calls.size();
  for (std::size_t index = 0; index < count; ++index) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K,
                               static_cast<std::uint32_t>(refused.calls[index]),
                               static_cast<std::uint8_t>(count - index), 0));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  program.push_back(
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)));
  SetFilter(program);
  errno = 0;
  if (refused.use() != -1 || errno != error) {
    throw std::runtime_error("the filter left " + std::string{function} + " working");
  }
}

}  // namespace ruvex::testing_support
