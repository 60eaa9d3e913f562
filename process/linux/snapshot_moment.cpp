#include "snapshot_moment.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <charconv>

namespace ruvex::linux_proc {
namespace {

std::uint64_t ClockTicksSinceBoot() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  const std::uint64_t nanosecondsPerTick =
      1'000'000'000 / static_cast<std::uint64_t>(perSecond > 0 ? perSecond : 100);
  const std::uint64_t nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
                                    static_cast<std::uint64_t>(now.tv_nsec);
  return nanoseconds / nanosecondsPerTick;
}

// The number that a file of /proc/sys/kernel holds.
std::optional<ProcessId> KernelNumber(int procFd, const char* file, Patience& patience) {
  std::array<char, 32> buffer;
  const auto text = ReadSmallFile(procFd, ProcPath{file}, buffer, patience);
  ProcessId number = 0;
  if (!text ||
      std::from_chars(text->data(), text->data() + text->size(), number).ec != std::errc{}) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

SnapshotMoment TakeSnapshotMoment(int procFd, Patience& patience) {
  // The last id read between two readings of the clock that agree belongs to that tick.
  SnapshotMoment moment;
  for (int tries = 0; tries < 3; ++tries) {
    moment.tick = ClockTicksSinceBoot();
    moment.lastId = KernelNumber(procFd, "sys/kernel/ns_last_pid", patience);
    if (ClockTicksSinceBoot() == moment.tick) {
      return moment;
    }
  }
  moment.lastId.reset();
  return moment;
}

ProcessId HighestId(int procFd, Patience& patience) {
  constexpr ProcessId kDefault = 32768;
  return KernelNumber(procFd, "sys/kernel/pid_max", patience).value_or(kDefault);
}

bool StartedBefore(const SnapshotMoment& moment, std::uint64_t startTick, ProcessId id,
                   ProcessId highestId) {
  if (startTick != moment.tick) {
    return startTick < moment.tick;
  }
  return moment.lastId && id <= *moment.lastId && *moment.lastId - id < highestId / 2;
}

}  // namespace ruvex::linux_proc
