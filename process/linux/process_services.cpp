// The process services over /proc and pidfds. A snapshot is the list of processes read from
// /proc once, each with its name; opening a process takes a pidfd and then checks the name
// again, so a process whose id was reused since the snapshot is never signalled.
#include "process_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wctype.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "program_name.h"
#include "unique_fd.h"
#include "utf8_to_utf16.h"

namespace ruvex::process_services {
namespace {

using linux_proc::UniqueFd;

// What a Handle points to; CloseOsHandle deletes it.
struct OsObject {
  virtual ~OsObject() = default;
};

struct Snapshot final : OsObject {
  struct Process {
    ProcessId id;
    std::u16string name;
  };
  std::vector<Process> processes;
  std::size_t next = 0;
};

struct ProcessFd final : OsObject {
  explicit ProcessFd(UniqueFd fd) : pidfd(std::move(fd)) {}
  UniqueFd pidfd;
};

Handle ToHandle(OsObject* object) { return reinterpret_cast<Handle>(object); }

template <typename T>
T* FromHandle(Handle handle) {
  if (handle == kNullHandle || handle == kInvalidHandleValue) {
    return nullptr;
  }
  return dynamic_cast<T*>(reinterpret_cast<OsObject*>(handle));
}

UniqueFd OpenProc() { return UniqueFd{::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; }

std::optional<ProcessId> ParsePid(const char* text) {
  ProcessId pid = 0;
  const char* const end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, pid);
  if (error != std::errc{} || stop != end || pid == 0) {
    return std::nullopt;
  }
  return pid;
}

std::optional<std::u16string> ReadName(int procFd, ProcessId pid) {
  const auto bytes = linux_proc::ReadProgramName(procFd, pid);
  if (!bytes) {
    return std::nullopt;
  }
  return linux_proc::Utf8ToUtf16(*bytes, kMaxExeFileUnits);
}

bool ReadProcesses(Snapshot& snapshot) {
  const UniqueFd proc = OpenProc();
  // The directory stream gets its own descriptor; `proc` serves the per-process reads.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing{::opendir("/proc"), &::closedir};
  if (!proc || !listing) {
    return false;
  }
  while (const dirent* item = ::readdir(listing.get())) {
    if (const auto pid = ParsePid(item->d_name)) {
      if (auto name = ReadName(proc.get(), *pid)) {
        snapshot.processes.push_back({*pid, std::move(*name)});
      }
    }
  }
  return true;
}

bool Fill(Snapshot* snapshot, ProcessEntry& entry) {
  if (snapshot == nullptr || entry.dwSize != sizeof(ProcessEntry) ||
      snapshot->next >= snapshot->processes.size()) {
    return false;
  }
  const Snapshot::Process& process = snapshot->processes[snapshot->next++];
  entry = ProcessEntry{};
  entry.dwSize = sizeof(ProcessEntry);
  entry.th32ProcessID = process.id;
  process.name.copy(entry.szExeFile, kMaxExeFileUnits);
  return true;
}

class LowerCaseLocale {
 public:
  LowerCaseLocale() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
    if (locale_ == locale_t{}) {
      locale_ = ::newlocale(LC_CTYPE_MASK, "C", locale_t{});
    }
  }
  LowerCaseLocale(const LowerCaseLocale&) = delete;
  LowerCaseLocale& operator=(const LowerCaseLocale&) = delete;
  ~LowerCaseLocale() { ::freelocale(locale_); }

  char16_t Lower(char16_t unit) const {
    const wint_t lower = ::towlower_l(unit, locale_);
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit;
  }

 private:
  locale_t locale_;
};

}  // namespace

Handle TakeProcessSnapshot() {
  try {
    auto snapshot = std::make_unique<Snapshot>();
    return ReadProcesses(*snapshot) ? ToHandle(snapshot.release()) : kInvalidHandleValue;
  } catch (const std::bad_alloc&) {
    return kInvalidHandleValue;
  }
}

bool FirstProcessEntry(Handle snapshot, ProcessEntry& entry) {
  auto* const processes = FromHandle<Snapshot>(snapshot);
  if (processes != nullptr) {
    processes->next = 0;
  }
  return Fill(processes, entry);
}

bool NextProcessEntry(Handle snapshot, ProcessEntry& entry) {
  return Fill(FromHandle<Snapshot>(snapshot), entry);
}

Handle OpenProcessToTerminate(const ProcessEntry& entry) {
  UniqueFd pidfd{static_cast<int>(::syscall(SYS_pidfd_open, entry.th32ProcessID, 0))};
  const UniqueFd proc = OpenProc();
  if (!pidfd || !proc) {
    return kNullHandle;
  }
  // The pidfd names one process for good; the name read after it was taken tells that this is
  // still the process of the entry and not a later one under the same id.
  try {
    const auto name = ReadName(proc.get(), entry.th32ProcessID);
    if (!name || *name != ExeFileName(entry)) {
      return kNullHandle;
    }
    return ToHandle(new ProcessFd{std::move(pidfd)});
  } catch (const std::bad_alloc&) {
    return kNullHandle;
  }
}

// Linux gives no choice of exit code: SIGKILL is its "end at once".
bool TerminateProcessWithExitCode(Handle process, std::uint32_t /*exitCode*/) {
  const auto* const target = FromHandle<ProcessFd>(process);
  return target != nullptr &&
         ::syscall(SYS_pidfd_send_signal, target->pidfd.get(), SIGKILL, nullptr, 0) == 0;
}

void CloseOsHandle(Handle handle) { delete FromHandle<OsObject>(handle); }

void LowerCaseInPlace(char16_t* units, std::size_t count) {
  static const LowerCaseLocale locale;
  for (std::size_t i = 0; i < count; ++i) {
    units[i] = locale.Lower(units[i]);
  }
}

ProcessId CurrentProcessId() { return static_cast<ProcessId>(::getpid()); }

}  // namespace ruvex::process_services
