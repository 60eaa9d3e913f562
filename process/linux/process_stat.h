// The fields of /proc/PID/stat that tell whether a process is still the program a walk saw, and
// whether it is one that can be ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ruvex::linux_proc {

struct StatFields {
  std::string_view name;  // between the first "(" and the last ")": any bytes but NUL
  char state;
  std::uint64_t flags;
  std::uint64_t threads;    // those not yet gone, a dead main thread among them
  std::uint64_t startTime;  // in clock ticks since boot
};

std::optional<StatFields> ParseStat(std::string_view line);

// Not a kernel thread, not a zombie. A process whose main thread has ended shows that thread's
// state, Z, while its other threads still run: only one with no other thread is a zombie.
bool IsEndableProgram(const StatFields& fields);

}  // namespace ruvex::linux_proc
