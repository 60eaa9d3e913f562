// The process services over /proc. The walk lists /proc while it goes, through one descriptor,
// and reads the names of the processes it lists from their comm files, a batch at a time. Opening a
// match pins the process through a descriptor of its /proc folder and checks, in its stat, that it
// is still the program the walk saw and started no later than the snapshot was taken; signals go
// through that descriptor, so a process id that was reused since is never signalled.
#include "process_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstddef>

#include "kernel_names.h"
#include "proc_file.h"
#include "process_stat.h"
#include "program_name.h"
#include "unique_fd.h"
#include "utf8_to_utf16.h"

namespace ruvex::process_services {

using linux_proc::ListedProcess;
using linux_proc::ProcPath;
using linux_proc::UniqueFd;

namespace {

constexpr std::size_t kMaxNameUnits = 260;  // as many as a Windows snapshot keeps
constexpr std::size_t kMaxPidDigits = 10;
constexpr char16_t kRestUnknown = u'\xDC00';  // a lone surrogate that no decoded byte gives

// Now, in the clock ticks since boot that /proc/PID/stat gives a process's start in.
std::uint64_t ClockTicksSinceBoot() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const auto ticksPerSecond = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
  const std::uint64_t nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
                                    static_cast<std::uint64_t>(now.tv_nsec);
  return nanoseconds / (1'000'000'000 / ticksPerSecond);
}

// The process id that a folder of /proc is named by, if it is named by one.
std::optional<ProcessId> ParseProcessId(std::string_view name) {
  ProcessId id = 0;
  const auto [stop, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (error != std::errc{} || stop != name.data() + name.size() || id == 0) {
    return std::nullopt;
  }
  return id;
}

}  // namespace

struct OwnedProcess::Native {
  UniqueFd folder;  // /proc/PID: it pins the process, and signals can be sent through it
};

struct ProcessSnapshot::Native {
  explicit Native(std::u16string_view target) : lowerTarget(target) {}

  std::u16string lowerTarget;
  UniqueFd proc{::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  std::uint64_t takenAt = ClockTicksSinceBoot();
  linux_proc::KernelNameReader names{proc.get()};

  // What getdents64 gave of the listing, and how far the walk has read it.
  alignas(dirent64) std::array<char, 16 * 1024> listing;
  std::size_t listed = 0;
  std::size_t read = 0;
  bool begun = false;

  // The processes listed next, with their names, and the one the walk is at.
  std::array<ListedProcess, linux_proc::KernelNameReader::kBatch> batch;
  std::size_t batchSize = 0;
  std::size_t batchNext = 0;
  ProcessId id = 0;
  std::string kernelName;
  std::u16string name;

  // The name of the next folder of /proc that is named by a process id; nothing at the end.
  std::optional<std::string_view> NextProcessFolder() {
    for (;;) {
      if (read == listed) {
        const ssize_t got = ::getdents64(proc.get(), listing.data(), listing.size());
        if (got <= 0) {
          return std::nullopt;
        }
        listed = static_cast<std::size_t>(got);
        read = 0;
      }
      const auto* item = reinterpret_cast<const dirent64*>(listing.data() + read);
      read += item->d_reclen;
      const std::string_view folder{item->d_name};
      if (ParseProcessId(folder) && folder.size() <= kMaxPidDigits) {
        return folder;
      }
    }
  }

  // Lists the next batch of processes and reads their names; false at the end of the listing.
  bool NextBatch() {
    batchSize = batchNext = 0;
    while (batchSize < batch.size()) {
      const auto folder = NextProcessFolder();
      if (!folder) {
        break;
      }
      batch[batchSize++].SetFolder(*folder);
    }
    names.Read(std::span{batch.data(), batchSize});
    return batchSize > 0;
  }

  std::optional<ProcessEntry> NextEntry() {
    for (;;) {
      if (batchNext == batchSize && !NextBatch()) {
        return std::nullopt;
      }
      const ListedProcess& process = batch[batchNext++];
      const auto kernel = process.KernelName();
      if (!kernel) {
        continue;  // gone since it was listed
      }
      id = *ParseProcessId(process.Folder());
      kernelName.assign(*kernel);
      name = NameOf(process.Folder(), kernelName);
      return ProcessEntry{id, name};
    }
  }

  // The name of a process whose kernel's name is `kernel`. Fifteen bytes may have been cut from
  // a longer name; completing it reads files of the process, and reading its arguments waits
  // for its memory's lock, which a process stuck in a page fault (a hung FUSE mount) holds. So
  // it is completed only when those bytes could begin the target; else, or when it cannot be
  // completed, the rest of it is unknown and it ends in kRestUnknown, which no name holds.
  std::u16string NameOf(std::string_view folder, const std::string& kernel) const {
    std::u16string decoded = linux_proc::Utf8ToUtf16(kernel, kMaxNameUnits);
    if (kernel.size() != linux_proc::kKernelNameBytes) {
      return decoded;
    }
    if (CouldBeginTarget(decoded)) {
      if (const auto whole = linux_proc::CompleteCutName(proc.get(), folder, kernel)) {
        return linux_proc::Utf8ToUtf16(*whole, kMaxNameUnits);
      }
    }
    decoded.push_back(kRestUnknown);
    return decoded;
  }

  bool CouldBeginTarget(std::u16string start) const {
    // The cut may have split the last character: leave out the bytes of it that it kept.
    for (int bytes = 0; bytes < 3 && !start.empty() && linux_proc::IsUndecodableByte(start.back());
         ++bytes) {
      start.pop_back();
    }
    LowerCase(start);
    return std::u16string_view{lowerTarget}.starts_with(start);
  }

  // The folder of the entry the walk is at.
  std::string_view Folder() const { return batch[batchNext - 1].Folder(); }
};

void OwnedProcess::NativeDeleter::operator()(Native* native) const noexcept { delete native; }

// Linux gives no choice of exit code: SIGKILL is its "end at once".
void OwnedProcess::EndAtOnce() {
  ::syscall(SYS_pidfd_send_signal, native_->folder.get(), SIGKILL, nullptr, 0);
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
  snapshot.batchSize = snapshot.batchNext = 0;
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
  const Native& snapshot = *native_;
  if (!snapshot.proc || entry.id != snapshot.id) {
    return std::nullopt;
  }
  const ProcPath path{snapshot.Folder(), "."};
  UniqueFd folder{::openat(snapshot.proc.get(), path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!folder) {
    return std::nullopt;
  }
  // Read through the pinned folder, stat is this process's for sure, or nothing once it is gone.
  std::array<char, 1024> buffer;
  const auto line =
      linux_proc::ReadOnce(linux_proc::OpenFile(folder.get(), ProcPath{"stat"}), buffer);
  const auto stat = line ? linux_proc::ParseStat(*line) : std::nullopt;
  if (!stat || !linux_proc::IsEndableProgram(*stat) || stat->name != snapshot.kernelName ||
      stat->startTime > snapshot.takenAt) {
    return std::nullopt;
  }
  return OwnedProcess{std::unique_ptr<OwnedProcess::Native, OwnedProcess::NativeDeleter>{
      new OwnedProcess::Native{std::move(folder)}}};
}

ProcessId CurrentProcessId() { return static_cast<ProcessId>(::getpid()); }

}  // namespace ruvex::process_services
