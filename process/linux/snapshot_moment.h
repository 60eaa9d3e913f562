// Reading when a snapshot of /proc was taken, precisely enough to tell of every process whether
// it started before (see ending_rules.h).
#pragma once

#include <cstdint>
#include <optional>

#include "ending_rules.h"
#include "proc_file.h"

namespace ruvex::linux_proc {

// The clock that /proc/PID/stat counts starts by, in ticks since boot: the boot of this
// process's time namespace.
std::uint64_t ClockTicksSinceBoot();

// The id handed out last in this process's own PID namespace (ns_last_pid). `procFd` is an open
// /proc.
std::optional<ProcessId> LastIdHandedOut(int procFd, Patience& patience);

// Now: the last id read between two readings of the clock that agree belongs to that tick.
SnapshotMoment TakeSnapshotMoment(int procFd, Patience& patience);

}  // namespace ruvex::linux_proc
