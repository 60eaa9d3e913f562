// The process services over /proc. The walk lists /proc as it goes, through one descriptor, and
// reads each name from the process's comm: open, read, close, one process at a time, so that it
// holds three descriptors at most, whatever the limit. Opening a match pins its /proc folder and
// asks the rules of ending_rules.h whether it is still the program the walk saw, started before
// the snapshot. The signal goes through the pinned folder, so an id handed out again since is
// never signalled. Every call is made again after a shortage while the press's patience lasts,
// and the walk allocates nothing once begun but the owner of an opened match: a shortage, of
// descriptors or of memory, concerns the one process it met.
#include "process_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <new>
#include <string>

#include "dirent_listing.h"
#include "ending_rules.h"
#include "name_rules.h"
#include "proc_file.h"
#include "process_stat.h"
#include "program_name.h"
#include "snapshot_moment.h"
#include "unique_fd.h"

namespace ruvex::process_services {

using linux_proc::Patience;
using linux_proc::ProcPath;
using linux_proc::Retried;
using linux_proc::UniqueFd;

namespace {

constexpr std::size_t kMaxPidDigits = 10;

std::optional<ProcessId> ParseNumber(std::string_view text) {
  ProcessId number = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || stop != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// The process id that a folder of /proc is named by, if it is named by one.
std::optional<ProcessId> ParseProcessId(std::string_view name) {
  const auto id = name.size() <= kMaxPidDigits ? ParseNumber(name) : std::nullopt;
  return id && *id != 0 ? id : std::nullopt;
}

// The /proc to walk: none when it cannot be opened, or when it is not procfs.
UniqueFd OpenProc(Patience& patience) {
  UniqueFd proc = linux_proc::OpenFile(AT_FDCWD, ProcPath{"/proc"}, patience, O_DIRECTORY);
  struct statfs system {};
  if (!proc || Retried(patience, [&] { return ::fstatfs(proc.get(), &system); }) != 0 ||
      !linux_proc::IsProcFileSystem(static_cast<std::int64_t>(system.f_type))) {
    return UniqueFd{-1};
  }
  return proc;
}

// What the /proc at `procFd` says of this process: nothing in a /proc of another PID namespace,
// which has no "self", or when its status cannot be read whole. Its text, which the answer
// points into, is kept in `room` or, when longer, in `overflow`.
linux_proc::SelfStatus ReadSelf(int procFd, const char* path, std::span<char> room,
                                std::string& overflow, Patience& patience) {
  try {
    if (const auto status =
            linux_proc::ReadWholeFile(procFd, ProcPath{path}, room, overflow, patience)) {
      return linux_proc::ParseSelfStatus(*status);
    }
  } catch (const std::bad_alloc&) {
  }
  return {};
}

// Room for this process's status on the stack, which even some 1,500 supplementary groups fit:
// a press at its address-space limit still knows itself.
using StatusRoom = std::array<char, 16 * 1024>;

// Whether pidfd_send_signal is refused here: a kernel older than 5.1 lacks it (ENOSYS), and a
// sandbox's filter may refuse it (ENOSYS or EPERM). Asked of this program's own process with
// signal 0, which any process may send itself, so that EPERM from a match means only that it
// may not be signalled.
bool PidfdSignalsRefused(int procFd, Patience& patience) {
  const UniqueFd self = linux_proc::OpenFile(procFd, ProcPath{"self"}, patience, O_DIRECTORY);
  if (!self) {
    return false;
  }
  return ::syscall(SYS_pidfd_send_signal, self.get(), 0, nullptr, 0) != 0 &&
         (errno == ENOSYS || errno == EPERM);
}

// A process's stat read through its pinned /proc folder, into `buffer`.
std::optional<linux_proc::StatFields> ReadStat(const UniqueFd& folder, std::span<char> buffer,
                                               Patience& patience) {
  const auto line = linux_proc::ReadSmallFile(folder.get(), ProcPath{"stat"}, buffer, patience);
  return line ? linux_proc::ParseStat(*line) : std::nullopt;
}

}  // namespace

struct OwnedProcess::Native {
  UniqueFd folder;         // /proc/PID, pinning it; none for this program's own process
  ProcessId idToKill = 0;  // its id for kill(), only where pidfd_send_signal is refused
  std::uint64_t startTime = 0;
};

struct ProcessSnapshot::Native {
  explicit Native(std::u16string_view target) : lowerTarget(target) {
    kernelName.reserve(80);
    name.reserve(linux_proc::kMaxNameUnits + 2);
    if (proc) {
      takenAt = linux_proc::TakeSnapshotMoment(proc.get(), patience);
      StatusRoom room;
      std::string overflow;
      const auto self = ReadSelf(proc.get(), "self/status", room, overflow, patience);
      ownId = self.id;
      listsOwnIds = linux_proc::ListsOwnIds(self, static_cast<ProcessId>(::getpid()));
      killsById = listsOwnIds && PidfdSignalsRefused(proc.get(), patience);
    }
  }

  std::u16string lowerTarget;
  Patience patience;
  UniqueFd proc = OpenProc(patience);  // none: no snapshot
  linux_proc::SnapshotMoment takenAt;
  std::optional<ProcessId> ownId;  // none in a /proc of another PID namespace
  bool listsOwnIds = false;        // of this process's own PID namespace
  bool killsById = false;          // pidfd_send_signal is refused, and the ids are this namespace's

  alignas(dirent64) std::array<char, 16 * 1024> listingRoom;
  linux_proc::DirentListing listing{proc.get(), listingRoom};
  bool begun = false;

  // The process the walk is at.
  ProcessId id = 0;
  std::string folder;  // its id's digits, which fit a string's own room
  std::string kernelName;
  std::u16string name;
  linux_proc::NameRoom nameRoom;

  std::optional<ProcessEntry> NextEntry() {
    std::array<char, 80> comm;  // a process's name fits 15 bytes, a kernel thread's 63
    while (const auto listed = listing.Next(patience)) {
      const auto listedId = ParseProcessId(*listed);
      if (!listedId) {
        continue;
      }
      const auto text =
          linux_proc::ReadSmallFile(proc.get(), ProcPath{*listed, "comm"}, comm, patience);
      if (!text || !text->ends_with('\n')) {
        continue;  // gone since it was listed, or not to be read
      }
      id = *listedId;
      folder.assign(*listed);
      kernelName.assign(text->substr(0, text->size() - 1));
      ReadName();
      return ProcessEntry{id, name};
    }
    return std::nullopt;
  }

  // The name of the process the walk is at, from its kernel name: of its names, the target if
  // it goes by it. A name that cannot be the target may be left cut (program_name.h).
  void ReadName() {
    linux_proc::ReadProcessName(proc.get(), folder, kernelName, lowerTarget, nameRoom, patience,
                                name);
  }

  // The stat of the process the walk is at, read through its `pinned` folder, when the rules
  // say that this press ends it.
  std::optional<linux_proc::StatFields> CheckedStat(const UniqueFd& pinned,
                                                    std::span<char> buffer) {
    const auto stat = ReadStat(pinned, buffer, patience);
    if (!stat || !linux_proc::IsEndableProgram(*stat) || stat->name != kernelName) {
      return std::nullopt;
    }
    linux_proc::StartReading reading{id, stat->startTime, linux_proc::ClockTicksSinceBoot(), {}};
    if (reading.startTick == takenAt.tick && listsOwnIds) {
      reading.lastIdNow = linux_proc::LastIdHandedOut(proc.get(), patience);
    }
    if (!linux_proc::StartedBefore(takenAt, reading, listsOwnIds)) {
      return std::nullopt;
    }
    return stat;
  }
};

void OwnedProcess::NativeDeleter::operator()(Native* native) const noexcept { delete native; }

// Linux gives no choice of exit code: SIGKILL is its "end at once".
void OwnedProcess::EndAtOnce() {
  Native& process = *native_;
  if (!process.folder) {
    ::kill(::getpid(), SIGKILL);  // this program's own process, which no other can have become
    return;
  }
  if (process.idToKill == 0) {
    // EPERM here means this process may not be signalled: no kill() could end it either.
    ::syscall(SYS_pidfd_send_signal, process.folder.get(), SIGKILL, nullptr, 0);
    return;
  }
  // A kernel older than 5.1, or a filter that refuses pidfd_send_signal: kill() by id, once
  // the pinned folder shows the process still running. Its id could only name another process
  // if, in the microseconds between that read and the kill, it ended, was reaped by its parent
  // and its id was handed out again, which takes every other id being handed out first.
  Patience patience;
  std::array<char, 1024> buffer;
  const auto stat = ReadStat(process.folder, buffer, patience);
  if (stat && linux_proc::IsEndableProgram(*stat) && stat->startTime == process.startTime) {
    ::kill(static_cast<pid_t>(process.idToKill), SIGKILL);
  }
}

void ProcessSnapshot::NativeDeleter::operator()(Native* native) const noexcept { delete native; }

ProcessSnapshot::ProcessSnapshot(std::u16string_view lowerTarget)
    : native_(new Native{lowerTarget}) {}

std::optional<ProcessEntry> ProcessSnapshot::First() {
  Native& snapshot = *native_;
  if (!snapshot.proc || (snapshot.begun && !snapshot.listing.Rewind())) {
    return std::nullopt;
  }
  snapshot.begun = true;
  return snapshot.NextEntry();
}

std::optional<ProcessEntry> ProcessSnapshot::Next() {
  Native& snapshot = *native_;
  if (!snapshot.proc || !snapshot.begun) {
    return std::nullopt;
  }
  return snapshot.NextEntry();
}

std::optional<OwnedProcess> ProcessSnapshot::Open(const ProcessEntry& entry) {
  Native& snapshot = *native_;
  if (!snapshot.proc || entry.id != snapshot.id) {
    return std::nullopt;
  }
  using Owned = std::unique_ptr<OwnedProcess::Native, OwnedProcess::NativeDeleter>;
  try {
    if (entry.id == snapshot.ownId) {
      return OwnedProcess{Owned{new OwnedProcess::Native{UniqueFd{-1}}}};
    }
    UniqueFd folder = linux_proc::OpenFile(snapshot.proc.get(), ProcPath{snapshot.folder},
                                           snapshot.patience, O_DIRECTORY);
    if (!folder) {
      return std::nullopt;
    }
    // Read through the pinned folder, stat is this process's for sure, or nothing once it is
    // gone.
    std::array<char, 1024> buffer;
    const auto stat = snapshot.CheckedStat(folder, buffer);
    if (!stat) {
      return std::nullopt;
    }
    const ProcessId idToKill = snapshot.killsById ? entry.id : 0;
    return OwnedProcess{
        Owned{new OwnedProcess::Native{std::move(folder), idToKill, stat->startTime}}};
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // no memory to hold this one open: the walk goes on without it
  }
}

ProcessId CurrentProcessId() {
  Patience patience;
  StatusRoom room;
  std::string overflow;
  return ReadSelf(AT_FDCWD, "/proc/self/status", room, overflow, patience).id.value_or(0);
}

}  // namespace ruvex::process_services
