// When a snapshot of /proc was taken, precisely enough to tell of every process whether it
// started before: its start in clock ticks since boot settles it, except in the snapshot's own
// tick. There the order of ids does: they are handed out in turn, up to the highest id
// (pid_max) and then again from the lowest free one.
#pragma once

#include <cstdint>
#include <optional>

#include "proc_file.h"

namespace ruvex::linux_proc {

using ProcessId = std::uint32_t;

struct SnapshotMoment {
  std::uint64_t tick = 0;           // in clock ticks since boot, as /proc/PID/stat counts them
  std::optional<ProcessId> lastId;  // the id handed out last before it (ns_last_pid)
};

// Now, for the processes of this process's own PID namespace. `procFd` is an open /proc.
SnapshotMoment TakeSnapshotMoment(int procFd, Patience& patience);

// The highest process id (pid_max), which the ids wrap around after.
ProcessId HighestId(int procFd, Patience& patience);

// Whether a process that started at `startTick` with `id` started before `moment`. In the
// moment's own tick, it did if its id is at most the last one handed out and less than half of
// `highestId` (pid_max) below it; a larger gap is taken for a wrap-around since, which makes it
// later. An earlier process whose id came just before a wrap-around counts as later too: it is
// left for the next press, rather than risk ending one that started after this one. Without
// the last id, every process of that tick counts as later.
bool StartedBefore(const SnapshotMoment& moment, std::uint64_t startTick, ProcessId id,
                   ProcessId highestId);

}  // namespace ruvex::linux_proc
