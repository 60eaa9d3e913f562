/*
 * Dates a snapshot by the boot clock, in ticks, and by the last process id handed out during that
 * tick, which helps where the tick alone cannot order two starts.
 */
#include "snapshot_moment.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <charconv>

namespace ruvex::linux_proc {

std::uint64_t ClockTicksSinceBoot() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  // At 100 ticks a second a tick is 10,000,000 ns, so 12.345 s falls in tick 1234.
  const std::uint64_t nanosecondsPerTick =
      1'000'000'000 / static_cast<std::uint64_t>(perSecond > 0 ? perSecond : 100);
  const std::uint64_t nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
                                    static_cast<std::uint64_t>(now.tv_nsec);
  return nanoseconds / nanosecondsPerTick;
}

std::optional<ProcessId> LastIdHandedOut(int procFd, Patience& patience) {
  std::array<char, 32> buffer;
  const auto text = ReadSmallFile(procFd, ProcPath{"sys/kernel/ns_last_pid"}, buffer, patience);
  ProcessId number = 0;
  if (!text ||
      std::from_chars(text->data(), text->data() + text->size(), number).ec != std::errc{}) {
    return std::nullopt;
  }
  return number;
}

SnapshotMoment TakeSnapshotMoment(int procFd, Patience& patience) {
  SnapshotMoment moment;
  for (int tries = 0; tries < 3; ++tries) {
    moment.tick = ClockTicksSinceBoot();
    moment.lastId = LastIdHandedOut(procFd, patience);
    if (ClockTicksSinceBoot() == moment.tick) {
      return moment;
    }
  }
  // The tick moved on during each of the three tries, so the id cannot be tied to one tick and is
  // dropped; the last tick read stays.
  moment.lastId.reset();
  return moment;
}

}  // namespace ruvex::linux_proc
