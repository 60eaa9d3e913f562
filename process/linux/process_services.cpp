// The process services over /proc. The walk lists /proc as it goes, through one descriptor, and
// reads each name from the process's comm: open, read, close, one process at a time, so that it
// holds three descriptors at most, whatever the limit. Opening a match pins its /proc folder and
// checks in its stat that it is still the program the walk saw, started before the snapshot. The
// signal goes through the pinned folder, so an id handed out again since is never signalled.
#include "process_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>

#include "proc_file.h"
#include "process_stat.h"
#include "program_name.h"
#include "snapshot_moment.h"
#include "unique_fd.h"
#include "utf8_to_utf16.h"

namespace ruvex::process_services {

using linux_proc::Patience;
using linux_proc::ProcPath;
using linux_proc::UniqueFd;

namespace {

// Names are cut to this, so that whatever a process writes into its argv[0] costs the walk little.
constexpr std::size_t kMaxNameUnits = 260;
constexpr std::size_t kMaxPidDigits = 10;
// Ends a name whose rest is unknown: a lone surrogate that neither a typed name nor a decoded
// byte holds.
constexpr char16_t kRestUnknown = u'\xDC00';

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

// This process's id as the /proc at `procFd` lists it: in a PID namespace that kept the outer
// /proc, that is not getpid().
ProcessId OwnIdIn(int procFd, const char* self) {
  std::array<char, 16> target{};
  const ssize_t length = ::readlinkat(procFd, self, target.data(), target.size());
  const auto id =
      length > 0 ? ParseNumber({target.data(), static_cast<std::size_t>(length)}) : std::nullopt;
  return id ? *id : static_cast<ProcessId>(::getpid());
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
  ProcessId idToKill = 0;  // its id for kill(), where the walk's ids are this namespace's
  std::uint64_t startTime = 0;
};

struct ProcessSnapshot::Native {
  explicit Native(std::u16string_view target) : lowerTarget(target) {}

  std::u16string lowerTarget;
  Patience patience;
  UniqueFd proc{::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  linux_proc::SnapshotMoment takenAt = linux_proc::TakeSnapshotMoment(proc.get(), patience);
  ProcessId ownId = OwnIdIn(proc.get(), "self");
  std::optional<bool> listsOwnIds;     // found out at the first match
  std::optional<ProcessId> highestId;  // pid_max, read when a start falls in the snapshot's tick

  // What getdents64 gave of the listing, and how far the walk has read it.
  alignas(dirent64) std::array<char, 16 * 1024> listing;
  std::size_t listed = 0;
  std::size_t read = 0;
  bool begun = false;

  // The process the walk is at.
  ProcessId id = 0;
  std::string folder;
  std::string kernelName;
  std::u16string name;
  std::u16string lowerStart;  // room for the start of a cut name, lower-cased

  struct ListedProcess {
    ProcessId id;
    std::string_view folder;
  };

  // The next folder of /proc that is named by a process id; nothing at the end.
  std::optional<ListedProcess> NextListed() {
    for (;;) {
      if (read == listed) {
        ssize_t got = 0;
        while ((got = ::getdents64(proc.get(), listing.data(), listing.size())) < 0) {
          if (!patience.TryAgainAfter(errno)) {
            return std::nullopt;
          }
        }
        if (got == 0) {
          return std::nullopt;
        }
        listed = static_cast<std::size_t>(got);
        read = 0;
      }
      const auto* item = reinterpret_cast<const dirent64*>(listing.data() + read);
      read += item->d_reclen;
      const std::string_view itemName{item->d_name};
      if (const auto listedId = ParseProcessId(itemName)) {
        return ListedProcess{*listedId, itemName};
      }
    }
  }

  std::optional<ProcessEntry> NextEntry() {
    std::array<char, 80> comm;  // a process's name fits 15 bytes, a kernel thread's 63
    while (const auto next = NextListed()) {
      const auto text =
          linux_proc::ReadSmallFile(proc.get(), ProcPath{next->folder, "comm"}, comm, patience);
      if (!text || !text->ends_with('\n')) {
        continue;  // gone since it was listed, or not to be read
      }
      id = next->id;
      folder.assign(next->folder);
      kernelName.assign(text->substr(0, text->size() - 1));
      ReadName();
      return ProcessEntry{id, name};
    }
    return std::nullopt;
  }

  // The name of the process the walk is at, from its kernel name. A kernel name of 15 bytes may
  // be cut from a longer name. Completing it reads the process's arguments, which waits on its
  // memory lock, held as long as the process is stuck in a page fault (on a hung FUSE mount,
  // say). So only a name that could begin the target is completed; any other, or one that
  // cannot be completed, ends in kRestUnknown.
  void ReadName() {
    linux_proc::Utf8ToUtf16(kernelName, kMaxNameUnits, name);
    if (kernelName.size() != linux_proc::kKernelNameBytes) {
      return;
    }
    if (CouldBeginTarget()) {
      if (const auto whole =
              linux_proc::CompleteCutName(proc.get(), folder, kernelName, patience)) {
        linux_proc::Utf8ToUtf16(*whole, kMaxNameUnits, name);
        return;
      }
    }
    name.push_back(kRestUnknown);
  }

  bool CouldBeginTarget() {
    lowerStart.assign(name);
    // The cut may have split the last character: leave out the bytes of it that it kept.
    for (int bytes = 0;
         bytes < 3 && !lowerStart.empty() && linux_proc::IsUndecodableByte(lowerStart.back());
         ++bytes) {
      lowerStart.pop_back();
    }
    LowerCase(lowerStart);
    return std::u16string_view{lowerTarget}.starts_with(lowerStart);
  }

  bool StartedBeforeSnapshot(std::uint64_t startTime) {
    if (startTime == takenAt.tick && !highestId) {
      highestId = linux_proc::HighestId(proc.get(), patience);
    }
    // The last id handed out is this namespace's: of use only where the walk's ids are too.
    return linux_proc::StartedBefore(takenAt, startTime, id, highestId.value_or(0)) &&
           (startTime != takenAt.tick || ListsOwnIds());
  }

  // Whether this /proc lists the ids of this process's own PID namespace, which kill() and
  // ns_last_pid speak of. Its status says in NSpid: one id for each namespace from /proc's own
  // down to this process's.
  bool ListsOwnIds() {
    if (!listsOwnIds) {
      std::array<char, 4096> buffer;
      const auto status =
          linux_proc::ReadSmallFile(proc.get(), ProcPath{"self/status"}, buffer, patience);
      const auto line = status ? status->find("\nNSpid:\t") : std::string_view::npos;
      if (line == std::string_view::npos) {
        listsOwnIds = ownId == static_cast<ProcessId>(::getpid());  // a kernel older than 4.1
      } else {
        const auto ids = status->substr(line + 8, status->find('\n', line + 1) - line - 8);
        listsOwnIds = ids.find('\t') == std::string_view::npos;
      }
    }
    return *listsOwnIds;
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
  if (::syscall(SYS_pidfd_send_signal, process.folder.get(), SIGKILL, nullptr, 0) == 0 ||
      (errno != ENOSYS && errno != EPERM) || process.idToKill == 0) {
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
  if (!snapshot.proc) {
    return std::nullopt;
  }
  if (snapshot.begun && ::lseek(snapshot.proc.get(), 0, SEEK_SET) != 0) {
    return std::nullopt;
  }
  snapshot.begun = true;
  snapshot.listed = snapshot.read = 0;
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
  if (entry.id == snapshot.ownId) {
    return OwnedProcess{Owned{new OwnedProcess::Native{UniqueFd{-1}}}};
  }
  UniqueFd folder =
      linux_proc::OpenFile(snapshot.proc.get(), ProcPath{snapshot.folder}, snapshot.patience);
  if (!folder) {
    return std::nullopt;
  }
  // Read through the pinned folder, stat is this process's for sure, or nothing once it is gone.
  std::array<char, 1024> buffer;
  const auto stat = ReadStat(folder, buffer, snapshot.patience);
  if (!stat || !linux_proc::IsEndableProgram(*stat) || stat->name != snapshot.kernelName ||
      !snapshot.StartedBeforeSnapshot(stat->startTime)) {
    return std::nullopt;
  }
  const ProcessId idToKill = snapshot.ListsOwnIds() ? entry.id : 0;
  return OwnedProcess{
      Owned{new OwnedProcess::Native{std::move(folder), idToKill, stat->startTime}}};
}

ProcessId CurrentProcessId() { return OwnIdIn(AT_FDCWD, "/proc/self"); }

}  // namespace ruvex::process_services
